// NaN and signed zero in every comparison form, float and double
// remainder and division edge cases, switches at the int limits and at each
// alignment, and loads, stores and iinc of more than 256 locals (wide).
public class OpEdges {
    static String cmp(float a, float b) {
        return "" + (a < b) + (a <= b) + (a > b) + (a >= b) + (a == b) + (a != b) + (!(a < b)) + (!(a > b));
    }

    static String cmp(double a, double b) {
        return "" + (a < b) + (a <= b) + (a > b) + (a >= b) + (a == b) + (a != b) + (!(a < b)) + (!(a > b));
    }

    static int lcmp(long a, long b) {
        return a < b ? -1 : (a > b ? 1 : 0);
    }

    static void compares() {
        float[] fv = {Float.NaN, 0.0f, -0.0f, 1.0f, Float.NEGATIVE_INFINITY, Float.POSITIVE_INFINITY};
        for (int i = 0; i < fv.length; i++)
            for (int j = 0; j < fv.length; j++)
                System.out.println("fcmp " + fv[i] + " " + fv[j] + " " + cmp(fv[i], fv[j]));
        double[] dv = {Double.NaN, 0.0, -0.0, 1.0, Double.NEGATIVE_INFINITY, Double.MIN_VALUE};
        for (int i = 0; i < dv.length; i++)
            for (int j = 0; j < dv.length; j++)
                System.out.println("dcmp " + dv[i] + " " + dv[j] + " " + cmp(dv[i], dv[j]));
        long[] lv = {Long.MIN_VALUE, -1L, 0L, 1L, 0x100000000L, 0xffffffffL, Long.MAX_VALUE};
        for (int i = 0; i < lv.length; i++)
            for (int j = 0; j < lv.length; j++)
                System.out.print(lcmp(lv[i], lv[j]) + " ");
        System.out.println();
        System.out.println("frem " + (5.5f % 2f) + " " + (-5.5f % 2f) + " " + (5.5f % -2f) + " " + (1f % 0f) + " " + (Float.POSITIVE_INFINITY % 2f) + " " + (3f % Float.POSITIVE_INFINITY) + " " + (-0.0f % 1f));
        System.out.println("drem " + (5.5 % 2.0) + " " + (-5.5 % 2.0) + " " + (1.0 % 0.0) + " " + (1e300 % 3.0) + " " + (-0.0 % 5.0));
        System.out.println("fdiv " + (1f / 0f) + " " + (-1f / 0f) + " " + (0f / 0f) + " " + (1f / -0.0f) + " " + (1.0 / 0.0) + " " + (-1.0 / -0.0));
        System.out.println("neg0 " + (-0.0f) + " " + (0.0f - 0.0f) + " " + (-(0.0f)) + " " + (-(0.0)) + " " + (1 / (-(0.0))));
    }

    static int tsw(int v) {
        switch (v) {
        case -3: return 10;
        case -2: return 11;
        case -1: return 12;
        case 0: return 13;
        case 1: return 14;
        case 2: return 15;
        default: return -100;
        }
    }

    static int tswHigh(int v) {
        switch (v) {
        case 2147483644: return 1;
        case 2147483645: return 2;
        case 2147483646: return 3;
        case 2147483647: return 4;
        default: return 0;
        }
    }

    static int tswLow(int v) {
        switch (v) {
        case -2147483648: return 1;
        case -2147483647: return 2;
        case -2147483646: return 3;
        case -2147483645: return 4;
        default: return 0;
        }
    }

    static int lsw(int v) {
        switch (v) {
        case -2147483648: return 1;
        case -1000000: return 2;
        case 0: return 3;
        case 77777: return 4;
        case 2147483647: return 5;
        default: return 0;
        }
    }

    static void switches() {
        int[] v = {-2147483648, -2147483647, -2147483646, -2147483645, -2147483644, -1000000, -4, -3, -2, -1, 0, 1, 2, 3,
                   77777, 2147483643, 2147483644, 2147483645, 2147483646, 2147483647};
        for (int i = 0; i < v.length; i++)
            System.out.println("sw " + v[i] + " " + tsw(v[i]) + " " + tswHigh(v[i]) + " " + tswLow(v[i]) + " " + lsw(v[i]));
        // A switch at every alignment of its opcode.
        for (int pad = 0; pad < 4; pad++)
            System.out.println("aligned " + pad + " " + alignedSwitch(pad, 2) + " " + alignedSwitch(pad, 9));
    }

    static int alignedSwitch(int pad, int v) {
        int x = pad;
        if (pad == 1) { x++; }
        if (pad == 2) { x += 2; x--; }
        if (pad == 3) { x = x * 3; }
        switch (v) {
        case 1: return x + 100;
        case 2: return x + 200;
        case 3: return x + 300;
        default: return x;
        }
    }

