// java.lang.Thread seen from Java: names, priorities, daemon flags, groups,
// start twice, join with a time-out, currentThread inside run, a Runnable
// target and thread-local values.
public class ThreadBasics {
    static ThreadLocal local = new ThreadLocal() {
        protected Object initialValue() {
            return "initial";
        }
    };

    public static void main(String[] args) throws Exception {
        Thread main = Thread.currentThread();
        System.out.println("main: name " + main.getName() + ", priority " + main.getPriority()
                           + ", daemon " + main.isDaemon() + ", alive " + main.isAlive()
                           + ", group " + main.getThreadGroup().getName());
        final Thread[] seen = new Thread[1];
        final String[] text = new String[1];
        Runnable r = new Runnable() {
            public void run() {
                seen[0] = Thread.currentThread();
                text[0] = "local in the thread: " + local.get();
                local.set("changed in the thread");
            }
        };
        local.set("main's value");
        Thread t = new Thread(r, "named");
        System.out.println("before start: alive " + t.isAlive() + ", name " + t.getName()
                           + ", priority " + t.getPriority() + ", daemon " + t.isDaemon());
        t.setPriority(Thread.MIN_PRIORITY);
        t.start();
        t.join();
        System.out.println("currentThread in run is the thread: " + (seen[0] == t));
        System.out.println(text[0] + "; in main: " + local.get());
        System.out.println("after the end: alive " + t.isAlive() + ", priority " + t.getPriority());
        try {
            t.start();
            System.out.println("second start accepted");
        } catch (IllegalThreadStateException e) {
            System.out.println("second start: IllegalThreadStateException");
        }
        try {
            t.setPriority(Thread.MAX_PRIORITY + 1);
            System.out.println("priority 11 accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("priority 11: IllegalArgumentException");
        }

        Thread d = new Thread() {
            public void run() {
                synchronized (this) {
                    try {
                        wait();
                    } catch (InterruptedException e) {
                        // ends the thread
                    }
                }
            }
        };
        d.setDaemon(true);
        d.start();
        try {
            d.setDaemon(false);
            System.out.println("setDaemon on a running thread accepted");
        } catch (IllegalThreadStateException e) {
            System.out.println("setDaemon on a running thread: IllegalThreadStateException");
        }
        long t0 = System.currentTimeMillis();
        d.join(100);
        System.out.println("join(100) of a blocked thread returns: "
                           + (System.currentTimeMillis() - t0 >= 50) + ", alive " + d.isAlive());

        ThreadGroup g = new ThreadGroup("workers");
        Thread inGroup = new Thread(g, "member") {
            public void run() {
                text[0] = "group in run: " + getThreadGroup().getName() + ", parent "
                    + getThreadGroup().getParent().getName();
            }
        };
        inGroup.start();
        inGroup.join();
        System.out.println(text[0]);

        Thread child = new Thread() {
            public void run() {
                text[0] = "inherits: priority " + getPriority() + ", daemon " + isDaemon();
            }
        };
        Thread parent = new Thread() {
            public void run() {
                Thread c = new Thread() {
                    public void run() {
                        text[0] = "inherits: priority " + getPriority() + ", daemon " + isDaemon();
                    }
                };
                c.start();
                try {
                    c.join();
                } catch (InterruptedException e) {
                    text[0] = "interrupted";
                }
            }
        };
        parent.setPriority(3);
        parent.setDaemon(true);
        parent.start();
        parent.join();
        System.out.println(text[0]);
        child.start();
        child.join();
        System.out.println(text[0]);

        Thread named = new Thread("first name");
        named.setName("second name");
        named.setPriority(7);
        System.out.println("toString: " + named + ", main: " + main);
        try {
            Thread.sleep(-1);
            System.out.println("sleep(-1) accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("sleep(-1): IllegalArgumentException");
        }
        try {
            named.join(-1);
            System.out.println("join(-1) accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("join(-1): IllegalArgumentException");
        }
        named.join();
        System.out.println("join of a thread never started returns at once");
        try {
            new Thread((String) null);
            System.out.println("null name accepted");
        } catch (NullPointerException e) {
            System.out.println("null name: NullPointerException");
        }

        final int[] counter = { 0 };
        Thread[] many = new Thread[20];
        for (int i = 0; i < many.length; i++) {
            many[i] = new Thread() {
                public void run() {
                    for (int k = 0; k < 1000; k++) {
                        synchronized (counter) {
                            counter[0]++;
                        }
                    }
                }
            };
            many[i].start();
        }
        for (int i = 0; i < many.length; i++) {
            many[i].join();
        }
        System.out.println("20 threads counted " + counter[0]);
    }
}
