// Classes, objects and monitors through JNI; synchronized natives; the
// local-reference overflow.
#include "tests/unit/support/jnifixture.h"

#include "runtime/monitor.h"

namespace {

TEST_F(JNITest, ObjectClassSuperclassAndInstanceTests) {
    TestClass sub;
    makeClass(&sub, "p/Sub", &throwableClass, 4);
    jobject o = newInstance(&sub);
    jclass c = (*env)->GetObjectClass(env, o);
    ASSERT_NE(c, nullptr);
    // The returned reference is a cell of its own, so the object addresses behind the references
    // are compared.
    EXPECT_EQ(deref(c), (QORWord)&sub.classObject);
    jclass s = (*env)->GetSuperclass(env, c);
    EXPECT_EQ(deref(s), (QORWord)&throwableClass.classObject);
    // A reference is the address of a cell holding an object address, so a class's own cell can be
    // passed as a jclass without making a local reference. Object is the root and has no
    // superclass.
    EXPECT_EQ((*env)->GetSuperclass(env, (jclass)&objectClass.classCell), nullptr);
    TestClass iface;
    makeClass(&iface, "p/Iface", &objectClass, 0);
    // The interface was made with Object as its superclass. With these flags GetSuperclass must
    // still answer null, as JNI asks for interfaces.
    iface.cb.accessFlags = QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT;
    EXPECT_EQ((*env)->GetSuperclass(env, (jclass)&iface.classCell), nullptr);

    EXPECT_TRUE((*env)->IsInstanceOf(env, o, (jclass)&throwableClass.classCell));
    EXPECT_TRUE((*env)->IsInstanceOf(env, o, (jclass)&sub.classCell));
    EXPECT_FALSE((*env)->IsInstanceOf(env, newInstance(&objectClass), (jclass)&sub.classCell));
    // JNI counts null as an instance of any class, because null can be cast to any; the Java
    // instanceof operator says false.
    EXPECT_TRUE((*env)->IsInstanceOf(env, nullptr, (jclass)&sub.classCell));
    // The first class is the source and the second the target: a Sub fits where a Throwable is
    // wanted, not the other way round.
    EXPECT_TRUE((*env)->IsAssignableFrom(env, (jclass)&sub.classCell, (jclass)&throwableClass.classCell));
    EXPECT_FALSE((*env)->IsAssignableFrom(env, (jclass)&throwableClass.classCell, (jclass)&sub.classCell));
}

// JNI class names use slashes. A dotted name fails with a pending error and a null result.
TEST_F(JNITest, FindClassWithADottedNameIsNoClassDefFound) {
    EXPECT_EQ((*env)->FindClass(env, "java.lang.String"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoClassDefFoundError");
}

// The monitor is recursive: the owner's second enter only adds a level, so two exits are needed
// before the lock is free. A third exit returns -1 and leaves an exception pending.
TEST_F(JNITest, MonitorEnterAndExit) {
    jobject o = newInstance(&objectClass);
    EXPECT_EQ((*env)->MonitorEnter(env, o), 0);
    EXPECT_EQ((*env)->MonitorEnter(env, o), 0);
    EXPECT_EQ(QORobjectHoldsLock(ee, (QORObjectCell*)o), 1);
    EXPECT_EQ((*env)->MonitorExit(env, o), 0);
    EXPECT_EQ((*env)->MonitorExit(env, o), 0);
    EXPECT_EQ(QORobjectHoldsLock(ee, (QORObjectCell*)o), 0);
    EXPECT_EQ((*env)->MonitorExit(env, o), -1);
    EXPECT_EQ(takePending(), "java/lang/IllegalMonitorStateException");
}

// EXPECT_EXIT runs the call in a child process and matches the message against its stderr, so the
// exit does not end the test run.
TEST_F(JNITest, GetObjectClassOfNullIsFatal) {
    EXPECT_EXIT((*env)->GetObjectClass(env, nullptr), ::testing::ExitedWithCode(1),
                "JNI FATAL ERROR: GetObjectClass of a null object");
}

// Misuse with a null argument ends the process through FatalError, naming
// the function, instead of dereferencing null.
TEST_F(JNITest, NullArgumentsAreFatal) {
    // A null argument comes in two forms: a null pointer, and a valid reference whose cell holds
    // 0. This cell provides the second form.
    QORObjectCell* empty = QORjniCreateLocalRef(ee);
    empty->ref = 0;
    jobject nullCell = (jobject)empty;
    struct Case {
        const char* message;
        void (*call)(JNIEnv* env, jobject nullCell);
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; the null
    // cell reaches them as an argument. The NewObject row expects the AllocObject message, as that
    // is the function named when its class is null.
    const Case cases[] = {
        {"JNI FATAL ERROR: MonitorEnter of a null object", [](JNIEnv* e, jobject) { (*e)->MonitorEnter(e, nullptr); }},
        {"JNI FATAL ERROR: MonitorExit of a null object", [](JNIEnv* e, jobject) { (*e)->MonitorExit(e, nullptr); }},
        {"JNI FATAL ERROR: MonitorEnter of a null object", [](JNIEnv* e, jobject n) { (*e)->MonitorEnter(e, n); }},
        {"JNI FATAL ERROR: AllocObject of a null class", [](JNIEnv* e, jobject) { (*e)->AllocObject(e, nullptr); }},
        {"JNI FATAL ERROR: AllocObject of a null class", [](JNIEnv* e, jobject) { (*e)->NewObject(e, nullptr, nullptr); }},
        {"JNI FATAL ERROR: GetFieldID of a null class", [](JNIEnv* e, jobject) { (*e)->GetFieldID(e, nullptr, "f", "I"); }},
        {"JNI FATAL ERROR: GetStaticFieldID of a null class",
         [](JNIEnv* e, jobject n) { (*e)->GetStaticFieldID(e, (jclass)n, "f", "I"); }},
        {"JNI FATAL ERROR: GetMethodID of a null class", [](JNIEnv* e, jobject) { (*e)->GetMethodID(e, nullptr, "m", "()V"); }},
        {"JNI FATAL ERROR: GetStaticMethodID of a null class",
         [](JNIEnv* e, jobject) { (*e)->GetStaticMethodID(e, nullptr, "m", "()V"); }},
    };
    // Each case ends its own child process, so one fatal call does not keep the next from running.
    for (const Case& c : cases)
        EXPECT_EXIT(c.call(env, nullCell), ::testing::ExitedWithCode(1), c.message) << c.message;
}

TEST_F(JNITest, PoppingTheNativeMethodsOwnFrameIsFatal) {
    // A pushed frame pops; the native method's own frame below it does not.
    ASSERT_EQ((*env)->PushLocalFrame(env, 4), 0);
    EXPECT_EQ((*env)->PopLocalFrame(env, nullptr), nullptr);
    EXPECT_EXIT((*env)->PopLocalFrame(env, nullptr), ::testing::ExitedWithCode(1),
                "JNI FATAL ERROR: PopLocalFrame without a matching PushLocalFrame");
    // A result to carry over changes nothing: popping without a matching push is refused in the
    // same way.
    jobject o = newInstance(&objectClass);
    EXPECT_EXIT((*env)->PopLocalFrame(env, o), ::testing::ExitedWithCode(1),
                "JNI FATAL ERROR: PopLocalFrame without a matching PushLocalFrame");
}

TEST_F(JNITest, LocalReferenceOverflowIsFatal) {
    ASSERT_EQ((*env)->PushLocalFrame(env, 0), 0);
    // With the limit set to what is already allocated, the stack cannot grow, so the loop below
    // must run out of room in the current chunk.
    ee->javaStack.maxSize = ee->javaStack.totalSize; // no further chunk
    // The endless loop can only finish through the fatal exit. It runs in the child process, so
    // the parent's frame gains no references and the pop after it finds the frame as it was
    // pushed.
    EXPECT_EXIT(
        {
            for (;;)
                QORjniCreateLocalRef(ee);
        },
        ::testing::ExitedWithCode(1), "JNI FATAL ERROR: Out of memory when expanding local ref table beyond capacity");
    (*env)->PopLocalFrame(env, nullptr);
}

// ---- Synchronized natives ----------------------------------------------------------------------

bool heldInside;
// The native returns nothing, so it reports through a file-level flag whether the calling thread
// owns the receiver's monitor.
void JNICALL syncNative(JNIEnv* e, jobject self) {
    heldInside = QORobjectHoldsLock(QORthreadEEFromEnv(e), (QORObjectCell*)self) == 1;
}
// Gives up the monitor that the invoker took for the call, so the invoker's own release afterwards
// finds it no longer owned.
void JNICALL releasingNative(JNIEnv* e, jobject self) { (void)(*e)->MonitorExit(e, self); }

// Builds a class with a single synchronized native method and calls it straight through the native
// invoker.
class SyncNativeTest : public JNITest {
protected:
    TestClass klass;
    // Owned by the fixture and released in TearDown; freeing null is harmless when a test never
    // made a method.
    QORWord* runs = nullptr;
    void TearDown() override {
        free(runs);
        JNITest::TearDown();
    }
    // The method storage is zeroed, initialised and attached to the class before the method is
    // fetched, because QORclassMethodAt goes through the class. Call it once per test: a second
    // call would overwrite the only pointer to the storage.
    QORMethodBlock* makeNative(void* fn) {
        makeClass(&klass, "p/Sync", &objectClass, 0);
        runs = (QORWord*)calloc(1, QORmethodRunsSize(1));
        QORclassInitMethodRuns(runs, &klass.cb, 1);
        klass.cb.methods = runs;
        klass.cb.methodCount = 1;
        QORMethodBlock* mb = QORclassMethodAt(&klass.cb, 0);
        int32_t id = QORtypeidNewMethodID(ee, "s", "()V");
        EXPECT_GE(id, 0);
        mb->memberID = (uint32_t)id;
        // The receiver is the one argument word, as the signature takes no parameters.
        mb->argsSize = 1;
        // One 16-bit field holds both parts: the invoker kind shifted up by QOR_INVOKER_SHIFT, and
        // the access flags below it.
        mb->invokerAndAccess = (uint16_t)((QOR_INVOKER_SYNC_JNI << QOR_INVOKER_SHIFT) | QOR_METHOD_ACC_NATIVE |
                                          QOR_METHOD_ACC_SYNCHRONIZED | 1);
        mb->codeOrNative = (QORWord)fn;
        return mb;
    }
    // Gives the invoker's result: 1 when the call completed, 0 when it left an exception pending.
    // The receiver's raw address is on the Java stack only while the thread is GC unsafe, and the
    // frame is popped before that ends.
    int invokeOn(QORMethodBlock* mb, jobject receiver) {
        QORcsBecomeGCUnsafe(ee);
        // The transition frame carries the arguments; the receiver is pushed as its one word, in
        // line with argsSize.
        QORTransitionFrame* f = QORpushTransitionFrame(ee, mb);
        *f->header.topOfStack++ = deref(receiver);
        int r = QORjniInvokeNativeMethod(ee, mb);
        QORframePop(&ee->javaStack);
        QORcsBecomeGCSafe(ee);
        return r;
    }
};

TEST_F(SyncNativeTest, MonitorIsHeldWhileTheNativeRuns) {
    QORMethodBlock* mb = makeNative((void*)syncNative);
    jobject o = newInstance(&objectClass);
    // The flag outlives a single test, so it is cleared to keep an old true from passing the
    // check.
    heldInside = false;
    EXPECT_EQ(invokeOn(mb, o), 1);
    EXPECT_TRUE(heldInside);
    EXPECT_EQ(QORobjectHoldsLock(ee, (QORObjectCell*)o), 0);
}

TEST_F(SyncNativeTest, MonitorReleasedByTheNativeIsIllegalState) {
    QORMethodBlock* mb = makeNative((void*)releasingNative);
    jobject o = newInstance(&objectClass);
    // The native's own MonitorExit succeeds, because the invoker had entered the monitor. The
    // invoker's release is the one that fails, turning a completed native into a failed call.
    EXPECT_EQ(invokeOn(mb, o), 0);
    EXPECT_EQ(takePending(), "java/lang/IllegalMonitorStateException");
}

} // namespace
