// The launcher: command-line rewriting into JavaVMInitArgs, and the run of
// the main class against a scripted VM (its JNI and invocation tables are
// this test's own).
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- Command-line rewriting ---------------------------------------------------------

struct RewriteCase {
    std::vector<const char*> argv;          // after the program name
    std::vector<const char*> options;       // expected option strings, in order
    // Runs parallel to options, one entry for each. A 0 marks a string that the launcher did not
    // build: an argument passed through, or _safeExit.
    std::vector<int> owned;                 // 1: built by the launcher (extraInfo == optionString),
                                            // 2: the launcher's constant marker of no main class
};

// Before the main class, "-cp x" and "-jar x" fold into one option each, and other options pass
// through. The main class or the -jar pair ends this phase, and from then on each argument just
// gets the -Xqor prefix, so in the second row "-cp" turns into "-Xqor-cp". A "-cp" or "-jar" with
// no value after it passes through unchanged, and the bare "-Xqor" marker is then added because no
// main class was found.
const RewriteCase kRewrite[] = {
    {{"-cp", "lib.jar", "Main", "a", "b"}, {"-Xcp=lib.jar", "-XqorMain", "-Xqora", "-Xqorb"}, {1, 1, 1, 1}},
    {{"-jar", "app.jar", "x", "-cp", "y"}, {"-Xjar=app.jar", "-Xqorx", "-Xqor-cp", "-Xqory"}, {1, 1, 1, 1}},
    {{"Main", "-Xmx8m"}, {"-XqorMain", "-Xqor-Xmx8m"}, {1, 1}},
    {{"-XsafeExit", "-jar", "app.jar"}, {"_safeExit", "-Xjar=app.jar"}, {0, 1}},
    {{"-Xmx8m", "-cp"}, {"-Xmx8m", "-cp", "-Xqor"}, {0, 0, 2}},
    {{"-classpath", "a:b", "-Dx=y", "Hello"}, {"-Xcp=a:b", "-Dx=y", "-XqorHello"}, {1, 0, 1}},
    {{"-cp", "one", "-cp", "two", "M"}, {"-Xcp=one", "-Xcp=two", "-XqorM"}, {1, 1, 1}},
    {{"-version"}, {"-version", "-Xqor"}, {0, 2}},
    {{}, {"-Xqor"}, {2}},
    {{"Main"}, {"-XqorMain"}, {1}},
    {{"-jar"}, {"-jar", "-Xqor"}, {0, 2}},
    {{"-jar", "app.jar"}, {"-Xjar=app.jar"}, {1}},
    {{"-ea", "Main", "-XsafeExit"}, {"-ea", "-XqorMain", "-Xqor-XsafeExit"}, {0, 1, 1}},
};

TEST(LauncherRewrite, Table) {
    for (const RewriteCase& c : kRewrite) {
        std::vector<char*> argv;
        // The builder takes char**, as main does, so the const of the literals is cast away. The
        // strings must not be written to.
        for (const char* a : c.argv) argv.push_back((char*)a);
        JavaVMInitArgs* args = QORlauncherBuildInitArgs((int)argv.size(), argv.data());
        ASSERT_NE(args, nullptr);
        std::string where = c.argv.empty() ? "(empty)" : c.argv[0];
        // 0x10002 is JNI version 1.2. With ignoreUnrecognized false, a VM has to refuse an option
        // it does not know instead of skipping it.
        EXPECT_EQ(args->version, 0x10002) << where;
        EXPECT_EQ(args->ignoreUnrecognized, JNI_FALSE) << where;
        ASSERT_EQ(args->nOptions, (jint)c.options.size()) << where;
        for (size_t i = 0; i < c.options.size(); i++) {
            JavaVMOption& o = args->options[i];
            EXPECT_STREQ(o.optionString, c.options[i]) << where << " option " << i;
            if (c.owned[i] == 2) {
                EXPECT_EQ(o.extraInfo, nullptr) << where << " option " << i;
            } else if (c.owned[i]) {
                // The pointer to its own text tells a built string from a borrowed one. Strings
                // that belong to argv must not be freed with the arguments.
                EXPECT_EQ(o.extraInfo, (void*)o.optionString) << where << " option " << i;
            } else if (std::string(c.options[i]) == "_safeExit") {
                // This option carries a function pointer in extraInfo, through which the VM can
                // hand an exit status back to the launcher.
                EXPECT_EQ(o.extraInfo, (void*)&QORlauncherExitHook) << where;
            } else {
                EXPECT_EQ(o.extraInfo, nullptr) << where << " option " << i;
                // Passed unchanged: the very argument, not a copy.
                bool fromArgv = false;
                // Compares addresses and not text, since a copy would have equal text.
                for (char* a : argv) fromArgv |= a == o.optionString;
                EXPECT_TRUE(fromArgv) << where << " option " << i;
            }
        }
        QORlauncherFreeInitArgs(args);
    }
}

