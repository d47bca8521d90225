// access.h: prefixes QORclass, QORimplements, QORobject, QORcp. The small
// predicates on type relations and access that the interpreter, the
// quickener, resolution, the JNI and reflection use: subclass and interface
// tests, assignability of classes and array classes, the super-call rule of
// invokespecial, class and member access between runtime packages, and the
// link-time member checks with their exceptions.
//
// The predicates read only class data fixed once a class is loaded or
// linked and take no lock. Checks named QORcpCheck* raise their error and
// return 0 on failure; every other predicate raises nothing except where
// its comment says so.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectHeader;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

enum : unsigned {
    QOR_IMPLEMENTS_STACK_BYTES = 4752, // native stack for one level of the unlinked search (ARM)
};

// ---- Subtype tests ---------------------------------------------------------------

// QORclassIsSubclassOf, the superclass-chain test, is runtime/classblock.h's.

// 1 if cb or a superclass implements the interface, directly or through
// superinterfaces. Unlinked classes are searched recursively after a native
// stack check; a shortage gives 0 with StackOverflowError pending.
[[nodiscard]] int QORimplementsInterface(QORExecutionEnv* ee, QORClassBlock* cb, QORClassBlock* iface);

// 1 if equal; an interface target: QORimplementsInterface; else whether the
// target is on cb's superclass chain.
[[nodiscard]] int QORclassIsSubclassOrImplements(QORExecutionEnv* ee, QORClassBlock* cb,
                                                 QORClassBlock* target);

// 1 if a value of class source may be stored in a variable of class target
// (classes, interfaces and array classes).
[[nodiscard]] int QORclassIsAssignable(QORExecutionEnv* ee, QORClassBlock* source, QORClassBlock* target);

// 1 if obj is null or its class is assignable to cb. Caller GC-unsafe.
[[nodiscard]] int QORobjectIsInstanceOf(QORExecutionEnv* ee, QORObjectHeader* obj, QORClassBlock* cb);

// 1 if an invokespecial of mb from current must select the superclass's
// method: current has the super flag, mb is neither private nor <init>,
// current is not java.lang.Object and mb's class is a proper superclass.
int QORclassIsSpecialSuperCall(QORClassBlock* current, QORMethodBlock* mb);

// The first method with the id declared by a proper superclass of cb that
// is neither static nor private, or NULL.
[[nodiscard]] QORMethodBlock* QORclassFindSuperclassMethod(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t memberID);

// ---- Access -----------------------------------------------------------------------

// 1 if code of current (NULL: no current class) may use target: same class,
// public target, same runtime package, or the trusted fallback when asked.
// An array class counts as its innermost element class (primitive: 1).
int QORclassIsClassAccessible(QORExecutionEnv* ee, QORClassBlock* current, QORClassBlock* target,
                              int trustedFallback);

// 1 if code of current may use a member (access bits: visibility in bits 0-1)
// of memberClass on an instance of instanceClass. The protected rule applies
// unless noProtectedRule is set. GC-unsafe windows of its own for the
// protection-domain comparison of the trusted fallback.
int QORclassCheckMemberAccess(QORExecutionEnv* ee, QORClassBlock* current, QORClassBlock* instanceClass,
                              QORClassBlock* memberClass, unsigned access, int trustedFallback,
                              int noProtectedRule);

// QORclassCheckMemberAccess with current as the instance class.
int QORclassCheckMemberAccessSelf(QORExecutionEnv* ee, QORClassBlock* current,
                                  QORClassBlock* memberClass, unsigned access, int trustedFallback,
                                  int noProtectedRule);

// QORclassCheckMemberAccessSelf with the protected rule in force.
int QORclassIsMemberAccessibleFrom(QORExecutionEnv* ee, QORClassBlock* current,
                                   QORClassBlock* memberClass, unsigned access, int trustedFallback);

// ---- Link-time member checks -------------------------------------------------------

// 1 if mb's static bit equals expectStatic; else IncompatibleClassChangeError
// "%C: method %M %s to be static" and 0.
[[nodiscard]] int QORcpCheckMethodStaticness(QORExecutionEnv* ee, QORMethodBlock* mb, int expectStatic);

// The same for a field: "%C: field %F %s to be static".
[[nodiscard]] int QORcpCheckFieldStaticness(QORExecutionEnv* ee, QORFieldBlock* fb, int expectStatic);

// 1 unless fb is final and writer is not its class; then 0, with
// IllegalAccessError "%C: field %F is final" when raise is set.
[[nodiscard]] int QORcpCheckFinalFieldWrite(QORExecutionEnv* ee, QORFieldBlock* fb, QORClassBlock* writer,
                                            int raise);

// 1 unless cb is an interface or abstract; then InstantiationError "%C", 0.
[[nodiscard]] int QORcpCheckInstantiable(QORExecutionEnv* ee, QORClassBlock* cb);
