// Strings: StringBuffer appends of strings, chars, ints and longs (the
// code string concatenation compiles to), toString, and the common String
// queries: length, charAt, indexOf, substring, equals and hashCode.
public class StringBuild {
    static final String[] WORDS = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta" };

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        long acc = 0;
        for (int i = 0; i < n; i++) {
            StringBuffer sb = new StringBuffer();
            for (int j = 0; j < 50; j++) {
                sb.append(WORDS[j & 7]);
                sb.append(' ');
                sb.append(j * i);
                sb.append(',');
                sb.append((long) j << 33);
                sb.append(';');
            }
            String s = sb.toString();
            acc += s.length();
            acc += s.hashCode();
            acc += s.indexOf("theta");
            acc += s.indexOf(';', s.length() / 2);
            String mid = s.substring(10, 40);
            acc += mid.hashCode();
            for (int k = 0; k < s.length(); k += 7) {
                acc += s.charAt(k);
            }
            String label = "item-" + i + "-" + (i % 7) + ":" + WORDS[i & 7];
            if (label.equals("item-" + i + "-" + (i % 7) + ":" + WORDS[i & 7])) {
                acc += label.length();
            }
            acc += Integer.toString(i * 7919).hashCode();
            acc += String.valueOf(-(long) i * 1000003L).length();
        }
        return acc;
    }
}
