public class Base {
    protected String who() { return "base"; }
    public String hello() { return "hello from " + who(); }
}
