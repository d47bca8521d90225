// traces_test.cpp: stack traces with the built-in class image: the backtrace
// recorded for an exception raised by interpreted library code, the
// StackTraceElement objects made from it, the printed form of an exception
// with causes (a cycle stops), and the object-stream allocation check of the
// natives' VM interface.
#include <gtest/gtest.h>

#include "runtime/classblock.h"
#include "classes/preloader.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "jni/jnienv.h"
#include "launcher/globalsinit.h"
#include "native/vm.h"
#include "porting/sysstate.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/stacktrace.h"
#include "runtime/timestamps.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

#include "include/jni.h"
#include "tests/unit/support/vmglobals.h"

#include <cstring>
#include <string>

// Library classes the tests name that the VM itself does not.
extern const QORClassBlock java_lang_RuntimeException_Classblock;
extern const QORClassBlock java_lang_Number_Classblock;
extern const QORClassBlock java_lang_NumberFormatException_Classblock;

namespace {

// Each test gets a freshly built global state and runs on its main thread, with no Java code
// running underneath. The helpers expect the thread to be GC-safe on entry and leave it so; they
// turn GC-unsafe only while they hold raw object addresses, and whatever must outlive that stretch
// is put in a local reference.
class Traces : public testing::Test {
  protected:
    // Stays null when the set-up fails, which TearDown has to allow for because it runs even then.
    QORExecutionEnv* ee = nullptr;
    JNIEnv* env = nullptr;

    void SetUp() override {
        vmGlobalStateSetUp(&ee, -1, false);
        ASSERT_NE(ee, nullptr);
        env = &ee->jniEnv;
        // The Java side of class initialisation is not run here: the classes
        // these tests run code of are marked initialised (none of them reads
        // a static field on the paths used).
        for (const QORClassBlock* cb : {&java_lang_Integer_Classblock, &java_lang_NumberFormatException_Classblock})
            markInitialised((QORClassBlock*)cb);
    }

    // Walks up the superclass chain, since a class counts as initialised only when its
    // superclasses are too. The bit is or-ed in, so the other bits of the init word keep their
    // values.
    static void markInitialised(QORClassBlock* cb) {
        for (; cb != nullptr; cb = (QORClassBlock*)cb->superClass)
            *QORclassInitWordPtr(cb) |= QOR_INIT_INITIALIZED;
    }

    // The order matters: the pending exception and the time-stamp list are dealt with while the
    // main environment still exists, and the global state goes last. Each step checks its own
    // condition, so a partial set-up is torn down as well.
    void TearDown() override {
        if (ee != nullptr && ee->exceptionPending)
            QORexceptionClear(ee);
        if (timeStampList != nullptr && QORglobals.initProgress == QOR_INIT_COMPLETE) {
            EXPECT_EQ(QORtimeStampTerminate(&QORglobals.mainEE, 0), 1);
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE)
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }

    // The class block's own cell serves as the handle, so no local reference is made and none has
    // to be deleted.
    jclass classOf(const QORClassBlock* cb) { return (jclass)cb->classObjectCell; }

    // A new instance of cb in a local reference, with the detail message.
    jobject newThrowable(const QORClassBlock* cb, const char* message) {
        // Both cells are made, and the string is built, before the thread turns GC-unsafe; after
        // that only the allocation and the field store are left.
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        QORObjectCell* text = QORjniCreateLocalRef(ee);
        // Without a message the text cell is left as created, so the exception has no detail
        // message; the printer then shows nothing after the colon.
        if (message != nullptr)
            QORnewStringUTF(ee, text, message);
        QORcsBecomeGCUnsafe(ee);
        // Only the instance is allocated and no constructor runs, so fillInStackTrace is not
        // called and the throwable has no backtrace. Tests that expect a depth of 0, or printed
        // causes without "at" lines, depend on this.
        cell->ref = (QORWord)QORgcNewInstance(ee, (QORClassBlock*)cb);
        // After a failed allocation there is no object to store into. The message address is read
        // from its cell only now, so a collection during the allocation cannot leave a stale one
        // behind.
        if (cell->ref != 0)
            ((QORWord*)cell->ref)[QOR_FIELD_java_lang_Throwable_detailMessage] = text->ref;
        QORcsBecomeGCSafe(ee);
        return (jobject)cell;
    }

