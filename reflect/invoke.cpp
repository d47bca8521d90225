// invoke.cpp: reflective invocation (see reflect/reflect.h). The fast natives
// of Method.invoke and Constructor.invokeConstructor check the call, push a
// transition frame for the method to run with the converted arguments and
// hand it back to the interpreter (result -1), which runs it as if the
// native's caller had called it. Nothing here runs Java code itself, except
// the declaring class's initialiser.
#include "reflect/reflect.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "gc/alloc.h"
#include "interpreter/qni.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/utils.h"


// The exception classes of one kind of call (NULL without an image: the
// standard IllegalArgumentException and IllegalAccessException then).
struct CallKind {
    // Used for a wrong receiver, a wrong argument count and arguments that do not convert;
    // raiseArgument falls back to the standard class when it is null.
    QORClassBlock* argumentException;
    // Handed to QORreflectCheckAccess as the class for a refused access.
    QORClassBlock* accessException;
    // Where the reflection object keeps its array of parameter types; this slot lets checkCall and
    // pushCall serve Method and Constructor alike.
    int32_t parameterTypesSlot;
};

static CallKind methodKind(void) {
    return {(QORClassBlock*)&java_lang_reflect_Method_ArgumentException_Classblock,
            (QORClassBlock*)&java_lang_reflect_Method_AccessException_Classblock,
            QOR_FIELD_java_lang_reflect_Method_parameterTypes};
}

static CallKind constructorKind(void) {
    return {(QORClassBlock*)&java_lang_reflect_Constructor_ArgumentException_Classblock,
            (QORClassBlock*)&java_lang_reflect_Constructor_AccessException_Classblock,
            QOR_FIELD_java_lang_reflect_Constructor_parameterTypes};
}

static void raiseArgument(QORExecutionEnv* ee, const CallKind& k, const char* msg) {
    // The text goes through "%s" on both paths, so a percent sign in msg is not taken as a format.
    if (k.argumentException != nullptr)
        QORsignalError(ee, k.argumentException, "%s", msg);
    else
        QORthrowIllegalArgumentException(ee, "%s", msg);
}

// ---- Dispatch ---------------------------------------------------------------------------

