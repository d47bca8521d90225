// thread.cpp: the Thread and Object natives (see thread.h). All are JNI
// natives, entered GC-safe; they read and write object fields only inside
// GC-unsafe windows, and touch another thread's environment only under the
// thread-list lock, which that thread's detach also takes.
#include "native/java/lang/thread.h"

#include "runtime/roots.h"
#include "runtime/classblock.h"
#include "classes/preloader.h"
#include "interpreter/frameiter.h"
#include "jni/jnienv.h"
#include "porting/threads.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/javafields.h"
#include "runtime/vmexit.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

static inline QORExecutionEnv* eeOf(JNIEnv* env) { return QORjniEE(env); }

// The environment of Thread object t (a reference), read GC-unsafe. Caller
// holds the thread-list lock, so the environment cannot be freed meanwhile.
static QORExecutionEnv* targetEE(QORExecutionEnv* ee, jobject t) {
    // QORjniDeref yields a raw object address, which the collector could make stale. It is
    // therefore used only inside this window; the environment pointer that leaves it is not a heap
    // address.
    int entered = QORjniEnterUnsafe(ee);
    QORWord obj = QORjniDeref(t);
    // The result is NULL when the Thread object has no environment attached, such as before its
    // start, and callers then do nothing.
    QORExecutionEnv* target = obj ? QORthreadNativeGetEETop((QORObjectHeader*)obj) : nullptr;
    QORjniLeaveUnsafe(ee, entered);
    return target;
}

// ---- Thread fields by name ---------------------------------------------------------------

// The int field priority or the boolean field daemon of a Thread object,
// looked up on the object's own class (which inherits them).
// java.lang.Thread of the built-in image as a reference (its Class cell), or
// NULL with InternalError pending when the image lacks it.
static jclass imageThreadClass(QORExecutionEnv* ee) {
    static const char name[] = "java/lang/Thread";
    // The length excludes the terminator: sizeof name is 17, so 16 characters are looked up. A
    // negative id means that the name is unknown.
    int32_t id = QORtypeidLookupClassID(ee, name, sizeof name - 1);
    QORClassBlock* cb = id >= 0 ? QORpreloaderLookupClass(ee, (uint32_t)id, nullptr) : nullptr;
    if (cb == nullptr || cb->classObjectCell == nullptr) {
        // An exception already raised by the lookup is kept, and InternalError is added only when
        // nothing else explains the failure.
        if (!ee->exceptionPending)
            QORthrowInternalError(ee, "%s", "java.lang.Thread is not in the class image");
        return nullptr;
    }
    // The class block's own cell serves as the reference. It is not a local reference, so callers
    // must not delete it.
    return (jclass)cb->classObjectCell;
}

// A field of java.lang.Thread itself: a subclass's class would not find the
// private fields of Thread.
static jint threadIntField(JNIEnv* env, jobject thread, const char* name, const char* sig) {
    // A failure returns 0 with an exception pending. Since 0 is also a valid field value, callers
    // have to check for the exception and not the result.
    jclass c = imageThreadClass(QORjniEE(env));
    if (c == nullptr)
        return 0;
    jfieldID f = (*env)->GetFieldID(env, c, name, sig);
    jint value = 0;
    if (f != nullptr)
        value = sig[0] == 'Z' ? (jint)(*env)->GetBooleanField(env, thread, f) : (*env)->GetIntField(env, thread, f);
    return value;
}

// ---- Starting threads ---------------------------------------------------------------------

// The {function, argument} pair a thread with a native body keeps in its
// startHandOver until Thread.runNative takes it.
struct NativeBody {
    void (*function)(void*);
    void* argument;
};

