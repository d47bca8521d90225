// The ISO 8859-1 converter fast natives of ost.io.
#include "natives_fixture.h"

namespace {

// Surrogates cannot be written in literals: \1 stands for the high
// surrogate 0xD83D and \2 for the low surrogate 0xDE00.
std::u16string sur(const char16_t* text) {
    // The copy stops at the first NUL, so a text with U+0000 cannot go through here. An octal
    // digit right after \1 or \2 would be taken into the escape.
    std::u16string s(text);
    for (char16_t& c : s) {
        if (c == 1)
            c = 0xD83D;
        else if (c == 2)
            c = 0xDE00;
    }
    return s;
}

// A snapshot of one convert call: the native's result code, the exception raised and the
// converter's fields afterwards. Each run fills one of the two output members.
struct ConvResult {
    int32_t code;
    int32_t value; // the int result when code is 1
    std::string exception;
    std::string message;
    int32_t charOff, byteOff, badInputLength, highHalf;
    std::vector<uint8_t> bytes; // CharToByte output
    std::u16string chars;       // ByteToChar output
};

class ConverterTest : public NativesTest {
protected:
    // Builds a converter in a chosen state. A null sub leaves the substitution field alone, while
    // "" stores an empty array. A nonzero highHalf acts as a surrogate carried over from an
    // earlier call.
    jobject newC2B(bool subMode, const char* sub, uint16_t highHalf = 0) {
        jobject c = newInstance(&c2b);
        QORslotSetInt(&slots(c)[QOR_FIELD_ost_io_CharToByteConverter_subMode], subMode ? 1 : 0);
        if (sub != nullptr) {
            jobject b = newByteArray(std::vector<uint8_t>(sub, sub + strlen(sub)));
            slots(c)[QOR_FIELD_ost_io_CharToByteConverter_subBytes] = raw(b);
        }
        QORslotSetInt(&slots(c)[QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode], highHalf);
        // The seed -99 is no valid length, so a value the native stored can be told from an
        // untouched field.
        QORslotSetInt(&slots(c)[QOR_FIELD_ost_io_CharToByteConverter_badInputLength], -99);
        return c;
    }

    // Collects the outcome and clears the pending exception, so the same converter can be run
    // again within a test.
    ConvResult read(jobject conv, int32_t code, QORWord* args) {
        ConvResult r;
        r.code = code;
        // The native returns its int in the first argument slot, overwriting the converter
        // reference, so the slot is an int only for the one-word result.
        r.value = code == QOR_QNI_ONE_WORD ? QORslotGetInt(&args[0]) : 0;
        r.message = raised.message;
        r.exception = takePending();
        QORWord* w = slots(conv);
        // These slot constants are used for both converter directions, so charOff and byteOff must
        // sit at the same positions in both classes.
        r.charOff = QORslotGetInt(&w[QOR_FIELD_ost_io_CharToByteConverter_charOff]);
        r.byteOff = QORslotGetInt(&w[QOR_FIELD_ost_io_CharToByteConverter_byteOff]);
        r.badInputLength = QORslotGetInt(&w[QOR_FIELD_ost_io_CharToByteConverter_badInputLength]);
        r.highHalf = QORslotGetInt(&w[QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode]);
        return r;
    }

