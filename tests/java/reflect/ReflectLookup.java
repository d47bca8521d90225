// Reflective member lookup: getMethod (inherited, static, from interfaces,
// missing), getDeclaredMethods, getMethods, getFields, getDeclaredFields,
// getConstructor(s), getField, member classes and declaring classes. Arrays
// whose order the Java API leaves open are printed sorted.
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public class ReflectLookup {
    public interface Shape {
        int CORNERS = 0;
        double area();
    }

    public interface Named extends Shape {
        String name();
    }

    public static abstract class Base implements Named {
        public int baseField = 1;
        protected int prot;
        int pkg;
        private int priv;
        public static String STATIC_FIELD = "s";

        public Base() {
        }

        protected Base(int x) {
        }

        public String name() {
            return "base";
        }

        public static int helper(int a) {
            return a;
        }

        protected void hidden() {
        }

        private void secret() {
        }
    }

    public static class Square extends Base {
        public double side = 2;
        public static final int SIDES = 4;

        public Square() {
        }

        public Square(double s) {
            side = s;
        }

        private Square(String s) {
        }

        public double area() {
            return side * side;
        }

        public String name() {
            return "square";
        }

        public static Square of(double s) {
            return new Square(s);
        }

        public synchronized void sync() {
        }

        final void fin(int a, long b, String c, int[] d) {
        }
    }

    static String names(Class[] types) {
        StringBuffer b = new StringBuffer("(");
        for (int i = 0; i < types.length; i++)
            b.append(i == 0 ? "" : ",").append(types[i].getName());
        return b.append(")").toString();
    }

    static void sort(String[] a) {
        for (int i = 1; i < a.length; i++)
            for (int j = i; j > 0 && a[j - 1].compareTo(a[j]) > 0; j--) {
                String t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
    }

    static void printSorted(String title, String[] a) {
        sort(a);
        System.out.println(title + " " + a.length);
        for (int i = 0; i < a.length; i++)
            System.out.println("  " + a[i]);
    }

    static String describe(Method m) {
        return Modifier.toString(m.getModifiers()) + " " + m.getReturnType().getName() + " "
            + m.getDeclaringClass().getName() + "." + m.getName() + names(m.getParameterTypes());
    }

    static void method(Class c, String name, Class[] params) {
        try {
            Method m = c.getMethod(name, params);
            System.out.println("getMethod " + describe(m));
        } catch (NoSuchMethodException e) {
            System.out.println("getMethod " + c.getName() + "." + name + ": NoSuchMethodException");
        }
    }

    public static void main(String[] args) throws Exception {
        Class sq = Square.class;
        method(sq, "area", null);
        method(sq, "area", new Class[0]);
        method(sq, "name", null);
        method(sq, "helper", new Class[] {int.class});
        method(sq, "helper", new Class[] {long.class});
        method(sq, "hidden", null);
        method(sq, "secret", null);
        method(sq, "toString", null);
        method(Named.class, "area", null);
        method(Named.class, "name", null);
        method(Base.class, "area", null);
        method(int.class, "toString", null);

        Method[] declared = sq.getDeclaredMethods();
        String[] d = new String[declared.length];
        for (int i = 0; i < d.length; i++)
            d[i] = describe(declared[i]);
        printSorted("declared methods of Square", d);

        Method[] all = sq.getMethods();
        int own = 0;
        for (int i = 0; i < all.length; i++)
            if (all[i].getDeclaringClass() != Object.class)
                own++;
        String[] a = new String[own];
        for (int i = 0, k = 0; i < all.length; i++)
            if (all[i].getDeclaringClass() != Object.class)
                a[k++] = describe(all[i]);
        printSorted("public methods of Square (not Object's)", a);
        System.out.println("Object's getClass among them "
                           + (sq.getMethod("getClass", null).getDeclaringClass() == Object.class));

        Method[] im = Named.class.getMethods();
        String[] ia = new String[im.length];
        for (int i = 0; i < ia.length; i++)
            ia[i] = describe(im[i]);
        printSorted("public methods of Named", ia);

        Field[] fields = sq.getFields();
        String[] f = new String[fields.length];
        for (int i = 0; i < f.length; i++)
            f[i] = Modifier.toString(fields[i].getModifiers()) + " " + fields[i].getType().getName() + " "
                + fields[i].getDeclaringClass().getName() + "." + fields[i].getName();
        printSorted("public fields of Square", f);

        Field[] df = Base.class.getDeclaredFields();
        String[] dfs = new String[df.length];
        for (int i = 0; i < dfs.length; i++)
            dfs[i] = Modifier.toString(df[i].getModifiers()) + " " + df[i].getName();
        printSorted("declared fields of Base", dfs);

        System.out.println("getField SIDES " + sq.getField("SIDES").getInt(null));
        System.out.println("getField CORNERS from " + sq.getField("CORNERS").getDeclaringClass().getName());
        try {
            sq.getField("priv");
        } catch (NoSuchFieldException e) {
            System.out.println("getField priv: NoSuchFieldException");
        }
        System.out.println("getDeclaredField priv " + Base.class.getDeclaredField("priv").getName());
        try {
            int[].class.getField("length");
        } catch (NoSuchFieldException e) {
            System.out.println("getField length of int[]: NoSuchFieldException");
        }

        Constructor[] cs = sq.getConstructors();
        String[] c = new String[cs.length];
        for (int i = 0; i < c.length; i++)
            c[i] = Modifier.toString(cs[i].getModifiers()) + " " + cs[i].getName() + names(cs[i].getParameterTypes());
        printSorted("public constructors of Square", c);
        Constructor[] dcs = sq.getDeclaredConstructors();
        String[] dc = new String[dcs.length];
        for (int i = 0; i < dc.length; i++)
            dc[i] = Modifier.toString(dcs[i].getModifiers()) + names(dcs[i].getParameterTypes());
        printSorted("declared constructors of Square", dc);
        Constructor one = sq.getConstructor(new Class[] {double.class});
        Square s3 = (Square) one.newInstance(new Object[] {new Double(3)});
        System.out.println("constructed area " + s3.area());
        try {
            Shape.class.getConstructor(null);
        } catch (NoSuchMethodException e) {
            System.out.println("constructor of an interface: NoSuchMethodException");
        }
        try {
            sq.getConstructor(new Class[] {String.class});
        } catch (NoSuchMethodException e) {
            System.out.println("private constructor through getConstructor: NoSuchMethodException");
        }
        System.out.println("declared private constructor "
                           + Modifier.toString(sq.getDeclaredConstructor(new Class[] {String.class}).getModifiers()));

        System.out.println("declaring class of Square " + sq.getDeclaringClass().getName());
        System.out.println("declaring class of ReflectLookup " + ReflectLookup.class.getDeclaringClass());
        Class[] members = ReflectLookup.class.getDeclaredClasses();
        String[] m = new String[members.length];
        for (int i = 0; i < m.length; i++)
            m[i] = members[i].getName();
        printSorted("member classes", m);
        Class[] ifs = Base.class.getInterfaces();
        System.out.println("interfaces of Base " + names(ifs) + ", of Square " + names(sq.getInterfaces())
                           + ", of int[][] " + names(int[][].class.getInterfaces()));
    }
}
