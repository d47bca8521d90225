// The compiler's working memory (chunk rules and the limit), bit sets and
// lists, the IR constructors' flags and heights, the numbering pass and the
// 32-bit integer folder.
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/jit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A context with its own options, ready for allocation. Errors come back
// as the code QORJITerror stored.
struct Ctx {
    // The destructor at the end of each test's scope destroys c, so pointers taken from its chunks
    // (nodes, bit sets, chunk headers) must not be used after the Ctx goes away.
    QORJITContext c;
    QORJITGlobals jit;
    Ctx(int32_t maxMemory = 1048576) {
        // Options not assigned below are zero, so a test that depends on another option has to set
        // it itself.
        memset(&jit, 0, sizeof jit);
        jit.maxWorkingMemorySize = maxMemory;
        jit.XregisterPhis = 1;
        jit.XregisterLocals = 1;
        QORJITinitContext(&c, nullptr, nullptr, 0);
        // c points at the jit member of this same object. A copied or moved Ctx would still point
        // at the old object's options, so keep it as a plain local.
        c.jit = &jit;
    }
    ~Ctx() { QORJITdestroyContext(&c); }
};

// Runs f under the context's error jump; returns the error code or 1.
template <class F> int run(QORJITContext* c, F f) {
    c->errorCode = QOR_JIT_ERROR_NONE;
    // setjmp returns 0 on the first pass and nonzero when an error jumps back here. The jump
    // target is valid only while run is active, and a jump skips the rest of f, so f should hold
    // no objects whose destructors matter.
    if (setjmp(c->errorJump) != 0) return c->errorCode;
    f();
    return QOR_JIT_ERROR_NONE;
}

int countChunks(const QORJITContext* c) {
    int n = 0;
    // New chunks are linked at the head, so c->chunks is the one currently allocated from and next
    // leads to older ones.
    for (QORJITMemChunk* k = c->chunks; k != nullptr; k = k->next) n++;
    return n;
}

// The rounding unit of the allocator. Expected addresses and totals below are written as multiples
// of it, not as byte counts.
const size_t W = QOR_JIT_MEM_ROUNDING;

// ---- Working memory ---------------------------------------------------------------

TEST(JitWorkingMemory, ChunkRules) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    EXPECT_EQ(countChunks(&x.c), 1);
    QORJITMemChunk* first = x.c.chunks;
    // Preparing the context leaves its first chunk entirely unused, so the offsets checked below
    // start from zero.
    EXPECT_EQ(first->limit - first->free, (ptrdiff_t)QOR_JIT_CHUNK_USABLE_BYTES);
    // Sizes round up to a word; memory is zero-filled.
    uint8_t* a = (uint8_t*)QORJITmemAlloc(&x.c, 0, 1);
    // One byte more than a unit rounds up to 2 * W. The earlier one-byte request took W, so b
    // starts W after a and the free pointer ends 2 * W after b.
    uint8_t* b = (uint8_t*)QORJITmemAlloc(&x.c, 0, W + 1);
    EXPECT_EQ(b - a, (ptrdiff_t)W);
    EXPECT_EQ(first->free - b, (ptrdiff_t)(2 * W));
    for (size_t i = 0; i < 2 * W; i++) EXPECT_EQ(b[i], 0);
    // The total counts rounded sizes, not requested ones: W for the first request plus 2 * W for
    // the second.
    EXPECT_EQ(x.c.workingMemoryTotal, 3 * W);
    // A request of exactly the room left opens a new chunk (the test is strict).
    size_t left = (size_t)(first->limit - first->free);
    uint8_t* c = (uint8_t*)QORJITmemAlloc(&x.c, 0, left);
    EXPECT_EQ(countChunks(&x.c), 2);
    EXPECT_NE(x.c.chunks, first);
    // The data area begins directly after the chunk header, so the first allocation of a new chunk
    // has this address.
    EXPECT_EQ(c, (uint8_t*)(x.c.chunks + 1));
    // One byte less than the room left fits in the current chunk.
    QORJITMemChunk* second = x.c.chunks;
    size_t room = (size_t)(second->limit - second->free);
    // The request is one whole rounding unit short of the room, so its size stays strictly below
    // the room after rounding. In a standard chunk, left was the usable size less 3 * W, so room
    // is 3 * W and this takes 2 * W.
    uint8_t* d = (uint8_t*)QORJITmemAlloc(&x.c, 0, room - W);
    EXPECT_EQ(countChunks(&x.c), 2);
    EXPECT_EQ(d + room - W, second->free);
}

