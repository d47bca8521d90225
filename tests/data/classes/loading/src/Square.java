// Interface calls, a private method (invokespecial), constants and class literals.
public class Square implements Shape {
    public static final int SIDES = 4;
    public static final String KIND = "square";
    static final long BIG = 1234567890123L;
    private final int side;

    public Square(int side) { this.side = side; }
    private int twice(int x) { return x + x; }
    public int area() { return side * side; }
    public String name() { return KIND + "/" + SIDES + "/" + twice(side) + "/" + BIG; }
    public String toString() { return "Square(" + side + ") of " + Square.class.getName() + ", " + Shape.class.getName(); }
}
