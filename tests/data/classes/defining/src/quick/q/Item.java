package q;

// Called from the image's own code: compareTo through an interface of the
// image, hashCode, equals and toString overriding Object's.
public class Item implements Comparable {
    final int key;
    final String label;

    public Item(int key, String label) {
        this.key = key;
        this.label = label;
    }

    public int compareTo(Object o) {
        return key - ((Item) o).key;
    }

    public int hashCode() {
        return key % 3;
    }

    public boolean equals(Object o) {
        return o instanceof Item && ((Item) o).key == key;
    }

    public String toString() {
        return label;
    }
}
