// RuleBasedCollator with contractions: "ch" and "ll" ordered as letters of
// their own, a three-letter one, a contraction reached by a reset, word
// lists sorted by them, and the element iterator stepping over a
// contraction as one element forwards and backwards.
import java.text.CollationElementIterator;
import java.text.RuleBasedCollator;
import java.util.Arrays;

public class Contractions {
    static int count(CollationElementIterator it, boolean back) {
        int n = 0;
        if (back) {
            it.setOffset(it.getOffset());
            while (it.previous() != CollationElementIterator.NULLORDER) {
                n++;
            }
        } else {
            while (it.next() != CollationElementIterator.NULLORDER) {
                n++;
            }
        }
        return n;
    }

    public static void main(String[] args) throws Exception {
        String[] rules = { "< a < b < c < ch < d < l < ll < m < z",
                           "< a, A < b, B < c, C < ch, Ch, CH < d, D < s < sch < t < z",
                           "< a < c < d < e < h < z & c < ch",
                           "< a < b < c < d & b < bcd" };
        String[] words = { "chz", "cz", "cha", "ca", "d", "lz", "llama", "lma", "zz", "ach", "acz", "Ch", "CHa",
                           "Ca", "sche", "st", "sa", "bcd", "bd", "bca", "bcda" };
        for (int r = 0; r < rules.length; r++) {
            RuleBasedCollator c = new RuleBasedCollator(rules[r]);
            java.util.ArrayList known = new java.util.ArrayList();
            for (int i = 0; i < words.length; i++) {
                boolean ok = true;
                for (int k = 0; k < words[i].length(); k++) {
                    ok &= rules[r].indexOf(words[i].charAt(k)) >= 0;
                }
                if (ok) {
                    known.add(words[i]);
                }
            }
            String[] list = (String[]) known.toArray(new String[known.size()]);
            Arrays.sort(list, c);
            System.out.println("rules " + r + ": " + Arrays.asList(list));
            for (int i = 0; i < list.length; i++) {
                CollationElementIterator it = c.getCollationElementIterator(list[i]);
                int forward = count(it, false);
                System.out.print(" " + list[i] + "=" + forward + "/" + count(it, true));
            }
            System.out.println();
        }
    }
}
