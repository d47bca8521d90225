package java.net;

/* IPv6 name resolution; unused while the system runs IPv4 only. */
class Inet6AddressImpl implements InetAddressImpl {
    public native String getLocalHostName() throws UnknownHostException;

    public native byte[][] lookupAllHostAddr(String hostname) throws UnknownHostException;

    public native String getHostByAddr(byte[] addr) throws UnknownHostException;

    public InetAddress anyLocalAddress() {
        return new Inet6Address();
    }

    public InetAddress loopbackAddress() {
        byte[] b = new byte[16];
        b[15] = 1;
        return new Inet6Address("localhost", b);
    }

}
