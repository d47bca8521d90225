// qor.cpp: the fast internal natives of ost.misc.QOR (see qor.h). They run
// GC-unsafe on the caller's argument slots; those that block or call
// services that may collect first become GC-safe and return to GC-unsafe
// afterwards. Arguments are slots: a reference argument's slot is itself a
// GC-visible cell.
#include "native/ost/misc/qor.h"

#include "runtime/classblock.h"
#include "classes/classpath.h"
#include "classes/classtable.h"
#include "classes/preloader.h"
#include "classes/unload.h"
#include "gc/collect.h"
#include "gc/heap.h"
#include "classes/bcflow.h"
#include "gc/stackmaps.h"
#include "interpreter/frameiter.h"
#include "runtime/compiler.h"
#include "jni/jnienv.h"
#include "native/java/lang/thread.h"
#include "porting/io.h"
#include "runtime/assertion.h"
#include "runtime/console.h"
#include "runtime/exceptions.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/javafields.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/options.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

extern "C" {
// Switch read by nullifyRefsToDeadApp0: 0 makes that native do nothing, any other value makes it
// throw.
int32_t nullifyRefs = 0;
}

// The shared parameter list of the natives. Many of them ignore some or all of it, hence the
// maybe_unused marks.
#define QNI_PARAMS [[maybe_unused]] QORExecutionEnv* ee, [[maybe_unused]] QORWord* args, \
    [[maybe_unused]] QORMethodBlock** methodVar

// ---- Helpers ------------------------------------------------------------------------

static inline QORObjectHeader* objectOf(QORWord ref) { return (QORObjectHeader*)ref; }

// Results go back through the argument slots, so this overwrites argument 0. A native must have
// read that argument before calling it. The returned 1 is the number of result slots.
static inline int32_t oneWord(QORWord* args, int32_t value) {
    QORslotSetInt(&args[0], value);
    return 1;
}

// Between enterSafe and leaveSafe a collection may run, so a raw object address read earlier must
// not be used afterwards. Code that needs the object again reads it from its argument slot.
static inline void enterSafe(QORExecutionEnv* ee) { QORcsBecomeGCSafe(ee); }
static inline void leaveSafe(QORExecutionEnv* ee) { QORcsBecomeGCUnsafe(ee); }

// The ASCII copy of the String in slot 0 (caller frees), or NULL.
static char* asciiArgument(QORExecutionEnv* ee, QORWord* args) {
    // A null String gives NULL without an exception, and the callers treat that as a refused
    // option.
    if (args[0] == 0)
        return nullptr;
    // The slot's address is passed, not the reference in it, so the conversion works on a cell
    // that the collector can see.
    return QORjavaStringToASCII(ee, (QORObjectCell*)&args[0]);
}

// ---- Option texts ------------------------------------------------------------------------

int QORqorVerificationLevelParse(const char* text) {
    // The match is exact and case matters: "all" is known, while "ALL" and "all " give the unknown
    // value.
    if (strcmp(text, "none") == 0)
        return QOR_QOR_VERIFY_NONE;
    if (strcmp(text, "remote") == 0)
        return QOR_QOR_VERIFY_REMOTE;
    if (strcmp(text, "all") == 0)
        return QOR_QOR_VERIFY_ALL;
    return QOR_QOR_VERIFY_UNKNOWN;
}

// Returns 1 when text is exactly "true" or "false". Otherwise it returns 0 and leaves *flag as it
// was.
int QORqorParseSplitVerify(const char* text, int32_t* flag) {
    if (strcmp(text, "true") == 0) {
        *flag = 1;
        return 1;
    }
    if (strcmp(text, "false") == 0) {
        *flag = 0;
        return 1;
    }
    return 0;
}

