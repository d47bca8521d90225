package pkg;

// A class in a package with a static nested class, an inner class and an
// anonymous class, all loaded from the class path.
public class Outer {
    private int value = 40;

    static class Nested {
        String name() { return "nested " + getClass().getName(); }
    }

    class Inner {
        int plus(int x) { return value + x; }
    }

    public static void main(String[] args) {
        Outer o = new Outer();
        System.out.println(new Nested().name());
        Inner in = o.new Inner();
        System.out.println("inner " + in.getClass().getName() + " " + in.plus(2));
        Runnable r = new Runnable() {
            public void run() { System.out.println("anonymous " + getClass().getName()); }
        };
        r.run();
        System.out.println("package " + Outer.class.getName());
    }
}
