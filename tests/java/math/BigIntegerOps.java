// BigInteger arithmetic, division, modular and bit operations, conversions
// and parsing over a table of edge operands and seeded random ones; bad
// input gives the documented exceptions.
import java.math.BigInteger;
import java.util.Random;

public class BigIntegerOps {
    static BigInteger[] operands() {
        String[] edge = {
            "0", "1", "-1", "2", "-2", "3", "7", "-10", "255", "256", "-256",
            "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
            "4294967296", "-4294967296", "9223372036854775807", "9223372036854775808",
            "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
            "18446744073709551616", "340282366920938463463374607431768211455",
            "-340282366920938463463374607431768211456",
            "123456789012345678901234567890123456789012345678901234567890",
        };
        Random rnd = new Random(20261227L);
        BigInteger[] r = new BigInteger[edge.length + 14];
        for (int i = 0; i < edge.length; i++) {
            r[i] = new BigInteger(edge[i]);
        }
        int[] bits = { 5, 31, 32, 33, 63, 64, 65, 100, 127, 128, 200, 333, 512, 1000 };
        for (int i = 0; i < bits.length; i++) {
            BigInteger b = new BigInteger(bits[i], rnd);
            r[edge.length + i] = (i % 3 == 1) ? b.negate() : b;
        }
        return r;
    }

    static String t(Throwable e) {
        return e.getClass().getName();
    }

