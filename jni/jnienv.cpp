// jnienv.cpp: the JNI function table, local references in JNI frames, global
// and weak global references, the exception functions and FatalError.
#include "jni/jnienv.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "runtime/roots.h"
#include "jni/bind.h"
#include "runtime/console.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/globals.h"
#include "runtime/vmexit.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/stacktrace.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdio>
#include <cstdlib>

// ---- Exceptions the JNI functions raise ------------------------------------------------

void QORjniRaise(QORExecutionEnv* ee, QORJNIExceptionKind kind, const char* msg) {
    // The message travels as an argument of "%s", so a percent sign in it is printed and not taken
    // as a format. Without a message the format is null too.
    const char* fmt = msg != nullptr ? "%s" : nullptr;
    switch (kind) {
    // msg is dropped for this kind, as the preallocated error takes no text.
    case QOR_JNIEXC_OUT_OF_MEMORY: QORthrowPreallocatedOutOfMemoryError(ee); break;
    case QOR_JNIEXC_ARRAY_INDEX: QORthrowArrayIndexOutOfBoundsException(ee, fmt, msg); break;
    case QOR_JNIEXC_STRING_INDEX: QORthrowStringIndexOutOfBoundsException(ee, fmt, msg); break;
    case QOR_JNIEXC_ARRAY_STORE: QORthrowArrayStoreException(ee, fmt, msg); break;
    case QOR_JNIEXC_NO_SUCH_FIELD: QORthrowNoSuchFieldError(ee, fmt, msg); break;
    case QOR_JNIEXC_NO_SUCH_METHOD: QORthrowNoSuchMethodError(ee, fmt, msg); break;
    case QOR_JNIEXC_NO_CLASS_DEF: QORthrowNoClassDefFoundError(ee, fmt, msg); break;
    case QOR_JNIEXC_ILLEGAL_MONITOR: QORthrowIllegalMonitorStateException(ee, fmt, msg); break;
    case QOR_JNIEXC_UNSATISFIED_LINK: QORthrowUnsatisfiedLinkError(ee, fmt, msg); break;
    case QOR_JNIEXC_NULL_POINTER: QORthrowNullPointerException(ee, fmt, msg); break;
    // The enumerator is listed in place of a default label, so a compiler can point out a kind
    // added to the enum but not handled here.
    case QOR_JNIEXC_KIND_COUNT: QOR_CHECK_MSG(false, "unknown JNI exception kind"); break;
    }
}

// ---- Fatal errors ------------------------------------------------------------------------

// Leaves the process with status 1 through the VM exit path: the exit
// procedures, the exit hook, then the process exit.
void JNICALL QORjniFatalError(JNIEnv* env, const char* msg) {
    (void)env;
    QORconsolePrintf("JNI FATAL ERROR: %s\n", msg != nullptr ? msg : "");
    QORvmExit(1);
}

// A reference that is NULL, or a local or global cell holding null.
static bool isNullReference(QORExecutionEnv* ee, jobject obj) {
    if (obj == nullptr)
        return true;
    // The cell is read GC-unsafe because the collector may clear a weak one. The answer holds for
    // that moment; code that goes on to use a weak referent has to look again.
    int entered = QORjniEnterUnsafe(ee);
    bool empty = QORjniDeref(obj) == 0;
    QORjniLeaveUnsafe(ee, entered);
    return empty;
}

// snprintf cuts the text to the buffer, so a long function name shortens the message and does no
// more.
[[noreturn]] static void fatalNull(JNIEnv* env, const char* function, const char* what) {
    char text[120];
    snprintf(text, sizeof text, "%s of a null %s", function, what);
    QORjniFatalError(env, text);
}

// A null class ends the VM instead of raising an exception. The test comes before the lookup, so
// QORclassBlockOfJClass gets a cell that held an object.
QORClassBlock* QORjniClassArgument(JNIEnv* env, jclass clazz, const char* function) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (isNullReference(ee, clazz))
        fatalNull(env, function, "class");
    return QORclassBlockOfJClass(ee, (QORObjectCell*)clazz);
}

void QORjniRequireObject(JNIEnv* env, jobject obj, const char* function) {
    if (isNullReference(QORjniEE(env), obj))
        fatalNull(env, function, "object");
}

// ---- Environment --------------------------------------------------------------------------

