// framescan.cpp: the cache of GC reference-map records of interpreted
// methods, the map lookup by pc, and the interpreted-frame scanner. The maps
// themselves come from the bytecode analysis of the class layer (through
// gc/classscan.h).
#include "gc/stackmaps.h"

#include "gc/classscan.h"
#include "gc/heap.h"
#include "runtime/classblock.h"
#include "runtime/compiler.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/object.h"
#include "runtime/opcodes.h"

#include <cstdlib>
#include <cstring>

// ---- Cache --------------------------------------------------------------------

// The cache words live in the global state.
static QORStackMapsCache& cache = QORglobals.stackMapsCache;

QORStackMapsCache* QORstackmapsCacheWords(void) { return &cache; }

// A linear search from the head. QORstackmapEnsureForFrame moves each record it finds to the
// front, so methods in recent use are met first. A miss returns null and computes nothing.
QORStackMaps* QORstackmapsFind(QORExecutionEnv*, QORMethodBlock* mb) {
    for (QORStackMaps* m = cache.head; m != nullptr; m = m->next)
        if (m->method == mb)
            return m;
    return nullptr;
}

// Takes the record out of the list but leaves cache.totalSize alone, so it serves both the move to
// the front and the release. A missing neighbour means the record is an end of the list, and then
// head or tail moves instead.
static void unlinkRecord(QORStackMaps* m) {
    if (m->previous)
        m->previous->next = m->next;
    else
        cache.head = m->next;
    if (m->next)
        m->next->previous = m->previous;
    else
        cache.tail = m->previous;
    m->next = m->previous = nullptr;
}

static void linkAtHead(QORStackMaps* m) {
    m->previous = nullptr;
    m->next = cache.head;
    if (cache.head)
        cache.head->previous = m;
    cache.head = m;
    // The first record of an empty cache is both head and tail.
    if (cache.tail == nullptr)
        cache.tail = m;
}

void QORstackmapsMoveToFront(QORExecutionEnv*, QORStackMaps* maps) {
    if (cache.head == maps)
        return;
    unlinkRecord(maps);
    linkAtHead(maps);
}

// The record must be linked in the cache: for one without neighbours, the unlinking sets head and
// tail to null. Map pointers taken from the record dangle once this returns.
void QORstackmapsFree(QORExecutionEnv*, QORStackMaps* maps) {
    unlinkRecord(maps);
    QOR_CHECK_MSG(cache.totalSize >= maps->size, "stack-map cache size underflow");
    cache.totalSize -= maps->size;
    free(maps);
}

void QORstackmapsTrim(QORExecutionEnv* ee) {
    // An unset limit is stored as -1 and becomes 0xFFFFFFFF in this cast, so nothing is evicted.
    // Otherwise records go from the tail, the end least recently used, until the total fits.
    uint32_t limit = (uint32_t)QORglobals.heapState.maxStackMapsMemorySize;
    while (cache.tail != nullptr && (uint32_t)cache.totalSize > limit)
        QORstackmapsFree(ee, cache.tail);
}

void QORstackmapsFreeAll(QORExecutionEnv* ee) {
    while (cache.head != nullptr)
        QORstackmapsFree(ee, cache.head);
}

// ---- Computation -------------------------------------------------------------------

QORStackMaps* QORstackmapsComputeWithResult(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional,
                                            int* result) {
    QORStackMaps* m = QORgcClasses.computeMaps(ee, mb, conditional, result);
    if (m == nullptr)
        return nullptr;
    // From here on the cache owns the record, and QORstackmapsFree later hands it to free(). A
    // failed computation leaves the list and the total untouched.
    linkAtHead(m);
    cache.totalSize += m->size;
    return m;
}

QORStackMaps* QORstackmapsCompute(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional) {
    int result;
    return QORstackmapsComputeWithResult(ee, mb, conditional, &result);
}

// ---- Lookup ---------------------------------------------------------------------------

