// young.cpp: the young generation's copying collection: forwarding with the
// age count and promotion, the depth-first root copier with its explicit
// stack and overflow list, the Cheney scan used while the weak passes drain,
// the liveness tests and the flip.
#include "gc/collect.h"
#include "gc/weakrefs.h"

#include "runtime/classblock.h"
#include "runtime/object.h"
#include "runtime/sync.h"

#include <cstring>

// ---- Forwarding ----------------------------------------------------------------------

enum Forwarded { NOT_FROM_SPACE, ALREADY_FORWARDED, COPIED_NOW };

static inline QORYoungGeneration* asYoung(QORGeneration* g) { return (QORYoungGeneration*)g; }

static inline bool inFromSpace(QORYoungGeneration* y, QORWord r) {
    return r >= y->currentSpace->base && r < y->currentSpace->end;
}

// The word that holds the object's age: its sync word, or the displaced word
// of its lock record (fast-locked) or monitor (inflated).
static QORWord* ageWordOf(QORObjectHeader* o) {
    QORWord sync = o->syncWord;
    switch (QORsyncState(sync)) {
    case QOR_SYNC_FAST_LOCKED:
        return &((QORLockRecord*)(sync & QOR_SYNC_POINTER_MASK))->savedWord;
    case QOR_SYNC_INFLATED:
        return &((QORMonitor*)(sync & QOR_SYNC_POINTER_MASK))->savedWord;
    default:
        return &o->syncWord;
    }
}

// Adds one survival to the age bits (26 to 31), wrapping from 63 to 0; the
// new age.
static unsigned ageOnce(QORObjectHeader* o) {
    QORWord* w = ageWordOf(o);
    unsigned age = (QORsyncAge(*w) + 1) & QOR_SYNC_AGE_MASK;
    *w = QORsyncWithAge(*w, age);
    return age;
}

// The rule shared by every copier: forwards the slot's referent.
static Forwarded forwardSlot(QORYoungGeneration* y, QORWord* slot) {
    QORWord r = *slot;
    if (!inFromSpace(y, r))
        return NOT_FROM_SPACE;
    QORObjectHeader* o = (QORObjectHeader*)r;
    if (o->classWord & QOR_CLASSWORD_MARK) {
        *slot = o->classWord & ~(QORWord)QOR_CLASSWORD_MARK;
        return ALREADY_FORWARDED;
    }
    uint32_t size = QORgcObjectSize(o);
    unsigned age = ageOnce(o);
    QORWord copy = 0;
    if (age >= 2) {
        QORGeneration* old = y->gen.nextGeneration;
        copy = (QORWord)old->promoteInto(old, o, size);
        if (copy == 0)
            y->promotionFailed = 1;
    }
    if (copy == 0) {
        copy = y->copyTop;
        memcpy((void*)copy, o, size);
        y->copyTop += size;
        QOR_CHECK_MSG(y->copyTop <= y->reserveSpace->end, "young to-space overflow");
    }
    o->classWord = copy | QOR_CLASSWORD_MARK;
    *slot = copy;
    return COPIED_NOW;
}

// ---- Reference slots in order ------------------------------------------------------------

// The first reference slot of the object at or after `from` (a slot address
// inside the object), or null when none is left.
static QORWord* nextRefSlot(QORObjectHeader* obj, QORWord* from) {
    const QORClassBlock* cb = QORobjectClass(obj);
    QORWord map = cb->gcMap;
    QORWord* words = (QORWord*)obj;
    QORWord index = (QORWord)(from - words);
    switch (map & QOR_GCMAP_TAG_MASK) {
    case QOR_GCMAP_INLINE: {
        if (index < 2)
            index = 2;
        for (; index < sizeof(QORWord) * 8 && (map >> index) != 0; index++)
            if ((map >> index) & 1)
                return &words[index];
        return nullptr;
    }
    case QOR_GCMAP_REF_ARRAY: {
        QORArrayObject* a = (QORArrayObject*)obj;
        QORWord* first = (QORWord*)QORarrayElements(a);
        QORWord* end = first + QORarrayLength(a);
        QORWord* s = from < first ? first : from;
        return s < end ? s : nullptr;
    }
    case QOR_GCMAP_BIG: {
        const QORBigGCMap* big = (const QORBigGCMap*)(map & ~(QORWord)QOR_GCMAP_TAG_MASK);
        if (index < 2)
            index = 2;
        for (QORWord k = index - 2; k < (QORWord)big->count * 32; k++)
            if ((big->bits[k / 32] >> (k % 32)) & 1)
                return &words[2 + k];
        return nullptr;
    }
    default:
        QOR_CHECK_MSG(false, "class with an invalid gcMap tag");
        return nullptr;
    }
}

