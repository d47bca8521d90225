// The stop-the-world driver and root scanning: objects reachable only from
// local roots, from global roots, from JNI frame slots; weak global roots
// cleared or updated; the heap verifier passing and catching planted faults;
// allocation that cannot succeed returning null after a collection; the
// policy growing and shrinking the old generation; statistics; the stress
// setting with from-space poisoning; callbacks of the stopped-world sequence.
#include "tests/unit/support/gcfixture.h"

#include "runtime/monitor.h"
#include "runtime/opcodes.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"

#include <string>
#include <vector>

// Runs young and full collections on a test heap and checks which objects survive, which
// generation they end in and what the root cells read afterwards. Object fields are accessed
// between unsafe() and safe(), while youngGC and fullGC are called outside that bracket. Survivors
// move, so addresses are kept in root cells and read again after a collection; an address saved in
// a local serves only for comparison. Several tests rely on two young collections in a row to
// bring a survivor into the old generation. Global settings such as statistics, stress and the
// reference lock are put back by the test that changes them.
TEST_F(GCTest, ObjectsReachableOnlyFromLocalRootsSurvive) {
    ASSERT_TRUE(createHeap());
    unsafe();
    QORLocalRootFrame* f = QORlocalRootPushFrame(ee, &ee->localRootStack);
    ASSERT_NE(f, nullptr);
    safe();
    QORObjectCell* cells[5];
    for (auto& c : cells) {
        c = QORlocalRootAlloc(ee, &ee->localRootStack, f);
        ASSERT_NE(c, nullptr);
    }
    unsafe();
    for (int i = 0; i < 5; i++)
        newNode(cells[i], 100 + i);
    // Node 0 references node 1 as well.
    store(&slotOf(cells[0]->ref, NODE_OTHER), cells[1]->ref);
    safe();
    for (int round = 0; round < 4; round++) {
        // Rounds 0 and 1 are young collections, round 2 is a full one, and round 3 shows that a
        // young collection still works on the heap the full one left.
        ASSERT_EQ(round == 2 ? fullGC() : youngGC(), 1);
        unsafe();
        for (int i = 0; i < 5; i++)
            ASSERT_EQ(slotOf(cells[i]->ref, NODE_VALUE), (QORWord)(100 + i));
        // A second copy of node 1 would carry the same value, 101, so the value check above would
        // miss it; only comparing the addresses reveals it.
        EXPECT_EQ(slotOf(cells[0]->ref, NODE_OTHER), cells[1]->ref) << "shared object copied once";
        safe();
        expectHeapSound();
    }
    // Once the frame is popped, its objects die.
    unsafe();
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    safe();
    ASSERT_EQ(fullGC(), 1);
    // The popped cells were the only roots of these nodes, so both generations must be completely
    // empty, with the allocation top back at the base.
    EXPECT_EQ(old()->allocTop, old()->allocBase);
    EXPECT_EQ(young()->allocTop, young()->allocBase);
}

TEST_F(GCTest, ObjectsReachableFromJniFrameSlotsSurvive) {
    ASSERT_TRUE(createHeap());
    // The base JNI frame of the thread's Java stack holds the allocation
    // result cell; an object left in it must survive and be updated.
    unsafe();
    QORWord n = (QORWord)QORgcNewInstance(ee, &nodeClass);
    slotOf(n, NODE_VALUE) = 77;
    // Until this store the new object is known only to the local n, which no collection can see or
    // update, so nothing may collect in between.
    ee->allocRetryCell->ref = n;
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    QORWord moved = ee->allocRetryCell->ref;
    EXPECT_NE(moved, n);
    // One young collection copies the object but leaves it in the young generation.
    EXPECT_TRUE(inYoung(moved));
    EXPECT_EQ(slotOf(moved, NODE_VALUE), 77u);
    ee->allocRetryCell->ref = 0;
    safe();
}

TEST_F(GCTest, FreedGlobalRootsNoLongerKeepObjects) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* a = globalCell();
    QORObjectCell* b = globalCell();
    unsafe();
    newNode(a, 1);
    newNode(b, 2);
    safe();
    // The cell was the only root of the second node, so freeing it makes that node garbage.
    QORglobalRootFree(ee, b);
    ASSERT_EQ(youngGC(), 1);
    // Exactly one instance is left in the young generation: the node of a was copied and the node
    // of b was not.
    EXPECT_EQ(young()->allocTop - young()->allocBase, nodeClass.instanceSize);
    unsafe();
    EXPECT_EQ(slotOf(a->ref, NODE_VALUE), 1u);
    safe();
}

