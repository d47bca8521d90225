// The Call, NewObject, AllocObject, GetMethodID, ThrowNew and
// ExceptionDescribe functions over the method-call core, with a stand-in
// interpreter entry that records what it was asked to run.
#include "tests/unit/support/jnifixture.h"

namespace {

// Runs JNI calls against hand-built classes whose methods end in fakeEntry instead of real
// bytecode. A test loads logEntry with the result words to hand back, or with raise, then calls
// through the JNI function table. fakeEntry copies the argument words out of the current
// transition frame and puts the prepared result in their place, so the test can compare both the
// logged words and the converted return value. The method ids are pointers to the blocks that
// makeMethods lays out. SetUp resets logEntry for each test, but within one test its settings
// carry over from call to call.
struct EntryLog {
    int calls = 0;
    QORMethodBlock* method = nullptr;
    // Starting both flags at -1 keeps a check against 0 or 1 from passing when fakeEntry did not
    // run.
    int isStatic = -1;
    int isVirtual = -1;
    // Holds the first 16 words only, while argCount keeps the full count.
    QORWord args[16] = {};
    unsigned argCount = 0;
    // Two words are enough for a long or a double; an int or a reference uses one, and a void call
    // leaves resultWords at 0.
    QORWord result[2] = {};
    unsigned resultWords = 0;
    bool raise = false;
};
// Global because the interpreter entry is a bare function address, which has no fixture pointer to
// write through.
EntryLog logEntry;

void fakeEntry(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual) {
    EntryLog& l = logEntry;
    l.calls++;
    l.method = method;
    l.isStatic = isStatic;
    l.isVirtual = isVirtual;
    QORTransitionFrame* tf = (QORTransitionFrame*)ee->javaStack.currentFrame;
    QORWord* base = QORtransitionFrameArgs(tf);
    // The count comes from the stack itself: the distance from the first argument word to the top
    // of the stack, with a long or double counting as two.
    l.argCount = (unsigned)(tf->header.topOfStack - base);
    for (unsigned i = 0; i < l.argCount && i < 16; i++)
        l.args[i] = base[i];
    // Returning here leaves the arguments on the stack and the top unmoved, so the caller has to
    // notice the pending exception and must not take those words for a result.
    if (l.raise) {
        (void)QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        return;
    }
    // The result overwrites the arguments from base upwards, which is why they had to be logged
    // first.
    for (unsigned i = 0; i < l.resultWords; i++)
        base[i] = l.result[i];
    // The top ends just past the result, so a void call leaves the frame's stack empty.
    tf->header.topOfStack = base + l.resultWords;
}

class CallsTest : public JNITest {
protected:
    TestClass klass, abstractClass, other;
    // Both start null so that TearDown can free them even if an assertion ends SetUp before they
    // are allocated.
    QORWord* runs = nullptr;
    QORWord* otherRuns = nullptr;
    jclass clazz = nullptr;

    struct MethodSpec {
        const char* name;
        const char* sig;
        unsigned access;
    };

