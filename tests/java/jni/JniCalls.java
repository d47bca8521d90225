//: own its natives exist only in qor's test image
// Native code calling Java (tests/java/natives/jnicalls.cpp): the Call
// functions of every return type in their variadic, va_list and jvalue-array
// forms (virtual, nonvirtual and static), virtual against nonvirtual
// dispatch, NewObject and AllocObject, exceptions thrown by native code
// (Throw, ThrowNew) and by Java code that native code called, calls made
// with an exception pending, FindClass errors and MonitorEnter/MonitorExit.
public class JniCalls {
    String name;
    int last;
    static int sideEffect;

    JniCalls(String name) {
        this.name = name;
    }

    boolean mZ(boolean k) { return !k; }
    byte mB(byte k) { return k; }
    char mC(char k) { return k; }
    short mS(short k) { return (short) (k * 2); }
    int mI(int k) { return k * 2; }
    long mJ(long k) { return k << 32; }
    float mF(float k) { return k / 2; }
    double mD(double k) { return k * 3; }
    Object mL(Object k) { return k; }
    void mV(int k) { last = k; }
    String who() { return "base " + name; }

    static int slast;
    static boolean tZ(boolean k) { return !k; }
    static byte tB(byte k) { return k; }
    static char tC(char k) { return k; }
    static short tS(short k) { return (short) (k * 2); }
    static int tI(int k) { return k * 2; }
    static long tJ(long k) { return k << 32; }
    static float tF(float k) { return k / 2; }
    static double tD(double k) { return k * 3; }
    static Object tL(Object k) { return k; }
    static void tV(int k) { slast = k; }

    static String sL(int a, long b, double c, float d, Object e) {
        return "static " + a + " " + b + " " + c + " " + d + " " + e;
    }
    static long sJ(long a, long b) { return a - b; }
    static double sD(double a, int b) { return a * b; }
    static boolean sZ(String s) { return s.length() == 3; }
    static void sV() { sideEffect += 100; }
    static int bump() { sideEffect++; return 7; }
    static void thrower() { throw new IllegalStateException("from Java"); }

    static class Sub extends JniCalls {
        Sub(String name) { super(name); }
        int mI(int k) { return k * 100; }
        String who() { return "sub " + name; }
    }

    static native String callAll(JniCalls o);
    static native String callAllNonvirtual(JniCalls o);
    static native String callAllStatic(Object o);
    static native String callStatics();
    static native String nonvirtual(JniCalls o);
    static native String newObjects(String a, String b, String c);
    static native String allocAbstract();
    static native void throwNew(String cls, String msg);
    static native void throwObject(Throwable t);
    static native String callThrowing();
    static native void propagate();
    static native int afterPending();
    static native String findClass(String name, boolean withMessage);
    static native String monitors(Object o);

    public static void main(String[] args) {
        System.out.println(callAll(new JniCalls("o")));
        System.out.println(callAllNonvirtual(new Sub("n")));
        System.out.println(callAllStatic("arg"));
        System.out.println(callStatics());
        System.out.println("sideEffect " + sideEffect);
        System.out.println(nonvirtual(new Sub("s")));
        System.out.println(newObjects("first", "second", "third"));
        System.out.println(allocAbstract());
        try {
            throwNew("java/lang/IllegalArgumentException", "bad argument");
        } catch (IllegalArgumentException e) {
            System.out.println("ThrowNew " + e.getClass().getName() + " " + e.getMessage());
        }
        try {
            throwNew("java/lang/UnsupportedOperationException", null);
        } catch (UnsupportedOperationException e) {
            System.out.println("ThrowNew null message " + e.getMessage());
        }
        RuntimeException mine = new RuntimeException("thrown");
        try {
            throwObject(mine);
        } catch (RuntimeException e) {
            System.out.println("Throw same object " + (e == mine) + " " + e.getMessage());
        }
        System.out.println(callThrowing());
        try {
            propagate();
            System.out.println("no exception");
        } catch (IllegalStateException e) {
            System.out.println("propagated " + e.getMessage());
        }
        sideEffect = 0;
        try {
            afterPending();
            System.out.println("no exception");
        } catch (RuntimeException e) {
            System.out.println("pending " + e.getMessage() + " sideEffect " + sideEffect);
        }
        System.out.println(findClass("java/lang/String", true));
        System.out.println(findClass("JniCalls$Sub", true));
        System.out.println(findClass("[Ljava/lang/Object;", true));
        System.out.println(findClass("java.lang.String", true));
        System.out.println(findClass("no/such/Klass", false));
        System.out.println(monitors(new Object()));
    }
}