TEST(JitWorkingMemory, BigRequestsGetTheirOwnChunk) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    (void)QORJITmemAlloc(&x.c, 0, 64);
    QORJITMemChunk* first = x.c.chunks;
    uint8_t* big = (uint8_t*)QORJITmemAlloc(&x.c, 7, 8192);
    EXPECT_EQ(countChunks(&x.c), 2);
    // An oversized request gets a chunk cut to its own size, here exactly 8192 bytes of data,
    // instead of the standard usable size.
    EXPECT_EQ(x.c.chunks->limit - (uint8_t*)(x.c.chunks + 1), 8192);
    EXPECT_EQ(big, (uint8_t*)(x.c.chunks + 1));
    // Checks the last byte, so zero-filling must reach the end of an oversized chunk too.
    EXPECT_EQ(big[8191], 0);
    // The chunk is full; the rest of the first one is abandoned.
    (void)QORJITmemAlloc(&x.c, 0, 8);
    EXPECT_EQ(countChunks(&x.c), 3);
    EXPECT_NE(x.c.chunks->next->next, nullptr);
    // From the head, the chain runs newest chunk, big chunk, first chunk. The first had space left
    // after 64 bytes, yet the small request did not go back to it.
    EXPECT_EQ(x.c.chunks->next->next, first);
    EXPECT_EQ(x.c.chunks->limit - (uint8_t*)(x.c.chunks + 1), (ptrdiff_t)QOR_JIT_CHUNK_USABLE_BYTES);
}

// One allocation against one limit. The two depth fields are copied into the context before the
// allocation, and expected is the code run returns, where 1 means no error.
struct LimitCase {
    const char* name;
    int32_t maxMemory;
    int kind;
    size_t size;
    int32_t deepest;
    int32_t depthLimit;
    int expected;
};

TEST(JitWorkingMemory, Limit) {
    // The first row asks for 64 bytes under a limit of 64, so reaching the limit exactly still
    // succeeds. Past the limit, the code is 6 when both the deepest inlining and the depth limit
    // are nonzero, and 2 when either is 0. Kind 9 is not counted, so 64 bytes under a limit of 32
    // pass.
    const LimitCase cases[] = {
        {"below the limit", 64, 0, 64, 0, 12, 1},
        {"over, no inlining used", 32, 0, 64, 0, 12, 2},
        {"over, inlining used", 32, 1, 64, 2, 12, 6},
        {"over, inlining used but depth limit 0", 32, 8, 64, 2, 0, 2},
        {"uncounted kind never ends the attempt", 32, 9, 64, 0, 12, 1},
    };
    for (const LimitCase& k : cases) {
        Ctx x(k.maxMemory);
        // Preparing succeeds even with a limit of 32, because the chunk itself is not charged to
        // the limit, only the requests served from it.
        ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1) << k.name;
        x.c.deepestInlining = k.deepest;
        x.c.inliningDepthLimit = k.depthLimit;
        // On failure the allocator does not return but jumps back into run. A new Ctx per row
        // keeps one row's total and error state out of the next.
        EXPECT_EQ(run(&x.c, [&] { (void)QORJITmemAlloc(&x.c, k.kind, k.size); }), k.expected) << k.name;
    }
}

// ---- Bit sets --------------------------------------------------------------------------

TEST(JitBitSet, AddGrowsToTwiceTheWordsNeeded) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITBitSet* s = QORJITbitSetNew(&x.c);
    EXPECT_EQ(s->wordCount, 1);
    EXPECT_EQ(s->capacity, 1);
    // A new set uses the word stored inside the set itself, so words points into the object.
    // Copying the struct by plain assignment would leave words pointing at the source.
    EXPECT_EQ(s->words, &s->inlineWord);
    // Bit 31 is the last bit of word 0, so it still fits in the inline word and nothing grows.
    QORJITbitSetAdd(&x.c, s, 31);
    EXPECT_EQ(s->words, &s->inlineWord);
    QORJITbitSetAdd(&x.c, s, 70); // word 2: three words needed
    EXPECT_EQ(s->wordCount, 3);
    // Bit 70 needs 70 / 32 + 1 = 3 words, and the capacity is set to twice that. wordCount covers
    // only the words in use.
    EXPECT_EQ(s->capacity, 6);
    // Bit 31 was set while the set still used its inline word, so this shows that growing carries
    // the old contents over.
    EXPECT_EQ(s->words[0], 0x80000000u);
    EXPECT_EQ(s->words[1], 0u);
    // Bit 70 is bit 70 - 64 = 6 of word 2.
    EXPECT_EQ(s->words[2], 1u << 6);
    EXPECT_TRUE(QORJITbitSetHas(s, 70));
    EXPECT_FALSE(QORJITbitSetHas(s, 69));
    // Bit 1000 lies in word 31, beyond the three words in use. Asking for it is allowed and
    // answers false.
    EXPECT_FALSE(QORJITbitSetHas(s, 1000));
    QORJITbitSetClear(&x.c, s);
    // Clearing shrinks the set back to one word as well as zeroing it.
    EXPECT_EQ(s->wordCount, 1);
    EXPECT_FALSE(QORJITbitSetHas(s, 31));
}

struct PrefixCase {
    int32_t nbits;
    uint16_t words;
    uint32_t w0, w1;
};

