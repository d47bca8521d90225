package java.text;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Currency;
import java.util.Locale;

/**
 * Decimal number formats from patterns.  Values are formatted from exact
 * decimals: longs, BigIntegers and BigDecimals as they are; a double by its
 * shortest decimal form when that needs no more digits than the pattern
 * shows, otherwise by its exact binary value, rounded half to even.
 */
public class DecimalFormat extends NumberFormat {
    private static final long serialVersionUID = 864413376551465018L;

    private static final char PATTERN_ZERO = '0';
    private static final char PATTERN_DIGIT = '#';
    private static final char PATTERN_GROUPING = ',';
    private static final char PATTERN_DECIMAL = '.';
    private static final char PATTERN_PERCENT = '%';
    private static final char PATTERN_PERMILL = '\u2030';
    private static final char PATTERN_EXPONENT = 'E';
    private static final char PATTERN_MINUS = '-';
    private static final char PATTERN_SEPARATOR = ';';
    private static final char CURRENCY_SIGN = '\u00a4';
    private static final char QUOTE = '\'';

    private DecimalFormatSymbols symbols;
    // affixes as patterns (quoted, with special characters) and expanded
    private String posPrefixPattern = "";
    private String posSuffixPattern = "";
    private String negPrefixPattern = "'-";
    private String negSuffixPattern = "";
    private String positivePrefix = "";
    private String positiveSuffix = "";
    private String negativePrefix = "-";
    private String negativeSuffix = "";
    private int multiplier = 1;
    private byte groupingSize = 3;
    private boolean decimalSeparatorAlwaysShown;
    private boolean useExponentialNotation;
    private byte minExponentDigits;
    private boolean isCurrencyFormat;

    public DecimalFormat() {
        this("#,##0.###", new DecimalFormatSymbols(Locale.getDefault()));
    }

    public DecimalFormat(String pattern) {
        this(pattern, new DecimalFormatSymbols(Locale.getDefault()));
    }

    public DecimalFormat(String pattern, DecimalFormatSymbols symbols) {
        this.symbols = (DecimalFormatSymbols) symbols.clone();
        applyPattern(pattern, false);
    }

    // ---- formatting ----------------------------------------------------------

    public final StringBuffer format(Object number, StringBuffer toAppendTo, FieldPosition pos) {
        if (number instanceof BigDecimal) {
            BigDecimal d = (BigDecimal) number;
            if (multiplier != 1) {
                d = d.multiply(BigDecimal.valueOf(multiplier));
            }
            return formatExact(d.abs(), d.signum() < 0, toAppendTo, pos);
        }
        if (number instanceof BigInteger) {
            BigInteger b = (BigInteger) number;
            if (multiplier != 1) {
                b = b.multiply(BigInteger.valueOf(multiplier));
            }
            return formatExact(new BigDecimal(b.abs()), b.signum() < 0, toAppendTo, pos);
        }
        return super.format(number, toAppendTo, pos);
    }

    public StringBuffer format(long number, StringBuffer result, FieldPosition fieldPosition) {
        BigDecimal d = BigDecimal.valueOf(number);
        if (multiplier != 1) {
            d = d.multiply(BigDecimal.valueOf(multiplier));
        }
        return formatExact(d.abs(), number < 0, result, fieldPosition);
    }

    public StringBuffer format(double number, StringBuffer result, FieldPosition fieldPosition) {
        if (Double.isNaN(number)) {
            int start = result.length();
            result.append(symbols.getNaN());
            mark(fieldPosition, NumberFormat.Field.INTEGER, INTEGER_FIELD, start, result.length());
            return result;
        }
        boolean negative = number < 0.0 || (number == 0.0 && 1 / number < 0.0);
        if (multiplier != 1) {
            number *= multiplier;
        }
        double a = Math.abs(number);
        if (Double.isInfinite(a)) {
            result.append(negative ? negativePrefix : positivePrefix);
            int start = result.length();
            result.append(symbols.getInfinity());
            mark(fieldPosition, NumberFormat.Field.INTEGER, INTEGER_FIELD, start, result.length());
            result.append(negative ? negativeSuffix : positiveSuffix);
            return result;
        }
        BigDecimal shortest = new BigDecimal(Double.toString(a));
        return formatDouble(a, shortest, negative, result, fieldPosition);
    }

