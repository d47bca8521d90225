// vmcreate.cpp: JNI_CreateJavaVM, the start-up option pass and the start-up
// sequence. It calls every subsystem, so it lies above them all.
#include "runtime/vmcreate.h"

#include "base/sink.h"
#include "classes/preloader.h"

#include "launcher/globalsinit.h"
#include "porting/io.h"
#include "porting/signals.h"
#include "porting/threads.h"
#include "porting/sysstate.h"
#include "runtime/console.h"
#include "runtime/globals.h"
#include "launcher/javastart.h"
#include "runtime/stacktrace.h"
#include "runtime/timestamps.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// ---- Messages -----------------------------------------------------------------------
// The reasons printed inside "Cannot start VM (%s)\n".

static const char kCannotStart[] = "Cannot start VM (%s)\n";
// The constants from here to kTimeStampRecordFailed fill the %s of kCannotStart. They are passed
// as arguments and never as formats themselves, so a percent sign in one of them would print as it
// stands.
static const char kClockBeforeEpoch[] = "current system time before January 1, 1970 ";
// Also printed when the argument record exists but promises options and has a NULL option array.
static const char kNullArguments[] = "arguments passed via Invocation API were NULL";
static const char kAlreadyCreated[] = "a VM has already been created in this process";
static const char kNotTornDown[] =
    "the VM destroyed before in this process left its state behind (only -XfullShutdown tears it down)";
static const char kStaticStateFailed[] = "QORinitStaticState failed";
static const char kNoDebugger[] = "-Xdebug specified, but debugging support not compiled in";
static const char kBootClassPathMemory[] = "out of memory while parsing -Xbootclasspath";
static const char kAssertionMemory[] = "out of memory while parsing assertion option";
static const char kBootLibraryPathMemory[] = "out of memory while parsing -Dost.boot.library.path";
static const char kPathValuesFailed[] = "QORinitPathValues failed";
static const char kGlobalStateFailed[] = "QORinitVMGlobalState failed";
static const char kNoInvocationInterface[] = "the invocation interface is not part of this build";
static const char kTimeStampStartFailed[] = "QORtimeStampStart failed";
static const char kDisambiguationFailed[] = "method disambiguation failed";
static const char kTimeStampRecordFailed[] = "QORtimeStampRecord failed";

// Takes the option name four times: in the complaint, the usage form, the example and the note.
// For "-Xmx" the example reads "-Xmx1m". The number of %s and the arguments passed in applyRow
// must change together.
static const char kNoSizeUsage[] =
    "Illegal %s option: no size specified\n\tUsage: %s<size> e.g. %s1m\n"
    "\tNote: Do not insert spaces between %s and the size.\n";

// ---- Option table ---------------------------------------------------------------------
// Tried in order; the first row whose text matches (as a prefix, or exactly)
// decides. Rows that are not consumed stay for the Java side.

enum OptionAction {
    // Each action is one case of the switch in applyRow. Rows that share an action differ only in
    // text, match kind, arg or consumed, so a new spelling of an option needs only a table row.
    ACT_SIZE,           // -Xms -Xmn -Xmx -Xss: arg selects the field
    ACT_SUBOPTIONS,     // -Xopt: -Xgc: -Xjit:: arg selects the field
    ACT_VERIFY_ALL,
    ACT_VERIFY_LEVEL,
    ACT_SPLIT_VERIFY,
    ACT_BOOT_PATH,
    ACT_BOOT_APPEND,
    ACT_BOOT_PREPEND,
    ACT_CLASS_PATH,
    ACT_USER_HOME,
    ACT_USER_NAME,
    ACT_ASSERT_DIRECTIVE,   // arg: 1 enable, 0 disable
    ACT_ASSERT_DEFAULT,     // arg: 1 enable, 0 disable
    ACT_SYSTEM_ASSERT,      // arg: 1 enable, 0 disable
    ACT_DEBUG,
    ACT_HOOK,               // arg selects the hook
    ACT_FLAG,               // arg selects the flag
    ACT_BOOT_LIBRARY_PATH,
};

