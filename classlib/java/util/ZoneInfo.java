package java.util;

import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.security.AccessController;
import java.security.PrivilegedAction;

/*
 * A time zone of the system's compiled zone data (the TZif files under
 * /usr/share/zoneinfo): its transitions, and the rule of its footer for the
 * times after the last transition.
 */
final class ZoneInfo extends TimeZone {
    private static final long serialVersionUID = 2653134537216586139L;

    private static final String ZONEINFO_DIR = "/usr/share/zoneinfo";

    /* Transition instants in milliseconds, ascending, and the type each starts. */
    private long[] transitions;
    private byte[] transitionTypes;
    /* Per type: offset from UTC in milliseconds, daylight flag, abbreviation. */
    private int[] typeOffsets;
    private boolean[] typeDst;
    private String[] typeNames;
    /* The type before the first transition. */
    private int initialType;
    /* The rule after the last transition, or null. */
    private PosixRule rule;

    private int rawOffset;
    private int rawAdjust;
    private boolean usesDst;
    private int dstSavings;

    private ZoneInfo() {
    }

    // ---- Loading ----

    /* An id names a file below the zone directory: no "..", no leading '/', plain characters. */
    private static boolean validId(String id) {
        int n = id.length();
        if (n == 0 || n > 255 || id.charAt(0) == '/' || id.indexOf("..") >= 0) {
            return false;
        }
        for (int i = 0; i < n; i++) {
            char c = id.charAt(i);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '+' || c == '-' || c == '/')) {
                return false;
            }
        }
        return true;
    }

    private static byte[] readFile(final String path) {
        return (byte[]) AccessController.doPrivileged(new PrivilegedAction() {
            public Object run() {
                InputStream in = null;
                try {
                    in = new FileInputStream(path);
                    ByteArrayOutputStream bo = new ByteArrayOutputStream(4096);
                    byte[] b = new byte[4096];
                    int n;
                    while ((n = in.read(b, 0, b.length)) != -1) {
                        bo.write(b, 0, n);
                        if (bo.size() > (1 << 20)) {
                            return null;
                        }
                    }
                    return bo.toByteArray();
                } catch (IOException e) {
                    return null;
                } finally {
                    if (in != null) {
                        try {
                            in.close();
                        } catch (IOException e) {
                            // Read already.
                        }
                    }
                }
            }
        });
    }

    /* The zone of an id, or null when the system has no valid data for it. */
    static ZoneInfo load(String id) {
        if (!validId(id)) {
            return null;
        }
        byte[] data = readFile(ZONEINFO_DIR + "/" + id);
        if (data == null) {
            return null;
        }
        try {
            ZoneInfo z = new ZoneInfo();
            if (!z.parse(data)) {
                return null;
            }
            z.setID(id);
            z.finish();
            return z;
        } catch (RuntimeException e) {
            // Truncated or malformed data.
            return null;
        }
    }

    private static int int32(byte[] b, int off) {
        return ((b[off] & 0xff) << 24) | ((b[off + 1] & 0xff) << 16)
                | ((b[off + 2] & 0xff) << 8) | (b[off + 3] & 0xff);
    }

    private static long int64(byte[] b, int off) {
        return ((long) int32(b, off) << 32) | (int32(b, off + 4) & 0xffffffffL);
    }

    private boolean parse(byte[] d) {
        if (d.length < 44 || d[0] != 'T' || d[1] != 'Z' || d[2] != 'i' || d[3] != 'f') {
            return false;
        }
        int version = d[4];
        int pos = 0;
        int timeSize = 4;
        int[] c = counts(d, 0);
        if (version >= '2') {
            // Skip the 32-bit block and use the 64-bit one behind it.
            int v1 = c[3] * 4 + c[3] + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
            pos = 44 + v1;
            c = counts(d, pos);
            timeSize = 8;
        }
        int isutcnt = c[0];
        int isstdcnt = c[1];
        int leapcnt = c[2];
        int timecnt = c[3];
        int typecnt = c[4];
        int charcnt = c[5];
        if (typecnt <= 0 || timecnt < 0 || charcnt < 0) {
            return false;
        }
        int p = pos + 44;
        transitions = new long[timecnt];
        for (int i = 0; i < timecnt; i++) {
            long t = (timeSize == 8) ? int64(d, p) : (long) int32(d, p);
            transitions[i] = t * 1000L;
            p += timeSize;
        }
        transitionTypes = new byte[timecnt];
        for (int i = 0; i < timecnt; i++) {
            transitionTypes[i] = d[p++];
            if ((transitionTypes[i] & 0xff) >= typecnt) {
                return false;
            }
        }
        typeOffsets = new int[typecnt];
        typeDst = new boolean[typecnt];
        int[] abbrIndex = new int[typecnt];
        for (int i = 0; i < typecnt; i++) {
            typeOffsets[i] = int32(d, p) * 1000;
            typeDst[i] = d[p + 4] != 0;
            abbrIndex[i] = d[p + 5] & 0xff;
            p += 6;
        }
        int charStart = p;
        typeNames = new String[typecnt];
        for (int i = 0; i < typecnt; i++) {
            int s = charStart + abbrIndex[i];
            int e = s;
            while (e < charStart + charcnt && d[e] != 0) {
                e++;
            }
            char[] cs = new char[e - s];
            for (int k = 0; k < cs.length; k++) {
                cs[k] = (char) (d[s + k] & 0xff);
            }
            typeNames[i] = new String(cs);
        }
        p = charStart + charcnt + leapcnt * (timeSize + 4) + isstdcnt + isutcnt;
        initialType = 0;
        if (version >= '2' && p < d.length && d[p] == '\n') {
            int e = p + 1;
            while (e < d.length && d[e] != '\n') {
                e++;
            }
            if (e > p + 1) {
                char[] cs = new char[e - p - 1];
                for (int k = 0; k < cs.length; k++) {
                    cs[k] = (char) (d[p + 1 + k] & 0xff);
                }
                rule = PosixRule.parse(new String(cs));
            }
        }
        return true;
    }

    private static int[] counts(byte[] d, int pos) {
        int[] c = new int[6];
        for (int i = 0; i < 6; i++) {
            c[i] = int32(d, pos + 20 + 4 * i);
        }
        return c;
    }

    /* Works out the standard offset and daylight use as of now. */
    private void finish() {
        long now = System.currentTimeMillis();
        if (rule != null && (transitions.length == 0
                || now >= transitions[transitions.length - 1])) {
            rawOffset = rule.stdOffset;
            usesDst = rule.hasDst;
            dstSavings = rule.hasDst ? rule.dstOffset - rule.stdOffset : 0;
            return;
        }
        int idx = indexAt(now);
        int type = typeAt(idx);
        int std = type;
        for (int i = idx; typeDst[std] && i > 0; i--) {
            std = transitionTypes[i - 1] & 0xff;
        }
        rawOffset = typeOffsets[std];
        usesDst = false;
        dstSavings = 0;
        for (int i = Math.max(idx, 0); i < transitions.length; i++) {
            int t = transitionTypes[i] & 0xff;
            if (typeDst[t]) {
                usesDst = true;
                dstSavings = typeOffsets[t] - rawOffset;
                break;
            }
        }
        if (!usesDst && rule != null && rule.hasDst) {
            usesDst = true;
            dstSavings = rule.dstOffset - rule.stdOffset;
        }
    }

    /* Index of the last transition at or before t, or -1. */
    private int indexAt(long t) {
        int lo = 0;
        int hi = transitions.length - 1;
        int r = -1;
        while (lo <= hi) {
            int mid = (lo + hi) >>> 1;
            if (transitions[mid] <= t) {
                r = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return r;
    }

    private int typeAt(int idx) {
        return (idx < 0) ? initialType : (transitionTypes[idx] & 0xff);
    }

    private boolean ruleApplies(long t) {
        return rule != null && (transitions.length == 0
                || t >= transitions[transitions.length - 1]);
    }

    // ---- Answers ----

    public int getOffset(long date) {
        if (ruleApplies(date)) {
            return rule.offsetAt(date) + rawAdjust;
        }
        return typeOffsets[typeAt(indexAt(date))] + rawAdjust;
    }

    public boolean inDaylightTime(Date date) {
        long t = date.getTime();
        if (ruleApplies(t)) {
            return rule.inDst(t);
        }
        return typeDst[typeAt(indexAt(t))];
    }

    public int getOffset(int era, int year, int month, int day, int dayOfWeek,
            int milliseconds) {
        if (era != GregorianCalendar.AD && era != GregorianCalendar.BC) {
            throw new IllegalArgumentException("Illegal era " + era);
        }
        if (month < Calendar.JANUARY || month > Calendar.DECEMBER) {
            throw new IllegalArgumentException("Illegal month " + month);
        }
        long y = (era == GregorianCalendar.BC) ? 1 - year : year;
        long local = PosixRule.daysFromCivil(y, month + 1, day) * 86400000L + milliseconds;
        return getOffset(local - getRawOffset());
    }

    public void setRawOffset(int offsetMillis) {
        rawAdjust = offsetMillis - rawOffset;
    }

    public int getRawOffset() {
        return rawOffset + rawAdjust;
    }

    public boolean useDaylightTime() {
        return usesDst;
    }

    public int getDSTSavings() {
        return usesDst ? dstSavings : 0;
    }

    public String getDisplayName(boolean daylight, int style, Locale locale) {
        if (style == LONG) {
            return super.getDisplayName(daylight, style, locale);
        }
        if (style != SHORT) {
            throw new IllegalArgumentException("Illegal style: " + style);
        }
        if (rawAdjust == 0) {
            if (rule != null) {
                String n = (daylight && rule.hasDst) ? rule.dstName : rule.stdName;
                if (n.length() > 0 && n.charAt(0) != '+' && n.charAt(0) != '-') {
                    return n;
                }
            } else {
                long now = System.currentTimeMillis();
                int type = typeAt(indexAt(now));
                if (typeDst[type] == (daylight && usesDst)) {
                    String n = typeNames[type];
                    if (n.length() > 0 && n.charAt(0) != '+' && n.charAt(0) != '-') {
                        return n;
                    }
                }
            }
        }
        return super.getDisplayName(daylight, style, locale);
    }

    public boolean hasSameRules(TimeZone other) {
        if (!(other instanceof ZoneInfo)) {
            return super.hasSameRules(other);
        }
        ZoneInfo z = (ZoneInfo) other;
        return rawAdjust == z.rawAdjust && Arrays.equals(transitions, z.transitions)
                && Arrays.equals(transitionTypes, z.transitionTypes)
                && Arrays.equals(typeOffsets, z.typeOffsets)
                && Arrays.equals(typeDst, z.typeDst)
                && (rule == null ? z.rule == null
                        : (z.rule != null && rule.text.equals(z.rule.text)));
    }

    public boolean equals(Object o) {
        return (o instanceof ZoneInfo) && getID().equals(((ZoneInfo) o).getID())
                && hasSameRules((ZoneInfo) o);
    }

    public int hashCode() {
        return getID().hashCode() ^ getRawOffset();
    }

    public String toString() {
        return getClass().getName() + "[id=\"" + getID() + "\",offset=" + getRawOffset()
                + ",dstSavings=" + getDSTSavings() + ",useDaylight=" + useDaylightTime()
                + ",transitions=" + transitions.length + "]";
    }

    /* The ids listed in the system's zone table, with GMT and UTC. */
    static String[] availableIDs() {
        byte[] tab = readFile(ZONEINFO_DIR + "/zone.tab");
        Vector ids = new Vector();
        ids.addElement("GMT");
        ids.addElement("UTC");
        if (tab != null) {
            int p = 0;
            while (p < tab.length) {
                int e = p;
                while (e < tab.length && tab[e] != '\n') {
                    e++;
                }
                if (e > p && tab[p] != '#') {
                    // Country, coordinates, zone id, comment: tab-separated.
                    int col = 0;
                    int s = p;
                    for (int i = p; i <= e; i++) {
                        if (i == e || tab[i] == '\t') {
                            if (col == 2 && i > s) {
                                char[] cs = new char[i - s];
                                for (int k = 0; k < cs.length; k++) {
                                    cs[k] = (char) (tab[s + k] & 0xff);
                                }
                                String id = new String(cs);
                                if (validId(id) && !ids.contains(id)) {
                                    ids.addElement(id);
                                }
                                break;
                            }
                            col++;
                            s = i + 1;
                        }
                    }
                }
                p = e + 1;
            }
        }
        String[] r = new String[ids.size()];
        ids.copyInto(r);
        Arrays.sort(r);
        return r;
    }

    /*
     * A rule of the POSIX TZ form "STDoffset[DST[offset][,start[/time],end[/time]]]",
     * with start and end as Mm.w.d, Jn or n.
     */
    static final class PosixRule implements java.io.Serializable {
        private static final long serialVersionUID = -5398472924545453231L;

        final String text;
        String stdName;
        String dstName = "";
        int stdOffset;
        int dstOffset;
        boolean hasDst;
        /* Kind ('M', 'J' or 'n'), month, week, day and time in seconds, per rule end. */
        private char startKind;
        private int startMonth;
        private int startWeek;
        private int startDay;
        private int startTime = 7200;
        private char endKind;
        private int endMonth;
        private int endWeek;
        private int endDay;
        private int endTime = 7200;

        private int pos;

        private PosixRule(String text) {
            this.text = text;
        }

        static PosixRule parse(String s) {
            PosixRule r = new PosixRule(s);
            try {
                if (!r.parseAll()) {
                    return null;
                }
            } catch (RuntimeException e) {
                return null;
            }
            return r;
        }

        private boolean parseAll() {
            stdName = name();
            if (stdName == null) {
                return false;
            }
            Integer off = offset();
            if (off == null) {
                return false;
            }
            stdOffset = -off.intValue() * 1000;
            if (pos >= text.length()) {
                return true;
            }
            dstName = name();
            if (dstName == null) {
                return false;
            }
            hasDst = true;
            dstOffset = stdOffset + 3600000;
            if (pos < text.length() && text.charAt(pos) != ',') {
                off = offset();
                if (off == null) {
                    return false;
                }
                dstOffset = -off.intValue() * 1000;
            }
            if (pos >= text.length()) {
                // No rule given: the customary one of the United States.
                startKind = 'M';
                startMonth = 3;
                startWeek = 2;
                startDay = 0;
                endKind = 'M';
                endMonth = 11;
                endWeek = 1;
                endDay = 0;
                return true;
            }
            if (text.charAt(pos++) != ',') {
                return false;
            }
            int[] start = date();
            if (start == null) {
                return false;
            }
            startKind = (char) start[0];
            startMonth = start[1];
            startWeek = start[2];
            startDay = start[3];
            if (pos < text.length() && text.charAt(pos) == '/') {
                pos++;
                Integer t = offset();
                if (t == null) {
                    return false;
                }
                startTime = t.intValue();
            }
            if (pos >= text.length() || text.charAt(pos++) != ',') {
                return false;
            }
            int[] end = date();
            if (end == null) {
                return false;
            }
            endKind = (char) end[0];
            endMonth = end[1];
            endWeek = end[2];
            endDay = end[3];
            if (pos < text.length() && text.charAt(pos) == '/') {
                pos++;
                Integer t = offset();
                if (t == null) {
                    return false;
                }
                endTime = t.intValue();
            }
            return pos == text.length();
        }

        private String name() {
            int n = text.length();
            if (pos < n && text.charAt(pos) == '<') {
                int e = text.indexOf('>', pos);
                if (e < 0) {
                    return null;
                }
                String s = text.substring(pos + 1, e);
                pos = e + 1;
                return s;
            }
            int s = pos;
            while (pos < n) {
                char c = text.charAt(pos);
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                    break;
                }
                pos++;
            }
            return (pos - s >= 3) ? text.substring(s, pos) : null;
        }

        /* [+-]hh[:mm[:ss]] in seconds. */
        private Integer offset() {
            int n = text.length();
            int sign = 1;
            if (pos < n && (text.charAt(pos) == '+' || text.charAt(pos) == '-')) {
                if (text.charAt(pos) == '-') {
                    sign = -1;
                }
                pos++;
            }
            int[] parts = new int[3];
            for (int k = 0; k < 3; k++) {
                int s = pos;
                int v = 0;
                while (pos < n && text.charAt(pos) >= '0' && text.charAt(pos) <= '9') {
                    v = v * 10 + (text.charAt(pos) - '0');
                    pos++;
                }
                if (pos == s) {
                    return null;
                }
                parts[k] = v;
                if (k < 2 && pos < n && text.charAt(pos) == ':') {
                    pos++;
                } else {
                    break;
                }
            }
            return new Integer(sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]));
        }

        private int number() {
            int s = pos;
            int v = 0;
            while (pos < text.length() && text.charAt(pos) >= '0' && text.charAt(pos) <= '9') {
                v = v * 10 + (text.charAt(pos) - '0');
                pos++;
            }
            if (pos == s) {
                throw new IllegalArgumentException();
            }
            return v;
        }

        private int[] date() {
            int[] r = new int[4];
            char c = text.charAt(pos);
            if (c == 'M') {
                pos++;
                r[0] = 'M';
                r[1] = number();
                if (text.charAt(pos++) != '.') {
                    return null;
                }
                r[2] = number();
                if (text.charAt(pos++) != '.') {
                    return null;
                }
                r[3] = number();
                if (r[1] < 1 || r[1] > 12 || r[2] < 1 || r[2] > 5 || r[3] > 6) {
                    return null;
                }
            } else if (c == 'J') {
                pos++;
                r[0] = 'J';
                r[1] = number();
                if (r[1] < 1 || r[1] > 365) {
                    return null;
                }
            } else {
                r[0] = 'n';
                r[1] = number();
                if (r[1] > 365) {
                    return null;
                }
            }
            return r;
        }

        static long floorDiv(long a, long b) {
            long q = a / b;
            if ((a % b != 0) && ((a < 0) != (b < 0))) {
                q--;
            }
            return q;
        }

        static long daysFromCivil(long y, long m, long d) {
            y -= (m <= 2) ? 1 : 0;
            long era = floorDiv(y, 400);
            long yoe = y - era * 400;
            long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
            long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
            return era * 146097 + doe - 719468;
        }

        static long yearOf(long days) {
            long z = days + 719468;
            long era = floorDiv(z, 146097);
            long doe = z - era * 146097;
            long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            long mp = (5 * doy + 2) / 153;
            long m = mp + (mp < 10 ? 3 : -9);
            return yoe + era * 400 + (m <= 2 ? 1 : 0);
        }

        private static boolean isLeap(long y) {
            return (y % 4 == 0) && ((y % 100 != 0) || (y % 400 == 0));
        }

        /* Days since 1970 of the rule's day in year y. */
        private static long ruleDay(long y, char kind, int month, int week, int day) {
            if (kind == 'J') {
                long n = month;
                if (isLeap(y) && n >= 60) {
                    n++;
                }
                return daysFromCivil(y, 1, 1) + n - 1;
            }
            if (kind == 'n') {
                return daysFromCivil(y, 1, 1) + month;
            }
            long first = daysFromCivil(y, month, 1);
            // 1970-01-01 was a Thursday (4).
            int wdayFirst = (int) (((first % 7) + 7 + 4) % 7);
            long d = first + ((day - wdayFirst + 7) % 7) + (week - 1) * 7L;
            long nextMonth = (month == 12) ? daysFromCivil(y + 1, 1, 1)
                    : daysFromCivil(y, month + 1, 1);
            while (d >= nextMonth) {
                d -= 7;
            }
            return d;
        }

        boolean inDst(long t) {
            if (!hasDst) {
                return false;
            }
            long y = yearOf(floorDiv(t + stdOffset, 86400000L));
            long start = ruleDay(y, startKind, startMonth, startWeek, startDay) * 86400000L
                    + startTime * 1000L - stdOffset;
            long end = ruleDay(y, endKind, endMonth, endWeek, endDay) * 86400000L
                    + endTime * 1000L - dstOffset;
            if (start < end) {
                return t >= start && t < end;
            }
            return !(t >= end && t < start);
        }

        int offsetAt(long t) {
            return inDst(t) ? dstOffset : stdOffset;
        }
    }
}
