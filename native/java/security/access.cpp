// access.cpp: the stack walks of java.security.AccessController, which
// gather the protection domains of the classes whose methods are on the
// calling thread's Java stack, stopping at a doPrivileged call that carries
// an access control context, and ResourceBundle's class context.
#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "gc/heap.h"
#include "include/jni.h"
#include "interpreter/frameiter.h"
#include "native/natives.h"
#include "native/vm.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/javafields.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <string.h>


namespace {

enum PrivilegedKind { NOT_PRIVILEGED, PLAIN_PAIR, CONTEXT_PAIR };

// The result of one walk: the domains recorded (stored when store is set),
// and the context of the privileged block it stopped at.
struct Walk {
    QORArrayObject* store;   // ProtectionDomain[] to fill, or NULL to count
    int32_t count;
    QORWord lastDomain;
    bool privileged;
    QORWord context;
};

} // namespace

// Which of the doPrivileged methods mb is: the plain pair takes the action
// alone, the context pair the action and a context.
static PrivilegedKind privilegedKind(const QORMethodBlock* mb) {
    const QORClassBlock* controller = &java_security_AccessController_Classblock;
    if (controller == nullptr || QORmethodGetClassBlock(mb) != controller) return NOT_PRIVILEGED;
    char name[16];
    if (!QORtypeidMethodNameToCString(mb->memberID, name, sizeof name) || strcmp(name, "doPrivileged") != 0)
        return NOT_PRIVILEGED;
    return mb->argsSize == 2 ? CONTEXT_PAIR : mb->argsSize == 1 ? PLAIN_PAIR : NOT_PRIVILEGED;
}

// Records the domain of mb's class unless it is null or repeats the last one.
static void record(Walk* w, const QORMethodBlock* mb) {
    const QORObjectCell* cell = QORmethodGetClassBlock(mb)->protectionDomainCell;
    const QORWord pd = cell != nullptr ? cell->ref : 0;
    if (pd == 0 || (w->count > 0 && pd == w->lastDomain)) return;
    if (w->store != nullptr) {
        // The array was sized by computeContext for the same stack; a
        // shorter one receives what fits and nothing beyond its end.
        if ((QORSWord)w->count < w->store->length) {
            QORWord* element = (QORWord*)QORarrayElements(w->store) + w->count;
            QORgcWriteBarrier(element);
            *element = pd;
        }
    }
    w->lastDomain = pd;
    w->count++;
}

// Walks the thread's stack GC-unsafe.
static void walk(QORExecutionEnv* ee, Walk* w) {
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, ee->javaStack.currentFrame);
    while (QORframeIterSkip(&it, 0, 1, 0)) {
        QORMethodBlock* mb = QORframeIterMethod(&it);
        record(w, mb);
        if (privilegedKind(mb) != CONTEXT_PAIR) continue;
        w->privileged = true;
        QORWord* locals = QORframeIterLocals(&it);
        w->context = locals != nullptr ? locals[1] : 0;
        if (QORframeIterSkip(&it, 0, 1, 0)) {
            mb = QORframeIterMethod(&it);
            if (privilegedKind(mb) == PLAIN_PAIR && !QORframeIterSkip(&it, 0, 1, 0)) return;
            record(w, QORframeIterMethod(&it));
        }
        return;
    }
}

static void reachConsistentStateIfRequested(QORExecutionEnv* ee) {
    if (QORglobals.gcSafeState.requested) QORcsReachConsistentState(ee, &QORglobals.gcSafeState, ee, 1);
}

extern "C" {

int32_t QNIjava_security_AccessController_getInheritedAccessControlContext(QORExecutionEnv* ee, QORWord* args,
                                                                           QORMethodBlock**) {
    reachConsistentStateIfRequested(ee);
    const QORWord thread = ee->threadCell != nullptr ? ee->threadCell->ref : 0;
    args[0] = thread != 0
                  ? QORobjectRefField((QORObjectHeader*)thread, QOR_FIELD_java_lang_Thread_inheritedAccessControlContext)
                  : 0;
    return QOR_QNI_ONE_WORD;
}

int32_t QNIjava_security_AccessController_computeContext(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    reachConsistentStateIfRequested(ee);
    QORArrayObject* isPrivileged = (QORArrayObject*)args[0];
    QORArrayObject* privilegedContext = (QORArrayObject*)args[1];
    Walk w = {};
    walk(ee, &w);
    if (privilegedContext != nullptr && privilegedContext->length > 0) {
        QORWord* element = (QORWord*)QORarrayElements(privilegedContext);
        QORgcWriteBarrier(element);
        *element = w.privileged ? w.context : 0;
    }
    if (isPrivileged != nullptr && isPrivileged->length > 0)
        *(jboolean*)QORarrayElements(isPrivileged) = w.privileged ? JNI_TRUE : JNI_FALSE;
    QORslotSetInt(&args[0], w.count);
    return QOR_QNI_ONE_WORD;
}

int32_t QNIjava_security_AccessController_fillInContext(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    reachConsistentStateIfRequested(ee);
    Walk w = {};
    w.store = (QORArrayObject*)args[0];
    if (w.store != nullptr) walk(ee, &w);
    return QOR_QNI_VOID;
}

JNIEXPORT jobjectArray JNICALL Java_java_util_ResourceBundle_getClassContext(JNIEnv* env, jclass) {
    return QORvmGetClassContext(env);
}

} // extern "C"
