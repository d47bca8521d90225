// constpool.h: prefix QORJIT. The literal pool of compiled code: constants
// that no rotated immediate (nor its complement) encodes are loaded with a
// pc-relative LDR from a literal placed in the code. A literal is shared
// between loads of one value while it stays in reach; loads wait for their
// literal until the pool is dumped, 32-bit values first and 64-bit values
// 8-byte aligned, before the first waiting load would fall out of reach.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITFixup;

// ---- Records ------------------------------------------------------------------

// One literal (working memory), newest first.
struct QORJITConstantEntry {
    uint8_t emitted;           // 1 once the literal is in the code
    int32_t address;           // its logical pc once emitted
    QORJITFixup* references;   // loads waiting for it
    int32_t is64;
    uint32_t low;              // the value (low word of a 64-bit literal)
    uint32_t high;
    QORJITConstantEntry* next;
};

// The pool's part of the compilation context.
struct QORJITPoolState {
    QORJITConstantEntry* entries;
    int32_t pendingCount;        // entries not yet emitted
    int32_t earliestPendingLoad; // smallest logical pc of a waiting load; QOR_JIT_NO_PENDING_LOAD
    uint16_t pendingPoolBytes;   // the branch around the pool plus the pending literals
};

// ---- Constants ----------------------------------------------------------------

enum : int32_t {
    QOR_JIT_NO_PENDING_LOAD = 0x7fffffff,
    QOR_JIT_POOL_DUMP_REACH = 2047, // the dump decision's bound (the LDR reaches 4095)
};

// ---- Pool -----------------------------------------------------------------------

// An empty pool for a new code buffer (allocates the state on first use).
void QORJITconstantPoolInit(QORJITContext* context);
QORJITPoolState* QORJITconstantPoolState(QORJITContext* context);

// Logical pc of an emitted literal the load at loadPc reaches, or 0 when the
// load must wait (it is emitted with offset 0 and patched at the dump).
int32_t QORJITconstantPoolAdd32(QORJITContext* context, int32_t loadPc, uint32_t value);
int32_t QORJITconstantPoolAdd64(QORJITContext* context, int32_t loadPc, const uint32_t value[2]);
// Whether a waiting load is about to fall out of the dump bound.
bool QORJITconstantPoolNeedsDump(QORJITContext* context);
// Emits the pending literals here; without force only when a dump is needed.
void QORJITconstantPoolDump(QORJITContext* context, bool force);
// If a dump is needed: a branch over the pool, the pool, the branch patched.
void QORJITdumpConstantPoolWithBranch(QORJITContext* context);
void QORJITdumpConstantPoolIfNeeded(QORJITContext* context);
// At the start of every rule's action: dumps if needed unless the emission
// position is blockStartPc (the start of the current block's code).
void QORJITruleActionHook(QORJITContext* context, int32_t blockStartPc);

bool QORJITconstantMatches32(const QORJITConstantEntry* entry, uint32_t value);
void QORJITconstantInit32(QORJITConstantEntry* entry, uint32_t value);
bool QORJITconstantMatches64(const QORJITConstantEntry* entry, const uint32_t value[2]);
void QORJITconstantInit64(QORJITConstantEntry* entry, const uint32_t value[2]);
