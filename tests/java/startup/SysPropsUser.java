//: options -Duser.home=/h -Duser.name=u -Dtest.key=value
// With both -Duser.home= and -Duser.name= the command line gives the user's
// name and home.
public class SysPropsUser {
    public static void main(String[] args) {
        System.out.println("user.home=" + System.getProperty("user.home"));
        System.out.println("user.name=" + System.getProperty("user.name"));
        System.out.println("test.key=" + System.getProperty("test.key"));
        System.setProperty("test.key", "changed");
        System.out.println("after setProperty: " + System.getProperty("test.key"));
        try {
            System.getProperty("");
            System.out.println("empty key accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("empty key: IllegalArgumentException " + e.getMessage());
        }
        try {
            System.getProperty(null);
            System.out.println("null key accepted");
        } catch (NullPointerException e) {
            System.out.println("null key: NullPointerException " + e.getMessage());
        }
    }
}
