// Instructions executed for the first time by several threads at once:
// each of a set of fresh methods (field reads and writes of every width,
// virtual, private, super and interface calls, static fields) is entered by
// all threads together when a barrier opens. In classes loaded at run time
// every instruction is rewritten on its first execution, so the threads
// race on those rewrites; the results must be the same as when one thread
// runs the method alone.
public class FirstExecution {
    static final int THREADS = 6;
    static final int METHODS = 16;

    interface Op {
        int op0(int x);
        int op1(int x);
        int op2(int x);
    }

    static class Base {
        int v0(int x) { return x + 1; }
        int v1(int x) { return x * 2; }
        int v2(int x) { return x - 3; }
        int v3(int x) { return x ^ 5; }
    }

    static class Obj extends Base implements Op {
        int f0;
        int f1;
        int f2;
        int f3;
        int f4;
        int f5;
        int f6;
        int f7;
        int f8;
        int f9;
        int f10;
        int f11;
        int f12;
        int f13;
        int f14;
        int f15;
        int f16;
        int f17;
        int f18;
        int f19;
        int f20;
        int f21;
        int f22;
        int f23;
        long l0;
        long l1;
        long l2;
        long l3;
        long l4;
        long l5;
        String r0, r1;

        int v1(int x) { return super.v1(x) + 1; }
        int v3(int x) { return priv(x) + super.v3(x); }
        private int priv(int x) { return x * 7; }
        int s0(int x) { return x + 10; }
        int s1(int x) { return x + 20; }
        int s2(int x) { return x + 30; }
        public int op0(int x) { return v0(x) * 3; }
        public int op1(int x) { return v2(x) * 5; }
        public int op2(int x) { return priv(x) + 11; }
    }

    static class Shared {
        static int k0 = 1000, k1 = 2000, k2 = 3000;
        static int count0, count1, count2;
    }

