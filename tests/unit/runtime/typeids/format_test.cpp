// The formatter: every standard conversion, bounds and truncation, the VM's
// %C %M %F conversions on synthetic records, the out-of-memory texts, and
// the console routines.
#include "runtime/format.h"
#include "runtime/console.h"

#include "runtime/classblock.h"
#include "tests/unit/runtime/typeids/testenv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Formats into a buffer pre-filled with 0x7f, so the terminating NUL has to come from the
// formatter. Without one, c_str() would run on to the string's own end and the size check would
// fail. The returned count must be the characters stored, not the length an unbounded output would
// have had: size 4 with "%d" and 123456 stores "123" and returns 3.
std::string fmt(unsigned size, const char* format, ...) {
    std::string buf(size, '\x7f');
    va_list ap;
    va_start(ap, format);
    int n = QORformatStringVaList(&buf[0], size, format, ap);
    va_end(ap);
    std::string out(buf.c_str());
    EXPECT_EQ((size_t)n, out.size()) << format;
    EXPECT_LT(out.size(), size);
    return out;
}

// Copies the returned text into a std::string, so the result stays usable after the caller frees
// the pointer stored in *owned. That pointer is null when there is nothing to free.
std::string message(char** owned, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string m = QORformatMessageVaList(owned, format, ap);
    va_end(ap);
    return m;
}

struct IntCase {
    const char* format;
    int value;
    const char* want;
};

// The values travel as one int each, whatever the conversion. "%hd" with 65537 (0x10001) keeps the
// low 16 bits and prints 1, and 'A' + 256 (321) keeps the low byte 65, which is "A".
const IntCase kInts[] = {
    {"%d", 42, "42"},
    {"%d", -7, "-7"},
    {"%i", 123, "123"},
    {"%5d|", 42, "   42|"},
    {"%-5d|", 42, "42   |"},
    {"%05d", 42, "00042"},
    {"%+d", 3, "+3"},
    {"% d", 3, " 3"},
    {"%.3d", 7, "007"},
    {"%o", 8, "10"},
    {"%#o", 8, "010"},
    {"%u", -1, "4294967295"},
    {"%x", 255, "ff"},
    {"%X", 255, "FF"},
    {"%#x", 255, "0xff"},
    {"%08X", 0xBEEF, "0000BEEF"},
    {"%ld", 7, "7"},          // length modifiers are dropped: one int is consumed
    {"%lld", -2, "-2"},
    {"%hd", 65537, "1"},      // "h" still narrows
    {"%hhx", 0x1FF, "ff"},
    {"%c", 'A', "A"},
    {"%c", 'A' + 256, "A"},   // the low byte
    {"%3c|", 'z', "  z|"},
    {"%!d", 5, "5"},          // "!" means nothing to a standard conversion
    // The plain conversions, printed without the C library: the limits of each.
    {"%d", 0, "0"},
    {"%d", INT32_MIN, "-2147483648"},
    {"%d", INT32_MAX, "2147483647"},
    {"%i", -1000000000, "-1000000000"},
    {"%u", INT32_MIN, "2147483648"},
    {"%u", 0, "0"},
    {"%x", -1, "ffffffff"},
    {"%x", 0, "0"},
    {"%X", (int)0xDEADBEEFu, "DEADBEEF"},
    {"%x", 0x0A0B0C0D, "a0b0c0d"},
    {"%o", -1, "37777777777"},
    {"%o", 0, "0"},
};

TEST(Format, IntegerAndCharConversions) {
    for (const IntCase& c : kInts) EXPECT_EQ(fmt(64, c.format, c.value), c.want) << c.format;
}

struct DoubleCase {
    const char* format;
    double value;
    const char* want;
};