// These values and those of the SUB and FLAG enumerations index the local pointer arrays in
// applyRow. The order here and the order there must stay the same, or an option would silently set
// a neighbouring field.
enum { SIZE_XMS, SIZE_XMN, SIZE_XMX, SIZE_XSS };
enum { SUB_XOPT, SUB_XGC, SUB_XJIT };
// HOOK_SAFE_EXIT is handled by the default branch of the hook switch in applyRow. A further hook
// therefore needs its own case there, or it would overwrite safeExitHook.
enum { HOOK_VFPRINTF, HOOK_EXIT, HOOK_ABORT, HOOK_SAFE_EXIT };
enum { FLAG_TIMESTAMPING, FLAG_FULL_SHUTDOWN, FLAG_HANG_ON_STARTUP, FLAG_UNLIMITED_GC_ROOTS };

// One recognised spelling of an option. Its text length also marks where the value begins, so a
// prefix row has to include the '=' or ':' that separates name and value.
struct OptionRow {
    const char* text;
    bool prefix;        // prefix test, else exact
    OptionAction action;
    int arg;
    // True erases the option from the caller's array once it is applied. False applies it and
    // still leaves it there, counted in keptCount, as with "-Duser.name=", which is noted here but
    // stays visible as a property.
    bool consumed;
};

// An exact row and a prefix row can share a stem: "-Xverify" matches only the bare word, while
// "-Xverify:none" fails that row and reaches "-Xverify:", which leaves "none" as the value. A new
// prefix row must not stand before a longer text that begins with it, because the first match
// wins.
static const OptionRow kOptionRows[] = {
    //  text                          prefix  action                 arg                      consumed
    {"-Xms",                          true,  ACT_SIZE,              SIZE_XMS,                true},
    {"-Xmn",                          true,  ACT_SIZE,              SIZE_XMN,                true},
    {"-Xmx",                          true,  ACT_SIZE,              SIZE_XMX,                true},
    {"-Xss",                          true,  ACT_SIZE,              SIZE_XSS,                true},
    {"-Xopt:",                        true,  ACT_SUBOPTIONS,        SUB_XOPT,                true},
    {"-Xgc:",                         true,  ACT_SUBOPTIONS,        SUB_XGC,                 true},
    {"-Xjit:",                        true,  ACT_SUBOPTIONS,        SUB_XJIT,                true},
    {"-Xverify",                      false, ACT_VERIFY_ALL,        0,                       true},
    {"-Xverify:",                     true,  ACT_VERIFY_LEVEL,      0,                       true},
    {"-XsplitVerify=",                true,  ACT_SPLIT_VERIFY,      0,                       true},
    {"-Xbootclasspath=",              true,  ACT_BOOT_PATH,         0,                       true},
    {"-Xbootclasspath:",              true,  ACT_BOOT_PATH,         0,                       true},
    {"-Xbootclasspath/a=",            true,  ACT_BOOT_APPEND,       0,                       true},
    {"-Xbootclasspath/a:",            true,  ACT_BOOT_APPEND,       0,                       true},
    {"-Xbootclasspath/p=",            true,  ACT_BOOT_PREPEND,      0,                       true},
    {"-Xbootclasspath/p:",            true,  ACT_BOOT_PREPEND,      0,                       true},
    {"-Djava.class.path=",            true,  ACT_CLASS_PATH,        0,                       true},
    {"-Duser.home=",                  true,  ACT_USER_HOME,         0,                       false},
    {"-Duser.name=",                  true,  ACT_USER_NAME,         0,                       false},
    {"-Xcp=",                         true,  ACT_CLASS_PATH,        0,                       false},
    {"-Xjar=",                        true,  ACT_CLASS_PATH,        0,                       false},
    {"-ea:",                          true,  ACT_ASSERT_DIRECTIVE,  1,                       true},
    {"-enableassertions:",            true,  ACT_ASSERT_DIRECTIVE,  1,                       true},
    {"-da:",                          true,  ACT_ASSERT_DIRECTIVE,  0,                       true},
    {"-disableassertions:",           true,  ACT_ASSERT_DIRECTIVE,  0,                       true},
    {"-ea",                           false, ACT_ASSERT_DEFAULT,    1,                       true},
    {"-enableassertions",             false, ACT_ASSERT_DEFAULT,    1,                       true},
    {"-da",                           false, ACT_ASSERT_DEFAULT,    0,                       true},
    {"-disableassertions",            false, ACT_ASSERT_DEFAULT,    0,                       true},
    {"-esa",                          false, ACT_SYSTEM_ASSERT,     1,                       true},
    {"-enablesystemassertions",       false, ACT_SYSTEM_ASSERT,     1,                       true},
    {"-dsa",                          false, ACT_SYSTEM_ASSERT,     0,                       true},
    {"-disablesystemassertions",      false, ACT_SYSTEM_ASSERT,     0,                       true},
    {"-Xdebug",                       false, ACT_DEBUG,             0,                       false},
    {"vfprintf",                      false, ACT_HOOK,              HOOK_VFPRINTF,           true},
    {"exit",                          false, ACT_HOOK,              HOOK_EXIT,               true},
    {"abort",                         false, ACT_HOOK,              HOOK_ABORT,              true},
    {"_safeExit",                     false, ACT_HOOK,              HOOK_SAFE_EXIT,          true},
    {"-XtimeStamping",                false, ACT_FLAG,              FLAG_TIMESTAMPING,       true},
    {"-XfullShutdown",                false, ACT_FLAG,              FLAG_FULL_SHUTDOWN,      true},
    {"-XhangOnStartup",               false, ACT_FLAG,              FLAG_HANG_ON_STARTUP,    true},
    {"-XunlimitedGCRoots",            false, ACT_FLAG,              FLAG_UNLIMITED_GC_ROOTS, true},
    {"-Dost.boot.library.path=",      true,  ACT_BOOT_LIBRARY_PATH, 0,                       false},
};

