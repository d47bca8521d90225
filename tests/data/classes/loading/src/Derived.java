// Overriding and a call of the superclass's method (invokespecial super).
public class Derived extends Base {
    protected String who() { return "derived"; }
    public String hello() { return super.hello() + " and " + super.who(); }
}
