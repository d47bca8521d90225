// java.text.Bidi: levels and runs of mixed texts under each direction
// flag (Hebrew and Arabic letters, European and Arabic numbers, number
// separators and terminators, neutrals, marks, explicit embeddings and
// overrides, tabs), lines cut from a paragraph, external embeddings,
// requiresBidi, reorderVisually, and the errors of bad ranges.
import java.text.Bidi;

public class BidiLevels {
    static String levels(Bidi b) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < b.getLength(); i++) {
            s.append(b.getLevelAt(i));
        }
        s.append(" runs");
        for (int r = 0; r < b.getRunCount(); r++) {
            s.append(' ').append(b.getRunLevel(r)).append('@').append(b.getRunStart(r)).append('-')
             .append(b.getRunLimit(r));
        }
        return s.toString() + " base " + b.getBaseLevel() + " ltr " + b.isLeftToRight() + " rtl " + b.isRightToLeft()
            + " mixed " + b.isMixed() + " baseLtr " + b.baseIsLeftToRight();
    }

    public static void main(String[] args) {
        String heb = "\u05d0\u05d1\u05d2";
        String ara = "\u0627\u0644\u0639";
        String[] texts = {
            "", "abc", heb, "abc " + heb + " def", heb + " abc " + heb, "123", heb + " 123", ara + " 123",
            ara + " \u0661\u0662\u0663", "abc 12.5% " + heb, heb + " 1,000.50$ ", "a 1+2 b", heb + " 1-2 ",
            "(" + heb + ")", heb + "!", "a\u0301" + heb + "\u05b0", "x\t" + heb + "\ty", heb + "   ",
            "ab\u202b" + "cd" + heb + "\u202c" + "ef", "ab\u202e" + "cde\u202c" + "fg", heb + "\u202d" + heb + "abc\u202c",
            "\u202a\u202a" + heb + "\u202c\u202c" + "z", "a" + ara + "1.2" + ara, "$12 " + heb, "#" + heb + "#",
            heb + " \"abc\" " + heb, "abc\u00a0" + heb, heb + "12" + "\u066b" + "34",
        };
        int[] flags = { Bidi.DIRECTION_LEFT_TO_RIGHT, Bidi.DIRECTION_RIGHT_TO_LEFT, Bidi.DIRECTION_DEFAULT_LEFT_TO_RIGHT,
                        Bidi.DIRECTION_DEFAULT_RIGHT_TO_LEFT };
        for (int i = 0; i < texts.length; i++) {
            for (int f = 0; f < flags.length; f++) {
                System.out.println(i + "/" + flags[f] + ": " + levels(new Bidi(texts[i], flags[f])));
            }
        }

        // lines: trailing white space of each line goes to the paragraph level
        String para = heb + " abc " + heb + " def  ";
        Bidi b = new Bidi(para, Bidi.DIRECTION_RIGHT_TO_LEFT);
        int[][] cuts = { { 0, 4 }, { 4, 8 }, { 8, 13 }, { 0, para.length() }, { 3, 4 } };
        for (int i = 0; i < cuts.length; i++) {
            System.out.println("line " + cuts[i][0] + "-" + cuts[i][1] + ": "
                               + levels(b.createLineBidi(cuts[i][0], cuts[i][1])));
        }
        try {
            b.createLineBidi(5, 2);
        } catch (IllegalArgumentException e) {
            System.out.println("bad line: IllegalArgumentException");
        }
        try {
            b.createLineBidi(3, 3);
        } catch (IllegalArgumentException e) {
            System.out.println("empty line: IllegalArgumentException");
        }

        // external embeddings: levels and overrides
        char[] chars = ("xx" + "abc" + heb + "12").toCharArray();
        byte[] emb = { 9, 9, 0, 2, 2, -3, -3, 1, 0, 0 };
        System.out.println("embeddings " + levels(new Bidi(chars, 2, emb, 2, 8, Bidi.DIRECTION_LEFT_TO_RIGHT)));
        System.out.println("no embeddings " + levels(new Bidi(chars, 2, null, 0, 8, Bidi.DIRECTION_DEFAULT_RIGHT_TO_LEFT)));
        try {
            new Bidi(chars, 5, null, 0, 8, 0);
        } catch (IllegalArgumentException e) {
            System.out.println("bad text range: IllegalArgumentException");
        }

        String[] probes = { "abc", "abc" + heb, "12" + "\u0661", "ab\u202ecd", "ab\u202dcd", "1,2.3", ara };
        for (int i = 0; i < probes.length; i++) {
            char[] c = ("--" + probes[i] + "--").toCharArray();
            System.out.println("requires " + i + " " + Bidi.requiresBidi(c, 2, c.length - 2) + " "
                               + Bidi.requiresBidi(c, 0, 2));
        }

        byte[][] lvls = { { 0, 0, 1, 1, 1, 0 }, { 1, 1, 2, 2, 1, 3, 3 }, { 0, 2, 2, 4, 1, 0 }, { 2, 2, 2 }, {} };
        for (int i = 0; i < lvls.length; i++) {
            Object[] objs = new Object[lvls[i].length + 2];
            for (int k = 0; k < objs.length; k++) {
                objs[k] = String.valueOf((char) ('a' + k));
            }
            try {
                Bidi.reorderVisually(lvls[i], 0, objs, 1, lvls[i].length);
            } catch (IllegalArgumentException e) {
                System.out.println("reorder " + i + " IllegalArgumentException");
                continue;
            }
            StringBuffer s = new StringBuffer();
            for (int k = 0; k < objs.length; k++) {
                s.append(objs[k]);
            }
            System.out.println("reorder " + i + " " + s);
        }
    }
}