    private StringBuffer formatDouble(double a, BigDecimal shortest, boolean negative, StringBuffer result,
            FieldPosition pos) {
        int maxFrac = getMaximumFractionDigits();
        if (useExponentialNotation) {
            int sig = significantDigits();
            if (precision(shortest) <= sig) {
                return formatExact(shortest, negative, result, pos);
            }
            return formatExact(new BigDecimal(a), negative, result, pos);
        }
        if (shortest.scale() <= maxFrac) {
            return formatExact(shortest, negative, result, pos);
        }
        return formatExact(new BigDecimal(a), negative, result, pos);
    }

    private static int precision(BigDecimal d) {
        String u = d.unscaledValue().abs().toString();
        int n = u.length();
        while (n > 1 && u.charAt(n - 1) == '0') {
            n--;
        }
        return n;
    }

    private int significantDigits() {
        return getMinimumIntegerDigits() + getMaximumFractionDigits();
    }

    /* Formats a non-negative exact value. */
    private StringBuffer formatExact(BigDecimal v, boolean negative, StringBuffer result, FieldPosition pos) {
        if (useExponentialNotation) {
            return formatExponential(v, negative, result, pos);
        }
        BigDecimal r = v.setScale(getMaximumFractionDigits(), BigDecimal.ROUND_HALF_EVEN);
        String u = r.unscaledValue().toString();
        int scale = r.scale();
        String intDigits;
        String fracDigits;
        if (u.length() > scale) {
            intDigits = u.substring(0, u.length() - scale);
            fracDigits = u.substring(u.length() - scale);
        } else {
            intDigits = "";
            StringBuffer f = new StringBuffer();
            for (int i = u.length(); i < scale; i++) {
                f.append('0');
            }
            fracDigits = f.append(u).toString();
        }
        int lead = 0;
        while (lead < intDigits.length() && intDigits.charAt(lead) == '0') {
            lead++;
        }
        intDigits = intDigits.substring(lead);
        int fracEnd = fracDigits.length();
        while (fracEnd > getMinimumFractionDigits() && fracDigits.charAt(fracEnd - 1) == '0') {
            fracEnd--;
        }
        fracDigits = fracDigits.substring(0, fracEnd);
        result.append(negative ? negativePrefix : positivePrefix);
        appendFixed(result, intDigits, fracDigits, pos);
        result.append(negative ? negativeSuffix : positiveSuffix);
        return result;
    }

    private void appendFixed(StringBuffer result, String intDigits, String fracDigits, FieldPosition pos) {
        char zero = symbols.getZeroDigit();
        int maxInt = getMaximumIntegerDigits();
        int minInt = getMinimumIntegerDigits();
        if (intDigits.length() > maxInt) {
            intDigits = intDigits.substring(intDigits.length() - maxInt);
        }
        StringBuffer digits = new StringBuffer();
        for (int i = intDigits.length(); i < minInt; i++) {
            digits.append('0');
        }
        digits.append(intDigits);
        if (digits.length() == 0 && fracDigits.length() == 0) {
            digits.append('0');
        }
        int start = result.length();
        int n = digits.length();
        for (int i = 0; i < n; i++) {
            if (i > 0 && isGroupingUsed() && groupingSize > 0 && (n - i) % groupingSize == 0) {
                result.append(symbols.getGroupingSeparator());
            }
            result.append((char) (zero + (digits.charAt(i) - '0')));
        }
        mark(pos, NumberFormat.Field.INTEGER, INTEGER_FIELD, start, result.length());
        if (fracDigits.length() > 0 || decimalSeparatorAlwaysShown) {
            result.append(isCurrencyFormat ? symbols.getMonetaryDecimalSeparator() : symbols.getDecimalSeparator());
        }
        int fs = result.length();
        for (int i = 0; i < fracDigits.length(); i++) {
            result.append((char) (zero + (fracDigits.charAt(i) - '0')));
        }
        mark(pos, NumberFormat.Field.FRACTION, FRACTION_FIELD, fs, result.length());
    }

