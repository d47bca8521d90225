//: options -Xverify:none
//: cp incompatible/changed
//: own with verification off qor lets classes of one loader and domain use members that became inaccessible, where OpenJDK refuses them
// With verification off, classes of one loader and one protection domain
// trust each other: a class that became package-private, arrays of it of
// every depth and a method that became private stay usable. Arrays count as
// their element class, so they are treated alike.
public class TrustedAccess {
    public static void main(String[] args) throws Exception {
        Class c = Class.forName("a6.TrustedClient", true, ClassLoader.getSystemClassLoader());
        ((Runnable) c.newInstance()).run();
    }
}
