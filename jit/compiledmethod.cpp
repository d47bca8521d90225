// compiledmethod.cpp: stack maps at compile time; pc maps, inlined levels and
// the scanner of compiled frames at run time.
#include "jit/compiledmethod.h"

#include "jit/arm/regman.h"
#include "jit/codecache.h"
#include "jit/context.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "gc/stackmaps.h"
#include "runtime/ee.h"
#include "runtime/typeid.h"

#include <cstring>

// ---- Slot bits --------------------------------------------------------------------

static int bitsHas(const QORJITSlotBits* s, uint32_t bit) {
    // Anything outside the set, or a NULL set, reads as a clear bit, so callers may probe a slot
    // that was never recorded.
    return s != nullptr && bit / 32 < s->wordCount && (s->words[bit / 32] >> (bit % 32) & 1) != 0;
}

// Copies the first nbits of from (intersected with mask when given).
static int bitsCopy(QORJITSlotBits* to, QORJITMapAllocFn alloc, void* data, int32_t nbits, const QORJITSlotBits* from,
                    const QORJITSlotBits* mask) {
    // The target becomes a valid empty set before anything can fail. No bits or no source counts
    // as success, and bitsHas then answers 0 for each slot.
    to->words = nullptr;
    to->wordCount = 0;
    if (nbits <= 0 || from == nullptr)
        return 1;
    uint32_t n = ((uint32_t)nbits + 31) / 32;
    to->words = (uint32_t*)alloc(data, n * sizeof(uint32_t));
    if (to->words == nullptr)
        return 0;
    to->wordCount = n;
    for (uint32_t i = 0; i < n; i++) {
        // The copy may be longer than its source or the mask; words that either one lacks come out
        // as zero.
        uint32_t w = i < from->wordCount ? from->words[i] : 0;
        if (mask != nullptr)
            w &= i < mask->wordCount ? mask->words[i] : 0;
        to->words[i] = w;
    }
    // Bits past nbits are cleared so that stray source bits can't show up as slots. With nbits 40
    // there are two words, and the second keeps its low 8 bits (mask 0xff). A multiple of 32 has
    // to skip this: the mask would be 0 and wipe the whole last word.
    if (nbits % 32 != 0)
        to->words[n - 1] &= (1u << (nbits % 32)) - 1;
    return 1;
}

// ---- Compile time -----------------------------------------------------------------

QORJITStackMapRecord* QORJITstackMapCapture(QORJITStackMapList* list, QORJITMapAllocFn alloc, void* allocData,
                                            int32_t logicalPc, const QORJITSlotBits* localRefs, int32_t spillSlots,
                                            const QORJITSlotBits* spillInUse, const QORJITSlotBits* spillRefs,
                                            int32_t stackWords, const QORJITSlotBits* stackRefs, int32_t extraWords) {
    // Records one map for the code offset logicalPc. The record is linked into the list only after
    // all its bit sets have been copied, so a failed allocation returns NULL and leaves the list
    // as it was.
    QORJITStackMapRecord* r = (QORJITStackMapRecord*)alloc(allocData, sizeof *r);
    if (r == nullptr)
        return nullptr;
    memset(r, 0, sizeof *r);
    r->logicalPc = logicalPc;
    // The locals are copied as whole words, with no frame size applied. The cut to the real number
    // of locals happens in recordIsRef, which gets frameLocals when the maps are written.
    int32_t localBits = localRefs != nullptr ? (int32_t)(localRefs->wordCount * 32) : 0;
    if (!bitsCopy(&r->localRefs, alloc, allocData, localBits, localRefs, nullptr))
        return nullptr;
    r->spillSlots = spillSlots > 0 ? spillSlots : 0;
    // The map's spill references: slots in use that hold references. The
    // register manager's own sets stay as they are.
    if (r->spillSlots > 0 && !bitsCopy(&r->spillRefs, alloc, allocData, r->spillSlots, spillInUse, spillRefs))
        return nullptr;
    r->stackWords = stackWords > 0 ? stackWords : 0;
    if (r->stackWords > 0 && !bitsCopy(&r->stackRefs, alloc, allocData, r->stackWords, stackRefs, nullptr))
        return nullptr;
    r->extraWords = extraWords;
    // Appending at the tail keeps the records in capture order, which becomes the order of the
    // written entries and makes the last record the one QORJITstackMapLastPc reports.
    if (list->last != nullptr)
        list->last->next = r;
    else
        list->first = r;
    list->last = r;
    list->count++;
    return r;
}

