// invoke.cpp: JNI native-method invocation and the interpreter's table of
// native calls.
#include "jni/invoke.h"

#include "jni/bind.h"
#include "jni/jnienv.h"
#include "runtime/classblock.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

#include <utility>

#if !QOR_TARGET_ARM
#include <ffi.h>
#endif

// The lock operations chosen by the object's current sync word.
static const QORSyncVector* lockVectorOf(QORExecutionEnv* ee, const QORObjectHeader* obj) {
    (void)ee;
    // The answer holds just for the sync word as it is now. Callers ask again after a failed
    // attempt or a native call, since the word may have changed in between.
    return QORsyncVectorOf(obj);
}

// ---- Argument layout -------------------------------------------------------------------

uint32_t QORjniLayoutArmCall(const uint32_t* terse, QORWord* args, QORWord first, QORWord second, QORWord* out,
                             uint32_t maxWords) {
    // Zero reports that the words do not fit. It cannot be a real count, as the two leading words
    // are written in every successful layout.
    if (maxWords < 2)
        return 0;
    uint32_t n = 0;
    out[n++] = first;
    out[n++] = second;
    // Nibble 0 is the return type, so the parameters start at 1.
    for (uint32_t i = 1;; i++) {
        uint32_t code = QORterseGetNibble(terse, i);
        if (code == QOR_TERSE_END)
            break;
        switch (code) {
        case QOR_TERSE_J:
        case QOR_TERSE_D:
            // An index in out stands for a register or stack word, so a 64-bit value must start at
            // an even one. For an int followed by a long, the int takes word 2, word 3 is zero
            // padding and the long takes words 4 and 5. A long as first parameter starts at word 2
            // without padding.
            if (n & 1) {
                if (n >= maxWords)
                    return 0;
                out[n++] = 0;
            }
            if (n + 2 > maxWords)
                return 0;
            out[n++] = args[0];
            out[n++] = args[1];
            args += 2;
            break;
        case QOR_TERSE_OBJECT:
            if (n >= maxWords)
                return 0;
            // The native receives the address of the argument slot as its reference, not the
            // object's own address, so the collector can update the slot during the call. A null
            // object must become a null reference, because a slot address would look non-null to
            // the native.
            out[n++] = args[0] == 0 ? 0 : (QORWord)args;
            args += 1;
            break;
        default:
            if (n >= maxWords)
                return 0;
            // Takes in the int-like types and float, whose bits travel as a plain word under the
            // soft-float convention.
            out[n++] = (QORWord)(uint32_t)args[0];
            args += 1;
            break;
        }
    }
    return n;
}

// Stores a 32-bit native result in slot form, extended as its Java type.
static void storeNarrow(QORWord* result, uint32_t code, uint32_t raw) {
    // Just the low bits of a narrow result count, so the rest is cut off before extending. A raw
    // 0x1FF becomes 255 as a boolean, -1 as a byte and 511 as a char.
    switch (code) {
    case QOR_TERSE_Z: QORslotSetInt(result, (int32_t)(uint8_t)raw); break;
    case QOR_TERSE_B: QORslotSetInt(result, (int32_t)(int8_t)(uint8_t)raw); break;
    case QOR_TERSE_C: QORslotSetInt(result, (int32_t)(uint16_t)raw); break;
    case QOR_TERSE_S: QORslotSetInt(result, (int32_t)(int16_t)(uint16_t)raw); break;
    default: QORslotSetInt(result, (int32_t)raw); break;
    }
}

static int resultKindOf(uint32_t code) {
    switch (code) {
    case QOR_TERSE_V: return QOR_NATIVE_RESULT_NONE;
    case QOR_TERSE_J:
    case QOR_TERSE_D: return QOR_NATIVE_RESULT_TWO_WORDS;
    case QOR_TERSE_OBJECT: return QOR_NATIVE_RESULT_REFERENCE;
    default: return QOR_NATIVE_RESULT_ONE_WORD;
    }
}

#if QOR_TARGET_ARM

// ---- ARM: the soft-float procedure call ---------------------------------------------------
// The words laid out above are exactly what the procedure-call standard puts
// in r0-r3 and on the stack for these parameters (64-bit values in an even
// register pair or at an 8-byte aligned stack offset, r3 left unused when a
// 64-bit value follows three words). Calling the function as one taking that
// many plain words therefore hands it its real parameters; a 64-bit result
// comes back in r0 and r1, a 32-bit one in r0.

template <size_t... I>
static uint64_t callWords(void* fn, const QORWord* w, std::index_sequence<I...>) {
    // The comma expression turns each index into the type QORWord, so the pack yields a function
    // type with that many word parameters, and the call below expands the same indexes into the
    // array reads.
    typedef uint64_t (*Fn)(decltype((void)I, QORWord())...);
    return ((Fn)fn)(w[I]...);
}

