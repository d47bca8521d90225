// bind.cpp: mangled names of native methods, lazy binding, RegisterNatives
// and UnregisterNatives.
#include "jni/bind.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "runtime/compiler.h"
#include "jni/jnienv.h"
#include "porting/sysstate.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/globals.h"
#include "runtime/wellknown.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>

// ---- Mangling ---------------------------------------------------------------------

static inline bool isAsciiAlnum(unsigned c) {
    // Plain ASCII ranges keep the result independent of the C locale, which isalnum would not. A
    // byte of 0x80 or more fails all three tests and so takes the six-character escape.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The escape is built in a local buffer first and copied in one piece, so a caller that runs out
// of room gets a name cut between characters and not inside an escape.
int QORnativeMangleEscape(uint16_t c, char* dest, const char* end) {
    char buf[8];
    int n;
    if (isAsciiAlnum(c)) {
        buf[0] = (char)c;
        n = 1;
    } else if (c == '/') {
        buf[0] = '_';
        n = 1;
    } else if (c == '_' || c == ';' || c == '[') {
        buf[0] = '_';
        buf[1] = c == '_' ? '1' : c == ';' ? '2' : '3';
        n = 2;
    } else {
        // The character has 16 bits, so the first of the five digits comes out as 0. For "$"
        // (0x24) the shifts 16, 12, 8, 4 and 0 give 0, 0, 0, 2, 4 and the escape "_00024".
        static const char hex[] = "0123456789abcdef";
        buf[0] = '_';
        for (int i = 0; i < 5; i++)
            buf[1 + i] = hex[(c >> (4 * (4 - i))) & 0xF];
        n = 6;
    }
    // Zero can serve as the failure value because a real escape has at least one character.
    if (end - dest < n)
        return 0;
    memcpy(dest, buf, (size_t)n);
    return n;
}

size_t QORnativeMangleUTF8(const char* source, char* dest, size_t room, char stopChar) {
    QOR_ASSERT(room >= 1);
    char* out = dest;
    const char* end = dest + room - 1; // one byte stays for the NUL
    const char* p = source;
    // The stop character is compared with raw bytes before decoding. This works for an ASCII one
    // such as ")", since the bytes of a multi-byte character all have the high bit set. With a
    // stopChar of 0 both tests end at the NUL.
    while (*p != '\0' && *p != stopChar) {
        uint16_t c = QORutfNextChar(&p);
        int n = QORnativeMangleEscape(c, out, end);
        if (n == 0)
            break;
        out += n;
    }
    *out = '\0';
    return (size_t)(out - dest);
}

// Room for any kind: 12, plus per byte of the three texts 1 for letters,
// digits and "/", 2 for "_", "[" and ";", 6 for anything else.
static size_t mangledRoom(const char* const texts[3]) {
    // Of the 12, the fixed parts use at most 9: five for "Java_", one for the "_" after the class,
    // two for "__" and one for the NUL. Counting 6 per byte also covers a multi-byte character,
    // which becomes one six-character escape.
    size_t n = 12;
    for (int t = 0; t < 3; t++) {
        for (const unsigned char* p = (const unsigned char*)texts[t]; *p; p++) {
            if (isAsciiAlnum(*p) || *p == '/')
                n += 1;
            else if (*p == '_' || *p == '[' || *p == ';')
                n += 2;
            else
                n += 6;
        }
    }
    return n;
}

char* QORnativeMangleNames(const char* className, const char* methodName, const char* signature, int kind) {
    const char* texts[3] = {className, methodName, signature};
    // The room is an upper bound, as the parentheses and the return type are counted but not
    // written. For "a/B", "f_g" and "(I)V" it is 12 + 3 + 4 + 14 = 33, while the long name
    // "Java_a_B_f_1g__I" takes 17 bytes with its NUL. The length tests below therefore do not cut
    // a name; a new fixed part must be added to mangledRoom too.
    size_t room = mangledRoom(texts);
    char* buf = (char*)malloc(room);
    if (buf == nullptr)
        return nullptr;
    char* out = buf;
    char* end = buf + room;
    const char* prefix = kind == QOR_NATIVE_NAME_QNI ? "QNI" : "Java_";
    size_t plen = strlen(prefix);
    memcpy(out, prefix, plen);
    out += plen;
    out += QORnativeMangleUTF8(className, out, (size_t)(end - out), '\0');
    if (end - out >= 2)
        *out++ = '_';
    out += QORnativeMangleUTF8(methodName, out, (size_t)(end - out), '\0');
    if (kind == QOR_NATIVE_NAME_LONG && end - out >= 3) {
        *out++ = '_';
        *out++ = '_';
        // Overloads differ in their parameters alone, so the return type stays out: "(I[J)V" skips
        // the "(" , stops at the ")" and adds "I_3J".
        const char* params = signature[0] == '(' ? signature + 1 : signature;
        out += QORnativeMangleUTF8(params, out, (size_t)(end - out), ')');
    }
    *out = '\0';
    return buf;
}

char* QORnativeMangleMethodName(QORExecutionEnv* ee, QORMethodBlock* mb, int kind) {
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    char* className = QORtypeidClassNameToAllocCString((QORClassTypeID)cb->classTypeID);
    char* methodName = QORtypeidMethodNameToAllocCString(mb->memberID);
    char* signature = QORtypeidMethodTypeToAllocCString(QORmethodSigID(mb));
    // Stays null when one of the three texts or the name itself could not be allocated, so a
    // single raise below serves all four cases. The frees accept null.
    char* name = nullptr;
    if (className != nullptr && methodName != nullptr && signature != nullptr)
        name = QORnativeMangleNames(className, methodName, signature, kind);
    free(className);
    free(methodName);
    free(signature);
    if (name == nullptr)
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
    return name;
}

// ---- Binding --------------------------------------------------------------------------

void QORnativeSetBinding(QORMethodBlock* mb, void* fn, int kind) {
    unsigned invoker;
    QORWord entry;
    if (kind == QOR_NATIVE_NAME_QNI) {
        invoker = QOR_INVOKER_QNI;
        entry = QORcompiler.invokeQNIMethod;
    } else {
        invoker = (QORmethodAccess(mb) & QOR_METHOD_ACC_SYNCHRONIZED) ? QOR_INVOKER_SYNC_JNI : QOR_INVOKER_JNI;
        entry = QORcompiler.invokeJNIMethod;
    }
    mb->codeOrNative = (QORWord)fn;
    mb->compiledEntry = entry;
    // The invoker number shares this halfword with the access flags, so the two are recombined;
    // storing the invoker alone would wipe out the flags.
    mb->invokerAndAccess = (uint16_t)((invoker << QOR_INVOKER_SHIFT) | QORmethodAccess(mb));
}

// Asks the class's loader for the named function through the static Java
// method ClassLoader.findNative(ClassLoader, String); NULL when it has none
// (or with an exception pending).
static void* findNativeThroughLoader(QORExecutionEnv* ee, QORClassBlock* cb, jstring name) {
    QORMethodBlock* findNative = *QORglobalsWellKnownSlot(QOR_WK_classLoaderFindNative);
    if (findNative == nullptr) {
        QORthrowInternalError(ee, "%s", "ClassLoader.findNative is not available");
        return nullptr;
    }
    JNIEnv* env = &ee->jniEnv;
    // The method is static, so it is called on its declaring class, and the loader of the class
    // being bound travels as the first argument. That loader may be null.
    jclass loaderClass = (jclass)QORmethodGetClassBlock(findNative)->classObjectCell;
    jlong address = QORjniCallStaticLongMethod(env, loaderClass, (jmethodID)findNative, (jobject)cb->loaderCell, name);
    return (void*)(QORWord)address;
}

int QORnativeBindMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    JNIEnv* env = &ee->jniEnv;
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    // The first name that resolves wins, so a short name hides a long one. An overloaded native
    // needs the long form only when no function has the short name.
    for (int kind = 0; kind < QOR_NATIVE_NAME_KIND_COUNT; kind++) {
        char* name = QORnativeMangleMethodName(ee, mb, kind);
        if (name == nullptr)
            return 0;
        // A class without a loader is looked up in the VM's own image first. A miss there does not
        // end the attempt: the same name then goes to findNative with a null loader.
        if (cb->loaderCell == nullptr) {
            void* fn = QORdynlinkSym(QORglobals.vmImageHandle, name);
            if (fn != nullptr) {
                free(name);
                QORnativeSetBinding(mb, fn, kind);
                return 1;
            }
        }
        // The frame holds the name string and is popped on each way out below, so up to three
        // attempts leave no local references behind in the caller's frame.
        if (QORjniPushLocalFrame(env, 10) != 0) {
            free(name);
            if (ee->exceptionPending)
                return 0;
            continue;
        }
        jstring text = QORjniNewStringUTF(env, name);
        if (text == nullptr) {
            QORjniPopLocalFrame(env, nullptr);
            free(name);
            if (ee->exceptionPending)
                return 0;
            continue;
        }
        void* fn = findNativeThroughLoader(ee, cb, text);
        // The function address is a plain number and no reference, so it outlives the popped
        // frame.
        QORjniPopLocalFrame(env, nullptr);
        free(name);
        // An exception from the lookup ends the search at once. Trying the next kind would run
        // Java code with it pending, and the link error below would hide the real cause.
        if (ee->exceptionPending)
            return 0;
        if (fn != nullptr) {
            QORnativeSetBinding(mb, fn, kind);
            return 1;
        }
    }
    char msg[512];
    QORsnprintf(msg, sizeof msg, "%C.%M", cb, mb);
    QORjniRaise(ee, QOR_JNIEXC_UNSATISFIED_LINK, msg);
    return 0;
}