int32_t QORJITstackMapLastPc(const QORJITStackMapList* list) {
    return list->last != nullptr ? list->last->logicalPc : -1;
}

// Slots are numbered locals first, then spill words, then the operand stack. The spill part is the
// frame's whole spill area, not the record's own spillSlots, because the stack words lie behind
// the full area whatever was in use at that point.
static uint32_t slotsOf(const QORJITStackMapRecord* r, uint32_t locals, uint32_t spill) {
    return locals + spill + (uint32_t)r->stackWords;
}

// Computes the exact byte size QORJITstackMapsWrite fills: 4 bytes of count, 6 per entry, and for
// a map of more than 16 slots two head halfwords plus one halfword per 16 slots. Two records of 10
// and 20 slots need 4 + 12 + 2 * (2 + 2) = 24 bytes. A change to the layout has to be made in both
// functions.
uint32_t QORJITstackMapsSize(const QORJITStackMapList* list, uint32_t frameLocals, uint32_t spillWords) {
    if (list->count == 0)
        return 0;
    uint32_t size = 4 + 6 * (uint32_t)list->count;
    for (const QORJITStackMapRecord* r = list->first; r != nullptr; r = r->next) {
        uint32_t w = slotsOf(r, frameLocals, spillWords);
        if (w > 16)
            size += 2 * ((w + 15) / 16 + 2);
    }
    return size;
}

// Whether slot i of record r holds a reference (locals, spill words, stack).
static int recordIsRef(const QORJITStackMapRecord* r, uint32_t locals, uint32_t spill, uint32_t i) {
    if (i < locals)
        return bitsHas(&r->localRefs, i);
    // The frame's spill area can be larger than what this record knew of. With 5 spill words and
    // spillSlots 2, the spill slots 2 to 4 hold no reference here.
    if (i < locals + spill)
        return i - locals < (uint32_t)r->spillSlots && bitsHas(&r->spillRefs, i - locals);
    return bitsHas(&r->stackRefs, i - locals - spill);
}

// Lays the tables out at the next 4-byte boundary and moves nothing itself: the caller gets the
// new end through endOut. frameLocals must equal the locals count the method's header will carry,
// since the scanner uses that count to tell local slots from the rest. An empty list writes
// nothing and leaves the end at writePointer.
int QORJITstackMapsWrite(QORJITStackMapList* list, uint32_t frameLocals, uint32_t spillWords, uint8_t* writePointer,
                         const uint8_t* bufferEnd, uint8_t** endOut, int32_t* neededOut) {
    *endOut = writePointer;
    if (list->count == 0)
        return QOR_JIT_CACHE_OK;
    uint32_t size = QORJITstackMapsSize(list, frameLocals, spillWords);
    uint8_t* at = (uint8_t*)(((QORWord)writePointer + 3) & ~(QORWord)3);
    // A table that would end exactly at bufferEnd is refused too. Nothing has been written by
    // then, and neededOut is set on this path only.
    if (at + size >= bufferEnd) {
        *neededOut = (int32_t)size;
        return QOR_JIT_MAPS_BUFFER_TOO_SMALL;
    }
    // The bit words below are built by or-ing single bits in, so they must start as zero.
    memset(at, 0, size);
    QORJITStackMaps* maps = (QORJITStackMaps*)at;
    maps->count = (uint32_t)list->count;
    QORJITStackMapEntry* e = QORJITstackMapEntries(maps);
    uint16_t* area = QORJITstackMapLongArea(maps);
    uint32_t longUsed = 0;
    for (const QORJITStackMapRecord* r = list->first; r != nullptr; r = r->next, e++) {
        uint32_t w = slotsOf(r, frameLocals, spillWords);
        e->codeOffset = (uint16_t)r->logicalPc;
        // Up to 16 slots fit into the entry's own bits field, so such a map takes no space in the
        // long area.
        if (w <= 16) {
            e->slots = (uint8_t)w;
            e->extra = (uint8_t)r->extraWords;
            for (uint32_t i = 0; i < w; i++)
                if (recordIsRef(r, frameLocals, spillWords, i))
                    e->bits = (uint16_t)(e->bits | 1u << i);
        } else {
            // For a long map the bits field changes meaning: it is the map's index in the long
            // area, counted in halfwords. The map there starts with its slot count and extra
            // words, followed by the reference bits.
            e->slots = QOR_JIT_LONG_MAP;
            e->bits = (uint16_t)longUsed;
            uint16_t* m = area + longUsed;
            m[0] = (uint16_t)w;
            m[1] = (uint16_t)r->extraWords;
            for (uint32_t i = 0; i < w; i++)
                if (recordIsRef(r, frameLocals, spillWords, i))
                    m[2 + i / 16] = (uint16_t)(m[2 + i / 16] | 1u << (i % 16));
            // Must advance by as many halfwords as the size computation reserved. A 20-slot map
            // takes 2 + 2 = 4, so the next long map starts at index 4.
            longUsed += 2 + (w + 15) / 16;
        }
    }
    list->written = maps;
    *endOut = at + size;
    return QOR_JIT_CACHE_OK;
}