// Calls fn with the n words at w, passing them in the smallest of the fixed
// word counts that holds them; the words up to that count must be readable
// (they are zeroed by the caller) and are ignored by the callee.
static uint64_t callNative(void* fn, const QORWord* w, uint32_t n) {
    // The number of parameters is part of the function type and must be fixed at compile time,
    // hence the steps. They must agree with the doubling in QORjniCallNativeFunction, which
    // decides how many words get zeroed.
    if (n <= 4) return callWords(fn, w, std::make_index_sequence<4>{});
    if (n <= 8) return callWords(fn, w, std::make_index_sequence<8>{});
    if (n <= 16) return callWords(fn, w, std::make_index_sequence<16>{});
    if (n <= 32) return callWords(fn, w, std::make_index_sequence<32>{});
    if (n <= 64) return callWords(fn, w, std::make_index_sequence<64>{});
    if (n <= 128) return callWords(fn, w, std::make_index_sequence<128>{});
    if (n <= 256) return callWords(fn, w, std::make_index_sequence<256>{});
    return callWords(fn, w, std::make_index_sequence<QOR_JNI_MAX_CALL_WORDS>{});
}

int QORjniCallNativeFunction(JNIEnv* env, void* fn, QORWord* args, const uint32_t* terse, uint32_t argWords,
                             QORObjectCell* classCell, QORWord result[2]) {
    (void)argWords;
    QORWord words[QOR_JNI_MAX_CALL_WORDS];
    // A static native gets its class as second argument. An instance native gets the address of
    // the receiver's slot, which is the first argument word, so its parameters begin one word
    // later.
    QORWord second = classCell != nullptr ? (QORWord)classCell : (QORWord)args;
    QORWord* params = classCell != nullptr ? args : args + 1;
    uint32_t n = QORjniLayoutArmCall(terse, params, (QORWord)env, second, words, QOR_JNI_MAX_CALL_WORDS);
    QOR_CHECK_MSG(n != 0, "a native call with too many argument words");
    // Repeats the size choice of callNative to clear the words it reads beyond the real ones. With
    // n = 5 the count becomes 8, and words 5 to 7 are zeroed.
    uint32_t passed = 4;
    while (passed < n)
        passed *= 2;
    memset(words + n, 0, (size_t)(passed - n) * sizeof(QORWord));
    uint64_t r = callNative(fn, words, n);
    uint32_t code = QORterseGetNibble(terse, 0);
    int kind = resultKindOf(code);
    if (kind == QOR_NATIVE_RESULT_ONE_WORD)
        storeNarrow(result, code, (uint32_t)r);
    else if (kind == QOR_NATIVE_RESULT_TWO_WORDS)
        QORslotSetLong(result, (int64_t)r);
    else if (kind == QOR_NATIVE_RESULT_REFERENCE)
        result[0] = (QORWord)(uint32_t)r;
    return kind;
}

#else

// ---- Host: the call through libffi -------------------------------------------------------------

static ffi_type* ffiTypeOf(uint32_t code) {
    switch (code) {
    case QOR_TERSE_V: return &ffi_type_void;
    case QOR_TERSE_I: return &ffi_type_sint32;
    case QOR_TERSE_S: return &ffi_type_sint16;
    case QOR_TERSE_C: return &ffi_type_uint16;
    case QOR_TERSE_J: return &ffi_type_sint64;
    case QOR_TERSE_B: return &ffi_type_sint8;
    case QOR_TERSE_F: return &ffi_type_float;
    case QOR_TERSE_D: return &ffi_type_double;
    case QOR_TERSE_Z: return &ffi_type_uint8;
    default: return &ffi_type_pointer;
    }
}

// libffi reads each argument through a pointer at the width of its declared type, so a value must
// be stored in the member that matches the type given by ffiTypeOf.
union FFIValue {
    int8_t b;
    uint8_t z;
    int16_t s;
    uint16_t c;
    int32_t i;
    int64_t j;
    float f;
    double d;
    void* p;
};

