// No work: its wall time is the start-up and exit cost of the VM, which the
// wall times of the other programs include.
public class Startup {
    public static void main(String[] args) {
        System.out.println("checksum 0");
        System.out.println("ms 0");
    }
}
