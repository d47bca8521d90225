// bcflow.cpp: the abstract interpretation of a method's bytecode that the
// GC reference maps come from (blocks, the fixpoint, instruction effects, jsr
// subroutines, the emitted map record), and the rewriting that splits locals
// of jsr code whose uses disagree.
#include "classes/bcflow.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/opcodes.h"
#include "classes/rewrite.h"
#include "gc/stackmaps.h"
#include "runtime/compiler.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

// ---- Work context ------------------------------------------------------------------

namespace {

// One flag byte is kept per bytecode pc. PC_INSN marks an instruction start, PC_BLOCK a basic
// block start and PC_GC a pc that gets a reference map. A forward branch can set PC_BLOCK before
// the scan reaches that pc, so agreement with PC_INSN is checked only after the whole scan.
enum : uint8_t {
    PC_INSN = 0x01,
    PC_BLOCK = 0x02,
    PC_GC = 0x04,
};

// A run of instructions entered only at its start. The entry state is the merge of everything that
// flows in; changed asks the fixpoint to process the block again. The state pointer refers into
// Work's stateArea and is not freed by itself.
struct Block {
    uint32_t start;
    uint32_t end;     // first pc after the block
    uint32_t lastPc;  // its last instruction
    int32_t depth;    // entry stack depth, -1 unknown
    uint8_t changed;
    uint8_t reachable;
    uint32_t* state;  // V words: locals, then stack
};

// One jsr target with its callers. returnPoints and jsrPcs are parallel arrays that share count
// and cap, so entry i of both describes the same jsr.
struct Subroutine {
    uint32_t target;
    uint32_t count;
    uint32_t cap;
    uint32_t* returnPoints; // pcs after each jsr to target
    uint32_t* jsrPcs;
};

// A local that was split: its aload and astore uses move to newLocal, while the other uses keep
// oldLocal.
struct Rename {
    uint16_t oldLocal;
    uint16_t newLocal;
};

// Everything one analysis of one method needs. setUp fills in the method's data, scanCode and
// markReachable build the blocks, the fixpoint fills their entry states, and either emitRecord or
// rewriteMethod consumes the result. It starts zero-filled so that workFree can run after a
// failure at any stage.
struct Work {
    jmp_buf exit;
    QORExecutionEnv* ee;
    QORMethodBlock* mb;
    QORJavaMethodInfo* mi;
    QORClassBlock* cb;
    QORConstantPool* cp;
    const uint8_t* code;
    uint32_t codeLength;
    uint32_t maxLocals;
    uint32_t maxStack;
    // Words in one frame state. With frameCapacity 14 and maxLocals 4, V is 6 and maxStack is 2.
    uint32_t V;
    const QORExceptionTableEntry* excTable;
    uint32_t excCount;
    int conditional;

    uint8_t* pcFlags;   // codeLength entries
    int32_t* blockOf;   // codeLength entries: block index at block starts, else -1
    Block* blocks;
    uint32_t blockCount;
    // One allocation holds the entry states of all blocks.
    uint32_t* stateArea;
    Subroutine* subs;
    uint32_t subCount;
    uint32_t subCap;

    uint32_t* cur;      // current state (V words)
    int32_t depth;

    // Conflicts found at aload forms.
    uint8_t* needsInit; // maxLocals entries
    // needsInit marks locals that an aload may find unwritten, split those that may hold a
    // non-reference or a return address. One local can be in both.
    uint8_t* split;
    uint32_t* tmp;      // scratch list, freed with the context
    int anyConflict;
    // Set when a ret runs with words left on the stack, or when a subroutine is entered with more
    // than the return address there.
    int neverCompile;

