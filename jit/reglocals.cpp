// reglocals.cpp: register-local slots. While a block is translated its first
// reads of locals become its candidates; after the liveness fix-point two
// rebuild passes let a block also carry the locals its successors keep in
// registers, a third lines the slot positions up along edges (pinning the
// positions that agree) and a fourth moves the remaining locals to positions
// the successors leave free.
#include "jit/reglocals.h"

#include "jit/ir.h"

namespace {

typedef QORJITRegisterLocalSlots Slots;

const unsigned kSlots = QOR_JIT_REGISTER_LOCAL_SLOTS;

// The LOCAL a slot entry names (an IDENT is looked through).
QORJITIRNode* localOf(QORJITIRNode* n) {
    while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
    return n != nullptr && QORJITirOp(n) == QOR_JIT_OP_LOCAL ? n : nullptr;
}

// The frame slot of a slot entry, -1 for none.
int32_t frameSlotOf(QORJITIRNode* n) {
    n = localOf(n);
    return n != nullptr ? (int32_t)QORJITirIndex(n) : -1;
}

// The entry of slot t while it is in use, else null.
QORJITIRNode* entryAt(const Slots* s, unsigned t) { return t < s->slotCount ? s->slots[t] : nullptr; }

bool pinnedAt(const Slots* s, unsigned t) { return (s->pinned >> t) & 1; }

void pin(Slots* s, unsigned t) {
    s->pinned = (uint16_t)(s->pinned | 1u << t);
    if (s->slotCount < t + 1) s->slotCount = (uint8_t)(t + 1);
}

void swapSlots(Slots* s, unsigned a, unsigned b) {
    QORJITIRNode* x = s->slots[a];
    s->slots[a] = s->slots[b];
    s->slots[b] = x;
}

int findSlot(const Slots* s, int32_t frameSlot) {
    if (frameSlot < 0) return -1;
    for (unsigned i = 0; i < s->slotCount && i < kSlots; i++)
        if (frameSlotOf(s->slots[i]) == frameSlot) return (int)i;
    return -1;
}

// Adds a local at the end of the slots unless they are full or hold it.
void addLocal(Slots* s, QORJITIRNode* n) {
    int32_t f = frameSlotOf(n);
    if (f < 0 || s->slotCount >= kSlots || findSlot(s, f) >= 0) return;
    s->slots[s->slotCount++] = n;
}

// Whether one of the block's first count ASSIGNs writes frameSlot (a long
// or double written into the slot below covers it too).
bool assignedBefore(const QORJITBlock* b, int32_t frameSlot, unsigned count) {
    if (count > b->localAssignmentCount) count = b->localAssignmentCount;
    for (unsigned j = 0; j < count; j++) {
        QORJITIRNode* dest = QORJITirLeft(b->localAssignments[j]);
        int32_t n = (int32_t)QORJITirIndex(dest);
        if (n == frameSlot || (QORJITirTypeIs64(QORJITirType(dest)) && n + 1 == frameSlot)) return true;
    }
    return false;
}

// The slots of a block with successor records, rebuilt from its own saved
// candidates and the slots of the successors it reaches without a call: a
// successor's local joins unless the block writes it before the edge, or it
// is a reference and a GC point comes first.
void rebuildSlots(QORJITBlock* b) {
    if (b->successorCount == 0) return;
    Slots* s = &b->registerLocalSlots;
    const Slots* own = &b->savedRegisterLocals;
    if (b->phiCount > 0) {
        // Operand-stack values arrive in registers of the same pool.
        s->slotCount = 0;
        s->pinned = 0;
        for (unsigned i = 0; i < kSlots; i++) s->slots[i] = nullptr;
        return;
    }
    unsigned kept = 0;
    while (kept < kSlots && pinnedAt(s, kept)) kept++;
    s->slotCount = (uint8_t)kept;
    unsigned c = 0;
    for (unsigned k = 0; k < b->successorCount; k++) {
        const QORJITSuccessorRecord* r = &b->successorRecords[k];
        if (!r->noCallBefore) continue;
        for (; c < r->slotCount && c < own->slotCount; c++) addLocal(s, own->slots[c]);
        // A copy: the successor may be this block.
        Slots theirs = r->block->registerLocalSlots;
        for (unsigned j = 0; j < theirs.slotCount && j < kSlots; j++) {
            QORJITIRNode* local = localOf(theirs.slots[j]);
            if (local == nullptr || assignedBefore(b, (int32_t)QORJITirIndex(local), r->assignmentCount)) continue;
            if (QORJITirType(local) == QOR_JIT_TYPE_OBJECT && !r->noGcPointBefore) continue;
            addLocal(s, theirs.slots[j]);
        }
    }
    for (; c < own->slotCount; c++) addLocal(s, own->slots[c]);
    for (unsigned i = s->slotCount; i < kSlots; i++) s->slots[i] = nullptr;
}

QORJITBlock* lastBlock(QORJITContext* context) { return (QORJITBlock*)context->blockList.last; }
QORJITBlock* previousBlock(QORJITBlock* b) { return (QORJITBlock*)b->link.previous; }

// Pass 3: each block is aligned with the successors it reaches without a
// call and with the loop heads of the blocks after it that are still open
// (the carried list), and then each of those with the ones after it.
void alignWithSuccessors(QORJITContext* context) {
    enum { kCarried = 12 };
    QORJITBlock* carried[kCarried];
    int carriedCount = 0;
    for (QORJITBlock* b = lastBlock(context); b != nullptr; b = previousBlock(b)) {
        QORJITBlock* list[kCarried + 4];
        int k = 0;
        for (int i = 0; i < carriedCount; i++) list[k++] = carried[i];
        for (int r = (int)b->successorCount - 1; r >= 0; r--)
            if (b->successorRecords[r].noCallBefore) list[k++] = b->successorRecords[r].block;
        QORJITmergePhis(context, b, list, k);
        for (int j = 0; j + 1 < k; j++) QORJITmergePhis(context, list[j], list + j + 1, k - j - 1);
        if (carriedCount > 0 && carried[carriedCount - 1] == b) carriedCount--;
        for (int r = (int)b->successorCount - 1; r >= 0; r--) {
            QORJITBlock* s = b->successorRecords[r].block;
            if (!(s->flags & QOR_JIT_BLOCK_LOOP_HEAD)) continue;
            if (carriedCount < kCarried) carried[carriedCount++] = s;
            else carried[kCarried - 1] = s;
        }
    }
}

// Pass 4: a local of f whose position is not fixed moves to the position
// that stays free in the longest run of f's successors (from the first);
// the successors keep that position free for it.
void placeUnpinned(QORJITBlock* f) {
    Slots* fs = &f->registerLocalSlots;
    for (unsigned s = 0; s < kSlots;) {
        if (pinnedAt(fs, s) || entryAt(fs, s) == nullptr) {
            s++;
            continue;
        }
        int best = -1;
        unsigned bestRun = 0;
        for (unsigned t = 0; t < kSlots; t++) {
            if (pinnedAt(fs, t)) continue;
            unsigned run = 0;
            while (run < f->successorCount && !pinnedAt(&f->successorRecords[run].block->registerLocalSlots, t)) run++;
            if (run > bestRun) {
                best = (int)t;
                bestRun = run;
            }
        }
        if (best < 0) {
            s++;
            continue;
        }
        unsigned t = (unsigned)best;
        swapSlots(fs, s, t);
        pin(fs, t);
        for (unsigned k = 0; k < f->successorCount; k++) {
            QORJITBlock* succ = f->successorRecords[k].block;
            Slots* ss = &succ->registerLocalSlots;
            if (succ->phiCount >= 1 || ss->slotCount == 0) continue;
            if (entryAt(ss, t) == nullptr) {
                pin(ss, t);
                continue;
            }
            for (unsigned u = 0; u < kSlots; u++) {
                if (entryAt(ss, u) != nullptr || pinnedAt(ss, u)) continue;
                ss->slots[u] = ss->slots[t];
                ss->slots[t] = nullptr;
                pin(ss, t);
                if (ss->slotCount < u + 1) ss->slotCount = (uint8_t)(u + 1);
                break;
            }
        }
        // Slot s now holds what t held: examined again.
    }
}

// The score of position t for local n in step 4 of the alignment: the blocks
// of list from r towards the first that leave t free (or hold n there) count
// by their position; the first that keeps something else there ends the
// walk, and costs its position when the block after it also holds that.
int positionScore(QORJITBlock** list, int r, unsigned t, int32_t n) {
    int score = 0;
    for (int j = r; j >= 0; j--) {
        const Slots* bs = &list[j]->registerLocalSlots;
        int position = j + 1;
        if (!pinnedAt(bs, t) || frameSlotOf(entryAt(bs, t)) == n) {
            score += 8 * position;
            continue;
        }
        int32_t other = frameSlotOf(entryAt(bs, t));
        if (j != r && other >= 0 && findSlot(&list[j + 1]->registerLocalSlots, other) >= 0) score -= position;
        break;
    }
    return score;
}

} // namespace

