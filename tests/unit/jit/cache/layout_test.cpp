// The compiled-method layout: stack maps written from records and read back,
// the pc map both ways, the levels of a synthetic frame with inlined methods
// and the scanner of compiled frames.
#include "fixture.h"

#include "runtime/frames.h"

#include <cstdlib>
#include <set>

namespace {

constexpr QORWord W = sizeof(QORWord);

// Allocator passed to QORJITstackMapCapture. The data argument is the test's vector, which
// collects the address of each zeroed block, so the test can free the records in one loop when it
// is done with the list.
void* heapAlloc(void* data, size_t bytes) {
    auto* blocks = (std::vector<void*>*)data;
    void* p = calloc(1, bytes);
    blocks->push_back(p);
    return p;
}

// A set of up to 128 slot numbers with the view the capture call takes. Bit b goes to word b / 32
// at position b % 32, so 40 would be bit 8 of word 1; a number above 127 would fall outside words.
// The view refers to the words of this same object, so a copied Bits would still look at the words
// of its source.
struct Bits {
    uint32_t words[4] = {0, 0, 0, 0};
    QORJITSlotBits view{words, 4};
    Bits(std::initializer_list<unsigned> set) {
        for (unsigned b : set) words[b / 32] |= 1u << (b % 32);
    }
};

// Takes each case through the whole path: capture two records into a list, compare the computed
// size, write the maps into a buffer, find them again by pc and read back slot by slot. The
// expected answer for a slot is worked out from the case's sets and not from the written bytes.
TEST(StackMaps, RecordsRoundTrip) {
    struct Case {
        uint32_t locals, spill;                   // of the frame
        int32_t spillSlots, stackWords, extra;    // of the record
        // Bit numbers start again from 0 in each group, while the written map numbers locals,
        // spill slots and stack words in one run. In the first case stack reference 2 is therefore
        // map slot 4 + 2 + 2 = 8, the last of its 9 slots.
        std::set<unsigned> localRefs, spillInUse, spillRefs, stackRefs;
    } cases[] = {
        {4, 2, 2, 3, 1, {0, 3}, {0, 1}, {1}, {2}},              // 9 slots
        {10, 2, 2, 4, 2, {0, 9}, {0, 1}, {0, 1}, {0, 3}},       // exactly 16: in the entry
        {10, 2, 2, 5, 0, {1}, {1}, {0, 1}, {4}},                // 17: a long map of 2 halfwords
        {30, 4, 3, 20, 5, {0, 17, 29}, {0, 2}, {1, 2}, {0, 19}},// 54 slots
        {3, 0, 0, 0, 0, {}, {}, {}, {}},                        // nothing but locals
        {2, 3, 1, 1, 1, {1}, {0, 1, 2}, {0, 2}, {0}},           // spill slot 2 beyond the record's count
    };
    for (auto& c : cases) {
        std::vector<void*> mem;
        QORJITStackMapList list;
        // A zeroed list is the empty list, which reports -1 as its last pc; the captures below
        // rely on starting from that state.
        memset(&list, 0, sizeof list);
        EXPECT_EQ(QORJITstackMapLastPc(&list), -1);
        Bits lr({}), si({}), sr({}), st({});
        for (unsigned b : c.localRefs) lr.words[b / 32] |= 1u << (b % 32);
        for (unsigned b : c.spillInUse) si.words[b / 32] |= 1u << (b % 32);
        for (unsigned b : c.spillRefs) sr.words[b / 32] |= 1u << (b % 32);
        for (unsigned b : c.stackRefs) st.words[b / 32] |= 1u << (b % 32);
        // Kept because the capture has to combine the in-use set with the record's spill count and
        // reference set, and must do so without writing its result back into the caller's words.
        uint32_t inUseBefore = si.words[0];
        // Two records: one as given, one with no references at all.
        ASSERT_NE(QORJITstackMapCapture(&list, heapAlloc, &mem, 12, &lr.view, c.spillSlots, &si.view, &sr.view,
                                        c.stackWords, &st.view, c.extra), nullptr);
        // Null sets stand for no references. The pc 40 comes after the first record's 12, and the
        // last pc of the list is then 40.
        ASSERT_NE(QORJITstackMapCapture(&list, heapAlloc, &mem, 40, nullptr, 0, nullptr, nullptr, 0, nullptr, 0),
                  nullptr);
        EXPECT_EQ(si.words[0], inUseBefore);  // the register manager's set is not changed
        EXPECT_EQ(QORJITstackMapLastPc(&list), 40);
        EXPECT_EQ(list.count, 2);

        // The slot count takes the spill area of the frame, not the spill count of the record. The
        // last case has 2 locals, 3 frame spill slots and 1 stack word, so 6 slots, although its
        // record counts only 1 spill slot.
        uint32_t w = c.locals + c.spill + (uint32_t)c.stackWords;
        uint32_t w2 = c.locals + c.spill;
        // 4 bytes, 12 more for the two records, and a long map for a record with more than 16
        // slots: one halfword per 16 slots, rounded up, and two further halfwords. With 17 slots
        // that is 2 * (2 + 2) = 8 bytes and 24 in total. In the 54-slot case the second record has
        // 34 slots and is long too, giving 4 + 12 + 12 + 10 = 38.
        uint32_t expected = 4 + 12 + (w > 16 ? 2 * ((w + 15) / 16 + 2) : 0) + (w2 > 16 ? 2 * ((w2 + 15) / 16 + 2) : 0);
        EXPECT_EQ(QORJITstackMapsSize(&list, c.locals, c.spill), expected);

        alignas(8) uint8_t area[512];
        // The filler is not zero, so a reference bit that the writer failed to clear could show up
        // as a wrong slot in the checks below.
        memset(area, 0xcc, sizeof area);
        uint8_t* end = nullptr;
        int32_t needed = 0;
        // Too small a buffer: the size needed is reported.
        ASSERT_EQ(QORJITstackMapsWrite(&list, c.locals, c.spill, area + 1, area + expected, &end, &needed),
                  QOR_JIT_MAPS_BUFFER_TOO_SMALL);
        // The maps would begin at area + 4 after rounding and end at area + 4 + expected, so a
        // limit of area + expected is 4 bytes short. The size reported is that of the maps alone,
        // without the 3 bytes skipped for alignment.
        EXPECT_EQ(needed, (int32_t)expected);
        // The same list is written again after the refusal, which shows that a failed write leaves
        // the records usable for a retry with a larger buffer.
        ASSERT_EQ(QORJITstackMapsWrite(&list, c.locals, c.spill, area + 1, area + sizeof area, &end, &needed),
                  QOR_JIT_CACHE_OK);
        const QORJITStackMaps* maps = list.written;
        ASSERT_EQ((uint8_t*)maps, area + 4);  // rounded up to 4
        EXPECT_EQ(end, area + 4 + expected);
        ASSERT_EQ(maps->count, 2u);
        const QORJITStackMapEntry* e = QORJITstackMapFind(maps, 12);
        ASSERT_NE(e, nullptr);
        // 16 slots still fit in the entry itself. From 17 on the slots field holds the
        // QOR_JIT_LONG_MAP mark in place of a count, so the count has to be read through
        // QORJITstackMapSlots.
        EXPECT_EQ(e->slots == QOR_JIT_LONG_MAP, w > 16) << w;
        EXPECT_EQ(QORJITstackMapSlots(maps, e), w);
        EXPECT_EQ(QORJITstackMapExtra(maps, e), (uint32_t)c.extra);
        // Goes three slots past the end of the map: a slot number outside it must read as no
        // reference and not as a stray bit.
        for (uint32_t i = 0; i < w + 3; i++) {
            bool ref;
            if (i < c.locals)
                ref = c.localRefs.count(i) != 0;
            else if (i < c.locals + c.spill) {
                unsigned s = i - c.locals;
                // A spill slot counts as a reference only if it lies below the record's spill
                // count, is in use and is marked as a reference. In the last case slots 0 and 2
                // are in use and marked, but the count is 1, so only slot 0 qualifies. In the
                // 17-slot case slot 0 is marked but not in use and is left out.
                ref = (int32_t)s < c.spillSlots && c.spillInUse.count(s) && c.spillRefs.count(s);
            } else
                ref = i < w && c.stackRefs.count(i - c.locals - c.spill) != 0;
            EXPECT_EQ(QORJITstackMapIsRef(maps, e, i), ref ? 1 : 0) << "slot " << i << " of " << w;
        }
        const QORJITStackMapEntry* e2 = QORJITstackMapFind(maps, 40);
        ASSERT_NE(e2, nullptr);
        EXPECT_EQ(QORJITstackMapSlots(maps, e2), w2);
        for (uint32_t i = 0; i < w2; i++) EXPECT_EQ(QORJITstackMapIsRef(maps, e2, i), 0);
        // The lookup wants the exact pc: 13 lies between the records at 12 and 40 and finds
        // neither.
        EXPECT_EQ(QORJITstackMapFind(maps, 13), nullptr);
        for (void* p : mem) free(p);
    }
}

// With an empty list the writer neither rounds the start up to 4 nor emits a count. The end stays
// at area + 2, and the null written pointer tells the caller that there are no maps to refer to.
TEST(StackMaps, NoRecordsWriteNothing) {
    QORJITStackMapList list;
    memset(&list, 0, sizeof list);
    uint8_t area[16] = {};
    uint8_t* end = nullptr;
    int32_t needed = 0;
    EXPECT_EQ(QORJITstackMapsWrite(&list, 3, 0, area + 2, area + 4, &end, &needed), QOR_JIT_CACHE_OK);
    EXPECT_EQ(list.written, nullptr);
    EXPECT_EQ(end, area + 2);
    EXPECT_EQ(QORJITstackMapsSize(&list, 3, 0), 0u);
}

// A compiled method in the cache, with its code record, pc map, inlining
// table and stack maps, and a frame of it.
struct LayoutTest : CodeCacheTest {
    // Room for the method info, 64 bytes of bytecode and two exception table entries, which is why
    // build accepts at most two handlers.
    alignas(8) uint8_t codeRecord[sizeof(QORJavaMethodInfo) + 64 + 2 * sizeof(QORExceptionTableEntry)];
    uint8_t* bytecode = nullptr;
    QORJITCompiledMethodHeader* header = nullptr;
    QORWord codeStart = 0;
    // Memory for one frame. The frame begins at stack[12], its ten locals fill stack[2] to
    // stack[11] just below it, and spill slots and stack words follow the frame structure.
    alignas(8) QORWord stack[64];
    QORFrame* frame = nullptr;
    static constexpr unsigned kLocals = 10;
    // A test that needs handlers sets these two members before it calls build, which copies them
    // into the code record.
    QORExceptionTableEntry handlers[2] = {};
    unsigned handlerCount = 0;

