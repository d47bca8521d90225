//: own the system properties and the boot class path options are qor's own
//: options -Dos.name=Plan9 -Djava.vendor=Someone -Dnew.key=v -Dempty.key= -Dwith.eq=a=b -Xbootclasspath/p:/nowhere/p -Xbootclasspath/a:/nowhere/a1 -Xbootclasspath/a:/nowhere/a2 -Dlast.wins=1 -Dlast.wins=2
//: env JAVA_FONTS=
// -D options override the VM's own values and add keys; the boot class path
// options show in ost.boot.class.path; an empty JAVA_FONTS gives an empty
// font path.
public class SysPropsOverride {
    static void show(String k) {
        String v = System.getProperty(k);
        System.out.println(k + "=" + (v == null ? "<absent>" : "\"" + v + "\""));
    }

    public static void main(String[] args) {
        show("os.name");
        show("java.vendor");
        show("java.vm.vendor");
        show("new.key");
        show("empty.key");
        show("with.eq");
        show("last.wins");
        show("ost.boot.class.path");
        show("java.awt.fonts");
        show("no.such.key");
        System.out.println("default kept: " + System.getProperty("no.such.key", "dflt"));
    }
}
