// compiledmethod.h: prefix QORJIT. The layout of a compiled method's block
// (pc map, inlining table, GC-check patch table, the header in front of the
// code, the stack maps behind it) and of a compiled frame; recording and
// writing stack maps at compile time; the read-only lookups of run time (pc
// map both ways, the method at a compiled pc, the inlined levels of a
// compiled frame) and the collector's scanner of compiled frames.
//
// Block layout, in address order: the block's head words, pc map, inlining
// table, patch table, padding, the QORJITCompiledMethodHeader (jit/jit.h),
// the code (8-byte aligned), the stack maps (4-byte aligned), the tail word.
// Offsets kept by the header count halfwords from the header.
#pragma once

#include "base/base.h"
#include "jit/jit.h"
#include "runtime/frames.h"

struct QORJavaMethodInfo;
struct QORJITContext;

// ---- Records ------------------------------------------------------------------

// Pc map: u16 count, then count pairs in the order the code was generated.
struct QORJITPcMapPair {
    uint16_t bytecodePc; // in the root method
    uint16_t codeOffset; // from the code start
};
struct QORJITPcMap {
    uint16_t count;
    // QORJITPcMapPair pairs[count] follow
};

// One inlined method's range of code. Innermost ranges come first.
struct QORJITInliningEntry {
    uint16_t start;      // first code offset of the inlined code
    uint16_t end;        // code offset just past it
    QORWord method;      // the inlined method block
    uint8_t flags;       // QOR_JIT_LEVEL_ARTIFICIAL
    uint8_t zero;
    uint16_t firstLocal; // frame local index of its local 0
    uint16_t invokePc;   // bytecode pc of the inlined call in the calling level
    uint16_t localWords; // its locals; its sync-object word follows them
};
struct QORJITInliningTable {
    uint32_t deepestLevel;
    uint32_t count;
    // QORJITInliningEntry entries[count] follow
};

// GC-check patch table: u16 count, count u16 site offsets from the block
// (0: no site), then at the next 4-byte boundary count u32 saved words.
struct QORJITGcPatchTable {
    uint16_t count;
};

// Stack maps: u32 count, count entries, then the long maps.
struct QORJITStackMapEntry {
    uint16_t codeOffset; // logical pc of the GC point
    uint8_t slots;       // slots described, QOR_JIT_LONG_MAP for a long map
    uint8_t extra;       // top words of the operand stack that belong to the callee
    uint16_t bits;       // the 16 slot bits, or the long map's halfword offset
};
struct QORJITStackMaps {
    uint32_t count;
    // QORJITStackMapEntry entries[count], then the long-map area
};

// A compiled frame (type 6): the header, saved pc and lock object, then
// the spill words and the operand stack. Its locals lie just below it.
struct QORJITCompiledFrame {
    QORFrame header;
    QORWord savedPc;    // return address into the code; QOR_JIT_PC_RETURNING
    QORWord syncObject; // lock object of a synchronized method
};

// A set of slot bits as the compiler keeps them (bit n in word n / 32).
struct QORJITSlotBits {
    uint32_t* words;
    uint32_t wordCount;
};

// A stack map recorded during compilation.
struct QORJITStackMapRecord {
    int32_t logicalPc;
    QORJITSlotBits localRefs;  // local slots holding references
    int32_t spillSlots;        // spill slots described (highest spill slot + 1)
    QORJITSlotBits spillRefs;  // spill slots in use that hold references
    int32_t stackWords;        // operand-stack words
    int32_t extraWords;        // of them, the callee's
    QORJITSlotBits stackRefs;  // operand-stack words holding references
    QORJITStackMapRecord* next;
};

// The records of one compilation, in capture order, and the written maps.
struct QORJITStackMapList {
    int32_t count;
    QORJITStackMapRecord* first;
    QORJITStackMapRecord* last;
    QORJITStackMaps* written;  // NULL until written (or when there are none)
};

