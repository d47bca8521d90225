// System.arraycopy and Object.clone on synthetic classes in a small heap.
#include "natives_fixture.h"

namespace {

// Adds to the natives fixture a checked call of arraycopy and arrays with known bytes, shared by
// the copy, error and clone tests.
class ArrayCopyTest : public NativesTest {
protected:
    // Checks after each call, failed ones included, that the thread is back in the GC-safe state.
    // A raised exception stays pending, so the caller must collect it with takePending.
    void copy(jobject src, jint srcPos, jobject dst, jint dstPos, jint n) {
        Java_java_lang_System_arraycopy(env, nullptr, src, srcPos, dst, dstPos, n);
        EXPECT_TRUE(QORcsIsGCSafe(ee));
    }
    // A primitive array of the basic type whose byte k holds seed + k.
    jobject patterned(uint32_t basic, int32_t n, uint8_t seed) {
        // primArray is indexed by the basic type code itself.
        jobject a = newArray(&primArray[basic], n);
        uint8_t* b = elems<uint8_t>(a);
        // The pattern runs over bytes, not elements, so a copy that is off by part of an element
        // shows up as well.
        size_t bytes = (size_t)n * elemSize(basic);
        for (size_t k = 0; k < bytes; k++)
            b[k] = (uint8_t)(seed + k);
        return a;
    }
    // Bytes per element; double and long take the default branch. Meant for primitive types only,
    // as any other code would also give 8.
    static size_t elemSize(uint32_t basic) {
        switch (basic) {
        case QOR_BASIC_BOOLEAN:
        case QOR_BASIC_BYTE: return 1;
        case QOR_BASIC_CHAR:
        case QOR_BASIC_SHORT: return 2;
        case QOR_BASIC_INT:
        case QOR_BASIC_FLOAT: return 4;
        default: return 8;
        }
    }
};

// Every primitive element type: a middle range moves exactly, nothing else changes.
TEST_F(ArrayCopyTest, EveryPrimitiveTypeCopiesTheRange) {
    // Relies on the basic type codes from BOOLEAN to LONG being consecutive and all primitive.
    for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
        SCOPED_TRACE(t);
        // With ten elements of at most 8 bytes, the source holds values 1 to 80 and the
        // destination 100 to 179, so no byte can match by accident.
        jobject src = patterned(t, 10, 1);
        jobject dst = patterned(t, 10, 100);
        // A snapshot, because dst itself is overwritten by the copy.
        std::vector<uint8_t> before(elems<uint8_t>(dst), elems<uint8_t>(dst) + 10 * elemSize(t));
        copy(src, 2, dst, 5, 4);
        EXPECT_EQ(takePending(), "");
        size_t es = elemSize(t);
        const uint8_t* d = elems<uint8_t>(dst);
        const uint8_t* s = elems<uint8_t>(src);
        for (size_t k = 0; k < 10 * es; k++) {
            // Elements 2 to 5 land on 5 to 8, a shift of three elements. For int that is bytes 20
            // to 35 of the destination, and byte 20 comes from source byte 8.
            bool inRange = k >= 5 * es && k < 9 * es;
            EXPECT_EQ(d[k], inRange ? s[k - 3 * es] : before[k]) << "byte " << k;
        }
    }
}

// Overlapping ranges within one array, both directions, without smearing.
TEST_F(ArrayCopyTest, OverlappingShiftsBothWays) {
    jobject a = newArray(&primArray[QOR_BASIC_INT], 6);
    for (int i = 0; i < 6; i++)
        elems<int32_t>(a)[i] = i + 1;
    // Shifting up must not read what it has just written: element by element from the front, this
    // would fill the array with ones.
    copy(a, 0, a, 1, 5);
    EXPECT_EQ(takePending(), "");
    std::vector<int32_t> up(elems<int32_t>(a), elems<int32_t>(a) + 6);
    EXPECT_EQ(up, (std::vector<int32_t>{1, 1, 2, 3, 4, 5}));
    // The opposite direction, starting from 1,1,2,3,4,5. Copied from the back this would give
    // 4,5,4,5,4,5; the last two elements lie outside the destination range and keep 4 and 5.
    copy(a, 2, a, 0, 4);
    std::vector<int32_t> down(elems<int32_t>(a), elems<int32_t>(a) + 6);
    EXPECT_EQ(down, (std::vector<int32_t>{2, 3, 4, 5, 4, 5}));

    // The same overlap with references: x, y, null, null becomes x, x, y, null. The elements are
    // compared as raw words, that is, by identity.
    jobject r = newArray(&objectArray, 4);
    jobject x = newInstance(&integer), y = newInstance(&integer);
    elems<QORWord>(r)[0] = raw(x);
    elems<QORWord>(r)[1] = raw(y);
    copy(r, 0, r, 1, 3);
    EXPECT_EQ(elems<QORWord>(r)[0], raw(x));
    EXPECT_EQ(elems<QORWord>(r)[1], raw(x));
    EXPECT_EQ(elems<QORWord>(r)[2], raw(y));
    EXPECT_EQ(elems<QORWord>(r)[3], 0u);
}