void QORjniInitEnv(JNIEnv* env) { *env = &QORjniFunctionTable; }
// There is nothing to release, since set-up merely pointed env at the constant function table.
void QORjniDestroyEnv(JNIEnv* env) { (void)env; }
void QORjniInitVM(JavaVM* vm) { *vm = &QORjniInvokeInterface; }
void QORjniDestroyVM(JavaVM* vm) { (void)vm; }

jint JNICALL QORjniGetVersion(JNIEnv* env) {
    (void)env;
    return QOR_JNI_VERSION;
}

jint JNICALL QORjniGetJavaVM(JNIEnv* env, JavaVM** vm) {
    (void)env;
    *vm = &QORglobals.javaVM;
    return 0;
}

// ---- Local references ----------------------------------------------------------------------

static inline bool chunkHoldsTop(const QORStackChunk* c, const QORWord* p) {
    // dataEnd itself counts as inside, because a top of stack is one past the last used word and
    // equals dataEnd when the chunk is full.
    return p >= QORstackChunkData((QORStackChunk*)c) && p <= c->dataEnd;
}

// Local references live in the slots behind a JNI frame's header, so allocating one while another
// kind of frame is on top fails the check.
static inline QORJNIFrame* currentJNIFrame(QORStack* stack) {
    QORFrame* f = stack->currentFrame;
    QOR_CHECK_MSG(f->type == QOR_FRAME_JNI, "local references need a JNI frame on top");
    return (QORJNIFrame*)f;
}

// A slot comes from the frame's free list, else from the next word of the current chunk, else from
// a grown stack. The slot is returned holding null and counted in liveCount. owner is the thread
// whose stack gets the slot; ee is the caller, which does the growing.
QORObjectCell* QORjniAllocLocalRef(QORExecutionEnv* ee, QORExecutionEnv* owner) {
    QORStack* stack = &owner->javaStack;
    QORJNIFrame* frame = currentJNIFrame(stack);
    if (frame->freeList != 0) {
        QORWord* slot = (QORWord*)frame->freeList;
        // A free slot holds the address of the next free one with bit 0 set, which word-aligned
        // addresses leave unused. Next slot 0x1000 is stored as 0x1001; the last one holds 1,
        // which masks to 0 and so ends the list.
        frame->freeList = *slot & ~(QORWord)1;
        *slot = 0;
        frame->liveCount++;
        return (QORObjectCell*)slot;
    }
    QORWord* top = frame->header.topOfStack;
    // Both bounds are tested because the frame's top may lie in another chunk than the stack's
    // current one. A top equal to chunkEnd means the chunk is full.
    if (top >= stack->chunkStart && top < stack->chunkEnd) {
        *top = 0;
        frame->header.topOfStack = top + 1;
        frame->liveCount++;
        return (QORObjectCell*)top;
    }
    int entered = QORjniEnterUnsafe(ee);
    // The old end and the position of top are noted before the call, since expanding can make
    // another chunk current and change chunkStart and chunkEnd.
    QORWord* oldEnd = stack->chunkEnd;
    bool topInChunk = top >= stack->chunkStart && top <= stack->chunkEnd;
    QORWord* slot = QORstackExpand(ee, stack, 1, 0, 0);
    QORjniLeaveUnsafe(ee, entered);
    if (slot == nullptr)
        QORjniFatalError(&ee->jniEnv, QOR_JNI_MSG_LOCAL_REF_OVERFLOW);
    if (slot != top) {
        // The slots continue in the new chunk; what is left of the old one
        // stays empty for the frame scanner.
        if (topInChunk)
            for (QORWord* w = top; w < oldEnd; w++)
                *w = 0;
        // Just the tag bits of the link change, to record that the frame now reaches into a new
        // chunk; the link to the previous frame is kept.
        frame->header.prevX = (frame->header.prevX & ~(QORWord)QOR_FRAME_TAG_MASK) | QOR_FRAME_TAG_NEW_CHUNK;
    }
    *slot = 0;
    // The top moves into the chunk that supplied the slot, so the next allocation continues there.
    // The frame header stays where it was.
    frame->header.topOfStack = slot + 1;
    frame->liveCount++;
    return (QORObjectCell*)slot;
}

QORObjectCell* QORjniCreateLocalRef(QORExecutionEnv* ee) { return QORjniAllocLocalRef(ee, ee); }

