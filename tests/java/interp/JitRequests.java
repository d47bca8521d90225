//: own ost.misc.JIT is qor's own class
// Requests to the compiler through ost.misc.JIT: what each answers for
// ordinary, native and abstract methods, constructors and other objects;
// a method that was asked to be compiled, or never to be, still runs as
// before; new -Xjit options are refused.
import java.lang.reflect.Constructor;
import java.lang.reflect.Method;

public class JitRequests {
    static int square(int x) {
        return x * x;
    }

    static abstract class Shape {
        abstract int sides();
    }

    static class Square extends Shape {
        int sides() {
            return 4;
        }
    }

    public static void main(String[] args) throws Exception {
        Method square = JitRequests.class.getDeclaredMethod("square", new Class[] {int.class});
        Method sides = Shape.class.getDeclaredMethod("sides", new Class[0]);
        Method hash = Object.class.getMethod("hashCode", new Class[0]);
        Constructor ctor = Square.class.getDeclaredConstructor(new Class[0]);

        System.out.println("compile square: " + ost.misc.JIT.compileMethod(square, false));
        System.out.println("compile square, recursive: " + ost.misc.JIT.compileMethod(square, true));
        System.out.println("compile abstract: " + ost.misc.JIT.compileMethod(sides, false));
        System.out.println("compile native: " + ost.misc.JIT.compileMethod(hash, false));
        System.out.println("compile constructor: " + ost.misc.JIT.compileMethod(ctor, false));
        System.out.println("compile a string: " + ost.misc.JIT.compileMethod("square", false));
        try {
            ost.misc.JIT.compileMethod(null, false);
            System.out.println("compile null: no exception");
        } catch (NullPointerException e) {
            System.out.println("compile null: NullPointerException");
        }
        int sum = 0;
        for (int i = 0; i < 1000; i++) sum += square(i % 7);
        System.out.println("square still runs: " + sum + " " + new Square().sides());

        System.out.println("never compile square: " + ost.misc.JIT.neverCompileMethod(square));
        System.out.println("never compile abstract: " + ost.misc.JIT.neverCompileMethod(sides));
        System.out.println("never compile native: " + ost.misc.JIT.neverCompileMethod(hash));
        System.out.println("never compile null: " + ost.misc.JIT.neverCompileMethod(null));
        System.out.println("square after never: " + square(12));

        System.out.println("reparse: " + ost.misc.JIT.reparseJitOptions("compile=all"));
        System.out.println("reparse null: " + ost.misc.JIT.reparseJitOptions(null));
    }
}
