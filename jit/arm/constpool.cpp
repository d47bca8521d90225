// constpool.cpp: the literal pool of compiled code (see constpool.h).
#include "jit/arm/constpool.h"

#include "jit/arm/armemit.h"
#include "jit/context.h"

// Keeps one list of literals together with the loads that wait for each. Both adds go through
// addLiteral, which returns the address of a literal in reach or queues the load and returns 0.
// The need for a dump is judged by how far emission has moved past the earliest waiting load. A
// dump writes the waiting literals at the current position, patches their loads and leaves the
// entries listed, so that later loads can share them. The state hangs on the context and is made
// on first request.
static void resetState(QORJITPoolState* s) {
    s->entries = nullptr;
    s->pendingCount = 0;
    s->earliestPendingLoad = QOR_JIT_NO_PENDING_LOAD;
    s->pendingPoolBytes = 4;
}

QORJITPoolState* QORJITconstantPoolState(QORJITContext* context) {
    if (context->poolState == nullptr) {
        context->poolState =
            (QORJITPoolState*)QORJITmemAlloc(context, QOR_JIT_MEM_TABLES, sizeof(QORJITPoolState));
        resetState(context->poolState);
    }
    return context->poolState;
}

void QORJITconstantPoolInit(QORJITContext* context) { resetState(QORJITconstantPoolState(context)); }

bool QORJITconstantMatches32(const QORJITConstantEntry* entry, uint32_t value) {
    return entry->is64 == 0 && entry->low == value;
}

void QORJITconstantInit32(QORJITConstantEntry* entry, uint32_t value) {
    entry->is64 = 0;
    entry->low = value;
    entry->high = 0;
}

bool QORJITconstantMatches64(const QORJITConstantEntry* entry, const uint32_t value[2]) {
    return entry->is64 == 1 && entry->low == value[0] && entry->high == value[1];
}

void QORJITconstantInit64(QORJITConstantEntry* entry, const uint32_t value[2]) {
    entry->is64 = 1;
    entry->low = value[0];
    entry->high = value[1];
}

// The shared part of both adds: find a literal to share or make one.
static int32_t addLiteral(QORJITContext* context, int32_t loadPc, const uint32_t value[2], bool is64) {
    QORJITPoolState* s = QORJITconstantPoolState(context);
    QORJITConstantEntry* taken = nullptr;
    for (QORJITConstantEntry* e = s->entries; e != nullptr; e = e->next) {
        bool match = is64 ? QORJITconstantMatches64(e, value) : QORJITconstantMatches32(e, value[0]);
        if (!match) continue;
        // A waiting literal has no address yet, so it is shared without a reach test. An emitted
        // match that is out of reach does not end the search.
        if (!e->emitted) {
            taken = e;
            break;
        }
        if (QORCPUinReach(loadPc, e->address, QOR_CPU_PATCH_PC_LOAD, false)) return e->address;
    }
    if (taken == nullptr) {
        taken = (QORJITConstantEntry*)QORJITmemAlloc(context, QOR_JIT_MEM_TABLES, sizeof(QORJITConstantEntry));
        if (is64) {
            QORJITconstantInit64(taken, value);
        } else {
            QORJITconstantInit32(taken, value[0]);
        }
        taken->next = s->entries;
        s->entries = taken;
        s->pendingPoolBytes = (uint16_t)(s->pendingPoolBytes + (is64 ? 8 : 4));
        s->pendingCount += 1;
    }
    QORJITaddFixup(context, &taken->references, loadPc);
    if (loadPc < s->earliestPendingLoad) s->earliestPendingLoad = loadPc;
    return 0;
}

int32_t QORJITconstantPoolAdd32(QORJITContext* context, int32_t loadPc, uint32_t value) {
    uint32_t v[2] = {value, 0};
    return addLiteral(context, loadPc, v, false);
}

int32_t QORJITconstantPoolAdd64(QORJITContext* context, int32_t loadPc, const uint32_t value[2]) {
    return addLiteral(context, loadPc, value, true);
}

bool QORJITconstantPoolNeedsDump(QORJITContext* context) {
    QORJITPoolState* s = QORJITconstantPoolState(context);
    if (s->pendingCount == 0 || s->earliestPendingLoad == QOR_JIT_NO_PENDING_LOAD) return false;
    // Computed in 64 bits so that the subtraction cannot overflow. With the earliest load at 1000,
    // a logicalPc of 3036 gives 2044 and no dump, while 3040 gives 2048, which exceeds 2047.
    int64_t d = (int64_t)s->earliestPendingLoad - (int64_t)context->logicalPc - 8;
    if (d < 0) d = -d;
    return d > QOR_JIT_POOL_DUMP_REACH;
}

// Emits the literals of one width that wait, patching their loads.
static void dumpPass(QORJITContext* context, QORJITPoolState* s, int32_t is64) {
    for (QORJITConstantEntry* e = s->entries; e != nullptr; e = e->next) {
        if (e->emitted || e->is64 != is64) continue;
        // Taken before the words go out, because emission advances logicalPc and the loads must
        // point at the low word.
        int32_t here = (int32_t)context->logicalPc;
        QORCPUemitWord(context, e->low);
        if (is64) QORCPUemitWord(context, e->high);
        for (QORJITFixup* f = e->references; f != nullptr; f = f->next)
            QORCPUpatchInstruction(context, f->pc, here, QOR_CPU_PATCH_PC_LOAD);
        e->references = nullptr;
        e->address = here;
        e->emitted = 1;
    }
}

void QORJITconstantPoolDump(QORJITContext* context, bool force) {
    QORJITPoolState* s = QORJITconstantPoolState(context);
    if (s->pendingCount == 0 || (!force && !QORJITconstantPoolNeedsDump(context))) return;
    // Counted before the first pass, which marks these entries emitted. With pendingCount 3 and
    // narrow 2, one 64-bit literal remains for the second pass.
    int32_t narrow = 0;
    for (QORJITConstantEntry* e = s->entries; e != nullptr; e = e->next)
        if (!e->emitted && e->is64 == 0) narrow += 1;
    dumpPass(context, s, 0);
    if (narrow != s->pendingCount) {
        // Alignment is judged by the real write address, not by logicalPc. One filler word is
        // enough, as each 64-bit literal then advances by 8 bytes.
        if (((QORWord)context->writePointer & 7) != 0) QORCPUemitWord(context, 0);
        dumpPass(context, s, 1);
    }
    s->pendingCount = 0;
    s->pendingPoolBytes = 4;
    s->earliestPendingLoad = QOR_JIT_NO_PENDING_LOAD;
}

void QORJITdumpConstantPoolWithBranch(QORJITContext* context) {
    if (!QORJITconstantPoolNeedsDump(context)) return;
    int32_t branchPc = (int32_t)context->logicalPc;
    QORCPUemitBranch(context, branchPc, QOR_CPU_AL, false, nullptr);
    // Forced, because the need was established above. Without the branch before it, execution
    // would run into the literal words.
    QORJITconstantPoolDump(context, true);
    QORCPUpatchInstruction(context, branchPc, (int32_t)context->logicalPc, QOR_CPU_PATCH_BRANCH);
}

void QORJITdumpConstantPoolIfNeeded(QORJITContext* context) { QORJITdumpConstantPoolWithBranch(context); }

void QORJITruleActionHook(QORJITContext* context, int32_t blockStartPc) {
    if ((int32_t)context->logicalPc == blockStartPc) return;
    QORJITdumpConstantPoolWithBranch(context);
}
