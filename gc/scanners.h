// scanners.h: prefixes QORframeScanners (the table), QORgc...FrameScanner and
// the ...FrameScanner functions. The collector's frame scanners, one per frame
// type of runtime/frames.def, and the table of them indexed by frame type
// that the collector's stack walks use. The frame kinds and their records
// are the runtime's (runtime/frames.h); how each kind is scanned is the
// collector's.
#pragma once

#include "base/base.h"
#include "runtime/frames.h"

struct QORExecutionEnv;
struct QORStackChunk;
struct QORGCOptions;

// ---- Scanner table ------------------------------------------------------------------

// Indexed by frame type; built from runtime/frames.def. Null slots are listed
// there. Each scanner keeps the contract of QORFrameScanFn (runtime/frames.h).
extern QORFrameScanFn const QORframeScanners[QOR_FRAME_TYPE_COUNT];

// ---- Scanners ------------------------------------------------------------------------
// Slot 0, the interpreted frame's scanner, is QORjavaFrameScanner
// (gc/stackmaps.h); slot 6, the compiled frame's, QORcompiledFrameScanner
// (runtime/compiler.h).

// Slots 4 and 3: the cells of a global-root and of a local-root frame. World
// stopped; call the callback with each live cell (non-null, and not free)
// exactly once; chunk holds the frame's top of stack; scanData is the
// callback's data.
void QORgcGlobalRootFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                                 QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);
void QORgcLocalRootFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                                QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);
// Slot 1 (defined with the collector, gc/collect.cpp): a transition frame's
// argument words that hold references, by the method's signature, or its
// reference result once the call has returned.
void QORtransitionFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                               QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);
// Slot 2 (defined with the collector, gc/collect.cpp): the JNI
// local-reference frame, every live slot (non-null, bit 0 clear) from the top
// of stack down across chunks; scanData is a QORStackScanRecord.
void QORjniFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                        QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);