// Whether slot lies among the reference slots of frame, whose header lies in
// chunk: from the first slot up to its top of stack, following the chunks the
// slots continue into.
static bool frameHoldsSlot(QORJNIFrame* frame, QORStackChunk* chunk, const QORWord* slot) {
    // The frame's first chunk is searched from behind the header, later ones from their start. The
    // chunk holding the top bounds the search at the top, exclusive; a chunk before it counts to
    // its end, including words zeroed when the slots moved on.
    const QORWord* first = QORjniFrameSlots(frame);
    const QORWord* top = frame->header.topOfStack;
    for (QORStackChunk* c = chunk; c != nullptr; c = c->next) {
        const QORWord* lo = c == chunk ? first : QORstackChunkData(c);
        if (chunkHoldsTop(c, top) && top >= lo)
            return slot >= lo && slot < top;
        if (slot >= lo && slot < c->dataEnd)
            return true;
    }
    return false;
}

// The walk goes down through JNI frames until one holds the slot, so a reference made before
// PushLocalFrame can be deleted after it. It ends at the first frame of another kind, and a
// reference found nowhere is ignored.
void JNICALL QORjniDeleteLocalRef(JNIEnv* env, jobject ref) {
    if (ref == nullptr)
        return;
    QORExecutionEnv* ee = QORjniEE(env);
    QORWord* slot = (QORWord*)ref;
    QORFrameIterator it;
    QORstackFrameIterInit(&ee->javaStack, &it);
    QORJNIFrame* lastJNI = nullptr;
    for (QORFrame* f = it.frame; f != nullptr; f = QORstackFrameIterPrev(&it)) {
        if (f->type == QOR_FRAME_JNI) {
            QORJNIFrame* jf = (QORJNIFrame*)f;
            lastJNI = jf;
            // The walk's chunk may be newer than the top frame's own.
            QORStackChunk* chunk = it.chunk;
            // The frame's own chunk is found by its header address, because frameHoldsSlot must
            // start at the chunk that contains the header.
            while (chunk != nullptr && !((QORWord*)jf >= QORstackChunkData(chunk) && (QORWord*)jf < chunk->dataEnd))
                chunk = chunk->prev;
            if (chunk == nullptr || !frameHoldsSlot(jf, chunk, slot))
                continue;
            if ((*slot & 1) != 0)
                return; // already free
            *slot = (jf->freeList != 0 ? jf->freeList : 0) | 1;
            // The slot becomes the head of the list and is the next one reused; topOfStack does
            // not shrink. Deleting A and then B on an empty list leaves A holding 1 and B holding
            // A's address with bit 0 set.
            jf->freeList = (QORWord)slot;
            jf->liveCount--;
            return;
        }
        // lastJNI is the deepest JNI frame passed. A method there marks it as the native's own
        // frame, whose arguments may serve as references; a frame from PushLocalFrame has none.
        if ((f->type == QOR_FRAME_JAVA || f->type == QOR_FRAME_TRANSITION) && lastJNI != nullptr &&
            lastJNI->header.method != nullptr) {
            // The native's arguments are the top words of its caller's frame.
            const QORWord* end = f->topOfStack;
            // With argsSize 3 the arguments are the three words just below end. Deleting one
            // stores null in it and does not put it on a free list, because the word belongs to
            // the caller's operand stack.
            const QORWord* args = end - lastJNI->header.method->argsSize;
            if (slot >= args && slot < end) {
                int entered = QORjniEnterUnsafe(ee);
                *slot = 0;
                QORjniLeaveUnsafe(ee, entered);
            }
        }
        return;
    }
}

