// unload.cpp: class unloading (the weak class pass of a collection) and the
// freeing of dead classes afterwards.
#include "classes/unload.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/bcflow.h"
#include "classes/splitmaps.h"
#include "gc/collect.h"
#include "runtime/roots.h"
#include "gc/stackmaps.h"
#include "runtime/compiler.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/intern.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

void (*QORclassUnloadResetHints)(void);

// The two lists, filled with the world stopped and emptied by the
// collecting thread after it: dead classes linked through their statics
// word, dead loader root cells linked through the cells themselves (each
// holds the previous head; the head is the last cell's address | 1).
static QORClassBlock* unloadedClasses;
// Zeroed when the lists are detached, so it is non-zero only between the weak pass and the
// freeing.
static uint32_t unloadedCount;
static QORWord deadLoaderRoots;

// ---- Weak pass -----------------------------------------------------------------------

// Number of miranda blocks linking made for the class, or 0: they are the
// trailing method-table entries of invoker 6 or 7 whose run is this class's.
static uint16_t mirandaCount(const QORClassBlock* cb) {
    if (QORclassIsInterface(cb) || !(cb->stateFlags & QOR_CLASS_STATE_LINKED) || cb->methodTable == nullptr)
        return 0;
    uint16_t n = 0;
    // Walks back from the end and stops at the first entry that is not a miranda of this class. In
    // a table of 12 where entries 10 and 11 are its own mirandas and entry 9 belongs to another
    // class, the result is 2.
    for (unsigned i = cb->methodTableCount; i-- > 0;) {
        const QORMethodBlock* mb = cb->methodTable[i];
        unsigned kind = QORmethodInvoker(mb);
        if ((kind != QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS && kind != QOR_INVOKER_MIRANDA_ABSTRACT) ||
            QORmethodGetClassBlock(mb) != cb)
            break;
        n++;
    }
    return n;
}

static QORClassTableFrame* tableFrame(void) {
    return (QORClassTableFrame*)QORglobals.classTableStack.currentFrame;
}

void QORclassTableScanForUnloading(QORExecutionEnv* ee, QORClassLivenessFn isLive, void* liveData) {
    QORStack* stack = &QORglobals.classTableStack;
    QORClassTableFrame* f = tableFrame();
    if (f == nullptr)
        return;
    QORStackChunk* frameChunk = QORstackChunkOf(stack, (QORWord*)f);
    QORWord* top = f->header.topOfStack;
    // In the frame's own chunk the slots begin after the frame header; in other chunks they begin
    // at the chunk data.
    QORWord* first = (QORWord*)f + QOR_CLASS_TABLE_FRAME_WORDS;
    if (top == first)
        return;
    // top points one past the last used slot and may equal the chunk's end, so top - 1 is used to
    // find the chunk.
    for (QORStackChunk* c = QORstackChunkOf(stack, top - 1); c != nullptr; c = c->prev) {
        QORWord* low = c == frameChunk ? first : QORstackChunkData(c);
        for (QORWord* p = top; p-- > low;) {
            QORWord w = *p;
            // Empty slots are skipped, as are odd words, which cannot be the address of an aligned
            // class block.
            if (w == 0 || (w & 1))
                continue;
            QORClassBlock* cb = (QORClassBlock*)w;
            // A class without a class object cell counts as dead.
            if (cb->classObjectCell != nullptr && isLive(&cb->classObjectCell->ref, liveData))
                continue;
            if (ee != nullptr && QORclassUnloadResetHints != nullptr)
                QORclassUnloadResetHints();
            if (cb->classObjectCell != nullptr)
                cb->classObjectCell->ref = 0;
            *p = 0;
            // Counted now because the walk reads method blocks that may belong to other dead
            // classes, and those may be gone by the time QORclassFree needs the number.
            uint16_t mirandas = QORclassIsArray(cb) ? 0 : mirandaCount(cb);
            // Keeps the slot address so that QORclassFree can give the slot back. Being an
            // address, it compares greater than the small initialisation states.
            cb->initWord = (QORWord)p;
            // The low 16 bits of the old value are lost, so superClass must not be used to reach
            // the superclass from here on.
            cb->superClass = (cb->superClass & ~(QORWord)0xFFFF) | mirandas;
            cb->statics = (QORWord*)unloadedClasses;
            unloadedClasses = cb;
            unloadedCount++;
        }
        if (c == frameChunk)
            break;
        // Chunks below the current one are scanned from their data end downwards.
        top = c->prev != nullptr ? c->prev->dataEnd : nullptr;
    }
}