// Runs on the new thread. It holds the start mutex while it attaches, publishes itself and reports
// its status; start0 waits on the condition meanwhile. After the unlock it uses only its own
// environment and stack, runs Thread.startup and then ends the environment.
void QORvmThreadEntry(void* startInfo) {
    QORThreadNativeStart* start = (QORThreadNativeStart*)startInfo;
    QORThreadStartInfo* info = &start->info;
    QORExecutionEnv* ee = info->newEE;
    // start0 holds this mutex from before the thread's creation until it waits, so the new thread
    // cannot report its status before start0 has set it to -1.
    QORmutexLock(&info->mutex);
    int attached = QORthreadAttachEE(ee, 1);
    info->status = attached ? 1 : 0;
    // Copied while the record is certainly valid, for both the failure path and the normal one.
    int priority = info->priority;
    // On failure the starter destroys and frees ee. The priority call still uses ee, so it comes
    // before the unlock, while the starter cannot yet return from its wait.
    if (!attached) {
        QORcondvarNotify(&info->cond);
        QORthreadSetPriority(&ee->threadRecord, priority);
        QORmutexUnlock(&info->mutex);
        return;
    }
    // Counted before the starter is released, so a non-daemon thread is already in the count when
    // start0 returns.
    QORthreadCountIncrement(ee, ee->nonDaemon);
    QORcsBecomeGCUnsafe(ee);
    // The root belongs to the starter, which frees it after the hand-over. The object must
    // therefore be copied into this thread's own cell before the notify.
    QORObjectHeader* thread = (QORObjectHeader*)start->threadRoot->ref;
    // From here targetEE finds this environment through the Thread object, so interrupts and
    // priority changes from other threads reach it.
    QORthreadNativeSetEETop(thread, ee);
    ee->threadCell->ref = (QORWord)thread;
    QORcsBecomeGCSafe(ee);
    // The body lives in this stack frame, which stays active during the startup call below. It is
    // copied out of the start record because the starter frees that record.
    NativeBody body = {info->nativeFunction, (void*)info->nativeArgument};
    int hasBody = body.function != nullptr;
    if (hasBody)
        ee->startHandOver = (QORWord)&body;
    QORcondvarNotify(&info->cond);
    QORthreadSetPriority(&ee->threadRecord, priority);
    QORmutexUnlock(&info->mutex);
    // From here on the start record belongs to the starter again.

    QORthreadStartHook(ee);
    JNIEnv* env = &ee->jniEnv;
    jclass threadClass = imageThreadClass(ee);
    jmethodID startup = threadClass ? (*env)->GetMethodID(env, threadClass, "startup", "(Z)V") : nullptr;
    if (startup != nullptr)
        (*env)->CallVoidMethod(env, (jobject)ee->threadCell, startup, (jboolean)(hasBody ? 1 : 0));
    // Whatever startup left pending ends with the environment.
    (*env)->ExceptionClear(env);
    // Clears a body that runNative did not take, since its address is about to become invalid with
    // this frame.
    ee->startHandOver = 0;
    QORthreadEndEnvironment(ee);
}

