// policy.cpp: the collection policy run inside a stopped world: which weak
// passes run, a young collection first, the old generation when that fails,
// and growing or shrinking the old generation by its thresholds.
#include "gc/collect.h"

#include "porting/io.h"
#include "runtime/intern.h"

void QORgcCollectGenerations(QORExecutionEnv* ee, uint32_t numBytes) {
    QORGCHeapState* hs = QORgcHeapState();
    QORGCCollectorWords* w = QORgcCollectorWords();
    QORGeneration* young = hs->youngGeneration;
    QORGeneration* old = hs->oldGeneration;
    QORGCOptions opts = {1, 0};
    bool grown = false;
    for (;;) {
        // The intern table notes its additions in its own state as well.
        w->internPass = (w->internStillYoung || w->internAddedSinceGC || QORinternState()->addedSinceGC) ? 1 : 0;
        w->internStillYoung = 0;
        w->classUnloadingPass = (w->classStillYoung || w->classAddedSinceGC || w->loaderAddedSinceGC) ? 1 : 0;
        w->classStillYoung = 0;

        int ok = young->collect(young, ee, numBytes, &opts);
        if (!ok) {
            w->classUnloadingPass = 1;
            w->internPass = 1;
            (void)old->collect(old, ee, numBytes, &opts);
            hs->lastFullCollectionTime = QORtimeMillis();
        }
        if (grown)
            return;
        bool needMore = !ok && numBytes != QOR_GC_NUMBYTES_FULL;
        uint32_t used = old->totalMemory(old) - old->freeMemory(old);
        // A resize that cannot commit leaves the generation as it was; the
        // next collection tries again.
        if (!needMore) {
            if (used > hs->growThreshold && hs->oldCurrentSize < hs->oldMaxSize)
                (void)QORgcOldResize(ee, 0, 1);
            else if (used < hs->shrinkThreshold && hs->oldCurrentSize > hs->oldMinSize)
                (void)QORgcOldResize(ee, 0, 0);
            return;
        }
        if (hs->oldCurrentSize >= hs->oldMaxSize)
            return;
        uint32_t want = (uint32_t)(young->allocTop - young->allocBase) + numBytes;
        grown = true;
        if (!QORgcOldResize(ee, want, 1))
            return;
    }
}
