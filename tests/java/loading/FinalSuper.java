//: options -Xverify:none
//: own the VerifyError's message is qor's own
// A class whose superclass became final is refused when it is linked, with
// this VM's VerifyError and message.
import loading.fixtures.FixtureLoader;

public class FinalSuper {
    public static void main(String[] args) {
        try {
            Class c = new FixtureLoader("f").loadClass("SubOfFinal");
            System.out.println(c.newInstance());
        } catch (Throwable t) {
            System.out.println(t);
        }
    }
}
