//: own its natives exist only in qor's test image
//: options -Xverify:none
// JNI DefineClass (tests/java/natives/jnidefine.cpp): a class defined from
// bytes into the system class loader, its superclasses loaded, its methods
// run; defining it again, from bytes that are no class file, and under a
// name the bytes do not hold all fail with their errors.
public class JniDefine {
    static native Class define(String name, ClassLoader loader);
    static native Class defineBytes(String name, byte[] bytes, ClassLoader loader);

    static void attempt(String what, String name, byte[] bytes, ClassLoader loader) {
        try {
            Class c = bytes == null ? define(name, loader) : defineBytes(name, bytes, loader);
            System.out.println(what + ": defined " + c.getName());
        } catch (Throwable t) {
            System.out.println(what + ": " + t.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        ClassLoader system = ClassLoader.getSystemClassLoader();
        Class c = define("JniDefined", system);
        System.out.println("defined " + c.getName() + ", loader is the system loader " + (c.getClassLoader() == system)
                           + ", superclass " + c.getSuperclass().getName() + ", interfaces " + c.getInterfaces().length);
        System.out.println("answer " + c.getMethod("answer", null).invoke(null, null));
        Object o = c.newInstance();
        ((Runnable) o).run();
        System.out.println(o);
        System.out.println("found by name " + (Class.forName("JniDefined", false, system) == c));
        attempt("again", "JniDefined", null, system);
        attempt("garbage", "Garbage", new byte[] {1, 2, 3, 4, 5, 6, 7, 8}, system);
        attempt("wrong name", "Wrong", null, system);
    }
}
