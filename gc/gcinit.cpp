// gcinit.cpp: heap start-up from the options, teardown, the -Xgc: attribute
// lookup, resizing of the old generation and the collection statistics.
#include "gc/heap.h"

#include "gc/collect.h"
#include "gc/weakrefs.h"

#include "porting/io.h"
#include "porting/sysstate.h"
#include "runtime/console.h"
#include "runtime/globals.h"
#include "runtime/options.h"
#include "runtime/vmcreate.h"

#include <cstdlib>
#include <cstring>

// Parses one heap size option; -1 when the text is absent, -2 when it is bad.
static int64_t parseHeapOption(const char* text) {
    // The two negative results stay apart because an absent option takes a default, while a bad
    // one stops start-up.
    if (text == nullptr)
        return -1;
    int32_t v = QORoptParseSize(text);
    return v < 0 ? -2 : v;
}

int QORgcInit(const QORVMOptions* options) {
    QORGCHeapState* hs = &QORglobals.heapState;
    // Binding comes first: QORgcGetAttribute and QORgcStatsEnable below reach the heap state
    // through QORgcHeapState().
    QORgcBindGlobalState(&QORglobals.allocWords, hs);

    static const struct {
        const char* name;
    } names[] = {{"-Xms"}, {"-Xmn"}, {"-Xmx"}};
    // The same order as names, so the index of a bad value also picks the option named in the
    // message.
    const char* texts[3] = {options->xmsText, options->xmnText, options->xmxText};
    int64_t values[3];
    for (int i = 0; i < 3; i++) {
        values[i] = parseHeapOption(texts[i]);
        if (values[i] == -2) {
            QORconsolePrintf("Cannot start VM (error parsing heap size command line option %s)\n", names[i].name);
            return 0;
        }
    }

    hs->gcAttributes = (QOROptionList*)calloc(1, sizeof(QOROptionList));
    if (hs->gcAttributes == nullptr ||
        (options->xgcText != nullptr && !QORoptAppendList(hs->gcAttributes, options->xgcText))) {
        QORconsolePrintf("Cannot start VM (error parsing GC attributes command-line option)\n");
        return 0;
    }
    if (QORgcGetAttribute("stat") != nullptr)
        QORgcStatsEnable(1);
    const char* maps = QORgcGetAttribute("maxStackMapsMemorySize");
    // An absent or unreadable bound becomes -1, which QORstackmapsTrim treats as no limit.
    int32_t mapsBound = maps ? QORoptParseSize(maps) : -1;
    hs->maxStackMapsMemorySize = mapsBound < 0 ? -1 : mapsBound;
#if QOR_DEBUG
    // Test aid of debug builds: "stress" or "stress=N" collects at every Nth
    // allocation (N = 1 without a value), poisons the young from-space after
    // each copy and verifies the heap around each collection. Product
    // builds ignore the attribute like any other they do not know.
    if (const char* stress = QORgcGetAttribute("stress")) {
        int32_t every = strcmp(stress, "stress") == 0 ? 1 : QORoptParseSize(stress);
        if (every <= 0) {
            QORconsolePrintf("Cannot start VM (error parsing GC attributes command-line option)\n");
            return 0;
        }
        // Done before the heap exists; QORgcDestroyHeap resets it with zeros.
        QORgcStressSet((uint32_t)every, 1);
    }
#endif
    const char* youngText = QORgcGetAttribute("youngGen");
    // A negative result, whether from an absent or a bad value, makes QORgcComputeHeapSizes use
    // the default young size.
    int64_t youngGen = youngText ? (int64_t)QORoptParseSize(youngText) : -1;

    uint32_t initial, minimum, maximum;
    QORgcResolveHeapOptions(values[0], values[1], values[2], &initial, &minimum, &maximum, &hs->heapMaxBytes);
    // The resolved sizes no longer show which options were given, so the three absent flags are
    // passed beside them, taken from the -1 marks in values.
    if (!QORgcHeapCreate(hs, initial, minimum, maximum, values[0] < 0, values[1] < 0, values[2] < 0, youngGen))
        return 0;
    // Collection is enabled only now that both generations and their tables exist.
    QORgcSetCollectorEnabled(1);
    return QORweakrefsInit(1);
}

const char* QORgcGetAttribute(const char* name) {
    QORGCHeapState* hs = QORgcHeapState();
    if (hs == nullptr || hs->gcAttributes == nullptr)
        return nullptr;
    // The returned text comes from the attribute list, which QORgcDestroyHeap frees, so it should
    // not be kept beyond that.
    return QORoptFindValue(hs->gcAttributes, name);
}

