// codecache.h: prefix QORJIT. The code cache: one read-write-execute mapping
// made at JIT start-up whose first block holds the copy of the run-time glue
// and whose other blocks (boundary-tagged, on a first-fit free list) hold the
// compiled methods. A compilation takes a block as its code buffer, emits
// into it and commits the used part. Reclaim frees the code of cold methods
// (clock sweep with use-count ageing, decompiling with the world stopped);
// the fault handler asks whether a pc lies in compiled code or copied glue.
//
// Block words are QORWord on both builds: 4 bytes on ARM, 8 on the host, so a
// block is a multiple of the word size and at least four words long.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJITGlobals;
struct QORJITContext;

// ---- Records ------------------------------------------------------------------

// The head of a code-cache block; the block's last word repeats sizeTag.
struct QORJITCodeBlock {
    QORWord sizeTag;  // size in bytes | QOR_JIT_BLOCK_*
    QORWord link;     // method: header - block (signed); free: next free block;
                      // buffer: minus the block's address until the header exists
    QORWord prevFree; // free: the previous free block
};

// ---- Constants ----------------------------------------------------------------

// Tags in the low two bits of a block's head and tail words.
enum : QORWord {
    QOR_JIT_BLOCK_METHOD = 0, // a committed compiled method
    QOR_JIT_BLOCK_FREE = 1,
    QOR_JIT_BLOCK_TAKEN = 2,  // a code buffer being filled, or a block being split
    QOR_JIT_BLOCK_GLUE = 3,   // the copy of the run-time glue
    QOR_JIT_BLOCK_TAG_MASK = 3,
};

enum : uint32_t {
    QOR_JIT_BLOCK_ALIGN = sizeof(QORWord),       // block sizes are multiples of this
    QOR_JIT_BLOCK_MIN = 4 * sizeof(QORWord),     // smallest block (16 bytes on ARM)
    QOR_JIT_BLOCK_HEAD = 2 * sizeof(QORWord),    // head words in front of a buffer's contents
};

// The stack-map writer's result when the maps fit.
enum : int { QOR_JIT_CACHE_OK = 0 };

// Largest estimate a code buffer may have (offsets in the header are 16-bit).
enum : int32_t { QOR_JIT_MAX_BUFFER_ESTIMATE = 65535 };

static_assert(offsetof(QORJITCodeBlock, link) == sizeof(QORWord), "block word 1");
static_assert(offsetof(QORJITCodeBlock, prevFree) == 2 * sizeof(QORWord), "block word 2");
#if QOR_TARGET_ARM
static_assert(QOR_JIT_BLOCK_MIN == 16 && QOR_JIT_BLOCK_HEAD == 8, "ARM blocks: 16 bytes at least, 8 head bytes");
#endif

// ---- Inline helpers -------------------------------------------------------------

static inline QORWord QORJITcodeBlockSize(const QORJITCodeBlock* b) { return b->sizeTag & ~QOR_JIT_BLOCK_TAG_MASK; }
static inline QORWord QORJITcodeBlockTag(const QORJITCodeBlock* b) { return b->sizeTag & QOR_JIT_BLOCK_TAG_MASK; }
// The block's tail word (the boundary tag).
static inline QORWord* QORJITcodeBlockTail(const QORJITCodeBlock* b) {
    return (QORWord*)((uint8_t*)b + QORJITcodeBlockSize(b) - sizeof(QORWord));
}

// ---- Start-up and teardown --------------------------------------------------------

// Maps the cache (size codeCacheSize, rounded by the porting layer), makes
// it one free block, computes the thresholds and copies the glue. 1, or 0
// when the mapping or the glue copy fails (nothing stays mapped then).
[[nodiscard]] int QORJITcodeCacheInit(QORExecutionEnv* ee, QORJITGlobals* jit);
// upper/lowerThresholdBytes from the percentages; a lower percentage of -1
// becomes 95 % of the upper one. Returns 1.
int QORJITcodeCacheComputeThresholds(QORJITGlobals* jit);
// Copies the glue region into the cache's first block and relocates its
// GC-rendezvous patch sites. 1, or 0 when it does not fit.
[[nodiscard]] int QORJITcopyGlueToCodeCache(QORExecutionEnv* ee);
// Decompiles every method left in the cache and unmaps it.
void QORJITcodeCacheDestroy(QORJITGlobals* jit);

// The group the cache was made for (NULL without a cache).
QORJITGlobals* QORJITcodeCacheGlobals(void);

// Where reclaim and teardown send methods to be decompiled: by default
// QORJITdecompileMethod. The function must free the method's block
// (QORJITcodeCacheFree with wasInUse 1).
typedef void (*QORJITDecompileFn)(QORExecutionEnv* ee, QORMethodBlock* mb);
void QORJITcodeCacheSetDecompiler(QORJITDecompileFn fn);

// ---- Code buffer ------------------------------------------------------------------
// The buffer's fields are the context's (codeBlock, bufferStart, bufferEnd,
// writePointer, logicalPc, the saved pcs and the estimate inputs). All under
// the jit lock; failures leave through the context's error exit.

// Before translation: clears the context's block, saved pcs, estimate and
// code-size counters and makes sure a free block of 8 bytes per bytecode
// byte exists (reclaiming when policy allows). Error 3 when none.
void QORJITcodeCacheEnsureSpace(QORJITContext* context);
// Takes the code buffer with room for tableBytes of tables in front of the
// code: estimate, pool reset, first fit (reclaiming once when policy
// allows), tag 2. A too-big estimate goes to QORJITlimitExceeded with the
// text in working memory (error 6, or 2 without inlining); no space is
// error 3.
void QORJITcodeBufferAllocate(QORJITContext* context, int32_t tableBytes);
// Keeps the used part of the buffer (code and a tail word) as the method's
// block and frees a remainder of at least QOR_JIT_BLOCK_MIN bytes.
void QORJITcodeCacheCommit(QORJITContext* context);
// Returns a block to the free list, merging it with free neighbours.
void QORJITcodeCacheFree(QORJITCodeBlock* block, int wasInUse);

// Saves the logical pc and moves emission to logical pc pc; pop restores the
// saved one. Up to four levels.
void QORJITpushLogicalPc(QORJITContext* context, int32_t pc);
void QORJITpopLogicalPc(QORJITContext* context);

// Word 1 of a method's block: the header's distance from the block.
void QORJITcodeBlockSetHeaderOffset(QORJITCodeBlock* block, void* header);
void* QORJITcodeBlockMethodHeader(QORJITCodeBlock* block);

// ---- Reclaim, mark and pc tests -------------------------------------------------
// QORJITcodeCacheReclaim, QORJITcodeCacheMark, QORJITisCompiledCodePc and
// QORJITisCopiedGluePc are declared in jit/jit.h.
