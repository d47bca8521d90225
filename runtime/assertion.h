// assertion.h: prefix QORassertion. The assertion options ("-ea", "-da",
// "-esa", "-dsa", their long forms and their forms with ":name") held natively:
// two defaults and two lists of per-class and per-package directives, and the
// answer to whether assertions are enabled for a class.
//
// Names are stored in "/" form (a.b.C as a/b/C). New directives are pushed at
// the head of their list, so the most recent directive for a name is found
// first. The lists are built on the creating thread during the option pass
// and read-only afterwards; none of these functions takes a lock.
#pragma once

#include "include/jni.h"
#include "base/base.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

// One directive: a class name, or a package name ("" for the unnamed
// package), with its status. Node and name are malloc'ed.
struct QORAssertionDirective {
    char* name;
    int32_t enabled;                 // 1 enable, 0 disable
    QORAssertionDirective* next;
};

// ---- Functions ----------------------------------------------------------------

// Adds the directive for the option text name ("a.b.C", "a.b...", "..."):
// a name longer than two characters ending in "..." goes (without the dots)
// to *packageList, anything else to *classList. Returns 1, or 0 when memory
// is short (lists unchanged; prints nothing).
[[nodiscard]] int QORassertionAddOption(const char* name, int enabled,
                                        QORAssertionDirective** classList,
                                        QORAssertionDirective** packageList);

// Whether assertions are enabled for the class className ("/" form) under the
// given lists and defaults: the class's own directive, else the nearest
// enclosing package's directive, else systemDefault when isSystem, else
// appDefault. Returns 0 or 1.
int QORassertionStatusIn(const QORAssertionDirective* classList,
                         const QORAssertionDirective* packageList, int appDefault,
                         int systemDefault, const char* className, int isSystem);

// Whether assertions are enabled for className ("/" form), from the global
// state's lists and defaults (isSystem: the class has no class loader).
int QORassertionStatusForClass(const char* className, int isSystem);

// Frees both lists of the global state and empties them (teardown).
void QORassertionFreeLists(void);

// Number of directives in list.
int QORassertionCount(const QORAssertionDirective* list);

// Frees every node of *list and sets it to NULL.
void QORassertionFreeList(QORAssertionDirective** list);

// A new local reference to a java.lang.AssertionStatusDirectives object
// holding the command line's directives (names in "/" form, in the order
// given) and the user default; NULL with OutOfMemoryError (or the JNI
// function's error) pending. Caller GC-safe, in a JNI frame.
jobject QORassertionNewStatusDirectives(QORExecutionEnv* ee);
