// intern.cpp: the intern table's segments, probe and insertion, its two
// clients (UTF-8 constants and String.intern), reference counts and the
// collector's scan and sweep.
#include "runtime/intern.h"

#include "include/jni.h"
#include "runtime/allocator.h"
#include "runtime/classblock.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/heapstate.h"
#include "runtime/imagesyms.h"
#include "runtime/object.h"
#include "runtime/roots.h"
#include "runtime/typeidhash.h"

#include <cstdlib>

// The built-in segment's slots and states, the String layout and classes
// come with the image; without them the table starts empty.

const uint32_t QORinternSegmentSizes[8] = {943, 1511, 2147, 3233, 4891, 7313, 10961, 15943};

// Head of the segment chain and the index of the next segment size. Lookup and release change
// entries under QORglobals.internTableLock.
static QORInternState internState;
static QORInternSegment builtinSegment;
// The built-in segment's next-segment word. The image arrays have no room for one, so this static
// holds the link to the first segment allocated at run time.
static QORInternSegment* builtinNext;
static QORInternStringLayout layout;
static bool layoutBound;

QORInternState* QORinternState() { return &internState; }

// Copies the layout, so the caller's record may be a temporary, as in QORinternInit. Without a
// bound layout both interning entry points stop at their check.
void QORinternSetStringLayout(const QORInternStringLayout* l) {
    layout = *l;
    layoutBound = true;
}

// Overwrites the head without freeing anything, so segments allocated earlier must already have
// gone through QORinternDestroy.
void QORinternInit() {
    internState.sizeIndex = 0;
    internState.addedSinceGC = 0;
    internState.first = nullptr;
    if (&QOR_internSlotCount != nullptr && &QOR_internSlots != nullptr && &QOR_internStates != nullptr &&
        QOR_internSlotCount != 0) {
        builtinSegment.slotCount = QOR_internSlotCount;
        builtinSegment.slots = QOR_internSlots;
        builtinSegment.states = (uint8_t*)QOR_internStates; // read-only: never written
        // newSegment rounds its limits down to an even number, so a limit of 1 does not occur in
        // an allocated segment.
        builtinSegment.limit = 1;
        builtinSegment.usedCount = 0;
        for (uint32_t i = 0; i < QOR_internSlotCount; i++)
            if (QOR_internStates[i] != QOR_INTERN_EMPTY)
                builtinSegment.usedCount++;
        builtinNext = nullptr;
        builtinSegment.nextSegment = &builtinNext;
        internState.first = &builtinSegment;
    }
    // The layout needs the slot numbers, the String class and the char array class together. If
    // one is absent, it stays unbound until QORinternSetStringLayout is called.
    if (&QOR_ROMStringFieldSlots != nullptr && &java_lang_String_Classblock != nullptr &&
        &QORbasicTypeArrayClassblocks != nullptr) {
        QORInternStringLayout l = {(QORClassBlock*)&java_lang_String_Classblock,
                                   QORbasicTypeArrayClassblocks[QOR_BASIC_CHAR], QOR_ROMStringFieldSlots[0],
                                   QOR_ROMStringFieldSlots[1], QOR_ROMStringFieldSlots[2]};
        QORinternSetStringLayout(&l);
    }
}

// ---- Segments -----------------------------------------------------------------------

static QORInternSegment* nextOf(QORInternSegment* seg) { return seg->nextSegment ? *seg->nextSegment : nullptr; }

