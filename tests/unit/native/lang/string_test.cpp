// The String and StringBuffer fast natives on synthetic String objects.
#include "natives_fixture.h"

#include "runtime/intern.h"

namespace {

// Runs the natives on a raw argument array, as the interpreter-style QNI convention wants: call()
// stores references and ints in args, runs the native and hands back its result code, and the
// native leaves its result in args[0]. A test therefore checks the code first, then reads args[0]
// or intResult() before the next call overwrites it, and uses takePending() for the exception's
// name. The StringBuffer tests also look into the object's slots and sync word, because growth,
// sharing and locking do not show in the result.
class StringNativesTest : public NativesTest {
protected:
    // Calls fn with the given slots (jobjects turned into raw words while
    // GC-unsafe) and returns the result code; the int result is args[0].
    QORWord args[8];
    // References are stored before ints, so this only suits natives whose arguments come in that
    // order; getChars mixes them and fills args itself. References and ints together must fit in
    // the eight slots.
    int32_t call(QORNativeQNIFunction fn, std::initializer_list<jobject> refs,
                 std::initializer_list<int32_t> ints = {}) {
        unsigned k = 0;
        QORMethodBlock* mb = nullptr;
        // Raw addresses hold only while the collector cannot move objects, so the thread turns
        // GC-unsafe before the first raw() and stays so until the native returns.
        QORcsBecomeGCUnsafe(ee);
        for (jobject r : refs)
            args[k++] = raw(r);
        for (int32_t v : ints)
            QORslotSetInt(&args[k++], v);
        int32_t r = fn(ee, args, &mb);
        QORcsBecomeGCSafe(ee);
        return r;
    }
    // Meaningful only after a call that returned one result word, and only until the next call.
    int32_t intResult() const { return QORslotGetInt(&args[0]); }
};

// ---- equals, hashCode, compareTo ----

TEST_F(StringNativesTest, Equals) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expect;
    } cases[] = {{u"", u"", 1}, {u"abc", u"abc", 1}, {u"abc", u"abd", 0}, {u"abc", u"ab", 0}, {u"ab", u"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a)));
        // Only the first string has extra characters in its array, so equal texts are compared
        // across arrays with different contents.
        jobject a = newString(c.a, u"xy");
        jobject b = newString(c.b);
        ASSERT_EQ(call(QNIjava_lang_String_equals, {a, b}), 1);
        EXPECT_EQ(intResult(), c.expect);
    }
    jobject s = newString(u"abc");
    ASSERT_EQ(call(QNIjava_lang_String_equals, {s, s}), 1);
    EXPECT_EQ(intResult(), 1);
    // Null is simply unequal here, whereas compareTo below throws for it.
    ASSERT_EQ(call(QNIjava_lang_String_equals, {s, nullptr}), 1);
    EXPECT_EQ(intResult(), 0);
    // A StringBuffer with the same characters in the same slots is not a String.
    jobject sb = newBuffer(u"abc", 3);
    // These writes go through String's own field indices, so a native that skipped the class check
    // would find offset 0 and count 3 and answer equal.
    QORslotSetInt(&slots(sb)[QOR_FIELD_java_lang_String_offset], 0);
    QORslotSetInt(&slots(sb)[QOR_FIELD_java_lang_String_count], 3);
    ASSERT_EQ(call(QNIjava_lang_String_equals, {s, sb}), 1);
    EXPECT_EQ(intResult(), 0);
}

TEST_F(StringNativesTest, HashCodeCoversOnlyOwnCharacters) {
    struct Case {
        const char16_t* text;
        int32_t hash;
    } cases[] = {{u"", 0}, {u"a", 97}, {u"ab", 97 * 31 + 98}, {u"hello", 99162322}, {u"\uffff", 0xffff}};
    for (const Case& c : cases) {
        // The extra "zzz" lies in the array but outside the text, and must not enter the hash.
        ASSERT_EQ(call(QNIjava_lang_String_hashCode, {newString(c.text, u"zzz")}), 1);
        EXPECT_EQ(intResult(), c.hash);
    }
    // Wrap-around: 31-fold growth overflows 32 bits.
    std::u16string longText(40, u'z');
    // The expected value is built with unsigned arithmetic, since signed overflow is undefined in
    // C++, and then turned back into the signed 32-bit result.
    int32_t expect = 0;
    for (char16_t ch : longText)
        expect = (int32_t)(31u * (uint32_t)expect + ch);
    ASSERT_EQ(call(QNIjava_lang_String_hashCode, {newString(longText)}), 1);
    EXPECT_EQ(intResult(), expect);
}

