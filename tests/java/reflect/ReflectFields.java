// Field get and set through reflection: every primitive type with the
// widening getters and setters, boxing by get and unboxing by set, the
// refused narrowings, null and wrong receivers, final fields, static fields
// (whose class is initialised by the access) and reference fields.
import java.lang.reflect.Field;

public class ReflectFields {
    public static class Holder {
        public boolean z = true;
        public byte b = -5;
        public char c = 'A';
        public short s = -300;
        public int i = 70000;
        public long j = -3000000000L;
        public float f = 1.5f;
        public double d = -0.25;
        public Integer boxed = new Integer(7);
        public Object any;
        public final int fin = 1;
        public static int counter = 3;
    }

    public static class Lazy {
        public static int value = init();

        static int init() {
            System.out.println("Lazy initialised");
            return 42;
        }
    }

    static Holder h = new Holder();

    static Field field(String name) throws Exception {
        return Holder.class.getField(name);
    }

    interface Action {
        Object run() throws Exception;
    }

    static void attempt(String what, Action a) {
        try {
            System.out.println(what + " -> " + a.run());
        } catch (IllegalArgumentException e) {
            System.out.println(what + " -> IllegalArgumentException");
        } catch (IllegalAccessException e) {
            System.out.println(what + " -> IllegalAccessException");
        } catch (NullPointerException e) {
            System.out.println(what + " -> NullPointerException");
        } catch (Exception e) {
            System.out.println(what + " -> " + e.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        String[] names = {"z", "b", "c", "s", "i", "j", "f", "d", "boxed", "any"};
        for (int k = 0; k < names.length; k++) {
            Object v = field(names[k]).get(h);
            System.out.println("get " + names[k] + " = " + v + (v == null ? "" : " (" + v.getClass().getName() + ")"));
        }
        attempt("getInt b", new Action() { public Object run() throws Exception { return new Integer(field("b").getInt(h)); } });
        attempt("getLong c", new Action() { public Object run() throws Exception { return new Long(field("c").getLong(h)); } });
        attempt("getDouble i", new Action() { public Object run() throws Exception { return new Double(field("i").getDouble(h)); } });
        attempt("getFloat j", new Action() { public Object run() throws Exception { return new Float(field("j").getFloat(h)); } });
        attempt("getShort b", new Action() { public Object run() throws Exception { return new Short(field("b").getShort(h)); } });
        attempt("getShort i", new Action() { public Object run() throws Exception { return new Short(field("i").getShort(h)); } });
        attempt("getChar b", new Action() { public Object run() throws Exception { return new Character(field("b").getChar(h)); } });
        attempt("getInt z", new Action() { public Object run() throws Exception { return new Integer(field("z").getInt(h)); } });
        attempt("getBoolean z", new Action() { public Object run() throws Exception { return new Boolean(field("z").getBoolean(h)); } });
        attempt("getInt boxed", new Action() { public Object run() throws Exception { return new Integer(field("boxed").getInt(h)); } });
        attempt("getInt null receiver", new Action() { public Object run() throws Exception { return new Integer(field("i").getInt(null)); } });
        attempt("get wrong receiver", new Action() { public Object run() throws Exception { return field("i").get("x"); } });

        attempt("setLong j", new Action() { public Object run() throws Exception { field("j").setLong(h, 5); return new Long(h.j); } });
        attempt("setInt j", new Action() { public Object run() throws Exception { field("j").setInt(h, -7); return new Long(h.j); } });
        attempt("setByte s", new Action() { public Object run() throws Exception { field("s").setByte(h, (byte) -1); return new Short(h.s); } });
        attempt("setChar i", new Action() { public Object run() throws Exception { field("i").setChar(h, '\uffff'); return new Integer(h.i); } });
        attempt("setLong f", new Action() { public Object run() throws Exception { field("f").setLong(h, 3); return new Float(h.f); } });
        attempt("setFloat d", new Action() { public Object run() throws Exception { field("d").setFloat(h, 0.1f); return new Double(h.d); } });
        attempt("setLong i", new Action() { public Object run() throws Exception { field("i").setLong(h, 1); return new Integer(h.i); } });
        attempt("setInt c", new Action() { public Object run() throws Exception { field("c").setInt(h, 66); return new Integer(h.c); } });
        attempt("setBoolean i", new Action() { public Object run() throws Exception { field("i").setBoolean(h, true); return new Integer(h.i); } });
        attempt("setDouble f", new Action() { public Object run() throws Exception { field("f").setDouble(h, 1.0); return new Float(h.f); } });
        attempt("set i Short", new Action() { public Object run() throws Exception { field("i").set(h, new Short((short) 9)); return new Integer(h.i); } });
        attempt("set i Long", new Action() { public Object run() throws Exception { field("i").set(h, new Long(9)); return new Integer(h.i); } });
        attempt("set i String", new Action() { public Object run() throws Exception { field("i").set(h, "9"); return new Integer(h.i); } });
        attempt("set i null", new Action() { public Object run() throws Exception { field("i").set(h, null); return new Integer(h.i); } });
        attempt("set boxed Integer", new Action() { public Object run() throws Exception { field("boxed").set(h, new Integer(8)); return h.boxed; } });
        attempt("set boxed String", new Action() { public Object run() throws Exception { field("boxed").set(h, "8"); return h.boxed; } });
        attempt("set boxed null", new Action() { public Object run() throws Exception { field("boxed").set(h, null); return h.boxed; } });
        attempt("set any String", new Action() { public Object run() throws Exception { field("any").set(h, "anything"); return h.any; } });
        attempt("set fin", new Action() { public Object run() throws Exception { field("fin").setInt(h, 2); return new Integer(h.fin); } });
        attempt("set null receiver", new Action() { public Object run() throws Exception { field("i").setInt(null, 2); return new Integer(h.i); } });
        attempt("static get", new Action() { public Object run() throws Exception { return field("counter").get(null); } });
        attempt("static setInt", new Action() { public Object run() throws Exception { field("counter").setInt("ignored", 11); return new Integer(Holder.counter); } });
        System.out.println("before Lazy");
        attempt("Lazy get", new Action() { public Object run() throws Exception { return Lazy.class.getField("value").get(null); } });
        attempt("private field", new Action() { public Object run() throws Exception { return ReflectFieldsPrivate.class.getDeclaredField("secret").get(new ReflectFieldsPrivate()); } });
    }
}

class ReflectFieldsPrivate {
    private int secret = 1;
}