// Allocates a segment as one block: header, slots, state bytes, padding, then the next-segment
// word, so a single free releases it. Returns null when memory runs out.
static QORInternSegment* newSegment(uint32_t slots) {
    size_t statesEnd = sizeof(QORInternSegment) + (size_t)slots * sizeof(QORWord) + slots;
    // Rounds up so that the next-segment word is aligned. With 8-byte words, 943 slots and their
    // states take 8487 bytes, which becomes 8488.
    size_t nextAt = (statesEnd + sizeof(QORWord) - 1) & ~(sizeof(QORWord) - 1);
    QORInternSegment* seg = (QORInternSegment*)calloc(1, nextAt + sizeof(QORWord));
    if (seg == nullptr)
        return nullptr;
    seg->slots = (QORWord*)(seg + 1);
    seg->states = (uint8_t*)(seg->slots + slots);
    seg->slotCount = slots;
    seg->usedCount = 0;
    // About 65 percent of the slots, made even: 2147 slots give 1395, then 1394. The remaining
    // empty slots are what ends an unsuccessful probe.
    seg->limit = (slots * 65 / 100) & ~1u;
    // The zero bytes from calloc do not mean empty, so the states are set explicitly.
    memset(QORinternStates(seg), QOR_INTERN_EMPTY, slots);
    seg->nextSegment = (QORInternSegment**)((uint8_t*)seg + nextAt);
    *seg->nextSegment = nullptr;
    return seg;
}

// Frees the allocated segments and leaves the table as after initialisation, with the built-in
// segment alone or no segment. Slot addresses handed out from the freed segments become invalid.
// Takes no lock.
void QORinternDestroy() {
    QORInternSegment* seg = internState.first;
    QORInternSegment* keep = nullptr; // the built-in segment stays
    while (seg != nullptr) {
        // Read before the free, because the next-segment word lies inside the block being freed.
        QORInternSegment* next = nextOf(seg);
        if (QORinternIsBuiltIn(seg)) {
            keep = seg;
            if (seg->nextSegment)
                *seg->nextSegment = nullptr;
        } else {
            free(seg);
        }
        seg = next;
    }
    internState.first = keep;
    internState.sizeIndex = 0;
}

// Finds the segment whose slot array contains the address, or null if none does. The cost grows
// with the number of segments, not of entries.
static QORInternSegment* segmentOf(QORWord* slot) {
    for (QORInternSegment* seg = internState.first; seg; seg = nextOf(seg)) {
        QORWord* s = QORinternSlots(seg);
        if (slot >= s && slot < s + seg->slotCount)
            return seg;
    }
    return nullptr;
}

// ---- String fields -----------------------------------------------------------------------

static QORWord* stringWords(QORWord ref) { return (QORWord*)ref; }
// The field readers take a raw object address, so callers stay GC-unsafe while they use it and
// anything derived from it.
static int32_t stringCount(QORWord s) { return QORslotGetInt(&stringWords(s)[layout.countSlot]); }
static int32_t stringOffset(QORWord s) { return QORslotGetInt(&stringWords(s)[layout.offsetSlot]); }
// A String may start inside its array: with offset 3 and count 4 its characters are elements 3 to
// 6. The pointer is good only until the thread becomes GC-safe again.
static const uint16_t* stringChars(QORWord s) {
    QORArrayObject* value = (QORArrayObject*)stringWords(s)[layout.valueSlot];
    return (const uint16_t*)QORarrayElements(value) + stringOffset(s);
}

// ---- Lookup --------------------------------------------------------------------------------

