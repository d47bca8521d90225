// Defined from its bytes into the system class loader by JNI DefineClass.
public class DefSys implements Runnable {
    public static int answer() {
        return 42;
    }

    public void run() {
        System.out.println("DefSys.run");
    }
}
