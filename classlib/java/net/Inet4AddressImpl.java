package java.net;

/* IPv4 name resolution through the system resolver. */
class Inet4AddressImpl implements InetAddressImpl {
    private InetAddress anyLocal;
    private InetAddress loopback;

    public native String getLocalHostName() throws UnknownHostException;

    public native byte[][] lookupAllHostAddr(String hostname) throws UnknownHostException;

    public native String getHostByAddr(byte[] addr) throws UnknownHostException;

    public synchronized InetAddress anyLocalAddress() {
        if (anyLocal == null) {
            anyLocal = new Inet4Address("0.0.0.0", 0);
        }
        return anyLocal;
    }

    public synchronized InetAddress loopbackAddress() {
        if (loopback == null) {
            loopback = new Inet4Address("localhost", 0x7f000001);
        }
        return loopback;
    }

}