void QORinternLookupOrInsert(QORExecutionEnv* ee, const uint16_t* prefix, uint32_t prefixCount, uint32_t length,
                             QORInternCompareFn compare, QORInternInsertFn insert, QORInternFoundFn found,
                             QORInternRequest* req) {
    // The thread must be GC-safe here because it may wait for the lock, and the collector takes
    // the same lock.
    QOR_ASSERT_GC_SAFE(ee);
    QORsysMutexLock(ee, &QORglobals.internTableLock);
    // Only the leading characters are hashed, so strings that share them follow the same probe
    // sequence and are told apart by length and content.
    const uint32_t h = QORinternHash(prefix, prefixCount < QOR_INTERN_HASH_CHARS ? prefixCount : QOR_INTERN_HASH_CHARS);
    QORWord* deleted = nullptr;
    QORInternSegment* deletedSeg = nullptr;
    QORInternSegment* lastSeg = nullptr;
    QORWord* lastEmpty = nullptr;

    // Each segment is searched before an insertion is considered, otherwise a string held in a
    // later segment would be entered twice.
    for (QORInternSegment* seg = internState.first; seg; seg = nextOf(seg)) {
        QORWord* slots = QORinternSlots(seg);
        uint8_t* states = QORinternStates(seg);
        uint32_t i = QORinternProbeStart(h, seg->slotCount);
        const uint32_t step = QORinternProbeStep(h) % seg->slotCount;
        for (uint32_t probes = 0;; probes++) {
            QOR_CHECK_MSG(probes <= seg->slotCount, "intern segment without an empty slot");
            uint8_t st = states[i];
            // An empty slot proves the string is absent from this segment. Both variables are
            // overwritten per segment, so after the loop they describe the tail of the chain.
            if (st == QOR_INTERN_EMPTY) {
                lastSeg = seg;
                lastEmpty = &slots[i];
                break;
            }
            // A deleted slot does not end the probe, since the string may lie further along. The
            // first one met is kept for reuse.
            if (st == QOR_INTERN_DELETED) {
                if (deleted == nullptr) {
                    deleted = &slots[i];
                    deletedSeg = seg;
                }
            } else {
                // Lengths are compared first, so memcmp never reads past the end of a shorter
                // string. An empty string matches on length alone.
                bool same = false;
                QORcsBecomeGCUnsafe(ee);
                QORWord s = slots[i];
                if ((uint32_t)stringCount(s) == length)
                    same = memcmp(stringChars(s), prefix, prefixCount * sizeof(uint16_t)) == 0;
                QORcsBecomeGCSafe(ee);
                // The callback is needed only when the string is longer than the prefix. It gets
                // the slot's address and rereads the reference in its own GC-unsafe section.
                if (same && (prefixCount == length || compare(ee, &slots[i], req))) {
                    found(ee, &slots[i], &states[i], req);
                    goto done;
                }
            }
            // Start and step are both below slotCount, so one subtraction is enough: with 943
            // slots, 900 plus a step of 100 wraps to 57.
            i += step;
            if (i >= seg->slotCount)
                i -= seg->slotCount;
        }
    }

    {
        QORWord* slot;
        QORInternSegment* target;
        // A deleted slot is the first choice. It was counted when first filled and the sweep does
        // not lower usedCount, so the count stays as it is.
        if (deleted != nullptr) {
            slot = deleted;
            target = deletedSeg;
        } else if (lastSeg != nullptr && !QORinternIsBuiltIn(lastSeg) && lastSeg->usedCount <= lastSeg->limit) {
            // The tail still has room. With 943 slots the limit is 612, so an insertion at a count
            // of 612 is accepted and the one at 613 opens a new segment.
            slot = lastEmpty;
            target = lastSeg;
            target->usedCount++;
        } else {
            uint32_t idx = internState.sizeIndex;
            QORInternSegment* seg = newSegment(QORinternSegmentSizes[idx]);
            // On failure neither callback runs and req->result stays null, which both clients
            // treat as failure. The size index has not moved, so a later call tries the same size.
            if (seg == nullptr)
                goto done;
            if (idx + 1 < QOR_ARRAY_LENGTH(QORinternSegmentSizes))
                internState.sizeIndex = idx + 1;
            // The chain grows at its tail and entries are never rehashed, so slot addresses
            // already handed out stay valid.
            if (lastSeg != nullptr) {
                QOR_CHECK_MSG(lastSeg->nextSegment != nullptr, "intern segment without a next-segment word");
                *lastSeg->nextSegment = seg;
            } else {
                internState.first = seg;
            }
            // Each slot of a new segment is empty, so the start of the probe sequence is free, and
            // later lookups look there first.
            slot = &QORinternSlots(seg)[QORinternProbeStart(h, seg->slotCount)];
            target = seg;
            target->usedCount++;
        }
        uint8_t* state = &QORinternStates(target)[slot - QORinternSlots(target)];
        *state = QOR_INTERN_WEAK;
        // The insert callback stores the reference before the found callback hands out the entry,
        // so a new entry and an existing one reach the client the same way.
        insert(ee, slot, req);
        found(ee, slot, state, req);
    }

done:
    // Reached with the lock held from each path: a hit, an insertion or a failed segment
    // allocation.
    internState.addedSinceGC = 1;
    QORsysMutexUnlock(ee, &QORglobals.internTableLock);
}

