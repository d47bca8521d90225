// The Thread natives' effects on execution environments: interrupt marks
// (atomic flag bits and the thread record's flag), masked interrupts held
// back in savedInterrupt, the current-Thread cell, sleeping and its state
// bits. Thread objects are fake instances with eetop in its fixed slot.
#include "tests/unit/support/corefixture.h"

#include "jni/jnienv.h"
#include "native/java/lang/thread.h"
#include "porting/threads.h"
#include "runtime/javafields.h"

namespace {

// Two Thread objects, self and other, name the one main environment, so a single thread can play
// both the owner and an outside caller. The object in threadCell counts as the caller's own. The
// third object keeps a zero eetop, like a thread that has no environment.
class ThreadNativesTest : public CoreTest {
protected:
    alignas(8) QORWord self[16] = {};  // the calling thread's Thread object
    alignas(8) QORWord other[16] = {}; // a second Thread object naming the same environment
    alignas(8) QORWord unstarted[16] = {};
    QORObjectCell selfRef = {0}, otherRef = {0}, unstartedRef = {0};

    void SetUp() override {
        CoreTest::SetUp();
        // The natives are given this JNIEnv and the tests call through its function table, so it
        // has to be set up before either happens.
        QORjniInitEnv(&mainEE()->jniEnv);
        QORthreadNativeSetEETop((QORObjectHeader*)self, mainEE());
        QORthreadNativeSetEETop((QORObjectHeader*)other, mainEE());
        selfRef.ref = (QORWord)self;
        otherRef.ref = (QORWord)other;
        unstartedRef.ref = (QORWord)unstarted;
        mainEE()->threadCell->ref = (QORWord)self;
    }
    void TearDown() override {
        // The cell points at an array inside this fixture, which dies with the test, so it is
        // emptied first.
        mainEE()->threadCell->ref = 0;
        (void)QORthreadIsInterrupted(&mainEE()->threadRecord, 1);
        CoreTest::TearDown();
    }
    JNIEnv* env() { return &mainEE()->jniEnv; }
    // A jobject here is the address of a cell that holds the object's address, not the object's
    // address itself.
    jobject ref(QORObjectCell& c) { return (jobject)&c; }
    bool interruptMark() { return (QORthreadFlagsGet(mainEE()) & QOR_EE_FLAG_INTERRUPTED) != 0; }
};

} // namespace

TEST_F(ThreadNativesTest, EETopRoundTrip) {
    EXPECT_EQ(QORthreadNativeGetEETop((QORObjectHeader*)self), mainEE());
    EXPECT_EQ(QORthreadNativeGetEETop((QORObjectHeader*)unstarted), nullptr);
    QORthreadNativeSetEETop((QORObjectHeader*)other, nullptr);
    // The environment pointer has two words reserved in the object, and storing null must leave
    // both at zero.
    EXPECT_EQ(other[QOR_FIELD_java_lang_Thread_eetop], 0u);
    EXPECT_EQ(other[QOR_FIELD_java_lang_Thread_eetop + 1], 0u);
}

// An interrupt is recorded twice, as the mark bit and in the thread record. A query on the own
// thread always drops the bit, but the record answers true until a query passes JNI_TRUE.
TEST_F(ThreadNativesTest, InterruptOwnThreadThenQueryAndClear) {
    EXPECT_FALSE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_FALSE));
    Java_java_lang_Thread_interrupt0(env(), ref(selfRef));
    EXPECT_TRUE(interruptMark()) << "interrupt0 sets the mark bit";
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_FALSE));
    EXPECT_FALSE(interruptMark()) << "a query on the own thread clears the mark bit";
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_FALSE)) << "not cleared";
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_TRUE));
    EXPECT_FALSE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_FALSE)) << "cleared";
}

// What makes a thread the caller's own is the Thread object, not the environment. Through other,
// JNI_TRUE clears the record but leaves the bit, so the test takes the bit away by hand at the
// end.
TEST_F(ThreadNativesTest, InterruptThroughAnotherThreadObject) {
    Java_java_lang_Thread_interrupt0(env(), ref(otherRef));
    EXPECT_TRUE(interruptMark());
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(otherRef), JNI_TRUE));
    EXPECT_TRUE(interruptMark()) << "a query on another Thread object leaves the caller's bit";
    EXPECT_FALSE(Java_java_lang_Thread_isInterrupted(env(), ref(otherRef), JNI_FALSE));
    QORthreadFlagsClear(mainEE(), QOR_EE_FLAG_INTERRUPTED);
}