// ---- Run time: tables -------------------------------------------------------------

QORJITCompiledMethodHeader* QORJITmethodHeader(const QORMethodBlock* mb) {
    return QORJITcompiledMethodHeader(mb->compiledStart);
}

static QORJITStackMaps* mapsOf(const QORJITCompiledMethodHeader* h) {
    return (QORJITStackMaps*)QORJITheaderOffsetTarget(h, h->stackMaps);
}

static QORJITInliningTable* inliningOf(const QORJITCompiledMethodHeader* h) {
    return (QORJITInliningTable*)QORJITheaderOffsetTarget(h, h->inliningTable);
}

static QORJITPcMap* pcMapOf(const QORJITCompiledMethodHeader* h) {
    return (QORJITPcMap*)QORJITheaderOffsetTarget(h, h->pcMap);
}

// Only an exact offset matches; there is no nearest entry. The frame scanner depends on this, as
// it takes NULL to mean that the frame is not stopped at a mapped point.
const QORJITStackMapEntry* QORJITstackMapFind(const QORJITStackMaps* maps, uint32_t codeOffset) {
    if (maps == nullptr)
        return nullptr;
    const QORJITStackMapEntry* e = QORJITstackMapEntries(maps);
    for (uint32_t i = 0; i < maps->count; i++)
        if (e[i].codeOffset == codeOffset)
            return &e[i];
    return nullptr;
}

static const uint16_t* longMap(const QORJITStackMaps* maps, const QORJITStackMapEntry* e) {
    return QORJITstackMapLongArea(maps) + e->bits;
}

uint32_t QORJITstackMapSlots(const QORJITStackMaps* maps, const QORJITStackMapEntry* e) {
    return e->slots == QOR_JIT_LONG_MAP ? longMap(maps, e)[0] : e->slots;
}

uint32_t QORJITstackMapExtra(const QORJITStackMaps* maps, const QORJITStackMapEntry* e) {
    return e->slots == QOR_JIT_LONG_MAP ? longMap(maps, e)[1] : e->extra;
}

// The range check also keeps a long map's lookup from running on into the halfwords of the map
// stored behind it.
int QORJITstackMapIsRef(const QORJITStackMaps* maps, const QORJITStackMapEntry* e, uint32_t slot) {
    if (slot >= QORJITstackMapSlots(maps, e))
        return 0;
    if (e->slots != QOR_JIT_LONG_MAP)
        return (e->bits >> slot) & 1;
    return (longMap(maps, e)[2 + slot / 16] >> (slot % 16)) & 1;
}

static const uint8_t* bytecodeOf(const QORMethodBlock* mb) { return QORmethodInfoCode(QORmethodCode(mb)); }