    // Emission.
    int emitting;       // 0 fixpoint, 1 counting, 2 writing
    uint32_t entryCount;
    // The counting and writing passes must advance this by the same steps, since the first sizes
    // the record that the second fills.
    uint32_t areaBytes; // bytes of the map area, reserved word included
    uint32_t tableCount;
    // Set only while the record is being written, so that a failure in that pass can free it.
    uint8_t* record;
    QORStackMapEntry* entryOut;
    uint8_t* areaStart;
    QORStackMapTable* table;
};

// Leaves the analysis from any depth by jumping to the setjmp of the entry function. The code must
// be nonzero, because longjmp turns 0 into 1. No lock may be held here, and intermediate frames
// must own nothing that needs releasing, as the jump skips them.
[[noreturn]] void fail(Work* w, int code) { longjmp(w->exit, code); }

// Memory comes back zero-filled, which the flags, counters and states rely on. At least one byte
// is requested because calloc may return null for zero bytes, and that would look like a shortage.
void* workAlloc(Work* w, size_t n) {
    void* p = calloc(1, n ? n : 1);
    if (p == nullptr)
        fail(w, QOR_STACKMAPS_NO_MEMORY);
    return p;
}

// Frees whatever has been allocated so far; null pointers are harmless to free. The pointers are
// cleared so that a second call has nothing left to free.
void workFree(Work* w) {
    free(w->pcFlags);
    free(w->blockOf);
    free(w->blocks);
    free(w->stateArea);
    for (uint32_t i = 0; i < w->subCount; i++) {
        free(w->subs[i].returnPoints);
        free(w->subs[i].jsrPcs);
    }
    free(w->subs);
    free(w->cur);
    free(w->needsInit);
    free(w->split);
    free(w->tmp);
    w->tmp = nullptr;
    w->pcFlags = nullptr;
    w->blockOf = nullptr;
    w->blocks = nullptr;
    w->stateArea = nullptr;
    w->subs = nullptr;
    w->subCount = 0;
    w->cur = nullptr;
    w->needsInit = nullptr;
    w->split = nullptr;
}

// ---- Scan ------------------------------------------------------------------------

bool isIf(uint8_t op) {
    // The range relies on the JVM's opcode order, where ifeq to if_acmpne are contiguous; ifnull
    // and ifnonnull lie outside it.
    return (op >= QOR_OPC_ifeq && op <= QOR_OPC_if_acmpne) || op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull;
}

// The opcode whose attributes describe the instruction (wide's operand).
uint8_t effectiveOp(const Work* w, uint32_t pc) {
    uint8_t op = w->code[pc];
    if (op == QOR_OPC_wide)
        return w->code[pc + 1];
    return op;
}

// The bounds test must precede the store, since the target comes straight from the bytecode.
// Whether an instruction starts there is not known yet.
void markTarget(Work* w, int64_t target) {
    if (target < 0 || target >= (int64_t)w->codeLength)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    w->pcFlags[target] |= PC_BLOCK;
}

// Calls fn(w, target, data) for each branch or switch target of the instruction at pc.
template <typename F>
void forEachTarget(const Work* w, uint32_t pc, F fn) {
    const uint8_t* c = w->code;
    uint8_t op = c[pc];
    if (isIf(op) || op == QOR_OPC_goto || op == QOR_OPC_jsr) {
        // Branch offsets are signed and count from the branch opcode itself, not from the next
        // instruction.
        fn((int64_t)pc + (int16_t)QORopU2(c + pc + 1));
    } else if (op == QOR_OPC_goto_w || op == QOR_OPC_jsr_w) {
        fn((int64_t)pc + QORopS4(c + pc + 1));
    } else if (op == QOR_OPC_tableswitch) {
        // Switch operands begin at the next multiple of 4 counted from the start of the code. For
        // pc 5 that is (5 + 4) & ~3 = 8, with bytes 6 and 7 as padding; for pc 7 it is 8 with no
        // padding.
        const uint8_t* p = c + ((pc + 4) & ~3u);
        fn((int64_t)pc + QORopS4(p));
        int32_t lo = QORopS4(p + 4), hi = QORopS4(p + 8);
        // The difference is taken in 64 bits because hi - lo can exceed the int32_t range. If hi
        // is below lo the loop does not run and only the default target is reported.
        for (int64_t i = 0; i <= (int64_t)hi - lo; i++)
            fn((int64_t)pc + QORopS4(p + 12 + 4 * i));
    } else if (op == QOR_OPC_lookupswitch) {
        const uint8_t* p = c + ((pc + 4) & ~3u);
        fn((int64_t)pc + QORopS4(p));
        uint32_t n = (uint32_t)QORopS4(p + 4);
        // Each pair takes 8 bytes, the match value before its offset, so the first offset lies at
        // p + 12 and the next at p + 20.
        for (uint32_t i = 0; i < n; i++)
            fn((int64_t)pc + QORopS4(p + 12 + 8 * i));
    }
}

int64_t jsrTarget(const Work* w, uint32_t pc) {
    const uint8_t* c = w->code;
    if (c[pc] == QOR_OPC_jsr)
        return (int64_t)pc + (int16_t)QORopU2(c + pc + 1);
    return (int64_t)pc + QORopS4(c + pc + 1);
}

// The returned pointer is valid only until addReturnPoint adds another subroutine, because the
// array may then move.
Subroutine* findSub(Work* w, uint32_t target) {
    for (uint32_t i = 0; i < w->subCount; i++)
        if (w->subs[i].target == target)
            return &w->subs[i];
    return nullptr;
}

void addReturnPoint(Work* w, uint32_t target, uint32_t jsrPc, uint32_t returnPc) {
    Subroutine* s = findSub(w, target);
    if (s == nullptr) {
        if (w->subCount == w->subCap) {
            uint32_t n = w->subCap ? w->subCap * 2 : 4;
            // Each reallocated pointer is stored in the context before anything else can fail, so
            // that workFree always sees the current block.
            Subroutine* ns = (Subroutine*)realloc(w->subs, n * sizeof(Subroutine));
            if (ns == nullptr)
                fail(w, QOR_STACKMAPS_NO_MEMORY);
            w->subs = ns;
            w->subCap = n;
        }
        s = &w->subs[w->subCount++];
        // realloc leaves the added space uninitialised, and the code below depends on null arrays
        // and a zero count and cap.
        memset(s, 0, sizeof *s);
        s->target = target;
    }
    if (s->count == s->cap) {
        uint32_t n = s->cap ? s->cap * 2 : 4;
        uint32_t* r = (uint32_t*)realloc(s->returnPoints, n * sizeof(uint32_t));
        if (r == nullptr)
            fail(w, QOR_STACKMAPS_NO_MEMORY);
        s->returnPoints = r;
        uint32_t* j = (uint32_t*)realloc(s->jsrPcs, n * sizeof(uint32_t));
        if (j == nullptr)
            fail(w, QOR_STACKMAPS_NO_MEMORY);
        s->jsrPcs = j;
        // The capacity is raised only after both arrays have grown; raising it earlier would let
        // jsrPcs be written past its end.
        s->cap = n;
    }
    s->returnPoints[s->count] = returnPc;
    s->jsrPcs[s->count] = jsrPc;
    s->count++;
}

void setUp(Work* w, QORExecutionEnv* ee, QORMethodBlock* mb, int conditional) {
    w->ee = ee;
    w->mb = mb;
    w->mi = QORmethodCode(mb);
    w->cb = QORmethodGetClassBlock(mb);
    w->cp = w->cb ? w->cb->constantPool : nullptr;
    w->code = QORmethodInfoCode(w->mi);
    w->codeLength = w->mi->codeLength;
    w->maxLocals = w->mi->maxLocals;
    // Rejecting a smaller capacity here keeps the two unsigned subtractions below from wrapping
    // around.
    if (w->mi->frameCapacity < 8u + w->maxLocals)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    w->V = w->mi->frameCapacity - 8;
    w->maxStack = w->V - w->maxLocals;
    w->excTable = QORmethodInfoExceptionTable(w->mi);
    w->excCount = w->mi->exceptionTableLength;
    w->conditional = conditional;
    // Later steps read pc 0 and block 0 without asking, so empty code must stop here.
    if (w->codeLength == 0)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    w->pcFlags = (uint8_t*)workAlloc(w, w->codeLength);
    w->blockOf = (int32_t*)workAlloc(w, w->codeLength * sizeof(int32_t));
    // States have one word more than V. It leaves room for the exception reference of a handler
    // even when maxStack is 0.
    w->cur = (uint32_t*)workAlloc(w, (w->V + 1) * sizeof(uint32_t));
    w->needsInit = (uint8_t*)workAlloc(w, w->maxLocals + 1);
    w->split = (uint8_t*)workAlloc(w, w->maxLocals + 1);
}

// Step 2: instruction starts, block starts, GC points and subroutines.
void scanCode(Work* w) {
    const uint32_t len = w->codeLength;
    uint8_t* f = w->pcFlags;
    // Execution enters at pc 0, so a block must start there; the block-building loop below also
    // needs this for its first index.
    f[0] |= PC_BLOCK | PC_GC;
    for (uint32_t pc = 0; pc < len;) {
        // A length of 0 means the instruction cannot be decoded. Testing it first also keeps
        // effectiveOp from looking at the operand of a wide that was rejected.
        uint32_t l = QORopInstructionLength(w->code, len, pc);
        if (l == 0)
            fail(w, QOR_STACKMAPS_INCONSISTENT);
        uint8_t op = w->code[pc];
        uint8_t eop = effectiveOp(w, pc);
        uint16_t attr = QORbcAttributes[eop];
        f[pc] |= PC_INSN;
        bool branch = (QORbcAttributes[op] & QOR_BC_BRANCH) != 0;
        if (branch) {
            f[pc] |= PC_GC;
            forEachTarget(w, pc, [&](int64_t t) { markTarget(w, t); });
        }
        if (attr & QOR_BC_GC_POINT)
            f[pc] |= PC_GC;
        // Instructions with the map-on-demand attribute get maps only when the caller asked for
        // conditional ones.
        if (w->conditional && (attr & QOR_BC_MAP_ON_DEMAND))
            f[pc] |= PC_GC;
        if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w) {
            // A jsr needs a following instruction to return to, so one at the very end of the code
            // is rejected.
            if (pc + l >= len)
                fail(w, QOR_STACKMAPS_INCONSISTENT);
            addReturnPoint(w, (uint32_t)jsrTarget(w, pc), pc, pc + l);
        }
        // Starting a block after each branch or non-falling instruction makes such an instruction
        // the last of its block. That is why processBlock and markReachable look for successors
        // only at lastPc.
        if ((branch || (attr & QOR_BC_NO_FALLTHROUGH)) && pc + l < len)
            f[pc + l] |= PC_BLOCK;
        pc += l;
    }
    for (uint32_t i = 0; i < w->excCount; i++) {
        const QORExceptionTableEntry* e = &w->excTable[i];
        // endPc is exclusive and may equal the code length; the other two must lie inside the
        // code, and an empty range is refused.
        if (e->startPc >= len || e->endPc > len || e->startPc >= e->endPc || e->handlerPc >= len)
            fail(w, QOR_STACKMAPS_INCONSISTENT);
        f[e->handlerPc] |= PC_BLOCK | PC_GC;
    }
    // Every block start must be an instruction start.
    for (uint32_t pc = 0; pc < len; pc++)
        if ((f[pc] & PC_BLOCK) && !(f[pc] & PC_INSN))
            fail(w, QOR_STACKMAPS_INCONSISTENT);
    // Range ends must also fall on instruction starts, except an endPc at the end of the code,
    // where no instruction exists.
    for (uint32_t i = 0; i < w->excCount; i++)
        if (!(f[w->excTable[i].startPc] & PC_INSN) || (w->excTable[i].endPc < len && !(f[w->excTable[i].endPc] & PC_INSN)))
            fail(w, QOR_STACKMAPS_INCONSISTENT);
    // Blocks.
    uint32_t n = 0;
    // Blocks are counted first so that both arrays are allocated once; the state pointers taken
    // below would not survive a move.
    for (uint32_t pc = 0; pc < len; pc++)
        if (f[pc] & PC_BLOCK)
            n++;
    w->blocks = (Block*)workAlloc(w, n * sizeof(Block));
    w->stateArea = (uint32_t*)workAlloc(w, (size_t)n * (w->V + 1) * sizeof(uint32_t));
    w->blockCount = n;
    int32_t bi = -1;
    for (uint32_t pc = 0; pc < len; pc++) {
        w->blockOf[pc] = -1;
        // Blocks are numbered in pc order. With starts 0, 4 and 7 in 10 bytes of code they become
        // [0,4), [4,7) and [7,10), each end being filled in when the next block begins.
        if (f[pc] & PC_BLOCK) {
            bi++;
            Block* b = &w->blocks[bi];
            b->start = pc;
            b->depth = -1;
            b->state = w->stateArea + (size_t)bi * (w->V + 1);
            w->blockOf[pc] = bi;
            if (bi > 0)
                w->blocks[bi - 1].end = pc;
        }
        if (f[pc] & PC_INSN)
            w->blocks[bi].lastPc = pc;
    }
    w->blocks[bi].end = len;
}

