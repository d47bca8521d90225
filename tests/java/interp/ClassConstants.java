//: source 1.5
// String and class constants: literals are shared (interned) objects, equal
// to constant expressions that fold to them; many constants push later ones
// to wide constant-pool indexes; int, long, float and double constants of
// every size; class constants of classes, interfaces, arrays and nested
// classes, which are the same objects as getClass() answers. No string
// concatenation here: this level of the language compiles it to a class
// that the library does not have.
public class ClassConstants {
    static class Nested {
    }

    interface Marker {
    }

    static final String FOLDED = "con" + "stant";

    static void p(String label, String value) {
        System.out.print(label);
        System.out.print(" ");
        System.out.println(value);
    }

    static void p(String label, boolean value) {
        System.out.print(label);
        System.out.print(" ");
        System.out.println(value);
    }

    static void p(String label, long value) {
        System.out.print(label);
        System.out.print(" ");
        System.out.println(value);
    }

    static void p(String label, double value) {
        System.out.print(label);
        System.out.print(" ");
        System.out.println(Double.doubleToLongBits(value));
    }

    static void p(String label, float value) {
        System.out.print(label);
        System.out.print(" ");
        System.out.println(Float.floatToIntBits(value));
    }

    static String same() {
        return "constant";
    }

    public static void main(String[] args) {
        String[] many = {
            "k000", "k001", "k002", "k003", "k004", "k005", "k006", "k007", "k008", "k009",
            "k010", "k011", "k012", "k013", "k014", "k015", "k016", "k017", "k018", "k019",
            "k020", "k021", "k022", "k023", "k024", "k025", "k026", "k027", "k028", "k029",
            "k030", "k031", "k032", "k033", "k034", "k035", "k036", "k037", "k038", "k039",
            "k040", "k041", "k042", "k043", "k044", "k045", "k046", "k047", "k048", "k049",
            "k050", "k051", "k052", "k053", "k054", "k055", "k056", "k057", "k058", "k059",
            "k060", "k061", "k062", "k063", "k064", "k065", "k066", "k067", "k068", "k069",
            "k070", "k071", "k072", "k073", "k074", "k075", "k076", "k077", "k078", "k079",
            "k080", "k081", "k082", "k083", "k084", "k085", "k086", "k087", "k088", "k089",
            "k090", "k091", "k092", "k093", "k094", "k095", "k096", "k097", "k098", "k099",
            "k100", "k101", "k102", "k103", "k104", "k105", "k106", "k107", "k108", "k109",
            "k110", "k111", "k112", "k113", "k114", "k115", "k116", "k117", "k118", "k119",
            "k120", "k121", "k122", "k123", "k124", "k125", "k126", "k127", "k128", "k129",
            "k130", "k131", "k132", "k133", "k134", "k135", "k136", "k137", "k138", "k139",
            "k140", "k141", "k142", "k143", "k144", "k145", "k146", "k147", "k148", "k149",
            "k150", "k151", "k152", "k153", "k154", "k155", "k156", "k157", "k158", "k159",
            "k160", "k161", "k162", "k163", "k164", "k165", "k166", "k167", "k168", "k169",
            "k170", "k171", "k172", "k173", "k174", "k175", "k176", "k177", "k178", "k179",
            "k180", "k181", "k182", "k183", "k184", "k185", "k186", "k187", "k188", "k189",
            "k190", "k191", "k192", "k193", "k194", "k195", "k196", "k197", "k198", "k199",
            "k200", "k201", "k202", "k203", "k204", "k205", "k206", "k207", "k208", "k209",
            "k210", "k211", "k212", "k213", "k214", "k215", "k216", "k217", "k218", "k219",
            "k220", "k221", "k222", "k223", "k224", "k225", "k226", "k227", "k228", "k229",
            "k230", "k231", "k232", "k233", "k234", "k235", "k236", "k237", "k238", "k239",
            "k240", "k241", "k242", "k243", "k244", "k245", "k246", "k247", "k248", "k249",
            "k250", "k251", "k252", "k253", "k254", "k255", "k256", "k257", "k258", "k259",
            "k260", "k261", "k262", "k263", "k264", "k265", "k266", "k267", "k268", "k269",
            "k270", "k271", "k272", "k273", "k274", "k275", "k276", "k277", "k278", "k279",
            "k280", "k281", "k282", "k283", "k284", "k285", "k286", "k287", "k288", "k289",
            "k290", "k291", "k292", "k293", "k294", "k295", "k296", "k297", "k298", "k299"
        };
        p("many", many.length);
        p("first", many[0]);
        p("last", many[299]);
        p("wide literal shared", many[299] == "k299");
        p("literal is interned", "constant" == same());
        p("folded is the literal", FOLDED == "constant");
        p("built string is not", new String("constant") == "constant");
        p("intern finds the literal", new String("constant").intern() == "constant");
        p("empty", "".length());
        p("unicode", "\u00e9\u4e2d\ud800\udc00".length());
        p("unicode char", (long) "\u00e9\u4e2d".charAt(1));

        p("int", 100000);
        p("int min", Integer.MIN_VALUE);
        p("int max", Integer.MAX_VALUE);
        p("short range", -32768);
        p("byte range", -128);
        p("iconst", -1);
        p("long", 1234567890123456789L);
        p("long min", Long.MIN_VALUE);
        p("lconst", 1L);
        p("float", 3.25f);
        p("float nan", Float.NaN);
        p("fconst", 2.0f);
        p("double", 0.1);
        p("double -0", -0.0);
        p("double inf", Double.NEGATIVE_INFINITY);
        p("dconst", 1.0);

        Class[] classes = { ClassConstants.class, Nested.class, Marker.class, String.class, Object.class,
                            int[].class, String[][].class, Nested[].class, Runnable.class, int.class,
                            void.class, double.class };
        for (int i = 0; i < classes.length; i++) {
            Class c = classes[i];
            System.out.print("class ");
            System.out.print(c.getName());
            System.out.print(" interface ");
            System.out.print(c.isInterface());
            System.out.print(" array ");
            System.out.print(c.isArray());
            System.out.print(" primitive ");
            System.out.println(c.isPrimitive());
        }
        p("class constant is getClass", new Nested().getClass() == Nested.class);
        p("array class constant is getClass", new int[0].getClass() == int[].class);
        p("class constant twice", ClassConstants.class == ClassConstants.class);
        p("string class", "x".getClass() == String.class);
        p("Integer.TYPE", Integer.TYPE == int.class);
        p("nested superclass", Nested.class.getSuperclass() == Object.class);
        p("assignable", Object.class.isAssignableFrom(Nested.class));
        p("instance", String.class.isInstance("s"));
    }
}