TEST_F(StringNativesTest, CompareTo) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int32_t expect;
    } cases[] = {{u"ab", u"abc", -1}, {u"abc", u"ab", 1}, {u"abc", u"abc", 0}, {u"b", u"a", 1},
                 {u"", u"", 0},       {u"\uffff", u"a", 0xffff - 'a'}, {u"a", u"\u8000", 'a' - 0x8000}};
    for (const Case& c : cases) {
        ASSERT_EQ(call(QNIjava_lang_String_compareTo, {newString(c.a, u"q"), newString(c.b)}), 1);
        EXPECT_EQ(intResult(), c.expect);
    }
    EXPECT_EQ(call(QNIjava_lang_String_compareTo, {newString(u"a"), nullptr}), QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "NullPointerException");
}

// ---- indexOf ----

TEST_F(StringNativesTest, IndexOfChar) {
    // The extra 'c' sits outside the text, where a search that strayed could match it: from 6 must
    // still give -1, and from -5 must give 2.
    jobject s = newString(u"abcabc", u"c");
    struct Case {
        // A negative start counts as 0, and a start at or past the end finds nothing.
        int32_t ch, from, expect;
    } cases[] = {{'c', 0, 2}, {'c', 3, 5}, {'c', 6, -1}, {'c', -5, 2}, {'z', 0, -1}, {'a', 100, -1},
                 // Above 0xFFFF never matches, even with a matching low half.
                 {0x10000 + 'a', 0, -1}};
    for (const Case& c : cases) {
        ASSERT_EQ(call(QNIjava_lang_String_indexOf__II, {s}, {c.ch, c.from}), 1);
        EXPECT_EQ(intResult(), c.expect) << c.ch << " from " << c.from;
    }
    ASSERT_EQ(call(QNIjava_lang_String_indexOf__I, {s}, {'b'}), 1);
    EXPECT_EQ(intResult(), 1);
    ASSERT_EQ(call(QNIjava_lang_String_indexOf__I, {newString(u"")}, {'b'}), 1);
    EXPECT_EQ(intResult(), -1);
}

// An empty search string matches at the start index clamped to the text, so in "abc" a start of 5
// gives 3 and -2 gives 0. "abd" in "abcabd" matches two units at 0, fails on the third and must
// resume to find 3. "bc" from 2 fails because only one unit is left.
TEST_F(StringNativesTest, IndexOfString) {
    struct Case {
        const char16_t* s;
        const char16_t* str;
        int32_t from, expect;
    } cases[] = {{u"abc", u"", 5, 3},        {u"abc", u"", -2, 0},     {u"abc", u"", 1, 1},
                 {u"", u"a", 0, -1},         {u"", u"", 0, 0},         {u"abcabd", u"abd", 0, 3},
                 {u"abcabd", u"ab", 1, 3},   {u"aab", u"ab", -4, 1},   {u"abc", u"abcd", 0, -1},
                 {u"abc", u"c", 2, 2},       {u"abc", u"bc", 2, -1},   {u"abab", u"bab", 0, 1}};
    for (const Case& c : cases) {
        // The extra "ab" is there to catch reads outside the text: "" must not find "a" although
        // the array holds one.
        ASSERT_EQ(call(QNIjava_lang_String_indexOf__Ljava_lang_String_2I, {newString(c.s, u"ab"), newString(c.str)},
                       {c.from}),
                  1);
        EXPECT_EQ(intResult(), c.expect) << "from " << c.from;
    }
    ASSERT_EQ(call(QNIjava_lang_String_indexOf__Ljava_lang_String_2, {newString(u"xyz"), newString(u"z")}), 1);
    EXPECT_EQ(intResult(), 2);
    ASSERT_EQ(call(QNIjava_lang_String_indexOf__Ljava_lang_String_2, {newString(u""), newString(u"")}), 1);
    EXPECT_EQ(intResult(), 0);
    // Both forms must throw for a null search string, so each is called once with one.
    EXPECT_EQ(call(QNIjava_lang_String_indexOf__Ljava_lang_String_2, {newString(u"a"), nullptr}),
              QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "NullPointerException");
    EXPECT_EQ(call(QNIjava_lang_String_indexOf__Ljava_lang_String_2I, {newString(u"a"), nullptr}, {0}),
              QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "NullPointerException");
}

