package cp;

// Main class of multi.jar, whose manifest's Class-Path has three entries:
// missing.jar (no such file, skipped), sub/extra.jar (in a sub-folder) and
// lib.jar. Classes of both present entries load through the system loader;
// a class that only the missing entry could hold is not found.
public class MultiMain {
    public static void main(String[] args) throws Exception {
        System.out.println(SubUtil.where());
        System.out.println(LibUtil.greet("second entry"));
        System.out.println("same loader: "
                           + (SubUtil.class.getClassLoader() == LibUtil.class.getClassLoader()
                              && LibUtil.class.getClassLoader() == ClassLoader.getSystemClassLoader()));
        try {
            Class.forName("cp.OnlyInMissing");
            System.out.println("cp.OnlyInMissing found");
        } catch (ClassNotFoundException e) {
            System.out.println("cp.OnlyInMissing: " + e.getClass().getName());
        }
    }
}
