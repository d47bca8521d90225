// BigDecimal parsing, exact conversion of doubles, arithmetic with scales,
// division and setScale under every rounding mode, point moves, comparison
// and conversions; bad input gives the documented exceptions.
import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Random;

public class BigDecimalOps {
    static final String[] MODES = { "UP", "DOWN", "CEILING", "FLOOR", "HALF_UP", "HALF_DOWN",
        "HALF_EVEN", "UNNECESSARY" };

    // the plain form where both notations agree, else unscaled value and scale
    static String s(BigDecimal d) {
        int prec = d.unscaledValue().abs().toString().length();
        String core = d.unscaledValue() + "/" + d.scale();
        if (prec - 1 - d.scale() >= -6 && d.signum() != 0 || d.signum() == 0 && d.scale() <= 6) {
            return d.toString() + "[" + core + "]";
        }
        return "[" + core + "]";
    }

    static String t(Throwable e) {
        return e.getClass().getName();
    }

    public static void main(String[] args) {
        String[] text = { "0", "0.00", "1", "-1", "1.5", "-1.5", "2.5", "-2.5", "0.5", "-0.5",
            "1.05", "-1.05", "1.15", "2.449", "-2.451", "0.001", "123.456", "-123.456",
            "99.995", "1000000", "3.14159265358979323846264338327950288419716939937510",
            "-0.000123", "12345678901234567890.0987654321", "1.2345e2", "-1.2345E+2", "5e-3",
            "7.25E1", "1e0", ".5", "-.75", "4.", "00012.3400" };
        BigDecimal[] v = new BigDecimal[text.length];
        for (int i = 0; i < text.length; i++) {
            v[i] = new BigDecimal(text[i]);
            System.out.println("parse " + text[i] + " = " + s(v[i]));
        }
        for (int i = 0; i < v.length; i++) {
            BigDecimal a = v[i];
            System.out.println("a=" + s(a) + " neg=" + s(a.negate()) + " abs=" + s(a.abs()) + " sig=" + a.signum()
                + " bi=" + a.toBigInteger() + " long=" + a.longValue() + " int=" + a.intValue()
                + " dbl=" + Long.toHexString(Double.doubleToLongBits(a.doubleValue()))
                + " flt=" + Integer.toHexString(Float.floatToIntBits(a.floatValue()))
                + " l3=" + s(a.movePointLeft(3)) + " r2=" + s(a.movePointRight(2)) + " r9=" + s(a.movePointRight(9))
                + " l-1=" + s(a.movePointLeft(-1)));
            StringBuffer sc = new StringBuffer("  setScale");
            for (int newScale = 0; newScale <= 4; newScale += 2) {
                for (int m = 0; m < 8; m++) {
                    try {
                        sc.append(" " + newScale + MODES[m] + "=" + s(a.setScale(newScale, m)));
                    } catch (ArithmeticException e) {
                        sc.append(" " + newScale + MODES[m] + ":" + t(e));
                    }
                }
            }
            try {
                sc.append(" plain6=" + s(a.setScale(6)));
            } catch (ArithmeticException e) {
                sc.append(" plain6:" + t(e));
            }
            System.out.println(sc);
            for (int j = 0; j < v.length; j += 3) {
                BigDecimal b = v[j];
                StringBuffer line = new StringBuffer("  [" + j + "] add=" + s(a.add(b)) + " sub=" + s(a.subtract(b))
                    + " mul=" + s(a.multiply(b)) + " cmp=" + a.compareTo(b) + " eq=" + a.equals(b)
                    + " min=" + s(a.min(b)) + " max=" + s(a.max(b)));
                for (int m = 0; m < 8; m++) {
                    try {
                        line.append(" " + MODES[m] + "=" + s(a.divide(b, 3, m)) + "," + s(a.divide(b, m)));
                    } catch (ArithmeticException e) {
                        line.append(" " + MODES[m] + ":" + t(e));
                    }
                }
                System.out.println(line);
            }
        }
        // exact doubles
        double[] ds = { 0.0, -0.0, 1.0, 0.1, -0.1, 0.5, 2.0, 1e10, 1e-5, 123.456, Double.MAX_VALUE,
            Double.MIN_VALUE, 1.0 / 3, -2.5, 4503599627370497.0 };
        for (int i = 0; i < ds.length; i++) {
            BigDecimal d = new BigDecimal(ds[i]);
            System.out.println("double " + i + " " + s(d) + " back="
                + (Double.doubleToLongBits(d.doubleValue()) == Double.doubleToLongBits(ds[i] == 0 ? 0.0 : ds[i])));
        }
        // random operands and scales
        Random rnd = new Random(1234);
        for (int i = 0; i < 40; i++) {
            BigDecimal a = new BigDecimal(new BigInteger(1 + rnd.nextInt(150), rnd).subtract(BigInteger.valueOf(rnd.nextInt(1000))), rnd.nextInt(20));
            BigDecimal b = new BigDecimal(new BigInteger(1 + rnd.nextInt(90), rnd).add(BigInteger.ONE), rnd.nextInt(12));
            if (rnd.nextBoolean()) {
                b = b.negate();
            }
            int scale = rnd.nextInt(25);
            StringBuffer line = new StringBuffer("rnd " + s(a) + " " + s(b));
            for (int m = 0; m < 7; m++) {
                line.append(" " + s(a.divide(b, scale, m)));
            }
            line.append(" " + s(a.multiply(b).setScale(scale, BigDecimal.ROUND_HALF_EVEN)));
            System.out.println(line);
        }
        System.out.println("valueOf " + s(BigDecimal.valueOf(-12345, 3)) + " " + s(BigDecimal.valueOf(Long.MIN_VALUE))
            + " " + s(new BigDecimal(BigInteger.valueOf(77))) + " " + s(new BigDecimal(BigInteger.valueOf(-77), 5)));
        System.out.println("equal-compare " + new BigDecimal("2.0").equals(new BigDecimal("2.00"))
            + " " + new BigDecimal("2.0").compareTo(new BigDecimal("2.00"))
            + " " + (new BigDecimal("2.0").hashCode() == new BigDecimal("2.0").hashCode()));
        // bad input
        String[] bad = { "", "-", ".", "1..2", "1.2.3", "abc", "1e", "1e+", "e5", "1 ", " 1", "1,5", "--1",
            "1e1.5", "0x10" };
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println("bad " + i + " " + s(new BigDecimal(bad[i])));
            } catch (NumberFormatException e) {
                System.out.println("bad " + i + " " + t(e));
            }
        }
        for (int i = 0; i < 6; i++) {
            try {
                switch (i) {
                case 0: new BigDecimal(Double.NaN); break;
                case 1: new BigDecimal(Double.POSITIVE_INFINITY); break;
                case 2: BigDecimal.valueOf(1).divide(BigDecimal.valueOf(0), 2); break;
                case 3: BigDecimal.valueOf(1).setScale(2, 8); break;
                case 4: BigDecimal.valueOf(1).divide(BigDecimal.valueOf(3), 2, -1); break;
                default: BigDecimal.valueOf(1).divide(BigDecimal.valueOf(0), 2, BigDecimal.ROUND_UP); break;
                }
                System.out.println("err " + i + " none");
            } catch (RuntimeException e) {
                System.out.println("err " + i + " " + t(e));
            }
        }
    }
}
