// VM creation's option pass: every row of the option table (consumed or kept
// for the Java side), repeated options, the boot class path forms, the
// assertion options, hooks and flags, and the failures with their codes and
// texts. Also the failures of JNI_CreateJavaVM that come before any state.
#include "runtime/vmcreate.h"

#include "porting/sysstate.h"
#include "runtime/utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hook bodies are never run by these tests; only their addresses count, compared with the hook
// fields after the pass. Each has a different signature, so a mixed-up pair of hooks would show.
void hookA(int) {}
void hookB(void) {}
int hookV(FILE*, const char*, va_list) { return 0; }

// Holds the inputs and results of one option pass together. The copied option strings live until
// the Pass is destroyed, so the text fields may be read at any point of a test, whether or not
// they point into those strings.
struct Pass {
    jint rc;
    std::string err;
    QORVMOptions o;
    QORPathInfo path;
    QORVMOptionPassResult r;
    std::vector<std::string> kept;   // option strings left for the Java side, in order
    std::vector<char*> storage;      // the option strings (writable copies)

    Pass() = default;
    // The destructor frees raw pointers and lists, so a copied Pass would free them twice.
    Pass(const Pass&) = delete;
    // Needs runPass to have been called on this object first: path and the two assertion lists
    // have no initial values of their own and are set up there.
    ~Pass() {
        QORdestroyPathInfo(&path);
        QORassertionFreeList(&o.assertionClassList);
        QORassertionFreeList(&o.assertionPackageList);
        for (char* s : storage) free(s);
    }
};

// Turns the texts into a JNI argument block, runs the pass on it and records the return code, the
// stderr text and the options that survive. Call it once per Pass, since kept and storage are only
// appended to.
void runPass(Pass& p, std::vector<const char*> texts) {
    std::vector<JavaVMOption> opts;
    for (const char* t : texts) {
        // optionString is a plain char*, so each literal is copied into writable memory.
        char* s = strdup(t);
        p.storage.push_back(s);
        void* extra = nullptr;
        // Hook options carry their function in extraInfo. The match is on the whole text, so
        // "exit2" gets a null pointer like any ordinary option.
        if (!strcmp(t, "exit") || !strcmp(t, "_safeExit")) extra = (void*)&hookA;
        if (!strcmp(t, "abort")) extra = (void*)&hookB;
        if (!strcmp(t, "vfprintf")) extra = (void*)&hookV;
        opts.push_back({s, extra});
    }
    // The array's address is taken only after the loop, because push_back may move the elements
    // while the vector grows.
    JavaVMInitArgs args = {JNI_VERSION_1_2, (jint)opts.size(), opts.data(), JNI_FALSE};
    // Zeroed so that a prefix or suffix no option sets reads as null, which BootClassPathForms
    // checks, and so that the destructor has defined fields to work on.
    memset(&p.path, 0, sizeof p.path);
    QORvmOptionsInit(&p.o);
    // Capture spans the pass alone, so err holds its messages and nothing else.
    testing::internal::CaptureStderr();
    p.rc = QORvmProcessOptions(&args, &p.o, &p.path, &p.r);
    p.err = testing::internal::GetCapturedStderr();
    // The pass marks a consumed option by setting its optionString to null in the caller's array.
    // From "-before", "-Xmx8m", "-after" the first and third remain, in that order.
    for (JavaVMOption& o : opts)
        if (o.optionString != nullptr) p.kept.push_back(o.optionString);
}

// ---- Each row consumed or kept ------------------------------------------------------

struct RowCase {
    const char* option;
    // True if the option must still be in the array after the pass, even when the pass also reads
    // it, as with -Duser.home.
    bool kept;
};

