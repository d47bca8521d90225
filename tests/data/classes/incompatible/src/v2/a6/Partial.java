package a6;

// Still claims the interface but no longer implements its method.
public abstract class Partial implements Iface2 {
}
