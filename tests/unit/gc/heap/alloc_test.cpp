// Allocation: instance and array sizes and alignment for every basic type,
// header words after allocation, the young/old routing by size, the length
// limit, full generations returning null with nothing pending, Class
// instances, and the heap flag.
#include "fixture.h"

#include "gc/collect.h"

#include <atomic>
#include <thread>

namespace {

// One row of the size table. The byte counts are whole objects, header and padding included, given
// once for each word size the code can be built with.
struct ArrayCase {
    uint32_t basicType;
    uint16_t classID; // 0x4000 | terse code, or a reference array
    bool refs;
    int32_t length;
    // The array header is three words, 12 bytes on ARM and 24 on the host, and the total is
    // rounded up to a whole word. For byte[3] that gives 12 + 3 = 15, rounded to 16, and 24 + 3 =
    // 27, rounded to 32.
    uint32_t armBytes, hostBytes;
};

// Lengths are picked so that some rows need padding and others end exactly on a word. The int[0]
// row is the bare header, and the two reference rows grow with the word size, unlike the primitive
// ones.
const ArrayCase kArrays[] = {
    {QOR_BASIC_BYTE, 0x4007, false, 3, 16, 32},
    {QOR_BASIC_INT, 0x4003, false, 0, 12, 24},
    {QOR_BASIC_LONG, 0x4006, false, 1, 20, 32},
    {QOR_BASIC_BOOLEAN, 0x400A, false, 5, 20, 32},
    {QOR_BASIC_CHAR, 0x4005, false, 3, 20, 32},
    {QOR_BASIC_SHORT, 0x4004, false, 2, 16, 32},
    {QOR_BASIC_FLOAT, 0x4008, false, 1, 16, 32},
    {QOR_BASIC_DOUBLE, 0x4009, false, 2, 28, 40},
    {QOR_BASIC_INT, 0x4003, false, 7, 40, 56},
    {QOR_BASIC_CLASS, 0x4000 | 21, true, 3, 24, 48},
    {QOR_BASIC_CLASS, 0x8003, true, 1, 16, 32}, // int[][]: elements are references
};

uint32_t expectedBytes(const ArrayCase& c) { return QOR_TARGET_ARM ? c.armBytes : c.hostBytes; }

// Tests against allocLimit and not allocTop, so it tells which generation an address belongs to,
// not whether an object has been allocated there.
bool inGen(QORGeneration* g, const void* p) {
    return (QORWord)p >= g->allocBase && (QORWord)p < g->allocLimit;
}

} // namespace

TEST_F(HeapTest, ArraySizesAndHeadersForEveryBasicType) {
    ASSERT_TRUE(create());
    for (const ArrayCase& c : kArrays) {
        QORClassBlock cls = makeArrayClass(c.classID, c.refs);
        // Must be read before the allocation: the object is expected to start exactly here, and
        // the distance allocTop moves is its real size.
        QORWord before = young()->allocTop;
        QORArrayObject* a = QORgcNewBasicArray(ee, c.basicType, &cls, c.length);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ((QORWord)a, before);
        EXPECT_EQ(young()->allocTop - before, expectedBytes(c)) << c.classID << "[" << c.length << "]";
        EXPECT_EQ(QORgcObjectSize((QORObjectHeader*)a), expectedBytes(c));
        EXPECT_EQ((QORWord)a % W, 0u) << "objects are word aligned";
        EXPECT_EQ(a->classWord, (QORWord)&cls);
        EXPECT_EQ(a->syncWord, (QORWord)QOR_SYNC_UNLOCKED);
        EXPECT_EQ(QORarrayLength(a), c.length);
        EXPECT_EQ((uint8_t*)QORarrayElements(a) - (uint8_t*)a, (ptrdiff_t)(QOR_TARGET_ARM ? 12 : 24));
        const uint8_t* el = (const uint8_t*)QORarrayElements(a);
        // Runs to the end of the object, so padding is checked along with the elements. On the
        // host, byte[3] has 32 - 24 = 8 bytes to check, of which 3 are elements. For int[0] on
        // either target the loop body never runs.
        for (uint32_t i = 0; i < expectedBytes(c) - sizeof(QORArrayObject); i++)
            ASSERT_EQ(el[i], 0) << "element bytes are zero";
    }
}

