// java.lang.reflect.Array: new arrays of primitive, reference and array
// component types (one and several dimensions, zero lengths), lengths,
// element access with boxing and widening, and the refused cases.
import java.lang.reflect.Array;

public class ReflectArray {
    interface Action {
        Object run();
    }

    static void attempt(String what, Action a) {
        try {
            Object r = a.run();
            System.out.println(what + " -> " + r);
        } catch (RuntimeException e) {
            System.out.println(what + " -> " + e.getClass().getName());
        }
    }

    public static void main(String[] args) {
        final int[] ints = (int[]) Array.newInstance(int.class, 3);
        System.out.println("int[] " + ints.length + " " + ints[0]);
        final String[] strings = (String[]) Array.newInstance(String.class, 2);
        System.out.println("String[] " + strings.length + " " + strings[1]);
        Object[] rows = (Object[]) Array.newInstance(int[].class, 3);
        System.out.println(rows.getClass().getName() + " " + rows.length + " " + rows[2]);
        int[][][] cube = (int[][][]) Array.newInstance(int.class, new int[] {2, 0, 5});
        System.out.println("int[2][0][] " + cube.length + " " + cube[0].length + " " + cube[1].length);
        String[][] grid = (String[][]) Array.newInstance(String.class, new int[] {2, 3});
        System.out.println(grid.getClass().getName() + " " + grid.length + " " + grid[1].length + " " + grid[1][2]);
        double[][] dd = (double[][]) Array.newInstance(double[].class, new int[] {4});
        System.out.println(dd.getClass().getName() + " " + dd.length + " " + dd[3]);
        long[][] ll = (long[][]) Array.newInstance(long.class, new int[] {1, 2});
        System.out.println(ll.getClass().getName() + " " + ll[0].length + " " + ll[0][1]);
        attempt("newInstance -1", new Action() { public Object run() { return Array.newInstance(int.class, -1); } });
        attempt("newInstance {3, -1}", new Action() { public Object run() { return Array.newInstance(int.class, new int[] {3, -1}); } });
        attempt("newInstance {}", new Action() { public Object run() { return Array.newInstance(int.class, new int[0]); } });
        attempt("newInstance null class", new Action() { public Object run() { return Array.newInstance(null, 1); } });
        attempt("newInstance void", new Action() { public Object run() { return Array.newInstance(void.class, 1); } });

        final byte[] bytes = new byte[] {-1, 2};
        final char[] chars = new char[] {'\uffff'};
        attempt("getLength int[]", new Action() { public Object run() { return new Integer(Array.getLength(ints)); } });
        attempt("getLength String", new Action() { public Object run() { return new Integer(Array.getLength("s")); } });
        attempt("getLength null", new Action() { public Object run() { return new Integer(Array.getLength(null)); } });
        attempt("getInt byte[]", new Action() { public Object run() { return new Integer(Array.getInt(bytes, 0)); } });
        attempt("getDouble byte[]", new Action() { public Object run() { return new Double(Array.getDouble(bytes, 1)); } });
        attempt("getChar byte[]", new Action() { public Object run() { return new Character(Array.getChar(bytes, 0)); } });
        attempt("getLong char[]", new Action() { public Object run() { return new Long(Array.getLong(chars, 0)); } });
        attempt("getShort char[]", new Action() { public Object run() { return new Short(Array.getShort(chars, 0)); } });
        attempt("getInt index -1", new Action() { public Object run() { return new Integer(Array.getInt(ints, -1)); } });
        attempt("getInt index 3", new Action() { public Object run() { return new Integer(Array.getInt(ints, 3)); } });
        attempt("getInt null", new Action() { public Object run() { return new Integer(Array.getInt(null, 0)); } });
        attempt("get int[]", new Action() { public Object run() { Object o = Array.get(ints, 1); return o + " " + o.getClass().getName(); } });
        attempt("get byte[]", new Action() { public Object run() { Object o = Array.get(bytes, 0); return o + " " + o.getClass().getName(); } });
        attempt("get char[]", new Action() { public Object run() { Object o = Array.get(chars, 0); return o.getClass().getName(); } });
        attempt("get String[] null element", new Action() { public Object run() { return Array.get(strings, 0); } });
        attempt("get index 2", new Action() { public Object run() { return Array.get(strings, 2); } });

        attempt("setInt", new Action() { public Object run() { Array.setInt(ints, 0, -9); return new Integer(ints[0]); } });
        attempt("setShort into int[]", new Action() { public Object run() { Array.setShort(ints, 1, (short) -2); return new Integer(ints[1]); } });
        attempt("setChar into int[]", new Action() { public Object run() { Array.setChar(ints, 2, '\uffff'); return new Integer(ints[2]); } });
        attempt("setLong into int[]", new Action() { public Object run() { Array.setLong(ints, 0, 1L); return new Integer(ints[0]); } });
        attempt("setByte into char[]", new Action() { public Object run() { Array.setByte(chars, 0, (byte) 1); return new Integer(chars[0]); } });
        final double[] doubles = new double[1];
        attempt("setFloat into double[]", new Action() { public Object run() { Array.setFloat(doubles, 0, 0.5f); return new Double(doubles[0]); } });
        attempt("setLong into double[]", new Action() { public Object run() { Array.setLong(doubles, 0, 1L << 53); return new Double(doubles[0]); } });
        attempt("setInt into String[]", new Action() { public Object run() { Array.setInt(strings, 0, 1); return strings[0]; } });
        attempt("setInt index 3", new Action() { public Object run() { Array.setInt(ints, 3, 1); return null; } });
        attempt("set int[] Short", new Action() { public Object run() { Array.set(ints, 0, new Short((short) 12)); return new Integer(ints[0]); } });
        attempt("set int[] Long", new Action() { public Object run() { Array.set(ints, 0, new Long(12)); return new Integer(ints[0]); } });
        attempt("set int[] String", new Action() { public Object run() { Array.set(ints, 0, "12"); return new Integer(ints[0]); } });
        attempt("set String[] String", new Action() { public Object run() { Array.set(strings, 1, "one"); return strings[1]; } });
        attempt("set String[] Integer", new Action() { public Object run() { Array.set(strings, 1, new Integer(1)); return strings[1]; } });
        attempt("set String[] null", new Action() { public Object run() { Array.set(strings, 1, null); return strings[1]; } });
        attempt("set index -1", new Action() { public Object run() { Array.set(strings, -1, "x"); return null; } });
        attempt("set Object", new Action() { public Object run() { Array.set(new Object(), 0, "x"); return null; } });
        final Object[] objects = new Object[1];
        attempt("set Object[] int[]", new Action() { public Object run() { Array.set(objects, 0, ints); return objects[0] == ints ? "same" : "other"; } });
    }
}