// Finds the code address for a bytecode address that must lie in mb's own bytecode. A bytecode pc
// without a pair in the map yields the start of the compiled code, the same answer as the pc 0
// shortcut.
static QORWord javaToCompiled(QORMethodBlock* mb, const uint8_t* bytecodeAddress, int shortcutPc0) {
    uint16_t pc = (uint16_t)(bytecodeAddress - bytecodeOf(mb));
    QORWord codeStart = mb->compiledStart;
    if (pc == 0 && shortcutPc0)
        return codeStart;
    const QORJITPcMap* map = pcMapOf(QORJITmethodHeader(mb));
    const QORJITPcMapPair* p = QORJITpcMapPairs(map);
    for (uint32_t i = 0; i < map->count; i++)
        if (p[i].bytecodePc == pc)
            return codeStart + p[i].codeOffset;
    return codeStart;
}

QORWord QORJITpcMapJavaToCompiled(QORMethodBlock* mb, const uint8_t* bytecodeAddress) {
    return javaToCompiled(mb, bytecodeAddress, 1);
}

// Without the shortcut, bytecode pc 0 is looked up like any other, so entry goes to the code
// mapped for it behind the prologue instead of to the method's start.
QORWord QORJITpcMapOsrEntry(QORMethodBlock* mb, const uint8_t* bytecodeAddress) {
    return javaToCompiled(mb, bytecodeAddress, 0);
}

// The code offset a saved pc (a return address) stands for.
static int32_t pcOffsetOf(const QORMethodBlock* mb, QORWord savedPc) {
    // A saved pc points behind the call, so one 4-byte instruction is taken off to reach the call
    // itself: start 0x1000 and saved pc 0x1010 give offset 12. The start address is kept as 0,
    // since subtracting would give -4.
    return savedPc == mb->compiledStart ? 0 : (int32_t)(savedPc - 4 - mb->compiledStart);
}

const uint8_t* QORJITpcMapCompiledToJava(QORMethodBlock* mb, QORWord codeAddress) {
    if (mb == nullptr || !QORJITisCompiledStart(mb->compiledStart))
        return nullptr;
    int32_t off = pcOffsetOf(mb, codeAddress);
    const QORJITPcMap* map = pcMapOf(QORJITmethodHeader(mb));
    const QORJITPcMapPair* p = QORJITpcMapPairs(map);
    if (map->count == 0)
        return nullptr;
    // With bytecode pc 0 mapped to offset 12, an offset of 4 lies before the first translated
    // bytecode and is reported as the start of the method.
    for (uint32_t i = 0; i < map->count; i++)
        if (p[i].bytecodePc == 0 && p[i].codeOffset > off)
            return bytecodeOf(mb); // in the prologue
    if (off < p[0].codeOffset)
        return nullptr;
    uint32_t found = 0;
    // The last pair in table order that is not past off wins, which is the nearest one when the
    // pairs ascend by code offset. Offsets 8, 20 and 36 with off 24 give the pair at 20; of two
    // pairs with equal offsets the later is taken.
    for (uint32_t i = 0; i < map->count; i++)
        if (p[i].codeOffset <= off)
            found = i;
    return bytecodeOf(mb) + p[found].bytecodePc;
}

// ---- Run time: frames ---------------------------------------------------------------

static QORJITCompiledFrame* compiled(QORFrame* f) { return (QORJITCompiledFrame*)f; }

// The range is half open: an entry from 20 to 30 holds 20 but not 30.
static int entryHolds(const QORJITInliningEntry* e, int32_t pcOffset) {
    return e->start <= pcOffset && pcOffset < e->end;
}

QORMethodBlock* QORJITmethodAtCompiledPc(QORFrame* frame) {
    if (frame->type != QOR_FRAME_COMPILED)
        return frame->method;
    QORJITFrameIterator it;
    QORJITframeIterInit(frame, &it);
    // The first entry that holds the pc is taken as the innermost level, so the inlining table
    // must list inner levels before the ones around them. QORJITframeIterNext relies on the same
    // order.
    for (int32_t i = 0; i < it.count; i++)
        if (entryHolds(&it.entries[i], it.pcOffset))
            return (QORMethodBlock*)it.entries[i].method;
    return frame->method;
}

