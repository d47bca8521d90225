public class Item {
    public String toString() { return "item"; }
}