    // More than 256 local variables: wide loads, stores and iinc of every kind.
    static class WideLocals {
        static void run() {
            long pad0 = 0;
            long pad1 = 1;
            long pad2 = 2;
            long pad3 = 3;
            long pad4 = 4;
            long pad5 = 5;
            long pad6 = 6;
            long pad7 = 7;
            long pad8 = 8;
            long pad9 = 9;
            long pad10 = 10;
            long pad11 = 11;
            long pad12 = 12;
            long pad13 = 13;
            long pad14 = 14;
            long pad15 = 15;
            long pad16 = 16;
            long pad17 = 17;
            long pad18 = 18;
            long pad19 = 19;
            long pad20 = 20;
            long pad21 = 21;
            long pad22 = 22;
            long pad23 = 23;
            long pad24 = 24;
            long pad25 = 25;
            long pad26 = 26;
            long pad27 = 27;
            long pad28 = 28;
            long pad29 = 29;
            long pad30 = 30;
            long pad31 = 31;
            long pad32 = 32;
            long pad33 = 33;
            long pad34 = 34;
            long pad35 = 35;
            long pad36 = 36;
            long pad37 = 37;
            long pad38 = 38;
            long pad39 = 39;
            long pad40 = 40;
            long pad41 = 41;
            long pad42 = 42;
            long pad43 = 43;
            long pad44 = 44;
            long pad45 = 45;
            long pad46 = 46;
            long pad47 = 47;
            long pad48 = 48;
            long pad49 = 49;
            long pad50 = 50;
            long pad51 = 51;
            long pad52 = 52;
            long pad53 = 53;
            long pad54 = 54;
            long pad55 = 55;
            long pad56 = 56;
            long pad57 = 57;
            long pad58 = 58;
            long pad59 = 59;
            long pad60 = 60;
            long pad61 = 61;
            long pad62 = 62;
            long pad63 = 63;
            long pad64 = 64;
            long pad65 = 65;
            long pad66 = 66;
            long pad67 = 67;
            long pad68 = 68;
            long pad69 = 69;
            long pad70 = 70;
            long pad71 = 71;
            long pad72 = 72;
            long pad73 = 73;
            long pad74 = 74;
            long pad75 = 75;
            long pad76 = 76;
            long pad77 = 77;
            long pad78 = 78;
            long pad79 = 79;
            long pad80 = 80;
            long pad81 = 81;
            long pad82 = 82;
            long pad83 = 83;
            long pad84 = 84;
            long pad85 = 85;
            long pad86 = 86;
            long pad87 = 87;
            long pad88 = 88;
            long pad89 = 89;
            long pad90 = 90;
            long pad91 = 91;
            long pad92 = 92;
            long pad93 = 93;
            long pad94 = 94;
            long pad95 = 95;
            long pad96 = 96;
            long pad97 = 97;
            long pad98 = 98;
            long pad99 = 99;
            long pad100 = 100;
            long pad101 = 101;
            long pad102 = 102;
            long pad103 = 103;
            long pad104 = 104;
            long pad105 = 105;
            long pad106 = 106;
            long pad107 = 107;
            long pad108 = 108;
            long pad109 = 109;
            long pad110 = 110;
            long pad111 = 111;
            long pad112 = 112;
            long pad113 = 113;
            long pad114 = 114;
            long pad115 = 115;
            long pad116 = 116;
            long pad117 = 117;
            long pad118 = 118;
            long pad119 = 119;
            long pad120 = 120;
            long pad121 = 121;
            long pad122 = 122;
            long pad123 = 123;
            long pad124 = 124;
            long pad125 = 125;
            long pad126 = 126;
            long pad127 = 127;
            long pad128 = 128;
            long pad129 = 129;
            int wi = 5;
            long wl = 0x123456789L;
            float wf = 1.5f;
            double wd = -2.25;
            Object wo = "wide";
            wi += 1000; wi -= 7; wi++;
            wl = wl * 3 + pad129;
            wf = wf * 2; wd = wd / 3;
            for (int k = 0; k < 3; k++) { wi += 20000; }
            System.out.println("wide " + wi + " " + wl + " " + wf + " " + wd + " " + wo + " " + (pad0 + pad64 + pad128));
            long sum = 0;
            sum += pad0;
            sum += pad13;
            sum += pad26;
            sum += pad39;
            sum += pad52;
            sum += pad65;
            sum += pad78;
            sum += pad91;
            sum += pad104;
            sum += pad117;
            System.out.println("sum " + sum);
        }
    }

    public static void main(String[] args) {
        compares();
        switches();
        WideLocals.run();
    }
}
