// Valid class files: the compiled fixtures of tests/data/classes/formatcheck
// (Name.bytes: versions 45.3, 48, 49 with debug tables, 50 with stack maps) pass in every
// mode with the counts the plain class-file reader finds; a built class gets
// every one of the 19 counts right; truncation, allocation failure and small
// message buffers behave.
#include "classes/classfile.h"
#include "classes/formatcheck.h"
#include "tests/unit/support/classfilebuilder.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fc;

namespace {

// className is the file name without its ".bytes" ending and is handed to the check as the
// expected class name, so a fixture whose class sits in a package would end as a wrong-name fault.
// path keeps the version folder, which tests search for to pick their files.
struct Fixture {
    std::string path;
    std::string className;
    Bytes bytes;
};

// A folder that cannot be opened or a file that cannot be read is skipped without an error, so a
// wrong QOR_TEST_DATA or working directory yields a short or empty list. FixturesArePresent turns
// that into a failure.
std::vector<Fixture> loadFixtures() {
    std::vector<Fixture> out;
    const char* data = getenv("QOR_TEST_DATA");
    std::string root = std::string(data ? data : "tests/data") + "/classes/formatcheck";
    for (const char* v : {"v45", "v48", "v49", "v50"}) {
        std::string dir = root + "/" + v;
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // At least one character must stand before the six of ".bytes". The length test comes
            // first because size() - 6 would wrap around for a shorter name such as "..".
            if (name.size() < 7 || name.compare(name.size() - 6, 6, ".bytes") != 0) continue;
            Fixture f;
            f.path = dir + "/" + name;
            f.className = name.substr(0, name.size() - 6);
            FILE* file = fopen(f.path.c_str(), "rb");
            if (!file) continue;
            // fgetc's result stays an int so that a 0xFF byte in the file is not taken for EOF.
            int c;
            while ((c = fgetc(file)) != EOF) f.bytes.push_back((uint8_t)c);
            fclose(file);
            out.push_back(f);
        }
        closedir(d);
    }
    // readdir promises no order; sorting by path makes each run visit the fixtures in the same
    // sequence.
    std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.path < b.path; });
    return out;
}

// The static local reads the files on the first call, and later calls share that list by
// reference. Tests that alter bytes work on their own copies.
const std::vector<Fixture>& fixtures() {
    static std::vector<Fixture> f = loadFixtures();
    return f;
}

// Runs one check with a full-size message buffer and copies the text out whatever the result is,
// so it relies on the buffer being terminated on success and on allocation failure too. A null
// name means that no class name is expected.
int check(const Bytes& b, QORClassFileSizes* sizes, std::string* message, const char* name = nullptr,
          bool skip = false, bool relaxed = false) {
    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
    int r = QORclassFileCheck(name, b.data(), b.size(), sizes, msg, (int)sizeof msg, skip, relaxed);
    if (message) *message = msg;
    return r;
}

// Rounds up to a multiple of 4: 5 gives 8 & ~3 = 8, 8 gives 11 & ~3 = 8, and 0 stays 0.
uint32_t round4(uint32_t n) { return (n + 3) & ~3u; }