TEST(JitBitSet, CopyPrefix) {
    // The source holds bits 0, 2 and 28 to 31 in word 0 (0xf0000005) and bits 32, 33 and 40 in
    // word 1 (0x103). A prefix of 4 keeps bits 0 and 2, giving 0x5. A prefix of 40 keeps the low 8
    // bits of word 1, so bit 40 itself falls out and 0x3 remains. Zero and negative lengths give a
    // single zero word.
    const PrefixCase cases[] = {
        {0, 1, 0, 0},
        {-5, 1, 0, 0},
        {4, 1, 0x5, 0},
        {32, 1, 0xf0000005u, 0},
        {40, 2, 0xf0000005u, 0x3},
        {64, 2, 0xf0000005u, 0x103},
        {200, 2, 0xf0000005u, 0x103}, // truncated to the source's two words
    };
    for (const PrefixCase& k : cases) {
        Ctx x;
        ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
        QORJITBitSet* src = QORJITbitSetNew(&x.c);
        for (uint32_t b : {0u, 2u, 28u, 29u, 30u, 31u, 32u, 33u, 40u}) QORJITbitSetAdd(&x.c, src, b);
        src->wordCount = 2; // the add grew the capacity; use two words
        QORJITBitSet* dst = QORJITbitSetNew(&x.c);
        // Bit 100 makes the destination four words long beforehand, so the copy must also shrink
        // it and leave no old bits behind.
        QORJITbitSetAdd(&x.c, dst, 100);
        QORJITbitSetCopyPrefix(&x.c, dst, src, k.nbits);
        EXPECT_EQ(dst->wordCount, k.words) << k.nbits;
        EXPECT_EQ(dst->words[0], k.w0) << k.nbits;
        // With one word in use, words[1] is not part of the set and its content means nothing.
        if (k.words > 1) {
            EXPECT_EQ(dst->words[1], k.w1) << k.nbits;
        }
    }
}

TEST(JitBitSet, IntersectTruncatesAndReportsChange) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITBitSet* a = QORJITbitSetNew(&x.c);
    QORJITBitSet* b = QORJITbitSetNew(&x.c);
    QORJITbitSetAdd(&x.c, a, 1);
    QORJITbitSetAdd(&x.c, a, 3);
    QORJITbitSetAdd(&x.c, b, 1);
    QORJITbitSetAdd(&x.c, b, 3);
    QORJITbitSetAdd(&x.c, b, 40);
    // A set may also live in caller storage, but then it must go through QORJITbitSetInit before
    // use, as QORJITbitSetNew is not involved.
    QORJITBitSet copy;
    QORJITbitSetInit(&x.c, &copy);
    QORJITbitSetCopy(&x.c, &copy, a);
    // {1, 3} intersected with {1, 3, 40} stays {1, 3}. Extra words on the right-hand side do not
    // count as a change.
    EXPECT_EQ(QORJITbitSetIntersectChanged(&copy, b), 0);
    // Added after the copy was taken, so a now has two words while copy still holds {1, 3} in one.
    QORJITbitSetAdd(&x.c, a, 35);
    EXPECT_EQ(a->wordCount, 2);
    QORJITbitSetIntersect(&x.c, b, &copy); // b has two words, copy one
    EXPECT_EQ(b->wordCount, 1);
    EXPECT_FALSE(QORJITbitSetHas(b, 40));
    EXPECT_EQ(QORJITbitSetIntersectChanged(a, b), 1); // bit 35 lost with the word
    EXPECT_EQ(a->wordCount, 1);
    QORJITbitSetRemove(b, 3);
    // Both sets have one word now, so the change must come from the bits: a goes from 0xa to 0x2
    // as bit 3 drops out.
    EXPECT_EQ(QORJITbitSetIntersectChanged(a, b), 1);
    EXPECT_EQ(a->words[0], 0x2u);
}

// ---- Lists ------------------------------------------------------------------------------

struct Item {
    // The link must stay the first member, because listText casts a cell pointer straight to Item.
    QORJITListCell link;
    int value;
};

// Walks the list forward and joins the values, adding a mark wherever a back link, the last
// pointer or the count disagrees with the walk. A result of plain digits therefore proves the
// whole list consistent, not just its order.
std::string listText(const QORJITList& l) {
    std::string s;
    int n = 0;
    const QORJITListCell* prev = nullptr;
    for (QORJITListCell* c = l.first; c != nullptr; c = c->next) {
        if (c->previous != prev) s += "!";
        s += std::to_string(((Item*)c)->value);
        prev = c;
        n++;
    }
    if (l.last != prev) s += "!last";
    if (n != l.count) s += "!count";
    return s;
}

