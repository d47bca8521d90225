// A static initialiser and a static counter: each loader's copy has its own.
public class Counter {
    static int count;
    static { count = 100; }
    public static int next() { return ++count; }
}