namespace {
// Packs the callback and its argument together, since the stack scan passes a single data pointer.
struct LoaderScan {
    QORClassLivenessFn isLive;
    void* liveData;
};
} // namespace

static void deadLoaderCell(QORWord* slot, void* data) {
    LoaderScan* s = (LoaderScan*)data;
    // Cells already threaded onto the dead list hold zero or an odd word, so meeting one again
    // changes nothing.
    QORWord v = *slot;
    if (v == 0 || (v & 1))
        return;
    if (s->isLive(slot, s->liveData))
        return;
    *slot = deadLoaderRoots;
    deadLoaderRoots = (QORWord)slot | 1;
}

void QORclassScanForUnloading(QORExecutionEnv* ee, QORClassLivenessFn isLive, void* liveData,
                              QORFrameScanCallback scanCallback, void* scanData, QORGCOptions* opts) {
    QORloaderConstraintsScanWeak(ee, isLive, liveData);
    QORloaderCacheScanWeak(ee, isLive, liveData);
    QORclassTableScanForUnloading(ee, isLive, liveData);
    LoaderScan s = {isLive, liveData};
    if (QORglobals.classLoaderGlobalRoots.currentFrame != nullptr) {
        QORgcScanStack(ee, ee, &QORglobals.classLoaderGlobalRoots, 0, opts, deadLoaderCell, &s);
        // This second walk must come after the first: by then dead cells hold list links instead
        // of loader references, so scanCallback is not given a dead loader to update.
        if (opts != nullptr && opts->updateWeakSurvivors)
            QORgcScanStack(ee, ee, &QORglobals.classLoaderGlobalRoots, 0, opts, scanCallback, scanData);
    }
}

// ---- Freeing ----------------------------------------------------------------------------

uint32_t QORclassUnloadedCount(void) { return unloadedCount; }

static bool hasCode(const QORMethodBlock* mb) {
    // The codeOrNative word is treated as a bytecode record only when the method is neither native
    // nor abstract and its invoker is one of the Java kinds.
    unsigned access = QORmethodAccess(mb);
    return !(access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) && mb->codeOrNative != 0 &&
           QORmethodInvoker(mb) <= QOR_INVOKER_SYNC_JAVA;
}

static bool inCompiledArea(const QORMethodBlock* mb) {
    return QORcompiler.isCompiledStart(mb->compiledStart) != 0;
}

void QORclassDecompileMethods(QORExecutionEnv* ee, QORClassBlock* cb) {
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        // A cheap test without the lock, so that methods never compiled do not cost a lock round
        // trip.
        if (!hasCode(mb) || mb->compiledStart == 0)
            continue;
        if (ee != nullptr)
            QORsysMutexLock(ee, &QORglobals.jitLock);
        // Tested again because another thread may have changed the method's compiled state before
        // jitLock was obtained.
        if (hasCode(mb) && mb->compiledStart != 0 && inCompiledArea(mb))
            QORcompiler.decompileMethod(ee, mb);
        if (ee != nullptr)
            QORsysMutexUnlock(ee, &QORglobals.jitLock);
    }
}

void QORclassReleaseMethodHook(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    (void)mb;
}