// The first slot of a new copy to scan: past the referent and next fields
// when the copy is a reference object that discovery registered.
static QORWord* firstSlot(QORGCScanContext* ctx, QORObjectHeader* copy) {
    QORWord* words = (QORWord*)copy;
    if (QORweakrefsTryDiscover(ctx->ee, ctx->gcOptions, copy))
        return nextRefSlot(copy, words + QOR_FIELD_java_lang_ref_Reference_next + 1);
    return nextRefSlot(copy, words);
}

// Whether a just-copied object must be scanned: anything but an instance
// of at most two words (an object without fields).
static inline bool needsScan(QORObjectHeader* copy) {
    const QORClassBlock* cb = QORobjectClass(copy);
    return QORclassIsArray(cb) || cb->instanceSize > sizeof(QORObjectHeader);
}

// ---- Root copier --------------------------------------------------------------------------

void QORgcYoungCopyRoot(QORWord* slot, void* context) {
    QORGCScanContext* ctx = (QORGCScanContext*)context;
    QORYoungGeneration* y = asYoung(ctx->generation);
    QORWord fromObj = *slot;
    if (forwardSlot(y, slot) != COPIED_NOW)
        return;
    if (!needsScan((QORObjectHeader*)*slot))
        return;

    QORWord overflow = 0; // from-space versions linked through their sync words
    unsigned depth = 0;
    QORObjectHeader* curFrom = (QORObjectHeader*)fromObj;
    QORObjectHeader* cur = (QORObjectHeader*)*slot;
    QORWord* next = firstSlot(ctx, cur);
    for (;;) {
        while (next != nullptr) {
            QORWord* s = next;
            next = nextRefSlot(cur, s + 1);
            if (*s == 0)
                continue;
            QORWord refFrom = *s;
            if (forwardSlot(y, s) != COPIED_NOW || !needsScan((QORObjectHeader*)*s))
                continue;
            if (depth < QOR_GC_COPY_STACK_DEPTH) {
                y->copyStack[depth].object = curFrom;
                y->copyStack[depth].nextSlot = next;
                depth++;
                curFrom = (QORObjectHeader*)refFrom;
                cur = (QORObjectHeader*)*s;
                next = firstSlot(ctx, cur);
            } else {
                ((QORObjectHeader*)refFrom)->syncWord = overflow;
                overflow = refFrom;
            }
        }
        if (depth > 0) {
            depth--;
            curFrom = y->copyStack[depth].object;
            cur = (QORObjectHeader*)(curFrom->classWord & ~(QORWord)QOR_CLASSWORD_MARK);
            next = y->copyStack[depth].nextSlot;
            continue;
        }
        if (overflow == 0)
            break;
        curFrom = (QORObjectHeader*)overflow;
        overflow = curFrom->syncWord;
        cur = (QORObjectHeader*)(curFrom->classWord & ~(QORWord)QOR_CLASSWORD_MARK);
        next = firstSlot(ctx, cur);
    }
    y->scanNext = y->copyTop;
}

// ---- Cheney scan and draining ------------------------------------------------------------

void QORgcYoungCopyField(QORWord* slot, void* generation) { forwardSlot(asYoung((QORGeneration*)generation), slot); }

void QORgcYoungScanObject(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORObjectHeader* obj,
                          QORClassBlock*) {
    // The roots of the object's class and, for a Class instance, of the
    // class it stands for, once per collection.
    QORgcScanObjectClassRoots(ee, obj, QORgcYoungCopyField, gen);
    QORWord* words = (QORWord*)obj;
    QORWord* s = QORweakrefsTryDiscover(ee, opts, obj) ? nextRefSlot(obj, words + QOR_FIELD_java_lang_ref_Reference_next + 1)
                                                       : nextRefSlot(obj, words);
    for (; s != nullptr; s = nextRefSlot(obj, s + 1))
        if (*s != 0)
            QORgcYoungCopyField(s, gen);
}