int QORJITfindPhiIndex(const QORJITBlock* block, uint32_t frameSlot) {
    return findSlot(&block->registerLocalSlots, (int32_t)frameSlot);
}

void QORJITmergePhis(QORJITContext* context, QORJITBlock* block, QORJITBlock** list, int count) {
    (void)context;
    Slots* ps = &block->registerLocalSlots;
    for (int r = count - 1; r >= 0; r--) {
        Slots* rs = &list[r]->registerLocalSlots;
        unsigned i = 0;
        while (i < ps->slotCount && i < kSlots) {
            int32_t n = frameSlotOf(ps->slots[i]);
            if (n < 0) {
                i++;
                continue;
            }
            int e = findSlot(rs, n);
            if (e < 0) {
                i++;
                continue;
            }
            unsigned ue = (unsigned)e;
            // R fixed the local's position: P takes it when it can.
            if (pinnedAt(rs, ue)) {
                int g = findSlot(ps, frameSlotOf(rs->slots[ue]));
                if (g == e) {
                    pin(ps, ue);
                    pin(rs, ue);
                } else if (g >= 0 && !pinnedAt(ps, ue) && !pinnedAt(ps, (unsigned)g)) {
                    swapSlots(ps, ue, (unsigned)g);
                    pin(ps, ue);
                    pin(rs, ue);
                }
            }
            // P fixed it: the listed blocks up to R follow where they can.
            if (pinnedAt(ps, i)) {
                for (int j = 0; j <= r; j++) {
                    Slots* bs = &list[j]->registerLocalSlots;
                    int m = findSlot(bs, n);
                    if (m < 0) continue;
                    if ((unsigned)m == i) {
                        pin(bs, i);
                        pin(ps, i);
                    } else if (!pinnedAt(bs, i) && !pinnedAt(bs, (unsigned)m)) {
                        swapSlots(bs, i, (unsigned)m);
                        pin(bs, i);
                        pin(ps, i);
                    }
                }
                i++;
                continue;
            }
            if (pinnedAt(rs, ue)) {
                i++;
                continue;
            }
            // Neither fixed it: a position free in both, best for the list.
            int best = -1, bestScore = 0;
            for (unsigned t = 0; t < kSlots; t++) {
                if (pinnedAt(ps, t) || pinnedAt(rs, t)) continue;
                int score = positionScore(list, r, t, n);
                if (score > 0 && score > bestScore) {
                    best = (int)t;
                    bestScore = score;
                }
            }
            if (best < 0) {
                i++;
                continue;
            }
            unsigned t = (unsigned)best;
            swapSlots(ps, i, t);
            pin(ps, t);
            for (int j = 0; j < count; j++) {
                Slots* bs = &list[j]->registerLocalSlots;
                int m = findSlot(bs, n);
                if (m < 0 || pinnedAt(bs, (unsigned)m) || pinnedAt(bs, t)) continue;
                swapSlots(bs, (unsigned)m, t);
                pin(bs, t);
            }
            // Slot i now holds what t held: examined again.
        }
    }
}

