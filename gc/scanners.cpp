// scanners.cpp: the frame-scanner table and the two root-frame scanners.
#include "gc/scanners.h"

#include "gc/stackmaps.h"
#include "runtime/compiler.h"
#include "runtime/stacks.h"

// ---- Scanner table -------------------------------------------------------------------

#define QOR_FRAME_NO_SCANNER nullptr
// Only the scanner of each row is kept and its value is dropped, so a slot's index is the row's
// position in frames.def: rows must stay in value order without gaps.
#define QOR_FRAME_TYPE(value, name, scanner) scanner,
QORFrameScanFn const QORframeScanners[QOR_FRAME_TYPE_COUNT] = {
#include "runtime/frames.def"
};
#undef QOR_FRAME_TYPE
#undef QOR_FRAME_NO_SCANNER

// ---- Scanners ---------------------------------------------------------------------------------

static bool holdsWord(const QORStackChunk* c, const QORWord* p) {
    return p >= QORstackChunkData((QORStackChunk*)c) && p < c->dataEnd;
}

// Walks the cells [firstCell, top) of a root frame, top down, across chunks
// when the frame's cells continue in later ones.
static void walkCells(QORFrame* frame, unsigned fixedWords, QORStackChunk* chunk, bool skipFree,
                      QORFrameScanCallback callback, void* data) {
    QORWord* firstCell = (QORWord*)frame + fixedWords;
    QORWord* top = frame->topOfStack;
    QORStackChunk* c = chunk;
    QOR_CHECK_MSG(c != nullptr, "root frame scan without its chunk");
    for (;;) {
        // The chunk holding the frame record is the last one visited; in later chunks cells start
        // at the first data word.
        bool frameHere = holdsWord(c, (QORWord*)frame);
        QORWord* low = frameHere ? firstCell : QORstackChunkData(c);
        // top is one past the last cell: with firstCell at word 4 and top at word 6, words 5 and 4
        // are visited, and top equal to firstCell visits none.
        for (QORWord* p = top; p > low;) {
            --p;
            QORWord v = *p;
            if (v == 0 || (skipFree && (v & 1)))
                continue;
            callback(p, data);
        }
        if (frameHere)
            return;
        c = c->prev;
        QOR_CHECK_MSG(c != nullptr, "root frame's chunk chain ends before its frame");
        // topOfStack bounds only the starting chunk; earlier ones are read up to their data end.
        top = c->dataEnd;
    }
}

void QORgcGlobalRootFrameScanner(QORExecutionEnv*, QORFrame* frame, QORStackChunk* chunk,
                                 QORFrameScanCallback callback, void* scanData, QORGCOptions*) {
    // Global cells with bit 0 set are free and get skipped.
    walkCells(frame, QOR_JNI_FRAME_WORDS, chunk, true, callback, scanData);
}

void QORgcLocalRootFrameScanner(QORExecutionEnv*, QORFrame* frame, QORStackChunk* chunk,
                                QORFrameScanCallback callback, void* scanData, QORGCOptions*) {
    // Here only null cells are skipped; bit 0 is not tested.
    walkCells(frame, QOR_LOCAL_ROOT_FRAME_WORDS, chunk, false, callback, scanData);
}
