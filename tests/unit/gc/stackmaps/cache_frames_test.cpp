// cache_frames_test.cpp: the recent-use cache and its trimming under the
// memory limit, and the interpreted-frame scanner and frame-side lookups on
// frames laid out by hand.
#include "tests/unit/gc/stackmaps/stackmaps_fixture.h"

#include "gc/scanners.h"
#include "runtime/ee.h"
#include "runtime/object.h"

#include <algorithm>

namespace {

// Access flags for methods without a receiver. Tests that want a reference in local 0 from the
// start pass 0 instead.
const uint16_t STATIC = QOR_METHOD_ACC_STATIC;

// Lists the cache from the most to the least recently used record. It follows the next links only,
// so the previous links and the tail need checks of their own.
std::vector<QORStackMaps*> cacheOrder() {
    std::vector<QORStackMaps*> v;
    for (QORStackMaps* m = QORstackmapsCacheWords()->head; m != nullptr; m = m->next)
        v.push_back(m);
    return v;
}

// Starts with three cached records, computed in the order a, b, c, so the list from the head reads
// c, b, a. The tests below rely on that order.
class CacheTest : public StackMapsTest {
protected:
    QORStackMaps* a = nullptr;
    QORStackMaps* b = nullptr;
    QORStackMaps* c = nullptr;
    QORMethodBlock* ma = nullptr;
    QORMethodBlock* mb = nullptr;
    QORMethodBlock* mc = nullptr;

