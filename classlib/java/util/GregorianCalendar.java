package java.util;

/*
 * The Julian calendar before the Gregorian change (by default 15 October
 * 1582) and the Gregorian calendar from it on. Days are counted from
 * 1970-01-01 internally.
 */
public class GregorianCalendar extends Calendar {
    static final long serialVersionUID = -8125100834729963327L;

    public static final int BC = 0;
    public static final int AD = 1;

    private static final long ONE_SECOND = 1000;
    private static final long ONE_MINUTE = 60 * ONE_SECOND;
    private static final long ONE_HOUR = 60 * ONE_MINUTE;
    private static final long ONE_DAY = 24 * ONE_HOUR;

    private static final int[] MIN_VALUES = {
        0, 1, 0, 1, 0, 1, 1, SUNDAY, -1, AM, 0, 0, 0, 0, 0, -13 * 3600000, 0
    };
    private static final int[] LEAST_MAX_VALUES = {
        AD, 292269054, DECEMBER, 52, 4, 28, 365, SATURDAY, 4, PM, 11, 23, 59, 59, 999,
        14 * 3600000, 2 * 3600000
    };
    private static final int[] MAX_VALUES = {
        AD, 292278994, DECEMBER, 53, 6, 31, 366, SATURDAY, 6, PM, 11, 23, 59, 59, 999,
        14 * 3600000, 2 * 3600000
    };
    private static final int[] GREATEST_MIN_VALUES = {
        0, 1, 0, 1, 0, 1, 1, SUNDAY, 1, AM, 0, 0, 0, 0, 0, -13 * 3600000, 0
    };

    /* The first Gregorian instant, and its day number and (Gregorian) year. */
    private long gregorianCutover = -12219292800000L;
    private transient long cutoverDay = floorDiv(-12219292800000L, ONE_DAY);
    private transient int cutoverYear = 1582;

    public GregorianCalendar() {
        this(TimeZone.getDefault(), Locale.getDefault());
    }

    public GregorianCalendar(TimeZone zone) {
        this(zone, Locale.getDefault());
    }

    public GregorianCalendar(Locale aLocale) {
        this(TimeZone.getDefault(), aLocale);
    }

    public GregorianCalendar(TimeZone zone, Locale aLocale) {
        super(zone, aLocale);
        setTimeInMillis(System.currentTimeMillis());
    }

    public GregorianCalendar(int year, int month, int date) {
        this(year, month, date, 0, 0, 0);
    }

    public GregorianCalendar(int year, int month, int date, int hour, int minute) {
        this(year, month, date, hour, minute, 0);
    }

    public GregorianCalendar(int year, int month, int date, int hour, int minute, int second) {
        super(TimeZone.getDefault(), Locale.getDefault());
        clear();
        set(ERA, AD);
        set(YEAR, year);
        set(MONTH, month);
        set(DATE, date);
        set(HOUR_OF_DAY, hour);
        set(MINUTE, minute);
        set(SECOND, second);
    }

    public void setGregorianChange(Date date) {
        gregorianCutover = date.getTime();
        cutoverDay = floorDiv(gregorianCutover, ONE_DAY);
        cutoverYear = (int) gregorianYearOf(cutoverDay);
        areFieldsSet = false;
    }

    public final Date getGregorianChange() {
        return new Date(gregorianCutover);
    }

    // ---- Day arithmetic ----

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