    // Runs one conversion on fresh arrays but on the caller's converter, so state such as a
    // carried surrogate lasts from run to run.
    ConvResult c2bRun(jobject conv, const std::u16string& in, int32_t inOff, int32_t inEnd, int32_t outLength,
                      int32_t outOff, int32_t outEnd) {
        jobject input = newCharArray(in);
        // Bytes the native does not write keep 0xEE, which shows both where output starts and
        // where it stops.
        jobject output = newByteArray(std::vector<uint8_t>((size_t)outLength, 0xEE));
        // Slot order is converter, input, input start, input end, output, output start, output
        // end. The slots hold raw addresses in a plain local array, so they stay right only while
        // no collection moves the objects.
        QORWord args[7];
        QORcsBecomeGCUnsafe(ee);
        args[0] = raw(conv);
        args[1] = raw(input);
        QORslotSetInt(&args[2], inOff);
        QORslotSetInt(&args[3], inEnd);
        args[4] = raw(output);
        QORslotSetInt(&args[5], outOff);
        QORslotSetInt(&args[6], outEnd);
        QORcsBecomeGCSafe(ee);
        // The observer's record outlives takePending, so it is reset here to keep an earlier run's
        // message out of this result.
        raised = NatRaise();
        int32_t code = callQNI(QNIost_io_CharToByteISO8859_11_convert, args);
        ConvResult r = read(conv, code, args);
        r.bytes.assign(elems<uint8_t>(output), elems<uint8_t>(output) + outLength);
        return r;
    }

    ConvResult b2cRun(const std::vector<uint8_t>& in, int32_t inOff, int32_t inEnd, int32_t outLength,
                      int32_t outOff, int32_t outEnd) {
        // A new converter per run means that no state passes between two byte-to-char calls.
        jobject conv = newInstance(&b2c);
        jobject input = newByteArray(in);
        jobject output = newCharArray(std::u16string((size_t)outLength, u'.'));
        QORWord args[7];
        QORcsBecomeGCUnsafe(ee);
        args[0] = raw(conv);
        args[1] = raw(input);
        QORslotSetInt(&args[2], inOff);
        QORslotSetInt(&args[3], inEnd);
        args[4] = raw(output);
        QORslotSetInt(&args[5], outOff);
        QORslotSetInt(&args[6], outEnd);
        QORcsBecomeGCSafe(ee);
        raised = NatRaise();
        int32_t code = callQNI(QNIost_io_ByteToCharISO8859_11_convert, args);
        ConvResult r = read(conv, code, args);
        r.chars.assign(elems<char16_t>(output), (size_t)outLength);
        return r;
    }
};

// ---- ByteToCharISO8859_1 ----

struct B2CCase {
    // One table row. The name becomes part of the test name, so it must be unique and use letters,
    // digits or underscores. An empty exception means success; the value column is checked only
    // then.
    const char* name;
    std::vector<uint8_t> in;
    int32_t inOff, inEnd, outLength, outOff, outEnd;
    const char* exception;
    int32_t value, charOff, byteOff;
    std::u16string out;
};

class ByteToChar : public ConverterTest, public ::testing::WithParamInterface<B2CCase> {};

TEST_P(ByteToChar, Table) {
    const B2CCase& c = GetParam();
    ConvResult r = b2cRun(c.in, c.inOff, c.inEnd, c.outLength, c.outOff, c.outEnd);
    EXPECT_EQ(r.exception, c.exception);
    if (*c.exception == 0) {
        EXPECT_EQ(r.code, QOR_QNI_ONE_WORD);
        EXPECT_EQ(r.value, c.value);
    } else {
        EXPECT_EQ(r.code, QOR_QNI_EXCEPTION);
    }
    // The offsets are checked after failures too, because a caller resumes from them: they must
    // point at the first unit not converted.
    EXPECT_EQ(r.charOff, c.charOff);
    EXPECT_EQ(r.byteOff, c.byteOff);
    EXPECT_EQ(r.chars, c.out);
}

// In EdgeBytes five bytes go to index 1 onwards, so charOff ends at 1 + 5 = 6. The two
// InOffPastInput rows fix the order of checks: with no output room the full buffer is reported
// before the bad input index. In OutEndPastOutput two characters are stored before the third
// fails, leaving both offsets at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteToChar,
    ::testing::Values(
        B2CCase{"EdgeBytes", {0x41, 0x80, 0xFF, 0x00, 0x7F}, 0, 5, 6, 1, 6, "", 5, 6, 5,
                std::u16string(u".\u0041\u0080\u00ff\u0000\u007f", 6)},
        B2CCase{"EmptyInput", {1, 2}, 1, 1, 2, 0, 2, "", 0, 0, 1, u".."},
        B2CCase{"InOffPastInputFull", {1}, 1, 2, 2, 1, 1, "ConversionBufferFullException", 0, 1, 1, u".."},
        B2CCase{"InOffPastInput", {1}, 1, 2, 2, 0, 2, "ArrayIndexOutOfBoundsException", 0, 0, 1, u".."},
        B2CCase{"NegativeInOff", {1}, -1, 1, 2, 0, 2, "ArrayIndexOutOfBoundsException", 0, 0, -1, u".."},
        B2CCase{"NoOutputRoom", {1, 2}, 0, 2, 2, 2, 2, "ConversionBufferFullException", 0, 2, 0, u".."},
        B2CCase{"NegativeOutOff", {1, 2}, 0, 2, 2, -1, 2, "ArrayIndexOutOfBoundsException", 0, -1, 0, u".."},
        B2CCase{"OutputFills", {0x61, 0x62, 0x63}, 0, 3, 2, 0, 2, "ConversionBufferFullException", 0, 2, 2,
                u"ab"},
        B2CCase{"OutEndPastOutput", {0x61, 0x62, 0x63}, 0, 3, 2, 0, 4, "ArrayIndexOutOfBoundsException", 0, 2, 2,
                u"ab"},
        B2CCase{"InEndPastInput", {0x61, 0x62}, 0, 4, 4, 0, 4, "ArrayIndexOutOfBoundsException", 0, 2, 2,
                u"ab.."}),
    [](const ::testing::TestParamInfo<B2CCase>& info) { return std::string(info.param.name); });

