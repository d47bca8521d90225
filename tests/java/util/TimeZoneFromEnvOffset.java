//: env TZ=XYZ-9
// A TZ environment variable in the C library's own form, which names no zone
// of the class library: the default zone is its offset from GMT, which the
// C library works out when the program first asks for it; its id, raw offset
// and the local hour of the epoch.
import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

public class TimeZoneFromEnvOffset {
    public static void main(String[] args) {
        TimeZone zone = TimeZone.getDefault();
        System.out.println("id " + zone.getID());
        System.out.println("raw offset " + zone.getRawOffset());
        Calendar calendar = Calendar.getInstance();
        calendar.setTime(new Date(0L));
        System.out.println("hour of the epoch " + calendar.get(Calendar.HOUR_OF_DAY));
    }
}