// The counts the plain reader's view of a file gives (LineNumberTable and
// LocalVariableTable are not kept by that reader and are checked elsewhere).
QORClassFileSizes countsFromReader(const QORClassFile& cf) {
    QORClassFileSizes s;
    // The sums below add to their fields, so they must start at zero. The line-number and
    // local-variable counts are not filled in and stay zero.
    memset(&s, 0, sizeof s);
    s.constantPoolCount = cf.cpCount;
    // Utf8 entries at the end of the pool need no slot. If entries 4 and 5 of a pool with indexes
    // 1 to 5 are Utf8 and 3 is not, last is 3 and 4 slots are needed, slot 0 included.
    unsigned last = 0;
    for (unsigned i = 1; i < cf.cpCount; i++)
        if (cf.cp[i].tag != QOR_CF_UTF8) last = i;
    s.constantPoolSlots = last + 1;
    s.fieldCount = cf.fieldCount;
    s.methodCount = cf.methodCount;
    s.interfaceCount = cf.interfaceCount;
    s.innerClassCount = cf.innerCount;
    for (unsigned i = 0; i < cf.fieldCount; i++) {
        const QORcfField& f = cf.fields[i];
        // 0x0008 is the static flag; instance fields add to fieldCount but not to the static words
        // or references.
        if (!(f.access & 0x0008)) continue;
        const char* d = QORcfUtf8(&cf, f.descriptor);
        // The first descriptor character decides: "J" and "D" take two words, while "[J" starts
        // with "[" and takes one word as a reference.
        s.staticWords += (d[0] == 'J' || d[0] == 'D') ? 2 : 1;
        if (d[0] == 'L' || d[0] == '[') s.staticRefCount++;
    }
    for (unsigned i = 0; i < cf.methodCount; i++) {
        const QORcfMethod& m = cf.methods[i];
        // Name and descriptor must both match. A "<clinit>" with another descriptor is added to
        // the ordinary method totals.
        bool clinit = strcmp(QORcfUtf8(&cf, m.name), "<clinit>") == 0 && strcmp(QORcfUtf8(&cf, m.descriptor), "()V") == 0;
        // codeCount takes in the class initialiser as well; the byte, exception and handler totals
        // below are split between it and the other methods.
        if (m.hasCode) s.codeCount++;
        if (clinit) {
            s.clinitCodeBytes += m.hasCode ? round4(m.codeLength) : 0;
            s.clinitExceptionCount += m.exceptionCount;
            s.clinitHandlerCount += m.handlerCount;
        } else {
            // Each method is rounded before it is added, so bodies of 5 and 6 bytes give 16, not
            // round4(11) = 12.
            s.codeBytes += m.hasCode ? round4(m.codeLength) : 0;
            // Declared exceptions belong to the method and not to its code, so native and abstract
            // methods add theirs as well.
            s.exceptionCount += m.exceptionCount;
            s.handlerCount += m.handlerCount;
        }
    }
    return s;
}

TEST(Valid, FixturesArePresent) {
    // Every version's folder holds the compiled fixtures; an empty list would
    // make the tests below pass vacuously.
    ASSERT_GE(fixtures().size(), 20u);
    // A missing version folder is not noticed while loading, and the other folders could still
    // reach the total of 20, so each version is looked for by itself.
    for (const char* v : {"/v45/", "/v48/", "/v49/", "/v50/"}) {
        bool found = false;
        for (const Fixture& f : fixtures()) found = found || f.path.find(v) != std::string::npos;
        EXPECT_TRUE(found) << v;
    }
}

TEST(Valid, FixturesPassInEveryMode) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.path);
        // Mode 0 sets neither flag, mode 1 sets skip and mode 2 sets relaxed; the two flags are
        // not tried together.
        for (int mode = 0; mode < 3; mode++) {
            QORClassFileSizes sizes;
            std::string msg = "unset";
            int r = check(f.bytes, &sizes, &msg, f.className.c_str(), mode == 1, mode == 2);
            EXPECT_EQ(0, r) << msg;
            EXPECT_EQ("", msg);
        }
    }
}

TEST(Valid, FixtureCountsMatchTheReader) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.path);
        QORClassFile cf;
        memset(&cf, 0, sizeof cf);
        char why[200];
        ASSERT_EQ(1, QORcfParse(f.bytes.data(), f.bytes.size(), &cf, why, sizeof why)) << why;
        // The counts are plain numbers, so they outlive the parsed tables; they must be taken
        // before QORcfFree releases what countsFromReader walks through.
        QORClassFileSizes want = countsFromReader(cf);
        QORcfFree(&cf);
        QORClassFileSizes got;
        ASSERT_EQ(0, check(f.bytes, &got, nullptr));
        // These 15 counts are the ones the reader can supply. The other four, for line numbers and
        // local variables, are compared in AllNineteenCounts.
        EXPECT_EQ(want.constantPoolCount, got.constantPoolCount);
        EXPECT_EQ(want.constantPoolSlots, got.constantPoolSlots);
        EXPECT_EQ(want.fieldCount, got.fieldCount);
        EXPECT_EQ(want.methodCount, got.methodCount);
        EXPECT_EQ(want.codeCount, got.codeCount);
        EXPECT_EQ(want.interfaceCount, got.interfaceCount);
        EXPECT_EQ(want.staticWords, got.staticWords);
        EXPECT_EQ(want.staticRefCount, got.staticRefCount);
        EXPECT_EQ(want.innerClassCount, got.innerClassCount);
        EXPECT_EQ(want.clinitCodeBytes, got.clinitCodeBytes);
        EXPECT_EQ(want.clinitExceptionCount, got.clinitExceptionCount);
        EXPECT_EQ(want.clinitHandlerCount, got.clinitHandlerCount);
        EXPECT_EQ(want.codeBytes, got.codeBytes);
        EXPECT_EQ(want.exceptionCount, got.exceptionCount);
        EXPECT_EQ(want.handlerCount, got.handlerCount);
    }
}

