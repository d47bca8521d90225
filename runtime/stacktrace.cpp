// stacktrace.cpp: recording backtraces into Throwables, turning them into
// StackTraceElement objects and printing them.
#include "runtime/stacktrace.h"

#include "runtime/allocator.h"
#include "runtime/classblock.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/heapstate.h"
#include "runtime/imagesyms.h"
#include "runtime/object.h"
#include "runtime/roots.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/wellknown.h"

#include <cstdlib>
#include <cstring>

// Whether a frame stands for a method activation that a backtrace records:
// interpreted frames and the frames of native methods, not artificial ones.
static bool recordable(const QORFrame* f) {
    // The method is tested first, since a stack's initial frame has none. An artificial frame may
    // carry a method but is still no activation of it.
    if (f->method == nullptr || (f->flags & QOR_FRAME_FLAG_ARTIFICIAL))
        return false;
    // The check stands before the type test so that a compiled frame with a method is reported
    // here instead of silently dropping out of the trace.
    QOR_CHECK_MSG(f->type != QOR_FRAME_COMPILED, "compiled frames are not recorded in this build");
    return f->type == QOR_FRAME_JAVA || f->type == QOR_FRAME_JNI;
}

// Whether a leading frame is skipped: Throwable.fillInStackTrace, or a
// constructor of Throwable or one of its subclasses.
static bool skippedAtTop(QORExecutionEnv* ee, const QORFrame* f) {
    // The method is used without a null test, so a frame must have passed recordable() before it
    // comes here.
    QORMethodBlock* mb = f->method;
    if (mb == *QORglobalsWellKnownSlot(QOR_WK_throwableFillInStackTrace))
        return true;
    // Only the upper half of the member ID, the name, is compared. The signature half is ignored,
    // so constructors with whatever parameters match.
    if (QORmethodNameID(mb) != (uint16_t)(QORglobals.initMemberID >> 16))
        return false;
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    // A constructor alone is not enough: when the Throwable class is not available, or the class
    // is not derived from it, the frame is kept in the trace.
    return throwable != nullptr && QORclassIsSubclassOf(ee, QORmethodGetClassBlock(mb), throwable);
}

// The first frame to record (walking towards older frames), or NULL.
static QORFrame* firstRecorded(QORExecutionEnv* ee) {
    // Skipping ends at the first recordable frame that is not skipped. With fillInStackTrace, an
    // exception's constructor, foo and bar on the stack, newest first, foo is returned. An
    // exception constructor older than foo is then recorded like another method.
    for (QORFrame* f = ee->javaStack.currentFrame; f; f = QORframePrev(f)) {
        if (recordable(f) && !skippedAtTop(ee, f))
            return f;
    }
    // With no frame to record the caller counts zero entries and still stores a backtrace, one of
    // length 2.
    return nullptr;
}

// The method's index in its class's method array: run number x 256 plus
// its position in the run.
static uint32_t methodIndex(const QORMethodBlock* mb) {
    // Methods lie in runs, each preceded by one header word. Stepping back runIndex methods
    // reaches the run's first method, and one word further back its header. That header's distance
    // from the start of the array, divided by the bytes per run, is the run number. Position 3 in
    // run 2 gives 2 x 256 + 3 = 515.
    const QORClassBlock* cb = QORmethodGetClassBlock(mb);
    const uint8_t* runWord = (const uint8_t*)(mb - mb->runIndex) - sizeof(QORWord);
    size_t run = (size_t)(runWord - (const uint8_t*)cb->methods) / QORmethodRunBytes;
    return (uint32_t)(run * QOR_RUN_LENGTH + mb->runIndex);
}

// Reference stores into the Throwable and its backtrace go through here, so that the barrier sees
// the slot before its value changes. The int codes are no references and are stored directly.
static void storeReference(QORWord* slot, QORWord value) {
    QORgcWriteBarrier(slot);
    *slot = value;
}

