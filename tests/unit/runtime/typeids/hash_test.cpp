// The pure hashes, bucket rules and terse-form helpers shared with the image
// builder. Expected values are worked out from the rules: h = h * 19 + (c - 47)
// over the last seven bytes taken backwards; h = h * 37 + c over the first 16
// UTF-16 units; bucket ((form0 << 16) + first class id) mod 481.
#include "runtime/typeidhash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct NameHashCase {
    const char* text;
    size_t length;
    uint32_t hash;
    uint32_t package17, class11, member533;
};

// "String": g n i r t S give 56, 1127, 21471, 408016, 7752373, 147295123.
const NameHashCase kNameHashes[] = {
    {"", 0, 0, 0, 0, 0},
    {"a", 1, 50, 16, 6, 50},
    {"String", 6, 147295123u, 0, 8, 40},
    {"Object", 6, 178020209u, 0, 4, 341},
    {"java/lang", 9, 2797499043u, 4, 9, 40},    // only "va/lang" counts
    {"$", 1, 4294967285u, 7, 4, 518},           // '$' - 47 wraps around
    {"\xe9t\xe9", 3, 68643u, 14, 3, 419},       // bytes read unsigned
    {"<init>", 6, 46555314u, 15, 3, 429},
    {"toString", 8, 2798607401u, 13, 7, 291},
    {"abcdefghij", 10, 2927154056u, 12, 2, 138},
};

TEST(TypeidHash, NameHashAndBuckets) {
    for (const NameHashCase& c : kNameHashes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QORtypeidHashName(c.text, c.length), c.hash);
        EXPECT_EQ(QORtypeidPackageBucket(c.text, c.length), c.package17);
        EXPECT_EQ(QORtypeidClassBucket(c.text, c.length), c.class11);
        EXPECT_EQ(QORtypeidMemberBucket(c.text, c.length), c.member533);
    }
}

TEST(TypeidHash, NameHashUsesOnlyTheLastSevenBytes) {
    EXPECT_EQ(QORtypeidHashName("java/lang", 9), QORtypeidHashName("va/lang", 7));
    EXPECT_EQ(QORtypeidHashName("XXXXtoString", 12), QORtypeidHashName("toString", 8));
    EXPECT_NE(QORtypeidHashName("String", 6), QORtypeidHashName("Strinh", 6));
    // The length bounds the text: a longer buffer hashes as its prefix.
    EXPECT_EQ(QORtypeidHashName("Stringxyz", 6), QORtypeidHashName("String", 6));
}

struct BucketCase {
    uint32_t form0, firstClassId, bucket;
};

const BucketCase kMethodBuckets[] = {
    {0x13B2, 12, 435},        // (Ljava/lang/String;I)V with class id 12
    {0x12, 0, 236},           // ()V
    {0x1BBBBBB2, 0, 253},     // the shift drops the top nibbles: 0xBBB20000 mod 481
};

TEST(TypeidHash, MethodTypeBucket) {
    for (const BucketCase& c : kMethodBuckets)
        EXPECT_EQ(QORtypeidMethodTypeBucket(c.form0, c.firstClassId), c.bucket) << std::hex << c.form0;
}

struct InternCase {
    std::vector<uint16_t> chars;
    uint32_t hash, start943, step;
};

TEST(TypeidHash, InternHashAndProbe) {
    std::vector<uint16_t> ramp;
    for (uint16_t i = 1; i <= 17; i++) ramp.push_back(i);
    const InternCase cases[] = {
        {{}, 0, 0, 1},                                     // empty: start 0, step 1
        {{'a', 'b', 'c'}, 136518u, 726, 7},
        {std::vector<uint16_t>(16, 0xFFFF), 285179152u, 864, 1},
        {std::vector<uint16_t>(17, 0xFFFF), 285179152u, 864, 1},  // the 17th unit is not hashed
        {ramp, 652336104u, 766, 9},
    };
    for (const InternCase& c : cases) {
        uint32_t h = QORinternHash(c.chars.data(), c.chars.size());
        EXPECT_EQ(h, c.hash) << c.chars.size();
        EXPECT_EQ(QORinternProbeStart(h, 943), c.start943);
        EXPECT_EQ(QORinternProbeStep(h), c.step);
    }
    // Bit 31 is cleared before the modulo.
    EXPECT_EQ(QORinternProbeStart(0x80000005u, 7), 5u % 7);
    EXPECT_EQ(QORinternProbeStep(0xFFFFFFFFu), 16u);
}

TEST(TerseForm, NibblesAndWordCounts) {
    uint32_t words[3] = {0, 0, 0};
    for (uint32_t i = 0; i < 24; i++) QORterseSetNibble(words, i, (i % 11) + 1);
    for (uint32_t i = 0; i < 24; i++) EXPECT_EQ(QORterseGetNibble(words, i), (i % 11) + 1) << i;
    EXPECT_EQ(words[0] & 0xF, 1u);          // lowest nibble first
    EXPECT_EQ(words[1] & 0xF, (8u % 11) + 1);
    QORterseSetNibble(words, 9, 0xB);
    EXPECT_EQ(QORterseGetNibble(words, 8), (8u % 11) + 1);
    EXPECT_EQ(QORterseGetNibble(words, 9), 0xBu);
    EXPECT_EQ(QORterseGetNibble(words, 10), (10u % 11) + 1);

    const struct { uint32_t params, words; } counts[] = {{0, 1}, {6, 1}, {7, 2}, {14, 2}, {15, 3}, {255, 33}};
    for (auto c : counts) EXPECT_EQ(QORterseWordCount(c.params), c.words) << c.params;
}

