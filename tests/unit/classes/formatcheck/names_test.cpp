// Names and signatures: the class-name legality test, the "/" and "."
// conversions, the field-type scan, the method-descriptor scan through class
// files, the identifier-class table, and names with characters above ASCII.
#include "classes/formatcheck.h"
#include "tests/unit/support/classfilebuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace fc;

namespace {

TEST(Names, ClassNameIsLegal) {
    struct Row { const char* name; int plain; int arrays; };
    const Row rows[] = {
        {"java/lang/String", 1, 1}, {"/java", 0, 0}, {"java//lang", 0, 0}, {"a b", 0, 0},
        {"java/", 1, 1}, {"a/1b", 1, 1}, {"1abc", 0, 0}, {"_1", 1, 1}, {"$", 1, 1}, {"", 0, 0},
        {"[I", 0, 1}, {"[Ljava/lang/String;", 0, 1}, {"[V", 0, 0}, {"[", 0, 0}, {"[[", 0, 0},
        {"[Ljava/lang/String", 0, 0}, {"[L;", 0, 0}, {"[II", 0, 0}, {"java.lang.String", 0, 0},
        {"a;b", 0, 0}, {"<init>", 0, 0}, {"caf\xC3\xA9", 1, 1}, {"\xC3\xA9t\xC3\xA9", 1, 1},
        {"a\xCC\x81", 1, 1},       // U+0301 combining acute continues a name
        {"\xCC\x81" "a", 0, 0},    // but cannot start one
        {"p/\xD9\xA0", 1, 1},      // U+0660 Arabic-Indic digit zero after "/"
        {"a\xC3\x97" "b", 0, 0},   // U+00D7 multiplication sign
        {"a\xC3", 0, 0},           // cut sequence reads as U+0080
        {"a\xE2\x82\xAC", 1, 1},   // U+20AC euro sign (currency)
        {"\xE4\xB8\x80", 1, 1},    // U+4E00
        {"a\xEE\x80\x80", 0, 0},   // U+E000 private use
        {"a\xC8\xA0", 0, 0},       // U+0220, not assigned in the table's Unicode version
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.plain, QORclassNameIsLegal(r.name, false)) << r.name;
        EXPECT_EQ(r.arrays, QORclassNameIsLegal(r.name, true)) << r.name;
    }
    std::string dims255 = std::string(255, '[') + "I", dims256 = std::string(256, '[') + "I";
    EXPECT_EQ(1, QORclassNameIsLegal(dims255.c_str(), true));
    EXPECT_EQ(0, QORclassNameIsLegal(dims256.c_str(), true));
}

TEST(Names, Conversions) {
    struct Row { const char* in; const char* dots; int dotsResult; const char* slashes; int slashesResult; };
    const Row rows[] = {
        {"java/lang/Object", "java.lang.Object", 0, "java/lang/Object", 1},
        {"a.b/c", "a.b.c", 1, "a/b/c", 1},
        {"a.b", "a.b", 1, "a/b", 0},
        {"", "", 0, "", 0},
        {"plain", "plain", 0, "plain", 0},
        {"/", ".", 0, "/", 1},
        // Multi-byte characters are stepped over whole; 0xC2 0xAE is U+00AE.
        {"x\xC2\xAE/y", "x\xC2\xAE.y", 0, "x\xC2\xAE/y", 1},
        {"\xE2\x80\xAE.z", "\xE2\x80\xAE.z", 1, "\xE2\x80\xAE/z", 0},
    };
    for (const Row& r : rows) {
        std::string a = r.in, b = r.in;
        EXPECT_EQ(r.dotsResult, QORclassNameSlashesToDots(a.data())) << r.in;
        EXPECT_EQ(r.dots, a);
        EXPECT_EQ(r.slashesResult, QORclassNameDotsToSlashes(b.data())) << r.in;
        EXPECT_EQ(r.slashes, b);
    }
    // A lead byte whose continuation is "/" reads as one bad character and
    // the "/" is still seen.
    std::string bad = "a\xC3/b";
    EXPECT_EQ(0, QORclassNameSlashesToDots(bad.data()));
    EXPECT_EQ("a\xC3.b", bad);
}

TEST(Names, ScanFieldType) {
    struct Row { const char* text; bool allowVoid; int consumed; };   // -1: null
    const Row rows[] = {
        {"I", false, 1}, {"IJ", false, 1}, {"V", false, -1}, {"V", true, 1}, {"", true, -1},
        {"Ljava/lang/String;", false, 18}, {"Ljava/lang/String;I", false, 18}, {"Ljava/lang/String", false, -1},
        {"L;", false, -1}, {"La;b", false, 3}, {"L1a;", false, -1}, {"La/;", false, 4}, {"La//b;", false, -1},
        {"[I", false, 2}, {"[[J", false, 3}, {"[", false, -1}, {"[V", true, -1}, {"[[", false, -1},
        {"Q", true, -1}, {"(", true, -1}, {"[La;", false, 4}, {"ZB", false, 1},
    };
    for (const Row& r : rows) {
        size_t n = strlen(r.text);
        const char* end = QORclassFileScanFieldType(r.text, r.allowVoid, n);
        EXPECT_EQ(r.consumed, end ? (int)(end - r.text) : -1) << r.text;
    }
    // The length bounds the scan: a ";" beyond it does not end the type.
    EXPECT_EQ(nullptr, QORclassFileScanFieldType("La;", false, 2));
    EXPECT_EQ(nullptr, QORclassFileScanFieldType("I", false, 0));
    std::string d255 = std::string(255, '[') + "I", d256 = std::string(256, '[') + "I";
    EXPECT_EQ(d255.c_str() + d255.size(), QORclassFileScanFieldType(d255.c_str(), false, d255.size()));
    EXPECT_EQ(nullptr, QORclassFileScanFieldType(d256.c_str(), false, d256.size()));
}

