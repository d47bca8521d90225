package a6;

public interface Klass {
    int call();
}