jint JNICALL QORjniEnsureLocalCapacity(JNIEnv* env, jint capacity) {
    if (capacity <= 0)
        return 0;
    QORExecutionEnv* ee = QORjniEE(env);
    QORStack* stack = &ee->javaStack;
    QORJNIFrame* frame = currentJNIFrame(stack);
    QORStackChunk* chunk = QORstackChunkOf(stack, (const QORWord*)frame);
    QOR_CHECK(chunk != nullptr);
    // The count starts at the frame itself, so it includes the header words, which are subtracted
    // below. Later chunks are added up to the current one.
    uint64_t words = (uint64_t)(chunk->dataEnd - (QORWord*)frame);
    for (QORStackChunk* c = chunk; c != stack->currentChunk && c->next != nullptr;) {
        c = c->next;
        words += (uint64_t)(c->dataEnd - QORstackChunkData(c));
    }
    // Slots on the free list count as room, since deleting lowered liveCount. With 40 words behind
    // the header and 10 live references 30 are free: a capacity of 25 succeeds at once, while 50
    // asks the stack for 20 more. A negative figure is treated as no room.
    int64_t freeWords = (int64_t)words - QOR_JNI_FRAME_WORDS - (int64_t)frame->liveCount;
    if (freeWords >= 0 && (uint64_t)capacity <= (uint64_t)freeWords)
        return 0;
    uint32_t need = (uint32_t)((int64_t)capacity - (freeWords > 0 ? freeWords : 0));
    int entered = QORjniEnterUnsafe(ee);
    QORWord* data = QORstackExpand(ee, stack, need, 1, 1);
    QORjniLeaveUnsafe(ee, entered);
    if (data == nullptr || ee->exceptionPending) {
        // Whatever the expansion left pending is cleared first, so the caller sees
        // OutOfMemoryError for any failure here.
        QORjniExceptionClear(env);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return -4;
    }
    return 0;
}

jint JNICALL QORjniPushLocalFrame(JNIEnv* env, jint capacity) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORStack* stack = &ee->javaStack;
    // A negative capacity counts as 0. The header's words are added to the request, so the frame
    // itself fits even when no references are asked for.
    uint32_t want = capacity > 0 ? (uint32_t)capacity : 0;
    if (!QORstackEnsureCapacity(ee, stack, want + QOR_JNI_FRAME_WORDS)) {
        QORjniExceptionClear(env);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return -4;
    }
    int entered = QORjniEnterUnsafe(ee);
    QORFrame* cur = stack->currentFrame;
    QORWord* start = cur->topOfStack;
    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    // The new frame sits directly on the current frame's top if that lies in the current chunk
    // with space for a header. Securing capacity may have switched chunks, in which case the old
    // top is outside and the frame starts in newly expanded space with the new-chunk tag.
    if (!(start >= stack->chunkStart && start <= stack->chunkEnd) ||
        (size_t)(stack->chunkEnd - start) < QOR_JNI_FRAME_WORDS) {
        start = QORstackExpand(ee, stack, QOR_JNI_FRAME_WORDS, 0, 0);
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }
    if (start == nullptr) {
        QORjniLeaveUnsafe(ee, entered);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return -4;
    }
    QORJNIFrame* frame = (QORJNIFrame*)start;
    frame->header.prevX = QORframeMakeLink(cur, tag);
    frame->header.type = QOR_FRAME_JNI;
    frame->header.flags = 0;
    frame->header.unused = 0;
    // The null method marks a pushed frame: QORjniPopLocalFrame accepts no other, and
    // QORjniDeleteLocalRef uses it to tell such a frame from a native's own.
    frame->header.method = nullptr;
    frame->header.topOfStack = QORjniFrameSlots(frame);
    frame->liveCount = 0;
    frame->freeList = 0;
    // The frame becomes current after its fields are filled in, and within the unsafe stretch, so
    // a stack scan cannot meet a half-built header.
    stack->currentFrame = &frame->header;
    QORjniLeaveUnsafe(ee, entered);
    return 0;
}