// The backtrace is an Object array: element 0 holds an int array of codes, element 1 a boolean
// array of compiled flags, and from element 2 on there is one Class object per frame, newest
// first. It is built in two walks, one to count and one to fill, because the arrays need their
// length beforehand. readEntry decodes the same layout, so both must change together.
void QORgcUnsafeFillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORClassBlock* objectArray = QORclassWellKnownClass(QOR_WKC_OBJECT_ARRAY);
    QORClassBlock* intArray = QORclassWellKnownClass(QOR_WKC_INT_ARRAY);
    QORClassBlock* booleanArray = QORclassWellKnownClass(QOR_WKC_BOOLEAN_ARRAY);
    // This raw pointer serves only the checks below. Later steps read throwableCell again, because
    // a collection may move the object.
    QORObjectHeader* t = (QORObjectHeader*)throwableCell->ref;
    // Without the array classes (an executable without the class image) and
    // for objects without a Throwable's fields there is nowhere to record.
    if (!t || !objectArray || !intArray || !booleanArray ||
        QORobjectClass(t)->instanceSize <= QOR_FIELD_java_lang_Throwable_backtrace * sizeof(QORWord))
        return;

    // The walk touches only this thread's own frames and no objects, so it can run GC-safe and a
    // collection need not wait for it.
    QORcsBecomeGCSafe(ee);
    QORFrame* first = firstRecorded(ee);
    int32_t n = 0;
    // Only frames from first onwards count, and the top-of-stack skipping is not applied again.
    // The filling loop below uses the same test, so both walks find the same n.
    for (QORFrame* f = first; f; f = QORframePrev(f)) {
        if (recordable(f))
            n++;
    }
    QORcsBecomeGCUnsafe(ee);

    QORWord* backtraceSlot = (QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace;
    // The old backtrace is dropped before allocating. A failure therefore leaves the Throwable
    // with no trace rather than with one from an earlier fill.
    storeReference(backtraceSlot, 0);
    // The two extra elements hold the codes and flags arrays: three frames need a length of 5.
    QORArrayObject* bt = QORallocator.newBasicArray(ee, QOR_BASIC_CLASS, objectArray, n + 2);
    if (!bt) {
        QORthrowPreallocatedOutOfMemoryError(ee);
        return;
    }
    // The allocation may have moved the Throwable, so the slot's address is computed anew. Storing
    // bt at once makes it reachable through the Throwable while the next arrays are allocated.
    backtraceSlot = (QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace;
    storeReference(backtraceSlot, (QORWord)bt);
    QORArrayObject* codes = QORallocator.newBasicArray(ee, QOR_BASIC_INT, intArray, n);
    // bt may have moved as well and is read back from the Throwable. The codes array is then hung
    // into it before the third allocation, for the same reason.
    bt = (QORArrayObject*)*((QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace);
    if (codes)
        storeReference((QORWord*)QORarrayElements(bt), (QORWord)codes);
    // This is the last allocation, so the result can stay a raw pointer until it is stored in
    // element 1.
    QORArrayObject* compiled = codes ? QORallocator.newBasicArray(ee, QOR_BASIC_BOOLEAN, booleanArray, n) : nullptr;
    backtraceSlot = (QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace;
    bt = (QORArrayObject*)*backtraceSlot;
    if (!codes || !compiled) {
        // A half-built backtrace is taken off again, so after a failure the Throwable counts as
        // having no entries.
        storeReference(backtraceSlot, 0);
        QORthrowPreallocatedOutOfMemoryError(ee);
        return;
    }
    // Nothing is allocated from here to the end and the thread stays GC-unsafe, so these raw
    // element pointers remain valid. codes is read from element 0 because the last allocation may
    // have moved it.
    QORWord* parts = (QORWord*)QORarrayElements(bt);
    codes = (QORArrayObject*)parts[0];
    storeReference(&parts[1], (QORWord)compiled);
    int32_t* codeElems = (int32_t*)QORarrayElements(codes);
    int32_t j = 0;
    for (QORFrame* f = first; f && j < n; f = QORframePrev(f)) {
        if (!recordable(f))
            continue;
        uint32_t kind = f->type == QOR_FRAME_JNI ? QOR_BACKTRACE_NATIVE : QOR_BACKTRACE_JAVA;
        // The kind occupies the upper 16 bits and the method index the lower 16, which is how
        // readEntry takes them apart.
        codeElems[j] = (int32_t)(kind | methodIndex(f->method));
        QORClassBlock* cb = QORmethodGetClassBlock(f->method);
        // The class is recorded through its Class object, from which readEntry finds the class
        // block again. A class without one leaves a null element, which later reads as an entry
        // without a method.
        QORWord classObject = cb->classObjectCell ? cb->classObjectCell->ref : 0;
        storeReference(&parts[2 + j], classObject);
        j++;
    }
}

void QORfillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    // The caller may be GC-safe or GC-unsafe: its state is remembered here and restored
    // afterwards.
    bool wasSafe = QORcsEnterUnsafe(ee);
    QORgcUnsafeFillInStackTrace(ee, throwableCell);
    QORcsLeaveUnsafe(ee, wasSafe);
}

int32_t QORthrowableGetStackTraceDepth(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    // A null handle and a handle to null are treated alike: 0 is returned with a
    // NullPointerException pending.
    if (!throwableCell || throwableCell->ref == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return 0;
    }
    QORcsBecomeGCUnsafe(ee);
    QORWord bt = *((QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace);
    // The two leading elements are not frames, so a length of 5 means depth 3. A Throwable without
    // a backtrace has depth 0 and raises nothing.
    int32_t n = bt ? QORarrayLength((QORArrayObject*)bt) - 2 : 0;
    QORcsBecomeGCSafe(ee);
    return n;
}

int32_t QORthrowableGetStackTraceDepthFromEnv(JNIEnv* env, jobject throwable) {
    // A JNI reference is the address of a root cell, so the jobject can be passed on as a cell
    // without conversion.
    return QORthrowableGetStackTraceDepth(QORthreadEEFromEnv(env), (QORObjectCell*)throwable);
}

void QORfillInStackTraceFromEnv(JNIEnv* env, jobject throwable) {
    QORfillInStackTrace(QORthreadEEFromEnv(env), (QORObjectCell*)throwable);
}

// ---- Reading entries ------------------------------------------------------------------

// One backtrace entry as plain values (no object references).
struct BacktraceEntry {
    QORMethodBlock* method; // NULL when the entry has no class or a bad index
    int32_t lineNumber;     // -1 Java method, -2 native method
    int32_t compiled;
};

// The Throwable's backtrace array, or NULL. Caller GC-unsafe.
static QORArrayObject* backtraceOf(QORObjectHeader* throwable) {
    // instanceSize is in bytes and the field constant is a word index, hence the multiplication.
    // An object too small to hold the field yields NULL instead of a read past its end.
    if (throwable == nullptr ||
        QORobjectClass(throwable)->instanceSize <= QOR_FIELD_java_lang_Throwable_backtrace * sizeof(QORWord))
        return nullptr;
    return (QORArrayObject*)((QORWord*)throwable)[QOR_FIELD_java_lang_Throwable_backtrace];
}

static int32_t entryCount(QORArrayObject* bt) {
    int32_t n = bt != nullptr ? QORarrayLength(bt) - 2 : 0;
    // An array shorter than the two leading elements counts as empty rather than as a negative
    // number of entries.
    return n < 0 ? 0 : n;
}

// Entry i (0 <= i < entryCount) of a backtrace. Caller GC-unsafe.
static BacktraceEntry readEntry(QORExecutionEnv* ee, QORArrayObject* bt, int32_t i) {
    // These defaults are also the answer for an incomplete entry: no method, line -1, not
    // compiled.
    BacktraceEntry e = {nullptr, -1, 0};
    QORWord* parts = (QORWord*)QORarrayElements(bt);
    QORArrayObject* codes = (QORArrayObject*)parts[0];
    QORArrayObject* flags = (QORArrayObject*)parts[1];
    QORObjectHeader* cls = (QORObjectHeader*)parts[2 + i];
    if (codes == nullptr || flags == nullptr || cls == nullptr)
        return e;
    uint32_t code = (uint32_t)((int32_t*)QORarrayElements(codes))[i];
    // The cast through int16_t restores the sign. Code 0xFFFE0203 gives line -2, a native method,
    // and index 0x203 = 515.
    e.lineNumber = (int32_t)(int16_t)(code >> 16);
    e.compiled = ((uint8_t*)QORarrayElements(flags))[i] != 0;
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, cls);
    uint32_t index = code & 0xFFFFu;
    // The index is checked against the class before use, so a code that does not fit leaves method
    // NULL.
    if (cb != nullptr && index < cb->methodCount)
        e.method = QORclassMethodAt(cb, index);
    return e;
}

// ---- Local roots ------------------------------------------------------------------
// The temporaries of this file live in a local-root frame of its own; the
// JNI functions are called through the thread's function table, so that an
// executable without the JNI layer still links the recording code.

// Pushes a local-root frame; NULL (StackOverflowError pending) when the
// stack cannot grow. Caller GC-safe.
static QORLocalRootFrame* pushRoots(QORExecutionEnv* ee) {
    // The push runs GC-unsafe, while the callers here are GC-safe, so the switch is made around
    // it. Each successful push needs one popRoots on every way out.
    QORcsBecomeGCUnsafe(ee);
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
    return frame;
}

static void popRoots(QORExecutionEnv* ee) {
    QORcsBecomeGCUnsafe(ee);
    // This removes the top frame, so it must be the one pushed last. Cells taken from it must not
    // be used afterwards.
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
}

static QORObjectCell* newRoot(QORExecutionEnv* ee, QORLocalRootFrame* frame) {
    return QORlocalRootAlloc(ee, &ee->localRootStack, frame);
}

// ---- Stack trace elements ------------------------------------------------------------

static void storeField(QORObjectCell* objCell, uint32_t slot, QORWord value) {
    // The field's address is computed from the cell on each call, so no object pointer is carried
    // from one store to the next. The caller must be GC-unsafe.
    QORWord* field = (QORWord*)objCell->ref + slot;
    QORgcWriteBarrier(field);
    *field = value;
}

// Fills *cell with a StackTraceElement for the entry; 0 with the failure
// pending. Caller GC-safe, in a local-root frame.
static int makeElement(QORExecutionEnv* ee, QORLocalRootFrame* frame, const BacktraceEntry* e,
                       QORObjectCell* cell) {
    QORClassBlock* steClass = (QORClassBlock*)&java_lang_StackTraceElement_Classblock;
    if (steClass == nullptr) {
        QORthrowNoClassDefFoundError(ee, "java/lang/StackTraceElement");
        return 0;
    }
    // Both strings need roots because creating the second string, and later the element, may run a
    // collection.
    QORObjectCell* classString = newRoot(ee, frame);
    QORObjectCell* methodString = newRoot(ee, frame);
    if (classString == nullptr || methodString == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    // The names first (class and method blocks do not move), then the element.
    if (e->method != nullptr) {
        char className[QOR_BACKTRACE_TEXT_SIZE];
        char methodName[QOR_BACKTRACE_TEXT_SIZE];
        QORClassBlock* cb = QORmethodGetClassBlock(e->method);
        QORclassNameToDottedCString((QORClassTypeID)cb->classTypeID, className, sizeof className);
        (void)QORtypeidMethodNameToCString(e->method->memberID, methodName, sizeof methodName);
        QORnewStringUTF(ee, classString, className);
        // The second string is created only if the first succeeded, so no allocation is attempted
        // with a failure already pending.
        if (classString->ref != 0)
            QORnewStringUTF(ee, methodString, methodName);
        if (classString->ref == 0 || methodString->ref == 0) {
            // An exception already pending describes the failure better and is kept. Only a silent
            // failure becomes OutOfMemoryError.
            if (!QORexceptionIsPending(ee))
                QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
    }
    // The new object is known only by a raw pointer until it is in cell, so no collection may come
    // between allocating and storing it.
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* ste = QORallocator.newInstance(ee, steClass);
    if (ste != nullptr) {
        cell->ref = (QORWord)ste;
        storeField(cell, QOR_FIELD_java_lang_StackTraceElement_declaringClass, classString->ref);
        storeField(cell, QOR_FIELD_java_lang_StackTraceElement_methodName, methodString->ref);
        // A backtrace entry carries no source file, so the file name is null in every element made
        // here.
        storeField(cell, QOR_FIELD_java_lang_StackTraceElement_fileName, 0);
        *(int32_t*)((QORWord*)cell->ref + QOR_FIELD_java_lang_StackTraceElement_lineNumber) = e->lineNumber;
        *(uint8_t*)((QORWord*)cell->ref + QOR_FIELD_java_lang_StackTraceElement_compiled) = (uint8_t)e->compiled;
    }
    QORcsBecomeGCSafe(ee);
    // ste is only compared with null now that the thread is GC-safe. The object itself is reached
    // through cell.
    if (ste == nullptr) {
        if (!QORexceptionIsPending(ee))
            QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    return 1;
}

QORObjectCell* QORthrowableGetStackTraceElement(QORExecutionEnv* ee, QORObjectCell* throwableCell, int32_t index) {
    if (throwableCell == nullptr || throwableCell->ref == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return nullptr;
    }
    // The entry is copied out as plain values while GC-unsafe. The calls below may then allocate
    // without leaving a stale array pointer in use.
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* bt = backtraceOf((QORObjectHeader*)throwableCell->ref);
    int32_t n = entryCount(bt);
    BacktraceEntry e = {nullptr, -1, 0};
    if (bt != nullptr && index >= 0 && index < n)
        e = readEntry(ee, bt, index);
    QORcsBecomeGCSafe(ee);
    // A missing backtrace gives NULL without an exception, whereas a bad index in an existing one
    // raises ArrayIndexOutOfBoundsException. Callers must tell the two apart by the pending
    // exception.
    if (bt == nullptr)
        return nullptr;
    if (index < 0 || index >= n) {
        QORthrowArrayIndexOutOfBoundsException(ee, "%d", (int)index);
        return nullptr;
    }
    QORLocalRootFrame* frame = pushRoots(ee);
    if (frame == nullptr)
        return nullptr;
    QORObjectCell* cell = newRoot(ee, frame);
    QORObjectCell* result = nullptr;
    if (cell == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
    } else if (makeElement(ee, frame, &e, cell)) {
        JNIEnv* env = &ee->jniEnv;
        // The reference has to be taken before popRoots, because cell goes away with the frame.
        result = (QORObjectCell*)(*env)->NewLocalRef(env, (jobject)cell);
    }
    popRoots(ee);
    return result;
}

jobject QORthrowableGetStackTraceElementFromEnv(JNIEnv* env, jobject throwable, jint index) {
    return (jobject)QORthrowableGetStackTraceElement(QORthreadEEFromEnv(env), (QORObjectCell*)throwable, index);
}

// ---- Printing -------------------------------------------------------------------------

// The println(String) method of the stream's class, or NULL (exception cleared).
static jmethodID printlnOf(JNIEnv* env, jobject stream) {
    jclass cls = (*env)->GetObjectClass(env, stream);
    if (cls == nullptr) {
        (*env)->ExceptionClear(env);
        return nullptr;
    }
    // The method is looked up in the stream's own class, inherited methods included, so whatever
    // class has println(String) will do, a PrintWriter as well as a PrintStream.
    jmethodID println = (*env)->GetMethodID(env, cls, "println", "(Ljava/lang/String;)V");
    (*env)->DeleteLocalRef(env, cls);
    // A failed lookup leaves an exception pending. It is cleared because the caller simply prints
    // nothing.
    if (println == nullptr)
        (*env)->ExceptionClear(env);
    return println;
}

void QORthrowablePrintBacktrace(QORExecutionEnv* ee, QORObjectCell* throwableCell, QORObjectCell* printStreamCell) {
    if (throwableCell == nullptr || throwableCell->ref == 0)
        return;
    JNIEnv* env = &ee->jniEnv;
    // Without a stream, be it a null handle or a handle to null, the lines go to the console, and
    // neither println nor a root is needed.
    jobject stream = printStreamCell != nullptr && printStreamCell->ref != 0 ? (jobject)printStreamCell : nullptr;
    jmethodID println = nullptr;
    QORLocalRootFrame* frame = nullptr;
    QORObjectCell* line = nullptr;
    if (stream != nullptr) {
        if ((println = printlnOf(env, stream)) == nullptr)
            return;
        // The root holds the text of the current line as a String and is reused for each one. If
        // it cannot be had, nothing is printed and the exception is discarded.
        if ((frame = pushRoots(ee)) == nullptr || (line = newRoot(ee, frame)) == nullptr) {
            QORexceptionClear(ee);
            if (frame != nullptr)
                popRoots(ee);
            return;
        }
    }
    for (int32_t i = 0;; i++) {
        // The entry is read afresh each time: println may run a collection.
        QORcsBecomeGCUnsafe(ee);
        QORArrayObject* bt = backtraceOf((QORObjectHeader*)throwableCell->ref);
        bool more = i < entryCount(bt);
        BacktraceEntry e = {nullptr, -1, 0};
        if (more)
            e = readEntry(ee, bt, i);
        QORcsBecomeGCSafe(ee);
        // An entry without a method ends the output, even when further entries follow it.
        if (!more || e.method == nullptr)
            break;
        char text[QOR_BACKTRACE_TEXT_SIZE];
        strcpy(text, "\tat ");
        size_t used = strlen(text);
        // The text is written after the four-character prefix. The last argument marks the end of
        // the buffer, not the space left.
        QORmethodPCToString(nullptr, e.method, 0, e.compiled, text + used, text + sizeof text);
        if (stream == nullptr) {
            QORconsolePrintf("%s\n", text);
            continue;
        }
        QORnewStringUTF(ee, line, text);
        if (line->ref == 0) {
            // Running out of memory for a line cuts the trace short without leaving an exception
            // behind.
            QORexceptionClear(ee);
            break;
        }
        (*env)->CallVoidMethod(env, stream, println, (jobject)line);
        // An exception thrown by println itself stays pending for the caller, unlike the failures
        // above.
        if (QORexceptionIsPending(ee))
            break;
    }
    if (frame != nullptr)
        popRoots(ee);
}

void QORthrowablePrintBacktraceFromEnv(JNIEnv* env, jobject throwable, jobject printStream) {
    QORthrowablePrintBacktrace(QORthreadEEFromEnv(env), (QORObjectCell*)throwable, (QORObjectCell*)printStream);
}

// Prints the class of the object in cell with fmt (one %C). GC-safe caller.
static void printClassOf(QORExecutionEnv* ee, const char* fmt, QORObjectCell* cell) {
    QORcsBecomeGCUnsafe(ee);
    // The class is read while the object cannot move. The class block stays where it is, so it can
    // be printed after the thread is GC-safe again.
    QORClassBlock* cb = cell->ref != 0 ? QORobjectClass((QORObjectHeader*)cell->ref) : nullptr;
    QORcsBecomeGCSafe(ee);
    QORconsolePrintf(fmt, cb);
}

// The detail message line and the backtrace of the Throwable in cell;
// message is a scratch root (NULL: the message is left out).
static void printMessageAndBacktrace(QORExecutionEnv* ee, QORObjectCell* cell, QORObjectCell* message) {
    JNIEnv* env = &ee->jniEnv;
    if (message != nullptr) {
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* t = (QORObjectHeader*)cell->ref;
        // The scratch root still holds the previous Throwable's message, so it is emptied before
        // the size check can leave it unset.
        message->ref = 0;
        if (QORobjectClass(t)->instanceSize > QOR_FIELD_java_lang_Throwable_detailMessage * sizeof(QORWord))
            message->ref = ((QORWord*)t)[QOR_FIELD_java_lang_Throwable_detailMessage];
        QORcsBecomeGCSafe(ee);
    }
    if (message != nullptr && message->ref != 0) {
        const char* utf = (*env)->GetStringUTFChars(env, (jstring)message, nullptr);
        if (utf != nullptr) {
            QORconsolePrintf("%s", utf);
            (*env)->ReleaseStringUTFChars(env, (jstring)message, utf);
        } else {
            // If the text cannot be had, the message is dropped and the trace still follows.
            QORexceptionClear(ee);
        }
    }
    // This ends the line that printClassOf began with the class name, whether or not a message was
    // added.
    QORconsolePrintf("\n");
    QORthrowablePrintBacktrace(ee, cell, nullptr);
}

// Whether the object in cell is one of the n objects in printed[].
static bool alreadyPrinted(QORExecutionEnv* ee, QORObjectCell* printed, int32_t n, QORObjectCell* cell) {
    QORcsBecomeGCUnsafe(ee);
    bool seen = false;
    // Objects are compared by identity, and GC-unsafe, so that none moves between the reading of
    // the two references. With n = 0 the answer is false.
    for (int32_t i = 0; i < n && !seen; i++)
        seen = printed[i].ref == cell->ref;
    QORcsBecomeGCSafe(ee);
    return seen;
}

// The pending exception is set aside, its cause chain is printed to the console, and it is made
// pending again at the end. The Java methods called on the way thus run without an exception
// pending, while the caller finds the same one as before.
void QORprintExceptionStackTrace(QORExecutionEnv* ee) {
    if (!QORexceptionIsPending(ee) || ee->pendingExceptionCell == nullptr)
        return;
    JNIEnv* env = &ee->jniEnv;
    QORObjectCell* saved = QORglobalRootAlloc(ee);
    QORObjectCell* current = QORglobalRootAlloc(ee);
    printClassOf(ee, "%C: ", ee->pendingExceptionCell);
    if (saved == nullptr || current == nullptr) {
        // On this path the exception has not been cleared yet, so it simply remains pending.
        QORconsolePrintf("backtrace not available\n");
        if (saved != nullptr)
            QORglobalRootFree(ee, saved);
        if (current != nullptr)
            QORglobalRootFree(ee, current);
        return;
    }
    QORcsBecomeGCUnsafe(ee);
    // saved keeps the original exception for the end, while current moves along the cause chain.
    saved->ref = ee->pendingExceptionCell->ref;
    current->ref = saved->ref;
    QORcsBecomeGCSafe(ee);
    // JNI calls such as those below must not be made with an exception pending, and the tests
    // after getCause would mistake the old one for a new failure.
    QORexceptionClear(ee);

    // Every Throwable printed so far is kept in a local root, so that a cause
    // chain that comes back to one of them ends there. Without the roots only
    // the count bounds the chain.
    QORLocalRootFrame* frame = pushRoots(ee);
    // The message root is taken first, so if roots run short the detail message survives and only
    // the detection of cycles is lost.
    QORObjectCell* message = frame != nullptr ? newRoot(ee, frame) : nullptr;
    QORObjectCell* printed = message != nullptr ? newRoot(ee, frame) : nullptr;
    int32_t capacity = printed != nullptr ? 1 : 0;
    while (capacity > 0 && capacity <= (int32_t)QOR_BACKTRACE_MAX_CAUSES) {
        // Cells of one frame are consecutive words.
        QORObjectCell* next = newRoot(ee, frame);
        // printed is used as an array, so growth stops at the first cell that does not adjoin the
        // last, or at NULL. With a maximum of 3 causes the loop ends at capacity 4: the first
        // Throwable and its three causes.
        if (next != printed + capacity)
            break;
        capacity++;
    }
    // Failures to get roots only reduce what is printed, so their exceptions are dropped here.
    QORexceptionClear(ee);
    int32_t nPrinted = 0;
    jmethodID getCause = nullptr;
    for (int32_t causes = 0;; causes++) {
        if (nPrinted < capacity) {
            QORcsBecomeGCUnsafe(ee);
            printed[nPrinted++].ref = current->ref;
            QORcsBecomeGCSafe(ee);
        }
        printMessageAndBacktrace(ee, current, message);
        // The limit is tested after printing, so the last permitted cause still appears but is not
        // asked for its own cause.
        if (causes == (int32_t)QOR_BACKTRACE_MAX_CAUSES)
            break;
        if (getCause == nullptr) {
            jclass throwable = (*env)->GetObjectClass(env, (jobject)current);
            getCause = (*env)->GetMethodID(env, throwable, "getCause", "()Ljava/lang/Throwable;");
            (*env)->DeleteLocalRef(env, throwable);
            if (getCause == nullptr)
                break;
        }
        jobject cause = (*env)->CallObjectMethod(env, (jobject)current, getCause);
        // An exception thrown by getCause ends the chain like a null cause. It is discarded below,
        // and the original exception takes its place.
        if (QORexceptionIsPending(ee) || cause == nullptr) {
            if (cause != nullptr)
                (*env)->DeleteLocalRef(env, cause);
            break;
        }
        QORcsBecomeGCUnsafe(ee);
        // The cause is copied into current before its local reference is deleted, so a long chain
        // does not pile up references.
        current->ref = QORcellRef(cause);
        QORcsBecomeGCSafe(ee);
        (*env)->DeleteLocalRef(env, cause);
        // For A caused by B caused by A, the second A is found here and the output stops before
        // another heading. A Throwable that is its own cause is caught the same way.
        if (alreadyPrinted(ee, printed, nPrinted, current))
            break;
        // Only the heading is printed here. The next round adds the message and the backtrace.
        printClassOf(ee, "Caused by: %C: ", current);
    }
    QORexceptionClear(ee);
    if (frame != nullptr)
        popRoots(ee);

    (void)QORthreadRaisePreallocated(ee, saved);
    // Both roots are freed only after the exception has been raised again from saved, since until
    // then saved is what keeps it reachable.
    QORglobalRootFree(ee, current);
    QORglobalRootFree(ee, saved);
}
