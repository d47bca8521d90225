// Class initialisation started by reflection: a static field read or
// written, a static method invoked and a constructor called each initialise
// their class once, superclass first, and not before; an initialiser that
// itself uses reflection and catches an exception; an initialiser that fails
// gives ExceptionInInitializerError with its cause on the first reflective
// use and NoClassDefFoundError on every later one, whichever member is used.
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

public class ReflectInit {
    static void say(String s) {
        System.out.println(s);
    }

    // A member class of this test without initialising it (a class literal
    // compiled for an old target initialises its class).
    static Class cls(String name) throws ClassNotFoundException {
        return Class.forName("ReflectInit$" + name, false, ReflectInit.class.getClassLoader());
    }

    public static class Base {
        static {
            say("Base initialised");
        }
    }

    public static class ReadMe extends Base {
        public static int value = 42;
        static {
            say("ReadMe initialised");
        }
    }

    public static class WriteMe {
        public static long value = 1;
        static {
            say("WriteMe initialised, value " + value);
        }
    }

    public static class CallMe {
        static {
            say("CallMe initialised");
        }

        public static String hello(String who) {
            return "hello " + who;
        }
    }

    public static class MakeMe {
        static {
            say("MakeMe initialised");
        }

        public MakeMe(int n) {
            say("MakeMe(" + n + ")");
        }
    }

    // Its initialiser reads a field of another class by reflection and
    // catches what an array store throws.
    public static class Nested {
        public static int copied;
        static {
            try {
                copied = cls("Inner").getField("seed").getInt(null) * 2;
            } catch (Exception e) {
                say("Nested: " + e.getClass().getName());
            }
            try {
                Object[] a = new String[1];
                a[0] = new Integer(1);
            } catch (ArrayStoreException e) {
                say("Nested caught " + e.getClass().getName() + ", trace " + (e.getStackTrace().length > 0));
            }
            say("Nested initialised, copied " + copied);
        }
    }

    public static class Inner {
        public static int seed = 21;
        static {
            say("Inner initialised");
        }
    }

    public static class Broken {
        public static int value = 5;
        static {
            say("Broken initialising");
            if (value == 5)
                throw new IllegalStateException("broken on purpose");
        }

        public static int get() {
            return value;
        }

        public Broken() {
        }
    }

    interface Action {
        Object run() throws Exception;
    }

    static void attempt(String what, Action a) {
        try {
            say(what + " -> " + a.run());
        } catch (java.lang.reflect.InvocationTargetException e) {
            say(what + " -> InvocationTargetException: " + e.getTargetException().getClass().getName());
        } catch (ExceptionInInitializerError e) {
            Throwable cause = e.getException();
            say(what + " -> ExceptionInInitializerError: " + (cause == null ? "no cause" : cause.getClass().getName()));
        } catch (Throwable e) {
            say(what + " -> " + e.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        // Looking members up does not initialise.
        final Field read = cls("ReadMe").getField("value");
        final Field write = cls("WriteMe").getField("value");
        final Method call = cls("CallMe").getMethod("hello", new Class[] {String.class});
        final Constructor make = cls("MakeMe").getConstructor(new Class[] {Integer.TYPE});
        say("looked up");

        attempt("get ReadMe.value", new Action() { public Object run() throws Exception { return read.get(null); } });
        attempt("getInt ReadMe.value", new Action() { public Object run() throws Exception { return new Integer(read.getInt(null)); } });
        attempt("setLong WriteMe.value", new Action() {
            public Object run() throws Exception { write.setLong(null, 7); return new Long(WriteMe.value); } });
        attempt("invoke CallMe.hello", new Action() {
            public Object run() throws Exception { return call.invoke(null, new Object[] {"there"}); } });
        attempt("invoke CallMe.hello again", new Action() {
            public Object run() throws Exception { return call.invoke(null, new Object[] {"again"}); } });
        attempt("newInstance MakeMe", new Action() {
            public Object run() throws Exception { return make.newInstance(new Object[] {new Integer(3)}).getClass().getName(); } });
        attempt("newInstance MakeMe again", new Action() {
            public Object run() throws Exception { return make.newInstance(new Object[] {new Integer(4)}).getClass().getName(); } });
        attempt("getInt Nested.copied", new Action() {
            public Object run() throws Exception { return new Integer(cls("Nested").getField("copied").getInt(null)); } });

        final Field brokenValue = cls("Broken").getField("value");
        final Method brokenGet = cls("Broken").getMethod("get", new Class[0]);
        final Constructor brokenMake = cls("Broken").getConstructor(new Class[0]);
        attempt("getInt Broken.value", new Action() { public Object run() throws Exception { return new Integer(brokenValue.getInt(null)); } });
        attempt("getInt Broken.value again", new Action() { public Object run() throws Exception { return new Integer(brokenValue.getInt(null)); } });
        attempt("setInt Broken.value", new Action() { public Object run() throws Exception { brokenValue.setInt(null, 1); return "set"; } });
        attempt("invoke Broken.get", new Action() { public Object run() throws Exception { return brokenGet.invoke(null, new Object[0]); } });
        attempt("newInstance Broken", new Action() { public Object run() throws Exception { return brokenMake.newInstance(new Object[0]); } });
    }
}