    private StringBuffer formatExponential(BigDecimal v, boolean negative, StringBuffer result, FieldPosition pos) {
        int maxInt = getMaximumIntegerDigits();
        int minInt = getMinimumIntegerDigits();
        boolean engineering = maxInt > minInt && maxInt > 1;
        int sig = significantDigits();
        if (engineering) {
            sig = maxInt + getMaximumFractionDigits();
        }
        String digits;
        int e10;        // value = 0.digits * 10^e10
        if (v.signum() == 0) {
            digits = "0";
            e10 = 1;
        } else {
            String u = v.unscaledValue().toString();
            e10 = u.length() - v.scale();
            if (sig > 0 && u.length() > sig) {
                BigDecimal shifted = new BigDecimal(v.unscaledValue(), u.length() - sig);
                BigInteger rounded = shifted.setScale(0, BigDecimal.ROUND_HALF_EVEN).toBigInteger();
                u = rounded.toString();
                if (u.length() > sig) {
                    e10++;
                }
            }
            int end = u.length();
            while (end > 1 && u.charAt(end - 1) == '0') {
                end--;
            }
            digits = u.substring(0, end);
        }
        int exponent;
        int intCount;
        if (engineering) {
            int e = e10 - 1;
            exponent = floorDiv(e, maxInt) * maxInt;
            intCount = e - exponent + 1;
            if (v.signum() == 0) {
                exponent = 0;
                intCount = Math.max(minInt, 1);
            }
        } else {
            intCount = minInt;
            exponent = v.signum() == 0 ? 0 : e10 - minInt;
        }
        StringBuffer intDigits = new StringBuffer();
        StringBuffer fracDigits = new StringBuffer();
        for (int i = 0; i < intCount; i++) {
            intDigits.append(i < digits.length() ? digits.charAt(i) : '0');
        }
        for (int i = intCount; i < digits.length(); i++) {
            fracDigits.append(digits.charAt(i));
        }
        int minSig = minInt + getMinimumFractionDigits();
        while (intDigits.length() + fracDigits.length() < minSig) {
            fracDigits.append('0');
        }
        if (digits.equals("0") && fracDigits.length() > getMinimumFractionDigits()) {
            fracDigits.setLength(getMinimumFractionDigits());
        }
        result.append(negative ? negativePrefix : positivePrefix);
        char zero = symbols.getZeroDigit();
        int start = result.length();
        for (int i = 0; i < intDigits.length(); i++) {
            result.append((char) (zero + (intDigits.charAt(i) - '0')));
        }
        mark(pos, NumberFormat.Field.INTEGER, INTEGER_FIELD, start, result.length());
        if (fracDigits.length() > 0 || decimalSeparatorAlwaysShown) {
            result.append(isCurrencyFormat ? symbols.getMonetaryDecimalSeparator() : symbols.getDecimalSeparator());
        }
        int fs = result.length();
        for (int i = 0; i < fracDigits.length(); i++) {
            result.append((char) (zero + (fracDigits.charAt(i) - '0')));
        }
        mark(pos, NumberFormat.Field.FRACTION, FRACTION_FIELD, fs, result.length());
        result.append(symbols.getExponentialSymbol());
        if (exponent < 0) {
            result.append(symbols.getMinusSign());
        }
        String ed = Integer.toString(Math.abs(exponent));
        for (int i = ed.length(); i < minExponentDigits; i++) {
            result.append(zero);
        }
        for (int i = 0; i < ed.length(); i++) {
            result.append((char) (zero + (ed.charAt(i) - '0')));
        }
        result.append(negative ? negativeSuffix : positiveSuffix);
        return result;
    }