// Compile-time allocation (the compilation's working memory); NULL on failure.
typedef void* (*QORJITMapAllocFn)(void* data, size_t bytes);

// ---- Constants ----------------------------------------------------------------

enum : uint8_t {
    QOR_JIT_LEVEL_ARTIFICIAL = 0x01, // inlined level that stack walks may skip
    QOR_JIT_LONG_MAP = 0xff,
};

enum : QORWord { QOR_JIT_PC_RETURNING = 1 }; // saved pc while returning through the return glue

enum : int { QOR_JIT_MAPS_BUFFER_TOO_SMALL = 5 };

static_assert(offsetof(QORJITCompiledFrame, savedPc) == 4 * sizeof(QORWord), "saved pc is word 4");
static_assert(offsetof(QORJITCompiledFrame, syncObject) == 5 * sizeof(QORWord), "lock object is word 5");
static_assert(sizeof(QORJITCompiledFrame) == QOR_JIT_COMPILED_FRAME_FIXED_WORDS * sizeof(QORWord),
              "spill words start at word 6");
static_assert(sizeof(QORJITStackMapEntry) == 6, "stack-map entries are 6 bytes");
static_assert(sizeof(QORJITPcMapPair) == 4, "pc-map pairs are 4 bytes");
#if QOR_TARGET_ARM
static_assert(sizeof(QORJITInliningEntry) == 16, "inlining-table entries are 16 bytes");
static_assert(offsetof(QORJITInliningEntry, method) == 4, "inlined method at byte 4");
static_assert(offsetof(QORJITInliningEntry, flags) == 8, "flags at byte 8");
static_assert(offsetof(QORJITInliningEntry, firstLocal) == 10, "first local at byte 10");
static_assert(offsetof(QORJITInliningEntry, invokePc) == 12, "invoke pc at byte 12");
static_assert(offsetof(QORJITInliningEntry, localWords) == 14, "local words at byte 14");
static_assert(sizeof(QORJITInliningTable) == 8, "inlining-table head is 8 bytes");
static_assert(sizeof(QORJITCompiledFrame) == 24, "ARM compiled frame's fixed part is 24 bytes");
#endif

// ---- Inline helpers -------------------------------------------------------------

static inline void* QORJITheaderOffsetTarget(const QORJITCompiledMethodHeader* h, int16_t halfwords) {
    return halfwords == 0 ? nullptr : (uint8_t*)h + 2 * (intptr_t)halfwords;
}
static inline int16_t QORJITheaderOffsetTo(const QORJITCompiledMethodHeader* h, const void* target) {
    return (int16_t)(((intptr_t)target - (intptr_t)h) / 2);
}
static inline QORJITPcMapPair* QORJITpcMapPairs(const QORJITPcMap* m) {
    return (QORJITPcMapPair*)((uint8_t*)m + sizeof(uint16_t));
}
static inline QORJITInliningEntry* QORJITinliningEntries(const QORJITInliningTable* t) {
    return (QORJITInliningEntry*)((uint8_t*)t + sizeof(QORJITInliningTable));
}
static inline QORJITStackMapEntry* QORJITstackMapEntries(const QORJITStackMaps* m) {
    return (QORJITStackMapEntry*)((uint8_t*)m + sizeof(uint32_t));
}
static inline uint16_t* QORJITstackMapLongArea(const QORJITStackMaps* m) {
    return (uint16_t*)(QORJITstackMapEntries(m) + m->count);
}
static inline uint16_t* QORJITgcPatchSites(const QORJITGcPatchTable* t) {
    return (uint16_t*)((uint8_t*)t + sizeof(uint16_t));
}
static inline uint32_t* QORJITgcPatchSavedWords(const QORJITGcPatchTable* t) {
    QORWord a = (QORWord)(QORJITgcPatchSites(t) + t->count);
    return (uint32_t*)((a + 3) & ~(QORWord)3);
}
// The frame's local i, for a frame of locals local words.
static inline QORWord* QORJITframeLocal(QORFrame* frame, unsigned locals, unsigned i) {
    return (QORWord*)frame - (locals - i);
}