// Linear search from the top. NULL means that the option is unknown here, which is no error:
// QORvmProcessOptions leaves it in place and counts it.
static const OptionRow* findRow(const char* option) {
    for (const OptionRow& row : kOptionRows) {
        size_t n = strlen(row.text);
        if (row.prefix ? strncmp(option, row.text, n) == 0 : strcmp(option, row.text) == 0) return &row;
    }
    return nullptr;
}

// ---- Option pass ----------------------------------------------------------------------

void QORvmOptionsInit(QORVMOptions* options) {
    // Zeroing makes every text field and hook NULL and both assertion lists empty; the lines below
    // set the defaults that differ from zero. The pass relies on this, since a non-NULL sub-option
    // field is taken as an earlier occurrence of the option.
    memset(options, 0, sizeof *options);
    options->verificationLevel = QOR_VERIFY_REMOTE;
    options->classPath = ".";
    options->splitVerify = 1;
}

// a + sep + b in a new allocation; NULL when memory is short.
static char* joinPath(const char* a, const char* b) {
    size_t la = strlen(a), lb = strlen(b);
    // One byte for the separator and one for the terminator: "a.jar" and "b.jar" need 5 + 1 + 5 +
    // 1 = 12 bytes. The second copy takes lb + 1 bytes and so brings the terminator along.
    char* s = (char*)malloc(la + 1 + lb + 1);
    if (s == nullptr) return nullptr;
    memcpy(s, a, la);
    s[la] = ':';
    memcpy(s + la + 1, b, lb + 1);
    return s;
}

// A malloc'd duplicate that the caller must free, or NULL when memory is short; no message is
// printed here.
static char* copyText(const char* a) {
    size_t n = strlen(a) + 1;
    char* s = (char*)malloc(n);
    if (s != nullptr) memcpy(s, a, n);
    return s;
}

