// Every switch form: dense tables (tableswitch) starting at zero, at a
// negative key and at the ends of the int range; sparse key sets
// (lookupswitch) with negative and extreme keys; switches on char, byte and
// short; fall-through, default-only, nested switches and switches in loops.
public class SwitchForms {
    static final int[] PROBES = { Integer.MIN_VALUE, Integer.MIN_VALUE + 1, Integer.MIN_VALUE + 2,
                                  Integer.MIN_VALUE + 3, -1000001, -1000000, -65536, -6, -5, -4, -3, -2, -1,
                                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99, 100, 1000, 65535, 65536,
                                  Integer.MAX_VALUE - 3, Integer.MAX_VALUE - 2, Integer.MAX_VALUE - 1,
                                  Integer.MAX_VALUE };

    static int dense(int v) {
        switch (v) {
        case 0: return 100;
        case 1: return 101;
        case 2: return 102;
        case 3: return 103;
        case 4: return 104;
        case 5: return 105;
        case 6: return 106;
        case 7: return 107;
        case 8: return 108;
        case 9: return 109;
        default: return -1;
        }
    }

    static int negativeDense(int v) {
        switch (v) {
        case -3: return 1;
        case -2: return 2;
        case -1: return 3;
        case 0: return 4;
        case 1: return 5;
        case 2: return 6;
        case 3: return 7;
        default: return 0;
        }
    }

    static int lowEnd(int v) {
        switch (v) {
        case Integer.MIN_VALUE: return 1;
        case Integer.MIN_VALUE + 1: return 2;
        case Integer.MIN_VALUE + 2: return 3;
        default: return 0;
        }
    }

    static int highEnd(int v) {
        switch (v) {
        case Integer.MAX_VALUE - 2: return 1;
        case Integer.MAX_VALUE - 1: return 2;
        case Integer.MAX_VALUE: return 3;
        default: return 0;
        }
    }

    // Dense with holes: the holes go to the default entry.
    static int holes(int v) {
        switch (v) {
        case 1: return 10;
        case 2: return 20;
        case 4: return 40;
        case 5: return 50;
        case 7: return 70;
        default: return -7;
        }
    }

    static int sparse(int v) {
        switch (v) {
        case Integer.MIN_VALUE: return 1;
        case -1000000: return 2;
        case -65536: return 3;
        case -5: return 4;
        case 0: return 5;
        case 7: return 6;
        case 1000: return 7;
        case 65536: return 8;
        case Integer.MAX_VALUE: return 9;
        default: return 0;
        }
    }

    static int single(int v) {
        switch (v) {
        case 99: return 1;
        default: return 0;
        }
    }

    static int defaultOnly(int v) {
        int r = 5;
        switch (v) {
        default: r += v;
        }
        return r;
    }

    static int noDefault(int v) {
        int r = 0;
        switch (v) {
        case 1: r = 11; break;
        case 3: r = 33; break;
        case 1000: r = 44; break;
        }
        return r;
    }

    static String fallThrough(int v) {
        String s = "";
        switch (v) {
        case 0: s += "a";
        case 1: s += "b";
        case 2: s += "c"; break;
        case 3: s += "d";
        default: s += "e";
        case 4: s += "f";
        }
        return s;
    }

    static int nested(int a, int b) {
        switch (a) {
        case 0:
            switch (b) {
            case -1: return 1;
            case 1: return 2;
            default: return 3;
            }
        case 1:
            switch (b) {
            case 100: return 4;
            case 200: return 5;
            case 300000: return 6;
            default: return 7;
            }
        default:
            return 8;
        }
    }

    static int onChar(char c) {
        switch (c) {
        case 'a': return 1;
        case 'b': return 2;
        case 'c': return 3;
        case '\uffff': return 4;
        case '\u0000': return 5;
        default: return 0;
        }
    }

    static int onByte(byte b) {
        switch (b) {
        case -128: return 1;
        case -1: return 2;
        case 0: return 3;
        case 127: return 4;
        default: return 0;
        }
    }

    static int onShort(short s) {
        switch (s) {
        case -32768: return 1;
        case -1: return 2;
        case 1: return 3;
        case 2: return 4;
        case 3: return 5;
        case 32767: return 6;
        default: return 0;
        }
    }

    // A switch whose value is computed on the operand stack, in a loop,
    // with break and continue leaving it.
    static int inLoop(int n) {
        int acc = 0;
        for (int i = 0; i < n; i++) {
            switch (i % 5 - 2) {
            case -2: acc += 1; continue;
            case -1: acc += 10; break;
            case 0: acc *= 2; break;
            case 2: if (acc > 1000) return -acc; break;
            default: acc -= 3;
            }
            acc++;
        }
        return acc;
    }

    public static void main(String[] args) {
        for (int i = 0; i < PROBES.length; i++) {
            int v = PROBES[i];
            System.out.println(v + ": " + dense(v) + " " + negativeDense(v) + " " + lowEnd(v) + " " + highEnd(v)
                + " " + holes(v) + " " + sparse(v) + " " + single(v) + " " + defaultOnly(v) + " " + noDefault(v)
                + " " + fallThrough(v) + " " + onChar((char) v) + " " + onByte((byte) v) + " " + onShort((short) v));
        }
        int[] nb = { -1, 0, 1, 100, 200, 300000, 300001 };
        for (int a = -1; a <= 2; a++) {
            String s = "nested " + a + ":";
            for (int j = 0; j < nb.length; j++)
                s += " " + nested(a, nb[j]);
            System.out.println(s);
        }
        for (int n = 0; n < 40; n += 7)
            System.out.println("loop " + n + " " + inLoop(n));
    }
}