    // Builds method 0 with the given pairs and inlining entries.
    void build(std::initializer_list<QORJITPcMapPair> pairs, std::initializer_list<QORJITInliningEntry> entries,
               QORJITStackMapList* maps = nullptr) {
        // The cache has to exist before the buffer is allocated, since the method's block is taken
        // from it.
        makeCache(16384);
        QORJavaMethodInfo* info = (QORJavaMethodInfo*)codeRecord;
        memset(codeRecord, 0, sizeof codeRecord);
        info->codeLength = 64;
        info->exceptionTableLength = (uint16_t)handlerCount;
        memcpy(QORmethodInfoExceptionTable(info), handlers, sizeof(QORExceptionTableEntry) * handlerCount);
        bytecode = codeRecord + sizeof(QORJavaMethodInfo);
        QORMethodBlock* mb = &methods.m[0];
        mb->codeOrNative = (QORWord)codeRecord;
        // An upper bound for what lies in front of the header: the pair count, 4 bytes a pair, the
        // inlining entries, and 24 bytes for the inlining table's head and the rounding. Four
        // pairs without entries reserve 2 + 16 + 8 + 16 = 42 bytes.
        int32_t tables = (int32_t)(2 + 4 * pairs.size() + 8 + sizeof(QORJITInliningEntry) * entries.size() + 16);
        BufferContext bc(ee, 40);
        QORJITContext& buf = bc.c;
        // The buffer must also hold the 200 bytes counted as code and the stack maps placed behind
        // them.
        buf.minimumBufferSize = 512;
        ASSERT_EQ(allocateBuffer(&buf, tables), QOR_JIT_ERROR_NONE);
        uint8_t* p = buf.writePointer;
        QORJITPcMap* map = (QORJITPcMap*)p;
        map->count = (uint16_t)pairs.size();
        memcpy(QORJITpcMapPairs(map), pairs.begin(), 4 * pairs.size());
        // The inlining table starts on an 8-byte boundary. Four pairs take 2 + 16 = 18 bytes, so
        // from an aligned start the table would begin at byte 24.
        p = (uint8_t*)(((QORWord)(p + 2 + 4 * pairs.size()) + 7) & ~(QORWord)7);
        QORJITInliningTable* table = entries.size() ? (QORJITInliningTable*)p : nullptr;
        if (table != nullptr) {
            table->deepestLevel = 2;
            table->count = (uint32_t)entries.size();
            memcpy(QORJITinliningEntries(table), entries.begin(), sizeof(QORJITInliningEntry) * entries.size());
            p = (uint8_t*)(QORJITinliningEntries(table) + entries.size());
        }
        // The header's size is added before rounding up, so the header, which is found by going
        // back from the code start, cannot overlap the tables before it.
        uint8_t* code = (uint8_t*)(((QORWord)p + sizeof(QORJITCompiledMethodHeader) + 7) & ~(QORWord)7);
        header = QORJITcompiledMethodHeader((QORWord)code);
        memset(header, 0, sizeof *header);
        header->method = (QORWord)mb;
        header->locals = kLocals;
        header->useCount = 2;
        header->blockOffset = QORJITheaderOffsetTo(header, buf.codeBlock);
        header->pcMap = QORJITheaderOffsetTo(header, map);
        header->inliningTable = table ? QORJITheaderOffsetTo(header, table) : 0;
        // The 200 bytes are claimed but not filled in, because the tests only calculate with
        // addresses inside the code and do not run it.
        buf.writePointer = code + 200;
        if (maps != nullptr) {
            uint8_t* end = nullptr;
            int32_t needed = 0;
            // The frame is given 2 spill slots here, so map slots 10 and 11 are the spill area and
            // stack words begin at slot 12. The records must have been captured before build is
            // called.
            ASSERT_EQ(QORJITstackMapsWrite(maps, kLocals, 2, buf.writePointer, buf.bufferEnd, &end, &needed),
                      QOR_JIT_CACHE_OK);
            header->stackMaps = QORJITheaderOffsetTo(header, maps->written);
            buf.writePointer = end;
        }
        // Commits after the write pointer has reached its final place, behind the maps if there
        // are some. The buffer context goes at the end of build, but header and tables lie in the
        // cache block and stay readable.
        QORJITcodeCacheCommit(&buf);
        QORJITcodeBlockSetHeaderOffset(buf.codeBlock, header);
        codeStart = (QORWord)code;
        mb->compiledStart = codeStart;
        memset(stack, 0, sizeof stack);
        frame = (QORFrame*)&stack[kLocals + 2];
        frame->prevX = QORframeMakeLink(nullptr, QOR_FRAME_TAG_COMPILED);
        frame->type = QOR_FRAME_COMPILED;
        frame->method = mb;
    }