// "%g" changes to exponent form when the exponent is below -4 or reaches the precision of 6. So
// 0.0001 (exponent -4) stays plain, while 1e20 and 1e-10 do not.
const DoubleCase kDoubles[] = {
    {"%f", 1.5, "1.500000"},
    {"%.2f", 3.14159, "3.14"},
    {"%8.3f|", -2.5, "  -2.500|"},
    {"%e", 1.5, "1.500000e+00"},
    {"%E", 12345.0, "1.234500E+04"},
    {"%g", 0.0001, "0.0001"},
    {"%g", 1e20, "1e+20"},
    {"%G", 1e-10, "1E-10"},
    {"%Lf", 2.0, "2.000000"},  // "L" dropped: the argument is a double
};

TEST(Format, FloatingConversions) {
    for (const DoubleCase& c : kDoubles) EXPECT_EQ(fmt(64, c.format, c.value), c.want) << c.format;
}

TEST(Format, StringsPercentAndPointers) {
    EXPECT_EQ(fmt(64, "[%s]", "hi"), "[hi]");
    EXPECT_EQ(fmt(64, "[%5s]", "hi"), "[   hi]");
    EXPECT_EQ(fmt(64, "[%-5s]", "hi"), "[hi   ]");
    EXPECT_EQ(fmt(64, "[%.1s]", "hi"), "[h]");
    EXPECT_EQ(fmt(64, "[%s]%d", (const char*)nullptr, 3), "[]3");   // NULL prints nothing, consumed
    // The width is ignored along with the null string: five spaces between the brackets would be
    // wrong here.
    EXPECT_EQ(fmt(64, "[%5s]%d", (const char*)nullptr, 3), "[]3");
    EXPECT_EQ(fmt(64, "100%%"), "100%");
    EXPECT_EQ(fmt(64, "%d%%%d", 1, 2), "1%2");
    int x;
    char want[64];
    // The text of a pointer differs between platforms, so the expected value is taken from the C
    // library. Only the address of x is used, never its value.
    snprintf(want, sizeof want, "%p", (void*)&x);
    EXPECT_EQ(fmt(64, "%p", (void*)&x), want);
    EXPECT_EQ(fmt(64, "%P%d", 17, 5), "<%P Unavailable>5");   // %P consumes one word
    EXPECT_EQ(fmt(64, "%20P|", 17), "<%P Unavailable>|");      // width has no effect
}

TEST(Format, UnknownLettersAndUnfinishedSpecifications) {
    EXPECT_EQ(fmt(64, "a%qb%d", 9), "ab9");      // no output, no argument
    EXPECT_EQ(fmt(64, "%n%d", 4), "4");          // %n never reaches the platform
    EXPECT_EQ(fmt(64, "%zu%d", 4), "u4");        // "z" is not a modifier here: a letter
    EXPECT_EQ(fmt(64, "abc%5"), "abc");          // the format ends inside a specification
    EXPECT_EQ(fmt(64, "abc%"), "abc");
    // The star supplies no width and takes no argument, so 5 goes to the first "%d" and 6 is left
    // for the second.
    EXPECT_EQ(fmt(64, "%*d|%d", 5, 6), "5|6");   // "*" is not supported: one argument
    // The 2 is read as a width and "$" has no effect, so 8 is padded to two columns.
    EXPECT_EQ(fmt(64, "%2$d", 8), " 8");         // positions are not supported either
    // A specification longer than 19 characters is not a conversion.
    EXPECT_EQ(fmt(64, "%0000000000000000000000d|%d", 1), "|1");
}