// Applies one matched row; returns JNI_OK or a failure code after printing.
static jint applyRow(const OptionRow* row, JavaVMOption* opt, QORVMOptions* o, QORPathInfo* path,
                     QORVMOptionPassResult* r) {
    // Points into the caller's option string, just behind the matched text: "-Xmx64m" gives "64m",
    // and an exact row gives the empty string. Fields set to it own nothing, so the string has to
    // outlive their use.
    const char* rest = opt->optionString + strlen(row->text);
    switch (row->action) {
    case ACT_SIZE: {
        // Only the presence of a size is checked here. The text is stored unparsed, so a malformed
        // number passes this point.
        if (*rest == '\0') {
            const char* name = row->text;
            QORconsolePrintf(kNoSizeUsage, name, name, name, name);
            return JNI_EINVAL;
        }
        // Indexed by row->arg, in the order of the SIZE_ enumeration. A repeated size option
        // replaces the earlier one without a message.
        const char** fields[] = {&o->xmsText, &o->xmnText, &o->xmxText, &o->xssText};
        *fields[row->arg] = rest;
        return JNI_OK;
    }
    case ACT_SUBOPTIONS: {
        const char** fields[] = {&o->xoptText, &o->xgcText, &o->xjitText};
        const char** field = fields[row->arg];
        // The last occurrence wins, and unlike for sizes the replaced text is reported. After
        // "-Xgc:a -Xgc:b" the line names "-Xgc:a" and the field holds "b".
        if (*field != nullptr) QORconsolePrintf("Previous %s%s ignored.\n", row->text, *field);
        *field = rest;
        return JNI_OK;
    }
    case ACT_VERIFY_ALL:
        o->verificationLevel = QOR_VERIFY_ALL;
        return JNI_OK;
    case ACT_VERIFY_LEVEL:
        // The three words are compared whole and in lower case. Anything else, the empty value
        // included, stops the creation instead of falling back to a default level.
        if (strcmp(rest, "all") == 0)
            o->verificationLevel = QOR_VERIFY_ALL;
        else if (strcmp(rest, "remote") == 0)
            o->verificationLevel = QOR_VERIFY_REMOTE;
        else if (strcmp(rest, "none") == 0)
            o->verificationLevel = QOR_VERIFY_NONE;
        else {
            QORconsolePrintf("Illegal -Xverify option: \"%s\"\n", rest);
            return JNI_EINVAL;
        }
        return JNI_OK;
    case ACT_SPLIT_VERIFY:
        if (strcmp(rest, "true") == 0)
            o->splitVerify = 1;
        else if (strcmp(rest, "false") == 0)
            o->splitVerify = 0;
        else {
            QORconsolePrintf("Illegal -XsplitVerify option: \"%s\"\n", rest);
            return JNI_EINVAL;
        }
        return JNI_OK;
    case ACT_BOOT_PATH:
        o->bootClassPath = rest;
        // A complete boot path discards the additions given before it, while later ones still
        // count: "/a:x", then "-Xbootclasspath:y", then "/a:z" leaves the path y with the suffix
        // z. The fields are set to NULL after the free because the next addition tests them and
        // freeCreationState frees them again.
        free(path->bootClassPathPrefix);
        free(path->bootClassPathSuffix);
        path->bootClassPathPrefix = nullptr;
        path->bootClassPathSuffix = nullptr;
        return JNI_OK;
    case ACT_BOOT_APPEND:
    case ACT_BOOT_PREPEND: {
        bool append = row->action == ACT_BOOT_APPEND;
        char** field = append ? &path->bootClassPathSuffix : &path->bootClassPathPrefix;
        // Appending puts the new text last, prepending puts it first: "/a:x" then "/a:y" gives
        // "x:y", whereas "/p:x" then "/p:y" gives "y:x". The first addition is copied too, so that
        // the field always holds memory that free accepts.
        char* joined = *field == nullptr ? copyText(rest)
                       : append          ? joinPath(*field, rest)
                                         : joinPath(rest, *field);
        if (joined == nullptr) {
            QORconsolePrintf(kCannotStart, kBootClassPathMemory);
            return JNI_ENOMEM;
        }
        // Released only now, since the join above reads the old text. On the failure return the
        // field still holds it, and freeCreationState frees it.
        free(*field);
        *field = joined;
        return JNI_OK;
    }
    case ACT_CLASS_PATH:
        // Shared by "-Djava.class.path=", "-Xcp=" and "-Xjar=", so the last of them in the array
        // decides and replaces the default ".".
        o->classPath = rest;
        return JNI_OK;
    case ACT_USER_HOME:
        // Only the fact is noted, not the value. The option itself is not consumed, so its text
        // stays in the array.
        r->userHomeGiven = 1;
        return JNI_OK;
    case ACT_USER_NAME:
        r->userNameGiven = 1;
        return JNI_OK;
    case ACT_ASSERT_DIRECTIVE:
        // The list heads are passed by address because an added directive can change them. What
        // was gathered before a failure is released by the caller through freeCreationState.
        if (!QORassertionAddOption(rest, row->arg, &o->assertionClassList, &o->assertionPackageList)) {
            QORconsolePrintf(kCannotStart, kAssertionMemory);
            return JNI_ENOMEM;
        }
        return JNI_OK;
    case ACT_ASSERT_DEFAULT:
        o->assertionsEnabled = row->arg;
        return JNI_OK;
    case ACT_SYSTEM_ASSERT:
        o->systemAssertionsEnabled = row->arg;
        return JNI_OK;
    case ACT_DEBUG:
        // A known option that is refused on purpose: reaching this row ends the creation, so its
        // consumed value has no effect.
        QORconsolePrintf(kCannotStart, kNoDebugger);
        return JNI_EINVAL;
    case ACT_HOOK:
        // For these names the option carries a function pointer in extraInfo instead of a value in
        // its text. The cast trusts the embedder to pass a function of the matching type; a NULL
        // extraInfo stores a NULL hook.
        switch (row->arg) {
        case HOOK_VFPRINTF: o->vfprintfHook = (QORVMVfprintfHook)opt->extraInfo; break;
        case HOOK_EXIT: o->exitHook = (QORVMExitHook)opt->extraInfo; break;
        case HOOK_ABORT: o->abortHook = (QORVMAbortHook)opt->extraInfo; break;
        default: o->safeExitHook = (QORVMExitHook)opt->extraInfo; break;
        }
        return JNI_OK;
    case ACT_FLAG: {
        // Indexed by row->arg, in the order of the FLAG_ enumeration. A flag can only be switched
        // on, so repeating the option changes nothing.
        int32_t* flags[] = {&o->timeStamping, &o->fullShutdown, &o->hangOnStartup, &o->unlimitedGCRoots};
        *flags[row->arg] = 1;
        return JNI_OK;
    }
    case ACT_BOOT_LIBRARY_PATH:
        r->bootLibraryPath = rest;
        return JNI_OK;
    }
    return JNI_OK;
}