// Prepares root, record, mutex, condition and environment in nested steps, creates the thread and
// waits until it reports 1 or 0. Each level releases what it acquired on the way out, and every
// failure after the field reads ends in the single OutOfMemoryError below.
extern "C" void JNICALL Java_java_lang_Thread_start0(JNIEnv* env, jobject self, jint priority) {
    QORExecutionEnv* ee = eeOf(env);
    QORThreadNativeStart* start = (QORThreadNativeStart*)ee->startHandOver;
    // Clearing the field marks the record as taken. QORvmStartNativeThread compares it after the
    // call to decide who frees the record, and a later start on this thread must not find an old
    // one.
    ee->startHandOver = 0;
    QORExecutionEnv* newEE = nullptr;
    int interrupted = 0;

    // The starter's own priority, read before any allocation.
    jint starterPriority = priority;
    // A starter without a Thread object in its cell has no priority field to read, so the
    // requested priority is kept instead.
    if (ee->threadCell != nullptr && QORjniDeref(ee->threadCell) != 0)
        starterPriority = threadIntField(env, (jobject)ee->threadCell, "priority", "I");
    jint daemon = threadIntField(env, self, "daemon", "Z");
    if ((*env)->ExceptionCheck(env)) {
        free(start);
        return;
    }

    QORObjectCell* root = QORglobalRootAlloc(ee);
    if (root != nullptr) {
        // No record was handed over for an ordinary Java start. The zeroed one has no native
        // function, so QORvmThreadEntry sees no body.
        if (start == nullptr)
            start = (QORThreadNativeStart*)calloc(1, sizeof *start);
        if (start != nullptr && QORmutexInit(&start->info.mutex)) {
            if (QORcondvarInit(&start->info.cond, &start->info.mutex)) {
                // The root keeps the Thread object reachable for the new thread, which cannot use
                // the caller's local reference self.
                int entered = QORjniEnterUnsafe(ee);
                root->ref = QORjniDeref(self);
                QORjniLeaveUnsafe(ee, entered);
                start->threadRoot = root;
                start->info.daemon = daemon ? 1 : 0;
                start->info.status = 0;
                newEE = (QORExecutionEnv*)calloc(1, sizeof *newEE);
                if (newEE != nullptr && !QORthreadInitEE(ee, newEE, &start->info)) {
                    free(newEE);
                    newEE = nullptr;
                }
                if (newEE != nullptr) {
                    QORjniInitEnv(&newEE->jniEnv);
                    start->info.newEE = newEE;
                    // Locked before the thread exists; otherwise it could report its status before
                    // the -1 below is stored, and the wait would never end.
                    QORmutexLock(&start->info.mutex);
                    start->info.priority = priority;
                    size_t stackSize = QORglobals.nativeStackSize > 0 ? (size_t)QORglobals.nativeStackSize : 0;
                    // The thread is created with the starter's priority and switches to the
                    // requested one itself, after it has reported its status.
                    if (QORthreadCreate(&newEE->threadRecord.thread, stackSize, starterPriority, QORvmThreadEntry,
                                        start)) {
                        // Set only after a successful creation. If creation fails, status stays 0
                        // and the common failure path below handles it.
                        start->info.status = -1;
                        // The loop ends on the status and not on the wake-up, so spurious wake-ups
                        // and interrupts do no harm. Leaving early would free the record while the
                        // new thread still uses it.
                        while (start->info.status == -1) {
                            if (!QORcondvarWait(&start->info.cond, &start->info.mutex, 0))
                                interrupted = 1;
                        }
                    }
                    QORmutexUnlock(&start->info.mutex);
                }
                QORcondvarDestroy(&start->info.cond);
            }
            QORmutexDestroy(&start->info.mutex);
        }
        QORglobalRootFree(ee, root);
    }
    // Status is 0 for each failure: a step that was not reached, a failed creation or a failed
    // attach. With status 1 the environment belongs to the running thread and must not be touched
    // here.
    if (start == nullptr || start->info.status == 0) {
        if (newEE != nullptr) {
            QORthreadDestroyEE(newEE);
            free(newEE);
        }
        QORthrowOutOfMemoryError(ee, nullptr);
    }
    free(start);
    // An interrupt consumed by the hand-over wait stays pending for the starter.
    if (interrupted)
        QORthreadInterrupt(&ee->threadRecord);
}

void QORvmStartNativeThread(JNIEnv* env, jobject thread, void (*function)(void*), void* argument) {
    QORExecutionEnv* ee = eeOf(env);
    QORThreadNativeStart* start = (QORThreadNativeStart*)calloc(1, sizeof *start);
    if (start == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return;
    }
    // The pair travels in the start record, because Thread.start() has no parameter for it. start0
    // picks the record up from startHandOver on this same thread.
    start->info.nativeFunction = function;
    start->info.nativeArgument = (QORWord)argument;
    jclass threadClass = imageThreadClass(ee);
    jmethodID startMethod = threadClass ? (*env)->GetMethodID(env, threadClass, "start", "()V") : nullptr;
    if (startMethod == nullptr) {
        free(start);
        return;
    }
    // The call after this is nonvirtual, so Thread.start itself runs even if the object's class
    // overrides it.
    ee->startHandOver = (QORWord)start;
    (*env)->CallNonvirtualVoidMethod(env, thread, threadClass, startMethod);
    // start0 takes the record; when start() failed before reaching it, free it here.
    if (ee->startHandOver == (QORWord)start) {
        // Reached only if the record was not taken. After start0 has run the field is 0, so the
        // freed record is not freed twice.
        ee->startHandOver = 0;
        free(start);
    }
}

