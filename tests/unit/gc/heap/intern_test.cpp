// The intern table: the same text gives the same slot with counted
// references, releases make an entry weak and the sweep removes it, deleted
// slots are reused, long strings are told apart beyond the hashed and copied
// prefixes, the empty string, the permanent state, growth into new segments,
// and String.intern of an existing String.
#include "fixture.h"

#include "runtime/roots.h"
#include "include/jni.h"
#include "runtime/globals.h"
#include "runtime/intern.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/typeidhash.h"

#include <set>
#include <string>

namespace {

class InternTest : public HeapTest {
protected:
    QORClassBlock stringClass;
    QORClassBlock charArray;

    void SetUp() override {
        HeapTest::SetUp();
        ASSERT_TRUE(create(0x800000, 0x200000, 0x1000000, 0, 1, 0, 0x400000));
        ee->gcSafe = 1;
        ASSERT_EQ(QORstackInit(ee, &ee->localRootStack, QOR_EE_LOCALROOTS_INITIAL, QOR_EE_LOCALROOTS_MAX,
                               QOR_EE_LOCALROOTS_CHUNK, QOR_LOCAL_ROOT_FRAME_WORDS, QOR_FRAME_LOCAL_ROOT),
                  1);
        ASSERT_EQ(QORsysMutexInit(&QORglobals.internTableLock, "intern table lock", QOR_LOCK_RANK_internTableLock), 1);
        stringClass = makeInstanceClass(22, 3, 0x1);
        charArray = makeArrayClass(0x4005, false);
        QORInternStringLayout l = {&stringClass, &charArray, 2, 3, 4};
        QORinternSetStringLayout(&l);
        QORinternInit();
    }
    void TearDown() override {
        QORinternDestroy();
        QORsysMutexDestroy(&QORglobals.internTableLock);
        QORstackDestroy(&ee->localRootStack);
        HeapTest::TearDown();
    }
    uint8_t stateOf(QORWord* slot) {
        for (QORInternSegment* s = QORinternState()->first; s; s = s->nextSegment ? *s->nextSegment : nullptr) {
            QORWord* b = QORinternSlots(s);
            if (slot >= b && slot < b + s->slotCount)
                return QORinternStates(s)[slot - b];
        }
        ADD_FAILURE() << "slot outside the table";
        return 0;
    }
    std::u16string textOf(QORWord* slot) {
        QORWord* s = (QORWord*)*slot;
        QORArrayObject* v = (QORArrayObject*)s[2];
        const char16_t* c = (const char16_t*)QORarrayElements(v) + (int32_t)s[3];
        return std::u16string(c, (size_t)(int32_t)s[4]);
    }
    int segments() {
        int n = 0;
        for (QORInternSegment* s = QORinternState()->first; s; s = s->nextSegment ? *s->nextSegment : nullptr)
            n++;
        return n;
    }
};

bool neverAlive(QORWord*, void*) { return false; }
bool alwaysAlive(QORWord*, void*) { return true; }
void countSlot(QORWord*, void* data) { ++*(int*)data; }

} // namespace

TEST_F(InternTest, SameTextSameSlotWithCountedReferences) {
    QORWord* a = QORinternUTF8(ee, "hello");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(stateOf(a), 1);
    EXPECT_EQ(textOf(a), u"hello");
    QORWord* b = QORinternUTF8(ee, "hello");
    EXPECT_EQ(a, b);
    EXPECT_EQ(stateOf(a), 2);
    QORWord* c = QORinternUTF8(ee, "hellO");
    EXPECT_NE(c, a);
    EXPECT_EQ(QORinternUTF8(ee, nullptr), nullptr);
    // The String is a proper heap object with its char array.
    QORObjectHeader* s = (QORObjectHeader*)*a;
    EXPECT_EQ(QORobjectClass(s), &stringClass);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)((QORWord*)s)[2]), &charArray);
    EXPECT_EQ(*QORgcCardForAddress(&((QORWord*)s)[2]), QOR_GC_CARD_DIRTY) << "the value store was barriered";
    EXPECT_EQ(QORinternState()->addedSinceGC, 1u);
    EXPECT_EQ(ee->localRootStack.currentFrame->type, QOR_FRAME_LOCAL_ROOT);
    EXPECT_EQ(QORframePrev(ee->localRootStack.currentFrame), nullptr) << "the local-root frame was popped";
}

