// weakrefs.cpp: discovery of reference objects, their processing after
// tracing, the pending list and the clearing of JNI weak global references.
#include "gc/weakrefs.h"

#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "gc/heap.h"
#include "runtime/globals.h"
#include "runtime/object.h"

static QORWeakrefsState state;

// The seven list heads live in the global state.
static QORGCReferenceLists& lists = QORglobals.referenceLists;

// The discovered list of a kind (soft, weak, final, phantom).
static QORWord* discoveredHead(int kind) {
    switch (kind) {
    case QOR_WEAKREFS_SOFT: return &lists.softReferenceList;
    case QOR_WEAKREFS_WEAK: return &lists.weakReferenceList;
    case QOR_WEAKREFS_FINAL: return &lists.finalReferenceList;
    default: return &lists.phantomReferenceList;
    }
}

QORWeakrefsState* QORweakrefsState() { return &state; }

void QORweakrefsBindKinds(QORClassBlock* soft, QORClassBlock* weak, QORClassBlock* finalRef,
                          QORClassBlock* phantom) {
    bool all = soft && weak && finalRef && phantom;
    state.kindClasses[QOR_WEAKREFS_SOFT] = all ? soft : nullptr;
    state.kindClasses[QOR_WEAKREFS_WEAK] = all ? weak : nullptr;
    state.kindClasses[QOR_WEAKREFS_FINAL] = all ? finalRef : nullptr;
    state.kindClasses[QOR_WEAKREFS_PHANTOM] = all ? phantom : nullptr;
}

int QORweakrefsInit(int ok) {
    QORweakrefsBindKinds((QORClassBlock*)&java_lang_ref_SoftReference_Classblock,
                         (QORClassBlock*)&java_lang_ref_WeakReference_Classblock,
                         (QORClassBlock*)&java_lang_ref_FinalReference_Classblock,
                         (QORClassBlock*)&java_lang_ref_PhantomReference_Classblock);
    return ok;
}

// ---- Lists ----------------------------------------------------------------------------

static inline QORWord* nextSlot(QORWord r) { return (QORWord*)r + QOR_FIELD_java_lang_ref_Reference_next; }
static inline QORWord* referentSlot(QORWord r) { return (QORWord*)r + QOR_FIELD_java_lang_ref_Reference_referent; }

// r.next = the old head, or r itself when the list was empty; the head = r.
static void push(QORWord* head, QORWord r) {
    QORgcWriteBarrier(nextSlot(r));
    *nextSlot(r) = *head != 0 ? *head : r;
    *head = r;
}

// Takes the head; the list is empty after its last element.
static QORWord pop(QORWord* head) {
    QORWord r = *head;
    QORWord n = *nextSlot(r);
    *head = n == r ? 0 : n;
    return r;
}

int QORweakrefsClearSoft(QORObjectHeader* r) {
    push(&lists.clearedReferenceList, (QORWord)r);
    return 0;
}
int QORweakrefsClearWeak(QORObjectHeader* r) {
    push(&lists.clearedReferenceList, (QORWord)r);
    return 0;
}
int QORweakrefsKeepForEnqueue(QORObjectHeader* r) {
    push(&lists.enqueueReferenceList, (QORWord)r);
    return 1;
}

// ---- Discovery ---------------------------------------------------------------------------

// The kind of a reference class: the first of soft, weak, final, phantom that
// is the class or one of its linked superclasses; -1 for none.
static int kindOf(QORClassBlock* cb) {
    for (QORClassBlock* c = cb; c != nullptr;) {
        for (int k = 0; k < (int)QOR_WEAKREFS_KIND_COUNT; k++)
            if (state.kindClasses[k] == c)
                return k;
        if (!(c->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED))
            break;
        c = QORclassSuper(c);
    }
    return -1;
}

int QORweakrefsDiscover(QORExecutionEnv*, QORObjectHeader* r) {
    QORWord ref = (QORWord)r;
    if (*referentSlot(ref) == 0 || state.kindClasses[0] == nullptr)
        return 0;
    int k = kindOf(QORobjectClass(r));
    if (k < 0)
        return 0;
    push(discoveredHead(k), ref);
    return 1;
}