QORMethodBlock* QORCCMcurrentMethod(QORExecutionEnv* ee) {
    QORFrame* frame = ee->javaStack.currentFrame;
    if (frame == nullptr)
        return nullptr;
    // An incomplete frame is fixed up before its type and saved pc are read below.
    if (QORframeTag(frame) == QOR_FRAME_TAG_COMPILED_INCOMPLETE)
        QORCCMfixupFrames(frame);
    return QORJITmethodAtCompiledPc(frame);
}

// Leaves the iterator in front of the first level. QORJITframeIterNext must return 1 before any
// getter that uses the current level, since index -1 would address the entry before the table. The
// fields pcOffset, entries and count are usable at once, and the scanner uses just those.
void QORJITframeIterInit(QORFrame* frame, QORJITFrameIterator* iter) {
    QORMethodBlock* mb = frame->method;
    QORJITCompiledMethodHeader* h = QORJITmethodHeader(mb);
    QORJITInliningTable* t = inliningOf(h);
    iter->frame = frame;
    iter->method = mb;
    iter->entries = t != nullptr ? QORJITinliningEntries(t) : nullptr;
    iter->pcOffset = pcOffsetOf(mb, compiled(frame)->savedPc);
    iter->index = -1;
    iter->count = t != nullptr ? (int32_t)t->count : 0;
    iter->invokePc = -1;
}

int QORJITframeIterNext(QORJITFrameIterator* iter, int skipArtificial) {
    // The index runs from -1 (not started) through the inlined entries to count (the outermost
    // method) and count + 1 (finished). With two entries that both hold the pc, calls give 0, 1, 2
    // and then return 0. Further calls keep returning 0.
    if (iter->index >= iter->count) {
        iter->index = iter->count + 1;
        return 0;
    }
    // The entry being left, then any artificial ones passed over.
    int32_t left = iter->index;
    int32_t i = iter->index + 1;
    for (; i < iter->count; i++) {
        const QORJITInliningEntry* e = &iter->entries[i];
        if (!entryHolds(e, iter->pcOffset))
            continue;
        if (skipArtificial && (e->flags & QOR_JIT_LEVEL_ARTIFICIAL)) {
            // A skipped level still counts as left, because the invokePc wanted is the call site
            // in the level now being entered, and that is stored with the level directly inside
            // it.
            left = i;
            continue;
        }
        break;
    }
    // An artificial outermost method ends the walk at once instead of being reported.
    if (i >= iter->count && skipArtificial && (iter->frame->flags & QOR_FRAME_FLAG_ARTIFICIAL)) {
        iter->index = iter->count + 1;
        return 0;
    }
    iter->index = i < iter->count ? i : iter->count;
    iter->invokePc = left >= 0 ? iter->entries[left].invokePc : -1;
    return 1;
}

QORFrame* QORJITframeIterGetFrame(QORJITFrameIterator* iter) { return iter->frame; }

// Also true once the walk has finished, so the getters then answer for the outermost method and
// don't read past the entries.
static int onOutermost(const QORJITFrameIterator* iter) { return iter->index >= iter->count; }

static QORJITCompiledMethodHeader* iterHeader(const QORJITFrameIterator* iter) {
    return QORJITmethodHeader(iter->method);
}

QORMethodBlock* QORJITframeIterGetMethod(QORJITFrameIterator* iter) {
    return onOutermost(iter) ? iter->method : (QORMethodBlock*)iter->entries[iter->index].method;
}

// An inlined level has no frame of its own: its locals are a run of the outer frame's locals
// starting at firstLocal. The outer method's total is still what QORJITframeLocal needs to find
// the word.
QORWord* QORJITframeIterGetLocals(QORJITFrameIterator* iter) {
    unsigned locals = iterHeader(iter)->locals;
    unsigned first = onOutermost(iter) ? 0 : iter->entries[iter->index].firstLocal;
    return QORJITframeLocal(iter->frame, locals, first);
}

