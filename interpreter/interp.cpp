// interp.cpp: the interpreter loop, QORgcUnsafeExecuteJavaMethod.
//
// One activation runs from the invocation of one method (through an entry
// stub on the caller's transition frame) until that method returns or an
// exception leaves it. Java-to-Java calls push interpreted frames and
// continue the loop; returns pop them. The loop's state lives in locals:
// pc, sp (first free operand word), frame, locals, cp; the entry frame and
// the entry constant pool {0, method} stay fixed for the activation.
//
// Every handler has the same shape: it does its work, advances pc and sp and
// dispatches. A handler that calls out first saves pc and sp into the frame
// and reloads them afterwards (PROTECT, or SAVE_STATE and RELOAD_STATE);
// debug builds poison the cached copies in between. Rare or long work goes
// to the shared tails after the handlers (invocation, return, branch
// costing, exceptions), and from there out of line: the rare cases of
// pushing an interpreted frame (a new stack chunk, a monitor to lock) and
// on-stack replacement.
#include "interpreter/interp.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "runtime/opcodes.h"
#include "gc/alloc.h"
#include "gc/collect.h"
#include "gc/heap.h"
#include "interpreter/interp-internal.h"
#include "interpreter/javamath.h"
#include "interpreter/qni.h"
#include "interpreter/quicken.h"
#include "runtime/compiler.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/typeidhash.h"

static_assert(offsetof(QORJavaFrame, pc) == offsetof(QORTransitionFrame, pc),
              "interpreted and transition frames keep pc in the same word");

// Native-stack room the loop needs at entry (ARM bytes).
enum : size_t { INTERP_NATIVE_STACK_BYTES = 9048 };

// ---- Small helpers --------------------------------------------------------------------

static inline const uint8_t* framePC(const QORFrame* f) { return ((const QORJavaFrame*)f)->pc; }
static inline void setFramePC(QORFrame* f, const uint8_t* pc) { ((QORJavaFrame*)f)->pc = pc; }
static inline QORWord* operandBase(QORFrame* f) { return QORjavaFrameOperandBase((QORJavaFrame*)f); }

// Pops the current frame f, whose caller is caller. Only a frame that began
// a new chunk needs the stack's chunk re-established.
static inline void popFrame(QORStack* stack, QORFrame* f, QORFrame* caller) {
    if (QORframeTag(f) == QOR_FRAME_TAG_NEW_CHUNK)
        QORframePop(stack);
    else
        stack->currentFrame = caller;
}

// Length of the invoke instruction at pc (the continuation after a call).
static inline unsigned invokeLength(const uint8_t* pc) { return *pc == QOR_OPC_invokeinterface_quick ? 5 : 3; }

// A method marked never-compile is no longer counted: its cost is not
// written, so threads that run the same method do not take its block's
// cache line from each other at every call and loop round.
static inline bool costCounted(const QORMethodBlock* mb) { return (mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE) == 0; }

// Operand bytes of a quick instruction whose operands a rewrite may change.
// On ARM their loads are made address-dependent on a fresh load of the
// opcode, so a thread that sees the new opcode also sees the new operands
// (the quickener stores the operands, a release fence, then the opcode).
static inline const uint8_t* orderedOperands(const uint8_t* pc) {
#if QOR_TARGET_ARM
    const uint8_t* p;
    unsigned op = *(const volatile uint8_t*)pc;
    __asm__("and %0, %1, #0\n\tadd %0, %2, %0" : "=&r"(p) : "r"(op), "r"(pc));
    return p;
#else
    return pc;
#endif
}

// Whether cb counts as initialised for this thread: bit 1 of its init word,
// or its initialiser is running on this thread.
static inline bool classReady(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORWord w = __atomic_load_n(QORclassInitWordPtr(cb), __ATOMIC_ACQUIRE);
    return (w & QOR_INIT_INITIALIZED) != 0 || (w & ~(QORWord)3) == (QORWord)ee;
}

// The entry stub for running method from a transition frame.
static const uint8_t* stubFor(QORMethodBlock* method, int isStatic, int isVirtual) {
    unsigned off;
    if (isStatic)
        off = QOR_INTERP_STUB_STATIC;
    else if (QORclassIsInterface(QORmethodGetClassBlock(method)))
        off = QOR_INTERP_STUB_INTERFACE;
    else if (!isVirtual || (QORmethodAccess(method) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE ||
             QORmethodNameID(method) == (uint16_t)(QORglobals.initMemberID >> 16))
        off = QOR_INTERP_STUB_NONVIRTUAL;
    else
        off = QOR_INTERP_STUB_VIRTUAL;
    return QORinterpreterInvokeStubs + off;
}

// Interface dispatch: the method-table index for interface method imb on a
// receiver of class cb, or -1 when cb does not implement the interface. The
// guess byte at guess is rewritten when canRewrite.
static int32_t interfaceSlot(QORClassBlock* cb, QORMethodBlock* imb, uint8_t* guess, bool canRewrite) {
    QORClassBlock* iface = QORmethodGetClassBlock(imb);
    QORInterfaceTable* it = cb->interfaceTable;
    if (it == nullptr)
        return -1;
    unsigned g = *guess;
    int found = -1;
    if (g < it->count && (QORClassBlock*)it->entries[g].interfaceClass == iface) {
        found = (int)g;
    } else {
        for (int i = (int)it->count - 1; i >= 0; i--) {
            if ((QORClassBlock*)it->entries[i].interfaceClass == iface) {
                found = i;
                break;
            }
        }
        if (found >= 0 && canRewrite)
            __atomic_store_n(guess, (uint8_t)found, __ATOMIC_RELAXED);
    }
    if (found < 0)
        return -1;
    return it->entries[found].methodIndexes[imb->codeOrNative];
}

// Records in an invoke-hint table the method that the invoke at pc
// dispatched to. The entry is written only when it changes, so threads that
// run the same call sites only read the table's cache lines instead of
// taking them from each other at every call.
static inline void recordHint(QORMethodBlock** table, uintptr_t mask, const uint8_t* pc, QORMethodBlock* mb) {
    QORMethodBlock** slot = &table[(uintptr_t)pc & mask];
    if (*slot != mb)
        *slot = mb;
}

// Whether mb is a method of java.lang.Object (a class without superclass
// that is not an interface).
static bool isObjectMethod(QORMethodBlock* mb) {
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    return !QORclassIsInterface(cb) && cb->superClass == 0;
}

// Float division and remainder follow IEEE 754, including division by zero.
__attribute__((no_sanitize("float-divide-by-zero"))) static float fdivIEEE(float a, float b) { return a / b; }
__attribute__((no_sanitize("float-divide-by-zero"))) static double ddivIEEE(double a, double b) { return a / b; }

// Card mark of a reference store into an object or array slot.
static inline void cardMark(const void* slot) { QORgcWriteBarrierInline(&QORglobals.heapState, slot); }

// Raises the error of an invoke on an abstract or miranda method.
static void throwForInvoker(QORExecutionEnv* ee, QORMethodBlock* target, unsigned kind) {
    if (kind == QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS) {
        QORMethodBlock* impl = (QORMethodBlock*)target->codeOrNative;
        QORthrowIllegalAccessError(ee, "access non-public method %C.%M through an interface",
                                   QORmethodGetClassBlock(target), impl);
    } else {
        QORthrowAbstractMethodError(ee, "%C.%M", QORmethodGetClassBlock(target), target);
    }
}

// Result words of the return instruction op (ireturn .. return).
static inline unsigned returnWords(unsigned op) {
    static const uint8_t words[] = {1, 2, 1, 2, 1, 0};  // i, l, f, d, a, void
    return words[op - QOR_OPC_ireturn];
}

// Two-word field or static access, under the 64-bit-volatile microlock when
// the field is volatile.
static inline void load2Volatile(const QORWord* s, QORWord* dst, bool vol) {
    if (vol) QORmicrolockAcquire(&QORglobals.volatile64Microlock);
    dst[0] = s[0]; dst[1] = s[1];
    if (vol) QORmicrolockRelease(&QORglobals.volatile64Microlock);
}
static inline void store2Volatile(QORWord* s, const QORWord* src, bool vol) {
    if (vol) QORmicrolockAcquire(&QORglobals.volatile64Microlock);
    s[0] = src[0]; s[1] = src[1];
    if (vol) QORmicrolockRelease(&QORglobals.volatile64Microlock);
}

// VerifyError for an instruction that no class may contain, at the saved pc
// of frame (the offset counts from the method's code; in an entry stub, 0).
static void throwIllegalInstruction(QORExecutionEnv* ee, QORFrame* frame) {
    const uint8_t* pc = framePC(frame);
    const uint8_t* start = frame->type == QOR_FRAME_JAVA ? QORmethodInfoCode(QORmethodCode(frame->method)) : pc;
    QORthrowVerifyError(ee, "Illegal instruction found at offset %d", (int)(pc - start));
}

// A QNI call: the native runs GC-unsafe with the in-native flag set.
static inline int callQNI(QORExecutionEnv* ee, QORMethodBlock* target, QORWord* args, QORMethodBlock** methodCell) {
    QORthreadFlagsSet(ee, QOR_EE_FLAG_IN_NATIVE);
    int r = ((QORNativeQNIFunction)target->codeOrNative)(ee, args, methodCell);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_IN_NATIVE);
    return r;
}

// On-stack replacement at a taken branch of the current method whose cost
// ran out: pc at the branch, sp after its operands were popped. The branch
// is kept in the execution environment for the compiler. Returns true when
// control went to compiled code, with the transition's result in *ccm;
// false when the branch just jumps.
static bool tryOnStackReplacement(QORExecutionEnv* ee, QORStack* stack, QORFrame* frame, const uint8_t* pc,
                                  QORWord* sp, int32_t offset, int popped, QORMethodBlock** methodCell, int* ccm) {
    ee->jitBranchOffset = offset;
    ee->jitBranchStackAdjust = (int8_t)-popped;
    QORMethodBlock* mb = frame->method;
    if (offset > 0 || sp != operandBase(frame))
        return false;
    if (mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE) {
        mb->invokeCost = QOR_JIT_COST_NEVER;
        return false;
    }
    setFramePC(frame, pc);
    if (mb->compiledStart == 0) {
        // Compiled with the frame as it stood before the branch.
        frame->topOfStack = sp + popped;
        QORcsBecomeGCSafe(ee);
        (void)QORcompiler.compileMethod(ee, mb);
        QORcsBecomeGCUnsafe(ee);
    }
    if (mb->compiledStart == 0 || (mb->jitFlags & QOR_JIT_FLAG_USES_RET))
        return false;
    QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(mb->compiledStart);
    frame->topOfStack = sp;
    ee->compiledEntryMethod = mb;
    int room = QORstackEnsureFrameCapacity(ee, stack, (QORJavaFrame*)frame, h->frameWords);
    ee->compiledEntryMethod = nullptr;
    if (!room)
        return false;
    *methodCell = mb;
    *ccm = QORcompiler.osrTransferToCompiled(ee, frame, methodCell, pc + offset);
    return true;
}

// ---- Dispatch macros -------------------------------------------------------------------

#if QOR_COMPUTED_GOTO
#define CASE(op) L_##op:
#define NEXT() goto* dispatch[*pc]
#else
#define CASE(op) case QOR_OPC_##op:
#define NEXT() goto dispatch_top
#endif

// Cached ints (x86-64): an int load or constant leaves its value in the local
// ta instead of the operand stack, and the next instruction dispatches
// through a second table, the first cached state; a second int goes to tb,
// the second cached state (ldc of a float constant there keeps its 32 bits
// the same way). The instructions that consume such words (int
// arithmetic, compares and branches, int stores, array element access) have
// a handler per cached state that takes them from ta and tb; every other
// instruction first writes the cached words back to the stack (spill1,
// spill2) and then runs as usual. So no call out, poll or exception ever
// happens in a cached state, and the frame seen by the collector, the
// unwinder and the stack walkers is always the one the bytecode describes.
// The cached handlers take no slow path of their own: where an instruction
// would throw, compile, poll or run out of branch cost, its cached handler
// spills and runs the instruction again in its usual handler. On ARM the
// loop keeps the stack form: under qemu the block layout of the loop decides
// its speed more than its instruction count does.
//
// An indirect jump may reach any handler, so to the compiler ta and tb are
// live at every dispatch, across the calls of all handlers, and would live
// in memory. An empty asm that "sets" the words that are dead in the next
// state ends their lives at each dispatch, and they stay in registers.
#if QOR_COMPUTED_GOTO && !QOR_TARGET_ARM
#define QOR_INTERP_CACHED 1
#undef NEXT
#define NEXT() do { __asm__("" : "=r"(ta), "=r"(tb)); goto* dispatch[*pc]; } while (0)
#define NEXT1() do { __asm__("" : "=r"(tb)); goto* dispatch[256 + *pc]; } while (0)
#define NEXT2() goto* dispatch[512 + *pc]
#else
#define QOR_INTERP_CACHED 0
#endif

