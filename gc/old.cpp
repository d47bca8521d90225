// old.cpp: the old generation's sliding mark-compact collection (marking
// both generations through the sync-word mark list, forwarding addresses in
// address order, the pointer update, the slide, the rebuilt card and
// object-start tables), its recovery when the saved-word area overflows, and
// the recording of cards for objects promoted by young collections.
#include "gc/collect.h"
#include "gc/weakrefs.h"

#include "runtime/classblock.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

// ---- Filler objects ----------------------------------------------------------------------
// Dead objects that a full collection leaves in place are overwritten with
// fillers, so no later linear walk reads a class block that may be gone:
// a header-sized instance, or an int array covering the space. Both carry an
// unlocked sync word with all six age bits set, which heap walks skip.

static QORClassBlock fillerInstanceClass;
static QORClassBlock fillerArrayClass;

static void initFillerClasses() {
    if (fillerArrayClass.classTypeID != 0)
        return;
    fillerInstanceClass.instanceSize = (uint16_t)sizeof(QORObjectHeader);
    fillerInstanceClass.gcMap = QOR_GCMAP_INLINE;
    fillerInstanceClass.stateFlags = QOR_CLASS_STATE_LINKED;
    fillerArrayClass.classTypeID = (uint32_t)QOR_TYPEID_ARRAY_DEPTH_UNIT | (uint32_t)QOR_TERSE_I; // int[]
    fillerArrayClass.gcMap = QOR_GCMAP_INLINE;
    fillerArrayClass.stateFlags = QOR_CLASS_STATE_LINKED;
}

static void writeFiller(QORWord at, QORWord bytes) {
    QORObjectHeader* o = (QORObjectHeader*)at;
    o->syncWord = (QORWord)QOR_SYNC_UNLOCKED | (QORWord)QOR_SYNC_AGE_BITS;
    if (bytes < sizeof(QORArrayObject)) {
        QOR_CHECK_MSG(bytes == sizeof(QORObjectHeader), "filler of an impossible size");
        o->classWord = (QORWord)&fillerInstanceClass;
        return;
    }
    QORArrayObject* a = (QORArrayObject*)o;
    a->classWord = (QORWord)&fillerArrayClass;
    a->length = (QORSWord)((bytes - sizeof(QORArrayObject)) / 4);
    QOR_CHECK_MSG(QORgcObjectSize(o) == bytes, "filler does not cover its space");
}

// ---- Helpers -----------------------------------------------------------------------------

static inline QOROldGeneration* asOld(QORGeneration* g) { return (QOROldGeneration*)g; }

static inline bool isInformative(QORWord sync) {
    return (sync & ~(QORWord)QOR_SYNC_AGE_BITS) != (QORWord)QOR_SYNC_UNLOCKED;
}

static inline bool isMarked(const QORObjectHeader* o) { return (o->classWord & QOR_CLASSWORD_MARK) != 0; }

// Objects that cannot hold references are marked but never queued: plain
// java.lang.Object instances (no superclass, not an array) and
// one-dimensional arrays of a basic type.
static bool isLeaf(const QORClassBlock* cb) {
    if (QORclassIsArray(cb)) {
        uint32_t id = cb->classTypeID & 0xFFFF;
        return (id & 0xC000) == 0x4000 && (id & 0x3FFF) <= 10;
    }
    return cb->superClass == 0 && cb->instanceSize <= sizeof(QORObjectHeader);
}

// Makes room for one more saved word: the borrowed area's entries move to
// a malloc'd area twice as large, which then keeps growing. False when the
// memory cannot be had (or the cap is reached); the caller abandons.
static bool growSavedWords(QOROldGeneration* old) {
    uint64_t want = (uint64_t)old->savedCapacity * 2;
    if (want < 1024)
        want = 1024;
    if (old->savedLimit != 0 && want > old->savedLimit)
        want = old->savedLimit;
    if (want <= old->savedCapacity || want > UINT32_MAX / sizeof(QORGCSavedWord))
        return false;
    size_t bytes = (size_t)want * sizeof(QORGCSavedWord);
    QORGCSavedWord* area;
    if (old->savedOwned) {
        area = (QORGCSavedWord*)realloc(old->savedWords, bytes);
    } else {
        area = (QORGCSavedWord*)malloc(bytes);
        if (area != nullptr && old->savedCount != 0)
            memcpy(area, old->savedWords, (size_t)old->savedCount * sizeof(QORGCSavedWord));
    }
    if (area == nullptr)
        return false;
    old->savedWords = area;
    old->savedCapacity = (uint32_t)want;
    old->savedOwned = 1;
    return true;
}

