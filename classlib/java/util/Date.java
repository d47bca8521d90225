package java.util;

/*
 * A point in time in milliseconds since 1970-01-01T00:00:00 GMT. The calendar
 * fields of the deprecated methods and the text of toString are in the default
 * time zone, on the proleptic Gregorian calendar.
 */
public class Date implements java.io.Serializable, Cloneable, Comparable {
    private static final long serialVersionUID = 7523967970034938905L;

    private transient long fastTime;

    private static final String[] DAYS = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    private static final String[] MONTHS = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"
    };

    private static final long MS_PER_DAY = 86400000L;

    public Date() {
        this(System.currentTimeMillis());
    }

    public Date(long date) {
        fastTime = date;
    }

    /** @deprecated use Calendar. */
    public Date(int year, int month, int date) {
        this(year, month, date, 0, 0, 0);
    }

    /** @deprecated use Calendar. */
    public Date(int year, int month, int date, int hrs, int min) {
        this(year, month, date, hrs, min, 0);
    }

    /** @deprecated use Calendar. */
    public Date(int year, int month, int date, int hrs, int min, int sec) {
        fastTime = localToUTC(UTC(year, month, date, hrs, min, sec));
    }

    /** @deprecated the text as parse reads it. */
    public Date(String s) {
        this(parse(s));
    }

    private static final String[] WORDS = {
        "am", "pm",
        "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
        "january", "february", "march", "april", "may", "june",
        "july", "august", "september", "october", "november", "december",
        "gmt", "ut", "utc", "est", "edt", "cst", "cdt", "mst", "mdt", "pst", "pdt"
    };
    /* Per word: 1 am/pm, 2 day name, 3 month (value), 4 zone (minutes west of UTC). */
    private static final int[] WORD_KIND = {
        1, 1, 2, 2, 2, 2, 2, 2, 2,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4
    };
    private static final int[] WORD_VALUE = {
        0, 12, 0, 0, 0, 0, 0, 0, 0,
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
        0, 0, 0, 300, 240, 360, 300, 420, 360, 480, 420
    };

    /*
     * Reads a date in the old free-form grammar: numbers are placed by the
     * character after them (':' hour then minute, '/' month then day, else
     * minute, second or day in that order) and by size (70 and above after
     * a space, comma or slash, or at the end, is the year); words are AM or
     * PM, day names (ignored), month names, and the zone names GMT, UT, UTC
     * and the North American ones, or prefixes of them (of two letters at
     * least; the later name in WORDS wins, so "ma" is May); a signed number after
     * the year is an offset (hours below 24, else hhmm). Parenthesised text
     * is a comment. Without a zone the time is local.
     * @deprecated
     */
    public static long parse(String s) {
        final int unset = Integer.MIN_VALUE;
        int year = unset;
        int mon = -1;
        int mday = -1;
        int hour = -1;
        int min = -1;
        int sec = -1;
        int tzoffset = -1;
        char prevc = 0;
        int i = 0;
        int limit = (s == null) ? 0 : s.length();
        if (s == null) {
            throw new IllegalArgumentException();
        }
        while (i < limit) {
            char c = s.charAt(i);
            i++;
            if (c <= ' ' || c == ',') {
                continue;
            }
            if (c == '(') {
                int depth = 1;
                while (i < limit && depth > 0) {
                    c = s.charAt(i++);
                    if (c == '(') {
                        depth++;
                    } else if (c == ')') {
                        depth--;
                    }
                }
                continue;
            }
            if (c >= '0' && c <= '9') {
                int n = c - '0';
                while (i < limit && (c = s.charAt(i)) >= '0' && c <= '9') {
                    n = n * 10 + (c - '0');
                    i++;
                }
                if ((prevc == '+' || prevc == '-') && year != unset) {
                    n = (n < 24) ? n * 60 : n % 100 + (n / 100) * 60;
                    if (prevc == '+') {
                        n = -n;
                    }
                    if (tzoffset != 0 && tzoffset != -1) {
                        throw new IllegalArgumentException();
                    }
                    tzoffset = n;
                } else if (n >= 70 && (prevc == 0 || prevc == ' ' || prevc == ',' || prevc == '/'
                                       || i >= limit)) {
                    if (year != unset) {
                        throw new IllegalArgumentException();
                    }
                    year = n;
                } else if (i < limit && c == ':') {
                    if (hour < 0) {
                        hour = n;
                    } else if (min < 0) {
                        min = n;
                    } else {
                        throw new IllegalArgumentException();
                    }
                } else if (i < limit && c == '/') {
                    if (mon < 0) {
                        mon = n - 1;
                    } else if (mday < 0) {
                        mday = n;
                    } else {
                        throw new IllegalArgumentException();
                    }
                } else if (i < limit && c != ',' && c > ' ' && c != '-') {
                    throw new IllegalArgumentException();
                } else if (hour >= 0 && min < 0) {
                    min = n;
                } else if (min >= 0 && sec < 0) {
                    sec = n;
                } else if (mday < 0) {
                    mday = n;
                } else if (year == unset && mon >= 0 && mday >= 0) {
                    year = n;
                } else {
                    throw new IllegalArgumentException();
                }
                prevc = 0;
                continue;
            }
            if (c == '/' || c == ':' || c == '+' || c == '-') {
                prevc = c;
                continue;
            }
            int start = i - 1;
            while (i < limit) {
                c = s.charAt(i);
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                    break;
                }
                i++;
            }
            if (i <= start + 1) {
                throw new IllegalArgumentException();
            }
            String word = s.substring(start, i).toLowerCase();
            // A word stands for the last name in the table it begins.
            int k = WORDS.length - 1;
            while (k >= 0 && !WORDS[k].startsWith(word)) {
                k--;
            }
            if (k < 0) {
                throw new IllegalArgumentException();
            }
            switch (WORD_KIND[k]) {
            case 1:
                if (hour > 12 || hour < 1) {
                    throw new IllegalArgumentException();
                }
                hour = (hour == 12 ? 0 : hour) + WORD_VALUE[k];
                break;
            case 2:
                break;
            case 3:
                if (mon >= 0) {
                    throw new IllegalArgumentException();
                }
                mon = WORD_VALUE[k];
                break;
            default:
                tzoffset = WORD_VALUE[k];
                break;
            }
            prevc = 0;
        }
        if (year == unset || mon < 0 || mday < 0) {
            throw new IllegalArgumentException();
        }
        if (year < 100) {
            // A two-digit year lies within 80 years before and 19 after now.
            int now = new Date().getYear() + 1900;
            int start = now - 80;
            year += (start / 100) * 100;
            if (year < start) {
                year += 100;
            }
        }
        if (year >= 1900) {
            year -= 1900;
        }
        long t = UTC(year, mon, mday, hour < 0 ? 0 : hour, min < 0 ? 0 : min, sec < 0 ? 0 : sec);
        if (tzoffset == -1) {
            return localToUTC(t);
        }
        return t + tzoffset * 60000L;
    }

    /* Local wall time of the default zone to UTC: standard time first, then the offset found. */
    private static long localToUTC(long local) {
        TimeZone tz = TimeZone.getDefault();
        int off = tz.getOffset(local - tz.getRawOffset());
        long t = local - off;
        int off2 = tz.getOffset(t);
        return (off2 != off) ? local - off2 : t;
    }

    public Object clone() {
        try {
            return super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    /** @deprecated answers the time of the given GMT fields. */
    public static long UTC(int year, int month, int date, int hrs, int min, int sec) {
        long y = 1900L + year + floorDiv(month, 12);
        int m = (int) floorMod(month, 12);
        long days = daysFromCivil(y, m + 1, 1) + (date - 1);
        return days * MS_PER_DAY + hrs * 3600000L + min * 60000L + sec * 1000L;
    }

    private static long floorDiv(long a, long b) {
        long q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) {
            q--;
        }
        return q;
    }

    private static long floorMod(long a, long b) {
        return a - floorDiv(a, b) * b;
    }

    /* Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12). */
    private static long daysFromCivil(long y, int m, int d) {
        y -= (m <= 2) ? 1 : 0;
        long era = floorDiv(y, 400);
        long yoe = y - era * 400;
        long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    /* Year, month (1 to 12) and day of a count of days since 1970-01-01. */
    private static long[] civilFromDays(long z) {
        z += 719468;
        long era = floorDiv(z, 146097);
        long doe = z - era * 146097;
        long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long y = yoe + era * 400;
        long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        long mp = (5 * doy + 2) / 153;
        long d = doy - (153 * mp + 2) / 5 + 1;
        long m = mp + (mp < 10 ? 3 : -9);
        long[] r = new long[3];
        r[0] = y + (m <= 2 ? 1 : 0);
        r[1] = m;
        r[2] = d;
        return r;
    }

    /* Year, month, day, hour, minute, second and weekday in the default zone. */
    private long[] fields() {
        long local = fastTime + TimeZone.getDefault().getOffset(fastTime);
        long days = floorDiv(local, MS_PER_DAY);
        long ms = local - days * MS_PER_DAY;
        long[] c = civilFromDays(days);
        long[] f = new long[7];
        f[0] = c[0];
        f[1] = c[1] - 1;
        f[2] = c[2];
        f[3] = ms / 3600000L;
        f[4] = (ms / 60000L) % 60;
        f[5] = (ms / 1000L) % 60;
        f[6] = floorMod(days + 4, 7);
        return f;
    }

    private void setField(int index, int value) {
        long[] f = fields();
        long ms = floorMod(fastTime, 1000);
        int[] v = new int[6];
        for (int i = 0; i < 6; i++) {
            v[i] = (int) f[i];
        }
        v[0] -= 1900;
        v[index] = value;
        fastTime = localToUTC(UTC(v[0], v[1], v[2], v[3], v[4], v[5]) + ms);
    }

    /** @deprecated the year minus 1900. */
    public int getYear() {
        return (int) fields()[0] - 1900;
    }

    /** @deprecated */
    public void setYear(int year) {
        setField(0, year);
    }

    /** @deprecated */
    public int getMonth() {
        return (int) fields()[1];
    }

    /** @deprecated */
    public void setMonth(int month) {
        setField(1, month);
    }

    /** @deprecated */
    public int getDate() {
        return (int) fields()[2];
    }

    /** @deprecated */
    public void setDate(int date) {
        setField(2, date);
    }

    /** @deprecated */
    public int getDay() {
        return (int) fields()[6];
    }

    /** @deprecated */
    public int getHours() {
        return (int) fields()[3];
    }

    /** @deprecated */
    public void setHours(int hours) {
        setField(3, hours);
    }

    /** @deprecated */
    public int getMinutes() {
        return (int) fields()[4];
    }

    /** @deprecated */
    public void setMinutes(int minutes) {
        setField(4, minutes);
    }

    /** @deprecated */
    public int getSeconds() {
        return (int) fields()[5];
    }

    /** @deprecated */
    public void setSeconds(int seconds) {
        setField(5, seconds);
    }

    public long getTime() {
        return fastTime;
    }

    public void setTime(long time) {
        fastTime = time;
    }

    public boolean before(Date when) {
        return fastTime < when.fastTime;
    }

    public boolean after(Date when) {
        return fastTime > when.fastTime;
    }

    public boolean equals(Object obj) {
        return obj instanceof Date && getTime() == ((Date) obj).getTime();
    }

    public int compareTo(Date anotherDate) {
        long thisTime = getTime();
        long anotherTime = anotherDate.getTime();
        return (thisTime < anotherTime ? -1 : (thisTime == anotherTime ? 0 : 1));
    }

    public int compareTo(Object o) {
        return compareTo((Date) o);
    }

    public int hashCode() {
        long ht = getTime();
        return (int) ht ^ (int) (ht >> 32);
    }

    private static void two(StringBuffer sb, long v) {
        if (v < 10) {
            sb.append('0');
        }
        sb.append(v);
    }

    /* "EEE MMM dd HH:mm:ss zzz yyyy" in the default zone. */
    public String toString() {
        long[] f = fields();
        TimeZone tz = TimeZone.getDefault();
        StringBuffer sb = new StringBuffer(28);
        sb.append(DAYS[(int) f[6]]).append(' ');
        sb.append(MONTHS[(int) f[1]]).append(' ');
        two(sb, f[2]);
        sb.append(' ');
        two(sb, f[3]);
        sb.append(':');
        two(sb, f[4]);
        sb.append(':');
        two(sb, f[5]);
        sb.append(' ');
        sb.append(tz.getDisplayName(tz.inDaylightTime(this), TimeZone.SHORT));
        sb.append(' ');
        sb.append(f[0]);
        return sb.toString();
    }

    /** @deprecated same as toString here. */
    public String toLocaleString() {
        return toString();
    }

    /** @deprecated "d MMM yyyy HH:mm:ss GMT". */
    public String toGMTString() {
        long[] f = gmtFields();
        StringBuffer sb = new StringBuffer(24);
        sb.append(f[2]).append(' ');
        sb.append(MONTHS[(int) f[1]]).append(' ');
        sb.append(f[0]).append(' ');
        two(sb, f[3]);
        sb.append(':');
        two(sb, f[4]);
        sb.append(':');
        two(sb, f[5]);
        sb.append(" GMT");
        return sb.toString();
    }

    /** @deprecated minutes to add to local time to get GMT. */
    public int getTimezoneOffset() {
        return -TimeZone.getDefault().getOffset(fastTime) / 60000;
    }

    private long[] gmtFields() {
        long days = floorDiv(fastTime, MS_PER_DAY);
        long ms = fastTime - days * MS_PER_DAY;
        long[] c = civilFromDays(days);
        long[] f = new long[6];
        f[0] = c[0];
        f[1] = c[1] - 1;
        f[2] = c[2];
        f[3] = ms / 3600000L;
        f[4] = (ms / 60000L) % 60;
        f[5] = (ms / 1000L) % 60;
        return f;
    }

    // Serial form: the time in milliseconds after the default data.
    private void writeObject(java.io.ObjectOutputStream s) throws java.io.IOException {
        s.defaultWriteObject();
        s.writeLong(getTime());
    }

    private void readObject(java.io.ObjectInputStream s) throws java.io.IOException, ClassNotFoundException {
        s.defaultReadObject();
        fastTime = s.readLong();
    }
}