TEST(LauncherRewrite, FreeNullIsHarmless) { QORlauncherFreeInitArgs(nullptr); }

// ---- Running against a scripted VM ---------------------------------------------------

struct Script {
    // The first group of fields steers the fakes, and the defaults describe a run in which nothing
    // fails. The fakes fill in the second group for the test to check.
    jint createResult = JNI_OK;
    bool haveClass = true;
    bool haveMethod = true;
    bool mainThrows = false;
    // Zero is a real exit status, so "no exit" needs a negative value.
    int safeExitStatus = -1;     // >= 0: runMain exits through the hook
    jint detachResult = JNI_OK;
    // What happened.
    int runMainCalls = 0;
    int describeCalls = 0;
    int clearCalls = 0;
    int deleteCalls = 0;
    int detachCalls = 0;
    int destroyCalls = 0;
    // Plays the part of the VM's pending exception: set by the failing fakes, read by
    // fakeExceptionCheck and reset by fakeExceptionClear.
    bool pending = false;
    std::vector<std::string> createdOptions;
};

// The JNI functions have no parameter for test data, so the fakes reach the current case through
// this pointer. They use it unchecked: it must be set before QORlauncherRun and stay valid until
// that returns.
Script* g_script;
_jclass g_class;
// Just a distinct non-null address that the fakes can recognise. It does not point to a real
// method ID and must not be read through.
_jmethodID* const g_method = (_jmethodID*)&g_class;

// Follows the JNI rule that a null result comes with a pending exception. A wrong class name takes
// the same path, so the "normal end" row also proves which name the launcher asks for.
jclass JNICALL fakeFindClass(JNIEnv*, const char* name) {
    if (!g_script->haveClass || std::string(name) != "ost/misc/QOR") {
        g_script->pending = true;
        return nullptr;
    }
    return &g_class;
}
jmethodID JNICALL fakeGetStaticMethodID(JNIEnv*, jclass c, const char* name, const char* sig) {
    EXPECT_EQ(c, &g_class);
    if (!g_script->haveMethod || std::string(name) != "runMain" || std::string(sig) != "()V") {
        g_script->pending = true;
        return nullptr;
    }
    return g_method;
}
// The call is counted first because the exit hook does not come back here when it is used inside
// runMain. The safe exit rows still expect one call.
void JNICALL fakeCallStaticVoidMethod(JNIEnv*, jclass c, jmethodID m, ...) {
    EXPECT_EQ(c, &g_class);
    EXPECT_EQ(m, g_method);
    g_script->runMainCalls++;
    if (g_script->safeExitStatus >= 0) QORlauncherExitHook(g_script->safeExitStatus);
    if (g_script->mainThrows) g_script->pending = true;
}
jboolean JNICALL fakeExceptionCheck(JNIEnv*) { return g_script->pending ? JNI_TRUE : JNI_FALSE; }
// Leaves the pending flag set, so the launcher has to clear the exception with a separate call.
void JNICALL fakeExceptionDescribe(JNIEnv*) { g_script->describeCalls++; }
void JNICALL fakeExceptionClear(JNIEnv*) {
    g_script->clearCalls++;
    g_script->pending = false;
}
void JNICALL fakeDeleteLocalRef(JNIEnv*, jobject o) {
    EXPECT_EQ(o, &g_class);
    g_script->deleteCalls++;
}
jint JNICALL fakeDetach(JavaVM*) {
    g_script->detachCalls++;
    return g_script->detachResult;
}
jint JNICALL fakeDestroy(JavaVM*) {
    g_script->destroyCalls++;
    return JNI_OK;
}

// Entries that are not filled in stay null, so a launcher that began to use another JNI function
// would fail at once instead of passing unnoticed.
JNINativeInterface_ makeEnvTable() {
    JNINativeInterface_ t;
    memset(&t, 0, sizeof t);
    t.FindClass = fakeFindClass;
    t.GetStaticMethodID = fakeGetStaticMethodID;
    t.CallStaticVoidMethod = fakeCallStaticVoidMethod;
    t.ExceptionCheck = fakeExceptionCheck;
    t.ExceptionDescribe = fakeExceptionDescribe;
    t.ExceptionClear = fakeExceptionClear;
    t.DeleteLocalRef = fakeDeleteLocalRef;
    return t;
}
const JNINativeInterface_ g_envTable = makeEnvTable();
JNIEnv g_env = &g_envTable;

