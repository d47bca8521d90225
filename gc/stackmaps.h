// stackmaps.h: prefixes QORstackmaps, QORstackmap (and QORjavaFrameScanner,
// QORexceptionHandlerCoveringPC). The reference maps of interpreted methods:
// which locals and operand-stack words hold references at each GC point of a
// method, computed by abstract interpretation of its bytecode and kept in a
// cache ordered by recent use; the rewriting that splits locals used as both
// a reference and a non-reference (through jsr subroutines) so that one map
// per pc can describe them; and the interpreted-frame scanner that reads the
// maps.
//
// Invariants: a record is one calloc block; entries are sorted by pc; an
// entry whose second half is even holds its map (bit 0 unused), an odd value
// below 0xfffe locates the map in the map area, 0xfffe/0xffff sends the
// lookup to the second table. Every map reached through a locator is preceded
// by its own pc. The cache is changed only inside a stopped world (or by class
// freeing during a collection), or by a thread that owns it in tests.
#pragma once

#include "base/base.h"
#include "runtime/frames.h"
#include "gc/heap.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJavaMethodInfo;
struct QORStackChunk;
struct QORGCOptions;

// ---- Records ----------------------------------------------------------------

// One entry: the pc offset and the inline map word or a locator.
struct QORStackMapEntry {
    uint16_t pc;
    uint16_t map;
};

// The maps of one method.
struct QORStackMaps {
    QORStackMaps* next;     // next less recently used record, null at the tail
    QORStackMaps* previous; // next more recently used record, null at the head
    uint32_t size;          // bytes of the whole record
    QORMethodBlock* method;
    uint32_t entryCount;
    QORStackMapEntry entries[1]; // entryCount entries, then the map area
};

// The second table, for maps beyond the reach of a 16-bit locator.
struct QORStackMapTable {
    uint32_t count;
    const uint16_t* maps[1]; // count pointers, in increasing pc order
};

static_assert(sizeof(QORStackMapEntry) == 4, "entries are 32 bits");
#if QOR_TARGET_ARM
static_assert(offsetof(QORStackMaps, entries) == 20, "ARM record header is five words");
#endif

// ---- Constants ----------------------------------------------------------------

// Value kinds of the abstract interpretation; a merge ORs them.
enum : uint32_t {
    QOR_SMV_RETADDR = 0x10000000,  // plus the subroutine's first pc in the low 28 bits
    QOR_SMV_NONREF = 0x20000000,
    QOR_SMV_REF = 0x40000000,
    QOR_SMV_UNWRITTEN = 0x80000000,
    QOR_SMV_TARGET_MASK = 0x0FFFFFFF,
};

// Results of QORstackmapsDisambiguate, and the error codes of a computation.
enum : int {
    QOR_STACKMAPS_OK = 0,
    QOR_STACKMAPS_NO_MEMORY = 1,
    QOR_STACKMAPS_LIMITS = 2,
    QOR_STACKMAPS_INCONSISTENT = 3,
};

enum : uint32_t {
    QOR_STACKMAPS_INLINE_BITS = 15,      // map bits an entry can hold itself
    QOR_STACKMAPS_LOCATOR_TABLE = 0xfffe, // this and above: look in the second table
    QOR_STACKMAPS_MAX_PASSES = 5,
};

// ---- Cache --------------------------------------------------------------------

// The cache words (the global state's three words of the map cache).
QORStackMapsCache* QORstackmapsCacheWords(void);

// Start-up and teardown hooks; nothing to set up or release. Return their argument.
void* QORstackmapsInit(void* p);
void* QORstackmapsDestroy(void* p);

// The method's record, or null. Linear search from the head; no locks (world
// stopped or single-threaded).
QORStackMaps* QORstackmapsFind(QORExecutionEnv* ee, QORMethodBlock* mb);

// Makes the record the most recently used one.
void QORstackmapsMoveToFront(QORExecutionEnv* ee, QORStackMaps* maps);

// Unlinks the record, subtracts its size from the total and frees it.
void QORstackmapsFree(QORExecutionEnv* ee, QORStackMaps* maps);

// Frees records from the least recently used one while the total exceeds
// maxStackMapsMemorySize (compared unsigned, so -1 never trims).
void QORstackmapsTrim(QORExecutionEnv* ee);