    // Writes the field directly instead of calling initCause, which refuses an exception as its
    // own cause; the self-cause test needs exactly that. The field is looked up in Throwable,
    // which declares it, whatever the class of t. A failed ASSERT here leaves only this helper,
    // and the calling test goes on.
    void setCause(jobject t, jobject cause) {
        jclass cls = classOf(&java_lang_Throwable_Classblock);
        jfieldID f = QORjniGetFieldID(env, cls, "cause", "Ljava/lang/Throwable;");
        ASSERT_NE(f, nullptr);
        QORjniSetObjectField(env, t, f, cause);
    }

    // Copies the text into a C++ string so that the JNI buffer can be released at once. The
    // bracketed markers make a failed comparison show whether the handle was null or the
    // conversion failed.
    std::string javaString(jobject s) {
        if (s == nullptr)
            return "<null>";
        const char* utf = QORjniGetStringUTFChars(env, (jstring)s, nullptr);
        std::string r = utf != nullptr ? utf : "<error>";
        if (utf != nullptr)
            QORjniReleaseStringUTFChars(env, (jstring)s, utf);
        return r;
    }

    // The pending exception, taken off the thread as a local reference.
    jobject takePending() {
        // The reference has to be taken before the clear, which drops the thread's hold on the
        // exception. With nothing pending the result is null.
        jobject exc = QORjniExceptionOccurred(env);
        QORjniExceptionClear(env);
        return exc;
    }

    // The NumberFormatException of Integer.parseInt(null), raised by
    // interpreted library code.
    jobject parseIntFailure() {
        // Passes a null string, so parseInt(String) calls parseInt(String, int), which throws.
        // That gives a trace of two frames with known methods, which the tests below count on.
        jclass integer = classOf(&java_lang_Integer_Classblock);
        jmethodID parse = QORjniGetStaticMethodID(env, integer, "parseInt", "(Ljava/lang/String;)I");
        EXPECT_NE(parse, nullptr);
        if (parse == nullptr) {
            // The failed lookup leaves its own exception pending; printing it shows why the method
            // was not found.
            QORprintExceptionStackTrace(ee);
            return nullptr;
        }
        (void)QORjniCallStaticIntMethod(env, integer, parse, (jstring)nullptr);
        EXPECT_TRUE(ee->exceptionPending);
        return takePending();
    }

    // Holds plain C++ copies of the fields of one StackTraceElement, so a test can keep several of
    // them across later VM calls without holding heap addresses.
    struct Element {
        std::string cls, method;
        bool fileNull;
        int line;
        bool compiled;
    };