    private static long gregorianDay(long y, int month, long dom) {
        int m = month + 1;
        long yy = y - ((m <= 2) ? 1 : 0);
        long era = floorDiv(yy, 400);
        long yoe = yy - era * 400;
        long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + dom - 1;
        long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    private static long julianDay(long y, int month, long dom) {
        int m = month + 1;
        long a = (14 - m) / 12;
        long yy = y + 4800 - a;
        long mm = m + 12 * a - 3;
        long jdn = dom + (153 * mm + 2) / 5 + 365 * yy + floorDiv(yy, 4) - 32083;
        return jdn - 2440588;
    }

    private static long gregorianYearOf(long days) {
        long[] c = gregorianCivil(days);
        return c[0];
    }

    /* Year, month (0-based) and day of a Gregorian day number. */
    private static long[] gregorianCivil(long z) {
        z += 719468;
        long era = floorDiv(z, 146097);
        long doe = z - era * 146097;
        long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        long mp = (5 * doy + 2) / 153;
        long d = doy - (153 * mp + 2) / 5 + 1;
        long m = mp + (mp < 10 ? 3 : -9);
        long[] r = new long[3];
        r[0] = yoe + era * 400 + (m <= 2 ? 1 : 0);
        r[1] = m - 1;
        r[2] = d;
        return r;
    }

    private static long[] julianCivil(long days) {
        long c = days + 2440588 + 32082;
        long d = floorDiv(4 * c + 3, 1461);
        long e = c - floorDiv(1461 * d, 4);
        long m = (5 * e + 2) / 153;
        long[] r = new long[3];
        r[2] = e - (153 * m + 2) / 5 + 1;
        r[1] = m + 3 - 12 * (m / 10) - 1;
        r[0] = d - 4800 + m / 10;
        return r;
    }

    /* Day number of a date (proleptic year: 0 is 1 BC), Julian before the change. */
    private long dayOf(long year, int month, long dom) {
        long y = year + floorDiv(month, 12);
        int m = (int) floorMod(month, 12);
        if (y > cutoverYear) {
            return gregorianDay(y, m, dom);
        }
        if (y < cutoverYear) {
            return julianDay(y, m, dom);
        }
        long g = gregorianDay(y, m, dom);
        return (g >= cutoverDay) ? g : julianDay(y, m, dom);
    }

    private long[] civilOf(long days) {
        return (days >= cutoverDay) ? gregorianCivil(days) : julianCivil(days);
    }

    public boolean isLeapYear(int year) {
        if (year >= cutoverYear) {
            return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
        }
        return floorMod(year, 4) == 0;
    }

    private int yearLength(long year) {
        return (int) (dayOf(year + 1, 0, 1) - dayOf(year, 0, 1));
    }

    private int monthLength(long year, int month) {
        return (int) (dayOf(year, month + 1, 1) - dayOf(year, month, 1));
    }

    private static int dayOfWeek(long days) {
        return (int) floorMod(days + 4, 7) + 1;
    }

    private int weekNumber(int dayOfPeriod, int dayOfWeek) {
        int periodStartDayOfWeek = (dayOfWeek - getFirstDayOfWeek() - dayOfPeriod + 1) % 7;
        if (periodStartDayOfWeek < 0) {
            periodStartDayOfWeek += 7;
        }
        int weekNo = (dayOfPeriod + periodStartDayOfWeek - 1) / 7;
        if ((7 - periodStartDayOfWeek) >= getMinimalDaysInFirstWeek()) {
            ++weekNo;
        }
        return weekNo;
    }

    /* Day number of the first day of week 1 of a period starting on day `first`. */
    private long weekOneStart(long first) {
        int fdm = (dayOfWeek(first) - getFirstDayOfWeek() + 7) % 7;
        long start = first - fdm;
        if ((7 - fdm) < getMinimalDaysInFirstWeek()) {
            start += 7;
        }
        return start;
    }

    // ---- Fields from time ----

    protected void computeFields() {
        TimeZone tz = getTimeZone();
        int rawOffset = tz.getRawOffset();
        int totalOffset = tz.getOffset(time);
        long local = time + totalOffset;
        long days = floorDiv(local, ONE_DAY);
        long millisInDay = local - days * ONE_DAY;
        long[] c = civilOf(days);
        long year = c[0];
        int month = (int) c[1];
        int dom = (int) c[2];
        int dow = dayOfWeek(days);
        int doy = (int) (days - dayOf(year, 0, 1)) + 1;

        internalSet(ERA, year > 0 ? AD : BC);
        internalSet(YEAR, (int) (year > 0 ? year : 1 - year));
        internalSet(MONTH, month);
        internalSet(DAY_OF_MONTH, dom);
        internalSet(DAY_OF_WEEK, dow);
        internalSet(DAY_OF_YEAR, doy);

        int relDow = (dow + 7 - getFirstDayOfWeek()) % 7;
        int woy = weekNumber(doy, dow);
        if (woy == 0) {
            woy = weekNumber(doy + yearLength(year - 1), dow);
        } else if (woy >= 52) {
            int lastDoy = yearLength(year);
            int lastRelDow = (relDow + lastDoy - doy) % 7;
            if (lastRelDow < 0) {
                lastRelDow += 7;
            }
            if ((6 - lastRelDow) >= getMinimalDaysInFirstWeek() && (doy + 7 - relDow) > lastDoy) {
                woy = 1;
            }
        }
        internalSet(WEEK_OF_YEAR, woy);
        internalSet(WEEK_OF_MONTH, weekNumber(dom, dow));
        internalSet(DAY_OF_WEEK_IN_MONTH, (dom - 1) / 7 + 1);

        int ms = (int) millisInDay;
        internalSet(MILLISECOND, ms % 1000);
        ms /= 1000;
        internalSet(SECOND, ms % 60);
        ms /= 60;
        internalSet(MINUTE, ms % 60);
        ms /= 60;
        internalSet(HOUR_OF_DAY, ms);
        internalSet(AM_PM, ms / 12);
        internalSet(HOUR, ms % 12);
        internalSet(ZONE_OFFSET, rawOffset);
        internalSet(DST_OFFSET, totalOffset - rawOffset);
    }

    // ---- Time from fields ----

    private int value(int field, int dflt) {
        return (stamp[field] == UNSET) ? dflt : internalGet(field);
    }

    private static int newer(int a, int b) {
        return (a == UNSET || b == UNSET) ? UNSET : Math.max(a, b);
    }

    private void validate() {
        for (int f = 0; f < FIELD_COUNT; f++) {
            if (stamp[f] >= MINIMUM_USER_STAMP) {
                int v = internalGet(f);
                if (v < getMinimum(f) || v > getMaximum(f)) {
                    throw new IllegalArgumentException("Invalid value for field "
                            + f + ": " + v);
                }
            }
        }
    }

    protected void computeTime() {
        if (!isLenient()) {
            validate();
        }
        int era = value(ERA, AD);
        long year = value(YEAR, 1970);
        if (era == BC) {
            year = 1 - year;
        } else if (era != AD) {
            throw new IllegalArgumentException("Invalid era");
        }
        int month = value(MONTH, JANUARY);

        int domStamp = stamp[DAY_OF_MONTH];
        int womStamp = newer(stamp[WEEK_OF_MONTH], stamp[DAY_OF_WEEK]);
        int dowimStamp = newer(stamp[DAY_OF_WEEK_IN_MONTH], stamp[DAY_OF_WEEK]);
        int doyStamp = stamp[DAY_OF_YEAR];
        int woyStamp = newer(stamp[WEEK_OF_YEAR], stamp[DAY_OF_WEEK]);
        int best = Math.max(Math.max(domStamp, womStamp), Math.max(dowimStamp,
                Math.max(doyStamp, woyStamp)));

        long day;
        if (best == UNSET || best == domStamp) {
            day = dayOf(year, month, value(DAY_OF_MONTH, 1));
            if (!isLenient()) {
                long y = year + floorDiv(month, 12);
                int m = (int) floorMod(month, 12);
                if (value(DAY_OF_MONTH, 1) > monthLength(y, m)) {
                    throw new IllegalArgumentException("Invalid day of month");
                }
            }
        } else if (best == doyStamp) {
            day = dayOf(year, 0, 1) + internalGet(DAY_OF_YEAR) - 1;
        } else if (best == woyStamp) {
            long start = weekOneStart(dayOf(year, 0, 1));
            int rel = (internalGet(DAY_OF_WEEK) - getFirstDayOfWeek() + 7) % 7;
            day = start + (internalGet(WEEK_OF_YEAR) - 1) * 7L + rel;
        } else if (best == womStamp) {
            long start = weekOneStart(dayOf(year, month, 1));
            int rel = (internalGet(DAY_OF_WEEK) - getFirstDayOfWeek() + 7) % 7;
            day = start + (internalGet(WEEK_OF_MONTH) - 1) * 7L + rel;
        } else {
            int dow = internalGet(DAY_OF_WEEK);
            int n = internalGet(DAY_OF_WEEK_IN_MONTH);
            if (n >= 0) {
                long first = dayOf(year, month, 1);
                day = first + ((dow - dayOfWeek(first) + 7) % 7) + (n - 1) * 7L;
            } else {
                long last = dayOf(year, month + 1, 1) - 1;
                day = last - ((dayOfWeek(last) - dow + 7) % 7) + (n + 1) * 7L;
            }
        }

        long hourOfDay;
        int hodStamp = stamp[HOUR_OF_DAY];
        int hStamp = Math.max(stamp[HOUR], stamp[AM_PM]);
        if (hStamp > hodStamp) {
            hourOfDay = value(AM_PM, AM) * 12L + value(HOUR, 0);
        } else {
            hourOfDay = value(HOUR_OF_DAY, 0);
        }
        long millis = day * ONE_DAY + hourOfDay * ONE_HOUR + value(MINUTE, 0) * ONE_MINUTE
                + value(SECOND, 0) * ONE_SECOND + value(MILLISECOND, 0);

        TimeZone tz = getTimeZone();
        if (stamp[ZONE_OFFSET] >= MINIMUM_USER_STAMP || stamp[DST_OFFSET] >= MINIMUM_USER_STAMP) {
            int zoneOffset = (stamp[ZONE_OFFSET] >= MINIMUM_USER_STAMP)
                    ? internalGet(ZONE_OFFSET) : tz.getRawOffset();
            int dst;
            if (stamp[DST_OFFSET] >= MINIMUM_USER_STAMP) {
                dst = internalGet(DST_OFFSET);
            } else {
                dst = tz.getOffset(millis - zoneOffset) - tz.getRawOffset();
            }
            time = millis - zoneOffset - dst;
        } else {
            // Local wall time to UTC: standard time first, then the offset found there.
            int off = tz.getOffset(millis - tz.getRawOffset());
            long t = millis - off;
            int off2 = tz.getOffset(t);
            if (off2 != off) {
                t = millis - off2;
            }
            time = t;
        }
    }

    // ---- Arithmetic ----

    private long signedYear() {
        int y = internalGet(YEAR);
        return (internalGet(ERA) == BC) ? 1 - y : y;
    }

    private void setSignedYear(long y) {
        if (y > 0) {
            set(ERA, AD);
            set(YEAR, (int) y);
        } else {
            set(ERA, BC);
            set(YEAR, (int) (1 - y));
        }
    }

    /* Moves to year y, month m, keeping the day of the month where the month allows. */
    private void setYearMonthPinned(long y, int m) {
        int dom = internalGet(DAY_OF_MONTH);
        setSignedYear(y);
        set(MONTH, m);
        int len = monthLength(y, m);
        set(DAY_OF_MONTH, Math.min(dom, len));
    }

    /* Recomputes from the fields just set, with lenient arithmetic. */
    private void settle() {
        boolean wasLenient = isLenient();
        setLenient(true);
        try {
            complete();
        } finally {
            setLenient(wasLenient);
        }
    }

    private void addDays(long n) {
        complete();
        long y = signedYear();
        int m = internalGet(MONTH);
        long day = dayOf(y, m, internalGet(DAY_OF_MONTH)) + n;
        long[] c = civilOf(day);
        setSignedYear(c[0]);
        set(MONTH, (int) c[1]);
        set(DAY_OF_MONTH, (int) c[2]);
        settle();
    }

    public void add(int field, int amount) {
        if (amount == 0) {
            return;
        }
        complete();
        switch (field) {
        case ERA: {
            int era = internalGet(ERA) + amount;
            set(ERA, era > AD ? AD : (era < BC ? BC : era));
            settle();
            break;
        }
        case YEAR:
            setYearMonthPinned(signedYear() + (internalGet(ERA) == BC ? -amount : amount),
                    internalGet(MONTH));
            settle();
            break;
        case MONTH: {
            long m = internalGet(MONTH) + (long) amount;
            long y = signedYear() + floorDiv(m, 12);
            setYearMonthPinned(y, (int) floorMod(m, 12));
            settle();
            break;
        }
        case WEEK_OF_YEAR:
        case WEEK_OF_MONTH:
        case DAY_OF_WEEK_IN_MONTH:
            addDays(amount * 7L);
            break;
        case DAY_OF_MONTH:
        case DAY_OF_YEAR:
        case DAY_OF_WEEK:
            addDays(amount);
            break;
        case AM_PM:
            setTimeInMillis(getTimeInMillis() + amount * 12L * ONE_HOUR);
            break;
        case HOUR:
        case HOUR_OF_DAY:
            setTimeInMillis(getTimeInMillis() + amount * ONE_HOUR);
            break;
        case MINUTE:
            setTimeInMillis(getTimeInMillis() + amount * ONE_MINUTE);
            break;
        case SECOND:
            setTimeInMillis(getTimeInMillis() + amount * ONE_SECOND);
            break;
        case MILLISECOND:
            setTimeInMillis(getTimeInMillis() + amount);
            break;
        default:
            throw new IllegalArgumentException("Invalid field for add: " + field);
        }
    }

    public void roll(int field, boolean up) {
        roll(field, up ? +1 : -1);
    }

    /* Changes one field within its range, leaving the larger fields alone. */
    public void roll(int field, int amount) {
        if (amount == 0) {
            return;
        }
        if (field < 0 || field >= ZONE_OFFSET) {
            throw new IllegalArgumentException("Invalid field for roll: " + field);
        }
        complete();
        switch (field) {
        case YEAR: {
            long y = internalGet(YEAR) + (long) amount;
            if (y < 1) {
                y = 1;
            }
            long signed = (internalGet(ERA) == BC) ? 1 - y : y;
            setYearMonthPinned(signed, internalGet(MONTH));
            settle();
            return;
        }
        case MONTH: {
            int m = (int) floorMod(internalGet(MONTH) + (long) amount, 12);
            setYearMonthPinned(signedYear(), m);
            settle();
            return;
        }
        case HOUR:
        case HOUR_OF_DAY: {
            int range = (field == HOUR) ? 12 : 24;
            int v = (int) floorMod(internalGet(field) + (long) amount, range);
            long delta = (v - internalGet(field)) * ONE_HOUR;
            setTimeInMillis(getTimeInMillis() + delta);
            return;
        }
        case DAY_OF_WEEK: {
            int rel = (internalGet(DAY_OF_WEEK) - getFirstDayOfWeek() + 7) % 7;
            int nrel = (int) floorMod(rel + (long) amount, 7);
            addDays(nrel - rel);
            return;
        }
        default: {
            int min = getActualMinimum(field);
            int max = getActualMaximum(field);
            int range = max - min + 1;
            int v = (int) (floorMod(internalGet(field) - min + (long) amount, range) + min);
            switch (field) {
            case DAY_OF_MONTH:
            case DAY_OF_YEAR:
                addDays(v - internalGet(field));
                return;
            case WEEK_OF_YEAR:
            case WEEK_OF_MONTH:
            case DAY_OF_WEEK_IN_MONTH: {
                long d = (v - internalGet(field)) * 7L;
                addDays(d);
                return;
            }
            case AM_PM:
                setTimeInMillis(getTimeInMillis() + (v - internalGet(AM_PM)) * 12 * ONE_HOUR);
                return;
            case MINUTE:
                setTimeInMillis(getTimeInMillis() + (v - internalGet(MINUTE)) * ONE_MINUTE);
                return;
            case SECOND:
                setTimeInMillis(getTimeInMillis() + (v - internalGet(SECOND)) * ONE_SECOND);
                return;
            case MILLISECOND:
                setTimeInMillis(getTimeInMillis() + (v - internalGet(MILLISECOND)));
                return;
            default:
                set(field, v);
                settle();
                return;
            }
        }
        }
    }

    // ---- Limits ----

    public int getMinimum(int field) {
        return MIN_VALUES[field];
    }

    public int getMaximum(int field) {
        return MAX_VALUES[field];
    }

    public int getGreatestMinimum(int field) {
        return GREATEST_MIN_VALUES[field];
    }

    public int getLeastMaximum(int field) {
        return LEAST_MAX_VALUES[field];
    }

    public int getActualMinimum(int field) {
        return getMinimum(field);
    }

    public int getActualMaximum(int field) {
        complete();
        long y = signedYear();
        int m = internalGet(MONTH);
        switch (field) {
        case DAY_OF_MONTH:
            return monthLength(y, m);
        case DAY_OF_YEAR:
            return yearLength(y);
        case WEEK_OF_YEAR: {
            long last = dayOf(y + 1, 0, 1) - 1;
            int lastDoy = yearLength(y);
            int w = weekNumber(lastDoy, dayOfWeek(last));
            // The last days may already count as week 1 of the next year.
            int relDow = (dayOfWeek(last) + 7 - getFirstDayOfWeek()) % 7;
            if ((6 - relDow) >= getMinimalDaysInFirstWeek() && w >= 52) {
                w = weekNumber(lastDoy - relDow - 1, dayOfWeek(last - relDow - 1));
            }
            return w;
        }
        case WEEK_OF_MONTH: {
            int len = monthLength(y, m);
            long last = dayOf(y, m, len);
            return weekNumber(len, dayOfWeek(last));
        }
        case DAY_OF_WEEK_IN_MONTH:
            return (monthLength(y, m) - 1) / 7 + 1;
        case YEAR:
            return MAX_VALUES[YEAR];
        default:
            return getMaximum(field);
        }
    }

    public boolean equals(Object obj) {
        return obj instanceof GregorianCalendar && super.equals(obj)
                && gregorianCutover == ((GregorianCalendar) obj).gregorianCutover;
    }

    public int hashCode() {
        return super.hashCode() ^ (int) gregorianCutover;
    }
}