jint QORvmProcessOptions(JavaVMInitArgs* args, QORVMOptions* options, QORPathInfo* path,
                         QORVMOptionPassResult* result) {
    // Cleared first, so that the result is defined even when the pass stops early; keptCount then
    // covers only the options seen up to that point.
    memset(result, 0, sizeof *result);
    for (jint i = 0; i < args->nOptions; i++) {
        JavaVMOption* opt = &args->options[i];
        // An entry without text is skipped and not counted. An array that has been through this
        // pass before has such entries where options were consumed.
        if (opt->optionString == nullptr) continue;
        const OptionRow* row = findRow(opt->optionString);
        if (row != nullptr) {
            jint rc = applyRow(row, opt, options, path, result);
            // The first bad option ends the pass, its message already printed. Options consumed
            // before it stay erased, and what they allocated remains with options and path for the
            // caller to free.
            if (rc != JNI_OK) return rc;
            if (row->consumed) {
                // Changes the caller's own array. extraInfo is left alone, so the launcher, which
                // stores its built strings there as well, can still find the string to free it.
                opt->optionString = nullptr;
                continue;
            }
        }
        // Counts unknown options and known ones that are not consumed: "-Xmx64m", "-Dfoo=bar" and
        // "-Duser.name=me" give 2. QORinitJavaSystem receives this number with the array, whose
        // erased entries remain as gaps.
        result->keptCount++;
    }
    return JNI_OK;
}

// ---- Creation ---------------------------------------------------------------------------

