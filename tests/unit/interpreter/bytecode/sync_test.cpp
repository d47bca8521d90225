// Object locking from the interpreter: synchronized methods and the monitor
// instructions, alone, nested, across an exception and under contention by a
// second attached thread; and the state a collection sees while the exception
// of a throwing instruction is being created.
#include "tests/unit/support/interpfixture.h"

#include "jni/jnienv.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/monitor.h"
#include "runtime/sync.h"

#include <atomic>
#include <ctime>

namespace {

const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;
const char* const OBJ_TO_I = "(Ljava/lang/Object;)I";

// Reads the monotonic clock, so a deadline such as nowMillis() + 5000 is not moved by a change of
// the wall clock. Nanoseconds are cut to whole milliseconds: 2 s and 1999999 ns give 2001.
int64_t nowMillis() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// The whole time goes into tv_nsec, which nanosleep accepts only up to 999999999, so ms must stay
// below 1000. Callers here pass 1 and 20.
void sleepMillis(long ms) {
    struct timespec ts = {0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

// The interpreter fixture plus the global free monitors (inflation on
// contention needs them).
class SyncInterpTest : public InterpTest {
protected:
    // The base fixture comes first because ee() is needed to allocate the monitors. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        InterpTest::SetUp();
        ASSERT_EQ(QORsyncPreallocateGlobalMonitors(ee(), QOR_SYNC_GLOBAL_MONITORS), 1);
    }
    // Runs in the reverse order of SetUp: the lock state of this thread and the global monitors go
    // first, while ee() is still usable, and the base fixture goes last.
    void TearDown() override {
        QORsyncReleaseThreadLocks(ee());
        QORsyncPrepareTeardown(ee());
        QORsyncDestroyGlobal(ee(), &QORglobals);
        InterpTest::TearDown();
    }

    // A class whose Class object is a fake object, so static synchronized
    // methods have something to lock.
    QORClassBlock* classWithObject(unsigned poolEntries, QORObjectHeader** classObject) {
        QORClassBlock* cb = makeClass(objectClass, 0, poolEntries);
        *classObject = fakeObject(objectClass, 4);
        // The cell comes from the fixture's alloc rather than the stack because the class keeps a
        // pointer to it after this function returns.
        QORObjectCell* cell = (QORObjectCell*)alloc(sizeof(QORObjectCell));
        cell->ref = (QORWord)*classObject;
        cb->classObjectCell = cell;
        return cb;
    }
};

// The load is atomic because in the contention test the other thread may change the lock word
// while this one polls it. The result is unsigned, which is why the expectations cast the
// QOR_SYNC_ constants.
unsigned stateOf(const QORObjectHeader* o) { return QORsyncState(__atomic_load_n(&o->syncWord, __ATOMIC_SEQ_CST)); }

// ---- Synchronized methods ------------------------------------------------------------

TEST_F(SyncInterpTest, SynchronizedMethodReleasesItsMonitorOnNormalReturnAndOnException) {
    QORObjectHeader* classObject;
    QORClassBlock* cb = classWithObject(0, &classObject);
    // run(x): static synchronized; return 25 when x is null, else throw x.
    // inst(this) = 7, synchronized on the receiver.
    Code run, inst;
    run.op(QOR_OPC_aload_0);
    // The branch target is not known yet, so the instruction's offset is kept and its operand
    // patched later. Here ifnonnull sits at 1 and takes three bytes, bipush 25 is at 4, ireturn at
    // 6, and the patched target is 7.
    size_t br = run.here();
    run.op2(QOR_OPC_ifnonnull, 0).op(QOR_OPC_bipush).u1(25).op(QOR_OPC_ireturn);
    run.patch16(br, run.here());
    run.op(QOR_OPC_aload_0).op(QOR_OPC_athrow);
    inst.op(QOR_OPC_bipush).u1(7).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"run", OBJ_TO_I, PS | QOR_METHOD_ACC_SYNCHRONIZED, QOR_INVOKER_SYNC_JAVA, run, 1, 1},
                             {"inst", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_SYNCHRONIZED,
                              QOR_INVOKER_SYNC_JAVA, inst, 1, 1}});
    QORObjectHeader* exc = fakeObject(excClasses[QOR_EXC_IllegalArgumentException], 2);
    QORObjectCell excCell{(QORWord)exc}, nullCell{0};
    // Normal and throwing calls alternate so that each kind of exit is also followed by another
    // entry. A lock left behind would not stop the next call, since the owning thread may enter
    // again, so the lock state is read after every call.
    QORObjectCell* order[] = {&nullCell, &excCell, &nullCell, &excCell};
    for (QORObjectCell* x : order) {
        bool throws = x->ref != 0;
        jvalue r;
        EXPECT_EQ(callStatic(m[0], {JL((jobject)x)}, &r), throws ? 0 : 1);
        if (throws) {
            EXPECT_TRUE(ee()->exceptionPending);
            EXPECT_EQ(ee()->pendingExceptionCell->ref, (QORWord)exc);
            // The pending exception must be gone before the next round calls into the interpreter
            // again.
            QORexceptionClear(ee());
        } else {
            EXPECT_EQ(r.i, 25);
        }
        // Released either way: another thread could take it now.
        EXPECT_EQ(stateOf(classObject), (unsigned)QOR_SYNC_UNLOCKED) << throws;
        // The JNI frame is on top again, so the interpreted frame was popped on the throwing path
        // as well as on the normal one.
        EXPECT_EQ(ee()->javaStack.currentFrame->type, (uint8_t)QOR_FRAME_JNI);
    }
    QORObjectHeader* o = fakeObject(objectClass, 0);
    QORObjectCell cell{(QORWord)o};
    jvalue r;
    // The receiver is the lock of a synchronized instance method, so this checks o as well as the
    // class object used by the static method.
    ASSERT_EQ(callVirtual(m[1], &cell, {}, &r, QOR_JNI_CALL_NONVIRTUAL), 1);
    EXPECT_EQ(r.i, 7);
    EXPECT_EQ(stateOf(o), (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(stateOf(classObject), (unsigned)QOR_SYNC_UNLOCKED);
}

// A synchronized method whose exception is caught by its caller: the caller
// runs on with the callee's monitor released.
TEST_F(SyncInterpTest, ExceptionCaughtByTheCallerLeavesTheCalleeMonitorReleased) {
    QORObjectHeader* classObject;
    QORClassBlock* cb = classWithObject(1, &classObject);
    Code boom, caller;
    boom.op(QOR_OPC_aload_0).op(QOR_OPC_athrow);
    // caller(x): try { return boom(x); } catch (any) { return -1; }
    caller.op(QOR_OPC_aload_0).op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_ireturn);
    // The handler starts at 5: aload_0 is at 0, the three-byte invoke at 1 and ireturn at 4. It
    // drops the exception reference from the stack before pushing -1.
    size_t handler = caller.here();
    caller.op(QOR_OPC_pop).op(QOR_OPC_iconst_m1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"boom", OBJ_TO_I, PS | QOR_METHOD_ACC_SYNCHRONIZED, QOR_INVOKER_SYNC_JAVA, boom, 1, 1},
                             {"caller", OBJ_TO_I, PS, 0, caller, 1, 1}});
    QORJavaMethodInfo* mi = QORmethodCode(m[1]);
    // The method is given a larger copy of its code block with room for one exception entry. The
    // copy takes the size for zero entries, so the table length and the entry have to be written
    // after it.
    QORJavaMethodInfo* withTable = (QORJavaMethodInfo*)alloc(QORmethodInfoSize(mi->codeLength, 1));
    memcpy(withTable, mi, QORmethodInfoSize(mi->codeLength, 0));
    withTable->exceptionTableLength = 1;
    QORExceptionTableEntry* t = QORmethodInfoExceptionTable(withTable);
    t[0].startPc = 0;
    // The end is exclusive: 0 to 4 covers the load and the call at 1, but not the ireturn at 4.
    t[0].endPc = 4;
    t[0].handlerPc = (uint16_t)handler;
    // Catch type 0 matches any exception, as in the class file format.
    t[0].catchType = 0;
    m[1]->codeOrNative = (QORWord)withTable;
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    QORObjectHeader* exc = fakeObject(excClasses[QOR_EXC_IllegalArgumentException], 2);
    QORObjectCell excCell{(QORWord)exc};
    jvalue r;
    ASSERT_EQ(callStatic(m[1], {JL((jobject)&excCell)}, &r), 1);
    // The value -1 can only come from the handler, so the exception was caught in the caller's
    // frame after it had left boom.
    EXPECT_EQ(r.i, -1);
    EXPECT_FALSE(ee()->exceptionPending);
    EXPECT_EQ(stateOf(classObject), (unsigned)QOR_SYNC_UNLOCKED);
}