    // Index 0 is the frame that threw. If no element comes back, the expectation fails and an
    // empty Element is returned, so the caller's comparisons fail as well instead of reading
    // through null.
    Element element(jobject t, int i) {
        Element e{"", "", false, 0, false};
        jobject ste = QORthrowableGetStackTraceElementFromEnv(env, t, i);
        EXPECT_NE(ste, nullptr);
        if (ste == nullptr)
            return e;
        // The raw address in w is good only while the thread is GC-unsafe. The two strings are
        // therefore moved into local references and the plain values copied out before the thread
        // turns safe again; the string conversion comes after that, as it goes through JNI calls.
        QORcsBecomeGCUnsafe(ee);
        QORWord* w = (QORWord*)QORjniDeref(ste);
        QORObjectCell* c = QORjniCreateLocalRef(ee);
        QORObjectCell* m = QORjniCreateLocalRef(ee);
        c->ref = w[QOR_FIELD_java_lang_StackTraceElement_declaringClass];
        m->ref = w[QOR_FIELD_java_lang_StackTraceElement_methodName];
        e.fileNull = w[QOR_FIELD_java_lang_StackTraceElement_fileName] == 0;
        // Fields are indexed in whole words but read with their own type, so a line number of -1
        // arrives as -1 whatever the width or sign of the word.
        e.line = *(int32_t*)&w[QOR_FIELD_java_lang_StackTraceElement_lineNumber];
        e.compiled = *(uint8_t*)&w[QOR_FIELD_java_lang_StackTraceElement_compiled] != 0;
        QORcsBecomeGCSafe(ee);
        e.cls = javaString((jobject)c);
        e.method = javaString((jobject)m);
        return e;
    }
};

TEST_F(Traces, InterpretedFramesGiveElementsTopFirst) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    // parseInt(String, int) threw, called by parseInt(String); the exception's
    // constructors and fillInStackTrace are not recorded.
    ASSERT_EQ(QORthrowableGetStackTraceDepthFromEnv(env, t), 2);
    // Both frames are called parseInt, and an element carries no signature, so the two overloads
    // look the same here; the printed backtrace is what tells them apart. The null file name and
    // line -1 mean that the source position is unknown.
    Element top = element(t, 0);
    EXPECT_EQ(top.cls, "java.lang.Integer");
    EXPECT_EQ(top.method, "parseInt");
    EXPECT_TRUE(top.fileNull);
    EXPECT_EQ(top.line, -1);
    EXPECT_FALSE(top.compiled);
    Element next = element(t, 1);
    EXPECT_EQ(next.cls, "java.lang.Integer");
    EXPECT_EQ(next.method, "parseInt");
    EXPECT_EQ(next.line, -1);
}

// Calls the natives through Throwable's own Java methods, where the other tests call the C++
// functions directly, so a native that is missing or bound to the wrong function shows up here.
TEST_F(Traces, ThrowableNativesAreBoundToTheTrace) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    jclass throwable = classOf(&java_lang_Throwable_Classblock);
    jmethodID depth = QORjniGetMethodID(env, throwable, "getStackTraceDepth", "()I");
    jmethodID get = QORjniGetMethodID(env, throwable, "getStackTraceElement", "(I)Ljava/lang/StackTraceElement;");
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(QORjniCallIntMethod(env, t, depth), 2);
    // With a depth of 2, index 1 is the last valid one and index 2, asked for below, is the first
    // that must raise.
    jobject ste = QORjniCallObjectMethod(env, t, get, (jint)1);
    ASSERT_FALSE(ee->exceptionPending);
    ASSERT_NE(ste, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, ste)),
              &java_lang_StackTraceElement_Classblock);
    EXPECT_EQ(QORjniCallObjectMethod(env, t, get, (jint)2), nullptr);
    ASSERT_TRUE(ee->exceptionPending);
    jobject e = takePending();
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
              QORexceptionClass(QOR_EXC_ArrayIndexOutOfBoundsException));
}

TEST_F(Traces, ElementIndexOutsideTheTraceRaises) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    int n = QORthrowableGetStackTraceDepthFromEnv(env, t);
    // For the two-frame trace these are 2, 3 and -1: the first index past the end, one further,
    // and a negative one. Each exception is taken off the thread before the next call, so every
    // round proves its own.
    for (int bad : {n, n + 1, -1}) {
        EXPECT_EQ(QORthrowableGetStackTraceElementFromEnv(env, t, bad), nullptr);
        ASSERT_TRUE(ee->exceptionPending) << bad;
        jobject e = takePending();
        EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
                  QORexceptionClass(QOR_EXC_ArrayIndexOutOfBoundsException));
    }
    // A null throwable is reported as a NullPointerException and not as a bad index.
    EXPECT_EQ(QORthrowableGetStackTraceElementFromEnv(env, nullptr, 0), nullptr);
    jobject e = takePending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
              QORexceptionClass(QOR_EXC_NullPointerException));
}