    public static void main(String[] args) {
        BigInteger[] v = operands();
        for (int i = 0; i < v.length; i++) {
            BigInteger a = v[i];
            System.out.println("a=" + a + " hex=" + a.toString(16) + " r7=" + a.toString(7)
                + " r36=" + a.toString(36) + " bl=" + a.bitLength() + " bc=" + a.bitCount()
                + " low=" + a.getLowestSetBit() + " sig=" + a.signum()
                + " int=" + a.intValue() + " long=" + a.longValue()
                + " dbl=" + Long.toHexString(Double.doubleToLongBits(a.doubleValue()))
                + " flt=" + Integer.toHexString(Float.floatToIntBits(a.floatValue())));
            byte[] b = a.toByteArray();
            StringBuffer sb = new StringBuffer();
            for (int k = 0; k < b.length; k++) {
                sb.append(Integer.toHexString(b[k] & 0xff)).append(' ');
            }
            System.out.println("  bytes=" + sb + "back=" + new BigInteger(b).equals(a)
                + " mag=" + new BigInteger(a.signum(), a.abs().toByteArray())
                + " neg=" + a.negate() + " abs=" + a.abs() + " not=" + a.not()
                + " sq=" + a.pow(2) + " p5=" + a.pow(5) + " p0=" + a.pow(0));
            System.out.println("  shl=" + a.shiftLeft(1) + "," + a.shiftLeft(37) + "," + a.shiftLeft(-3)
                + " shr=" + a.shiftRight(1) + "," + a.shiftRight(33) + "," + a.shiftRight(200)
                + " bits=" + a.testBit(0) + a.testBit(31) + a.testBit(64) + a.testBit(300)
                + " set=" + a.setBit(3) + "," + a.setBit(70) + " clr=" + a.clearBit(0) + "," + a.clearBit(65)
                + " flip=" + a.flipBit(1) + "," + a.flipBit(99));
            System.out.println("  reparse=" + new BigInteger(a.toString(16), 16).equals(a)
                + new BigInteger(a.toString(2), 2).equals(a) + new BigInteger(a.toString(36), 36).equals(a)
                + " prime=" + a.isProbablePrime(40));
            for (int j = 0; j < v.length; j += (i % 4) + 1) {
                BigInteger c = v[j];
                StringBuffer line = new StringBuffer();
                line.append("  [" + j + "] add=" + a.add(c) + " sub=" + a.subtract(c) + " mul=" + a.multiply(c));
                line.append(" and=" + a.and(c) + " or=" + a.or(c) + " xor=" + a.xor(c) + " andNot=" + a.andNot(c));
                line.append(" cmp=" + a.compareTo(c) + " eq=" + a.equals(c) + " min=" + a.min(c) + " max=" + a.max(c));
                line.append(" gcd=" + a.gcd(c));
                try {
                    BigInteger[] qr = a.divideAndRemainder(c);
                    line.append(" div=" + qr[0] + " rem=" + qr[1] + " d=" + a.divide(c) + " r=" + a.remainder(c));
                } catch (ArithmeticException e) {
                    line.append(" div:" + t(e));
                }
                try {
                    line.append(" mod=" + a.mod(c));
                } catch (ArithmeticException e) {
                    line.append(" mod:" + t(e));
                }
                try {
                    line.append(" inv=" + a.modInverse(c));
                } catch (ArithmeticException e) {
                    line.append(" inv:" + t(e));
                }
                try {
                    line.append(" pow=" + a.modPow(v[(i + j) % 20].abs(), c));
                    line.append(" npow=" + a.modPow(BigInteger.valueOf(-3), c));
                } catch (ArithmeticException e) {
                    line.append(" pow:" + t(e));
                }
                System.out.println(line);
            }
        }
        // hash codes agree for equal values built different ways
        System.out.println("hash " + (new BigInteger("-12345678901234567890").hashCode()
            == BigInteger.valueOf(-1234567890123456789L).multiply(BigInteger.valueOf(10)).hashCode()));
        System.out.println("valueOf " + BigInteger.valueOf(Long.MIN_VALUE) + " " + BigInteger.valueOf(Long.MAX_VALUE)
            + " " + (BigInteger.valueOf(0) == BigInteger.ZERO ? "same" : "equal:" + BigInteger.valueOf(0).equals(BigInteger.ZERO))
            + " " + BigInteger.ONE);

        // primes: known primes, Carmichael numbers, Mersenne numbers
        String[] pr = { "2", "3", "4", "561", "1105", "41041", "2147483647", "4294967297",
            "2305843009213693951", "618970019642690137449562111", "618970019642690137449562113",
            "170141183460469231731687303715884105727", "-7", "1", "0" };
        for (int i = 0; i < pr.length; i++) {
            System.out.println("prime " + pr[i] + " " + new BigInteger(pr[i]).isProbablePrime(50)
                + " " + new BigInteger(pr[i]).isProbablePrime(0));
        }
        Random rnd = new Random(7);
        for (int bits = 2; bits < 80; bits += 11) {
            BigInteger p = new BigInteger(bits, 30, rnd);
            BigInteger q = BigInteger.probablePrime(bits, rnd);
            System.out.println("gen " + bits + " " + p.bitLength() + " " + q.bitLength() + " "
                + p.isProbablePrime(50) + " " + q.isProbablePrime(50));
        }
        // parsing
        String[][] parse = { { "0", "10" }, { "-0", "10" }, { "00012", "10" }, { "zz", "36" },
            { "-ffffffffffffffffffff", "16" }, { "1010101010101010101010101010101010101", "2" },
            { "", "10" }, { "-", "10" }, { "12a", "10" }, { "1 2", "10" }, { "12", "1" },
            { "12", "37" }, { "--1", "10" }, { "1-", "10" }, { "\u0661\u0662", "10" } };
        for (int i = 0; i < parse.length; i++) {
            try {
                System.out.println("parse " + new BigInteger(parse[i][0], Integer.parseInt(parse[i][1])));
            } catch (NumberFormatException e) {
                System.out.println("parse " + i + " " + t(e));
            }
        }
        try {
            new BigInteger(new byte[0]);
        } catch (NumberFormatException e) {
            System.out.println("bytes " + t(e));
        }
        try {
            new BigInteger(2, new byte[] { 1 });
        } catch (NumberFormatException e) {
            System.out.println("signum " + t(e));
        }
        try {
            new BigInteger(0, new byte[] { 1 });
        } catch (NumberFormatException e) {
            System.out.println("mismatch " + t(e));
        }
        System.out.println("zero mag " + new BigInteger(0, new byte[] { 0, 0 }) + " " + new BigInteger(-1, new byte[] { 0, 0, 5 }));
        Object[] bad = { "pow", "bit", "shift", "rand", "prime" };
        for (int i = 0; i < bad.length; i++) {
            try {
                switch (i) {
                case 0: BigInteger.ONE.pow(-1); break;
                case 1: BigInteger.ONE.testBit(-1); break;
                case 2: BigInteger.ONE.setBit(-5); break;
                case 3: new BigInteger(-1, new Random(1)); break;
                default: BigInteger.probablePrime(1, new Random(1)); break;
                }
                System.out.println(bad[i] + " no exception");
            } catch (RuntimeException e) {
                System.out.println(bad[i] + " " + t(e));
            }
        }
        Random r2 = new Random(99);
        for (int i = 0; i < 6; i++) {
            System.out.println("rand " + new BigInteger(i * 13, r2));
        }
    }
}