// Accepts only a pc where a block starts, so callers can hand over a computed target without
// checking it themselves.
Block* blockAt(Work* w, int64_t pc) {
    if (pc < 0 || pc >= (int64_t)w->codeLength || w->blockOf[pc] < 0)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    return &w->blocks[w->blockOf[pc]];
}

// The block that holds pc (blocks are sorted by start).
Block* blockContaining(Work* w, uint32_t pc) {
    // The search keeps blocks[lo].start <= pc, which holds at once because block 0 starts at 0.
    // With starts 0, 4 and 7 and pc 5, lo moves to 1, hi to 2, and block 1 is returned.
    uint32_t lo = 0, hi = w->blockCount;
    while (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if (w->blocks[mid].start <= pc)
            lo = mid;
        else
            hi = mid;
    }
    return &w->blocks[lo];
}

// Step 3: reachability from the entry and the handlers; return points of
// unreachable jsr instructions are dropped.
void markReachable(Work* w) {
    // A block is marked when it is pushed, so none is pushed twice and blockCount entries suffice.
    // The list hangs on the context so that a failing blockAt does not leak it.
    w->tmp = (uint32_t*)workAlloc(w, (w->blockCount + 1) * sizeof(uint32_t));
    uint32_t* stack = w->tmp;
    uint32_t sp = 0;
    auto visit = [&](Block* b) {
        if (!b->reachable) {
            b->reachable = 1;
            stack[sp++] = (uint32_t)(b - w->blocks);
        }
    };
    visit(&w->blocks[0]);
    // Every handler counts as reachable, without asking whether the range it covers is.
    for (uint32_t i = 0; i < w->excCount; i++)
        visit(blockAt(w, w->excTable[i].handlerPc));
    while (sp > 0) {
        Block* b = &w->blocks[stack[--sp]];
        uint32_t pc = b->lastPc;
        uint8_t op = w->code[pc];
        uint16_t attr = QORbcAttributes[effectiveOp(w, pc)];
        if (QORbcAttributes[op] & QOR_BC_BRANCH)
            forEachTarget(w, pc, [&](int64_t t) { visit(blockAt(w, t)); });
        // The code after a jsr is taken as reachable through the jsr, although its state will
        // arrive only from the ret.
        if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w)
            visit(blockAt(w, b->end));
        else if (!(attr & QOR_BC_NO_FALLTHROUGH) && b->end < w->codeLength)
            visit(blockAt(w, b->end));
    }
    free(w->tmp);
    w->tmp = nullptr;
    // The lists are compacted in place, k never passing i. A return point kept for a dead jsr
    // would receive state at each ret although nothing returns there.
    for (uint32_t s = 0; s < w->subCount; s++) {
        Subroutine* sub = &w->subs[s];
        uint32_t k = 0;
        for (uint32_t i = 0; i < sub->count; i++) {
            if (blockContaining(w, sub->jsrPcs[i])->reachable) {
                sub->returnPoints[k] = sub->returnPoints[i];
                sub->jsrPcs[k] = sub->jsrPcs[i];
                k++;
            }
        }
        sub->count = k;
    }
}

// Step 4: the entry state of block 0.
void entryState(Work* w) {
    Block* b = &w->blocks[0];
    uint32_t* s = b->state;
    uint32_t k = 0;
    // Arguments that need more slots than the method has locals are refused before the store.
    auto put = [&](uint32_t v) {
        if (k >= w->maxLocals)
            fail(w, QOR_STACKMAPS_INCONSISTENT);
        s[k++] = v;
    };
    if (!(QORmethodAccess(w->mb) & QOR_METHOD_ACC_STATIC))
        put(QOR_SMV_REF);
    QORSigIterator it;
    QORtypeidFormIterInit(QORmethodSigID(w->mb), &it);
    for (;;) {
        uint32_t code = QORsigIterNextCode(&it);
        if (code == QOR_TERSE_END)
            break;
        if (code == QOR_TERSE_OBJECT) {
            put(QOR_SMV_REF);
        } else if (code == QOR_TERSE_J || code == QOR_TERSE_D) {
            // A long or double fills two slots, neither a reference. An instance method taking
            // (int, long, Object) with 6 locals starts as REF, NONREF, NONREF, NONREF, REF,
            // UNWRITTEN.
            put(QOR_SMV_NONREF);
            put(QOR_SMV_NONREF);
        } else {
            put(QOR_SMV_NONREF);
        }
    }
    // The remaining locals have no value yet. Keeping that apart from NONREF lets loadRef tell a
    // missing initialisation from a real clash of types.
    for (; k < w->maxLocals; k++)
        s[k] = QOR_SMV_UNWRITTEN;
    b->depth = 0;
    // This is the only block marked changed before the fixpoint, so all other states grow out of
    // it.
    b->changed = 1;
}

// ---- Merging ------------------------------------------------------------------------

uint32_t mergeValue(uint32_t old, uint32_t add) {
    // Kinds are bits, and a merge is their union, so a value only ever gains bits. For two return
    // addresses the old target is kept, since OR-ing targets 0x10 and 0x21 would name 0x31, where
    // no subroutine need start.
    if ((old & QOR_SMV_RETADDR) && (add & QOR_SMV_RETADDR))
        return old | (add & ~(QOR_SMV_RETADDR | QOR_SMV_TARGET_MASK));
    return old | add;
}

// Merges locals and the stack (depth words of stack) into b's entry.
void mergeInto(Work* w, Block* b, const uint32_t* locals, const uint32_t* stack, int32_t depth) {
    uint32_t* s = b->state;
    // The first arrival is copied as it is. Merging into the zero-filled state would give the same
    // kinds, but the depth must be recorded and the block queued even if no bit is set.
    if (b->depth < 0) {
        memcpy(s, locals, w->maxLocals * sizeof(uint32_t));
        memcpy(s + w->maxLocals, stack, (size_t)depth * sizeof(uint32_t));
        b->depth = depth;
        b->changed = 1;
        return;
    }
    // All paths into a block must bring the same stack depth; otherwise the slots could not be
    // matched up.
    if (b->depth != depth)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    bool grew = false;
    for (uint32_t i = 0; i < w->maxLocals + (uint32_t)depth; i++) {
        uint32_t add = i < w->maxLocals ? locals[i] : stack[i - w->maxLocals];
        uint32_t v = mergeValue(s[i], add);
        if (v != s[i]) {
            s[i] = v;
            grew = true;
        }
    }
    // Only real growth queues the block again. Setting the flag on every merge would keep loops in
    // the code from ever settling.
    if (grew)
        b->changed = 1;
}

void mergeCurrent(Work* w, Block* b) { mergeInto(w, b, w->cur, w->cur + w->maxLocals, w->depth); }

// ---- Instruction effects ------------------------------------------------------------------

void push(Work* w, uint32_t v) {
    // The check guards the state buffer as well as the method's declared stack limit.
    if ((uint32_t)w->depth >= w->maxStack)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    w->cur[w->maxLocals + w->depth++] = v;
}

uint32_t pop(Work* w) {
    if (w->depth <= 0)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    return w->cur[w->maxLocals + --w->depth];
}

void popN(Work* w, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
        pop(w);
}

void pushWords(Work* w, uint32_t n, uint32_t kind) {
    for (uint32_t i = 0; i < n; i++)
        push(w, kind);
}

// Returns a reference so that callers can read or overwrite the slot after one bounds check.
uint32_t& local(Work* w, uint32_t i) {
    if (i >= w->maxLocals)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    return w->cur[i];
}

void loadRef(Work* w, uint32_t i) {
    uint32_t v = local(w, i);
    // Only a pure reference will do; REF combined with another bit means that some path brings
    // something else. Both marks may be set at once, as for REF | UNWRITTEN | NONREF.
    if (v != QOR_SMV_REF) {
        w->anyConflict = 1;
        if (v & QOR_SMV_UNWRITTEN)
            w->needsInit[i] = 1;
        if (v & (QOR_SMV_NONREF | QOR_SMV_RETADDR))
            w->split[i] = 1;
    }
    // A reference is pushed even after a conflict, so the analysis carries on and one pass can
    // collect the conflicts of the whole method.
    push(w, QOR_SMV_REF);
}

void loadWords(Work* w, uint32_t i, uint32_t n) {
    for (uint32_t k = 0; k < n; k++)
        push(w, local(w, i + k));
}