TEST(Format, OutputIsBoundedAndTerminated) {
    // The size counts the terminator: 5 bytes leave room for four characters, and a size of 1
    // gives an empty string.
    EXPECT_EQ(fmt(5, "abcdefgh"), "abcd");
    EXPECT_EQ(fmt(1, "abc"), "");
    EXPECT_EQ(fmt(4, "%d", 123456), "123");
    EXPECT_EQ(fmt(6, "ab%sgh", "cdef"), "abcde");
    // The cut can fall inside a conversion's own padding. The full text is "ab   cdgh", and its
    // first five characters end just before "cd".
    EXPECT_EQ(fmt(6, "ab%5sgh", "cd"), "ab   ");
    // Conversions after the output is full still take their arguments.
    EXPECT_EQ(fmt(3, "%s%d%s", "xyz", 5, "w"), "xy");
    char buf[4] = "zzz";
    // A null buffer or a zero size returns 0 and writes nothing, not even a terminator, which the
    // untouched "zzz" confirms.
    EXPECT_EQ(QORformatString(nullptr, 10, "abc"), 0);
    EXPECT_EQ(QORformatString(buf, 0, "abc"), 0);
    EXPECT_STREQ(buf, "zzz");
}

TEST(Format, LongTextsAndScratchBounds) {
    std::string longText(600, 'x');
    EXPECT_EQ(fmt(1000, "%s", longText.c_str()), longText);           // copied whole
    EXPECT_EQ(fmt(100, "%s", longText.c_str()), std::string(99, 'x'));
    // The 255-character cut of a single conversion does not apply when the output size is well
    // above 256. Here all 300 columns come out.
    EXPECT_EQ(fmt(1000, "<%300s>", "a"), "<" + std::string(299, ' ') + "a>");
    // Through the 256-byte scratch a conversion is cut at 255 characters.
    EXPECT_EQ(fmt(256, "%300s", "a"), std::string(255, ' '));
    EXPECT_EQ(fmt(100, "%300s", "a"), std::string(99, ' '));
    char big[400];
    // 1e308 has 309 digits before the point, so "%f" makes 316 characters. That fits in big, but
    // is cut to 255 when the output size is 256.
    snprintf(big, sizeof big, "%f", 1e308);
    EXPECT_EQ(fmt(1000, "%f", 1e308), big);
    EXPECT_EQ(fmt(256, "%f", 1e308), std::string(big, 255));
    EXPECT_EQ(fmt(256, "%.300f", 1.0).size(), 255u);
}

TEST(Format, AppendingPieces) {
    char buf[64];
    // The return value works as an offset for the next piece because it excludes the terminator.
    // The first call returns 11, and the second starts on that NUL and overwrites it.
    int n = QORformatString(buf, sizeof buf, "(class: %s, ", "A");
    n += QORformatString(buf + n, sizeof buf - n, "method: %d)", 7);
    EXPECT_STREQ(buf, "(class: A, method: 7)");
    EXPECT_EQ(n, (int)strlen(buf));
    char small[10];
    EXPECT_EQ(QORsnprintf(small, sizeof small, "%s-%s", "abcd", "efgh"), 9);
    EXPECT_STREQ(small, "abcd-efgh");
}

TEST(Format, OutOfMemoryTexts) {
    // The switch stays on across calls until it is turned off below. Sizes 300 and 1000 then fail
    // to get their scratch, while size 10 works without an allocation.
    QORformatFailAllocationsForTesting(true);
    std::string out(300, '\x7f');
    // The count is 0 although the buffer now holds the out-of-memory text. A caller that appends
    // at buf + n would therefore write over that text.
    EXPECT_EQ(QORformatString(&out[0], 300, "%d", 5), 0);
    EXPECT_STREQ(out.c_str(), QOR_FORMAT_OUT_OF_MEMORY_TEXT);
    char small[10];
    EXPECT_EQ(QORformatString(small, sizeof small, "%d", 5), 1);  // local scratch: unaffected
    EXPECT_STREQ(small, "5");
    // The out-of-memory text is cut to the room, when the size is above 256.
    std::string cut(1000, '\x7f');
    EXPECT_EQ(QORformatString(&cut[0], 1000, "x"), 0);
    EXPECT_STREQ(cut.c_str(), QOR_FORMAT_OUT_OF_MEMORY_TEXT);

    // Starts from a non-null dummy, so the null check below proves that the failing call stored
    // null itself. The returned message is then a fixed text that must not be freed.
    char* owned = (char*)1;
    EXPECT_EQ(message(&owned, "value %d", 3), QOR_FORMAT_LOW_MEMORY_MESSAGE);
    EXPECT_EQ(owned, nullptr);
    QORformatFailAllocationsForTesting(false);
    EXPECT_EQ(message(&owned, "value %d", 3), "value 3");
    ASSERT_NE(owned, nullptr);
    free(owned);
    std::string longMessage(400, 'm');
    EXPECT_EQ(message(&owned, "%s", longMessage.c_str()).size(), 255u);
    free(owned);
}