static void drain(QORGCScanContext* ctx) {
    QORYoungGeneration* y = asYoung(ctx->generation);
    QORGeneration* old = y->gen.nextGeneration;
    for (;;) {
        while (y->scanNext < y->copyTop) {
            QORObjectHeader* o = (QORObjectHeader*)y->scanNext;
            uint32_t size = QORgcObjectSize(o);
            QORgcYoungScanObject(&y->gen, ctx->ee, ctx->gcOptions, o, QORobjectClass(o));
            y->scanNext += size;
        }
        if (old->scanMark < old->allocTop && old->scanPromotedPointers != nullptr) {
            old->scanPromotedPointers(old, ctx->ee, ctx->gcOptions, QORgcYoungCopyField, &y->gen);
            if (y->scanNext < y->copyTop)
                continue;
        }
        return;
    }
}

void QORgcYoungCopyAndDrain(QORWord* slot, void* context) {
    QORGCScanContext* ctx = (QORGCScanContext*)context;
    forwardSlot(asYoung(ctx->generation), slot);
    drain(ctx);
}

void QORgcYoungCopyWeakRoot(QORWord* slot, void* context) {
    QORGCScanContext* ctx = (QORGCScanContext*)context;
    QORYoungGeneration* y = asYoung(ctx->generation);
    forwardSlot(y, slot);
    drain(ctx);
    if (*slot >= y->reserveSpace->base && *slot < y->reserveSpace->end)
        QORgcCollectorWords()->internStillYoung = 1;
}

// ---- Liveness --------------------------------------------------------------------------------

int QORgcYoungRefIsLive(QORWord* slot, void* generation) {
    QORYoungGeneration* y = asYoung((QORGeneration*)generation);
    QORWord r = *slot;
    if (r & 1)
        return 0; // a freed cell (free-list link): no object any more
    if (!inFromSpace(y, r))
        return 1;
    return (((QORObjectHeader*)r)->classWord & QOR_CLASSWORD_MARK) != 0;
}

int QORgcYoungClassRefIsLive(QORWord* slot, void* generation) {
    QORYoungGeneration* y = asYoung((QORGeneration*)generation);
    QORWord r = *slot;
    if (r & 1)
        return 0; // a freed cell (free-list link): no object any more
    if (inFromSpace(y, r) && (((QORObjectHeader*)r)->classWord & QOR_CLASSWORD_MARK) == 0)
        return 0;
    if (r < y->gen.heapStart || r >= y->gen.heapEnd)
        return 1;
    QORgcCollectorWords()->classStillYoung = 1;
    return 1;
}

// ---- Collection ---------------------------------------------------------------------------------

int QORgcYoungCollect(QORGeneration* gen, QORExecutionEnv* ee, uint32_t numBytes, QORGCOptions* opts) {
    QORYoungGeneration* y = asYoung(gen);
    QORGeneration* old = gen->nextGeneration;
    QORGCCollectorWords* words = QORgcCollectorWords();
    opts->discoverReferences = 1;
    y->promotionFailed = 0;
    y->scanNext = y->copyTop = y->reserveSpace->base;
    QORGCScanContext ctx = {ee, opts, gen};

    QORgcScanGenerationRoots(gen, ee, opts, QORgcYoungCopyRoot, &ctx);
    QORgcOldRecordRange(old, ee, opts, old->scanMark, old->allocTop);
    old->scanMark = old->allocTop;
    opts->discoverReferences = 0;

    QORgcProcessReferences(ee, opts, QORgcYoungRefIsLive, gen, QORgcYoungCopyAndDrain, &ctx);
    if (words->internPass)
        QORgcScanInternTable(ee, opts, QORgcYoungRefIsLive, gen, QORgcYoungCopyWeakRoot, &ctx);
    QORgcScanMonitorsWeak(ee, QORgcYoungRefIsLive, gen, QORgcYoungCopyAndDrain, &ctx);
    if (words->classUnloadingPass)
        QORgcScanClassesWeak(ee, opts, QORgcYoungClassRefIsLive, gen, QORgcYoungCopyAndDrain, &ctx);
    // Objects promoted by the weak passes have their cards recorded by the
    // drain (QORgcOldScanPromotedPointers).

    QORGenSpace* from = y->currentSpace;
    y->currentSpace = y->reserveSpace;
    y->reserveSpace = from;
    QORGenSpace* cur = y->currentSpace;
    cur->top = y->copyTop;
    gen->allocTop = y->copyTop;
    gen->allocBase = cur->base;
    gen->allocLimit = cur->end;
    gen->scanMark = y->copyTop;
    QORgcStressPoisonReserve(y->reserveSpace);

    uint32_t freeBytes = (uint32_t)(cur->end - cur->top);
    return (freeBytes / 4 >= numBytes / 4 && y->promotionFailed == 0) ? 1 : 0;
}
