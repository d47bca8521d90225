//: own its natives exist only in qor's test image
// Arguments pushed by native code survive collections
// (tests/java/natives/jnistress.cpp): a native calls a Java method with 70
// reference arguments again and again while another thread allocates, so
// that collections are requested while the arguments are being pushed.
public class JniStress {
    static native int callMany(Object[] values, int times);

    static int check(Object a0, Object a1, Object a2, Object a3, Object a4, Object a5, Object a6, Object a7, Object a8, Object a9, Object a10, Object a11, Object a12, Object a13, Object a14, Object a15, Object a16, Object a17, Object a18, Object a19, Object a20, Object a21, Object a22, Object a23, Object a24, Object a25, Object a26, Object a27, Object a28, Object a29, Object a30, Object a31, Object a32, Object a33, Object a34, Object a35, Object a36, Object a37, Object a38, Object a39) {
        int good = 0;
        if (((Integer) a0).intValue() == 0)
            good++;
        if (((Integer) a1).intValue() == 1)
            good++;
        if (((Integer) a2).intValue() == 2)
            good++;
        if (((Integer) a3).intValue() == 3)
            good++;
        if (((Integer) a4).intValue() == 4)
            good++;
        if (((Integer) a5).intValue() == 5)
            good++;
        if (((Integer) a6).intValue() == 6)
            good++;
        if (((Integer) a7).intValue() == 7)
            good++;
        if (((Integer) a8).intValue() == 8)
            good++;
        if (((Integer) a9).intValue() == 9)
            good++;
        if (((Integer) a10).intValue() == 10)
            good++;
        if (((Integer) a11).intValue() == 11)
            good++;
        if (((Integer) a12).intValue() == 12)
            good++;
        if (((Integer) a13).intValue() == 13)
            good++;
        if (((Integer) a14).intValue() == 14)
            good++;
        if (((Integer) a15).intValue() == 15)
            good++;
        if (((Integer) a16).intValue() == 16)
            good++;
        if (((Integer) a17).intValue() == 17)
            good++;
        if (((Integer) a18).intValue() == 18)
            good++;
        if (((Integer) a19).intValue() == 19)
            good++;
        if (((Integer) a20).intValue() == 20)
            good++;
        if (((Integer) a21).intValue() == 21)
            good++;
        if (((Integer) a22).intValue() == 22)
            good++;
        if (((Integer) a23).intValue() == 23)
            good++;
        if (((Integer) a24).intValue() == 24)
            good++;
        if (((Integer) a25).intValue() == 25)
            good++;
        if (((Integer) a26).intValue() == 26)
            good++;
        if (((Integer) a27).intValue() == 27)
            good++;
        if (((Integer) a28).intValue() == 28)
            good++;
        if (((Integer) a29).intValue() == 29)
            good++;
        if (((Integer) a30).intValue() == 30)
            good++;
        if (((Integer) a31).intValue() == 31)
            good++;
        if (((Integer) a32).intValue() == 32)
            good++;
        if (((Integer) a33).intValue() == 33)
            good++;
        if (((Integer) a34).intValue() == 34)
            good++;
        if (((Integer) a35).intValue() == 35)
            good++;
        if (((Integer) a36).intValue() == 36)
            good++;
        if (((Integer) a37).intValue() == 37)
            good++;
        if (((Integer) a38).intValue() == 38)
            good++;
        if (((Integer) a39).intValue() == 39)
            good++;
        return good;
    }

    static volatile boolean stop;
    static volatile boolean started;

    public static void main(String[] args) throws Exception {
        Object[] values = new Object[40];
        for (int i = 0; i < values.length; i++)
            values[i] = new Integer(i);
        Thread allocator = new Thread() {
            public void run() {
                Object keep = null;
                started = true;
                do {
                    for (int i = 0; i < 1000; i++)
                        keep = new int[64 + (i & 63)];
                } while (!stop);
                System.out.println("allocator done " + (keep != null));
            }
        };
        allocator.start();
        // The calls only stress the collector while the allocator runs.
        while (!started)
            Thread.yield();
        int times = 3000;
        int intact = callMany(values, times);
        stop = true;
        allocator.join();
        System.out.println("calls " + times + ", with every argument intact " + intact);
    }
}