int QORjniCallNativeFunction(JNIEnv* env, void* fn, QORWord* args, const uint32_t* terse, uint32_t argWords,
                             QORObjectCell* classCell, QORWord result[2]) {
    (void)argWords;
    // Two entries are for the environment and the class or receiver. The JVM limits a method to
    // 255 argument words, so the remaining 256 are enough for a valid signature.
    enum { MAX_ARGS = 2 + 256 };
    ffi_type* types[MAX_ARGS];
    void* ptrs[MAX_ARGS];
    FFIValue values[MAX_ARGS];
    unsigned n = 0;
    values[n].p = env;
    types[n] = &ffi_type_pointer;
    ptrs[n] = &values[n];
    n++;
    values[n].p = classCell != nullptr ? (void*)classCell : (void*)args;
    types[n] = &ffi_type_pointer;
    ptrs[n] = &values[n];
    n++;
    // The receiver already went in as the second argument, so an instance method's parameters
    // start after it.
    QORWord* a = classCell != nullptr ? args : args + 1;
    for (uint32_t i = 1;; i++) {
        uint32_t code = QORterseGetNibble(terse, i);
        if (code == QOR_TERSE_END)
            break;
        QOR_CHECK_MSG(n < MAX_ARGS, "a native call with too many parameters");
        FFIValue* v = &values[n];
        switch (code) {
        case QOR_TERSE_I: v->i = QORslotGetInt(a); a += 1; break;
        case QOR_TERSE_S: v->s = (int16_t)QORslotGetInt(a); a += 1; break;
        case QOR_TERSE_C: v->c = (uint16_t)QORslotGetInt(a); a += 1; break;
        case QOR_TERSE_B: v->b = (int8_t)QORslotGetInt(a); a += 1; break;
        case QOR_TERSE_Z: v->z = (uint8_t)QORslotGetInt(a); a += 1; break;
        case QOR_TERSE_F: v->f = QORslotGetFloat(a); a += 1; break;
        case QOR_TERSE_J: v->j = QORslotGetLong(a); a += 2; break;
        case QOR_TERSE_D: v->d = QORslotGetDouble(a); a += 2; break;
        // A reference is passed as the address of its slot, with null kept as null, just as in the
        // ARM layout.
        default: v->p = *a == 0 ? nullptr : (void*)a; a += 1; break;
        }
        types[n] = ffiTypeOf(code);
        ptrs[n] = v;
        n++;
    }
    uint32_t code = QORterseGetNibble(terse, 0);
    ffi_cif cif;
    ffi_status st = ffi_prep_cif(&cif, FFI_DEFAULT_ABI, n, ffiTypeOf(code), types);
    QOR_CHECK_MSG(st == FFI_OK, "libffi cannot describe the native call");
    // libffi widens an integer result narrower than a register to a full ffi_arg, so those types
    // must be read through word and then narrowed. Floats, doubles and 64-bit values are read from
    // members of their own type.
    union {
        ffi_arg word;
        int64_t j;
        float f;
        double d;
        void* p;
    } r;
    memset(&r, 0, sizeof r);
    ffi_call(&cif, FFI_FN(fn), &r, ptrs);
    int kind = resultKindOf(code);
    switch (code) {
    case QOR_TERSE_V: break;
    case QOR_TERSE_F: QORslotSetFloat(result, r.f); break;
    case QOR_TERSE_D: QORslotSetDouble(result, r.d); break;
    case QOR_TERSE_J: QORslotSetLong(result, r.j); break;
    case QOR_TERSE_OBJECT: result[0] = (QORWord)r.p; break;
    default: storeNarrow(result, code, (uint32_t)r.word); break;
    }
    return kind;
}

#endif

// ---- Invocation -------------------------------------------------------------------------------

static inline bool chunkHoldsTop(const QORStack* s, const QORWord* p) {
    // The end is inclusive: a top equal to chunkEnd belongs to a full chunk. The test must come
    // before the room is computed, since subtracting pointers from different chunks means nothing.
    return p >= s->chunkStart && p <= s->chunkEnd;
}

