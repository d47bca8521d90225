// Multi-dimensional arrays: full and partial dimensions, zero lengths at
// every level, every element type, ragged arrays built by hand, the
// classes of the levels, negative sizes in any dimension, and enough
// allocation that collections run while the levels are being built.
public class MultiArrays {
    static String describe(Object a) {
        if (a == null)
            return "null";
        String n = a.getClass().getName();
        if (a instanceof Object[]) {
            Object[] arr = (Object[]) a;
            String s = n + "{";
            for (int i = 0; i < arr.length; i++)
                s += (i > 0 ? "," : "") + describe(arr[i]);
            return s + "}";
        }
        int len;
        if (a instanceof int[]) len = ((int[]) a).length;
        else if (a instanceof long[]) len = ((long[]) a).length;
        else if (a instanceof double[]) len = ((double[]) a).length;
        else if (a instanceof float[]) len = ((float[]) a).length;
        else if (a instanceof byte[]) len = ((byte[]) a).length;
        else if (a instanceof char[]) len = ((char[]) a).length;
        else if (a instanceof short[]) len = ((short[]) a).length;
        else if (a instanceof boolean[]) len = ((boolean[]) a).length;
        else return n;
        return n + "[" + len + "]";
    }

    public static void main(String[] args) {
        System.out.println(describe(new int[2][3]));
        System.out.println(describe(new int[2][0][5]));
        System.out.println(describe(new int[3][]));
        System.out.println(describe(new int[0][4]));
        System.out.println(describe(new long[2][2][2]));
        System.out.println(describe(new double[1][2][]));
        System.out.println(describe(new String[2][3]));
        System.out.println(describe(new Object[2][1][1][1]));
        System.out.println(describe(new byte[1][3]));
        System.out.println(describe(new char[2][1]));
        System.out.println(describe(new short[1][1]));
        System.out.println(describe(new boolean[1][2]));
        System.out.println(describe(new float[2][0]));
        System.out.println(describe(new Runnable[1][2][0]));

        // Elements are independent arrays with default values.
        int[][] m = new int[3][4];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 4; j++)
                m[i][j] = i * 10 + j;
        m[1] = new int[] { 7 };
        String s = "";
        for (int i = 0; i < m.length; i++) {
            for (int j = 0; j < m[i].length; j++)
                s += m[i][j] + " ";
            s += "| ";
        }
        System.out.println("ragged " + s);
        long[][][] cube = new long[2][3][4];
        cube[1][2][3] = Long.MIN_VALUE;
        cube[0][0][0] = -1;
        System.out.println("cube " + cube[1][2][3] + " " + cube[0][0][0] + " " + cube[1][1][1] + " "
            + (cube[0] != cube[1]) + " " + (cube[0][1] != cube[1][1]));
        Object[][] mixed = new Object[2][2];
        mixed[0][0] = mixed;
        mixed[1][1] = "x";
        System.out.println("self " + (mixed[0][0] == mixed) + " " + mixed[1][1] + " " + mixed[1][0]);

        // Array stores into the inner levels are checked.
        Object[] inner = new String[2][2];
        try {
            inner[0] = new Object[1];
            System.out.println("String[][] took Object[]");
        } catch (ArrayStoreException e) {
            System.out.println("String[][] store: " + e.getClass().getName());
        }

        // A negative size in any dimension fails, even after a zero.
        int[][] dims = { { -1, 2, 2 }, { 2, -1, 2 }, { 2, 2, -1 }, { 0, -1, 2 }, { 0, 0, -5 },
                         { Integer.MIN_VALUE, 0, 0 } };
        for (int k = 0; k < dims.length; k++) {
            try {
                Object a = new int[dims[k][0]][dims[k][1]][dims[k][2]];
                System.out.println("dims " + k + " made " + describe(a));
            } catch (NegativeArraySizeException e) {
                System.out.println("dims " + k + ": " + e.getClass().getName());
            }
        }

        // Many levels of many arrays: collections run during construction.
        long total = 0;
        for (int round = 0; round < 30; round++) {
            int[][][] big = new int[20][30][10];
            big[19][29][9] = round;
            for (int i = 0; i < big.length; i++)
                for (int j = 0; j < big[i].length; j++)
                    total += big[i][j].length + big[i][j][9];
        }
        System.out.println("big total " + total);
        Object[][][] objs = new Object[40][40][3];
        int nonNull = 0;
        for (int i = 0; i < objs.length; i++)
            for (int j = 0; j < objs[i].length; j++)
                if (objs[i][j] != null && objs[i][j].length == 3)
                    nonNull++;
        System.out.println("object levels " + nonNull);
    }
}