// ---- VM conversions ---------------------------------------------------------------

class FormatVMTest : public ::testing::Test {
protected:
    // Destroys first, so ids left by an earlier test cannot affect this one. The references the
    // tests take are not given back one by one; TearDown drops the whole tables.
    void SetUp() override {
        QORtypeidDestroy();
        ASSERT_EQ(QORtypeidInit(typeidsTestEE()), 1);
    }
    void TearDown() override { QORtypeidDestroy(); }
    static uint32_t classID(const char* name) {
        int32_t id = QORtypeidNewClassID(typeidsTestEE(), name, strlen(name));
        EXPECT_GE(id, 0);
        return (uint32_t)id;
    }
};

TEST_F(FormatVMTest, ClassConversions) {
    uint32_t s = classID("java/lang/String");
    uint32_t arr = classID("[Ljava/lang/String;");
    EXPECT_EQ(fmt(64, "%!C", s), "java.lang.String");
    EXPECT_EQ(fmt(64, "%!C", classID("Top")), "Top");
    // The top two bits of an id hold array depths 1 and 2, so 0x4000 plus the code of int is a
    // one-dimensional int array.
    EXPECT_EQ(fmt(64, "%!C", 0x4000 + QOR_TERSE_I), "[I");
    EXPECT_EQ(fmt(64, "%!C", QOR_TERSE_J), "J");
    EXPECT_EQ(fmt(64, "%!C", (int)QOR_TYPEID_INVALID), "ERROR");
    QORClassBlock cb;
    // All fields but classTypeID stay zero, so the printed name can only come from that id. "%C"
    // takes the record's address, whereas "%!C" takes the id itself.
    memset(&cb, 0, sizeof cb);
    cb.classTypeID = arr;
    EXPECT_EQ(fmt(64, "%C", &cb), "[Ljava.lang.String;");
    EXPECT_EQ(fmt(64, "<%30C>", &cb), "<[Ljava.lang.String;>");  // width has no effect
    EXPECT_EQ(fmt(10, "%C", &cb), "[Ljava.la");
    EXPECT_EQ(fmt(64, "%C|%d", (QORClassBlock*)nullptr, 4), "ERROR|4");
    char dotted[64];
    EXPECT_STREQ(QORclassNameToDottedCString((QORClassTypeID)classID("a/b/C$D"), dotted, sizeof dotted), "a.b.C$D");
    EXPECT_STREQ(QORclassNameToDottedCString((QORClassTypeID)s, dotted, 1), "");
}

