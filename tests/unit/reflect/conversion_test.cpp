// conversion_test.cpp: the pure parts of reflection: the widening table and
// the value conversions of reflective arguments, the Java modifiers made from
// method and field blocks, and the slot values that name blocks.
#include <gtest/gtest.h>

#include "runtime/classblock.h"
#include "reflect/reflect.h"

#include <cstring>

namespace {

enum : uint32_t {
    Z = QOR_BASIC_BOOLEAN,
    C = QOR_BASIC_CHAR,
    F = QOR_BASIC_FLOAT,
    D = QOR_BASIC_DOUBLE,
    B = QOR_BASIC_BYTE,
    S = QOR_BASIC_SHORT,
    I = QOR_BASIC_INT,
    J = QOR_BASIC_LONG,
};

struct WidenRow {
    uint32_t to;
    std::initializer_list<uint32_t> accepted; // besides itself
};

TEST(ReflectWiden, TheTableAcceptsExactlyTheWideningPairs) {
    const WidenRow rows[] = {
        {Z, {}}, {C, {}}, {B, {}}, {S, {B}}, {I, {B, S, C}}, {J, {B, S, C, I}}, {F, {B, S, C, I, J}},
        {D, {B, S, C, I, J, F}},
    };
    const uint32_t all[] = {Z, C, F, D, B, S, I, J};
    for (const WidenRow& r : rows) {
        for (uint32_t from : all) {
            bool expected = from == r.to;
            for (uint32_t a : r.accepted)
                expected = expected || a == from;
            EXPECT_EQ(QORreflectCanWiden(from, r.to), expected ? 1 : 0) << "from " << from << " to " << r.to;
        }
    }
}

static float floatOf(int64_t bits) {
    uint32_t b = (uint32_t)bits;
    float f;
    memcpy(&f, &b, sizeof f);
    return f;
}

static double doubleOf(int64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

static int64_t bitsOfFloat(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return (int64_t)b;
}

TEST(ReflectWiden, ValuesConvertAsJavaDoes) {
    // Integral sources come sign- or zero-extended already and stay so.
    EXPECT_EQ(QORreflectWiden(-5, I, J), -5);
    EXPECT_EQ(QORreflectWiden(0xFFFF, C, I), 0xFFFF);
    EXPECT_EQ(QORreflectWiden(-128, B, S), -128);
    // Integral to floating point converts the value.
    EXPECT_EQ(floatOf(QORreflectWiden(-7, I, F)), -7.0f);
    EXPECT_EQ(doubleOf(QORreflectWiden(123456789, I, D)), 123456789.0);
    // A long that float cannot hold rounds to nearest.
    EXPECT_EQ(floatOf(QORreflectWiden(0x7FFFFFFFFFFFFFFFll, J, F)), 9.223372036854775807e18f);
    EXPECT_EQ(floatOf(QORreflectWiden(16777217, I, F)), 16777216.0f);
    // float to double is exact.
    EXPECT_EQ(doubleOf(QORreflectWiden(bitsOfFloat(0.1f), F, D)), (double)0.1f);
    // Equal types pass unchanged.
    EXPECT_EQ(QORreflectWiden(bitsOfFloat(2.5f), F, F), bitsOfFloat(2.5f));
}

// A class with one run of methods and fields, to read modifiers from.
struct Blocks {
    QORClassBlock cb;
    alignas(QORWord) uint8_t methodRuns[sizeof(QORWord) + 4 * sizeof(QORMethodBlock)];
    alignas(QORWord) uint8_t fieldRuns[sizeof(QORWord) + 4 * sizeof(QORFieldBlock)];
    QORJavaMethodInfo code;

    Blocks() {
        memset(this, 0, sizeof *this);
        cb.methods = (QORWord*)methodRuns;
        cb.fields = (QORWord*)fieldRuns;
        cb.methodCount = 4;
        cb.fieldCount = 4;
        QORclassInitMethodRuns(cb.methods, &cb, 4);
        QORclassInitFieldRuns(cb.fields, &cb, 4);
    }
    QORMethodBlock* method(unsigned i, unsigned invoker, unsigned access) {
        QORMethodBlock* mb = QORclassMethodAt(&cb, i);
        mb->invokerAndAccess = (uint16_t)(invoker << QOR_INVOKER_SHIFT | access);
        return mb;
    }
};

TEST(ReflectModifiers, MethodsGetTheirJavaModifiers) {
    Blocks b;
    b.code.codeFlags = QOR_CODE_STRICT;
    QORMethodBlock* strict = b.method(0, QOR_INVOKER_SYNC_JAVA,
                                      QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_SYNCHRONIZED);
    strict->codeOrNative = (QORWord)&b.code;
    EXPECT_EQ(QORreflectMethodModifiers(strict), 0x0829);

    // A native never gets strictfp, whatever its code word holds.
    QORMethodBlock* nat = b.method(1, QOR_INVOKER_JNI, QOR_METHOD_VIS_PRIVATE | QOR_METHOD_ACC_NATIVE);
    nat->codeOrNative = (QORWord)&b.code;
    EXPECT_EQ(QORreflectMethodModifiers(nat), 0x0102);

    QORMethodBlock* abs = b.method(2, QOR_INVOKER_ABSTRACT, QOR_METHOD_VIS_PROTECTED | QOR_METHOD_ACC_ABSTRACT);
    EXPECT_EQ(QORreflectMethodModifiers(abs), 0x0404);

    // Package access and final; the synthetic and bridge bits are not modifiers.
    QORJavaMethodInfo plain = {};
    QORMethodBlock* fin =
        b.method(3, QOR_INVOKER_JAVA, QOR_METHOD_ACC_FINAL | QOR_METHOD_ACC_SYNTHETIC | QOR_METHOD_ACC_BRIDGE);
    fin->codeOrNative = (QORWord)&plain;
    EXPECT_EQ(QORreflectMethodModifiers(fin), 0x0010);
}

TEST(ReflectModifiers, FieldsGetTheirJavaModifiers) {
    Blocks b;
    struct Row {
        uint8_t flags;
        int32_t modifiers;
    } rows[] = {
        {3, 0x0002},
        {2, 0x0004},
        {1 | QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_FINAL, 0x0019},
        {QOR_FIELD_ACC_VOLATILE | QOR_FIELD_ACC_TRANSIENT | QOR_FIELD_ACC_SYNTHETIC, 0x00C0},
    };
    for (unsigned i = 0; i < 4; i++) {
        QORFieldBlock* fb = QORclassFieldAt(&b.cb, i);
        fb->accessFlags = rows[i].flags;
        EXPECT_EQ(QORreflectFieldModifiers(fb), rows[i].modifiers) << "row " << i;
    }
}

TEST(ReflectSlots, SlotsNameTheirBlocksAndNothingElse) {
    static Blocks b;
    QORMethodBlock* m0 = QORclassMethodAt(&b.cb, 0);
    QORMethodBlock* m1 = QORclassMethodAt(&b.cb, 1);
    QORFieldBlock* f0 = QORclassFieldAt(&b.cb, 0);
    int32_t s0 = QORreflectSlotOfBlock(nullptr, m0, 0);
    int32_t s1 = QORreflectSlotOfBlock(nullptr, m1, 0);
    int32_t sf = QORreflectSlotOfBlock(nullptr, f0, 1);
    EXPECT_NE(s0, 0);
    EXPECT_NE(s0, s1);
    EXPECT_EQ(QORreflectSlotOfBlock(nullptr, m0, 0), s0) << "one block, one slot";
    EXPECT_EQ(QORreflectBlockOfSlot(s0, 0), m0);
    EXPECT_EQ(QORreflectBlockOfSlot(s1, 0), m1);
    EXPECT_EQ(QORreflectBlockOfSlot(sf, 1), f0);
#if !QOR_TARGET_ARM
    // On the host a slot is checked: kind, range and the unused index 0.
    EXPECT_EQ(QORreflectBlockOfSlot(sf, 0), nullptr);
    EXPECT_EQ(QORreflectBlockOfSlot(s0, 1), nullptr);
    EXPECT_EQ(QORreflectBlockOfSlot(0, 0), nullptr);
    EXPECT_EQ(QORreflectBlockOfSlot(-1, 0), nullptr);
    EXPECT_EQ(QORreflectBlockOfSlot((int32_t)QOR_REFLECT_SLOT_TABLE_SIZE - 1, 0), nullptr);
    EXPECT_EQ(QORreflectBlockOfSlot(0x7FFFFFFF, 1), nullptr);
#endif
}

} // namespace