TEST_F(HeapTest, ElementSizesByBasicType) {
    struct { uint32_t type, size; } cases[] = {{4, 1}, {5, 2}, {6, 4}, {7, 8}, {8, 1}, {9, 2}, {10, 4}, {11, 8}};
    for (auto& c : cases)
        EXPECT_EQ(QORbasicTypeSizes[c.type], c.size) << c.type;
    // A reference takes one word, so this entry follows the target while the primitive sizes above
    // are fixed.
    EXPECT_EQ(QORbasicTypeSizes[QOR_BASIC_CLASS], W);
}

TEST_F(HeapTest, InstanceHeadersAndZeroedFields) {
    ASSERT_TRUE(create());
    struct { unsigned slots; } cases[] = {{0}, {1}, {3}, {30}};
    for (auto& c : cases) {
        QORClassBlock cls = makeInstanceClass(70, c.slots);
        // Dirty the space first, so zero-filling is observable.
        memset((void*)young()->allocTop, 0xEE, cls.instanceSize);
        // The memset left allocTop where it was, so the instance lands on the dirtied bytes, and
        // any zero found in its fields was written by the allocator.
        QORWord before = young()->allocTop;
        QORObjectHeader* o = QORgcNewInstance(ee, &cls);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ((QORWord)o, before);
        // Two header words, class and sync, come before the fields. An instance with 3 slots takes
        // 5 words, which is 40 bytes when a word is 8.
        EXPECT_EQ(young()->allocTop - before, (2 + c.slots) * W);
        EXPECT_EQ(o->classWord, (QORWord)&cls);
        EXPECT_EQ(QORobjectClass(o), &cls);
        EXPECT_FALSE(QORobjectIsImage(o));
        EXPECT_EQ(o->syncWord, (QORWord)QOR_SYNC_UNLOCKED);
        EXPECT_EQ(QORsyncHash(o->syncWord), 0u);
        EXPECT_EQ(QORsyncAge(o->syncWord), 0u);
        for (unsigned i = 0; i < c.slots; i++)
            EXPECT_EQ(((QORWord*)o)[2 + i], 0u);
    }
}

TEST_F(HeapTest, SizeRoutesBetweenGenerations) {
    ASSERT_TRUE(create());
    QORClassBlock bytes = makeArrayClass(0x4007, false);
    // Exactly the inline limit: young. One word more: old only, though the
    // young generation has room.
    QORArrayObject* a = QORgcNewArray(ee, QORgcMaxInlineAllocBytes, &bytes, 100);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(inGen(young(), a));
    // The byte size is passed separately from the length, which stays at 100, so the change of
    // generation can only come from the size.
    QORArrayObject* b = QORgcNewArray(ee, QORgcMaxInlineAllocBytes + W, &bytes, 100);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(inGen(old(), b));
    // This is the first object placed in the old generation, so it sits at the very base.
    EXPECT_EQ((QORWord)b, old()->allocBase);
    // Raw requests below 4 bytes fail.
    EXPECT_EQ(QORgcAllocRaw(0), nullptr);
    EXPECT_EQ(QORgcAllocRaw(3), nullptr);
    EXPECT_NE(QORgcAllocRaw(4), nullptr);
}

TEST_F(HeapTest, LengthLimit) {
    ASSERT_TRUE(create());
    QORClassBlock bytes = makeArrayClass(0x4007, false);
    // The largest length is attempted (and fails only for lack of space);
    // one more fails whatever the size.
    EXPECT_EQ(QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, QOR_ARRAY_MAX_LENGTH), nullptr);
    EXPECT_EQ(QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, QOR_ARRAY_MAX_LENGTH + 1), nullptr);
    // The small byte size would fit easily. The refusal therefore comes from the length alone.
    EXPECT_EQ(QORgcNewArray(ee, 64, &bytes, QOR_ARRAY_MAX_LENGTH + 1), nullptr);
    // Taken after the calls above, so the comparison below covers the request with the negative
    // length.
    QORWord top = young()->allocTop;
    EXPECT_EQ(QORgcNewArray(ee, 64, &bytes, -1), nullptr);
    EXPECT_EQ(young()->allocTop, top) << "refused requests take no space";
    EXPECT_EQ(resultCell.ref, 0u) << "the result cell is left clear";
    EXPECT_EQ(ee->exceptionPending, 0) << "allocators raise nothing";
}