static int startsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Applies one assertion option to the VM globals and returns 0 only when a class or package option
// can't be stored. Options with a colon add to the lists, and those without one set a global
// switch.
int QORqorApplyAssertionOption(const char* text) {
    static const struct {
        const char* prefix;
        int enabled;
    } named[] = {{"-ea:", 1}, {"-enableassertions:", 1}, {"-da:", 0}, {"-disableassertions:", 0}};
    // "-ea:com.acme" passes "com.acme" on with enabled 1. Each prefix ends in a colon, so a bare
    // "-ea" matches none of them and falls through to the second table.
    for (const auto& n : named) {
        if (startsWith(text, n.prefix)) {
            if (!QORassertionAddOption(text + strlen(n.prefix), n.enabled, &QORglobals.assertionClassList,
                                       &QORglobals.assertionPackageList)) {
                QORconsolePrintf("out of memory while parsing assertion option\n");
                return 0;
            }
            return 1;
        }
    }
    // These must match the whole text. Each pair of spellings writes the same global, so when
    // several are given the last one applied decides.
    static const struct {
        const char* text;
        int32_t* target;
        int32_t value;
    } whole[] = {
        {"-ea", &QORglobals.assertionsEnabled, 1},
        {"-enableassertions", &QORglobals.assertionsEnabled, 1},
        {"-da", &QORglobals.assertionsEnabled, 0},
        {"-disableassertions", &QORglobals.assertionsEnabled, 0},
        {"-esa", &QORglobals.systemAssertionsEnabled, 1},
        {"-enablesystemassertions", &QORglobals.systemAssertionsEnabled, 1},
        {"-dsa", &QORglobals.systemAssertionsEnabled, 0},
        {"-disablesystemassertions", &QORglobals.systemAssertionsEnabled, 0},
    };
    for (const auto& w : whole) {
        if (strcmp(text, w.text) == 0) {
            *w.target = w.value;
            return 1;
        }
    }
    // Text found in neither table changes nothing and still counts as success, so the Java caller
    // can't tell it from an applied option.
    return 1;
}

// ---- Constants and no-ops ----------------------------------------------------------------