void storeWords(Work* w, uint32_t i, uint32_t n) {
    if (i + n > w->maxLocals)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    // The top word goes to the highest slot, which restores the order in which loadWords pushed
    // the words.
    for (uint32_t k = n; k-- > 0;)
        w->cur[i + k] = pop(w);
}

// Constant-pool entry and its tag, read under the resolution microlock. The
// image's pool has no type bytes: all its entries are resolved (tag 0 here).
QORWord cpRead(Work* w, uint32_t index, unsigned* tag, bool* resolved) {
    // Index 0 never names an entry. All failures are raised before the lock is taken, as the jump
    // out would otherwise leave it held.
    if (w->cp == nullptr || (w->cb->constantPoolCount != 0 && index >= w->cb->constantPoolCount) || index == 0)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    QORmicrolockAcquire(&QORglobals.cpResolveMicrolock);
    // Value and tag are read under one hold of the lock. If another thread resolved the entry
    // between the reads, an index could be taken for a pointer.
    QORWord v = QORcpEntryWords(w->cp)[index];
    const uint8_t* types = QORcpEntryTypes(w->cp);
    *tag = types ? (types[index] & QOR_CP_TAG_MASK) : 0;
    *resolved = types == nullptr || (types[index] & QOR_CP_RESOLVED) != 0;
    QORmicrolockRelease(&QORglobals.cpResolveMicrolock);
    return v;
}

// The member id of a field reference, resolved or not.
uint32_t cpFieldMember(Work* w, uint32_t index) {
    unsigned tag;
    bool resolved;
    QORWord v = cpRead(w, index, &tag, &resolved);
    // A resolved entry is a pointer to the field block. An unresolved one holds indexes, and bits
    // 16 to 31 lead to the entry whose low 32 bits are the member id.
    if (tag == 0 || tag == QOR_CP_RESOLVED_FIELD)
        return ((QORFieldBlock*)v)->memberID;
    if (tag != QOR_CP_FIELDREF)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    unsigned ntTag;
    QORWord nt = cpRead(w, (uint32_t)(v >> 16) & 0xFFFF, &ntTag, &resolved);
    return (uint32_t)nt;
}

// The member id of a method reference, resolved or not.
uint32_t cpMethodMember(Work* w, uint32_t index) {
    unsigned tag;
    bool resolved;
    QORWord v = cpRead(w, index, &tag, &resolved);
    // The same two cases as for fields, except that both ordinary and interface method references
    // are accepted while unresolved.
    if (tag == 0 || tag == QOR_CP_RESOLVED_METHOD)
        return ((QORMethodBlock*)v)->memberID;
    if (tag != QOR_CP_METHODREF && tag != QOR_CP_INTERFACE_METHODREF)
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    unsigned ntTag;
    QORWord nt = cpRead(w, (uint32_t)(v >> 16) & 0xFFFF, &ntTag, &resolved);
    return (uint32_t)nt;
}

// Words and kind of a field's value by its type id.
void fieldShape(uint32_t memberID, uint32_t* words, uint32_t* kind) {
    // The low half of the member id is the type. Type ids above QOR_TERSE_Z are treated as
    // references, so the result depends on the numbering of the primitive codes.
    uint32_t type = memberID & 0xFFFF;
    if (type == QOR_TERSE_J || type == QOR_TERSE_D) {
        *words = 2;
        *kind = QOR_SMV_NONREF;
    } else if (type > QOR_TERSE_Z) {
        *words = 1;
        *kind = QOR_SMV_REF;
    } else {
        *words = 1;
        *kind = QOR_SMV_NONREF;
    }
}

void getField(Work* w, uint32_t memberID, bool isStatic) {
    uint32_t words, kind;
    fieldShape(memberID, &words, &kind);
    if (!isStatic)
        pop(w);
    pushWords(w, words, kind);
}

void putField(Work* w, uint32_t memberID, bool isStatic) {
    uint32_t words, kind;
    fieldShape(memberID, &words, &kind);
    // An instance field also takes the object below the value: putfield of a long pops 2 + 1 = 3
    // words.
    popN(w, words + (isStatic ? 0 : 1));
}

void invoke(Work* w, uint32_t memberID, bool isStatic) {
    uint32_t sig = memberID & 0xFFFF;
    // The argument size is used as a word count, to which an instance call adds its receiver. An
    // instance call of (int, long) returning an object pops 4 words and pushes one reference.
    popN(w, QORtypeidGetArgsSize(sig) + (isStatic ? 0 : 1));
    uint32_t r = QORtypeidGetReturnType(sig);
    if (r == QOR_TERSE_V)
        return;
    if (r == QOR_TERSE_J || r == QOR_TERSE_D)
        pushWords(w, 2, QOR_SMV_NONREF);
    else if (r == QOR_TERSE_OBJECT)
        push(w, QOR_SMV_REF);
    else
        push(w, QOR_SMV_NONREF);
}

void ldcConstant(Work* w, uint32_t index) {
    unsigned tag;
    bool resolved;
    cpRead(w, index, &tag, &resolved);
    // The ldc opcode alone does not say whether a number or an object is pushed, so the constant's
    // tag decides.
    switch (tag) {
    case QOR_CP_INTEGER:
    case QOR_CP_FLOAT:
        push(w, QOR_SMV_NONREF);
        break;
    case QOR_CP_STRING:
    case QOR_CP_CLASS:
    case QOR_CP_RESOLVED_CLASS:
        push(w, QOR_SMV_REF);
        break;
    case QOR_CP_LONG:
    case QOR_CP_DOUBLE:
        pushWords(w, 2, QOR_SMV_NONREF);
        break;
    default:
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    }
}

// The local index of a load, store, iinc or ret (wide forms included).
uint32_t localIndex(const Work* w, uint32_t pc) {
    const uint8_t* c = w->code + pc;
    // After wide the real opcode is at offset 1 and a two-byte index follows: wide iload 0x01 0x2C
    // names local 300.
    if (c[0] == QOR_OPC_wide)
        return QORopU2(c + 2);
    return c[1];
}