void QORclassReleaseConstantPoolIDs(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORsplitVerifyFreeStackMaps(cb);
    // The low 16 bits hold the class id proper; when they are zero there is nothing to dispose.
    if ((cb->classTypeID & 0xFFFF) != 0)
        QORtypeidDisposeClassID(ee, (QORClassTypeID)cb->classTypeID);
    cb->classTypeID = 0;
    QORConstantPool* cp = cb->constantPool;
    if (cp != nullptr && QORcpEntryTypes(cp) != nullptr) {
        QORWord* words = QORcpEntryWords(cp);
        uint8_t* types = QORcpEntryTypes(cp);
        // Entry 0 of a constant pool is not a usable constant, so the walk starts at 1.
        for (unsigned i = 1; i < cb->constantPoolCount; i++) {
            QORWord w = words[i];
            switch (types[i] & QOR_CP_TAG_MASK) {
            case QOR_CP_CLASS:
                if (w != 0)
                    QORtypeidDisposeClassID(ee, (QORClassTypeID)w);
                break;
            case QOR_CP_METHOD_NAME_AND_TYPE:
                if (w != 0)
                    QORtypeidDisposeMethodID(ee, (uint32_t)w);
                break;
            case QOR_CP_FIELD_NAME_AND_TYPE:
                if (w != 0)
                    QORtypeidDisposeFieldID(ee, (uint32_t)w);
                break;
            case QOR_CP_STRING:
                // Here the word is the address of an intern slot, not an id as in the cases above.
                if (w != 0)
                    QORinternReleaseSlot(ee, (QORWord*)w);
                break;
            default:
                // Continues the for loop, not just the switch, so other kinds of entry keep their
                // word and type byte.
                continue;
            }
            words[i] = 0;
            types[i] = QOR_CP_UNUSED;
        }
    }
    for (unsigned i = 0; i < cb->fieldCount && cb->fields != nullptr; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        // Both 0 and all ones mean that the field has no id to give back.
        if (fb->memberID != 0 && fb->memberID != 0xFFFFFFFFu)
            QORtypeidDisposeFieldID(ee, fb->memberID);
        fb->memberID = 0;
    }
    for (unsigned i = 0; i < cb->methodCount && cb->methods != nullptr; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (mb->memberID != 0 && mb->memberID != 0xFFFFFFFFu)
            QORtypeidDisposeMethodID(ee, mb->memberID);
        // The id stays in the block: freeing the method data still tells
        // the class initialiser by it.
        QORclassReleaseMethodHook(ee, mb);
    }
}

void QORclassFreeMethodData(QORExecutionEnv* ee, QORClassBlock* cb, int preloaded) {
    // The original code records of ordinary methods are released as one block that starts at the
    // first such method's record, so only firstRecord is freed. The class initialiser and
    // rewritten copies are separate allocations and are handled one by one. For a preloaded class
    // the shared block stays, and only rewritten copies are freed.
    QORJavaMethodInfo* firstRecord = nullptr;
    bool haveFirst = false;
    for (unsigned i = 0; i < cb->methodCount && cb->methods != nullptr; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned access = QORmethodAccess(mb);
        if ((access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) || mb->codeOrNative == 0)
            continue;
        QORStackMaps* maps = QORstackmapsFind(ee, mb);
        if (maps != nullptr)
            QORstackmapsFree(ee, maps);
        QORJavaMethodInfo* mi = QORmethodCode(mb);
        // The second test keeps a method whose id is 0 from matching while clinitMemberID is
        // unset.
        bool clinit = mb->memberID == QORglobals.clinitMemberID && QORglobals.clinitMemberID != 0;
        if (clinit) {
            if (!preloaded || (mi->codeFlags & QOR_CODE_REWRITTEN_COPY)) {
                // A created class's rewritten initialiser still owns the
                // original code record it was copied from.
                QORJavaMethodInfo* original = QORstackmapsOriginalCode(mb);
                free(mi);
                if (!preloaded && original != mi)
                    free(original);
                mb->codeOrNative = 0;
            }
            continue;
        }
        if (mi->codeFlags & QOR_CODE_REWRITTEN_COPY) {
            // The original is looked up while mb still points to the copy. Continuing with the
            // original matters too: firstRecord must be the start of the shared block, never a
            // freed copy.
            QORJavaMethodInfo* original = QORstackmapsOriginalCode(mb);
            free(mi);
            mi = original;
            mb->codeOrNative = (QORWord)mi;
        }
        if (!haveFirst) {
            firstRecord = mi;
            haveFirst = true;
        }
    }
    if (!preloaded && firstRecord != nullptr) {
        free(firstRecord);
        // The other methods pointed into the block just freed, so their words are cleared as well.
        for (unsigned i = 0; i < cb->methodCount && cb->methods != nullptr; i++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, i);
            if (!(QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)))
                mb->codeOrNative = 0;
        }
    }
}

