// SimpleDateFormat by pattern over a table of instants in GMT and a fixed
// offset zone; the DateFormat style instances for English; parsing by
// pattern with positions, two-digit years, abutting fields, lenient and
// strict calendars; malformed patterns and unparseable text give the
// documented exceptions.
import java.text.DateFormat;
import java.text.DateFormatSymbols;
import java.text.FieldPosition;
import java.text.ParseException;
import java.text.ParsePosition;
import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.Locale;
import java.util.TimeZone;

public class DateFormats {
    public static void main(String[] args) throws Exception {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        TimeZone plus = TimeZone.getTimeZone("GMT+05:30");
        long[] times = { 0L, 1L, -1L, 951782400000L, 951868799999L, 1234567890123L, -14182940000L,
            4102444800000L, 1798761599000L, 1041379200000L, 1230768000000L, -62135596800000L };
        String[] patterns = { "yyyy-MM-dd HH:mm:ss.SSS", "yy/M/d h:mm a", "EEE, d MMM yyyy HH:mm:ss Z",
            "EEEE, MMMM d, yyyy", "G yyyy MMM dd", "D F E k K h H", "'Day' d 'of' MMMM, ''yy''",
            "yyyyMMddHHmmss", "y M d", "hh 'o''clock' a, zzzz", "MMMMM dd yyyyy", "S SS SSSS s m", "w W",
            "yyyy.MM.dd G 'at' HH:mm:ss z" };
        for (int p = 0; p < patterns.length; p++) {
            SimpleDateFormat f = new SimpleDateFormat(patterns[p], Locale.US);
            System.out.println("pattern " + f.toPattern());
            for (int z = 0; z < 2; z++) {
                f.setTimeZone(z == 0 ? gmt : plus);
                StringBuffer line = new StringBuffer(" ");
                for (int i = 0; i < times.length; i++) {
                    line.append(" [").append(f.format(new Date(times[i]))).append("]");
                }
                System.out.println(line);
            }
            // round trip where the pattern keeps the whole instant
            f.setTimeZone(gmt);
            if (patterns[p].indexOf("SSS") >= 0 || patterns[p].equals("yyyyMMddHHmmss")) {
                StringBuffer line = new StringBuffer("  back");
                for (int i = 0; i < times.length; i++) {
                    Date d = f.parse(f.format(new Date(times[i])));
                    line.append(" ").append(d.getTime());
                }
                System.out.println(line);
            }
        }
        int[] styles = { DateFormat.FULL, DateFormat.LONG, DateFormat.MEDIUM, DateFormat.SHORT };
        Date when = new Date(1234567890123L);
        for (int i = 0; i < styles.length; i++) {
            DateFormat d = DateFormat.getDateInstance(styles[i], Locale.US);
            DateFormat t = DateFormat.getTimeInstance(styles[i], Locale.US);
            DateFormat dt = DateFormat.getDateTimeInstance(styles[i], styles[3 - i], Locale.US);
            d.setTimeZone(gmt);
            t.setTimeZone(gmt);
            dt.setTimeZone(gmt);
            System.out.println("style " + i + " " + ((SimpleDateFormat) d).toPattern() + " | " + ((SimpleDateFormat) t).toPattern()
                + " | " + ((SimpleDateFormat) dt).toPattern() + " | " + d.format(when) + " | " + t.format(when) + " | " + dt.format(when));
        }
        // parsing
        SimpleDateFormat p1 = new SimpleDateFormat("yyyy-MM-dd HH:mm", Locale.US);
        p1.setTimeZone(gmt);
        String[] texts = { "2009-02-13 23:31", "2009-2-3 3:1", "1999-12-31 24:00", "2009-13-45 10:00", "2009-02-13",
            "x2009-02-13 23:31", "2009-02-13 23:31 trailing", "  2009-02-13 23:31", "-0044-03-15 12:00" };
        for (int i = 0; i < texts.length; i++) {
            ParsePosition pp = new ParsePosition(0);
            Date d = p1.parse(texts[i], pp);
            System.out.println("parse [" + texts[i] + "] " + (d == null ? "null" : "" + d.getTime()) + " @" + pp.getIndex() + "/" + pp.getErrorIndex());
        }
        p1.setLenient(false);
        ParsePosition strict = new ParsePosition(0);
        System.out.println("strict " + p1.parse("2009-13-45 10:00", strict) + " @" + strict.getIndex() + "/" + strict.getErrorIndex()
            + " lenient " + p1.isLenient());
        SimpleDateFormat p2 = new SimpleDateFormat("EEE, d MMM yyyy HH:mm:ss Z", Locale.US);
        String[] rfc = { "Fri, 13 Feb 2009 23:31:30 +0000", "Sat, 14 Feb 2009 05:01:30 +0530", "friday, 13 february 2009 18:31:30 -0500",
            "Fri, 13 Feb 2009 23:31:30 GMT" };
        for (int i = 0; i < rfc.length; i++) {
            ParsePosition pp = new ParsePosition(0);
            Date d = p2.parse(rfc[i], pp);
            System.out.println("rfc [" + rfc[i] + "] " + (d == null ? "null" : "" + d.getTime()) + " @" + pp.getIndex() + "/" + pp.getErrorIndex());
        }
        SimpleDateFormat p3 = new SimpleDateFormat("yyMMdd", Locale.US);
        p3.setTimeZone(gmt);
        p3.set2DigitYearStart(new Date(0L));
        System.out.println("two-digit " + p3.parse("690720").getTime() + " " + p3.parse("700101").getTime() + " "
            + p3.parse("991231").getTime() + " " + p3.get2DigitYearStart().getTime());
        SimpleDateFormat p4 = new SimpleDateFormat("h:mm a", Locale.US);
        p4.setTimeZone(gmt);
        System.out.println("ampm " + p4.parse("12:05 AM").getTime() + " " + p4.parse("12:05 PM").getTime() + " " + p4.parse("1:00 pm").getTime());
        FieldPosition fp = new FieldPosition(DateFormat.MONTH_FIELD);
        SimpleDateFormat p5 = new SimpleDateFormat("d MMMM yyyy", Locale.US);
        p5.setTimeZone(gmt);
        StringBuffer sb = p5.format(when, new StringBuffer(">"), fp);
        FieldPosition fy = new FieldPosition(DateFormat.Field.YEAR);
        p5.format(when, new StringBuffer(), fy);
        System.out.println("field " + sb + " " + fp.getBeginIndex() + "-" + fp.getEndIndex() + " " + fy.getBeginIndex() + "-" + fy.getEndIndex());
        DateFormatSymbols s = new DateFormatSymbols(Locale.US);
        System.out.println("symbols " + s.getMonths()[0] + " " + s.getShortMonths()[11] + " " + s.getMonths().length + " "
            + s.getWeekdays()[1] + " " + s.getShortWeekdays()[7] + " " + s.getWeekdays().length + " " + s.getAmPmStrings()[1] + " " + s.getEras()[0]);
        s.setMonths(new String[] { "Jan.", "Feb.", "Mar.", "Apr.", "May.", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec.", "" });
        SimpleDateFormat p6 = new SimpleDateFormat("MMMM d", s);
        p6.setTimeZone(gmt);
        System.out.println("custom " + p6.format(when) + " " + p6.parse("Oct. 5").getTime());
        String[] bad = { "yyyy-MM-dd'T", "qqq", "yyyy-MM-dd b" };
        for (int i = 0; i < bad.length; i++) {
            try {
                new SimpleDateFormat(bad[i], Locale.US);
                System.out.println("bad " + i + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            }
        }
        try {
            p1.parse("not a date");
        } catch (ParseException e) {
            System.out.println("unparseable " + e.getClass().getName() + " " + e.getErrorOffset());
        }
        try {
            DateFormat.getDateInstance(7, Locale.US);
        } catch (IllegalArgumentException e) {
            System.out.println("style " + e.getClass().getName());
        }
        try {
            p1.format("string");
        } catch (IllegalArgumentException e) {
            System.out.println("format string " + e.getClass().getName());
        }
        System.out.println("number " + p5.format(new Long(86400000L)));
    }
}
