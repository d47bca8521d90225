//: own its natives exist only in qor's test image
// JNI natives (tests/java/natives/jniargs.cpp) with every argument and
// return type: narrow results extended as their Java types, long and double
// in every argument position of static and instance natives, more than 16
// argument words, the class and receiver arguments, synchronized natives
// (and one that gives its own monitor away), null results.
public class JniArgs {
    static native boolean retZ(boolean z);
    static native byte retB(byte b);
    static native char retC(char c);
    static native short retS(short s);
    static native int retI(int i);
    static native long retJ(long j);
    static native float retF(float f);
    static native double retD(double d);
    static native Object retL(Object o);
    static native void retV(int[] box);
    static native byte minusOneByte();
    static native char maxChar();
    static native short minusOneShort();
    static native Object nullRef();

    static native String posJIII(long a, int b, int c, int d);
    static native String posIJII(int a, long b, int c, int d);
    static native String posIIJI(int a, int b, long c, int d);
    static native String posIIIJ(int a, int b, int c, long d);
    static native String posDIII(double a, int b, int c, int d);
    static native String posIDII(int a, double b, int c, int d);
    static native String posIIDI(int a, int b, double c, int d);
    static native String posIIID(int a, int b, int c, double d);
    static native String posFJFD(float a, long b, float c, double d);
    native String instJI(long a, int b);
    native String instIJ(int a, long b);
    native String instIIJ(int a, int b, long c);
    native String instDFD(double a, float b, double c);

    static native String many(boolean z, byte b, char c, short s, int i, long j, float f, double d, String o,
                              long j2, int i2, double d2, long j3, int i3, long j4, double d3, int i4);
    native String manyInst(boolean z, byte b, char c, short s, int i, long j, float f, double d, String o,
                           long j2, int i2, double d2, long j3, int i3, long j4, double d3, int i4);

    static native boolean classArg();
    native boolean receiverArg(JniArgs same);
    static native boolean holdsClassLock();
    static synchronized native boolean syncStatic();
    synchronized native boolean syncInst();
    synchronized native void giveUpMonitor();

    public String toString() {
        return "a JniArgs";
    }

    public static void main(String[] args) {
        System.out.println("Z " + retZ(true) + " " + retZ(false));
        System.out.println("B " + retB((byte) -128) + " " + retB((byte) 5));
        System.out.println("C " + (int) retC('\uffff') + " " + retC('a'));
        System.out.println("S " + retS((short) -32768) + " " + retS((short) 7));
        System.out.println("I " + retI(-715827883) + " " + retI(12));
        System.out.println("J " + retJ(0x123456789ABCDEF0L) + " " + retJ(-1L));
        System.out.println("F " + retF(1.5f) + " " + retF(-0.25f));
        System.out.println("D " + retD(10.0) + " " + retD(-1.0));
        String s = "same";
        System.out.println("L " + (retL(s) == s) + " " + retL(null));
        int[] box = new int[1];
        retV(box);
        System.out.println("V " + box[0]);
        System.out.println("narrow " + minusOneByte() + " " + (int) maxChar() + " " + minusOneShort());
        System.out.println("null " + nullRef());

        System.out.println(posJIII(0x100000002L, -2, 3, 4));
        System.out.println(posIJII(1, 0x100000002L, -3, 4));
        System.out.println(posIIJI(1, 2, -0x100000003L, 4));
        System.out.println(posIIIJ(1, 2, 3, 0x7FFFFFFFFFFFFFFFL));
        System.out.println(posDIII(2.5, 2, 3, 4));
        System.out.println(posIDII(1, -0.125, 3, 4));
        System.out.println(posIIDI(1, 2, 1e10, 4));
        System.out.println(posIIID(1, 2, 3, 0.75));
        System.out.println(posFJFD(0.5f, -5L, 1.25f, 3.5));
        JniArgs o = new JniArgs();
        System.out.println(o.instJI(0x100000002L, 7));
        System.out.println(o.instIJ(7, -0x100000002L));
        System.out.println(o.instIIJ(7, 8, 9L));
        System.out.println(o.instDFD(0.5, 2.5f, -8.0));

        System.out.println(many(true, (byte) -7, '\ufffe', (short) -300, 123456, -9876543210L, 0.5f, -2.25, "obj",
                                1L, 2, 3.0, 4L, 5, 6L, 7.5, 8));
        System.out.println(o.manyInst(false, (byte) 7, 'x', (short) 300, -1, 9876543210L, -0.5f, 2.25, "inst",
                                      -1L, -2, -3.0, -4L, -5, -6L, -7.5, -8));

        System.out.println("class " + classArg());
        System.out.println("receiver " + o.receiverArg(o));
        System.out.println("unsynchronized holds " + holdsClassLock());
        System.out.println("synchronized static holds " + syncStatic());
        System.out.println("synchronized instance holds " + o.syncInst());
        System.out.println("after holds " + holdsClassLock() + " " + Thread.holdsLock(o));
        try {
            o.giveUpMonitor();
            System.out.println("no exception");
        } catch (IllegalMonitorStateException e) {
            System.out.println("IllegalMonitorStateException " + e.getMessage());
        }
        System.out.println("after giving up " + Thread.holdsLock(o));
    }
}
