// Overrides a method whose signature names Item: its loader and the
// superclass's loader must agree on Item.
public class SubHolder extends Holder {
    public Item make() { return new Item(); }
}