// ---- CharToByteISO8859_1 ----

TEST_F(ConverterTest, LatinOneCharactersPassThrough) {
    jobject conv = newC2B(false, nullptr);
    // The explicit length keeps the final U+0000, which would otherwise end the literal. Four
    // characters written from index 1 leave byteOff at 5 and the bytes at both ends untouched.
    ConvResult r = c2bRun(conv, std::u16string(u"A\u00e9\u00ff\u0000", 4), 0, 4, 6, 1, 6);
    ASSERT_EQ(r.exception, "");
    EXPECT_EQ(r.value, 4);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0xEE, 0x41, 0xE9, 0xFF, 0x00, 0xEE}));
    EXPECT_EQ(r.charOff, 4);
    EXPECT_EQ(r.byteOff, 5);
}

TEST_F(ConverterTest, UnmappableWithoutAndWithSubstitution) {
    ConvResult r = c2bRun(newC2B(false, nullptr), u"a\u20acb", 0, 3, 4, 0, 4);
    EXPECT_EQ(r.exception, "UnknownCharacterException");
    // One input unit is at fault. Both offsets stop at 1, after the 'a' that was already converted
    // and before the character that has no byte.
    EXPECT_EQ(r.badInputLength, 1);
    EXPECT_EQ(r.charOff, 1);
    EXPECT_EQ(r.byteOff, 1);

    r = c2bRun(newC2B(true, "?"), u"a\u20acb", 0, 3, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    EXPECT_EQ(r.value, 3);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{'a', 0x3F, 'b', 0xEE}));

    // An empty substitution drops the character.
    r = c2bRun(newC2B(true, ""), u"a\u20acb", 0, 3, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{'a', 'b', 0xEE, 0xEE}));
}

