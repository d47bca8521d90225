//: own
//: stderr
// Throw of a NULL reference (tests/java/natives/jnifatal.cpp) is a JNI
// FatalError rather than a null pending exception.
public class JniThrowNull {
    static native void throwNull();

    public static void main(String[] args) {
        throwNull();
    }
}
