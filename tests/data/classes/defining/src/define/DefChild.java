// Its superclass DefParent is on the class path only, so the boot loader
// cannot find it.
public class DefChild extends DefParent {
    public String who() {
        return "child of " + super.who();
    }
}