TEST_F(HeapTest, FullGenerationsReturnNullWithNothingPending) {
    ASSERT_TRUE(create());
    QORClassBlock bytes = makeArrayClass(0x4007, false);
    // Large arrays go to the old generation until it is full ...
    const int fitOld = (int)(1 * 1024 * 1024 / QORgcArraySize(1, 200000));
    // On the host each array takes 200024 bytes, so 1048576 / 200024 gives 5 arrays and leaves
    // 48456 bytes of a 1 MiB old generation. That is too little for the 60000-byte array requested
    // next, which has to come from the young generation.
    for (int i = 0; i < fitOld; i++) {
        QORArrayObject* big = QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, 200000);
        ASSERT_NE(big, nullptr) << i;
        EXPECT_TRUE(inGen(old(), big)) << i;
    }
    // ... then the slow path's retry serves a large request that fits the
    // young generation from there.
    QORArrayObject* a = QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, 60000);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(inGen(young(), a));
    // Fill the young generation too; then everything fails.
    while (QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, 40000) != nullptr) {
    }
    QORClassBlock small = makeInstanceClass(71, 1);
    // The big arrays can leave a gap smaller than one of them. Small instances use it up, until
    // less than one instance of three words remains.
    while (QORgcNewInstance(ee, &small) != nullptr) {
    }
    EXPECT_LT(young()->allocLimit - young()->allocTop, small.instanceSize);
    EXPECT_EQ(QORgcNewInstance(ee, &small), nullptr);
    // Even an empty array needs its three header words, as much as one small instance, so it
    // cannot fit in the young generation either.
    EXPECT_EQ(QORgcNewBasicArray(ee, QOR_BASIC_INT, &bytes, 0), nullptr);
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(resultCell.ref, 0u);
    EXPECT_EQ(words.heapFlag, 0u) << "the heap flag is free after every allocation";
    // Free memory is the sum of the unallocated tails of both generations, including a young tail
    // too short to hold an object.
    EXPECT_EQ(QORgcFreeMemory(ee), (int64_t)(young()->allocLimit - young()->allocTop) +
                                       (int64_t)(old()->allocLimit - old()->allocTop));
    EXPECT_EQ(QORgcVerifyHeapFull(nullptr), 1);
}

TEST_F(HeapTest, ClassInstanceHoldsItsClassBlock) {
    ASSERT_TRUE(create());
    QORClassBlock classClass = makeInstanceClass(20, 4, 0x2);
    QORClassBlock described = makeInstanceClass(80, 0);
    QORObjectHeader* c = QORgcNewClassInstanceOf(ee, &classClass, &described);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QORobjectClass(c), &classClass);
    // The header names the class of the Class object itself, while the class it describes is kept
    // in the first field slot, right after the two header words.
    EXPECT_EQ(((QORWord*)c)[2], (QORWord)&described);
    EXPECT_EQ(((QORWord*)c)[3], 0u);
    EXPECT_EQ(c->syncWord, (QORWord)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(young()->allocTop - (QORWord)c, classClass.instanceSize);
}

TEST_F(HeapTest, RetryCallbacksStoreIntoTheResultCell) {
    ASSERT_TRUE(create());
    QORClassBlock cls = makeInstanceClass(72, 2);
    QORgcRetryNewInstance(ee, &cls);
    ASSERT_NE(resultCell.ref, 0u);
    EXPECT_EQ(((QORObjectHeader*)resultCell.ref)->classWord, (QORWord)&cls);
    QORClassBlock ints = makeArrayClass(0x4003, false);
    // The request holds the total byte size, the class and the length, in that order. For int[10]
    // the size is 24 + 40 = 64 bytes on the host.
    QORGCArrayRequest ok = {QORgcArraySize(4, 10), &ints, 10};
    QORgcRetryNewArray(ee, &ok);
    ASSERT_NE(resultCell.ref, 0u);
    EXPECT_EQ(QORarrayLength((QORArrayObject*)resultCell.ref), 10);
    QORGCArrayRequest tooLong = {64, &ints, (QORWord)QOR_ARRAY_MAX_LENGTH + 1};
    // The cell still holds the previous array at this point, so finding it zero afterwards shows
    // that a failed retry clears it instead of leaving a stale result.
    QORgcRetryNewArray(ee, &tooLong);
    EXPECT_EQ(resultCell.ref, 0u);
    // The retry serves a large request from the young generation first.
    QORClassBlock bytes = makeArrayClass(0x4007, false);
    QORGCArrayRequest large = {QORgcArraySize(1, 60000), &bytes, 60000};
    // The old generation is still empty and has room, so a young address shows which generation
    // the retry tries first.
    QORgcRetryNewArray(ee, &large);
    EXPECT_TRUE(inGen(young(), (void*)resultCell.ref));
}