TEST_F(GCTest, WeakGlobalRootsClearedOrUpdated) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* strong = globalCell();
    QORObjectCell* weakLive = weakCell();
    QORObjectCell* weakDead = weakCell();
    QORObjectCell* weakOldDead = weakCell();
    ASSERT_TRUE(strong && weakLive && weakDead && weakOldDead);
    unsafe();
    newNode(strong, 1);
    // Both cells now name one object, and only the strong one keeps it alive.
    weakLive->ref = strong->ref;
    newNode(weakDead, 2);
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_EQ(weakDead->ref, 0u) << "a weak global to an unreachable object reads null";
    EXPECT_EQ(weakLive->ref, strong->ref) << "a weak global to a live object follows it";
    EXPECT_TRUE(inYoung(weakLive->ref));
    // An object promoted to the old generation dies only in a full collection.
    newNode(weakOldDead, 3);
    QORObjectCell* holder = strong; // keep it strongly for two young collections
    QORWord keep = holder->ref;
    (void)keep;
    safe();
    QORObjectCell* tmpStrong = globalCell();
    unsafe();
    // A second, strong root carries the object through the two young collections that promote it.
    // With the weak cell alone it would die in the first.
    tmpStrong->ref = weakOldDead->ref;
    safe();
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    ASSERT_TRUE(inOld(weakOldDead->ref));
    // From here only the weak cell refers to the object. The young collection below must leave it
    // set, and the full one must clear it.
    tmpStrong->ref = 0;
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_NE(weakOldDead->ref, 0u) << "a young collection does not decide on old objects";
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_EQ(weakOldDead->ref, 0u);
    EXPECT_EQ(weakLive->ref, strong->ref);
    EXPECT_EQ(slotOf(strong->ref, NODE_VALUE), 1u);
    safe();
    expectHeapSound();
}

TEST_F(GCTest, VerifierCatchesPlantedFaults) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* oldNode = globalCell();
    QORObjectCell* youngNode = globalCell();
    unsafe();
    newNode(oldNode, 1);
    safe();
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    // The two young collections promote the node; after the full one its card is clean, which the
    // first fault needs and the assertion on the card confirms.
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    ASSERT_TRUE(inOld(oldNode->ref));
    // Allocated after the last collection, so this node is still young and can serve as the target
    // of an old-to-young reference.
    newNode(youngNode, 2);
    safe();
    expectHeapSound();

    const char* why = nullptr;
    // 1. An old-to-young store without the barrier: its card stays clean.
    unsafe();
    uint8_t* card = QORgcCardForAddress(&slotOf(oldNode->ref, NODE_NEXT));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(*card, QOR_GC_CARD_CLEAN);
    // A plain assignment, where other tests use store(), so the card is not marked. Each fault
    // planted from here on is repaired before the next, because the verifier's message must name
    // that one fault.
    slotOf(oldNode->ref, NODE_NEXT) = youngNode->ref;
    safe();
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 0);
    EXPECT_STREQ(why, "old-to-young reference on a clean card");
    *card = QOR_GC_CARD_DIRTY; // the barrier's effect
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 1) << (why ? why : "");

    // 1b. A summarized card whose summary misses the slot: a young
    // collection would replay the other slots only.
    uint8_t* summary = hs()->summaryTable + (size_t)(card - hs()->cardTable) * QOR_GC_SUMMARY_SLOTS;
    // The slot's word index within its card. Each card owns a run of QOR_GC_SUMMARY_SLOTS bytes in
    // the summary table, found from the card's own index.
    QORWord offset = ((QORWord)&slotOf(oldNode->ref, NODE_NEXT) - QORgcCardStart(card)) / W;
    *card = QOR_GC_CARD_SUMMARIZED;
    memset(summary, QOR_GC_SUMMARY_END, QOR_GC_SUMMARY_SLOTS);
    // Lists the neighbouring word instead of the real one. The modulo wraps the last word of the
    // card to 0, so the entry is a valid index that still differs from offset.
    summary[0] = (uint8_t)((offset + 1) % QOR_GC_CARD_WORDS);
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 0);
    EXPECT_STREQ(why, "old-to-young reference on a summarized card that does not list it");
    // With the real slot as second entry the summary is complete; the extra first entry does no
    // harm.
    summary[1] = (uint8_t)offset;
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 1) << (why ? why : "");
    *card = QOR_GC_CARD_DIRTY;

    // 2. A reference into the middle of an object.
    unsafe();
    QORWord saved = slotOf(youngNode->ref, NODE_OTHER);
    // One word past the start of a live object: inside the old generation, but not an object
    // start.
    slotOf(youngNode->ref, NODE_OTHER) = oldNode->ref + W;
    safe();
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 0);
    EXPECT_STREQ(why, "reference that is not an object start of a live range");
    unsafe();
    slotOf(youngNode->ref, NODE_OTHER) = saved;

    // 3. A mark bit left in a header.
    ((QORObjectHeader*)youngNode->ref)->classWord |= QOR_CLASSWORD_MARK;
    safe();
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 0);
    EXPECT_STREQ(why, "object header with a mark, forwarding or image bit");
    unsafe();
    ((QORObjectHeader*)youngNode->ref)->classWord &= ~(QORWord)QOR_CLASSWORD_MARK;

    // 4. A stale pointer into the reserve semispace.
    QORWord stale = youngRec()->reserveSpace->base;
    slotOf(youngNode->ref, NODE_OTHER) = stale;
    safe();
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 0);
    EXPECT_STREQ(why, "reference into the young reserve semispace (a stale from-space pointer)");
    unsafe();
    // The stale address must be gone before the fifth fault, where the heap itself has to pass.
    slotOf(youngNode->ref, NODE_OTHER) = 0;
    safe();
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 1) << (why ? why : "");

    // 5. A root left pointing into the reserve semispace: the heap itself is
    // sound, the roots are not.
    QORObjectCell* root = globalCell();
    EXPECT_EQ(QORgcVerifyHeapAndRoots(ee, &why), 1) << (why ? why : "");
    // No collection has run since stale was read, so the address still lies in the reserve
    // semispace. The heap check does not look at roots and passes; only the check that includes
    // roots reports it.
    root->ref = stale;
    EXPECT_EQ(QORgcVerifyHeapFull(&why), 1) << (why ? why : "");
    EXPECT_EQ(QORgcVerifyHeapAndRoots(ee, &why), 0);
    EXPECT_STREQ(why, "root: reference into the young reserve semispace (a stale from-space pointer)");
    root->ref = 0;
    EXPECT_EQ(QORgcVerifyHeapAndRoots(ee, &why), 1) << (why ? why : "");
}