int QORweakrefsTryDiscover(QORExecutionEnv* ee, QORGCOptions* opts, QORObjectHeader* obj) {
    if (!opts->discoverReferences || state.kindClasses[0] == nullptr)
        return 0;
    const QORClassBlock* cb = QORobjectClass(obj);
    if (!(cb->accessFlags & QOR_CLASS_ACC_REFERENCE) || QORclassIsArray(cb))
        return 0;
    if (*nextSlot((QORWord)obj) != 0)
        return 0;
    return QORweakrefsDiscover(ee, obj);
}

// ---- Processing ------------------------------------------------------------------------------

void QORweakrefsProcessDiscovered(QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb, void* data) {
    for (int k = 0; k < (int)QOR_WEAKREFS_KIND_COUNT; k++) {
        while (*discoveredHead(k) != 0) {
            QORWord r = pop(discoveredHead(k));
            QORWord* referent = referentSlot(r);
            // After cb the referent may lie in the young generation while the
            // reference object is old: its card is marked (it can be another
            // card than next's).
            if (isLive(referent, liveData)) {
                push(&lists.keptReferenceList, r);
                cb(referent, data);
                QORgcWriteBarrier(referent);
            } else if (k == QOR_WEAKREFS_SOFT) {
                QORweakrefsClearSoft((QORObjectHeader*)r);
            } else if (k == QOR_WEAKREFS_WEAK) {
                QORweakrefsClearWeak((QORObjectHeader*)r);
            } else {
                QORweakrefsKeepForEnqueue((QORObjectHeader*)r);
                cb(referent, data);
                QORgcWriteBarrier(referent);
            }
        }
    }
}

// The pending list's head, or null when java.lang.ref.Reference is absent.
static QORWord* pendingHead() { return QORglobals.referencePendingSlot; }

static void enqueue(QORWord r) {
    QORWord* pending = pendingHead();
    if (pending == nullptr) {
        // Without the pending list nobody would see the reference: it is
        // left off every list (its referent has already been decided).
        QORgcWriteBarrier(nextSlot(r));
        *nextSlot(r) = 0;
        return;
    }
    push(pending, r);
    QORgcCollectorWords()->referencesEnqueued = 1;
}

struct WeakClear {
    QORGCIsLiveFn isLive;
    void* liveData;
};

static void clearDeadWeakGlobal(QORWord* slot, void* data) {
    WeakClear* d = (WeakClear*)data;
    if (!d->isLive(slot, d->liveData))
        *slot = 0;
}

void QORweakrefsFinishProcessing(QORExecutionEnv* ee, QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb,
                                 void* data, QORGCOptions* opts) {
    while (lists.keptReferenceList != 0) {
        QORWord r = pop(&lists.keptReferenceList);
        QORgcWriteBarrier(nextSlot(r));
        *nextSlot(r) = 0;
    }
    while (lists.clearedReferenceList != 0) {
        QORWord r = pop(&lists.clearedReferenceList);
        QORgcWriteBarrier(referentSlot(r));
        *referentSlot(r) = 0;
        enqueue(r);
    }
    while (lists.enqueueReferenceList != 0)
        enqueue(pop(&lists.enqueueReferenceList));

    WeakClear d = {isLive, liveData};
    QORgcScanWeakGlobalRoots(ee, clearDeadWeakGlobal, &d, opts);
    if (!opts->updateWeakSurvivors)
        return;
    QORWord* pending = pendingHead();
    if (pending != nullptr && *pending != 0) {
        cb(pending, data);
        QORWord r = *pending;
        for (;;) {
            QORWord* next = nextSlot(r);
            if (*next == 0)
                break;
            cb(next, data);
            if (*referentSlot(r) != 0)
                cb(referentSlot(r), data);
            if (*next == r)
                break;
            r = *next;
        }
    }
    QORgcScanWeakGlobalRoots(ee, cb, data, opts);
}

void QORweakrefsForgetDiscovered(QORExecutionEnv*) {
    QORWord* heads[] = {&lists.softReferenceList,  &lists.weakReferenceList,    &lists.finalReferenceList,
                        &lists.phantomReferenceList, &lists.keptReferenceList, &lists.clearedReferenceList,
                        &lists.enqueueReferenceList};
    for (QORWord* head : heads) {
        while (*head != 0) {
            QORWord r = pop(head);
            QORgcWriteBarrier(nextSlot(r));
            *nextSlot(r) = 0;
        }
    }
}
