// GC polls: a rendezvous requested while the interpreter spins in a loop is
// reached at the loop's backward branch.
#include "tests/unit/support/interpfixture.h"

#include <atomic>

namespace {

struct SpinData {
    QORClassBlock* holder;
    std::atomic<int> stopped{0};
};

static void stopTheSpinner(QORExecutionEnv* ee, void* arg) {
    SpinData* d = (SpinData*)arg;
    // Wait until the main thread has entered the loop (it is then GC-unsafe).
    while (QORcsIsGCSafe(&QORglobals.mainEE))
        usleep(1000);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORcsRendezvous(ee, QOR_CS_GC_SAFE);
    // The world is stopped: the spinner sits at a safe point.
    d->stopped = 1;
    QORslotSetInt(&d->holder->statics[0], 1);
    QORcsResume(ee, QOR_CS_GC_SAFE);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

TEST_F(InterpTest, RendezvousIsReachedAtABackwardBranch) {
    QORClassBlock* holder = makeClass(objectClass, 0, 0, 2);
    QORWord* fieldRuns = (QORWord*)alloc(QORfieldRunsSize(1));
    QORclassInitFieldRuns(fieldRuns, holder, 1);
    holder->fields = fieldRuns;
    holder->fieldCount = 1;
    QORFieldBlock* flag = QORclassFieldAt(holder, 0);
    flag->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "stop", "I");
    flag->accessFlags = QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_VOLATILE | 1;
    flag->offset = 0;
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_FIELDREF, (QORWord)flag);
    // spin(): while (stop == 0) {}  -- the only way out is the other thread's store
    Code c;
    size_t head = c.here();
    c.op2(QOR_OPC_getstatic_quick, 1);
    size_t br = c.here();
    c.op2(QOR_OPC_ifeq, 0).op(QOR_OPC_return);
    c.patch16(br, head);
    auto m = setMethods(cb, {{"spin", "()V", QOR_METHOD_ACC_STATIC | 1, 0, c, 0, 1}});
    m[0]->invokeCost = 60000;
    // bcost 0: branches never charge the cost, so no compile window (itself a
    // safe point) can stand in for the poll.
    QORglobals.jit.bcost = 0;
    SpinData d;
    d.holder = holder;
    CoreVMThread t;
    t.start(stopTheSpinner, &d);
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    t.join();
    EXPECT_EQ(d.stopped.load(), 1);
    EXPECT_GE(QORglobals.gcSafeState.requestCount, 1);
    EXPECT_EQ(m[0]->invokeCost, 60000 - QORglobals.jit.icost);  // only the call was charged
}

}  // namespace