TEST_F(GCTest, AllocationThatCannotSucceedReturnsNullAfterCollection) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* head = globalCell();
    QORObjectCell* tmp = globalCell();
    buildList(head, tmp, 200);
    QORGenSpace* before = youngRec()->currentSpace;
    unsafe();
    // More than the maximum heap: no collection can make room.
    QORArrayObject* big = QORgcNewBasicArray(ee, QOR_BASIC_INT, &intArrayClass, 3 * 1024 * 1024);
    // The 3,145,728 elements alone need 12,582,912 bytes.
    EXPECT_EQ(big, nullptr);
    EXPECT_EQ(ee->exceptionPending, 0) << "no exception is made pending for lack of memory";
    safe();
    (void)before;
    unsafe();
    // The test never asks for a collection itself, so the list can only have been promoted by
    // those the failing allocation started.
    EXPECT_TRUE(inOld(head->ref)) << "collections ran first (the list was promoted)";
    safe();
    EXPECT_EQ(hs()->oldCurrentSize, hs()->oldMaxSize) << "the policy grew the old generation trying";
    unsafe();
    // A failed allocation must not cost any live data, even though the list was moved and the old
    // generation resized.
    checkList(head, 200);
    safe();
    expectHeapSound();
}

TEST_F(GCTest, FillingTheHeapWithLiveDataEndsInNullWithDataIntact) {
    ASSERT_TRUE(createHeap(0x200000, 0x200000, 0x300000));
    QORObjectCell* head = globalCell();
    QORObjectCell* tmp = globalCell();
    unsafe();
    head->ref = 0;
    unsigned count = 0;
    for (;;) {
        // Chunks of about 2 KB, linked through a node each.
        QORWord node = newNode(tmp, count);
        // Running out here leaves the list as the previous round made it, with an array on every
        // node.
        if (node == 0)
            break;
        store(&slotOf(tmp->ref, NODE_NEXT), head->ref);
        // The node joins the list before its array is allocated. If that allocation fails, the
        // newest node stays in the list with a null NODE_OTHER, and the walk below has to allow
        // for it.
        head->ref = tmp->ref;
        QORArrayObject* a = QORgcNewBasicArray(ee, QOR_BASIC_INT, &intArrayClass, 500);
        if (a == nullptr)
            break;
        ((int32_t*)QORarrayElements(a))[499] = (int32_t)count;
        // The node's address is read from its cell again, because the array allocation may have
        // collected and moved the node.
        store(&slotOf(head->ref, NODE_OTHER), (QORWord)a);
        count++;
        // Stops the test if the heap never fills up.
        ASSERT_LT(count, 100000u);
    }
    tmp->ref = 0;
    EXPECT_GT(count, 500u);
    QORWord p = head->ref;
    // The list runs from newest to oldest. With count at 600, a node with value 600 and no array
    // may come first and is skipped without changing i; the next node makes i 599, which matches
    // its value.
    for (unsigned i = count; p; ) {
        QORWord a = slotOf(p, NODE_OTHER);
        if (a != 0) {
            i--;
            ASSERT_EQ(slotOf(p, NODE_VALUE), i);
            ASSERT_EQ(((int32_t*)QORarrayElements((QORArrayObject*)a))[499], (int32_t)i);
        }
        p = slotOf(p, NODE_NEXT);
    }
    safe();
    expectHeapSound();
    // Dropping the data makes room again.
    unsafe();
    head->ref = 0;
    // The 200,000 bytes of elements are requested without an explicit collection, so the
    // allocation itself has to reclaim the dropped list.
    EXPECT_NE(QORgcNewBasicArray(ee, QOR_BASIC_INT, &intArrayClass, 50000), nullptr);
    safe();
}

