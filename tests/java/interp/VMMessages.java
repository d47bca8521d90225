//: own the messages of the exceptions the VM raises itself are qor's own
// The messages of the exceptions the VM raises itself, which are this VM's
// own: none for null references, bounds, array stores and negative sizes;
// "/ by zero"; the object's class for failed casts; the monitor messages of
// notify and wait; and the stack trace elements (no file, line -1 for Java
// methods, -2 for native ones).
public class VMMessages {
    static Object sink;

    static class Holder {
        int value;
    }

    static String message(int k) {
        Holder h = null;
        int[] a = new int[1];
        Object s = "s";
        Object[] strings = new String[1];
        int zero = k - k;
        try {
            switch (k) {
            case 0: sink = new Integer(h.value); break;
            case 1: sink = new Integer(a[1]); break;
            case 2: sink = new Integer(a[-5]); break;
            case 3: strings[0] = new Object(); break;
            case 4: sink = new byte[zero - 1]; break;
            case 5: sink = new String[2][zero - 1]; break;
            case 6: sink = new Integer(5 / zero); break;
            case 7: sink = new Integer(5 % zero); break;
            case 8: sink = new Long(5L / zero); break;
            case 9: sink = new Long(5L % zero); break;
            case 10: sink = (Integer) s; break;
            case 11: sink = (Runnable) new Holder(); break;
            case 12: sink = (int[]) (Object) new long[1]; break;
            case 13: sink = (Object[]) (Object) new int[1]; break;
            case 14: sink = (String[]) new Object[1]; break;
            case 15: sink = (Holder[][]) (Object) new Holder[1]; break;
            case 16: throw null;
            // An array class whose name is longer than the message buffer.
            case 17: sink = (Runnable) (Object) new VMMessages[0][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][][]; break;
            default: return "none";
            }
            return "no exception";
        } catch (RuntimeException e) {
            return e.getClass().getName() + ": " + e.getMessage();
        }
    }

    static String monitorMessage(int k, final Object lockedElsewhere) {
        Object fresh = new Object();
        try {
            switch (k) {
            case 0: fresh.notify(); break;
            case 1: fresh.notifyAll(); break;
            case 2: fresh.wait(); break;
            case 3: fresh.wait(10); break;
            case 4: lockedElsewhere.notify(); break;
            case 5: lockedElsewhere.notifyAll(); break;
            case 6: lockedElsewhere.wait(); break;
            default:
                Thread.currentThread().interrupt();
                synchronized (fresh) {
                    fresh.wait();
                }
                break;
            }
            return "no exception";
        } catch (Exception e) {
            return e.getClass().getName() + ": " + e.getMessage() + " interrupted now "
                + Thread.currentThread().isInterrupted();
        }
    }

    static Exception lastInMethod() {
        return new Exception();
    }

    public static void main(String[] args) throws Exception {
        for (int k = 0; k <= 18; k++) {
            String m = message(k);
            if (m.length() > 100)
                m = m.substring(0, 60) + "... " + m.length() + " characters";
            System.out.println(k + ": " + m);
        }

        // Another thread holds this object's lock while main asks for it.
        final Object held = new Object();
        final Object gate = new Object();
        final boolean[] state = new boolean[2];
        Thread holder = new Thread() {
            public void run() {
                synchronized (held) {
                    synchronized (gate) {
                        state[0] = true;
                        gate.notifyAll();
                        while (!state[1]) {
                            try {
                                gate.wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                    }
                }
            }
        };
        holder.start();
        synchronized (gate) {
            while (!state[0])
                gate.wait();
        }
        for (int k = 0; k <= 7; k++)
            System.out.println("monitor " + k + ": " + monitorMessage(k, held));
        synchronized (gate) {
            state[1] = true;
            gate.notifyAll();
        }
        holder.join();

        StackTraceElement[] st = lastInMethod().getStackTrace();
        for (int i = 0; i < 2; i++)
            System.out.println("element " + st[i] + " file " + st[i].getFileName() + " line " + st[i].getLineNumber()
                + " native " + st[i].isNativeMethod());
        try {
            new Object().wait();
        } catch (IllegalMonitorStateException e) {
            st = e.getStackTrace();
            System.out.println("from a native: " + st[0] + " line " + st[0].getLineNumber() + ", then " + st[1]);
        }
    }
}