extern "C" void JNICALL Java_java_lang_Thread_runNative(JNIEnv* env, jobject) {
    QORExecutionEnv* ee = eeOf(env);
    NativeBody* body = (NativeBody*)ee->startHandOver;
    // Cleared before the body runs, because the same field carries start records. If the body
    // started a Java thread, start0 would otherwise take this pair for a QORThreadNativeStart. It
    // also makes a second call return at once.
    ee->startHandOver = 0;
    if (body == nullptr)
        return;
    NativeBody copy = *body;
    QORframeSetContextArtificial(ee);
    copy.function(copy.argument);
}

// ---- The current thread ------------------------------------------------------------------

extern "C" jobject JNICALL Java_java_lang_Thread_currentThread(JNIEnv* env, jclass) {
    QORExecutionEnv* ee = eeOf(env);
    return (*env)->NewLocalRef(env, (jobject)ee->threadCell);
}

extern "C" void JNICALL Java_java_lang_Thread_setCurrentThread(JNIEnv* env, jclass, jobject thread) {
    QORExecutionEnv* ee = eeOf(env);
    int entered = QORjniEnterUnsafe(ee);
    // Changes only what the cell of the calling thread refers to. The cell itself stays the same,
    // so references already made from its address see the new object.
    ee->threadCell->ref = QORjniDeref(thread);
    QORjniLeaveUnsafe(ee, entered);
}

extern "C" void JNICALL Java_java_lang_Thread_setThreadExiting(JNIEnv* env, jclass) {
    // Written by the thread to its own environment, so the thread-list lock is not needed.
    eeOf(env)->threadExiting = 1;
}

extern "C" jboolean JNICALL Java_java_lang_Thread_holdsLock(JNIEnv* env, jclass, jobject obj) {
    QORExecutionEnv* ee = eeOf(env);
    if (obj == nullptr || QORjniDeref(obj) == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return JNI_FALSE;
    }
    return QORobjectHoldsLock(ee, (QORObjectCell*)obj) ? JNI_TRUE : JNI_FALSE;
}

// ---- Interruption -------------------------------------------------------------------------