TEST_F(ConverterTest, SurrogatePairs) {
    ConvResult r = c2bRun(newC2B(false, nullptr), sur(u"a\1\2"), 0, 3, 4, 0, 4);
    EXPECT_EQ(r.exception, "UnknownCharacterException");
    // A valid pair without a mapping counts as two bad units, and charOff stays at its first half.
    EXPECT_EQ(r.badInputLength, 2);
    EXPECT_EQ(r.charOff, 1);

    r = c2bRun(newC2B(true, "?"), sur(u"a\1\2b"), 0, 4, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    // The pair is replaced once, not once per half, so four units give three bytes.
    EXPECT_EQ(r.value, 3);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{'a', '?', 'b', 0xEE}));

    r = c2bRun(newC2B(true, "?"), sur(u"a\2"), 0, 2, 4, 0, 4);
    // A low surrogate on its own is malformed rather than unmappable, so substitution mode does
    // not hide it.
    EXPECT_EQ(r.exception, "MalformedInputException");
    EXPECT_EQ(r.badInputLength, 1);
    EXPECT_EQ(r.charOff, 1);
    EXPECT_FALSE(raised.hasMessage);

    r = c2bRun(newC2B(true, "?"), sur(u"\1x"), 0, 2, 4, 0, 4);
    EXPECT_EQ(r.exception, "MalformedInputException");
    // Just the high half is counted as bad; the 'x' after it is left for the next attempt.
    EXPECT_EQ(r.badInputLength, 1);
    EXPECT_EQ(r.charOff, 0);

    // A high surrogate whose partner lies beyond the array.
    r = c2bRun(newC2B(true, "?"), sur(u"a\1"), 0, 3, 4, 0, 4);
    // The stated end is 3 but the array has two units, so looking for the partner fails on the
    // index. With an end of 2 the high half would be the last input unit.
    EXPECT_EQ(r.exception, "ArrayIndexOutOfBoundsException");
}

// A high surrogate at the end of the input is kept for the next call.
TEST_F(ConverterTest, TrailingHighSurrogateCarriesOver) {
    jobject conv = newC2B(false, nullptr);
    ConvResult r = c2bRun(conv, sur(u"ab\1"), 0, 3, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    // Three units are consumed but two bytes written: the surrogate advances charOff and gives no
    // output yet.
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.highHalf, 0xd83d);
    EXPECT_EQ(r.charOff, 3);
    EXPECT_EQ(r.byteOff, 2);

    r = c2bRun(conv, u"xy", 0, 2, 4, 0, 4);
    EXPECT_EQ(r.exception, "MalformedInputException");
    EXPECT_EQ(r.message,
              "Previous converted string ends with <High Half Zone Code> of UTF16, but this string does not "
              "begin with <Low Half Zone>");
    // The unit at fault belongs to the previous input, so nothing in this one is counted as bad.
    // The stored half is cleared, which lets the converter be used again.
    EXPECT_EQ(r.badInputLength, 0);
    EXPECT_EQ(r.highHalf, 0);
    EXPECT_EQ(r.charOff, 0);

    // Completed by a low surrogate: unmappable, or substituted.
    c2bRun(conv, sur(u"\1"), 0, 1, 4, 0, 4);
    r = c2bRun(conv, sur(u"\2z"), 0, 2, 4, 0, 4);
    EXPECT_EQ(r.exception, "UnknownCharacterException");
    // The pair spans two calls, and only its low half lies in this input, so the length is 1 and
    // not 2.
    EXPECT_EQ(r.badInputLength, 1);

    jobject sub = newC2B(true, "?", 0xd83d);
    r = c2bRun(sub, sur(u"\2z"), 0, 2, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    // One '?' stands for the completed pair and 'z' follows, giving two bytes.
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{'?', 'z', 0xEE, 0xEE}));
    EXPECT_EQ(r.highHalf, 0);
}

// No room for the substitution of a carried-over pair: the buffer is full and
// the high half stays, so the retry with more room completes the pair.
TEST_F(ConverterTest, CarriedPairWithoutRoomKeepsHighHalf) {
    // The substitution needs two bytes, but output from 3 to 4 has room for one.
    jobject conv = newC2B(true, "??", 0xd83d);
    ConvResult r = c2bRun(conv, sur(u"\2"), 0, 1, 4, 3, 4);
    EXPECT_EQ(r.exception, "ConversionBufferFullException");
    EXPECT_EQ(r.highHalf, 0xd83d);
    // The low half is not consumed, so the same input can be given again with more room.
    EXPECT_EQ(r.charOff, 0);
    EXPECT_EQ(r.byteOff, 3);
    r = c2bRun(conv, sur(u"\2"), 0, 1, 4, 0, 4);
    ASSERT_EQ(r.exception, "");
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.highHalf, 0);
}

