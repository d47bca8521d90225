//: own its natives exist only in qor's test image
// JNI references (tests/java/natives/jnirefs.cpp): many more local
// references than a frame starts with, PushLocalFrame/PopLocalFrame (nested,
// with and without a result, and a capacity that cannot be had),
// EnsureLocalCapacity, deleting references (twice, and an argument), global
// and weak global references kept between native calls, and
// ExceptionDescribe leaving nothing pending.
public class JniRefs {
    static native int manyLocals(Object o, int n);
    static native String frames(Object o);
    static native String capacity();
    static native String deletes(Object o);
    static native void keep(Object o);
    static native Object kept();
    static native boolean keptIs(Object o);
    static native void drop();
    static native String weak(Object o);
    static native String nulls();
    static native boolean describe();

    public static void main(String[] args) {
        String s = "referent";
        System.out.println("locals " + manyLocals(s, 10000) + " of 10000");
        System.out.println(frames(s));
        System.out.println(capacity());
        System.out.println(deletes(s));
        Object o = new StringBuffer("kept object");
        keep(o);
        for (int i = 0; i < 3; i++) {
            Object garbage = new int[1000];
            System.out.println("global " + (kept() == o) + " " + keptIs(o) + " " + (garbage != null));
        }
        drop();
        System.out.println("after drop " + kept());
        System.out.println(weak(o));
        System.out.println(nulls());
        System.out.println("describe leaves pending " + describe());
        System.out.println("done");
    }
}
