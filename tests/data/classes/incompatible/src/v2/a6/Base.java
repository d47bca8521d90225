package a6;

public abstract class Base {
    public abstract int m();
}
