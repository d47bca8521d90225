//: own the datagram implementation class it drives through reflection is this library's own
// peek and peekData of the plain datagram implementation: a datagram peeked
// twice stays queued until received; the peeked sender's address and port;
// the peek time-out; peekData into a range of the buffer.
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.DatagramPacket;
import java.net.DatagramSocket;
import java.net.InetAddress;

public class UdpPeek {
    static Object impl;

    static Object call(String name, Class[] types, Object[] values) throws Exception {
        Class c = impl.getClass();
        Method m = null;
        while (m == null) {
            try {
                m = c.getDeclaredMethod(name, types);
            } catch (NoSuchMethodException e) {
                c = c.getSuperclass();
            }
        }
        m.setAccessible(true);
        try {
            return m.invoke(impl, values);
        } catch (InvocationTargetException e) {
            throw (Exception) e.getTargetException();
        }
    }

    public static void main(String[] args) throws Exception {
        InetAddress loopback = InetAddress.getByName("127.0.0.1");
        Constructor k = Class.forName("java.net.PlainDatagramSocketImpl").getDeclaredConstructor(new Class[0]);
        k.setAccessible(true);
        impl = k.newInstance(new Object[0]);
        call("create", new Class[0], new Object[0]);
        call("bind", new Class[] {int.class, InetAddress.class}, new Object[] {new Integer(0), loopback});
        int port = ((Integer) call("getLocalPort", new Class[0], new Object[0])).intValue();
        System.out.println("bound to a chosen port: " + (port > 0));

        DatagramSocket sender = new DatagramSocket(0, loopback);
        byte[] b = "peek at me".getBytes();
        sender.send(new DatagramPacket(b, b.length, loopback, port));

        Class[] packetType = {DatagramPacket.class};
        for (int i = 0; i < 2; i++) {
            byte[] buf = new byte[20];
            DatagramPacket p = new DatagramPacket(buf, 2, 6);
            int from = ((Integer) call("peekData", packetType, new Object[] {p})).intValue();
            System.out.println("peekData " + i + ": '" + new String(buf, 2, p.getLength()) + "' length "
                    + p.getLength() + ", port ok " + (from == sender.getLocalPort()) + ", before range "
                    + (buf[0] == 0 && buf[1] == 0 && buf[8] == 0));
        }
        InetAddress who = InetAddress.getByName("10.1.2.3");
        int from = ((Integer) call("peek", new Class[] {InetAddress.class}, new Object[] {who})).intValue();
        System.out.println("peek: " + who.getHostAddress() + " port ok " + (from == sender.getLocalPort()));

        DatagramPacket whole = new DatagramPacket(new byte[100], 100);
        call("receive", packetType, new Object[] {whole});
        System.out.println("receive: '" + new String(whole.getData(), 0, whole.getLength()) + "'");

        call("setOption", new Class[] {int.class, Object.class}, new Object[] {new Integer(0x1006), new Integer(200)});
        String[] waits = {"peek", "peekData"};
        for (int i = 0; i < waits.length; i++) {
            try {
                if (i == 0) {
                    call("peek", new Class[] {InetAddress.class}, new Object[] {who});
                } else {
                    call("peekData", packetType, new Object[] {new DatagramPacket(new byte[4], 4)});
                }
                System.out.println(waits[i] + " returned");
            } catch (java.net.SocketTimeoutException e) {
                System.out.println(waits[i] + " time-out: " + e.getMessage());
            }
        }
        try {
            call("peek", new Class[] {InetAddress.class}, new Object[] {null});
        } catch (NullPointerException e) {
            System.out.println("peek(null): " + e.getMessage());
        }
        call("close", new Class[0], new Object[0]);
        call("close", new Class[0], new Object[0]);
        try {
            call("peek", new Class[] {InetAddress.class}, new Object[] {who});
        } catch (java.net.SocketException e) {
            System.out.println("peek after close: " + e.getMessage());
        }
        sender.close();
    }
}
