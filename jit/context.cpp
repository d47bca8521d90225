// context.cpp: the compilation context, its error exit, working memory and
// the containers built on it.
#include "jit/context.h"

#include "runtime/classblock.h"
#include "jit/backend.h"
#include "jit/jit.h"
#include "runtime/globals.h"

#include <cstdlib>
#include <cstring>

// ---- Context and error exit ------------------------------------------------------

int QORJITinitContext(QORJITContext* context, QORMethodBlock* method, QORExecutionEnv* ee,
                      int32_t inliningDepthLimit) {
    // The zero fill drops the chunk list and errorJump too. A context used before must therefore
    // go through QORJITdestroyContext first, and setjmp on errorJump has to come after this call.
    memset(context, 0, sizeof *context);
    context->ee = ee;
    context->jit = &QORglobals.jit;
    if (method == nullptr) return 1;
    QORJavaMethodInfo* code = QORmethodCode(method);
    context->method = method;
    // Set before the null test, so QORJITcontextOptions finds options even in a context without a
    // method.
    context->code = code;
    // Integer arithmetic: 10 locals give 30 / 2 + 3 = 18, raised to 300 below; 200 locals give
    // 303, which stands.
    int32_t locals = 3 * (int32_t)code->maxLocals / 2 + 3;
    context->localsBudget = locals < 300 ? 300 : locals;
    // The floor of 500 applies below a frame capacity of 250. QORJITprepareContext uses the result
    // as the item capacity of the operand stack.
    int32_t capacity = 2 * (int32_t)code->frameCapacity;
    context->capacityBudget = capacity < 500 ? 500 : capacity;
    context->bytecodeSize = code->codeLength;
    context->deepestInlining = -1;
    context->inliningDepthLimit = inliningDepthLimit;
    context->errorCode = QOR_JIT_ERROR_NONE;
    return 1;
}

QORJITGlobals* QORJITcontextOptions(const QORJITContext* context) {
    return context->jit != nullptr ? context->jit : &QORglobals.jit;
}

// Runs after QORJITinitContext and with errorJump armed, since the steps that allocate can leave
// by longjmp. Without a method the context gets working memory and nothing else.
void QORJITprepareContext(QORJITContext* context) {
    QORJITnewWorkingMemoryChunk(context);
    if (context->method == nullptr) return;
    QORJITlistClear(context, &context->blockList);
    context->operandStack = (QORJITOperandStack*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS,
                                                                 sizeof(QORJITOperandStack));
    QORJIToperandStackInit(context, context->operandStack, (uint32_t)context->capacityBudget);
    QORJITbackEnd()->ensureSpace(context);
    // The zero fill left this set's word pointer null; clearing points it at the inline word, so
    // the set can be read and added to.
    QORJITbitSetClear(context, &context->liveLocals);
}

void QORJITdestroyContext(QORJITContext* context) { QORJITfreeWorkingMemory(context); }

// The frame that called setjmp on errorJump must still be active. Nothing is released here: the
// chunks stay on the context until QORJITdestroyContext, and the caller reads the cause from
// errorCode, as longjmp passes just 1.
void QORJITerror(QORJITContext* context, int32_t code) {
    context->errorCode = code;
    longjmp(context->errorJump, 1);
}

void QORJITrefuse(QORJITContext* context, const char* reason) {
    // The pointer is stored, not the text, so the string must outlive the context's use of it.
    context->refusal = reason;
    QORJITerror(context, QOR_JIT_ERROR_NEVER);
}

void QORJITlimitExceeded(QORJITContext* context, const char* reason) {
    // The reason is kept for the front end's reports; nothing prints it.
    if (context->deepestInlining <= 0 || context->inliningDepthLimit <= 0) QORJITrefuse(context, reason);
    context->refusal = reason;
    // Reached when a level below the root was opened and inlining was permitted. The separate code
    // tells the driver that the limit was hit with inlining in play, so the method is not ruled
    // out for good.
    QORJITerror(context, QOR_JIT_ERROR_LIMIT);
}

