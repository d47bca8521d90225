// javastart.h: the Java side of the VM's life: start-up on the main thread
// (boot class path, the main Thread object, the core classes, the system
// class, the Java option parser, the application class path), the thread
// operations of the invocation interface (DestroyJavaVM, attach, detach),
// full shutdown and the exit on a termination signal. It calls Java through
// the JNI function table and tears the VM down, so it lies above both; the
// exit procedures, the VM exit and the end of a thread's environment are
// runtime/vmexit.h.
#pragma once

#include "base/base.h"
#include "runtime/vmexit.h"

#include "include/jni.h"

struct QORExecutionEnv;

// ---- Constants ----------------------------------------------------------------

enum : unsigned {
    QOR_JAVASTART_MESSAGE_BYTES = 256,   // the message buffer of QORinitJavaSystem
    QOR_JAVASTART_THREAD_END_WAIT_MS = 2000,  // full shutdown's wait for other threads to end
};

// Results of ost.misc.QOR.parseCommandLineOptions.
enum : jint {
    QOR_PARSE_RUN = 1,
    QOR_PARSE_ERROR = 2,
    QOR_PARSE_VERSION_SHOWN = 3,
    QOR_PARSE_HELP_SHOWN = 4,
};

// The VM's own options, handed to the Java side for its help text.
extern const char QORjavaNativeOptionsText[];

// ---- Start-up -------------------------------------------------------------------

// Starts the Java side on the main thread (its JNIEnv in QORglobals) with the
// nLeft options the native side kept. Returns NULL, or the failure message
// (possibly formatted into message, QOR_JAVASTART_MESSAGE_BYTES bytes) with
// any exception left pending. Called GC-safe.
[[nodiscard]] const char* QORinitJavaSystem(char* message, JavaVMInitArgs* args, jint nLeft);

// Hands the kept options and the native options text to
// ost.misc.QOR.parseCommandLineOptions and acts on its answer. Returns NULL,
// the empty message for a command-line error, or a failure message.
[[nodiscard]] const char* QORpassOptionsToJava(JNIEnv* env, JavaVMInitArgs* args, jint nLeft);

// Points the JavaVM of the global state at a copy of the JNI module's
// invocation table whose thread operations are this module's.
void QORjavaInstallInvokeInterface(void);

// ---- Invocation interface -------------------------------------------------------

// DestroyJavaVM: attaches the caller, waits for the user threads through
// java.lang.Shutdown, runs the exit procedures and, with -XfullShutdown, tears
// the VM down once every other thread has ended (threads still running after
// QOR_JAVASTART_THREAD_END_WAIT_MS leave it in place). Returns 0, or the
// negative code of a failed attach.
jint JNICALL QORjniDestroyJavaVM(JavaVM* vm);

// AttachCurrentThread(AsDaemon): a thread already known gets its JNIEnv (0);
// otherwise a new environment and Thread object. 0, or -1 with everything undone.
jint JNICALL QORjniAttachCurrentThread(JavaVM* vm, void** penv, void* args);
jint JNICALL QORjniAttachCurrentThreadAsDaemon(JavaVM* vm, void** penv, void* args);
[[nodiscard]] jint QORjniAttachThread(JavaVM* vm, void** penv, void* args, int daemon);

// DetachCurrentThread: 0, -1 while Java frames are on the thread's stack
// (nothing changed), -2 for a thread unknown to the VM.
jint JNICALL QORjniDetachCurrentThread(JavaVM* vm);

// The -XfullShutdown part of DestroyJavaVM: clears the loader and launcher
// statics and every thread's context loader, collects, drains the reference
// queues and finalizers and waits for every other thread to end. Returns 1,
// or 0 when threads still run after QOR_JAVASTART_THREAD_END_WAIT_MS (the
// VM must then not be torn down). Called GC-safe.
[[nodiscard]] int QORshutdownFull(QORExecutionEnv* ee);

// The exit of a termination signal (SIGINT, SIGTERM, SIGHUP), registered with
// the porting layer once the VM runs: on the signal watcher thread, attached
// as a daemon, it runs the shutdown sequence as Runtime.exit does (hooks,
// finalization on exit as configured; no security check, the signal is no
// request of the program) and ends the process with status 128 + signal.
// Returns only when the thread cannot be attached.
void QORjavaSignalExit(int signal);