// Applies the effect of the instruction at pc to the current state: the
// opcode table's counts where the opcode alone says what is pushed, else the
// instruction's own rule.
void applyEffect(Work* w, uint32_t pc) {
    const uint8_t* c = w->code + pc;
    uint8_t op = c[0];
    const QOROpStackEffect& effect = QORopStackEffect[op];
    // The table is indexed by the raw opcode, not by the one behind a wide prefix; the rules below
    // use effectiveOp for the explicit-index forms.
    if (effect.kind == QOR_SE_N || effect.kind == QOR_SE_R) {
        popN(w, effect.pop);
        pushWords(w, effect.push, effect.kind == QOR_SE_R ? QOR_SMV_REF : QOR_SMV_NONREF);
        return;
    }
    uint8_t eop = effectiveOp(w, pc);
    switch (eop) {
    case QOR_OPC_iload: case QOR_OPC_fload: loadWords(w, localIndex(w, pc), 1); return;
    case QOR_OPC_lload: case QOR_OPC_dload: loadWords(w, localIndex(w, pc), 2); return;
    case QOR_OPC_aload: loadRef(w, localIndex(w, pc)); return;
    case QOR_OPC_istore: case QOR_OPC_fstore: case QOR_OPC_astore: storeWords(w, localIndex(w, pc), 1); return;
    case QOR_OPC_lstore: case QOR_OPC_dstore: storeWords(w, localIndex(w, pc), 2); return;
    // iinc leaves an int whatever the slot held before, so the kind is replaced and not merged.
    case QOR_OPC_iinc: local(w, localIndex(w, pc)) = QOR_SMV_NONREF; return;
    case QOR_OPC_ret: return; // the successors are handled at the block end
    default: break;
    }
    if (op >= QOR_OPC_iload_0 && op <= QOR_OPC_fload_3 && !(op >= QOR_OPC_lload_0 && op <= QOR_OPC_lload_3)) {
        // The short loads come in groups of four consecutive opcodes, so the remainder is the
        // local: fload_2 is 10 above iload_0, and 10 % 4 = 2.
        loadWords(w, (op - QOR_OPC_iload_0) % 4, 1);
        return;
    }
    if ((op >= QOR_OPC_lload_0 && op <= QOR_OPC_lload_3) || (op >= QOR_OPC_dload_0 && op <= QOR_OPC_dload_3)) {
        loadWords(w, (op - QOR_OPC_iload_0) % 4, 2);
        return;
    }
    if (op >= QOR_OPC_aload_0 && op <= QOR_OPC_aload_3) {
        loadRef(w, op - QOR_OPC_aload_0);
        return;
    }
    if (op >= QOR_OPC_istore_0 && op <= QOR_OPC_astore_3) {
        // Stores are grouped the same way: dstore_2 is 14 above istore_0, giving group 3 and local
        // 2, hence two words.
        unsigned group = (op - QOR_OPC_istore_0) / 4; // i, l, f, d, a
        storeWords(w, (op - QOR_OPC_istore_0) % 4, (group == 1 || group == 3) ? 2 : 1);
        return;
    }
    uint32_t a, b2, c3, d4;
    switch (op) {
    case QOR_OPC_ldc: ldcConstant(w, c[1]); return;
    case QOR_OPC_ldc_w: ldcConstant(w, QORopU2(c + 1)); return;
    // The stack forms work on single words and carry each word's kind along, so the same rules
    // serve references, ints and the halves of longs. The name a stands for the former top, b2 for
    // the word below it, and so on.
    case QOR_OPC_dup: a = pop(w); push(w, a); push(w, a); return;
    case QOR_OPC_dup_x1: a = pop(w); b2 = pop(w); push(w, a); push(w, b2); push(w, a); return;
    case QOR_OPC_dup_x2:
        a = pop(w); b2 = pop(w); c3 = pop(w);
        push(w, a); push(w, c3); push(w, b2); push(w, a);
        return;
    case QOR_OPC_dup2: a = pop(w); b2 = pop(w); push(w, b2); push(w, a); push(w, b2); push(w, a); return;
    case QOR_OPC_dup2_x1:
        a = pop(w); b2 = pop(w); c3 = pop(w);
        push(w, b2); push(w, a); push(w, c3); push(w, b2); push(w, a);
        return;
    case QOR_OPC_dup2_x2:
        a = pop(w); b2 = pop(w); c3 = pop(w); d4 = pop(w);
        push(w, b2); push(w, a); push(w, d4); push(w, c3); push(w, b2); push(w, a);
        return;
    case QOR_OPC_swap: a = pop(w); b2 = pop(w); push(w, a); push(w, b2); return;
    case QOR_OPC_jsr: case QOR_OPC_jsr_w:
        // The pushed value remembers which subroutine it belongs to. The ret that later reads it
        // uses the target to find the return points.
        push(w, QOR_SMV_RETADDR | ((uint32_t)jsrTarget(w, pc) & QOR_SMV_TARGET_MASK));
        return;
    case QOR_OPC_getstatic: getField(w, cpFieldMember(w, QORopU2(c + 1)), true); return;
    case QOR_OPC_putstatic: putField(w, cpFieldMember(w, QORopU2(c + 1)), true); return;
    case QOR_OPC_getfield: case QOR_OPC_getfield_quick_w: getField(w, cpFieldMember(w, QORopU2(c + 1)), false); return;
    case QOR_OPC_putfield: case QOR_OPC_putfield_quick_w: putField(w, cpFieldMember(w, QORopU2(c + 1)), false); return;
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokeinterface:
    case QOR_OPC_invokevirtual_quick_w: case QOR_OPC_invokenonvirtual_quick: case QOR_OPC_invokeinterface_quick:
        invoke(w, cpMethodMember(w, QORopU2(c + 1)), false);
        return;
    case QOR_OPC_invokestatic: case QOR_OPC_invokestatic_quick: case QOR_OPC_invokestatic_checkinit_quick:
        invoke(w, cpMethodMember(w, QORopU2(c + 1)), true);
        return;
    case QOR_OPC_invokesuper_quick: {
        // Here the operand is a slot in the superclass's method table and not a constant-pool
        // index, so it is checked against that table's size.
        QORClassBlock* super = w->cb ? (QORClassBlock*)w->cb->superClass : nullptr;
        uint32_t idx = QORopU2(c + 1);
        if (super == nullptr || super->methodTable == nullptr || idx >= super->methodTableCount)
            fail(w, QOR_STACKMAPS_INCONSISTENT);
        invoke(w, super->methodTable[idx]->memberID, false);
        return;
    }
    // These quick forms carry their argument word count in the instruction. Nothing is added for
    // the receiver, so the count has to include it.
    case QOR_OPC_invokeignored_quick: popN(w, c[1]); return;
    case QOR_OPC_vinvokevirtual_quick: popN(w, c[2]); return;
    case QOR_OPC_ainvokevirtual_quick: popN(w, c[2]); push(w, QOR_SMV_REF); return;
    case QOR_OPC_dinvokevirtual_quick: popN(w, c[2]); pushWords(w, 2, QOR_SMV_NONREF); return;
    case QOR_OPC_multianewarray: case QOR_OPC_multianewarray_quick:
        // The operand is the number of dimension words to pop; zero dimensions cannot describe an
        // array.
        if (c[3] == 0)
            fail(w, QOR_STACKMAPS_INCONSISTENT);
        popN(w, c[3]);
        push(w, QOR_SMV_REF);
        return;
    default:
        // Opcodes with no defined effect in a method's code (the unused
        // values, the result-less virtual quick forms, the loop exits).
        fail(w, QOR_STACKMAPS_INCONSISTENT);
    }
}

// ---- Emission ------------------------------------------------------------------------

uint32_t mapBytes(const Work* w, uint32_t depth) { return 2 + 2 * ((w->maxLocals + depth + 16) / 16); }

bool localBit(const Work* w, uint32_t i, bool atReturn) {
    // No local is read after a return instruction, so none is reported there and the collector
    // need not keep those objects alive.
    if (atReturn)
        return false;
    uint32_t v = w->cur[i];
    // A local that is a reference on one path and a number on another gets no bit from the first
    // test, since the collector would otherwise follow a number as a pointer.
    return v == QOR_SMV_REF || (w->needsInit[i] && (v & QOR_SMV_REF));
}

// Records the state before the instruction at pc as its map (counting or writing).
void emitPoint(Work* w, uint32_t pc) {
    const uint32_t depth = (uint32_t)w->depth;
    const uint32_t bits = w->maxLocals + depth;
    const bool atReturn = (QORbcAttributes[w->code[pc]] & QOR_BC_RETURN) != 0;
    const bool inlineMap = bits <= QOR_STACKMAPS_INLINE_BITS;
    // This counting branch must choose between inline, area and table exactly as the writing code
    // below does, or the record would be sized wrongly.
    if (w->emitting == 1) {
        w->entryCount++;
        if (!inlineMap) {
            if (w->areaBytes + 1 >= QOR_STACKMAPS_LOCATOR_TABLE)
                w->tableCount++;
            // A map takes 2 bytes for the pc plus whole 16-bit words for bits + 1, as bit 0 stays
            // unused. With 15 bits that is 4 bytes, with 16 bits 6.
            w->areaBytes += mapBytes(w, depth);
        }
        return;
    }
    QORStackMapEntry* e = w->entryOut++;
    e->pc = (uint16_t)pc;
    uint16_t* words;
    if (inlineMap) {
        e->map = 0;
        // Pointing words at the entry itself lets the loop below fill inline and area maps alike.
        words = &e->map;
    } else {
        uint16_t* start = (uint16_t*)(w->areaStart + w->areaBytes);
        if (w->areaBytes + 1 >= QOR_STACKMAPS_LOCATOR_TABLE) {
            // Once an offset is too large for the 16-bit locator, the entry gets this marker and
            // the map's address goes into the table in order of emission.
            e->map = 0xffff;
            w->table->maps[w->table->count++] = start;
        } else {
            // Area offsets are even, so a locator is odd, whereas an inline map leaves bit 0
            // clear. The two uses of the field therefore cannot be confused.
            e->map = (uint16_t)(w->areaBytes + 1);
        }
        w->areaBytes += mapBytes(w, depth);
        start[0] = (uint16_t)pc;
        words = start + 1;
    }
    // Slot i is stored in bit i + 1, locals before stack. A receiver, an int local and one
    // reference on the stack set bits 1 and 3, which gives 0x000A. The bits are OR-ed in, so the
    // words must start out as zero.
    for (uint32_t i = 0; i < bits; i++) {
        bool set = i < w->maxLocals ? localBit(w, i, atReturn) : w->cur[i] == QOR_SMV_REF;
        if (set) {
            uint32_t p = i + 1;
            words[p / 16] = (uint16_t)(words[p / 16] | (1u << (p % 16)));
        }
    }
}