TEST(TerseForm, LettersAndCodes) {
    const char* letters = "VISCJBFDZ";
    for (uint32_t code = QOR_TERSE_V; code <= QOR_TERSE_Z; code++) {
        char l = letters[code - QOR_TERSE_V];
        EXPECT_EQ(QORterseCodeOfLetter(l), code);
        EXPECT_EQ(QORterseLetterOfCode(code), l);
    }
    EXPECT_EQ(QORterseCodeOfLetter('L'), 0u);
    EXPECT_EQ(QORterseCodeOfLetter('['), 0u);
    EXPECT_EQ(QORterseLetterOfCode(QOR_TERSE_END), 0);
    EXPECT_EQ(QORterseLetterOfCode(QOR_TERSE_OBJECT), 0);
}

// Iteration reads nibble 7 and then moves to the next word's nibble 0.
TEST(TerseForm, IteratorCrossesWords) {
    // Return I, nine parameters J I L S [ D Z B C, end: 11 nibbles in 2 words.
    const uint32_t codes[] = {QOR_TERSE_I, QOR_TERSE_J, QOR_TERSE_I, QOR_TERSE_OBJECT, QOR_TERSE_S,
                              QOR_TERSE_OBJECT, QOR_TERSE_D, QOR_TERSE_Z, QOR_TERSE_B, QOR_TERSE_C,
                              QOR_TERSE_END};
    uint32_t form[2] = {0, 0};
    for (uint32_t i = 0; i < 11; i++) QORterseSetNibble(form, i, codes[i]);
    const uint16_t ids[] = {500, 501};
    QORSigIterator it;
    QORsigIterStart(&it, form, 9, ids);
    EXPECT_EQ(it.returnType, QOR_TERSE_I);
    EXPECT_EQ(it.word, 0u);
    EXPECT_EQ(it.nibble, 1u);
    std::vector<uint32_t> types;
    for (uint32_t t; (t = QORsigIterNextType(&it)) != QOR_TERSE_END;) types.push_back(t);
    const std::vector<uint32_t> want = {QOR_TERSE_J, QOR_TERSE_I, 500, QOR_TERSE_S, 501,
                                        QOR_TERSE_D, QOR_TERSE_Z, QOR_TERSE_B, QOR_TERSE_C};
    EXPECT_EQ(types, want);
    EXPECT_EQ(it.word, 1u);
    EXPECT_EQ(it.nibble, 2u);
    // The end marker is sticky.
    EXPECT_EQ(QORsigIterNextCode(&it), QOR_TERSE_END);
}

struct ScanCase {
    const char* sig;
    bool ok;
    const char* tokens;  // one letter per token: the code's letter, L object, ) end
};

const ScanCase kScans[] = {
    {"()V", true, ")V"},
    {"(Ljava/lang/String;I)V", true, "LI)V"},
    {"([[I[Ljava/lang/Object;)[J", true, "LL)L"},
    {"(JDZBCSF)Ljava/lang/String;", true, "JDZBCSF)L"},
    {"()", false, ")"},                  // no return type
    {"(V)V", false, ""},                 // void parameter
    {"()VI", false, ")V"},               // characters after the return type
    {"(Ljava/lang/String)V", false, ""}, // no ";"
    {"I)V", false, ""},                  // no "("
    {"", false, ""},
    {"(I", false, "I"},                  // no ")"
    {"([)V", false, "L"},                // "[)" passes as an array (the field parser rejects it), then V
    {"(Q)V", false, ""},
    {"())V", false, ")"},                // a second ")"
    {"(I)[", false, "I)"},               // "[" at the end
};

TEST(SignatureScan, Table) {
    for (const ScanCase& c : kScans) {
        SCOPED_TRACE(c.sig);
        size_t pos = 0;
        uint32_t phase = QOR_SIGSCAN_PARAMS;
        QORSigToken tok;
        std::string got;
        int r;
        while ((r = QORsigScanNext(c.sig, strlen(c.sig), &pos, &phase, &tok)) == QOR_SIGSCAN_TYPE) {
            if (tok.code == QOR_TERSE_END) got += ')';
            else if (tok.code == QOR_TERSE_OBJECT) got += 'L';
            else got += QORterseLetterOfCode(tok.code);
        }
        EXPECT_EQ(r == QOR_SIGSCAN_DONE, c.ok);
        EXPECT_EQ(got, c.tokens);
    }
}

TEST(SignatureScan, ObjectSpans) {
    const char* sig = "([[I[Ljava/lang/Object;Lp/Q;)[J";
    size_t pos = 0;
    uint32_t phase = QOR_SIGSCAN_PARAMS;
    QORSigToken tok;
    std::vector<std::string> spans;
    bool lastIsReturn = false;
    while (QORsigScanNext(sig, strlen(sig), &pos, &phase, &tok) == QOR_SIGSCAN_TYPE) {
        if (tok.code == QOR_TERSE_OBJECT) spans.emplace_back(sig + tok.objStart, tok.objLength);
        lastIsReturn = tok.isReturn;
    }
    EXPECT_TRUE(lastIsReturn);
    const std::vector<std::string> want = {"[[I", "[Ljava/lang/Object;", "Lp/Q;", "[J"};
    EXPECT_EQ(spans, want);
}

}  // namespace