    void SetUp() override {
        JNITest::SetUp();
        // Has to be in place before a test makes a call; TearDown sets it back to 0.
        QORglobals.interpreterEntry = (QORWord)fakeEntry;
        // A negative id means failure, so the check comes before the cast to unsigned.
        int32_t init = QORtypeidNewMethodID(ee, "<init>", "()V");
        ASSERT_GE(init, 0);
        QORglobals.initMemberID = (uint32_t)init;
        logEntry = EntryLog();
        // The two constructors serve different callers: NewObject is given the one without
        // arguments, and ThrowNew ends up in the one taking a String. The plain method run doubles
        // as the non-constructor in the NewObject test.
        static const MethodSpec methods[] = {
            {"sum", "(IJFDCZ)D", QOR_METHOD_ACC_STATIC | 1},
            {"chars", "(CSBZ)I", 1},
            {"obj", "()Ljava/lang/Object;", 1},
            {"run", "()V", 1},
            {"<init>", "()V", 1},
            {"<init>", "(Ljava/lang/String;)V", 1},
            {"printStackTrace", "()V", 1},
            {"twice", "(J)J", QOR_METHOD_ACC_STATIC | 1},
        };
        // Deriving from throwableClass lets the tests throw instances of p/Calls and describe
        // them.
        makeClass(&klass, "p/Calls", &throwableClass, 4);
        runs = makeMethods(&klass, methods, QOR_ARRAY_LENGTH(methods));
        clazz = (jclass)&klass.classCell;
        makeClass(&abstractClass, "p/Abstract", &objectClass, 0);
        abstractClass.cb.accessFlags = QOR_CLASS_ACC_ABSTRACT;
        static const MethodSpec otherMethods[] = {{"<init>", "()V", 1}};
        // Has a constructor of the same name and signature as one in p/Calls, so its id differs
        // from a usable one only in the class it belongs to.
        makeClass(&other, "p/Other", &objectClass, 0);
        otherRuns = makeMethods(&other, otherMethods, 1);
    }
    void TearDown() override {
        free(runs);
        free(otherRuns);
        QORglobals.interpreterEntry = 0;
        JNITest::TearDown();
    }
    // Allocates the zeroed method storage for n methods and hooks it into the class block. The
    // caller owns the returned memory and must keep it until the class is no longer used.
    // QORclassInitMethodRuns has to come before the first QORclassMethodAt.
    QORWord* makeMethods(TestClass* tc, const MethodSpec* specs, unsigned n) {
        QORWord* r = (QORWord*)calloc(1, QORmethodRunsSize(n));
        QORclassInitMethodRuns(r, &tc->cb, n);
        tc->cb.methods = r;
        tc->cb.methodCount = (uint16_t)n;
        for (unsigned i = 0; i < n; i++) {
            QORMethodBlock* mb = QORclassMethodAt(&tc->cb, i);
            int32_t id = QORtypeidNewMethodID(ee, specs[i].name, specs[i].sig);
            EXPECT_GE(id, 0);
            mb->memberID = (uint32_t)id;
            mb->methodTableIndex = 0xFFFF;
            bool isStatic = specs[i].access & QOR_METHOD_ACC_STATIC;
            mb->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(mb)) + (isStatic ? 0 : 1));
            mb->invokerAndAccess = (uint16_t)specs[i].access;
        }
        return r;
    }
    // A failed lookup is reported but does not stop the test, so the null id is still returned to
    // the caller.
    jmethodID mid(const char* name, const char* sig, bool isStatic = false) {
        jmethodID m = isStatic ? (*env)->GetStaticMethodID(env, clazz, name, sig)
                               : (*env)->GetMethodID(env, clazz, name, sig);
        EXPECT_NE(m, nullptr) << name << sig;
        return m;
    }
};

TEST_F(CallsTest, StaticVariadicCallPushesEveryType) {
    jmethodID m = mid("sum", "(IJFDCZ)D", true);
    QORslotSetDouble(logEntry.result, 12.5);
    logEntry.resultWords = 2;
    // C promotes the float to double and the jchar and jboolean to int in a variadic call, so the
    // callee has to read the promoted types and narrow them again.
    jdouble r = (*env)->CallStaticDoubleMethod(env, clazz, m, (jint)-3, (jlong)INT64_C(1) << 40, 1.5f, -0.25,
                                               (jchar)0xFFFF, (jboolean)1);
    EXPECT_EQ(r, 12.5);
    EXPECT_EQ(logEntry.calls, 1);
    EXPECT_EQ(logEntry.isStatic, 1);
    EXPECT_EQ(logEntry.isVirtual, 0);
    ASSERT_EQ(logEntry.argCount, 8u);
    EXPECT_EQ(QORslotGetInt(&logEntry.args[0]), -3);
    EXPECT_EQ(QORslotGetLong(&logEntry.args[1]), INT64_C(1) << 40);
    EXPECT_EQ(QORslotGetFloat(&logEntry.args[3]), 1.5f);
    EXPECT_EQ(QORslotGetDouble(&logEntry.args[4]), -0.25);
    // A char is zero-extended; sign extension would give -1 here.
    EXPECT_EQ(QORslotGetInt(&logEntry.args[6]), 0xFFFF);
    EXPECT_EQ(QORslotGetInt(&logEntry.args[7]), 1);
}

