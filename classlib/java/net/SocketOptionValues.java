package java.net;

/* The option values Socket and DatagramSocket hand to their impls and read
   back: the argument checks they share and the shapes the impls answer in. */
final class SocketOptionValues {
    private SocketOptionValues() {
    }

    static Boolean flag(boolean on) {
        return on ? Boolean.TRUE : Boolean.FALSE;
    }

    /* An on/off option's answer; the impls answer a Boolean. */
    static boolean isOn(Object value) {
        return ((Boolean) value).booleanValue();
    }

    /* An int option's answer, or absent when the impl gave no Integer. */
    static int intOr(Object value, int absent) {
        return (value instanceof Integer) ? ((Integer) value).intValue() : absent;
    }

    /* A buffer size of SO_SNDBUF or SO_RCVBUF; message for one not positive. */
    static Integer bufferSize(int size, String message) {
        if (size <= 0) {
            throw new IllegalArgumentException(message);
        }
        return new Integer(size);
    }

    static Integer trafficClass(int tc) {
        if (tc < 0 || tc > 255) {
            throw new IllegalArgumentException("tc is not in range 0 -- 255");
        }
        return new Integer(tc);
    }
}