jobject JNICALL QORjniPopLocalFrame(JNIEnv* env, jobject result) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORStack* stack = &ee->javaStack;
    // Only a frame that PushLocalFrame pushed may go: it has no method and
    // lies above the stack's base frame. Popping a native method's own
    // frame (or the base) would take the caller's frame with it.
    QORFrame* top = stack->currentFrame;
    if (top == nullptr || top->type != QOR_FRAME_JNI || top->method != nullptr || QORframePrev(top) == nullptr)
        QORjniFatalError(env, "PopLocalFrame without a matching PushLocalFrame");
    if (result == nullptr) {
        QORframePop(stack);
        return nullptr;
    }
    // The result's object waits in a local root while the frame goes and the
    // new reference is made (making it may grow the stack, and so collect).
    QORStack* roots = &ee->localRootStack;
    int entered = QORjniEnterUnsafe(ee);
    QORLocalRootFrame* rootFrame = QORlocalRootPushFrame(ee, roots);
    QORjniLeaveUnsafe(ee, entered);
    QORObjectCell* root = rootFrame != nullptr ? QORlocalRootAlloc(ee, roots, rootFrame) : nullptr;
    if (root == nullptr)
        QORjniFatalError(env, QOR_JNI_MSG_LOCAL_REF_OVERFLOW);
    entered = QORjniEnterUnsafe(ee);
    // The object is fetched before the pop because result may be a slot of the very frame that
    // goes.
    root->ref = QORjniDeref(result);
    QORjniLeaveUnsafe(ee, entered);

    QORframePop(stack);
    // The new reference belongs to the frame below, which must be a JNI frame for
    // QORjniAllocLocalRef to accept it.
    if (stack->currentFrame == nullptr || stack->currentFrame->type != QOR_FRAME_JNI)
        QORjniFatalError(env, QOR_JNI_MSG_POP_NON_JNI);
    QORObjectCell* ref = QORjniAllocLocalRef(ee, ee);

    // Storing into the new reference and dropping the root share one unsafe stretch, so the object
    // is held by one or the other whenever a collection can run.
    entered = QORjniEnterUnsafe(ee);
    ref->ref = root->ref;
    QORlocalRootPopFrame(ee, roots);
    QORjniLeaveUnsafe(ee, entered);
    return ref->ref != 0 ? (jobject)ref : nullptr;
}

jobject JNICALL QORjniNewLocalRef(JNIEnv* env, jobject ref) {
    if (ref == nullptr)
        return nullptr;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // This first look keeps a null referent from taking a slot. The reference is read again after
    // the allocation, because a weak one may be cleared in between; the slot is then given back.
    QORWord referent = QORjniDeref(ref);
    QORjniLeaveUnsafe(ee, entered);
    if (referent == 0)
        return nullptr;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    entered = QORjniEnterUnsafe(ee);
    cell->ref = QORjniDeref(ref);
    QORjniLeaveUnsafe(ee, entered);
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

// ---- Global references ---------------------------------------------------------------------

static jobject newGlobal(JNIEnv* env, jobject ref, bool weak) {
    if (ref == nullptr)
        return nullptr;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    QORWord referent = QORjniDeref(ref);
    QORjniLeaveUnsafe(ee, entered);
    if (referent == 0)
        return nullptr;
    // Allocation happens outside the unsafe stretch, so the object's address is not carried across
    // it; just the null test is, and the referent is read again below.
    QORObjectCell* cell = weak ? QORweakGlobalRootAlloc(ee) : QORglobalRootAlloc(ee);
    if (cell == nullptr) {
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    entered = QORjniEnterUnsafe(ee);
    cell->ref = QORjniDeref(ref);
    QORjniLeaveUnsafe(ee, entered);
    if (cell->ref == 0) {
        // The referent was a weak one, cleared meanwhile.
        if (weak)
            QORweakGlobalRootFree(ee, cell);
        else
            QORglobalRootFree(ee, cell);
        return nullptr;
    }
    return (jobject)cell;
}

jobject JNICALL QORjniNewGlobalRef(JNIEnv* env, jobject ref) { return newGlobal(env, ref, false); }
jweak JNICALL QORjniNewWeakGlobalRef(JNIEnv* env, jobject ref) { return newGlobal(env, ref, true); }

// NULL is ignored. The cell goes back to the global roots, so a weak reference must go through
// QORjniDeleteWeakGlobalRef, which returns it to the weak ones.
void JNICALL QORjniDeleteGlobalRef(JNIEnv* env, jobject ref) {
    if (ref != nullptr)
        QORglobalRootFree(QORjniEE(env), (QORObjectCell*)ref);
}

void JNICALL QORjniDeleteWeakGlobalRef(JNIEnv* env, jweak ref) {
    if (ref != nullptr)
        QORweakGlobalRootFree(QORjniEE(env), (QORObjectCell*)ref);
}

// The objects are compared, not the cells, so two references in different slots to one object are
// the same. Both are read in one unsafe stretch, so a collection cannot fall between the reads.
jboolean JNICALL QORjniIsSameObject(JNIEnv* env, jobject a, jobject b) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    bool same = QORjniDeref(a) == QORjniDeref(b);
    QORjniLeaveUnsafe(ee, entered);
    return same ? JNI_TRUE : JNI_FALSE;
}

// ---- Exceptions -------------------------------------------------------------------------------

int QORjniIsThrowableClass(const QORClassBlock* cb) {
    // The superclass chain is searched by name for a class without a loader cell, so a class of
    // the same name from another loader does not match. Arrays and interfaces are passed over, but
    // the walk continues to their superclass. The buffer holds the 19 characters and the
    // terminator.
    static const char name[] = "java/lang/Throwable";
    char buf[sizeof name];
    for (; cb != nullptr; cb = QORclassSuper(cb)) {
        if (cb->loaderCell != nullptr || QORclassIsArray(cb) || QORclassIsInterface(cb))
            continue;
        if (QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, buf, sizeof buf) &&
            strcmp(buf, name) == 0)
            return 1;
    }
    return 0;
}