TEST_F(FormatVMTest, MethodAndFieldConversions) {
    int32_t valueOf = QORtypeidNewMethodID(typeidsTestEE(), "valueOf", "(I)Ljava/lang/String;");
    int32_t count = QORtypeidNewFieldID(typeidsTestEE(), "count", "I");
    int32_t next = QORtypeidNewFieldID(typeidsTestEE(), "next", "[Lq/Node;");
    ASSERT_GE(valueOf, 0);
    ASSERT_GE(count, 0);
    // A method id carries the name in its upper 16 bits and the signature in its lower 16. One
    // argument is therefore enough for both parts of the output.
    EXPECT_EQ(fmt(64, "%!M", valueOf), "valueOf(I)Ljava/lang/String;");
    EXPECT_EQ(fmt(64, "%!F", count), "count:I");
    EXPECT_EQ(fmt(64, "%!F", next), "next:[Lq/Node;");
    QORMethodBlock mb;
    memset(&mb, 0, sizeof mb);
    mb.memberID = (uint32_t)valueOf;
    QORFieldBlock fb;
    memset(&fb, 0, sizeof fb);
    fb.memberID = (uint32_t)count;
    EXPECT_EQ(fmt(64, "%M / %F", &mb, &fb), "valueOf(I)Ljava/lang/String; / count:I");
    // Bounded: the name alone filling the room gets no ":".
    EXPECT_EQ(fmt(6, "%!F", count), "count");
    EXPECT_EQ(fmt(7, "%!F", count), "count:");
    EXPECT_EQ(fmt(10, "%!M", valueOf), "valueOf(I");
    // Verifier-style message, built piece by piece into one buffer.
    char buf[128];
    uint32_t cls = classID("p/Verified");
    int n = QORformatString(buf, sizeof buf, "(class: %!C, method: %!M) ", cls, valueOf);
    QORformatString(buf + n, sizeof buf - n, "Expecting to find %s on stack", "integer");
    EXPECT_STREQ(buf, "(class: p.Verified, method: valueOf(I)Ljava/lang/String;) Expecting to find integer on stack");
    EXPECT_EQ(fmt(64, "%!M", -1), "ERROR");
}

// ---- Console ------------------------------------------------------------------------

TEST(Console, PrintfGoesToStandardErrorCutAt255) {
    testing::internal::CaptureStderr();
    QORconsolePrintf("Cannot start VM (%s)\n", "test");
    std::string longText(400, 'e');
    // The limit is per call: the first line is not counted against these 400 characters, of which
    // 255 arrive.
    QORconsolePrintf("%s", longText.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Cannot start VM (test)\n" + std::string(255, 'e'));
}

TEST(Console, StdoutPrintf) {
    testing::internal::CaptureStdout();
    int n = QORconsoleStdoutPrintf(nullptr, "%-10s %5d\n", "name", 42);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "name          42\n");
    EXPECT_EQ(n, (int)out.size());
    testing::internal::CaptureStdout();
    std::string longText(9000, 'o');
    n = QORconsoleStdoutPrintf(nullptr, "%s", longText.c_str());
    out = testing::internal::GetCapturedStdout();
    // The console's limit is 8191 characters per call, and the return value counts what was
    // printed, not the 9000 that were asked for.
    EXPECT_EQ(out, std::string(8191, 'o'));
    EXPECT_EQ(n, 8191);
}

}  // namespace

// ---- Object conversions ------------------------------------------------------------

#include "porting/threads.h"
#include "runtime/object.h"
#include "runtime/utils.h"