// ---- Fixpoint -------------------------------------------------------------------------

bool coveredByHandler(const Work* w, uint32_t pc) {
    for (uint32_t i = 0; i < w->excCount; i++)
        if (w->excTable[i].startPc <= pc && pc < w->excTable[i].endPc)
            return true;
    return false;
}

// Processes one block from its entry state; outside emission the exit state
// flows into the successors (and handler entries get the locals before each
// throwing instruction).
void processBlock(Work* w, Block* b) {
    // Work happens on a copy, because the entry state must stay intact for later merges and for
    // the two emission passes.
    memcpy(w->cur, b->state, (w->maxLocals + (uint32_t)b->depth) * sizeof(uint32_t));
    w->depth = b->depth;
    const bool merging = w->emitting == 0;
    uint32_t pc = b->start;
    for (;;) {
        uint32_t len = QORopInstructionLength(w->code, w->codeLength, pc);
        uint8_t op = w->code[pc];
        uint16_t attr = QORbcAttributes[effectiveOp(w, pc)];
        // The map is taken before the instruction's effect, so its operands still count as live
        // stack words.
        if (w->emitting && (w->pcFlags[pc] & PC_GC))
            emitPoint(w, pc);
        // A handler sees the locals as they were before the instruction that threw, with the stack
        // cut down to the exception alone. Therefore each covered throwing instruction merges by
        // itself, and not only the end of the block.
        if (merging && (attr & QOR_BC_THROWS) && coveredByHandler(w, pc)) {
            uint32_t exc = QOR_SMV_REF;
            for (uint32_t i = 0; i < w->excCount; i++) {
                const QORExceptionTableEntry* e = &w->excTable[i];
                if (e->startPc <= pc && pc < e->endPc)
                    mergeInto(w, blockAt(w, e->handlerPc), w->cur, &exc, 1);
            }
        }
        if (pc == b->lastPc) {
            if (effectiveOp(w, pc) == QOR_OPC_ret) {
                if (!merging)
                    return;
                uint32_t v = local(w, localIndex(w, pc));
                if (!(v & QOR_SMV_RETADDR))
                    fail(w, QOR_STACKMAPS_INCONSISTENT);
                // The return address in the local names the subroutine; a ret whose target was
                // never the target of a jsr has no known successors.
                Subroutine* s = findSub(w, v & QOR_SMV_TARGET_MASK);
                if (s == nullptr)
                    fail(w, QOR_STACKMAPS_INCONSISTENT);
                if (w->depth > 0)
                    w->neverCompile = 1;
                // The state flows to every caller, which is how jsr code creates conflicts. If
                // local 3 is a reference at one jsr and an int at another, both return points see
                // REF | NONREF, and an aload 3 there must be resolved by splitting.
                for (uint32_t i = 0; i < s->count; i++)
                    mergeCurrent(w, blockAt(w, s->returnPoints[i]));
                return;
            }
            applyEffect(w, pc);
            if (!merging)
                return;
            if (QORbcAttributes[op] & QOR_BC_BRANCH)
                forEachTarget(w, pc, [&](int64_t t) { mergeCurrent(w, blockAt(w, t)); });
            bool isJsr = op == QOR_OPC_jsr || op == QOR_OPC_jsr_w;
            // The instruction after a jsr is entered from the ret and not from here; merging now
            // would bring the return address still on the stack along.
            if (!isJsr && !(attr & QOR_BC_NO_FALLTHROUGH) && b->end < w->codeLength)
                mergeCurrent(w, blockAt(w, b->end));
            return;
        }
        applyEffect(w, pc);
        pc += len;
    }
}

// Steps 1 to 5 (and 6, 7 through the effects): the fixpoint over all blocks.
void runAnalysis(Work* w) {
    // The order is fixed: reachability needs the blocks and subroutine lists of the scan, and the
    // entry state needs the state area allocated there.
    scanCode(w);
    markReachable(w);
    entryState(w);
    // Sweeps repeat until one finds no changed block. This ends because merges only add bits and a
    // block's depth is set once.
    for (bool any = true; any;) {
        any = false;
        for (uint32_t i = 0; i < w->blockCount; i++) {
            Block* b = &w->blocks[i];
            if (!b->changed)
                continue;
            b->changed = 0;
            any = true;
            processBlock(w, b);
        }
    }
    for (uint32_t s = 0; s < w->subCount; s++) {
        Block* b = blockAt(w, w->subs[s].target);
        // The return address accounts for depth 1; anything beyond it was on the caller's stack
        // when the jsr ran.
        if (b->depth > 1)
            w->neverCompile = 1;
    }
}

// Steps 8 and 9 after a conflict-free analysis: the record.
QORStackMaps* emitRecord(Work* w) {
    // The first run only counts, the second writes. Both visit blocks in ascending order, so the
    // entries come out sorted by pc.
    w->emitting = 1;
    w->entryCount = 0;
    // The area begins with one reserved word, which later holds the pointer to the map table if
    // there is one.
    w->areaBytes = sizeof(QORWord);
    w->tableCount = 0;
    // A negative depth means that no state ever reached the block, so there is nothing to
    // describe.
    for (uint32_t i = 0; i < w->blockCount; i++)
        if (w->blocks[i].depth >= 0)
            processBlock(w, &w->blocks[i]);
    const bool hasArea = w->V >= 16;
    size_t entriesEnd = offsetof(QORStackMaps, entries) + (size_t)w->entryCount * sizeof(QORStackMapEntry);
    size_t size = entriesEnd;
    size_t tableOffset = 0;
    if (hasArea) {
        size += w->areaBytes;
        if (w->tableCount) {
            // The table holds pointers and must be aligned, while the area before it can end on
            // any even offset. The sum is rounded up, for instance from 52 to 56 for an alignment
            // of 8.
            tableOffset = (size + alignof(QORStackMapTable) - 1) & ~(alignof(QORStackMapTable) - 1);
            size = tableOffset + offsetof(QORStackMapTable, maps) + w->tableCount * sizeof(const uint16_t*);
        }
    } else {
        QOR_ASSERT(w->areaBytes == sizeof(QORWord));
    }
    if (size > 0xFFFFFFFFu)
        fail(w, QOR_STACKMAPS_LIMITS);
    // A record with few entries could be shorter than the declared struct, so the allocation never
    // falls below the struct's size while m->size keeps the real length.
    size_t allocSize = size > sizeof(QORStackMaps) ? size : sizeof(QORStackMaps);
    uint8_t* rec = (uint8_t*)calloc(1, allocSize);
    if (rec == nullptr)
        fail(w, QOR_STACKMAPS_NO_MEMORY);
    QORStackMaps* m = (QORStackMaps*)rec;
    m->size = (uint32_t)size;
    m->method = w->mb;
    m->entryCount = w->entryCount;
    // From here until the writing pass ends, the failure path of QORbcflowComputeMaps owns the
    // record.
    w->record = rec;
    w->entryOut = m->entries;
    w->areaStart = rec + entriesEnd;
    w->table = nullptr;
    if (w->tableCount) {
        w->table = (QORStackMapTable*)(rec + tableOffset);
        // Copied bytewise, as the area follows the entries directly and need not be aligned for a
        // pointer.
        memcpy(w->areaStart, &w->table, sizeof(QORStackMapTable*));
    }
    w->emitting = 2;
    w->areaBytes = sizeof(QORWord);
    for (uint32_t i = 0; i < w->blockCount; i++)
        if (w->blocks[i].depth >= 0)
            processBlock(w, &w->blocks[i]);
    // Ownership passes to the caller, so the context must forget the record.
    w->record = nullptr;
    return m;
}

} // namespace

// ---- Computation -------------------------------------------------------------------

QORStackMaps* QORbcflowComputeMaps(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional, int* result) {
    Work w;
    memset(&w, 0, sizeof w);
    int code = setjmp(w.exit);
    if (code != 0) {
        // Reached through fail from any stage; both calls accept a context that is only partly
        // filled.
        free(w.record);
        workFree(&w);
        *result = code;
        return nullptr;
    }
    setUp(&w, ee, mb, conditional);
    runAnalysis(&w);
    // Maps cannot be produced while an aload may read something other than a reference.
    // QORstackmapsDisambiguate is the step that removes such conflicts by rewriting the method.
    if (w.anyConflict)
        fail(&w, QOR_STACKMAPS_LIMITS);
    QORStackMaps* m = emitRecord(&w);
    workFree(&w);
    *result = 0;
    return m;
}