TEST(Valid, EveryProperPrefixIsTruncated) {
    for (const Fixture& f : fixtures()) {
        if (f.path.find("/v50/Sample.bytes") == std::string::npos && f.path.find("/v49/Modern.bytes") == std::string::npos)
            continue;
        SCOPED_TRACE(f.path);
        // Lengths run from the empty file to one byte short of the whole.
        for (size_t n = 0; n < f.bytes.size(); n++) {
            Bytes prefix(f.bytes.begin(), f.bytes.begin() + n);
            QORClassFileSizes sizes;
            std::string msg;
            // No expected name is given because the check puts it in front of the message, as in
            // "p/A (Bad ...", and the exact comparison below would then fail.
            int r = check(prefix, &sizes, &msg, nullptr, false, true);
            ASSERT_EQ(-2, r) << n;
            ASSERT_EQ("Truncated class file", msg) << n;
        }
    }
}

// Every byte of two fixtures changed in turn (to 0, 0xFF and its value + 1):
// each check ends with a defined result and a terminated message. The bytes
// sit in an exact-size block so that a read past the end is caught by the
// sanitizer builds.
TEST(Valid, SingleByteChanges) {
    // Indexed by the negated result, so a result of -4 is counted in results[4].
    int results[5] = {0, 0, 0, 0, 0};
    for (const Fixture& f : fixtures()) {
        if (f.path.find("/v50/Sample.bytes") == std::string::npos && f.path.find("/v45/Sample.bytes") == std::string::npos)
            continue;
        SCOPED_TRACE(f.path);
        uint8_t* block = (uint8_t*)malloc(f.bytes.size());
        ASSERT_NE(nullptr, block);
        for (size_t i = 0; i < f.bytes.size(); i++) {
            for (int change = 0; change < 3; change++) {
                // Restoring the whole block first keeps the changes apart: each run sees exactly
                // one altered position.
                memcpy(block, f.bytes.data(), f.bytes.size());
                // The cast wraps 0xFF + 1 to 0. A change can also leave the byte as it was, for
                // example 0 set to 0, and the file then stays valid.
                block[i] = change == 0 ? 0 : change == 1 ? 0xFF : (uint8_t)(f.bytes[i] + 1);
                for (int mode = 0; mode < 3; mode++) {
                    QORClassFileSizes sizes;
                    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
                    // Filling the buffer with 'x' makes a missing terminator visible: strnlen
                    // would then return the full buffer size.
                    memset(msg, 'x', sizeof msg);
                    int r = QORclassFileCheck(f.className.c_str(), block, f.bytes.size(), &sizes, msg, (int)sizeof msg,
                                              mode == 1, mode == 2);
                    // This range test must come before the count at the end of the loop, which
                    // uses -r as an index into five elements.
                    ASSERT_TRUE(r <= 0 && r >= -4) << i;
                    ASSERT_LT(strnlen(msg, sizeof msg), sizeof msg) << i;
                    if (r == 0 || r == -1) {
                        ASSERT_EQ('\0', msg[0]) << i;
                    }
                    results[-r]++;
                }
            }
        }
        free(block);
    }
    // The changes reach more than the first fault kind.
    EXPECT_GT(results[0], 0);
    // results[1] is left out because it counts allocation failures, and none are provoked here.
    EXPECT_GT(results[2], 0);
    EXPECT_GT(results[3], 0);
    EXPECT_GT(results[4], 0);
}

// Every allocation of a check failing in turn: the result is -1 (or the
// stack-map table's format fault) with nothing leaked, until the check
// gets all it needs and succeeds.
TEST(Valid, AllocationFailures) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.path);
        // Declared outside the loop because its final value is tested afterwards. If a check makes
        // three allocations, n = 1 to 3 each fail one and n = 4 succeeds.
        int n = 1;
        for (;; n++) {
            QORclassFileFailAllocationForTesting(n);
            QORClassFileSizes sizes;
            std::string msg;
            int r = check(f.bytes, &sizes, &msg);
            // Failing is switched off before anything is asserted, since an assertion can leave
            // the test and the setting would carry over into later checks.
            QORclassFileFailAllocationForTesting(0);
            if (r == 0) break;
            if (r == -2) {
                EXPECT_EQ("Out of memory", msg);
            } else {
                EXPECT_EQ(-1, r);
                EXPECT_EQ("", msg);
            }
            // Bounds the loop in case a check keeps failing however late the failing allocation
            // is.
            ASSERT_LT(n, 1000);
        }
        EXPECT_GE(n, 2);  // the constant-pool block at least
    }
}