// While masked, an interrupt sets only savedInterrupt; neither the bit nor the record is touched.
// The own thread is told false, another Thread object is told true, and unmasking moves the saved
// interrupt into the record.
TEST_F(ThreadNativesTest, MaskedInterruptsAreHeldBack) {
    QORthreadMaskInterrupts(mainEE());
    Java_java_lang_Thread_interrupt0(env(), ref(selfRef));
    EXPECT_EQ(mainEE()->savedInterrupt, 1);
    EXPECT_FALSE(interruptMark());
    EXPECT_FALSE(QORthreadIsInterrupted(&mainEE()->threadRecord, 0)) << "the record is not marked";
    EXPECT_FALSE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_FALSE)) << "masked: false";
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(otherRef), JNI_FALSE))
        << "another thread sees the deferred interrupt";
    QORthreadUnmaskInterrupts(mainEE());
    EXPECT_EQ(mainEE()->savedInterrupt, 0);
    EXPECT_TRUE(Java_java_lang_Thread_isInterrupted(env(), ref(selfRef), JNI_TRUE)) << "re-posted at unmask";
}

// With a null eetop there is no environment to reach, so each native must return without falling
// back on the caller's. The last check confirms that the caller's record stayed unmarked.
TEST_F(ThreadNativesTest, ThreadsWithoutEnvironmentAreNotTouched) {
    Java_java_lang_Thread_interrupt0(env(), ref(unstartedRef));
    EXPECT_FALSE(interruptMark());
    EXPECT_FALSE(Java_java_lang_Thread_isInterrupted(env(), ref(unstartedRef), JNI_FALSE));
    Java_java_lang_Thread_setPriority0(env(), ref(unstartedRef), 7);
    EXPECT_FALSE(QORthreadIsInterrupted(&mainEE()->threadRecord, 0));
}

TEST_F(ThreadNativesTest, CurrentThreadCell) {
    Java_java_lang_Thread_setCurrentThread(env(), nullptr, ref(otherRef));
    EXPECT_EQ(mainEE()->threadCell->ref, (QORWord)other);
    // The result is a new local reference, which is deleted below once its target has been
    // compared.
    jobject t = Java_java_lang_Thread_currentThread(env(), nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(QORjniDeref(t), (QORWord)other);
    (*env())->DeleteLocalRef(env(), t);
    Java_java_lang_Thread_setCurrentThread(env(), nullptr, ref(selfRef));
    EXPECT_EQ(mainEE()->threadCell->ref, (QORWord)self);
}

TEST_F(ThreadNativesTest, SetThreadExiting) {
    EXPECT_EQ(mainEE()->threadExiting, 0);
    Java_java_lang_Thread_setThreadExiting(env(), nullptr);
    EXPECT_EQ(mainEE()->threadExiting, 1);
}

TEST_F(ThreadNativesTest, SleepZeroOnlyYields) {
    Java_java_lang_Thread_interrupt0(env(), ref(selfRef));
    Java_java_lang_Thread_sleep0(env(), nullptr, 0);
    EXPECT_EQ(mainEE()->exceptionPending, 0) << "no InterruptedException for sleep0(0)";
    // Passing 1 reads the record and clears it, but it does not touch the mark bit, which is why
    // that is cleared separately.
    EXPECT_TRUE(QORthreadIsInterrupted(&mainEE()->threadRecord, 1)) << "the interrupt stays pending";
    QORthreadFlagsClear(mainEE(), QOR_EE_FLAG_INTERRUPTED);
}

TEST_F(ThreadNativesTest, SleepWaitsAndClearsItsStateBits) {
    QORthreadFlagsSet(mainEE(), 0x1); // an unrelated bit survives
    int64_t before = coreNowMillis();
    Java_java_lang_Thread_sleep0(env(), nullptr, 40);
    int64_t elapsed = coreNowMillis() - before;
    // The bound is 5 ms below the requested 40 to allow for coarse clocks. There is no upper
    // bound, since a busy machine may wake the thread late.
    EXPECT_GE(elapsed, 35);
    EXPECT_EQ(mainEE()->exceptionPending, 0);
    EXPECT_EQ(QORthreadFlagsGet(mainEE()) & QOR_EE_FLAG_SLEEPING, 0u);
    EXPECT_NE(QORthreadFlagsGet(mainEE()) & 0x1, 0u);
    QORthreadFlagsClear(mainEE(), 0x1);
}

TEST_F(ThreadNativesTest, HashCodeOfNullIsZero) { EXPECT_EQ(Java_java_lang_Object_hashCode(env(), nullptr), 0); }
