// Numbers to text and back: Double and Float text of a table of values,
// round trips of pseudo-random bit patterns (their text is not printed: the
// shortest digits of a few floats differ between implementations, so the
// check is that the text reads back as the same value), parsing of a table
// of strings with their NumberFormatExceptions, and integer text in every
// radix with its limits.
public class NumberText {
    static final double[] DOUBLES = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 100.0, 123.456, 1.0E-3, 1.0E-4, 9999999.0, 1.0E7,
        1.234E10, 1.0E21, 1.0E22, 1.0E-300, Math.PI, Math.E, Double.MAX_VALUE, Double.MIN_VALUE,
        2.2250738585072014E-308, Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY,
        4.9E-324, 1.7976931348623157E308, 0.30000000000000004, 1.0 / 3.0, 2.0 / 3.0, 1.0E-5,
    };
    static final float[] FLOATS = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 2.5f, 100.0f, 123.456f, 1.0E-3f, 1.0E-4f, 1.0E7f,
        3.4028235E38f, 1.4E-45f, Float.NaN, Float.POSITIVE_INFINITY,
        Float.NEGATIVE_INFINITY, 1.0f / 3.0f, 16777216.0f,
    };
    static final String[] PARSED = {
        "0", "-0", "1", "1.5", "-1.5e3", "1E10", "1e-10", ".5", "5.", "  12.25  ", "1.5f", "2.5d", "1.5F",
        "NaN", "Infinity", "-Infinity", "+Infinity", "1e400", "1e-400", "0.1e1", "00012", "-.25E+2",
        "", " ", "abc", "1e", "1.2.3", "--1", "1 2", "e5", "0x10", "Inf",
    };
    static final String[] INTS = {
        "0", "-0", "7", "-7", "2147483647", "-2147483648", "2147483648", "-2147483649", "007",
        "", "-", "12a", " 1", "1 ", "99999999999",
    };

    static long seed = 12345;

    static long next() {
        seed = seed * 6364136223846793005L + 1442695040888963407L;
        return seed;
    }

    public static void main(String[] args) {
        for (int i = 0; i < DOUBLES.length; i++) {
            double d = DOUBLES[i];
            System.out.println("double " + Double.toString(d) + " = " + String.valueOf(d)
                               + " reads back " + (Double.compare(Double.parseDouble(Double.toString(d)), d) == 0));
        }
        for (int i = 0; i < FLOATS.length; i++) {
            float f = FLOATS[i];
            System.out.println("float " + Float.toString(f)
                               + " reads back " + (Float.compare(Float.parseFloat(Float.toString(f)), f) == 0));
        }
        for (int i = 0; i < PARSED.length; i++) {
            String s = PARSED[i];
            String d, f;
            try {
                d = String.valueOf(Double.parseDouble(s));
            } catch (NumberFormatException e) {
                d = e.getClass().getName();
            }
            try {
                f = String.valueOf(Double.valueOf(s).doubleValue() == Float.valueOf(s).floatValue());
            } catch (NumberFormatException e) {
                f = e.getClass().getName();
            }
            System.out.println("parse [" + s + "]: " + d + ", float equal: " + f);
        }
        // The smallest normal float: its text has one digit more than it
        // needs in some implementations, so only its round trip is shown.
        float minNormal = Float.intBitsToFloat(0x00800000);
        System.out.println("smallest normal float reads back "
                           + (Float.parseFloat(Float.toString(minNormal)) == minNormal));
        int dBad = 0, fBad = 0, n = 200;
        for (int i = 0; i < n; i++) {
            double d = Double.longBitsToDouble(next());
            if (!Double.isNaN(d) && Double.parseDouble(Double.toString(d)) != d) {
                dBad++;
            }
            float f = Float.intBitsToFloat((int) (next() >>> 32));
            if (!Float.isNaN(f) && Float.parseFloat(Float.toString(f)) != f) {
                fBad++;
            }
        }
        System.out.println("random doubles that do not read back: " + dBad + " of " + n);
        System.out.println("random floats that do not read back: " + fBad + " of " + n);
        for (int i = 0; i < INTS.length; i++) {
            String s = INTS[i];
            String v;
            try {
                v = String.valueOf(Integer.parseInt(s));
            } catch (NumberFormatException e) {
                v = e.getClass().getName();
            }
            String l;
            try {
                l = String.valueOf(Long.parseLong(s));
            } catch (NumberFormatException e) {
                l = e.getClass().getName();
            }
            System.out.println("int [" + s + "]: " + v + ", long: " + l);
        }
        int[] values = { 0, 1, -1, 255, -255, 4096, Integer.MAX_VALUE, Integer.MIN_VALUE };
        int[] radixes = { 2, 8, 10, 16, 36, 1, 37 };
        for (int i = 0; i < values.length; i++) {
            int v = values[i];
            System.out.println(v + ": hex " + Integer.toHexString(v) + " octal " + Integer.toOctalString(v)
                               + " binary " + Integer.toBinaryString(v) + " long hex " + Long.toHexString(v));
            for (int j = 0; j < radixes.length; j++) {
                String t = Integer.toString(v, radixes[j]);
                String back;
                try {
                    back = String.valueOf(Integer.parseInt(t, radixes[j]));
                } catch (NumberFormatException e) {
                    back = e.getClass().getName();
                }
                System.out.println("  radix " + radixes[j] + ": " + t + " back " + back
                                   + ", long " + Long.toString(v * 3L, radixes[j]));
            }
        }
        String[][] radixParse = { { "ff", "16" }, { "-FF", "16" }, { "zz", "36" }, { "102", "2" },
                                  { "7fffffff", "16" }, { "80000000", "16" }, { "-80000000", "16" },
                                  { "11", "1" }, { "11", "37" } };
        for (int i = 0; i < radixParse.length; i++) {
            String v;
            try {
                v = String.valueOf(Integer.parseInt(radixParse[i][0], Integer.parseInt(radixParse[i][1])));
            } catch (NumberFormatException e) {
                v = e.getClass().getName();
            }
            System.out.println("parseInt(" + radixParse[i][0] + ", " + radixParse[i][1] + "): " + v);
        }
        System.out.println("decode: " + Integer.decode("0x1F") + " " + Integer.decode("-010") + " "
                           + Integer.decode("#ff") + " " + Long.decode("0X7fffffffffffffff"));
        System.out.println("byte and short: " + Byte.parseByte("-128") + " " + Short.parseShort("32767")
                           + " " + Byte.toString((byte) 200) + " " + Short.valueOf("-5"));
    }
}