// The last rows include near misses: "-eax", "-Xverifyx" and "exit2" begin like known options but
// must be kept, so a bare prefix match on those names would fail here. "-XsafeExit" is likewise
// kept although "_safeExit" is consumed.
const RowCase kRows[] = {
    {"-Xms4m", false}, {"-Xmn1m", false}, {"-Xmx8m", false}, {"-Xss64k", false}, {"-Xmx0", false},
    {"-Xopt:stackMinSize=4096", false}, {"-Xgc:youngGen=1m", false}, {"-Xjit:compile=none", false},
    {"-Xverify", false}, {"-Xverify:all", false}, {"-Xverify:remote", false}, {"-Xverify:none", false},
    {"-XsplitVerify=true", false}, {"-XsplitVerify=false", false},
    {"-Xbootclasspath=a", false}, {"-Xbootclasspath:a", false},
    {"-Xbootclasspath/a=b", false}, {"-Xbootclasspath/a:b", false},
    {"-Xbootclasspath/p=c", false}, {"-Xbootclasspath/p:c", false},
    {"-Djava.class.path=a", false}, {"-Duser.home=/h", true}, {"-Duser.name=u", true},
    {"-Xcp=a", true}, {"-Xjar=app.jar", true},
    {"-ea:a.B", false}, {"-enableassertions:a...", false}, {"-da:a.B", false}, {"-disableassertions:a...", false},
    {"-ea", false}, {"-enableassertions", false}, {"-da", false}, {"-disableassertions", false},
    {"-esa", false}, {"-enablesystemassertions", false}, {"-dsa", false}, {"-disablesystemassertions", false},
    {"vfprintf", false}, {"exit", false}, {"abort", false}, {"_safeExit", false},
    {"-XtimeStamping", false}, {"-XfullShutdown", false}, {"-XhangOnStartup", false},
    {"-XunlimitedGCRoots", false},
    {"-Dost.boot.library.path=/lib", true},
    {"-Dfoo=bar", true}, {"-version", true}, {"-XqorMain", true}, {"-XsafeExit", true}, {"-eax", true},
    {"-Xverifyx", true}, {"exit2", true}, {"-XbuildOptions", true},
};

TEST(VMOptionPass, EachRowConsumedOrKept) {
    for (const RowCase& c : kRows) {
        Pass p;
        // The two outer options are in no row and must survive, which shows that consuming the
        // middle one leaves its neighbours alone. For "-Xmx8m" keptCount is 2, for "-version" it
        // is 3.
        runPass(p, {"-before", c.option, "-after"});
        EXPECT_EQ(p.rc, JNI_OK) << c.option;
        EXPECT_EQ(p.err, "") << c.option;
        std::vector<std::string> want = {"-before"};
        if (c.kept) want.push_back(c.option);
        want.push_back("-after");
        EXPECT_EQ(p.kept, want) << c.option;
        EXPECT_EQ(p.r.keptCount, (int32_t)want.size()) << c.option;
    }
}

// ---- Effects ------------------------------------------------------------------------

TEST(VMOptionPass, Defaults) {
    Pass p;
    // An empty option list is valid input: it succeeds and leaves the defaults below.
    runPass(p, {});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_EQ(p.o.verificationLevel, QOR_VERIFY_REMOTE);
    EXPECT_STREQ(p.o.classPath, ".");
    EXPECT_EQ(p.o.splitVerify, 1);
    EXPECT_EQ(p.o.xmxText, nullptr);
    EXPECT_EQ(p.o.assertionsEnabled, 0);
    EXPECT_EQ(p.r.keptCount, 0);
    EXPECT_EQ(p.r.bootLibraryPath, nullptr);
}

