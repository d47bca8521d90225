// The English Collator: a word list sorted at each strength, pairwise
// comparisons, collation keys agreeing with compare, the element iterator's
// orders; a tailored RuleBasedCollator; bad rules and settings give the
// documented exceptions.
import java.text.CollationElementIterator;
import java.text.CollationKey;
import java.text.Collator;
import java.text.ParseException;
import java.text.RuleBasedCollator;
import java.util.Arrays;
import java.util.Locale;

public class Collation {
    static String esc(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c > 0x7e) {
                sb.append("\\u").append(Integer.toHexString(c));
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    static String list(Object[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            sb.append(i == 0 ? "" : " ").append(esc((String) a[i]));
        }
        return sb.toString();
    }

    static int sign(int x) {
        return x < 0 ? -1 : x > 0 ? 1 : 0;
    }

    public static void main(String[] args) throws Exception {
        String[] words = { "peach", "P\u00e9ch\u00e9", "p\u00eache", "p\u00e9ch\u00e9", "Peach", "apple", "Apple", "APPLE",
            "banana", "Banana", "cherry", "apples", "applesauce", "\u00e9clair", "eclair", "Eclair", "resume",
            "r\u00e9sum\u00e9", "Resume", "zebra", "Zebra", "a", "A", "ab", "aB", "Ab", "AB", "cote", "cot\u00e9", "c\u00f4te",
            "c\u00f4t\u00e9", "file1", "file10", "file2", "File1", "na\u00efve", "naive", "Na\u00efve", "\u00fcber", "uber",
            "Uber", "fa\u00e7ade", "facade", "Zoe", "zo\u00eb", "x", "y", "z", "0", "9", "10" };
        Collator c = Collator.getInstance(Locale.US);
        String[] strengths = { "PRIMARY", "SECONDARY", "TERTIARY", "IDENTICAL" };
        for (int s = 0; s <= 3; s++) {
            c.setStrength(s);
            String[] w = (String[]) words.clone();
            Arrays.sort(w, c);
            System.out.println(strengths[s] + " " + c.getStrength() + ": " + list(w));
        }
        c.setStrength(Collator.TERTIARY);
        System.out.println("decomposition " + c.getDecomposition() + " strength " + c.getStrength());
        String[][] pairs = { { "a", "A" }, { "a", "\u00e1" }, { "A", "\u00e1" }, { "abc", "ABC" }, { "abc", "abd" }, { "", "a" },
            { "cote", "c\u00f4te" }, { "Peach", "peach" }, { "same", "same" } };
        for (int s = 0; s <= 2; s++) {
            c.setStrength(s);
            StringBuffer line = new StringBuffer("pairs " + strengths[s]);
            for (int i = 0; i < pairs.length; i++) {
                int r = sign(c.compare(pairs[i][0], pairs[i][1]));
                CollationKey k1 = c.getCollationKey(pairs[i][0]);
                CollationKey k2 = c.getCollationKey(pairs[i][1]);
                line.append(" ").append(r).append(sign(k1.compareTo(k2)) == r ? "" : "!").append(c.equals(pairs[i][0], pairs[i][1]) ? "=" : "");
            }
            System.out.println(line);
        }
        c.setStrength(Collator.TERTIARY);
        CollationKey[] keys = new CollationKey[words.length];
        for (int i = 0; i < words.length; i++) {
            keys[i] = c.getCollationKey(words[i]);
        }
        Arrays.sort(keys);
        StringBuffer ks = new StringBuffer("keys:");
        for (int i = 0; i < keys.length; i++) {
            ks.append(' ').append(esc(keys[i].getSourceString()));
        }
        System.out.println(ks);
        // element iterator: orders compare as the characters do
        RuleBasedCollator rbc = (RuleBasedCollator) Collator.getInstance(Locale.US);
        CollationElementIterator it = rbc.getCollationElementIterator("aAab");
        int a = it.next();
        int upper = it.next();
        int acute = it.next();
        int b = it.next();
        System.out.println("elements " + (CollationElementIterator.primaryOrder(a) == CollationElementIterator.primaryOrder(upper))
            + (CollationElementIterator.primaryOrder(a) == CollationElementIterator.primaryOrder(acute))
            + (CollationElementIterator.primaryOrder(a) < CollationElementIterator.primaryOrder(b))
            + (CollationElementIterator.secondaryOrder(a) == CollationElementIterator.secondaryOrder(upper))
            + (CollationElementIterator.secondaryOrder(a) != CollationElementIterator.secondaryOrder(acute))
            + (CollationElementIterator.tertiaryOrder(a) != CollationElementIterator.tertiaryOrder(upper))
            + " end " + (it.next() == CollationElementIterator.NULLORDER) + " offset " + it.getOffset());
        it.reset();
        System.out.println("reset " + (it.next() == a) + " " + it.getOffset());
        // a tailoring
        RuleBasedCollator t = new RuleBasedCollator("< c, C < b, B < a, A < z ; \u00e1");
        String[] tw = { "a", "b", "c", "A", "B", "C", "z", "ab", "ca", "\u00e1" };
        Arrays.sort(tw, t);
        System.out.println("tailored " + list(tw));
        RuleBasedCollator ext = new RuleBasedCollator(rbc.getRules() + "& z < \u00e6");
        System.out.println("rules " + (rbc.getRules().length() > 0) + " " + rbc.equals(Collator.getInstance(Locale.US))
            + " " + rbc.equals(t) + " " + (rbc.hashCode() == Collator.getInstance(Locale.US).hashCode()));
        String[] bad = { "& q < r" };
        for (int i = 0; i < bad.length; i++) {
            try {
                new RuleBasedCollator(bad[i]);
                System.out.println("bad rules " + i + " none");
            } catch (ParseException e) {
                System.out.println("bad rules " + i + " " + e.getClass().getName());
            }
        }
        try {
            c.setStrength(7);
        } catch (IllegalArgumentException e) {
            System.out.println("strength " + e.getClass().getName());
        }
        try {
            c.setDecomposition(5);
        } catch (IllegalArgumentException e) {
            System.out.println("decomposition " + e.getClass().getName());
        }
        System.out.println("ext " + (ext.compare("z", "\u00e6") < 0) + (ext.compare("\u00e6", "zz") > 0));
    }
}