// Counts as success when no heap state is bound. The attribute list goes first, while hs is at
// hand, and the collector is switched off before the memory it works on is released.
int QORgcDestroyHeap() {
    QORGCHeapState* hs = QORgcHeapState();
    if (hs == nullptr)
        return 1;
    if (hs->gcAttributes) {
        QORoptFreeList(hs->gcAttributes);
        free(hs->gcAttributes);
        hs->gcAttributes = nullptr;
    }
    QORgcSetCollectorEnabled(0);
    QORgcStressSet(0, 0);
    QORgcHeapDestroy(hs);
    return 1;
}

// ---- Resizing ----------------------------------------------------------------------------

int QORgcOldResize(QORExecutionEnv*, uint32_t numBytes, int grow) {
    // Sizes the old generation so that the used bytes U leave resizeFreePercent free, with
    // numBytes on top. If 25 percent were to stay free and U were 3 MB, the target would be 3 *
    // 100 / 75 = 4 MB plus numBytes.
    QORGCHeapState* hs = QORgcHeapState();
    QORGeneration* old = hs->oldGeneration;
    const uint32_t P = (uint32_t)QORmemPageSize();
    const uint32_t U = (uint32_t)(old->allocTop - old->allocBase);
    double want = (double)numBytes + (double)U * 100.0 / (double)(100 - hs->resizeFreePercent);
    uint64_t t = want > 0 ? (uint64_t)want : 0;
    // Rounded up to whole pages, since commit and decommit work on pages, then held between
    // oldMinSize and oldMaxSize. With a percentage from 0 to 99 the target is at least U, so
    // shrinking does not cut into used memory.
    t = (t + P - 1) / P * P;
    uint32_t T = t > hs->oldMaxSize ? hs->oldMaxSize : (uint32_t)t;
    if (T < hs->oldMinSize)
        T = hs->oldMinSize;
    size_t got;
    if (grow) {
        // Returning 1 does not mean that the generation grew: it is also the result when the
        // clamped target is no larger than the present size. Only a failed commit gives 0, with
        // the sizes unchanged.
        if (T <= hs->oldCurrentSize)
            return 1;
        if (QORmemCommit((void*)(old->allocBase + hs->oldCurrentSize), T - hs->oldCurrentSize, &got) == nullptr)
            return 0;
        // Shrinking leaves card bytes as they were, so the cards of the added range are cleared
        // before use. The last card is looked up from T - 1, because at full size the address at T
        // can lie outside the card table and give null.
        uint8_t* firstNew = QORgcCardForAddress((void*)(old->allocBase + hs->oldCurrentSize));
        uint8_t* endNew = QORgcCardForAddress((void*)(old->allocBase + T - 1)) + 1;
        memset(firstNew, 0, (size_t)(endNew - firstNew));
    } else {
        if (T >= hs->oldCurrentSize)
            return 1;
        QORmemDecommit((void*)(old->allocBase + T), hs->oldCurrentSize - T, &got);
    }
    // The thresholds depend on the size, so they are set anew on each change, with U measured
    // before it.
    QORgcSetThresholds(hs, T, U, P);
    hs->oldCurrentSize = T;
    // Both ends move together: allocLimit bounds allocation and the memory figures, heapEnd the
    // address range of the generation.
    old->allocLimit = old->heapEnd = old->allocBase + T;
    return 1;
}

// ---- Statistics ------------------------------------------------------------------------------

void QORgcStatsEnable(int flag) { QORgcHeapState()->gcStatsEnabled = flag ? 1 : 0; }

// Notes time and free memory for QORgcStatsEnd, so the two calls must enclose one collection. Both
// do nothing while statistics are off.
void QORgcStatsStart() {
    QORGCHeapState* hs = QORgcHeapState();
    if (!hs->gcStatsEnabled)
        return;
    hs->gcPauseStartMillis = QORtimeMillis();
    hs->gcFreeBeforeBytes = QORgcFreeMemory(nullptr);
}

void QORgcStatsEnd() {
    QORGCHeapState* hs = QORgcHeapState();
    if (!hs->gcStatsEnabled)
        return;
    int64_t pause = QORtimeMillis() - hs->gcPauseStartMillis;
    hs->gcTotalPauseMillis += pause;
    QORconsolePrintf("\nGC Statistics\n");
    QORconsolePrintf("Current GC pause time: %d ms\n", (int)pause);
    QORconsolePrintf("Total GC pause time: %d ms\n", (int)hs->gcTotalPauseMillis);
    QORconsolePrintf("Free memory before GC: %d bytes\n", (int)hs->gcFreeBeforeBytes);
    // Free memory is read again here, after the collection; the earlier figure was saved by
    // QORgcStatsStart.
    QORconsolePrintf("Free memory after GC: %d bytes\n", (int)QORgcFreeMemory(nullptr));
    QORconsolePrintf("Total memory: %d bytes\n", (int)QORgcTotalMemory(nullptr));
    QORconsolePrintf("\n");
}