TEST_F(InternTest, ReleasesMakeEntriesWeakAndTheSweepRemovesThem) {
    QORWord* a = QORinternUTF8(ee, "transient");
    (void)QORinternUTF8(ee, "transient"); // a second reference
    QORWord* kept = QORinternUTF8(ee, "kept");
    QORinternReleaseSlot(ee, a);
    EXPECT_EQ(stateOf(a), 1);
    QORinternReleaseSlot(ee, a);
    EXPECT_EQ(stateOf(a), QOR_INTERN_WEAK);
    QORinternReleaseSlot(ee, a); // a weak entry stays weak
    EXPECT_EQ(stateOf(a), QOR_INTERN_WEAK);
    int scanned = 0;
    QORinternScanRoots(countSlot, &scanned);
    EXPECT_EQ(scanned, 2);
    // A live weak entry survives the sweep.
    scanned = 0;
    QORinternSweepUnreferenced(alwaysAlive, nullptr, countSlot, &scanned);
    EXPECT_EQ(scanned, 2);
    EXPECT_EQ(stateOf(a), QOR_INTERN_WEAK);
    // A dead one is removed; counted entries never are.
    scanned = 0;
    QORinternSweepUnreferenced(neverAlive, nullptr, countSlot, &scanned);
    EXPECT_EQ(scanned, 1);
    EXPECT_EQ(stateOf(a), QOR_INTERN_DELETED);
    EXPECT_EQ(*a, 0u);
    EXPECT_EQ(stateOf(kept), 1);
    // Interning the text again reuses the deleted slot on its probe path.
    QORWord* again = QORinternUTF8(ee, "transient");
    EXPECT_EQ(again, a);
    EXPECT_EQ(stateOf(a), 1);
    EXPECT_EQ(textOf(a), u"transient");
}

