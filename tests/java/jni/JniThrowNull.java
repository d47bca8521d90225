//: own its natives exist only in qor's test image, and the FatalError text is qor's
// Throw of a NULL reference (tests/java/natives/jnifatal.cpp) is a JNI
// FatalError rather than a null pending exception.
public class JniThrowNull {
    static native void throwNull();

    public static void main(String[] args) {
        throwNull();
    }
}