TEST_F(GCTest, PolicyGrowsAndShrinksTheOldGeneration) {
    ASSERT_TRUE(createHeap());
    uint32_t initialOld = hs()->oldCurrentSize;
    // If the generation started at its maximum, the growth check below could not succeed.
    ASSERT_LT(initialOld, hs()->oldMaxSize);
    QORObjectCell* head = globalCell();
    QORObjectCell* tmp = globalCell();
    // About 2.5 MB of live arrays: more than the old generation's start size.
    unsafe();
    head->ref = 0;
    for (int i = 0; i < 1200; i++) {
        ASSERT_NE(newNode(tmp, i), 0u);
        store(&slotOf(tmp->ref, NODE_NEXT), head->ref);
        head->ref = tmp->ref;
        QORArrayObject* a = QORgcNewBasicArray(ee, QOR_BASIC_INT, &intArrayClass, 500);
        ASSERT_NE(a, nullptr) << i;
        // Reads head again after the allocation, which can move the node; the array's own address
        // is stored at once, before anything else can collect.
        store(&slotOf(head->ref, NODE_OTHER), (QORWord)a);
    }
    tmp->ref = 0;
    safe();
    // Two rounds also bring the most recently allocated nodes and arrays into the old generation,
    // so that it has to hold all the live data.
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    EXPECT_GT(hs()->oldCurrentSize, initialOld) << "the old generation grew";
    uint32_t grownTo = hs()->oldCurrentSize;
    unsafe();
    head->ref = 0;
    safe();
    ASSERT_EQ(fullGC(), 1);
    EXPECT_LT(hs()->oldCurrentSize, grownTo) << "and shrank once the data died";
    // Shrinking stops at the configured minimum even though no live data is left.
    EXPECT_GE(hs()->oldCurrentSize, hs()->oldMinSize);
    expectHeapSound();
}

