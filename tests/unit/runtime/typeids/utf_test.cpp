// Modified UTF-8: the trusting bulk decoder and length walk, the checked
// decoder for outside text, and the encoder.
#include "runtime/typeidhash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct EncodeCase {
    std::vector<uint16_t> chars;
    std::string bytes;
};

const EncodeCase kEncodings[] = {
    {{'A', 'z'}, "Az"},
    {{0x0000}, std::string("\xC0\x80", 2)},            // NUL in two bytes
    {{0x007F}, "\x7F"},
    {{0x0080}, "\xC2\x80"},
    {{0x00E9}, "\xC3\xA9"},
    {{0x07FF}, "\xDF\xBF"},
    {{0x0800}, "\xE0\xA0\x80"},
    {{0xFFFF}, "\xEF\xBF\xBF"},
    {{0xD83D, 0xDE00}, "\xED\xA0\xBD\xED\xB8\x80"},     // a supplementary character as two surrogates
    {{'a', 0x0000, 'b'}, std::string("a\xC0\x80" "b", 4)},
};

TEST(ModifiedUtf8, EncodeDecodeRoundTrip) {
    for (const EncodeCase& c : kEncodings) {
        SCOPED_TRACE(c.bytes);
        char out[32];
        char* end = QORunicodeToUtf(c.chars.data(), out, c.chars.size());
        EXPECT_EQ(std::string(out, (size_t)(end - out)), c.bytes);
        EXPECT_EQ(QORunicodeUtfLength(c.chars.data(), c.chars.size()), c.bytes.size());

        // The encoded text never holds a NUL byte, so the walkers see all of it.
        std::string text = c.bytes;
        EXPECT_EQ(strlen(text.c_str()), text.size());
        EXPECT_EQ(QORutfLength(text.c_str()), (int32_t)c.chars.size());
        EXPECT_EQ(QORutfCheckedLength(text.c_str()), (int32_t)c.chars.size());

        std::vector<uint16_t> bulk(c.chars.size() + 1, 0x5555);
        EXPECT_EQ(QORutfCopyToUnicode(text.c_str(), bulk.data(), c.chars.size()), text.size());
        EXPECT_EQ(std::vector<uint16_t>(bulk.begin(), bulk.end() - 1), c.chars);
        EXPECT_EQ(bulk.back(), 0x5555);  // nothing written past n

        std::vector<uint16_t> checked(c.chars.size() + 1, 0x5555);
        QORutfToUnicode(text.c_str(), checked.data());
        EXPECT_EQ(std::vector<uint16_t>(checked.begin(), checked.end() - 1), c.chars);
        EXPECT_EQ(checked.back(), 0x5555);  // no terminator written
    }
}

struct CheckedCase {
    std::string bytes;               // NUL-terminated text
    std::vector<uint16_t> chars;     // what QORutfNextChar yields
    std::vector<size_t> advances;    // bytes each call consumed
};

const CheckedCase kChecked[] = {
    {"\x80", {0x80}, {1}},                           // a stray continuation byte
    {"\xBF" "a", {0x80, 'a'}, {1, 1}},
    {"\xC3", {0x80}, {1}},                           // truncated two-byte sequence: stops at the NUL
    {"\xC3" "A", {0x80, 'A'}, {1, 1}},               // two-byte lead without continuation
    {"\xE2", {0x80}, {1}},                           // truncated three-byte sequence
    {"\xE2\x82", {0x80}, {2}},                       // second follower missing: advance two
    {"\xE2\x82" "x", {0x80, 'x'}, {2, 1}},
    {"\xE2" "x", {0x80, 'x'}, {1, 1}},               // first follower bad: advance one
    {"\xE2\x82\xAC", {0x20AC}, {3}},
    {"\xF0\x9F\x98\x80", {0x80, 0x80, 0x80, 0x80}, {1, 1, 1, 1}},  // one character at a time: no pair
    {"\xFF", {0x80}, {1}},
    {"\xC0\x80", {0x0000}, {2}},                     // the two-byte NUL decodes to 0
};

