// BreakIterator boundaries of English text for characters, words, lines and
// sentences, with following, preceding and isBoundary; offsets outside the
// text give the documented exception.
import java.text.BreakIterator;
import java.text.StringCharacterIterator;
import java.util.Locale;

public class Breaks {
    static String bounds(BreakIterator b, String text) {
        b.setText(text);
        StringBuffer sb = new StringBuffer();
        int start = b.first();
        for (int end = b.next(); end != BreakIterator.DONE; start = end, end = b.next()) {
            sb.append('[').append(text.substring(start, end)).append(']');
        }
        return sb.toString();
    }

    public static void main(String[] args) {
        String[] texts = { "Hello, world! It's 3.14 today.", "The quick brown fox.  Jumps over the lazy dog? Yes!",
            "well-known  co-operative   spaces", "one\ntwo\n\nthree", "", "a", "Mr. Smith went home. He slept.",
            "Numbers: 1,234.56 and 7.5%; done", "tab\tseparated\twords" };
        BreakIterator[] its = { BreakIterator.getCharacterInstance(Locale.US), BreakIterator.getWordInstance(Locale.US),
            BreakIterator.getLineInstance(Locale.US), BreakIterator.getSentenceInstance(Locale.US) };
        String[] names = { "char", "word", "line", "sentence" };
        for (int t = 0; t < texts.length; t++) {
            for (int k = 1; k < its.length; k++) {
                System.out.println(names[k] + " " + t + " " + bounds(its[k], texts[t]).replace('\n', '|'));
            }
        }
        BreakIterator c = BreakIterator.getCharacterInstance(Locale.US);
        System.out.println("char " + bounds(c, "abc def"));
        BreakIterator w = BreakIterator.getWordInstance(Locale.US);
        String s = "Hello, world! It's 3.14 today.";
        w.setText(s);
        System.out.println("following " + w.following(0) + " " + w.following(5) + " " + w.following(7) + " " + w.following(29)
            + " preceding " + w.preceding(30) + " " + w.preceding(8) + " " + w.preceding(1)
            + " boundary " + w.isBoundary(0) + w.isBoundary(5) + w.isBoundary(6) + w.isBoundary(30)
            + " last " + w.last() + " current " + w.current() + " next " + w.next() + " previous " + w.previous());
        w.first();
        System.out.println("next(n) " + w.next(3) + " " + w.next(-2) + " " + w.next(100));
        w.setText(new StringCharacterIterator("xx" + s, 2, 2 + s.length(), 2));
        System.out.println("offset text " + w.first() + " " + w.next() + " " + w.last());
        try {
            w.following(1000);
        } catch (IllegalArgumentException e) {
            System.out.println("outside " + e.getClass().getName());
        }
    }
}
