package java.text;

import java.io.InvalidObjectException;
import java.util.Date;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;
import java.util.Vector;

/**
 * Messages from patterns of literal text and {index[,type[,style]]}
 * arguments.  The pattern is held as the literal texts between arguments
 * and, per argument, its index and format (or null).
 */
public class MessageFormat extends Format {
    private static final long serialVersionUID = 6479157306784022952L;

    private Locale locale;
    private String[] texts;          // texts[i] precedes argument i; one more at the end
    private int[] argIndexes;
    private Format[] formats;
    private String[] typeNames;      // the pattern's type and style, for toPattern
    private String[] styleNames;

    public MessageFormat(String pattern) {
        this(pattern, Locale.getDefault());
    }

    public MessageFormat(String pattern, Locale locale) {
        this.locale = locale;
        applyPattern(pattern);
    }

    public void setLocale(Locale locale) {
        this.locale = locale;
    }

    public Locale getLocale() {
        return locale;
    }

    public void applyPattern(String pattern) {
        Vector textList = new Vector();
        Vector idx = new Vector();
        Vector fmts = new Vector();
        Vector types = new Vector();
        Vector styles = new Vector();
        StringBuffer text = new StringBuffer();
        boolean inQuote = false;
        int n = pattern.length();
        for (int i = 0; i < n; i++) {
            char c = pattern.charAt(i);
            if (c == '\'') {
                if (i + 1 < n && pattern.charAt(i + 1) == '\'') {
                    text.append('\'');
                    i++;
                } else {
                    inQuote = !inQuote;
                }
            } else if (inQuote) {
                text.append(c);
            } else if (c == '{') {
                // the argument up to its matching brace, quotes respected in the style
                int depth = 1;
                int j = i + 1;
                boolean q = false;
                StringBuffer arg = new StringBuffer();
                for (; j < n; j++) {
                    char d = pattern.charAt(j);
                    if (d == '\'') {
                        q = !q;
                    } else if (!q && d == '{') {
                        depth++;
                    } else if (!q && d == '}') {
                        depth--;
                        if (depth == 0) {
                            break;
                        }
                    }
                    arg.append(d);
                }
                if (j >= n) {
                    throw new IllegalArgumentException("Unmatched braces in the pattern.");
                }
                textList.addElement(text.toString());
                text.setLength(0);
                parseArgument(arg.toString(), idx, fmts, types, styles);
                i = j;
            } else {
                text.append(c);
            }
        }
        textList.addElement(text.toString());
        texts = new String[textList.size()];
        textList.copyInto(texts);
        argIndexes = new int[idx.size()];
        for (int i = 0; i < argIndexes.length; i++) {
            argIndexes[i] = ((Integer) idx.elementAt(i)).intValue();
        }
        formats = new Format[fmts.size()];
        for (int i = 0; i < formats.length; i++) {
            formats[i] = (Format) fmts.elementAt(i);
        }
        typeNames = new String[types.size()];
        types.copyInto(typeNames);
        styleNames = new String[styles.size()];
        styles.copyInto(styleNames);
    }

    private void parseArgument(String arg, Vector idx, Vector fmts, Vector types, Vector styles) {
        int c1 = arg.indexOf(',');
        String num = (c1 < 0 ? arg : arg.substring(0, c1)).trim();
        int index;
        try {
            index = Integer.parseInt(num);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("can't parse argument number: " + num);
        }
        if (index < 0) {
            throw new IllegalArgumentException("negative argument number: " + index);
        }
        String type = null;
        String style = null;
        if (c1 >= 0) {
            String rest = arg.substring(c1 + 1);
            int c2 = rest.indexOf(',');
            type = (c2 < 0 ? rest : rest.substring(0, c2)).trim();
            if (c2 >= 0) {
                style = rest.substring(c2 + 1);
            }
        }
        Format f = null;
        if (type != null && type.length() > 0) {
            String t = type.toLowerCase();
            String s = style == null ? "" : style.trim();
            if (t.equals("number")) {
                if (s.length() == 0) {
                    f = NumberFormat.getInstance(locale);
                } else if (s.equals("integer")) {
                    f = NumberFormat.getIntegerInstance(locale);
                } else if (s.equals("currency")) {
                    f = NumberFormat.getCurrencyInstance(locale);
                } else if (s.equals("percent")) {
                    f = NumberFormat.getPercentInstance(locale);
                } else {
                    f = new DecimalFormat(unquoteStyle(style), new DecimalFormatSymbols(locale));
                }
            } else if (t.equals("date") || t.equals("time")) {
                boolean date = t.equals("date");
                int st = -1;
                if (s.length() == 0) {
                    st = DateFormat.DEFAULT;
                } else if (s.equals("short")) {
                    st = DateFormat.SHORT;
                } else if (s.equals("medium")) {
                    st = DateFormat.MEDIUM;
                } else if (s.equals("long")) {
                    st = DateFormat.LONG;
                } else if (s.equals("full")) {
                    st = DateFormat.FULL;
                }
                if (st >= 0) {
                    f = date ? DateFormat.getDateInstance(st, locale) : DateFormat.getTimeInstance(st, locale);
                } else {
                    f = new SimpleDateFormat(unquoteStyle(style), locale);
                }
            } else if (t.equals("choice")) {
                f = new ChoiceFormat(style == null ? "" : style);
            } else {
                throw new IllegalArgumentException("unknown format type: " + type);
            }
        }
        idx.addElement(new Integer(index));
        fmts.addElement(f);
        types.addElement(type);
        styles.addElement(style);
    }

