package java.text;

import java.util.Calendar;
import java.util.Date;
import java.util.GregorianCalendar;
import java.util.Locale;
import java.util.TimeZone;

/** Date formats from patterns of the letters GyMdkHmsSEDFwWahKzZ. */
public class SimpleDateFormat extends DateFormat {
    private static final long serialVersionUID = 4774881970558875024L;

    // calendar field of each pattern letter, in the order of PATTERN_CHARS
    private static final int[] CALENDAR_FIELDS = {
        Calendar.ERA, Calendar.YEAR, Calendar.MONTH, Calendar.DATE, Calendar.HOUR_OF_DAY,
        Calendar.HOUR_OF_DAY, Calendar.MINUTE, Calendar.SECOND, Calendar.MILLISECOND,
        Calendar.DAY_OF_WEEK, Calendar.DAY_OF_YEAR, Calendar.DAY_OF_WEEK_IN_MONTH,
        Calendar.WEEK_OF_YEAR, Calendar.WEEK_OF_MONTH, Calendar.AM_PM, Calendar.HOUR,
        Calendar.HOUR, Calendar.ZONE_OFFSET, Calendar.ZONE_OFFSET
    };
    // DateFormat field number of each pattern letter
    private static final int[] FIELD_IDS = {
        ERA_FIELD, YEAR_FIELD, MONTH_FIELD, DATE_FIELD, HOUR_OF_DAY1_FIELD, HOUR_OF_DAY0_FIELD,
        MINUTE_FIELD, SECOND_FIELD, MILLISECOND_FIELD, DAY_OF_WEEK_FIELD, DAY_OF_YEAR_FIELD,
        DAY_OF_WEEK_IN_MONTH_FIELD, WEEK_OF_YEAR_FIELD, WEEK_OF_MONTH_FIELD, AM_PM_FIELD,
        HOUR1_FIELD, HOUR0_FIELD, TIMEZONE_FIELD, TIMEZONE_FIELD
    };
    private static final DateFormat.Field[] FIELD_ATTRS = {
        Field.ERA, Field.YEAR, Field.MONTH, Field.DAY_OF_MONTH, Field.HOUR_OF_DAY1, Field.HOUR_OF_DAY0,
        Field.MINUTE, Field.SECOND, Field.MILLISECOND, Field.DAY_OF_WEEK, Field.DAY_OF_YEAR,
        Field.DAY_OF_WEEK_IN_MONTH, Field.WEEK_OF_YEAR, Field.WEEK_OF_MONTH, Field.AM_PM,
        Field.HOUR1, Field.HOUR0, Field.TIME_ZONE, Field.TIME_ZONE
    };

    private String pattern;
    private DateFormatSymbols formatData;
    private Date defaultCenturyStart;
    private int defaultCenturyStartYear;
    private Locale locale;

    public SimpleDateFormat() {
        this("M/d/yy h:mm a", Locale.getDefault());
    }

    public SimpleDateFormat(String pattern) {
        this(pattern, Locale.getDefault());
    }

    public SimpleDateFormat(String pattern, Locale locale) {
        this(pattern, new DateFormatSymbols(locale), locale);
    }

    public SimpleDateFormat(String pattern, DateFormatSymbols formatSymbols) {
        this(pattern, (DateFormatSymbols) formatSymbols.clone(), Locale.getDefault());
    }

    private SimpleDateFormat(String pattern, DateFormatSymbols symbols, Locale locale) {
        if (pattern == null || symbols == null) {
            throw new NullPointerException();
        }
        this.locale = locale;
        this.formatData = symbols;
        compile(pattern);
        this.pattern = pattern;
        calendar = Calendar.getInstance(TimeZone.getDefault(), locale);
        NumberFormat nf = NumberFormat.getIntegerInstance(locale);
        nf.setGroupingUsed(false);
        numberFormat = nf;
        Calendar c = Calendar.getInstance();
        c.add(Calendar.YEAR, -80);
        set2DigitYearStart(c.getTime());
    }

    public void set2DigitYearStart(Date startDate) {
        defaultCenturyStart = new Date(startDate.getTime());
        Calendar c = new GregorianCalendar();
        c.setTime(startDate);
        defaultCenturyStartYear = c.get(Calendar.YEAR);
    }

