// intrinsics.h: prefix QORJIT. The registry of intrinsics: the read-only
// configuration of every library method whose calls from compiled code are
// replaced by an inline emitter or a direct routine call, the run-time
// records bound to method blocks at start-up and as classes are set up,
// and the quick lookup the translator makes for every invoked method.
//
// The implementations (routines and emitter triples) belong to the code
// generator and the compiled-code run time; until they exist a
// configuration entry's implementation is null and the code selector does
// not see the record (nothing is compiled).
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORJITGlobals;

// ---- Records ------------------------------------------------------------------

struct QORJITIntrinsicConfig {
    const char* className;   // internal form
    const char* methodName;
    const char* signature;
    uint32_t properties;     // QOR_JIT_INTRINSIC_*, bits 16-31 node flags
    const void* implementation;
};

struct QORJITIntrinsicConfigList {
    const QORJITIntrinsicConfigList* next;
    const QORJITIntrinsicConfig* entries;
    uint16_t count;
};

struct QORJITIntrinsic {
    const QORJITIntrinsicConfig* config;
    QORMethodBlock* method;  // null while the class is not loaded
    uint32_t classID;
    uint32_t memberID;
    uint8_t number;          // 1-based
    uint8_t parameterCount;  // +1 for a receiver
    uint8_t argumentWords;   // +1 for a receiver, +1 with the frame context
};

// ---- Constants ----------------------------------------------------------------

enum : uint32_t {
    QOR_JIT_INTRINSIC_INLINE = 0x1,
    QOR_JIT_INTRINSIC_STATIC = 0x10,
    QOR_JIT_INTRINSIC_FRAME_CONTEXT = 0x400,
    QOR_JIT_INTRINSIC_INVALIDATES = 0x800,
};

// ---- Tables -------------------------------------------------------------------

// The chain of the three configuration lists.
extern const QORJITIntrinsicConfigList QORJITarmIntrinsicsList;

// ---- Functions ------------------------------------------------------------------

// At start-up: builds and binds the records. 1, or 0 when memory or a type
// id cannot be had.
int QORJITinitIntrinsics(QORExecutionEnv* ee, QORJITGlobals* jit);
// Builds records for one list into records[count...]; the new count, or
// 0xffff on failure.
uint32_t QORJITinitIntrinsicRecords(QORExecutionEnv* ee, const QORJITIntrinsicConfigList* list,
                                    QORJITIntrinsic* records, uint32_t count);
// The record of mb, or null.
QORJITIntrinsic* QORJITfindIntrinsic(QORExecutionEnv* ee, QORMethodBlock* mb);
// Binds the unbound records of a class of the boot loader.
void QORJITbindIntrinsicsOfClassRecords(QORExecutionEnv* ee, QORClassBlock* cb);
void QORJITdestroyIntrinsics(QORJITGlobals* jit);
// The counts of records and of the three tables (Java, unbound, native).
void QORJITintrinsicCounts(uint32_t counts[4]);
int QORJITintrinsicCompareByMethod(const void* a, const void* b);
int QORJITintrinsicCompareByIds(const void* a, const void* b);
