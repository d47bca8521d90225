//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// An exception leaving a thread's run method is reported with the thread's
// name; the program goes on and ends normally with status 0.
public class UncaughtInThread {
    static class Worker extends Thread {
        Worker() {
            super("worker-1");
        }

        public void run() {
            throw new UnsupportedOperationException("from the worker");
        }
    }

    public static void main(String[] args) throws Exception {
        Worker w = new Worker();
        w.start();
        w.join();
        System.out.println("main goes on; worker alive: " + w.isAlive());
    }
}
