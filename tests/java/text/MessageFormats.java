// MessageFormat patterns with plain, number, date, time and choice
// arguments, nested choice messages, quoting, missing and null arguments,
// parsing back; ChoiceFormat patterns, limits and parsing; malformed
// patterns give the documented exceptions.
import java.text.ChoiceFormat;
import java.text.DecimalFormat;
import java.text.Format;
import java.text.MessageFormat;
import java.text.ParseException;
import java.text.ParsePosition;
import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.Locale;
import java.util.TimeZone;

public class MessageFormats {
    static String show(Object[] a) {
        if (a == null) {
            return "null";
        }
        StringBuffer sb = new StringBuffer("[");
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                sb.append(", ");
            }
            sb.append(a[i] == null ? "null" : a[i].getClass().getName() + ":" + a[i]);
        }
        return sb.append("]").toString();
    }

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

    public static void main(String[] args) throws Exception {
        TimeZone.setDefault(TimeZone.getTimeZone("GMT"));
        Locale.setDefault(Locale.US);
        Date d = new Date(1234567890123L);
        Object[] values = { "disk", new Integer(3), new Double(1234.5678), d, new Long(-7), null };
        String[] patterns = { "There {1,choice,0#are no files|1#is one file|1<are {1,number,integer} files} on {0}.",
            "{0} {1} {2} {3} {4} {5} {6}", "It''s '{0}' {0}", "{2,number,#.##} {2,number,percent} {2,number,currency} {2,number}",
            "{3,date} {3,date,short} {3,date,long} {3,time,short} {3,time} {3,date,yyyy.MM.dd}",
            "{4,number,integer}|{4,choice,-1#neg|0#zero|0<pos}", "{1}{1}{0}", "no arguments", "'{'quoted'}' {0}",
            "{2,choice,0#low|1000#high}", "x{1,number,0000}y" };
        for (int i = 0; i < patterns.length; i++) {
            MessageFormat m = new MessageFormat(patterns[i], Locale.US);
            System.out.println("pattern " + i + " " + m.format(values) + " | " + m.toPattern() + " | formats " + m.getFormats().length);
        }
        for (int n = -1; n < 4; n++) {
            System.out.println("files " + MessageFormat.format("There {0,choice,0#are no files|1#is one file|1<are {0,number,integer} files}.",
                new Object[] { new Integer(n) }));
        }
        System.out.println("static " + MessageFormat.format("{0} + {1} = {2}", new Object[] { new Integer(1), new Integer(2), "three" }));
        System.out.println("null args " + new MessageFormat("a {0} b").format(null));
        // parsing
        MessageFormat p = new MessageFormat("{0} has {1,number,integer} items at {2}", Locale.US);
        Object[] r = p.parse("box has 42 items at home");
        System.out.println("parse " + show(r));
        ParsePosition pp = new ParsePosition(0);
        System.out.println("parse bad " + show(p.parse("box holds 42", pp)) + " @" + pp.getIndex() + "/" + pp.getErrorIndex());
        MessageFormat q = new MessageFormat("{1}-{0}", Locale.US);
        System.out.println("parse order " + show(q.parse("a-b")));
        try {
            p.parse("nothing like it");
        } catch (ParseException e) {
            System.out.println("unparseable " + e.getClass().getName() + " " + e.getErrorOffset());
        }
        // formats by argument
        MessageFormat s = new MessageFormat("{1} {0} {1}", Locale.US);
        s.setFormatByArgumentIndex(1, new DecimalFormat("0.0"));
        System.out.println("by argument " + s.format(new Object[] { "x", new Double(2.25) }) + " " + s.getFormatsByArgumentIndex().length
            + " " + s.toPattern());
        s.setFormats(new Format[] { null, new SimpleDateFormat("yyyy", Locale.US) });
        System.out.println("set formats " + s.format(new Object[] { d, new Double(2.25) }));
        // ChoiceFormat
        ChoiceFormat c = new ChoiceFormat("-1#negative|0#zero|0<small|10#ten or more|\u221e#infinite");
        double[] xs = { Double.NEGATIVE_INFINITY, -5, -1, -0.5, 0, 0.0001, 9.99, 10, 1e300, Double.POSITIVE_INFINITY, Double.NaN };
        StringBuffer line = new StringBuffer("choice " + c.toPattern());
        for (int i = 0; i < xs.length; i++) {
            line.append(" [").append(c.format(xs[i])).append("]");
        }
        System.out.println(esc(line.toString()));
        double[] limits = c.getLimits();
        StringBuffer ls = new StringBuffer("limits");
        for (int i = 0; i < limits.length; i++) {
            ls.append(' ').append(limits[i]);
        }
        System.out.println(ls + " " + c.getFormats().length);
        String[] parses = { "zero", "ten or more", "small stuff", "nothing" };
        for (int i = 0; i < parses.length; i++) {
            ParsePosition cp = new ParsePosition(0);
            Number v = c.parse(parses[i], cp);
            System.out.println("choice parse " + parses[i] + " " + v + " @" + cp.getIndex() + "/" + cp.getErrorIndex());
        }
        ChoiceFormat c2 = new ChoiceFormat(new double[] { 1, 2, 3 }, new String[] { "one", "two", "three" });
        System.out.println("arrays " + c2.toPattern() + " " + c2.format(2.5) + " " + c2.format(0) + " " + c2.format(7L)
            + " " + c2.equals(new ChoiceFormat("1#one|2#two|3#three")));
        System.out.println("next " + ChoiceFormat.nextDouble(1.0) + " " + ChoiceFormat.previousDouble(1.0) + " "
            + ChoiceFormat.nextDouble(0.0) + " " + ChoiceFormat.nextDouble(-1.0, false) + " " + ChoiceFormat.previousDouble(Double.NEGATIVE_INFINITY));
        String[] bad = { "{0", "{0}}", "{x}", "{-1}", "{0,nonsense}", "{0,number,#.#.#}", "{0,date,qqq}" };
        for (int i = 0; i < bad.length; i++) {
            try {
                new MessageFormat(bad[i], Locale.US);
                System.out.println("bad " + i + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            }
        }
        String[] badChoice = { "1#a|0#b", "x#a", "#a" };
        for (int i = 0; i < badChoice.length; i++) {
            try {
                new ChoiceFormat(badChoice[i]);
                System.out.println("bad choice " + i + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("bad choice " + i + " " + e.getClass().getName());
            }
        }
        try {
            new ChoiceFormat(new double[] { 1 }, new String[] { "a", "b" });
        } catch (IllegalArgumentException e) {
            System.out.println("lengths " + e.getClass().getName());
        }
    }
}