jint JNICALL QORjniThrow(JNIEnv* env, jthrowable obj) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    QORObjectHeader* o = (QORObjectHeader*)QORjniDeref(obj);
    // The test against the well-known class is preferred; the search by name stands in while that
    // class is null. A null or non-throwable object is fatal here and raises nothing.
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    bool ok = o != nullptr && (throwable != nullptr ? QORobjectIsInstanceOf(ee, o, throwable) != 0
                                                    : QORjniIsThrowableClass(QORobjectClass(o)) != 0);
    if (ok) {
        // The flags and the cell change together in one unsafe stretch, so a collection does not
        // find the exception marked pending with an old object in the cell.
        ee->throwing = 1;
        ee->pendingExceptionCell->ref = (QORWord)o;
        ee->exceptionPending = 1;
    }
    QORjniLeaveUnsafe(ee, entered);
    if (!ok)
        QORjniFatalError(env, QOR_JNI_MSG_THROW_NON_THROWABLE);
    return 0;
}

jthrowable JNICALL QORjniExceptionOccurred(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (!ee->exceptionPending || ee->pendingExceptionCell == nullptr)
        return nullptr;
    // The caller gets its own local reference, which keeps the throwable alive after
    // QORjniExceptionClear has emptied the pending cell. QORjniExceptionDescribe depends on this.
    return (jthrowable)QORjniNewLocalRef(env, (jobject)ee->pendingExceptionCell);
}

void JNICALL QORjniExceptionClear(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // Emptying the cell lets go of the throwable, provided nothing else refers to it. The flags
    // are reset even when there is no cell.
    if (ee->pendingExceptionCell != nullptr)
        ee->pendingExceptionCell->ref = 0;
    ee->throwing = 0;
    ee->exceptionPending = 0;
    ee->exceptionPendingHigh = 0;
    QORjniLeaveUnsafe(ee, entered);
}

jboolean JNICALL QORjniExceptionCheck(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    uint16_t both;
    // Two bytes are read at once from exceptionPendingHigh on, so one test finds both flags clear;
    // this counts on them lying side by side. memcpy avoids reading the bytes through a pointer of
    // another type. If just the high flag is set, the answer is still JNI_FALSE.
    memcpy(&both, &ee->exceptionPendingHigh, sizeof both);
    if (both == 0)
        return JNI_FALSE;
    return ee->exceptionPending ? JNI_TRUE : JNI_FALSE;
}

// Runs the exception's printStackTrace(); 1 when it could be called.
static int describeThroughJava(JNIEnv* env, jobject exception) {
    // The class reference is needed just for the method lookup and is deleted before
    // printStackTrace runs. A result of 1 means the call was made, not that it succeeded: the
    // caller also tests for a pending exception.
    jclass cls = QORjniGetObjectClass(env, exception);
    jmethodID print = QORjniGetMethodID(env, cls, "printStackTrace", "()V");
    QORjniDeleteLocalRef(env, cls);
    if (print == nullptr)
        return 0;
    QORjniCallVoidMethod(env, exception, print);
    return 1;
}

// Prints the exception with the VM's own stack-trace printer.
static void printBruteForce(QORExecutionEnv* ee, jobject exc) {
    int entered = QORjniEnterUnsafe(ee);
    // The exception is made pending again because the printer receives just ee and has no argument
    // for it. The caller clears it afterwards.
    ee->pendingExceptionCell->ref = (QORWord)QORjniDeref(exc);
    ee->exceptionPending = 1;
    QORjniLeaveUnsafe(ee, entered);
    QORprintExceptionStackTrace(ee);
}