// Method descriptors through a Methodref and a declared method: the parameter
// words reach the argument check (max locals one below fails).
TEST(Names, MethodDescriptorWords) {
    struct Row { const char* desc; unsigned words; };
    const Row rows[] = {{"(II)V", 2}, {"(JD[J)V", 5}, {"()V", 0}, {"(Ljava/lang/String;[[DJ)I", 4},
                        {"([Ljava/lang/Object;Z)[I", 2}};
    for (const Row& r : rows) {
        for (unsigned locals : {r.words, r.words - 1}) {
            if (r.words == 0 && locals != 0) continue;
            ClassBuilder b = basicClass();
            b.methodref("p/A", "m", r.desc);
            Bytes body{0xb1};
            const char* ret = strchr(r.desc, ')') + 1;
            if (*ret != 'V') body = Bytes{0x01, 0xb0};
            b.methods.push_back(Member{8, b.utf("m"), b.utf(r.desc), {b.code(1, locals, body)}});
            Bytes bytes = b.bytes();
            QORClassFileSizes s;
            char msg[QOR_CLASSFILE_MESSAGE_SIZE];
            int rc = QORclassFileCheck(nullptr, bytes.data(), bytes.size(), &s, msg, (int)sizeof msg, false, false);
            if (locals == r.words) {
                EXPECT_EQ(0, rc) << r.desc << ": " << msg;
            } else {
                EXPECT_EQ(-2, rc) << r.desc;
                EXPECT_STREQ("Arguments can't fit into locals", msg) << r.desc;
            }
        }
    }
}

TEST(Names, NonAsciiMemberNames) {
    struct Row { std::string name; int kind; bool legal; };   // kind 0 class, 1 field
    const std::vector<Row> rows = {
        {"p/Caf\xC3\xA9", 0, true}, {"p/\xCC\x81x", 0, true}, {"\xCC\x81x", 0, false},
        {"\xCE\xB1\xCE\xB2", 1, true}, {"x\xE2\x80\xBF", 1, true},   // U+203F undertie (Pc)
        {"\xE2\x85\xA0", 1, true},                                    // U+2160 Roman numeral one (Nl)
        {"x\xC2\xA0", 1, false},                                      // U+00A0 no-break space
        {"x\xED\xA0\x80", 1, false},                                  // a surrogate
    };
    for (const Row& r : rows) {
        ClassBuilder b = basicClass();
        if (r.kind == 0) b.cls(r.name);
        else b.field(0, r.name, "I");
        Bytes bytes = b.bytes();
        QORClassFileSizes s;
        char msg[QOR_CLASSFILE_MESSAGE_SIZE];
        int rc = QORclassFileCheck(nullptr, bytes.data(), bytes.size(), &s, msg, (int)sizeof msg, false, false);
        if (r.legal) {
            EXPECT_EQ(0, rc) << msg;
        } else {
            EXPECT_EQ(-2, rc);
            EXPECT_EQ(std::string("Illegal ") + (r.kind == 0 ? "Class" : "Field") + " name \"" + r.name + "\"",
                      std::string(msg));
        }
    }
}

TEST(Names, IdentifierTable) {
    struct Row { uint16_t c; unsigned cls; };
    const Row rows[] = {
        {0x00AA, 3}, {0x00B5, 3}, {0x00C0, 3}, {0x00D7, 0}, {0x00E9, 3}, {0x00F7, 0}, {0x00A2, 3},
        {0x0301, 1}, {0x0660, 1}, {0x0903, 1}, {0x203F, 3}, {0x2160, 3}, {0x20AC, 3}, {0x3007, 3},
        {0x4E00, 3}, {0x9FA5, 3}, {0xAC00, 3}, {0xD7A3, 3}, {0xD800, 0}, {0xDFFF, 0}, {0xE000, 0},
        {0xFEFF, 0}, {0xFF21, 3}, {0xFF10, 1}, {0xFFFF, 0}, {0x200B, 0}, {0x0220, 0}, {0x00A0, 0},
        {0x2028, 0}, {0x0080, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.cls, QORclassFileIdentifierClass(r.c)) << std::hex << r.c;
    // Structure: indexes stay inside the table and class 2 never occurs.
    const QORIdentifierClasses& t = QORidentifierClassTable;
    for (unsigned i = 0; i < 256; i++) EXPECT_LT(t.pageIndex[i], (unsigned)QOR_IDENTIFIER_PAGE_COUNT);
    for (unsigned p = 0; p < QOR_IDENTIFIER_PAGE_COUNT; p++)
        for (unsigned r = 0; r < 16; r++) EXPECT_LT(t.pages[p][r], (unsigned)QOR_IDENTIFIER_ROW_COUNT);
    for (unsigned r = 0; r < QOR_IDENTIFIER_ROW_COUNT; r++)
        for (unsigned k = 0; k < 16; k++) EXPECT_NE(2u, (t.rows[r] >> (2 * k)) & 3) << r;
}

}  // namespace
