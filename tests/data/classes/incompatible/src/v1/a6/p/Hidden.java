package a6.p;

public class Hidden {
    public static int count = 1;
}
