package java.util;

/*
 * A time zone of a fixed standard offset and, optionally, one daylight-saving
 * rule pair for every year from the start year on.
 */
public class SimpleTimeZone extends TimeZone {
    static final long serialVersionUID = -403250971215465050L;

    public static final int WALL_TIME = 0;
    public static final int STANDARD_TIME = 1;
    public static final int UTC_TIME = 2;

    private static final int DOM_MODE = 1;
    private static final int DOW_IN_MONTH_MODE = 2;
    private static final int DOW_GE_DOM_MODE = 3;
    private static final int DOW_LE_DOM_MODE = 4;

    private static final int MS_PER_DAY = 86400000;

    private int startMonth;
    private int startDay;
    private int startDayOfWeek;
    private int startTime;
    private int startTimeMode = WALL_TIME;
    private int startMode;
    private int endMonth;
    private int endDay;
    private int endDayOfWeek;
    private int endTime;
    private int endTimeMode = WALL_TIME;
    private int endMode;
    private int startYear;
    private int rawOffset;
    private boolean useDaylight = false;
    private int dstSavings = 3600000;

    private static final int[] MONTH_LENGTH = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

    public SimpleTimeZone(int rawOffset, String ID) {
        this.rawOffset = rawOffset;
        setID(ID);
    }

    public SimpleTimeZone(int rawOffset, String ID, int startMonth, int startDay,
            int startDayOfWeek, int startTime, int endMonth, int endDay, int endDayOfWeek,
            int endTime) {
        this(rawOffset, ID, startMonth, startDay, startDayOfWeek, startTime, WALL_TIME,
                endMonth, endDay, endDayOfWeek, endTime, WALL_TIME, 3600000);
    }

    public SimpleTimeZone(int rawOffset, String ID, int startMonth, int startDay,
            int startDayOfWeek, int startTime, int endMonth, int endDay, int endDayOfWeek,
            int endTime, int dstSavings) {
        this(rawOffset, ID, startMonth, startDay, startDayOfWeek, startTime, WALL_TIME,
                endMonth, endDay, endDayOfWeek, endTime, WALL_TIME, dstSavings);
    }

    public SimpleTimeZone(int rawOffset, String ID, int startMonth, int startDay,
            int startDayOfWeek, int startTime, int startTimeMode, int endMonth, int endDay,
            int endDayOfWeek, int endTime, int endTimeMode, int dstSavings) {
        setID(ID);
        this.rawOffset = rawOffset;
        this.startMonth = startMonth;
        this.startDay = startDay;
        this.startDayOfWeek = startDayOfWeek;
        this.startTime = startTime;
        this.startTimeMode = startTimeMode;
        this.endMonth = endMonth;
        this.endDay = endDay;
        this.endDayOfWeek = endDayOfWeek;
        this.endTime = endTime;
        this.endTimeMode = endTimeMode;
        this.dstSavings = dstSavings;
        decodeRules();
        if (dstSavings <= 0) {
            throw new IllegalArgumentException("Illegal daylight saving value: " + dstSavings);
        }
    }

    public void setStartYear(int year) {
        startYear = year;
    }

    public void setStartRule(int startMonth, int startDay, int startDayOfWeek, int startTime) {
        this.startMonth = startMonth;
        this.startDay = startDay;
        this.startDayOfWeek = startDayOfWeek;
        this.startTime = startTime;
        startTimeMode = WALL_TIME;
        decodeStartRule();
    }

    public void setStartRule(int startMonth, int startDay, int startTime) {
        setStartRule(startMonth, startDay, 0, startTime);
    }

    public void setStartRule(int startMonth, int startDay, int startDayOfWeek, int startTime,
            boolean after) {
        if (after) {
            setStartRule(startMonth, startDay, -startDayOfWeek, startTime);
        } else {
            setStartRule(startMonth, -startDay, -startDayOfWeek, startTime);
        }
    }

    public void setEndRule(int endMonth, int endDay, int endDayOfWeek, int endTime) {
        this.endMonth = endMonth;
        this.endDay = endDay;
        this.endDayOfWeek = endDayOfWeek;
        this.endTime = endTime;
        this.endTimeMode = WALL_TIME;
        decodeEndRule();
    }

    public void setEndRule(int endMonth, int endDay, int endTime) {
        setEndRule(endMonth, endDay, 0, endTime);
    }

    public void setEndRule(int endMonth, int endDay, int endDayOfWeek, int endTime,
            boolean after) {
        if (after) {
            setEndRule(endMonth, endDay, -endDayOfWeek, endTime);
        } else {
            setEndRule(endMonth, -endDay, -endDayOfWeek, endTime);
        }
    }

    private void decodeRules() {
        decodeStartRule();
        decodeEndRule();
    }

