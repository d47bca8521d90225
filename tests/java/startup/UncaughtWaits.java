//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// When main ends with an exception the VM still waits for the other user
// threads before it ends with status 1.
public class UncaughtWaits {
    public static void main(String[] args) {
        new Thread() {
            public void run() {
                try {
                    Thread.sleep(300);
                } catch (InterruptedException e) {
                    System.out.println("interrupted");
                }
                System.out.println("the other thread ends after main's exception");
            }
        }.start();
        throw new ArithmeticException("main fails");
    }
}