extern "C" jboolean JNICALL Java_java_lang_Thread_isInterrupted(JNIEnv* env, jobject self, jboolean clear) {
    QORExecutionEnv* ee = eeOf(env);
    int entered = QORjniEnterUnsafe(ee);
    // Compares object addresses, not references, since different references may name the same
    // object. Both are read in one window so that the collector cannot move the object between the
    // two reads.
    int mine = ee->threadCell != nullptr && QORjniDeref(self) == ee->threadCell->ref;
    QORjniLeaveUnsafe(ee, entered);
    if (mine) {
        int result = 0;
        if (!__atomic_load_n(&ee->interruptsMasked, __ATOMIC_SEQ_CST))
            result = QORthreadIsInterrupted(&ee->threadRecord, clear ? 1 : 0);
        QORthreadFlagsClear(ee, QOR_EE_FLAG_INTERRUPTED);
        return result ? JNI_TRUE : JNI_FALSE;
    }
    int result = 0;
    // The lock keeps the target's environment from being freed between the lookup and the reads.
    // The calling thread's own environment cannot disappear, so the branch above does without it.
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORExecutionEnv* target = targetEE(ee, self);
    if (target != nullptr) {
        if (target->interruptsMasked)
            result = target->savedInterrupt != 0;
        else
            result = QORthreadIsInterrupted(&target->threadRecord, clear ? 1 : 0);
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    return result ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL Java_java_lang_Thread_interrupt0(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORExecutionEnv* target = targetEE(ee, self);
    if (target != nullptr) {
        // While the target masks interrupts, the request is only recorded in savedInterrupt and
        // the thread is not woken.
        if (target->interruptsMasked) {
            target->savedInterrupt = 1;
        } else {
            // The flag is set before the wake-up, so the target already has it when it resumes.
            QORthreadFlagsSet(target, QOR_EE_FLAG_INTERRUPTED);
            QORthreadInterrupt(&target->threadRecord);
        }
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

// ---- Scheduling ---------------------------------------------------------------------------

extern "C" void JNICALL Java_java_lang_Thread_yield(JNIEnv*, jclass) { QORthreadYield(); }

extern "C" void JNICALL Java_java_lang_Thread_sleep0(JNIEnv* env, jclass, jlong millis) {
    QORExecutionEnv* ee = eeOf(env);
    // A zero sleep must not reach the wait; it only gives up the processor and does not check for
    // an interrupt.
    if (millis == 0) {
        QORthreadYield();
        return;
    }
    // The monitor is private to this call, so no other thread can notify it. The wait is there for
    // its timeout and its response to interrupts.
    QORReentrantCondMutex m;
    memset(&m, 0, sizeof m);
    if (!QORreentrantCondMutexInit(&m, ee, 1)) {
        QORthrowOutOfMemoryError(ee, "%s", "out of monitor resources");
        return;
    }
    QORthreadFlagsSet(ee, QOR_EE_FLAG_SLEEPING);
    int result = QORreentrantCondMutexWait(ee, &m, millis);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_SLEEPING);
    // The mutex is held again after the wait and must be released before it is destroyed, also
    // when the sleep was interrupted.
    QORreentrantMutexUnlock(ee, &m.mutex);
    QORreentrantCondMutexDestroy(&m);
    // Thrown last, once the flag is cleared and the monitor destroyed, so an interrupted sleep
    // leaves nothing behind.
    if (result == 1)
        QORthrowInterruptedException(ee, "%s", "operation interrupted");
}

extern "C" void JNICALL Java_java_lang_Thread_setPriority0(JNIEnv* env, jobject self, jint priority) {
    QORExecutionEnv* ee = eeOf(env);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORExecutionEnv* target = targetEE(ee, self);
    // Without an environment nothing is changed here; a thread that has not started gets its
    // priority through the argument of start0.
    if (target != nullptr)
        QORthreadSetPriority(&target->threadRecord, priority);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

// ---- Object ----------------------------------------------------------------------------------

extern "C" void JNICALL Java_java_lang_Object_wait(JNIEnv* env, jobject self, jlong timeout) {
    QORExecutionEnv* ee = eeOf(env);
    // Rejected before any state flag is set, so this early return has nothing to undo.
    if (timeout < 0) {
        QORthrowIllegalArgumentException(ee, "%s", "timeout value is negative");
        return;
    }
    // A timeout of 0 waits without limit and is flagged WAITING; 500, for example, is flagged
    // WAITING_TIMED. The clear after the wait uses the combined mask, so it need not know which
    // one was set.
    QORthreadFlagsSet(ee, timeout != 0 ? QOR_EE_FLAG_WAITING_TIMED : QOR_EE_FLAG_WAITING);
    // A failed wait, notify or notifyAll leaves its exception pending; it is
    // thrown when the native returns.
    (void)QORobjectWait(ee, (QORObjectCell*)self, timeout);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_WAIT_STATES);
}

extern "C" void JNICALL Java_java_lang_Object_notify(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    (void)QORobjectNotify(ee, (QORObjectCell*)self);
}

extern "C" void JNICALL Java_java_lang_Object_notifyAll(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    (void)QORobjectNotifyAll(ee, (QORObjectCell*)self);
}

extern "C" jclass JNICALL Java_java_lang_Object_getClass(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    // The explicit check turns a missing object into a Java exception, because JNI's
    // GetObjectClass must not be given NULL.
    if (self == nullptr || QORjniDeref(self) == 0) {
        QORthrowNullPointerException(ee, "%s", "");
        return nullptr;
    }
    return (*env)->GetObjectClass(env, self);
}

extern "C" jint JNICALL Java_java_lang_Object_hashCode(JNIEnv* env, jobject self) {
    // A NULL reference hashes to 0 without an exception, unlike getClass above, which throws.
    if (self == nullptr)
        return 0;
    return QORobjectGetHashSafe(eeOf(env), (QORObjectCell*)self);
}

