package a6;

public class Klass {
    public int call() { return 12; }
}
