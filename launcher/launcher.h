// launcher.h: prefix QORlauncher. The executable's entry point: turns the
// command line into JavaVMInitArgs, creates the VM, runs ost.misc.QOR.runMain,
// then detaches the main thread and destroys the VM, and decides the process
// exit status. The "-XsafeExit" hook lives here: with it, an exit on the main
// thread comes back to QORlauncherRun, which returns its status.
//
// Everything runs on the process's first thread. Messages go to standard
// error through QORconsolePrintf.
#pragma once

#include "include/jni.h"

// ---- Records ------------------------------------------------------------------

// The VM creation function (JNI_CreateJavaVM, or a test's own).
typedef jint (*QORLauncherCreateFn)(JavaVM** vm, void** env, void* args);

// ---- Functions ----------------------------------------------------------------

// Runs the program: builds the options from argv[1..argc-1], creates the VM
// with create and runs the main class. Returns the exit status: 0, 1 after a
// failure or an uncaught exception, or the status of a safe exit.
[[nodiscard]] int QORlauncherRun(int argc, char** argv, QORLauncherCreateFn create);

// Rewrites count arguments (those after the program name) into a new
// JavaVMInitArgs (version 0x10002): "-jar F" becomes "-Xjar=F" and ends the
// options, "-cp P" / "-classpath P" become "-Xcp=P", "-XsafeExit" the hook
// option "_safeExit", the main class and everything after it "-Xqor<arg>".
// Strings the launcher built have extraInfo == optionString. NULL when memory
// is short (nothing left allocated).
[[nodiscard]] JavaVMInitArgs* QORlauncherBuildInitArgs(int count, char** argv);

// Frees the launcher-built option strings, the option array and the record.
// NULL does nothing.
void QORlauncherFreeInitArgs(JavaVMInitArgs* args);

// The "_safeExit" hook: during runMain returns status from QORlauncherRun
// (by a jump back into it); at any other time prints "Unexpected VM exit(%d)"
// and returns.
void QORlauncherExitHook(int status);
