package a6;

public class SA {
    public String who() { return "SA"; }
}