TEST_F(GCTest, StatisticsPrintSevenLinesPerCollection) {
    ASSERT_TRUE(createHeap());
    QORgcStatsEnable(1);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(youngGC(), 1);
    std::string out = ::testing::internal::GetCapturedStderr();
    // Switched off before the assertions, since a failing ASSERT returns from the test and would
    // leave statistics on for the tests after it.
    QORgcStatsEnable(0);
    int pause = -1, total = -1, freeBefore = -1, freeAfter = -1, totalMem = -1;
    // sscanf counts only the five conversions and treats any run of white space as equal, so the
    // closing newlines need the separate checks below.
    ASSERT_EQ(sscanf(out.c_str(),
                     "\nGC Statistics\nCurrent GC pause time: %d ms\nTotal GC pause time: %d ms\n"
                     "Free memory before GC: %d bytes\nFree memory after GC: %d bytes\nTotal memory: %d bytes\n",
                     &pause, &total, &freeBefore, &freeAfter, &totalMem),
              5)
        << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    EXPECT_GE(pause, 0);
    // Nothing is allocated between the collection and these calls, so the printed figures must
    // still be the current ones.
    EXPECT_EQ(totalMem, (int)QORgcTotalMemory(ee));
    EXPECT_EQ(freeAfter, (int)QORgcFreeMemory(ee));
    // Without stat nothing is printed.
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(youngGC(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(GCTest, StressCollectsEveryNthAllocationWithPoisonedFromSpace) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* head = globalCell();
    QORObjectCell* tmp = globalCell();
    QORgcStressSet(3, 1);
    QORGenSpace* first = youngRec()->currentSpace;
    buildList(head, tmp, 300);
    // Stress is off before the checks, so no further collection can move the list or flip the
    // semispaces again.
    QORgcStressSet(0, 0);
    unsafe();
    checkList(head, 300);
    QORWord last = head->ref;
    // Follows the links to the end of the list, where the oldest node is.
    while (slotOf(last, NODE_NEXT))
        last = slotOf(last, NODE_NEXT);
    EXPECT_TRUE(inOld(last)) << "the first node lived through the collections of later allocations";
    safe();
    expectHeapSound();
    // The reserve semispace holds only poison after the last flip.
    QORGenSpace* reserve = youngRec()->reserveSpace;
    (void)first;
    // Samples the first 64 words of the semispace that the survivors left at the last flip.
    for (QORWord* w = (QORWord*)reserve->base; w < (QORWord*)reserve->base + 64; w++)
        ASSERT_EQ(*w, (QORWord)QOR_GC_POISON_WORD);
}

// The safe-point hook of the stress setting collects at every nth call and
// does nothing without the setting; objects in cells follow.
TEST_F(GCTest, StressAtSafePointsCollectsAtTheirWiderInterval) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    newNode(c, 5);
    QORWord at = c->ref;
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(QORgcStressAtSafePoint(ee), 0) << "no setting, no collection";
    EXPECT_EQ(c->ref, at);
    safe();
    QORgcStressSet(4, 1);
    unsafe();
    // Polls collect every (4 x the poll factor)th time.
    const int interval = 4 * (int)QOR_GC_STRESS_POLL_FACTOR;
    int collected = 0;
    // The first collection is due at call number interval, not at the first call. The ten calls
    // made without a setting must not count towards it: 10 is no multiple of 4, so they would
    // shift the pattern.
    for (int i = 1; i <= 3 * interval; i++) {
        int r = QORgcStressAtSafePoint(ee);
        EXPECT_EQ(r, i % interval == 0 ? 1 : 0) << i;
        collected += r;
    }
    EXPECT_EQ(collected, 3);
    EXPECT_NE(c->ref, at) << "the object moved and its cell followed";
    EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 5u);
    safe();
    QORgcStressSet(0, 0);
    expectHeapSound();
}

TEST_F(GCTest, StoppedWorldCallbacksRunInOrderAndRetryRunsWhenSkipped) {
    ASSERT_TRUE(createHeap());
    // Static because the member functions of a local struct cannot use the test's automatic
    // variables; it is cleared on entry in case the test is repeated in one process.
    static std::vector<std::string> log;
    log.clear();
    struct CB {
        static int before(QORExecutionEnv*, uint32_t n) {
            log.push_back("before " + std::to_string(n));
            // A nonzero result skips the collection and is handed on to after() as its skip value.
            return n == 99 ? 5 : 0;
        }
        static int collect(QORExecutionEnv*, uint32_t) {
            log.push_back("collect");
            // This value has to reach both after() and the caller.
            return 7;
        }
        static void after(QORExecutionEnv*, uint32_t, int result, int skip) {
            log.push_back("after " + std::to_string(result) + " " + std::to_string(skip));
        }
        static void retry(QORExecutionEnv*, void* data) { log.push_back("retry " + std::to_string((uintptr_t)data)); }
    };
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 12, CB::before, CB::collect, CB::after, CB::retry), 7);
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 99, CB::before, CB::collect, CB::after, CB::retry), 0);
    // The first run goes through every callback, with retry before after. In the second, before
    // returns 5, so collect is missing, retry still runs, and after sees result 0 and skip 5. The
    // number passed in reaches retry as its data pointer.
    std::vector<std::string> expected = {"before 12", "collect", "retry 12", "after 7 0",
                                         "before 99", "retry 99", "after 0 5"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(QORglobals.gcSafeState.requested, 0) << "the world runs again";
}

