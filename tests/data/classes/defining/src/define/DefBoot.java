// Defined from its bytes into the boot loader by JNI DefineClass: it uses
// only classes of the built-in image.
public class DefBoot {
    public static String hello() {
        return "hello from " + DefBoot.class.getName();
    }
}
