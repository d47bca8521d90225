// The small java.lang natives: System, Float, Double, Compiler, Runtime.
#include "natives_fixture.h"

#include <cmath>
#include <ctime>

namespace {

// Calls the natives as plain C functions through the fixture's env and checks their results
// against values worked out by hand. A call that should fail is checked through raised first, for
// the message, and then through takePending(), which gives the exception's name. An empty name
// from takePending() means that nothing was thrown.
class RuntimeNativesTest : public NativesTest {
protected:
    // Copies the UTF-16 units out through JNI, so a comparison does not depend on where the
    // characters sit in the backing array.
    std::u16string text(jstring s) {
        jsize n = env[0]->GetStringLength(env, s);
        std::u16string r((size_t)n, u'\0');
        env[0]->GetStringRegion(env, s, 0, n, (jchar*)&r[0]);
        return r;
    }
};

TEST_F(RuntimeNativesTest, MapLibraryName) {
    jstring s = Java_java_lang_System_mapLibraryName(env, nullptr, (jstring)newString(u"net"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s), u"libnet.so");
    // Non-ASCII units pass through unchanged, and the extra "pp" is not part of the text, so it
    // must not show up in the result.
    s = Java_java_lang_System_mapLibraryName(env, nullptr, (jstring)newString(u"\u00e9t\u4e2d", u"pp"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s), u"lib\u00e9t\u4e2d.so");

    // The longest accepted name: 240 units, 246 with "lib" and ".so" around them.
    std::u16string longest(240, u'x');
    s = Java_java_lang_System_mapLibraryName(env, nullptr, (jstring)newString(longest));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s), u"lib" + longest + u".so");
    EXPECT_EQ(takePending(), "");

    // One unit more, 241, is refused with a null result and an exception instead of being cut
    // short.
    s = Java_java_lang_System_mapLibraryName(env, nullptr, (jstring)newString(longest + u"x"));
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(raised.message, "name too long");
    EXPECT_EQ(takePending(), "IllegalArgumentException");

    // For a null name the exception carries a message that is present but empty, which is why
    // hasMessage is checked apart from the text.
    EXPECT_EQ(Java_java_lang_System_mapLibraryName(env, nullptr, nullptr), nullptr);
    EXPECT_TRUE(raised.hasMessage);
    EXPECT_EQ(raised.message, "");
    EXPECT_EQ(takePending(), "NullPointerException");
}

// Each pattern goes from int to float and back in two ways. The raw native must return it
// unchanged, while floatToIntBits folds every NaN here into 0x7FC00000. 0x7F800001 has all
// exponent bits set and a nonzero fraction, so it is a NaN and folds; 0x7F800000 has a zero
// fraction, so it is infinity and stays.
TEST_F(RuntimeNativesTest, FloatBits) {
    struct Case {
        uint32_t bits;
        uint32_t canonical;
    } cases[] = {{0x3F800000u, 0x3F800000u}, {0x80000000u, 0x80000000u}, {0x7F800000u, 0x7F800000u},
                 {0x7FC00000u, 0x7FC00000u}, {0x7F800001u, 0x7FC00000u}, {0xFFC01234u, 0x7FC00000u},
                 {0x00000001u, 0x00000001u}};
    for (const Case& c : cases) {
        jfloat f = Java_java_lang_Float_intBitsToFloat(env, nullptr, (jint)c.bits);
        EXPECT_EQ((uint32_t)Java_java_lang_Float_floatToRawIntBits(env, nullptr, f), c.bits);
        EXPECT_EQ((uint32_t)Java_java_lang_Float_floatToIntBits(env, nullptr, f), c.canonical) << std::hex << c.bits;
    }
    // 1.5 has the biased exponent 127, giving 0x3F800000, plus the top fraction bit 0x00400000.
    EXPECT_EQ(Java_java_lang_Float_floatToIntBits(env, nullptr, 1.5f), 0x3FC00000);
}

// The same round trip in 64 bits: 0xFFF8000000000abc loses both its sign and its low bits when
// made canonical, but keeps them in the raw form.
TEST_F(RuntimeNativesTest, DoubleBits) {
    struct Case {
        uint64_t bits;
        uint64_t canonical;
    } cases[] = {{0x3FF0000000000000ull, 0x3FF0000000000000ull}, {0x7FF0000000000000ull, 0x7FF0000000000000ull},
                 {0x7FF0000000000001ull, 0x7FF8000000000000ull}, {0xFFF8000000000abcull, 0x7FF8000000000000ull},
                 {0x8000000000000000ull, 0x8000000000000000ull}};
    for (const Case& c : cases) {
        jdouble d = Java_java_lang_Double_longBitsToDouble(env, nullptr, (jlong)c.bits);
        EXPECT_EQ((uint64_t)Java_java_lang_Double_doubleToRawLongBits(env, nullptr, d), c.bits);
        EXPECT_EQ((uint64_t)Java_java_lang_Double_doubleToLongBits(env, nullptr, d), c.canonical);
    }
    EXPECT_EQ(Java_java_lang_Double_doubleToLongBits(env, nullptr, -2.0), (jlong)0xC000000000000000ull);
}

