// Latin-1 characters whose case partner lies outside Latin-1: the micro
// sign's upper case is the Greek capital mu, y with diaeresis's is Y with
// diaeresis; both through Character and String.
public class CaseEscapes {
    public static void main(String[] args) {
        char[] cs = { '\u00b5', '\u00ff', '\u039c', '\u0178', '\u03bc' };
        for (int i = 0; i < cs.length; i++) {
            char c = cs[i];
            System.out.println(Integer.toHexString(c) + ": upper " + Integer.toHexString(Character.toUpperCase(c))
                               + " lower " + Integer.toHexString(Character.toLowerCase(c))
                               + " title " + Integer.toHexString(Character.toTitleCase(c))
                               + " String upper " + Integer.toHexString(String.valueOf(c).toUpperCase().charAt(0))
                               + " String lower " + Integer.toHexString(String.valueOf(c).toLowerCase().charAt(0)));
        }
    }
}
