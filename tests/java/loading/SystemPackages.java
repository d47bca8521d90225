// The boot loader's packages: a class of the image and a known name find
// their package, an unknown name finds none, and the list of all packages
// holds the core ones.
public class SystemPackages {
    static boolean listed(Package[] all, String name) {
        for (int i = 0; i < all.length; i++)
            if (all[i].getName().equals(name))
                return true;
        return false;
    }

    public static void main(String[] args) {
        System.out.println(Object.class.getPackage().getName());
        System.out.println(java.util.HashMap.class.getPackage().getName());
        Package lang = Package.getPackage("java.lang");
        System.out.println(lang == null ? "none" : lang.getName());
        Package io = Package.getPackage("java.io");
        System.out.println(io == null ? "none" : io.getName());
        System.out.println(Package.getPackage("no.such.pkg") == null ? "none" : "found");
        Package[] all = Package.getPackages();
        System.out.println(listed(all, "java.lang") + " " + listed(all, "java.util") + " " + listed(all, "no.such.pkg"));
    }
}