TEST(VMOptionPass, SizesSubOptionsAndClassPath) {
    Pass p;
    // -Xcp comes before -Djava.class.path, and the class path must end up as "y". Only -Xcp stays
    // for the Java side.
    runPass(p, {"-Xms1m", "-Xmn2m", "-Xmx3m", "-Xss4k", "-Xgc:a=1", "-Xopt:b=2", "-Xcp=x", "-Djava.class.path=y"});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_STREQ(p.o.xmsText, "1m");
    EXPECT_STREQ(p.o.xmnText, "2m");
    EXPECT_STREQ(p.o.xmxText, "3m");
    EXPECT_STREQ(p.o.xssText, "4k");
    EXPECT_STREQ(p.o.xgcText, "a=1");
    EXPECT_STREQ(p.o.xoptText, "b=2");
    // No -Xjit was given, so its text stays null rather than becoming an empty string.
    EXPECT_EQ(p.o.xjitText, nullptr);
    EXPECT_STREQ(p.o.classPath, "y");
    EXPECT_EQ(p.kept, std::vector<std::string>{"-Xcp=x"});
}

TEST(VMOptionPass, RepeatedSubOptionsReportTheEarlierValue) {
    Pass p;
    // Each sub-option text is replaced as a whole, not merged: after icost=1 and icost=2 only
    // "icost=2" is left. The pass still returns JNI_OK, because a repeat is merely reported.
    runPass(p, {"-Xjit:icost=1", "-Xjit:icost=2", "-Xgc:g=1", "-Xgc:g=2", "-Xopt:o=1", "-Xopt:o=2"});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_STREQ(p.o.xjitText, "icost=2");
    EXPECT_STREQ(p.o.xgcText, "g=2");
    EXPECT_STREQ(p.o.xoptText, "o=2");
    EXPECT_EQ(p.err,
              "Previous -Xjit:icost=1 ignored.\nPrevious -Xgc:g=1 ignored.\nPrevious -Xopt:o=1 ignored.\n");
}

TEST(VMOptionPass, JarIsTheClassPath) {
    Pass p;
    // The jar replaces the default "." as class path, and the unrelated option after it does not
    // disturb that.
    runPass(p, {"-Xjar=app.jar", "-XqorArg"});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_STREQ(p.o.classPath, "app.jar");
}

TEST(VMOptionPass, Verification) {
    // The last option of a kind wins, so none followed by remote gives remote. Plain -Xverify
    // means all. Level and split flag are independent: changing one leaves the other at its
    // default.
    struct { std::vector<const char*> opts; uint16_t level; int32_t split; } cases[] = {
        {{"-Xverify"}, QOR_VERIFY_ALL, 1},
        {{"-Xverify:none"}, QOR_VERIFY_NONE, 1},
        {{"-Xverify:none", "-Xverify:remote"}, QOR_VERIFY_REMOTE, 1},
        {{"-Xverify:none", "-Xverify"}, QOR_VERIFY_ALL, 1},
        {{"-XsplitVerify=false"}, QOR_VERIFY_REMOTE, 0},
        {{"-XsplitVerify=false", "-XsplitVerify=true"}, QOR_VERIFY_REMOTE, 1},
    };
    for (auto& c : cases) {
        Pass p;
        runPass(p, c.opts);
        ASSERT_EQ(p.rc, JNI_OK) << c.opts[0];
        EXPECT_EQ(p.o.verificationLevel, c.level) << c.opts[0];
        EXPECT_EQ(p.o.splitVerify, c.split) << c.opts[0];
    }
}

