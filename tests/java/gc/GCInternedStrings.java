import java.lang.ref.WeakReference;

// Interned strings built at run time: while referenced, interning equal text
// gives the same object across collections; once dropped they die and
// interning the same text later still works (gives an equal string that is
// canonical from then on).
public class GCInternedStrings {
    public static void main(String[] args) {
        String[] kept = new String[300];
        for (int i = 0; i < kept.length; i++)
            kept[i] = ("kept-" + i).intern();
        WeakReference[] dropped = new WeakReference[300];
        for (int i = 0; i < dropped.length; i++)
            dropped[i] = new WeakReference(("dropped-" + i).intern());
        for (int round = 0; round < 4; round++) {
            Object[] junk = new Object[3000];
            for (int j = 0; j < junk.length; j++)
                junk[j] = new char[12];
            System.gc();
        }
        int same = 0;
        for (int i = 0; i < kept.length; i++)
            if (("kept-" + i).intern() == kept[i])
                same++;
        int collected = 0;
        for (int i = 0; i < dropped.length; i++)
            if (dropped[i].get() == null)
                collected++;
        System.out.println("kept and canonical: " + same);
        System.out.println("dropped and collected: " + collected);
        int canonical = 0;
        for (int i = 0; i < dropped.length; i++) {
            String a = ("dropped-" + i).intern();
            String b = new String("dropped-" + i).intern();
            if (a == b && a.equals("dropped-" + i))
                canonical++;
        }
        System.out.println("re-interned and canonical: " + canonical);
        String literal = "a literal string";
        System.out.println("literal canonical: " + (new String(literal).intern() == literal));
    }
}
