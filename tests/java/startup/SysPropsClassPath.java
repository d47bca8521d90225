//: skip verifyall it prints java.class.path, which the class-path run sets to the test's class directory
//: own the class path of a program in the built-in image is qor's own
//: options -Djava.class.path=/nowhere/cp1::/nowhere/cp2
// -Djava.class.path= sets the application class path and its property; the
// program itself comes from the built-in image and still runs.
public class SysPropsClassPath {
    public static void main(String[] args) {
        System.out.println("java.class.path=" + System.getProperty("java.class.path"));
    }
}
