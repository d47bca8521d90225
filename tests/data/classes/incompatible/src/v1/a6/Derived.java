package a6;

public class Derived extends Base {
}
