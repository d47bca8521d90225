// qor.h: prefix QORqor (the option texts), and the exact names of the fast
// internal natives of ost.misc.QOR and ost.misc.QOR$Preloader. Every native
// is static and called GC-unsafe as (ee, argument slot 0, the caller's
// method-block variable), answering a QNI result code: 0 void, 1 one word in
// slot 0, 2 a long in slots 0 and 1, -3 run *methodVar on the native's own
// argument slots, -4 an exception is pending.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;

// ---- Constants ----------------------------------------------------------------------

// Verification levels of the -Xverify texts; UNKNOWN for any other text.
enum : int {
    QOR_QOR_VERIFY_NONE = 0,
    QOR_QOR_VERIFY_REMOTE = 1,
    QOR_QOR_VERIFY_ALL = 2,
    QOR_QOR_VERIFY_UNKNOWN = 3,
};

// While zero (always, unless a host sets it), nullifyRefsToDeadApp0 does nothing.
extern "C" int32_t nullifyRefs;

// ---- Functions ------------------------------------------------------------------------

// "none", "remote", "all" (case-sensitive) to their level; anything else UNKNOWN.
int QORqorVerificationLevelParse(const char* text);

// Applies one assertion option text ("-ea", "-da:com.x.Y", "-esa", ...) to the
// global defaults and lists. Returns 1 (also for texts that are not assertion
// options), or 0 after printing the out-of-memory line.
[[nodiscard]] int QORqorApplyAssertionOption(const char* text);

// "true" -> 1, "false" -> 0 into *flag and 1; any other text 0, *flag unchanged.
int QORqorParseSplitVerify(const char* text, int32_t* flag);

#define QOR_QNI_DECL_(name) \
    int32_t QNIost_misc_QOR_##name(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
#define QOR_QOR_NATIVES(X)                                                                                   \
    X(checkDebugFlags) X(setDebugFlags) X(clearDebugFlags) X(restoreDebugFlags) X(checkDebugJITFlags)        \
    X(setDebugJITFlags) X(clearDebugJITFlags) X(restoreDebugJITFlags) X(callerCLIsMIDCLs) X(callerIsMidlet)  \
    X(isMIDPContext) X(inMainLVM) X(isCompilerSupported) X(agentlibSupported) X(agentlibInitialize)          \
    X(xrunSupported) X(xrunInitialize) X(xdebugSet) X(simpleLockGrab) X(xrunProcess) X(agentlibProcess)      \
    X(parseXgcOptions) X(initializeAOTCode) X(disableRemoteExceptions) X(enableRemoteExceptions)             \
    X(throwRemoteException) X(gcDumpHeapSimple) X(gcDumpHeapVerbose) X(gcDumpHeapStats) X(trace)             \
    X(setDebugEvents) X(dumpCompilerProfileData) X(dumpStats) X(initializeJITPolicy) X(simpleLockRelease)    \
    X(throwLocalException) X(getExceptionBackTrace) X(setSaveThreadStarterClassFlag)                         \
    X(getThreadStarterClass) X(ignoreInterruptedException) X(setThreadNoCompilationsFlag) X(maskInterrupts)  \
    X(unmaskInterrupts) X(postThreadExit) X(setContextArtificial) X(getCallerClass)                          \
    X(objectInflatePermanently) X(nanoTime) X(gc) X(setNoVerification) X(clearURLClassLoaderUcpField) X(setURLConnectionDefaultUseCaches)        \
    X(setSystemClassLoader) X(executeLoadSuperClasses) X(executeClinit) X(freeClinit)                        \
    X(nullifyRefsToDeadApp0) X(parseAssertionOptions) X(parseSplitVerifyOptions) X(parseXssOption)           \
    X(parseXoptOptions) X(parseVerifyOptions) X(copyObjectArray) X(copyIntArray) X(copyFloatArray)           \
    X(copyLongArray) X(copyDoubleArray) X(copyCharArray) X(copyShortArray) X(copyByteArray)                  \
    X(copyBooleanArray) X(getBuildOptionString)
extern "C" {
QOR_QOR_NATIVES(QOR_QNI_DECL_)
int32_t QNIost_misc_QOR_00024Preloader_getClassLoaderNames(QORExecutionEnv* ee, QORWord* args,
                                                           QORMethodBlock** methodVar);
}
#undef QOR_QNI_DECL_
