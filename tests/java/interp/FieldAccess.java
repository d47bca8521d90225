// Field access of every type, instance and static: defaults, stores and
// loads of extreme values, compound assignments, volatile fields, fields
// hidden by subclasses, fields at large offsets in a big object, and static
// fields of a class with a static initialiser.
public class FieldAccess {
    static class All {
        boolean z;
        byte b;
        char c;
        short s;
        int i;
        long j;
        float f;
        double d;
        Object o;
        String str;
        int[] arr;
        volatile int vi;
        volatile long vj;
        volatile double vd;
        volatile Object vo;

        String show() {
            return z + " " + b + " " + (int) c + " " + s + " " + i + " " + j + " " + f + " " + d + " " + o + " " + str
                + " " + (arr == null ? "null" : "int[" + arr.length + "]") + " " + vi + " " + vj + " " + vd + " " + vo;
        }
    }

    static boolean sz;
    static byte sb;
    static char sc;
    static short ss;
    static int si;
    static long sj;
    static float sf;
    static double sd;
    static Object so;
    static volatile long svj;
    static volatile double svd;
    static volatile int svi;

    static String showStatics() {
        return sz + " " + sb + " " + (int) sc + " " + ss + " " + si + " " + sj + " " + sf + " " + sd + " " + so + " "
            + svj + " " + svd + " " + svi;
    }

    static class Parent {
        int x = 1;
        static String who = "Parent.who";
        long wide = 100L;
        int parentX() { return x; }
    }

    static class Child extends Parent {
        int x = 2;            // hides Parent.x
        static String who = "Child.who";
        double extra = 0.5;
        int childX() { return x + super.x * 10; }
    }

