public class Caller {
    public String toString() { return Callee.present() + " " + Callee.missing(); }
}