    /*
     * The rule encodings of the API: day-of-week 0 means a day of the month;
     * a positive day-of-week with a signed week number means the nth (or nth
     * from the end) such weekday; a negative day-of-week means the first such
     * weekday on or after (positive day) or on or before (negative day) the day.
     */
    private void decodeStartRule() {
        useDaylight = (startDay != 0) && (endDay != 0);
        if (startDay != 0) {
            if (startMonth < Calendar.JANUARY || startMonth > Calendar.DECEMBER) {
                throw new IllegalArgumentException("Illegal start month " + startMonth);
            }
            if (startTime < 0 || startTime > MS_PER_DAY) {
                throw new IllegalArgumentException("Illegal start time " + startTime);
            }
            if (startDayOfWeek == 0) {
                startMode = DOM_MODE;
            } else {
                if (startDayOfWeek > 0) {
                    startMode = DOW_IN_MONTH_MODE;
                } else {
                    startDayOfWeek = -startDayOfWeek;
                    if (startDay > 0) {
                        startMode = DOW_GE_DOM_MODE;
                    } else {
                        startDay = -startDay;
                        startMode = DOW_LE_DOM_MODE;
                    }
                }
                if (startDayOfWeek > Calendar.SATURDAY) {
                    throw new IllegalArgumentException("Illegal start day of week "
                            + startDayOfWeek);
                }
            }
            if (startMode == DOW_IN_MONTH_MODE) {
                if (startDay < -5 || startDay > 5) {
                    throw new IllegalArgumentException("Illegal start day of week in month "
                            + startDay);
                }
            } else if (startDay < 1 || startDay > MONTH_LENGTH[startMonth]) {
                throw new IllegalArgumentException("Illegal start day " + startDay);
            }
        }
    }

    private void decodeEndRule() {
        useDaylight = (startDay != 0) && (endDay != 0);
        if (endDay != 0) {
            if (endMonth < Calendar.JANUARY || endMonth > Calendar.DECEMBER) {
                throw new IllegalArgumentException("Illegal end month " + endMonth);
            }
            if (endTime < 0 || endTime > MS_PER_DAY) {
                throw new IllegalArgumentException("Illegal end time " + endTime);
            }
            if (endDayOfWeek == 0) {
                endMode = DOM_MODE;
            } else {
                if (endDayOfWeek > 0) {
                    endMode = DOW_IN_MONTH_MODE;
                } else {
                    endDayOfWeek = -endDayOfWeek;
                    if (endDay > 0) {
                        endMode = DOW_GE_DOM_MODE;
                    } else {
                        endDay = -endDay;
                        endMode = DOW_LE_DOM_MODE;
                    }
                }
                if (endDayOfWeek > Calendar.SATURDAY) {
                    throw new IllegalArgumentException("Illegal end day of week "
                            + endDayOfWeek);
                }
            }
            if (endMode == DOW_IN_MONTH_MODE) {
                if (endDay < -5 || endDay > 5) {
                    throw new IllegalArgumentException("Illegal end day of week in month "
                            + endDay);
                }
            } else if (endDay < 1 || endDay > MONTH_LENGTH[endMonth]) {
                throw new IllegalArgumentException("Illegal end day " + endDay);
            }
        }
    }

    private static boolean isLeap(long y) {
        return (y % 4 == 0) && ((y % 100 != 0) || (y % 400 == 0));
    }

    private static int monthLength(long year, int month) {
        return (month == Calendar.FEBRUARY && isLeap(year)) ? 29 : MONTH_LENGTH[month];
    }

    /* Day of the month (1-based) chosen by a rule in the given year and month. */
    private static int ruleDayOfMonth(long year, int month, int mode, int day, int dayOfWeek) {
        if (mode == DOM_MODE) {
            return day;
        }
        long first = ZoneInfo.PosixRule.daysFromCivil(year, month + 1, 1);
        // Calendar numbers Sunday 1; 1970-01-01 was a Thursday.
        int wdayFirst = (int) (((first % 7) + 7 + 4) % 7) + 1;
        int len = monthLength(year, month);
        if (mode == DOW_IN_MONTH_MODE) {
            if (day > 0) {
                int d = 1 + ((dayOfWeek - wdayFirst + 7) % 7) + (day - 1) * 7;
                while (d > len) {
                    d -= 7;
                }
                return d;
            }
            int wdayLast = ((wdayFirst - 1 + len - 1) % 7) + 1;
            int d = len - ((wdayLast - dayOfWeek + 7) % 7) + (day + 1) * 7;
            while (d < 1) {
                d += 7;
            }
            return d;
        }
        int wday = ((wdayFirst - 1 + day - 1) % 7) + 1;
        if (mode == DOW_GE_DOM_MODE) {
            return day + ((dayOfWeek - wday + 7) % 7);
        }
        return day - ((wday - dayOfWeek + 7) % 7);
    }

    /* Milliseconds of standard time since 1970 at which a rule takes effect in a year. */
    private long ruleInstant(long year, int month, int mode, int day, int dayOfWeek, int time,
            int timeMode, boolean isEnd) {
        int dom = ruleDayOfMonth(year, month, mode, day, dayOfWeek);
        long days = ZoneInfo.PosixRule.daysFromCivil(year, month + 1, 1) + dom - 1;
        long t = days * MS_PER_DAY + time;
        if (timeMode == UTC_TIME) {
            t += rawOffset;
        } else if (timeMode == WALL_TIME && isEnd) {
            // The end is given in daylight time.
            t -= dstSavings;
        }
        return t;
    }