static const QORStackMapTable* secondTable(const QORStackMaps* maps) {
    const QORStackMapTable* t;
    // The pointer to the second table sits straight after the last entry, where pointer alignment
    // is not assured, so it is copied out bytewise.
    memcpy(&t, &maps->entries[maps->entryCount], sizeof t);
    return t;
}

// Binary search for an exact pc, so the entries must be in ascending pc order. A pc between two
// entries gives -1, not the nearest entry.
static int32_t entryIndex(const QORStackMaps* maps, uint32_t pc) {
    uint32_t lo = 0, hi = maps->entryCount;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        uint32_t p = maps->entries[mid].pc;
        if (p == pc)
            return (int32_t)mid;
        if (p < pc)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// The same search over the second table, where word 0 of each map is its pc. A record without such
// a table has a null pointer here.
static const uint16_t* tableLookup(const QORStackMapTable* t, uint32_t pc) {
    if (t == nullptr)
        return nullptr;
    uint32_t lo = 0, hi = t->count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        uint32_t p = t->maps[mid][0];
        if (p == pc)
            return t->maps[mid];
        if (p < pc)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Bit 0 of the map word picks the form. Clear: the entry is itself the map, pc first and bits
// after. Set, below the locator value: the word is a byte offset plus one from the end of the
// entries, so 13 means 12 bytes past it. Otherwise the map is found by pc in the second table.
static const uint16_t* entryMap(const QORStackMaps* maps, uint32_t i) {
    const QORStackMapEntry* e = &maps->entries[i];
    if ((e->map & 1) == 0)
        return &e->pc;
    if (e->map < QOR_STACKMAPS_LOCATOR_TABLE)
        return (const uint16_t*)((const uint8_t*)&maps->entries[maps->entryCount] + (e->map - 1));
    return tableLookup(secondTable(maps), e->pc);
}

const uint16_t* QORstackmapsGetEntry(const QORStackMaps* maps, uint32_t pc) {
    int32_t i = entryIndex(maps, pc);
    if (i < 0)
        return nullptr;
    return entryMap(maps, (uint32_t)i);
}

// Maps carry no length of their own, so the bit count is worked out from where the next map
// begins. Callers need it to avoid reading bits past the end of a map.
uint32_t QORstackmapsEntryBits(const QORStackMaps* maps, const uint16_t* entry) {
    int32_t i = entryIndex(maps, entry[0]);
    QOR_CHECK_MSG(i >= 0, "map entry not in its record");
    if ((maps->entries[i].map & 1) == 0)
        return QOR_STACKMAPS_INLINE_BITS;
    // Maps lie back to back in pc order; the next one (or the table, or the
    // record's end) bounds this one.
    const uint8_t* end = (const uint8_t*)maps + maps->size;
    const QORStackMapTable* t = secondTable(maps);
    if (t != nullptr)
        end = (const uint8_t*)t;
    // Inline entries take no room outside the entry array, so the search passes over them to the
    // next entry with a map of its own.
    for (uint32_t j = (uint32_t)i + 1; j < maps->entryCount; j++) {
        if (maps->entries[j].map & 1) {
            end = (const uint8_t*)entryMap(maps, j);
            break;
        }
    }
    // One word is the pc and one bit of the rest is not a slot: 6 bytes up to the end are 3 words,
    // less the pc 2, giving 2 * 16 - 1 = 31 bits.
    uint32_t words = (uint32_t)((end - (const uint8_t*)entry) / 2) - 1;
    return words * 16 - 1;
}

// ---- Frames ----------------------------------------------------------------------

const uint8_t* QORexceptionHandlerCoveringPC(const QORJavaMethodInfo* mi, const uint8_t* pc) {
    const uint8_t* code = QORmethodInfoCode(mi);
    uint32_t off = (uint32_t)(pc - code);
    const QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
    // The first entry in table order that covers the offset wins, so nested ranges depend on that
    // order. The range is half open: with startPc 4 and endPc 9, offset 8 is covered and 9 is not.
    for (uint32_t i = 0; i < mi->exceptionTableLength; i++)
        if (t[i].startPc <= off && off < t[i].endPc)
            return code + t[i].handlerPc;
    return nullptr;
}

static bool atThrowPoint(QORExecutionEnv* threadEE, QORJavaFrame* frame) {
    if (frame->header.flags & QOR_FRAME_FLAG_AT_THROW)
        return true;
    // Without the frame flag, a pending throw counts just for the thread's current frame; its
    // callers are judged by their own flags.
    return threadEE != nullptr && threadEE->throwing && threadEE->javaStack.currentFrame == &frame->header;
}

// The entry and whether it is the handler's (operand words dead).
static const uint16_t* framePCEntry(QORExecutionEnv* threadEE, QORJavaFrame* frame, const QORJavaMethodInfo* mi,
                                    const QORStackMaps* maps, int* noMapNeeded, bool* atHandler) {
    *atHandler = false;
    *noMapNeeded = 0;
    uint16_t off = (uint16_t)(frame->pc - QORmethodInfoCode(mi));
    const uint16_t* e = QORstackmapsGetEntry(maps, off);
    if (e != nullptr)
        return e;
    // A pc without a map is acceptable only when the frame is throwing. Execution then resumes at
    // the covering handler, so the handler's map says which locals still matter.
    if (!atThrowPoint(threadEE, frame))
        return nullptr;
    const uint8_t* h = QORexceptionHandlerCoveringPC(mi, frame->pc);
    // With no covering handler the exception leaves this method, so none of the frame's slots will
    // be read again.
    if (h == nullptr) {
        *noMapNeeded = 1;
        return nullptr;
    }
    *atHandler = true;
    return QORstackmapsGetEntry(maps, (uint32_t)(h - QORmethodInfoCode(mi)));
}

const uint16_t* QORstackmapForFramePC(QORExecutionEnv* threadEE, QORJavaFrame* frame, const QORJavaMethodInfo* mi,
                                      const QORStackMaps* maps, int* noMapNeeded) {
    bool atHandler;
    return framePCEntry(threadEE, frame, mi, maps, noMapNeeded, &atHandler);
}

// Makes sure that the later scan of this frame can find a map. Returns 1 when an entry exists or
// none is needed, and 0 when the frame cannot be described. Runs before walkFrameRefs, which looks
// in the cache but never computes.
int QORstackmapEnsureForFrame(QORExecutionEnv* gcEE, QORExecutionEnv* threadEE, QORFrame* frame) {
    QORJavaFrame* jf = (QORJavaFrame*)frame;
    QORMethodBlock* mb = frame->method;
    // Only a Java method with code and a pc inside it can have a map.
    if (mb == nullptr || QORmethodInvoker(mb) > QOR_INVOKER_SYNC_JAVA || QORmethodCode(mb) == nullptr ||
        jf->pc < QORmethodInfoCode(QORmethodCode(mb)) ||
        jf->pc >= QORmethodInfoCode(QORmethodCode(mb)) + QORmethodCode(mb)->codeLength)
        return 0;
    QORStackMaps* maps = QORstackmapsFind(gcEE, mb);
    // Moving a hit to the front keeps it away from the tail, where QORstackmapsTrim takes its
    // victims.
    if (maps != nullptr)
        QORstackmapsMoveToFront(gcEE, maps);
    else
        maps = QORstackmapsCompute(gcEE, mb, 0);
    if (maps == nullptr)
        return 0;
    const QORJavaMethodInfo* mi = QORmethodCode(mb);
    int out = 0;
    if (QORstackmapForFramePC(threadEE, jf, mi, maps, &out) != nullptr || out == 1)
        return 1;
    // The first computation leaves out pcs of such bytecodes. The record is dropped and computed
    // again with the conditional flag set, so the cache does not hold two records for one method.
    // Reading *jf->pc relies on the bounds check above.
    if (QORbcAttributes[*jf->pc] & QOR_BC_MAP_ON_DEMAND) {
        QORstackmapsFree(gcEE, maps);
        maps = QORstackmapsCompute(gcEE, mb, 1);
        if (maps == nullptr)
            return 0;
        return QORstackmapForFramePC(threadEE, jf, mi, maps, &out) != nullptr || out == 1;
    }
    return 0;
}

// Calls fn(slot) for each non-null slot the frame's map marks.
template <typename F>
static void walkFrameRefs(QORExecutionEnv* threadEE, QORJavaFrame* jf, F fn) {
    QORMethodBlock* mb = jf->header.method;
    // Without a record or an entry the frame yields no slots, so QORstackmapEnsureForFrame must
    // have succeeded and its record must still be cached.
    QORStackMaps* maps = mb ? QORstackmapsFind(threadEE, mb) : nullptr;
    if (maps == nullptr)
        return;
    const QORJavaMethodInfo* mi = QORmethodCode(mb);
    int out;
    bool atHandler;
    const uint16_t* e = framePCEntry(threadEE, jf, mi, maps, &out, &atHandler);
    if (e == nullptr)
        return;
    const uint32_t nl = mi->maxLocals;
    const uint32_t bits = QORstackmapsEntryBits(maps, e);
    // Locals take the first maxLocals bits and operand words follow: with maxLocals 3, bit 3 is
    // operand word 0. Slots past the last bit of the map are not visited.
    for (uint32_t i = 0; i < nl && i < bits; i++)
        if (QORstackmapsBit(e, i) && jf->locals[i] != 0)
            fn(&jf->locals[i]);
    // Entering a handler discards the operand stack, so its present words must not be taken as
    // references.
    if (atHandler)
        return;
    QORWord* base = QORjavaFrameOperandBase(jf);
    uint32_t depth = (uint32_t)(jf->header.topOfStack - base);
    for (uint32_t j = 0; j < depth && nl + j < bits; j++)
        if (QORstackmapsBit(e, nl + j) && base[j] != 0)
            fn(&base[j]);
}

void QORjavaFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk*, QORFrameScanCallback callback,
                         void* scanData, QORGCOptions*) {
    QORStackScanRecord* rec = (QORStackScanRecord*)scanData;
    QORJavaFrame* jf = (QORJavaFrame*)frame;
    void* data = rec->callbackData;
    (void)gcEE;
    // The frame is judged by rec->ee, the thread that owns the stack, because the throw test looks
    // at that thread's state. Slots go out by address, so the callback can update them.
    walkFrameRefs(rec->ee, jf, [&](QORWord* slot) { callback(slot, data); });
    QORClassBlock* cb = frame->method ? QORmethodGetClassBlock(frame->method) : nullptr;
    // Many frames can share a class, so the flag keeps its roots from being scanned again until
    // something clears it. Preloaded classes are left out here.
    if (cb != nullptr && !QORclassIsPreloaded(cb) && !(cb->stateFlags & QOR_CLASS_STATE_GC_REACHED)) {
        QORgcClasses.scanRoots(gcEE, cb, callback, data);
        cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_GC_REACHED);
    }
    if (jf->syncObject != 0)
        callback(&jf->syncObject, data);
}

static bool pointsIntoHeap(QORWord v) {
    const QORGCHeapState* hs = &QORglobals.heapState;
    const QORGeneration* gens[2] = {hs->youngGeneration, hs->oldGeneration};
    for (const QORGeneration* g : gens)
        if (g != nullptr && v >= g->heapStart && v < g->heapEnd)
            return true;
    return false;
}

// Checks the marked slots without changing them. *problem is written only on failure, and problem
// may be null.
int QORstackmapsVerifyFrame(QORExecutionEnv* threadEE, QORJavaFrame* frame, const char** problem) {
    int ok = 1;
    walkFrameRefs(threadEE, frame, [&](QORWord* slot) {
        QORWord v = *slot;
        if (pointsIntoHeap(v))
            return;
        // Alignment is tested first because QORobjectIsImage is handed the value as an object
        // pointer.
        if ((v & (sizeof(QORWord) - 1)) == 0 && QORobjectIsImage((const QORObjectHeader*)v))
            return;
        ok = 0;
    });
    if (!ok && problem)
        *problem = "a slot marked as a reference holds neither null nor an object";
    return ok;
}
