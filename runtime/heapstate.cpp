// heapstate.cpp: the binding of the heap's records and the out-of-line write
// barrier.
#include "runtime/heapstate.h"

#include "runtime/console.h"

// ---- State binding ----------------------------------------------------------------

QORGCAllocWords* QORgcBoundAllocWords;
QORGCHeapState* QORgcBoundHeapState;

void QORgcBindGlobalState(QORGCAllocWords* words, QORGCHeapState* heap) {
    QORgcBoundAllocWords = words;
    QORgcBoundHeapState = heap;
}

// ---- Write barrier ----------------------------------------------------------------

void QORgcWriteBarrier(const void* slot) {
    QORGCHeapState* hs = QORgcBoundHeapState;
    QORWord a = (QORWord)slot;
    if (a - hs->reservationBase < (QORWord)hs->cardCount << QOR_GC_CARD_SHIFT) {
        *(uint8_t*)(hs->cardTableBiased + (a >> QOR_GC_CARD_SHIFT)) = QOR_GC_CARD_DIRTY;
    } else if (QOR_DEBUG) {
        // Statics, cells and image objects need no card; a caller that
        // barriers them anyway is reported, and nothing is marked.
        QORconsolePrintf("Java VM: write barrier applied outside the heap at %p\n", slot);
    }
}