struct ErrorCase {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts in names.
    const char* name;
    int src;  // 0 null, 1 int[8], 2 long[8], 3 Integer instance, 4 Object[8]
    int dst;
    jint srcPos, dstPos, length;
    // The expected exception's name as takePending returns it, or "" if the call must succeed.
    const char* exception;
};

class ArrayCopyErrors : public ArrayCopyTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Builds a fresh object for a kind code from ErrorCase. Kind 0 falls to the default branch and
    // gives the null reference.
    jobject make(int kind) {
        switch (kind) {
        case 1: return patterned(QOR_BASIC_INT, 8, 1);
        case 2: return patterned(QOR_BASIC_LONG, 8, 1);
        case 3: return newInstance(&integer);
        case 4: return newArray(&objectArray, 8);
        default: return nullptr;
        }
    }
};

TEST_P(ArrayCopyErrors, RaisesAndWritesNothing) {
    const ErrorCase& c = GetParam();
    jobject src = make(c.src);
    jobject dst = make(c.dst);
    std::vector<uint8_t> before;
    // Only an int[8] destination is compared, and its 8 elements of 4 bytes make the 32 bytes. The
    // other kinds are checked for the exception alone.
    if (c.dst == 1)
        before.assign(elems<uint8_t>(dst), elems<uint8_t>(dst) + 32);
    copy(src, c.srcPos, dst, c.dstPos, c.length);
    EXPECT_EQ(takePending(), c.exception);
    // No detail message may be attached to these exceptions; the flag is also false for the row
    // that succeeds.
    EXPECT_FALSE(raised.hasMessage);
    if (c.dst == 1) {
        EXPECT_EQ(std::vector<uint8_t>(elems<uint8_t>(dst), elems<uint8_t>(dst) + 32), before);
    }
}

// The rows fix the order of checks: null counts even for length 0, and a type mismatch wins over a
// negative position. Position 2147483647 plus length 1 does not fit a signed 32-bit int and would
// turn negative, so the sum must be compared unsigned. Position 8 with length 0 is allowed, since
// 8 + 0 does not exceed 8, while 5 + 4 does.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayCopyErrors,
    ::testing::Values(ErrorCase{"NullSourceLengthZero", 0, 1, 0, 0, 0, "NullPointerException"},
                      ErrorCase{"NullDestination", 1, 0, 0, 0, 1, "NullPointerException"},
                      ErrorCase{"SourceNotArray", 3, 1, 0, 0, 1, "ArrayStoreException"},
                      ErrorCase{"DestinationNotArray", 1, 3, 0, 0, 1, "ArrayStoreException"},
                      ErrorCase{"IntToLong", 1, 2, 0, 0, 1, "ArrayStoreException"},
                      ErrorCase{"ObjectsToInts", 4, 1, 0, 0, 1, "ArrayStoreException"},
                      ErrorCase{"TypeBeforeBounds", 1, 2, -1, 0, 1, "ArrayStoreException"},
                      ErrorCase{"NegativeLength", 1, 1, 0, 0, -1, "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"NegativeSrcPos", 1, 1, -1, 0, 1, "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"NegativeDstPos", 1, 1, 0, -1, 1, "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"SourceEnd", 1, 1, 5, 0, 4, "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"DestinationEnd", 1, 1, 0, 7, 2, "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"UnsignedSumOverflow", 1, 1, 2147483647, 0, 1,
                                "ArrayIndexOutOfBoundsException"},
                      ErrorCase{"EmptyAtEnd", 1, 1, 8, 8, 0, ""}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A String[] into an Object[] goes in bulk and marks the written cards.
TEST_F(ArrayCopyTest, SubclassElementsIntoObjectArrayMarkCards) {
    const int n = 300; // spans more than one 512-byte card on both builds
    jobject src = newArray(&stringArray, n);
    jobject dst = newArray(&objectArray, n);
    jobject s = newString(u"x");
    for (int i = 0; i < n; i++)
        elems<QORWord>(src)[i] = raw(s);
    // Cleared after the source is filled, so that a dirty card seen later comes from the copy.
    QORgcClearCardAndObjectStartTables();
    copy(src, 0, dst, 0, n);
    EXPECT_EQ(takePending(), "");
    QORWord* d = elems<QORWord>(dst);
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(d[i], raw(s)) << i;
        // Checked for each element because marking only the first card is not enough: with 4-byte
        // words a 512-byte card covers 128 elements, so 300 of them need several.
        ASSERT_TRUE(cardDirty(&d[i])) << i;
    }
}

