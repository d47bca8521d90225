// The superclass of DefChild; only the class path has it.
public class DefParent {
    public String who() {
        return "parent";
    }
}
