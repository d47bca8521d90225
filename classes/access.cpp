// access.cpp: subtype, access and link-time member checks.
#include "classes/access.h"

#include "classes/classtable.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

// ---- Subtype tests ---------------------------------------------------------------

// Whether the class's interface table is its own (not borrowed from the
// superclass) and declares at least one interface.
static bool declaresInterfaces(QORClassBlock* c) {
    QORInterfaceTable* it = c->interfaceTable;
    if (!it || it->directCount == 0)
        return false;
    QORClassBlock* super = QORclassSuper(c);
    return !(super && super->interfaceTable == it);
}

int QORimplementsInterface(QORExecutionEnv* ee, QORClassBlock* cb, QORClassBlock* iface) {
    // A linked class's table has to list inherited interfaces and superinterfaces as well, because
    // this branch scans all count entries and never visits a superclass.
    if (cb->stateFlags & QOR_CLASS_STATE_LINKED) {
        QORInterfaceTable* it = cb->interfaceTable;
        if (!it)
            return 0;
        for (unsigned i = 0; i < it->count; i++) {
            if ((QORClassBlock*)it->entries[i].interfaceClass == iface)
                return 1;
        }
        return 0;
    }
    // Each unlinked level tests for room before it searches, so a deep interface hierarchy ends in
    // a pending error instead of running off the native stack.
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_IMPLEMENTS_STACK_BYTES), "QORimplementsInterface", 1))
        return 0;
    for (QORClassBlock* c = cb; c; c = QORclassSuper(c)) {
        // A class without interfaces of its own may share its superclass's table; skipping it here
        // keeps the same entries from being searched twice.
        if (!declaresInterfaces(c))
            continue;
        QORInterfaceTable* it = c->interfaceTable;
        // Only the first directCount entries are read, and the recursion supplies the rest. With C
        // implements A and A extends B, a search of C for B compares A, then finds B in A's own
        // table.
        for (unsigned i = 0; i < it->directCount; i++) {
            QORClassBlock* d = (QORClassBlock*)it->entries[i].interfaceClass;
            if (d == iface)
                return 1;
            if (QORimplementsInterface(ee, d, iface))
                return 1;
            // A 0 from the recursion can mean either "not found" or a stack shortage. Without this
            // test the loop would go on searching with an error pending.
            if (QORexceptionIsPending(ee))
                return 0;
        }
    }
    return 0;
}

int QORclassIsSubclassOrImplements(QORExecutionEnv* ee, QORClassBlock* cb, QORClassBlock* target) {
    if (cb == target)
        return 1;
    if (QORclassIsInterface(target))
        return QORimplementsInterface(ee, cb, target);
    // Equality was ruled out above, so the chain walk can begin one class higher.
    return QORclassIsSubclassOf(ee, QORclassSuper(cb), target);
}

// java.lang.Object, java.lang.Cloneable or java.io.Serializable.
static bool isArraySupertype(QORClassBlock* cb) {
    // The null test comes first because a null cb would equal any well-known class that is itself
    // null.
    return cb != nullptr && (cb == QORclassWellKnownClass(QOR_WKC_OBJECT) ||
                             cb == QORclassWellKnownClass(QOR_WKC_CLONEABLE) ||
                             cb == QORclassWellKnownClass(QOR_WKC_SERIALIZABLE));
}

int QORclassIsAssignable(QORExecutionEnv* ee, QORClassBlock* source, QORClassBlock* target) {
    if (!QORclassIsArray(source))
        return QORclassIsSubclassOrImplements(ee, source, target);
    // An array is assignable to just three non-array classes, so no chain or interface table is
    // walked.
    if (!QORclassIsArray(target))
        return isArraySupertype(target) ? 1 : 0;
    const QORArrayClassInfo* s = QORclassArrayInfo(source);
    const QORArrayClassInfo* t = QORclassArrayInfo(target);
    // The surplus dimensions make the source's element at the target's depth an array itself.
    // String[][] or int[][] to Object[] gives 1, to String[] gives 0. The basic type is tested
    // before innermostClass is used as a class.
    if (s->depth > t->depth)
        return t->innermostBasicType == QOR_BASIC_CLASS && isArraySupertype(t->innermostClass) ? 1 : 0;
    // A shallower source never fits: String[] to Object[][] would need each String to be an array.
    if (s->depth < t->depth)
        return 0;
    // Equal depths from here on. Primitive elements do not widen, so int[] to long[] is 0 while
    // int[] to int[] passes the next test.
    if (s->innermostBasicType != t->innermostBasicType)
        return 0;
    if (s->innermostBasicType != QOR_BASIC_CLASS)
        return 1;
    // Reference arrays follow their elements: Integer[] to Number[] is decided by Integer and
    // Number.
    return QORclassIsSubclassOrImplements(ee, s->innermostClass, t->innermostClass);
}