// Index 0 is outside an empty trace too, yet the result here is a plain null with nothing pending,
// unlike a bad index into a recorded trace.
TEST_F(Traces, ThrowableWithoutBacktraceHasNoElements) {
    jobject t = newThrowable(&java_lang_RuntimeException_Classblock, "plain");
    EXPECT_EQ(QORthrowableGetStackTraceDepthFromEnv(env, t), 0);
    EXPECT_EQ(QORthrowableGetStackTraceElementFromEnv(env, t, 0), nullptr);
    EXPECT_FALSE(ee->exceptionPending);
}

TEST_F(Traces, BacktraceLinesGoToStandardError) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    testing::internal::CaptureStderr();
    // The throwable is not pending, and only its frames are printed, without the line naming the
    // class and message. The null last argument sends them to standard error.
    QORthrowablePrintBacktraceFromEnv(env, t, nullptr);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "\tat java.lang.Integer.parseInt(Ljava/lang/String;I)I(Unknown Source)\n"
                   "\tat java.lang.Integer.parseInt(Ljava/lang/String;)I(Unknown Source)\n");
    EXPECT_FALSE(ee->exceptionPending);
}

TEST_F(Traces, PendingExceptionPrintsWithItsCauses) {
    jobject top = parseIntFailure();
    jobject middle = newThrowable(&java_lang_RuntimeException_Classblock, "middle");
    jobject bottom = newThrowable(&java_lang_Throwable_Classblock, nullptr);
    ASSERT_NE(top, nullptr);
    // Links top to middle to bottom. Only top was thrown by Java code, so only top has frames to
    // print.
    setCause(top, middle);
    setCause(middle, bottom);
    ASSERT_EQ(QORjniThrow(env, (jthrowable)top), 0);
    testing::internal::CaptureStderr();
    QORprintExceptionStackTrace(ee);
    std::string out = testing::internal::GetCapturedStderr();
    // The "null" in the first line is message text that parseInt supplies. The last exception
    // really has no message, and its line ends after the colon and space.
    EXPECT_EQ(out, "java.lang.NumberFormatException: null\n"
                   "\tat java.lang.Integer.parseInt(Ljava/lang/String;I)I(Unknown Source)\n"
                   "\tat java.lang.Integer.parseInt(Ljava/lang/String;)I(Unknown Source)\n"
                   "Caused by: java.lang.RuntimeException: middle\n"
                   "Caused by: java.lang.Throwable: \n");
    // The exception is pending again afterwards.
    ASSERT_TRUE(ee->exceptionPending);
    // The reference taken now need not be the handle that was thrown, so the objects are compared
    // and not the handles.
    EXPECT_TRUE(QORjniIsSameObject(env, takePending(), top));
}

// The chain runs from a to b and back to a. The walk ends when b's cause turns out to be a, so
// each message appears once.
TEST_F(Traces, CauseCycleStopsAtAnExceptionAlreadyPrinted) {
    jobject a = newThrowable(&java_lang_RuntimeException_Classblock, "a");
    jobject b = newThrowable(&java_lang_RuntimeException_Classblock, "b");
    setCause(a, b);
    setCause(b, a);
    ASSERT_EQ(QORjniThrow(env, (jthrowable)a), 0);
    testing::internal::CaptureStderr();
    QORprintExceptionStackTrace(ee);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "java.lang.RuntimeException: a\n"
                   "Caused by: java.lang.RuntimeException: b\n");
    EXPECT_TRUE(ee->exceptionPending);
}

