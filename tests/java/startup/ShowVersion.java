//: own the version text is qor's own
//: options -showversion
// -showversion prints the version on standard error and runs the program.
public class ShowVersion {
    public static void main(String[] args) {
        System.out.println("the program runs; args " + args.length);
    }
}
