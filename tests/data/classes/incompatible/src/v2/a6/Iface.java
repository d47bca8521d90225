package a6;

public class Iface {
    public int call() { return 11; }
}
