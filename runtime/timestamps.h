// timestamps.h: prefix QORtimeStamp. A small start-up and run-time profiler:
// labelled or numbered time stamps, each with the process CPU time and the
// wall-clock time elapsed since VM start, kept in one list and printed as a
// table on standard output (with -XtimeStamping, or after Java code enabled
// recording) when the VM terminates or when Java code asks for it.
//
// Invariants: the list is changed and printed only under the "timestamp list
// lock"; the enable flag (QORglobals.timeStamping) and the start time
// (QORglobals.vmStartTime) are plain words. "Starting" and "Terminated" are
// recorded whether recording is on or not.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

struct QORTimeStamp {
    char* label;        // heap copy, or NULL
    int32_t number;     // -1 for a labelled stamp
    int32_t cpuMillis;  // clock() / 1000
    int32_t elapsed;    // wall milliseconds since VM start (32-bit)
};

struct QORTimeStampLink {
    QORTimeStamp* record;
    QORTimeStampLink* next;
};

struct QORTimeStampList {
    QORTimeStampLink* first;
    QORTimeStampLink* last;
    int32_t count;
};

// ---- Process-wide state -----------------------------------------------------------

// The list, created by QORtimeStampStart; NULL before and after termination.
extern QORTimeStampList* timeStampList;

// ---- Functions ---------------------------------------------------------------------

// Start time := -1 (global-state initialisation). Returns -1.
int QORtimeStampReset(void);
// Start time := now; creates the list and records "Starting" (elapsed 0).
// Returns 1, or 0 with OutOfMemoryError pending.
[[nodiscard]] int QORtimeStampStart(QORExecutionEnv* ee);
// 0 at once when recording is off; else adds a stamp with the elapsed wall
// time since the start. label may be NULL; number is -1 for a labelled stamp.
[[nodiscard]] int QORtimeStampRecord(QORExecutionEnv* ee, const char* label, int32_t number);
// Adds one stamp. Returns 1, or 0 (OutOfMemoryError pending, except when only
// the label copy failed).
[[nodiscard]] int QORtimeStampAdd(QORExecutionEnv* ee, const char* label, int32_t number, int32_t elapsed);
// Prints the table on standard output. Returns 1 (0 when out of memory).
[[nodiscard]] int QORtimeStampPrint(QORExecutionEnv* ee);
// QORtimeStampPrint when recording is on, else 0.
int QORtimeStampPrintIfEnabled(QORExecutionEnv* ee);
// Adds "Terminated", prints the table when recording is on (after "Time Stamps
// data at VM termination-"), then frees the list. Returns 1, or 0.
[[nodiscard]] int QORtimeStampTerminate(QORExecutionEnv* ee, int32_t elapsed);
// QORtimeStampTerminate with the wall time elapsed since the start.
int QORtimeStampFinishup(QORExecutionEnv* ee);
// A 64-bit value from two 32-bit words.
int64_t QORtimeStampPackLong(int32_t high, int32_t low);
int64_t QORtimeStampPackLong2(int32_t high, int32_t low);