// The outermost method's lock object has its own field in the frame; an inlined level keeps it in
// the word right after its locals. With firstLocal 4 and localWords 3 that is frame local 7.
QORWord* QORJITframeIterSyncObjectSlot(QORJITFrameIterator* iter) {
    if (onOutermost(iter))
        return &compiled(iter->frame)->syncObject;
    const QORJITInliningEntry* e = &iter->entries[iter->index];
    return QORJITframeLocal(iter->frame, iterHeader(iter)->locals, (unsigned)e->firstLocal + e->localWords);
}

int QORJITframeIterGetFlags(QORJITFrameIterator* iter) {
    return onOutermost(iter) ? iter->frame->flags : iter->entries[iter->index].flags;
}

// An inlined level's flags are stored in the method's inlining table and not in the frame, so a
// change is seen by every frame that runs this compiled code.
void QORJITframeIterSetFlags(QORJITFrameIterator* iter, int flags) {
    if (onOutermost(iter))
        iter->frame->flags = (uint8_t)flags;
    else
        iter->entries[iter->index].flags = (uint8_t)flags;
}

// For a level that was reached by leaving an inner one, the pc is that of the call that was
// inlined. The outermost method, when no inlined level was left, goes through the pc map. An
// innermost inlined level gets NULL, as the pc map's bytecode pcs are resolved against the
// outermost method only.
const uint8_t* QORJITframeIterGetJavaPc(QORJITFrameIterator* iter) {
    QORMethodBlock* mb = QORJITframeIterGetMethod(iter);
    if (iter->invokePc >= 0)
        return bytecodeOf(mb) + iter->invokePc;
    if (onOutermost(iter))
        return QORJITpcMapCompiledToJava(iter->method, compiled(iter->frame)->savedPc);
    return nullptr;
}

// Sets the saved pc of the whole frame whatever level the iterator is on, so the bytecode address
// must belong to the outermost method.
void QORJITframeIterSetJavaPc(QORJITFrameIterator* iter, const uint8_t* bytecodeAddress) {
    compiled(iter->frame)->savedPc = QORJITpcMapJavaToCompiled(iter->method, bytecodeAddress);
}

int QORJITframeIterIsInlined(QORJITFrameIterator* iter) { return !onOutermost(iter); }

int QORJITframeIterAtOutermost(QORJITFrameIterator* iter) { return onOutermost(iter); }

// ---- Scanner ----------------------------------------------------------------------------

static int isSynchronized(const QORMethodBlock* mb) {
    return (QORmethodAccess(mb) & QOR_METHOD_ACC_SYNCHRONIZED) != 0;
}

static void visit(QORWord* slot, QORFrameScanCallback callback, void* data) {
    if (*slot != 0)
        callback(slot, data);
}

// The lock words of the synchronized inlined levels at pcOffset; with
// keepOffset >= 0 only the levels whose range does not hold keepOffset.
static void visitInlinedLocks(QORJITFrameIterator* it, int32_t keepOffset, QORFrameScanCallback callback,
                              void* data) {
    unsigned locals = iterHeader(it)->locals;
    for (int32_t i = 0; i < it->count; i++) {
        const QORJITInliningEntry* e = &it->entries[i];
        // A level that also holds keepOffset is still active there, so its lock word is left to
        // the map found for that offset. With levels 10 to 40 and 20 to 30, a pc of 24 and a
        // handler at 35, only the second level's lock is visited.
        if (!entryHolds(e, it->pcOffset) || (keepOffset >= 0 && entryHolds(e, keepOffset)))
            continue;
        if (isSynchronized((QORMethodBlock*)e->method))
            visit(QORJITframeLocal(it->frame, locals, (unsigned)e->firstLocal + e->localWords), callback, data);
    }
}

// Whether frame local i is the lock word of a synchronized inlined level at
// the iterator's pc.
static int isInlinedLockWord(const QORJITFrameIterator* it, unsigned i) {
    for (int32_t k = 0; k < it->count; k++) {
        const QORJITInliningEntry* e = &it->entries[k];
        // Uses the same word as visitInlinedLocks; the two must agree, or the scanner would clear
        // a lock word before visiting it.
        if (entryHolds(e, it->pcOffset) && (unsigned)e->firstLocal + e->localWords == i &&
            isSynchronized((QORMethodBlock*)e->method))
            return 1;
    }
    return 0;
}

