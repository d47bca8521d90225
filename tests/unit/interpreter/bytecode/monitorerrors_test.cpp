// Unbalanced locking from bytecode: monitorexit of an object the thread does
// not hold, more exits than entries, a synchronized method whose monitor its
// own code released (on return and while an exception leaves it), and an
// exception thrown between monitorenter and monitorexit caught in the frame.
#include "tests/unit/support/interpfixture.h"

#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/monitor.h"
#include "runtime/sync.h"

namespace {

const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;
const char* const OBJ_TO_I = "(Ljava/lang/Object;)I";

class MonitorErrorsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        ASSERT_EQ(QORsyncPreallocateGlobalMonitors(ee(), QOR_SYNC_GLOBAL_MONITORS), 1);
    }
    void TearDown() override {
        QORsyncReleaseThreadLocks(ee());
        QORsyncPrepareTeardown(ee());
        QORsyncDestroyGlobal(ee(), &QORglobals);
        InterpTest::TearDown();
    }
    // Runs a static (Object)I method with o; expects an
    // IllegalMonitorStateException "current thread not owner" when imse.
    void runExpecting(QORMethodBlock* mb, QORObjectHeader* o, bool imse, int32_t value = 0) {
        QORObjectCell cell{(QORWord)o};
        raised = Raised();
        jvalue r;
        int ok = callStatic(mb, {JL((jobject)&cell)}, &r);
        if (imse) {
            EXPECT_EQ(ok, 0);
            EXPECT_TRUE(raisedKind(QOR_EXC_IllegalMonitorStateException));
            EXPECT_EQ(raised.message, "current thread not owner");
            EXPECT_TRUE(ee()->exceptionPending);
            QORexceptionClear(ee());
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_FALSE(ee()->exceptionPending);
            EXPECT_EQ(r.i, value);
        }
        EXPECT_EQ(ee()->javaStack.currentFrame->type, (uint8_t)QOR_FRAME_JNI);
        EXPECT_EQ(QORsyncState(o->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    }
};

TEST_F(MonitorErrorsTest, ExitWithoutEnterRaisesIllegalMonitorState) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"exit", OBJ_TO_I, PS, 0, c, 1, 1}});
    runExpecting(m[0], fakeObject(objectClass, 0), true);
}

TEST_F(MonitorErrorsTest, MoreExitsThanEntries) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    // enter twice, exit twice (balanced, returns 2); a third exit raises.
    Code bal, extra;
    bal.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter);
    bal.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit);
    bal.op(QOR_OPC_iconst_2).op(QOR_OPC_ireturn);
    extra.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter);
    extra.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit);
    extra.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_iconst_2).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"bal", OBJ_TO_I, PS, 0, bal, 1, 1}, {"extra", OBJ_TO_I, PS, 0, extra, 1, 1}});
    QORObjectHeader* o = fakeObject(objectClass, 0);
    runExpecting(m[0], o, false, 2);
    runExpecting(m[1], o, true);
    runExpecting(m[0], o, false, 2);
}