TEST_F(Traces, LongCauseChainStopsAfterTheLimit) {
    // Makes the chain six causes longer than the limit, so that the limit and not the end of the
    // chain stops the printing.
    const int chain = (int)QOR_BACKTRACE_MAX_CAUSES + 6;
    jobject first = newThrowable(&java_lang_RuntimeException_Classblock, "0");
    jobject prev = first;
    for (int i = 1; i <= chain; i++) {
        jobject next = newThrowable(&java_lang_RuntimeException_Classblock, std::to_string(i).c_str());
        setCause(prev, next);
        // Dropping the handle keeps down the number of local references; the object itself stays
        // reachable through the cause fields starting at first. The handle to first is kept
        // because it is thrown below.
        if (prev != first)
            QORjniDeleteLocalRef(env, prev);
        prev = next;
    }
    ASSERT_EQ(QORjniThrow(env, (jthrowable)first), 0);
    testing::internal::CaptureStderr();
    QORprintExceptionStackTrace(ee);
    std::string out = testing::internal::GetCapturedStderr();
    size_t causes = 0;
    for (size_t at = out.find("Caused by: "); at != std::string::npos; at = out.find("Caused by: ", at + 1))
        causes++;
    EXPECT_EQ(causes, (size_t)QOR_BACKTRACE_MAX_CAUSES);
    // The messages number the chain from 0, so cause number i carries the text i. With a limit of
    // 10, for example, 16 causes would be linked and the output would have to end with the line
    // for "10", with nothing after it.
    std::string last = "Caused by: java.lang.RuntimeException: " + std::to_string(QOR_BACKTRACE_MAX_CAUSES) + "\n";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_TRUE(ee->exceptionPending);
}

// A Throwable whose cause was never set refers to itself in this field, so this is the ordinary
// state of an exception without a cause and must print no "Caused by" line.
TEST_F(Traces, SelfCauseIsPrintedOnce) {
    jobject a = newThrowable(&java_lang_RuntimeException_Classblock, "self");
    setCause(a, a);
    ASSERT_EQ(QORjniThrow(env, (jthrowable)a), 0);
    testing::internal::CaptureStderr();
    QORprintExceptionStackTrace(ee);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "java.lang.RuntimeException: self\n");
}

TEST_F(Traces, AllocateNewObjectChecksTheConstructorClass) {
    struct Case {
        // The class to make an instance of.
        const QORClassBlock* t;
        // The class whose constructor without arguments is run on the new instance. It has to be
        // the class t itself or one of its superclasses.
        const QORClassBlock* k;
        unsigned expected; // QOR_EXC_COUNT: an object is made
    };
    const Case cases[] = {
        {&java_lang_RuntimeException_Classblock, &java_lang_Object_Classblock, QOR_EXC_COUNT},
        {&java_lang_RuntimeException_Classblock, &java_lang_Throwable_Classblock, QOR_EXC_COUNT},
        // Throwable is no superclass of Integer: its constructor would
        // initialise fields an Integer does not have.
        {&java_lang_Integer_Classblock, &java_lang_Throwable_Classblock, QOR_EXC_InstantiationException},
        {&java_lang_Throwable_Classblock, &java_lang_RuntimeException_Classblock, QOR_EXC_InstantiationException},
        // Number is abstract.
        {&java_lang_Number_Classblock, &java_lang_Object_Classblock, QOR_EXC_InstantiationException},
        // Integer has no ()V constructor.
        {&java_lang_Integer_Classblock, &java_lang_Integer_Classblock, QOR_EXC_NoSuchMethodError},
    };
    for (const Case& c : cases) {
        jobject o = QORvmAllocateNewObject(env, nullptr, classOf(c.t), classOf(c.k));
        if (c.expected == QOR_EXC_COUNT) {
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(ee->exceptionPending);
            // The object is of class t even when the constructor that ran belongs to a superclass.
            EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, o)), c.t);
            continue;
        }
        EXPECT_EQ(o, nullptr);
        ASSERT_TRUE(ee->exceptionPending);
        jobject e = takePending();
        EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
                  QORexceptionClass(c.expected));
    }
}

