// timestamps.cpp: the time-stamp list and its report.
#include "runtime/timestamps.h"

#include "porting/io.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/globals.h"

#include <cstdlib>
#include <ctime>

// Null is the "not recording anywhere" state: QORtimeStampAdd then returns 0 without raising, and
// QORtimeStampPrint shows only the header and the closing rule. Stamps hang from links in order of
// arrival, appended at last and printed from first.
QORTimeStampList* timeStampList;


// The 64-bit difference is cut to its low 32 bits, so the value wraps on a very long run. With a
// start of 1000 and a clock of 1250 it gives 250.
static int32_t elapsedSinceStart(void) {
    return (int32_t)(uint32_t)(uint64_t)(QORtimeMillis() - QORglobals.vmStartTime);
}

int QORtimeStampReset(void) {
    QORglobals.vmStartTime = -1;
    return -1;
}

// The start time is stored before the list is made, so it is valid even when the allocation fails.
// The zero-filled list is already a correct empty one: both ends null, count 0.
int QORtimeStampStart(QORExecutionEnv* ee) {
    QORglobals.vmStartTime = QORtimeMillis();
    QORTimeStampList* list = (QORTimeStampList*)calloc(1, sizeof(QORTimeStampList));
    if (list == nullptr) {
        QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        return 0;
    }
    timeStampList = list;
    return QORtimeStampAdd(ee, "Starting", -1, 0);
}

int QORtimeStampRecord(QORExecutionEnv* ee, const char* label, int32_t number) {
    if (!QORglobals.timeStamping)
        return 0;
    return QORtimeStampAdd(ee, label, number, elapsedSinceStart());
}

static void freeStamp(QORTimeStamp* stamp) {
    free(stamp->label);
    free(stamp);
}

// The stamp is filled completely before the list lock is taken; under the lock only the link is
// allocated and appended. On failure the lock is given up before the error is raised, and the
// stamp, which nobody else has seen yet, is freed.
int QORtimeStampAdd(QORExecutionEnv* ee, const char* label, int32_t number, int32_t elapsed) {
    if (timeStampList == nullptr)
        return 0;
    QORTimeStamp* stamp = (QORTimeStamp*)calloc(1, sizeof(QORTimeStamp));
    if (stamp == nullptr) {
        QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        return 0;
    }
    if (label != nullptr) {
        stamp->label = strdup(label);
        if (stamp->label == nullptr) {
            free(stamp);
            return 0;
        }
    }
    stamp->number = number;
    // Converts clock ticks to milliseconds: with 1000000 ticks per second the divisor is 1000, so
    // 250000 ticks give 250.
    stamp->cpuMillis = (int32_t)(clock() / (CLOCKS_PER_SEC / 1000));
    stamp->elapsed = elapsed;

    QORsysMutexLock(ee, &QORglobals.timestampListLock);
    QORTimeStampLink* link = (QORTimeStampLink*)malloc(sizeof(QORTimeStampLink));
    if (link == nullptr) {
        QORsysMutexUnlock(ee, &QORglobals.timestampListLock);
        freeStamp(stamp);
        QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        return 0;
    }
    link->record = stamp;
    link->next = nullptr;
    // An empty list has no last link, so the new one also becomes the first.
    if (timeStampList->last != nullptr)
        timeStampList->last->next = link;
    else
        timeStampList->first = link;
    timeStampList->last = link;
    timeStampList->count++;
    QORsysMutexUnlock(ee, &QORglobals.timestampListLock);
    return 1;
}

