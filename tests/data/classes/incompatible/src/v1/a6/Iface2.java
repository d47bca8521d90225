package a6;

public interface Iface2 {
    int call();
}