TEST(JitList, Operations) {
    // The context is not prepared here: the cells live in the array below, and the lists only link
    // them and never own them.
    Ctx x;
    Item it[8];
    for (int i = 0; i < 8; i++) it[i] = Item{{nullptr, nullptr}, i};
    QORJITList a{}, b{};
    QORJITlistAppend2(&x.c, &a, &it[1].link);
    QORJITlistAppend2(&x.c, &a, &it[2].link);
    QORJITlistPrepend(&a, &it[0].link);
    EXPECT_EQ(listText(a), "012");
    // The result is 1 when the new cell becomes the last one and 0 when it lands in the middle.
    EXPECT_EQ(QORJITlistInsertAfter(&x.c, &a, &it[2].link, &it[3].link), 1);
    EXPECT_EQ(QORJITlistInsertAfter(&x.c, &a, &it[0].link, &it[4].link), 0);
    EXPECT_EQ(listText(a), "04123");
    // The three removals take a middle cell, then the first, then the last, so each end pointer
    // has to be updated once.
    QORJITlistRemove(&x.c, &a, &it[4].link);
    QORJITlistRemove(&x.c, &a, &it[0].link);
    QORJITlistRemove(&x.c, &a, &it[3].link);
    EXPECT_EQ(listText(a), "12");
    QORJITlistAppend2(&x.c, &b, &it[5].link);
    QORJITlistAppend2(&x.c, &b, &it[6].link);
    // The whole of b goes in behind cell 1, and b is left empty and ready for reuse.
    QORJITlistSpliceAfter(&x.c, &a, &it[1].link, &b);
    EXPECT_EQ(listText(a), "1562");
    EXPECT_EQ(listText(b), "");
    QORJITlistAppend2(&x.c, &b, &it[7].link);
    // A null position means the front of the list.
    QORJITlistSpliceAfter(&x.c, &a, nullptr, &b);
    EXPECT_EQ(listText(a), "71562");
    // Cell 0 was removed from a earlier. A cell has one pair of links, so it can be in one list at
    // a time.
    QORJITlistAppend2(&x.c, &b, &it[0].link);
    QORJITlistConcat(&x.c, &a, &b);
    EXPECT_EQ(listText(a), "715620");
    QORJITlistConcat(&x.c, &a, &b); // empty: nothing changes
    EXPECT_EQ(listText(a), "715620");
    QORJITlistClear(&x.c, &a);
    EXPECT_EQ(listText(a), "");
}

// ---- IR constructors --------------------------------------------------------------------

uint16_t T(unsigned op, unsigned type) { return QORJITirTag(op, QORJITirOpShape(op), type); }