TEST(VMOptionPass, BootClassPathForms) {
    struct {
        std::vector<const char*> opts;
        // In these three fields nullptr means the result must be null, which differs from "": an
        // /a option with nothing after the colon gives an empty suffix, not a missing one.
        const char* path;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {{"-Xbootclasspath/a:x", "-Xbootclasspath/a:y"}, nullptr, nullptr, "x:y"},
        {{"-Xbootclasspath/p:x", "-Xbootclasspath/p=y"}, nullptr, "y:x", nullptr},
        {{"-Xbootclasspath/a:x", "-Xbootclasspath/p:y", "-Xbootclasspath:z"}, "z", nullptr, nullptr},
        {{"-Xbootclasspath=z", "-Xbootclasspath/a=s", "-Xbootclasspath/p=p"}, "z", "p", "s"},
        {{"-Xbootclasspath/a:"}, nullptr, nullptr, ""},
    };
    // Appended parts join in the order given (x, then y, gives "x:y"), while each prepended part
    // goes in front of the earlier ones ("y:x"). A full -Xbootclasspath discards any prefix and
    // suffix seen before it, but those that follow it are retained.
    for (auto& c : cases) {
        Pass p;
        runPass(p, c.opts);
        ASSERT_EQ(p.rc, JNI_OK) << c.opts[0];
        if (c.path) EXPECT_STREQ(p.o.bootClassPath, c.path) << c.opts[0];
        else EXPECT_EQ(p.o.bootClassPath, nullptr) << c.opts[0];
        if (c.prefix) EXPECT_STREQ(p.path.bootClassPathPrefix, c.prefix) << c.opts[0];
        else EXPECT_EQ(p.path.bootClassPathPrefix, nullptr) << c.opts[0];
        if (c.suffix) EXPECT_STREQ(p.path.bootClassPathSuffix, c.suffix) << c.opts[0];
        else EXPECT_EQ(p.path.bootClassPathSuffix, nullptr) << c.opts[0];
        EXPECT_TRUE(p.kept.empty()) << c.opts[0];
    }
}

TEST(VMOptionPass, Assertions) {
    Pass p;
    // The plain switches and the named entries are separate: the closing -disableassertions clears
    // assertionsEnabled, yet the com/x package entry stays enabled. Likewise -dsa overrides the
    // earlier -esa.
    runPass(p, {"-ea", "-esa", "-disableassertions:com.x.Y", "-ea:com.x...", "-dsa", "-enableassertions:...",
                "-disableassertions"});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_EQ(p.o.assertionsEnabled, 0);
    EXPECT_EQ(p.o.systemAssertionsEnabled, 0);
    ASSERT_EQ(QORassertionCount(p.o.assertionClassList), 1);
    EXPECT_STREQ(p.o.assertionClassList->name, "com/x/Y");
    EXPECT_EQ(p.o.assertionClassList->enabled, 0);
    ASSERT_EQ(QORassertionCount(p.o.assertionPackageList), 2);
    // The list runs newest first, so the later "..." entry is the head. Its name is empty because
    // the trailing dots are dropped; "com.x..." becomes "com/x".
    EXPECT_STREQ(p.o.assertionPackageList->name, "");
    EXPECT_STREQ(p.o.assertionPackageList->next->name, "com/x");
    EXPECT_EQ(p.o.assertionPackageList->next->enabled, 1);
    EXPECT_TRUE(p.kept.empty());
}

TEST(VMOptionPass, HooksFlagsAndProperties) {
    Pass p;
    // The hook and flag options are consumed, while the three -D properties are both noted in the
    // result and left for the Java side.
    runPass(p, {"vfprintf", "exit", "abort", "_safeExit", "-XtimeStamping", "-XfullShutdown", "-XhangOnStartup",
                "-XunlimitedGCRoots", "-Duser.home=/h", "-Duser.name=n", "-Dost.boot.library.path=/b"});
    ASSERT_EQ(p.rc, JNI_OK);
    EXPECT_EQ(p.o.vfprintfHook, &hookV);
    EXPECT_EQ(p.o.exitHook, &hookA);
    EXPECT_EQ(p.o.abortHook, &hookB);
    EXPECT_EQ(p.o.safeExitHook, &hookA);
    EXPECT_EQ(p.o.timeStamping, 1);
    EXPECT_EQ(p.o.fullShutdown, 1);
    EXPECT_EQ(p.o.hangOnStartup, 1);
    EXPECT_EQ(p.o.unlimitedGCRoots, 1);
    EXPECT_EQ(p.r.userHomeGiven, 1);
    EXPECT_EQ(p.r.userNameGiven, 1);
    EXPECT_STREQ(p.r.bootLibraryPath, "/b");
    EXPECT_EQ(p.kept, (std::vector<std::string>{"-Duser.home=/h", "-Duser.name=n", "-Dost.boot.library.path=/b"}));
}

