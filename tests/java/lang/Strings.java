// String, StringBuffer and Character: searches, case mapping of every
// Latin-1 character, comparison, trimming, replacement, conversion to and
// from bytes of the standard encodings, and the buffer's edits.
public class Strings {
    static String codes(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            b.append(Integer.toHexString(s.charAt(i))).append(' ');
        }
        return b.toString();
    }

    static int sign(int v) {
        return v < 0 ? -1 : v > 0 ? 1 : 0;
    }

    public static void main(String[] args) throws Exception {
        String s = "Hello, World! Hello again.";
        System.out.println("indexOf: " + s.indexOf("Hello") + " " + s.indexOf("Hello", 1) + " " + s.lastIndexOf("Hello")
                           + " " + s.indexOf('o') + " " + s.lastIndexOf('o', 10) + " " + s.indexOf("") + " "
                           + s.indexOf("xyz") + " " + s.lastIndexOf(""));
        System.out.println("substring: [" + s.substring(7, 12) + "] [" + s.substring(20) + "] ["
                           + s.substring(26) + "]");
        try {
            s.substring(5, 3);
        } catch (StringIndexOutOfBoundsException e) {
            System.out.println("substring(5, 3): " + e.getClass().getName());
        }
        try {
            s.charAt(-1);
        } catch (StringIndexOutOfBoundsException e) {
            System.out.println("charAt(-1): " + e.getClass().getName());
        }
        System.out.println("starts/ends: " + s.startsWith("Hello") + s.startsWith("World", 7) + s.endsWith("again.")
                           + s.endsWith(""));
        System.out.println("replace: " + s.replace('l', 'L') + " | concat: " + "ab".concat("cd").concat(""));
        System.out.println("trim: [" + "  \t x y \n ".trim() + "] [" + "   ".trim() + "] [" + "z".trim() + "]");
        String[] cmp = { "apple", "Apple", "apples", "", "banana", "APPLE" };
        for (int i = 0; i < cmp.length; i++) {
            StringBuffer b = new StringBuffer();
            for (int j = 0; j < cmp.length; j++) {
                b.append(sign(cmp[i].compareTo(cmp[j]))).append(cmp[i].equalsIgnoreCase(cmp[j]) ? "=" : " ")
                 .append(sign(cmp[i].compareToIgnoreCase(cmp[j]))).append(' ');
            }
            System.out.println("compare [" + cmp[i] + "]: " + b);
        }
        System.out.println("regionMatches: " + s.regionMatches(true, 7, "WORLD", 0, 5) + " "
                           + s.regionMatches(7, "WORLD", 0, 5));
        System.out.println("hashCode: " + "".hashCode() + " " + "a".hashCode() + " " + s.hashCode());
        System.out.println("valueOf: " + String.valueOf(true) + String.valueOf('c') + String.valueOf(12)
                           + String.valueOf(-5L) + String.valueOf(new char[] { 'x', 'y' }) + String.valueOf((Object) null));
        StringBuffer up = new StringBuffer();
        StringBuffer low = new StringBuffer();
        StringBuffer kinds = new StringBuffer();
        for (char c = 0; c < 256; c++) {
            if (c == 0xaa || c == 0xb5 || c == 0xba) {
                // Later Unicode versions count the ordinal indicators as
                // lower case; the micro sign is lang/CaseEscapes' subject.
                kinds.append("??");
                continue;
            }
            char u = Character.toUpperCase(c), l = Character.toLowerCase(c);
            if (u != c) {
                up.append(Integer.toHexString(c)).append('>').append(Integer.toHexString(u)).append(' ');
            }
            if (l != c) {
                low.append(Integer.toHexString(c)).append('>').append(Integer.toHexString(l)).append(' ');
            }
            kinds.append(Character.isLetter(c) ? 'L' : Character.isDigit(c) ? 'D'
                         : Character.isWhitespace(c) ? 'W' : Character.isISOControl(c) ? 'C' : '.');
            kinds.append(Character.isUpperCase(c) ? 'u' : Character.isLowerCase(c) ? 'l' : '-');
            if (c % 32 == 31) {
                System.out.println("kinds " + Integer.toHexString(c - 31) + ": " + kinds);
                kinds.setLength(0);
            }
        }
        System.out.println("toUpperCase: " + up);
        System.out.println("toLowerCase: " + low);
        System.out.println("case: " + codes("Grüße, ÀÉÎõü ÿ".toUpperCase()) + "/ " + codes("ÀÉÎÕÜ Straße".toLowerCase()));
        System.out.println("digits: " + Character.digit('7', 10) + Character.digit('f', 16) + Character.digit('Z', 36)
                           + Character.digit('9', 8) + " " + Character.forDigit(11, 16) + Character.forDigit(5, 4)
                           + " " + Character.getNumericValue('a'));
        String text = "Aé\u00ff\u0100\u20ac";
        String[] encodings = { "ISO-8859-1", "UTF-8", "US-ASCII", "UTF-16BE" };
        for (int i = 0; i < encodings.length; i++) {
            byte[] bytes = text.getBytes(encodings[i]);
            StringBuffer b = new StringBuffer();
            for (int j = 0; j < bytes.length; j++) {
                b.append(Integer.toHexString(bytes[j] & 0xff)).append(' ');
            }
            System.out.println(encodings[i] + ": " + b + "back " + new String(bytes, encodings[i]).equals(text));
        }
        try {
            "x".getBytes("NO-SUCH-ENCODING");
        } catch (java.io.UnsupportedEncodingException e) {
            System.out.println("unknown encoding: " + e.getClass().getName());
        }
        StringBuffer b = new StringBuffer("0123456789");
        b.insert(0, "ab").insert(5, 3.5).insert(b.length(), true).append('c').append(new char[] { 'd', 'e' });
        System.out.println("insert/append: " + b);
        b.delete(2, 5).deleteCharAt(0).replace(1, 4, "XY").reverse();
        System.out.println("delete/replace/reverse: " + b + " length " + b.length());
        b.setCharAt(0, '#');
        b.setLength(5);
        System.out.println("setCharAt/setLength: [" + b + "] " + b.indexOf("Y") + " " + b.lastIndexOf("#"));
        b.setLength(7);
        System.out.println("grown: " + (int) b.charAt(6) + " " + b.length());
        try {
            b.insert(99, "x");
        } catch (StringIndexOutOfBoundsException e) {
            System.out.println("insert(99): " + e.getClass().getName());
        }
        char[] dst = new char[6];
        "abcdef".getChars(1, 4, dst, 2);
        System.out.println("getChars: " + new String(dst, 2, 3) + " " + (int) dst[0]);
        System.out.println("intern: " + (new String("abc").intern() == "abc") + " " + (new String("abc") == "abc"));
        System.out.println("toCharArray: " + "hey".toCharArray().length + " copyValueOf: "
                           + String.copyValueOf(new char[] { 'p', 'q', 'r' }, 1, 2));
    }
}