// A failure after the global state exists: the reason, then the exception
// pending on the main thread, if any.
static jint startupFailed(QORExecutionEnv* ee, const char* reason) {
    QORconsolePrintf(kCannotStart, reason);
    // Not every failed step leaves an exception, so the trace is printed only if one is pending.
    // The reason line comes first in both cases.
    if (ee->exceptionPending) {
        QORconsolePrintf("Exception during VM startup:\n");
        QORprintExceptionStackTrace(ee);
    }
    return JNI_ERR;
}

// Frees everything the option pass and the static state set-up gathered.
static void freeCreationState(QORVMOptions* options, QORPathInfo* path) {
    // Used on the failure paths after the option pass and on the normal path once the global state
    // has its copies. The plain text fields of options are not freed, because they point into the
    // caller's strings.
    QORdestroyPathInfo(path);
    QORassertionFreeList(&options->assertionClassList);
    QORassertionFreeList(&options->assertionPackageList);
}

// The steps after the global state: user-property flags, the JavaVM and
// main JNIEnv (stored for the caller only when creation succeeds), time
// stamps, stack-map preparation of the built-in image, the Java-level
// start-up and the "VM Created" stamp. A failure prints its reason and any
// exception pending on the main thread; the global state stays.
static jint startJavaSide(JavaVM** pvm, void** penv, void* vargs, const QORVMOptionPassResult* pass) {
    QORExecutionEnv* ee = &QORglobals.mainEE;
    // Must come before QORinitJavaSystem, so that the start-up on the Java side already finds the
    // flags for user.name and user.home.
    QORglobals.userHomeGiven = pass->userHomeGiven;
    QORglobals.userNameGiven = pass->userNameGiven;
    QORpropsSetUserGiven(pass->userNameGiven, pass->userHomeGiven);
    if (QORglobals.javaVM == nullptr || ee->jniEnv == nullptr)
        return startupFailed(ee, kNoInvocationInterface);

    // From here each step needs the one before it to have succeeded, so the first failure returns.
    // The two helpers report failure as zero, QORinitJavaSystem as a non-NULL text.
    if (!QORtimeStampStart(ee)) return startupFailed(ee, kTimeStampStartFailed);
    if (!QORpreloaderDisambiguateStackmaps(ee)) return startupFailed(ee, kDisambiguationFailed);

    QORjavaInstallInvokeInterface();
    char message[QOR_JAVASTART_MESSAGE_BYTES];
    // The message buffer lives in this frame and failure may point into it, so the text has to be
    // printed before this function returns.
    const char* failure = QORinitJavaSystem(message, (JavaVMInitArgs*)vargs, pass->keptCount);
    if (failure != nullptr) return startupFailed(ee, failure);

    if (QORglobals.hangOnStartup) {
        // Waits until something outside this thread, such as an attached debugger, sets the flag
        // to 0. The atomic load makes each round read memory again, and the yield lets other
        // threads run meanwhile.
        QORconsolePrintf("Hanging on startup\n");
        while (__atomic_load_n(&QORglobals.hangOnStartup, __ATOMIC_SEQ_CST)) QORthreadYield();
    }

    // Makes a later JNI_CreateJavaVM return JNI_EEXIST. It is raised only after the Java side has
    // started.
    QORcreatedVMCount++;
    QORsignalSetExitFunction(QORjavaSignalExit);
    // 0 also means that recording is off: a failure shows as the pending exception.
    (void)QORtimeStampRecord(ee, "VM Created", -1);
    if (ee->exceptionPending)
        return startupFailed(ee, kTimeStampRecordFailed);
    *pvm = &QORglobals.javaVM;
    *penv = &ee->jniEnv;
    // Both out parameters are written just before this return, so a caller that gets an error code
    // finds its variables untouched.
    return JNI_OK;
}