TEST(ModifiedUtf8, CheckedDecoderNeverPassesTheNul) {
    for (const CheckedCase& c : kChecked) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const char* base = c.bytes.c_str();
        const char* cur = base;
        std::vector<uint16_t> got;
        std::vector<size_t> adv;
        while (*cur) {
            const char* before = cur;
            got.push_back(QORutfNextChar(&cur));
            adv.push_back((size_t)(cur - before));
            ASSERT_LE((size_t)(cur - base), c.bytes.size());
        }
        EXPECT_EQ(got, c.chars);
        EXPECT_EQ(adv, c.advances);
        if ((unsigned char)c.bytes[0] >= 0xF0)
            continue;  // the whole-text decoders read four-byte forms as pairs (below)
        EXPECT_EQ(QORutfCheckedLength(base), (int32_t)c.chars.size());
        std::vector<uint16_t> whole(c.chars.size());
        QORutfToUnicode(base, whole.data());
        EXPECT_EQ(whole, c.chars);
    }
}

// Text from the OS (arguments, paths, environment) writes a supplementary
// character in four bytes: the whole-text decoders give its surrogate pair;
// a malformed or out-of-range four-byte form keeps one 0x80 per bad byte.
TEST(ModifiedUtf8, FourByteSequencesFromTheSystemBecomeSurrogatePairs) {
    struct Row { std::string bytes; std::vector<uint16_t> chars; } rows[] = {
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},                 // U+1F600
        {"a\xF0\x90\x80\x80" "b", {'a', 0xD800, 0xDC00, 'b'}},  // U+10000, the first
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},                 // U+10FFFF, the last
        {"\xF4\x90\x80\x80", {0x80, 0x80, 0x80, 0x80}},         // beyond U+10FFFF
        {"\xF0\x8F\xBF\xBF", {0x80, 0x80, 0x80, 0x80}},         // overlong: below U+10000
        {"\xF0\x9F\x98", {0x80, 0x80, 0x80}},                    // truncated at the NUL
        {"\xF0\x9F\x98" "x", {0x80, 0x80, 0x80, 'x'}},
        {"\xF8\x88\x80\x80", {0x80, 0x80, 0x80, 0x80}},         // no five-byte forms
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81", {0xD83D, 0xDE00, 0xD83D, 0xDE01}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.bytes));
        EXPECT_EQ(QORutfCheckedLength(r.bytes.c_str()), (int32_t)r.chars.size());
        std::vector<uint16_t> whole(r.chars.size() + 1, 0xFFFF);
        QORutfToUnicode(r.bytes.c_str(), whole.data());
        EXPECT_EQ(whole.back(), 0xFFFF);  // nothing written beyond the count
        whole.pop_back();
        EXPECT_EQ(whole, r.chars);
    }
}

TEST(ModifiedUtf8, LengthWalkCountsLeadBytes) {
    // The walk counts by lead bytes: a stray continuation byte counts one,
    // a lead byte skips its whole sequence.
    EXPECT_EQ(QORutfLength(""), 0);
    EXPECT_EQ(QORutfLength("abc"), 3);
    EXPECT_EQ(QORutfLength("\xC3\xA9\xE2\x82\xAC" "a"), 3);
    EXPECT_EQ(QORutfLength("\x80\x80"), 2);
}

TEST(ModifiedUtf8, TruncatedSequencesNeverPassTheTerminator) {
    // A lead byte whose continuation bytes are missing stands for itself,
    // in the length and in the copy alike, and the copy stops at the NUL.
    struct Case {
        const char* text;
        std::vector<uint16_t> chars;
    };
    const Case cases[] = {
        {"a\xC3", {'a', 0xC3}},
        {"\xE2\x82", {0xE2, 0x82}},
        {"\xE2", {0xE2}},
        {"\xC3x\xC3\xA9", {0xC3, 'x', 0xE9}},
        {"\xE2\x82x", {0xE2, 0x82, 'x'}},
    };
    for (const Case& c : cases) {
        std::string text(c.text);
        ASSERT_EQ(QORutfLength(text.c_str()), (int32_t)c.chars.size()) << text;
        std::vector<uint16_t> out(c.chars.size());
        EXPECT_EQ(QORutfCopyToUnicode(text.c_str(), out.data(), out.size()), text.size()) << text;
        EXPECT_EQ(out, c.chars) << text;
    }
}

}  // namespace
