// thread.h: the exact names QORvmThreadEntry, QORvmStartNativeThread and the
// JNI natives of java.lang.Thread and java.lang.Object (a Thread object's
// environment is in runtime/ee.h). Starting a Java thread on its own
// POSIX thread with a handshake (the starter waits until the new thread has
// attached and published its Thread object), the current thread,
// interruption, sleeping, priorities and the monitor operations of Object.
#pragma once

#include "include/jni.h"
#include "base/base.h"
#include "runtime/ee.h"

struct QORObjectHeader;

// ---- Records --------------------------------------------------------------------------

// What start0 hands to the new thread: the start record that the environment
// set-up reads, and the global root that holds the Thread object until the
// new thread has published it. Made by start0, or by QORvmStartNativeThread
// (left in the starter's startHandOver) for a thread with a native body.
struct QORThreadNativeStart {
    QORThreadStartInfo info;
    QORObjectCell* threadRoot;
};

// ---- Functions ------------------------------------------------------------------------

// The start routine of a thread made by start0: attaches, publishes, runs
// Thread.startup(Z)V, then detaches and frees its environment.
void QORvmThreadEntry(void* startInfo);

// Starts thread (a Thread object not yet started) with function(argument) as
// its body, through Thread.start(). An exception is left pending on failure.
// GC-safe.
void QORvmStartNativeThread(JNIEnv* env, jobject thread, void (*function)(void*), void* argument);

extern "C" {
void JNICALL Java_java_lang_Thread_start0(JNIEnv* env, jobject self, jint priority);
void JNICALL Java_java_lang_Thread_runNative(JNIEnv* env, jobject self);
jobject JNICALL Java_java_lang_Thread_currentThread(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_Thread_setCurrentThread(JNIEnv* env, jclass clazz, jobject thread);
void JNICALL Java_java_lang_Thread_setThreadExiting(JNIEnv* env, jclass clazz);
jboolean JNICALL Java_java_lang_Thread_holdsLock(JNIEnv* env, jclass clazz, jobject obj);
jboolean JNICALL Java_java_lang_Thread_isInterrupted(JNIEnv* env, jobject self, jboolean clear);
void JNICALL Java_java_lang_Thread_interrupt0(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Thread_yield(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_Thread_sleep0(JNIEnv* env, jclass clazz, jlong millis);
void JNICALL Java_java_lang_Thread_setPriority0(JNIEnv* env, jobject self, jint priority);
void JNICALL Java_java_lang_Object_wait(JNIEnv* env, jobject self, jlong timeout);
void JNICALL Java_java_lang_Object_notify(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Object_notifyAll(JNIEnv* env, jobject self);
jclass JNICALL Java_java_lang_Object_getClass(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Object_hashCode(JNIEnv* env, jobject self);
}
