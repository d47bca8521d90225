package a6;

public class Impl implements Iface2 {
    public int call() { return 13; }
    public int other() { return 14; }
}
