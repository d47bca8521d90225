package a6;

public class Base {
    public int m() { return 16; }
}
