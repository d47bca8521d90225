package ost.misc;

/* Requests to the compiler. Each returns false when the request does not
   apply (a native or abstract method, a member that is not a method). */
public final class JIT {
    private JIT() {
    }

    /* Asks for member (a Method or Constructor) to be compiled now; true when
       the request was made, whatever the compiler achieved. */
    public static native boolean compileMethod(Object member, boolean recurse);

    /* Keeps member from ever being compiled; true when it was marked. */
    public static native boolean neverCompileMethod(Object member);

    /* New -Xjit options after start-up are not supported: always false. */
    public static native boolean reparseJitOptions(String options);
}