TEST(JitIR, ConstructorFlagsAndHeights) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITContext* c = &x.c;
    QORJITIRNode* k = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), -7);
    EXPECT_EQ(k->flags, QOR_JIT_NODE_ANCHORED);
    EXPECT_EQ(QORJITirValue(k), -7);
    EXPECT_EQ(k->height, 1);
    QORJITIRNode* local = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 11), 300);
    EXPECT_EQ(local->flags, 0);
    EXPECT_EQ(QORJITirIndex(local), 300);
    // This leaf packs an index and a separate byte, 5 and 1 here, and leaves operand2 zero.
    QORJITIRNode* used = QORJITirNewIndexedLeaf(c, T(QOR_JIT_OP_USED, 6), 5, 1);
    EXPECT_EQ(QORJITirIndex(used), 5);
    EXPECT_EQ(QORJITirIndexByte(used), 1);
    EXPECT_EQ(used->operand2, 0u);
    EXPECT_EQ(used->flags, QOR_JIT_NODE_ANCHORED);
    EXPECT_EQ(QORJITirNewEffectIndexLeaf(c, T(QOR_JIT_OP_MAP_PC, 0), 12)->flags, QOR_JIT_NODE_EFFECT);
    EXPECT_EQ(QORJITirNewDataNode(c, T(QOR_JIT_OP_GOTO, 0), 0)->flags, QOR_JIT_NODE_EFFECT);
    // An effect leaf that is not anchored passes 0x4 up; a may-throw node 0x8.
    QORJITIRNode* exc = QORJITirNewNullaryNode(c, T(QOR_JIT_OP_EXCEPTION_OBJECT, 11));
    // The flags are set by hand so that the next constructor meets both an effect and a pending
    // null check on its operand.
    exc->flags = QOR_JIT_NODE_EFFECT | QOR_JIT_NODE_PENDING_NULLCHECK;
    QORJITIRNode* len = QORJITirNewUnary(c, T(QOR_JIT_OP_ALENGTH, 3), exc);
    EXPECT_EQ(len->flags, QOR_JIT_NODE_EFFECT | QOR_JIT_NODE_MAY_THROW);
    EXPECT_EQ(exc->flags, QOR_JIT_NODE_EFFECT); // the mark is consumed once
    EXPECT_EQ(len->height, 2);
    QORJITIRNode* add = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), len, k);
    // k is anchored and passes nothing up, so these flags come from len alone. The height is one
    // more than the taller operand: 2 + 1 = 3.
    EXPECT_EQ(add->flags, QOR_JIT_NODE_EFFECTS);
    EXPECT_EQ(add->height, 3);
    // Anchored operands pass nothing.
    len->flags |= QOR_JIT_NODE_ANCHORED;
    QORJITIRNode* add2 = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), k, len);
    EXPECT_EQ(add2->flags, 0);
    QORJITIRNode* bc = QORJITirNewBoundsCheck(c, k, local);
    EXPECT_EQ(bc->tag, 0x41b3);
    // Neither operand passes a flag up (k is anchored, local has none), so the may-throw bit comes
    // from the constructor itself.
    EXPECT_TRUE(bc->flags & QOR_JIT_NODE_MAY_THROW);
    // DEFINE_VALUE: effect, consumes the left operand's mark, height from the left.
    QORJITIRNode* obj = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 11), 1);
    obj->flags = QOR_JIT_NODE_PENDING_NULLCHECK;
    QORJITIRNode* def = QORJITirNewBinaryEffectNode(c, T(QOR_JIT_OP_DEFINE_VALUE, 11), obj, add);
    EXPECT_EQ(def->flags, QOR_JIT_NODE_EFFECTS);
    EXPECT_EQ(obj->flags, 0);
    // The height is that of obj, 1, plus one. The right operand add has height 3 and is ignored,
    // unlike in an ordinary binary node.
    EXPECT_EQ(def->height, 2);
    // RESOLVE_REF over a resolution-kind constant.
    int32_t before = c->codeSizeEstimate;
    // The value 17 goes into a constant made as the left operand, whose tag carries the kind 12,
    // while 0x5 is kept in the node's own unary bits. Building it also adds 64 to the code size
    // estimate.
    QORJITIRNode* res = QORJITirNewResolveNode(c, 17, 0x5, 12);
    EXPECT_EQ(res->tag, 0x3970);
    EXPECT_EQ(QORJITirUnaryBits(res), 0x5);
    EXPECT_TRUE(res->flags & QOR_JIT_NODE_MAY_THROW);
    EXPECT_EQ(QORJITirLeft(res)->tag, 12 << 8);
    EXPECT_EQ(QORJITirValue(QORJITirLeft(res)), 17);
    EXPECT_EQ(c->codeSizeEstimate, before + 64);
    // Branch and switches.
    QORJITBranchNode* br = QORJITirNewBranch(c, add, k, 3, QOR_JIT_COND_NE, nullptr, 0);
    EXPECT_EQ(br->node.tag, 0x64c3);
    EXPECT_EQ(br->node.flags, QOR_JIT_NODE_EFFECTS);
    EXPECT_EQ(br->node.height, 4);
    EXPECT_EQ(br->condition, QOR_JIT_COND_NE);
    // The bounds 3 and 1 describe an empty range, which gives a count of 0 and not a negative
    // number. The anchored key adds nothing, so only the switch's own effect flag is set.
    QORJITTableSwitchNode* ts = QORJITirNewTableSwitch(c, 3, 1, k, nullptr);
    EXPECT_EQ(ts->node.tag, 0x66a0);
    EXPECT_EQ(ts->count, 0);
    EXPECT_EQ(ts->node.flags, QOR_JIT_NODE_EFFECT);
    QORJITIRNode* key = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 0);
    key->flags = QOR_JIT_NODE_PENDING_NULLCHECK;
    QORJITLookupSwitchNode* ls = QORJITirNewLookupSwitch(c, nullptr, key, 2);
    EXPECT_EQ(ls->node.tag, 0x6590);
    // Compared with the table switch above, the extra flag stems from the null-check mark on the
    // key.
    EXPECT_EQ(ls->node.flags, QOR_JIT_NODE_EFFECTS);
    EXPECT_EQ(ls->node.height, 2);
    EXPECT_EQ(ls->count, 2);
}

TEST(JitIR, OperandReplacementKeepsBitsAndFixesHeight) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITContext* c = &x.c;
    QORJITIRNode* k = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 1);
    QORJITIRNode* l = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 0);
    l->flags = QOR_JIT_NODE_EFFECT;
    QORJITIRNode* neg = QORJITirNewUnary(c, T(QOR_JIT_OP_NEG, 3), l);
    QORJITIRNode* deep = QORJITirNewUnary(c, T(QOR_JIT_OP_NEG, 3), neg);
    QORJITIRNode* add = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), deep, k);
    // Heights build up from the leaf: l is 1, neg 2, deep 3, add 4.
    EXPECT_EQ(add->height, 4);
    QORJITirReplaceLeftOperand(c, add, k);
    // The height is computed afresh from the current operands, both of height 1 now, so it can go
    // down as well as up.
    EXPECT_EQ(add->height, 2);
    EXPECT_EQ(add->flags, QOR_JIT_NODE_EFFECT); // bits are never removed
    QORJITirReplaceRightOperand(c, add, neg);
    EXPECT_EQ(add->height, 3);
    // The same call serves a unary node, whose single operand is the left one.
    QORJITirReplaceLeftOperand(c, neg, k);
    EXPECT_EQ(neg->height, 2);
}