void QORclassFree(QORExecutionEnv* ee, QORClassBlock* cb) {
    // The low tag bits say that the word is a pointer to a separate map; they are masked off to
    // recover the allocated address.
    if ((cb->gcMap & QOR_GCMAP_TAG_MASK) == QOR_GCMAP_BIG)
        free((void*)(cb->gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK));
    if (cb->classObjectCell != nullptr)
        QORclassGlobalRootFree(ee, cb->classObjectCell);
    cb->classObjectCell = nullptr;
    // Small values are initialisation states; a larger one is the table slot address stored by the
    // weak pass.
    if (cb->initWord != 0 && cb->initWord > QOR_INIT_INITIALIZED)
        QORclassTableRemove(ee, (QORWord*)cb->initWord);
    if (cb->protectionDomainCell != nullptr)
        QORprotectionDomainGlobalRootFree(ee, cb->protectionDomainCell);
    // An array class gives back only its type id and its block; the member and table cleanup below
    // is for other classes.
    if (QORclassIsArray(cb)) {
        if ((cb->classTypeID & 0xFFFF) != 0)
            QORtypeidDisposeClassID(ee, (QORClassTypeID)cb->classTypeID);
        free(cb);
        return;
    }
    QORclassReleaseConstantPoolIDs(ee, cb);
    // A borrowed interface table belongs to another owner and is left alone.
    if (!(cb->stateFlags & QOR_CLASS_STATE_BORROWED_ITABLE))
        free(cb->interfaceTable);
    QORclassFreeMethodData(ee, cb, 0);
    unsigned mirandas = (unsigned)(cb->superClass & 0xFFFF);
    if (mirandas != 0 && cb->methodTable != nullptr && cb->methodTableCount != 0) {
        // The class's miranda blocks lie in one allocation with a header word in front. With three
        // of them the last has runIndex 2, so first is last - 2 and the allocation starts one word
        // before first. This has to precede freeing methodTable, through which the run is found.
        QORMethodBlock* last = cb->methodTable[cb->methodTableCount - 1];
        QORMethodBlock* first = last - last->runIndex;
        for (unsigned i = 0; i < mirandas; i++)
            QORtypeidDisposeMethodID(ee, first[i].memberID);
        free((QORWord*)first - 1);
    }
    // A class may share the method table of Object, which must outlive it.
    QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
    if (cb->methodTable != nullptr && (object == nullptr || cb->methodTable != object->methodTable))
        free(cb->methodTable);
    free(cb);
}

void QORclassFreeUnloaded(QORExecutionEnv* ee) {
    QORloaderConstraintsSweep(ee);
    QORloaderCacheSweep(ee);
    // Being GC-unsafe holds off a collection, which could otherwise add to the lists between
    // reading the heads and clearing them.
    QORcsBecomeGCUnsafe(ee);
    QORClassBlock* classes = unloadedClasses;
    QORWord loaders = deadLoaderRoots;
    unloadedClasses = nullptr;
    unloadedCount = 0;
    deadLoaderRoots = 0;
    QORcsBecomeGCSafe(ee);
    // A pass of its own, so that all the dead classes are still intact while compiled code is
    // undone.
    for (QORClassBlock* cb = classes; cb != nullptr; cb = (QORClassBlock*)cb->statics)
        if (!QORclassIsArray(cb))
            QORclassDecompileMethods(ee, cb);
    for (QORClassBlock* cb = classes; cb != nullptr;) {
        // The link lies inside the block that QORclassFree releases, so it is read first.
        QORClassBlock* next = (QORClassBlock*)cb->statics;
        QORclassFree(ee, cb);
        cb = next;
    }
    while (loaders != 0) {
        // If cell A died before cell B, the head is B | 1, B holds A | 1 and A holds 0. Masking
        // the low bit gives the cell, and its link is read before the cell is cleared and freed.
        QORWord* cell = (QORWord*)(loaders & ~(QORWord)1);
        loaders = *cell;
        *cell = 0;
        QORclassLoaderGlobalRootFree(ee, (QORObjectCell*)cell);
    }
}
