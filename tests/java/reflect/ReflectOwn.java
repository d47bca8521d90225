//: own the texts and rules of reflective failures it prints are qor's own
// Reflection behaviour that is this VM's own: the texts of reflective
// failures, final fields refused even after setAccessible(true), an
// unwrapped null into a primitive array, the array index tested before the
// element type, and the static-field initialisation rules of Field.set and
// Field.setInt.
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

public class ReflectOwn {
    public static class K {
        public int i = 1;
        public final int fin = 2;
        public Integer boxed;
    }

    public static class Lazy1 {
        public static Object o = init("Lazy1");
    }

    public static class Lazy2 {
        public static int v = init("Lazy2") == null ? 1 : 0;
    }

    static Object init(String name) {
        System.out.println(name + " initialised");
        return null;
    }

    public static long wide(long a) {
        return a;
    }

    public int inst(int a) {
        return a;
    }

    interface Action {
        void run() throws Exception;
    }

    static void attempt(String what, Action a) {
        try {
            a.run();
            System.out.println(what + ": no exception");
        } catch (java.lang.reflect.InvocationTargetException e) {
            System.out.println(what + ": InvocationTargetException " + e.getTargetException());
        } catch (Exception e) {
            System.out.println(what + ": " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        final Method wide = ReflectOwn.class.getMethod("wide", new Class[] {long.class});
        final Method inst = ReflectOwn.class.getMethod("inst", new Class[] {int.class});
        attempt("String for long", new Action() { public void run() throws Exception { wide.invoke(null, new Object[] {"x"}); } });
        attempt("null for long", new Action() { public void run() throws Exception { wide.invoke(null, new Object[] {null}); } });
        attempt("Float for long", new Action() { public void run() throws Exception { wide.invoke(null, new Object[] {new Float(1)}); } });
        attempt("no arguments", new Action() { public void run() throws Exception { wide.invoke(null, new Object[0]); } });
        attempt("wrong receiver", new Action() { public void run() throws Exception { inst.invoke("s", new Object[] {new Integer(1)}); } });

        final K k = new K();
        final Field i = K.class.getField("i");
        final Field fin = K.class.getField("fin");
        final Field boxed = K.class.getField("boxed");
        attempt("setLong int", new Action() { public void run() throws Exception { i.setLong(k, 1); } });
        attempt("getShort int", new Action() { public void run() throws Exception { i.getShort(k); } });
        attempt("set int null", new Action() { public void run() throws Exception { i.set(k, null); } });
        attempt("set int Long", new Action() { public void run() throws Exception { i.set(k, new Long(1)); } });
        attempt("set int String", new Action() { public void run() throws Exception { i.set(k, "1"); } });
        attempt("set Integer String", new Action() { public void run() throws Exception { boxed.set(k, "1"); } });
        attempt("getInt Integer", new Action() { public void run() throws Exception { boxed.getInt(k); } });
        attempt("setInt Integer", new Action() { public void run() throws Exception { boxed.setInt(k, 1); } });
        attempt("get null receiver", new Action() { public void run() throws Exception { i.get(null); } });
        attempt("getInt null receiver", new Action() { public void run() throws Exception { i.getInt(null); } });
        attempt("setInt null receiver", new Action() { public void run() throws Exception { i.setInt(null, 1); } });
        attempt("get wrong receiver", new Action() { public void run() throws Exception { i.get("s"); } });
        attempt("getInt wrong receiver", new Action() { public void run() throws Exception { i.getInt("s"); } });
        attempt("set wrong receiver", new Action() { public void run() throws Exception { i.set("s", new Integer(1)); } });
        attempt("setInt final", new Action() { public void run() throws Exception { fin.setInt(k, 3); } });
        fin.setAccessible(true);
        attempt("setInt final after setAccessible", new Action() { public void run() throws Exception { fin.setInt(k, 3); } });
        attempt("set final after setAccessible", new Action() { public void run() throws Exception { fin.set(k, new Integer(3)); } });
        System.out.println("fin is still " + k.fin + ", readable " + fin.getInt(k));

        final int[] ints = new int[2];
        final String[] strings = new String[2];
        attempt("Array.set int[] null", new Action() { public void run() { Array.set(ints, 0, null); } });
        attempt("Array.set int[] Object", new Action() { public void run() { Array.set(ints, 0, new Object()); } });
        attempt("Array.getInt String[] -1", new Action() { public void run() { Array.getInt(strings, -1); } });
        attempt("Array.getInt String[] 0", new Action() { public void run() { Array.getInt(strings, 0); } });
        attempt("Array.setInt String[] -1", new Action() { public void run() { Array.setInt(strings, -1, 1); } });
        attempt("Array.getChar int[]", new Action() { public void run() { Array.getChar(ints, 0); } });
        attempt("Array.getLength String", new Action() { public void run() { Array.getLength("s"); } });
        attempt("Array.get null", new Action() { public void run() { Array.get(null, 0); } });
        attempt("Array.set null", new Action() { public void run() { Array.set(null, 0, null); } });
        attempt("Array.getInt null", new Action() { public void run() { Array.getInt(null, 0); } });
        attempt("Array.setInt null", new Action() { public void run() { Array.setInt(null, 0, 1); } });
        attempt("Array.get index 2", new Action() { public void run() { Array.get(strings, 2); } });
        attempt("Array.set String[] Integer", new Action() { public void run() { Array.set(strings, 0, new Integer(1)); } });
        attempt("Array.newInstance null", new Action() { public void run() { Array.newInstance(null, 1); } });
        attempt("Array.newInstance {3, -1}", new Action() { public void run() { Array.newInstance(int.class, new int[] {3, -1}); } });

        Class lazy1 = Class.forName("ReflectOwn$Lazy1", false, ReflectOwn.class.getClassLoader());
        lazy1.getField("o").set(null, "set before initialisation");
        System.out.println("after Field.set of Lazy1.o");
        System.out.println("Lazy1.o is " + Lazy1.o);
        Class lazy2 = Class.forName("ReflectOwn$Lazy2", false, ReflectOwn.class.getClassLoader());
        lazy2.getField("v").setInt(null, 5);
        System.out.println("after Field.setInt of Lazy2.v: " + Lazy2.v);
    }
}
