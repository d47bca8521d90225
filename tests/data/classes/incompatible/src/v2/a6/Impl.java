package a6;

// Drops the interface; other() is no longer there for Iface3 either.
public class Impl {
    public int call() { return 13; }
}