namespace {

class FormatObjectTest : public FormatVMTest {
protected:
    void SetUp() override {
        // Runs first because classID() below needs initialized type-id tables. The class block is
        // filled again for each test, as ids do not outlive the tables.
        FormatVMTest::SetUp();
        ee = typeidsTestEE();
        ASSERT_TRUE(QORthreadKeyCreate());
        ASSERT_TRUE(QORthreadSetSelf(&ee->threadRecord, 1));
        // No stack address lies below 0, so the check for remaining native stack passes.
        // HandleWithoutNativeStack raises the limit to make it fail.
        ee->threadRecord.stackLimit = 0;
        // The lock is global and TearDown leaves it in place, so a set name means an earlier test
        // or the VM already made it.
        if (!QORglobals.fastSyncLock.name) {
            ASSERT_TRUE(QORsysMutexInit(&QORglobals.fastSyncLock, "fast sync lock", QOR_LOCK_RANK_fastSyncLock));
        }
        memset(&cb, 0, sizeof cb);
        cb.classTypeID = classID("java/lang/String");
    }
    void TearDown() override {
        QORthreadClearSelf();
        FormatVMTest::TearDown();
    }
    // The mixed hash, from its definition: the 24-bit hash, and in the top
    // byte its low byte xor bits 4..11 of the class word.
    static uint32_t mixed(QORWord classWord, uint32_t h24) {
        // With hash 0x123456 and 0xA0 in bits 4..11 of the class word, the top byte is 0xA0 xor
        // 0x56 = 0xF6, giving 0xF6123456. h24 must fit in 24 bits, or it would spill into that
        // byte.
        return h24 | (((((uint32_t)classWord >> 4) ^ h24) & 0xFF) << 24);
    }
    QORExecutionEnv* ee = nullptr;
    QORClassBlock cb;
};

TEST_F(FormatObjectTest, DirectObject) {
    QORWord obj[3] = {(QORWord)&cb, QORsyncWithHash(QOR_SYNC_UNLOCKED, 0x123456), 0};
    char want[64];
    snprintf(want, sizeof want, "java.lang.String@%#x", mixed(obj[0], 0x123456));
    ee->gcSafe = 0;
    EXPECT_EQ(fmt(64, "%O", obj), want);
    ee->gcSafe = 1;  // a GC-safe caller: the formatter opens its own window
    EXPECT_EQ(fmt(64, "%O", obj), want);
    EXPECT_EQ(ee->gcSafe, 1);
    QORWord plain[3] = {(QORWord)&cb, QOR_SYNC_UNLOCKED, 0};
    // A zero hash prints as plain 0 and is not mixed. Mixing would put class word bits in the top
    // byte and make the object look hashed.
    EXPECT_EQ(fmt(64, "%O", plain), "java.lang.String@0");  // no hash is assigned
    EXPECT_EQ(plain[1], (QORWord)QOR_SYNC_UNLOCKED);
    // The name gives way to the hash: room less 12 for the name.
    EXPECT_EQ(fmt(20, "%O", obj), "java.la" + std::string(want + 16));
    EXPECT_EQ(fmt(64, "%O|%d", (void*)nullptr, 2), "<null>|2");
}

TEST_F(FormatObjectTest, Handle) {
    ee->gcSafe = 1;
    QORWord obj[3] = {(QORWord)&cb, QOR_SYNC_UNLOCKED, 0};
    QORObjectCell cell = {(QORWord)obj};
    // A fixed seed makes the hash that "%I" is about to assign predictable. "%O" in the test above
    // leaves an unhashed object as it is.
    QORrandomSetSeed(1);
    char want[64];
    snprintf(want, sizeof want, "java.lang.String@%#x", mixed(obj[0], 16807));  // the first draw from seed 1
    EXPECT_EQ(fmt(64, "%I", &cell), want);
    EXPECT_EQ(QORsyncHash(obj[1]), 16807u);  // the hash was assigned
    EXPECT_EQ(fmt(64, "%I", &cell), want);   // and is kept
    QORObjectCell empty = {0};
    EXPECT_EQ(fmt(64, "%I,%I", &empty, (QORObjectCell*)nullptr), "<null>,<null>");
}

TEST_F(FormatObjectTest, HandleWithoutNativeStack) {
    ee->gcSafe = 1;
    QORWord obj[3] = {(QORWord)&cb, QOR_SYNC_UNLOCKED, 0};
    QORObjectCell cell = {(QORWord)obj};
    // The stack grows downwards, so each function called from here runs below this limit and finds
    // no stack left. The failure shows only as text, with no exception left pending.
    ee->threadRecord.stackLimit = (QORWord)__builtin_frame_address(0);
    EXPECT_EQ(fmt(64, "%I", &cell), "<class name unavailable due to C stack overflow>");
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(QORsyncHash(obj[1]), 0u);  // the object was not touched
    // The environment record is shared by the tests, so the limit must not stay raised.
    ee->threadRecord.stackLimit = 0;
}

}  // namespace