    private static int floorDiv(int a, int b) {
        int q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) {
            q--;
        }
        return q;
    }

    public AttributedCharacterIterator formatToCharacterIterator(Object obj) {
        return new AttributedString(format(obj)).getIterator();
    }

    // ---- parsing -------------------------------------------------------------

    public Number parse(String text, ParsePosition pos) {
        int start = pos.getIndex();
        boolean pos1 = text.startsWith(positivePrefix, start);
        boolean neg1 = text.startsWith(negativePrefix, start);
        if (pos1 && neg1) {
            if (positivePrefix.length() > negativePrefix.length()) {
                neg1 = false;
            } else if (positivePrefix.length() < negativePrefix.length()) {
                pos1 = false;
            }
        }
        if (!pos1 && !neg1) {
            pos.setErrorIndex(start);
            return null;
        }
        // try both readings when both prefixes match, preferring the one whose suffix matches
        Object[] a = pos1 ? parseBody(text, start + positivePrefix.length(), positiveSuffix) : null;
        Object[] b = neg1 ? parseBody(text, start + negativePrefix.length(), negativeSuffix) : null;
        boolean negative;
        Object[] r;
        if (a != null && a[0] != null && (b == null || b[0] == null || ((Integer) a[1]).intValue() >= ((Integer) b[1]).intValue())) {
            r = a;
            negative = false;
        } else if (b != null && b[0] != null) {
            r = b;
            negative = true;
        } else {
            int err = a != null ? ((Integer) a[2]).intValue() : ((Integer) b[2]).intValue();
            pos.setErrorIndex(err);
            return null;
        }
        pos.setIndex(((Integer) r[1]).intValue());
        Object v = r[0];
        if (v instanceof Double) {
            double d = ((Double) v).doubleValue();
            return new Double(negative ? -d : d);
        }
        BigDecimal d = (BigDecimal) v;
        if (multiplier != 1) {
            d = d.divide(BigDecimal.valueOf(multiplier), Math.max(d.scale(), 0) + 20, BigDecimal.ROUND_HALF_EVEN);
        }
        if (negative) {
            if (d.signum() == 0) {
                return new Double(-0.0);
            }
            d = d.negate();
        }
        BigDecimal integral = d.setScale(0, BigDecimal.ROUND_DOWN);
        if (integral.compareTo(d) == 0 && integral.toBigInteger().bitLength() < 64) {
            return new Long(integral.longValue());
        }
        return new Double(d.doubleValue());
    }

    /* {value (BigDecimal, or Double for infinity) or null, end index, error index}. */
    private Object[] parseBody(String text, int i, String suffix) {
        int n = text.length();
        String inf = symbols.getInfinity();
        if (text.startsWith(inf, i)) {
            int end = i + inf.length();
            if (text.startsWith(suffix, end)) {
                return new Object[] { new Double(Double.POSITIVE_INFINITY), new Integer(end + suffix.length()), null };
            }
            return new Object[] { null, null, new Integer(end) };
        }
        char zero = symbols.getZeroDigit();
        char group = symbols.getGroupingSeparator();
        char dec = isCurrencyFormat ? symbols.getMonetaryDecimalSeparator() : symbols.getDecimalSeparator();
        StringBuffer digits = new StringBuffer();
        boolean sawDigit = false;
        boolean sawDecimal = false;
        int scale = 0;
        int last = i;
        long exp = 0;
        while (i < n) {
            char c = text.charAt(i);
            int d = c - zero;
            if (d < 0 || d > 9) {
                d = Character.digit(c, 10);
            }
            if (d >= 0 && d <= 9) {
                digits.append((char) ('0' + d));
                sawDigit = true;
                if (sawDecimal) {
                    scale++;
                }
                i++;
                last = i;
            } else if (c == dec && !sawDecimal && !isParseIntegerOnly()) {
                sawDecimal = true;
                i++;
                last = i;
            } else if (c == group && isGroupingUsed() && !sawDecimal) {
                i++;
            } else if (c == symbols.getExponentialSymbol() && sawDigit) {
                int j = i + 1;
                boolean eneg = false;
                if (j < n && (text.charAt(j) == symbols.getMinusSign() || text.charAt(j) == '+')) {
                    eneg = text.charAt(j) == symbols.getMinusSign();
                    j++;
                }
                int k = j;
                long e = 0;
                while (k < n && Character.digit(text.charAt(k), 10) >= 0) {
                    if (e < 100000000L) {
                        e = e * 10 + Character.digit(text.charAt(k), 10);
                    }
                    k++;
                }
                if (k > j) {
                    exp = eneg ? -e : e;
                    i = k;
                    last = k;
                }
                break;
            } else {
                break;
            }
        }
        if (!sawDigit) {
            return new Object[] { null, null, new Integer(i) };
        }
        if (!text.startsWith(suffix, last)) {
            return new Object[] { null, null, new Integer(last) };
        }
        BigDecimal v = new BigDecimal(new BigInteger(digits.toString()), scale);
        if (exp > 0) {
            if (exp > 400) {
                return new Object[] { new Double(Double.POSITIVE_INFINITY), new Integer(last + suffix.length()), null };
            }
            v = v.movePointRight((int) exp);
        } else if (exp < 0) {
            if (exp < -400) {
                v = new BigDecimal(BigInteger.ZERO, 0);
            } else {
                v = v.movePointLeft((int) -exp);
            }
        }
        return new Object[] { v, new Integer(last + suffix.length()), null };
    }

    // ---- properties ------------------------------------------------------------

    public DecimalFormatSymbols getDecimalFormatSymbols() {
        return (DecimalFormatSymbols) symbols.clone();
    }

    public void setDecimalFormatSymbols(DecimalFormatSymbols newSymbols) {
        symbols = (DecimalFormatSymbols) newSymbols.clone();
        expandAffixes();
    }

    public String getPositivePrefix() {
        return positivePrefix;
    }

    public void setPositivePrefix(String newValue) {
        positivePrefix = newValue;
        posPrefixPattern = null;
    }

    public String getNegativePrefix() {
        return negativePrefix;
    }

    public void setNegativePrefix(String newValue) {
        negativePrefix = newValue;
        negPrefixPattern = null;
    }

    public String getPositiveSuffix() {
        return positiveSuffix;
    }

    public void setPositiveSuffix(String newValue) {
        positiveSuffix = newValue;
        posSuffixPattern = null;
    }

    public String getNegativeSuffix() {
        return negativeSuffix;
    }

    public void setNegativeSuffix(String newValue) {
        negativeSuffix = newValue;
        negSuffixPattern = null;
    }

    public int getMultiplier() {
        return multiplier;
    }

    public void setMultiplier(int newValue) {
        multiplier = newValue;
    }

    public int getGroupingSize() {
        return groupingSize;
    }

    public void setGroupingSize(int newValue) {
        groupingSize = (byte) newValue;
    }

    public boolean isDecimalSeparatorAlwaysShown() {
        return decimalSeparatorAlwaysShown;
    }

    public void setDecimalSeparatorAlwaysShown(boolean newValue) {
        decimalSeparatorAlwaysShown = newValue;
    }

    public Object clone() {
        DecimalFormat f = (DecimalFormat) super.clone();
        f.symbols = (DecimalFormatSymbols) symbols.clone();
        return f;
    }

    public boolean equals(Object obj) {
        if (!super.equals(obj)) {
            return false;
        }
        DecimalFormat o = (DecimalFormat) obj;
        return positivePrefix.equals(o.positivePrefix) && positiveSuffix.equals(o.positiveSuffix)
            && negativePrefix.equals(o.negativePrefix) && negativeSuffix.equals(o.negativeSuffix)
            && multiplier == o.multiplier && groupingSize == o.groupingSize
            && decimalSeparatorAlwaysShown == o.decimalSeparatorAlwaysShown
            && useExponentialNotation == o.useExponentialNotation
            && (!useExponentialNotation || minExponentDigits == o.minExponentDigits)
            && symbols.equals(o.symbols);
    }

    public int hashCode() {
        return super.hashCode() * 37 + positivePrefix.hashCode();
    }

    public void setMaximumIntegerDigits(int newValue) {
        super.setMaximumIntegerDigits(Math.min(newValue, 309));
    }

    public void setMinimumIntegerDigits(int newValue) {
        super.setMinimumIntegerDigits(Math.min(newValue, 309));
    }

    public void setMaximumFractionDigits(int newValue) {
        super.setMaximumFractionDigits(Math.min(newValue, 340));
    }

    public void setMinimumFractionDigits(int newValue) {
        super.setMinimumFractionDigits(Math.min(newValue, 340));
    }

    public int getMaximumIntegerDigits() {
        return super.getMaximumIntegerDigits();
    }

    public int getMinimumIntegerDigits() {
        return super.getMinimumIntegerDigits();
    }

    public int getMaximumFractionDigits() {
        return super.getMaximumFractionDigits();
    }

    public int getMinimumFractionDigits() {
        return super.getMinimumFractionDigits();
    }

    public Currency getCurrency() {
        return symbols.getCurrency();
    }

    public void setCurrency(Currency currency) {
        if (currency != symbols.getCurrency()) {
            symbols.setCurrency(currency);
            if (isCurrencyFormat) {
                expandAffixes();
            }
        }
    }

    // ---- patterns ------------------------------------------------------------

    public String toPattern() {
        return toPattern(false);
    }

    public String toLocalizedPattern() {
        return toPattern(true);
    }

    private String toPattern(boolean localized) {
        StringBuffer sb = new StringBuffer();
        for (int part = 1; part >= 0; part--) {
            String prefix = part == 1 ? affixPattern(posPrefixPattern, positivePrefix, localized)
                : affixPattern(negPrefixPattern, negativePrefix, localized);
            String suffix = part == 1 ? affixPattern(posSuffixPattern, positiveSuffix, localized)
                : affixPattern(negSuffixPattern, negativeSuffix, localized);
            sb.append(prefix);
            char digit = localized ? symbols.getDigit() : PATTERN_DIGIT;
            char zero = localized ? symbols.getZeroDigit() : PATTERN_ZERO;
            char group = localized ? symbols.getGroupingSeparator() : PATTERN_GROUPING;
            int count = useExponentialNotation ? getMaximumIntegerDigits()
                : Math.max(groupingSize, getMinimumIntegerDigits()) + 1;
            for (int i = count; i > 0; i--) {
                if (i != count && isGroupingUsed() && groupingSize != 0 && i % groupingSize == 0) {
                    sb.append(group);
                }
                sb.append(i <= getMinimumIntegerDigits() ? zero : digit);
            }
            if (getMaximumFractionDigits() > 0 || decimalSeparatorAlwaysShown) {
                sb.append(localized ? symbols.getDecimalSeparator() : PATTERN_DECIMAL);
            }
            for (int i = 0; i < getMaximumFractionDigits(); i++) {
                sb.append(i < getMinimumFractionDigits() ? zero : digit);
            }
            if (useExponentialNotation) {
                sb.append(localized ? symbols.getExponentialSymbol() : PATTERN_EXPONENT);
                for (int i = 0; i < minExponentDigits; i++) {
                    sb.append(zero);
                }
            }
            sb.append(suffix);
            if (part == 1) {
                // the negative part is implicit when it is "-" and the positive affixes
                boolean implicit = negativeSuffix.equals(positiveSuffix)
                    && negativePrefix.equals(symbols.getMinusSign() + positivePrefix);
                if (implicit) {
                    break;
                }
                sb.append(localized ? symbols.getPatternSeparator() : PATTERN_SEPARATOR);
            }
        }
        return sb.toString();
    }

    private String affixPattern(String pattern, String expanded, boolean localized) {
        StringBuffer sb = new StringBuffer();
        if (pattern == null) {
            // set directly: quote what would be special
            for (int i = 0; i < expanded.length(); i++) {
                char c = expanded.charAt(i);
                if (c == QUOTE) {
                    sb.append("''");
                } else if ("#0,.%\u2030E;-\u00a4".indexOf(c) >= 0 || Character.isDigit(c)) {
                    sb.append(QUOTE).append(c).append(QUOTE);
                } else {
                    sb.append(c);
                }
            }
            return sb.toString();
        }
        for (int i = 0; i < pattern.length(); i++) {
            char c = pattern.charAt(i);
            if (c == QUOTE) {
                if (i + 1 < pattern.length()) {
                    char d = pattern.charAt(++i);
                    if (d == CURRENCY_SIGN || d == PATTERN_PERCENT || d == PATTERN_PERMILL || d == PATTERN_MINUS) {
                        if (localized) {
                            d = d == PATTERN_PERCENT ? symbols.getPercent() : d == PATTERN_PERMILL ? symbols.getPerMill()
                                : d == PATTERN_MINUS ? symbols.getMinusSign() : d;
                        }
                        sb.append(d);
                        if (d == CURRENCY_SIGN && i + 1 < pattern.length() && pattern.charAt(i + 1) == QUOTE
                                && i + 2 < pattern.length() && pattern.charAt(i + 2) == CURRENCY_SIGN) {
                            sb.append(CURRENCY_SIGN);
                            i += 2;
                        }
                    } else if (d == QUOTE) {
                        sb.append("''");
                    } else {
                        sb.append(QUOTE).append(d).append(QUOTE);
                    }
                }
            } else if ("#0123456789,.;%\u2030-\u00a4".indexOf(c) >= 0) {
                sb.append(QUOTE).append(c).append(QUOTE);
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    public void applyPattern(String pattern) {
        applyPattern(pattern, false);
    }

    public void applyLocalizedPattern(String pattern) {
        applyPattern(pattern, true);
    }

    /*
     * Affix patterns are stored with each special character behind a quote
     * ("'%" for percent) and literal quotes doubled, so expanding them later
     * with other symbols works.
     */
    private void applyPattern(String pattern, boolean localized) {
        char separator = localized ? symbols.getPatternSeparator() : PATTERN_SEPARATOR;
        // the positive and the negative part, split at an unquoted separator
        int split = -1;
        boolean q = false;
        for (int i = 0; i < pattern.length(); i++) {
            char c = pattern.charAt(i);
            if (c == QUOTE) {
                q = !q;
            } else if (c == separator && !q) {
                split = i;
                break;
            }
        }
        decimalSeparatorAlwaysShown = false;
        isCurrencyFormat = false;
        useExponentialNotation = false;
        String positive = split < 0 ? pattern : pattern.substring(0, split);
        String[] pos = parsePart(pattern, positive, localized, true);
        posPrefixPattern = pos[0];
        posSuffixPattern = pos[1];
        if (split >= 0) {
            String[] neg = parsePart(pattern, pattern.substring(split + 1), localized, false);
            negPrefixPattern = neg[0];
            negSuffixPattern = neg[1];
        }
        if (split < 0 || (negPrefixPattern.equals(posPrefixPattern) && negSuffixPattern.equals(posSuffixPattern))) {
            negSuffixPattern = posSuffixPattern;
            negPrefixPattern = "'-" + posPrefixPattern;
        }
        if (pattern.length() == 0) {
            setMinimumIntegerDigits(0);
            setMaximumIntegerDigits(Integer.MAX_VALUE);
            setMinimumFractionDigits(0);
            setMaximumFractionDigits(Integer.MAX_VALUE);
        }
        expandAffixes();
    }

    /*
     * One part of a pattern: {prefix pattern, suffix pattern}; the positive
     * part also sets the digit counts, grouping, multiplier and exponent.
     */
    private String[] parsePart(String pattern, String part, boolean localized, boolean positive) {
        char zeroDigit = localized ? symbols.getZeroDigit() : PATTERN_ZERO;
        char digit = localized ? symbols.getDigit() : PATTERN_DIGIT;
        char grouping = localized ? symbols.getGroupingSeparator() : PATTERN_GROUPING;
        char decimal = localized ? symbols.getDecimalSeparator() : PATTERN_DECIMAL;
        char percent = localized ? symbols.getPercent() : PATTERN_PERCENT;
        char perMill = localized ? symbols.getPerMill() : PATTERN_PERMILL;
        char exponent = localized ? symbols.getExponentialSymbol() : PATTERN_EXPONENT;
        char minus = localized ? symbols.getMinusSign() : PATTERN_MINUS;
        char separator = localized ? symbols.getPatternSeparator() : PATTERN_SEPARATOR;
        StringBuffer prefix = new StringBuffer();
        StringBuffer suffix = new StringBuffer();
        StringBuffer affix = prefix;
        int decimalPos = -1;
        int mult = 1;
        int digitLeft = 0;
        int zeroCount = 0;
        int digitRight = 0;
        int groupingCount = -1;
        boolean exp = false;
        int expDigits = 0;
        int phase = 0;          // 0 prefix, 1 number, 2 suffix
        boolean inQuote = false;
        for (int pos = 0; pos < part.length(); pos++) {
            char ch = part.charAt(pos);
            if (phase == 1) {
                if (ch == digit) {
                    if (zeroCount > 0) {
                        digitRight++;
                    } else {
                        digitLeft++;
                    }
                    if (groupingCount >= 0 && decimalPos < 0) {
                        groupingCount++;
                    }
                    continue;
                }
                if (ch == zeroDigit) {
                    if (digitRight > 0) {
                        throw new IllegalArgumentException("Unexpected '0' in pattern \"" + pattern + '"');
                    }
                    zeroCount++;
                    if (groupingCount >= 0 && decimalPos < 0) {
                        groupingCount++;
                    }
                    continue;
                }
                if (ch == grouping) {
                    if (decimalPos >= 0) {
                        throw new IllegalArgumentException("Malformed pattern \"" + pattern + '"');
                    }
                    groupingCount = 0;
                    continue;
                }
                if (ch == decimal) {
                    if (decimalPos >= 0) {
                        throw new IllegalArgumentException("Multiple decimal separators in pattern \"" + pattern + '"');
                    }
                    decimalPos = digitLeft + zeroCount + digitRight;
                    continue;
                }
                if (ch == exponent) {
                    exp = true;
                    pos++;
                    while (pos < part.length() && part.charAt(pos) == zeroDigit) {
                        expDigits++;
                        pos++;
                    }
                    if (digitLeft + zeroCount < 1 || expDigits < 1) {
                        throw new IllegalArgumentException("Malformed exponential pattern \"" + pattern + '"');
                    }
                    pos--;
                }
                phase = 2;
                affix = suffix;
                if (ch == exponent) {
                    continue;
                }
            }
            if (inQuote) {
                if (ch == QUOTE) {
                    if (pos + 1 < part.length() && part.charAt(pos + 1) == QUOTE) {
                        pos++;
                        affix.append("''");
                    } else {
                        inQuote = false;
                    }
                    continue;
                }
                affix.append(ch);
                continue;
            }
            if (ch == digit || ch == zeroDigit || ch == grouping || ch == decimal) {
                if (phase == 0) {
                    phase = 1;
                    pos--;
                    continue;
                }
                throw new IllegalArgumentException("Unquoted special character '" + ch + "' in pattern \"" + pattern + '"');
            }
            if (ch == CURRENCY_SIGN) {
                boolean doubled = pos + 1 < part.length() && part.charAt(pos + 1) == CURRENCY_SIGN;
                if (doubled) {
                    pos++;
                }
                isCurrencyFormat = true;
                affix.append(doubled ? "'\u00a4'\u00a4" : "'\u00a4");
                continue;
            }
            if (ch == QUOTE) {
                if (pos + 1 < part.length() && part.charAt(pos + 1) == QUOTE) {
                    pos++;
                    affix.append("''");
                } else {
                    inQuote = true;
                }
                continue;
            }
            if (ch == percent || ch == perMill) {
                if (mult != 1) {
                    throw new IllegalArgumentException("Too many percent/per mille characters in pattern \"" + pattern + '"');
                }
                mult = ch == percent ? 100 : 1000;
                affix.append(ch == percent ? "'%" : "'\u2030");
                continue;
            }
            if (ch == minus) {
                affix.append("'-");
                continue;
            }
            if (ch == separator) {
                throw new IllegalArgumentException("Unquoted special character '" + ch + "' in pattern \"" + pattern + '"');
            }
            affix.append(ch);
        }
        if (inQuote) {
            throw new IllegalArgumentException("Invalid single quote in pattern \"" + pattern + '"');
        }
        if (!positive) {
            return new String[] { prefix.toString(), suffix.toString() };
        }
        if (zeroCount == 0 && digitLeft > 0 && decimalPos >= 0) {
            // "#.##", "###." and ".###"
            int n = decimalPos;
            if (n == 0) {
                n++;
            }
            digitRight = digitLeft - n;
            digitLeft = n - 1;
            zeroCount = 1;
        }
        if ((decimalPos < 0 && digitRight > 0) || (decimalPos >= 0 && (decimalPos < digitLeft
                || decimalPos > digitLeft + zeroCount)) || groupingCount == 0) {
            throw new IllegalArgumentException("Malformed pattern \"" + pattern + '"');
        }
        if (part.length() > 0 && phase == 0) {
            // no digits at all: an affix-only pattern formats with no digits shown
            zeroCount = 0;
        }
        int digitTotal = digitLeft + zeroCount + digitRight;
        int effectiveDecimalPos = decimalPos >= 0 ? decimalPos : digitTotal;
        super.setMinimumIntegerDigits(effectiveDecimalPos - digitLeft);
        super.setMaximumIntegerDigits(exp ? digitLeft + getMinimumIntegerDigits() : Integer.MAX_VALUE);
        super.setMaximumFractionDigits(decimalPos >= 0 ? digitTotal - decimalPos : 0);
        super.setMinimumFractionDigits(decimalPos >= 0 ? digitLeft + zeroCount - decimalPos : 0);
        setGroupingUsed(groupingCount > 0);
        groupingSize = (byte) (groupingCount > 0 ? groupingCount : 0);
        multiplier = mult;
        decimalSeparatorAlwaysShown = decimalPos == 0 || decimalPos == digitTotal;
        useExponentialNotation = exp;
        minExponentDigits = (byte) expDigits;
        return new String[] { prefix.toString(), suffix.toString() };
    }

    private void expandAffixes() {
        if (posPrefixPattern != null) {
            positivePrefix = expand(posPrefixPattern);
        }
        if (posSuffixPattern != null) {
            positiveSuffix = expand(posSuffixPattern);
        }
        if (negPrefixPattern != null) {
            negativePrefix = expand(negPrefixPattern);
        }
        if (negSuffixPattern != null) {
            negativeSuffix = expand(negSuffixPattern);
        }
    }

    private String expand(String pattern) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < pattern.length(); i++) {
            char c = pattern.charAt(i);
            if (c == QUOTE && i + 1 < pattern.length()) {
                c = pattern.charAt(++i);
                switch (c) {
                case CURRENCY_SIGN:
                    if (i + 2 < pattern.length() && pattern.charAt(i + 1) == QUOTE && pattern.charAt(i + 2) == CURRENCY_SIGN) {
                        i += 2;
                        sb.append(symbols.getInternationalCurrencySymbol());
                    } else {
                        sb.append(symbols.getCurrencySymbol());
                    }
                    continue;
                case PATTERN_PERCENT:
                    sb.append(symbols.getPercent());
                    continue;
                case PATTERN_PERMILL:
                    sb.append(symbols.getPerMill());
                    continue;
                case PATTERN_MINUS:
                    sb.append(symbols.getMinusSign());
                    continue;
                case QUOTE:
                    sb.append(QUOTE);
                    continue;
                default:
                    sb.append(c);
                    continue;
                }
            }
            sb.append(c);
        }
        return sb.toString();
    }
}