int QORtimeStampPrint(QORExecutionEnv* ee) {
    // The report goes to standard output, unlike every other VM message. The
    // formatter's integer conversions take an int, "%ld" included.
    QORconsoleStdoutPrintf(ee, "-------------------------------------------------------------------\n"
                 "Location\tCPU Time (ms)\tCPU Time (ms)\tClock Time (ms)\tClock time\n"
                 "        \tused by the  \tdiff between \telapsed        \tdiff (ms) \n"
                 "        \tprogram      \tlocations\n");
    QORsysMutexLock(ee, &QORglobals.timestampListLock);
    int32_t prevCpu = 0, prevElapsed = 0, autoCount = 0;
    bool first = true;
    for (QORTimeStampLink* l = timeStampList != nullptr ? timeStampList->first : nullptr; l != nullptr;
         l = l->next) {
        QORTimeStamp* t = l->record;
        // The first row has no predecessor and shows 0. After that, CPU times 30 and 50 print a
        // difference of 20.
        int32_t cpuDiff = first ? 0 : t->cpuMillis - prevCpu;
        int32_t elapsedDiff = first ? 0 : (int32_t)((uint32_t)t->elapsed - (uint32_t)prevElapsed);
        // A number other than -1 wins over a label. A stamp with neither gets a running "auto#"
        // number, which restarts at 1 for each report.
        if (t->number != -1)
            QORconsoleStdoutPrintf(ee, "%10d \t%d  \t\t%d \t\t%ld \t\t%ld\n", t->number, t->cpuMillis,
                                   cpuDiff, t->elapsed, elapsedDiff);
        else if (t->label != nullptr)
            QORconsoleStdoutPrintf(ee, "%s \t%d  \t\t%d \t\t%ld \t\t%ld\n", t->label, t->cpuMillis, cpuDiff,
                                   t->elapsed, elapsedDiff);
        else
            QORconsoleStdoutPrintf(ee, "auto# %d \t%d  \t\t%d \t\t%ld \t\t%ld\n", ++autoCount, t->cpuMillis,
                                   cpuDiff, t->elapsed, elapsedDiff);
        prevCpu = t->cpuMillis;
        prevElapsed = t->elapsed;
        first = false;
    }
    QORsysMutexUnlock(ee, &QORglobals.timestampListLock);
    // The report goes to standard output, unlike every other VM message. The
    // formatter's integer conversions take an int, "%ld" included.
    QORconsoleStdoutPrintf(ee, "-------------------------------------------------------------------\n");
    fflush(stdout);
    return 1;
}

int QORtimeStampPrintIfEnabled(QORExecutionEnv* ee) {
    if (!QORglobals.timeStamping)
        return 0;
    return QORtimeStampPrint(ee);
}

// The closing stamp is added whether recording is on or not, but printed only when it is on. The
// result reflects the stamp and the report; freeing the list does not change it.
int QORtimeStampTerminate(QORExecutionEnv* ee, int32_t elapsed) {
    int ok = QORtimeStampAdd(ee, "Terminated", -1, elapsed);
    if (ok && QORglobals.timeStamping) {
        QORconsoleStdoutPrintf(ee, "Time Stamps data at VM termination-\n");
        ok = QORtimeStampPrint(ee);
    }
    // The list is freed whatever happened above, so nothing is left behind.
    QORTimeStampList* list = timeStampList;
    if (list != nullptr) {
        QORsysMutexLock(ee, &QORglobals.timestampListLock);
        // Labels are freed and cleared under the lock. The links and stamps go afterwards, outside
        // it, so by then no other thread may be adding or printing.
        for (QORTimeStampLink* l = list->first; l != nullptr; l = l->next) {
            free(l->record->label);
            l->record->label = nullptr;
        }
        QORsysMutexUnlock(ee, &QORglobals.timestampListLock);
        QORTimeStampLink* l = list->first;
        while (l != nullptr) {
            QORTimeStampLink* next = l->next;
            free(l->record);
            free(l);
            l = next;
        }
        free(list);
        timeStampList = nullptr;
    }
    return ok ? 1 : 0;
}

int QORtimeStampFinishup(QORExecutionEnv* ee) { return QORtimeStampTerminate(ee, elapsedSinceStart()); }

// Both halves pass through uint32_t so that a negative low word is not sign-extended over the high
// one: high 1 and low -1 give 0x00000001FFFFFFFF.
int64_t QORtimeStampPackLong(int32_t high, int32_t low) {
    return (int64_t)(((uint64_t)(uint32_t)high << 32) | (uint64_t)(uint32_t)low);
}

int64_t QORtimeStampPackLong2(int32_t high, int32_t low) { return QORtimeStampPackLong(high, low); }
