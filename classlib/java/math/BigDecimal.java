package java.math;

/**
 * Immutable signed decimals: an unscaled BigInteger and a non-negative
 * scale, the value being unscaled / 10^scale.
 */
public class BigDecimal extends Number implements Comparable {
    private static final long serialVersionUID = 6108874887143696463L;

    public static final int ROUND_UP = 0;
    public static final int ROUND_DOWN = 1;
    public static final int ROUND_CEILING = 2;
    public static final int ROUND_FLOOR = 3;
    public static final int ROUND_HALF_UP = 4;
    public static final int ROUND_HALF_DOWN = 5;
    public static final int ROUND_HALF_EVEN = 6;
    public static final int ROUND_UNNECESSARY = 7;

    private static final BigInteger TEN = BigInteger.valueOf(10);

    private final BigInteger intVal;
    private final int scale;

    public BigDecimal(String val) {
        int len = val.length();
        int pos = 0;
        boolean neg = false;
        if (pos < len && val.charAt(pos) == '-') {
            neg = true;
            pos++;
        }
        StringBuffer digits = new StringBuffer(len);
        int fraction = 0;
        boolean point = false;
        int ndigits = 0;
        for (; pos < len; pos++) {
            char c = val.charAt(pos);
            if (c == '.') {
                if (point) {
                    throw new NumberFormatException();
                }
                point = true;
            } else if (c == 'e' || c == 'E') {
                break;
            } else {
                int d = Character.digit(c, 10);
                if (d < 0) {
                    throw new NumberFormatException();
                }
                digits.append((char) ('0' + d));
                ndigits++;
                if (point) {
                    fraction++;
                }
            }
        }
        if (ndigits == 0) {
            throw new NumberFormatException();
        }
        long exp = 0;
        if (pos < len) {
            pos++;       // the 'e'
            if (pos < len && (val.charAt(pos) == '-' || val.charAt(pos) == '+')) {
                pos++;
            }
            if (pos == len) {
                throw new NumberFormatException();
            }
            int start = pos;
            for (; pos < len; pos++) {
                int d = Character.digit(val.charAt(pos), 10);
                if (d < 0) {
                    throw new NumberFormatException();
                }
                exp = exp * 10 + d;
                if (exp > Integer.MAX_VALUE) {
                    throw new NumberFormatException();
                }
            }
            if (val.charAt(start - 1) == '-') {
                exp = -exp;
            }
        }
        BigInteger v = new BigInteger(digits.toString());
        long sc = fraction - exp;
        if (sc < 0) {
            if (sc < Integer.MIN_VALUE) {
                throw new NumberFormatException();
            }
            v = v.multiply(TEN.pow((int) -sc));
            sc = 0;
        }
        if (sc > Integer.MAX_VALUE) {
            throw new NumberFormatException();
        }
        intVal = neg ? v.negate() : v;
        scale = (int) sc;
    }

    public BigDecimal(double val) {
        if (Double.isNaN(val) || Double.isInfinite(val)) {
            throw new NumberFormatException("Infinite or NaN");
        }
        long bits = Double.doubleToLongBits(val);
        int e = (int) ((bits >> 52) & 0x7ff);
        long m = bits & ((1L << 52) - 1);
        if (e == 0) {
            e = 1;
        } else {
            m |= 1L << 52;
        }
        e -= 1075;
        if (m == 0) {
            intVal = BigInteger.ZERO;
            scale = 0;
            return;
        }
        while ((m & 1) == 0) {
            m >>= 1;
            e++;
        }
        BigInteger v = BigInteger.valueOf(m);
        int sc = 0;
        if (e >= 0) {
            v = v.shiftLeft(e);
        } else {
            // m / 2^k == m * 5^k / 10^k
            v = v.multiply(BigInteger.valueOf(5).pow(-e));
            sc = -e;
        }
        intVal = bits < 0 ? v.negate() : v;
        scale = sc;
    }

    public BigDecimal(BigInteger val) {
        this(val, 0);
    }

    public BigDecimal(BigInteger unscaledVal, int scale) {
        if (scale < 0) {
            throw new NumberFormatException("Negative scale");
        }
        if (unscaledVal == null) {
            throw new NullPointerException();
        }
        this.intVal = unscaledVal;
        this.scale = scale;
    }

    public static BigDecimal valueOf(long unscaledVal, int scale) {
        return new BigDecimal(BigInteger.valueOf(unscaledVal), scale);
    }

    public static BigDecimal valueOf(long val) {
        return valueOf(val, 0);
    }

    // ---- arithmetic ---------------------------------------------------------

    private static BigInteger tenPow(int n) {
        return TEN.pow(n);
    }

    private static BigInteger upscale(BigInteger v, int by) {
        return by == 0 ? v : v.multiply(tenPow(by));
    }

    public BigDecimal add(BigDecimal val) {
        int s = Math.max(scale, val.scale);
        return new BigDecimal(upscale(intVal, s - scale).add(upscale(val.intVal, s - val.scale)), s);
    }

    public BigDecimal subtract(BigDecimal val) {
        return add(val.negate());
    }

    public BigDecimal multiply(BigDecimal val) {
        long s = (long) scale + val.scale;
        if (s > Integer.MAX_VALUE) {
            throw new ArithmeticException("Overflow");
        }
        return new BigDecimal(intVal.multiply(val.intVal), (int) s);
    }