// ---- Numbering --------------------------------------------------------------------------

TEST(JitIR, NumberingSharesAValueUsedTwice) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITContext* c = &x.c;
    QORJITBlock block{};
    QORJITIRNode* local = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 4);
    QORJITIRNode* k = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 2);
    // Both operands are the same node object. Sharing is found by reaching one node twice, not by
    // comparing equal trees.
    QORJITIRNode* mul = QORJITirNewBinary(c, T(QOR_JIT_OP_MUL, 3), local, local);
    QORJITIRNode* add = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), mul, k);
    QORJITIRNode* sub = QORJITirNewBinary(c, T(QOR_JIT_OP_SUB, 3), add, k);
    // Appending the root is what runs the numbering. Tags, reference counts and heights are
    // checked only after this call.
    QORJITRootCell* cell = QORJITirAppendRoot(c, &block, sub);
    EXPECT_EQ(cell->node, sub);
    EXPECT_EQ(block.roots.count, 1);
    // The LOCAL reached twice became IDENT32 over a copy; its height is 1.
    EXPECT_EQ(local->tag, QORJITirTag(QOR_JIT_OP_IDENT, QOR_JIT_SHAPE_UNARY, 3));
    EXPECT_EQ(local->tag, 0x3773);
    EXPECT_EQ(local->height, 1);
    EXPECT_EQ(local->refCount, 2);
    // The node is rewritten in place: local keeps its address and becomes the IDENT, while the
    // original operation moves to a new node below it. Both operand pointers in mul thus see the
    // shared value without being patched.
    QORJITIRNode* copy = QORJITirLeft(local);
    EXPECT_EQ(copy->tag, T(QOR_JIT_OP_LOCAL, 3));
    EXPECT_EQ(QORJITirIndex(copy), 4);
    EXPECT_EQ(copy->refCount, 1);
    EXPECT_TRUE(copy->flags & QOR_JIT_NODE_NUMBERED);
    // A constant used twice stays a constant.
    EXPECT_EQ(k->tag, T(QOR_JIT_OP_ICONST_32, 3));
    EXPECT_EQ(k->refCount, 2);
    for (QORJITIRNode* n : {sub, add, mul}) {
        EXPECT_EQ(n->flags & 0x21, 0x21);
        EXPECT_EQ(n->refCount, 1);
    }
    // The IDENT counts as height 1, then mul is 2, add 3 and sub 4.
    EXPECT_EQ(sub->height, 4);
    EXPECT_GE(c->maxTreeHeight, 4);
    // A second root over the same multiply shares it too.
    QORJITIRNode* neg = QORJITirNewUnary(c, T(QOR_JIT_OP_NEG, 3), mul);
    (void)QORJITirAppendRoot(c, &block, neg);
    // mul had one use under the first root, so it was left as a MUL then. The second root reaches
    // it again and turns it into an IDENT at that point.
    EXPECT_EQ(QORJITirOp(mul), QOR_JIT_OP_IDENT);
    QORJITIRNode* mulCopy = QORJITirLeft(mul);
    EXPECT_EQ(QORJITirOp(mulCopy), QOR_JIT_OP_MUL);
    EXPECT_EQ(QORJITirLeft(mulCopy), local);
    EXPECT_EQ(QORJITirRight(mulCopy), local);
    EXPECT_EQ(local->refCount, 2); // the copy's subtree is not walked again
    // When built, neg had height 3 over the multiply. Numbering recomputes it over the IDENT of
    // height 1, which gives 2.
    EXPECT_EQ(neg->height, 2);
}

// A value used twice keeps its register marks on the copy under the IDENT,
// where the register manager meets the LOCAL read.
TEST(JitIR, NumberingMovesRegisterMarksToTheSharedCopy) {
    struct Case {
        const char* name;
        unsigned op;
        uint8_t registerPassing;
        int16_t preferredRegister;
    } const cases[] = {
        {"a LOCAL read with the translator's mark and record count", QOR_JIT_OP_LOCAL, 3, 2},
        {"a LOCAL read marked at the block's first record", QOR_JIT_OP_LOCAL, 3, 0},
        {"a value with a register hint", QOR_JIT_OP_NEG, 1, 7},
        {"an unmarked LOCAL read", QOR_JIT_OP_LOCAL, 0, 0},
    };
    for (const Case& k : cases) {
        Ctx x;
        ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
        QORJITContext* c = &x.c;
        QORJITBlock block{};
        QORJITIRNode* value = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 5);
        if (k.op == QOR_JIT_OP_NEG) value = QORJITirNewUnary(c, T(QOR_JIT_OP_NEG, 3), value);
        // The marks must be set before the root is appended, since that call creates the copy they
        // have to move to.
        value->registerPassing = k.registerPassing;
        value->preferredRegister = k.preferredRegister;
        (void)QORJITirAppendRoot(c, &block, QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), value, value));
        // Asserted, not just expected: the checks below read the left operand as the copy, which
        // only holds once value is an IDENT.
        ASSERT_EQ(QORJITirOp(value), QOR_JIT_OP_IDENT) << k.name;
        QORJITIRNode* copy = QORJITirLeft(value);
        EXPECT_EQ(QORJITirOp(copy), k.op) << k.name;
        EXPECT_EQ(copy->registerPassing, k.registerPassing) << k.name;
        EXPECT_EQ(copy->preferredRegister, k.preferredRegister) << k.name;
    }
}