// The GC_REACHED bit makes a class found through several frames or levels have its roots scanned
// just once while the bit stays set. Preloaded classes are passed over.
static void keepClassAlive(QORExecutionEnv* gcEE, QORMethodBlock* mb, QORFrameScanCallback callback, void* data) {
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    if (cb != nullptr && !(cb->stateFlags & (QOR_CLASS_STATE_PRELOADED | QOR_CLASS_STATE_GC_REACHED))) {
        QORclassScanRoots(gcEE, cb, callback, data);
        cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_GC_REACHED);
    }
}

// Reports the references of one compiled frame in one of three ways: a returning frame has only
// its result, a frame with a map for its pc (or for the handler about to run) is scanned by that
// map, and a frame without either is being unwound. The method's own lock object is visited in all
// three cases.
void QORJITcompiledFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk*, QORFrameScanCallback callback,
                                void* scanData, QORGCOptions*) {
    QORStackScanRecord* rec = (QORStackScanRecord*)scanData;
    void* data = rec->callbackData;
    QORJITCompiledFrame* cf = compiled(frame);
    QORMethodBlock* mb = frame->method;
    QORJITCompiledMethodHeader* h = QORJITmethodHeader(mb);
    unsigned locals = h->locals;
    // This value marks a state and is no code address, so it must be tested before the pc is
    // turned into an offset and looked up.
    if (cf->savedPc == QOR_JIT_PC_RETURNING) {
        // The result lies in local 0's word.
        if (QORtypeidGetReturnType(QORmethodSigID(mb)) == QOR_TYPEID_FIRST_CLASS)
            visit(QORJITframeLocal(frame, locals, 0), callback, data);
    } else {
        QORJITFrameIterator it;
        QORJITframeIterInit(frame, &it);
        const QORJITStackMaps* maps = mapsOf(h);
        const QORJITStackMapEntry* e = QORJITstackMapFind(maps, (uint32_t)it.pcOffset);
        if (e == nullptr) {
            // No map here: an exception is being raised. Its handler's map
            // holds, after the levels left on the way out give up their locks.
            const uint8_t* pc = QORJITpcMapCompiledToJava(mb, cf->savedPc);
            const uint8_t* handler = pc != nullptr ? QORexceptionHandlerCoveringPC(QORmethodCode(mb), pc) : nullptr;
            if (handler != nullptr) {
                int32_t handlerOffset = (int32_t)(QORJITpcMapJavaToCompiled(mb, handler) - mb->compiledStart);
                e = QORJITstackMapFind(maps, (uint32_t)handlerOffset);
                if (e != nullptr)
                    visitInlinedLocks(&it, handlerOffset, callback, data);
            }
        }
        if (e == nullptr) {
            // The frame is being unwound: its locals are dead, except the
            // lock words of synchronized inlined levels, which the unwinder
            // still needs to release those monitors.
            for (unsigned i = 0; i < locals; i++)
                if (!isInlinedLockWord(&it, i))
                    *QORJITframeLocal(frame, locals, i) = 0;
            // An offset of -1 keeps no level back, so the locks of all synchronized levels active
            // at the pc are visited.
            visitInlinedLocks(&it, -1, callback, data);
            if (isSynchronized(mb))
                visit(&cf->syncObject, callback, data);
            return;
        }
        for (unsigned i = 0; i < locals; i++)
            if (QORJITstackMapIsRef(maps, e, i))
                visit(QORJITframeLocal(frame, locals, i), callback, data);
        // What is left after the locals are the spill words and the operand stack. With 12 slots,
        // 5 locals and 2 extra words, 7 words are scanned, or 5 when the callee scans its
        // arguments itself. Under a transition or JNI frame the arguments are scanned here.
        uint32_t slots = QORJITstackMapSlots(maps, e);
        uint32_t rest = slots > locals ? slots - locals : 0;
        // A Java or compiled callee scans its arguments as its own locals.
        QORFrame* callee = rec->prevFrame;
        if (callee != nullptr && callee->type != QOR_FRAME_TRANSITION && callee->type != QOR_FRAME_JNI) {
            uint32_t extra = QORJITstackMapExtra(maps, e);
            rest = rest > extra ? rest - extra : 0;
        }
        // Spill words and then stack words lie directly behind the frame record, so word j is map
        // slot locals + j.
        QORWord* words = (QORWord*)(cf + 1);
        for (uint32_t j = 0; j < rest; j++)
            if (QORJITstackMapIsRef(maps, e, locals + j))
                visit(&words[j], callback, data);
        // Code of an inlined method runs without a frame of its own, so its class has to be kept
        // alive from here.
        for (int32_t i = 0; i < it.count; i++)
            if (entryHolds(&it.entries[i], it.pcOffset))
                keepClassAlive(gcEE, (QORMethodBlock*)it.entries[i].method, callback, data);
        keepClassAlive(gcEE, mb, callback, data);
    }
    if (isSynchronized(mb))
        visit(&cf->syncObject, callback, data);
}