// ---- Nested monitor instructions -------------------------------------------------------

struct Probe {
    QORObjectHeader* o;
    QORObjectHeader* p;
    // The first index is the number of the probe call, the second is 0 for o and 1 for p.
    unsigned states[4][2];
    int count;
};
// The native receives no user argument, so the test passes its Probe through this global and must
// set it before the call.
Probe* activeProbe;

// A fast native that records the lock states of the two objects.
int qniProbe(QORExecutionEnv*, QORWord*, QORMethodBlock**) {
    Probe* pr = activeProbe;
    // The count keeps rising after the array is full. Extra calls therefore show up as a wrong
    // count instead of writing past the fourth row.
    if (pr->count < 4) {
        pr->states[pr->count][0] = stateOf(pr->o);
        pr->states[pr->count][1] = stateOf(pr->p);
    }
    pr->count++;
    return 0;
}

TEST_F(SyncInterpTest, NestedMonitorEnterAndExitCountRecursion) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    // nested(o, p): enter o; enter o; enter p; probe; exit p; exit o; probe; exit o; probe; return 3
    Code none, c;
    // Each monitor instruction consumes the reference pushed just before it, so a stack of one
    // slot is enough. The three probes see o held twice and p once, then o held once and p free,
    // then both free.
    c.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter)
        .op(QOR_OPC_aload_1).op(QOR_OPC_monitorenter).op2(QOR_OPC_invokestatic_quick, 1)
        .op(QOR_OPC_aload_1).op(QOR_OPC_monitorexit).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit)
        .op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit)
        .op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_iconst_3).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"probe", "()V", PS | QOR_METHOD_ACC_NATIVE, QOR_INVOKER_QNI, none, 0, 0},
                             {"nested", "(Ljava/lang/Object;Ljava/lang/Object;)I", PS, 0, c, 2, 1}});
    // The method was set up with empty bytecode; its code word now points at the C function that
    // the QNI invoker is to call.
    m[0]->codeOrNative = (QORWord)&qniProbe;
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    Probe pr{};
    pr.o = fakeObject(objectClass, 0);
    pr.p = fakeObject(objectClass, 0);
    activeProbe = &pr;
    QORObjectCell oc{(QORWord)pr.o}, pc{(QORWord)pr.p};
    jvalue r;
    ASSERT_EQ(callStatic(m[1], {JL((jobject)&oc), JL((jobject)&pc)}, &r), 1);
    EXPECT_EQ(r.i, 3);
    // Stops here on a wrong count, because rows that no probe wrote would hold only the zeros from
    // the initializer.
    ASSERT_EQ(pr.count, 3);
    // Held states are compared only as "not unlocked", so the test does not depend on which
    // representation the lock has while it is owned.
    EXPECT_NE(pr.states[0][0], (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_NE(pr.states[0][1], (unsigned)QOR_SYNC_UNLOCKED);
    // One level of o is still held after the inner exit.
    EXPECT_NE(pr.states[1][0], (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(pr.states[1][1], (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(pr.states[2][0], (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(stateOf(pr.o), (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(stateOf(pr.p), (unsigned)QOR_SYNC_UNLOCKED);
    // A null operand.
    Code extra;
    // With a null argument monitorenter throws, so the return of 0 in the bytecode is not reached
    // and the call itself reports failure.
    extra.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_iconst_0).op(QOR_OPC_ireturn);
    auto m2 = setMethods(makeClass(objectClass, 0, 0), {{"enter", OBJ_TO_I, PS, 0, extra, 1, 1}});
    // Clears what the observer recorded earlier, so that the kind checked below belongs to this
    // call.
    raised = Raised();
    QORObjectCell nullCell{0};
    EXPECT_EQ(callStatic(m2[0], {JL((jobject)&nullCell)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_NullPointerException));
    QORexceptionClear(ee());
}

// ---- Contention ------------------------------------------------------------------------

struct Holder {
    QORObjectHeader* target;
    QORClassBlock* statics;   // statics[0]: written while the lock is held
    std::atomic<int> locked{0};
    std::atomic<int> sawInflation{0};
    std::atomic<int> unlockedOk{0};
};

// Takes the lock, waits until the main thread blocks on it (which inflates
// it), stores 7 under the lock and releases it.
void holdThenRelease(QORExecutionEnv* ee, void* arg) {
    Holder* h = (Holder*)arg;
    QORObjectCell cell{(QORWord)h->target};
    // On failure locked stays 0, and the main thread ends its wait at the deadline and fails its
    // assertion.
    if (!QORobjectLock(ee, &cell))
        return;
    h->locked = 1;
    int64_t end = nowMillis() + 5000;
    // Waits for inflation as the sign that the main thread is blocked on the lock. The deadline
    // turns a missing inflation into a failed expectation instead of a hang.
    while (stateOf(h->target) != QOR_SYNC_INFLATED && nowMillis() < end)
        sleepMillis(1);
    h->sawInflation = stateOf(h->target) == QOR_SYNC_INFLATED;
    // The slot still holds 0 during this pause. An interpreter that did not wait for the lock
    // would have time to read that 0 and return it instead of 7.
    sleepMillis(20);
    // The heap-side store is made in the GC-unsafe state, and the thread goes back to GC-safe
    // before the unlock.
    QORcsBecomeGCUnsafe(ee);
    QORslotSetInt(&h->statics->statics[0], 7);
    QORcsBecomeGCSafe(ee);
    h->unlockedOk = QORobjectUnlock(ee, &cell);
}

TEST_F(SyncInterpTest, ContendedMonitorBlocksUntilTheOtherThreadReleasesIt) {
    QORObjectHeader* classObject;
    QORClassBlock* cb = classWithObject(1, &classObject);
    QORClassBlock* holder = makeClass(objectClass, 0, 0, 2);
    QORWord* fieldRuns = (QORWord*)alloc(QORfieldRunsSize(1));
    QORclassInitFieldRuns(fieldRuns, holder, 1);
    holder->fields = fieldRuns;
    holder->fieldCount = 1;
    QORFieldBlock* f = QORclassFieldAt(holder, 0);
    f->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "v", "I");
    // A static int at offset 0, so getstatic_quick reads statics[0], the slot that the holder
    // thread writes.
    f->accessFlags = QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_VOLATILE | 1;
    f->offset = 0;
    setPool(cb, 1, QOR_CP_FIELDREF, (QORWord)f);
    // byInstruction(o): enter o; v; exit o; return v.  bySyncMethod(): static synchronized, return v.
    Code a, b;
    // The field value stays on the stack while the reference for monitorexit is pushed above it,
    // hence the stack size of 2. The read happens inside the lock and the return after it.
    a.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op2(QOR_OPC_getstatic_quick, 1).op(QOR_OPC_aload_0)
        .op(QOR_OPC_monitorexit).op(QOR_OPC_ireturn);
    b.op2(QOR_OPC_getstatic_quick, 1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"byInstruction", OBJ_TO_I, PS, 0, a, 1, 2},
                             {"bySyncMethod", "()I", PS | QOR_METHOD_ACC_SYNCHRONIZED, QOR_INVOKER_SYNC_JAVA, b, 0,
                              1}});
    for (int viaMethod = 0; viaMethod < 2; viaMethod++) {
        // Reset for each pass; otherwise the 7 left by the first pass would satisfy the second
        // without any waiting.
        QORslotSetInt(&holder->statics[0], 0);
        // A static synchronized method locks the Class object, so the holder thread has to take
        // that object in the second pass.
        QORObjectHeader* o = viaMethod ? classObject : fakeObject(objectClass, 0);
        Holder h;
        h.target = o;
        h.statics = holder;
        CoreVMThread t;
        t.start(holdThenRelease, &h);
        int64_t end = nowMillis() + 5000;
        // The interpreter may start only once the other thread owns the lock. If it came first it
        // would take the free lock and there would be no contention.
        while (!h.locked && nowMillis() < end)
            sleepMillis(1);
        ASSERT_EQ(h.locked.load(), 1) << "the second thread could not lock";
        QORObjectCell cell{(QORWord)o};
        jvalue r;
        // Blocks inside the interpreter, at monitorenter or at method entry, until the holder
        // thread unlocks.
        int ok = viaMethod ? callStatic(m[1], {}, &r) : callStatic(m[0], {JL((jobject)&cell)}, &r);
        // Joined before the assertion, which may leave the function while the thread would still
        // be using h.
        t.join();
        ASSERT_EQ(ok, 1) << viaMethod;
        // The value stored under the other thread's lock is seen: the
        // interpreter waited for the release.
        EXPECT_EQ(r.i, 7) << viaMethod;
        EXPECT_EQ(h.sawInflation.load(), 1) << viaMethod;
        EXPECT_EQ(h.unlockedOk.load(), 1) << viaMethod;
        // Asks whether this thread still owns the lock after the call, through a cell separate
        // from the one passed as the argument.
        QORObjectCell check{(QORWord)o};
        EXPECT_EQ(QORobjectHoldsLock(ee(), &check), 0) << viaMethod;
    }
}

// ---- Exceptions at instructions that are not GC points ----------------------------------

struct ThrowSeen {
    QORClassBlock* cls = nullptr;
    int throwing = -1;
    int topIsInterpreted = 0;
    int atThrowFlag = 0;
    int pcAtInstruction = -1;
    const uint8_t* code = nullptr;
};

// Observes the raise while the exception object is being made: the moment a
// collection could run and must still treat the frame as stopped at a throw.
void seeThrow(QORClassBlock* cb, const char*, void* data) {
    ThrowSeen* s = (ThrowSeen*)data;
    QORExecutionEnv* ee = QORthreadCurrentEE();
    QORFrame* top = ee->javaStack.currentFrame;
    s->cls = cb;
    s->throwing = ee->throwing;
    s->topIsInterpreted = top->type == QOR_FRAME_JAVA;
    s->atThrowFlag = (top->flags & QOR_FRAME_FLAG_AT_THROW) != 0;
    // Only an interpreted frame may be cast to QORJavaFrame and has a bytecode pc. The difference
    // from the start of the code is the byte offset of the instruction.
    if (s->topIsInterpreted)
        s->pcAtInstruction = (int)(((QORJavaFrame*)top)->pc - s->code);
}

TEST_F(SyncInterpTest, ExceptionOfANonGCPointIsMadeWithTheFrameMarkedAsThrowing) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code div, aload, npe;
    div.op(QOR_OPC_iconst_1).op(QOR_OPC_iload_0).op(QOR_OPC_idiv).op(QOR_OPC_ireturn);
    aload.op(QOR_OPC_aload_0).op(QOR_OPC_iload_1).op(QOR_OPC_iaload).op(QOR_OPC_ireturn);
    npe.op(QOR_OPC_aload_0).op(QOR_OPC_arraylength).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"div", "(I)I", PS, 0, div, 1, 2},
                             {"at", "([II)I", PS, 0, aload, 2, 2},
                             {"len", "([I)I", PS, 0, npe, 1, 1}});
    QORArrayObject* arr = fakeIntArray(objectClass, 2);
    QORObjectCell arrCell{(QORWord)arr}, nullCell{0};
    // The expected pc is the offset of the throwing instruction itself: iaload is at 2 after two
    // one-byte loads, arraylength at 1 after one. Index 5 is out of bounds for the array of length
    // 2.
    struct Case {
        int method;
        std::vector<jvalue> args;
        unsigned kind;
        int pc;
    } cases[] = {
        {1, {JL((jobject)&arrCell), JI(5)}, QOR_EXC_ArrayIndexOutOfBoundsException, 2},
        {1, {JL((jobject)&nullCell), JI(0)}, QOR_EXC_NullPointerException, 2},
        {2, {JL((jobject)&nullCell)}, QOR_EXC_NullPointerException, 1},
    };
    for (const Case& k : cases) {
        ThrowSeen s;
        // Must be set before the call, since the observer subtracts it from the frame's pc while
        // the call is running.
        s.code = codeOf(m[k.method]);
        QORexceptionSetObserverForTesting(seeThrow, &s);
        jvalue r;
        EXPECT_EQ(callStatic(m[k.method], k.args, &r), 0);
        // The fixture's recorder is put back before any assertion can leave the loop, because s
        // lives only for this iteration.
        QORexceptionSetObserverForTesting(interpRecordRaise, &raised);
        EXPECT_EQ(s.cls, excClasses[k.kind]) << k.method;
        // The pc is recorded only for an interpreted frame, so the checks below need this one to
        // hold.
        ASSERT_EQ(s.topIsInterpreted, 1) << k.method;
        EXPECT_EQ(s.pcAtInstruction, k.pc) << k.method;
        // Either mark will do: the thread's throwing field or the flag on the frame.
        EXPECT_TRUE(s.throwing == 1 || s.atThrowFlag) << k.method;
        EXPECT_TRUE(ee()->exceptionPending);
        QORexceptionClear(ee());
    }
}

// ---- Reference results of the call core ---------------------------------------------------

TEST_F(SyncInterpTest, ANullReferenceResultGivesItsLocalReferenceBack) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code nul, same, boom;
    nul.op(QOR_OPC_aconst_null).op(QOR_OPC_areturn);
    same.op(QOR_OPC_aload_0).op(QOR_OPC_areturn);
    boom.op(QOR_OPC_aconst_null).op(QOR_OPC_athrow);
    auto m = setMethods(cb, {{"nul", "()Ljava/lang/Object;", PS, 0, nul, 0, 1},
                             {"same", "(Ljava/lang/Object;)Ljava/lang/Object;", PS, 0, same, 1, 1},
                             {"boom", "()Ljava/lang/Object;", PS, 0, boom, 0, 1}});
    QORFrame* top = ee()->javaStack.currentFrame;
    ASSERT_EQ(top->type, (uint8_t)QOR_FRAME_JNI);
    QORJNIFrame* jf = (QORJNIFrame*)top;
    // The baseline for the checks below: each call must leave the caller's JNI frame with this
    // many live references, plus one for a non-null result.
    QORWord live = jf->liveCount;
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    EXPECT_EQ(r.l, nullptr);
    EXPECT_EQ(jf->liveCount, live);
    // A call that ends in an exception also leaves r.l null and adds no local reference.
    EXPECT_EQ(callStatic(m[2], {}, &r), 0);
    EXPECT_EQ(r.l, nullptr);
    EXPECT_EQ(jf->liveCount, live);
    QORexceptionClear(ee());
    QORObjectHeader* o = fakeObject(objectClass, 0);
    QORObjectCell cell{(QORWord)o};
    ASSERT_EQ(callStatic(m[1], {JL((jobject)&cell)}, &r), 1);
    ASSERT_NE(r.l, nullptr);
    EXPECT_EQ(((QORObjectCell*)r.l)->ref, (QORWord)o);
    // The non-null result occupies one new local reference in the caller's frame, and deleting it
    // brings the count back to the baseline.
    EXPECT_EQ(jf->liveCount, live + 1);
    QORjniDeleteLocalRef(env(), r.l);
    EXPECT_EQ(jf->liveCount, live);
}

}  // namespace