#if QOR_DEBUG
#define POISON_STATE()                                    \
    do {                                                  \
        pc = (const uint8_t*)(uintptr_t)0xDEADBEE0u;      \
        sp = (QORWord*)(uintptr_t)0xDEADBEE0u;            \
    } while (0)
#else
#define POISON_STATE() ((void)0)
#endif

// Stores pc and stack top into the current frame before a call out.
#define SAVE_STATE()                  \
    do {                              \
        setFramePC(frame, pc);        \
        frame->topOfStack = sp;       \
        POISON_STATE();               \
    } while (0)

// Takes pc and stack top back from the current frame after the call.
#define RELOAD_STATE()                \
    do {                              \
        pc = framePC(frame);          \
        sp = frame->topOfStack;       \
    } while (0)

// A call out that may allocate, throw, run Java or block, with the state
// saved around it.
#define PROTECT(expr)                 \
    do {                              \
        SAVE_STATE();                 \
        expr;                         \
        RELOAD_STATE();               \
    } while (0)

// The same, run GC-safe: the thread holds no raw object pointers meanwhile.
#define PROTECT_GC_SAFE(expr)         \
    do {                              \
        SAVE_STATE();                 \
        QORcsBecomeGCSafe(ee);        \
        expr;                         \
        QORcsBecomeGCUnsafe(ee);      \
        RELOAD_STATE();               \
    } while (0)

// Starts the method in methodCell from the current frame, a transition
// frame, through the entry stub that the two flags choose.
#define START_METHOD(isStatic, isVirtual)                  \
    do {                                                   \
        pc = stubFor(methodCell, (isStatic), (isVirtual)); \
        goto start_method;                                 \
    } while (0)

// Makes the loop's registers describe the (new) current frame.
#define LOAD_FRAME()                                                  \
    do {                                                              \
        if (frame->type == QOR_FRAME_JAVA) {                          \
            locals = ((QORJavaFrame*)frame)->locals;                  \
            cp = ((QORJavaFrame*)frame)->constantPool;                \
        } else {                                                      \
            locals = nullptr;                                         \
            cp = (QORConstantPool*)entryPool;                         \
        }                                                             \
        RELOAD_STATE();                                               \
    } while (0)

// A poll reads the request word with a plain load: a request it misses is
// seen at the next poll, and QORcsReachConsistentState orders the rest.
#define GC_REQUESTED() (__atomic_load_n(gcRequest, __ATOMIC_RELAXED) != 0)
#define GC_WAIT() QORcsReachConsistentState(ee, &QORglobals.gcSafeState, ee, 1)

#if QOR_DEBUG
// The GC-stress test aid collects at polls too. After a poll that collected
// and re-executes its instruction, the thread's next poll is let through,
// so that the instruction gets past it whatever the stress interval.
static thread_local bool stressJustRan;
static inline bool stressPollDue() {
    if (stressJustRan) {
        stressJustRan = false;
        return false;
    }
    return QORgcStressPollDue() != 0;
}
#define STRESS_DUE() stressPollDue()
#define STRESS_RUN() ((void)QORgcStressCollectAtPoll(ee), stressJustRan = true)
// Whether a backward branch goes to the tail's poll (which counts the stress
// interval, so debug builds always go).
#define POLL_DUE() true
#else
#define STRESS_DUE() false
#define STRESS_RUN() ((void)0)
#define POLL_DUE() GC_REQUESTED()
#endif

// The three GC polls. Method entry continues with the first instruction;
// a backward branch (or ret) and a return execute their instruction again.
#define POLL_AT_ENTRY()                    \
    do {                                   \
        if (GC_REQUESTED())                \
            PROTECT(GC_WAIT());            \
        else if (STRESS_DUE())             \
            PROTECT(STRESS_RUN());         \
    } while (0)

#define POLL_AT_BRANCH(spBeforeBranch)     \
    do {                                   \
        if (GC_REQUESTED()) {              \
            sp = (spBeforeBranch);         \
            PROTECT(GC_WAIT());            \
            NEXT();                        \
        } else if (STRESS_DUE()) {         \
            sp = (spBeforeBranch);         \
            PROTECT(STRESS_RUN());         \
            NEXT();                        \
        }                                  \
    } while (0)

#define POLL_AT_RETURN()                   \
    do {                                   \
        if (GC_REQUESTED()) {              \
            PROTECT(GC_WAIT());            \
            NEXT();                        \
        } else if (STRESS_DUE()) {         \
            PROTECT(STRESS_RUN());         \
            NEXT();                        \
        }                                  \
    } while (0)

// A taken if, goto or goto_w: charge the branch cost; a backward branch
// polls. The cost running out and a due poll go to the branch tails with the
// branch in branchOffset and branchPopped (operand words it popped).
#define BRANCH(offset, popped)                                                 \
    do {                                                                       \
        const int32_t off_ = (offset);                                         \
        QORMethodBlock* const mb_ = frame->method;                             \
        const int32_t cost_ = (int32_t)mb_->invokeCost - bcost;                \
        if (__builtin_expect(cost_ <= 0, 0)) {                                 \
            branchOffset = off_; branchPopped = (popped);                      \
            goto branch_cost_out;                                              \
        }                                                                      \
        if (costCounted(mb_))                                                  \
            mb_->invokeCost = (uint16_t)cost_;                                 \
        if (off_ <= 0 && POLL_DUE()) {                                         \
            branchOffset = off_; branchPopped = (popped);                      \
            goto take_jump;                                                    \
        }                                                                      \
        pc += off_;                                                            \
        NEXT();                                                                \
    } while (0)

// Raising from a handler: state saved, thrower called, then the one exit.
// The call must not read pc or sp (they are poisoned once saved).
#define THROW(call)                        \
    do {                                   \
        SAVE_STATE();                      \
        call;                              \
        goto exception;                    \
    } while (0)

#define NULL_CHECK(ref)                                              \
    do {                                                             \
        if ((ref) == 0)                                              \
            THROW(QORthrowNullPointerException(ee, nullptr));        \
    } while (0)

// Operand access: I(-1) is the int on top of the stack, L(-2) the long
// occupying the top two words.
#define I(k) QORslotGetInt(sp + (k))
#define SET_I(k, v) QORslotSetInt(sp + (k), (v))
#define F(k) QORslotGetFloat(sp + (k))
#define SET_F(k, v) QORslotSetFloat(sp + (k), (v))
#define L(k) QORslotGetLong(sp + (k))
#define SET_L(k, v) QORslotSetLong(sp + (k), (v))
#define D(k) QORslotGetDouble(sp + (k))
#define SET_D(k, v) QORslotSetDouble(sp + (k), (v))

// Pushes the int v of an instruction of len bytes, or (PUSH_LOCAL) the int
// local n. With cached ints the value stays in ta and the next instruction
// runs in the first cached state.
#if QOR_INTERP_CACHED
#define PUSH_INT(v, len) ta = (uint32_t)(v); pc += (len); NEXT1();
#define PUSH_LOCAL(n, len) ta = (uint32_t)locals[n]; pc += (len); NEXT1();
#define PUSH_LOCAL_THEN_ILOAD(n, len) PUSH_LOCAL(n, len)
#else
#define PUSH_INT(v, len) SET_I(0, v); sp += 1; pc += (len); NEXT();
#define PUSH_LOCAL(n, len) sp[0] = locals[n]; sp += 1; pc += (len); NEXT();
#define PUSH_LOCAL_THEN_ILOAD(n, len) sp[0] = locals[n]; sp += 1; pc += (len); THEN_ILOAD();
#endif

// A following iload on ARM. Under qemu-arm every indirect jump (each
// dispatch) ends a translated block and costs a lookup of the next one,
// several times the work of a short handler, while the conditional jumps
// within a handler are chained to their blocks. So the handlers whose next
// instruction is most often an iload (iload itself, iinc, the int and byte
// array stores, aload_0 to aload_3) test the next opcode and, when it is
// iload, run it inline; a second iload after that runs inline too, and the
// tail of iload's handler for two loads (which predicts the compare of a
// loop's condition) follows. iload is never rewritten and its operand byte
// never changes, so reading it with the opcode is safe while other threads
// quicken the method.
#if QOR_TARGET_ARM && QOR_COMPUTED_GOTO
#define THEN_ILOAD()                                                           \
    do {                                                                       \
        if (*pc == QOR_OPC_iload) {                                            \
            sp[0] = locals[pc[1]]; sp += 1; pc += 2;                           \
            if (*pc == QOR_OPC_iload) {                                        \
                sp[0] = locals[pc[1]]; sp += 1; pc += 2;                       \
                goto iload_pair_done;                                          \
            }                                                                  \
        }                                                                      \
        NEXT();                                                                \
    } while (0)
#else
#define THEN_ILOAD() NEXT()
#endif

