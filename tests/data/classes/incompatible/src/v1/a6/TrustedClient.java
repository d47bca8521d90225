package a6;

// Compiled when a6.p.Hidden was public and Lib.pm() public; run against
// their second versions, package-private and private. Its loader and domain
// are those of the classes it uses.
public class TrustedClient implements Runnable {
    static void report(String what, Throwable t) {
        System.out.println(what + ": " + t.getClass().getName());
    }

    public void run() {
        try { System.out.println("getstatic " + a6.p.Hidden.count); } catch (Throwable t) { report("class that became package-private", t); }
        try { Object o = new a6.p.Hidden[2]; System.out.println("anewarray " + ((Object[]) o).length); } catch (Throwable t) { report("anewarray of it", t); }
        try { Object o = new a6.p.Hidden[2][3]; System.out.println("multianewarray " + ((Object[]) o).length); } catch (Throwable t) { report("multianewarray of it", t); }
        try { Object o = new a6.p.Hidden[3]; System.out.println("checkcast " + ((a6.p.Hidden[]) o).length); } catch (Throwable t) { report("checkcast to an array of it", t); }
        try { Object o = new a6.p.Hidden[1][1]; System.out.println("instanceof " + (o instanceof a6.p.Hidden[][])); } catch (Throwable t) { report("instanceof an array of it", t); }
        try { System.out.println("private method " + new Lib().pm()); } catch (Throwable t) { report("private method", t); }
    }
}