// Lets go of the saved-word area after a collection, finished or abandoned.
static void releaseSavedWords(QOROldGeneration* old) {
    if (old->savedOwned)
        free(old->savedWords);
    old->savedOwned = 0;
    old->savedCount = 0;
    old->savedWords = nullptr; // the borrowed space is never freed with the generation
}

static void markReferent(QOROldGeneration* old, QORWord r) {
    QORObjectHeader* o = (QORObjectHeader*)r;
    if (o->classWord & QOR_CLASSWORD_FLAGS)
        return;
    o->classWord |= QOR_CLASSWORD_MARK;
    if (isLeaf(QORobjectClass(o)))
        return;
    QORWord bit = 0;
    QORWord sync = o->syncWord;
    if (isInformative(sync)) {
        if (old->savedCount == old->savedCapacity && !growSavedWords(old)) {
            old->overflowObject = r;
            longjmp(old->recoveryPoint, 1);
        }
        old->savedWords[old->savedCount].object = r;
        old->savedWords[old->savedCount].syncWord = sync;
        old->savedCount++;
        bit = 1;
    }
    o->syncWord = old->markList | bit;
    old->markList = r;
}

// Takes the head of the mark list and gives it back its sync word.
static QORObjectHeader* popMarkList(QOROldGeneration* old) {
    QORObjectHeader* q = (QORObjectHeader*)old->markList;
    QORWord link = q->syncWord;
    old->markList = link & ~(QORWord)1;
    if (link & 1) {
        old->savedCount--;
        q->syncWord = old->savedWords[old->savedCount].syncWord;
    } else {
        q->syncWord = (QORWord)QOR_GC_SYNC_AGE1_UNLOCKED;
    }
    return q;
}

// ---- Marking -----------------------------------------------------------------------------

void QORgcOldMarkWithList(QORWord* slot, void* context) {
    QORGCScanContext* ctx = (QORGCScanContext*)context;
    markReferent(asOld(ctx->generation), *slot);
}

struct SkipReferenceFields {
    QORWord* referent;
    QORWord* next;
    QORGCScanContext* context;
};

static void markUnlessReferenceField(QORWord* slot, void* data) {
    SkipReferenceFields* d = (SkipReferenceFields*)data;
    if (slot != d->referent && slot != d->next)
        QORgcOldMarkWithList(slot, d->context);
}

void QORgcOldMarkObject(QORGCScanContext* context, QORObjectHeader* obj, QORClassBlock*) {
    // The roots of the object's class and, for a Class instance, of the
    // class it stands for, once per collection.
    QORgcScanObjectClassRoots(context->ee, obj, QORgcOldMarkWithList, context);
    // A registered reference object is traced without its referent and next
    // fields.
    if (QORweakrefsTryDiscover(context->ee, context->gcOptions, obj)) {
        QORWord* w = (QORWord*)obj;
        SkipReferenceFields d = {w + QOR_FIELD_java_lang_ref_Reference_referent,
                                 w + QOR_FIELD_java_lang_ref_Reference_next, context};
        QORgcScanObjectSlots(obj, markUnlessReferenceField, &d);
        return;
    }
    QORgcScanObjectSlots(obj, QORgcOldMarkWithList, context);
}

void QORgcOldMarkRoot(QORWord* slot, void* context) {
    QORGCScanContext* ctx = (QORGCScanContext*)context;
    QOROldGeneration* old = asOld(ctx->generation);
    markReferent(old, *slot);
    while (old->markList != 0) {
        QORObjectHeader* q = popMarkList(old);
        QORgcOldMarkObject(ctx, q, QORobjectClass(q));
    }
}

int QORgcOldRefIsLive(QORWord* slot, void*) {
    // An empty cell (a class whose Class object is not made yet) has
    // nothing that could die; a freed cell (bit 0 set: a free-list link)
    // holds no object any more.
    if (*slot == 0)
        return 1;
    if (*slot & 1)
        return 0;
    const QORObjectHeader* o = (const QORObjectHeader*)*slot;
    return (o->classWord & QOR_CLASSWORD_FLAGS) != 0;
}

// ---- Pointer update ------------------------------------------------------------------------

void QORgcOldUpdateRef(QORWord* slot, void* generation) {
    QORGeneration* g = (QORGeneration*)generation;
    QORWord r = *slot;
    if (r >= g->heapStart && r < g->heapEnd)
        *slot = ((QORObjectHeader*)r)->syncWord;
}

void QORgcOldUpdateRefsInRange(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions*, QORWord from, QORWord to) {
    QORWord p = from;
    while (p < to) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        if (isMarked(o)) {
            QORgcScanObjectClassRoots(ee, o, QORgcOldUpdateRef, gen);
            QORgcScanObjectSlots(o, QORgcOldUpdateRef, gen);
        }
        p += size;
    }
}

