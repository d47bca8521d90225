//: own its natives exist only in qor's test image, and the FatalError text is qor's
// FatalError from the JNI functions (tests/java/natives/jnifatal.cpp): a
// Call function whose return type is not the method's ends the process with
// status 1 through the VM exit path, so the exit procedures still run.
public class JniFatal {
    static long aLong() {
        return 1;
    }

    static native void onExit();
    static native int callLongAsInt();

    public static void main(String[] args) {
        onExit();
        callLongAsInt();
    }
}