    // Puts the frame at a code offset. Lookups from a saved pc count from codeStart + 4, so
    // atOffset(50) stores codeStart + 54 and the iterator reports pcOffset 50.
    void atOffset(int32_t off) { ((QORJITCompiledFrame*)frame)->savedPc = codeStart + 4 + (QORWord)off; }
};

TEST_F(LayoutTest, PcMapBothWays) {
    build({{0, 8}, {3, 20}, {5, 20}, {9, 40}}, {});
    QORMethodBlock* mb = &methods.m[0];
    // An address is reduced to its distance from codeStart + 4, and the last pair at or below that
    // distance gives the pc. Distance 39 lies between the pairs at 20 and 40, and of the two pairs
    // at 20 the later one, pc 5, wins.
    struct { QORWord address; int pc; } toJava[] = {
        {codeStart, 0},          // the code start itself: offset 0, in the prologue
        {codeStart + 4 + 4, 0},  // before pc 0's code: the prologue
        {codeStart + 4 + 12, 0},
        {codeStart + 4 + 20, 5}, // equal offsets: the last pair
        {codeStart + 4 + 39, 5},
        {codeStart + 4 + 40, 9},
        {codeStart + 4 + 100, 9},
    };
    for (auto& c : toJava)
        EXPECT_EQ(QORJITpcMapCompiledToJava(mb, c.address), bytecode + c.pc) << c.address - codeStart;
    // Addresses produced from a pc count from codeStart without the 4. The two lookups differ for
    // pc 0 only: a normal entry begins at the code start and so runs the prologue, while on-stack
    // replacement enters at the pair's offset 8.
    struct { int pc; QORWord code, osr; } toCode[] = {
        {0, codeStart, codeStart + 8},
        {3, codeStart + 20, codeStart + 20},
        {9, codeStart + 40, codeStart + 40},
        {7, codeStart, codeStart},  // no pair
    };
    for (auto& c : toCode) {
        EXPECT_EQ(QORJITpcMapJavaToCompiled(mb, bytecode + c.pc), c.code) << c.pc;
        EXPECT_EQ(QORJITpcMapOsrEntry(mb, bytecode + c.pc), c.osr) << c.pc;
    }
    QORMethodBlock other;
    memset(&other, 0, sizeof other);
    EXPECT_EQ(QORJITpcMapCompiledToJava(&other, codeStart), nullptr);  // no compiled code
}

// Here the first pair is for pc 4, so code before its offset 8 cannot be credited to a bytecode.
// In the test above the first pair is for pc 0, and the prologue counts as belonging to it.
TEST_F(LayoutTest, PcBeforeTheFirstPairHasNoBytecode) {
    build({{4, 8}, {6, 16}}, {});
    EXPECT_EQ(QORJITpcMapCompiledToJava(&methods.m[0], codeStart + 4 + 4), nullptr);
    EXPECT_EQ(QORJITpcMapCompiledToJava(&methods.m[0], codeStart + 4 + 8), bytecode + 4);
}

// Method 0 (A, locals 0-2) inlines B at its pc 7 (locals 3-4, lock word 5),
// which inlines C at B's pc 2 (local 6, lock word 7); D is inlined elsewhere.
static QORJITInliningEntry entry(uint16_t start, uint16_t end, QORMethodBlock* m, uint8_t flags, uint16_t first,
                                 uint16_t invokePc, uint16_t words) {
    QORJITInliningEntry e;
    memset(&e, 0, sizeof e);
    e.start = start;
    e.end = end;
    e.method = (QORWord)m;
    e.flags = flags;
    e.firstLocal = first;
    e.invokePc = invokePc;
    // The lock word of an inlined level comes right after its locals: firstLocal 3 with 2 words
    // puts it in local 5, firstLocal 6 with 1 word in local 7.
    e.localWords = words;
    return e;
}

TEST_F(LayoutTest, IteratorWalksInlinedLevelsInnermostFirst) {
    alignas(8) uint8_t bCode[sizeof(QORJavaMethodInfo) + 16] = {};
    // B needs a code record because its current pc is worked out as its bytecode start plus the
    // invokePc of the C entry.
    methods.m[1].codeOrNative = (QORWord)bCode;
    build({{0, 0}, {7, 30}, {8, 80}}, {entry(40, 60, &methods.m[2], 0, 6, 2, 1),
                                       entry(30, 80, &methods.m[1], 0, 3, 7, 2),
                                       entry(100, 120, &methods.m[3], 0, 8, 11, 1)});
    atOffset(50);
    QORWord* local0 = (QORWord*)frame - kLocals;
    QORJITFrameIterator it;
    QORJITframeIterInit(frame, &it);
    EXPECT_EQ(it.pcOffset, 50);
    EXPECT_EQ(it.count, 3);
    // Offset 50 lies in C's range 40 to 60 and B's range 30 to 80, but not in D's. Each outer
    // level gets its pc from the level inside it: B is at its pc 2, where C was invoked, and
    // method 0 at pc 7, where B was. The innermost level has no such source and gives null.
    struct { QORMethodBlock* m; QORWord* locals; QORWord* lock; const uint8_t* pc; int inlined; } levels[] = {
        {&methods.m[2], local0 + 6, local0 + 7, nullptr, 1},
        {&methods.m[1], local0 + 3, local0 + 5, bCode + sizeof(QORJavaMethodInfo) + 2, 1},
        {&methods.m[0], local0, &((QORJITCompiledFrame*)frame)->syncObject, bytecode + 7, 0},
    };
    for (auto& l : levels) {
        ASSERT_EQ(QORJITframeIterNext(&it, 0), 1);
        EXPECT_EQ(QORJITframeIterGetFrame(&it), frame);
        EXPECT_EQ(QORJITframeIterGetMethod(&it), l.m);
        EXPECT_EQ(QORJITframeIterGetLocals(&it), l.locals);
        EXPECT_EQ(QORJITframeIterSyncObjectSlot(&it), l.lock);
        EXPECT_EQ(QORJITframeIterGetJavaPc(&it), l.pc);
        EXPECT_EQ(QORJITframeIterIsInlined(&it), l.inlined);
        EXPECT_EQ(QORJITframeIterAtOutermost(&it), !l.inlined);
    }
    EXPECT_EQ(QORJITframeIterNext(&it, 0), 0);
    EXPECT_EQ(QORJITframeIterNext(&it, 0), 0);

    EXPECT_EQ(QORJITmethodAtCompiledPc(frame), &methods.m[2]);
    atOffset(90);  // outside B and C: the frame's own method, by the pc map
    EXPECT_EQ(QORJITmethodAtCompiledPc(frame), &methods.m[0]);
    QORJITframeIterInit(frame, &it);
    ASSERT_EQ(QORJITframeIterNext(&it, 0), 1);
    EXPECT_EQ(QORJITframeIterAtOutermost(&it), 1);
    // Offset 90 is past the pair at 80, so the map gives pc 8 without help from an inlining entry.
    EXPECT_EQ(QORJITframeIterGetJavaPc(&it), bytecode + 8);
    // Moving the frame to pc 7 stores the pair's own code address, codeStart + 30, without the 4
    // that atOffset adds.
    QORJITframeIterSetJavaPc(&it, bytecode + 7);
    EXPECT_EQ(((QORJITCompiledFrame*)frame)->savedPc, codeStart + 30);
    // The current method of a thread whose top frame this is.
    QORFrame* saved = ee->javaStack.currentFrame;
    ee->javaStack.currentFrame = frame;
    atOffset(45);
    EXPECT_EQ(QORCCMcurrentMethod(ee), &methods.m[2]);
    ee->javaStack.currentFrame = saved;
    // A frame that is not of the compiled type answers with its own method field and needs no code
    // lookup.
    QORJavaFrame interpreted;
    memset(&interpreted, 0, sizeof interpreted);
    interpreted.header.method = &methods.m[5];
    EXPECT_EQ(QORJITmethodAtCompiledPc(&interpreted.header), &methods.m[5]);
}

TEST_F(LayoutTest, SkippingArtificialLevels) {
    build({{0, 0}}, {entry(40, 60, &methods.m[2], QOR_JIT_LEVEL_ARTIFICIAL, 6, 2, 1),
                     entry(30, 80, &methods.m[1], 0, 3, 7, 2)});
    atOffset(50);
    QORJITFrameIterator it;
    QORJITframeIterInit(frame, &it);
    ASSERT_EQ(QORJITframeIterNext(&it, 1), 1);
    EXPECT_EQ(QORJITframeIterGetMethod(&it), &methods.m[1]);
    // The level passed over still hands on where it was invoked, so B's pc remains known although
    // C was not reported.
    EXPECT_EQ(it.invokePc, 2);  // the artificial level passed over
    QORJITframeIterSetFlags(&it, 0x4);
    EXPECT_EQ(QORJITframeIterGetFlags(&it), 0x4);
    QORJITframeIterSetFlags(&it, 0);
    ASSERT_EQ(QORJITframeIterNext(&it, 1), 1);
    EXPECT_EQ(QORJITframeIterAtOutermost(&it), 1);
    EXPECT_EQ(QORJITframeIterNext(&it, 1), 0);
    // An artificial frame yields only its non-artificial inlined levels.
    frame->flags = QOR_FRAME_FLAG_ARTIFICIAL;
    QORJITframeIterInit(frame, &it);
    ASSERT_EQ(QORJITframeIterNext(&it, 1), 1);
    EXPECT_EQ(QORJITframeIterGetMethod(&it), &methods.m[1]);
    // The frame's own level is now artificial as well, so nothing is left after B.
    EXPECT_EQ(QORJITframeIterNext(&it, 1), 0);
    // Without skipping, all three levels.
    QORJITframeIterInit(frame, &it);
    int levels = 0;
    while (QORJITframeIterNext(&it, 0)) levels++;
    EXPECT_EQ(levels, 3);
    // A walk that has ended still stands on the outermost level, whose flags are those of the
    // frame.
    EXPECT_EQ(QORJITframeIterGetFlags(&it), QOR_FRAME_FLAG_ARTIFICIAL);
}

struct Seen {
    std::vector<QORWord*> slots;
};
// The scanner hands over the callbackData of the scan record, not the record itself, so data is
// the Seen that the test stored there.
void record(QORWord* slot, void* data) { ((Seen*)data)->slots.push_back(slot); }

TEST_F(LayoutTest, ScannerVisitsTheMapsReferences) {
    std::vector<void*> mem;
    QORJITStackMapList list;
    memset(&list, 0, sizeof list);
    Bits lr({0, 4, 9}), si({0, 1}), sr({1}), st({0, 2});
    // One of the three stack words is declared as an extra word. It is the outgoing argument,
    // stack word 2, whose treatment depends on the callee.
    ASSERT_NE(QORJITstackMapCapture(&list, heapAlloc, &mem, 50, &lr.view, 2, &si.view, &sr.view, 3, &st.view, 1),
              nullptr);
    build({{0, 0}}, {}, &list);
    atOffset(50);
    QORWord* local0 = (QORWord*)frame - kLocals;
    for (unsigned i = 0; i < kLocals; i++) local0[i] = 0x1000 + i;
    local0[4] = 0;  // a null reference is not visited
    QORWord* words = (QORWord*)((QORJITCompiledFrame*)frame + 1);
    for (unsigned i = 0; i < 5; i++) words[i] = 0x2000 + i;  // spill 0-1, stack 0-2
    QORJavaFrame callee;
    memset(&callee, 0, sizeof callee);
    struct { uint8_t calleeType; bool hasCallee; bool lastStackWord; } cases[] = {
        {QOR_FRAME_JAVA, true, false},        // the callee scans the outgoing argument
        {QOR_FRAME_COMPILED, true, false},
        {QOR_FRAME_TRANSITION, true, true},
        {QOR_FRAME_JNI, true, true},
        {0, false, true},
    };
    for (auto& c : cases) {
        callee.header.type = c.calleeType;
        QORStackScanRecord rec = {ee, c.hasCallee ? &callee.header : nullptr, nullptr};
        Seen seen;
        rec.callbackData = &seen;
        QORJITcompiledFrameScanner(ee, frame, nullptr, record, &rec, nullptr);
        // Locals come first, then spill slots, then stack words. Spill slot 0 is in use but holds
        // no reference, and words[2] is stack word 0.
        std::vector<QORWord*> want = {&local0[0], &local0[9], &words[1], &words[2]};
        if (c.lastStackWord)
            want.push_back(&words[4]);
        EXPECT_EQ(seen.slots, want) << (int)c.calleeType;
    }
    for (void* p : mem) free(p);
}

TEST_F(LayoutTest, ScannerClearsLocalsWhereThereIsNoMap) {
    std::vector<void*> mem;
    QORJITStackMapList list;
    memset(&list, 0, sizeof list);
    // The only map is at offset 20, so the scan at 48 finds none for its own offset.
    Bits lr({0});
    ASSERT_NE(QORJITstackMapCapture(&list, heapAlloc, &mem, 20, &lr.view, 0, nullptr, nullptr, 0, nullptr, 0), nullptr);
    methods.m[1].invokerAndAccess = QOR_METHOD_ACC_SYNCHRONIZED;
    methods.m[0].invokerAndAccess = QOR_METHOD_ACC_SYNCHRONIZED;
    build({{0, 0}, {4, 44}}, {entry(40, 60, &methods.m[1], 0, 3, 7, 2), entry(40, 70, &methods.m[2], 0, 6, 1, 1)},
          &list);
    atOffset(48);  // no map at 48, and no handler covers pc 4
    QORWord* local0 = (QORWord*)frame - kLocals;
    for (unsigned i = 0; i < kLocals; i++) local0[i] = 0x1000 + i;
    ((QORJITCompiledFrame*)frame)->syncObject = 0x3000;
    QORStackScanRecord rec = {ee, nullptr, nullptr};
    Seen seen;
    rec.callbackData = &seen;
    QORJITcompiledFrameScanner(ee, frame, nullptr, record, &rec, nullptr);
    // The locals are cleared but for the lock word of synchronized B (local
    // 5), which stays alive with the frame's own lock.
    for (unsigned i = 0; i < kLocals; i++) EXPECT_EQ(local0[i], i == 5 ? 0x1005u : 0u) << i;
    // Method 0 and B are synchronized and C is not, so C's lock word in local 7 is cleared with
    // the ordinary locals. The inlined lock is visited before the frame's own.
    std::vector<QORWord*> want = {&local0[5], &((QORJITCompiledFrame*)frame)->syncObject};
    EXPECT_EQ(seen.slots, want);
    for (void* p : mem) free(p);
}

}  // namespace