TEST(Valid, AllocationFailuresOfLongLists) {
    // Each shape adds one list of 80 entries to a small valid class, along with the result and
    // message wanted when the second allocation fails.
    struct Shape { const char* name; std::function<void(ClassBuilder&)> add; int result; const char* message; };
    std::vector<Shape> shapes = {
        {"interfaces", [](ClassBuilder& b) { for (int i = 0; i < 80; i++) b.interfaces.push_back(b.cls("I" + std::to_string(i))); }, -1, ""},
        {"fields", [](ClassBuilder& b) { for (int i = 0; i < 80; i++) b.field(0, "f" + std::to_string(i), "I"); }, -1, ""},
        {"methods", [](ClassBuilder& b) { for (int i = 0; i < 80; i++) b.method(8, "m" + std::to_string(i), "()V"); }, -1, ""},
        {"inner classes", [](ClassBuilder& b) {
             Bytes d;
             put2(d, 80);
             for (int i = 0; i < 80; i++) {
                 // An entry is four two-byte values: inner class, outer class, inner name and
                 // flags. Zero for the outer class and the name means that there is none.
                 put2(d, b.cls("p/A$" + std::to_string(i)));
                 put2(d, 0);
                 put2(d, 0);
                 put2(d, 8);
             }
             b.attributes.push_back(b.attribute("InnerClasses", d));
         }, -1, ""},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        ClassBuilder b = basicClass();
        s.add(b);
        Bytes bytes = b.bytes();
        QORClassFileSizes sizes;
        std::string msg;
        // The class must pass first; otherwise a format fault in the built file could be mistaken
        // for the effect of the failed allocation.
        ASSERT_EQ(0, check(bytes, &sizes, &msg)) << msg;
        // The list under test has to cause the second allocation. If it needed none, the check
        // would return 0 and the comparison below would fail.
        QORclassFileFailAllocationForTesting(2);   // 1 is the constant pool
        int r = check(bytes, &sizes, &msg);
        QORclassFileFailAllocationForTesting(0);
        EXPECT_EQ(s.result, r);
        EXPECT_EQ(s.message, msg);
    }
    // The stack-map table's block is reported as a format fault.
    ClassBuilder b = basicClass(50);
    Bytes smt;
    // A table with zero entries is enough, because its block is requested even then.
    put2(smt, 0);
    b.methods.push_back(Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{0xb1}, {}, {b.attribute("StackMapTable", smt)})}});
    QORClassFileSizes sizes;
    std::string msg;
    QORclassFileFailAllocationForTesting(2);
    EXPECT_EQ(-2, check(b.bytes(), &sizes, &msg));
    QORclassFileFailAllocationForTesting(0);
    EXPECT_EQ("Out of memory", msg);
}

// ---- The 19 counts of a built class -------------------------------------------------