// Runs one bound native: pushes a JNI frame, takes the monitor if the method is synchronized,
// calls the function while GC-safe, releases the monitor, pops the frame and replaces the
// arguments with the result. Returns 1 with the caller's top moved to just above the result, or 0
// with that top left as it was.
int QORjniInvokeNativeMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    QORStack* stack = &ee->javaStack;
    QORFrame* caller = stack->currentFrame;
    uint32_t argWords = mb->argsSize;
    QORWord* callerTop = caller->topOfStack;
    // The arguments are the topmost words of the caller's stack. With argsSize 3 they lie at
    // callerTop - 3 to callerTop - 1, and an instance method's receiver is the lowest.
    QORWord* slot0 = callerTop - argWords;
    QORWord* args = slot0;

    // The JNI frame: at the caller's top when 22 words remain beyond it, else
    // argument-words words into a new chunk. The arguments stay where they
    // are, in the caller's frame, whose scanner keeps them up to date while
    // the native runs: their slots are the native's references to them.
    QORWord* at = callerTop;
    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    if (!chunkHoldsTop(stack, callerTop) || (size_t)(stack->chunkEnd - callerTop) < QOR_JNI_CALL_ROOM) {
        QORWord* data = QORstackExpand(ee, stack, argWords + QOR_JNI_CALL_ROOM, 1, 0);
        if (data == nullptr)
            return 0;
        // The arguments are not copied into this gap, so it is cleared to keep stale words from
        // being taken for references.
        memset(data, 0, (size_t)argWords * sizeof(QORWord));
        at = data + argWords;
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }
    QORJNIFrame* frame = (QORJNIFrame*)at;
    frame->header.prevX = QORframeMakeLink(caller, tag);
    frame->header.type = QOR_FRAME_JNI;
    frame->header.flags = 0;
    frame->header.unused = 0;
    frame->header.method = mb;
    frame->header.topOfStack = QORjniFrameSlots(frame);
    frame->liveCount = 0;
    frame->freeList = 0;
    // The frame becomes current once its fields are filled in, so a stack walk starting here does
    // not meet a half-built header.
    stack->currentFrame = &frame->header;

    unsigned access = QORmethodAccess(mb);
    bool isStatic = (access & QOR_METHOD_ACC_STATIC) != 0;
    bool isSync = (access & QOR_METHOD_ACC_SYNCHRONIZED) != 0;
    // The same cell serves as the object to lock and, for a static method, as the class reference
    // passed to the native.
    QORObjectCell* cell = isStatic ? QORmethodGetClassBlock(mb)->classObjectCell : (QORObjectCell*)args;

    if (isSync) {
        QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
        const QORSyncVector* v = lockVectorOf(ee, obj);
        // The quick attempt works on the raw object. The slow one may block and let the object
        // move, so it takes the cell, and its vector is chosen again from the current sync word.
        if (!v->tryLock(ee, obj) && !lockVectorOf(ee, (QORObjectHeader*)cell->ref)->lock(ee, cell)) {
            // The native has not run yet, so there is no monitor to release. The frame goes first,
            // so that the error is raised in the caller's context.
            QORframePop(stack);
            QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
            return 0;
        }
    }

    QORWord form[2];
    QORtypeidGetTerseForm(QORmethodSigID(mb), form);
    QOR_CHECK_MSG(form[0] != 0, "a native method without a signature form");
    QORWord result[2] = {0, 0};

    // The flag is set before the thread turns GC-safe and cleared after it is unsafe again, so it
    // covers the whole time in which a collection may run beside the native. No raw object pointer
    // may be carried across this stretch; the arguments, the class and a returned object are all
    // held through references.
    QORthreadFlagsSet(ee, QOR_EE_FLAG_IN_NATIVE);
    QORcsBecomeGCSafe(ee);
    int kind = QORjniCallNativeFunction(&ee->jniEnv, (void*)mb->codeOrNative, args, (const uint32_t*)form[0],
                                        argWords, isStatic ? cell : nullptr, result);
    QORcsBecomeGCUnsafe(ee);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_IN_NATIVE);

    if (isSync) {
        // The object is read from its cell again because a collection during the native may have
        // moved it. The unlock comes before the test for a pending exception, so a native that
        // throws releases its monitor too.
        QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
        if (!lockVectorOf(ee, obj)->tryUnlock(ee, obj) &&
            !lockVectorOf(ee, (QORObjectHeader*)cell->ref)->unlock(ee, cell)) {
            // An exception left by the native is dropped here, and the illegal monitor state takes
            // its place.
            QORjniExceptionClear(&ee->jniEnv);
            QORframePop(stack);
            QORjniRaise(ee, QOR_JNIEXC_ILLEGAL_MONITOR, QOR_JNI_MSG_NOT_OWNER);
            return 0;
        }
    }

    QORframePop(stack);
    if (ee->exceptionPending)
        return 0;

    // The result is written over the arguments from slot0 up. With three argument words and a long
    // result the top drops from slot0 + 3 to slot0 + 2, and for void it drops to slot0. With no
    // arguments the result lands above the old top, so the caller's frame needs room for it.
    uint32_t stored = 0;
    switch (kind) {
    case QOR_NATIVE_RESULT_ONE_WORD: slot0[0] = result[0]; stored = 1; break;
    case QOR_NATIVE_RESULT_TWO_WORDS: slot0[0] = result[0]; slot0[1] = result[1]; stored = 2; break;
    // The caller's stack holds raw objects, so the returned reference is resolved here, while the
    // thread is GC-unsafe and the object cannot move before it is stored.
    case QOR_NATIVE_RESULT_REFERENCE: slot0[0] = QORjniDeref((const void*)result[0]); stored = 1; break;
    default: break;
    }
    caller->topOfStack = slot0 + stored;
    return 1;
}

// ---- The interpreter's native calls ---------------------------------------------------------------

const QORInterpNativeCalls QORjniNativeCalls = {QORjniInvokeNativeMethod, QORnativeBindMethod};
