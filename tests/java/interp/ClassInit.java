// Class initialisation started by the interpreter: a static read, a static
// write, a static call and an instance creation each run the initialiser
// exactly once, in the middle of an expression whose operands are already
// on the stack; initialisers that reach back into a class being
// initialised see its defaults; a failing initialiser gives
// ExceptionInInitializerError and later uses NoClassDefFoundError.
public class ClassInit {
    static StringBuffer log = new StringBuffer();

    static class ReadMe {
        static int value;
        static {
            log.append("ReadMe ");
            value = 40;
        }
    }

    static class WriteMe {
        static long value = 7;
        static {
            log.append("WriteMe ");
        }
    }

    static class CallMe {
        static {
            log.append("CallMe ");
        }
        static int twice(int x, long y, double z) {
            return 2 * (x + (int) y + (int) z);
        }
    }

    static class MakeMe {
        static int made;
        static {
            log.append("MakeMe ");
        }
        final int id;
        MakeMe(int a, int b) {
            id = a * 10 + b + (++made);
        }
    }

    static class Parent {
        static {
            log.append("Parent ");
        }
        static int parentValue = 1;
    }

    static class Child extends Parent {
        static {
            log.append("Child ");
        }
        static int childValue = parentValue + 1;
    }

    static class First {
        static int a = Second.b + 1;   // Second reads First.a before it is set
        static int later = 5;
    }

    static class Second {
        static int seen = First.later;
        static int b = First.a + 10;
    }

    static class Broken {
        static int value;
        static {
            if (log != null)
                throw new IllegalStateException("broken initialiser");
        }
    }

    static class BrokenByVM {
        static int[] table = new int[2];
        static int value = table[5];
    }

    interface Constants {
        int FIXED = 3;                       // a constant: no initialisation
        StringBuffer NOT_FIXED = ClassInit.note("Constants ");
    }

    static StringBuffer note(String s) {
        return log.append(s);
    }

    public static void main(String[] args) {
        int r = 2 + 3 * ReadMe.value;
        System.out.println("read " + r + " log " + log);
        long w = 100;
        WriteMe.value = w + (w = 5);
        System.out.println("write " + WriteMe.value + " " + w + " log " + log);
        int c = 1 + CallMe.twice(3, 4L, 5.5) * 2;
        System.out.println("call " + c + " log " + log);
        int m = 1000 + new MakeMe(4, 2).id + new MakeMe(1, 1).id;
        System.out.println("make " + m + " log " + log);
        System.out.println("again " + ReadMe.value + " " + CallMe.twice(1, 1, 1) + " log " + log);
        System.out.println("child " + Child.childValue + " log " + log);
        System.out.println("cycle " + First.a + " " + Second.b + " " + Second.seen);
        System.out.println("constant " + Constants.FIXED + " log " + log);
        System.out.println("not constant " + Constants.NOT_FIXED.length() + " log " + log);
        for (int k = 0; k < 3; k++) {
            try {
                System.out.println("broken " + Broken.value);
            } catch (Throwable t) {
                System.out.println("broken " + k + ": " + t.getClass().getName()
                    + (t instanceof ExceptionInInitializerError
                       ? " caused by " + ((ExceptionInInitializerError) t).getException().getClass().getName() : ""));
            }
        }
        for (int k = 0; k < 2; k++) {
            try {
                System.out.println("broken by VM " + BrokenByVM.value);
            } catch (Throwable t) {
                Throwable cause = t instanceof ExceptionInInitializerError
                    ? ((ExceptionInInitializerError) t).getException() : null;
                System.out.println("broken by VM " + k + ": " + t.getClass().getName()
                    + (cause != null ? " caused by " + cause.getClass().getName() : ""));
            }
        }
    }
}
