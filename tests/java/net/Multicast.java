// Multicast group membership on the loopback interface: the time-to-live
// and loopback options, joining and leaving a group, and the errors of a
// second leave and of a group that is not multicast. Where the kernel
// refuses a step, the line says so with the exception's class instead of
// the step's result. MulticastLoopback sends to the group.
import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.MulticastSocket;
import java.net.NetworkInterface;
import java.net.SocketException;

public class Multicast {
    public static void main(String[] args) throws Exception {
        InetAddress group = InetAddress.getByName("239.255.42.99");
        InetAddress loopback = InetAddress.getByName("127.0.0.1");
        NetworkInterface lo = NetworkInterface.getByInetAddress(loopback);
        MulticastSocket m = new MulticastSocket(0);
        m.setSoTimeout(2000);
        System.out.println("reuse address: " + m.getReuseAddress());
        m.setTimeToLive(3);
        System.out.println("ttl: " + m.getTimeToLive());
        m.setLoopbackMode(false);
        System.out.println("loopback disabled: " + m.getLoopbackMode());
        try {
            m.joinGroup(new InetSocketAddress(group, 0), lo);
            System.out.println("joined");
        } catch (IOException e) {
            System.out.println("join refused: " + e.getClass().getName());
        }
        try {
            m.leaveGroup(new InetSocketAddress(group, 0), lo);
            System.out.println("left");
        } catch (IOException e) {
            System.out.println("leave refused: " + e.getClass().getName());
        }
        try {
            m.leaveGroup(new InetSocketAddress(group, 0), lo);
            System.out.println("left twice");
        } catch (SocketException e) {
            System.out.println("second leave: " + e.getClass().getName());
        }
        try {
            m.joinGroup(loopback);
            System.out.println("joined a unicast address");
        } catch (SocketException e) {
            System.out.println("unicast group: " + e.getClass().getName());
        }
        m.close();
        try {
            m.getTimeToLive();
        } catch (SocketException e) {
            System.out.println("closed: " + e.getMessage());
        }
    }
}