// A refusal is an ordinary false or null result, with no exception left pending.
TEST_F(RuntimeNativesTest, CompilerRequestsAreRefused) {
    EXPECT_EQ(Java_java_lang_Compiler_compileClass(env, nullptr, (jclass)&string.classCell), JNI_FALSE);
    EXPECT_EQ(Java_java_lang_Compiler_compileClasses(env, nullptr, (jstring)newString(u"java.lang.*")), JNI_FALSE);
    EXPECT_EQ(Java_java_lang_Compiler_command(env, nullptr, newString(u"x")), nullptr);
    EXPECT_EQ(takePending(), "");
}

TEST_F(RuntimeNativesTest, IdentityHashCodeIsStableAndZeroForNull) {
    QORrandomSetSeed(12345);
    EXPECT_EQ(Java_java_lang_System_identityHashCode(env, nullptr, nullptr), 0);
    jobject a = newInstance(&integer);
    jint h = Java_java_lang_System_identityHashCode(env, nullptr, a);
    // Zero is the answer for null, so a real object must get something else.
    EXPECT_NE(h, 0);
    EXPECT_EQ(Java_java_lang_System_identityHashCode(env, nullptr, a), h);
}

TEST_F(RuntimeNativesTest, CurrentTimeMillisIsWallClock) {
    // time() counts whole seconds, so the window runs from the start of the current second to the
    // start of the next: at 1000.4 s the bounds are 1000000 and 1001000 ms.
    int64_t before = (int64_t)time(nullptr) * 1000;
    jlong now = Java_java_lang_System_currentTimeMillis(env, nullptr);
    int64_t after = ((int64_t)time(nullptr) + 1) * 1000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(RuntimeNativesTest, MemoryFigures) {
    jlong total = Java_java_lang_Runtime_totalMemory(env, nullptr);
    jlong free1 = Java_java_lang_Runtime_freeMemory(env, nullptr);
    EXPECT_GT(total, 0);
    EXPECT_GT(free1, 0);
    EXPECT_LE(free1, total);
    // The array itself is not needed; its allocation must make the free figure strictly smaller.
    newArray(&primArray[QOR_BASIC_BYTE], 10000);
    EXPECT_LT(Java_java_lang_Runtime_freeMemory(env, nullptr), free1);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
}

// setOut0 replaces the final static field.
TEST_F(RuntimeNativesTest, SetStreamsStoreTheStaticFields) {
    NatClass system, stream;
    makeClass(&stream, "java/io/PrintStream", &object, 0);
    makeClass(&system, "java/lang/System", &object, 0);
    NatField fields[] = {{"in", "Ljava/io/InputStream;", true},
                         {"out", "Ljava/io/PrintStream;", true},
                         {"err", "Ljava/io/PrintStream;", true}};
    // The order of the table decides the slots checked below: statics[0] is in, [1] is out and [2]
    // is err.
    addFields(&system, 2, fields, 3);
    for (unsigned i = 0; i < 3; i++)
        QORclassFieldAt(&system.cb, i)->accessFlags |= QOR_FIELD_ACC_FINAL;
    // Three distinct objects, so a setter that wrote to the wrong slot would be noticed.
    jobject in = newInstance(&stream), out = newInstance(&stream), err = newInstance(&stream);
    jclass sys = (jclass)&system.classCell;
    Java_java_lang_System_setIn0(env, sys, in);
    Java_java_lang_System_setOut0(env, sys, out);
    Java_java_lang_System_setErr0(env, sys, err);
    EXPECT_EQ(takePending(), "");
    EXPECT_EQ(system.statics[0], raw(in));
    EXPECT_EQ(system.statics[1], raw(out));
    EXPECT_EQ(system.statics[2], raw(err));
    // Null is a legal value and leaves a zero word in the slot.
    Java_java_lang_System_setOut0(env, sys, nullptr);
    EXPECT_EQ(system.statics[1], 0u);
}

} // namespace
