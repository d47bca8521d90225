// Reflective invocation: static, virtual, interface and private methods and
// constructors, wrapped and widened arguments, the IllegalArgumentException
// cases, InvocationTargetException, and access checks against members of
// classes in other packages (private, protected with the right and the wrong
// target). Exceptions are printed by class only where their texts are the
// implementation's own.
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.AbstractList;
import java.util.ArrayList;

public class ReflectInvoke {
    public interface Greeter {
        String greet(String who);
    }

    public static class Hello implements Greeter {
        public String greet(String who) {
            return "hello " + who;
        }
    }

    public static class Loud extends Hello {
        public String greet(String who) {
            return "HELLO " + who;
        }
    }

    public static class P {
        private String who() {
            return "P.who";
        }

        public String call() {
            return who();
        }
    }

    public static class Q extends P {
        public String who() {
            return "Q.who";
        }
    }

    public static class Thrower {
        public Thrower(boolean fail) {
            if (fail)
                throw new IllegalStateException("constructor failed");
        }

        public void fail(String why) {
            throw new UnsupportedOperationException(why);
        }
    }

    public static class MyList extends AbstractList {
        public Object get(int i) {
            return null;
        }

        public int size() {
            return 0;
        }

        protected void removeRange(int from, int to) {
            System.out.println("MyList.removeRange " + from + " " + to);
        }

        // The caller of the reflective call is this subclass of AbstractList:
        // the protected method may be used on MyList objects only.
        static void tryRemoveRange(Object target) throws Exception {
            Method m = AbstractList.class.getDeclaredMethod("removeRange", new Class[] {int.class, int.class});
            try {
                m.invoke(target, new Object[] {new Integer(1), new Integer(2)});
                System.out.println("removeRange on " + target.getClass().getName() + " allowed");
            } catch (IllegalAccessException e) {
                System.out.println("removeRange on " + target.getClass().getName() + " -> IllegalAccessException");
            }
        }
    }

    public static class Copy extends ReflectInvoke implements Cloneable {
        public String toString() {
            return "a copy";
        }
    }

    public static String mix(long a, double b, int c, short d, float e, char f, boolean g, byte h) {
        return "mix " + a + " " + b + " " + c + " " + d + " " + e + " " + f + " " + g + " " + h;
    }

    public static long wide(long a) {
        return a * 2;
    }

    public static int many(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, long k, double l) {
        return a + b + c + d + e + f + g + h + i + j + (int) k + (int) l;
    }

    public int inst(int a) {
        return a + 1000;
    }

    public void nothing() {
    }

    static Object call(Method m, Object target, Object[] args) {
        try {
            Object r = m.invoke(target, args);
            System.out.println(m.getName() + " -> " + r);
            return r;
        } catch (InvocationTargetException e) {
            Throwable t = e.getTargetException();
            System.out.println(m.getName() + " -> InvocationTargetException: " + t.getClass().getName() + ": "
                               + t.getMessage());
        } catch (IllegalArgumentException e) {
            System.out.println(m.getName() + " -> IllegalArgumentException");
        } catch (IllegalAccessException e) {
            System.out.println(m.getName() + " -> IllegalAccessException");
        } catch (NullPointerException e) {
            System.out.println(m.getName() + " -> NullPointerException");
        }
        return null;
    }

