// The natives across a collection: the young generation is filled so that
// the native's own allocation collects and moves the objects it works on;
// the natives must read them again afterwards.
#include "natives_fixture.h"

#include "gc/collect.h"

namespace {

class NativesGCTest : public NativesTest {
protected:
    void SetUp() override {
        NativesTest::SetUp();
        QORgcSetCollectorEnabled(1);
    }
    void TearDown() override {
        QORgcSetCollectorEnabled(0);
        NativesTest::TearDown();
    }
    int64_t youngFree() {
        QORGCAllocWords* w = QORgcAllocWords();
        return (int64_t)(*(QORWord*)w->allocLimitAddress - *(QORWord*)w->allocTopAddress);
    }
    // Allocates unreachable byte arrays until fewer than bytes are free in
    // the young generation (without collecting).
    void fillYoungBelow(int64_t bytes) {
        const int64_t header = (int64_t)sizeof(QORArrayObject) + (int64_t)sizeof(QORWord);
        while (youngFree() >= bytes) {
            int64_t spare = youngFree() - bytes;
            int32_t len = spare > 4 * header ? (int32_t)(spare - 2 * header) : 0;
            if (len > 40000)
                len = 40000;
            QORcsBecomeGCUnsafe(ee);
            QORArrayObject* a = QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &primArray[QOR_BASIC_BYTE].cb, len);
            QORcsBecomeGCSafe(ee);
            ASSERT_NE(a, nullptr);
        }
    }
};

