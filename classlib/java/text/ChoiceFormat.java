package java.text;

/** Chooses a text by the interval of [limit[i], limit[i+1]) the number lies in. */
public class ChoiceFormat extends NumberFormat {
    private static final long serialVersionUID = 1795184449645032964L;

    private double[] choiceLimits;
    private String[] choiceFormats;

    public ChoiceFormat(String newPattern) {
        applyPattern(newPattern);
    }

    public ChoiceFormat(double[] limits, String[] formats) {
        setChoices(limits, formats);
    }

    public void applyPattern(String newPattern) {
        java.util.Vector limits = new java.util.Vector();
        java.util.Vector formats = new java.util.Vector();
        StringBuffer number = new StringBuffer();
        StringBuffer text = new StringBuffer();
        StringBuffer seg = number;
        boolean inQuote = false;
        double old = Double.NaN;
        double limit = 0;
        for (int i = 0; i < newPattern.length(); i++) {
            char c = newPattern.charAt(i);
            if (c == '\'') {
                if (i + 1 < newPattern.length() && newPattern.charAt(i + 1) == '\'') {
                    seg.append(c);
                    i++;
                } else {
                    inQuote = !inQuote;
                }
            } else if (inQuote) {
                seg.append(c);
            } else if (seg == number && (c == '<' || c == '#' || c == '\u2264')) {
                String t = number.toString().trim();
                if (t.length() == 0) {
                    throw new IllegalArgumentException("Each interval must contain a number before a format");
                }
                if (t.equals("\u221e")) {
                    limit = Double.POSITIVE_INFINITY;
                } else if (t.equals("-\u221e")) {
                    limit = Double.NEGATIVE_INFINITY;
                } else {
                    limit = Double.parseDouble(t);
                }
                if (c == '<' && limit != Double.POSITIVE_INFINITY && limit != Double.NEGATIVE_INFINITY) {
                    limit = nextDouble(limit);
                }
                if (!Double.isNaN(old) && limit <= old) {
                    throw new IllegalArgumentException("Incorrect order of intervals, must be in ascending order");
                }
                old = limit;
                seg = text;
            } else if (c == '|' && seg == text) {
                limits.addElement(new Double(limit));
                formats.addElement(text.toString());
                number.setLength(0);
                text.setLength(0);
                seg = number;
            } else {
                seg.append(c);
            }
        }
        if (seg == text) {
            limits.addElement(new Double(limit));
            formats.addElement(text.toString());
        } else if (number.toString().trim().length() > 0) {
            throw new IllegalArgumentException("Each interval must contain a number before a format");
        }
        choiceLimits = new double[limits.size()];
        for (int i = 0; i < choiceLimits.length; i++) {
            choiceLimits[i] = ((Double) limits.elementAt(i)).doubleValue();
        }
        choiceFormats = new String[formats.size()];
        formats.copyInto(choiceFormats);
    }

    private static double fractionDistance(double x) {
        if (Double.isNaN(x) || Double.isInfinite(x)) {
            return Double.NaN;
        }
        if (Math.abs(x) >= 4503599627370496.0) {
            return 0;           // 2^52 and beyond are integers
        }
        double f = Math.abs(x - (double) (long) x);
        return Math.min(f, 1 - f);
    }