    /* Whether a moment, given as standard local milliseconds since 1970, is in daylight time. */
    private boolean inDstStandardLocal(long std) {
        if (!useDaylight) {
            return false;
        }
        long year = ZoneInfo.PosixRule.yearOf(ZoneInfo.PosixRule.floorDiv(std, MS_PER_DAY));
        if (year < startYear) {
            return false;
        }
        long start = ruleInstant(year, startMonth, startMode, startDay, startDayOfWeek,
                startTime, startTimeMode, false);
        long end = ruleInstant(year, endMonth, endMode, endDay, endDayOfWeek, endTime,
                endTimeMode, true);
        if (start < end) {
            return std >= start && std < end;
        }
        // Southern hemisphere: daylight time spans the new year.
        return std >= start || std < end;
    }

    public int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis) {
        if (era != GregorianCalendar.AD && era != GregorianCalendar.BC) {
            throw new IllegalArgumentException("Illegal era " + era);
        }
        if (month < Calendar.JANUARY || month > Calendar.DECEMBER) {
            throw new IllegalArgumentException("Illegal month " + month);
        }
        if (day < 1 || day > 31) {
            throw new IllegalArgumentException("Illegal day " + day);
        }
        if (dayOfWeek < Calendar.SUNDAY || dayOfWeek > Calendar.SATURDAY) {
            throw new IllegalArgumentException("Illegal day of week " + dayOfWeek);
        }
        if (millis < 0 || millis >= MS_PER_DAY) {
            throw new IllegalArgumentException("Illegal millis " + millis);
        }
        long y = (era == GregorianCalendar.BC) ? 1 - year : year;
        long std = (ZoneInfo.PosixRule.daysFromCivil(y, month + 1, 1) + day - 1) * MS_PER_DAY
                + millis;
        return rawOffset + (inDstStandardLocal(std) ? dstSavings : 0);
    }

    public int getOffset(long date) {
        return rawOffset + (inDstStandardLocal(date + rawOffset) ? dstSavings : 0);
    }

    public int getRawOffset() {
        return rawOffset;
    }

    public void setRawOffset(int offsetMillis) {
        this.rawOffset = offsetMillis;
    }

    public void setDSTSavings(int millisSavedDuringDST) {
        if (millisSavedDuringDST <= 0) {
            throw new IllegalArgumentException("Illegal daylight saving value: "
                    + millisSavedDuringDST);
        }
        dstSavings = millisSavedDuringDST;
    }

    public int getDSTSavings() {
        return useDaylight ? dstSavings : 0;
    }

    public boolean useDaylightTime() {
        return useDaylight;
    }

    public boolean inDaylightTime(Date date) {
        return inDstStandardLocal(date.getTime() + rawOffset);
    }

    public Object clone() {
        return super.clone();
    }

    public synchronized int hashCode() {
        return startMonth ^ startDay ^ startDayOfWeek ^ startTime ^ endMonth ^ endDay
                ^ endDayOfWeek ^ endTime ^ rawOffset;
    }

    public boolean equals(Object obj) {
        if (this == obj) {
            return true;
        }
        if (!(obj instanceof SimpleTimeZone)) {
            return false;
        }
        SimpleTimeZone that = (SimpleTimeZone) obj;
        return getID().equals(that.getID()) && hasSameRules(that);
    }

    public boolean hasSameRules(TimeZone other) {
        if (this == other) {
            return true;
        }
        if (!(other instanceof SimpleTimeZone)) {
            return false;
        }
        SimpleTimeZone that = (SimpleTimeZone) other;
        return rawOffset == that.rawOffset && useDaylight == that.useDaylight
                && (!useDaylight
                        || (dstSavings == that.dstSavings && startMode == that.startMode
                        && startMonth == that.startMonth && startDay == that.startDay
                        && startDayOfWeek == that.startDayOfWeek
                        && startTime == that.startTime && startTimeMode == that.startTimeMode
                        && endMode == that.endMode && endMonth == that.endMonth
                        && endDay == that.endDay && endDayOfWeek == that.endDayOfWeek
                        && endTime == that.endTime && endTimeMode == that.endTimeMode
                        && startYear == that.startYear));
    }

    public String toString() {
        return getClass().getName() + "[id=" + getID() + ",offset=" + rawOffset
                + ",dstSavings=" + dstSavings + ",useDaylight=" + useDaylight
                + ",startYear=" + startYear + ",startMode=" + startMode
                + ",startMonth=" + startMonth + ",startDay=" + startDay
                + ",startDayOfWeek=" + startDayOfWeek + ",startTime=" + startTime
                + ",startTimeMode=" + startTimeMode + ",endMode=" + endMode
                + ",endMonth=" + endMonth + ",endDay=" + endDay
                + ",endDayOfWeek=" + endDayOfWeek + ",endTime=" + endTime
                + ",endTimeMode=" + endTimeMode + ']';
    }
}