TEST(Valid, AllNineteenCounts) {
    ClassBuilder b = basicClass(49);
    b.interfaces = {b.cls("p/I"), b.cls("p/J")};
    // The five static fields give 1 + 2 + 2 + 1 + 1 = 7 words and two references, "s" and "a". The
    // two non-static ones raise only fieldCount to 7.
    b.field(0x0008, "i", "I");
    b.field(0x0008, "l", "J");
    b.field(0x0008, "d", "D");
    b.field(0x0008, "s", "Ljava/lang/String;");
    b.field(0x0008, "a", "[I");
    b.field(0x0000, "o", "Ljava/lang/Object;");
    b.field(0x0000, "w", "J");
    unsigned exc = b.cls("p/E");
    auto lnt = [&](unsigned n) {
        Bytes d;
        put2(d, n);
        for (unsigned i = 0; i < n; i++) { put2(d, 0); put2(d, i + 1); }
        return b.attribute("LineNumberTable", d);
    };
    // Entries differ only in their slot number i, which has to lie below the method's max locals:
    // lvt(2) uses slots 0 and 1 in a body with 3 locals.
    auto lvt = [&](unsigned n) {
        Bytes d;
        put2(d, n);
        for (unsigned i = 0; i < n; i++) { put2(d, 0); put2(d, 1); put2(d, b.utf("v")); put2(d, b.utf("I")); put2(d, i); }
        return b.attribute("LocalVariableTable", d);
    };
    // The same class is listed n times, so the expected counts are of table entries and not of
    // distinct classes.
    auto exceptions = [&](unsigned n) {
        Bytes d;
        put2(d, n);
        for (unsigned i = 0; i < n; i++) put2(d, exc);
        return b.attribute("Exceptions", d);
    };
    // The class initialiser: 5 code bytes, 1 handler, 3 line numbers, 1 local, 2 exceptions.
    b.methods.push_back(Member{0, b.utf("<clinit>"), b.utf("()V"),
                               {b.code(1, 2, Bytes{0, 0, 0, 0, 0xb1}, {{0, 1, 2, exc}}, {lnt(3), lvt(1)}), exceptions(2)}});
    // Two other methods: 6 and 9 code bytes, 2 + 1 handlers, 1 + 4 line numbers, 2 + 0 locals, 1 + 3 exceptions.
    b.methods.push_back(Member{8, b.utf("m"), b.utf("()V"),
                               {exceptions(1), b.code(1, 3, Bytes{0, 0, 0, 0, 0, 0xb1}, {{0, 1, 2, 0}, {1, 2, 3, exc}},
                                                      {lvt(2), lnt(1)})}});
    // Bytes(9, 0) with parentheses is nine zero bytes; braces would make the two bytes 9 and 0.
    // The handler at 8 is the last valid position in that code, and the int parameter fills the
    // single local.
    b.methods.push_back(Member{8, b.utf("n"), b.utf("(I)V"),
                               {b.code(1, 1, Bytes(9, 0), {{0, 8, 8, 0}}, {lnt(4)}), exceptions(3)}});
    // Static and native, so it has no Code: five methods but a codeCount of 4. Its empty exception
    // list adds nothing.
    b.methods.push_back(Member{0x0108, b.utf("nat"), b.utf("()V"), {exceptions(0)}});
    Bytes d;
    put2(d, 2);
    for (unsigned i = 0; i < 2; i++) {
        put2(d, b.cls("p/A$" + std::to_string(i)));
        put2(d, b.thisClass);
        put2(d, 0);
        put2(d, 8);
    }
    b.attributes.push_back(b.attribute("InnerClasses", d));
    // The index is written with a zero high byte, which requires the text's pool index to stay
    // below 256.
    b.attributes.push_back(b.attribute("SourceFile", Bytes{0, (uint8_t)b.utf("A.java")}));
    // The last pool entries are Utf8 texts: slots needed stop at the last other entry.
    unsigned lastOther = b.cls("p/Last");
    b.utf("trailing text one");
    b.utf("trailing text two");
    Bytes bytes = b.bytes();

    QORClassFileSizes s;
    std::string msg;
    ASSERT_EQ(0, check(bytes, &s, &msg)) << msg;
    EXPECT_EQ(b.pool.size(), s.constantPoolCount);
    EXPECT_EQ(lastOther + 1, s.constantPoolSlots);
    EXPECT_EQ(7u, s.fieldCount);
    EXPECT_EQ(5u, s.methodCount);            // <init>, <clinit>, m, n, nat
    EXPECT_EQ(4u, s.codeCount);
    EXPECT_EQ(2u, s.interfaceCount);
    EXPECT_EQ(1u + 2 + 2 + 1 + 1, s.staticWords);
    EXPECT_EQ(2u, s.staticRefCount);
    EXPECT_EQ(2u, s.innerClassCount);
    EXPECT_EQ(8u, s.clinitCodeBytes);
    EXPECT_EQ(2u, s.clinitExceptionCount);
    EXPECT_EQ(1u, s.clinitHandlerCount);
    EXPECT_EQ(3u, s.clinitLineNumberCount);
    EXPECT_EQ(1u, s.clinitLocalVarCount);
    // Rounding is per method and gives 28; the plain sum 5 + 6 + 9 = 20 is already a multiple of 4
    // and would stay 20.
    EXPECT_EQ(8u + 8 + 12, s.codeBytes);      // <init> 5, m 6, n 9
    EXPECT_EQ(1u + 3, s.exceptionCount);
    EXPECT_EQ(2u + 1, s.handlerCount);
    EXPECT_EQ(1u + 4, s.lineNumberCount);
    EXPECT_EQ(2u, s.localVarCount);
}