TEST_F(Traces, OutOfMemoryTailClearsTheBacktrace) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    // Makes sure that there is a trace to lose; otherwise the depth of 0 at the end would prove
    // nothing.
    ASSERT_GT(QORthrowableGetStackTraceDepthFromEnv(env, t), 0);
    QORvmFillInStackTraceOutOfMemory(ee, (QORObjectCell*)t);
    EXPECT_FALSE(QORcsIsGCSafe(ee)); // ends GC-unsafe
    ASSERT_TRUE(ee->exceptionPending);
    // Compares raw object addresses, which is sound only while the thread is still GC-unsafe, so
    // it comes before the switch back.
    EXPECT_EQ(ee->pendingExceptionCell->ref, QORglobals.outOfMemoryErrorCell->ref);
    QORcsBecomeGCSafe(ee);
    // The error is cleared and the thread made GC-safe first, so that the depth is asked for in
    // the state the other tests call it in.
    QORexceptionClear(ee);
    EXPECT_EQ(QORthrowableGetStackTraceDepthFromEnv(env, t), 0);
}

TEST_F(Traces, PrimitiveClassesByName) {
    struct Case {
        const char* name;
        uint32_t basicType; // 0: no primitive class
    };
    // Only the Java keywords name primitive classes: the wrapper's name, the descriptor letter
    // "I", the empty string and a near miss such as "integer" give none.
    const Case cases[] = {
        {"int", QOR_BASIC_INT},       {"void", QOR_BASIC_VOID},   {"boolean", QOR_BASIC_BOOLEAN},
        {"double", QOR_BASIC_DOUBLE}, {"long", QOR_BASIC_LONG},   {"char", QOR_BASIC_CHAR},
        {"byte", QOR_BASIC_BYTE},     {"short", QOR_BASIC_SHORT}, {"float", QOR_BASIC_FLOAT},
        {"Integer", 0},               {"java/lang/String", 0},    {"I", 0},
        {"", 0},                      {"integer", 0},
    };
    for (const Case& c : cases) {
        jclass cls = QORvmGetPrimitiveClass(env, c.name);
        EXPECT_FALSE(ee->exceptionPending) << c.name;
        // An unknown name is answered with null alone; that nothing is pending was checked just
        // above for both kinds of row.
        if (c.basicType == 0) {
            EXPECT_EQ(cls, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(cls, nullptr) << c.name;
        QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)cls);
        EXPECT_TRUE(QORclassIsPrimitive(cb)) << c.name;
        EXPECT_EQ(cb->methodTableCount, c.basicType) << c.name; // a primitive class's basic type
    }
}

TEST_F(Traces, NativeLibrariesCannotBeLoaded) {
    // The call takes no environment, yet the error ends up pending on this thread. Its detail
    // message is the library name as passed in, which is checked below.
    EXPECT_EQ(QORvmLoadLibrary("x"), (QORWord)0);
    ASSERT_TRUE(ee->exceptionPending);
    jobject e = takePending();
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
              QORexceptionClass(QOR_EXC_UnsatisfiedLinkError));
    // The message is fetched from the exception's raw fields, so it is put in a local reference
    // before the thread turns GC-safe and the text is converted.
    QORcsBecomeGCUnsafe(ee);
    QORObjectCell* m = QORjniCreateLocalRef(ee);
    m->ref = ((QORWord*)QORjniDeref(e))[QOR_FIELD_java_lang_Throwable_detailMessage];
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(javaString((jobject)m), "x");
    // Zero is what the failed load returned; looking up an entry with it finds nothing.
    EXPECT_EQ(QORvmFindLibraryEntry(0, "JNI_OnLoad"), nullptr);
}

TEST_F(Traces, BootLoaderFindsImageClasses) {
    // The null loader means the boot loader, and the name is given with slashes, unlike the dotted
    // names of QORvmFindLoadedClass.
    jclass s = QORvmFindClassFromLoader(env, "java/lang/Integer", JNI_FALSE, nullptr, JNI_TRUE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)s), &java_lang_Integer_Classblock);
    EXPECT_EQ(QORvmFindClassFromLoader(env, "no/such/Klass", JNI_FALSE, nullptr, JNI_TRUE), nullptr);
    // The exception is left pending on purpose of the check alone; TearDown clears it.
    EXPECT_TRUE(ee->exceptionPending);
}

