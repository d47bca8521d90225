package ost.misc;

/* The VM's start-up time stamps (option -XtimeStamping). */
public final class TimeStamps {
    private TimeStamps() {
    }

    public static native boolean isEnabled();

    public static native void enable();

    public static native void printTimeStamps();

    /* Records a stamp with a numbered label; false when stamping is off. */
    public static native boolean recordTimeStamps(int label);

    /* Records a stamp with a text label; false when stamping is off. */
    public static native boolean recordTimeStamps(String label);
}