TEST_F(CallsTest, JValueArgumentsUseOnlyTheirTypesBytes) {
    jobject obj = newInstance(&klass);
    jmethodID m = mid("chars", "(CSBZ)I");
    jvalue v[4];
    // Fills all eight bytes of each value, so reading more than the type's own bytes would bring
    // in the 0x7777 or 0x1234 part.
    for (jvalue& x : v)
        x.j = INT64_C(0x7777123456789ABC);
    v[0].c = 0x9ABC;
    QORslotSetInt(logEntry.result, 77);
    logEntry.resultWords = 1;
    EXPECT_EQ((*env)->CallIntMethodA(env, obj, m, v), 77);
    EXPECT_EQ(logEntry.isVirtual, 1);
    EXPECT_EQ(logEntry.isStatic, 0);
    ASSERT_EQ(logEntry.argCount, 5u);
    EXPECT_EQ(logEntry.args[0], deref(obj)); // the receiver first
    EXPECT_EQ(QORslotGetInt(&logEntry.args[1]), 0x9ABC);
    // Sign-extended from 16 bits, 0x9ABC is -25924.
    EXPECT_EQ(QORslotGetInt(&logEntry.args[2]), (int16_t)0x9ABC);
    // Only the low byte counts, and as a signed byte 0xBC is -68.
    EXPECT_EQ(QORslotGetInt(&logEntry.args[3]), (int8_t)0xBC);
    // The boolean's byte is zero-extended to 188 and not reduced to 1.
    EXPECT_EQ(QORslotGetInt(&logEntry.args[4]), 0xBC);
}

TEST_F(CallsTest, NonvirtualAndVoidCalls) {
    jobject obj = newInstance(&klass);
    jmethodID m = mid("run", "()V");
    (*env)->CallNonvirtualVoidMethod(env, obj, clazz, m);
    EXPECT_EQ(logEntry.isVirtual, 0);
    EXPECT_EQ(logEntry.method, (QORMethodBlock*)m);
    (*env)->CallVoidMethod(env, obj, m);
    EXPECT_EQ(logEntry.isVirtual, 1);
    EXPECT_EQ(logEntry.calls, 2);
}

TEST_F(CallsTest, ObjectResults) {
    jobject obj = newInstance(&klass);
    jmethodID m = mid("obj", "()Ljava/lang/Object;");
    // A zero result word has to come back as NULL, not as a local reference that holds null.
    logEntry.result[0] = 0;
    logEntry.resultWords = 1;
    EXPECT_EQ((*env)->CallObjectMethod(env, obj, m), nullptr);
    // fakeEntry returns the raw object word; the JNI function has to wrap it in a reference.
    logEntry.result[0] = deref(obj);
    jobject got = (*env)->CallObjectMethod(env, obj, m);
    EXPECT_TRUE((*env)->IsSameObject(env, got, obj));
    EXPECT_NE(got, obj); // a new local reference
}

TEST_F(CallsTest, PendingExceptionInvokesNothing) {
    jmethodID m = mid("twice", "(J)J", true);
    (void)QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
    QORslotSetLong(logEntry.result, 5);
    logEntry.resultWords = 2;
    // The prepared 5 must not show: with an exception already pending the call yields 0 and does
    // not reach fakeEntry.
    EXPECT_EQ((*env)->CallStaticLongMethod(env, clazz, m, (jlong)1), 0);
    EXPECT_EQ(logEntry.calls, 0);
    EXPECT_EQ(takePending(), "OutOfMemoryError(preallocated)");
    // Works again because takePending has cleared the exception.
    EXPECT_EQ((*env)->CallStaticLongMethod(env, clazz, m, (jlong)1), 5);
    logEntry.raise = true;
    // This time the exception comes from inside the call. fakeEntry leaves the argument 1 on the
    // stack, so 0 shows that the leftover word was not read as the result.
    EXPECT_EQ((*env)->CallStaticLongMethod(env, clazz, m, (jlong)1), 0);
    EXPECT_EQ(takePending(), "OutOfMemoryError(preallocated)");
}