// ---- Compile time ---------------------------------------------------------------

// Records a stack map at logicalPc: the local references, spillSlots spill
// slots (their references are spillInUse & spillRefs), stackWords operand
// words with their references, extraWords of them the callee's. The sets are
// copied (none is changed). Returns the record, NULL when alloc fails.
QORJITStackMapRecord* QORJITstackMapCapture(QORJITStackMapList* list, QORJITMapAllocFn alloc, void* allocData,
                                            int32_t logicalPc, const QORJITSlotBits* localRefs, int32_t spillSlots,
                                            const QORJITSlotBits* spillInUse, const QORJITSlotBits* spillRefs,
                                            int32_t stackWords, const QORJITSlotBits* stackRefs, int32_t extraWords);
// Logical pc of the last record, or -1.
int32_t QORJITstackMapLastPc(const QORJITStackMapList* list);
// Bytes the maps of list take for a frame of frameLocals locals and
// spillWords spill words (0 without records).
uint32_t QORJITstackMapsSize(const QORJITStackMapList* list, uint32_t frameLocals, uint32_t spillWords);
// Writes the maps at writePointer rounded up to 4, which must stay below
// bufferEnd; sets list->written and *endOut (just past the maps). Without
// records writes nothing (written stays NULL). QOR_JIT_CACHE_OK, or
// QOR_JIT_MAPS_BUFFER_TOO_SMALL with *neededOut the maps' size.
[[nodiscard]] int QORJITstackMapsWrite(QORJITStackMapList* list, uint32_t frameLocals, uint32_t spillWords,
                                       uint8_t* writePointer, const uint8_t* bufferEnd, uint8_t** endOut,
                                       int32_t* neededOut);

// The same over a compilation context: a record at the current logical pc
// from the register manager's sets (the selector's reference locals, the
// spill slots in use that hold references, the modelled operand stack);
// none of those sets changes. Working memory of kind 7.
void QORJITcaptureStackMap(QORJITContext* context, int32_t extraWords);
// Writes the context's records behind the code (frame locals and the
// register manager's spill words) and moves the write pointer past them.
// Maps that would reach the buffer end: minimumBufferSize = their size and
// error 5, so that the driver retries with a larger buffer.
void QORJITwriteStackMaps(QORJITContext* context);

// ---- Run time: tables -------------------------------------------------------------
// All read-only over installed code; no lock.

QORJITCompiledMethodHeader* QORJITmethodHeader(const QORMethodBlock* mb);
// The map entry for a code offset, or NULL.
const QORJITStackMapEntry* QORJITstackMapFind(const QORJITStackMaps* maps, uint32_t codeOffset);
// Slots the entry describes, and whether slot i holds a reference.
uint32_t QORJITstackMapSlots(const QORJITStackMaps* maps, const QORJITStackMapEntry* e);
uint32_t QORJITstackMapExtra(const QORJITStackMaps* maps, const QORJITStackMapEntry* e);
int QORJITstackMapIsRef(const QORJITStackMaps* maps, const QORJITStackMapEntry* e, uint32_t slot);

// The code address of a bytecode address of mb (pc 0: the code start; a pc
// without a pair: the code start too).
QORWord QORJITpcMapJavaToCompiled(QORMethodBlock* mb, const uint8_t* bytecodeAddress);
// The same for on-stack replacement: pc 0 is looked up like any other.
QORWord QORJITpcMapOsrEntry(QORMethodBlock* mb, const uint8_t* bytecodeAddress);
// QORJITpcMapCompiledToJava is declared in jit/jit.h.

// ---- Run time: frames --------------------------------------------------------------

// The method whose code runs at frame's saved pc: an inlined method when the
// pc lies in its range, else the frame's own (also for non-compiled frames).
QORMethodBlock* QORJITmethodAtCompiledPc(QORFrame* frame);
// The iterator over a compiled frame's levels and the scanner are declared in
// jit/jit.h.
