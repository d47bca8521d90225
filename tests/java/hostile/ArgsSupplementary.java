//: args 😀x é 𝄞𐍈 plain
// Arguments arrive from the system as UTF-8: a character beyond U+FFFF (four
// bytes) reaches main as its surrogate pair, next to ordinary characters.
public class ArgsSupplementary {
    public static void main(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String s = args[i];
            StringBuffer line = new StringBuffer();
            line.append(s.length()).append(':');
            for (int k = 0; k < s.length(); k++) {
                line.append(' ').append(Integer.toHexString(s.charAt(k)));
            }
            System.out.println(line);
        }
    }
}
