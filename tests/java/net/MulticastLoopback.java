//: skip emulated qemu-arm refuses IP_MULTICAST_IF ("Protocol not available" from setsockopt and getsockopt), so the group cannot be reached through the loopback interface
// A datagram sent to a group joined on the loopback interface, with the
// socket's multicast interface set to loopback, comes back to the sender;
// the interface reads back as address and as network interface.
import java.net.DatagramPacket;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.MulticastSocket;
import java.net.NetworkInterface;

public class MulticastLoopback {
    public static void main(String[] args) throws Exception {
        InetAddress group = InetAddress.getByName("239.255.42.98");
        InetAddress loopback = InetAddress.getByName("127.0.0.1");
        NetworkInterface lo = NetworkInterface.getByInetAddress(loopback);
        MulticastSocket m = new MulticastSocket(0);
        m.setSoTimeout(3000);
        m.setInterface(loopback);
        System.out.println("interface: " + m.getInterface().getHostAddress());
        m.setNetworkInterface(lo);
        System.out.println("network interface: " + m.getNetworkInterface().getName());
        m.joinGroup(new InetSocketAddress(group, 0), lo);
        byte[] b = "to the group".getBytes();
        m.send(new DatagramPacket(b, b.length, group, m.getLocalPort()));
        DatagramPacket p = new DatagramPacket(new byte[100], 100);
        m.receive(p);
        System.out.println("received: " + new String(p.getData(), 0, p.getLength()) + " from loopback "
                + p.getAddress().isLoopbackAddress());
        m.leaveGroup(new InetSocketAddress(group, 0), lo);
        m.close();
    }
}
