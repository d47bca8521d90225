// Date.parse and Date(String): the old free-form grammar with explicit
// zones, offsets, AM/PM, month and day names, comments, and local time in a
// fixed default zone; malformed text gives IllegalArgumentException.
import java.util.Date;
import java.util.TimeZone;

public class DateParse {
    public static void main(String[] args) {
        TimeZone.setDefault(TimeZone.getTimeZone("GMT"));
        String[] texts = {
            "Sat, 12 Aug 1995 13:30:00 GMT", "Sat, 12 Aug 1995 13:30:00 GMT+0430", "12 Aug 1995 13:30:00 -0500",
            "Aug 12, 1995 1:30 PM EDT", "Aug 12, 1995 12:05 AM PST", "12:00 pm 1 jan 2000 UT",
            "1/2/1995", "12/31/1999 23:59:59", "1/2/95 10:30", "Tuesday, September 3, 1996 (a comment (nested)) 4:05:06",
            "3 ma 1990", "3 ju 1990", "Sept 3 1990 utc", "DECEMBER 25 2003 CST", "december 25 2003 cdt",
            "25-Dec-2003", "1970 jan 1", "Jan 1 1970 00:00:00 GMT+1", "Jan 1 1970 GMT-12", "2 feb 2004 mst",
            "2 feb 2004 mdt 5:06", "Thu Jan 01 00:00:00 GMT 1970", "1 jan 2100 utc", "29 feb 2004 gmt",
            "31 feb 2004 gmt", "1 jan 1969 23:59:59 utc",
            "", "hello", "12 13 14 15", "Aug 1995", "1 x 1995", "13 13:14:15:16 1995 Aug", "1995 1996 jan 1",
            "1 jan 1995 13:00 am", "1 jan 1995 jan", "1 jan 1995 #",
        };
        for (int i = 0; i < texts.length; i++) {
            try {
                long t = Date.parse(texts[i]);
                Date d = new Date(texts[i]);
                System.out.println(texts[i] + " -> " + t + " " + (d.getTime() == t));
            } catch (IllegalArgumentException e) {
                System.out.println(texts[i] + " !! " + e.getClass().getName());
            }
        }
        // toString's own text reads back to the same second
        Date now = new Date(1234567890000L);
        System.out.println("round trip " + (Date.parse(now.toString()) == now.getTime()) + " "
                           + (Date.parse(now.toGMTString()) == now.getTime()));
    }
}
