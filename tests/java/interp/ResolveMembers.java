// Members named through a class other than the one declaring them: static
// fields of superclasses and of superinterfaces (also of a superclass's
// interfaces) read and written through subclass names, static methods
// inherited and hidden, instance fields hidden in a subclass, and fields
// of interfaces that are not compile-time constants.
public class ResolveMembers {
    interface Top {
        StringBuffer TOP = new StringBuffer("Top.TOP");
    }

    interface Middle extends Top {
        StringBuffer MIDDLE = new StringBuffer("Middle.MIDDLE");
    }

    static class Root implements Middle {
        static String rootStatic = "Root.rootStatic";
        static int counter;
        String field = "Root.field";
        static String who() { return "Root.who"; }
        static String only() { return "Root.only"; }
    }

    static class Branch extends Root {
        String field = "Branch.field";
        static String who() { return "Branch.who"; }
    }

    static class Leaf extends Branch implements Top {
    }

    public static void main(String[] args) {
        System.out.println(Leaf.TOP + " " + Leaf.MIDDLE + " " + Branch.MIDDLE + " " + Root.TOP);
        System.out.println(Leaf.rootStatic + " " + Branch.rootStatic);
        Leaf.counter += 5;
        Branch.counter *= 3;
        Root.counter++;
        System.out.println("counter " + Leaf.counter + " " + Root.counter);
        Leaf.rootStatic = "changed through Leaf";
        System.out.println(Root.rootStatic);
        System.out.println(Leaf.who() + " " + Branch.who() + " " + Root.who() + " " + Leaf.only());
        Leaf l = new Leaf();
        Root r = l;
        Branch b = l;
        System.out.println(l.field + " " + b.field + " " + r.field);
        l.field = "set through Leaf";
        r.field = "set through Root";
        System.out.println(l.field + " " + b.field + " " + r.field);
        Leaf.TOP.append("+");
        Middle m = l;
        System.out.println(Top.TOP + " " + (m.TOP == Leaf.TOP));
    }
}