// ---- Disambiguation ----------------------------------------------------------------

namespace {

// Tables for one rewrite. growth and patch are indexed by old pc, and an instruction to be
// renumbered has an entry in just one of them; pcMap translates old pcs to positions in the new
// body.
struct RewriteCtx {
    Rename* renames;
    uint32_t renameCount;
    uint32_t renameCap;
    uint8_t* growth;   // old codeLength entries
    uint8_t* patch;    // 1: same-length renumbering at this pc
    uint32_t* pcMap;
    uint8_t* out;
};

// Returns -1 for a local that was not split, so callers can use the result both as a test and as
// the number.
int renamed(const RewriteCtx* r, uint32_t local) {
    for (uint32_t i = 0; i < r->renameCount; i++)
        if (r->renames[i].oldLocal == local)
            return r->renames[i].newLocal;
    return -1;
}

bool isAloadOrAstore(const Work* w, uint32_t pc, bool* isLoad, uint32_t* localOut) {
    uint8_t op = w->code[pc];
    uint8_t eop = effectiveOp(w, pc);
    if (eop == QOR_OPC_aload || eop == QOR_OPC_astore) {
        *isLoad = eop == QOR_OPC_aload;
        *localOut = localIndex(w, pc);
        return true;
    }
    if (op >= QOR_OPC_aload_0 && op <= QOR_OPC_aload_3) {
        *isLoad = true;
        *localOut = op - QOR_OPC_aload_0;
        return true;
    }
    if (op >= QOR_OPC_astore_0 && op <= QOR_OPC_astore_3) {
        *isLoad = false;
        *localOut = op - QOR_OPC_astore_0;
        return true;
    }
    return false;
}

// Writes a load or store of local in the shortest form that fits len bytes
// exactly (1: _n form, 2: one-byte index, 4: wide); false when none does.
bool writeSameLength(uint8_t* out, uint32_t len, bool isLoad, uint32_t local) {
    uint8_t base = isLoad ? QOR_OPC_aload : QOR_OPC_astore;
    uint8_t base0 = isLoad ? QOR_OPC_aload_0 : QOR_OPC_astore_0;
    // Used first as a trial and later for the real write. Renaming aload 7 to local 12 fits its
    // two bytes, but aload_1 to local 5 does not fit in one, so that instruction has to grow.
    if (len == 1 && local <= 3) {
        out[0] = (uint8_t)(base0 + local);
        return true;
    }
    if (len == 2 && local <= 255) {
        out[0] = base;
        out[1] = (uint8_t)local;
        return true;
    }
    if (len == 4) {
        out[0] = QOR_OPC_wide;
        out[1] = base;
        QORopPutU2(out + 2, local);
        return true;
    }
    return false;
}

struct EmitCtx {
    const Work* w;
    const RewriteCtx* r;
};

bool emitWide(void* ctx, const uint8_t* insn, uint32_t oldLength, uint8_t* out, uint32_t newLength) {
    EmitCtx* e = (EmitCtx*)ctx;
    uint32_t pc = (uint32_t)(insn - e->w->code);
    bool isLoad;
    uint32_t local;
    // The length must match the plan made by rewriteMethod: 4 bytes for the wide form and the old
    // length as filler.
    if (!isAloadOrAstore(e->w, pc, &isLoad, &local) || newLength != oldLength + 4)
        return false;
    int nl = renamed(e->r, local);
    if (nl < 0)
        return false;
    out[0] = QOR_OPC_wide;
    out[1] = isLoad ? QOR_OPC_aload : QOR_OPC_astore;
    QORopPutU2(out + 2, (uint32_t)nl);
    // The nops fill the rest: aload_2 renamed to local 6 becomes wide, aload, 0, 6, nop, 5 bytes
    // in all.
    memset(out + 4, QOR_OPC_nop, oldLength);
    return true;
}

bool isSubroutineStart(const Work* w, uint32_t pc) { return findSub((Work*)w, pc) != nullptr; }

void rewriteFree(RewriteCtx* r) {
    free(r->renames);
    free(r->growth);
    free(r->patch);
    free(r->pcMap);
    free(r->out);
}

// One rewrite of the method after a pass that found conflicts.
int rewriteMethod(Work* w) {
    RewriteCtx r;
    memset(&r, 0, sizeof r);
    // Renumbering table for split locals.
    for (uint32_t k = 0; k < w->maxLocals; k++) {
        if (!w->split[k])
            continue;
        if (r.renameCount == r.renameCap) {
            uint32_t n = r.renameCap + r.renameCap / 4 + 2;
            Rename* nr = (Rename*)realloc(r.renames, n * sizeof(Rename));
            if (nr == nullptr) {
                rewriteFree(&r);
                return QOR_STACKMAPS_NO_MEMORY;
            }
            r.renames = nr;
            r.renameCap = n;
        }
        // New locals are appended behind the existing ones: with maxLocals 4 and locals 1 and 3
        // split, they become 4 and 5. Existing numbers therefore stay valid.
        uint32_t nl = w->maxLocals + r.renameCount;
        if (nl >= 0xFFFF) {
            rewriteFree(&r);
            return QOR_STACKMAPS_LIMITS;
        }
        r.renames[r.renameCount].oldLocal = (uint16_t)k;
        r.renames[r.renameCount].newLocal = (uint16_t)nl;
        r.renameCount++;
    }
    // Prologue for locals that need initialising.
    uint32_t prologue = 0;
    // This must count exactly the bytes that the prologue code below writes: aconst_null plus a
    // store of 1, 2 or 4 bytes.
    for (uint32_t k = 0; k < w->maxLocals; k++)
        if (w->needsInit[k])
            prologue += 1 + (k <= 3 ? 1 : k <= 255 ? 2 : 4);
    // Rounding to a multiple of 4 leaves every pc unchanged modulo 4, so switch padding still
    // fits. Locals 1 and 5 need 2 + 3 = 5 bytes, which become 8.
    prologue = (prologue + 3) & ~3u;
    const uint32_t len = w->codeLength;
    r.growth = (uint8_t*)calloc(len, 1);
    r.patch = (uint8_t*)calloc(len, 1);
    // One entry more than the code has bytes, because an exception range may end at the code
    // length itself.
    r.pcMap = (uint32_t*)calloc(len + 1, sizeof(uint32_t));
    if (!r.growth || !r.patch || !r.pcMap) {
        rewriteFree(&r);
        return QOR_STACKMAPS_NO_MEMORY;
    }
    for (uint32_t pc = 0; pc < len; pc += QORopInstructionLength(w->code, len, pc)) {
        bool isLoad;
        uint32_t local;
        // An astore that opens a subroutine saves the return address, not an object. It must keep
        // the old local, where the ret will look for it.
        if (!isAloadOrAstore(w, pc, &isLoad, &local) || isSubroutineStart(w, pc))
            continue;
        int nl = renamed(&r, local);
        if (nl < 0)
            continue;
        uint32_t l = QORopInstructionLength(w->code, len, pc);
        uint8_t tmp[4];
        // The bytes written to tmp are discarded; this only decides whether the instruction keeps
        // its length or grows by 4.
        if (writeSameLength(tmp, l, isLoad, (uint32_t)nl))
            r.patch[pc] = 1;
        else
            r.growth[pc] = 4;
    }
    int planResult;
    uint32_t bodyLength = QORrewritePlan(w->code, len, r.growth, r.pcMap, &planResult);
    // Code lengths are stored in 16 bits, so the body and prologue together may not exceed 65535.
    if (planResult == QOR_REWRITE_OK && bodyLength + prologue > 0xFFFF)
        planResult = QOR_REWRITE_TOO_LONG;
    if (planResult != QOR_REWRITE_OK) {
        rewriteFree(&r);
        if (planResult == QOR_REWRITE_TOO_LONG) {
            QORconsolePrintf("*** WARNING: Method (%C.%M) got too big in stackmap rewriting\n", w->cb, w->mb);
            return QOR_STACKMAPS_LIMITS;
        }
        return planResult == QOR_REWRITE_BRANCH_RANGE ? QOR_STACKMAPS_LIMITS : QOR_STACKMAPS_INCONSISTENT;
    }
    const uint32_t newLength = bodyLength + prologue;
    const uint32_t added = (uint32_t)r.renameCount;
    if (w->maxLocals + added > 0xFFFF) {
        rewriteFree(&r);
        return QOR_STACKMAPS_LIMITS;
    }
    size_t infoSize = QORmethodInfoSize(newLength, w->excCount);
    // The copy is followed by one aligned word for the first code record. With 8-byte words an
    // info size of 45 puts it at 48. QORstackmapsOriginalCode repeats this calculation, so the two
    // must stay in step.
    size_t savedAt = (infoSize + sizeof(QORWord) - 1) & ~(sizeof(QORWord) - 1);
    uint8_t* block = (uint8_t*)calloc(1, savedAt + sizeof(QORWord));
    if (block == nullptr) {
        rewriteFree(&r);
        return QOR_STACKMAPS_NO_MEMORY;
    }
    QORJavaMethodInfo* ni = (QORJavaMethodInfo*)block;
    // All fields are carried over first; those that depend on length or locals are corrected
    // afterwards.
    memcpy(ni, w->mi, sizeof(QORJavaMethodInfo));
    ni->codeLength = (uint16_t)newLength;
    ni->maxLocals = (uint16_t)(w->maxLocals + added);
    // Capacity grows together with maxLocals, so the stack size that setUp derives from their
    // difference stays the same.
    ni->frameCapacity = w->mi->frameCapacity + added;
    ni->codeFlags = (uint16_t)(ni->codeFlags | QOR_CODE_REWRITTEN_COPY);
    uint8_t* out = QORmethodInfoCode(ni);
    // Prologue: aconst_null and a store for each local needing a value.
    uint32_t p = 0;
    for (uint32_t k = 0; k < w->maxLocals; k++) {
        if (!w->needsInit[k])
            continue;
        out[p++] = QOR_OPC_aconst_null;
        if (k <= 3) {
            out[p++] = (uint8_t)(QOR_OPC_astore_0 + k);
        } else if (k <= 255) {
            out[p++] = QOR_OPC_astore;
            out[p++] = (uint8_t)k;
        } else {
            out[p++] = QOR_OPC_wide;
            out[p++] = QOR_OPC_astore;
            QORopPutU2(out + p, k);
            p += 2;
        }
    }
    // The filler is executed before the body, so it has to be valid code that does nothing.
    while (p < prologue)
        out[p++] = QOR_OPC_nop;
    EmitCtx ectx = {w, &r};
    // Branches are relative, so placing the whole body behind the prologue does not disturb them.
    // A loop back to old pc 0 lands behind the prologue and does not set the locals to null again.
    int applied = QORrewriteApply(w->code, len, r.growth, r.pcMap, out + prologue, bodyLength, emitWide, &ectx);
    if (applied != QOR_REWRITE_OK) {
        free(block);
        rewriteFree(&r);
        return applied == QOR_REWRITE_BRANCH_RANGE ? QOR_STACKMAPS_LIMITS : QOR_STACKMAPS_INCONSISTENT;
    }
    // Same-length changes are made after the body has been laid out, since applying the plan would
    // otherwise overwrite them with the old instructions.
    for (uint32_t pc = 0; pc < len; pc++) {
        if (!r.patch[pc])
            continue;
        bool isLoad;
        uint32_t local;
        isAloadOrAstore(w, pc, &isLoad, &local);
        uint32_t l = QORopInstructionLength(w->code, len, pc);
        writeSameLength(out + prologue + r.pcMap[pc], l, isLoad, (uint32_t)renamed(&r, local));
    }
    // Exception table behind the new code, every pc moved.
    QORExceptionTableEntry* nt = QORmethodInfoExceptionTable(ni);
    for (uint32_t i = 0; i < w->excCount; i++) {
        const QORExceptionTableEntry* e = &w->excTable[i];
        nt[i].startPc = (uint16_t)(r.pcMap[e->startPc] + prologue);
        nt[i].endPc = (uint16_t)(r.pcMap[e->endPc] + prologue);
        nt[i].handlerPc = (uint16_t)(r.pcMap[e->handlerPc] + prologue);
        nt[i].catchType = e->catchType;
    }
    // The word after the copy keeps the first code record.
    QORJavaMethodInfo* old = w->mi;
    QORWord first = (QORWord)old;
    // When the current code is already a copy, its saved word is passed on. However many passes
    // run, the saved pointer leads to the first record and not to a copy about to be freed.
    if (old->codeFlags & QOR_CODE_REWRITTEN_COPY) {
        size_t oldInfo = QORmethodInfoSize(old->codeLength, old->exceptionTableLength);
        size_t oldSaved = (oldInfo + sizeof(QORWord) - 1) & ~(sizeof(QORWord) - 1);
        memcpy(&first, (uint8_t*)old + oldSaved, sizeof first);
    }
    memcpy(block + savedAt, &first, sizeof first);
    // The method is switched to the new record before the old one is released.
    w->mb->codeOrNative = (QORWord)ni;
    // Only earlier copies are freed; the first record stays, because QORstackmapsOriginalCode
    // hands it out. After this free the context's code and exception pointers are stale, so
    // callers may do no more than release the context.
    if (old->codeFlags & QOR_CODE_REWRITTEN_COPY)
        free(old);
    rewriteFree(&r);
    return QOR_STACKMAPS_OK;
}

// One pass: analysis, then a rewrite when conflicts were found.
int disambiguatePass(QORExecutionEnv* ee, QORMethodBlock* mb, int* conflicts) {
    Work w;
    memset(&w, 0, sizeof w);
    int code = setjmp(w.exit);
    if (code != 0) {
        workFree(&w);
        return code;
    }
    // Conditional maps are not requested, as this pass is after conflicts and writes no maps.
    setUp(&w, ee, mb, 0);
    runAnalysis(&w);
    *conflicts = w.anyConflict;
    int r = QOR_STACKMAPS_OK;
    if (w.anyConflict)
        r = rewriteMethod(&w);
    // The mark is set only after a pass that succeeded, and it applies to the method as a whole,
    // not to one copy of its code.
    if (r == QOR_STACKMAPS_OK && w.neverCompile)
        (void)QORcompiler.setNeverCompile(ee, mb);
    workFree(&w);
    return r;
}

} // namespace

