package a6;

public interface Iface {
    int call();
}
