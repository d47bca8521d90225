package a6;

public class Lib {
    public static int sf = 1;
    public int f = 2;
    public int fin = 3;
    public static int sm() { return 4; }
    public int im() { return 5; }

    public int pm() { return 6; }
    public int gone() { return 7; }
    public int goneField = 8;
}
