// StringTokenizer over a table of texts and delimiter sets, with and
// without returned delimiters, delimiter changes mid-way and the count of
// what is left; BitSet under single, range and set operations, its
// searches, text, equality and documented hash, and its index errors.
import java.util.BitSet;
import java.util.NoSuchElementException;
import java.util.StringTokenizer;

public class TokensAndBits {
    static String tokens(StringTokenizer st) {
        StringBuffer b = new StringBuffer("(" + st.countTokens() + ")");
        while (st.hasMoreTokens()) {
            String tok = st.nextToken();
            b.append(" [");
            for (int i = 0; i < tok.length(); i++) {
                char c = tok.charAt(i);
                b.append(c < 0x20 ? "^" + (int) c : String.valueOf(c));
            }
            b.append(']');
        }
        return b.toString();
    }

    static String bits(BitSet b) {
        return b + " card " + b.cardinality() + " len " + b.length() + " hash " + b.hashCode() + " empty "
            + b.isEmpty();
    }

    public static void main(String[] args) {
        String[][] cases = { { "a b  c", null }, { "  lead and trail  ", null }, { "", null }, { "   ", null },
            { "a,b;;c", ",;" }, { "a,b;;c", "" }, { "x=1&y=&&z", "=&" }, { "tab\there\nnew\rline\fform", null },
            { "no delims here", "#" }, { ",,,", "," } };
        for (int i = 0; i < cases.length; i++) {
            String text = cases[i][0];
            String delims = cases[i][1];
            StringTokenizer plain = (delims == null) ? new StringTokenizer(text) : new StringTokenizer(text, delims);
            StringTokenizer with = new StringTokenizer(text, delims == null ? " \t\n\r\f" : delims, true);
            System.out.println(i + " plain " + tokens(plain) + " | with " + tokens(with));
        }
        StringTokenizer st = new StringTokenizer("key=value; other=thing", "=");
        System.out.println("switch [" + st.nextToken() + "] [" + st.nextToken(";") + "] [" + st.nextToken("= ")
                           + "] left " + st.countTokens() + " [" + st.nextElement() + "] more " + st.hasMoreElements());
        try {
            st.nextToken();
        } catch (NoSuchElementException e) {
            System.out.println("end: NoSuchElementException");
        }
        try {
            new StringTokenizer(null);
        } catch (NullPointerException e) {
            System.out.println("null text: NullPointerException");
        }

        BitSet a = new BitSet();
        int[] set = { 0, 3, 5, 63, 64, 65, 127, 200 };
        for (int i = 0; i < set.length; i++) {
            a.set(set[i]);
        }
        System.out.println("a " + bits(a));
        BitSet b = new BitSet(10);
        b.set(3, 70);
        b.clear(10, 20);
        b.flip(60, 66);
        b.set(100, true);
        b.set(101, false);
        System.out.println("b " + bits(b));
        String[] ops = { "and", "or", "xor", "andNot" };
        for (int k = 0; k < ops.length; k++) {
            BitSet c = (BitSet) a.clone();
            if (k == 0) {
                c.and(b);
            } else if (k == 1) {
                c.or(b);
            } else if (k == 2) {
                c.xor(b);
            } else {
                c.andNot(b);
            }
            System.out.println(ops[k] + " " + bits(c));
        }
        System.out.println("intersects " + a.intersects(b) + " " + a.intersects(new BitSet()));
        System.out.println("get range " + a.get(3, 66) + " " + a.get(64, 64) + " " + b.get(0, 200));
        StringBuffer walk = new StringBuffer();
        for (int i = a.nextSetBit(0); i >= 0; i = a.nextSetBit(i + 1)) {
            walk.append(i).append(' ');
        }
        System.out.println("set bits " + walk + "clear after 3 " + a.nextClearBit(3) + " after 63 "
                           + a.nextClearBit(63) + " none after 300 " + a.nextSetBit(300));
        BitSet same = new BitSet(1000);
        for (int i = 0; i < set.length; i++) {
            same.set(set[i]);
        }
        System.out.println("equals " + a.equals(same) + " " + (a.hashCode() == same.hashCode()) + " " + a.equals(b)
                           + " " + a.equals("x"));
        a.clear();
        System.out.println("cleared " + bits(a));
        BitSet flipped = new BitSet();
        flipped.flip(5);
        flipped.flip(5);
        flipped.flip(0, 3);
        System.out.println("flipped " + bits(flipped) + " get " + flipped.get(1) + flipped.get(3));
        Runnable[] bad = {
            new Runnable() { public void run() { new BitSet(-1); } },
            new Runnable() { public void run() { new BitSet().set(-1); } },
            new Runnable() { public void run() { new BitSet().get(-1); } },
            new Runnable() { public void run() { new BitSet().set(5, 2); } },
            new Runnable() { public void run() { new BitSet().clear(-2, 4); } },
            new Runnable() { public void run() { new BitSet().nextSetBit(-1); } },
        };
        for (int i = 0; i < bad.length; i++) {
            try {
                bad[i].run();
                System.out.println("bad " + i + " none");
            } catch (RuntimeException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            }
        }
    }
}