TEST_F(MonitorErrorsTest, ExitOfAnotherObjectKeepsTheHeldOneAndRaises) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    QORObjectHeader* other = fakeObject(objectClass, 0);
    QORObjectCell otherCell{(QORWord)other};
    // exit(o, other): monitorenter o; monitorexit other.
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_aload_1).op(QOR_OPC_monitorexit);
    c.op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"exit", "(Ljava/lang/Object;Ljava/lang/Object;)I", PS, 0, c, 2, 1}});
    QORObjectHeader* o = fakeObject(objectClass, 0);
    QORObjectCell cell{(QORWord)o};
    jvalue r;
    EXPECT_EQ(callStatic(m[0], {JL((jobject)&cell), JL((jobject)&otherCell)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IllegalMonitorStateException));
    QORexceptionClear(ee());
    // o stays locked by this thread (nothing releases a monitorenter's lock
    // but monitorexit); other was never locked.
    EXPECT_EQ(QORsyncState(other->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_NE(QORsyncState(o->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    // The test thread is GC-safe between calls.
    EXPECT_EQ(QORobjectHoldsLock(ee(), &cell), 1);
    EXPECT_EQ(QORobjectUnlock(ee(), &cell), 1);
    EXPECT_EQ(QORobjectHoldsLock(ee(), &cell), 0);
}

TEST_F(MonitorErrorsTest, SynchronizedMethodWhoseMonitorItsCodeReleased) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    // inst(this): synchronized; monitorexit this; return 5 -> the return
    // cannot release the monitor: IllegalMonitorStateException.
    // thrower(this, x): synchronized; monitorexit this; throw x -> the
    // unwinder cannot release it: the exception is replaced.
    Code inst, thrower;
    inst.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_iconst_5).op(QOR_OPC_ireturn);
    thrower.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_aload_1).op(QOR_OPC_athrow);
    const uint16_t SYNC = QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_SYNCHRONIZED;
    auto m = setMethods(cb, {{"inst", "()I", SYNC, QOR_INVOKER_SYNC_JAVA, inst, 1, 1},
                             {"thrower", "(Ljava/lang/Object;)I", SYNC, QOR_INVOKER_SYNC_JAVA, thrower, 2, 1}});
    QORObjectHeader* o = fakeObject(objectClass, 0);
    QORObjectCell cell{(QORWord)o};
    jvalue r;
    raised = Raised();
    EXPECT_EQ(callVirtual(m[0], &cell, {}, &r, QOR_JNI_CALL_NONVIRTUAL), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IllegalMonitorStateException));
    EXPECT_EQ(raised.message, "current thread not owner");
    QORexceptionClear(ee());
    EXPECT_EQ(ee()->javaStack.currentFrame->type, (uint8_t)QOR_FRAME_JNI);
    EXPECT_EQ(QORsyncState(o->syncWord), (unsigned)QOR_SYNC_UNLOCKED);

    QORObjectHeader* exc = fakeObject(excClasses[QOR_EXC_IllegalArgumentException], 2);
    QORObjectCell excCell{(QORWord)exc};
    raised = Raised();
    EXPECT_EQ(callVirtual(m[1], &cell, {JL((jobject)&excCell)}, &r, QOR_JNI_CALL_NONVIRTUAL), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IllegalMonitorStateException));
    ASSERT_TRUE(ee()->exceptionPending);
    EXPECT_NE(ee()->pendingExceptionCell->ref, (QORWord)exc);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)ee()->pendingExceptionCell->ref),
              excClasses[QOR_EXC_IllegalMonitorStateException]);
    QORexceptionClear(ee());
    EXPECT_EQ(ee()->javaStack.currentFrame->type, (uint8_t)QOR_FRAME_JNI);
    EXPECT_EQ(QORsyncState(o->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
}

TEST_F(MonitorErrorsTest, HandlerInsideTheLockedRegionStillHoldsTheLock) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    // f(o): monitorenter o; idiv by zero with words left on the stack ->
    // handler in the same frame: the lock is still held (unwinding within a
    // frame releases nothing), so monitorexit o succeeds; return 9.
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter);
    size_t start = c.here();
    c.op(QOR_OPC_iconst_1).op(QOR_OPC_iconst_2).op(QOR_OPC_iconst_1).op(QOR_OPC_iconst_0).op(QOR_OPC_idiv);
    c.op(QOR_OPC_ireturn);
    size_t end = c.here();
    size_t handler = c.here();
    c.op(QOR_OPC_pop).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_bipush).u1(9).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"f", OBJ_TO_I, PS, 0, c, 1, 4}});
    QORJavaMethodInfo* mi = QORmethodCode(m[0]);
    QORJavaMethodInfo* withTable = (QORJavaMethodInfo*)alloc(QORmethodInfoSize(mi->codeLength, 1));
    memcpy(withTable, mi, QORmethodInfoSize(mi->codeLength, 0));
    withTable->exceptionTableLength = 1;
    QORExceptionTableEntry* e = QORmethodInfoExceptionTable(withTable);
    e->startPc = (uint16_t)start;
    e->endPc = (uint16_t)end;
    e->handlerPc = (uint16_t)handler;
    e->catchType = 0;
    m[0]->codeOrNative = (QORWord)withTable;
    runExpecting(m[0], fakeObject(objectClass, 0), false, 9);
}

}  // namespace