QORMethodBlock* QORreflectFindImplementation(QORExecutionEnv* ee, QORClassBlock* receiverClass, QORMethodBlock* mb) {
    QORClassBlock* mc = QORmethodGetClassBlock(mb);
    // An interface method has no fixed slot in the receiver's method table, so it is found through
    // the receiver's interface table; other methods use their own index directly.
    if (QORclassIsInterface(mc)) {
        const QORInterfaceTable* t = receiverClass->interfaceTable;
        // A class without an interface table skips the loop and ends in the exception below.
        for (unsigned i = 0; t != nullptr && i < t->count; i++) {
            if ((QORClassBlock*)t->entries[i].interfaceClass != mc)
                continue;
            // For an interface method codeOrNative serves as its position within the interface. If
            // it is 2 and methodIndexes[2] is 17, the method to run is methodTable[17] of the
            // receiver's class.
            uint16_t index = t->entries[i].methodIndexes[mb->codeOrNative];
            // An index outside the table is not followed; the break leads to the same exception as
            // an interface that is not listed.
            if (receiverClass->methodTable != nullptr && index < receiverClass->methodTableCount)
                return receiverClass->methodTable[index];
            break;
        }
        QORClassBlock* exc = methodKind().argumentException;
        if (exc == nullptr)
            exc = QORexceptionClass(QOR_EXC_IllegalArgumentException);
        QORsignalError(ee, exc, "%C.%M", mc, mb);
        return nullptr;
    }
    // Private methods are not overridden in Java, so the named method runs even if a subclass
    // declares one with the same signature.
    if ((QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE)
        return mb;
    // A method without a method-table slot (a final method that overrides
    // nothing) cannot be overridden: it runs itself.
    if (mb->methodTableIndex == 0xFFFF || receiverClass->methodTable == nullptr ||
        mb->methodTableIndex >= receiverClass->methodTableCount)
        return mb;
    // An override occupies the same index as the method it replaces, so the receiver's table gives
    // the most specific version.
    return receiverClass->methodTable[mb->methodTableIndex];
}

// ---- The common call --------------------------------------------------------------------

// Pushes the frame for run and the receiver (unless static) and converts the
// arguments of the array in args[2] by the parameter types of the reflection
// object in args[0]; -1 with run stored, or -4 with no frame left behind.
static int32_t pushCall(QORExecutionEnv* ee, QORWord* args, QORMethodBlock* run, int hasReceiver, const CallKind& k,
                        QORMethodBlock** methodVar) {
    // Pushed before the conversion because the converted arguments go straight onto this frame's
    // operand stack. From here on, each failing exit must pop it.
    QORTransitionFrame* tf = QORpushTransitionFrame(ee, run);
    if (tf == nullptr)
        return QOR_QNI_EXCEPTION;
    QORFrame* f = &tf->header;
    // The receiver goes first, ahead of the arguments, as Java expects for an instance method or
    // constructor.
    if (hasReceiver) {
        *f->topOfStack = args[1];
        f->topOfStack++;
    }
    QORArrayObject* types = (QORArrayObject*)QORobjectRefField((QORObjectHeader*)args[0], k.parameterTypesSlot);
    QORArrayObject* given = (QORArrayObject*)args[2];
    // A null type array means no parameters. checkCall has already matched both lengths, so the
    // loop stays within given and does not touch it when it is null and n is 0.
    int32_t n = types != nullptr ? QORarrayLength(types) : 0;
    for (int32_t i = 0; i < n; i++) {
        QORObjectHeader* arg = (QORObjectHeader*)((QORWord*)QORarrayElements(given))[i];
        QORObjectHeader* typeObject = (QORObjectHeader*)((QORWord*)QORarrayElements(types))[i];
        QORClassBlock* type = QORgcUnsafeClassBlockOfJClass(ee, typeObject);
        // Appends one converted argument to f. When it fails, the pop discards the frame along
        // with the arguments pushed so far, so the caller finds the stack as it was.
        if (!QORreflectConvertArgument(ee, f, arg, type, k.argumentException)) {
            QORframePop(&ee->javaStack);
            return QOR_QNI_EXCEPTION;
        }
    }
    *methodVar = run;
    // Tells the interpreter that the frame is ready and that the method stored in methodVar is to
    // run on it.
    return QOR_QNI_TRANSITION;
}

// The checks every reflective call makes before its frame: the reflection
// object names a block, the declaring class is initialised, the argument
// count matches. Returns the block or NULL with the exception pending.
static QORMethodBlock* checkCall(QORExecutionEnv* ee, QORWord* args, const CallKind& k) {
    // The slots are read only after the safe point, as a collection there may move the objects
    // they refer to.
    QORcsSafePoint(ee);
    QORMethodBlock* mb = QORreflectGetMethodBlock(ee, (QORObjectHeader*)args[0], k.argumentException);
    if (mb == nullptr) {
        // Keeps an exception the lookup raised; only a lookup that failed silently becomes a
        // NullPointerException.
        if (!QORexceptionIsPending(ee))
            QORthrowNullPointerException(ee, nullptr);
        return nullptr;
    }
    QORClassBlock* d = QORmethodGetClassBlock(mb);
    // The initialiser runs before the argument count is compared, so a call with a wrong count can
    // still initialise the class.
    if ((*QORclassInitWordPtr(d) & QOR_INIT_INITIALIZED) == 0 && !QORreflectEnsureClassInitialized(ee, d))
        return nullptr;
    // The objects may have moved while the initialiser ran: re-read the slots.
    QORArrayObject* types = (QORArrayObject*)QORobjectRefField((QORObjectHeader*)args[0], k.parameterTypesSlot);
    QORArrayObject* given = (QORArrayObject*)args[2];
    // A null array counts as length 0 on either side. A method without parameters thus accepts a
    // null argument array, while one with two parameters compares 2 with 0 and is refused.
    int32_t n = types != nullptr ? QORarrayLength(types) : 0;
    int32_t m = given != nullptr ? QORarrayLength(given) : 0;
    if (n != m) {
        raiseArgument(ee, k, "wrong number of arguments");
        return nullptr;
    }
    return mb;
}

static int isPublicPair(const QORClassBlock* d, const QORMethodBlock* mb) {
    // When both the class and the method are public, the callers skip QORreflectCheckAccess.
    return (d->accessFlags & QOR_CLASS_ACC_PUBLIC) != 0 &&
           (QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PUBLIC;
}

static int overrideOf(QORWord* args) {
    // Only the low byte of the slot holds the boolean. The object is read from slot 0 at the time
    // of the call, so a move during initialisation does no harm.
    return (QORobjectIntField((QORObjectHeader*)args[0], QOR_FIELD_java_lang_reflect_AccessibleObject_override) & 0xFF) != 0;
}

int32_t QORreflectInvokeMethod(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar) {
    CallKind k = methodKind();
    QORMethodBlock* mb = checkCall(ee, args, k);
    if (mb == nullptr)
        return QOR_QNI_EXCEPTION;
    QORClassBlock* d = QORmethodGetClassBlock(mb);
    int isStatic = (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0;
    // For a static method these defaults stand: the named method runs, the declaring class is used
    // for the access check and slot 1 is ignored.
    QORMethodBlock* run = mb;
    QORClassBlock* r = d;
    if (!isStatic) {
        QORObjectHeader* receiver = (QORObjectHeader*)args[1];
        if (receiver == nullptr) {
            QORthrowNullPointerException(ee, nullptr);
            return QOR_QNI_EXCEPTION;
        }
        r = QORobjectClass(receiver);
        // An object of exactly the declaring class skips the instance test.
        if (r != d && !QORobjectIsInstanceOf(ee, receiver, d)) {
            raiseArgument(ee, k, "object is not an instance of declaring class");
            return QOR_QNI_EXCEPTION;
        }
        // Virtual dispatch as for an ordinary Java call: run may be an override in the receiver's
        // class, while mb stays the method the caller named.
        run = QORreflectFindImplementation(ee, r, mb);
        if (run == nullptr)
            return QOR_QNI_EXCEPTION;
    }
    // Access is judged by the flags of mb, not of run, so an override does not change the outcome.
    // It comes after the receiver checks, whose exceptions therefore win.
    if (!overrideOf(args) && !isPublicPair(d, mb) &&
        !QORreflectCheckAccess(ee, d, QORmethodAccess(mb), r, 1, k.accessException))
        return QOR_QNI_EXCEPTION;
    return pushCall(ee, args, run, !isStatic, k, methodVar);
}

int32_t QORreflectInvokeConstructor(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar) {
    CallKind k = constructorKind();
    QORMethodBlock* mb = checkCall(ee, args, k);
    if (mb == nullptr)
        return QOR_QNI_EXCEPTION;
    QORClassBlock* d = QORmethodGetClassBlock(mb);
    // Slot 1 must already hold the allocated object; the constructor is run on it, nothing is
    // allocated here.
    if (args[1] == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return QOR_QNI_EXCEPTION;
    }
    // The declaring class also takes the place of the receiver's class in the check.
    if (!overrideOf(args) && !isPublicPair(d, mb) &&
        !QORreflectCheckAccess(ee, d, QORmethodAccess(mb), d, 1, k.accessException))
        return QOR_QNI_EXCEPTION;
    // No dispatch is needed: the constructor named is the one that runs, with the object passed as
    // receiver.
    return pushCall(ee, args, mb, 1, k, methodVar);
}

// ---- The natives ----------------------------------------------------------------------------

// Written out one by one: the image builder finds natives by their names.
extern "C" int32_t QNIjava_lang_reflect_Method_invokeA(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    // This and the nine natives after it share one body; which of them was called makes no
    // difference to the checks or the frame.
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeL(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeI(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeS(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeB(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeD(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeF(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeC(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeZ(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}
extern "C" int32_t QNIjava_lang_reflect_Method_invokeV(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QORreflectInvokeMethod(ee, args, mv);
}

extern "C" int32_t QNIjava_lang_reflect_Constructor_invokeConstructor(QORExecutionEnv* ee, QORWord* args,
                                                                      QORMethodBlock** methodVar) {
    return QORreflectInvokeConstructor(ee, args, methodVar);
}

extern "C" int32_t QNIjava_lang_reflect_Constructor_allocateUninitializedObject(QORExecutionEnv* ee, QORWord* args,
                                                                                QORMethodBlock** methodVar) {
    (void)methodVar;
    // The Class object in slot 0 is read only after this point, since it may move here.
    QORcsSafePoint(ee);
    if (args[0] == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return QOR_QNI_EXCEPTION;
    }
    QORClassBlock* k = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)args[0]);
    // Refuses to make an instance of java.lang.Class itself.
    if (k == (QORClassBlock*)&java_lang_Class_Classblock) {
        QORthrowIllegalAccessException(ee, nullptr);
        return QOR_QNI_EXCEPTION;
    }
    if ((k->accessFlags & (QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT)) != 0) {
        QORthrowInstantiationException(ee, "class type is interface or abstract");
        return QOR_QNI_EXCEPTION;
    }
    // Primitive and array classes have no instances made this way.
    if (QORclassIsPrimitive(k) || QORclassIsArray(k)) {
        QORthrowInstantiationException(ee, "%C", k);
        return QOR_QNI_EXCEPTION;
    }
    // Passing briefly through the GC-safe state gives a waiting collection its chance before the
    // allocation. Only the class block k is used afterwards, no object pointer taken earlier.
    QORcsBecomeGCSafe(ee);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* o = QORgcNewInstance(ee, k);
    if (o == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return QOR_QNI_EXCEPTION;
    }
    // The new object replaces the Class in slot 0 as the result; no constructor has run on it yet.
    args[0] = (QORWord)o;
    return QOR_QNI_ONE_WORD;
}