    public String toPattern() {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < choiceLimits.length; i++) {
            if (i != 0) {
                sb.append('|');
            }
            double less = previousDouble(choiceLimits[i]);
            double tryLessOrEqual = fractionDistance(choiceLimits[i]);
            double tryLess = fractionDistance(less);
            if (tryLessOrEqual < tryLess) {
                appendLimit(sb, choiceLimits[i]);
                sb.append('#');
            } else {
                appendLimit(sb, choiceLimits[i] == Double.POSITIVE_INFINITY ? choiceLimits[i] : less);
                sb.append('<');
            }
            String text = choiceFormats[i];
            boolean quote = text.indexOf('<') >= 0 || text.indexOf('#') >= 0 || text.indexOf('\u2264') >= 0
                || text.indexOf('|') >= 0;
            if (quote) {
                sb.append('\'');
            }
            for (int k = 0; k < text.length(); k++) {
                char c = text.charAt(k);
                sb.append(c);
                if (c == '\'') {
                    sb.append('\'');
                }
            }
            if (quote) {
                sb.append('\'');
            }
        }
        return sb.toString();
    }

    private static void appendLimit(StringBuffer sb, double d) {
        if (d == Double.POSITIVE_INFINITY) {
            sb.append('\u221e');
        } else if (d == Double.NEGATIVE_INFINITY) {
            sb.append("-\u221e");
        } else {
            sb.append(d);
        }
    }

    public void setChoices(double[] limits, String[] formats) {
        if (limits.length != formats.length) {
            throw new IllegalArgumentException("Array and limit arrays must be of the same length.");
        }
        choiceLimits = (double[]) limits.clone();
        choiceFormats = (String[]) formats.clone();
    }

    public double[] getLimits() {
        return (double[]) choiceLimits.clone();
    }

    public Object[] getFormats() {
        Object[] r = new Object[choiceFormats.length];
        System.arraycopy(choiceFormats, 0, r, 0, r.length);
        return r;
    }

    public StringBuffer format(long number, StringBuffer toAppendTo, FieldPosition status) {
        return format((double) number, toAppendTo, status);
    }

    public StringBuffer format(double number, StringBuffer toAppendTo, FieldPosition status) {
        int i;
        for (i = 0; i < choiceLimits.length; i++) {
            if (!(number >= choiceLimits[i])) {
                break;
            }
        }
        i--;
        if (i < 0) {
            i = 0;
        }
        return choiceFormats.length == 0 ? toAppendTo : toAppendTo.append(choiceFormats[i]);
    }

    public Number parse(String text, ParsePosition status) {
        int start = status.getIndex();
        int furthest = start;
        double best = Double.NaN;
        for (int i = 0; i < choiceFormats.length; i++) {
            String f = choiceFormats[i];
            if (text.regionMatches(start, f, 0, f.length())) {
                int end = start + f.length();
                if (end > furthest) {
                    furthest = end;
                    best = choiceLimits[i];
                }
            }
        }
        status.setIndex(furthest);
        if (furthest == start) {
            status.setErrorIndex(furthest);
        }
        return new Double(best);
    }

    public static final double nextDouble(double d) {
        return nextDouble(d, true);
    }

    public static final double previousDouble(double d) {
        return nextDouble(d, false);
    }

    public static double nextDouble(double d, boolean positive) {
        if (Double.isNaN(d)) {
            return d;
        }
        if (d == 0.0) {
            double smallest = Double.longBitsToDouble(1L);
            return positive ? smallest : -smallest;
        }
        long bits = Double.doubleToLongBits(d);
        if ((d > 0) == positive) {
            if (bits != 0x7ff0000000000000L && bits != 0xfff0000000000000L) {
                bits++;
            }
        } else {
            bits--;
        }
        return Double.longBitsToDouble(bits);
    }

    public Object clone() {
        ChoiceFormat c = (ChoiceFormat) super.clone();
        c.choiceLimits = (double[]) choiceLimits.clone();
        c.choiceFormats = (String[]) choiceFormats.clone();
        return c;
    }

    public int hashCode() {
        int h = choiceLimits.length;
        if (choiceFormats.length > 0) {
            h ^= choiceFormats[choiceFormats.length - 1].hashCode();
        }
        return h;
    }

    public boolean equals(Object obj) {
        if (this == obj) {
            return true;
        }
        if (obj == null || getClass() != obj.getClass()) {
            return false;
        }
        ChoiceFormat o = (ChoiceFormat) obj;
        return java.util.Arrays.equals(choiceLimits, o.choiceLimits) && java.util.Arrays.equals(choiceFormats, o.choiceFormats);
    }
}
