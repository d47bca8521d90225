// context.h: prefix QORJIT. The compilation context of one compilation
// attempt, its error exit, and the working memory everything of the attempt
// is allocated from (bump-allocated chunks, freed in one sweep), with the
// small containers built on it: the translator's operand stack of IR nodes,
// bit sets and doubly linked lists.
//
// The context is target-independent; the ARM build links it into the
// product, the host build into the unit tests and tools only.
#pragma once

#include "base/base.h"

#include <csetjmp>

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJavaMethodInfo;
struct QORJITGlobals;
struct QORJITIRNode;
struct QORJITBlock;
struct QORJITMethodContext;
// Records of the other compiler modules, hung on the context by pointer so
// that each module owns its own layout: the code cache's block, the register
// manager's state, the code selector's work areas, the literal pool and the
// stack-map list.
struct QORJITCodeBlock;
struct QORJITRegisterState;
struct QORJITSelectorState;
struct QORJITPoolState;
struct QORJITStackMapList;

// ---- Records ------------------------------------------------------------------

// A chunk of working memory: usable bytes follow the three words.
struct QORJITMemChunk {
    QORJITMemChunk* next; // the older chunk
    uint8_t* free;        // next free byte
    uint8_t* limit;       // one past the last usable byte
};

// The translator's operand stack: nodes in place of Java values. Allocated
// once with its capacity; it never grows.
struct QORJITOperandStack {
    QORJITIRNode** items;
    uint32_t top;      // number of items
    uint32_t capacity;
};

// A set of small integers. New and cleared sets use their inline word.
struct QORJITBitSet {
    uint16_t wordCount; // 32-bit words in use
    uint16_t capacity;  // words allocated
    uint32_t inlineWord;
    uint32_t* words;    // &inlineWord, or working memory
};

// Every list cell begins with these two links; a null link ends the chain.
struct QORJITListCell {
    QORJITListCell* next;
    QORJITListCell* previous;
};

struct QORJITList {
    QORJITListCell* first;
    QORJITListCell* last;
    uint16_t count;
};

// A statement of a block: one root tree.
struct QORJITRootCell {
    QORJITListCell link;
    QORJITIRNode* node;
};

// One compilation attempt. The fields several modules use come first, in
// the order the compiler's description gives; the translator's own follow.
struct QORJITContext {
    QORExecutionEnv* ee;
    int32_t errorCode;                 // 1 while running; else a QOR_JIT_ERROR_*
    QORMethodBlock* method;
    QORJavaMethodInfo* code;
    int32_t localsBudget;              // 3 * maxLocals / 2 + 3, at least 300
    uint32_t frameLocalWords;          // greatest end of the locals area
    QORJITBitSet liveLocals;
    uint32_t frameWords;               // greatest frame extent in words
    int32_t capacityBudget;            // 2 * frame capacity, at least 500
    uint32_t bytecodeSize;             // root code length plus inlined code lengths
    int32_t deepestInlining;           // -1 before the root method is opened
    int32_t inliningDepthLimit;
    QORJITMethodContext* currentMethodContext;
    QORJITList blockList;
    int32_t nextBlockNumber;
    uint16_t maxTreeHeight;
    uint16_t maxPhiWords;              // greatest phi words handed to a block
    QORJITList subroutineList;
    QORJITOperandStack* operandStack;
    QORJITBlock* translationFirst;     // translation work list
    QORJITBlock* translationLast;
    QORJITBlock* livenessFirst;        // liveness work list
    QORJITBlock* livenessLast;

    // Other modules' state (allocated by them from working memory).
    QORJITRegisterState* registerState;
    QORJITSelectorState* selectorState;
    QORJITPoolState* poolState;
    QORJITStackMapList* stackMaps;

    int32_t codeSizeEstimate;
    int32_t barrierSizeEstimate;
    int32_t inliningSizeEstimate;

    // Code buffer (code cache and emitter).
    QORJITCodeBlock* codeBlock;
    uint8_t* bufferStart;
    uint8_t* bufferEnd;
    uint8_t* writePointer;
    uint32_t logicalPc;
    int32_t savedPcDepth;              // entries in savedPcs
    uint32_t savedPcs[4];              // logical pcs saved by QORJITpushLogicalPc
    int32_t codeEstimate;              // bytecodeSize * (6 + extraBufferSteps) + 8

    // Retry inputs from the driver.
    int32_t extraBufferSteps;
    uint32_t minimumBufferSize;

    jmp_buf errorJump;
    QORJITMemChunk* chunks;            // newest chunk
    uint32_t workingMemoryTotal;       // bytes counted against the limit

    // The translator's own fields.
    QORJITMethodContext* rootMethodContext;
    uint16_t pcMapCount;
    int32_t inliningEndCount;
    int32_t gcCheckCount;
    int32_t sawRet;
    QORJITList outOfLineBlocks;
    void* perDepthArray;               // 8 bytes per inlining level (kind 7)
    void* translatorState;             // redundancy caches and assignment list
    QORJITGlobals* jit;                // the options this attempt runs under
    const char* refusal;               // why error 2 ended the attempt, when known
};

// ---- Constants ----------------------------------------------------------------

// Codes that end an attempt (errorCode). 1 means no error.
enum : int32_t {
    QOR_JIT_ERROR_NONE = 1,
    QOR_JIT_ERROR_NEVER = 2,        // the method can never be compiled
    QOR_JIT_ERROR_RESOURCES = 3,    // allocator failed or no code-cache space
    QOR_JIT_ERROR_BUFFER = 5,       // the code buffer was too small
    QOR_JIT_ERROR_LIMIT = 6,        // a size limit was hit while inlining
    QOR_JIT_ERROR_PHI = 8,          // a phi value lives in another phi slot
};

