// roots.cpp: global-root allocation and free lists, local-root frames and
// cells.
#include "runtime/roots.h"

#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/stacks.h"

// ---- Root stacks ----------------------------------------------------------------------

static QORGlobalRootFrame* rootFrame(QORStack* stack) { return (QORGlobalRootFrame*)stack->currentFrame; }

// The next free word above top in the current chunk, or null.
static QORWord* roomAt(const QORStack* stack, QORWord* top) {
    // A top equal to chunkEnd means the chunk is full, and a top in some other chunk fails the
    // test too; callers answer the null with QORstackExpand.
    if (top >= stack->chunkStart && top < stack->chunkEnd)
        return top;
    return nullptr;
}

// Takes the cell from the first source that has one: the free list, the next word of the current
// chunk, or a chunk from QORstackExpand. If the expansion fails, cell stays null, the frame is
// unchanged and the unlock at the end still runs.
QORObjectCell* QORgcRootStackAlloc(QORExecutionEnv* ee, QORStack* stack, QORSysMutex* lock) {
    QOR_ASSERT_GC_SAFE(ee);
    QORsysMutexLock(ee, lock);
    QORGlobalRootFrame* f = rootFrame(stack);
    QORObjectCell* cell = nullptr;
    if (f->freeList != 0) {
        cell = (QORObjectCell*)f->freeList;
        // A free cell holds the next one's address with bit 0 set, so the mask recovers the
        // address. The last cell holds 1, which masks to 0 and leaves the list empty.
        f->freeList = cell->ref & ~(QORWord)1;
        cell->ref = 0;
        f->liveCount++;
    } else if (QORWord* w = roomAt(stack, f->header.topOfStack)) {
        cell = (QORObjectCell*)w;
        cell->ref = 0;
        f->header.topOfStack = w + 1;
        f->liveCount++;
    } else {
        QORWord* oldTop = f->header.topOfStack;
        // QORstackExpand runs GC-unsafe here, as it does for QORlocalRootPushFrame, and itself
        // turns GC-safe around its malloc.
        QORcsBecomeGCUnsafe(ee);
        QORWord* grown = QORstackExpand(ee, stack, 1, 0, 0);
        QORcsBecomeGCSafe(ee);
        if (grown != nullptr) {
            cell = (QORObjectCell*)grown;
            cell->ref = 0;
            f->header.topOfStack = grown + 1;
            // The OR leaves the rest of the link intact and changes nothing if an earlier
            // expansion has already set the bit.
            if (grown != oldTop)
                f->header.prevX |= 1;
            f->liveCount++;
        }
    }
    QORsysMutexUnlock(ee, lock);
    return cell;
}

void QORgcRootStackFree(QORExecutionEnv* ee, QORStack* stack, QORSysMutex* lock, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    if (cell == nullptr)
        return;
    QORsysMutexLock(ee, lock);
    QORGlobalRootFrame* f = rootFrame(stack);
    // Linking a cell that is already on the list would corrupt the chain and lower the live count
    // twice.
    if ((cell->ref & 1) == 0) {
        // Freeing A into an empty list stores 0 | 1 = 1 in A; freeing B next stores A | 1 in B and
        // makes B the head, so B is handed out first.
        cell->ref = f->freeList | 1;
        f->freeList = (QORWord)cell;
        f->liveCount--;
    }
    QORsysMutexUnlock(ee, lock);
}

// Reads the count without the stack's lock, so it can be out of date while other threads allocate
// or free.
int32_t QORgcRootStackLiveCount(QORStack* stack) { return (int32_t)rootFrame(stack)->liveCount; }