extern "C" int32_t QNIost_misc_QOR_checkDebugFlags(QNI_PARAMS) { return oneWord(args, 0); }
// The debug flag natives keep no state: whatever is passed in, slot 0 becomes 0.
extern "C" int32_t QNIost_misc_QOR_setDebugFlags(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_clearDebugFlags(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_restoreDebugFlags(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_checkDebugJITFlags(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_setDebugJITFlags(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_clearDebugJITFlags(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_restoreDebugJITFlags(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_callerCLIsMIDCLs(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_callerIsMidlet(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_isMIDPContext(QNI_PARAMS) { return oneWord(args, 0); }
// Constant answer 1, unlike the neighbouring queries, which answer 0.
extern "C" int32_t QNIost_misc_QOR_inMainLVM(QNI_PARAMS) { return oneWord(args, 1); }
extern "C" int32_t QNIost_misc_QOR_isCompilerSupported(QNI_PARAMS) {
    return oneWord(args, 1);
}
extern "C" int32_t QNIost_misc_QOR_agentlibSupported(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_agentlibInitialize(QNI_PARAMS) {
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_xrunSupported(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_xrunInitialize(QNI_PARAMS) { return oneWord(args, 0); }
extern "C" int32_t QNIost_misc_QOR_xdebugSet(QNI_PARAMS) { return oneWord(args, 0); }
// Never takes the lock: compiled code has inline forms of the simple locks.
extern "C" int32_t QNIost_misc_QOR_simpleLockGrab(QNI_PARAMS) { return oneWord(args, 0); }

// The argument is converted and dropped: these options are not offered.
static int32_t refuseTextOption(QORExecutionEnv* ee, QORWord* args) {
    // The copy belongs to this function. free accepts the NULL that a null argument produces.
    free(asciiArgument(ee, args));
    return oneWord(args, 0);
}
extern "C" int32_t QNIost_misc_QOR_xrunProcess(QNI_PARAMS) { return refuseTextOption(ee, args); }
extern "C" int32_t QNIost_misc_QOR_agentlibProcess(QNI_PARAMS) { return refuseTextOption(ee, args); }
extern "C" int32_t QNIost_misc_QOR_parseXgcOptions(QNI_PARAMS) { return refuseTextOption(ee, args); }

// Reports success without loading anything; the thread only passes through the GC-safe state once.
extern "C" int32_t QNIost_misc_QOR_initializeAOTCode(QNI_PARAMS) {
    enterSafe(ee);
    leaveSafe(ee);
    return oneWord(args, 1);
}

extern "C" int32_t QNIost_misc_QOR_disableRemoteExceptions(QNI_PARAMS) { return 0; }
// Switching remote exceptions on again is the point where an exception already pending is
// reported: -4 tells the caller to throw it, 0 that there is nothing to throw.
extern "C" int32_t QNIost_misc_QOR_enableRemoteExceptions(QNI_PARAMS) {
    return ee->exceptionPending ? -4 : 0;
}
extern "C" int32_t QNIost_misc_QOR_throwRemoteException(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_gcDumpHeapSimple(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_gcDumpHeapVerbose(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_gcDumpHeapStats(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_trace(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_setDebugEvents(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_dumpCompilerProfileData(QNI_PARAMS) {
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_dumpStats(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_initializeJITPolicy(QNI_PARAMS) { return 0; }
extern "C" int32_t QNIost_misc_QOR_simpleLockRelease(QNI_PARAMS) { return 0; }

// Stores the loader into entry args[0] of the image's loader table; the Java
// caller passes indexes of the loader-names list.
extern "C" int32_t QNIost_misc_QOR_00024Preloader_registerClassLoader0(QNI_PARAMS) {
    // Slot 0 is the table index and slot 1 the loader. The reference is put in a cell of its own
    // because the register call takes a cell's address.
    QORObjectCell cell;
    cell.ref = args[1];
    QORpreloaderRegisterClassLoader(nullptr, QORslotGetInt(&args[0]), &cell);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_markCodeBuffer(QNI_PARAMS) {
    QORcompiler.codeCacheMark();
    return 0;
}

// ---- Threads, exceptions and time ------------------------------------------------------------

extern "C" int32_t QNIost_misc_QOR_throwLocalException(QNI_PARAMS) {
    ee->pendingExceptionCell->ref = args[0];
    ee->throwing = 1;
    ee->exceptionPending = 1;
    return -4;
}

// Replaces the Throwable in slot 0 by its backtrace reference. A null argument gives null and
// raises nothing.
extern "C" int32_t QNIost_misc_QOR_getExceptionBackTrace(QNI_PARAMS) {
    args[0] = args[0] ? QORobjectRefField(objectOf(args[0]), QOR_FIELD_java_lang_Throwable_backtrace) : 0;
    return 1;
}

// Any non-zero argument is stored as 1, so the field holds only 0 or 1.
extern "C" int32_t QNIost_misc_QOR_setSaveThreadStarterClassFlag(QNI_PARAMS) {
    QORobjectSetIntField(objectOf(args[0]), QOR_FIELD_java_lang_ThreadGroup_saveThreadStarterClassFlag,
                         QORslotGetInt(&args[1]) ? 1 : 0);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_getThreadStarterClass(QNI_PARAMS) {
    args[0] = args[0] ? QORobjectRefField(objectOf(args[0]), QOR_FIELD_java_lang_Thread_threadStarterClass) : 0;
    return 1;
}

// Sets a flag in another thread's execution environment. The thread list lock is held from the
// lookup until the flag is written, so the environment found stays the right one in between.
extern "C" int32_t QNIost_misc_QOR_ignoreInterruptedException(QNI_PARAMS) {
    // Waiting for the lock may block, so it is done GC-safe; otherwise a collection would have to
    // wait for this thread.
    enterSafe(ee);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    leaveSafe(ee);
    // The Thread is read from its slot only now, after the GC-safe wait, in case a collection
    // moved it meanwhile. A null Thread, or one without an environment, is passed over in silence.
    QORExecutionEnv* target = args[0] ? QORthreadNativeGetEETop((QORObjectHeader*)args[0]) : nullptr;
    if (target != nullptr)
        target->ignoreInterruptedException = 1;
    enterSafe(ee);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    leaveSafe(ee);
    return 0;
}

// Affects the calling thread only, since the flag lives in its own execution environment.
extern "C" int32_t QNIost_misc_QOR_setThreadNoCompilationsFlag(QNI_PARAMS) {
    ee->noCompilations = QORslotGetInt(&args[0]) ? 1 : 0;
    return 0;
}

// Returns the state reported by the mask call as 0 or 1, which lets a nested caller see that
// interrupts were masked before and leave the unmasking to the outer one.
extern "C" int32_t QNIost_misc_QOR_maskInterrupts(QNI_PARAMS) {
    enterSafe(ee);
    int previous = QORthreadMaskInterrupts(ee);
    leaveSafe(ee);
    return oneWord(args, previous ? 1 : 0);
}

extern "C" int32_t QNIost_misc_QOR_unmaskInterrupts(QNI_PARAMS) {
    enterSafe(ee);
    QORthreadUnmaskInterrupts(ee);
    leaveSafe(ee);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_postThreadExit(QNI_PARAMS) {
    enterSafe(ee);
    QORthreadPostExit(ee);
    leaveSafe(ee);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_setContextArtificial(QNI_PARAMS) {
    QORframeSetContextArtificial(ee);
    return 0;
}

// Slot 0 comes in as a frame depth and goes out as a class reference. No caller at that depth, or
// a class block without a Class object, gives null.
extern "C" int32_t QNIost_misc_QOR_getCallerClass(QNI_PARAMS) {
    QORClassBlock* cb = QORcallerClass(ee, QORslotGetInt(&args[0]));
    args[0] = (cb != nullptr && cb->classObjectCell != nullptr) ? cb->classObjectCell->ref : 0;
    return 1;
}

// Answers 1 when the object got its monitor and 0 when none could be had. The slot itself serves
// as the object's cell.
extern "C" int32_t QNIost_misc_QOR_objectInflatePermanently(QNI_PARAMS) {
    QORMonitor* m = QORsyncInflatePermanently(ee, (QORObjectCell*)&args[0]);
    return oneWord(args, m != nullptr ? 1 : 0);
}

// The clock behind this counts milliseconds, so values move in steps of 1000000: 1500 ms gives
// 1500000000. A long fills two slots, hence the result 2.
extern "C" int32_t QNIost_misc_QOR_nanoTime(QNI_PARAMS) {
    QORslotSetLong(args, QORtimeMillis() * 1000000);
    return 2;
}

// Runs a young collection, not a full one, and drops its result. It must be entered GC-safe.
extern "C" int32_t QNIost_misc_QOR_gc(QNI_PARAMS) {
    enterSafe(ee);
    (void)QORgcRunYoungCollection(ee);
    leaveSafe(ee);
    return 0;
}

// ---- Class loaders and classes ---------------------------------------------------------------

extern "C" int32_t QNIost_misc_QOR_setNoVerification(QNI_PARAMS) {
    // When everything is to be verified, a loader can't opt out: the request is ignored and the
    // field keeps its value.
    if (QORglobals.verificationLevel != QOR_QOR_VERIFY_ALL)
        QORobjectSetIntField(objectOf(args[0]), QOR_FIELD_java_lang_ClassLoader_noVerification,
                             QORslotGetInt(&args[1]) ? 1 : 0);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_clearURLClassLoaderUcpField(QNI_PARAMS) {
    // Storing null drops the loader's hold on its class path object, which can then be collected
    // if nothing else refers to it.
    QORobjectSetRefField(objectOf(args[0]), QOR_FIELD_java_net_URLClassLoader_ucp, 0);
    return 0;
}

// Writes a static field of a class in the image directly, by looking up its name and type ids, the
// class and then the field. A failure at any step ends in the same InternalError.
extern "C" int32_t QNIost_misc_QOR_setURLConnectionDefaultUseCaches(QNI_PARAMS) {
    static const char className[] = "java/net/URLConnection";
    enterSafe(ee);
    int32_t fieldID = QORtypeidLookupFieldID(ee, "defaultUseCaches", "Z");
    // sizeof counts the terminator too, so 1 is taken off: the lookup gets the 22 characters of
    // the name.
    int32_t classID = QORtypeidLookupClassID(ee, className, sizeof className - 1);
    QORClassBlock* cb = classID >= 0 ? QORpreloaderLookupClass(ee, (uint32_t)classID, nullptr) : nullptr;
    QORFieldBlock* fb = (cb != nullptr && fieldID >= 0) ? QORclassFindField(cb, (uint32_t)fieldID, 1) : nullptr;
    leaveSafe(ee);
    // A non-null fb implies a non-null cb, because the field is searched only in a class that was
    // found. That is why cb can be used here without a test of its own.
    if (fb == nullptr || cb->statics == nullptr) {
        QORthrowInternalError(ee, "%s", "java.net.URLConnection.defaultUseCaches is not in the class image");
        return -4;
    }
    // For a static field, offset is an index into the class's slots of statics.
    QORslotSetInt(&cb->statics[fb->offset], QORslotGetInt(&args[0]) ? 1 : 0);
    return 0;
}

extern "C" int32_t QNIost_misc_QOR_setSystemClassLoader(QNI_PARAMS) {
    enterSafe(ee);
    // A JNI reference is the address of a cell holding the object, so the argument slot can be
    // passed as one without making a local reference.
    QORclassSetSystemLoader(ee, (jobject)&args[0]);
    leaveSafe(ee);
    return 0;
}

// Doesn't run the method itself: it stores the method to call in *methodVar and returns -3, and
// the caller then invokes it on the same argument slots. The Class in slot 0 thus becomes its
// receiver.
extern "C" int32_t QNIost_misc_QOR_executeLoadSuperClasses(QNI_PARAMS) {
    QORMethodBlock* mb = *QORglobalsWellKnownSlot(QOR_WK_classLoadSuperClasses);
    if (mb == nullptr) {
        QORthrowInternalError(ee, "%s", "java.lang.Class.loadSuperClasses()V is missing");
        return -4;
    }
    *methodVar = mb;
    return -3;
}

// The class's own static <clinit>()V, looked up GC-safe, or NULL.
static QORMethodBlock* ownClinit(QORExecutionEnv* ee, QORClassBlock* cb) {
    enterSafe(ee);
    QORMethodBlock* mb = QORclassFindMethod(cb, QORglobals.clinitMemberID, 1);
    leaveSafe(ee);
    return mb;
}

// Hands the class initialiser to the caller to run, by the same -3 route as
// executeLoadSuperClasses. A class without one returns 0 and nothing is run.
extern "C" int32_t QNIost_misc_QOR_executeClinit(QNI_PARAMS) {
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)args[0]);
    QORMethodBlock* mb = ownClinit(ee, cb);
    if (mb == nullptr)
        return 0;
    *methodVar = mb;
    return -3;
}

// Releases what a class initialiser needed once it is no longer to be run: first its stack maps,
// then its code where the VM owns that. It must not be called while the initialiser may still run
// or be started.
extern "C" int32_t QNIost_misc_QOR_freeClinit(QNI_PARAMS) {
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)args[0]);
    enterSafe(ee);
    QORMethodBlock* mb = QORclassFindMethod(cb, QORglobals.clinitMemberID, 1);
    // A native method keeps something other than Java code in codeOrNative, so it must not reach
    // the frees below.
    if (mb != nullptr && !(QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | 0x0400))) {
        // The stack maps are found and freed under one hold of the heap lock, so nobody else
        // holding that lock sees them half removed.
        QORsysMutexLock(ee, &QORglobals.heapLock);
        QORStackMaps* maps = QORstackmapsFind(ee, mb);
        if (maps != nullptr)
            QORstackmapsFree(ee, maps);
        QORsysMutexUnlock(ee, &QORglobals.heapLock);
        // The code of a class created from a class file is the VM's own
        // allocation, and so is a rewritten copy of an image class's code;
        // the image's original code stays where it is.
        bool image = QORclassIsPreloaded(cb);
        QORJavaMethodInfo* mi = QORmethodCode(mb);
        // Three cases arise. A class from a class file loses its current code and its original; an
        // image class with a rewritten copy loses only the copy; an image class still on its
        // original code loses nothing.
        if (mi != nullptr && (!image || (mi->codeFlags & QOR_CODE_REWRITTEN_COPY))) {
            // Fetched while the method still has its code, before the next line clears that link.
            QORJavaMethodInfo* original = QORstackmapsOriginalCode(mb);
            // Cleared before the free, so the method block never points at released memory.
            mb->codeOrNative = 0;
            free(mi);
            // When the code was never rewritten, both pointers may be equal, and the test prevents
            // a double free.
            if (!image && original != mi)
                free(original);
        }
        if (!image)
            QORclassReleaseMethodHook(ee, mb);
    }
    leaveSafe(ee);
    return 0;
}

// Does nothing while the switch is 0. Otherwise it refuses with UnsupportedOperationException and
// touches no references.
extern "C" int32_t QNIost_misc_QOR_nullifyRefsToDeadApp0(QNI_PARAMS) {
    if (nullifyRefs == 0)
        return 0;
    QORthrowUnsupportedOperationException(ee, "%s", "clearing references to a dead application's classes");
    return -4;
}

// ---- Option parsers ---------------------------------------------------------------------------

// Runs parse on the ASCII copy of the String in slot 0; false when there is
// no copy.
static int32_t parseTextOption(QORExecutionEnv* ee, QORWord* args, int (*parse)(const char*)) {
    // The text lives only until parse returns, so a parser that needs it for longer must make its
    // own copy. A null String answers 0 without calling parse.
    char* text = asciiArgument(ee, args);
    if (text == nullptr)
        return oneWord(args, 0);
    int ok = parse(text);
    free(text);
    return oneWord(args, ok ? 1 : 0);
}

// These small adapters give each parser the one-argument form that parseTextOption takes, and
// supply the global to be set where there is one.
static int parseSplitVerifyText(const char* text) { return QORqorParseSplitVerify(text, &QORglobals.splitVerify); }
static int parseXssText(const char* text) { return QORoptParseXss(text); }
static int parseXoptText(const char* text) { return QORoptParseXopt(text); }
static int parseVerifyText(const char* text) {
    int level = QORqorVerificationLevelParse(text);
    // Checked before the store, so a misspelt level leaves the current verification level in force
    // and the option is reported as refused.
    if (level == QOR_QOR_VERIFY_UNKNOWN)
        return 0;
    QORglobals.verificationLevel = (uint16_t)level;
    return 1;
}

extern "C" int32_t QNIost_misc_QOR_parseAssertionOptions(QNI_PARAMS) {
    return parseTextOption(ee, args, QORqorApplyAssertionOption);
}
extern "C" int32_t QNIost_misc_QOR_parseSplitVerifyOptions(QNI_PARAMS) {
    return parseTextOption(ee, args, parseSplitVerifyText);
}
extern "C" int32_t QNIost_misc_QOR_parseXssOption(QNI_PARAMS) {
    return parseTextOption(ee, args, parseXssText);
}
extern "C" int32_t QNIost_misc_QOR_parseXoptOptions(QNI_PARAMS) {
    return parseTextOption(ee, args, parseXoptText);
}
extern "C" int32_t QNIost_misc_QOR_parseVerifyOptions(QNI_PARAMS) {
    return parseTextOption(ee, args, parseVerifyText);
}

// ---- Array copies ------------------------------------------------------------------------------

// Copies n elements of size bytes from src[srcIdx] to dst[dstIdx], overlap-safe,
// after a pending rendezvous has ended. No checks: the Java callers made them.
static void copyElements(QORExecutionEnv* ee, QORWord* args, size_t size) {
    // A collection may move the arrays while this thread waits here, so the slots are read only
    // afterwards. Nothing below lets another collection in before the copy is done.
    QORcsSafePoint(ee);
    QORArrayObject* src = (QORArrayObject*)args[0];
    int32_t srcIdx = QORslotGetInt(&args[1]);
    QORArrayObject* dst = (QORArrayObject*)args[2];
    int32_t dstIdx = QORslotGetInt(&args[3]);
    int32_t n = QORslotGetInt(&args[4]);
    if (n <= 0)
        return;
    // Indexes are widened to size_t before they are multiplied, so large byte offsets don't
    // overflow 32 bits. For longs, index 3 starts at byte 24. memmove also handles source and
    // destination being the same array.
    memmove((char*)QORarrayElements(dst) + (size_t)dstIdx * size, (char*)QORarrayElements(src) + (size_t)srcIdx * size,
            (size_t)n * size);
}

// The plain copy stores references without telling the collector, so the cards covering the
// destination are marked afterwards. Skipping this could hide a young object referenced only from
// an old array.
extern "C" int32_t QNIost_misc_QOR_copyObjectArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(QORWord));
    int32_t n = QORslotGetInt(&args[4]);
    if (n > 0) {
        // The address is taken after copyElements has returned, because its safe point may have
        // moved the array.
        QORWord* first = (QORWord*)QORarrayElements((QORArrayObject*)args[2]) + QORslotGetInt(&args[3]);
        QORWord* last = first + (n - 1);
        const QORWord card = (QORWord)1 << QOR_GC_CARD_SHIFT;
        // Steps through card starts, one barrier per card. If cards were 512 bytes and the
        // elements ran from 0x1F8 to 0x408, a would take 0, 0x200 and 0x400. The first card start
        // lies before the copied range and perhaps in another object, so first is passed in its
        // place.
        for (QORWord a = (QORWord)first & ~(card - 1); a <= (QORWord)last; a += card)
            QORgcWriteBarrier(a < (QORWord)first ? (const void*)first : (const void*)a);
    }
    return 0;
}
// Primitive elements hold no references, so this copy and the ones after it need no card marking.
// They differ only in element size.
extern "C" int32_t QNIost_misc_QOR_copyIntArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(int32_t));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyFloatArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(float));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyLongArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(int64_t));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyDoubleArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(double));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyCharArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(uint16_t));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyShortArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(int16_t));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyByteArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(int8_t));
    return 0;
}
extern "C" int32_t QNIost_misc_QOR_copyBooleanArray(QNI_PARAMS) {
    copyElements(ee, args, sizeof(uint8_t));
    return 0;
}

// ---- Texts ---------------------------------------------------------------------------------------

// Makes a String of text (modified UTF-8) in a JNI local frame and leaves it
// in slot 0: 1, or -4 with the JNI step's exception pending.
static int32_t stringResult(QORExecutionEnv* ee, QORWord* args, const char* text, jint capacity) {
    JNIEnv* env = &ee->jniEnv;
    enterSafe(ee);
    // The frame gives the String's local reference a limited life, so that none is left behind in
    // the caller's frame. If the push fails, its exception is pending and the rest is skipped.
    if ((*env)->PushLocalFrame(env, capacity) == 0) {
        jstring s = (*env)->NewStringUTF(env, text);
        if (s != nullptr) {
            // A raw reference may be held only while GC-unsafe. Once stored in slot 0 it is
            // visible to the collector, and the thread can go back to GC-safe for the pop.
            leaveSafe(ee);
            args[0] = QORjniDeref(s);
            enterSafe(ee);
        }
        (void)(*env)->PopLocalFrame(env, nullptr);
    }
    leaveSafe(ee);
    // One test covers a failed push and a failed String creation, since both leave an exception
    // pending. Slot 0 holds the result only when 1 is returned.
    return ee->exceptionPending ? -4 : 1;
}

// The text is the fixed option string of the build, so each call makes a new String with the same
// content.
extern "C" int32_t QNIost_misc_QOR_getBuildOptionString(QNI_PARAMS) {
    return stringResult(ee, args, QORoptBuildOptionsText, 4);
}

// The built-in image names no class loaders, so the names text is empty.
extern "C" int32_t QNIost_misc_QOR_00024Preloader_getClassLoaderNames(QNI_PARAMS) {
    return stringResult(ee, args, "", 16);
}
