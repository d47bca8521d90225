package q;

// Its class literal loads it without initialising it.
public class Lazy {
    static {
        System.out.println("Lazy initialised");
    }

    public String toString() {
        return "a Lazy";
    }
}