TEST_F(InternTest, LongStringsAreToldApartBeyondThePrefixes) {
    std::string base16 = "abcdefghijklmnop"; // the hash covers 16 characters
    std::string s1 = base16 + "1", s2 = base16 + "2";
    QORWord* a = QORinternUTF8(ee, s1.c_str());
    QORWord* b = QORinternUTF8(ee, s2.c_str());
    EXPECT_NE(a, b);
    EXPECT_EQ(QORinternUTF8(ee, s1.c_str()), a);
    // Beyond the 100 copied characters, in chunks of 50: differences at
    // several positions of a 230-character string.
    std::string longBase(230, 'x');
    std::set<QORWord*> slots;
    const size_t positions[] = {99, 100, 149, 150, 151, 229};
    for (size_t p : positions) {
        std::string t = longBase;
        t[p] = 'y';
        QORWord* s = QORinternUTF8(ee, t.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(slots.insert(s).second) << p;
        EXPECT_EQ(QORinternUTF8(ee, t.c_str()), s) << p;
        std::u16string want(t.begin(), t.end());
        EXPECT_EQ(textOf(s), want) << p;
    }
    QORWord* plain = QORinternUTF8(ee, longBase.c_str());
    EXPECT_EQ(slots.count(plain), 0u);
    // Non-ASCII text decodes to its UTF-16 characters.
    QORWord* u = QORinternUTF8(ee, "\xC3\xA9t\xC3\xA9"); // "été"
    EXPECT_EQ(textOf(u), u"\u00e9t\u00e9");
}

TEST_F(InternTest, EmptyString) {
    QORWord* e = QORinternUTF8(ee, "");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(textOf(e), u"");
    EXPECT_EQ(QORinternUTF8(ee, ""), e);
    EXPECT_EQ(stateOf(e), 2);
}

TEST_F(InternTest, TheCountSaturatesIntoPermanent) {
    QORWord* s = QORinternUTF8(ee, "popular");
    for (int i = 2; i <= 252; i++)
        (void)QORinternUTF8(ee, "popular"); // one more reference each
    EXPECT_EQ(stateOf(s), 252);
    (void)QORinternUTF8(ee, "popular"); // the 253rd reference
    EXPECT_EQ(stateOf(s), QOR_INTERN_PERMANENT);
    QORinternReleaseSlot(ee, s);
    EXPECT_EQ(stateOf(s), QOR_INTERN_PERMANENT);
    int scanned = 0;
    QORinternSweepUnreferenced(neverAlive, nullptr, countSlot, &scanned);
    EXPECT_EQ(stateOf(s), QOR_INTERN_PERMANENT);
    EXPECT_EQ(scanned, 1);
}

TEST_F(InternTest, GrowsIntoLargerSegments) {
    std::vector<QORWord*> slots;
    const int n = 2500; // beyond 65% of 943 + 1511
    for (int i = 0; i < n; i++) {
        std::string t = "s" + std::to_string(i);
        QORWord* s = QORinternUTF8(ee, t.c_str());
        ASSERT_NE(s, nullptr) << i;
        slots.push_back(s);
    }
    EXPECT_EQ(segments(), 3);
    QORInternSegment* first = QORinternState()->first;
    EXPECT_EQ(first->slotCount, QORinternSegmentSizes[0]);
    EXPECT_EQ(first->limit, 612u);
    EXPECT_EQ(first->usedCount, first->limit + 1) << "a segment takes one string past its limit";
    EXPECT_EQ((*first->nextSegment)->slotCount, QORinternSegmentSizes[1]);
    EXPECT_EQ(QORinternState()->sizeIndex, 3u);
    // Everything is still found in its slot.
    for (int i = 0; i < n; i += 7) {
        std::string t = "s" + std::to_string(i);
        ASSERT_EQ(QORinternUTF8(ee, t.c_str()), slots[i]) << i;
    }
    int scanned = 0;
    QORinternScanRoots(countSlot, &scanned);
    EXPECT_EQ(scanned, n);
}

// ---- String.intern ------------------------------------------------------------------

namespace {

QORWord* lastLocalRefSource;
jobject JNICALL fakeNewLocalRef(JNIEnv*, jobject ref) {
    lastLocalRefSource = (QORWord*)ref;
    return ref; // the test needs only to see which cell the reference is made from
}

} // namespace

TEST_F(InternTest, JavaStringInternFindsTheConstantAndAddsWeakEntries) {
    static JNINativeInterface_ table;
    memset(&table, 0, sizeof table);
    table.NewLocalRef = fakeNewLocalRef;
    ee->jniEnv = &table;
    void* env = &ee->jniEnv;

    QORWord* constant = QORinternUTF8(ee, "constant");
    // A different String object with the same characters.
    QORObjectHeader* other = QORgcNewInstance(ee, &stringClass);
    QORArrayObject* chars = QORgcNewBasicArray(ee, QOR_BASIC_CHAR, &charArray, 10);
    const char16_t text[] = u"xconstant";
    memcpy(QORarrayElements(chars), text, 9 * 2);
    ((QORWord*)other)[2] = (QORWord)chars;
    ((QORWord*)other)[3] = 1; // offset 1: "constant"
    ((QORWord*)other)[4] = 8;
    QORObjectCell handle = {(QORWord)other};
    void* r = QORinternJavaString(env, &handle);
    EXPECT_EQ(r, (void*)constant);
    EXPECT_EQ(lastLocalRefSource, constant);
    EXPECT_EQ(stateOf(constant), 1) << "String.intern holds no reference";

    // A new text becomes a weak entry holding the given String itself.
    ((QORWord*)other)[3] = 0;
    ((QORWord*)other)[4] = 9;
    void* r2 = QORinternJavaString(env, &handle);
    ASSERT_NE(r2, nullptr);
    QORWord* slot = (QORWord*)r2;
    EXPECT_EQ(*slot, (QORWord)other);
    EXPECT_EQ(stateOf(slot), QOR_INTERN_WEAK);
    EXPECT_EQ(QORinternJavaString(env, &handle), r2);

    QORObjectCell nullHandle = {0};
    EXPECT_EQ(QORinternJavaString(env, &nullHandle), nullptr);
}

TEST_F(InternTest, BuiltInSegmentIsSearchedButNeverWritten) {
    // A built-in segment of 7 slots holding one permanent String ("rom"),
    // outside the heap like the image's.
    alignas(16) static QORWord romChars[8];
    alignas(16) static QORWord romString[5];
    QORArrayObject* a = (QORArrayObject*)romChars;
    a->classWord = (QORWord)&charArray | QOR_CLASSWORD_IMAGE;
    a->syncWord = QOR_SYNC_NEW;
    a->length = 3;
    memcpy(QORarrayElements(a), u"rom", 6);
    romString[0] = (QORWord)&stringClass | QOR_CLASSWORD_IMAGE;
    romString[1] = QOR_SYNC_NEW;
    romString[2] = (QORWord)a;
    romString[3] = 0;
    romString[4] = 3;
    static QORWord slots[7];
    static uint8_t states[7];
    memset(slots, 0, sizeof slots);
    memset(states, QOR_INTERN_EMPTY, sizeof states);
    uint32_t h = QORinternHash((const uint16_t*)u"rom", 3);
    uint32_t at = QORinternProbeStart(h, 7);
    slots[at] = (QORWord)romString;
    states[at] = QOR_INTERN_PERMANENT;
    static QORInternSegment* next;
    next = nullptr;
    static QORInternSegment builtIn;
    builtIn = {&next, 7, 1, 1, slots, states};
    QORinternState()->first = &builtIn;

    QORWord* s = QORinternUTF8(ee, "rom");
    EXPECT_EQ(s, &slots[at]);
    EXPECT_EQ(states[at], QOR_INTERN_PERMANENT);
    QORinternReleaseSlot(ee, s);
    EXPECT_EQ(states[at], QOR_INTERN_PERMANENT);
    // New strings go to a run-time segment linked behind it.
    QORWord* t = QORinternUTF8(ee, "fresh");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t < slots || t >= slots + 7);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->slotCount, QORinternSegmentSizes[0]);
    for (int i = 0; i < 7; i++) {
        if (i != (int)at) {
            EXPECT_EQ(states[i], QOR_INTERN_EMPTY);
        }
    }
    // The collector's scan skips the built-in segment.
    int scanned = 0;
    QORinternScanRoots(countSlot, &scanned);
    EXPECT_EQ(scanned, 1);
    QORinternDestroy();
    EXPECT_EQ(QORinternState()->first, &builtIn) << "teardown keeps the built-in segment";
    EXPECT_EQ(next, nullptr);
}
