// Arrays of every element type: default values, stores and loads of
// extreme values with their narrowing, lengths, bounds at both ends,
// aastore type checks, arrays as Objects and clones, and zero-length
// arrays.
public class ArrayOps {
    static String name(Throwable t) {
        return t.getClass().getName();
    }

    public static void main(String[] args) {
        boolean[] z = new boolean[3];
        byte[] b = new byte[3];
        char[] c = new char[3];
        short[] s = new short[3];
        int[] i = new int[3];
        long[] j = new long[3];
        float[] f = new float[3];
        double[] d = new double[3];
        Object[] o = new Object[3];
        String[] str = new String[3];
        System.out.println("defaults " + z[0] + " " + b[1] + " " + (int) c[2] + " " + s[0] + " " + i[1] + " " + j[2]
            + " " + f[0] + " " + d[1] + " " + o[2] + " " + str[0]);
        z[2] = true; b[2] = (byte) 200; c[2] = (char) -1; s[2] = (short) 40000; i[2] = Integer.MIN_VALUE;
        j[2] = Long.MIN_VALUE; f[2] = -Float.MAX_VALUE; d[2] = Double.MIN_VALUE; o[2] = "o"; str[2] = "str";
        System.out.println("stored " + z[2] + " " + b[2] + " " + (int) c[2] + " " + s[2] + " " + i[2] + " " + j[2]
            + " " + f[2] + " " + d[2] + " " + o[2] + " " + str[2]);
        // Loads sign- or zero-extend by element type.
        b[0] = -1; c[0] = '\uff80'; s[0] = -2;
        int sum = b[0] + c[0] + s[0];
        System.out.println("extension " + b[0] + " " + (int) c[0] + " " + s[0] + " " + sum);
        b[1] = 127; b[1]++; c[1] = 65535; c[1]++; s[1] = 32767; s[1] += 1; i[1] = Integer.MAX_VALUE; i[1]++;
        j[1] = Long.MAX_VALUE; j[1]++; f[1] = 1e38f; f[1] *= 10; d[1] = 1e308; d[1] *= -10;
        System.out.println("compound " + b[1] + " " + (int) c[1] + " " + s[1] + " " + i[1] + " " + j[1] + " " + f[1]
            + " " + d[1]);

        Object[] arrays = { z, b, c, s, i, j, f, d, o, str, new int[0], new Object[0][0] };
        for (int k = 0; k < arrays.length; k++) {
            Object a = arrays[k];
            System.out.println("class " + a.getClass().getName() + " object " + (a instanceof Object) + " Object[] "
                + (a instanceof Object[]) + " Cloneable " + (a instanceof Cloneable) + " Serializable "
                + (a instanceof java.io.Serializable));
        }
        System.out.println("lengths " + z.length + " " + new long[0].length + " " + new char[70000].length + " "
            + new Object[1].length);

        // Bounds: every type, both ends, and extreme indexes.
        int[] idx = { -1, 3, Integer.MIN_VALUE, Integer.MAX_VALUE, 0, 2 };
        for (int t = 0; t < 10; t++) {
            String line = "bounds type " + t + ":";
            for (int k = 0; k < idx.length; k++) {
                int x = idx[k];
                try {
                    switch (t) {
                    case 0: z[x] = z[x]; break;
                    case 1: b[x] = b[x]; break;
                    case 2: c[x] = c[x]; break;
                    case 3: s[x] = s[x]; break;
                    case 4: i[x] = i[x]; break;
                    case 5: j[x] = j[x]; break;
                    case 6: f[x] = f[x]; break;
                    case 7: d[x] = d[x]; break;
                    case 8: o[x] = o[x]; break;
                    default: str[x] = str[x]; break;
                    }
                    line += " ok";
                } catch (ArrayIndexOutOfBoundsException e) {
                    line += " " + name(e);
                }
            }
            System.out.println(line);
        }
        // A store out of bounds changes nothing.
        try {
            i[3] = 99;
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("after bad store " + i[0] + " " + i[1] + " " + i[2]);
        }
        try {
            int[] empty = new int[0];
            empty[0] = 1;
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("empty array store: " + name(e));
        }

        // aastore checks the element type of the array object.
        Object[] asObjects = str;
        Object[] values = { null, "string", new Object(), new Integer(3), new String[0], new StringBuffer("sb") };
        for (int k = 0; k < values.length; k++) {
            try {
                asObjects[0] = values[k];
                System.out.println("String[] store " + k + " ok " + asObjects[0]);
            } catch (ArrayStoreException e) {
                System.out.println("String[] store " + k + ": " + name(e) + ", element still " + asObjects[0]);
            }
        }
        Object[] numbers = new Number[2];
        Object[] candidates = { new Integer(1), new Long(2), "three", new Object[0] };
        for (int k = 0; k < candidates.length; k++) {
            try {
                numbers[1] = candidates[k];
                System.out.println("Number[] store " + k + " ok");
            } catch (ArrayStoreException e) {
                System.out.println("Number[] store " + k + ": " + name(e));
            }
        }
        Object[][] grid = new Cloneable[2][];
        try {
            grid[0] = new int[1][];
            System.out.println("Cloneable[] takes int[][]");
            ((Object[]) grid)[1] = new int[2];
            System.out.println("Cloneable[] takes int[]");
            ((Object[]) grid)[1] = "no";
            System.out.println("Cloneable[] takes a String");
        } catch (ArrayStoreException e) {
            System.out.println("Cloneable[]: " + name(e));
        }
        Runnable[] runs = new Runnable[1];
        Object[] runsAsObjects = runs;
        try {
            runsAsObjects[0] = new Thread();
            System.out.println("Runnable[] takes a Thread");
            runsAsObjects[0] = new Object();
            System.out.println("Runnable[] takes an Object");
        } catch (ArrayStoreException e) {
            System.out.println("Runnable[]: " + name(e));
        }

        // Clones are copies.
        int[] orig = { 1, 2, 3 };
        int[] copy = (int[]) orig.clone();
        copy[0] = 100;
        String[] sorig = { "a", "b" };
        String[] scopy = (String[]) sorig.clone();
        scopy[1] = "z";
        System.out.println("clone " + orig[0] + " " + copy[0] + " " + copy.length + " " + sorig[1] + " " + scopy[1]
            + " " + (scopy.getClass() == sorig.getClass()));

        // System.arraycopy: overlapping copies, partial copies that stop at
        // the first element of the wrong type, and every kind of misuse.
        int[] ov = { 0, 1, 2, 3, 4, 5, 6, 7 };
        System.arraycopy(ov, 0, ov, 2, 5);
        String line = "overlap up:";
        for (int k = 0; k < ov.length; k++)
            line += " " + ov[k];
        System.arraycopy(ov, 3, ov, 0, 5);
        line += " | down:";
        for (int k = 0; k < ov.length; k++)
            line += " " + ov[k];
        System.out.println(line);
        Object[] srcObjs = { "a", "b", new Integer(1), "c" };
        String[] dstStrs = new String[4];
        try {
            System.arraycopy(srcObjs, 0, dstStrs, 0, 4);
            System.out.println("mixed copy finished");
        } catch (ArrayStoreException e) {
            System.out.println("mixed copy: " + name(e) + " copied " + dstStrs[0] + " " + dstStrs[1] + " " + dstStrs[2]
                + " " + dstStrs[3]);
        }
        int[] ia = new int[4];
        long[] la = new long[4];
        for (int k = 0; k < 9; k++) {
            try {
                switch (k) {
                case 0: System.arraycopy(null, 0, ia, 0, 1); break;
                case 1: System.arraycopy(ia, 0, null, 0, 1); break;
                case 2: System.arraycopy(ia, 0, la, 0, 1); break;
                case 3: System.arraycopy(ia, -1, ia, 0, 1); break;
                case 4: System.arraycopy(ia, 0, ia, 2, 3); break;
                case 5: System.arraycopy(ia, 0, ia, 0, -1); break;
                case 6: System.arraycopy("not an array", 0, ia, 0, 1); break;
                case 7: System.arraycopy(ia, 4, ia, 0, 0); break;
                default: System.arraycopy(srcObjs, 0, ia, 0, 1); break;
                }
                System.out.println("arraycopy " + k + " ok");
            } catch (RuntimeException e) {
                System.out.println("arraycopy " + k + ": " + name(e));
            }
        }
        // Null arrays.
        int[] nullInts = null;
        Object[] nullObjs = null;
        for (int k = 0; k < 4; k++) {
            try {
                switch (k) {
                case 0: System.out.println(nullInts.length); break;
                case 1: nullInts[0] = 1; break;
                case 2: System.out.println(nullObjs[0]); break;
                default: nullObjs[0] = null; break;
                }
            } catch (NullPointerException e) {
                System.out.println("null array " + k + ": " + name(e));
            }
        }
        // Negative sizes.
        int[] sizes = { -1, Integer.MIN_VALUE };
        for (int k = 0; k < sizes.length; k++) {
            for (int t = 0; t < 4; t++) {
                try {
                    Object a;
                    switch (t) {
                    case 0: a = new byte[sizes[k]]; break;
                    case 1: a = new long[sizes[k]]; break;
                    case 2: a = new String[sizes[k]]; break;
                    default: a = new int[sizes[k]][]; break;
                    }
                    System.out.println("negative size made " + a);
                } catch (NegativeArraySizeException e) {
                    System.out.println("size " + sizes[k] + " type " + t + ": " + name(e));
                }
            }
        }
    }
}