// ---- getChars ----

struct GetCharsCase {
    // Also becomes the suffix of the generated test name, so it must be unique and use only
    // letters, digits and underscores.
    const char* name;
    // srcEnd is exclusive: 1 to 4 of "hello" is "ell".
    int32_t srcBegin, srcEnd;
    int dst; // 0 null, 1 char[6], 2 int[6]
    // May equal the array length, 6, when nothing is copied.
    int32_t dstBegin;
    // Empty when the call should succeed.
    const char* exception;
    // Compared only when an exception is expected.
    const char* message;
    // The whole destination after the call, compared only for the char array; a failed call must
    // leave all six dots.
    const char16_t* after;
};

// Joins the fixture with the table, so each row runs as a test of its own on a fresh fixture.
class GetChars : public StringNativesTest, public ::testing::WithParamInterface<GetCharsCase> {};

TEST_P(GetChars, Table) {
    const GetCharsCase& c = GetParam();
    jobject s = newString(u"hello", u"##");
    jobject dst = c.dst == 1 ? newCharArray(u"......") : c.dst == 2 ? newArray(&primArray[QOR_BASIC_INT], 6) : nullptr;
    QORMethodBlock* mb = nullptr;
    QORcsBecomeGCUnsafe(ee);
    // Filled by hand because the destination reference stands between the ints: receiver,
    // srcBegin, srcEnd, dst, dstBegin.
    args[0] = raw(s);
    QORslotSetInt(&args[1], c.srcBegin);
    QORslotSetInt(&args[2], c.srcEnd);
    args[3] = raw(dst);
    QORslotSetInt(&args[4], c.dstBegin);
    int32_t r = QNIjava_lang_String_getChars(ee, args, &mb);
    QORcsBecomeGCSafe(ee);
    if (*c.exception == 0) {
        EXPECT_EQ(r, QOR_QNI_VOID);
    } else {
        EXPECT_EQ(r, QOR_QNI_EXCEPTION);
        EXPECT_EQ(raised.message, c.message);
    }
    // Checked on success too, where the expected name is empty and so nothing may be pending.
    EXPECT_EQ(takePending(), c.exception);
    if (c.dst == 1) {
        EXPECT_EQ(std::u16string(elems<char16_t>(dst), 6), c.after);
    }
}

// For a bad source range the message carries the offending number: begin -1 gives -1, end 6 gives
// 6, and begin 2 after end 1 gives the length 1 - 2 = -1. Destination errors have an empty
// message. The bound on dstBegin applies even to an empty copy: 6 passes in Empty but 7 fails in
// DstBeginPastEnd. DstTooShort needs 2 + 5 = 7 units and has 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetChars,
    ::testing::Values(
        GetCharsCase{"Middle", 1, 4, 1, 2, "", "", u"..ell."},
        GetCharsCase{"Whole", 0, 5, 1, 1, "", "", u".hello"},
        GetCharsCase{"Empty", 3, 3, 1, 6, "", "", u"......"},
        GetCharsCase{"NegativeBegin", -1, 2, 1, 0, "StringIndexOutOfBoundsException",
                     "String index out of range: -1", u"......"},
        GetCharsCase{"EndPastCount", 0, 6, 1, 0, "StringIndexOutOfBoundsException",
                     "String index out of range: 6", u"......"},
        GetCharsCase{"BeginAfterEnd", 2, 1, 1, 0, "StringIndexOutOfBoundsException",
                     "String index out of range: -1", u"......"},
        GetCharsCase{"NullDst", 0, 1, 0, 0, "NullPointerException", "", u""},
        GetCharsCase{"IntArrayDst", 0, 1, 2, 0, "ArrayStoreException", "", u""},
        GetCharsCase{"NegativeDstBegin", 0, 1, 1, -1, "ArrayIndexOutOfBoundsException", "", u"......"},
        GetCharsCase{"DstBeginPastEnd", 0, 0, 1, 7, "ArrayIndexOutOfBoundsException", "", u"......"},
        GetCharsCase{"DstTooShort", 0, 5, 1, 2, "ArrayIndexOutOfBoundsException", "", u"......"}),
    [](const ::testing::TestParamInfo<GetCharsCase>& info) { return std::string(info.param.name); });