TEST_F(NativesGCTest, CloneOfInstanceWhoseAllocationCollects) {
    NatClass point;
    makeClass(&point, "test/Point", &object, 0);
    NatField fields[] = {{"a", "J", false}, {"r", "Ljava/lang/Object;", false}, {"i", "I", false}};
    addFields(&point, 2, fields, 3);
    implementInterface(&point, &cloneable);
    jobject o = newInstance(&point);
    jobject target = newString(u"kept");
    QORslotSetLong(&slots(o)[2], -77);
    slots(o)[4] = raw(target);
    QORslotSetInt(&slots(o)[5], 9);
    QORWord before = raw(o);
    fillYoungBelow(point.cb.instanceSize);

    QORgcStressSet(1, 1); // every allocation collects and poisons from-space
    jobject c = Java_java_lang_Object_clone(env, o);
    QORgcStressSet(0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(takePending(), "");
    ASSERT_NE(raw(o), before) << "the clone's allocation did not collect";
    QORWord* cw = slots(c);
    EXPECT_EQ(QORslotGetLong(&cw[2]), -77);
    EXPECT_EQ(cw[4], raw(target));
    EXPECT_EQ(QORslotGetInt(&cw[5]), 9);
    QORArrayObject* v = (QORArrayObject*)slots((jobject)&cw[4])[QOR_FIELD_java_lang_String_value];
    EXPECT_EQ(std::u16string((const char16_t*)QORarrayElements(v), 4), u"kept");
}

TEST_F(NativesGCTest, CloneOfArrayWhoseAllocationCollects) {
    const int32_t n = 200;
    jobject a = newArray(&primArray[QOR_BASIC_INT], n);
    for (int32_t i = 0; i < n; i++)
        elems<int32_t>(a)[i] = i * 3 + 1;
    QORWord before = raw(a);
    fillYoungBelow((int64_t)sizeof(QORArrayObject) + n * 4);
    QORgcStressSet(1, 1);
    jobject c = Java_java_lang_Object_clone(env, a);
    QORgcStressSet(0, 0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(raw(a), before) << "the clone's allocation did not collect";
    for (int32_t i = 0; i < n; i++)
        ASSERT_EQ(elems<int32_t>(c)[i], i * 3 + 1) << i;
}

// append grows the buffer; the new array's allocation collects and moves
// the buffer and the appended chars, which sit in GC-visible argument slots.
TEST_F(NativesGCTest, AppendWhoseGrowthCollects) {
    jobject b = newBuffer(u"abc", 3);
    jobject chars = newCharArray(u"defghijklmnop");
    QORcsBecomeGCUnsafe(ee);
    QORStack* roots = &ee->localRootStack;
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, roots);
    ASSERT_NE(frame, nullptr);
    QORObjectCell* s0 = QORlocalRootAllocFromSafe(ee, roots, frame);
    QORObjectCell* s1 = QORlocalRootAllocFromSafe(ee, roots, frame);
    ASSERT_EQ(s1, s0 + 1) << "argument slots must be adjacent";
    QORWord* args = (QORWord*)s0;
    args[0] = raw(b);
    args[1] = raw(chars);
    QORcsBecomeGCSafe(ee);
    QORWord before = args[0];
    fillYoungBelow((int64_t)sizeof(QORArrayObject) + 2 * 16); // the grown char[16]

    QORMethodBlock* mb = nullptr;
    QORcsBecomeGCUnsafe(ee);
    QORgcStressSet(1, 1);
    int32_t r = QNIjava_lang_StringBuffer_append___3C(ee, args, &mb);
    QORgcStressSet(0, 0);
    QORcsBecomeGCSafe(ee);
    ASSERT_EQ(r, QOR_QNI_ONE_WORD);
    EXPECT_NE(args[0], before) << "the growth did not collect";
    EXPECT_EQ(args[0], raw(b));
    EXPECT_EQ(bufferText(b), u"abcdefghijklmnop");
    EXPECT_EQ(QORsyncState(((QORObjectHeader*)raw(b))->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    QORcsBecomeGCUnsafe(ee);
    QORlocalRootPopFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
}

// A store of young references into an old-generation array marks the
// cards the collector needs (the heap verifier checks every old-to-young
// reference against the card table).
TEST_F(NativesGCTest, CopyIntoOldArrayMarksItsCards) {
    const int32_t n = 60000 / (int32_t)sizeof(QORWord); // above the young size limit
    jobject big = newArray(&objectArray, n);
    const char* problem = nullptr;
    ASSERT_EQ(QORgcVerifyHeapFull(&problem), 1) << problem;
    QORWord* target = &elems<QORWord>(big)[n - 5];
    ASSERT_FALSE(cardDirty(target)) << "precondition: the target card starts clean";
    jobject src = newArray(&stringArray, 4);
    for (int i = 0; i < 4; i++)
        elems<QORWord>(src)[i] = raw(newString(u"young"));
    Java_java_lang_System_arraycopy(env, nullptr, src, 0, big, n - 5, 4);
    EXPECT_EQ(takePending(), "");
    EXPECT_EQ(QORgcVerifyHeapFull(&problem), 1) << problem;
    EXPECT_TRUE(cardDirty(target));
    // The same through the checked copy (Object[] source, String[] target).
    NatClass bigStrings;
    makeArray(&bigStrings, string.cb.classTypeID, QOR_BASIC_CLASS, &string);
    jobject old2 = newArray(&bigStrings, n);
    jobject mixed = newArray(&objectArray, 2);
    elems<QORWord>(mixed)[0] = raw(newString(u"a"));
    elems<QORWord>(mixed)[1] = raw(newString(u"b"));
    QORWord* t2 = &elems<QORWord>(old2)[n / 2];
    ASSERT_FALSE(cardDirty(t2));
    Java_java_lang_System_arraycopy(env, nullptr, mixed, 0, old2, n / 2, 2);
    EXPECT_EQ(takePending(), "");
    EXPECT_EQ(QORgcVerifyHeapFull(&problem), 1) << problem;
    EXPECT_TRUE(cardDirty(t2));
    // And the objects survive a full collection in their new places.
    Java_java_lang_Runtime_gc(env, nullptr);
    QORArrayObject* s = (QORArrayObject*)slots((jobject)&elems<QORWord>(big)[n - 5])[QOR_FIELD_java_lang_String_value];
    EXPECT_EQ(std::u16string((const char16_t*)QORarrayElements(s), 5), u"young");
}

} // namespace