// ---- Working memory --------------------------------------------------------------

// Makes a chunk of usable bytes the newest; error 3 when calloc fails.
static void takeChunk(QORJITContext* context, size_t usable, size_t allocBytes) {
    // Zeroed memory here is what makes every QORJITmemAlloc result zero-filled: bytes are handed
    // out once and not reused during the attempt.
    QORJITMemChunk* chunk = (QORJITMemChunk*)calloc(1, allocBytes);
    // Raised before the chunk list is touched, so the older chunks remain linked and can still be
    // freed.
    if (chunk == nullptr) QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
    chunk->next = context->chunks;
    chunk->free = (uint8_t*)(chunk + 1);
    chunk->limit = chunk->free + usable;
    context->chunks = chunk;
}

void QORJITnewWorkingMemoryChunk(QORJITContext* context) {
    takeChunk(context, QOR_JIT_CHUNK_USABLE_BYTES, QOR_JIT_CHUNK_ALLOC_BYTES);
}

// Returns memory with no individual release; it lives until QORJITfreeWorkingMemory. Failure never
// shows as a null result, because it leaves through QORJITerror, so callers use the pointer
// unchecked.
void* QORJITmemAlloc(QORJITContext* context, int kind, size_t size) {
    // Rounds up to a multiple of the word size: with 4-byte words, 5 becomes 8 and 8 stays 8.
    size_t n = (size + QOR_JIT_MEM_ROUNDING - 1) & ~(size_t)(QOR_JIT_MEM_ROUNDING - 1);
    if (kind != QOR_JIT_MEM_UNCOUNTED) {
        uint64_t total = (uint64_t)context->workingMemoryTotal + n;
        // The stored total sticks at the 32-bit maximum instead of wrapping to a small number,
        // while the limit test uses the unclamped 64-bit sum.
        context->workingMemoryTotal = total > UINT32_MAX ? UINT32_MAX : (uint32_t)total;
        if (total > (uint64_t)(int64_t)QORJITcontextOptions(context)->maxWorkingMemorySize)
            QORJITlimitExceeded(context, "out of working memory");
    }
    QORJITMemChunk* chunk = context->chunks;
    // The comparison is strict, so a request that would end exactly at limit moves on to a new
    // chunk.
    if (chunk != nullptr && chunk->free + n < chunk->limit) {
        void* p = chunk->free;
        chunk->free += n;
        return p;
    }
    // Also strict, which guarantees that the request fits the fresh standard chunk; 8192 bytes or
    // more take the other branch.
    if (n < QOR_JIT_CHUNK_USABLE_BYTES) {
        QORJITnewWorkingMemoryChunk(context);
    } else {
        // A chunk of its own; the rest of the current chunk is abandoned.
        takeChunk(context, n, sizeof(QORJITMemChunk) + n + QOR_JIT_CHUNK_SLACK_BYTES);
    }
    chunk = context->chunks;
    void* p = chunk->free;
    chunk->free += n;
    return p;
}

void QORJITfreeWorkingMemory(QORJITContext* context) {
    QORJITMemChunk* chunk = context->chunks;
    while (chunk != nullptr) {
        // The link is read first because it lies inside the block about to be freed.
        QORJITMemChunk* next = chunk->next;
        free(chunk);
        chunk = next;
    }
    // Makes a second call harmless. Pointers into working memory held elsewhere in the context are
    // dangling from here on.
    context->chunks = nullptr;
}

// ---- Operand stack and bit sets ----------------------------------------------------

void QORJIToperandStackInit(QORJITContext* context, QORJITOperandStack* stack, uint32_t capacity) {
    stack->top = 0;
    stack->capacity = capacity;
    stack->items = (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, capacity * sizeof(QORJITIRNode*));
}

void QORJITbitSetInit(QORJITContext* context, QORJITBitSet* set) {
    (void)context;
    set->wordCount = 1;
    set->capacity = 1;
    set->inlineWord = 0;
    // The set points into itself, so a plain struct assignment would leave the copy using the
    // source's inline word. Use QORJITbitSetCopy to duplicate a set.
    set->words = &set->inlineWord;
}

