package java.text;

import java.util.Locale;

/** Names of eras, months, weekdays and day periods; English for every locale. */
public class DateFormatSymbols implements java.io.Serializable, Cloneable {
    private static final long serialVersionUID = -5987973545549424702L;

    static final String PATTERN_CHARS = "GyMdkHmsSEDFwWahKzZ";

    private String[] eras = { "BC", "AD" };
    private String[] months = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December", "" };
    private String[] shortMonths = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec", "" };
    private String[] weekdays = { "", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
    private String[] shortWeekdays = { "", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    private String[] ampms = { "AM", "PM" };
    private String[][] zoneStrings = {
        { "GMT", "Greenwich Mean Time", "GMT", "Greenwich Mean Time", "GMT" },
        { "UTC", "Coordinated Universal Time", "UTC", "Coordinated Universal Time", "UTC" }
    };
    private String localPatternChars = PATTERN_CHARS;

    public DateFormatSymbols() {
        this(Locale.getDefault());
    }

    public DateFormatSymbols(Locale locale) {
        if (locale == null) {
            throw new NullPointerException();
        }
    }

    private static String[] copy(String[] a) {
        return (String[]) a.clone();
    }

    public String[] getEras() {
        return copy(eras);
    }

    public void setEras(String[] newEras) {
        eras = copy(newEras);
    }

    public String[] getMonths() {
        return copy(months);
    }

    public void setMonths(String[] newMonths) {
        months = copy(newMonths);
    }

    public String[] getShortMonths() {
        return copy(shortMonths);
    }

    public void setShortMonths(String[] newShortMonths) {
        shortMonths = copy(newShortMonths);
    }

    public String[] getWeekdays() {
        return copy(weekdays);
    }

    public void setWeekdays(String[] newWeekdays) {
        weekdays = copy(newWeekdays);
    }

    public String[] getShortWeekdays() {
        return copy(shortWeekdays);
    }

    public void setShortWeekdays(String[] newShortWeekdays) {
        shortWeekdays = copy(newShortWeekdays);
    }

    public String[] getAmPmStrings() {
        return copy(ampms);
    }

    public void setAmPmStrings(String[] newAmpms) {
        ampms = copy(newAmpms);
    }

    public String[][] getZoneStrings() {
        String[][] r = new String[zoneStrings.length][];
        for (int i = 0; i < r.length; i++) {
            r[i] = copy(zoneStrings[i]);
        }
        return r;
    }

    public void setZoneStrings(String[][] newZoneStrings) {
        String[][] r = new String[newZoneStrings.length][];
        for (int i = 0; i < r.length; i++) {
            if (newZoneStrings[i].length < 5) {
                throw new IllegalArgumentException();
            }
            r[i] = copy(newZoneStrings[i]);
        }
        zoneStrings = r;
    }

    public String getLocalPatternChars() {
        return localPatternChars;
    }

    public void setLocalPatternChars(String newLocalPatternChars) {
        localPatternChars = newLocalPatternChars.toString();
    }

    String[][] zones() {
        return zoneStrings;
    }

    public Object clone() {
        try {
            DateFormatSymbols d = (DateFormatSymbols) super.clone();
            d.zoneStrings = getZoneStrings();
            return d;
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < months.length; i++) {
            h = h * 31 + months[i].hashCode();
        }
        return h;
    }

    public boolean equals(Object obj) {
        if (this == obj) {
            return true;
        }
        if (obj == null || getClass() != obj.getClass()) {
            return false;
        }
        DateFormatSymbols o = (DateFormatSymbols) obj;
        return java.util.Arrays.equals(eras, o.eras) && java.util.Arrays.equals(months, o.months)
            && java.util.Arrays.equals(shortMonths, o.shortMonths) && java.util.Arrays.equals(weekdays, o.weekdays)
            && java.util.Arrays.equals(shortWeekdays, o.shortWeekdays) && java.util.Arrays.equals(ampms, o.ampms)
            && localPatternChars.equals(o.localPatternChars);
    }
}