    static long m0(Obj o) {
        long acc = 0;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(0);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(0);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(0);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(0);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(0);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(0);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(0);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(0);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(0);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(0);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(0);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(0);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m1(Obj o) {
        long acc = 1;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(1);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(1);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(1);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(1);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(1);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(1);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(1);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(1);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(1);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(1);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(1);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(1);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m2(Obj o) {
        long acc = 2;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(2);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(2);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(2);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(2);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(2);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(2);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(2);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(2);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(2);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(2);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(2);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(2);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m3(Obj o) {
        long acc = 3;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(3);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(3);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(3);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(3);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(3);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(3);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(3);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(3);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(3);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(3);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(3);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(3);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m4(Obj o) {
        long acc = 4;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(4);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(4);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(4);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(4);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(4);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(4);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(4);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(4);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(4);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(4);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(4);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(4);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m5(Obj o) {
        long acc = 5;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(5);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(5);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(5);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(5);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(5);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(5);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(5);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(5);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(5);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(5);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(5);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(5);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m6(Obj o) {
        long acc = 6;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(6);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(6);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(6);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(6);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(6);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(6);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(6);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(6);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(6);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(6);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(6);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(6);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m7(Obj o) {
        long acc = 7;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(7);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(7);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(7);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(7);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(7);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(7);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(7);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(7);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(7);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(7);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(7);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(7);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m8(Obj o) {
        long acc = 8;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(8);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(8);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(8);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(8);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(8);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(8);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(8);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(8);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(8);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(8);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(8);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(8);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m9(Obj o) {
        long acc = 9;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(9);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(9);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(9);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(9);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(9);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(9);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(9);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(9);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(9);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(9);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(9);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(9);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m10(Obj o) {
        long acc = 10;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(10);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(10);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(10);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(10);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(10);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(10);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(10);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(10);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(10);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(10);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(10);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(10);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m11(Obj o) {
        long acc = 11;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(11);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(11);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(11);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(11);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(11);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(11);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(11);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(11);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(11);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(11);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(11);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(11);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m12(Obj o) {
        long acc = 12;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(12);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(12);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(12);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(12);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(12);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(12);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(12);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(12);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(12);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(12);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(12);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(12);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m13(Obj o) {
        long acc = 13;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(13);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(13);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(13);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(13);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(13);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(13);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(13);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(13);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(13);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(13);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(13);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(13);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m14(Obj o) {
        long acc = 14;
        o.f0 += 1; acc += o.f0;
        o.l0 = o.l0 + o.f0; acc ^= o.l0;
        acc += o.v0(0) + o.s0(14);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f1 += 2; acc += o.f1;
        o.l1 = o.l1 + o.f1; acc ^= o.l1;
        acc += o.v1(1) + o.s1(14);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f2 += 3; acc += o.f2;
        o.l2 = o.l2 + o.f2; acc ^= o.l2;
        acc += o.v2(2) + o.s2(14);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f3 += 4; acc += o.f3;
        o.l3 = o.l3 + o.f3; acc ^= o.l3;
        acc += o.v3(3) + o.s0(14);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f4 += 5; acc += o.f4;
        o.l4 = o.l4 + o.f4; acc ^= o.l4;
        acc += o.v0(4) + o.s1(14);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f5 += 6; acc += o.f5;
        o.l5 = o.l5 + o.f5; acc ^= o.l5;
        acc += o.v1(5) + o.s2(14);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f6 += 7; acc += o.f6;
        o.l0 = o.l0 + o.f6; acc ^= o.l0;
        acc += o.v2(6) + o.s0(14);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f7 += 8; acc += o.f7;
        o.l1 = o.l1 + o.f7; acc ^= o.l1;
        acc += o.v3(7) + o.s1(14);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f8 += 9; acc += o.f8;
        o.l2 = o.l2 + o.f8; acc ^= o.l2;
        acc += o.v0(8) + o.s2(14);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f9 += 10; acc += o.f9;
        o.l3 = o.l3 + o.f9; acc ^= o.l3;
        acc += o.v1(9) + o.s0(14);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f10 += 11; acc += o.f10;
        o.l4 = o.l4 + o.f10; acc ^= o.l4;
        acc += o.v2(10) + o.s1(14);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f11 += 12; acc += o.f11;
        o.l5 = o.l5 + o.f11; acc ^= o.l5;
        acc += o.v3(11) + o.s2(14);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long m15(Obj o) {
        long acc = 15;
        o.f12 += 1; acc += o.f12;
        o.l0 = o.l0 + o.f12; acc ^= o.l0;
        acc += o.v0(0) + o.s0(15);
        acc += ((Op) o).op0(0);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f13 += 2; acc += o.f13;
        o.l1 = o.l1 + o.f13; acc ^= o.l1;
        acc += o.v1(1) + o.s1(15);
        acc += ((Op) o).op1(1);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f14 += 3; acc += o.f14;
        o.l2 = o.l2 + o.f14; acc ^= o.l2;
        acc += o.v2(2) + o.s2(15);
        acc += ((Op) o).op2(2);
        o.r0 = o.r0 == null ? "r" : o.r0 + "2"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f15 += 4; acc += o.f15;
        o.l3 = o.l3 + o.f15; acc ^= o.l3;
        acc += o.v3(3) + o.s0(15);
        acc += ((Op) o).op0(3);
        o.r1 = o.r1 == null ? "r" : o.r1 + "3"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f16 += 5; acc += o.f16;
        o.l4 = o.l4 + o.f16; acc ^= o.l4;
        acc += o.v0(4) + o.s1(15);
        acc += ((Op) o).op1(4);
        o.r0 = o.r0 == null ? "r" : o.r0 + "4"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f17 += 6; acc += o.f17;
        o.l5 = o.l5 + o.f17; acc ^= o.l5;
        acc += o.v1(5) + o.s2(15);
        acc += ((Op) o).op2(5);
        o.r1 = o.r1 == null ? "r" : o.r1 + "5"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f18 += 7; acc += o.f18;
        o.l0 = o.l0 + o.f18; acc ^= o.l0;
        acc += o.v2(6) + o.s0(15);
        acc += ((Op) o).op0(6);
        o.r0 = o.r0 == null ? "r" : o.r0 + "6"; acc += o.r0.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f19 += 8; acc += o.f19;
        o.l1 = o.l1 + o.f19; acc ^= o.l1;
        acc += o.v3(7) + o.s1(15);
        acc += ((Op) o).op1(7);
        o.r1 = o.r1 == null ? "r" : o.r1 + "7"; acc += o.r1.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f20 += 9; acc += o.f20;
        o.l2 = o.l2 + o.f20; acc ^= o.l2;
        acc += o.v0(8) + o.s2(15);
        acc += ((Op) o).op2(8);
        o.r0 = o.r0 == null ? "r" : o.r0 + "8"; acc += o.r0.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        o.f21 += 10; acc += o.f21;
        o.l3 = o.l3 + o.f21; acc ^= o.l3;
        acc += o.v1(9) + o.s0(15);
        acc += ((Op) o).op0(9);
        o.r1 = o.r1 == null ? "r" : o.r1 + "9"; acc += o.r1.length();
        acc += Shared.k0; synchronized (Shared.class) { Shared.count0++; }
        o.f22 += 11; acc += o.f22;
        o.l4 = o.l4 + o.f22; acc ^= o.l4;
        acc += o.v2(10) + o.s1(15);
        acc += ((Op) o).op1(10);
        o.r0 = o.r0 == null ? "r" : o.r0 + "0"; acc += o.r0.length();
        acc += Shared.k1; synchronized (Shared.class) { Shared.count1++; }
        o.f23 += 12; acc += o.f23;
        o.l5 = o.l5 + o.f23; acc ^= o.l5;
        acc += o.v3(11) + o.s2(15);
        acc += ((Op) o).op2(11);
        o.r1 = o.r1 == null ? "r" : o.r1 + "1"; acc += o.r1.length();
        acc += Shared.k2; synchronized (Shared.class) { Shared.count2++; }
        return acc;
    }

    static long run(int m, Obj o) {
        switch (m) {
            case 0: return m0(o);
            case 1: return m1(o);
            case 2: return m2(o);
            case 3: return m3(o);
            case 4: return m4(o);
            case 5: return m5(o);
            case 6: return m6(o);
            case 7: return m7(o);
            case 8: return m8(o);
            case 9: return m9(o);
            case 10: return m10(o);
            case 11: return m11(o);
            case 12: return m12(o);
            case 13: return m13(o);
            case 14: return m14(o);
            case 15: return m15(o);
            default: return 0;
        }
    }

    static final Object GATE = new Object();
    static int open = -1;
    static int arrived;

    public static void main(String[] args) throws InterruptedException {
        final long[][] results = new long[THREADS][METHODS];
        Thread[] ts = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            ts[t] = new Thread() {
                public void run() {
                    try {
                        for (int m = 0; m < METHODS; m++) {
                            Obj o = new Obj();
                            synchronized (GATE) {
                                arrived++;
                                GATE.notifyAll();
                                while (open < m)
                                    GATE.wait();
                            }
                            results[id][m] = FirstExecution.run(m, o);
                        }
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                }
            };
            ts[t].start();
        }
        for (int m = 0; m < METHODS; m++) {
            synchronized (GATE) {
                while (arrived < THREADS * (m + 1))
                    GATE.wait();
                open = m;
                GATE.notifyAll();
            }
        }
        for (int t = 0; t < THREADS; t++)
            ts[t].join();
        int differing = 0;
        for (int m = 0; m < METHODS; m++) {
            for (int t = 1; t < THREADS; t++)
                if (results[t][m] != results[0][m])
                    differing++;
            System.out.println("method " + m + ": " + results[0][m]);
        }
        System.out.println("counters " + Shared.count0 + " " + Shared.count1 + " " + Shared.count2);
        System.out.println("differing " + differing);
    }
}