// An Object[] with a String then an Integer into a String[]: the String is
// stored, ArrayStoreException at the Integer, the rest untouched.
TEST_F(ArrayCopyTest, CheckedCopyStopsAtIncompatibleElement) {
    jobject src = newArray(&objectArray, 3);
    jobject dst = newArray(&stringArray, 3);
    // The String after the Integer would be storable, which lets the test tell stopping at the bad
    // element from skipping it.
    jobject s = newString(u"a"), i = newInstance(&integer), t = newString(u"b");
    elems<QORWord>(src)[0] = raw(s);
    elems<QORWord>(src)[1] = raw(i);
    elems<QORWord>(src)[2] = raw(t);
    copy(src, 0, dst, 0, 3);
    EXPECT_EQ(takePending(), "ArrayStoreException");
    EXPECT_FALSE(raised.hasMessage);
    EXPECT_EQ(elems<QORWord>(dst)[0], raw(s));
    // Zero is the null the new array started with, so neither the Integer nor the String behind it
    // was written.
    EXPECT_EQ(elems<QORWord>(dst)[1], 0u);
    EXPECT_EQ(elems<QORWord>(dst)[2], 0u);
}

// Nulls and assignable elements pass the checked copy, which marks cards.
TEST_F(ArrayCopyTest, CheckedCopyStoresNullsAndSubclasses) {
    jobject src = newArray(&objectArray, 3);
    jobject dst = newArray(&stringArray, 3);
    jobject s = newString(u"a");
    // The destination slot starts non-null while source element 1 is left null, so the copy has to
    // store the null and not skip it.
    elems<QORWord>(dst)[1] = raw(s);
    elems<QORWord>(src)[0] = raw(s);
    elems<QORWord>(src)[2] = raw(s);
    // Wipes earlier marks; the dirty card checked at the end must stem from this copy.
    QORgcClearCardAndObjectStartTables();
    copy(src, 0, dst, 0, 3);
    EXPECT_EQ(takePending(), "");
    EXPECT_EQ(elems<QORWord>(dst)[0], raw(s));
    EXPECT_EQ(elems<QORWord>(dst)[1], 0u);
    EXPECT_EQ(elems<QORWord>(dst)[2], raw(s));
    EXPECT_TRUE(cardDirty(&elems<QORWord>(dst)[2]));
}

// The checked copy over one array runs backwards, so a shift up does not smear.
TEST_F(ArrayCopyTest, CheckedCopyOverItselfRunsBackwards) {
    jobject a = newArray(&objectArray, 4);
    jobject s = newString(u"a"), t = newString(u"b");
    elems<QORWord>(a)[0] = raw(s);
    elems<QORWord>(a)[1] = raw(t);
    // arr is a raw address, not a jobject handle, so it is fetched and used only while the thread
    // is GC-unsafe. The state is restored before the checks.
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* arr = (QORArrayObject*)raw(a);
    // Calls the checked routine directly with Object as the element class, so each element is
    // assignable and only the copying order is put to the test. A result of 1 means that no
    // element was refused.
    int ok = QORarrayCopyObjectsChecked(ee, arr, 0, arr, 1, &object.cb, 3);
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(elems<QORWord>(a)[0], raw(s));
    // From a, b, null, null the shift gives a, a, b, null. Run forwards it would spread the first
    // String over all four slots.
    EXPECT_EQ(elems<QORWord>(a)[1], raw(s));
    EXPECT_EQ(elems<QORWord>(a)[2], raw(t));
    EXPECT_EQ(elems<QORWord>(a)[3], 0u);
}

// ---- clone ----

TEST_F(ArrayCopyTest, CloneIntArray) {
    jobject a = newArray(&primArray[QOR_BASIC_INT], 5);
    for (int i = 0; i < 5; i++)
        elems<int32_t>(a)[i] = 10 * i - 7;
    // The clone must be a separate object with the same class and length. The values run from -7
    // to 33, so a negative one is covered too.
    jobject c = Java_java_lang_Object_clone(env, a);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    EXPECT_EQ(takePending(), "");
    ASSERT_NE(raw(c), raw(a));
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)raw(c)), &primArray[QOR_BASIC_INT].cb);
    ASSERT_EQ(length(c), 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(elems<int32_t>(c)[i], 10 * i - 7);
}

TEST_F(ArrayCopyTest, CloneOfEveryPrimitiveArrayAndEmptyArray) {
    for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
        SCOPED_TRACE(t);
        jobject a = patterned(t, 3, 9);
        jobject c = Java_java_lang_Object_clone(env, a);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(memcmp(elems<uint8_t>(c), elems<uint8_t>(a), 3 * elemSize(t)), 0);
    }
    // With no elements to copy, clone must still return a new object and not the original.
    jobject e = newArray(&objectArray, 0);
    jobject c = Java_java_lang_Object_clone(env, e);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(length(c), 0);
    EXPECT_NE(raw(c), raw(e));
}