// ---- Ranges of promoted objects ------------------------------------------------------------

struct SkipReferenceFieldsCb {
    QORWord* referent;
    QORWord* next;
    QORGCSlotCallback cb;
    void* data;
};

static void callUnlessReferenceField(QORWord* slot, void* data) {
    SkipReferenceFieldsCb* d = (SkipReferenceFieldsCb*)data;
    if (slot != d->referent && slot != d->next)
        d->cb(slot, d->data);
}

void QORgcOldScanObjectsInRange(QORExecutionEnv* ee, QORGCOptions* opts, QORWord from, QORWord to,
                                QORGCSlotCallback cb, void* data) {
    QORWord p = from;
    while (p < to) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        QORgcScanObjectClassRoots(ee, o, cb, data);
        if (QORweakrefsTryDiscover(ee, opts, o)) {
            QORWord* w = (QORWord*)o;
            SkipReferenceFieldsCb d = {w + QOR_FIELD_java_lang_ref_Reference_referent,
                                       w + QOR_FIELD_java_lang_ref_Reference_next, cb, data};
            QORgcScanObjectSlots(o, callUnlessReferenceField, &d);
        } else {
            QORgcScanObjectSlots(o, cb, data);
        }
        p += size;
    }
}

struct RecordData {
    QORGeneration* old;
};

static void recordSlot(QORWord* slot, void* data) {
    QORGeneration* old = ((RecordData*)data)->old;
    QORWord r = *slot;
    if (r >= old->heapStart && r < old->heapEnd)
        return;
    if (((QORObjectHeader*)r)->classWord & QOR_CLASSWORD_IMAGE)
        return;
    QORgcWriteBarrier(slot);
}

void QORgcOldRecordRange(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORWord from, QORWord to) {
    if (from >= to)
        return;
    RecordData d = {gen};
    // Every reference slot counts here, the referent and next fields of
    // reference objects included: their cards must be dirty when they
    // point into the young generation. Class roots are not heap slots.
    for (QORWord p = from; p < to;) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        QORgcScanObjectSlots(o, recordSlot, &d);
        p += size;
    }
    QORgcCardUpdateObjectStarts(gen, ee, opts, from, to);
}

void QORgcOldScanPromotedPointers(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts,
                                  QORGCSlotCallback cb, void* data) {
    QORWord start = gen->scanMark;
    QORWord done = start;
    while (done < gen->allocTop) {
        QORWord end = gen->allocTop;
        QORgcOldScanObjectsInRange(ee, opts, done, end, cb, data);
        done = end;
    }
    QORgcOldRecordRange(gen, ee, opts, start, gen->allocTop);
    gen->scanMark = gen->allocTop;
}

// ---- Recovery ----------------------------------------------------------------------------

// Clears the mark bit of every young object; with fillDead, dead ones (and
// runs of them) become fillers.
static void clearYoungMarks(QORGeneration* young, bool fillDead) {
    QORWord p = young->allocBase;
    QORWord deadStart = 0;
    while (p < young->allocTop) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        if (isMarked(o)) {
            o->classWord &= ~(QORWord)QOR_CLASSWORD_MARK;
            if (deadStart != 0)
                writeFiller(deadStart, p - deadStart);
            deadStart = 0;
        } else if (fillDead && deadStart == 0) {
            deadStart = p;
        }
        p += size;
    }
    if (deadStart != 0)
        writeFiller(deadStart, p - deadStart);
}

static void clearOldMarks(QORGeneration* old) {
    QORWord p = old->allocBase;
    while (p < old->allocTop) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        o->classWord &= ~(QORWord)QOR_CLASSWORD_MARK;
        p += size;
    }
}

static void recoverPhase1(QOROldGeneration* old, QORGeneration* young) {
    while (old->markList != 0)
        popMarkList(old);
    // Marking was incomplete: unmarked objects may be live, so none is filled.
    clearYoungMarks(young, false);
    clearOldMarks(&old->gen);
}

static void recoverPhase2(QOROldGeneration* old, QORGeneration* young) {
    clearYoungMarks(young, true);
    QORGeneration* g = &old->gen;
    QORWord n = g->allocBase;
    uint32_t rp = 0;
    QORWord p = g->allocBase;
    while (p < g->allocTop) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        if (isMarked(o)) {
            if (old->overflowObject != 0) {
                if (n == old->overflowObject) {
                    old->overflowObject = 0;
                } else if (rp < old->savedCount && old->savedWords[rp].object == n) {
                    o->syncWord = old->savedWords[rp].syncWord;
                    rp++;
                } else {
                    o->syncWord = (QORWord)QOR_SYNC_UNLOCKED;
                }
            }
            n += size;
            o->classWord &= ~(QORWord)QOR_CLASSWORD_MARK;
        } else {
            writeFiller(p, size);
        }
        p += size;
    }
}