// A larger word array is dropped, not kept for reuse: capacity returns to 1 and the array stays in
// its chunk until the sweep.
void QORJITbitSetClear(QORJITContext* context, QORJITBitSet* set) { QORJITbitSetInit(context, set); }

QORJITBitSet* QORJITbitSetNew(QORJITContext* context) {
    QORJITBitSet* set = (QORJITBitSet*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, sizeof(QORJITBitSet));
    QORJITbitSetInit(context, set);
    return set;
}

// Makes at least the given number of words valid and keeps the members; it never shrinks a set.
void QORJITbitSetGrow(QORJITContext* context, QORJITBitSet* set, uint32_t words) {
    if (words <= set->capacity) {
        // Words past wordCount can hold old bits, for instance after an intersection shortened the
        // set, so they are zeroed before they become visible.
        for (uint32_t i = set->wordCount; i < words; i++) set->words[i] = 0;
        if (words > set->wordCount) set->wordCount = (uint16_t)words;
        return;
    }
    uint32_t* fresh = (uint32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, words * sizeof(uint32_t));
    // Just the used words are copied; the rest of the new array is already zero from the
    // allocator.
    for (uint32_t i = 0; i < set->wordCount; i++) fresh[i] = set->words[i];
    set->words = fresh;
    set->capacity = (uint16_t)words;
    set->wordCount = (uint16_t)words;
}

// Adding bit 100 to a new set: word 3, so 4 words are needed and 8 allocated; word 0 is copied,
// words 1 to 3 are zeroed, wordCount becomes 4, and bit 4 of word 3 is set.
void QORJITbitSetAdd(QORJITContext* context, QORJITBitSet* set, uint32_t bit) {
    uint32_t word = bit / 32;
    if (word >= set->wordCount) {
        uint32_t need = word + 1;
        if (need > set->capacity) {
            // Room for twice the words needed, so a growing set reallocates rarely.
            uint32_t cap = 2 * need;
            uint32_t* fresh = (uint32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, cap * sizeof(uint32_t));
            for (uint32_t i = 0; i < set->wordCount; i++) fresh[i] = set->words[i];
            set->words = fresh;
            set->capacity = (uint16_t)cap;
        }
        for (uint32_t i = set->wordCount; i < need; i++) set->words[i] = 0;
        set->wordCount = (uint16_t)need;
    }
    set->words[word] |= 1u << (bit % 32);
}

void QORJITbitSetCopy(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other) {
    if (other->wordCount > set->capacity) {
        // The old contents are not carried over, since the loop below overwrites every word that
        // stays in use.
        set->words = (uint32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, other->wordCount * sizeof(uint32_t));
        set->capacity = other->wordCount;
    }
    for (uint32_t i = 0; i < other->wordCount; i++) set->words[i] = other->words[i];
    set->wordCount = other->wordCount;
}

// Keeps the members of other below nbits. For nbits 40 two words are copied and the second is
// masked with 0xff, leaving bits 32 to 39.
void QORJITbitSetCopyPrefix(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other, int32_t nbits) {
    if (nbits <= 0) {
        QORJITbitSetInit(context, set);
        return;
    }
    uint32_t words = ((uint32_t)nbits + 31) / 32;
    if (words > other->wordCount) words = other->wordCount;
    if (words > set->capacity) {
        set->words = (uint32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_CONTAINERS, words * sizeof(uint32_t));
        set->capacity = (uint16_t)words;
    }
    for (uint32_t i = 0; i < words; i++) set->words[i] = other->words[i];
    set->wordCount = (uint16_t)words;
    // The mask is needed only if the source reached the last word of the prefix. A multiple of 32
    // is excluded because its mask would be 0 and would wipe a word that belongs whole.
    if (words == ((uint32_t)nbits + 31) / 32 && nbits % 32 != 0)
        set->words[words - 1] &= (1u << (nbits % 32)) - 1;
    if (words == 0) {
        // An empty source leaves the empty one-word set.
        QORJITbitSetInit(context, set);
    }
}