// ---- UTF-8 client ----------------------------------------------------------------------------

static bool compareUTF8(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req) {
    // The text continues where prefix decoding stopped, so the character index starts at
    // prefixCount to stay in step with it.
    const char* text = req->rest;
    uint32_t done = req->prefixCount;
    uint16_t mine[QOR_INTERN_CHUNK];
    uint16_t theirs[QOR_INTERN_CHUNK];
    while (done < req->length) {
        uint32_t n = req->length - done < QOR_INTERN_CHUNK ? req->length - done : QOR_INTERN_CHUNK;
        for (uint32_t k = 0; k < n; k++)
            mine[k] = QORutfNextChar(&text);
        // The characters are copied out so that the GC-unsafe section stays short; decoding and
        // comparing happen outside it.
        QORcsBecomeGCUnsafe(ee);
        memcpy(theirs, stringChars(*slot) + done, n * sizeof(uint16_t));
        QORcsBecomeGCSafe(ee);
        if (memcmp(mine, theirs, n * sizeof(uint16_t)) != 0)
            return false;
        done += n;
    }
    return true;
}

// Completes the String and array that QORinternUTF8 allocated, and publishes the String in the
// slot only after its characters are in place.
static void insertUTF8(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req) {
    QORcsBecomeGCUnsafe(ee);
    QORWord s = req->string->ref;
    QORWord* valueSlot = &stringWords(s)[layout.valueSlot];
    // The barrier marks the card of the field that receives the array reference. Storing into the
    // table slot below needs none, as the table is outside the heap and QORinternScanRoots reports
    // it.
    QORgcWriteBarrier(valueSlot);
    *valueSlot = req->chars->ref;
    QORslotSetInt(&stringWords(s)[layout.offsetSlot], 0);
    QORslotSetInt(&stringWords(s)[layout.countSlot], (int32_t)req->length);
    memcpy(QORarrayElements((QORArrayObject*)req->chars->ref), req->prefix, req->prefixCount * sizeof(uint16_t));
    QORcsBecomeGCSafe(ee);
    const char* text = req->rest;
    uint16_t buf[QOR_INTERN_CHUNK];
    for (uint32_t done = req->prefixCount; done < req->length;) {
        uint32_t n = req->length - done < QOR_INTERN_CHUNK ? req->length - done : QOR_INTERN_CHUNK;
        for (uint32_t k = 0; k < n; k++)
            buf[k] = QORutfNextChar(&text);
        // The array address is read again from its local root for each chunk, because the array
        // may have moved while the thread was GC-safe.
        QORcsBecomeGCUnsafe(ee);
        memcpy((uint16_t*)QORarrayElements((QORArrayObject*)req->chars->ref) + done, buf, n * sizeof(uint16_t));
        QORcsBecomeGCSafe(ee);
        done += n;
    }
    QORcsBecomeGCUnsafe(ee);
    *slot = req->string->ref;
    QORcsBecomeGCSafe(ee);
}

// Takes one reference count per successful call, to be returned through QORinternReleaseSlot. A
// count at the maximum turns permanent and is not counted again; permanent states are left
// unwritten, which the read-only built-in states require.
static void foundUTF8(QORExecutionEnv*, QORWord* slot, uint8_t* state, QORInternRequest* req) {
    if (*state < QOR_INTERN_MAX_COUNT)
        (*state)++;
    else if (*state != QOR_INTERN_PERMANENT)
        *state = QOR_INTERN_PERMANENT;
    // The result is the slot's address, not the String's, so it stays usable when the collector
    // moves the String.
    req->result = slot;
}