// ---- RegisterNatives ------------------------------------------------------------------

jint JNICALL QORjniRegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod* methods, jint count) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)clazz);
    if (count <= 0)
        return 0;
    // All records are checked before one is bound, so with three records and a bad second one the
    // first method keeps its old binding. The check also comes before the test for a preloaded
    // class, which therefore still reports a bad record.
    for (jint i = 0; i < count; i++) {
        QORMethodBlock* mb = QORclassFindMethodByNameAndSig(ee, cb, methods[i].name, methods[i].signature);
        // A record without a function would bind the native to address 0.
        if (mb == nullptr || (QORmethodAccess(mb) & QOR_METHOD_ACC_NATIVE) == 0 || methods[i].fnPtr == nullptr) {
            QORjniRaise(ee, QOR_JNIEXC_NO_SUCH_METHOD, methods[i].name);
            return JNI_EINVAL;
        }
    }
    // The built-in image's natives keep the bindings the image gives them.
    if (QORclassIsPreloaded(cb))
        return 0;
    // The check pass kept no method pointers, so each one is looked up again. If two records name
    // the same method, the later one stays in force.
    for (jint i = 0; i < count; i++) {
        QORMethodBlock* mb = QORclassFindMethodByNameAndSig(ee, cb, methods[i].name, methods[i].signature);
        // No name is involved here; the kind just selects the JNI invokers, with the synchronized
        // one chosen from the method's flags.
        QORnativeSetBinding(mb, methods[i].fnPtr, QOR_NATIVE_NAME_SHORT);
    }
    return 0;
}

jint JNICALL QORjniUnregisterNatives(JNIEnv* env, jclass clazz) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)clazz);
    if (QORclassIsPreloaded(cb))
        return 0;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if ((QORmethodAccess(mb) & QOR_METHOD_ACC_NATIVE) == 0)
            continue;
        // Back in the unbound state, the method goes through lazy binding at its next call. All
        // three fields are reset together, because the invoker, the compiled entry and the
        // function must describe the same state.
        mb->invokerAndAccess =
            (uint16_t)((QOR_INVOKER_NATIVE_UNBOUND << QOR_INVOKER_SHIFT) | QORmethodAccess(mb));
        mb->compiledEntry = QORcompiler.letInterpreterDoInvoke;
        mb->codeOrNative = 0;
    }
    return 0;
}