int QORJITbitSetIntersectChanged(QORJITBitSet* set, const QORJITBitSet* other) {
    int changed = 0;
    uint32_t words = set->wordCount < other->wordCount ? set->wordCount : other->wordCount;
    for (uint32_t i = 0; i < words; i++) {
        uint32_t v = set->words[i] & other->words[i];
        if (v != set->words[i]) changed = 1;
        set->words[i] = v;
    }
    // Words that other lacks count as zero there, so cutting them off is a change only if one of
    // them held a bit. A mere difference in length returns 0.
    for (uint32_t i = words; i < set->wordCount; i++)
        if (set->words[i] != 0) changed = 1;
    set->wordCount = (uint16_t)words;
    return changed;
}

void QORJITbitSetIntersect(QORJITContext* context, QORJITBitSet* set, const QORJITBitSet* other) {
    (void)context;
    (void)QORJITbitSetIntersectChanged(set, other);
}

// ---- Lists ----------------------------------------------------------------------------

void QORJITlistPrepend(QORJITList* list, QORJITListCell* cell) {
    cell->previous = nullptr;
    cell->next = list->first;
    if (list->first != nullptr) list->first->previous = cell;
    else list->last = cell;
    list->first = cell;
    list->count++;
}

void QORJITlistAppend2(QORJITContext* context, QORJITList* list, QORJITListCell* cell) {
    (void)context;
    cell->next = nullptr;
    cell->previous = list->last;
    if (list->last != nullptr) list->last->next = cell;
    else list->first = cell;
    list->last = cell;
    list->count++;
}

// The cell must be in this very list: a null link is taken to mean the list's own end, and count
// drops without a check.
void QORJITlistRemove(QORJITContext* context, QORJITList* list, QORJITListCell* cell) {
    (void)context;
    if (cell->previous != nullptr) cell->previous->next = cell->next;
    else list->first = cell->next;
    if (cell->next != nullptr) cell->next->previous = cell->previous;
    else list->last = cell->previous;
    // A loop that removes cells while walking must fetch next beforehand, as it is null
    // afterwards.
    cell->next = cell->previous = nullptr;
    list->count--;
}

void QORJITlistSpliceAfter(QORJITContext* context, QORJITList* list, QORJITListCell* cell, QORJITList* other) {
    (void)context;
    // Beyond this point other has both a first and a last cell, which the relinking dereferences.
    if (other->first == nullptr) return;
    // Saved before cell->next is overwritten. A null here means the spliced cells become the tail,
    // which also covers an empty list.
    QORJITListCell* after = cell != nullptr ? cell->next : list->first;
    other->first->previous = cell;
    if (cell != nullptr) cell->next = other->first;
    else list->first = other->first;
    other->last->next = after;
    if (after != nullptr) after->previous = other->last;
    else list->last = other->last;
    list->count = (uint16_t)(list->count + other->count);
    other->first = other->last = nullptr;
    other->count = 0;
}

void QORJITlistConcat(QORJITContext* context, QORJITList* list, QORJITList* other) {
    // For an empty list last is null, which the splice takes as the front, so no special case is
    // needed.
    QORJITlistSpliceAfter(context, list, list->last, other);
}

int QORJITlistInsertAfter(QORJITContext* context, QORJITList* list, QORJITListCell* cell, QORJITListCell* newCell) {
    (void)context;
    newCell->previous = cell;
    // Unlike in the splice, cell may not be null here; use QORJITlistPrepend for the front.
    newCell->next = cell->next;
    if (cell->next != nullptr) cell->next->previous = newCell;
    else list->last = newCell;
    cell->next = newCell;
    list->count++;
    return list->last == newCell;
}

void QORJITlistClear(QORJITContext* context, QORJITList* list) {
    (void)context;
    // The cells are forgotten, not unlinked: they keep their old links until an insertion
    // overwrites them.
    list->first = list->last = nullptr;
    list->count = 0;
}