// Returns the table slot of the interned string, or null for null text, a negative decoded length
// or a failed allocation. It raises no exception for these itself.
QORWord* QORinternUTF8(QORExecutionEnv* ee, const char* utf8) {
    if (utf8 == nullptr)
        return nullptr;
    QOR_CHECK_MSG(layoutBound, "interning before the String layout is bound");
    QOR_ASSERT_GC_SAFE(ee);
    QORInternRequest req;
    memset(&req, 0, sizeof req);
    int32_t len = QORutfLength(utf8);
    if (len < 0)
        return nullptr;
    req.utf8 = utf8;
    req.length = (uint32_t)len;
    req.prefixCount = req.length < QOR_INTERN_PREFIX ? req.length : QOR_INTERN_PREFIX;
    const char* cursor = utf8;
    for (uint32_t k = 0; k < req.prefixCount; k++)
        req.prefix[k] = QORutfNextChar(&cursor);
    req.rest = cursor;

    // Both objects are made before the table lock is taken: the collector
    // takes that lock.
    QORStack* lrs = &ee->localRootStack;
    QORcsBecomeGCUnsafe(ee);
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, lrs);
    QORcsBecomeGCSafe(ee);
    if (frame == nullptr)
        return nullptr;
    req.string = QORlocalRootAlloc(ee, lrs, frame);
    req.chars = QORlocalRootAlloc(ee, lrs, frame);
    if (req.string && req.chars) {
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* s = QORallocator.newInstance(ee, layout.stringClass);
        // Stored in its local root before the array is allocated, since that allocation may
        // collect and move the String. After this, s serves only as a null test.
        req.string->ref = (QORWord)s;
        QORArrayObject* a = s ? QORallocator.newBasicArray(ee, QOR_BASIC_CHAR, layout.charArrayClass, len) : nullptr;
        req.chars->ref = (QORWord)a;
        QORcsBecomeGCSafe(ee);
        if (req.string->ref && req.chars->ref)
            QORinternLookupOrInsert(ee, req.prefix, req.prefixCount, req.length, compareUTF8, insertUTF8, foundUTF8,
                                    &req);
    }
    // When the string was already interned, the new String and array lose their roots here and
    // become garbage. Otherwise the table slot now keeps the String.
    QORcsBecomeGCUnsafe(ee);
    QORlocalRootPopFrame(ee, lrs);
    QORcsBecomeGCSafe(ee);
    return (QORWord*)req.result;
}

// ---- String.intern client ----------------------------------------------------------------------

static bool compareJavaString(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req) {
    uint16_t mine[QOR_INTERN_CHUNK];
    uint16_t theirs[QOR_INTERN_CHUNK];
    for (uint32_t done = req->prefixCount; done < req->length;) {
        uint32_t n = req->length - done < QOR_INTERN_CHUNK ? req->length - done : QOR_INTERN_CHUNK;
        // Both strings are copied within one GC-unsafe section, since either could move between
        // sections.
        QORcsBecomeGCUnsafe(ee);
        memcpy(mine, stringChars(req->string->ref) + done, n * sizeof(uint16_t));
        memcpy(theirs, stringChars(*slot) + done, n * sizeof(uint16_t));
        QORcsBecomeGCSafe(ee);
        if (memcmp(mine, theirs, n * sizeof(uint16_t)) != 0)
            return false;
        done += n;
    }
    return true;
}

// The caller's own String becomes the table's entry; no copy is made.
static void insertJavaString(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req) {
    QORcsBecomeGCUnsafe(ee);
    *slot = req->string->ref;
    QORcsBecomeGCSafe(ee);
}

// Leaves the state alone: interning a Java String takes no count, so the entry may be swept once
// it is unreachable. The local reference is made while the lock is still held.
static void foundJavaString(QORExecutionEnv*, QORWord* slot, uint8_t*, QORInternRequest* req) {
    JNIEnv* env = (JNIEnv*)req->env;
    req->result = (*env)->NewLocalRef(env, (jobject)slot);
}