// Two dimensions: the copy holds the same inner arrays (shallow).
TEST_F(ArrayCopyTest, CloneTwoDimensionalIsShallow) {
    jobject outer = newArray(&objectArray2, 2);
    // The inner arrays differ in length and are compared by address, so a deep copy or swapped
    // elements would fail.
    jobject in0 = newArray(&objectArray, 1), in1 = newArray(&objectArray, 2);
    elems<QORWord>(outer)[0] = raw(in0);
    elems<QORWord>(outer)[1] = raw(in1);
    jobject c = Java_java_lang_Object_clone(env, outer);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(raw(c), raw(outer));
    EXPECT_EQ(elems<QORWord>(c)[0], raw(in0));
    EXPECT_EQ(elems<QORWord>(c)[1], raw(in1));
}

// A Cloneable instance: long, reference and int fields of the class and its
// superclass are copied, statics are untouched, the header is a new one.
TEST_F(ArrayCopyTest, CloneCloneableInstanceCopiesFields) {
    NatClass base, point;
    makeClass(&base, "test/Base", &object, 1);
    NatField baseFields[] = {{"b", "I", false}, {"counter", "I", true}};
    // The second argument of addFields is the slot of the first instance field. Base puts b in
    // slot 2; Point goes on from 3, where the long a takes slots 3 and 4, r takes 5 and i takes 6.
    // Static fields use no instance slot.
    addFields(&base, 2, baseFields, 2);
    makeClass(&point, "test/Point", &base, 0);
    NatField pointFields[] = {{"a", "J", false}, {"r", "Ljava/lang/Object;", false}, {"i", "I", false},
                              {"s", "J", true}};
    addFields(&point, 3, pointFields, 4);
    // Without this interface clone would raise CloneNotSupportedException, as for the Integer
    // instance further down.
    implementInterface(&point, &cloneable);
    point.statics[0] = 77;

    jobject o = newInstance(&point);
    jobject target = newString(u"t");
    QORWord* w = slots(o);
    QORslotSetInt(&w[2], -5);
    QORslotSetLong(&w[3], 0x123456789abcdefLL);
    w[5] = raw(target);
    QORslotSetInt(&w[6], 42);
    // Lock and hash state of the original are not copied.
    QORWord originalSync = w[1];
    // The hash goes in after the fresh sync word was saved, so the clone has to match the saved
    // word and not the original's present one.
    w[1] = QORsyncWithHash(w[1], 0x1234);

    QORgcClearCardAndObjectStartTables();
    jobject c = Java_java_lang_Object_clone(env, o);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(takePending(), "");
    QORWord* cw = slots(c);
    EXPECT_NE(cw, w);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)cw), &point.cb);
    EXPECT_EQ(cw[1], originalSync);
    EXPECT_EQ(QORslotGetInt(&cw[2]), -5);
    EXPECT_EQ(QORslotGetLong(&cw[3]), 0x123456789abcdefLL);
    EXPECT_EQ(cw[5], raw(target));
    // The reference store into the clone must mark its card, just like an array copy of
    // references.
    EXPECT_TRUE(cardDirty(&cw[5]));
    EXPECT_EQ(QORslotGetInt(&cw[6]), 42);
    EXPECT_EQ(point.statics[0], 77u);
}

TEST_F(ArrayCopyTest, CloneOfNonCloneableRaises) {
    // The Integer class of the fixture stands for an ordinary object that is not Cloneable. The
    // failure must return null and still leave the thread GC-safe.
    jobject o = newInstance(&integer);
    jobject c = Java_java_lang_Object_clone(env, o);
    EXPECT_EQ(c, nullptr);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    EXPECT_EQ(raised.message, "cloning regular object");
    EXPECT_EQ(takePending(), "CloneNotSupportedException");
}

// The local-root frame of clone is gone afterwards, also after a failure.
TEST_F(ArrayCopyTest, CloneLeavesLocalRootStackAsFound) {
    // The current frame pointer is compared before and after, so a frame that clone pushes and
    // fails to pop is noticed on the successful and on the raising path.
    QORFrame* before = ee->localRootStack.currentFrame;
    jobject a = newArray(&primArray[QOR_BASIC_BYTE], 2);
    ASSERT_NE(Java_java_lang_Object_clone(env, a), nullptr);
    EXPECT_EQ(ee->localRootStack.currentFrame, before);
    EXPECT_EQ(Java_java_lang_Object_clone(env, newInstance(&integer)), nullptr);
    EXPECT_EQ(takePending(), "CloneNotSupportedException");
    EXPECT_EQ(ee->localRootStack.currentFrame, before);
}

} // namespace
