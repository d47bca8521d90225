package a6;

public class Lib {
    public int sf = 1;
    public static int f = 2;
    public final int fin = 3;
    public int sm() { return 4; }
    public static int im() { return 5; }
    private int pm() { return 6; }

}