void JNICALL QORjniExceptionDescribe(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (!ee->exceptionPending)
        return;
    if (QORjniEnsureLocalCapacity(env, 3) != 0)
        return;
    jobject exc = QORjniExceptionOccurred(env);
    // The exception is cleared before any Java code is called, since that code must not start with
    // one pending; exc keeps the object alive meanwhile. It is not made pending again on return,
    // so describing an exception also clears it.
    QORjniExceptionClear(env);
    if (exc == nullptr)
        return;
    // The fallback serves both a missing printStackTrace and one that threw. The new exception is
    // discarded and the original, still held in exc, is printed.
    if (!describeThroughJava(env, exc) || ee->exceptionPending) {
        QORconsolePrintf("QORjniExceptionDescribe failed: couldn't print stack trace.\n");
        QORconsolePrintf("Using brute force method to print stack trace.\n");
        QORjniExceptionClear(env);
        printBruteForce(ee, exc);
        QORjniExceptionClear(env);
    }
    QORjniDeleteLocalRef(env, exc);
}

jint JNICALL QORjniThrowNew(JNIEnv* env, jclass clazz, const char* msg) {
    // Room is secured for the two references made here, the message string and the exception
    // object.
    if (QORjniEnsureLocalCapacity(env, 2) != 0)
        return -4;
    jmethodID ctor = QORjniGetMethodID(env, clazz, "<init>", "(Ljava/lang/String;)V");
    if (ctor == nullptr)
        return -1;
    jstring text = nullptr;
    // A null msg is passed to the constructor as a null string. If making the string fails, that
    // failure's exception stays pending and -1 is returned.
    if (msg != nullptr && (text = QORjniNewStringUTF(env, msg)) == nullptr)
        return -1;
    jobject exc = QORjniNewObject(env, clazz, ctor, text);
    jint result = exc != nullptr ? QORjniThrow(env, (jthrowable)exc) : -1;
    // Both references are deleted without a test because QORjniDeleteLocalRef ignores NULL, which
    // text is without a message and exc is after a failed construction.
    QORjniDeleteLocalRef(env, text);
    QORjniDeleteLocalRef(env, exc);
    return result;
}

// ---- Invocation interface -----------------------------------------------------------------------------
// GetEnv belongs to the execution environments (runtime/ee.h). The thread
// operations belong to VM creation and thread attach, above this layer: VM
// creation hands out a copy of this table with them filled in
// (QORjavaInstallInvokeInterface, launcher/javastart.h).

const struct JNIInvokeInterface_ QORjniInvokeInterface = {
    nullptr, nullptr, nullptr,
    nullptr,
    nullptr,
    nullptr,
    QORjniGetEnv,
    nullptr,
};

// ---- The function table ----------------------------------------------------------------------------------

#define QOR_CALL_SLOTS_(Prefix, Name) Prefix##Name##Method, Prefix##Name##MethodV, Prefix##Name##MethodA,
// Each type fills three entries: variadic, va_list and jvalue array, in that order. Ten types with
// Void make 30 entries, which is why the first family spans 34 to 63. The order of types is part
// of the table's layout.
#define QOR_CALL_FAMILY_(Prefix)                                                                      \
    QOR_CALL_SLOTS_(Prefix, Object) QOR_CALL_SLOTS_(Prefix, Boolean) QOR_CALL_SLOTS_(Prefix, Byte)    \
    QOR_CALL_SLOTS_(Prefix, Char) QOR_CALL_SLOTS_(Prefix, Short) QOR_CALL_SLOTS_(Prefix, Int)         \
    QOR_CALL_SLOTS_(Prefix, Long) QOR_CALL_SLOTS_(Prefix, Float) QOR_CALL_SLOTS_(Prefix, Double)      \
    QOR_CALL_SLOTS_(Prefix, Void)
// There are nine entries, as fields have no Void form. The first parameter is the name's prefix
// and the second its ending, so the setters use this macro too, with QORjniSet as the prefix.
#define QOR_FIELD_SLOTS_(Get, Set)                                                                       \
    Get##Object##Set, Get##Boolean##Set, Get##Byte##Set, Get##Char##Set, Get##Short##Set, Get##Int##Set, \
        Get##Long##Set, Get##Float##Set, Get##Double##Set,
