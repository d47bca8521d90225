package java.net;

/* Picks the resolver of the family the system supports. */
class InetAddressImplFactory {
    static InetAddressImpl create() {
        if (isIPv6Supported()) {
            return new Inet6AddressImpl();
        }
        return new Inet4AddressImpl();
    }

    static native boolean isIPv6Supported();
}
