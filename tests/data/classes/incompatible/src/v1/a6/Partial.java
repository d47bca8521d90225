package a6;

public class Partial implements Iface2 {
    public int call() { return 15; }
}