TEST_F(CallsTest, WrongReturnTypeIsFatal) {
    jmethodID m = mid("twice", "(J)J", true);
    // The exit happens in a child process of the death test, so the fixture here stays usable.
    EXPECT_EXIT((*env)->CallStaticIntMethod(env, clazz, m, (jlong)1), ::testing::ExitedWithCode(1),
                "Native code expects wrong return typefrom Java callback");
}

TEST_F(CallsTest, MethodIdsAndTheirErrors) {
    EXPECT_EQ((*env)->GetMethodID(env, clazz, "nope", "()V"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
    EXPECT_EQ((*env)->GetMethodID(env, clazz, "twice", "(J)J"), nullptr); // static, asked as instance
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
    EXPECT_EQ((*env)->GetStaticMethodID(env, clazz, "run", "()V"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
}

TEST_F(CallsTest, AllocAndNewObject) {
    jobject a = (*env)->AllocObject(env, clazz);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)deref(a)), &klass.cb);
    // Allocation alone runs no constructor.
    EXPECT_EQ(logEntry.calls, 0);
    jobject n = (*env)->NewObject(env, clazz, mid("<init>", "()V"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(logEntry.calls, 1);
    EXPECT_EQ(logEntry.isVirtual, 0);
    // The constructor's receiver is the very object NewObject returns.
    EXPECT_EQ(logEntry.args[0], deref(n));
    logEntry.raise = true;
    // When the constructor throws, the caller gets NULL and not the half-built object.
    EXPECT_EQ((*env)->NewObjectA(env, clazz, mid("<init>", "()V"), nullptr), nullptr);
    EXPECT_EQ(takePending(), "OutOfMemoryError(preallocated)");

    // raise is still set, but no method is invoked here, so the pending exception is the one for
    // the abstract class.
    EXPECT_EQ((*env)->AllocObject(env, (jclass)&abstractClass.classCell), nullptr);
    EXPECT_EQ(takePending(), "java/lang/InstantiationException");
    EXPECT_EXIT((*env)->NewObject(env, clazz, mid("run", "()V")), ::testing::ExitedWithCode(1),
                "a non-constructor passed to NewObject");
    jmethodID foreign = (jmethodID)QORclassMethodAt(&other.cb, 0);
    EXPECT_EXIT((*env)->NewObject(env, clazz, foreign), ::testing::ExitedWithCode(1),
                "wrong method ID passed to NewObject");
}

TEST_F(CallsTest, ThrowNewConstructsAndThrows) {
    EXPECT_EQ((*env)->ThrowNew(env, clazz, nullptr), 0);
    EXPECT_EQ(logEntry.calls, 1);
    // Receiver and message, which is the word count of the constructor taking a String.
    ASSERT_EQ(logEntry.argCount, 2u);
    EXPECT_EQ(logEntry.args[1], 0u); // a NULL message is a null String
    EXPECT_EQ(takePending(), "p/Calls");
    EXPECT_EQ((*env)->ThrowNew(env, clazz, "boom"), 0);
    EXPECT_NE(logEntry.args[1], 0u);
    EXPECT_EQ(takePending(), "p/Calls");
}

TEST_F(CallsTest, ExceptionDescribeCallsPrintStackTrace) {
    jobject exc = newInstance(&klass);
    ASSERT_EQ((*env)->Throw(env, (jthrowable)exc), 0);
    (*env)->ExceptionDescribe(env);
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    EXPECT_EQ(logEntry.method, (QORMethodBlock*)mid("printStackTrace", "()V"));
    EXPECT_EQ(logEntry.args[0], deref(exc));
    // printStackTrace itself throws: the brute-force path, nothing pending.
    ASSERT_EQ((*env)->Throw(env, (jthrowable)exc), 0);
    // Makes fakeEntry leave an OutOfMemoryError pending in place of a printed trace;
    // ExceptionDescribe has to clear that one as well.
    logEntry.raise = true;
    ::testing::internal::CaptureStderr();
    (*env)->ExceptionDescribe(env);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    EXPECT_NE(err.find("QORjniExceptionDescribe failed: couldn't print stack trace."), std::string::npos) << err;
    EXPECT_NE(err.find("Using brute force method to print stack trace."), std::string::npos) << err;
}

} // namespace
