// callcore.cpp: the JNI method-call core.
#include "jni/callcore.h"

#include "runtime/classblock.h"
#include "jni/jnienv.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

typedef void (*InterpreterEntry)(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual);

// ---- Argument pushers ----------------------------------------------------------------

static inline QORWord refOf(jobject ref) { return ref == nullptr ? 0 : ((QORObjectCell*)ref)->ref; }

// Parameters pushed between two polls for a rendezvous.
enum : int32_t { POLL_INTERVAL = 32 };

// Every POLL_INTERVAL parameters, a requested rendezvous is let in: the
// words pushed so far are published as the transition frame's top (the rest
// of its argument area is zero, so the frame scanner finds nothing there).
static inline void pollWhilePushing(QORExecutionEnv* ee, int32_t* countdown, QORWord* top) {
    if (*countdown <= 0 && __atomic_load_n(&QORglobals.gcSafeState.requested, __ATOMIC_SEQ_CST)) {
        ee->javaStack.currentFrame->topOfStack = top;
        QORcsSafePoint(ee);
        *countdown = POLL_INTERVAL;
    } else {
        --*countdown;
    }
}

QORWord* QORjniPushJValues(QORExecutionEnv* ee, QORMethodBlock* method, QORWord* top, const void* arguments) {
    const jvalue* v = (const jvalue*)arguments;
    QORSigIterator it;
    QORtypeidFormIterInit(QORmethodSigID(method), &it);
    int32_t countdown = POLL_INTERVAL;
    for (uint32_t code; (code = QORsigIterNextCode(&it)) != QOR_TERSE_END; v++) {
        pollWhilePushing(ee, &countdown, top);
        switch (code) {
        case QOR_TERSE_J: QORslotSetLong(top, v->j); top += 2; break;
        case QOR_TERSE_D: QORslotSetDouble(top, v->d); top += 2; break;
        case QOR_TERSE_F: QORslotSetFloat(top, v->f); top += 1; break;
        case QOR_TERSE_OBJECT: *top = refOf(v->l); top += 1; break;
        case QOR_TERSE_I: QORslotSetInt(top, v->i); top += 1; break;
        case QOR_TERSE_S: QORslotSetInt(top, v->s); top += 1; break;
        case QOR_TERSE_C: QORslotSetInt(top, v->c); top += 1; break;
        case QOR_TERSE_B: QORslotSetInt(top, v->b); top += 1; break;
        default: QORslotSetInt(top, v->z); top += 1; break;  // Z
        }
    }
    return top;
}

QORWord* QORjniPushVaList(QORExecutionEnv* ee, QORMethodBlock* method, QORWord* top, const void* arguments) {
    QORJNIVaList* holder = (QORJNIVaList*)arguments;
    QORSigIterator it;
    QORtypeidFormIterInit(QORmethodSigID(method), &it);
    int32_t countdown = POLL_INTERVAL;
    for (uint32_t code; (code = QORsigIterNextCode(&it)) != QOR_TERSE_END;) {
        pollWhilePushing(ee, &countdown, top);
        switch (code) {
        case QOR_TERSE_J: QORslotSetLong(top, va_arg(holder->args, jlong)); top += 2; break;
        case QOR_TERSE_D: QORslotSetDouble(top, va_arg(holder->args, double)); top += 2; break;
        case QOR_TERSE_F: QORslotSetFloat(top, (float)va_arg(holder->args, double)); top += 1; break;
        case QOR_TERSE_OBJECT: *top = refOf(va_arg(holder->args, jobject)); top += 1; break;
        case QOR_TERSE_S: QORslotSetInt(top, (jshort)va_arg(holder->args, int)); top += 1; break;
        case QOR_TERSE_C: QORslotSetInt(top, (jchar)va_arg(holder->args, int)); top += 1; break;
        case QOR_TERSE_B: QORslotSetInt(top, (jbyte)va_arg(holder->args, int)); top += 1; break;
        case QOR_TERSE_Z: QORslotSetInt(top, (jboolean)va_arg(holder->args, int)); top += 1; break;
        default: QORslotSetInt(top, va_arg(holder->args, jint)); top += 1; break;  // I
        }
    }
    return top;
}

