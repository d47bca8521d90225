//: own -XshowBuildOptions and the build options are qor's own
//: options -XshowBuildOptions -XappName=tests
//: args -version -XbuildOptions
// -XshowBuildOptions prints the build options on standard output and runs
// the program; options after the main class are the program's arguments.
public class ShowBuildOptions {
    public static void main(String[] args) {
        System.out.println("the program runs with " + args.length + " arguments:");
        for (int i = 0; i < args.length; i++) {
            System.out.println(args[i]);
        }
    }
}