    // FieldAccess beyond word offset 255 are reached through the field record.
    static class Big {
        int f0 = -900;
        int f1 = -893;
        int f2 = -886;
        int f3 = -879;
        int f4 = -872;
        int f5 = -865;
        int f6 = -858;
        int f7 = -851;
        int f8 = -844;
        int f9 = -837;
        int f10 = -830;
        int f11 = -823;
        int f12 = -816;
        int f13 = -809;
        int f14 = -802;
        int f15 = -795;
        int f16 = -788;
        int f17 = -781;
        int f18 = -774;
        int f19 = -767;
        int f20 = -760;
        int f21 = -753;
        int f22 = -746;
        int f23 = -739;
        int f24 = -732;
        int f25 = -725;
        int f26 = -718;
        int f27 = -711;
        int f28 = -704;
        int f29 = -697;
        int f30 = -690;
        int f31 = -683;
        int f32 = -676;
        int f33 = -669;
        int f34 = -662;
        int f35 = -655;
        int f36 = -648;
        int f37 = -641;
        int f38 = -634;
        int f39 = -627;
        int f40 = -620;
        int f41 = -613;
        int f42 = -606;
        int f43 = -599;
        int f44 = -592;
        int f45 = -585;
        int f46 = -578;
        int f47 = -571;
        int f48 = -564;
        int f49 = -557;
        int f50 = -550;
        int f51 = -543;
        int f52 = -536;
        int f53 = -529;
        int f54 = -522;
        int f55 = -515;
        int f56 = -508;
        int f57 = -501;
        int f58 = -494;
        int f59 = -487;
        int f60 = -480;
        int f61 = -473;
        int f62 = -466;
        int f63 = -459;
        int f64 = -452;
        int f65 = -445;
        int f66 = -438;
        int f67 = -431;
        int f68 = -424;
        int f69 = -417;
        int f70 = -410;
        int f71 = -403;
        int f72 = -396;
        int f73 = -389;
        int f74 = -382;
        int f75 = -375;
        int f76 = -368;
        int f77 = -361;
        int f78 = -354;
        int f79 = -347;
        int f80 = -340;
        int f81 = -333;
        int f82 = -326;
        int f83 = -319;
        int f84 = -312;
        int f85 = -305;
        int f86 = -298;
        int f87 = -291;
        int f88 = -284;
        int f89 = -277;
        int f90 = -270;
        int f91 = -263;
        int f92 = -256;
        int f93 = -249;
        int f94 = -242;
        int f95 = -235;
        int f96 = -228;
        int f97 = -221;
        int f98 = -214;
        int f99 = -207;
        int f100 = -200;
        int f101 = -193;
        int f102 = -186;
        int f103 = -179;
        int f104 = -172;
        int f105 = -165;
        int f106 = -158;
        int f107 = -151;
        int f108 = -144;
        int f109 = -137;
        int f110 = -130;
        int f111 = -123;
        int f112 = -116;
        int f113 = -109;
        int f114 = -102;
        int f115 = -95;
        int f116 = -88;
        int f117 = -81;
        int f118 = -74;
        int f119 = -67;
        int f120 = -60;
        int f121 = -53;
        int f122 = -46;
        int f123 = -39;
        int f124 = -32;
        int f125 = -25;
        int f126 = -18;
        int f127 = -11;
        int f128 = -4;
        int f129 = 3;
        int f130 = 10;
        int f131 = 17;
        int f132 = 24;
        int f133 = 31;
        int f134 = 38;
        int f135 = 45;
        int f136 = 52;
        int f137 = 59;
        int f138 = 66;
        int f139 = 73;
        int f140 = 80;
        int f141 = 87;
        int f142 = 94;
        int f143 = 101;
        int f144 = 108;
        int f145 = 115;
        int f146 = 122;
        int f147 = 129;
        int f148 = 136;
        int f149 = 143;
        int f150 = 150;
        int f151 = 157;
        int f152 = 164;
        int f153 = 171;
        int f154 = 178;
        int f155 = 185;
        int f156 = 192;
        int f157 = 199;
        int f158 = 206;
        int f159 = 213;
        int f160 = 220;
        int f161 = 227;
        int f162 = 234;
        int f163 = 241;
        int f164 = 248;
        int f165 = 255;
        int f166 = 262;
        int f167 = 269;
        int f168 = 276;
        int f169 = 283;
        int f170 = 290;
        int f171 = 297;
        int f172 = 304;
        int f173 = 311;
        int f174 = 318;
        int f175 = 325;
        int f176 = 332;
        int f177 = 339;
        int f178 = 346;
        int f179 = 353;
        int f180 = 360;
        int f181 = 367;
        int f182 = 374;
        int f183 = 381;
        int f184 = 388;
        int f185 = 395;
        int f186 = 402;
        int f187 = 409;
        int f188 = 416;
        int f189 = 423;
        int f190 = 430;
        int f191 = 437;
        int f192 = 444;
        int f193 = 451;
        int f194 = 458;
        int f195 = 465;
        int f196 = 472;
        int f197 = 479;
        int f198 = 486;
        int f199 = 493;
        int f200 = 500;
        int f201 = 507;
        int f202 = 514;
        int f203 = 521;
        int f204 = 528;
        int f205 = 535;
        int f206 = 542;
        int f207 = 549;
        int f208 = 556;
        int f209 = 563;
        int f210 = 570;
        int f211 = 577;
        int f212 = 584;
        int f213 = 591;
        int f214 = 598;
        int f215 = 605;
        int f216 = 612;
        int f217 = 619;
        int f218 = 626;
        int f219 = 633;
        int f220 = 640;
        int f221 = 647;
        int f222 = 654;
        int f223 = 661;
        int f224 = 668;
        int f225 = 675;
        int f226 = 682;
        int f227 = 689;
        int f228 = 696;
        int f229 = 703;
        int f230 = 710;
        int f231 = 717;
        int f232 = 724;
        int f233 = 731;
        int f234 = 738;
        int f235 = 745;
        int f236 = 752;
        int f237 = 759;
        int f238 = 766;
        int f239 = 773;
        int f240 = 780;
        int f241 = 787;
        int f242 = 794;
        int f243 = 801;
        int f244 = 808;
        int f245 = 815;
        int f246 = 822;
        int f247 = 829;
        int f248 = 836;
        int f249 = 843;
        int f250 = 850;
        int f251 = 857;
        int f252 = 864;
        int f253 = 871;
        int f254 = 878;
        int f255 = 885;
        int f256 = 892;
        int f257 = 899;
        int f258 = 906;
        int f259 = 913;
        int f260 = 920;
        int f261 = 927;
        int f262 = 934;
        int f263 = 941;
        int f264 = 948;
        int f265 = 955;
        int f266 = 962;
        int f267 = 969;
        int f268 = 976;
        int f269 = 983;
        long tailLong = -1L;
        double tailDouble = 2.5;
        Object tailRef = "tail";

        int sample() {
            return f0 + f10 + f20 + f30 + f40 + f50 + f60 + f70 + f80 + f90 + f100 + f110 + f120 + f130 + f140 + f150 + f160 + f170 + f180 + f190 + f200 + f210 + f220 + f230 + f240 + f250 + f260 + f269;
        }
    }

