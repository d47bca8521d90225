//: env TZ=Asia/Tokyo
// The default time zone named by the TZ environment variable, read when the
// program first asks for it: its id, raw offset and the local hour of the
// epoch.
import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

public class TimeZoneFromEnv {
    public static void main(String[] args) {
        TimeZone zone = TimeZone.getDefault();
        System.out.println("id " + zone.getID());
        System.out.println("raw offset " + zone.getRawOffset());
        Calendar calendar = Calendar.getInstance();
        calendar.setTime(new Date(0L));
        System.out.println("hour of the epoch " + calendar.get(Calendar.HOUR_OF_DAY));
    }
}