TEST_F(Traces, NewArraysOfAnArrayClass) {
    QORClassBlock* intArray = QORbasicTypeArrayClassblocks[QOR_BASIC_INT];
    ASSERT_NE(intArray, nullptr);
    // The class passed is that of the array itself, int[], and not that of its elements. That is
    // why Integer, which is no array class, is refused below.
    jobject a = QORvmAllocateNewArray(env, nullptr, classOf(intArray), 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(QORjniGetArrayLength(env, (jarray)a), 7);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, a)), intArray);

    EXPECT_EQ(QORvmAllocateNewArray(env, nullptr, classOf(&java_lang_Integer_Classblock), 3), nullptr);
    ASSERT_TRUE(ee->exceptionPending);
    jobject e = takePending();
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
              QORexceptionClass(QOR_EXC_InvalidClassException));

    // The class is valid this time, so the exception must come from the length.
    EXPECT_EQ(QORvmAllocateNewArray(env, nullptr, classOf(intArray), -1), nullptr);
    e = takePending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)QORjniGetObjectClass(env, e)),
              QORexceptionClass(QOR_EXC_NegativeArraySizeException));
}

TEST_F(Traces, MemoryFiguresAreOrdered) {
    jlong max = QORvmMaxMemory();
    jlong total = QORvmTotalMemory();
    jlong free = QORvmFreeMemory();
    // Free memory is part of the current total, and the total can grow no further than the
    // maximum, so the three figures must come in this order.
    EXPECT_GT(free, 0);
    EXPECT_LE(free, total);
    EXPECT_LE(total, max);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
}

TEST_F(Traces, FullCollectionKeepsATraceReadable) {
    jobject t = parseIntFailure();
    ASSERT_NE(t, nullptr);
    // Across the collection the exception is held only by a local reference. The depth and the
    // elements are asked for again afterwards, so both the throwable and its recorded backtrace
    // must have survived, even if they were moved.
    QORvmGC();
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    EXPECT_GE(QORvmMaxObjectInspectionAge(), 0);
    ASSERT_EQ(QORthrowableGetStackTraceDepthFromEnv(env, t), 2);
    Element top = element(t, 0);
    EXPECT_EQ(top.cls, "java.lang.Integer");
    EXPECT_EQ(top.method, "parseInt");
    EXPECT_LE(QORvmGCAndFreeMemory(1, 0), QORvmTotalMemory());
}

// The test calls in directly from C++, so the stack has no Java frame. The class context is then
// an empty array and not null, while the caller class and the loader are null.
TEST_F(Traces, NoJavaFramesMeansNoCallerClass) {
    EXPECT_EQ(QORvmGetCallerClass(env, 0), nullptr);
    jobjectArray context = QORvmGetClassContext(env);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(QORjniGetArrayLength(env, context), 0);
    EXPECT_EQ(QORvmLatestUserDefinedLoader(env), nullptr);
}

TEST_F(Traces, LoadedClassesByDottedName) {
    // Builds the Java string for each name and looks it up with the null loader. A class that is
    // not loaded gives null without an exception, in contrast to QORvmFindClassFromLoader above,
    // so several misses can follow each other with one check at the end.
    auto find = [&](const std::string& name) {
        QORObjectCell* str = QORjniCreateLocalRef(ee);
        QORnewStringUTF(ee, str, name.c_str());
        return QORvmFindLoadedClass(env, nullptr, (jstring)str);
    };
    jclass c = find("java.lang.Integer");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, (QORObjectCell*)c), &java_lang_Integer_Classblock);
    EXPECT_EQ(find(""), nullptr);
    EXPECT_EQ(find("no.such.Klass"), nullptr);
    // A name of 300 characters takes the heap buffer.
    EXPECT_EQ(find("p." + std::string(298, 'x')), nullptr);
    EXPECT_FALSE(ee->exceptionPending);
}

} // namespace
