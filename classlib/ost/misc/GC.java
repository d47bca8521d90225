package ost.misc;

public final class GC {
    private GC() {
    }

    /* Milliseconds since the last full collection. */
    public static native long maxObjectInspectionAge();
}
