//: options -Xverify:none
//: cp incompatible/changed
// Classes changed incompatibly after their client was compiled: static and
// instance members swapped, a final field written, removed and
// abstract methods called, an interface that became a class and the
// reverse, an interface no longer implemented, a super call that meets a new
// override, and a catch clause whose class is missing.
public class Incompatible {
    public static void main(String[] args) throws Exception {
        Class c = Class.forName("a6.Client", true, ClassLoader.getSystemClassLoader());
        ((Runnable) c.newInstance()).run();
    }
}