// Working-memory kinds. All but KIND_UNCOUNTED count against the limit.
enum : int {
    QOR_JIT_MEM_NODES = 0,
    QOR_JIT_MEM_BLOCKS = 1,
    QOR_JIT_MEM_REGISTERS = 3,
    QOR_JIT_MEM_SELECTOR = 4,
    QOR_JIT_MEM_SELECTOR2 = 5,
    QOR_JIT_MEM_FIXUPS = 6,
    QOR_JIT_MEM_TABLES = 7,
    QOR_JIT_MEM_CONTAINERS = 8,
    QOR_JIT_MEM_UNCOUNTED = 9,
};

// A standard chunk: calloc of the three words, 8192 usable bytes and 3
// bytes never handed out (8207 bytes on ARM). Allocations round up to a
// word, so that pointers stored in working memory are aligned on the host.
enum : size_t {
    QOR_JIT_CHUNK_USABLE_BYTES = 8192,
    QOR_JIT_CHUNK_SLACK_BYTES = 3,
    QOR_JIT_CHUNK_ALLOC_BYTES = sizeof(QORJITMemChunk) + QOR_JIT_CHUNK_USABLE_BYTES + QOR_JIT_CHUNK_SLACK_BYTES,
    QOR_JIT_MEM_ROUNDING = sizeof(QORWord),
};
#if QOR_TARGET_ARM
static_assert(QOR_JIT_CHUNK_ALLOC_BYTES == 8207, "a standard ARM chunk is 8207 bytes");
#endif

// ---- Context and error exit ------------------------------------------------------

// Zero-fills the context and sets the fields derived from method (with a
// null method only ee). The options are taken from jit (NULL: the VM's).
int QORJITinitContext(QORJITContext* context, QORMethodBlock* method, QORExecutionEnv* ee,
                      int32_t inliningDepthLimit);
// Takes the first chunk; for a method also the operand stack, the code-cache
// room and the cleared live-locals set. Raises on failure.
void QORJITprepareContext(QORJITContext* context);
// Frees all working memory of the attempt.
void QORJITdestroyContext(QORJITContext* context);
// Stores code and leaves through errorJump; never returns.
[[noreturn]] void QORJITerror(QORJITContext* context, int32_t code);
// A size limit was hit: error 2 without inlining in use, else 6.
[[noreturn]] void QORJITlimitExceeded(QORJITContext* context, const char* reason);

// Ends the attempt with error 2, noting why (for the front end's reports).
[[noreturn]] void QORJITrefuse(QORJITContext* context, const char* reason);

// The options of the attempt: the context's group, or the VM's.
QORJITGlobals* QORJITcontextOptions(const QORJITContext* context);

// ---- Working memory --------------------------------------------------------------

// Takes a new standard chunk and makes it the newest; error 3 on failure.
void QORJITnewWorkingMemoryChunk(QORJITContext* context);
// Zero-filled memory of size rounded up to a word (4 bytes on ARM).
void* QORJITmemAlloc(QORJITContext* context, int kind, size_t size);
// Frees every chunk.
void QORJITfreeWorkingMemory(QORJITContext* context);

// ---- Containers -------------------------------------------------------------------

void QORJIToperandStackInit(QORJITContext* context, QORJITOperandStack* stack, uint32_t capacity);

void QORJITbitSetInit(QORJITContext* context, QORJITBitSet* set);
void QORJITbitSetClear(QORJITContext* context, QORJITBitSet* set);
QORJITBitSet* QORJITbitSetNew(QORJITContext* context);
void QORJITbitSetAdd(QORJITContext* context, QORJITBitSet* set, uint32_t bit);
void QORJITbitSetGrow(QORJITContext* context, QORJITBitSet* set, uint32_t words);
void QORJITbitSetCopy(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other);
void QORJITbitSetCopyPrefix(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other,
                            int32_t nbits);
void QORJITbitSetIntersect(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other);
// Like QORJITbitSetIntersect; 1 when a bit was cleared.
int QORJITbitSetIntersectChanged(QORJITBitSet* set, const QORJITBitSet* other);
// Whether bit is set (bits beyond wordCount are clear).
static inline int QORJITbitSetHas(const QORJITBitSet* set, uint32_t bit) {
    return bit / 32 < set->wordCount && ((set->words[bit / 32] >> (bit % 32)) & 1) != 0;
}
// Clears bit, if present.
static inline void QORJITbitSetRemove(QORJITBitSet* set, uint32_t bit) {
    if (bit / 32 < set->wordCount) set->words[bit / 32] &= ~(1u << (bit % 32));
}

void QORJITlistPrepend(QORJITList* list, QORJITListCell* cell);
void QORJITlistAppend2(QORJITContext* context, QORJITList* list, QORJITListCell* cell);
void QORJITlistRemove(QORJITContext* context, QORJITList* list, QORJITListCell* cell);
// Moves the whole of other in behind cell (cell null: at the front); other
// ends empty.
void QORJITlistSpliceAfter(QORJITContext* context, QORJITList* list, QORJITListCell* cell, QORJITList* other);
// Appends the whole of other; other ends empty.
void QORJITlistConcat(QORJITContext* context, QORJITList* list, QORJITList* other);
// Inserts newCell behind cell; 1 when newCell became last.
int QORJITlistInsertAfter(QORJITContext* context, QORJITList* list, QORJITListCell* cell,
                          QORJITListCell* newCell);
void QORJITlistClear(QORJITContext* context, QORJITList* list);
