// String functions: creation from UTF-16 and modified UTF-8, lengths, copies
// and regions, surrogates, embedded NUL, slices of long strings.
#include "tests/unit/support/jnifixture.h"

namespace {

// The six UTF-16 units include an embedded zero and both halves of a surrogate pair, so the length
// must come from the string's own count. The copies are compared with memcmp because a
// zero-terminated compare would stop at the third unit.
TEST_F(JNITest, NewStringAndChars) {
    const jchar text[] = {'h', 0xE9, 0x0000, 0xD83D, 0xDE00, 'z'};
    jstring s = (*env)->NewString(env, text, 6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*env)->GetStringLength(env, s), 6);
    // Starts false, so a true afterwards proves that the call wrote the flag.
    jboolean isCopy = JNI_FALSE;
    const jchar* chars = (*env)->GetStringChars(env, s, &isCopy);
    EXPECT_EQ(isCopy, JNI_TRUE);
    EXPECT_EQ(memcmp(chars, text, sizeof text), 0);
    (*env)->ReleaseStringChars(env, s, chars);
    // 1 + 2 + 2 (U+0000) + 3 + 3 (each surrogate alone) + 1
    EXPECT_EQ((*env)->GetStringUTFLength(env, s), 12);
    const char* utf = (*env)->GetStringUTFChars(env, s, &isCopy);
    // Thirteen bytes: the twelve counted above and the terminator. U+0000 becomes C0 80, so the
    // text has no zero byte inside it and NewStringUTF can find its end. 0xD83D alone becomes ED
    // A0 BD.
    const unsigned char expect[] = {'h', 0xC3, 0xA9, 0xC0, 0x80, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80, 'z', 0};
    EXPECT_EQ(memcmp(utf, expect, sizeof expect), 0);
    // Round trip through NewStringUTF.
    jstring back = (*env)->NewStringUTF(env, utf);
    (*env)->ReleaseStringUTFChars(env, s, utf);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((*env)->GetStringLength(env, back), 6);
    jchar again[6];
    (*env)->GetStringRegion(env, back, 0, 6, again);
    EXPECT_EQ(memcmp(again, text, sizeof text), 0);
}

TEST_F(JNITest, EmptyStringCopies) {
    jstring s = (*env)->NewStringUTF(env, "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*env)->GetStringLength(env, s), 0);
    jboolean isCopy = JNI_FALSE;
    const jchar* chars = (*env)->GetStringCritical(env, s, &isCopy);
    EXPECT_NE(chars, nullptr);
    EXPECT_EQ(isCopy, JNI_TRUE);
    EXPECT_TRUE(QORcsIsGCSafe(ee)); // no critical region for strings
    (*env)->ReleaseStringCritical(env, s, chars);
    const char* utf = (*env)->GetStringUTFChars(env, s, nullptr);
    EXPECT_STREQ(utf, "");
    (*env)->ReleaseStringUTFChars(env, s, utf);
    // An empty string may be made without a character buffer.
    jstring none = (*env)->NewString(env, nullptr, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ((*env)->GetStringLength(env, none), 0);
}

TEST_F(JNITest, RegionsHonourTheStringOffset) {
    const uint16_t text[] = {'a', 'b', 'c', 'd'};
    // Region starts count from the string's own first character: start 1 must read array slot 4,
    // which holds 'b', and not the filler at slot 1.
    jstring s = makeString(text, 4, 3); // three characters before the string's own
    EXPECT_EQ((*env)->GetStringLength(env, s), 4);
    jchar buf[4] = {0, 0, 0, 0};
    (*env)->GetStringRegion(env, s, 1, 2, buf);
    EXPECT_EQ(buf[0], 'b');
    EXPECT_EQ(buf[1], 'c');
    EXPECT_EQ(buf[2], 0);
    char ubuf[8];
    // The X fill makes the comparison below depend on the terminator that the call itself writes
    // after "cd".
    memset(ubuf, 'X', sizeof ubuf);
    (*env)->GetStringUTFRegion(env, s, 2, 2, ubuf);
    EXPECT_STREQ(ubuf, "cd");
    (*env)->GetStringUTFRegion(env, s, 4, 0, ubuf);
    // Start 4 equals the length, which is legal for an empty region and yields just the
    // terminator.
    EXPECT_STREQ(ubuf, "");
    const char* utf = (*env)->GetStringUTFChars(env, s, nullptr);
    EXPECT_STREQ(utf, "abcd");
    (*env)->ReleaseStringUTFChars(env, s, utf);
}

TEST_F(JNITest, LongStringsAreEncodedInSlices) {
    std::vector<uint16_t> text;
    // Cycles through one-, two- and three-byte encodings: 84 + 83 * 2 + 83 * 3 = 499 bytes. A
    // character lost or repeated where two slices meet would change the length or the bytes.
    for (int i = 0; i < 250; i++)
        text.push_back((uint16_t)(i % 3 == 0 ? 'a' + i % 26 : i % 3 == 1 ? 0x100 + i : 0x4E00 + i));
    jstring s = (*env)->NewString(env, text.data(), 250);
    ASSERT_NE(s, nullptr);
    size_t expectLen = QORunicodeUtfLength(text.data(), text.size());
    EXPECT_EQ((size_t)(*env)->GetStringUTFLength(env, s), expectLen);
    std::vector<char> onePass(expectLen + 1);
    *QORunicodeToUtf(text.data(), onePass.data(), text.size()) = 0;
    const char* utf = (*env)->GetStringUTFChars(env, s, nullptr);
    EXPECT_EQ(strcmp(utf, onePass.data()), 0);
    (*env)->ReleaseStringUTFChars(env, s, utf);
}

// The string has length 3, so start 2 with count 2 would end at 4 and must fail as a whole,
// without copying the one character that is in range.
TEST_F(JNITest, StringRegionOutOfBoundsRaisesAndWritesNothing) {
    jstring s = (*env)->NewStringUTF(env, "abc");
    jchar buf[8] = {0x55, 0x55};
    (*env)->GetStringRegion(env, s, 2, 2, buf);
    EXPECT_EQ(takePending(), "java/lang/StringIndexOutOfBoundsException");
    EXPECT_EQ(buf[0], 0x55);
    char ubuf[8] = {'X', 'X'};
    (*env)->GetStringUTFRegion(env, s, -1, 1, ubuf);
    EXPECT_EQ(takePending(), "java/lang/StringIndexOutOfBoundsException");
    (*env)->GetStringUTFRegion(env, s, 0, 4, ubuf);
    EXPECT_EQ(takePending(), "java/lang/StringIndexOutOfBoundsException");
    EXPECT_EQ(ubuf[0], 'X');
    (*env)->GetStringRegion(env, s, 3, 0, buf);
    // Start 3 with count 0 is an empty region at the very end, so nothing is raised.
    EXPECT_EQ(takePending(), "");
}

} // namespace