// ---- intern ----

// intern answers one canonical String per text: the first String interned
// with that text, also for a later equal String over another array.
TEST_F(StringNativesTest, InternAnswersTheCanonicalString) {
    // The intern table is set up for this test alone and torn down at its end.
    QORinternInit();
    jobject first = newString(u"abc", u"--");
    ASSERT_EQ(call(QNIjava_lang_String_intern, {first}), QOR_QNI_ONE_WORD);
    EXPECT_EQ(takePending(), "");
    QORWord canonical = args[0];
    ASSERT_NE(canonical, 0u);
    // A different String object with equal text, so getting the first word back shows that the
    // lookup goes by characters and not by identity.
    jobject again = newString(u"abc");
    ASSERT_EQ(call(QNIjava_lang_String_intern, {again}), QOR_QNI_ONE_WORD);
    EXPECT_EQ(args[0], canonical);
    ASSERT_EQ(call(QNIjava_lang_String_intern, {newString(u"abd")}), QOR_QNI_ONE_WORD);
    EXPECT_NE(args[0], canonical);
    QORinternDestroy();
}

// ---- StringBuffer ----

TEST_F(StringNativesTest, AppendRangeWithinCapacity) {
    jobject b = newBuffer(u"ab", 8);
    // Kept to show afterwards that the append wrote into the same array.
    QORWord value = slots(b)[QOR_FIELD_java_lang_StringBuffer_value];
    jobject chars = newCharArray(u"xyzw");
    // Offset 1 and length 2 pick "yz" out of "xyzw"; 2 + 2 = 4 units fit in the capacity of 8.
    ASSERT_EQ(call(QNIjava_lang_StringBuffer_append___3CII, {b, chars}, {1, 2}), QOR_QNI_ONE_WORD);
    EXPECT_EQ(args[0], raw(b)); // the receiver is the result
    EXPECT_EQ(bufferText(b), u"abyz");
    EXPECT_EQ(slots(b)[QOR_FIELD_java_lang_StringBuffer_value], value);       // not grown
    // An append in place leaves the shared flag as it was; the next test shows growth clearing it.
    EXPECT_EQ(QORslotGetInt(&slots(b)[QOR_FIELD_java_lang_StringBuffer_shared]), 1);
    EXPECT_EQ(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
}

TEST_F(StringNativesTest, AppendWholeArrayGrowsBuffer) {
    jobject b = newBuffer(u"abc", 3);
    jobject chars = newCharArray(u"defgh");
    // Starts with clean cards, so the dirty card checked below comes from the store of the new
    // array.
    QORgcClearCardAndObjectStartTables();
    ASSERT_EQ(call(QNIjava_lang_StringBuffer_append___3C, {b, chars}), QOR_QNI_ONE_WORD);
    EXPECT_EQ(bufferText(b), u"abcdefgh");
    QORArrayObject* v = (QORArrayObject*)slots(b)[QOR_FIELD_java_lang_StringBuffer_value];
    EXPECT_EQ(QORarrayLength(v), 8); // max((3 + 1) * 2, 8)
    // The buffer now has a fresh array that no String shares, so the flag must drop to 0.
    EXPECT_EQ(slots(b)[QOR_FIELD_java_lang_StringBuffer_shared], 0u);
    EXPECT_TRUE(cardDirty(&slots(b)[QOR_FIELD_java_lang_StringBuffer_value]));
    EXPECT_EQ(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
}

// An empty append must keep the lock count balanced as well.
TEST_F(StringNativesTest, AppendNothingStillLocksAndUnlocks) {
    jobject b = newBuffer(u"ab", 2);
    jobject chars = newCharArray(u"");
    // Held by this thread around the call: the append nests inside it.
    ASSERT_EQ(QORobjectLock(ee, (QORObjectCell*)b), 1);
    ASSERT_EQ(call(QNIjava_lang_StringBuffer_append___3C, {b, chars}), QOR_QNI_ONE_WORD);
    EXPECT_EQ(bufferText(b), u"ab");
    // Still locked: the append may undo only its own nested lock, and the outer unlock below is
    // what frees the monitor.
    EXPECT_NE(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(QORobjectUnlock(ee, (QORObjectCell*)b), 1);
    EXPECT_EQ(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
}

// The range is checked against the source array of four: 2 + 3 = 5 is too far. With offset 1 and
// length 0x7fffffff the sum overflows a signed 32-bit int, so that row catches a check that simply
// adds the two.
TEST_F(StringNativesTest, AppendErrors) {
    struct Case {
        int32_t offset, len;
        const char* exception;
    } cases[] = {{-1, 1, "ArrayIndexOutOfBoundsException"},
                 {2, 3, "ArrayIndexOutOfBoundsException"},
                 {0, -1, "ArrayIndexOutOfBoundsException"},
                 {1, 0x7fffffff, "ArrayIndexOutOfBoundsException"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        jobject b = newBuffer(u"ab", 4);
        jobject chars = newCharArray(u"xyzw");
        EXPECT_EQ(call(QNIjava_lang_StringBuffer_append___3CII, {b, chars}, {c.offset, c.len}), QOR_QNI_EXCEPTION);
        EXPECT_EQ(takePending(), c.exception);
        // A refused append must leave the text alone and, as the next check shows, must not leave
        // the monitor held.
        EXPECT_EQ(bufferText(b), u"ab");
        EXPECT_EQ(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    }
    jobject b = newBuffer(u"ab", 4);
    // Null is refused even for an empty range.
    EXPECT_EQ(call(QNIjava_lang_StringBuffer_append___3CII, {b, nullptr}, {0, 0}), QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "NullPointerException");
    EXPECT_EQ(call(QNIjava_lang_StringBuffer_append___3C, {b, nullptr}), QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "NullPointerException");
}

// The rule is the larger of (length + 1) * 2 and the requested minimum, capped at 0x7fffffff. For
// 16 that is 34, unless 100 is asked for. 1 << 30 would double past the int range and is capped,
// while 0x3ffffffe gives 0x3fffffff * 2 = 0x7ffffffe, which still fits.
TEST_F(StringNativesTest, NewCapacity) {
    EXPECT_EQ(QORstringBufferNewCapacity(16, 0), 34);
    EXPECT_EQ(QORstringBufferNewCapacity(16, 100), 100);
    EXPECT_EQ(QORstringBufferNewCapacity(0, 1), 2);
    EXPECT_EQ(QORstringBufferNewCapacity(1 << 30, 0), 0x7fffffff);
    EXPECT_EQ(QORstringBufferNewCapacity(0x7ffffffe, 5), 0x7fffffff);
    EXPECT_EQ(QORstringBufferNewCapacity(0x3ffffffe, 0), 0x7ffffffe);
}

TEST_F(StringNativesTest, ExpandCapacity) {
    jobject b = newBuffer(u"abcd", 5);
    QORgcClearCardAndObjectStartTables();
    ASSERT_EQ(call(QNIjava_lang_StringBuffer_expandCapacity, {b}, {3}), QOR_QNI_VOID);
    QORArrayObject* v = (QORArrayObject*)slots(b)[QOR_FIELD_java_lang_StringBuffer_value];
    // (5 + 1) * 2 = 12 beats the 3 asked for.
    EXPECT_EQ(QORarrayLength(v), 12);
    EXPECT_EQ(bufferText(b), u"abcd");
    EXPECT_EQ(slots(b)[QOR_FIELD_java_lang_StringBuffer_shared], 0u);
    EXPECT_TRUE(cardDirty(&slots(b)[QOR_FIELD_java_lang_StringBuffer_value]));
    // Growing again from 12 would give 26, so this time the requested 40 wins.
    ASSERT_EQ(call(QNIjava_lang_StringBuffer_expandCapacity, {b}, {40}), QOR_QNI_VOID);
    EXPECT_EQ(QORarrayLength((QORArrayObject*)slots(b)[QOR_FIELD_java_lang_StringBuffer_value]), 40);
    EXPECT_EQ(bufferText(b), u"abcd");

    // A count beyond the array is refused and the old array kept.
    QORWord old = slots(b)[QOR_FIELD_java_lang_StringBuffer_value];
    // One more than the 40 units the array holds, so copying the old text would read past its end.
    QORslotSetInt(&slots(b)[QOR_FIELD_java_lang_StringBuffer_count], 41);
    EXPECT_EQ(call(QNIjava_lang_StringBuffer_expandCapacity, {b}, {0}), QOR_QNI_EXCEPTION);
    EXPECT_EQ(takePending(), "ArrayIndexOutOfBoundsException");
    EXPECT_EQ(slots(b)[QOR_FIELD_java_lang_StringBuffer_value], old);

    // A capacity the heap cannot hold.
    QORslotSetInt(&slots(b)[QOR_FIELD_java_lang_StringBuffer_count], 4);
    EXPECT_EQ(call(QNIjava_lang_StringBuffer_expandCapacity, {b}, {0x0fffffff}), QOR_QNI_EXCEPTION);
    // Compares only the first 16 characters, the length of "OutOfMemoryError", so any text after
    // the name is ignored.
    EXPECT_EQ(takePending().substr(0, 16), "OutOfMemoryError");
    // The failed allocation may have collected: compare contents, not addresses.
    EXPECT_EQ(QORarrayLength((QORArrayObject*)slots(b)[QOR_FIELD_java_lang_StringBuffer_value]), 40);
    EXPECT_EQ(bufferText(b), u"abcd");
}

} // namespace

namespace {

// Shared by the test thread and the holder thread. Only state is atomic, because it is polled
// while both run; the plain fields are written by the holder and read by the test after join().
struct HolderArg {
    jobject buffer;
    // 0 means the holder has not got the lock yet, and -1 that locking failed.
    std::atomic<int> state{0}; // 1 locked, 2 released
    // Taken just before the unlock, so an append that really waited cannot finish at an earlier
    // time.
    int64_t releasedAt = 0;
    int unlocked = 0;
};

// Another thread holds the buffer's monitor: append waits for it, then
// appends, and the monitor is free afterwards.
TEST_F(StringNativesTest, AppendWaitsForAnotherOwner) {
    // The buffer is already full, so once the append has the monitor it must also grow the array.
    jobject b = newBuffer(u"ab", 2);
    jobject chars = newCharArray(u"cd");
    // JNI local references belong to the thread that made them, so the holder gets a global one.
    QORObjectCell* global = (QORObjectCell*)env[0]->NewGlobalRef(env, b);
    ASSERT_NE(global, nullptr);
    HolderArg arg;
    arg.buffer = (jobject)global;
    CoreVMThread t;
    t.start(
        [](QORExecutionEnv* other, void* p) {
            HolderArg* a = (HolderArg*)p;
            if (!QORobjectLock(other, (QORObjectCell*)a->buffer)) {
                a->state = -1;
                return;
            }
            a->state = 1;
            // Holds the monitor for 50 ms, giving the test thread time to run into it.
            struct timespec ts = {0, 50 * 1000 * 1000};
            nanosleep(&ts, nullptr);
            a->releasedAt = coreNowMillis();
            a->unlocked = QORobjectUnlock(other, (QORObjectCell*)a->buffer);
            a->state = 2;
        },
        &arg);
    // Waits until the holder has the lock or has failed; without this the append could come first
    // and meet no contention.
    while (arg.state == 0) {
        struct timespec ts = {0, 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    ASSERT_EQ(arg.state.load(), 1);
    EXPECT_EQ(call(QNIjava_lang_StringBuffer_append___3C, {b, chars}), QOR_QNI_ONE_WORD);
    // Read before join(), so that the time spent joining cannot hide an append that did not wait.
    int64_t doneAt = coreNowMillis();
    t.join();
    EXPECT_EQ(arg.unlocked, 1);
    // Equality is allowed because both times are in whole milliseconds.
    EXPECT_GE(doneAt, arg.releasedAt);
    EXPECT_EQ(bufferText(b), u"abcd");
    EXPECT_EQ(takePending(), "");
    // Free again: this thread can take and release it without contention.
    EXPECT_EQ(QORobjectLock(ee, (QORObjectCell*)b), 1);
    EXPECT_EQ(QORobjectUnlock(ee, (QORObjectCell*)b), 1);
    // Deleted only after join(), since the holder unlocks through this reference.
    env[0]->DeleteGlobalRef(env, (jobject)global);
}

} // namespace