    static class Initialised {
        static final long START = System.currentTimeMillis() > 0 ? 40L : 0L;
        static int counter;
        static int[] table = new int[4];
        static {
            counter = (int) START + 2;
            for (int i = 0; i < table.length; i++)
                table[i] = i * i + counter;
        }
    }

    public static void main(String[] args) {
        All a = new All();
        System.out.println("defaults: " + a.show());
        a.z = true; a.b = Byte.MIN_VALUE; a.c = Character.MAX_VALUE; a.s = Short.MIN_VALUE; a.i = Integer.MIN_VALUE;
        a.j = Long.MIN_VALUE; a.f = Float.MAX_VALUE; a.d = -Double.MIN_VALUE; a.o = a.getClass().getName();
        a.str = "s"; a.arr = new int[3]; a.vi = -1; a.vj = Long.MAX_VALUE; a.vd = Double.NEGATIVE_INFINITY;
        a.vo = "v";
        System.out.println("extremes: " + a.show());
        a.b += 1; a.c += 1; a.s -= 1; a.i -= 1; a.j -= 1; a.f *= 2; a.d *= 0.5; a.vi *= -3; a.vj += 2; a.vd = -a.vd;
        a.z = !a.z;
        System.out.println("compound: " + a.show());
        a.i = 0x12345678;
        a.b = (byte) a.i; a.c = (char) a.i; a.s = (short) a.i; a.j = a.i * 0x100000000L; a.f = a.s; a.d = a.i;
        System.out.println("narrowed: " + a.show());
        a.o = null; a.str = null; a.arr = null; a.vo = null;
        System.out.println("cleared: " + a.show());

        System.out.println("static defaults: " + showStatics());
        sz = true; sb = Byte.MAX_VALUE; sc = 'q'; ss = Short.MAX_VALUE; si = Integer.MAX_VALUE; sj = -1L << 63 >>> 1;
        sf = Float.MIN_VALUE; sd = Double.MAX_VALUE; so = "static"; svj = 0x123456789abcdefL; svd = -0.0; svi = 77;
        System.out.println("statics: " + showStatics());
        sb++; sc--; ss++; si++; sj = ~sj; sf /= 2; sd *= -1; svj <<= 4; svd += 1; svi >>= 2;
        System.out.println("static compound: " + showStatics());

        Child ch = new Child();
        Parent pa = ch;
        System.out.println("hiding: " + ch.x + " " + pa.x + " " + ((Parent) ch).x + " " + ch.childX() + " "
            + ch.parentX() + " " + Child.who + " " + Parent.who + " " + ch.wide + " " + ch.extra);
        ch.x = 20;
        pa.x = 10;
        System.out.println("hiding after stores: " + ch.x + " " + pa.x + " " + ch.childX() + " " + ch.parentX());

        Big big = new Big();
        System.out.println("big: " + big.f0 + " " + big.f255 + " " + big.f256 + " " + big.f269 + " " + big.tailLong + " "
            + big.tailDouble + " " + big.tailRef + " " + big.sample());
        big.f269 = Integer.MIN_VALUE;
        big.f260 += 5;
        big.tailLong = Long.MIN_VALUE + 3;
        big.tailDouble *= -4;
        big.tailRef = null;
        System.out.println("big after stores: " + big.f269 + " " + big.f260 + " " + big.tailLong + " "
            + big.tailDouble + " " + big.tailRef + " " + big.sample());

        System.out.println("initialised: " + Initialised.counter + " " + Initialised.table[3] + " " + Initialised.START);
        Initialised.counter = -5;
        Initialised.table[0] = Initialised.counter * 2;
        System.out.println("initialised after stores: " + Initialised.counter + " " + Initialised.table[0]);

        // FieldAccess through null references.
        All none = null;
        String[] what = { "int", "long", "reference", "store", "volatile long" };
        for (int k = 0; k < what.length; k++) {
            try {
                long v;
                switch (k) {
                case 0: v = none.i; break;
                case 1: v = none.j; break;
                case 2: v = none.o == null ? 0 : 1; break;
                case 3: none.d = 1.0; v = 0; break;
                default: v = none.vj; break;
                }
                System.out.println(what[k] + " field of null read " + v);
            } catch (NullPointerException e) {
                System.out.println(what[k] + " field of null: " + e.getClass().getName());
            }
        }
    }
}