// Frees every record of the cache (teardown and tests).
void QORstackmapsFreeAll(QORExecutionEnv* ee);

// ---- Computation ------------------------------------------------------------------

// Computes the maps of a Java method (entries at every GC point, with
// conditional also at the instructions that get maps on demand) and links
// the record at the head of the cache. Null when memory runs out, limits are
// exceeded, stack depths disagree, the code is malformed, or a local is used
// as both a reference and something else (such methods must be disambiguated
// first). Reads constant-pool entries under the resolution microlock;
// allocates only native memory; raises nothing.
[[nodiscard]] QORStackMaps* QORstackmapsCompute(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional);

// Like QORstackmapsCompute, also giving the error code (0 on success).
[[nodiscard]] QORStackMaps* QORstackmapsComputeWithResult(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional,
                                            int* result);

// The map for pc: a pointer to the 16-bit pc that precedes the map words
// (the entry itself when it holds its map), or null when pc has no entry.
const uint16_t* QORstackmapsGetEntry(const QORStackMaps* maps, uint32_t pc);

// Whether bit i of a map (i counts locals from 0, then stack words) is set;
// entry is a result of QORstackmapsGetEntry.
static inline bool QORstackmapsBit(const uint16_t* entry, uint32_t i) {
    uint32_t p = i + 1;
    return ((entry[1 + p / 16] >> (p % 16)) & 1) != 0;
}

// How many map bits (locals and stack words) the map at entry holds: exact
// bits, then zero padding; for sizing walks that must not read past a map.
uint32_t QORstackmapsEntryBits(const QORStackMaps* maps, const uint16_t* entry);

// ---- Disambiguation ----------------------------------------------------------------

// Rewrites a method with jsr so that no local holds a reference on one path
// and a non-reference on another (locals split, locals needing a null
// prologue initialised), in up to five passes. Unless jsrKnown, first scans
// the code, setting code flags 0x2 (switch) and 0x1 (jsr); without jsr the
// result is 0 at once. Returns 0, 1 out of memory, 2 limits exceeded, 3 cannot
// be disambiguated. Called while the class is being linked (no other thread
// runs the method); replaces the method's code record.
[[nodiscard]] int QORstackmapsDisambiguate(QORExecutionEnv* ee, QORMethodBlock* mb, int jsrKnown);

// The method's first code record once it has been rewritten (kept in the word
// after the rewritten copy), else its current one.
QORJavaMethodInfo* QORstackmapsOriginalCode(const QORMethodBlock* mb);

// ---- Frames ----------------------------------------------------------------------

// The handler that covers pc (an address inside mi's bytecode): the first
// exception-table entry with start <= offset < end, whatever its catch type;
// the handler's address, or null. Pure.
const uint8_t* QORexceptionHandlerCoveringPC(const QORJavaMethodInfo* mi, const uint8_t* pc);

// The map entry for an interpreted frame's pc in maps; at a throw point
// without an entry, the handler's entry. Null with *noMapNeeded = 1 when the
// frame is being unwound (no handler), else 0. World stopped.
[[nodiscard]] const uint16_t* QORstackmapForFramePC(QORExecutionEnv* threadEE, QORJavaFrame* frame, const QORJavaMethodInfo* mi,
                                      const QORStackMaps* maps, int* noMapNeeded);

// Makes sure the frame's method has maps for its pc (computing them, with
// conditional entries when the opcode needs one); 1 when it has or needs
// none, 0 when none can be computed. Called by the collector, world stopped.
int QORstackmapEnsureForFrame(QORExecutionEnv* gcEE, QORExecutionEnv* threadEE, QORFrame* frame);

// Frame-scanner slot 0: an interpreted frame's locals and operand-stack words
// that the map marks as references and that are non-null, the class's roots
// once per collection (not for image classes), then the sync object. At a
// throw point scanned with the handler's map only the locals are reported
// (the operand words are dead). World stopped; never allocates.
void QORjavaFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                         QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);

// Slow check: each slot the frame's map marks as a reference holds null or
// points into the heap or at an image object. 1 when it holds (or the frame
// has no maps yet), 0 with *problem set otherwise. World stopped.
[[nodiscard]] int QORstackmapsVerifyFrame(QORExecutionEnv* threadEE, QORJavaFrame* frame, const char** problem);
