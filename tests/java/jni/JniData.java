//: own its natives exist only in qor's test image
// JNI data access (tests/java/natives/jnidata.cpp): instance and static
// fields of every type (narrow values stored as whole words), field-id
// errors, new arrays of every type, array regions and elements with their
// release modes, critical sections, object arrays with their store checks,
// and strings in modified UTF-8 and UTF-16 (embedded NUL, surrogates).
public class JniData {
    boolean z;
    byte b;
    char c;
    short s;
    int i;
    long j;
    float f;
    double d;
    Object o;
    volatile long vj;
    volatile double vd;

    static boolean sz;
    static byte sb;
    static char sc;
    static short ss;
    static int si;
    static long sj;
    static float sf;
    static double sd;
    static Object so;
    static Object snull;

    static native void setFields(JniData x, Object value);
    static native String getFields(JniData x);
    static native void setStatics(Object value);
    static native String getStatics();
    static native String narrow(JniData x);
    static native String fieldErrors();
    static native Object[] newArrays();
    static native String regions(int[] a);
    static native String elements(int[] a, double[] d);
    static native String critical(int[] a, double[] d);
    static native String objectArrays(String[] a);
    static native String strings(String s);
    static native Object[] makeStrings();

    static String hex(String s) {
        StringBuffer b = new StringBuffer();
        for (int k = 0; k < s.length(); k++) {
            if (k > 0)
                b.append(' ');
            b.append(Integer.toHexString(s.charAt(k)));
        }
        return b.toString();
    }

    static String list(int[] a) {
        StringBuffer b = new StringBuffer();
        for (int k = 0; k < a.length; k++)
            b.append(k == 0 ? "" : " ").append(a[k]);
        return b.toString();
    }

    public static void main(String[] args) {
        JniData x = new JniData();
        String v = "value";
        setFields(x, v);
        System.out.println("fields " + x.z + " " + x.b + " " + (int) x.c + " " + x.s + " " + x.i + " " + x.j + " "
                           + x.f + " " + x.d + " " + (x.o == v) + " " + x.vj + " " + x.vd);
        x.z = false;
        x.b = -128;
        x.c = 'q';
        x.s = 32767;
        x.i = -1;
        x.j = Long.MIN_VALUE;
        x.f = 0.75f;
        x.d = -1e-3;
        x.o = null;
        x.vj = 0x0102030405060708L;
        x.vd = 2.5;
        System.out.println(getFields(x));
        setStatics(v);
        System.out.println("statics " + sz + " " + sb + " " + (int) sc + " " + ss + " " + si + " " + sj + " " + sf
                           + " " + sd + " " + (so == v));
        sz = true;
        sb = 1;
        sc = '\u00e9';
        ss = -2;
        si = 3;
        sj = -4;
        sf = 5.5f;
        sd = -6.25;
        so = "static object";
        System.out.println(getStatics());
        System.out.println(narrow(x));
        System.out.println("after narrow " + x.b + " " + (int) x.c + " " + x.s);
        System.out.println(fieldErrors());

        Object[] arrays = newArrays();
        boolean[] za = (boolean[]) arrays[0];
        byte[] ba = (byte[]) arrays[1];
        char[] ca = (char[]) arrays[2];
        short[] sa = (short[]) arrays[3];
        int[] ia = (int[]) arrays[4];
        long[] ja = (long[]) arrays[5];
        float[] fa = (float[]) arrays[6];
        double[] da = (double[]) arrays[7];
        System.out.println("new arrays " + arrays.length + ": " + za[0] + " " + za[1] + ", " + ba[0] + " " + ba[1] + ", "
                           + (int) ca[0] + " " + (int) ca[1] + ", " + sa[0] + " " + sa[1] + ", " + ia[0] + " " + ia[1]
                           + ", " + ja[0] + " " + ja[1] + ", " + fa[0] + " " + fa[1] + ", " + da[0] + " " + da[1]);
        int[] r = new int[] {10, 20, 30, 40, 50};
        System.out.println(regions(r));
        System.out.println("after regions " + list(r));
        int[] e = new int[] {1, 2, 3};
        double[] ed = new double[] {0.5, 1.5};
        System.out.println(elements(e, ed));
        System.out.println("after elements " + list(e) + " " + ed[0] + " " + ed[1]);
        System.out.println(critical(e, ed));
        System.out.println("after critical " + list(e) + " " + ed[0] + " " + ed[1]);
        String[] sa2 = new String[] {"zero", "one", null};
        System.out.println(objectArrays(sa2));
        System.out.println("after objectArrays " + sa2[0] + " " + sa2[1] + " " + sa2[2]);

        System.out.println(strings("A\u0000B\u00e9\u20ac\ud83d\ude00"));
        System.out.println(strings(""));
        Object[] made = makeStrings();
        for (int k = 0; k < made.length; k++)
            System.out.println("made " + ((String) made[k]).length() + ": " + hex((String) made[k]));
    }
}
