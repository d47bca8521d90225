public class Holder {
    public Item make() { return new Item(); }
}
