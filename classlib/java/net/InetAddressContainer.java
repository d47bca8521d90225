package java.net;

/* Receives the bound address that the socket natives read for SO_BINDADDR. */
class InetAddressContainer {
    InetAddress addr;
}