// The eight primitive types are listed without Object, whose array functions have slots of their
// own. The trailing comma lets expansions follow one another in the table.
#define QOR_ARRAY_SLOTS_(Pre, Post)                                                                        \
    Pre##Boolean##Post, Pre##Byte##Post, Pre##Char##Post, Pre##Short##Post, Pre##Int##Post, Pre##Long##Post, \
        Pre##Float##Post, Pre##Double##Post,

// Compiled native code calls through a slot's position, so an entry's place is its contract:
// inserting, dropping or swapping one sends callers to the wrong function. The first four slots
// are reserved and null. The numbers beside the entries let a shift be spotted, for instance 175
// to 182 for the eight New array functions.
const struct JNINativeInterface_ QORjniFunctionTable = {
    nullptr, nullptr, nullptr, nullptr,
    QORjniGetVersion,                       // 4
    QORjniDefineClass,
    QORjniFindClass,
    QORjniFromReflectedMethod,
    QORjniFromReflectedField,
    QORjniToReflectedMethod,
    QORjniGetSuperclass,                    // 10
    QORjniIsAssignableFrom,
    QORjniToReflectedField,
    QORjniThrow,
    QORjniThrowNew,
    QORjniExceptionOccurred,                // 15
    QORjniExceptionDescribe,
    QORjniExceptionClear,
    QORjniFatalError,
    QORjniPushLocalFrame,
    QORjniPopLocalFrame,                    // 20
    QORjniNewGlobalRef,
    QORjniDeleteGlobalRef,
    QORjniDeleteLocalRef,
    QORjniIsSameObject,
    QORjniNewLocalRef,                      // 25
    QORjniEnsureLocalCapacity,
    QORjniAllocObject,
    QORjniNewObject,
    QORjniNewObjectV,
    QORjniNewObjectA,                       // 30
    QORjniGetObjectClass,
    QORjniIsInstanceOf,
    QORjniGetMethodID,
    QOR_CALL_FAMILY_(QORjniCall)             // 34 to 63
    QOR_CALL_FAMILY_(QORjniCallNonvirtual) // 64 to 93
    QORjniGetFieldID,                       // 94
    QOR_FIELD_SLOTS_(QORjniGet, Field)      // 95 to 103
    QOR_FIELD_SLOTS_(QORjniSet, Field)      // 104 to 112
    QORjniGetStaticMethodID,                // 113
    QOR_CALL_FAMILY_(QORjniCallStatic)     // 114 to 143
    QORjniGetStaticFieldID,                 // 144
    QOR_FIELD_SLOTS_(QORjniGetStatic, Field) // 145 to 153
    QOR_FIELD_SLOTS_(QORjniSetStatic, Field) // 154 to 162
    QORjniNewString,                        // 163
    QORjniGetStringLength,
    QORjniGetStringChars,
    QORjniReleaseStringChars,
    QORjniNewStringUTF,
    QORjniGetStringUTFLength,
    QORjniGetStringUTFChars,
    QORjniReleaseStringUTFChars,            // 170
    QORjniGetArrayLength,
    QORjniNewObjectArray,
    QORjniGetObjectArrayElement,
    QORjniSetObjectArrayElement,
    QOR_ARRAY_SLOTS_(QORjniNew, Array)          // 175 to 182
    QOR_ARRAY_SLOTS_(QORjniGet, ArrayElements)  // 183 to 190
    QOR_ARRAY_SLOTS_(QORjniRelease, ArrayElements) // 191 to 198
    QOR_ARRAY_SLOTS_(QORjniGet, ArrayRegion)    // 199 to 206
    QOR_ARRAY_SLOTS_(QORjniSet, ArrayRegion)    // 207 to 214
    QORjniRegisterNatives,                  // 215
    QORjniUnregisterNatives,
    QORjniMonitorEnter,
    QORjniMonitorExit,
    QORjniGetJavaVM,
    QORjniGetStringRegion,                  // 220
    QORjniGetStringUTFRegion,
    QORjniGetPrimitiveArrayCritical,
    QORjniReleasePrimitiveArrayCritical,
    QORjniGetStringChars,                   // 224 GetStringCritical
    QORjniReleaseStringChars,               // 225 ReleaseStringCritical
    QORjniNewWeakGlobalRef,
    QORjniDeleteWeakGlobalRef,
    QORjniExceptionCheck,
    QORjniNewDirectByteBuffer,
    QORjniGetDirectBufferAddress,           // 230
    QORjniGetDirectBufferCapacity,
};