    private static void checkMode(int roundingMode) {
        if (roundingMode < ROUND_UP || roundingMode > ROUND_UNNECESSARY) {
            throw new IllegalArgumentException("Invalid rounding mode");
        }
    }

    /* num / den rounded to an integer by the mode. */
    private static BigInteger divideRound(BigInteger num, BigInteger den, int mode) {
        BigInteger[] qr = num.divideAndRemainder(den);
        BigInteger q = qr[0];
        BigInteger r = qr[1];
        if (r.signum() == 0) {
            return q;
        }
        int sign = num.signum() * den.signum();
        int half = r.abs().shiftLeft(1).compareTo(den.abs());
        boolean up;
        switch (mode) {
        case ROUND_UP:
            up = true;
            break;
        case ROUND_DOWN:
            up = false;
            break;
        case ROUND_CEILING:
            up = sign > 0;
            break;
        case ROUND_FLOOR:
            up = sign < 0;
            break;
        case ROUND_HALF_UP:
            up = half >= 0;
            break;
        case ROUND_HALF_DOWN:
            up = half > 0;
            break;
        case ROUND_HALF_EVEN:
            up = half > 0 || (half == 0 && q.testBit(0));
            break;
        default:
            throw new ArithmeticException("Rounding necessary");
        }
        return up ? q.add(BigInteger.valueOf(sign)) : q;
    }

    public BigDecimal divide(BigDecimal val, int scale, int roundingMode) {
        checkMode(roundingMode);
        if (scale < 0) {
            throw new ArithmeticException("Negative scale");
        }
        if (val.intVal.signum() == 0) {
            throw new ArithmeticException("Division by zero");
        }
        // this / val at the scale: (a * 10^(scale + vs - ts)) / b
        long shift = (long) scale + val.scale - this.scale;
        BigInteger num = intVal;
        BigInteger den = val.intVal;
        if (shift >= 0) {
            num = upscale(num, (int) shift);
        } else {
            den = upscale(den, (int) -shift);
        }
        return new BigDecimal(divideRound(num, den, roundingMode), scale);
    }

    public BigDecimal divide(BigDecimal val, int roundingMode) {
        return divide(val, scale, roundingMode);
    }

    public BigDecimal abs() {
        return signum() < 0 ? negate() : this;
    }

    public BigDecimal negate() {
        return new BigDecimal(intVal.negate(), scale);
    }

    public int signum() {
        return intVal.signum();
    }

    public int scale() {
        return scale;
    }

    public BigInteger unscaledValue() {
        return intVal;
    }

    public BigDecimal setScale(int scale, int roundingMode) {
        checkMode(roundingMode);
        if (scale < 0) {
            throw new ArithmeticException("Negative scale");
        }
        if (scale >= this.scale) {
            return new BigDecimal(upscale(intVal, scale - this.scale), scale);
        }
        return new BigDecimal(divideRound(intVal, tenPow(this.scale - scale), roundingMode), scale);
    }

    public BigDecimal setScale(int scale) {
        return setScale(scale, ROUND_UNNECESSARY);
    }

    public BigDecimal movePointLeft(int n) {
        long s = (long) scale + n;
        if (s >= 0) {
            if (s > Integer.MAX_VALUE) {
                throw new ArithmeticException("Underflow");
            }
            return new BigDecimal(intVal, (int) s);
        }
        return new BigDecimal(upscale(intVal, (int) -s), 0);
    }

    public BigDecimal movePointRight(int n) {
        return movePointLeft(-n);
    }

    // ---- comparison ---------------------------------------------------------

    public int compareTo(BigDecimal val) {
        int s = Math.max(scale, val.scale);
        return upscale(intVal, s - scale).compareTo(upscale(val.intVal, s - val.scale));
    }

    public int compareTo(Object o) {
        return compareTo((BigDecimal) o);
    }

    public boolean equals(Object x) {
        if (!(x instanceof BigDecimal)) {
            return false;
        }
        BigDecimal d = (BigDecimal) x;
        return scale == d.scale && intVal.equals(d.intVal);
    }

    public BigDecimal min(BigDecimal val) {
        return compareTo(val) <= 0 ? this : val;
    }

    public BigDecimal max(BigDecimal val) {
        return compareTo(val) >= 0 ? this : val;
    }

    public int hashCode() {
        return 31 * intVal.hashCode() + scale;
    }

    // ---- conversion ---------------------------------------------------------

    public String toString() {
        String digits = intVal.abs().toString();
        StringBuffer sb = new StringBuffer(digits.length() + scale + 3);
        if (intVal.signum() < 0) {
            sb.append('-');
        }
        if (scale == 0) {
            sb.append(digits);
        } else if (digits.length() > scale) {
            int point = digits.length() - scale;
            sb.append(digits.substring(0, point)).append('.').append(digits.substring(point));
        } else {
            sb.append("0.");
            for (int i = digits.length(); i < scale; i++) {
                sb.append('0');
            }
            sb.append(digits);
        }
        return sb.toString();
    }

    public BigInteger toBigInteger() {
        return scale == 0 ? intVal : intVal.divide(tenPow(scale));
    }

    public long longValue() {
        return toBigInteger().longValue();
    }

    public int intValue() {
        return toBigInteger().intValue();
    }

    public float floatValue() {
        if (scale == 0) {
            return intVal.floatValue();
        }
        return Float.parseFloat(toString());
    }

    public double doubleValue() {
        if (scale == 0) {
            return intVal.doubleValue();
        }
        return Double.parseDouble(toString());
    }
}