// The row layout follows the byte-to-char table, with the substitution settings added and without
// an expected output column.
struct C2BEdge {
    const char* name;
    std::u16string in;
    int32_t inOff, inEnd, outLength, outOff, outEnd;
    bool subMode;
    const char* sub;
    const char* exception;
    int32_t value, charOff, byteOff;
};

class CharToByteEdges : public ConverterTest, public ::testing::WithParamInterface<C2BEdge> {};

TEST_P(CharToByteEdges, Table) {
    const C2BEdge& c = GetParam();
    // Each row gets its own converter, so no carried surrogate leaks from one row to the next.
    ConvResult r = c2bRun(newC2B(c.subMode, c.sub), c.in, c.inOff, c.inEnd, c.outLength, c.outOff, c.outEnd);
    EXPECT_EQ(r.exception, c.exception);
    if (*c.exception == 0) {
        EXPECT_EQ(r.code, QOR_QNI_ONE_WORD);
        EXPECT_EQ(r.value, c.value);
    } else {
        EXPECT_EQ(r.code, QOR_QNI_EXCEPTION);
    }
    EXPECT_EQ(r.charOff, c.charOff);
    EXPECT_EQ(r.byteOff, c.byteOff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharToByteEdges,
    ::testing::Values(
        C2BEdge{"EmptyInput", u"ab", 2, 2, 4, 1, 4, false, nullptr, "", 0, 2, 1},
        C2BEdge{"NegativeInOff", u"ab", -1, 2, 4, 0, 4, false, nullptr, "ArrayIndexOutOfBoundsException", 0, -1, 0},
        C2BEdge{"InOffPastInput", u"ab", 2, 3, 4, 0, 4, false, nullptr, "ArrayIndexOutOfBoundsException", 0, 2, 0},
        C2BEdge{"NoOutputRoom", u"ab", 0, 2, 4, 4, 4, false, nullptr, "ConversionBufferFullException", 0, 0, 4},
        C2BEdge{"OutOffPastOutput", u"ab", 0, 2, 2, 2, 4, false, nullptr, "ArrayIndexOutOfBoundsException", 0, 0, 2},
        C2BEdge{"OutputFills", u"abc", 0, 3, 4, 0, 2, false, nullptr, "ConversionBufferFullException", 0, 2, 2},
        C2BEdge{"OutEndPastOutput", u"abc", 0, 3, 2, 0, 4, false, nullptr, "ArrayIndexOutOfBoundsException", 0, 2,
                2},
        C2BEdge{"InEndPastInput", u"ab", 0, 4, 4, 0, 4, false, nullptr, "ArrayIndexOutOfBoundsException", 0, 2, 2},
        C2BEdge{"SubstitutionDoesNotFit", u"a\u20ac", 0, 2, 4, 0, 2, true, "??", "ConversionBufferFullException", 0,
                1, 1},
        C2BEdge{"FullThenUnmappable", u"ab\u20ac", 0, 3, 4, 0, 2, false, nullptr, "UnknownCharacterException", 0, 2,
                2},
        C2BEdge{"FullThenLowSurrogate", sur(u"ab\2"), 0, 3, 4, 0, 2, false, nullptr, "MalformedInputException", 0, 2,
                2},
        C2BEdge{"FullThenTrailingHigh", sur(u"ab\1"), 0, 3, 4, 0, 2, false, nullptr, "", 2, 3, 2}),
    [](const ::testing::TestParamInfo<C2BEdge>& info) { return std::string(info.param.name); });

} // namespace
