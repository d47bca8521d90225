package java.util;

public abstract class TimeZone implements java.io.Serializable, Cloneable {
    private static final long serialVersionUID = 3581463369166924961L;

    public static final int SHORT = 0;
    public static final int LONG = 1;

    static final String GMT_ID = "GMT";

    private String ID;

    private static TimeZone defaultZone = null;

    public TimeZone() {
    }

    public abstract int getOffset(int era, int year, int month, int day, int dayOfWeek,
            int milliseconds);

    public int getOffset(long date) {
        if (inDaylightTime(new Date(date))) {
            return getRawOffset() + getDSTSavings();
        }
        return getRawOffset();
    }

    public abstract void setRawOffset(int offsetMillis);

    public abstract int getRawOffset();

    public String getID() {
        return ID;
    }

    public void setID(String ID) {
        if (ID == null) {
            throw new NullPointerException();
        }
        this.ID = ID;
    }

    public final String getDisplayName() {
        return getDisplayName(false, LONG, Locale.getDefault());
    }

    public final String getDisplayName(Locale locale) {
        return getDisplayName(false, LONG, locale);
    }

    public final String getDisplayName(boolean daylight, int style) {
        return getDisplayName(daylight, style, Locale.getDefault());
    }

    /*
     * The library has no localized zone names: the long name is the id, the
     * short one the zone's abbreviation where it has one, else a GMT offset.
     */
    public String getDisplayName(boolean daylight, int style, Locale locale) {
        if (style != SHORT && style != LONG) {
            throw new IllegalArgumentException("Illegal style: " + style);
        }
        if (style == LONG && ID != null) {
            return ID;
        }
        int offset = getRawOffset();
        if (daylight && useDaylightTime()) {
            offset += getDSTSavings();
        }
        return offsetID(offset);
    }

    /* "GMT" or "GMT+hh:mm" / "GMT-hh:mm" for an offset in milliseconds. */
    static String offsetID(int offsetMillis) {
        int minutes = offsetMillis / 60000;
        if (minutes == 0) {
            return GMT_ID;
        }
        StringBuffer sb = new StringBuffer(9);
        sb.append(GMT_ID);
        if (minutes < 0) {
            sb.append('-');
            minutes = -minutes;
        } else {
            sb.append('+');
        }
        int h = minutes / 60;
        int m = minutes % 60;
        sb.append((char) ('0' + h / 10)).append((char) ('0' + h % 10)).append(':');
        sb.append((char) ('0' + m / 10)).append((char) ('0' + m % 10));
        return sb.toString();
    }

    public int getDSTSavings() {
        return useDaylightTime() ? 3600000 : 0;
    }

    public abstract boolean useDaylightTime();

    public abstract boolean inDaylightTime(Date date);

    public static synchronized TimeZone getTimeZone(String ID) {
        TimeZone tz = findZone(ID);
        if (tz == null) {
            tz = new SimpleTimeZone(0, GMT_ID);
        }
        return tz;
    }

    /* The zone of an id: GMT, a custom "GMT+hh:mm" zone or a zone of the system's data. */
    private static TimeZone findZone(String ID) {
        if (ID == null) {
            throw new NullPointerException();
        }
        if (ID.equals(GMT_ID) || ID.equals("UTC")) {
            return new SimpleTimeZone(0, ID);
        }
        if (ID.startsWith(GMT_ID) && ID.length() > 3) {
            return parseCustomTimeZone(ID);
        }
        return ZoneInfo.load(ID);
    }

    /* "GMT+h", "GMT+hh", "GMT+hhmm" or "GMT+hh:mm" (also "-"), normalised to "GMT+hh:mm". */
    private static TimeZone parseCustomTimeZone(String id) {
        int length = id.length();
        int index = 3;
        char c = id.charAt(index++);
        boolean negative;
        if (c == '-') {
            negative = true;
        } else if (c == '+') {
            negative = false;
        } else {
            return null;
        }
        int hours = 0;
        int num = 0;
        int countDelim = 0;
        int len = 0;
        while (index < length) {
            c = id.charAt(index++);
            if (c == ':') {
                if (countDelim > 0 || len > 2) {
                    return null;
                }
                hours = num;
                countDelim++;
                num = 0;
                len = 0;
                continue;
            }
            if (c < '0' || c > '9') {
                return null;
            }
            num = num * 10 + (c - '0');
            len++;
        }
        if (index != length) {
            return null;
        }
        if (countDelim == 0) {
            if (len <= 2) {
                hours = num;
                num = 0;
            } else if (len <= 4) {
                hours = num / 100;
                num %= 100;
            } else {
                return null;
            }
        } else if (len != 2) {
            return null;
        }
        if (len == 0 || hours > 23 || num > 59) {
            return null;
        }
        int offset = (hours * 60 + num) * 60000;
        if (negative) {
            offset = -offset;
        }
        return new SimpleTimeZone(offset, offset == 0 ? GMT_ID : offsetID(offset));
    }

    public static synchronized String[] getAvailableIDs(int rawOffset) {
        String[] all = getAvailableIDs();
        Vector v = new Vector();
        for (int i = 0; i < all.length; i++) {
            TimeZone tz = findZone(all[i]);
            if (tz != null && tz.getRawOffset() == rawOffset) {
                v.addElement(all[i]);
            }
        }
        String[] r = new String[v.size()];
        v.copyInto(r);
        return r;
    }

    public static synchronized String[] getAvailableIDs() {
        return ZoneInfo.availableIDs();
    }

    /* The system's zone id: TZ, the system's configuration, or null. */
    private static native String getSystemTimeZoneID(String javaHome, String country);

    /* "GMT" or a GMT offset id of the system's current offset, or null. */
    private static native String getSystemGMTOffsetID();

    public static synchronized TimeZone getDefault() {
        if (defaultZone == null) {
            defaultZone = detectDefault();
        }
        return (TimeZone) defaultZone.clone();
    }

    /* user.timezone when set, else the system's zone; written back to user.timezone. */
    private static TimeZone detectDefault() {
        String id = null;
        try {
            id = System.getProperty("user.timezone");
        } catch (SecurityException e) {
            id = null;
        }
        TimeZone tz = null;
        if (id != null && id.length() > 0) {
            tz = findZone(id);
        }
        if (tz == null) {
            String javaHome = System.getProperty("java.home");
            String country = System.getProperty("user.region");
            id = getSystemTimeZoneID(javaHome, country);
            if (id != null && id.length() > 0) {
                tz = findZone(id);
            }
        }
        if (tz == null) {
            id = getSystemGMTOffsetID();
            if (id != null) {
                tz = findZone(id);
            }
        }
        if (tz == null) {
            tz = new SimpleTimeZone(0, GMT_ID);
        }
        try {
            System.setProperty("user.timezone", tz.getID());
        } catch (SecurityException e) {
            // The property keeps its value.
        }
        return tz;
    }

    public static synchronized void setDefault(TimeZone zone) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new PropertyPermission("user.timezone", "write"));
        }
        defaultZone = (zone == null) ? null : (TimeZone) zone.clone();
    }

    public boolean hasSameRules(TimeZone other) {
        return other != null && getRawOffset() == other.getRawOffset()
                && useDaylightTime() == other.useDaylightTime();
    }

    public Object clone() {
        try {
            return super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }
}