TEST_F(GCTest, CollectionWithAnUnscannableFrameIsSkipped) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    newNode(c, 3);
    QORWord before = c->ref;
    // An interpreted frame on the thread's Java stack (its scanner needs GC
    // stack maps): every collection is skipped while it is there.
    QORStack* js = &ee->javaStack;
    QORFrame* top = js->currentFrame;
    // The frame is built by hand in the first free words above the current frame, and the
    // assertion below makes sure that it fits in the stack chunk.
    QORJavaFrame* jf = (QORJavaFrame*)top->topOfStack;
    ASSERT_LE((QORWord*)(jf + 1), js->chunkEnd);
    memset(jf, 0, sizeof *jf);
    // The tag in the link records that the previous frame lies in the same chunk.
    jf->header.prevX = QORframeMakeLink(top, QOR_FRAME_TAG_SAME_CHUNK);
    jf->header.type = QOR_FRAME_JAVA;
    jf->header.topOfStack = QORjavaFrameOperandBase(jf);
    // Linked in last, once its header is complete, because a walk of the stack starts at the
    // current frame.
    js->currentFrame = &jf->header;
    safe();
    EXPECT_EQ(youngGC(), 0);
    unsafe();
    EXPECT_EQ(c->ref, before) << "nothing moved";
    // With the frame gone, the same collection must work again, which shows that the skipped one
    // left nothing blocked.
    QORframePop(js);
    safe();
    EXPECT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_NE(c->ref, before);
    EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 3u);
    safe();
}

namespace {

// Adds the type and method ID tables, because the collector tells references from other argument
// words by a method's signature. They are destroyed before each setup as well as after it, so that
// every test starts with new tables, and the teardown removes them before the base fixture goes.
class TransitionTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        QORtypeidDestroy();
        ASSERT_EQ(QORtypeidInit(ee), 1);
    }
    void TearDown() override {
        QORtypeidDestroy();
        GCTest::TearDown();
    }
    // A method block with the given signature and access flags.
    QORMethodBlock method(const char* sig, uint16_t access, uint8_t argsSize) {
        QORMethodBlock mb;
        memset(&mb, 0, sizeof mb);
        int32_t id = QORtypeidNewMethodID(ee, "m", sig);
        // A negative ID means failure, so it is checked while still signed, before the conversion
        // to unsigned below.
        EXPECT_GE(id, 0);
        mb.memberID = (uint32_t)id;
        mb.invokerAndAccess = access;
        mb.argsSize = argsSize;
        return mb;
    }
};

} // namespace

TEST_F(TransitionTest, ArgumentReferencesFollowTheSignature) {
    ASSERT_TRUE(createHeap());
    struct Case {
        const char* sig;
        uint16_t access;
        uint8_t words;
        const char* refs; // 'R' a reference word, '.' a non-reference word
    };
    const Case cases[] = {
        {"(ILjava/lang/Object;JLjava/lang/String;D)V", 0, 8, "R.R..R.."},
        {"(ILjava/lang/Object;JLjava/lang/String;D)V", QOR_METHOD_ACC_STATIC, 7, ".R..R.."},
        {"([IJ[[Ljava/lang/Object;)Ljava/lang/Object;", QOR_METHOD_ACC_STATIC, 4, "R..R"},
        {"()V", 0, 1, "R"},
    };
    for (const Case& c : cases) {
        QORMethodBlock mb = method(c.sig, c.access, c.words);
        QORObjectCell* keep = globalCell();
        unsafe();
        QORTransitionFrame* tf = QORpushTransitionFrame(ee, &mb);
        ASSERT_NE(tf, nullptr);
        QORWord* args = QORtransitionFrameArgs(tf);
        // Every word holds a young object's address; only the reference words
        // may be updated by a collection.
        std::vector<QORWord> before;
        for (unsigned i = 0; i < c.words; i++) {
            args[i] = (QORWord)QORgcNewInstance(ee, &leafClass);
            // A different number in each object shows later that a word was updated to its own
            // object and not to another one.
            slotOf(args[i], 2) = 500 + i;
            before.push_back(args[i]);
        }
        // Keep the objects of the non-reference words alive elsewhere, so
        // that their from-space addresses stay recognisable.
        newRefArray(keep, c.words);
        // The array is a second set of references to the same objects. After the collection its
        // elements give the new addresses that the reference words must match.
        for (unsigned i = 0; i < c.words; i++)
            elems(keep->ref)[i] = before[i];
        tf->header.topOfStack = args + c.words;
        safe();
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        for (unsigned i = 0; i < c.words; i++) {
            if (c.refs[i] == 'R') {
                EXPECT_NE(args[i], before[i]) << c.sig << " word " << i;
                EXPECT_EQ(args[i], elems(keep->ref)[i]) << "updated like every other reference";
                EXPECT_EQ(slotOf(args[i], 2), 500 + i);
            } else {
                // The word holds the address of an object that did move, so a collector that took
                // it for a reference would have changed it.
                EXPECT_EQ(args[i], before[i]) << c.sig << " word " << i << " is not a reference";
            }
        }
        QORframePop(&ee->javaStack);
        safe();
        QORglobalRootFree(ee, keep);
    }
}