JNIInvokeInterface_ makeVMTable() {
    JNIInvokeInterface_ t;
    memset(&t, 0, sizeof t);
    t.DetachCurrentThread = fakeDetach;
    t.DestroyJavaVM = fakeDestroy;
    return t;
}
const JNIInvokeInterface_ g_vmTable = makeVMTable();
JavaVM g_vm = &g_vmTable;

// The options are recorded before the result is considered, so rows in which creation fails can
// check them too. They are stored as std::string copies and remain valid after the launcher frees
// its arguments.
jint JNICALL fakeCreate(JavaVM** vm, void** env, void* vargs) {
    JavaVMInitArgs* args = (JavaVMInitArgs*)vargs;
    for (jint i = 0; i < args->nOptions; i++) g_script->createdOptions.push_back(args->options[i].optionString);
    if (g_script->createResult != JNI_OK) return g_script->createResult;
    *vm = &g_vm;
    *env = &g_env;
    return JNI_OK;
}

struct RunCase {
    const char* name;
    Script script;
    int status;
    const char* stderrText;
    // There is no column for clearCalls, because the test expects as many clears as describes.
    int runMainCalls, describeCalls, deleteCalls, detachCalls, destroyCalls;
};

// Starts from the default script and lets the row change what it needs. The lambdas capture
// nothing, which is what allows them to convert to a plain function pointer.
Script with(void (*edit)(Script&)) {
    Script s;
    edit(s);
    return s;
}

// Cleanup depends on how far the run got. Without the class there is no reference to delete, while
// without runMain there is one; in both cases the exception is described and the VM is still
// detached and destroyed. A failed detach does not prevent the destroy. A safe exit leaves runMain
// through the hook and skips delete, detach and destroy, and its status becomes the result, even
// when it is 0.
const RunCase kRun[] = {
    {"normal end", Script(), 0, "", 1, 0, 1, 1, 1},
    {"create fails", with([](Script& s) { s.createResult = JNI_EINVAL; }), 1, "Could not create JVM.\n",
     0, 0, 0, 0, 0},
    {"main throws", with([](Script& s) { s.mainThrows = true; }), 1, "", 1, 1, 1, 1, 1},
    {"no QOR class", with([](Script& s) { s.haveClass = false; }), 1, "", 0, 1, 0, 1, 1},
    {"no runMain", with([](Script& s) { s.haveMethod = false; }), 1, "", 0, 1, 1, 1, 1},
    {"detach fails", with([](Script& s) { s.detachResult = JNI_ERR; }), 1, "Could not detach main thread.\n",
     1, 0, 1, 1, 1},
    {"safe exit 3", with([](Script& s) { s.safeExitStatus = 3; }), 3, "", 1, 0, 0, 0, 0},
    {"safe exit 0", with([](Script& s) { s.safeExitStatus = 0; }), 0, "", 1, 0, 0, 0, 0},
};

TEST(LauncherRun, Table) {
    for (const RunCase& c : kRun) {
        // The row is const and the fakes write their counters into the script, so each run works
        // on a copy.
        Script s = c.script;
        g_script = &s;
        char prog[] = "qor", a1[] = "-XsafeExit", a2[] = "Main";
        char* argv[] = {prog, a1, a2, nullptr};
        testing::internal::CaptureStderr();
        int status = QORlauncherRun(3, argv, fakeCreate);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(err, c.stderrText) << c.name;
        EXPECT_EQ(s.runMainCalls, c.runMainCalls) << c.name;
        EXPECT_EQ(s.describeCalls, c.describeCalls) << c.name;
        EXPECT_EQ(s.clearCalls, c.describeCalls) << c.name;
        EXPECT_EQ(s.deleteCalls, c.deleteCalls) << c.name;
        EXPECT_EQ(s.detachCalls, c.detachCalls) << c.name;
        EXPECT_EQ(s.destroyCalls, c.destroyCalls) << c.name;
        // The program name is not passed on, and -XsafeExit has become _safeExit.
        std::vector<std::string> want = {"_safeExit", "-XqorMain"};
        EXPECT_EQ(s.createdOptions, want) << c.name;
        g_script = nullptr;
    }
}

TEST(LauncherRun, HookOutsideRunMainReturns) {
    Script s;
    // Creation fails, so the run ends without entering runMain and the hook called below has no
    // run to leave.
    s.createResult = JNI_ERR;
    g_script = &s;
    char prog[] = "qor";
    char* argv[] = {prog, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(QORlauncherRun(1, argv, fakeCreate), 1);
    QORlauncherExitHook(7);  // not inside runMain: prints and returns
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Could not create JVM.\nUnexpected VM exit(7)\n");
    g_script = nullptr;
}

}  // namespace
