package java.net;

/* Name resolution of one address family. */
interface InetAddressImpl {
    String getLocalHostName() throws UnknownHostException;

    byte[][] lookupAllHostAddr(String hostname) throws UnknownHostException;

    String getHostByAddr(byte[] addr) throws UnknownHostException;

    InetAddress anyLocalAddress();

    InetAddress loopbackAddress();

}