TEST_F(TransitionTest, ReturnedFrameReportsOnlyAReferenceResult) {
    ASSERT_TRUE(createHeap());
    // A pc at this opcode marks a frame whose method has returned, so its words no longer follow
    // the argument signature.
    static const uint8_t exitCode[1] = {QOR_OPC_exittransition};
    for (bool refResult : {true, false}) {
        // The arguments are the opposite of the result. A collector still reading the argument
        // part would miss the result in the first case, and in the second would update args[0],
        // which must stay as it is.
        QORMethodBlock mb = method(refResult ? "(J)Ljava/lang/Object;" : "(Ljava/lang/Object;)J",
                                   QOR_METHOD_ACC_STATIC, 2);
        QORObjectCell* keep = globalCell();
        unsafe();
        QORTransitionFrame* tf = QORpushTransitionFrame(ee, &mb);
        ASSERT_NE(tf, nullptr);
        QORWord* args = QORtransitionFrameArgs(tf);
        newNode(keep, 31);
        args[0] = keep->ref;
        args[1] = keep->ref;
        tf->pc = exitCode;
        // Makes args[1] the word just below the top of stack, where a one-word result lies. Both
        // words hold the same address, so any difference afterwards comes from how they were
        // scanned.
        tf->header.topOfStack = args + 2;
        QORWord before = keep->ref;
        safe();
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        EXPECT_EQ(args[0], before) << "only the word below the top of stack can be the result";
        // A long result is no reference, so its word keeps the old address although the object
        // moved.
        EXPECT_EQ(args[1], refResult ? keep->ref : before);
        QORframePop(&ee->javaStack);
        safe();
        QORglobalRootFree(ee, keep);
    }
}

TEST_F(GCTest, CollectionHoldsTheReferenceLockAndReleasesIt) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    QORObjectCell* lock = globalCell();
    unsafe();
    newNode(c, 4);
    newNode(lock, 9);
    QORWord before = c->ref;
    safe();
    // Reference.lock's static slot: the collector takes the object's monitor
    // around the collection and gives it back afterwards.
    QORglobals.referenceLockSlot = &lock->ref;
    EXPECT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_NE(c->ref, before) << "the collection ran and moved the object";
    EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 4u);
    // The lock object is moved by the collection as well, so its header is reached through the
    // cell and not through an earlier address.
    EXPECT_EQ(QORsyncState(((QORObjectHeader*)lock->ref)->syncWord), (QORWord)QOR_SYNC_UNLOCKED)
        << "the reference lock is released after the collection";
    safe();
    // A thread that already holds the lock (the monitor is reentrant) still
    // collects, and keeps holding it afterwards.
    ASSERT_EQ(QORobjectLock(ee, lock), 1);
    EXPECT_EQ(fullGC(), 1);
    // The collector's own locking must be balanced: one release too many would drop this thread's
    // hold, and one too few would make the check after the single unlock below fail.
    EXPECT_EQ(QORobjectHoldsLock(ee, lock), 1);
    ASSERT_EQ(QORobjectUnlock(ee, lock), 1);
    EXPECT_EQ(QORobjectHoldsLock(ee, lock), 0);
    unsafe();
    EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 4u);
    EXPECT_EQ(slotOf(lock->ref, NODE_VALUE), 9u);
    safe();
    // The slot is global and points into a root cell of this test, so later collections would
    // otherwise go on using it.
    QORglobals.referenceLockSlot = nullptr;
    expectHeapSound();
}
