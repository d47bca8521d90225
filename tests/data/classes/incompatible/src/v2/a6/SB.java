package a6;

// Now overrides who(): super.who() in SC must reach it.
public class SB extends SA {
    public String who() { return "SB>" + super.who(); }
}