TEST(JitIR, NumberingDeepTreesWithoutRecursion) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITContext* c = &x.c;
    QORJITBlock block{};
    // A right-leaning chain 200 deep (more than the 64 native-stack entries).
    QORJITIRNode* n = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 0);
    // Every step makes its own LOCAL node, so none is reached twice and no IDENT shortens the
    // chain. The height is 1 for the constant plus 200.
    for (int i = 0; i < 200; i++)
        n = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), (uint16_t)i), n);
    EXPECT_EQ(n->height, 201);
    (void)QORJITirAppendRoot(c, &block, n);
    EXPECT_EQ(n->height, 201);
    int numbered = 0;
    // Follows the right operands down to the constant, which ends the loop because it is not
    // binary. A count of 200 means the pass reached the left leaf at every depth.
    for (QORJITIRNode* p = n; QORJITirShape(p) == QOR_JIT_SHAPE_BINARY; p = QORJITirRight(p))
        numbered += (QORJITirLeft(p)->flags & QOR_JIT_NODE_NUMBERED) != 0;
    EXPECT_EQ(numbered, 200);
}

// ---- Folding -----------------------------------------------------------------------------

struct FoldCase {
    const char* name;
    unsigned outerOp;
    unsigned innerOp;  // 0: x op c; else (x innerOp c1) outerOp c
    int32_t c1, c;
    const char* expect; // "x", "const N", "x OP N", "same"
};

// Turns a fold result into text. The "x OP N" form needs the original node back with x directly on
// its left, so for nested input it proves that the outer node was reused and the inner one
// bypassed. "same" means the original came back with its inner operation still in place.
std::string describe(QORJITIRNode* r, QORJITIRNode* x, QORJITIRNode* original) {
    if (r == x) return "x";
    if (QORJITirOp(r) == QOR_JIT_OP_ICONST_32) return "const " + std::to_string(QORJITirValue(r));
    if (r == original && QORJITirLeft(r) == x && QORJITirOp(QORJITirRight(r)) == QOR_JIT_OP_ICONST_32)
        return std::string("x ") + QORJITirOpName(QORJITirOp(r)) + " " + std::to_string(QORJITirValue(QORJITirRight(r)));
    if (r == original) return "same";
    return "other";
}

TEST(JitIR, FoldIntArithmetic) {
    // Nested rows merge the two constants: 3 + 4 = 7 for ADD and also for SUB, 0xff & 0x0f = 15, 7
    // ^ 5 = 2. The merged constant is then simplified again, so 1 | -2 = -1 gives a constant and 3
    // + -3 = 0 gives x. Different inner and outer operators, as in (x+3)-4, are not merged.
    const FoldCase cases[] = {
        {"x+0", QOR_JIT_OP_ADD, 0, 0, 0, "x"},
        {"x+5", QOR_JIT_OP_ADD, 0, 0, 5, "x ADD 5"},
        {"(x+3)+-3", QOR_JIT_OP_ADD, QOR_JIT_OP_ADD, 3, -3, "x"},
        {"(x+3)+4", QOR_JIT_OP_ADD, QOR_JIT_OP_ADD, 3, 4, "x ADD 7"},
        {"x-0", QOR_JIT_OP_SUB, 0, 0, 0, "x"},
        {"(x-3)-4", QOR_JIT_OP_SUB, QOR_JIT_OP_SUB, 3, 4, "x SUB 7"},
        {"(x-3)--3", QOR_JIT_OP_SUB, QOR_JIT_OP_SUB, 3, -3, "x"},
        {"(x+3)-4 is left", QOR_JIT_OP_SUB, QOR_JIT_OP_ADD, 3, 4, "same"},
        {"x*0", QOR_JIT_OP_MUL, 0, 0, 0, "const 0"},
        {"x*1", QOR_JIT_OP_MUL, 0, 0, 1, "x"},
        {"(x*3)*5", QOR_JIT_OP_MUL, QOR_JIT_OP_MUL, 3, 5, "x MUL 15"},
        {"(x*0x10000)*0x10000 wraps to 0", QOR_JIT_OP_MUL, QOR_JIT_OP_MUL, 0x10000, 0x10000, "const 0"},
        {"x&0", QOR_JIT_OP_AND, 0, 0, 0, "const 0"},
        {"(x&0xf0)&0x0f", QOR_JIT_OP_AND, QOR_JIT_OP_AND, 0xf0, 0x0f, "const 0"},
        {"(x&0xff)&0x0f", QOR_JIT_OP_AND, QOR_JIT_OP_AND, 0xff, 0x0f, "x AND 15"},
        {"x|0", QOR_JIT_OP_OR, 0, 0, 0, "x"},
        {"(x|1)|-2", QOR_JIT_OP_OR, QOR_JIT_OP_OR, 1, -2, "const -1"},
        {"(x|1)|2", QOR_JIT_OP_OR, QOR_JIT_OP_OR, 1, 2, "x OR 3"},
        {"x^0", QOR_JIT_OP_XOR, 0, 0, 0, "x"},
        {"(x^7)^7", QOR_JIT_OP_XOR, QOR_JIT_OP_XOR, 7, 7, "x"},
        {"(x^7)^5", QOR_JIT_OP_XOR, QOR_JIT_OP_XOR, 7, 5, "x XOR 2"},
    };
    for (const FoldCase& k : cases) {
        Ctx x;
        ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
        QORJITContext* c = &x.c;
        QORJITIRNode* v = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 1);
        // Anchored operands pass no flags up, so the nodes built over v start without effects that
        // would block folding.
        v->flags = QOR_JIT_NODE_ANCHORED;
        QORJITIRNode* left = v;
        if (k.innerOp != 0)
            left = QORJITirNewBinary(c, T(k.innerOp, 3), v, QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), k.c1));
        QORJITIRNode* node = QORJITirNewBinary(c, T(k.outerOp, 3), left, QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), k.c));
        EXPECT_EQ(describe(QORJITfoldIntArithmetic(c, node), v, node), k.expect) << k.name;
    }
}

