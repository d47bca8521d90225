package a6;

public class SC extends SB {
    public String who() { return "SC>" + super.who(); }
}
