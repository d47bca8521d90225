//: own its natives exist only in qor's test image
// The JNU utilities as natives use them (tests/java/natives/jnijnu.cpp):
// throwing by class name and with the last OS error, calls, objects and
// fields by name, instance tests, equality, toString, the monitor helpers,
// and the platform-string conversions of the default encoding (ISO 8859-1).
public class JniJnu {
    int count = 5;
    static long total = 100;

    int twice(int k) { return 2 * k; }
    static long add(long a, long b) { return a + b; }
    public String toString() { return "a JniJnu"; }

    static native void throwByName(String cls, String msg);
    static native void throwOSError() throws java.io.IOException;
    static native String calls(JniJnu o);
    static native String fields(JniJnu o);
    static native String objects(Object o);
    static native String monitors(Object o);
    static native String platform(String s);

    public static void main(String[] args) {
        try {
            throwByName("java/lang/IllegalStateException", "jnu message");
        } catch (IllegalStateException e) {
            System.out.println("thrown " + e.getClass().getName() + ": " + e.getMessage());
        }
        try {
            throwByName("no/Such", "lost");
        } catch (NoClassDefFoundError e) {
            System.out.println("missing class gives " + e.getClass().getName());
        }
        try {
            throwOSError();
        } catch (java.io.IOException e) {
            System.out.println("OS error " + e.getClass().getName() + ": " + e.getMessage());
        }
        JniJnu o = new JniJnu();
        System.out.println(calls(o));
        System.out.println(fields(o));
        System.out.println("after fields " + o.count + " " + total);
        System.out.println(objects("text"));
        System.out.println(monitors(new Object()));
        System.out.println(platform("h\u00e9llo\u20ac"));
    }
}
