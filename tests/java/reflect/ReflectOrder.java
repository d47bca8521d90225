//: own the order in which reflection fills its arrays is qor's own
// The order in which this VM's member lookups fill their arrays:
// getDeclaredMethods and getDeclaredConstructors in reverse declaration
// order, getDeclaredFields likewise, getFields with the interface fields
// first and the class's own public fields last, getMethods with the static
// methods of the class and its superclasses ahead of the method-table
// entries.
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;

public class ReflectOrder {
    public interface I {
        int I1 = 1;
        int I2 = 2;
    }

    public static class Top {
        public int top1;
        public int top2;

        public static void topStatic() {
        }
    }

    public static class Mid extends Top implements I {
        public int mid1;
        private int midPrivate;
        public int mid2;

        public Mid() {
        }

        public Mid(int a) {
        }

        Mid(String s) {
        }

        public void first() {
        }

        void second() {
        }

        public static void third() {
        }

        private void fourth() {
        }
    }

    static void print(String title, Object[] members) {
        StringBuffer b = new StringBuffer(title);
        for (int i = 0; i < members.length; i++) {
            Object m = members[i];
            String name;
            if (m instanceof Method)
                name = ((Method) m).getName();
            else if (m instanceof Field)
                name = ((Field) m).getName();
            else {
                Class[] types = ((Constructor) m).getParameterTypes();
                name = "(" + (types.length == 0 ? "" : types[0].getName()) + ")";
            }
            b.append(' ').append(name);
        }
        System.out.println(b);
    }

    public static void main(String[] args) {
        print("declared methods", Mid.class.getDeclaredMethods());
        print("declared constructors", Mid.class.getDeclaredConstructors());
        print("public constructors", Mid.class.getConstructors());
        print("declared fields", Mid.class.getDeclaredFields());
        print("public fields", Mid.class.getFields());
        Method[] all = Mid.class.getMethods();
        int statics = 0;
        for (int i = 0; i < all.length && java.lang.reflect.Modifier.isStatic(all[i].getModifiers()); i++)
            statics++;
        Method[] first = new Method[statics];
        System.arraycopy(all, 0, first, 0, statics);
        print("public static methods first", first);
        System.out.println("last public method " + all[all.length - 1].getName());
    }
}