TEST_F(HeapTest, HeldHeapFlagIsWaitedOutNotReportedAsFull) {
    ASSERT_TRUE(create());
    QORClassBlock cls = makeInstanceClass(73, 1);
    words.heapFlag = 1; // another allocator holds it
    std::atomic<bool> released{false};
    // The delay lets the allocation below start while the flag is still held. The flag is cleared
    // with release ordering, after the write to released, so a thread that acquires the flag also
    // sees that write.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        released = true;
        __atomic_store_n(&words.heapFlag, (QORWord)0, __ATOMIC_RELEASE);
    });
    QORObjectHeader* o = QORgcNewInstance(ee, &cls);
    // Joined before the first ASSERT, which returns from the test on failure: destroying a
    // std::thread that is still joinable terminates the process.
    other.join();
    EXPECT_TRUE(released.load());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(words.heapFlag, 0u);
}

TEST_F(HeapTest, ConcurrentAllocationsNeverOverlap) {
    ASSERT_TRUE(create());
    QORClassBlock cls = makeInstanceClass(74, 2);
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<QORObjectHeader*> got[kThreads];
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; t++) {
        // The index is captured by value because the loop goes on changing it. Each thread appends
        // only to its own vector, so the vectors need no lock.
        ts.emplace_back([&, t] {
            // Each thread gets its own zeroed environment and its own retry cell, so that results
            // cannot mix and the threads compete only for the heap.
            QORExecutionEnv* mine = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
            QORObjectCell cell = {0};
            mine->allocRetryCell = &cell;
            for (int i = 0; i < kEach; i++)
                got[t].push_back(QORgcNewInstance(mine, &cls));
            free(mine);
        });
    }
    for (auto& t : ts)
        t.join();
    std::vector<QORWord> all;
    for (auto& v : got)
        for (QORObjectHeader* o : v) {
            ASSERT_NE(o, nullptr);
            all.push_back((QORWord)o);
        }
    std::sort(all.begin(), all.end());
    // In sorted order, checking neighbours is enough to rule out any overlap. An address handed
    // out twice would give a difference of 0 and fail.
    for (size_t i = 1; i < all.size(); i++)
        ASSERT_GE(all[i] - all[i - 1], cls.instanceSize);
    // The total must be exact: 4 * 2000 instances of 4 words, or 256000 bytes with 8-byte words.
    // Space lost between competing threads would show up here.
    EXPECT_EQ(young()->allocTop - young()->allocBase, (QORWord)kThreads * kEach * cls.instanceSize);
}

// ---- Finalizer registration -----------------------------------------------------------

#include "include/jni.h"
#include "runtime/globals.h"
#include "runtime/wellknown.h"

#include <cstdarg>

namespace {

// Shared between the tests and the fake JNI functions, which are plain function pointers and have
// no other way to reach the test. Tests set pushResult and throwInRegister before allocating; the
// fakes record the rest of what the tests read.
struct FinalizerCalls {
    int pushes = 0, calls = 0, pops = 0;
    jint pushResult = 0;
    bool throwInRegister = false;
    jclass clazz = nullptr;
    jmethodID method = nullptr;
    QORWord argument = 0;
    QORObjectCell* pendingCell = nullptr;
} fc;

jint JNICALL fakePush(JNIEnv*, jint capacity) {
    EXPECT_EQ(capacity, 4);
    fc.pushes++;
    return fc.pushResult;
}
// Variadic to match the JNI table entry; the object to register arrives as the single extra
// argument.
void JNICALL fakeCallStaticVoid(JNIEnv* env, jclass clazz, jmethodID mid, ...) {
    va_list ap;
    va_start(ap, mid);
    jobject arg = va_arg(ap, jobject);
    va_end(ap);
    fc.calls++;
    fc.clazz = clazz;
    fc.method = mid;
    // The handle points to a cell, and the reference is copied out now because the allocator
    // clears that cell before it returns.
    fc.argument = ((QORObjectCell*)arg)->ref;
    EXPECT_EQ(QORthreadEEFromEnv(env)->gcSafe, 1) << "registration runs GC-safe";
    if (fc.throwInRegister) {
        QORExecutionEnv* ee = QORthreadEEFromEnv(env);
        // A pending exception is a cell and a flag together. Both are set here, and the test
        // expects both to be cleared.
        ee->pendingExceptionCell->ref = 0x7770;
        ee->exceptionPending = 1;
    }
}
jobject JNICALL fakePop(JNIEnv*, jobject result) {
    EXPECT_EQ(result, nullptr);
    fc.pops++;
    return nullptr;
}

// Replaces the registration method and the JNI table with local ones, so that allocating a
// finalizable instance ends up in the fakes above without running any Java code.
class FinalizerTest : public HeapTest {
protected:
    QORClassBlock finalizerClass;
    // Room for exactly one method block plus one extra word, enough for the single method set up
    // below.
    QORWord runs[1 + (sizeof(QORMethodBlock) / sizeof(QORWord))];
    QORObjectCell classCell, scratch, pending;
    JNINativeInterface_ table;
    QORMethodBlock* savedSlot;