// ---- Compile time: over the context ---------------------------------------------

static void* contextMapAlloc(void* data, size_t bytes) {
    // Working memory raises on failure instead of answering NULL.
    return QORJITmemAlloc((QORJITContext*)data, QOR_JIT_MEM_TABLES, bytes);
}

// This is only a view that shares the set's words; the capture makes the copy that outlives later
// changes to the register state.
static QORJITSlotBits slotBitsOf(const QORJITBitSet* set) { return QORJITSlotBits{set->words, set->wordCount}; }

// Records the register manager's state at the current logical pc. That pc must be the offset of
// the call instruction, since the scanner looks maps up by return address minus 4. The result can
// be ignored because the allocator raises instead of returning NULL.
void QORJITcaptureStackMap(QORJITContext* context, int32_t extraWords) {
    QORJITStackMapList* list = context->stackMaps;
    if (list == nullptr) {
        list = (QORJITStackMapList*)QORJITmemAlloc(context, QOR_JIT_MEM_TABLES, sizeof *list);
        context->stackMaps = list;
    }
    QORJITRegisterState* rs = context->registerState;
    QOR_ASSERT_MSG(rs != nullptr, "stack maps are captured during code generation");
    QORJITSlotBits locals = slotBitsOf(&rs->liveReferenceLocals);
    QORJITSlotBits inUse = slotBitsOf(&rs->slotsInUse);
    QORJITSlotBits refs = slotBitsOf(&rs->referenceSlots);
    QORJITSlotBits stack = slotBitsOf(&rs->stackReferences);
    // The record gets the intersection of the spill sets as a copy: the
    // register manager goes on allocating from its own in-use set.
    (void)QORJITstackMapCapture(list, contextMapAlloc, context, (int32_t)context->logicalPc, &locals,
                                rs->highestSpillSlot + 1, &inUse, &refs, rs->stackDepth, &stack, extraWords);
}

// Runs once the frame's final local and spill word counts are known, since they fix the slot
// numbering of every record, including those captured early.
void QORJITwriteStackMaps(QORJITContext* context) {
    QORJITStackMapList* list = context->stackMaps;
    if (list == nullptr || list->count == 0)
        return;
    uint32_t spillWords = context->registerState != nullptr ? (uint32_t)context->registerState->spillWords : 0;
    uint8_t* end = nullptr;
    int32_t needed = 0;
    if (QORJITstackMapsWrite(list, context->frameLocalWords, spillWords, context->writePointer, context->bufferEnd,
                             &end, &needed) != QOR_JIT_CACHE_OK) {
        // The size is stored before the error is raised, because QORJITerror leaves through the
        // context's error exit and the lines below are for success only.
        context->minimumBufferSize = (uint32_t)needed;
        QORJITerror(context, QOR_JIT_ERROR_BUFFER);
    }
    // The logical pc has to move with the write pointer, alignment padding included. A pointer
    // ending in 0x02 with 24 bytes of maps starts them at 0x04 and ends at 0x1c, so both advance
    // by 26.
    context->logicalPc += (uint32_t)(end - context->writePointer);
    context->writePointer = end;
}
