// stacks.h: prefix QORstack / QORcstack. Stacks of words made of heap-allocated
// chunks, grown chunk by chunk up to a maximum size (each thread's Java stack
// and local-root stack, the global root stacks and the class-table stack), the
// walk over one stack's frames, and the check of the native stack's room.
//
// Invariants: sizes are counted in words (QORWord). Chunks form a doubly linked
// list from firstChunk; chunks after currentChunk are kept for reuse, so a
// thread that calls deeper and returns again does not allocate each time.
// totalSize is the sum of the data words of every chunk on the list. A stack
// belongs to one thread, except the global root stacks and the class-table
// stack, which their modules' locks guard.
#pragma once

#include "base/base.h"
#include "runtime/frames.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

// Header of one chunk; its data words follow directly.
struct QORStackChunk {
    QORStackChunk* prev;
    QORStackChunk* next;
    QORWord* dataEnd;      // end of this chunk's data
};

struct QORStack {
    QORStackChunk* firstChunk;   // oldest chunk
    QORStackChunk* currentChunk; // chunk holding the current frame
    uint32_t minChunkSize;       // smallest chunk to allocate, in words
    uint32_t maxSize;            // limit of totalSize; QOR_STACK_UNLIMITED = no limit
    uint32_t totalSize;          // words in all chunks on the list
    QORFrame* currentFrame;      // top frame
    QORWord* chunkStart;         // first data word of the current chunk
    QORWord* chunkEnd;           // end of the current chunk's data
};

// A walk over one stack's frames, from the top to the bottom.
struct QORFrameIterator {
    QORFrame* frame;
    QORStackChunk* chunk;        // chunk whose data holds frame
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t { QOR_STACK_UNLIMITED = 0xFFFFFFFFu };

static_assert(sizeof(QORStackChunk) == 3 * sizeof(QORWord), "a chunk's header is three words");
static_assert(offsetof(QORStack, currentChunk) == sizeof(void*), "current chunk is the second field");
#if QOR_TARGET_ARM
static_assert(sizeof(QORStack) == 32, "ARM stack record: eight words");
static_assert(sizeof(QORStackChunk) == 12, "ARM chunk header: three words");
#endif

// The first data word of a chunk (right after its header).
static inline QORWord* QORstackChunkData(QORStackChunk* c) { return (QORWord*)(c + 1); }

// ---- Functions ---------------------------------------------------------------------

// Sets up an empty stack with a first chunk of at least initialSize words and
// pushes its initial frame (frameWords words, type frameType, no method).
// Returns 0 when memory runs out (nothing left allocated; no exception).
[[nodiscard]] int QORstackInit(QORExecutionEnv* ee, QORStack* stack, uint32_t initialSize,
                               uint32_t maxSize, uint32_t minChunkSize, uint32_t frameWords,
                               uint8_t frameType);

// A global root stack: as QORstackInit with an initial frame of 6 words whose
// count and free-list words are clear; unlimited with -XunlimitedGCRoots.
[[nodiscard]] int QORstackInitGlobalRootStack(QORExecutionEnv* ee, QORStack* stack,
                                              uint32_t initialSize, uint32_t maxSize,
                                              uint32_t minChunkSize, uint8_t frameType);

// Returns the data start of a chunk with at least words free words: a kept
// chunk when one is large enough, else a new one (kept chunks too small are
// freed). Made current unless keepCurrent. Called GC-unsafe or GC-safe; a
// GC-unsafe thread is GC-safe around the allocation. On failure returns NULL,
// with StackOverflowError (beyond maxSize) or OutOfMemoryError pending when
// throwOnFailure is set.
[[nodiscard]] QORWord* QORstackExpand(QORExecutionEnv* ee, QORStack* stack, uint32_t words,
                                      int throwOnFailure, int keepCurrent);

// Called GC-safe: 1 when words words are free above the current frame's top
// of stack, after expanding when needed; 0 with an exception pending.
[[nodiscard]] int QORstackEnsureCapacity(QORExecutionEnv* ee, QORStack* stack, uint32_t words);

// Called GC-unsafe: 1 when words words are free in the current chunk from the
// interpreted frame's local 0 upward, or a kept-current expansion succeeded.
[[nodiscard]] int QORstackEnsureFrameCapacity(QORExecutionEnv* ee, QORStack* stack,
                                              QORJavaFrame* frame, uint32_t words);

// Unlinks and frees one chunk of the stack (which must not hold live frames).
void QORstackFreeChunk(QORStack* stack, QORStackChunk* chunk);

// Frees every chunk; the record is left empty. No failure.
void QORstackDestroy(QORStack* stack);
void QORstackDestroyGlobalRootStack(QORStack* stack);

// Frame walk: Init stands on the current frame; Prev moves to the next older
// frame (across chunks for tag-3 links) and returns it, or NULL past the bottom.
void QORstackFrameIterInit(QORStack* stack, QORFrameIterator* iter);
[[nodiscard]] QORFrame* QORstackFrameIterPrev(QORFrameIterator* iter);

// Checks the stack's invariants: the chunk list's links, totalSize against
// the chunks, the current chunk and its bounds, and that every frame from the
// top lies in a chunk of the list. Returns 1, or 0 at the first violation.
[[nodiscard]] int QORstackVerify(QORStack* stack);

// The chunk of the stack whose data holds the word at address p, or NULL.
// A word exactly at a chunk's end belongs to no chunk.
[[nodiscard]] QORStackChunk* QORstackChunkOf(QORStack* stack, const QORWord* p);

// 1 when the thread's native stack has bytes bytes left. Otherwise 0; with
// throwIt set, the preallocated StackOverflowError is made pending without
// allocating (a GC-safe caller is GC-unsafe only for the store). name is the
// caller's own name, for the reader; the check does not use it. Budgets are
// given in ARM bytes through QOR_STACK_BUDGET.
[[nodiscard]] int QORcstackCheckRoom(QORExecutionEnv* ee, size_t bytes, const char* name, int throwIt);