    void SetUp() override {
        HeapTest::SetUp();
        ASSERT_TRUE(create());
        // The recorder is a global that outlives each test, so counts and settings from the
        // previous one must be wiped.
        fc = FinalizerCalls();
        memset(&finalizerClass, 0, sizeof finalizerClass);
        memset(runs, 0, sizeof runs);
        QORclassInitMethodRuns(runs, &finalizerClass, 1);
        finalizerClass.methods = runs;
        finalizerClass.methodCount = 1;
        classCell.ref = 0x5550;
        finalizerClass.classObjectCell = &classCell;
        // The slot is global, so its old value is saved before it is pointed at the method of this
        // fixture.
        savedSlot = *QORglobalsWellKnownSlot(QOR_WK_finalizerRegister);
        *QORglobalsWellKnownSlot(QOR_WK_finalizerRegister) = QORclassMethodAt(&finalizerClass, 0);
        // Entries other than the three set below stay null, so the registration path may use only
        // push, call and pop.
        memset(&table, 0, sizeof table);
        table.PushLocalFrame = fakePush;
        table.CallStaticVoidMethod = fakeCallStaticVoid;
        table.PopLocalFrame = fakePop;
        ee->jniEnv = &table;
        scratch.ref = 0;
        pending.ref = 0;
        ee->scratchCells[2] = &scratch;
        ee->pendingExceptionCell = &pending;
    }
    // Puts the global slot back, since it would otherwise keep pointing into a fixture that is
    // about to be destroyed.
    void TearDown() override {
        *QORglobalsWellKnownSlot(QOR_WK_finalizerRegister) = savedSlot;
        HeapTest::TearDown();
    }
};

} // namespace

TEST_F(FinalizerTest, FinalizableInstanceIsRegisteredOnce) {
    QORClassBlock cls = makeInstanceClass(90, 2);
    cls.accessFlags = QOR_CLASS_ACC_FINALIZABLE;
    QORObjectHeader* o = QORgcNewInstance(ee, &cls);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(fc.pushes, 1);
    EXPECT_EQ(fc.calls, 1);
    EXPECT_EQ(fc.pops, 1);
    EXPECT_EQ(fc.argument, (QORWord)o);
    // The class is passed as the address of its cell, not as the reference stored in it, whereas
    // the method ID is the method block pointer itself.
    EXPECT_EQ(fc.clazz, (jclass)&classCell);
    EXPECT_EQ(fc.method, (jmethodID)QORclassMethodAt(&finalizerClass, 0));
    EXPECT_EQ(scratch.ref, 0u) << "the scratch cell is cleared";
    EXPECT_EQ(ee->gcSafe, 0) << "returns GC-unsafe";
    // Ordinary classes are not registered.
    QORClassBlock plain = makeInstanceClass(91, 2);
    ASSERT_NE(QORgcNewInstance(ee, &plain), nullptr);
    EXPECT_EQ(fc.calls, 1);
}

TEST_F(FinalizerTest, ExceptionOfTheRegistrationIsDiscarded) {
    QORClassBlock cls = makeInstanceClass(92, 1);
    cls.accessFlags = QOR_CLASS_ACC_FINALIZABLE;
    fc.throwInRegister = true;
    QORObjectHeader* o = QORgcNewInstance(ee, &cls);
    // The object is still returned although its registration threw; only the exception is dropped.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(pending.ref, 0u);
}

TEST_F(FinalizerTest, FailedLocalFrameDropsTheObject) {
    QORClassBlock cls = makeInstanceClass(93, 1);
    cls.accessFlags = QOR_CLASS_ACC_FINALIZABLE;
    // PushLocalFrame reports failure with a negative value. The allocation then yields null, and
    // nothing is popped because no frame was pushed.
    fc.pushResult = -1;
    EXPECT_EQ(QORgcNewInstance(ee, &cls), nullptr);
    EXPECT_EQ(fc.calls, 0);
    EXPECT_EQ(fc.pops, 0);
    EXPECT_EQ(scratch.ref, 0u);
}