// The next instruction predicted on ARM: the stores to locals, most often
// followed by a load of a local of their kind (astore by aload, istore by
// iload, lstore and dstore by lload), and iadd, most often followed by
// istore, jump straight to that handler when it is the next instruction.
// qemu-arm chains that direct jump when both handlers lie on one code page
// (the int and array handlers and the branches come first in the loop for
// this) where a dispatch costs a block lookup; a wrong guess costs one
// compare and branch. Elsewhere the successor varies too much, or the two
// handlers lie pages apart.
#if QOR_TARGET_ARM && QOR_COMPUTED_GOTO
#define NEXT_OR(op)                              \
    do {                                         \
        const unsigned next_ = *pc;              \
        if (next_ == QOR_OPC_##op)               \
            goto L_##op;                         \
        goto* dispatch[next_];                   \
    } while (0)
#else
#define NEXT_OR(op) NEXT()
#endif

#define U1(n) (pc[n])
#define S1(n) ((int8_t)pc[n])
#define U2(n) QORopU2(pc + (n))
#define S2(n) ((int16_t)QORopU2(pc + (n)))
#define S4(n) QORopS4(pc + (n))

// Array element access after null and bounds checks.
#define ARRAY_CHECK(arrWord, idx)                                                          \
    do {                                                                                   \
        if ((arrWord) == 0)                                                                \
            THROW(QORthrowNullPointerException(ee, nullptr));                              \
        if ((uint32_t)(idx) >= (uint32_t)QORarrayLength((QORArrayObject*)(arrWord)))       \
            THROW(QORthrowArrayIndexOutOfBoundsException(ee, nullptr));                    \
    } while (0)
#define ELEMENTS(arrWord, type) ((type*)QORarrayElements((QORArrayObject*)(arrWord)))

// On ARM the loop's blocks are ordered by the compiler's simple algorithm.
// Under qemu-arm, where a jump to code on another page costs about what a
// dispatch costs, that order measured no more host instructions than the
// default one on any benchmark workload, and about 6% fewer on array loops.
// x86-64 keeps the default order and starts every jump target on a 32-byte
// boundary, so that a handler begins a fetch block: that measured faster on
// tight loops, which without it moved by 10-15% whenever an edit elsewhere
// in the loop shifted the handlers.
//
// On ARM the loop also lies in a section of its own, which the linker places
// after all other code, at a page boundary. qemu-arm chains a direct jump
// only to code on the page its block starts on and looks up any other jump
// as it does a dispatch, so where page boundaries fall decides what a loop
// costs: a code change in the loop used to move all code after it (a
// 64-bit division loop of the run-time library came to straddle a page,
// and IntLoops took 35% more), and any change before the loop moved its
// handlers. Now an edit of the loop moves no other code, and edits
// elsewhere leave the loop's page offsets as they are.
#if QOR_TARGET_ARM
#define INTERP_LAYOUT \
    __attribute__((optimize("reorder-blocks-algorithm=simple"), section(".qor_interp"), aligned(4096)))
#else
#define INTERP_LAYOUT __attribute__((optimize("align-labels=32")))
#endif

#if QOR_INTERP_CACHED
// The length of the instruction at p when it is an iload of local n (either
// form), else 0. An iinc or int store followed by such a load (the update
// and test of a counting loop) keeps the new value cached and skips the
// load: one dispatch less, and no reload of the word just stored. Only the
// opcode and, for iload, its index byte are read, so the peek never reads
// past the instruction at p.
static inline unsigned iloadLength(const uint8_t* p, unsigned n) {
    if (__builtin_expect(p[0] == QOR_OPC_iload && p[1] == n, 1))
        return 2;
    return n < 4 && p[0] == QOR_OPC_iload_0 + n ? 1 : 0;
}

// The cached states' tables: entry k of state s is C<s>_<name of opcode k>
// where that handler exists, else spill<s>. C<s>_HAS_<name> marks the
// handlers (a probe that expands to two arguments, so the second of them
// selects the entry); a mark without handler or a handler without mark fails
// the build (undefined or unused label).
#define CACHED_PROBE ~, 1
#define CACHED_SECOND_(a, b, ...) b
#define CACHED_SECOND(...) CACHED_SECOND_(__VA_ARGS__)
#define CACHED_HAS(mark) CACHED_SECOND(mark, 0, ~)
#define CACHED_CAT_(a, b) a##b
#define CACHED_CAT(a, b) CACHED_CAT_(a, b)
#define CACHED_SEL_1(s, name) &&C##s##_##name,
#define CACHED_SEL_0(s, name) &&spill##s,
#define CACHED_ENTRY(s, name) CACHED_CAT(CACHED_SEL_, CACHED_HAS(C##s##_HAS_##name))(s, name)

// Both states: int loads and constants, int arithmetic, iinc, int compares.
#define C1_HAS_iload CACHED_PROBE
#define C1_HAS_iload_0 CACHED_PROBE
#define C1_HAS_iload_1 CACHED_PROBE
#define C1_HAS_iload_2 CACHED_PROBE
#define C1_HAS_iload_3 CACHED_PROBE
#define C1_HAS_iconst_m1 CACHED_PROBE
#define C1_HAS_iconst_0 CACHED_PROBE
#define C1_HAS_iconst_1 CACHED_PROBE
#define C1_HAS_iconst_2 CACHED_PROBE
#define C1_HAS_iconst_3 CACHED_PROBE
#define C1_HAS_iconst_4 CACHED_PROBE
#define C1_HAS_iconst_5 CACHED_PROBE
#define C1_HAS_bipush CACHED_PROBE
#define C1_HAS_sipush CACHED_PROBE
#define C1_HAS_ldc_quick CACHED_PROBE
#define C1_HAS_ldc_w_quick CACHED_PROBE
#define C1_HAS_iadd CACHED_PROBE
#define C1_HAS_isub CACHED_PROBE
#define C1_HAS_imul CACHED_PROBE
#define C1_HAS_iand CACHED_PROBE
#define C1_HAS_ior CACHED_PROBE
#define C1_HAS_ixor CACHED_PROBE
#define C1_HAS_ishl CACHED_PROBE
#define C1_HAS_ishr CACHED_PROBE
#define C1_HAS_iushr CACHED_PROBE
#define C1_HAS_idiv CACHED_PROBE
#define C1_HAS_irem CACHED_PROBE
#define C1_HAS_iinc CACHED_PROBE
#define C1_HAS_if_icmpeq CACHED_PROBE
#define C1_HAS_if_icmpne CACHED_PROBE
#define C1_HAS_if_icmplt CACHED_PROBE
#define C1_HAS_if_icmpge CACHED_PROBE
#define C1_HAS_if_icmpgt CACHED_PROBE
#define C1_HAS_if_icmple CACHED_PROBE
// The first state only: one-operand int instructions, int stores, array
// loads (the index cached) and the one-word field store.
#define C1_HAS_ineg CACHED_PROBE
#define C1_HAS_i2b CACHED_PROBE
#define C1_HAS_i2c CACHED_PROBE
#define C1_HAS_i2s CACHED_PROBE
#define C1_HAS_i2l CACHED_PROBE
#define C1_HAS_lshl CACHED_PROBE
#define C1_HAS_lshr CACHED_PROBE
#define C1_HAS_lushr CACHED_PROBE
#define C1_HAS_istore CACHED_PROBE
#define C1_HAS_istore_0 CACHED_PROBE
#define C1_HAS_istore_1 CACHED_PROBE
#define C1_HAS_istore_2 CACHED_PROBE
#define C1_HAS_istore_3 CACHED_PROBE
#define C1_HAS_ifeq CACHED_PROBE
#define C1_HAS_ifne CACHED_PROBE
#define C1_HAS_iflt CACHED_PROBE
#define C1_HAS_ifge CACHED_PROBE
#define C1_HAS_ifgt CACHED_PROBE
#define C1_HAS_ifle CACHED_PROBE
#define C1_HAS_iaload CACHED_PROBE
#define C1_HAS_baload CACHED_PROBE
#define C1_HAS_caload CACHED_PROBE
#define C1_HAS_saload CACHED_PROBE
#define C1_HAS_aaload CACHED_PROBE
#define C1_HAS_putfield_quick CACHED_PROBE
// The second state: what the first has for two operands, and the array
// stores (index and value cached).
#define C2_HAS_iload CACHED_PROBE
#define C2_HAS_iload_0 CACHED_PROBE
#define C2_HAS_iload_1 CACHED_PROBE
#define C2_HAS_iload_2 CACHED_PROBE
#define C2_HAS_iload_3 CACHED_PROBE
#define C2_HAS_iconst_m1 CACHED_PROBE
#define C2_HAS_iconst_0 CACHED_PROBE
#define C2_HAS_iconst_1 CACHED_PROBE
#define C2_HAS_iconst_2 CACHED_PROBE
#define C2_HAS_iconst_3 CACHED_PROBE
#define C2_HAS_iconst_4 CACHED_PROBE
#define C2_HAS_iconst_5 CACHED_PROBE
#define C2_HAS_bipush CACHED_PROBE
#define C2_HAS_sipush CACHED_PROBE
#define C2_HAS_ldc_quick CACHED_PROBE
#define C2_HAS_ldc_w_quick CACHED_PROBE
#define C2_HAS_iadd CACHED_PROBE
#define C2_HAS_isub CACHED_PROBE
#define C2_HAS_imul CACHED_PROBE
#define C2_HAS_iand CACHED_PROBE
#define C2_HAS_ior CACHED_PROBE
#define C2_HAS_ixor CACHED_PROBE
#define C2_HAS_ishl CACHED_PROBE
#define C2_HAS_ishr CACHED_PROBE
#define C2_HAS_iushr CACHED_PROBE
#define C2_HAS_idiv CACHED_PROBE
#define C2_HAS_irem CACHED_PROBE
#define C2_HAS_iinc CACHED_PROBE
#define C2_HAS_if_icmpeq CACHED_PROBE
#define C2_HAS_if_icmpne CACHED_PROBE
#define C2_HAS_if_icmplt CACHED_PROBE
#define C2_HAS_if_icmpge CACHED_PROBE
#define C2_HAS_if_icmpgt CACHED_PROBE
#define C2_HAS_if_icmple CACHED_PROBE
#define C2_HAS_iastore CACHED_PROBE
#define C2_HAS_bastore CACHED_PROBE
#define C2_HAS_castore CACHED_PROBE
#define C2_HAS_sastore CACHED_PROBE
#endif

// ---- The loop ----------------------------------------------------------------------------

INTERP_LAYOUT void QORgcUnsafeExecuteJavaMethod(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual) {
    QOR_ASSERT_GC_UNSAFE(ee);
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(INTERP_NATIVE_STACK_BYTES), "QORgcUnsafeExecuteJavaMethod", 1))
        return;

#if QOR_COMPUTED_GOTO
    // One label per opcode value, in value order, from the opcode list.
    static const void* const dispatchLabels[] = {
#define QOR_OP(value, name, ...) &&L_##name,
#include "runtime/opcodes.def"
#undef QOR_OP
#if QOR_INTERP_CACHED
        // The two cached states, 256 entries each.
#define QOR_OP(value, name, ...) CACHED_ENTRY(1, name)
#include "runtime/opcodes.def"
#undef QOR_OP
#define QOR_OP(value, name, ...) CACHED_ENTRY(2, name)
#include "runtime/opcodes.def"
#undef QOR_OP
#endif
    };
    // The table's address stays in a register (or one stack slot): hidden
    // from the optimiser, it is not recomputed in every handler, which
    // position-independent code would otherwise do.
    const void* const* dispatch = dispatchLabels;
    __asm__("" : "+r"(dispatch));
#endif
    // The rendezvous request word and the branch charge, likewise held for
    // the activation (the charge is fixed at start-up). On x86-64 the word is
    // one pc-relative load away and needs no register.
    const int32_t* gcRequest = &QORglobals.gcSafeState.requested;
#if QOR_TARGET_ARM
    __asm__("" : "+r"(gcRequest));
#endif
    const int32_t bcost = QORglobals.jit.bcost;

    QORStack* const stack = &ee->javaStack;
    QORFrame* const entryFrame = stack->currentFrame;
    QORWord entryPool[2] = {0, (QORWord)method};

    QORFrame* frame = entryFrame;
    QORWord* locals = nullptr;
    QORConstantPool* cp = (QORConstantPool*)entryPool;
    const uint8_t* pc;
    QORWord* sp = frame->topOfStack;
    QORMethodBlock* methodCell = method;   // callee of an invocation, or a native's request
    int32_t branchOffset = 0;              // branch tails: signed offset from pc
    int branchPopped = 0;                  // branch tails: operand words the branch popped (-1: jsr pushed one)
    int ccm = 0;                           // compiled-code transition result
    QORClassBlock* initClass = nullptr;    // class-initialisation barrier tail
#if QOR_INTERP_CACHED
    uint32_t ta = 0, tb = 0;               // cached int values (first and second cached state)
#endif

    START_METHOD(isStatic, isVirtual);

    // ---- Handlers --------------------------------------------------------------------

#if !QOR_COMPUTED_GOTO
dispatch_top:
    switch (*pc) {
#endif

    // ---- Int, reference and array work, and the branches ----

    // These handlers come first, the branches right after them: on ARM they
    // then share the loop's first pages, and qemu-arm chains a direct jump
    // only within a page (see NEXT_OR). The other handlers follow.

    // nop  =>  (nothing)
    CASE(nop) { pc += 1; NEXT(); }
    // aconst_null  =>  null
    CASE(aconst_null) { sp[0] = 0; sp += 1; pc += 1; NEXT(); }
    // The one-byte forms with an implicit operand n (constants, locals) have
    // one handler each, with n a constant: grouped labels would cost every
    // one of them an extra jump to the shared body.

    // iconst_<n>  =>  n
#define ICONST(op, n) CASE(op) { PUSH_INT(n, 1); }
    ICONST(iconst_m1, -1) ICONST(iconst_0, 0) ICONST(iconst_1, 1) ICONST(iconst_2, 2)
    ICONST(iconst_3, 3) ICONST(iconst_4, 4) ICONST(iconst_5, 5)
    // bipush b  =>  sign-extended b
    CASE(bipush) { PUSH_INT(S1(1), 2); }
    // sipush s  =>  sign-extended s
    CASE(sipush) { PUSH_INT(S2(1), 3); }

    // iload/fload/aload i  =>  local i (one word)
#define LOAD1(op) CASE(op) { sp[0] = locals[U1(1)]; sp += 1; pc += 2; NEXT(); }
#if QOR_TARGET_ARM && QOR_COMPUTED_GOTO
    // Two int loads in a row are most often a counted loop's condition:
    // the second runs inline, and if_icmplt or if_icmple after it is
    // reached by a direct jump (see NEXT_OR). THEN_ILOAD ends in the same
    // tail after its two loads.
    CASE(iload) {
        sp[0] = locals[U1(1)]; sp += 1; pc += 2;
        if (*pc == QOR_OPC_iload) {
            sp[0] = locals[pc[1]]; sp += 1; pc += 2;
        iload_pair_done:
            const unsigned next = *pc;
            if (next == QOR_OPC_if_icmplt)
                goto L_if_icmplt;
            if (next == QOR_OPC_if_icmple)
                goto L_if_icmple;
            goto* dispatch[next];
        }
        NEXT();
    }
#else
    CASE(iload) { PUSH_LOCAL_THEN_ILOAD(U1(1), 2); }
#endif
    LOAD1(aload)
    // iload_<n>, aload_<n>  =>  local n
#define ALOADN(op, n) CASE(op) { sp[0] = locals[n]; sp += 1; pc += 1; THEN_ILOAD(); }
#define ILOADN(op, n) CASE(op) { PUSH_LOCAL(n, 1); }
    ILOADN(iload_0, 0) ILOADN(iload_1, 1) ILOADN(iload_2, 2) ILOADN(iload_3, 3)
    ALOADN(aload_0, 0) ALOADN(aload_1, 1) ALOADN(aload_2, 2) ALOADN(aload_3, 3)

    // Array loads: ..., array, index  =>  ..., value
    CASE(iaload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); SET_I(-2, ELEMENTS(a, int32_t)[i]); sp -= 1; pc += 1; NEXT(); }
    CASE(aaload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); sp[-2] = ELEMENTS(a, QORWord)[i]; sp -= 1; pc += 1; NEXT(); }
    CASE(baload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); SET_I(-2, ELEMENTS(a, int8_t)[i]); sp -= 1; pc += 1; NEXT(); }
    CASE(caload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); SET_I(-2, ELEMENTS(a, uint16_t)[i]); sp -= 1; pc += 1; NEXT(); }
    CASE(saload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); SET_I(-2, ELEMENTS(a, int16_t)[i]); sp -= 1; pc += 1; NEXT(); }

    // Stores to locals