void QORJITnoteLocalRead(QORJITContext* context, QORJITBlock* block, QORJITIRNode* local) {
    (void)context;
    local->registerPassing = 3;
    local->preferredRegister = block != nullptr ? (int16_t)block->successorCount : 0;
    if (block == nullptr) return;
    Slots* s = &block->registerLocalSlots;
    unsigned type = QORJITirType(local);
    if (QORJITirTypeIs64(type) || block->hasCall || s->slotCount >= kSlots) return;
    if (type == QOR_JIT_TYPE_OBJECT && block->hasGcPoint) return;
    int32_t n = (int32_t)QORJITirIndex(local);
    if (findSlot(s, n) >= 0 || assignedBefore(block, n, block->localAssignmentCount)) return;
    s->slots[s->slotCount++] = local;
}

void QORJITnoteLocalAssignment(QORJITContext* context, QORJITBlock* block, QORJITIRNode* assign) {
    (void)context;
    if (block->localAssignmentCount < QOR_JIT_LOCAL_ASSIGNMENTS) {
        assign->registerPassing = 2;
        assign->preferredRegister = (int16_t)block->localAssignmentCount;
        block->localAssignments[block->localAssignmentCount++] = assign;
        return;
    }
    // The edges after this one could not tell which locals were written.
    block->hasCall = 1;
    block->hasGcPoint = 1;
}

void QORJITassignRegisterLocals(QORJITContext* context) {
    for (QORJITBlock* b = lastBlock(context); b != nullptr; b = previousBlock(b)) {
        b->savedRegisterLocals = b->registerLocalSlots;
        rebuildSlots(b);
    }
    for (QORJITBlock* b = lastBlock(context); b != nullptr; b = previousBlock(b)) rebuildSlots(b);
    alignWithSuccessors(context);
    for (QORJITBlock* b = (QORJITBlock*)context->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
        placeUnpinned(b);
}