// The cheap refusals come first and allocate nothing. Then static state, option pass, path values
// and global state are built in that order, each failure releasing what the earlier steps
// gathered, and startJavaSide finishes the work.
JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* vargs) {
    JavaVMInitArgs* args = (JavaVMInitArgs*)vargs;

    if (QORtimeMillis() <= 0) {
        QORconsolePrintf(kCannotStart, kClockBeforeEpoch);
        return JNI_ERR;
    }
    // A NULL option array is accepted when nOptions is 0, because the option loop then never
    // touches it.
    if (args == nullptr || (args->nOptions > 0 && args->options == nullptr)) {
        QORconsolePrintf(kCannotStart, kNullArguments);
        return JNI_EINVAL;
    }
    // One VM per process: a second creation would refill the live global state.
    if (QORcreatedVMCount > 0) {
        QORconsolePrintf(kCannotStart, kAlreadyCreated);
        return JNI_EEXIST;
    }
    // A VM destroyed without a full shutdown keeps its global state, threads
    // and heap: a new one cannot be built over them.
    if (QORvmStateLeftBehind) {
        QORconsolePrintf(kCannotStart, kNotTornDown);
        return JNI_ERR;
    }

    // The porting layer's messages go through the VM's console from here on.
    QORsinkInstall(QORconsoleVPrintf);

    QORPathInfo path;
    // Zeroed so that QORdestroyPathInfo can run even when QORinitStaticState fails halfway, and so
    // that the first boot path addition finds its field NULL.
    memset(&path, 0, sizeof path);
    if (!QORinitStaticState(&path)) {
        QORdestroyPathInfo(&path);
        QORconsolePrintf(kCannotStart, kStaticStateFailed);
        return JNI_ENOMEM;
    }

    QORVMOptions options;
    QORvmOptionsInit(&options);
    QORVMOptionPassResult pass;
    jint rc = QORvmProcessOptions(args, &options, &path, &pass);
    if (rc != JNI_OK) {
        // No message here, since applyRow has already printed one. The code is passed on
        // unchanged, so the embedder can tell a bad option (JNI_EINVAL) from short memory
        // (JNI_ENOMEM).
        freeCreationState(&options, &path);
        return rc;
    }

    if (pass.bootLibraryPath != nullptr) {
        char* copy = copyText(pass.bootLibraryPath);
        if (copy == nullptr) {
            freeCreationState(&options, &path);
            QORconsolePrintf(kCannotStart, kBootLibraryPathMemory);
            return JNI_ENOMEM;
        }
        // The option overrides the directory found by the static set-up. A copy is stored because
        // QORdestroyPathInfo releases the field, and the option's text belongs to the caller. It
        // has to happen before QORinitPathValues reads path.
        free(path.bootLibDir);
        path.bootLibDir = copy;
    }

    // The path values replace the option's boot class path by their own copy
    // of the complete path; that copy is ours to free.
    const char* bootClassPathOption = options.bootClassPath;
    if (!QORinitPathValues(QORgetPathValues(), &path, &options.bootClassPath)) {
        freeCreationState(&options, &path);
        QORconsolePrintf(kCannotStart, kPathValuesFailed);
        return JNI_ERR;
    }
    // Comparing the pointers, not the texts, tells whether the field was replaced. If it still
    // holds the option's own pointer, the answer is NULL and the free below does nothing.
    char* bootClassPathCopy =
        options.bootClassPath != bootClassPathOption ? (char*)options.bootClassPath : nullptr;

    // The global state copies what it keeps of the options; on failure it has
    // printed its own line first.
    int globalsBuilt = QORinitVMGlobalState(&QORglobals, &options);
    // Both releases wait until QORinitVMGlobalState has returned, because it reads the boot path
    // and the assertion lists from options. They run on success and failure alike.
    free(bootClassPathCopy);
    freeCreationState(&options, &path);
    if (!globalsBuilt) {
        // What the failed initialisation built is released, so that nothing
        // stays locked, attached or allocated and a later creation in this
        // process starts from a clean record.
        QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
        QORdestroyPathValues(QORgetPathValues());
        QORconsolePrintf(kCannotStart, kGlobalStateFailed);
        return JNI_ERR;
    }
    // pass is still valid after the clean-up above, since its texts point into vargs and not into
    // the freed state.
    return startJavaSide(pvm, penv, vargs, &pass);
}

// ---- Process teardown ----------------------------------------------------------------

void QORdestroyStaticState(void) {
    // Counterpart of the set-up in JNI_CreateJavaVM. The thread key goes last, after the path
    // values have been released.
    QORdestroyPathValues(QORgetPathValues());
    QORthreadKeyDelete();
}