// ---- The call ----------------------------------------------------------------------------

// Reads the result words just below the transition frame's top into *result;
// a reference goes into resultCell, made before the call.
static void readResult(QORMethodBlock* method, const QORWord* top, QORObjectCell* resultCell, jvalue* result) {
    switch (QORtypeidGetReturnType(QORmethodSigID(method))) {
    case QOR_TERSE_V: break;
    case QOR_TERSE_J: result->j = QORslotGetLong(top - 2); break;
    case QOR_TERSE_D: result->d = QORslotGetDouble(top - 2); break;
    case QOR_TERSE_F: result->f = QORslotGetFloat(top - 1); break;
    case QOR_TERSE_I: result->i = QORslotGetInt(top - 1); break;
    case QOR_TERSE_S: result->s = (jshort)QORslotGetInt(top - 1); break;
    case QOR_TERSE_C: result->c = (jchar)QORslotGetInt(top - 1); break;
    case QOR_TERSE_B: result->b = (jbyte)QORslotGetInt(top - 1); break;
    case QOR_TERSE_Z: result->z = (jboolean)QORslotGetInt(top - 1); break;
    default:
        resultCell->ref = top[-1];
        result->l = top[-1] != 0 ? (jobject)resultCell : nullptr;
        break;
    }
}

int QORjniCallJavaMethod(JNIEnv* env, jobject receiverOrClass, QORMethodBlock* method,
                         QORJNIArgumentPusher pusher, const void* arguments, uint32_t callKind, jvalue* result) {
    QORExecutionEnv* ee = QORthreadEEFromEnv(env);
    memset(result, 0, sizeof *result);
    if (ee->exceptionPending)
        return 0;
    bool wasSafe = QORcsEnterUnsafe(ee);
    int ok = 0;
    // The local reference of a reference result is made before the call, so
    // no allocation happens while the result is held raw.
    QORObjectCell* resultCell = nullptr;
    if (QORtypeidIsReturnTypeObject(QORmethodSigID(method)))
        resultCell = QORjniCreateLocalRef(ee);
    QORTransitionFrame* tf = QORpushTransitionFrame(ee, method);
    if (tf != nullptr) {
        QORWord* top = QORtransitionFrameArgs(tf);
        // The pushers may let a collection in before the last word is pushed.
        memset(top, 0, (size_t)method->argsSize * sizeof(QORWord));
        tf->header.topOfStack = top;
        bool isStatic = callKind == QOR_JNI_CALL_STATIC;
        if (!isStatic)
            *top++ = refOf(receiverOrClass);
        if (pusher != nullptr)
            top = pusher(ee, method, top, arguments);
        tf->header.topOfStack = top;
        InterpreterEntry entry = (InterpreterEntry)QORglobals.interpreterEntry;
        if (entry == nullptr)
            QORthrowInternalError(ee, "no interpreter entry");
        else
            entry(ee, method, isStatic, callKind == QOR_JNI_CALL_VIRTUAL);
        QOR_ASSERT_MSG(ee->javaStack.currentFrame == &tf->header, "the call left its transition frame");
        if (!ee->exceptionPending) {
            readResult(method, tf->header.topOfStack, resultCell, result);
            ok = 1;
        }
        QORframePop(&ee->javaStack);
    }
    // A reference result that is null, or no result at all, gives its local
    // reference back rather than leaving it live until the JNI frame pops.
    if (resultCell != nullptr && result->l == nullptr)
        QORjniDeleteLocalRef(env, (jobject)resultCell);
    QORcsLeaveUnsafe(ee, wasSafe);
    return ok;
}