int QORobjectIsInstanceOf(QORExecutionEnv* ee, QORObjectHeader* obj, QORClassBlock* cb) {
    // Null passes, as it does for a cast or a store. The Java instanceof operator yields false for
    // null, so a caller implementing it must test for null itself.
    if (!obj)
        return 1;
    return QORclassIsAssignable(ee, QORobjectClass(obj), cb);
}

int QORclassIsSpecialSuperCall(QORClassBlock* current, QORMethodBlock* mb) {
    if (!(current->accessFlags & QOR_CLASS_ACC_SUPER))
        return 0;
    if ((QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE)
        return 0;
    // The name sits in the upper 16 bits of a member id and the signature in the lower 16.
    // Comparing names alone catches every <init> overload.
    if (QORmethodNameID(mb) == (uint16_t)(QORglobals.initMemberID >> 16))
        return 0;
    if (current == QORclassWellKnownClass(QOR_WKC_OBJECT))
        return 0;
    QORClassBlock* owner = QORmethodGetClassBlock(mb);
    // The walk starts above current, so a method that current itself declares gives 0.
    for (QORClassBlock* c = QORclassSuper(current); c; c = QORclassSuper(c)) {
        if (c == owner)
            return 1;
    }
    return 0;
}

QORMethodBlock* QORclassFindSuperclassMethod(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t memberID) {
    (void)ee;
    for (QORClassBlock* c = QORclassSuper(cb); c; c = QORclassSuper(c)) {
        QORMethodBlock* mb = QORclassFindDeclaredMethod(c, memberID);
        if (!mb)
            continue;
        unsigned access = QORmethodAccess(mb);
        // A static or private method does not end the search; a matching method further up the
        // chain can still be returned.
        if ((access & QOR_METHOD_ACC_STATIC) || (access & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE)
            continue;
        return mb;
    }
    return nullptr;
}

// ---- Access -----------------------------------------------------------------------

// Whether classes of the loader are exempt from load-time verification.
// Under "none" every loader is; under "remote" the boot loader is, while
// for a class loader object the answer needs its noVerification field and
// the system loader chain, which are read by linking's own test: the
// fallback is then refused, the conservative answer.
static bool loaderExemptAtLoadTime(const QORObjectCell* loaderCell) {
    switch (QORglobals.verificationLevel) {
    case QOR_VERIFY_NONE: return true;
    case QOR_VERIFY_REMOTE: return loaderCell == nullptr;
    default: return false;
    }
}

static bool sameProtectionDomain(QORExecutionEnv* ee, QORClassBlock* a, QORClassBlock* b) {
    const QORObjectCell* pa = a->protectionDomainCell;
    const QORObjectCell* pb = b->protectionDomainCell;
    // If either cell is null there is no object to compare, and the domains match only when both
    // are null.
    if (!pa || !pb)
        return pa == pb;
    // Different cells may refer to the same domain object, so the references are compared, not the
    // cells. The GC-unsafe window keeps the collector from moving the object between the two
    // reads, and the caller's previous state is restored afterwards.
    bool wasSafe = QORcsEnterUnsafe(ee);
    bool same = pa->ref == pb->ref;
    QORcsLeaveUnsafe(ee, wasSafe);
    return same;
}

static int trustedFallback(QORExecutionEnv* ee, QORClassBlock* current, QORClassBlock* other) {
    if (!loaderExemptAtLoadTime(current->loaderCell))
        return 0;
    // Loader cells are compared by address, and only current's loader is tested for exemption;
    // equality extends that answer to the other class.
    if (current->loaderCell != other->loaderCell)
        return 0;
    return sameProtectionDomain(ee, current, other) ? 1 : 0;
}

int QORclassIsClassAccessible(QORExecutionEnv* ee, QORClassBlock* current, QORClassBlock* target,
                              int fallback) {
    // An array class is as accessible as its innermost element class (arrays
    // of primitives always): arrays have no protection domain of their own,
    // so the trusted fallback must look at the element class too.
    if (QORclassIsArray(target)) {
        const QORArrayClassInfo* info = QORclassArrayInfo(target);
        if (info->innermostBasicType != QOR_BASIC_CLASS)
            return 1;
        // Every later test sees the element class, so String[][] is judged exactly as String would
        // be.
        target = info->innermostClass;
    }
    if (!current || current == target || (target->accessFlags & QOR_CLASS_ACC_PUBLIC))
        return 1;
    if (QORclassIsSamePackage(ee, current, target))
        return 1;
    return fallback ? trustedFallback(ee, current, target) : 0;
}

// Whether other is a proper superclass of cb.
static bool isProperSuperclass(QORClassBlock* cb, QORClassBlock* other) {
    // The walk begins at the superclass, so a class does not count as its own proper superclass.
    for (QORClassBlock* c = QORclassSuper(cb); c; c = QORclassSuper(c)) {
        if (c == other)
            return true;
    }
    return false;
}

int QORclassCheckMemberAccess(QORExecutionEnv* ee, QORClassBlock* current, QORClassBlock* instanceClass,
                              QORClassBlock* memberClass, unsigned access, int fallback,
                              int noProtectedRule) {
    // This early exit also grants a class its own private members, which the switch below never
    // does.
    if (!current || current == memberClass)
        return 1;
    switch (access & QOR_METHOD_VIS_MASK) {
    case QOR_METHOD_VIS_PUBLIC:
        return 1;
    case QOR_METHOD_VIS_PROTECTED:
        // The member must be inherited from a superclass of current. Even then the instance's
        // class has to be related to current before access is granted.
        if (!noProtectedRule && isProperSuperclass(current, memberClass)) {
            if (instanceClass == current || isProperSuperclass(current, instanceClass) ||
                isProperSuperclass(instanceClass, current))
                return 1;
        }
        // Protected includes package access, so a failed inheritance test still gets the
        // same-package test.
        [[fallthrough]];
    case QOR_METHOD_VIS_PACKAGE:
        if (QORclassIsSamePackage(ee, current, memberClass))
            return 1;
        break;
    default: // private: no package test
        break;
    }
    // Every refusal in the switch arrives here, private members included, so the fallback can
    // still grant access.
    return fallback ? trustedFallback(ee, current, memberClass) : 0;
}

int QORclassCheckMemberAccessSelf(QORExecutionEnv* ee, QORClassBlock* current,
                                  QORClassBlock* memberClass, unsigned access, int fallback,
                                  int noProtectedRule) {
    // With current as the instance class the instance test always holds, which reduces the
    // protected rule to "current is a proper subclass of memberClass".
    return QORclassCheckMemberAccess(ee, current, current, memberClass, access, fallback, noProtectedRule);
}

int QORclassIsMemberAccessibleFrom(QORExecutionEnv* ee, QORClassBlock* current,
                                   QORClassBlock* memberClass, unsigned access, int fallback) {
    return QORclassCheckMemberAccessSelf(ee, current, memberClass, access, fallback, 0);
}

// ---- Link-time member checks -------------------------------------------------------

int QORcpCheckMethodStaticness(QORExecutionEnv* ee, QORMethodBlock* mb, int expectStatic) {
    int isStatic = (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0;
    // Both sides are reduced to 0 or 1, so any nonzero expectStatic counts as true.
    if (isStatic == (expectStatic != 0))
        return 1;
    // The wording follows the expectation: an instance method where a static one was expected
    // reads "used to be static", the reverse "did not use to be static".
    QORthrowIncompatibleClassChangeError(ee, "%C: method %M %s to be static", QORmethodGetClassBlock(mb), mb,
                                         expectStatic ? "used" : "did not use");
    return 0;
}

int QORcpCheckFieldStaticness(QORExecutionEnv* ee, QORFieldBlock* fb, int expectStatic) {
    int isStatic = (fb->accessFlags & QOR_FIELD_ACC_STATIC) != 0;
    if (isStatic == (expectStatic != 0))
        return 1;
    QORthrowIncompatibleClassChangeError(ee, "%C: field %F %s to be static", QORfieldGetClassBlock(fb), fb,
                                         expectStatic ? "used" : "did not use");
    return 0;
}

int QORcpCheckFinalFieldWrite(QORExecutionEnv* ee, QORFieldBlock* fb, QORClassBlock* writer, int raise) {
    QORClassBlock* owner = QORfieldGetClassBlock(fb);
    // The test compares classes only; which method of the owner does the writing is not looked at.
    if (!(fb->accessFlags & QOR_FIELD_ACC_FINAL) || writer == owner)
        return 1;
    // With raise at 0 a caller can ask the question without leaving an exception pending.
    if (raise)
        QORthrowIllegalAccessError(ee, "%C: field %F is final", owner, fb);
    return 0;
}

int QORcpCheckInstantiable(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Array classes built in arrayclass.cpp carry the abstract bit, so they are refused here too.
    if (!(cb->accessFlags & (QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT)))
        return 1;
    QORthrowInstantiationError(ee, "%C", cb);
    return 0;
}
