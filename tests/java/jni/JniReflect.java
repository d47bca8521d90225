//: own its natives exist only in qor's test image
// JNI's reflection conversions and class queries
// (tests/java/natives/jnireflect.cpp): ToReflectedMethod of methods, static
// methods and constructors, FromReflectedMethod and FromReflectedField back
// to the ids, ToReflectedField, GetSuperclass, IsAssignableFrom,
// IsInstanceOf, and the direct-buffer functions without java.nio.
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

public class JniReflect {
    public int value = 7;
    public static String sname = "static";

    public JniReflect() {
    }

    public JniReflect(int v) {
        value = v;
    }

    public int plus(int k) {
        return value + k;
    }

    static int twice(int k) {
        return 2 * k;
    }

    static native Object toMethod(String name, String sig, boolean isStatic);
    static native boolean roundTrip(String name, String sig, boolean isStatic);
    static native boolean fromMethod(Method m, String name, String sig);
    static native boolean fromConstructor(Constructor c, String sig);
    static native Object toField(String name, String sig, boolean isStatic);
    static native boolean fromField(Field f, String name, String sig, boolean isStatic);
    static native String classes();
    static native String directBuffers();

    public static void main(String[] args) throws Exception {
        Method m = (Method) toMethod("plus", "(I)I", false);
        System.out.println(m.getClass().getName() + " " + m.getDeclaringClass().getName() + "." + m.getName() + " -> "
                           + m.invoke(new JniReflect(), new Object[] {new Integer(1)}));
        Object c = toMethod("<init>", "(I)V", false);
        System.out.println(c.getClass().getName() + " -> "
                           + ((JniReflect) ((Constructor) c).newInstance(new Object[] {new Integer(5)})).value);
        Method s = (Method) toMethod("twice", "(I)I", true);
        System.out.println("static " + s.getName() + " -> " + s.invoke(null, new Object[] {new Integer(21)}));
        System.out.println("round trips " + roundTrip("plus", "(I)I", false) + " " + roundTrip("twice", "(I)I", true)
                           + " " + roundTrip("<init>", "()V", false));
        System.out.println("from Method " + fromMethod(JniReflect.class.getMethod("plus", new Class[] {int.class}),
                                                       "plus", "(I)I"));
        System.out.println("from Constructor "
                           + fromConstructor(JniReflect.class.getConstructor(new Class[] {int.class}), "(I)V"));
        Field f = (Field) toField("value", "I", false);
        System.out.println(f.getClass().getName() + " " + f.getName() + " " + f.getType().getName() + " -> "
                           + f.getInt(new JniReflect(3)));
        Field sf = (Field) toField("sname", "Ljava/lang/String;", true);
        System.out.println("static field " + sf.getName() + " -> " + sf.get(null));
        System.out.println("from Field " + fromField(JniReflect.class.getField("value"), "value", "I", false) + " "
                           + fromField(JniReflect.class.getField("sname"), "sname", "Ljava/lang/String;", true));
        System.out.println(classes());
        System.out.println(directBuffers());
    }
}