namespace {

TEST_F(LayoutTest, ScannerUsesTheHandlersMapAtAThrow) {
    // pc 4 (code offset 44) throws; the handler at pc 10 (code offset 60)
    // has a map. Synchronized B's range holds the throw but not the handler:
    // B is being left and its lock word stays alive; C's range holds both.
    std::vector<void*> mem;
    QORJITStackMapList list;
    memset(&list, 0, sizeof list);
    Bits lr({1, 8});
    ASSERT_NE(QORJITstackMapCapture(&list, heapAlloc, &mem, 60, &lr.view, 0, nullptr, nullptr, 0, nullptr, 0), nullptr);
    methods.m[1].invokerAndAccess = QOR_METHOD_ACC_SYNCHRONIZED;
    methods.m[2].invokerAndAccess = QOR_METHOD_ACC_SYNCHRONIZED;
    // Covers pc 2 up to 8 with its handler at pc 10. It has to be set before build copies the
    // handlers into the code record.
    handlers[0] = {2, 8, 10, 0};
    handlerCount = 1;
    build({{0, 0}, {4, 44}, {10, 60}}, {entry(40, 50, &methods.m[1], 0, 3, 7, 2), entry(40, 70, &methods.m[2], 0, 6, 1, 1)},
          &list);
    // Offset 48 belongs to the pair at 44, so to pc 4. The handler covering pc 4 is at pc 10,
    // whose code offset is 60, and that is where the map is found.
    atOffset(48);
    QORWord* local0 = (QORWord*)frame - kLocals;
    for (unsigned i = 0; i < kLocals; i++) local0[i] = 0x1000 + i;
    QORStackScanRecord rec = {ee, nullptr, nullptr};
    Seen seen;
    rec.callbackData = &seen;
    QORJITcompiledFrameScanner(ee, frame, nullptr, record, &rec, nullptr);
    // B's lock word (local 5) for being left, then the map's locals 1 and 8.
    std::vector<QORWord*> want = {&local0[5], &local0[1], &local0[8]};
    // C's lock word, local 7, is absent: C is still active at the handler, so only the map
    // decides, and it names locals 1 and 8.
    EXPECT_EQ(seen.slots, want);
    for (unsigned i = 0; i < kLocals; i++) EXPECT_EQ(local0[i], 0x1000u + i) << i;  // nothing cleared
    for (void* p : mem) free(p);
}

}  // namespace
