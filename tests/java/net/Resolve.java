// Name resolution and the interface list: "localhost", literals, a name
// from /etc/hosts, the local host, a reverse lookup, an unknown name, and
// NetworkInterface's loopback entry.
import java.net.InetAddress;
import java.net.NetworkInterface;
import java.net.UnknownHostException;
import java.util.Enumeration;

public class Resolve {
    static void show(String what, InetAddress a) {
        System.out.println(what + ": " + a + " loopback " + a.isLoopbackAddress() + " bytes "
                + (a.getAddress()[0] & 0xff) + "." + (a.getAddress()[3] & 0xff));
    }

    public static void main(String[] args) throws Exception {
        show("localhost", InetAddress.getByName("localhost"));
        show("literal", InetAddress.getByName("127.0.0.1"));
        show("literal 10.20.30.40", InetAddress.getByName("10.20.30.40"));
        show("empty name", InetAddress.getByName(null));
        InetAddress[] all = InetAddress.getAllByName("localhost");
        System.out.println("all of localhost: " + all.length + " first " + all[0].getHostAddress());
        System.out.println("reverse of 127.0.0.1: " + InetAddress.getByName("127.0.0.1").getHostName());
        System.out.println("canonical of 127.0.0.1: " + InetAddress.getByName("127.0.0.1").getCanonicalHostName());
        InetAddress local = InetAddress.getLocalHost();
        System.out.println("local host: " + local);
        InetAddress byName = InetAddress.getByName(local.getHostName());
        System.out.println("local host name resolves back: " + byName.equals(local));
        String[] unknown = {"no-such-host.invalid", "999.1.1.1x"};
        for (int i = 0; i < unknown.length; i++) {
            try {
                System.out.println("resolved " + InetAddress.getByName(unknown[i]));
            } catch (UnknownHostException e) {
                System.out.println("unknown: " + e.getClass().getName());
            }
        }
        InetAddress made = InetAddress.getByAddress("made.up", new byte[] {(byte) 192, 0, 2, 7});
        System.out.println("by address: " + made + " equals literal "
                + made.equals(InetAddress.getByName("192.0.2.7")));

        NetworkInterface lo = NetworkInterface.getByName("lo");
        System.out.println("lo: " + lo.getName() + " display " + lo.getDisplayName());
        for (Enumeration e = lo.getInetAddresses(); e.hasMoreElements();) {
            InetAddress a = (InetAddress) e.nextElement();
            if (a.getAddress().length == 4) {
                System.out.println("lo address: " + a.getHostAddress());
            }
        }
        System.out.println("by address 127.0.0.1: " + NetworkInterface.getByInetAddress(InetAddress.getByName("127.0.0.1")).getName());
        System.out.println("by unowned address: " + NetworkInterface.getByInetAddress(InetAddress.getByName("192.0.2.200")));
        System.out.println("no such name: " + NetworkInterface.getByName("nosuch0"));
        boolean listed = false;
        for (Enumeration e = NetworkInterface.getNetworkInterfaces(); e.hasMoreElements();) {
            NetworkInterface n = (NetworkInterface) e.nextElement();
            listed |= n.getName().equals("lo") && n.equals(lo);
        }
        System.out.println("lo in the list: " + listed);
    }
}
