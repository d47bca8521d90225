// DecimalFormat by pattern over a table of values (doubles, longs, ties,
// negative zero, infinities, BigDecimal and BigInteger), the standard
// NumberFormat instances for English, parsing with positions, setters, and
// malformed patterns and unparseable text giving the documented exceptions.
import java.math.BigDecimal;
import java.math.BigInteger;
import java.text.DecimalFormat;
import java.text.DecimalFormatSymbols;
import java.text.FieldPosition;
import java.text.NumberFormat;
import java.text.ParseException;
import java.text.ParsePosition;
import java.util.Locale;

public class DecimalFormats {
    static String esc(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x20 || c > 0x7e) {
                String h = Integer.toHexString(c);
                sb.append("\\u");
                for (int k = h.length(); k < 4; k++) {
                    sb.append('0');
                }
                sb.append(h);
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    static String num(Number n) {
        return n == null ? "null" : n.getClass().getName() + ":" + n;
    }

    public static void main(String[] args) throws Exception {
        DecimalFormatSymbols us = new DecimalFormatSymbols(Locale.US);
        String[] patterns = { "#,##0.###", "0.00", "#.##", "000000", "#,##0.00;(#,##0.00)", "0.###E0",
            "00.###E0", "##0.#####E0", "0.0##%", "#\u2030", "'#'#", "\u00a4#,##0.00", "#,##,###",
            "0", "#", ".##", "#.", "0.0", "#,##0.0#;-#", "'x'0.0'y';'z'-0.0", "0.000E00", "##,##0.##" };
        double[] ds = { 0, -0.0, 1, -1, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.005, 1234.5678, -1234.5678,
            1e-7, 123456789.987, 1e15, 1e19, 9.995, 0.0001234, Double.MAX_VALUE, Double.MIN_VALUE,
            Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN, 12345678.9, 0.1, 2.0 / 3 };
        long[] ls = { 0, 1, -1, 999, 1000, -1234567, Long.MAX_VALUE, Long.MIN_VALUE };
        for (int p = 0; p < patterns.length; p++) {
            DecimalFormat f = new DecimalFormat(patterns[p], us);
            System.out.println("pattern " + esc(patterns[p]) + " -> " + esc(f.toPattern()) + " int " + f.getMinimumIntegerDigits()
                + "-" + f.getMaximumIntegerDigits() + " frac " + f.getMinimumFractionDigits() + "-" + f.getMaximumFractionDigits()
                + " group " + f.isGroupingUsed() + "/" + f.getGroupingSize() + " mult " + f.getMultiplier()
                + " affixes [" + esc(f.getPositivePrefix()) + "|" + esc(f.getPositiveSuffix()) + "|" + esc(f.getNegativePrefix())
                + "|" + esc(f.getNegativeSuffix()) + "] shown " + f.isDecimalSeparatorAlwaysShown());
            StringBuffer line = new StringBuffer(" ");
            for (int i = 0; i < ds.length; i++) {
                line.append(" ").append(esc(f.format(ds[i])));
            }
            System.out.println(line);
            line = new StringBuffer(" ");
            for (int i = 0; i < ls.length; i++) {
                line.append(" ").append(esc(f.format(ls[i])));
            }
            line.append(" big ").append(esc(f.format(new BigDecimal("-12345.678901234567890123"))));
            line.append(" ").append(esc(f.format(new BigInteger("123456789012345678901234567890"))));
            line.append(" ").append(esc(f.format(new Integer(42))));
            System.out.println(line);
            String[] texts = { "0", "1234.5", "-1234.5", "(1,234.50)", "1,234,567", "12%", "1.5E3", "-0", "x1.5y", "z-2.5y",
                "abc", "", "\u221e", "1.2345E-2", "#12", "\u00a41,234.56", "99\u2030" };
            line = new StringBuffer("  parse");
            for (int i = 0; i < texts.length; i++) {
                ParsePosition pp = new ParsePosition(0);
                Number n = f.parse(texts[i], pp);
                line.append(" ").append(esc(num(n))).append("@").append(pp.getIndex()).append("/").append(pp.getErrorIndex());
            }
            System.out.println(line);
        }
        // standard instances for English
        Locale[] locales = { Locale.US, Locale.ENGLISH, Locale.UK };
        for (int i = 0; i < locales.length; i++) {
            Locale l = locales[i];
            NumberFormat[] fs = { NumberFormat.getInstance(l), NumberFormat.getNumberInstance(l),
                NumberFormat.getIntegerInstance(l), NumberFormat.getPercentInstance(l) };
            for (int k = 0; k < fs.length; k++) {
                NumberFormat f = fs[k];
                System.out.println(l + " " + k + " " + esc(((DecimalFormat) f).toPattern()) + " " + esc(f.format(-1234567.891))
                    + " " + esc(f.format(0.255)) + " " + esc(f.format(3.5)) + " " + esc(f.format(4.5)) + " " + esc(f.format(12L))
                    + " " + num(f.parse("1,234.56", new ParsePosition(0))) + " " + num(f.parse("12.5%", new ParsePosition(0))) + " intonly " + f.isParseIntegerOnly());
            }
        }
        DecimalFormatSymbols s = new DecimalFormatSymbols(Locale.US);
        System.out.println("symbols " + s.getZeroDigit() + s.getGroupingSeparator() + s.getDecimalSeparator() + esc("" + s.getPerMill())
            + s.getPercent() + s.getDigit() + s.getPatternSeparator() + s.getMinusSign() + " " + esc(s.getInfinity()) + " " + s.getNaN()
            + " " + s.getCurrencySymbol() + " " + s.getInternationalCurrencySymbol() + " " + s.getMonetaryDecimalSeparator()
            + " " + s.getCurrency());
        // setters
        DecimalFormat f = new DecimalFormat("#,##0.00", us);
        f.setGroupingSize(2);
        f.setPositivePrefix("+");
        f.setNegativeSuffix(" neg");
        f.setMultiplier(10);
        f.setDecimalSeparatorAlwaysShown(true);
        f.setMinimumIntegerDigits(5);
        f.setMaximumFractionDigits(1);
        System.out.println("set " + f.format(1234.56) + " | " + f.format(-3) + " | " + f.toPattern() + " | " + num(f.parse("+1,23,45.6")));
        f.setMaximumIntegerDigits(2);
        f.setGroupingUsed(false);
        System.out.println("set " + f.format(123456.7) + " | " + f.format(5L));
        DecimalFormatSymbols odd = new DecimalFormatSymbols(Locale.US);
        odd.setDecimalSeparator(',');
        odd.setGroupingSeparator('.');
        odd.setMinusSign('~');
        DecimalFormat g = new DecimalFormat("#,##0.00", odd);
        System.out.println("symbols " + g.format(-1234567.891) + " " + g.toLocalizedPattern() + " " + num(g.parse("~1.234,5")));
        g.applyLocalizedPattern("#.##0,0");
        System.out.println("localized " + g.toPattern() + " " + g.format(9876.54));
        FieldPosition fp = new FieldPosition(NumberFormat.INTEGER_FIELD);
        StringBuffer sb = new DecimalFormat("#,##0.00", us).format(-12345.678, new StringBuffer("x"), fp);
        FieldPosition fp2 = new FieldPosition(NumberFormat.FRACTION_FIELD);
        new DecimalFormat("#,##0.00", us).format(-12345.678, new StringBuffer("x"), fp2);
        System.out.println("field " + sb + " " + fp.getBeginIndex() + "-" + fp.getEndIndex() + " " + fp2.getBeginIndex() + "-" + fp2.getEndIndex());
        String[] bad = { "#,##0.0#0", "0.0.0", "#,##0,", "'abc", "0E", "##0.00;;", "0%%", "#E0" };
        for (int i = 0; i < bad.length; i++) {
            try {
                new DecimalFormat(bad[i], us);
                System.out.println("bad " + i + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            }
        }
        try {
            NumberFormat.getInstance(Locale.US).parse("abc");
        } catch (ParseException e) {
            System.out.println("unparseable " + e.getClass().getName() + " " + e.getErrorOffset());
        }
        try {
            NumberFormat.getInstance(Locale.US).format("text");
        } catch (IllegalArgumentException e) {
            System.out.println("format text " + e.getClass().getName());
        }
    }
}
