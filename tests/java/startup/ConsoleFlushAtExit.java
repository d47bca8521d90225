//: own qor's console buffers bytes until the VM exits
//: args exit
// Bytes still held in the standard streams' buffers (single bytes without a
// line end) are written out when the VM exits, by System.exit as well as at
// the normal end of main.
public class ConsoleFlushAtExit {
    public static void main(String[] args) {
        System.out.println("start");
        System.out.write('a');
        System.out.write('b');
        System.err.write('e');
        if (args.length > 0) {
            System.exit(3);
        }
    }
}