    public Date get2DigitYearStart() {
        return new Date(defaultCenturyStart.getTime());
    }

    /* Checks the pattern: letters must be pattern letters, quotes must close. */
    private void compile(String p) {
        boolean inQuote = false;
        for (int i = 0; i < p.length(); i++) {
            char c = p.charAt(i);
            if (c == '\'') {
                if (i + 1 < p.length() && p.charAt(i + 1) == '\'') {
                    i++;
                } else {
                    inQuote = !inQuote;
                }
            } else if (!inQuote && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                    && DateFormatSymbols.PATTERN_CHARS.indexOf(c) < 0) {
                throw new IllegalArgumentException("Illegal pattern character '" + c + "'");
            }
        }
        if (inQuote) {
            throw new IllegalArgumentException("Unterminated quote");
        }
    }

    // ---- formatting ----

    public StringBuffer format(Date date, StringBuffer toAppendTo, FieldPosition pos) {
        calendar.setTime(date);
        String p = pattern;
        int n = p.length();
        for (int i = 0; i < n;) {
            char c = p.charAt(i);
            if (c == '\'') {
                if (i + 1 < n && p.charAt(i + 1) == '\'') {
                    toAppendTo.append('\'');
                    i += 2;
                    continue;
                }
                int j = i + 1;
                while (j < n) {
                    if (p.charAt(j) == '\'') {
                        if (j + 1 < n && p.charAt(j + 1) == '\'') {
                            toAppendTo.append('\'');
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    toAppendTo.append(p.charAt(j));
                    j++;
                }
                i = j + 1;
                continue;
            }
            int letter = DateFormatSymbols.PATTERN_CHARS.indexOf(c);
            if (letter < 0) {
                toAppendTo.append(c);
                i++;
                continue;
            }
            int count = 1;
            while (i + count < n && p.charAt(i + count) == c) {
                count++;
            }
            int start = toAppendTo.length();
            formatField(letter, count, toAppendTo);
            mark(pos, FIELD_ATTRS[letter], FIELD_IDS[letter], start, toAppendTo.length());
            i += count;
        }
        return toAppendTo;
    }

    private static void pad(StringBuffer sb, int value, int min) {
        String s = Integer.toString(value);
        for (int i = s.length(); i < min; i++) {
            sb.append('0');
        }
        sb.append(s);
    }

    private void formatField(int letter, int count, StringBuffer sb) {
        Calendar c = calendar;
        switch (letter) {
        case 0: // G
            sb.append(formatData.getEras()[c.get(Calendar.ERA)]);
            break;
        case 1: { // y
            int y = c.get(Calendar.YEAR);
            if (count == 2) {
                pad(sb, y % 100, 2);
            } else {
                pad(sb, y, count);
            }
            break;
        }
        case 2: { // M
            int m = c.get(Calendar.MONTH);
            if (count >= 4) {
                sb.append(formatData.getMonths()[m]);
            } else if (count == 3) {
                sb.append(formatData.getShortMonths()[m]);
            } else {
                pad(sb, m + 1, count);
            }
            break;
        }
        case 4: { // k: 1-24
            int h = c.get(Calendar.HOUR_OF_DAY);
            pad(sb, h == 0 ? 24 : h, count);
            break;
        }
        case 9: { // E
            int d = c.get(Calendar.DAY_OF_WEEK);
            sb.append(count >= 4 ? formatData.getWeekdays()[d] : formatData.getShortWeekdays()[d]);
            break;
        }
        case 14: // a
            sb.append(formatData.getAmPmStrings()[c.get(Calendar.AM_PM)]);
            break;
        case 15: { // h: 1-12
            int h = c.get(Calendar.HOUR);
            pad(sb, h == 0 ? 12 : h, count);
            break;
        }
        case 17: { // z
            TimeZone tz = c.getTimeZone();
            boolean dst = c.get(Calendar.DST_OFFSET) != 0;
            String name = zoneName(tz, dst, count >= 4);
            sb.append(name);
            break;
        }
        case 18: { // Z: RFC 822
            int off = (c.get(Calendar.ZONE_OFFSET) + c.get(Calendar.DST_OFFSET)) / 60000;
            sb.append(off < 0 ? '-' : '+');
            off = Math.abs(off);
            pad(sb, off / 60, 2);
            pad(sb, off % 60, 2);
            break;
        }
        default:
            pad(sb, c.get(CALENDAR_FIELDS[letter]), count);
            break;
        }
    }

    private String zoneName(TimeZone tz, boolean dst, boolean longName) {
        String[][] zones = formatData.zones();
        for (int i = 0; i < zones.length; i++) {
            if (zones[i][0].equals(tz.getID())) {
                return zones[i][(dst ? 3 : 1) + (longName ? 0 : 1)];
            }
        }
        int off = tz.getRawOffset() + (dst ? tz.getDSTSavings() : 0);
        int min = Math.abs(off / 60000);
        StringBuffer sb = new StringBuffer("GMT");
        sb.append(off < 0 ? '-' : '+');
        pad(sb, min / 60, 2);
        sb.append(':');
        pad(sb, min % 60, 2);
        return sb.toString();
    }

    public AttributedCharacterIterator formatToCharacterIterator(Object obj) {
        return new AttributedString(format(obj)).getIterator();
    }

    // ---- parsing ----

    public Date parse(String text, ParsePosition pos) {
        int start = pos.getIndex();
        int i = start;
        String p = pattern;
        int n = p.length();
        Calendar cal = (Calendar) calendar.clone();
        cal.clear();
        int ambiguousYear = -1;
        boolean pm = false;
        boolean sawAmPm = false;
        int hour12 = -1;
        int zoneOffset = Integer.MIN_VALUE;
        for (int k = 0; k < n;) {
            char c = p.charAt(k);
            if (c == '\'') {
                if (k + 1 < n && p.charAt(k + 1) == '\'') {
                    if (i >= text.length() || text.charAt(i) != '\'') {
                        return fail(pos, start, i);
                    }
                    i++;
                    k += 2;
                    continue;
                }
                int j = k + 1;
                while (j < n) {
                    char q = p.charAt(j);
                    if (q == '\'') {
                        if (j + 1 < n && p.charAt(j + 1) == '\'') {
                            j++;
                        } else {
                            break;
                        }
                    }
                    if (i >= text.length() || text.charAt(i) != q) {
                        return fail(pos, start, i);
                    }
                    i++;
                    j++;
                }
                k = j + 1;
                continue;
            }
            int letter = DateFormatSymbols.PATTERN_CHARS.indexOf(c);
            if (letter < 0) {
                if (i >= text.length() || text.charAt(i) != c) {
                    return fail(pos, start, i);
                }
                i++;
                k++;
                continue;
            }
            int count = 1;
            while (k + count < n && p.charAt(k + count) == c) {
                count++;
            }
            // a numeric field followed directly by another one takes exactly count digits
            boolean abut = false;
            if (k + count < n && isNumeric(c, count)) {
                char next = p.charAt(k + count);
                int nextCount = 1;
                while (k + count + nextCount < n && p.charAt(k + count + nextCount) == next) {
                    nextCount++;
                }
                abut = isNumeric(next, nextCount);
            }
            k += count;
            int fieldStart = i;
            switch (letter) {
            case 0: { // G
                int m = match(text, i, formatData.getEras());
                if (m < 0) {
                    return fail(pos, start, i);
                }
                cal.set(Calendar.ERA, m);
                i += formatData.getEras()[m].length();
                break;
            }
            case 2: // M
                if (count >= 3) {
                    int m = match(text, i, formatData.getMonths());
                    String[] names = formatData.getMonths();
                    if (m < 0) {
                        m = match(text, i, formatData.getShortMonths());
                        names = formatData.getShortMonths();
                    }
                    if (m < 0) {
                        return fail(pos, start, i);
                    }
                    cal.set(Calendar.MONTH, m);
                    i += names[m].length();
                    break;
                }
                // fall through to the numeric case
            default: {
                if (letter == 9) { // E
                    int m = match(text, i, formatData.getWeekdays());
                    String[] names = formatData.getWeekdays();
                    if (m < 0) {
                        m = match(text, i, formatData.getShortWeekdays());
                        names = formatData.getShortWeekdays();
                    }
                    if (m < 0) {
                        return fail(pos, start, i);
                    }
                    cal.set(Calendar.DAY_OF_WEEK, m);
                    i += names[m].length();
                    break;
                }
                if (letter == 14) { // a
                    int m = match(text, i, formatData.getAmPmStrings());
                    if (m < 0) {
                        return fail(pos, start, i);
                    }
                    pm = m == 1;
                    sawAmPm = true;
                    i += formatData.getAmPmStrings()[m].length();
                    break;
                }
                if (letter == 17 || letter == 18) {
                    int[] r = parseZone(text, i);
                    if (r == null) {
                        return fail(pos, start, i);
                    }
                    zoneOffset = r[0];
                    i = r[1];
                    break;
                }
                boolean negative = false;
                int j = i;
                while (j < text.length() && (text.charAt(j) == ' ' || text.charAt(j) == '\t')) {
                    j++;
                }
                if (j < text.length() && text.charAt(j) == '-' && letter == 1) {
                    negative = true;
                    j++;
                }
                int limit = abut ? Math.min(text.length(), j + count) : text.length();
                long v = 0;
                int digitsStart = j;
                while (j < limit && Character.digit(text.charAt(j), 10) >= 0 && v < 100000000L) {
                    v = v * 10 + Character.digit(text.charAt(j), 10);
                    j++;
                }
                if (j == digitsStart) {
                    return fail(pos, start, i);
                }
                int value = (int) (negative ? -v : v);
                int digits = j - digitsStart;
                i = j;
                switch (letter) {
                case 1: // y
                    if (count <= 2 && digits == 2 && !negative) {
                        ambiguousYear = value;
                    } else {
                        cal.set(Calendar.YEAR, value);
                    }
                    break;
                case 2:
                    cal.set(Calendar.MONTH, value - 1);
                    break;
                case 4: // k
                    cal.set(Calendar.HOUR_OF_DAY, value == 24 ? 0 : value);
                    break;
                case 15: // h
                    hour12 = value == 12 ? 0 : value;
                    break;
                case 16: // K
                    hour12 = value;
                    break;
                default:
                    cal.set(CALENDAR_FIELDS[letter], value);
                    break;
                }
                break;
            }
            }
            if (i == fieldStart) {
                return fail(pos, start, i);
            }
        }
        if (hour12 >= 0 || sawAmPm) {
            if (hour12 >= 0) {
                cal.set(Calendar.HOUR, hour12);
            }
            cal.set(Calendar.AM_PM, pm ? Calendar.PM : Calendar.AM);
        }
        if (zoneOffset != Integer.MIN_VALUE) {
            cal.set(Calendar.ZONE_OFFSET, zoneOffset);
            cal.set(Calendar.DST_OFFSET, 0);
        }
        try {
            if (ambiguousYear >= 0) {
                // the year within 80 years before and 20 after the century start
                int century = defaultCenturyStartYear / 100 * 100;
                int y = century + ambiguousYear;
                if (y < defaultCenturyStartYear) {
                    y += 100;
                }
                Calendar probe = (Calendar) cal.clone();
                probe.set(Calendar.YEAR, y);
                if (probe.getTime().getTime() < defaultCenturyStart.getTime()) {
                    y += 100;
                }
                cal.set(Calendar.YEAR, y);
            }
            Date d = cal.getTime();
            pos.setIndex(i);
            return d;
        } catch (IllegalArgumentException e) {
            return fail(pos, start, i);
        }
    }

    private static boolean isNumeric(char c, int count) {
        int letter = DateFormatSymbols.PATTERN_CHARS.indexOf(c);
        if (letter < 0) {
            return false;
        }
        if (c == 'M') {
            return count <= 2;
        }
        return "yMdkHmsSDFwWhK".indexOf(c) >= 0;
    }

    private static Date fail(ParsePosition pos, int start, int at) {
        pos.setIndex(start);
        pos.setErrorIndex(at);
        return null;
    }

    /* The index of the longest name matching text at i (ignoring case), or -1. */
    private static int match(String text, int i, String[] names) {
        int best = -1;
        int bestLen = 0;
        for (int k = 0; k < names.length; k++) {
            int len = names[k].length();
            if (len > bestLen && text.regionMatches(true, i, names[k], 0, len)) {
                best = k;
                bestLen = len;
            }
        }
        return best;
    }

    /* {offset in ms, end index} of "GMT", "GMT+hh:mm", "+hhmm", "UTC" or a known zone name. */
    private int[] parseZone(String text, int i) {
        int j = i;
        if (text.regionMatches(true, j, "GMT", 0, 3) || text.regionMatches(true, j, "UTC", 0, 3)) {
            j += 3;
            if (j < text.length() && (text.charAt(j) == '+' || text.charAt(j) == '-')) {
                int[] r = offset(text, j, true);
                if (r != null) {
                    return r;
                }
            }
            return new int[] { 0, j };
        }
        if (j < text.length() && (text.charAt(j) == '+' || text.charAt(j) == '-')) {
            return offset(text, j, false);
        }
        String[][] zones = formatData.zones();
        for (int k = 0; k < zones.length; k++) {
            for (int m = 1; m < 5; m++) {
                String name = zones[k][m];
                if (text.regionMatches(true, j, name, 0, name.length())) {
                    return new int[] { TimeZone.getTimeZone(zones[k][0]).getRawOffset(), j + name.length() };
                }
            }
        }
        return null;
    }

    private static int[] offset(String text, int j, boolean colon) {
        int sign = text.charAt(j) == '-' ? -1 : 1;
        j++;
        int h = 0;
        int m = 0;
        int d = 0;
        int k = j;
        while (k < text.length() && Character.isDigit(text.charAt(k)) && d < 4) {
            k++;
            d++;
        }
        if (d == 0) {
            return null;
        }
        if (k < text.length() && text.charAt(k) == ':' && d <= 2) {
            h = Integer.parseInt(text.substring(j, k));
            int k2 = k + 1;
            int e = k2;
            while (e < text.length() && Character.isDigit(text.charAt(e)) && e - k2 < 2) {
                e++;
            }
            if (e - k2 != 2) {
                return null;
            }
            m = Integer.parseInt(text.substring(k2, e));
            k = e;
        } else if (d == 4) {
            h = Integer.parseInt(text.substring(j, j + 2));
            m = Integer.parseInt(text.substring(j + 2, j + 4));
        } else if (d <= 2) {
            h = Integer.parseInt(text.substring(j, k));
        } else {
            return null;
        }
        if (h > 23 || m > 59) {
            return null;
        }
        return new int[] { sign * (h * 60 + m) * 60000, k };
    }

    // ---- patterns ----

    public String toPattern() {
        return pattern;
    }

    public String toLocalizedPattern() {
        return translate(pattern, DateFormatSymbols.PATTERN_CHARS, formatData.getLocalPatternChars());
    }

    public void applyPattern(String pattern) {
        compile(pattern);
        this.pattern = pattern;
    }

    public void applyLocalizedPattern(String pattern) {
        String p = translate(pattern, formatData.getLocalPatternChars(), DateFormatSymbols.PATTERN_CHARS);
        compile(p);
        this.pattern = p;
    }

    private static String translate(String p, String from, String to) {
        StringBuffer sb = new StringBuffer(p.length());
        boolean inQuote = false;
        for (int i = 0; i < p.length(); i++) {
            char c = p.charAt(i);
            if (c == '\'') {
                inQuote = !inQuote;
            } else if (!inQuote) {
                int k = from.indexOf(c);
                if (k >= 0 && k < to.length()) {
                    c = to.charAt(k);
                }
            }
            sb.append(c);
        }
        return sb.toString();
    }

    public DateFormatSymbols getDateFormatSymbols() {
        return (DateFormatSymbols) formatData.clone();
    }

    public void setDateFormatSymbols(DateFormatSymbols newFormatSymbols) {
        formatData = (DateFormatSymbols) newFormatSymbols.clone();
    }

    public Object clone() {
        SimpleDateFormat f = (SimpleDateFormat) super.clone();
        f.formatData = (DateFormatSymbols) formatData.clone();
        return f;
    }

    public int hashCode() {
        return pattern.hashCode();
    }

    public boolean equals(Object obj) {
        if (!super.equals(obj)) {
            return false;
        }
        SimpleDateFormat o = (SimpleDateFormat) obj;
        return pattern.equals(o.pattern) && formatData.equals(o.formatData);
    }
}