TEST(Valid, PoolSlotsWithATrailingLong) {
    ClassBuilder b = basicClass();
    // Tag 5 is a long, which takes two pool indexes: at index 10 it also uses 11, and the pool
    // count is 12.
    unsigned l = b.wide(5, 1);
    QORClassFileSizes s;
    ASSERT_EQ(0, check(b.bytes(), &s, nullptr));
    EXPECT_EQ(l + 2, s.constantPoolSlots);   // the long's second slot counts
    EXPECT_EQ(l + 2, s.constantPoolCount);
}

TEST(Valid, AcceptedVersions) {
    struct V { unsigned major, minor; };
    // Minor versions 0 and 65535 are both tried for majors 45 and 49, so the minor number must not
    // limit these; 50 is tried with minor 0 only.
    for (V v : {V{45, 0}, V{45, 3}, V{45, 65535}, V{46, 0}, V{47, 7}, V{48, 0}, V{49, 0}, V{49, 65535}, V{50, 0}}) {
        SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor));
        ClassBuilder b = basicClass(v.major, v.minor);
        QORClassFileSizes s;
        std::string msg;
        EXPECT_EQ(0, check(b.bytes(), &s, &msg)) << msg;
    }
}

// ---- Message buffers ----------------------------------------------------------------

TEST(Valid, MessagesAreCutAtTheBuffer) {
    // The last magic byte is 0xBF instead of 0xBE, so four bytes suffice to get a format fault.
    Bytes bad{0xCA, 0xFE, 0xBA, 0xBF};
    QORClassFileSizes s;
    // Ten bytes hold nine characters and the terminator, and "p/A (Bad " is exactly nine long.
    char msg[10];
    EXPECT_EQ(-2, QORclassFileCheck("p/A", bad.data(), bad.size(), &s, msg, (int)sizeof msg, false, false));
    EXPECT_STREQ("p/A (Bad ", msg);
    char one[1] = {'x'};
    EXPECT_EQ(-2, QORclassFileCheck("p/A", bad.data(), bad.size(), &s, one, 1, false, false));
    EXPECT_EQ('\0', one[0]);
    // A null buffer of length 0 is allowed; the result code is still delivered.
    EXPECT_EQ(-2, QORclassFileCheck("p/A", bad.data(), bad.size(), &s, nullptr, 0, false, false));
    // A long expected name fills the buffer by itself.
    std::string longName(300, 'q');
    char full[QOR_CLASSFILE_MESSAGE_SIZE];
    EXPECT_EQ(-2, QORclassFileCheck(longName.c_str(), bad.data(), bad.size(), &s, full, (int)sizeof full, false, false));
    EXPECT_EQ(std::string(QOR_CLASSFILE_MESSAGE_SIZE - 1, 'q'), std::string(full));
}

TEST(Valid, WrongNameQuotesAtMost255Bytes) {
    ClassBuilder b = basicClass();
    // The name has 302 bytes, so the quoted part is "p/" and 253 times "Z". The 1024-byte buffer
    // is large enough that the quoting limit, not the buffer, does the cutting.
    std::string name = "p/" + std::string(300, 'Z');
    b.thisClass = b.cls(name);
    char msg[1024];
    QORClassFileSizes s;
    Bytes bytes = b.bytes();
    EXPECT_EQ(-4, QORclassFileCheck("p/A", bytes.data(), bytes.size(), &s, msg, (int)sizeof msg, false, false));
    EXPECT_EQ("p/A (wrong name: " + name.substr(0, 255) + ")", std::string(msg));
}

TEST(Valid, MessageIsClearedOnSuccess) {
    ClassBuilder b = basicClass();
    Bytes bytes = b.bytes();
    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
    // Without this fill, a check that left the buffer untouched on success could pass by chance.
    memset(msg, 'x', sizeof msg);
    QORClassFileSizes s;
    EXPECT_EQ(0, QORclassFileCheck("p/A", bytes.data(), bytes.size(), &s, msg, (int)sizeof msg, false, false));
    EXPECT_EQ('\0', msg[0]);
}

}  // namespace