    void SetUp() override {
        StackMapsTest::SetUp();
        ma = method("()V", STATIC, 1, 1, {BRK, RETURN});
        // With 20 locals the maps no longer fit inside the entries, so b needs extra map words.
        // The three records thus differ in size: a has two entries, c one, and b two entries plus
        // a map area. A wrong size in the total shows.
        mb = method("()V", STATIC, 20, 1, {ACONST_NULL, BRK, POP, RETURN});
        mc = method("()V", STATIC, 1, 1, {RETURN});
        a = QORstackmapsCompute(ee(), ma, 0);
        b = QORstackmapsCompute(ee(), mb, 0);
        c = QORstackmapsCompute(ee(), mc, 0);
        ASSERT_TRUE(a && b && c);
    }
};

TEST_F(CacheTest, NewRecordsGoToTheHead) {
    EXPECT_EQ(cacheOrder(), (std::vector<QORStackMaps*>{c, b, a}));
    EXPECT_EQ(QORstackmapsCacheWords()->tail, a);
    EXPECT_EQ(QORstackmapsCacheWords()->totalSize, (QORWord)a->size + b->size + c->size);
    EXPECT_EQ(QORstackmapsFind(ee(), mb), b);
    EXPECT_EQ(QORstackmapsFind(ee(), ma), a);
}

TEST_F(CacheTest, MoveToFrontAndFree) {
    // a was the tail. Moving it has to make b the new tail as well as put a at the head.
    QORstackmapsMoveToFront(ee(), a);
    EXPECT_EQ(cacheOrder(), (std::vector<QORStackMaps*>{a, c, b}));
    EXPECT_EQ(QORstackmapsCacheWords()->tail, b);
    QORstackmapsMoveToFront(ee(), a); // already the head
    EXPECT_EQ(cacheOrder(), (std::vector<QORStackMaps*>{a, c, b}));
    // Read before the free, because c must not be touched afterwards.
    uint32_t cSize = c->size;
    QORWord before = QORstackmapsCacheWords()->totalSize;
    // c sits between a and b here, so freeing it has to join its neighbours in both directions.
    QORstackmapsFree(ee(), c);
    EXPECT_EQ(cacheOrder(), (std::vector<QORStackMaps*>{a, b}));
    EXPECT_EQ(QORstackmapsCacheWords()->totalSize, before - cSize);
    EXPECT_EQ(QORstackmapsFind(ee(), mc), nullptr);
    // Every record's previous link mirrors the next links.
    EXPECT_EQ(a->previous, nullptr);
    EXPECT_EQ(b->previous, a);
}

// One limit and the number of records that should survive it. Record sizes are known only at run
// time, so a limit of -2 asks the test to work it out; -1 could not serve for that, being a real
// setting.
struct TrimCase {
    const char* name;
    int32_t limit;       // maxStackMapsMemorySize; -1 is the default (no bound)
    int keepFromHead;    // records left, counted from the head; -1 computed from sizes
};

const TrimCase trimCases[] = {
    {"DefaultNeverTrims", -1, 3},
    {"OneByteFreesAll", 1, 0},
    {"ZeroFreesAll", 0, 0},
    {"LimitBetweenSizesFreesLeastRecentFirst", -2, -1},
};

class TrimTable : public CacheTest, public ::testing::WithParamInterface<TrimCase> {};

// Trims a cache holding c, b, a and checks that the survivors are an unbroken run from the head.
// Freeing a recent record in place of an older one would change an element, even with the right
// count.
TEST_P(TrimTable, TrimsFromTheTail) {
    const TrimCase& t = GetParam();
    int32_t limit = t.limit;
    int keep = t.keepFromHead;
    if (limit == -2) {
        // Room for the two most recent records (c, b) but not for a as well.
        limit = (int32_t)(c->size + b->size);
        keep = 2;
    }
    QORglobals.heapState.maxStackMapsMemorySize = limit;
    // The order is taken before trimming. Afterwards its pointers are only compared, since some of
    // the records may be gone.
    std::vector<QORStackMaps*> order = cacheOrder();
    QORstackmapsTrim(ee());
    std::vector<QORStackMaps*> left = cacheOrder();
    ASSERT_EQ((int)left.size(), keep);
    for (int i = 0; i < keep; i++)
        EXPECT_EQ(left[i], order[i]);
    QORWord total = 0;
    for (QORStackMaps* m : left)
        total += m->size;
    EXPECT_EQ(QORstackmapsCacheWords()->totalSize, total);
    // Emptying the cache has to clear both ends; a tail left behind would point at a freed record.
    if (keep == 0) {
        EXPECT_EQ(QORstackmapsCacheWords()->head, nullptr);
        EXPECT_EQ(QORstackmapsCacheWords()->tail, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, TrimTable, ::testing::ValuesIn(trimCases),
                         [](const ::testing::TestParamInfo<TrimCase>& i) { return std::string(i.param.name); });

// ---- Frames -----------------------------------------------------------------------------

// An interpreted frame with its locals below the header and operand words above.
struct FakeFrame {
    // One buffer holds the whole frame: with three locals, words[0] to words[2] are the locals,
    // the header starts at words[3] and the operands follow it.
    QORWord words[64];
    QORJavaFrame* frame;
    QORWord* locals;
    QORWord* stack;

    // nLocals, the header and depth together must fit in the 64 words. The object points into
    // itself, so it is passed by reference and not copied.
    FakeFrame(QORMethodBlock* mb, unsigned nLocals, uint32_t pc, unsigned depth) {
        // Leaves the flags, the sync object and the unset slots zero, so a test fills in only what
        // it wants reported.
        memset(words, 0, sizeof words);
        locals = words;
        frame = (QORJavaFrame*)(words + nLocals);
        stack = QORjavaFrameOperandBase(frame);
        frame->header.type = QOR_FRAME_JAVA;
        frame->header.method = mb;
        frame->header.topOfStack = stack + depth;
        frame->locals = locals;
        // A frame holds a pointer into the code, so the bytecode offset is added to the code's
        // start.
        frame->pc = QORmethodInfoCode(QORmethodCode(mb)) + pc;
    }
};

struct Seen {
    std::vector<QORWord*> slots;
};

void record(QORWord* slot, void* data) { ((Seen*)data)->slots.push_back(slot); }

// Reaches the scanner through the table indexed by frame type. This scanner takes a scan record
// and hands the pointer stored in it to the callback, which is why record() can treat its data as
// a Seen. The slots are sorted, so tests compare addresses and not scan order.
std::vector<QORWord*> scan(QORExecutionEnv* ee, FakeFrame& f) {
    Seen seen;
    QORStackScanRecord rec = {ee, nullptr, &seen};
    QORframeScanners[QOR_FRAME_JAVA](ee, &f.frame->header, nullptr, record, &rec, nullptr);
    std::sort(seen.slots.begin(), seen.slots.end());
    return seen.slots;
}

class FrameTest : public StackMapsTest {
protected:
    // Offsets in its code: NEWQ at 4, arraylength at 8, pops at 9 to 12, return at 13. The handler
    // at 14 covers the code from 4 to 10.
    QORMethodBlock* m = nullptr;
    void SetUp() override {
        StackMapsTest::SetUp();
        // Locals: 0 ref, 1 int, 2 ref once stored; at 4 the stack is ref, int.
        m = method("(Ljava/lang/Object;I)V", STATIC, 3, 4,
                   {ACONST_NULL, ASTORE_2, ALOAD_0, ICONST_1, NEWQ, 0, 1, ALOAD_0, QOR_OPC_arraylength, POP, POP,
                    POP, POP, RETURN, POP, RETURN},
                   {{4, 10, 14}});
    }
};

TEST_F(FrameTest, MethodHasMaps) {
    int result = -1;
    QORStackMaps* maps = QORstackmapsComputeWithResult(ee(), m, 0, &result);
    ASSERT_NE(maps, nullptr) << "result " << result;
    EXPECT_EQ(mapAt(maps, 4, 5), "R.RR.");
    // At the handler entry the operand stack holds just the exception, a reference, above the
    // locals.
    EXPECT_EQ(mapAt(maps, 14, 4), "R.RR");
}

TEST_F(FrameTest, ScannerReportsMarkedNonNullSlotsAndTheSyncObject) {
    FakeFrame f(m, 3, 4, 2);
    f.locals[0] = 0x1000;
    f.locals[1] = 5;
    f.locals[2] = 0; // null: never reported
    f.stack[0] = 0x2000;
    f.stack[1] = 7;
    // The sync object is not part of the map, yet the scanner has to report it along with the
    // marked slots.
    f.frame->syncObject = 0x3000;
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    std::vector<QORWord*> want = {&f.locals[0], &f.stack[0], &f.frame->syncObject};
    // The list puts the operand slot ahead of the sync object, which lies lower in the frame, so
    // it needs sorting like the result of scan().
    std::sort(want.begin(), want.end());
    EXPECT_EQ(scan(ee(), f), want);
}

TEST_F(FrameTest, ThrowPointInsideTryUsesTheHandlerLocals) {
    FakeFrame f(m, 3, 8, 4);
    f.frame->header.flags = QOR_FRAME_FLAG_AT_THROW;
    f.locals[0] = 0x1000;
    f.locals[1] = 5;
    f.locals[2] = 0x4000;
    f.stack[0] = 0x2000; // dead once the handler runs
    f.stack[1] = 9;
    f.stack[2] = 0x5000;
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    int out = -1;
    QORStackMaps* maps = QORstackmapsFind(ee(), m);
    ASSERT_NE(maps, nullptr);
    // The frame stands at 8, but the entry returned is the one for 14, because execution goes on
    // in the handler.
    EXPECT_EQ(QORstackmapForFramePC(ee(), f.frame, QORmethodCode(m), maps, &out), QORstackmapsGetEntry(maps, 14));
    EXPECT_EQ(out, 0);
    // The handler's map also marks one operand slot, for the exception. The frame's old operands
    // are not reported under it: stack[0] and stack[2] stay out although both hold references.
    std::vector<QORWord*> want = {&f.locals[0], &f.locals[2]};
    EXPECT_EQ(scan(ee(), f), want);
}

TEST_F(FrameTest, ThrowPointOutsideTryReportsOnlyTheSyncObject) {
    FakeFrame f(m, 3, 11, 2);
    f.frame->header.flags = QOR_FRAME_FLAG_AT_THROW;
    f.locals[0] = 0x1000;
    f.stack[0] = 0x2000;
    f.frame->syncObject = 0x3000;
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    int out = -1;
    // 11 lies beyond the covered range, so no handler applies. A null entry with out set to 1 says
    // that the frame has no live slots; with out at 0 it means that the map is missing.
    EXPECT_EQ(QORstackmapForFramePC(ee(), f.frame, QORmethodCode(m), QORstackmapsFind(ee(), m), &out), nullptr);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(scan(ee(), f), std::vector<QORWord*>{&f.frame->syncObject});
}

TEST_F(FrameTest, ThrowingThreadsTopFrameIsAThrowPoint) {
    FakeFrame f(m, 3, 11, 2);
    // f lives on the test's own stack, so the real current frame has to be put back before the
    // test ends.
    QORFrame* saved = ee()->javaStack.currentFrame;
    ee()->javaStack.currentFrame = &f.frame->header;
    ee()->throwing = 1;
    EXPECT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    ee()->throwing = 0;
    ee()->javaStack.currentFrame = saved;
    // The same frame and pc, without the throwing flag, now needs an entry at 11, and a pop has
    // none. That shows the earlier success came from the throw.
    EXPECT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 0);
}

TEST_F(FrameTest, PcWithoutEntryHasNoMap) {
    // 9 is a pop between two points, so a record exists for the method but has no entry for this
    // pc.
    FakeFrame f(m, 3, 9, 2);
    EXPECT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 0);
    int out = -1;
    ASSERT_NE(QORstackmapsFind(ee(), m), nullptr);
    EXPECT_EQ(QORstackmapForFramePC(ee(), f.frame, QORmethodCode(m), QORstackmapsFind(ee(), m), &out), nullptr);
    EXPECT_EQ(out, 0);
}

TEST_F(FrameTest, OnDemandOpcodeRecomputesWithConditionalEntries) {
    QORMethodBlock* q = method("()V", 0, 1, 1, {ALOAD_0, QOR_OPC_agetfield_quick, 2, 0, POP, RETURN});
    QORStackMaps* first = QORstackmapsCompute(ee(), q, 0);
    ASSERT_NE(first, nullptr);
    // Without the conditional option the quick field access at 1 gets no entry. The frame below
    // stops exactly there, which forces QORstackmapEnsureForFrame to compute the maps again.
    EXPECT_EQ(QORstackmapsGetEntry(first, 1), nullptr);
    FakeFrame f(q, 1, 1, 1);
    f.locals[0] = 0x1000;
    f.stack[0] = 0x1000;
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    // Looked up anew, because the record in first has been replaced.
    QORStackMaps* again = QORstackmapsFind(ee(), q);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(QORstackmapsGetEntry(again, 1), nullptr);
    EXPECT_EQ(cacheOrder().size(), 1u); // the first record was freed
    std::vector<QORWord*> want = {&f.locals[0], &f.stack[0]};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(scan(ee(), f), want);
}

TEST_F(FrameTest, EnsureMovesKnownMapsToTheFront) {
    FakeFrame f(m, 3, 4, 2);
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    QORStackMaps* maps = QORstackmapsFind(ee(), m);
    QORMethodBlock* other = method("()V", STATIC, 1, 1, {RETURN});
    ASSERT_NE(QORstackmapsCompute(ee(), other, 0), nullptr);
    // The newer record took the head, so the second ensure call has something to move.
    EXPECT_NE(QORstackmapsCacheWords()->head, maps);
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    EXPECT_EQ(QORstackmapsCacheWords()->head, maps);
}

TEST_F(FrameTest, VerifierAcceptsImageObjectsAndRejectsStrayWords) {
    // Both arrays lie outside the heap and start with the same class pointer. Only the image flag
    // in the class word tells an accepted object from a stray address.
    alignas(QORWord) static QORWord imageObject[2];
    alignas(QORWord) static QORWord plainWords[2];
    imageObject[0] = (QORWord)cls | QOR_CLASSWORD_IMAGE;
    plainWords[0] = (QORWord)cls;
    FakeFrame f(m, 3, 4, 2);
    f.locals[0] = (QORWord)imageObject;
    f.stack[0] = (QORWord)imageObject;
    f.stack[1] = 12345; // an int: not marked, not checked
    ASSERT_EQ(QORstackmapEnsureForFrame(ee(), ee(), &f.frame->header), 1);
    const char* problem = nullptr;
    EXPECT_EQ(QORstackmapsVerifyFrame(ee(), f.frame, &problem), 1);
    f.stack[0] = (QORWord)plainWords; // outside the heap and not an image object
    EXPECT_EQ(QORstackmapsVerifyFrame(ee(), f.frame, &problem), 0);
    EXPECT_NE(problem, nullptr);
}

} // namespace