// ---- Collection ----------------------------------------------------------------------------

int QORgcOldCollect(QORGeneration* gen, QORExecutionEnv* ee, uint32_t numBytes, QORGCOptions* opts) {
    QOROldGeneration* old = asOld(gen);
    QORGeneration* young = gen->previousGeneration;
    initFillerClasses();
    QORGenSpace* extra = young->getExtraSpace(young);
    QORGCScanContext ctx = {ee, opts, gen};

    if (setjmp(old->recoveryPoint) != 0) {
        if (old->phase == QOR_OLD_PHASE_MARKING)
            recoverPhase1(old, young);
        else
            recoverPhase2(old, young);
        old->markList = 0;
        releaseSavedWords(old);
        old->overflowObject = 0;
        old->phase = QOR_OLD_PHASE_IDLE;
        opts->discoverReferences = 0;
        opts->updateWeakSurvivors = 1;
        QORweakrefsForgetDiscovered(ee);
        return 0;
    }

    old->savedWords = (QORGCSavedWord*)extra->base;
    old->savedOwned = 0;
    old->savedCount = 0;
    old->savedCapacity = (uint32_t)((extra->end - extra->base) / sizeof(QORGCSavedWord));
    old->phase = QOR_OLD_PHASE_MARKING;
    old->markList = 0;
    old->overflowObject = 0;
    opts->discoverReferences = 1;

    // Phase 1: mark from the roots, then the weak passes.
    QORgcScanGenerationRoots(gen, ee, opts, QORgcOldMarkRoot, &ctx);
    opts->updateWeakSurvivors = 0;
    opts->discoverReferences = 0;
    QORgcProcessWeakness(ee, opts, QORgcOldRefIsLive, gen, QORgcOldMarkRoot, &ctx);
    opts->updateWeakSurvivors = 1;

    // Phase 2: forwarding addresses in address order.
    old->phase = QOR_OLD_PHASE_FORWARDING;
    old->savedCount = 0;
    QORWord n = gen->allocBase;
    for (QORWord p = gen->allocBase; p < gen->allocTop;) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        if (isMarked(o)) {
            QORWord sync = o->syncWord;
            if (isInformative(sync)) {
                if (old->savedCount == old->savedCapacity && !growSavedWords(old)) {
                    old->overflowObject = n;
                    longjmp(old->recoveryPoint, 1);
                }
                old->savedWords[old->savedCount].object = n;
                old->savedWords[old->savedCount].syncWord = sync;
                old->savedCount++;
            }
            o->syncWord = n;
            n += size;
        }
        p += size;
    }

    // Update every reference to an old object.
    QORgcScanGenerationRoots(gen, ee, opts, QORgcOldUpdateRef, gen);
    QORgcScanSpecialRoots(ee, opts, QORgcOldUpdateRef, gen);
    QORgcOldUpdateRefsInRange(gen, ee, opts, young->allocBase, young->allocTop);
    QORgcOldUpdateRefsInRange(gen, ee, opts, gen->allocBase, gen->allocTop);

    clearYoungMarks(young, true);

    // Slide the live old objects down.
    for (QORWord p = gen->allocBase; p < gen->allocTop;) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        if (isMarked(o)) {
            QORWord to = o->syncWord;
            if (to != p)
                memmove((void*)to, (void*)p, size);
            QORObjectHeader* moved = (QORObjectHeader*)to;
            moved->syncWord = (QORWord)QOR_SYNC_UNLOCKED;
            moved->classWord &= ~(QORWord)QOR_CLASSWORD_MARK;
        }
        p += size;
    }
    for (uint32_t i = old->savedCount; i-- > 0;)
        ((QORObjectHeader*)old->savedWords[i].object)->syncWord = old->savedWords[i].syncWord;
    releaseSavedWords(old);

    QORWord formerTop = gen->allocTop;
    gen->allocTop = gen->scanMark = n;
    QORgcStressPoisonRange(n, formerTop);
    QORgcClearCardAndObjectStartTables();
    QORgcOldRecordRange(gen, ee, opts, gen->allocBase, gen->allocTop);
    // Young objects that reference young objects need no card; the old ones
    // were recorded above.
    old->phase = QOR_OLD_PHASE_IDLE;
    uint32_t freeBytes = (uint32_t)(gen->allocLimit - gen->allocTop);
    return freeBytes / 4 >= numBytes / 4 ? 1 : 0;
}
