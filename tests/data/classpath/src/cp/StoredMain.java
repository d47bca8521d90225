package cp;

// Main class of stored.jar, whose entries are stored without compression,
// and of the classes directory.
public class StoredMain {
    static final String TEXT;

    static {
        TEXT = "StoredMain initialised";
    }

    public static void main(String[] args) {
        System.out.println(TEXT + "; " + new Helper().describe());
        System.out.println("defined by the "
                           + (StoredMain.class.getClassLoader() == null ? "boot" : "system")
                           + " loader");
        if (args.length > 0) {
            System.exit(Integer.parseInt(args[0]));
        }
    }

    static class Helper {
        String describe() {
            return "nested class " + getClass().getName();
        }
    }
}
