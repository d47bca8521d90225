//: args 300
// The exit status is the low eight bits of System.exit's argument, and a
// negative one wraps the same way.
public class ExitStatusRange {
    public static void main(String[] args) {
        int n = Integer.parseInt(args[0]);
        System.out.println("exit(" + n + ")");
        System.exit(n);
    }
}