    /* A sub-pattern keeps its quotes for its own format, except doubled ones. */
    private static String unquoteStyle(String s) {
        return s;
    }

    public String toPattern() {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < texts.length; i++) {
            quoteText(sb, texts[i]);
            if (i < argIndexes.length) {
                sb.append('{').append(argIndexes[i]);
                Format f = formats[i];
                if (f != null) {
                    String t = describe(f);
                    if (t != null) {
                        sb.append(',').append(t);
                    }
                }
                sb.append('}');
            }
        }
        return sb.toString();
    }

    private String describe(Format f) {
        if (f instanceof ChoiceFormat) {
            return "choice," + ((ChoiceFormat) f).toPattern();
        }
        if (f instanceof DecimalFormat) {
            if (f.equals(NumberFormat.getInstance(locale))) {
                return "number";
            }
            if (f.equals(NumberFormat.getCurrencyInstance(locale))) {
                return "number,currency";
            }
            if (f.equals(NumberFormat.getPercentInstance(locale))) {
                return "number,percent";
            }
            if (f.equals(NumberFormat.getIntegerInstance(locale))) {
                return "number,integer";
            }
            return "number," + ((DecimalFormat) f).toPattern();
        }
        if (f instanceof SimpleDateFormat) {
            String[] names = { "full", "long", "medium", "short" };
            for (int st = 0; st < 4; st++) {
                if (f.equals(DateFormat.getDateInstance(st, locale))) {
                    return st == DateFormat.DEFAULT ? "date" : "date," + names[st];
                }
                if (f.equals(DateFormat.getTimeInstance(st, locale))) {
                    return st == DateFormat.DEFAULT ? "time" : "time," + names[st];
                }
            }
            return "date," + ((SimpleDateFormat) f).toPattern();
        }
        return null;
    }

    private static void quoteText(StringBuffer sb, String t) {
        for (int i = 0; i < t.length(); i++) {
            char c = t.charAt(i);
            if (c == '\'') {
                sb.append("''");
            } else if (c == '{') {
                sb.append("'{'");
            } else {
                sb.append(c);
            }
        }
    }

    public void setFormatsByArgumentIndex(Format[] newFormats) {
        for (int i = 0; i < argIndexes.length; i++) {
            if (argIndexes[i] < newFormats.length) {
                formats[i] = newFormats[argIndexes[i]];
            }
        }
    }

    public void setFormats(Format[] newFormats) {
        int n = Math.min(newFormats.length, formats.length);
        for (int i = 0; i < n; i++) {
            formats[i] = newFormats[i];
        }
    }

    public void setFormatByArgumentIndex(int argumentIndex, Format newFormat) {
        for (int i = 0; i < argIndexes.length; i++) {
            if (argIndexes[i] == argumentIndex) {
                formats[i] = newFormat;
            }
        }
    }

    public void setFormat(int formatElementIndex, Format newFormat) {
        if (formatElementIndex < 0 || formatElementIndex >= formats.length) {
            throw new ArrayIndexOutOfBoundsException(formatElementIndex);
        }
        formats[formatElementIndex] = newFormat;
    }

    public Format[] getFormatsByArgumentIndex() {
        int max = -1;
        for (int i = 0; i < argIndexes.length; i++) {
            max = Math.max(max, argIndexes[i]);
        }
        Format[] r = new Format[max + 1];
        for (int i = 0; i < argIndexes.length; i++) {
            r[argIndexes[i]] = formats[i];
        }
        return r;
    }

    public Format[] getFormats() {
        return (Format[]) formats.clone();
    }

    public final StringBuffer format(Object[] arguments, StringBuffer result, FieldPosition pos) {
        for (int i = 0; i < texts.length; i++) {
            result.append(texts[i]);
            if (i >= argIndexes.length) {
                break;
            }
            int a = argIndexes[i];
            int start = result.length();
            if (arguments == null || a >= arguments.length) {
                result.append('{').append(a).append('}');
                continue;
            }
            Object obj = arguments[a];
            Format f = formats[i];
            if (obj == null) {
                result.append("null");
            } else if (f != null) {
                String s = f.format(obj);
                if (f instanceof ChoiceFormat && s.indexOf('{') >= 0) {
                    s = new MessageFormat(s, locale).format(arguments);
                }
                result.append(s);
            } else if (obj instanceof Number) {
                result.append(NumberFormat.getInstance(locale).format(obj));
            } else if (obj instanceof Date) {
                result.append(DateFormat.getDateTimeInstance(DateFormat.SHORT, DateFormat.SHORT, locale).format(obj));
            } else if (obj instanceof String) {
                result.append((String) obj);
            } else {
                result.append(obj.toString());
            }
            mark(pos, Field.ARGUMENT, -1, start, result.length());
        }
        return result;
    }

    public static String format(String pattern, Object[] arguments) {
        return new MessageFormat(pattern).format(arguments);
    }

    public final StringBuffer format(Object arguments, StringBuffer result, FieldPosition pos) {
        return format((Object[]) arguments, result, pos);
    }

    public AttributedCharacterIterator formatToCharacterIterator(Object arguments) {
        if (arguments == null) {
            throw new NullPointerException("formatToCharacterIterator must be passed non-null object");
        }
        return new AttributedString(format(arguments)).getIterator();
    }

    public Object[] parse(String source, ParsePosition pos) {
        if (source == null) {
            return new Object[0];
        }
        int max = -1;
        for (int i = 0; i < argIndexes.length; i++) {
            max = Math.max(max, argIndexes[i]);
        }
        Object[] result = new Object[max + 1];
        int p = pos.getIndex();
        int start = p;
        for (int i = 0; i < texts.length; i++) {
            String t = texts[i];
            if (!source.regionMatches(p, t, 0, t.length())) {
                pos.setIndex(start);
                pos.setErrorIndex(p);
                return null;
            }
            p += t.length();
            if (i >= argIndexes.length) {
                break;
            }
            Format f = formats[i];
            if (f == null) {
                // a plain string argument runs to the next literal text
                String next = i + 1 < texts.length ? texts[i + 1] : "";
                int end;
                if (next.length() == 0) {
                    end = source.length();
                } else {
                    end = source.indexOf(next, p);
                }
                if (end < 0) {
                    pos.setIndex(start);
                    pos.setErrorIndex(p);
                    return null;
                }
                String s = source.substring(p, end);
                if (!s.equals("{" + argIndexes[i] + "}")) {
                    result[argIndexes[i]] = s;
                }
                p = end;
            } else {
                ParsePosition sub = new ParsePosition(p);
                Object v = f.parseObject(source, sub);
                if (sub.getIndex() == p) {
                    pos.setIndex(start);
                    pos.setErrorIndex(p);
                    return null;
                }
                result[argIndexes[i]] = v;
                p = sub.getIndex();
            }
        }
        pos.setIndex(p);
        return result;
    }

    public Object[] parse(String source) throws ParseException {
        ParsePosition pos = new ParsePosition(0);
        Object[] r = parse(source, pos);
        if (pos.getIndex() == 0) {
            throw new ParseException("MessageFormat parse error!", pos.getErrorIndex());
        }
        return r;
    }

    public Object parseObject(String source, ParsePosition pos) {
        return parse(source, pos);
    }

    public Object clone() {
        MessageFormat m = (MessageFormat) super.clone();
        m.formats = (Format[]) formats.clone();
        for (int i = 0; i < m.formats.length; i++) {
            if (m.formats[i] != null) {
                m.formats[i] = (Format) m.formats[i].clone();
            }
        }
        m.texts = (String[]) texts.clone();
        m.argIndexes = (int[]) argIndexes.clone();
        return m;
    }

    public boolean equals(Object obj) {
        if (this == obj) {
            return true;
        }
        if (obj == null || getClass() != obj.getClass()) {
            return false;
        }
        MessageFormat o = (MessageFormat) obj;
        return java.util.Arrays.equals(texts, o.texts) && java.util.Arrays.equals(argIndexes, o.argIndexes)
            && java.util.Arrays.equals(formats, o.formats)
            && (locale == null ? o.locale == null : locale.equals(o.locale));
    }

    public int hashCode() {
        return toPattern().hashCode();
    }

    public static class Field extends Format.Field {
        private static final long serialVersionUID = 7899943957617360810L;

        public static final Field ARGUMENT = new Field("message argument field");

        protected Field(String name) {
            super(name);
        }

        protected Object readResolve() throws InvalidObjectException {
            if (getClass() != MessageFormat.Field.class) {
                throw new InvalidObjectException("subclass didn't correctly implement readResolve");
            }
            return ARGUMENT;
        }
    }
}