#define STORE1(op) CASE(op) { locals[U1(1)] = sp[-1]; sp -= 1; pc += 2; NEXT(); }
    CASE(istore) { locals[U1(1)] = sp[-1]; sp -= 1; pc += 2; NEXT_OR(iload); }
    CASE(astore) { locals[U1(1)] = sp[-1]; sp -= 1; pc += 2; NEXT_OR(aload); }
#define STORE1N(op, n) CASE(op) { locals[n] = sp[-1]; sp -= 1; pc += 1; NEXT(); }
    STORE1N(istore_0, 0) STORE1N(istore_1, 1) STORE1N(istore_2, 2) STORE1N(istore_3, 3)
    STORE1N(astore_0, 0) STORE1N(astore_1, 1) STORE1N(astore_2, 2) STORE1N(astore_3, 3)

    // Array stores: ..., array, index, value  =>  ...
    CASE(iastore) { QORWord a = sp[-3]; int32_t i = I(-2); ARRAY_CHECK(a, i); ELEMENTS(a, int32_t)[i] = I(-1); sp -= 3; pc += 1; THEN_ILOAD(); }
    CASE(aastore) {
        QORWord a = sp[-3]; int32_t i = I(-2); QORWord v = sp[-1];
        ARRAY_CHECK(a, i);
        if (v != 0) {
            QORClassBlock* elem = QORclassArrayInfo(QORobjectClass((QORObjectHeader*)a))->elementClass;
            QORClassBlock* vc = QORobjectClass((QORObjectHeader*)v);
            if (vc != elem) {
                int ok;
                PROTECT(ok = QORinterpIsAssignable(ee, vc, elem));
                if (!ok) {
                    if (!ee->exceptionPending)
                        THROW(QORthrowArrayStoreException(ee, nullptr));
                    goto exception;
                }
            }
        }
        QORWord* slot = ELEMENTS(a, QORWord) + i;
        cardMark(slot);
        *slot = v;
        sp -= 3; pc += 1; NEXT();
    }
    CASE(bastore) { QORWord a = sp[-3]; int32_t i = I(-2); ARRAY_CHECK(a, i); ELEMENTS(a, int8_t)[i] = (int8_t)I(-1); sp -= 3; pc += 1; THEN_ILOAD(); }
    CASE(castore) { QORWord a = sp[-3]; int32_t i = I(-2); ARRAY_CHECK(a, i); ELEMENTS(a, uint16_t)[i] = (uint16_t)I(-1); sp -= 3; pc += 1; NEXT(); }
    CASE(sastore) { QORWord a = sp[-3]; int32_t i = I(-2); ARRAY_CHECK(a, i); ELEMENTS(a, int16_t)[i] = (int16_t)I(-1); sp -= 3; pc += 1; NEXT(); }

    // Stack manipulation (words are moved whole)
    CASE(pop) { sp -= 1; pc += 1; NEXT(); }
    CASE(dup) { sp[0] = sp[-1]; sp += 1; pc += 1; NEXT(); }

    // Arithmetic (Java semantics through the javamath helpers)
    CASE(iadd) { SET_I(-2, QORjavaIAdd(I(-2), I(-1))); sp -= 1; pc += 1; NEXT_OR(istore); }
    CASE(isub) { SET_I(-2, QORjavaISub(I(-2), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(imul) { SET_I(-2, QORjavaIMul(I(-2), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(ineg) { SET_I(-1, QORjavaINeg(I(-1))); pc += 1; NEXT(); }
    CASE(ishl) { SET_I(-2, QORjavaIShl(I(-2), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(ishr) { SET_I(-2, QORjavaIShr(I(-2), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(iushr) { SET_I(-2, QORjavaIUShr(I(-2), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(iand) { SET_I(-2, I(-2) & I(-1)); sp -= 1; pc += 1; NEXT(); }
    CASE(ior) { SET_I(-2, I(-2) | I(-1)); sp -= 1; pc += 1; NEXT(); }
    CASE(ixor) { SET_I(-2, I(-2) ^ I(-1)); sp -= 1; pc += 1; NEXT(); }
    // iinc i c  =>  local i += sign-extended c
#if QOR_INTERP_CACHED
    // With an iload of local i next, that load is done here (iloadLength).
    CASE(iinc) {
        const unsigned n = U1(1);
        const uint32_t v = (uint32_t)QORjavaIAdd(QORslotGetInt(&locals[n]), S1(2));
        locals[n] = (QORWord)v;
        const unsigned k = iloadLength(pc + 3, n);
        if (__builtin_expect(k != 0, 1)) { ta = v; pc += 3 + k; NEXT1(); }
        pc += 3; NEXT();
    }
#else
    CASE(iinc) { QORslotSetInt(&locals[U1(1)], QORjavaIAdd(QORslotGetInt(&locals[U1(1)]), S1(2))); pc += 3; THEN_ILOAD(); }
#endif

    // Branches: the taken ones go through the branch tail

#define IF1(cond)                                                                      \
    {                                                                                  \
        int32_t v = I(-1);                                                             \
        sp -= 1;                                                                       \
        if (cond) BRANCH(S2(1), 1);                                                    \
        pc += 3; NEXT();                                                               \
    }
#define IF2(cond)                                                                      \
    {                                                                                  \
        int32_t a = I(-2), b = I(-1);                                                  \
        sp -= 2;                                                                       \
        if (cond) BRANCH(S2(1), 2);                                                    \
        pc += 3; NEXT();                                                               \
    }
#define IFREF1(cond)                                                                   \
    {                                                                                  \
        QORWord v = sp[-1];                                                            \
        sp -= 1;                                                                       \
        if (cond) BRANCH(S2(1), 1);                                                    \
        pc += 3; NEXT();                                                               \
    }
#define IFREF2(cond)                                                                   \
    {                                                                                  \
        QORWord a = sp[-2], b = sp[-1];                                                \
        sp -= 2;                                                                       \
        if (cond) BRANCH(S2(1), 2);                                                    \
        pc += 3; NEXT();                                                               \
    }
    CASE(ifeq) IF1(v == 0)
    CASE(ifne) IF1(v != 0)
    CASE(iflt) IF1(v < 0)
    CASE(ifge) IF1(v >= 0)
    CASE(ifgt) IF1(v > 0)
    CASE(ifle) IF1(v <= 0)
    CASE(if_icmpeq) IF2(a == b)
    CASE(if_icmpne) IF2(a != b)
    CASE(if_icmplt) IF2(a < b)
    CASE(if_icmpge) IF2(a >= b)
    CASE(if_icmpgt) IF2(a > b)
    CASE(if_icmple) IF2(a <= b)
    CASE(if_acmpeq) IFREF2(a == b)
    CASE(if_acmpne) IFREF2(a != b)
    CASE(goto) { BRANCH(S2(1), 0); }

    // ---- The other constants, loads, stores, arithmetic and conversions ----

    // lconst_<n>  =>  n (two words)
    CASE(lconst_0) CASE(lconst_1) { SET_L(0, (int64_t)(*pc - QOR_OPC_lconst_0)); sp += 2; pc += 1; NEXT(); }
    // fconst_<n>  =>  n
    CASE(fconst_0) CASE(fconst_1) CASE(fconst_2) { SET_F(0, (float)(*pc - QOR_OPC_fconst_0)); sp += 1; pc += 1; NEXT(); }
    // dconst_<n>  =>  n (two words)
    CASE(dconst_0) CASE(dconst_1) { SET_D(0, (double)(*pc - QOR_OPC_dconst_0)); sp += 2; pc += 1; NEXT(); }

    // ldc / ldc_w of a class constant push its Class object every time;
    // other constants go to the quickener.
    // The opcode is read once: another thread may quicken a non-class
    // constant's ldc at any moment (only the opcode byte changes), and the
    // quick opcode must not be taken for ldc_w with its two-byte index.
    CASE(ldc) CASE(ldc_w) {
        const unsigned op = __atomic_load_n(pc, __ATOMIC_RELAXED);
        if (op != QOR_OPC_ldc && op != QOR_OPC_ldc_w)
            NEXT();
        unsigned index = op == QOR_OPC_ldc ? U1(1) : U2(1);
        int r;
        PROTECT(r = QORinterpResolveConstant(ee, &frame->topOfStack[0], cp, index));
        if (r) {
            sp += 1;
            pc += op == QOR_OPC_ldc ? 2 : 3;
            NEXT();
        }
        if (ee->exceptionPending)
            goto exception;
        goto quicken;
    }

    // fload i  =>  local i (one word)
    LOAD1(fload)
    // lload/dload i  =>  locals i, i+1
    CASE(lload) CASE(dload) { sp[0] = locals[U1(1)]; sp[1] = locals[U1(1) + 1]; sp += 2; pc += 2; NEXT(); }
    // lload_<n>, fload_<n>, dload_<n>  =>  locals n, n+1 or local n
#define LOAD2N(op, n) CASE(op) { sp[0] = locals[n]; sp[1] = locals[(n) + 1]; sp += 2; pc += 1; NEXT(); }
    LOAD2N(lload_0, 0) LOAD2N(lload_1, 1) LOAD2N(lload_2, 2) LOAD2N(lload_3, 3)
#define LOAD1N(op, n) CASE(op) { sp[0] = locals[n]; sp += 1; pc += 1; NEXT(); }
    LOAD1N(fload_0, 0) LOAD1N(fload_1, 1) LOAD1N(fload_2, 2) LOAD1N(fload_3, 3)
    LOAD2N(dload_0, 0) LOAD2N(dload_1, 1) LOAD2N(dload_2, 2) LOAD2N(dload_3, 3)

    // Array loads of longs, floats and doubles
    CASE(laload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); int64_t v; memcpy(&v, ELEMENTS(a, int64_t) + i, 8); SET_L(-2, v); pc += 1; NEXT(); }
    CASE(faload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); SET_F(-2, ELEMENTS(a, float)[i]); sp -= 1; pc += 1; NEXT(); }
    CASE(daload) { QORWord a = sp[-2]; int32_t i = I(-1); ARRAY_CHECK(a, i); double v; memcpy(&v, ELEMENTS(a, double) + i, 8); SET_D(-2, v); pc += 1; NEXT(); }

    // Stores of floats, longs and doubles to locals
    STORE1(fstore)
    CASE(lstore) CASE(dstore) { locals[U1(1)] = sp[-2]; locals[U1(1) + 1] = sp[-1]; sp -= 2; pc += 2; NEXT_OR(lload); }
#define STORE2N(op, n) CASE(op) { locals[n] = sp[-2]; locals[(n) + 1] = sp[-1]; sp -= 2; pc += 1; NEXT(); }
    STORE2N(lstore_0, 0) STORE2N(lstore_1, 1) STORE2N(lstore_2, 2) STORE2N(lstore_3, 3)
    STORE1N(fstore_0, 0) STORE1N(fstore_1, 1) STORE1N(fstore_2, 2) STORE1N(fstore_3, 3)
    STORE2N(dstore_0, 0) STORE2N(dstore_1, 1) STORE2N(dstore_2, 2) STORE2N(dstore_3, 3)

    // Array stores of longs, floats and doubles
    CASE(lastore) { QORWord a = sp[-4]; int32_t i = I(-3); ARRAY_CHECK(a, i); int64_t v = L(-2); memcpy(ELEMENTS(a, int64_t) + i, &v, 8); sp -= 4; pc += 1; NEXT(); }
    CASE(fastore) { QORWord a = sp[-3]; int32_t i = I(-2); ARRAY_CHECK(a, i); ELEMENTS(a, float)[i] = F(-1); sp -= 3; pc += 1; NEXT(); }
    CASE(dastore) { QORWord a = sp[-4]; int32_t i = I(-3); ARRAY_CHECK(a, i); double v = D(-2); memcpy(ELEMENTS(a, double) + i, &v, 8); sp -= 4; pc += 1; NEXT(); }

    // The other stack manipulation
    CASE(pop2) { sp -= 2; pc += 1; NEXT(); }
    CASE(dup_x1) { QORWord a = sp[-1], b = sp[-2]; sp[-2] = a; sp[-1] = b; sp[0] = a; sp += 1; pc += 1; NEXT(); }
    CASE(dup_x2) {
        QORWord a = sp[-1], b = sp[-2], c = sp[-3];
        sp[-3] = a; sp[-2] = c; sp[-1] = b; sp[0] = a; sp += 1; pc += 1; NEXT();
    }
    CASE(dup2) { sp[0] = sp[-2]; sp[1] = sp[-1]; sp += 2; pc += 1; NEXT(); }
    CASE(dup2_x1) {
        QORWord a = sp[-1], b = sp[-2], c = sp[-3];
        sp[-3] = b; sp[-2] = a; sp[-1] = c; sp[0] = b; sp[1] = a; sp += 2; pc += 1; NEXT();
    }
    CASE(dup2_x2) {
        QORWord a = sp[-1], b = sp[-2], c = sp[-3], d = sp[-4];
        sp[-4] = b; sp[-3] = a; sp[-2] = d; sp[-1] = c; sp[0] = b; sp[1] = a; sp += 2; pc += 1; NEXT();
    }
    CASE(swap) { QORWord a = sp[-1]; sp[-1] = sp[-2]; sp[-2] = a; pc += 1; NEXT(); }

    // Long, float and double arithmetic, division and remainder
    CASE(ladd) { SET_L(-4, QORjavaLAdd(L(-4), L(-2))); sp -= 2; pc += 1; NEXT(); }
    CASE(fadd) { SET_F(-2, F(-2) + F(-1)); sp -= 1; pc += 1; NEXT(); }
    CASE(dadd) { SET_D(-4, D(-4) + D(-2)); sp -= 2; pc += 1; NEXT(); }
    CASE(lsub) { SET_L(-4, QORjavaLSub(L(-4), L(-2))); sp -= 2; pc += 1; NEXT(); }
    CASE(fsub) { SET_F(-2, F(-2) - F(-1)); sp -= 1; pc += 1; NEXT(); }
    CASE(dsub) { SET_D(-4, D(-4) - D(-2)); sp -= 2; pc += 1; NEXT(); }
    CASE(lmul) { SET_L(-4, QORjavaLMul(L(-4), L(-2))); sp -= 2; pc += 1; NEXT(); }
    CASE(fmul) { SET_F(-2, F(-2) * F(-1)); sp -= 1; pc += 1; NEXT(); }
    CASE(dmul) { SET_D(-4, D(-4) * D(-2)); sp -= 2; pc += 1; NEXT(); }
    CASE(idiv) {
        int32_t r;
        if (!QORjavaIDiv(I(-2), I(-1), &r))
            THROW(QORthrowArithmeticException(ee, "/ by zero"));
        SET_I(-2, r); sp -= 1; pc += 1; NEXT();
    }
    CASE(ldiv) {
        int64_t r;
        if (!QORjavaLDiv(L(-4), L(-2), &r))
            THROW(QORthrowArithmeticException(ee, "/ by zero"));
        SET_L(-4, r); sp -= 2; pc += 1; NEXT();
    }
    CASE(fdiv) { SET_F(-2, fdivIEEE(F(-2), F(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(ddiv) { SET_D(-4, ddivIEEE(D(-4), D(-2))); sp -= 2; pc += 1; NEXT(); }
    CASE(irem) {
        int32_t r;
        if (!QORjavaIRem(I(-2), I(-1), &r))
            THROW(QORthrowArithmeticException(ee, "/ by zero"));
        SET_I(-2, r); sp -= 1; pc += 1; NEXT();
    }
    CASE(lrem) {
        int64_t r;
        if (!QORjavaLRem(L(-4), L(-2), &r))
            THROW(QORthrowArithmeticException(ee, "/ by zero"));
        SET_L(-4, r); sp -= 2; pc += 1; NEXT();
    }
    CASE(frem) { SET_F(-2, QORfloatRemainder(F(-2), F(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(drem) { SET_D(-4, QORdoubleRemainder(D(-4), D(-2))); sp -= 2; pc += 1; NEXT(); }
    CASE(lneg) { SET_L(-2, QORjavaLNeg(L(-2))); pc += 1; NEXT(); }
    CASE(fneg) { SET_F(-1, -F(-1)); pc += 1; NEXT(); }
    CASE(dneg) { SET_D(-2, -D(-2)); pc += 1; NEXT(); }
    CASE(lshl) { SET_L(-3, QORjavaLShl(L(-3), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(lshr) { SET_L(-3, QORjavaLShr(L(-3), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(lushr) { SET_L(-3, QORjavaLUShr(L(-3), I(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(land) { SET_L(-4, L(-4) & L(-2)); sp -= 2; pc += 1; NEXT(); }
    CASE(lor) { SET_L(-4, L(-4) | L(-2)); sp -= 2; pc += 1; NEXT(); }
    CASE(lxor) { SET_L(-4, L(-4) ^ L(-2)); sp -= 2; pc += 1; NEXT(); }

    // ---- Conversions ----

    CASE(i2l) { SET_L(-1, (int64_t)I(-1)); sp += 1; pc += 1; NEXT(); }
    CASE(i2f) { SET_F(-1, (float)I(-1)); pc += 1; NEXT(); }
    CASE(i2d) { SET_D(-1, (double)I(-1)); sp += 1; pc += 1; NEXT(); }
    CASE(l2i) { SET_I(-2, (int32_t)(uint32_t)(uint64_t)L(-2)); sp -= 1; pc += 1; NEXT(); }
    CASE(l2f) { SET_F(-2, (float)L(-2)); sp -= 1; pc += 1; NEXT(); }
    CASE(l2d) { SET_D(-2, (double)L(-2)); pc += 1; NEXT(); }
    CASE(f2i) { SET_I(-1, QORjavaF2I(F(-1))); pc += 1; NEXT(); }
    CASE(f2l) { SET_L(-1, QORjavaF2L(F(-1))); sp += 1; pc += 1; NEXT(); }
    CASE(f2d) { SET_D(-1, (double)F(-1)); sp += 1; pc += 1; NEXT(); }
    CASE(d2i) { SET_I(-2, QORjavaD2I(D(-2))); sp -= 1; pc += 1; NEXT(); }
    CASE(d2l) { SET_L(-2, QORjavaD2L(D(-2))); pc += 1; NEXT(); }
    CASE(d2f) { SET_F(-2, (float)D(-2)); sp -= 1; pc += 1; NEXT(); }
    CASE(i2b) { SET_I(-1, (int8_t)I(-1)); pc += 1; NEXT(); }
    CASE(i2c) { SET_I(-1, (uint16_t)I(-1)); pc += 1; NEXT(); }
    CASE(i2s) { SET_I(-1, (int16_t)I(-1)); pc += 1; NEXT(); }

    // ---- Comparisons ----

    CASE(lcmp) { int64_t a = L(-4), b = L(-2); SET_I(-4, a < b ? -1 : a > b ? 1 : 0); sp -= 3; pc += 1; NEXT(); }
    CASE(fcmpl) { SET_I(-2, QORjavaFCmpL(F(-2), F(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(fcmpg) { SET_I(-2, QORjavaFCmpG(F(-2), F(-1))); sp -= 1; pc += 1; NEXT(); }
    CASE(dcmpl) { SET_I(-4, QORjavaDCmpL(D(-4), D(-2))); sp -= 3; pc += 1; NEXT(); }
    CASE(dcmpg) { SET_I(-4, QORjavaDCmpG(D(-4), D(-2))); sp -= 3; pc += 1; NEXT(); }

    // Other jumps
    // jsr: pushes the address of the next instruction.
    CASE(jsr) {
        sp[0] = (QORWord)(pc + 3); sp += 1;
        branchOffset = S2(1); branchPopped = -1; goto take_jump;
    }
    // ret i: continues at the address in local i; always polls.
    CASE(ret) {
        POLL_AT_BRANCH(sp);
        pc = (const uint8_t*)locals[U1(1)];
        NEXT();
    }
    // tableswitch: (value - low) compared unsigned with (high - low).
    CASE(tableswitch) {
        const uint8_t* t = (const uint8_t*)(((uintptr_t)pc + 4) & ~(uintptr_t)3);
        int32_t def = QORopS4(t), low = QORopS4(t + 4), high = QORopS4(t + 8);
        int32_t v = I(-1);
        sp -= 1;
        uint32_t k = (uint32_t)v - (uint32_t)low;
        branchOffset = k <= (uint32_t)high - (uint32_t)low ? QORopS4(t + 12 + 4 * k) : def;
        branchPopped = 1;
        goto take_jump;
    }
    // lookupswitch: the first pair whose key matches wins, else the default.
    CASE(lookupswitch) {
        const uint8_t* t = (const uint8_t*)(((uintptr_t)pc + 4) & ~(uintptr_t)3);
        int32_t def = QORopS4(t), npairs = QORopS4(t + 4);
        int32_t v = I(-1);
        sp -= 1;
        branchOffset = def;
        for (int32_t k = 0; k < npairs; k++) {
            if (QORopS4(t + 8 + 8 * k) == v) {
                branchOffset = QORopS4(t + 12 + 8 * k);
                break;
            }
        }
        branchPopped = 1;
        goto take_jump;
    }

    // ---- Returns ----

    CASE(ireturn) CASE(freturn) CASE(areturn) { goto do_return; }
    CASE(lreturn) CASE(dreturn) { goto do_return; }
    CASE(return) { goto do_return; }

    // ---- Constant-pool instructions in their standard form ----

    CASE(ldc2_w) CASE(getstatic) CASE(putstatic) CASE(getfield) CASE(putfield) CASE(invokevirtual)
    CASE(invokespecial) CASE(invokestatic) CASE(invokeinterface) CASE(new) CASE(anewarray) CASE(checkcast)
    CASE(instanceof) CASE(multianewarray) { goto quicken; }

    // ---- Objects and arrays ----

    // newarray t: ..., count  =>  ..., array
    CASE(newarray) {
        int32_t n = I(-1);
        if (n < 0)
            THROW(QORthrowNegativeArraySizeException(ee, nullptr));
        int type = U1(1);  // read before SAVE_STATE, which poisons pc in debug builds
        QORClassBlock* ac = QORinterpBasicArrayClass(type);
        if (ac == nullptr)
            THROW(QORinterpServiceMissing(ee, "QORbasicTypeArrayClassblocks"));
        QORArrayObject* arr;
        PROTECT(arr = QORgcNewBasicArray(ee, type, ac, n));
        if (arr == nullptr)
            THROW(QORthrowOutOfMemoryError(ee, "%C", ac));
        sp[-1] = (QORWord)arr; pc += 2; NEXT();
    }
    // arraylength: ..., array  =>  ..., length
    CASE(arraylength) { QORWord a = sp[-1]; NULL_CHECK(a); SET_I(-1, QORarrayLength((QORArrayObject*)a)); pc += 1; NEXT(); }
    // athrow: ..., exception  =>  unwinds
    CASE(athrow) {
        QORWord x = sp[-1];
        NULL_CHECK(x);
        SAVE_STATE();
        ee->throwing = 1;
        ee->pendingExceptionCell->ref = x;
        ee->exceptionPending = 1;
        goto exception;
    }
    CASE(monitorenter) {
        QORWord o = sp[-1];
        NULL_CHECK(o);
        int r;
        PROTECT(r = QORinterpLockObject(ee, (QORObjectCell*)&frame->topOfStack[-1]));
        if (r == 0)
            THROW(QORthrowOutOfMemoryError(ee, nullptr));
        if (r < 0) { SAVE_STATE(); goto exception; }
        sp -= 1; pc += 1; NEXT();
    }
    CASE(monitorexit) {
        QORWord o = sp[-1];
        NULL_CHECK(o);
        int r;
        PROTECT(r = QORinterpUnlockObject(ee, (QORObjectCell*)&frame->topOfStack[-1]));
        if (r == 0)
            THROW(QORthrowIllegalMonitorStateException(ee, "current thread not owner"));
        if (r < 0) { SAVE_STATE(); goto exception; }
        sp -= 1; pc += 1; NEXT();
    }
    // wide: 16-bit local index forms and iinc with a 16-bit increment.
    CASE(wide) {
        unsigned op = U1(1), n = U2(2);
        switch (op) {
        case QOR_OPC_iload: case QOR_OPC_fload: case QOR_OPC_aload: sp[0] = locals[n]; sp += 1; break;
        case QOR_OPC_lload: case QOR_OPC_dload: sp[0] = locals[n]; sp[1] = locals[n + 1]; sp += 2; break;
        case QOR_OPC_istore: case QOR_OPC_fstore: case QOR_OPC_astore: locals[n] = sp[-1]; sp -= 1; break;
        case QOR_OPC_lstore: case QOR_OPC_dstore: locals[n] = sp[-2]; locals[n + 1] = sp[-1]; sp -= 2; break;
        case QOR_OPC_iinc:
            QORslotSetInt(&locals[n], QORjavaIAdd(QORslotGetInt(&locals[n]), S2(4)));
            pc += 6;
            NEXT();
        case QOR_OPC_ret:
            POLL_AT_BRANCH(sp);
            pc = (const uint8_t*)locals[n];
            NEXT();
        default:
            THROW(throwIllegalInstruction(ee, frame));
        }
        pc += 4; NEXT();
    }
    CASE(ifnull) IFREF1(v == 0)
    CASE(ifnonnull) IFREF1(v != 0)
    CASE(goto_w) { BRANCH(S4(1), 0); }
    CASE(jsr_w) {
        sp[0] = (QORWord)(pc + 5); sp += 1;
        branchOffset = S4(1); branchPopped = -1; goto take_jump;
    }

    // ---- Quick instructions ----

    CASE(breakpoint) { pc += 1; NEXT(); }
    // aldc_ind_quick i: the object in the cell the entry points to.
    CASE(aldc_ind_quick) { sp[0] = ((QORObjectCell*)cp->entries[U1(1)])->ref; sp += 1; pc += 2; NEXT(); }
    CASE(aldc_ind_w_quick) { sp[0] = ((QORObjectCell*)cp->entries[U2(1)])->ref; sp += 1; pc += 3; NEXT(); }
    CASE(invokestatic_quick) { methodCell = (QORMethodBlock*)cp->entries[U2(1)]; goto invoke_method; }
    CASE(invokestatic_checkinit_quick) {
        methodCell = (QORMethodBlock*)cp->entries[U2(1)];
        initClass = QORmethodGetClassBlock(methodCell);
        if (!classReady(ee, initClass))
            goto init_barrier;
        goto invoke_method;
    }
    // The virtual forms with method-table index and argument size operands.
    CASE(invokevirtual_quick) CASE(vinvokevirtual_quick) CASE(ainvokevirtual_quick)
    CASE(invokevirtualobject_quick) CASE(dinvokevirtual_quick) {
        const uint8_t* ops = orderedOperands(pc);
        unsigned index = ops[1], args = ops[2];
        QORWord recv = sp[-(int)args];
        NULL_CHECK(recv);
        methodCell = QORobjectClass((QORObjectHeader*)recv)->methodTable[index];
        recordHint(QORinterpVirtualHints, QOR_INTERP_VIRTUAL_HINTS - 1, pc, methodCell);
        goto invoke_method;
    }
    // getfield_quick / agetfield_quick: the word at the offset operand.
#define GETFIELD_QUICK(op)                                             \
    CASE(op) {                                                         \
        const uint8_t* ops = orderedOperands(pc);                      \
        QORWord o = sp[-1]; NULL_CHECK(o);                             \
        sp[-1] = ((QORWord*)o)[ops[1]]; pc += 3; NEXT();               \
    }
    GETFIELD_QUICK(getfield_quick) GETFIELD_QUICK(agetfield_quick)
    CASE(invokevirtual_quick_w) {
        const uint8_t* ops = orderedOperands(pc);
        QORMethodBlock* resolved = (QORMethodBlock*)cp->entries[QORopU2(ops + 1)];
        QORWord recv = sp[-(int)resolved->argsSize];
        NULL_CHECK(recv);
        // A method without a method-table slot cannot be overridden.
        methodCell = resolved->methodTableIndex == 0xFFFF
                         ? resolved
                         : QORobjectClass((QORObjectHeader*)recv)->methodTable[resolved->methodTableIndex];
        recordHint(QORinterpVirtualHints, QOR_INTERP_VIRTUAL_HINTS - 1, pc, methodCell);
        goto invoke_method;
    }
    CASE(putfield_quick) {
        const uint8_t* ops = orderedOperands(pc);
        QORWord o = sp[-2]; NULL_CHECK(o);
        ((QORWord*)o)[ops[1]] = sp[-1]; sp -= 2; pc += 3; NEXT();
    }
    CASE(invokenonvirtual_quick) {
        const uint8_t* ops = orderedOperands(pc);
        methodCell = (QORMethodBlock*)cp->entries[QORopU2(ops + 1)];
        NULL_CHECK(sp[-(int)methodCell->argsSize]);
        goto invoke_method;
    }
    CASE(invokesuper_quick) {
        const uint8_t* ops = orderedOperands(pc);
        QORClassBlock* super = QORclassSuper(QORmethodGetClassBlock(frame->method));
        methodCell = super->methodTable[QORopU2(ops + 1)];
        NULL_CHECK(sp[-(int)methodCell->argsSize]);
        goto invoke_method;
    }
    // invokeignored_quick n, check: pops n words; null check of the first.
    CASE(invokeignored_quick) {
        const uint8_t* ops = orderedOperands(pc);
        unsigned n = ops[1];
        if (ops[2] != 0)
            NULL_CHECK(sp[-(int)n]);
        sp -= n; pc += 3; NEXT();
    }
    CASE(getfield2_quick) {
        const uint8_t* ops = orderedOperands(pc);
        QORWord o = sp[-1]; NULL_CHECK(o);
        QORWord* f = (QORWord*)o + ops[1];
        sp[-1] = f[0]; sp[0] = f[1]; sp += 1; pc += 3; NEXT();
    }
    CASE(checkcast_quick) {
        QORWord o = sp[-1];
        if (o != 0) {
            QORClassBlock* target = (QORClassBlock*)cp->entries[U2(1)];
            QORClassBlock* oc = QORobjectClass((QORObjectHeader*)o);
            if (oc != target) {
                int ok;
                PROTECT(ok = QORinterpIsAssignable(ee, oc, target));
                if (!ok) {
                    if (!ee->exceptionPending)
                        THROW(QORthrowClassCastException(ee, "%C", oc));
                    SAVE_STATE();
                    goto exception;
                }
            }
        }
        pc += 3; NEXT();
    }
    CASE(instanceof_quick) {
        QORWord o = sp[-1];
        int r = 0;
        if (o != 0) {
            QORClassBlock* target = (QORClassBlock*)cp->entries[U2(1)];
            QORClassBlock* oc = QORobjectClass((QORObjectHeader*)o);
            r = 1;
            if (oc != target) {
                PROTECT(r = QORinterpIsAssignable(ee, oc, target));
                if (ee->exceptionPending) { SAVE_STATE(); goto exception; }
            }
        }
        SET_I(-1, r); pc += 3; NEXT();
    }
    CASE(nonnull_quick) { NULL_CHECK(sp[-1]); sp -= 1; pc += 1; NEXT(); }
    CASE(putfield2_quick) {
        const uint8_t* ops = orderedOperands(pc);
        QORWord o = sp[-3]; NULL_CHECK(o);
        QORWord* f = (QORWord*)o + ops[1];
        f[0] = sp[-2]; f[1] = sp[-1]; sp -= 3; pc += 3; NEXT();
    }
    CASE(invokeinterface_quick) {
        QORMethodBlock* imb = (QORMethodBlock*)cp->entries[U2(1)];
        QORWord recv = sp[-(int)imb->argsSize];
        NULL_CHECK(recv);
        QORClassBlock* rc = QORobjectClass((QORObjectHeader*)recv);
        bool canRewrite = frame->type == QOR_FRAME_JAVA && !QORclassIsPreloaded(QORmethodGetClassBlock(frame->method));
        int32_t slot = interfaceSlot(rc, imb, (uint8_t*)pc + 3, canRewrite);
        if (slot < 0) {
            if (!isObjectMethod(imb))
                THROW(QORthrowIncompatibleClassChangeError(ee, "class %C does not implement interface %C", rc,
                                                           QORmethodGetClassBlock(imb)));
            slot = imb->methodTableIndex;
        }
        methodCell = rc->methodTable[slot];
        recordHint(QORinterpInterfaceHints, QOR_INTERP_INTERFACE_HINTS - 1, pc, methodCell);
        goto invoke_method;
    }
    // aldc_quick / ldc_quick i: the entry's word.
    CASE(aldc_quick) CASE(ldc_quick) { sp[0] = cp->entries[U1(1)]; sp += 1; pc += 2; NEXT(); }
    // exittransition: the method started from a transition frame returned.
    CASE(exittransition) {
        if (frame == entryFrame) {
            SAVE_STATE();
            return;
        }
        goto exit_transition;
    }
    CASE(aldc_w_quick) CASE(ldc_w_quick) { sp[0] = cp->entries[U2(1)]; sp += 1; pc += 3; NEXT(); }
    CASE(aputfield_quick) {
        const uint8_t* ops = orderedOperands(pc);
        QORWord o = sp[-2]; NULL_CHECK(o);
        QORWord* slot = (QORWord*)o + ops[1];
        cardMark(slot);
        *slot = sp[-1]; sp -= 2; pc += 3; NEXT();
    }
    CASE(getfield_quick_w) {
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];
        QORWord o = sp[-1]; NULL_CHECK(o);
        QORWord* f = (QORWord*)o + fb->offset;
        uint32_t type = fb->memberID & 0xFFFF;
        if (type == QOR_TERSE_J || type == QOR_TERSE_D) {
            load2Volatile(f, sp - 1, (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0);
            sp += 1;
        } else {
            sp[-1] = __atomic_load_n(f, __ATOMIC_ACQUIRE);
        }
        pc += 3; NEXT();
    }
    CASE(ldc2_w_quick) { sp[0] = cp->entries[U2(1)]; sp[1] = cp->entries[U2(1) + 1]; sp += 2; pc += 3; NEXT(); }

    // Static fields: words of the class's statics at the field block's offset.
#define GETSTATIC_QUICK(op)                                                                   \
    CASE(op) {                                                                                \
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];                               \
        sp[0] = QORfieldGetClassBlock(fb)->statics[fb->offset]; sp += 1; pc += 3; NEXT();     \
    }
    GETSTATIC_QUICK(agetstatic_quick) GETSTATIC_QUICK(getstatic_quick)
    CASE(getstatic2_quick) {
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];
        QORWord* s = QORfieldGetClassBlock(fb)->statics + fb->offset;
        load2Volatile(s, sp, (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0);
        sp += 2; pc += 3; NEXT();
    }
#define PUTSTATIC_QUICK(op)                                                                   \
    CASE(op) {                                                                                \
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];                               \
        QORfieldGetClassBlock(fb)->statics[fb->offset] = sp[-1]; sp -= 1; pc += 3; NEXT();    \
    }
    PUTSTATIC_QUICK(aputstatic_quick) PUTSTATIC_QUICK(putstatic_quick)
    CASE(putstatic2_quick) {
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];
        QORWord* s = QORfieldGetClassBlock(fb)->statics + fb->offset;
        store2Volatile(s, sp - 2, (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0);
        sp -= 2; pc += 3; NEXT();
    }
    // The checkinit forms test the class's init word on every execution.
    CASE(agetstatic_checkinit_quick) CASE(getstatic_checkinit_quick) CASE(getstatic2_checkinit_quick)
    CASE(aputstatic_checkinit_quick) CASE(putstatic_checkinit_quick) CASE(putstatic2_checkinit_quick) {
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];
        initClass = QORfieldGetClassBlock(fb);
        if (!classReady(ee, initClass))
            goto init_barrier;
        QORWord* s = initClass->statics + fb->offset;
        bool vol = (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
        switch (*pc) {
        case QOR_OPC_agetstatic_checkinit_quick: case QOR_OPC_getstatic_checkinit_quick:
            sp[0] = s[0]; sp += 1; break;
        case QOR_OPC_getstatic2_checkinit_quick:
            load2Volatile(s, sp, vol); sp += 2; break;
        case QOR_OPC_aputstatic_checkinit_quick: case QOR_OPC_putstatic_checkinit_quick:
            s[0] = sp[-1]; sp -= 1; break;
        default:
            store2Volatile(s, sp - 2, vol); sp -= 2; break;
        }
        pc += 3; NEXT();
    }
    CASE(putfield_quick_w) {
        QORFieldBlock* fb = (QORFieldBlock*)cp->entries[U2(1)];
        uint32_t type = fb->memberID & 0xFFFF;
        if (type == QOR_TERSE_J || type == QOR_TERSE_D) {
            QORWord o = sp[-3]; NULL_CHECK(o);
            QORWord* f = (QORWord*)o + fb->offset;
            store2Volatile(f, sp - 2, (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0);
            sp -= 3;
        } else {
            QORWord o = sp[-2]; NULL_CHECK(o);
            QORWord* f = (QORWord*)o + fb->offset;
            if (type >= QOR_TERSE_OBJECT)
                cardMark(f);
            __atomic_store_n(f, sp[-1], __ATOMIC_RELEASE);
            sp -= 2;
        }
        pc += 3; NEXT();
    }
    CASE(new_checkinit_quick) CASE(new_quick) {
        QORClassBlock* cb = (QORClassBlock*)cp->entries[U2(1)];
        if (*pc == QOR_OPC_new_checkinit_quick && !classReady(ee, cb)) {
            initClass = cb;
            goto init_barrier;
        }
        QORObjectHeader* o;
        PROTECT(o = QORgcNewInstance(ee, cb));
        if (o == nullptr)
            THROW(QORthrowOutOfMemoryError(ee, "%C", cb));
        sp[0] = (QORWord)o; sp += 1; pc += 3; NEXT();
    }
    CASE(anewarray_quick) {
        QORClassBlock* elem = (QORClassBlock*)cp->entries[U2(1)];
        int32_t n = I(-1);
        if (n < 0)
            THROW(QORthrowNegativeArraySizeException(ee, nullptr));
        QORClassBlock* ac;
        PROTECT_GC_SAFE(ac = QORinterpGetArrayClass(ee, elem));
        if (ac == nullptr)
            goto exception;
        QORArrayObject* arr;
        PROTECT(arr = QORgcNewBasicArray(ee, QOR_BASIC_CLASS, ac, n));
        if (arr == nullptr)
            THROW(QORthrowOutOfMemoryError(ee, "%C", ac));
        sp[-1] = (QORWord)arr; pc += 3; NEXT();
    }
    // multianewarray_quick i, d: ..., count1 .. countd  =>  ..., array
    CASE(multianewarray_quick) {
        QORClassBlock* ac = (QORClassBlock*)cp->entries[U2(1)];
        int dims = U1(3);
        QORWord* sizes = sp - dims;
        int used = dims;
        for (int k = 0; k < dims; k++) {
            if (QORslotGetInt(&sizes[k]) < 0)
                THROW(QORthrowNegativeArraySizeException(ee, nullptr));
        }
        for (int k = 0; k < dims - 1; k++) {
            if (QORslotGetInt(&sizes[k]) == 0) {
                used = k + 1;
                break;
            }
        }
        QORObjectHeader* arr;
        PROTECT_GC_SAFE(arr = QORinterpMultiANewArray(ee, ac, used, sizes));
        if (arr == nullptr)
            goto exception;
        sp -= dims;
        sp[0] = (QORWord)arr; sp += 1; pc += 4; NEXT();
    }

    // ---- Opcodes no instruction uses: VerifyError at the instruction ----

    CASE(xxxunusedxxx1) CASE(exitinterpreter_250) CASE(exitinterpreter_251) CASE(unused_252) CASE(unused_253)
    CASE(impdep1) CASE(impdep2) { THROW(throwIllegalInstruction(ee, frame)); }

#if QOR_INTERP_CACHED
    // ---- Cached states (see QOR_INTERP_CACHED) --------------------------------------------

    // Writes the cached words back and runs the instruction at pc as usual.
spill1:
    sp[0] = (QORWord)ta; sp += 1; NEXT();
spill2:
    sp[0] = (QORWord)ta; sp[1] = (QORWord)tb; sp += 2; NEXT();

    // A taken branch of a cached handler, which has popped `popped` stack
    // words: charges the cost and jumps, unless the cost runs out or a
    // backward branch must poll; then the branch runs again from spillTo.
    // Both rare cases share one test, so that a taken backward branch runs
    // straight through, with no jump to the poll and back.
#define CACHED_BRANCH(offset, popped, spillTo)                                  \
    do {                                                                        \
        const int32_t off_ = (offset);                                          \
        QORMethodBlock* const mb_ = frame->method;                              \
        const int32_t cost_ = (int32_t)mb_->invokeCost - bcost;                 \
        if (__builtin_expect((cost_ <= 0) | ((off_ <= 0) & POLL_DUE()), 0))     \
            goto spillTo;                                                       \
        if (costCounted(mb_))                                                   \
            mb_->invokeCost = (uint16_t)cost_;                                  \
        sp -= (popped);                                                         \
        pc += off_;                                                             \
        NEXT();                                                                 \
    } while (0)

    // Int loads and constants: the first state goes to the second; the
    // second writes the lower of its two values to the stack and stays.
#define CACHED_PUSHES(X)                                                                     \
    X(iload, locals[U1(1)], 2) X(iload_0, locals[0], 1) X(iload_1, locals[1], 1)             \
    X(iload_2, locals[2], 1) X(iload_3, locals[3], 1) X(iconst_m1, -1, 1) X(iconst_0, 0, 1)  \
    X(iconst_1, 1, 1) X(iconst_2, 2, 1) X(iconst_3, 3, 1) X(iconst_4, 4, 1) X(iconst_5, 5, 1) \
    X(bipush, S1(1), 2) X(sipush, S2(1), 3) X(ldc_quick, cp->entries[U1(1)], 2)              \
    X(ldc_w_quick, cp->entries[U2(1)], 3)
#define C1_PUSH(op, v, len) C1_##op: { tb = (uint32_t)(v); pc += (len); NEXT2(); }
#define C2_PUSH(op, v, len) C2_##op: { sp[0] = (QORWord)ta; sp += 1; ta = tb; tb = (uint32_t)(v); pc += (len); NEXT2(); }
    CACHED_PUSHES(C1_PUSH)
    CACHED_PUSHES(C2_PUSH)

    // Int arithmetic a op b: the first state takes a from the stack.
#define CACHED_ARITH(X)                                                              \
    X(iadd, QORjavaIAdd(a, b)) X(isub, QORjavaISub(a, b)) X(imul, QORjavaIMul(a, b)) \
    X(iand, a & b) X(ior, a | b) X(ixor, a ^ b) X(ishl, QORjavaIShl(a, b))           \
    X(ishr, QORjavaIShr(a, b)) X(iushr, QORjavaIUShr(a, b))
#define C1_ARITH(op, expr) C1_##op: { int32_t a = I(-1), b = (int32_t)ta; ta = (uint32_t)(expr); sp -= 1; pc += 1; NEXT1(); }
#define C2_ARITH(op, expr) C2_##op: { int32_t a = (int32_t)ta, b = (int32_t)tb; ta = (uint32_t)(expr); pc += 1; NEXT1(); }
    CACHED_ARITH(C1_ARITH)
    CACHED_ARITH(C2_ARITH)
    // Division by zero throws from the usual handler.
#define CACHED_DIVISION(X) X(idiv, QORjavaIDiv) X(irem, QORjavaIRem)
#define C1_DIVISION(op, fn)                                                     \
    C1_##op: {                                                                  \
        int32_t r;                                                              \
        if (!fn(I(-1), (int32_t)ta, &r))                                        \
            goto spill1;                                                        \
        ta = (uint32_t)(r); sp -= 1; pc += 1; NEXT1();                          \
    }
#define C2_DIVISION(op, fn)                                                     \
    C2_##op: {                                                                  \
        int32_t r;                                                              \
        if (!fn((int32_t)ta, (int32_t)tb, &r))                                  \
            goto spill2;                                                        \
        ta = (uint32_t)(r); pc += 1; NEXT1();                                   \
    }
    CACHED_DIVISION(C1_DIVISION)
    CACHED_DIVISION(C2_DIVISION)

    // iinc leaves the operand stack, and so the state, as it is.
    C1_iinc: { QORslotSetInt(&locals[U1(1)], QORjavaIAdd(QORslotGetInt(&locals[U1(1)]), S1(2))); pc += 3; NEXT1(); }
    C2_iinc: { QORslotSetInt(&locals[U1(1)], QORjavaIAdd(QORslotGetInt(&locals[U1(1)]), S1(2))); pc += 3; NEXT2(); }

    // if_icmp<cond>: the first state takes a from the stack. The taken side
    // is laid out first (a loop's backward branch is taken every round but
    // the last).
#define CACHED_COMPARES(X)                                                             \
    X(if_icmpeq, a == b) X(if_icmpne, a != b) X(if_icmplt, a < b) X(if_icmpge, a >= b) \
    X(if_icmpgt, a > b) X(if_icmple, a <= b)
#define C1_COMPARE(op, cond)                                                    \
    C1_##op: {                                                                  \
        int32_t a = I(-1), b = (int32_t)ta;                                     \
        if (__builtin_expect(cond, 1)) CACHED_BRANCH(S2(1), 1, spill1);         \
        sp -= 1; pc += 3; NEXT();                                               \
    }
#define C2_COMPARE(op, cond)                                                    \
    C2_##op: {                                                                  \
        int32_t a = (int32_t)ta, b = (int32_t)tb;                               \
        if (__builtin_expect(cond, 1)) CACHED_BRANCH(S2(1), 0, spill2);         \
        pc += 3; NEXT();                                                        \
    }
    CACHED_COMPARES(C1_COMPARE)
    CACHED_COMPARES(C2_COMPARE)

    // if<cond> on the cached int.
#define C1_IF(op, cond)                                                         \
    C1_##op: {                                                                  \
        int32_t v = (int32_t)ta;                                                \
        if (__builtin_expect(cond, 1)) CACHED_BRANCH(S2(1), 0, spill1);         \
        pc += 3; NEXT();                                                        \
    }
    C1_IF(ifeq, v == 0) C1_IF(ifne, v != 0) C1_IF(iflt, v < 0)
    C1_IF(ifge, v >= 0) C1_IF(ifgt, v > 0) C1_IF(ifle, v <= 0)

    // One-operand instructions on the cached int.
    C1_ineg: { ta = (uint32_t)(QORjavaINeg((int32_t)ta)); pc += 1; NEXT1(); }
    C1_i2b: { ta = (uint32_t)((int8_t)(int32_t)ta); pc += 1; NEXT1(); }
    C1_i2c: { ta = (uint32_t)((uint16_t)(int32_t)ta); pc += 1; NEXT1(); }
    C1_i2s: { ta = (uint32_t)((int16_t)(int32_t)ta); pc += 1; NEXT1(); }
    C1_i2l: { SET_L(0, (int64_t)(int32_t)ta); sp += 2; pc += 1; NEXT(); }
    // Long shifts by the cached count.
    C1_lshl: { SET_L(-2, QORjavaLShl(L(-2), (int32_t)ta)); pc += 1; NEXT(); }
    C1_lshr: { SET_L(-2, QORjavaLShr(L(-2), (int32_t)ta)); pc += 1; NEXT(); }
    C1_lushr: { SET_L(-2, QORjavaLUShr(L(-2), (int32_t)ta)); pc += 1; NEXT(); }

    // Int stores of the cached int; with an iload of the same local next,
    // the int stays cached and that load is skipped (iloadLength).
#define C1_ISTORE(op, n, len)                                                   \
    C1_##op: {                                                                  \
        const unsigned n_ = (n);                                                \
        locals[n_] = (QORWord)ta;                                               \
        const unsigned k_ = iloadLength(pc + (len), n_);                        \
        if (k_ != 0) { pc += (len) + k_; NEXT1(); }                             \
        pc += (len); NEXT();                                                    \
    }
    C1_ISTORE(istore, U1(1), 2) C1_ISTORE(istore_0, 0, 1) C1_ISTORE(istore_1, 1, 1)
    C1_ISTORE(istore_2, 2, 1) C1_ISTORE(istore_3, 3, 1)

    // Array loads with the index cached (the array on the stack): a null
    // array or an index out of bounds throws from the usual handler.
#define CACHED_CHECK(arrWord, idx, spillTo)                                                            \
    do {                                                                                               \
        if ((arrWord) == 0 || (uint32_t)(idx) >= (uint32_t)QORarrayLength((QORArrayObject*)(arrWord))) \
            goto spillTo;                                                                              \
    } while (0)
#define C1_ARRAY_LOAD(op, type)                                                 \
    C1_##op: {                                                                  \
        QORWord a = sp[-1]; uint32_t i = ta;                                    \
        CACHED_CHECK(a, i, spill1);                                             \
        ta = (uint32_t)(ELEMENTS(a, type)[i]); sp -= 1; pc += 1; NEXT1();       \
    }
    C1_ARRAY_LOAD(iaload, int32_t) C1_ARRAY_LOAD(baload, int8_t)
    C1_ARRAY_LOAD(caload, uint16_t) C1_ARRAY_LOAD(saload, int16_t)
    C1_aaload: {
        QORWord a = sp[-1]; uint32_t i = ta;
        CACHED_CHECK(a, i, spill1);
        sp[-1] = ELEMENTS(a, QORWord)[i]; pc += 1; NEXT();
    }
    // Array stores with index and value cached (the array on the stack).
#define C2_ARRAY_STORE(op, type)                                                \
    C2_##op: {                                                                  \
        QORWord a = sp[-1]; uint32_t i = ta;                                    \
        CACHED_CHECK(a, i, spill2);                                             \
        ELEMENTS(a, type)[i] = (type)(int32_t)tb; sp -= 1; pc += 1; NEXT();     \
    }
    C2_ARRAY_STORE(iastore, int32_t) C2_ARRAY_STORE(bastore, int8_t)
    C2_ARRAY_STORE(castore, uint16_t) C2_ARRAY_STORE(sastore, int16_t)

    // putfield_quick of the cached int (the object on the stack).
    C1_putfield_quick: {
        const uint8_t* ops = orderedOperands(pc);
        QORWord o = sp[-1];
        if (o == 0)
            goto spill1;
        ((QORWord*)o)[ops[1]] = (QORWord)ta; sp -= 1; pc += 3; NEXT();
    }
#endif

#if !QOR_COMPUTED_GOTO
    }
#endif
    QOR_CHECK_MSG(false, "interpreter handler fell through");

    // ---- Shared tails ---------------------------------------------------------------------

    // Start the method in methodCell from the current frame, a transition
    // frame; pc is at its entry stub (START_METHOD).
start_method:
    entryPool[1] = (QORWord)methodCell;
    cp = (QORConstantPool*)entryPool;
    locals = nullptr;
    sp = frame->topOfStack;
    NEXT();

    // A taken if, goto or goto_w whose method's cost ran out (pc at the
    // branch, operands popped): on-stack replacement, else the jump.
branch_cost_out:
    if (bcost != 0) {
        frame->method->invokeCost = 0;
        if (tryOnStackReplacement(ee, stack, frame, pc, sp, branchOffset, branchPopped, &methodCell, &ccm))
            goto compiled_result;
    }
    // A jump without cost (jsr, the switches): a backward one polls first.
take_jump:
    if (branchOffset <= 0)
        POLL_AT_BRANCH(sp + branchPopped);
    pc += branchOffset;
    NEXT();

    // Common invocation: methodCell is the target, its arguments are the top
    // words of the current frame, pc is at the invoke instruction.
invoke_method: {
    setFramePC(frame, pc);
    frame->topOfStack = sp;
    QORMethodBlock* target = methodCell;
    unsigned kind = QORmethodInvoker(target);
#if QOR_TARGET_ARM
    // A Java callee, by far the most common, runs on into invoke_java: a
    // jump through the switch's branch table to another code page would
    // cost qemu-arm a block lookup on every call.
    if (__builtin_expect(kind == QOR_INVOKER_JAVA || kind == QOR_INVOKER_SYNC_JAVA, 1))
        goto invoke_java;
#endif
    switch (kind) {
    case QOR_INVOKER_JAVA:
    case QOR_INVOKER_SYNC_JAVA:
        goto invoke_java;
    case QOR_INVOKER_QNI:
        goto invoke_qni;
    case QOR_INVOKER_JNI:
    case QOR_INVOKER_SYNC_JNI: {
        int ok;
        PROTECT(ok = QORinterpInvokeJNI(ee, target));
        if (!ok)
            goto exception;
        pc += invokeLength(pc);
        NEXT();
    }
    case QOR_INVOKER_NATIVE_UNBOUND: {
        int ok;
        PROTECT_GC_SAFE(ok = QORinterpBindNative(ee, target));
        if (!ok)
            goto exception;
        goto invoke_method;
    }
    default:
        THROW(throwForInvoker(ee, target, kind));
    }
}

    // A Java method: compiled code when it has some, else an interpreted
    // frame (pc and stack top of the caller are saved).
invoke_java: {
    QORMethodBlock* target = methodCell;
    if (target->compiledStart != 0)
        goto invoke_compiled;
    int32_t cost = (int32_t)target->invokeCost - QORglobals.jit.icost;
    if (cost <= 0) {
        target->invokeCost = 0;
        PROTECT_GC_SAFE((void)QORcompiler.compileMethod(ee, target));
        if (target->compiledStart != 0)
            goto invoke_compiled;
    } else if (cost != (int32_t)target->invokeCost && costCounted(target)) {
        target->invokeCost = (uint16_t)cost;
    }
    QORJavaFrame* nf = QORinterpPushJavaFrame(ee, stack, frame, target, sp);
    if (nf == nullptr)
        goto exception;
    frame = &nf->header;
    locals = nf->locals;
    cp = nf->constantPool;
    pc = nf->pc;
    sp = nf->header.topOfStack;
    POLL_AT_ENTRY();
    NEXT();
}

invoke_qni: {
    QORMethodBlock* target = methodCell;
    QORWord* args = sp - target->argsSize;
    int r;
    PROTECT(r = callQNI(ee, target, args, &methodCell));
    if (r >= 0 && r <= 2) {
        unsigned expected = QORinterpResultWords(target);
        if ((unsigned)r != expected)
            PROTECT(QORconsolePrintf("ERROR! Bad return type of fast native %C.%M: %d result words, %d expected\n",
                                     QORmethodGetClassBlock(target), target, r, (int)expected));
        sp = args + r;
        pc += invokeLength(pc);
        NEXT();
    }
    if (r == QOR_QNI_EXCEPTION)
        goto exception;
    if (r == QOR_QNI_TRANSITION) {
        frame->topOfStack = args;
        frame = stack->currentFrame;
        ((QORTransitionFrame*)frame)->resumeAfterInvoke = 1;
        START_METHOD((QORmethodAccess(methodCell) & QOR_METHOD_ACC_STATIC) != 0, 0);
    }
    QOR_ASSERT_MSG(r == QOR_QNI_REINVOKE, "fast native returned an unknown result code");
    sp = args + methodCell->argsSize;
    goto invoke_method;
}

invoke_compiled:
    SAVE_STATE();
    ccm = QORcompiler.invokeCompiledFromInterpreter(ee, frame, &methodCell);
    goto compiled_result;

    // The result code of a transition to compiled code.
compiled_result:
    for (;;) {
        frame = stack->currentFrame;
        switch (ccm) {
        case QOR_CCM_RETURNED:
            LOAD_FRAME();
            pc += invokeLength(pc);
            NEXT();
        case QOR_CCM_INVOKE_INTERPRETED:
            LOAD_FRAME();
            goto invoke_method;
        case QOR_CCM_RUN_FROM_TRANSITION:
            ((QORTransitionFrame*)frame)->resumeAfterInvoke = 1;
            START_METHOD((QORmethodAccess(methodCell) & QOR_METHOD_ACC_STATIC) != 0, 0);
        case QOR_CCM_EXCEPTION:
            goto exception;
        default:
            ccm = QORcompiler.invokeCompiledFromInterpreter(ee, frame, &methodCell);
            break;
        }
    }

    // Return: pc at the return instruction, its result words on top.
do_return: {
    POLL_AT_RETURN();
    const unsigned resultWords = returnWords(*pc);
    QORJavaFrame* jf = (QORJavaFrame*)frame;
    QORFrame* caller = QORframePrev(frame);
    QORWord* dst = caller->topOfStack;
    // The caller's result area may overlap this frame's header (a callee
    // with fewer locals than result words), so the frame is popped first.
    QORWord result0 = resultWords > 0 ? sp[-(int)resultWords] : 0;
    QORWord result1 = resultWords > 1 ? sp[-1] : 0;
    if (jf->syncObject != 0 && QORmethodInvoker(frame->method) == QOR_INVOKER_SYNC_JAVA) {
        QORWord* resultTop = sp - 1;
        const bool keepResult = *pc == QOR_OPC_areturn;
        sp = operandBase(frame);
        SAVE_STATE();
        if (!QORinterpExitMethodMonitor(ee, jf, resultTop, keepResult)) {
            frame = stack->currentFrame;
            goto exception;
        }
        RELOAD_STATE();
        result0 = resultWords > 0 ? resultTop[1 - (int)resultWords] : 0;
    }
    jf->pc = pc;
    popFrame(stack, frame, caller);
    if (resultWords > 0)
        dst[0] = result0;
    if (resultWords > 1)
        dst[1] = result1;
    caller->topOfStack = dst + resultWords;
    frame = caller;
    if (frame->type == QOR_FRAME_COMPILED) {
        methodCell = frame->method;
        ccm = QORcompiler.resumeCompiledFromInterpreter(ee, frame, &methodCell, 0);
        goto compiled_result;
    }
    LOAD_FRAME();
    pc += invokeLength(pc);
    NEXT();
}

    // exittransition on a transition frame pushed inside this activation.
exit_transition: {
    QORTransitionFrame* tf = (QORTransitionFrame*)frame;
    unsigned n = QORinterpResultWords(frame->method);
    QORFrame* below = QORframePrev(frame);
    QORWord* dst = below->topOfStack;
    QORWord result0 = n > 0 ? sp[-(int)n] : 0;
    QORWord result1 = n > 1 ? sp[-1] : 0;
    QORWord resume = tf->resumeAfterInvoke;
    setFramePC(frame, pc);
    frame->topOfStack = sp;
    QORframePop(stack);
    // The result goes where the transition frame's header was.
    if (n > 0)
        dst[0] = result0;
    if (n > 1)
        dst[1] = result1;
    below->topOfStack = dst + n;
    frame = below;
    if (frame->type == QOR_FRAME_COMPILED) {
        methodCell = frame->method;
        ccm = QORcompiler.resumeCompiledFromInterpreter(ee, frame, &methodCell, 0);
        goto compiled_result;
    }
    LOAD_FRAME();
    if (resume)
        pc += invokeLength(pc);
    NEXT();
}

    // Class-initialisation barrier: initClass is not initialised; pc at the
    // instruction that needs it.
init_barrier: {
    int r;
    PROTECT_GC_SAFE(r = QORinterpClassInit(ee, initClass, &methodCell));
    if (r < 0)
        goto exception;
    if (r == 0)
        NEXT();
    frame = stack->currentFrame;
    START_METHOD(0, 0);
}

    // A constant-pool instruction in its standard form: quicken, then run it again.
quicken: {
    unsigned op = *pc;
    int locked = op == QOR_OPC_getfield || op == QOR_OPC_putfield || op == QOR_OPC_invokevirtual ||
                 op == QOR_OPC_invokespecial;
    int r;
    PROTECT(r = QORquickenOpcode(ee, (uint8_t*)framePC(frame), cp, &initClass, locked));
    if (r == QOR_QUICKEN_EXCEPTION)
        goto exception;
    if (r == QOR_QUICKEN_NEEDS_INIT)
        goto init_barrier;
    NEXT();
}
    // The one exception exit: the state is saved in the current frame and an
    // exception is pending. The unwinder finds the handler or gives up at the
    // entry frame.
exception: {
    QOR_ASSERT_MSG(ee->exceptionPending, "exception exit without a pending exception");
    frame = stack->currentFrame;
    if (frame->type == QOR_FRAME_JAVA)
        frame->topOfStack = operandBase(frame);
    QORFrame* handler = QORinterpUnwind(ee, frame, entryFrame);
    if (handler == entryFrame)
        return;
    frame = handler;
    QORWord x = ee->currentExceptionCell->ref;
    ee->currentExceptionCell->ref = 0;
    if (frame->type == QOR_FRAME_COMPILED) {
        QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(frame->method->compiledStart);
        QORWord* slot = (QORWord*)frame + QOR_JIT_COMPILED_FRAME_FIXED_WORDS + h->spillWords;
        *slot = x;
        frame->topOfStack = slot;
        methodCell = frame->method;
        ccm = QORcompiler.resumeCompiledFromInterpreter(ee, frame, &methodCell, x);
        goto compiled_result;
    }
    LOAD_FRAME();
    sp = operandBase(frame);
    sp[0] = x;
    sp += 1;
    NEXT();
}
}

#undef CASE
#undef NEXT
#undef POISON_STATE
#undef SAVE_STATE
#undef RELOAD_STATE
#undef LOAD_FRAME
#undef GC_REQUESTED
#undef GC_WAIT
#undef POLL_AT_ENTRY
#undef POLL_AT_BRANCH
#undef POLL_AT_RETURN
#undef THROW
#undef NULL_CHECK
#undef I
#undef SET_I
#undef F
#undef SET_F
#undef L
#undef SET_L
#undef D
#undef SET_D
#undef U1
#undef S1
#undef U2
#undef S2
#undef S4
#undef ARRAY_CHECK
#undef ELEMENTS
#undef PROTECT
#undef PROTECT_GC_SAFE
#undef START_METHOD
#undef BRANCH
#undef INTERP_LAYOUT
#undef POLL_DUE
#undef ICONST
#undef GETFIELD_QUICK
#undef GETSTATIC_QUICK
#undef PUTSTATIC_QUICK
#undef LOAD1
#undef LOAD1N
#undef LOAD2N
#undef STORE1
#undef STORE1N
#undef STORE2N
#undef IF1
#undef IF2
#undef IFREF1
#undef IFREF2
#undef ILOADN
#undef PUSH_INT
#undef PUSH_LOCAL
#undef PUSH_LOCAL_THEN_ILOAD
#undef THEN_ILOAD
#undef ALOADN
#if QOR_INTERP_CACHED
#undef NEXT1
#undef NEXT2
#undef CACHED_BRANCH
#undef CACHED_PUSHES
#undef C1_PUSH
#undef C2_PUSH
#undef CACHED_ARITH
#undef C1_ARITH
#undef C2_ARITH
#undef CACHED_DIVISION
#undef C1_DIVISION
#undef C2_DIVISION
#undef CACHED_COMPARES
#undef C1_COMPARE
#undef C2_COMPARE
#undef C1_IF
#undef CACHED_CHECK
#undef C1_ARRAY_LOAD
#undef C2_ARRAY_STORE
#undef C1_ISTORE
#endif
