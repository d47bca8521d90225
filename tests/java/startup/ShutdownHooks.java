// Shutdown hooks: registration errors, removal, and the hooks running once
// at the normal end of the program, each on its own started thread.
public class ShutdownHooks {
    static class Hook extends Thread {
        final String text;
        final Thread after;

        Hook(String text, Thread after) {
            this.text = text;
            this.after = after;
        }

        public void run() {
            if (after != null) {
                try {
                    after.join();
                } catch (InterruptedException e) {
                    System.out.println("interrupted");
                }
            }
            System.out.println(text + " (alive: " + isAlive() + ")");
            try {
                Runtime.getRuntime().addShutdownHook(new Hook("late", null));
                System.out.println("late hook accepted");
            } catch (IllegalStateException e) {
                System.out.println("late hook: IllegalStateException");
            }
        }
    }

    public static void main(String[] args) {
        Runtime rt = Runtime.getRuntime();
        Hook first = new Hook("first hook", null);
        Hook second = new Hook("second hook, after the first", first);
        Hook removed = new Hook("removed hook: must not print", null);
        rt.addShutdownHook(first);
        rt.addShutdownHook(second);
        rt.addShutdownHook(removed);
        try {
            rt.addShutdownHook(first);
            System.out.println("registered twice");
        } catch (IllegalArgumentException e) {
            System.out.println("twice: IllegalArgumentException");
        }
        try {
            rt.addShutdownHook(null);
            System.out.println("null accepted");
        } catch (NullPointerException e) {
            System.out.println("null: NullPointerException");
        }
        Thread running = new Thread() {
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
        running.setDaemon(true);
        running.start();
        try {
            rt.addShutdownHook(running);
            System.out.println("running thread accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("running thread: IllegalArgumentException");
        }
        System.out.println("remove: " + rt.removeShutdownHook(removed));
        System.out.println("remove again: " + rt.removeShutdownHook(removed));
        System.out.println("remove unknown: " + rt.removeShutdownHook(new Thread()));
        System.out.println("main ends");
    }
}