TEST(JitIR, FoldSpecialCases) {
    Ctx x;
    ASSERT_EQ(run(&x.c, [&] { QORJITprepareContext(&x.c); }), 1);
    QORJITContext* c = &x.c;
    QORJITIRNode* v = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 1);
    v->flags = QOR_JIT_NODE_ANCHORED;
    QORJITIRNode* k3 = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 3);
    QORJITIRNode* k4 = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 4);
    // x & x and x | x give x, x ^ x gives 0, even for a non-constant x.
    EXPECT_EQ(QORJITfoldIntArithmetic(c, QORJITirNewBinary(c, T(QOR_JIT_OP_AND, 3), v, v)), v);
    EXPECT_EQ(QORJITfoldIntArithmetic(c, QORJITirNewBinary(c, T(QOR_JIT_OP_OR, 3), v, v)), v);
    QORJITIRNode* z = QORJITfoldIntArithmetic(c, QORJITirNewBinary(c, T(QOR_JIT_OP_XOR, 3), v, v));
    EXPECT_EQ(QORJITirOp(z), QOR_JIT_OP_ICONST_32);
    EXPECT_EQ(QORJITirValue(z), 0);
    // Two constants fold, with 32-bit wrap.
    QORJITIRNode* big = QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 0x7fffffff);
    // 0x7fffffff + 4 wraps to 0x80000003, a negative number, without an error.
    QORJITIRNode* s = QORJITfoldIntArithmetic(c, QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), big, k4));
    EXPECT_EQ(QORJITirValue(s), (int32_t)0x80000003u);
    EXPECT_EQ(s->tag, 0x0103);
    EXPECT_EQ(QORJITirValue(QORJITfoldIntArithmetic(c, QORJITirNewBinary(c, T(QOR_JIT_OP_SUB, 3), k3, k4))), -1);
    // A node with an effect is never folded.
    QORJITIRNode* e = QORJITirNewIndexLeaf(c, T(QOR_JIT_OP_LOCAL, 3), 2);
    // Set before the multiply is built, because flags are passed up at construction. Folding e * 0
    // to a constant would lose the effect of e.
    e->flags = QOR_JIT_NODE_EFFECT;
    QORJITIRNode* withEffect = QORJITirNewBinary(c, T(QOR_JIT_OP_MUL, 3), e, QORJITirNewConstant(c, T(QOR_JIT_OP_ICONST_32, 3), 0));
    EXPECT_EQ(QORJITfoldIntArithmetic(c, withEffect), withEffect);
    // Other operators and a constant on the left only are left alone.
    QORJITIRNode* div = QORJITirNewBinary(c, T(QOR_JIT_OP_DIV, 3), v, k4);
    EXPECT_EQ(QORJITfoldIntArithmetic(c, div), div);
    QORJITIRNode* leftOnly = QORJITirNewBinary(c, T(QOR_JIT_OP_ADD, 3), k3, v);
    // The operands are not swapped to bring the constant to the right, so 3 + x comes back as the
    // same node with k3 still on the left.
    EXPECT_EQ(QORJITfoldIntArithmetic(c, leftOnly), leftOnly);
    EXPECT_EQ(QORJITirLeft(leftOnly), k3);
}

} // namespace