// ---- Failures -----------------------------------------------------------------------

std::string noSize(const char* n) {
    // The option name appears four times in the message, so building it here keeps the four size
    // cases identical but for the name.
    std::string s = n;
    return "Illegal " + s + " option: no size specified\n\tUsage: " + s + "<size> e.g. " + s +
           "1m\n\tNote: Do not insert spaces between " + s + " and the size.\n";
}

struct FailCase {
    std::vector<const char*> opts;
    jint rc;
    std::string err;
};

TEST(VMOptionPass, Failures) {
    // A valid -Xmx8m ahead of a bare -Xss does not save the pass, and only the bad option is
    // reported. "-Xverify:" with nothing after the colon is an error, unlike plain -Xverify. The
    // -Xdebug row expects a build without debugging support.
    const FailCase cases[] = {
        {{"-Xmx"}, JNI_EINVAL, noSize("-Xmx")},
        {{"-Xms"}, JNI_EINVAL, noSize("-Xms")},
        {{"-Xmn"}, JNI_EINVAL, noSize("-Xmn")},
        {{"-Xss"}, JNI_EINVAL, noSize("-Xss")},
        {{"-Xmx8m", "-Xss"}, JNI_EINVAL, noSize("-Xss")},
        {{"-Xverify:some"}, JNI_EINVAL, "Illegal -Xverify option: \"some\"\n"},
        {{"-Xverify:"}, JNI_EINVAL, "Illegal -Xverify option: \"\"\n"},
        {{"-XsplitVerify=yes"}, JNI_EINVAL, "Illegal -XsplitVerify option: \"yes\"\n"},
        {{"-Xdebug"}, JNI_EINVAL,
         "Cannot start VM (-Xdebug specified, but debugging support not compiled in)\n"},
    };
    for (const FailCase& c : cases) {
        Pass p;
        runPass(p, c.opts);
        // The failing option is the last one in every case, so it labels the check.
        EXPECT_EQ(p.rc, c.rc) << c.opts.back();
        EXPECT_EQ(p.err, c.err) << c.opts.back();
    }
}

// ---- JNI_CreateJavaVM before any state --------------------------------------------------

TEST(VMCreate, NullArguments) {
    // Both start as null so that the checks below can tell if the failed call stored anything.
    JavaVM* vm = nullptr;
    void* env = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(JNI_CreateJavaVM(&vm, &env, nullptr), JNI_EINVAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot start VM (arguments passed via Invocation API were NULL)\n");
    EXPECT_EQ(vm, nullptr);
    EXPECT_EQ(env, nullptr);
    EXPECT_EQ(QORcreatedVMCount, 0);
}

TEST(VMCreate, BadOptionFailsBeforeGlobalState) {
    // Arrays rather than literals, as optionString must point to non-const characters.
    char bad[] = "-Xverify:maybe";
    char keep[] = "-version";
    // The bad option comes second, so the pass has already handled a good one when it fails.
    JavaVMOption opts[] = {{keep, nullptr}, {bad, nullptr}};
    JavaVMInitArgs args = {JNI_VERSION_1_2, 2, opts, JNI_FALSE};
    JavaVM* vm = nullptr;
    void* env = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_EINVAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal -Xverify option: \"maybe\"\n");
    EXPECT_EQ(vm, nullptr);
    // A zero count shows the failure came before a VM was registered.
    EXPECT_EQ(QORcreatedVMCount, 0);
}

}  // namespace

namespace {

TEST(VMCreate, NullOptionArray) {
    // The count promises three entries but the array is null, so the call has to fail before it
    // reads an option. The message is the same as for null arguments.
    JavaVMInitArgs args = {JNI_VERSION_1_2, 3, nullptr, JNI_FALSE};
    JavaVM* vm = nullptr;
    void* env = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_EINVAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot start VM (arguments passed via Invocation API were NULL)\n");
}

}  // namespace