    public static void main(String[] args) throws Exception {
        Class me = ReflectInvoke.class;
        Method mix = me.getMethod("mix", new Class[] {long.class, double.class, int.class, short.class, float.class,
                                                      char.class, boolean.class, byte.class});
        call(mix, null, new Object[] {new Long(1), new Double(2.5), new Integer(3), new Short((short) 4),
                                      new Float(5.5f), new Character('x'), Boolean.TRUE, new Byte((byte) 8)});
        // Widening: byte, short, char and int to long, float to double, ...
        call(mix, null, new Object[] {new Integer(-1), new Float(0.5f), new Character('A'), new Byte((byte) -2),
                                      new Long(3000000000L), new Character('y'), Boolean.FALSE, new Byte((byte) 9)});
        call(mix, "ignored receiver", new Object[] {new Byte((byte) 1), new Long(2), new Short((short) 3),
                                                    new Byte((byte) 4), new Integer(5), new Character('z'),
                                                    Boolean.TRUE, new Byte((byte) 6)});
        Method wide = me.getMethod("wide", new Class[] {long.class});
        call(wide, null, new Object[] {new Integer(Integer.MIN_VALUE)});
        call(wide, null, new Object[] {new Character('\uffff')});
        Method many = me.getMethod("many", new Class[] {int.class, int.class, int.class, int.class, int.class,
                                                        int.class, int.class, int.class, int.class, int.class,
                                                        long.class, double.class});
        Object[] twelve = new Object[12];
        for (int i = 0; i < 10; i++)
            twelve[i] = new Integer(i + 1);
        twelve[10] = new Long(100);
        twelve[11] = new Double(1000.75);
        call(many, null, twelve);

        // Argument errors.
        call(wide, null, new Object[] {new Float(1)});
        call(wide, null, new Object[] {"1"});
        call(wide, null, new Object[] {null});
        call(wide, null, new Object[0]);
        call(wide, null, null);
        call(wide, null, new Object[] {new Long(1), new Long(2)});
        Method inst = me.getMethod("inst", new Class[] {int.class});
        call(inst, new ReflectInvoke(), new Object[] {new Short((short) 5)});
        call(inst, "not a ReflectInvoke", new Object[] {new Integer(1)});
        call(inst, null, new Object[] {new Integer(1)});
        call(inst, new ReflectInvoke(), new Object[] {new Long(1)});
        call(me.getMethod("nothing", null), new ReflectInvoke(), null);

        // Virtual, interface and private dispatch.
        Method greet = Hello.class.getMethod("greet", new Class[] {String.class});
        call(greet, new Hello(), new Object[] {"a"});
        call(greet, new Loud(), new Object[] {"b"});
        Method igreet = Greeter.class.getMethod("greet", new Class[] {String.class});
        call(igreet, new Hello(), new Object[] {"c"});
        call(igreet, new Loud(), new Object[] {"d"});
        call(igreet, "no Greeter", new Object[] {"e"});
        Method who = P.class.getDeclaredMethod("who", null);
        who.setAccessible(true);
        call(who, new P(), null);
        call(who, new Q(), null);
        System.out.println("direct " + new Q().call());

        // Exceptions of the called code.
        Method fail = Thrower.class.getMethod("fail", new Class[] {String.class});
        call(fail, new Thrower(false), new Object[] {"no way"});
        Constructor tc = Thrower.class.getConstructor(new Class[] {boolean.class});
        try {
            tc.newInstance(new Object[] {Boolean.TRUE});
        } catch (InvocationTargetException e) {
            System.out.println("constructor -> InvocationTargetException: "
                               + e.getTargetException().getClass().getName() + ": " + e.getTargetException().getMessage());
        }
        System.out.println("constructed " + (tc.newInstance(new Object[] {Boolean.FALSE}) != null));
        try {
            tc.newInstance(new Object[] {"true"});
        } catch (IllegalArgumentException e) {
            System.out.println("constructor argument -> IllegalArgumentException");
        }
        try {
            AbstractList.class.getConstructor(null);
        } catch (NoSuchMethodException e) {
            System.out.println("AbstractList has no public constructor");
        }

        // Access checks against other packages.
        Method clone = Object.class.getDeclaredMethod("clone", null);
        call(clone, new Object(), null);
        call(clone, new Copy(), null);
        Method removeRange = AbstractList.class.getDeclaredMethod("removeRange", new Class[] {int.class, int.class});
        call(removeRange, new MyList(), new Object[] {new Integer(1), new Integer(2)});
        MyList.tryRemoveRange(new MyList());
        MyList.tryRemoveRange(new ArrayList());
        try {
            String.class.getDeclaredField("value").get("abc");
            System.out.println("private field read");
        } catch (IllegalAccessException e) {
            System.out.println("private field of String -> IllegalAccessException");
        }
    }
}