void* QORinternJavaString(void* envp, QORObjectCell* handle) {
    JNIEnv* env = (JNIEnv*)envp;
    QORExecutionEnv* ee = QORthreadEEFromEnv(envp);
    QORcsBecomeGCUnsafe(ee);
    QORWord s = handle->ref;
    QORcsBecomeGCSafe(ee);
    if (s == 0)
        return nullptr;
    QOR_CHECK_MSG(layoutBound, "interning before the String layout is bound");
    QORInternRequest req;
    memset(&req, 0, sizeof req);
    req.env = envp;
    req.string = handle;
    QORcsBecomeGCUnsafe(ee);
    // Read again because the thread was GC-safe in between and the String may have moved.
    s = handle->ref;
    req.length = (uint32_t)stringCount(s);
    req.prefixCount = req.length < QOR_INTERN_PREFIX ? req.length : QOR_INTERN_PREFIX;
    memcpy(req.prefix, stringChars(s), req.prefixCount * sizeof(uint16_t));
    QORcsBecomeGCSafe(ee);
    QORinternLookupOrInsert(ee, req.prefix, req.prefixCount, req.length, compareJavaString, insertJavaString,
                            foundJavaString, &req);
    // Either no segment could be allocated or no local reference was made. If the error class is
    // not found, the exception raised by FindClass stays pending instead.
    if (req.result == nullptr) {
        jclass oom = (*env)->FindClass(env, "java/lang/OutOfMemoryError");
        if (oom != nullptr)
            (*env)->ThrowNew(env, oom, "interning Java String");
        return nullptr;
    }
    return req.result;
}

// ---- Reference counts and the collector ---------------------------------------------------------

void QORinternReleaseSlot(QORExecutionEnv* ee, QORWord* slot) {
    QORInternSegment* seg = segmentOf(slot);
    QOR_CHECK_MSG(seg != nullptr, "released slot is not in the intern table");
    uint8_t* state = &QORinternStates(seg)[slot - QORinternSlots(seg)];
    // Permanent entries, including those of the built-in segment, are not counted, so they return
    // without taking the lock.
    if (*state > QOR_INTERN_MAX_COUNT)
        return;
    QORsysMutexLock(ee, &QORglobals.internTableLock);
    // Tested again because the first read was made without the lock. Undoing the only count on an
    // entry returns it to the weak state, where the sweep may remove it.
    if (*state >= 1 && *state <= QOR_INTERN_MAX_COUNT)
        (*state)--;
    QORsysMutexUnlock(ee, &QORglobals.internTableLock);
}

// Passes the address of each occupied slot, weak ones included, so the callback can update a moved
// reference. A slot whose state is set but whose reference is not yet stored holds 0 and is
// skipped.
void QORinternScanRoots(QORInternSlotFn cb, void* data) {
    for (QORInternSegment* seg = internState.first; seg; seg = nextOf(seg)) {
        if (QORinternIsBuiltIn(seg))
            continue;
        QORWord* slots = QORinternSlots(seg);
        uint8_t* states = QORinternStates(seg);
        for (uint32_t i = 0; i < seg->slotCount; i++)
            if (states[i] != QOR_INTERN_DELETED && states[i] != QOR_INTERN_EMPTY && slots[i] != 0)
                cb(&slots[i], data);
    }
}

// Removes weak entries whose String is dead, then reports the survivors through
// QORinternScanRoots. Entries with a count or a permanent state are kept without asking isAlive.
void QORinternSweepUnreferenced(QORInternAliveFn isAlive, void* aliveData, QORInternSlotFn cb, void* data) {
    for (QORInternSegment* seg = internState.first; seg; seg = nextOf(seg)) {
        if (QORinternIsBuiltIn(seg))
            continue;
        QORWord* slots = QORinternSlots(seg);
        uint8_t* states = QORinternStates(seg);
        for (uint32_t i = 0; i < seg->slotCount; i++) {
            if (states[i] == QOR_INTERN_WEAK && !isAlive(&slots[i], aliveData)) {
                // Marked deleted rather than empty to keep probe sequences whole. If A sits in
                // slot 10 and B was placed one step later, an empty slot 10 would hide B and let a
                // duplicate in.
                states[i] = QOR_INTERN_DELETED;
                slots[i] = 0;
            }
        }
    }
    // Runs after the dead slots are cleared, so the callback is not given a reference to a dead
    // String.
    QORinternScanRoots(cb, data);
}