QORJavaMethodInfo* QORstackmapsOriginalCode(const QORMethodBlock* mb) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    if (!(mi->codeFlags & QOR_CODE_REWRITTEN_COPY))
        return mi;
    // The offset is computed from this copy's own lengths, exactly as rewriteMethod did when it
    // saved the pointer.
    size_t info = QORmethodInfoSize(mi->codeLength, mi->exceptionTableLength);
    size_t saved = (info + sizeof(QORWord) - 1) & ~(sizeof(QORWord) - 1);
    QORWord first;
    memcpy(&first, (uint8_t*)mi + saved, sizeof first);
    return (QORJavaMethodInfo*)first;
}

int QORstackmapsDisambiguate(QORExecutionEnv* ee, QORMethodBlock* mb, int jsrKnown) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    // The scan finds out whether there is any jsr and records switches on the way. A caller that
    // passes jsrKnown skips both the scan and the flag updates.
    if (!jsrKnown) {
        const uint8_t* code = QORmethodInfoCode(mi);
        bool jsr = false;
        for (uint32_t pc = 0; pc < mi->codeLength;) {
            uint32_t l = QORopInstructionLength(code, mi->codeLength, pc);
            if (l == 0)
                return QOR_STACKMAPS_INCONSISTENT;
            uint8_t op = code[pc];
            if (op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch)
                mi->codeFlags = (uint16_t)(mi->codeFlags | QOR_CODE_HAS_SWITCH);
            if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w)
                jsr = true;
            pc += l;
        }
        if (!jsr)
            return QOR_STACKMAPS_OK;
        // The flag is set before any rewrite, so each copy inherits it along with the other header
        // fields.
        mi->codeFlags = (uint16_t)(mi->codeFlags | QOR_CODE_HAS_JSR);
    }
    // Each pass analyses the code left by the previous one, because a rewrite can expose new
    // conflicts, for example at an aload that now reads a new local.
    for (uint32_t pass = 1;; pass++) {
        int conflicts = 0;
        int r = disambiguatePass(ee, mb, &conflicts);
        if (r != QOR_STACKMAPS_OK)
            return r;
        // Success has to come before the last allowed pass; that pass reports the limit whatever
        // it found.
        if (pass == QOR_STACKMAPS_MAX_PASSES)
            return QOR_STACKMAPS_LIMITS;
        if (!conflicts)
            return QOR_STACKMAPS_OK;
    }
}

