// Source of the format checker's valid fixtures (tests/unit/formatcheck); regen.sh rebuilds them.
import java.util.ArrayList;
import java.util.List;
public class Modern<T extends Comparable<T>> {
    public enum Colour { RED, GREEN, BLUE; Colour next() { return values()[(ordinal() + 1) % 3]; } }
    @interface Tag { String value() default "x"; int weight(); }
    private final List<T> items = new ArrayList<T>();
    @Tag(weight = 3) @Deprecated
    public final synchronized void add(T... ts) { for (T t : ts) items.add(t); }
    public T max() {
        T best = null;
        for (T t : items) if (best == null || t.compareTo(best) > 0) best = t;
        return best;
    }
    static strictfp double area(double r) { return Math.PI * r * r; }
    static int count(Colour c) {
        int n = 0;
        switch (c) { case RED: n = 1; break; case GREEN: n = 2; break; default: n = 3; }
        for (int i = 0; i < n; i++) { long x = i; double y = x * 2.0; if (y > 3) break; }
        return n;
    }
}
