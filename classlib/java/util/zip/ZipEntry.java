package java.util.zip;

public class ZipEntry implements ZipConstants, Cloneable {
    static {
        initIDs();
    }

    /* Read and written by name by the natives. */
    String name;
    /* The MS-DOS date and time, -1 when unknown. */
    long time = -1;
    long crc = -1;
    long size = -1;
    long csize = -1;
    int method = -1;
    byte[] extra;
    String comment;

    public static final int STORED = 0;
    public static final int DEFLATED = 8;

    public ZipEntry(String name) {
        if (name == null) {
            throw new NullPointerException();
        }
        if (name.length() > 0xFFFF) {
            throw new IllegalArgumentException("entry name too long");
        }
        this.name = name;
    }

    public ZipEntry(ZipEntry e) {
        name = e.name;
        time = e.time;
        crc = e.crc;
        size = e.size;
        csize = e.csize;
        method = e.method;
        extra = e.extra;
        comment = e.comment;
    }

    /* An entry filled from a native entry record; the name comes from the record. */
    ZipEntry(long jzentry) {
        initFields(jzentry);
    }

    private native void initFields(long jzentry);

    private static native void initIDs();

    public String getName() {
        return name;
    }

    public void setTime(long time) {
        this.time = javaToDosTime(time);
    }

    public long getTime() {
        return time != -1 ? dosToJavaTime(time) : -1;
    }

    public void setSize(long size) {
        if (size < 0 || size > 0xFFFFFFFFL) {
            throw new IllegalArgumentException("invalid entry size");
        }
        this.size = size;
    }

    public long getSize() {
        return size;
    }

    public long getCompressedSize() {
        return csize;
    }

    public void setCompressedSize(long csize) {
        this.csize = csize;
    }

    public void setCrc(long crc) {
        if (crc < 0 || crc > 0xFFFFFFFFL) {
            throw new IllegalArgumentException("invalid entry crc-32");
        }
        this.crc = crc;
    }

    public long getCrc() {
        return crc;
    }

    public void setMethod(int method) {
        if (method != STORED && method != DEFLATED) {
            throw new IllegalArgumentException("invalid compression method");
        }
        this.method = method;
    }

    public int getMethod() {
        return method;
    }

    public void setExtra(byte[] extra) {
        if (extra != null && extra.length > 0xFFFF) {
            throw new IllegalArgumentException("invalid extra field length");
        }
        this.extra = extra;
    }

    public byte[] getExtra() {
        return extra;
    }

    public void setComment(String comment) {
        if (comment != null && comment.length() > 0xffff / 3
                && ZipOutputStream.getUTF8Length(comment) > 0xffff) {
            throw new IllegalArgumentException("invalid entry comment length");
        }
        this.comment = comment;
    }

    public String getComment() {
        return comment;
    }

    public boolean isDirectory() {
        return name.endsWith("/");
    }

    public String toString() {
        return getName();
    }

    private static final long MS_PER_DAY = 86400000L;

    private static long floorDiv(long a, long b) {
        long q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) {
            q--;
        }
        return q;
    }

    /* Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12). */
    private static long daysFromCivil(long y, long m, long d) {
        y -= (m <= 2) ? 1 : 0;
        long era = floorDiv(y, 400);
        long yoe = y - era * 400;
        long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    /*
     * MS-DOS date and time fields to milliseconds. The library has no time
     * zones, so the fields are taken as GMT, as java.util.Date shows them.
     */
    private static long dosToJavaTime(long dtime) {
        long year = ((dtime >> 25) & 0x7f) + 1980;
        long month = (dtime >> 21) & 0x0f;
        long day = (dtime >> 16) & 0x1f;
        long hour = (dtime >> 11) & 0x1f;
        long minute = (dtime >> 5) & 0x3f;
        long second = (dtime << 1) & 0x3e;
        // Out-of-range fields roll over, as calendar arithmetic does.
        long y = year + floorDiv(month - 1, 12);
        long m = (month - 1) - floorDiv(month - 1, 12) * 12 + 1;
        long days = daysFromCivil(y, m, 1) + day - 1;
        return days * MS_PER_DAY + hour * 3600000L + minute * 60000L + second * 1000L;
    }

    private static long javaToDosTime(long time) {
        long days = floorDiv(time, MS_PER_DAY);
        long ms = time - days * MS_PER_DAY;
        long z = days + 719468;
        long era = floorDiv(z, 146097);
        long doe = z - era * 146097;
        long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        long mp = (5 * doy + 2) / 153;
        long day = doy - (153 * mp + 2) / 5 + 1;
        long month = mp + (mp < 10 ? 3 : -9);
        long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
        if (year < 1980) {
            return (1 << 21) | (1 << 16);
        }
        long hour = ms / 3600000L;
        long minute = (ms / 60000L) % 60;
        long second = (ms / 1000L) % 60;
        return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11)
                | (minute << 5) | (second >> 1);
    }

    public int hashCode() {
        return name.hashCode();
    }

    public Object clone() {
        try {
            ZipEntry e = (ZipEntry) super.clone();
            if (extra != null) {
                byte[] copy = new byte[extra.length];
                System.arraycopy(extra, 0, copy, 0, extra.length);
                e.extra = copy;
            }
            return e;
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }
}
