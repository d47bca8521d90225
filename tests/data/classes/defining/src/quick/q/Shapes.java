package q;

// Interfaces with a superinterface, their implementations (one through an
// inherited public method, one through an abstract class that leaves the
// method to its subclass) and an interface constant initialised at run time.
public class Shapes {
    public interface Named {
        String name();
    }

    public interface Sized extends Named {
        Object TAG = Shapes.tag("Sized");
        int size();
    }

    public static class Square implements Sized {
        public String name() { return "square"; }
        public int size() { return 4; }
    }

    public static class Cube extends Square {
        public String name() { return "cube"; }
        public int size() { return 8; }
    }

    public static class Plain {
        public String name() { return "inherited name"; }
    }

    public static class Borrowed extends Plain implements Named {
    }

    public abstract static class Partial implements Sized {
        public String name() { return "partial"; }
    }

    public static class Whole extends Partial {
        public int size() { return 3; }
    }

    public static class Line implements Sized {
        public String name() { return "line"; }
        public int size() { return 1; }
    }

    static Object tag(String s) {
        System.out.println("interface constant initialised");
        return s;
    }

    public static int sizeOf(Partial p) {
        return p.size();
    }
}