QORObjectCell* QORglobalRootAlloc(QORExecutionEnv* ee) {
    return QORgcRootStackAlloc(ee, &QORglobals.globalRoots, &QORglobals.globalRootsLock);
}
void QORglobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORgcRootStackFree(ee, &QORglobals.globalRoots, &QORglobals.globalRootsLock, cell);
}
QORObjectCell* QORweakGlobalRootAlloc(QORExecutionEnv* ee) {
    return QORgcRootStackAlloc(ee, &QORglobals.weakGlobalRoots, &QORglobals.weakGlobalRootsLock);
}
void QORweakGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORgcRootStackFree(ee, &QORglobals.weakGlobalRoots, &QORglobals.weakGlobalRootsLock, cell);
}
// Shares classTableLock with the class-loader root stack, so work on either stack excludes the
// other.
QORObjectCell* QORclassGlobalRootAlloc(QORExecutionEnv* ee) {
    return QORgcRootStackAlloc(ee, &QORglobals.classGlobalRoots, &QORglobals.classTableLock);
}
void QORclassGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORgcRootStackFree(ee, &QORglobals.classGlobalRoots, &QORglobals.classTableLock, cell);
}
// The flag is set before the lock is taken and stays set even if the allocation returns null.
QORObjectCell* QORclassLoaderGlobalRootAlloc(QORExecutionEnv* ee) {
    // A loader receives its root: the next collection runs the class pass.
    QORglobals.gcWords.loaderAddedSinceGC = 1;
    return QORgcRootStackAlloc(ee, &QORglobals.classLoaderGlobalRoots, &QORglobals.classTableLock);
}
void QORclassLoaderGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORgcRootStackFree(ee, &QORglobals.classLoaderGlobalRoots, &QORglobals.classTableLock, cell);
}
QORObjectCell* QORprotectionDomainGlobalRootAlloc(QORExecutionEnv* ee) {
    return QORgcRootStackAlloc(ee, &QORglobals.protectionDomainGlobalRoots, &QORglobals.globalRootsLock);
}
void QORprotectionDomainGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORgcRootStackFree(ee, &QORglobals.protectionDomainGlobalRoots, &QORglobals.globalRootsLock, cell);
}

// ---- Local roots --------------------------------------------------------------------------

QORLocalRootFrame* QORlocalRootPushFrame(QORExecutionEnv* ee, QORStack* stack) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORFrame* cur = stack->currentFrame;
    QORWord* start = cur->topOfStack;
    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    // The range test comes first because the distance to chunkEnd means something only inside the
    // chunk. A start equal to chunkEnd passes it, but has 0 words left and fails the size test.
    if (!(start >= stack->chunkStart && start <= stack->chunkEnd) ||
        (size_t)(stack->chunkEnd - start) < QOR_LOCAL_ROOT_FRAME_WORDS) {
        start = QORstackExpand(ee, stack, QOR_LOCAL_ROOT_FRAME_WORDS, 1, 0);
        if (start == nullptr)
            return nullptr;
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }
    QORLocalRootFrame* f = (QORLocalRootFrame*)start;
    f->header.prevX = QORframeMakeLink(cur, tag);
    f->header.type = QOR_FRAME_LOCAL_ROOT;
    f->header.flags = 0;
    f->header.unused = 0;
    f->header.method = nullptr;
    f->header.topOfStack = start + QOR_LOCAL_ROOT_FRAME_WORDS;
    // The frame becomes current only once its header is complete.
    stack->currentFrame = &f->header;
    return f;
}

void QORlocalRootPopFrame(QORExecutionEnv* ee, QORStack* stack) {
    QOR_ASSERT_GC_UNSAFE(ee);
    (void)ee;
    QOR_ASSERT(stack->currentFrame->type == QOR_FRAME_LOCAL_ROOT);
    QORframePop(stack);
}

QORObjectCell* QORlocalRootAlloc(QORExecutionEnv* ee, QORStack* stack, QORLocalRootFrame* frame) {
    QOR_ASSERT_GC_SAFE(ee);
    // Only the current frame can grow, because a later frame would begin where this one's next
    // cell belongs.
    QOR_ASSERT(stack->currentFrame == &frame->header);
    QORWord* top = frame->header.topOfStack;
    QORWord* w = roomAt(stack, top);
    if (w == nullptr) {
        QORcsBecomeGCUnsafe(ee);
        w = QORstackExpand(ee, stack, 1, 0, 0);
        QORcsBecomeGCSafe(ee);
        if (w == nullptr)
            return nullptr;
        if (w != top)
            frame->header.prevX |= 1;
    }
    *w = 0;
    // The word is zeroed before the top moves past it: chunk memory is not cleared, and the
    // frame's range must not cover old contents.
    frame->header.topOfStack = w + 1;
    return (QORObjectCell*)w;
}

// The caller is GC-safe for the length of the call, so a collection may run inside it. The state
// is switched back on a null result too.
QORObjectCell* QORlocalRootAllocFromSafe(QORExecutionEnv* ee, QORStack* stack, QORLocalRootFrame* frame) {
    QORcsBecomeGCSafe(ee);
    QORObjectCell* cell = QORlocalRootAlloc(ee, stack, frame);
    QORcsBecomeGCUnsafe(ee);
    return cell;
}
