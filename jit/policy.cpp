// policy.cpp: the front end's start-up and teardown steps, the simple-sync
// pairs.
#include "jit/policy.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "jit/intrinsics.h"
#include "jit/jit.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"
#include "runtime/wellknown.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const QORJITSimpleSyncRow QORJITsimpleSyncMethodTable[] = {
    {"java/util/Random", "next", "(I)I", 0},
    {"java/util/Hashtable", "size", "()I", 0},
    {"java/util/Hashtable", "isEmpty", "()Z", 0},
    {"java/lang/String", "<init>", "(Ljava/lang/StringBuffer;)V", 0x80},
    {"java/lang/StringBuffer", "length", "()I", 0},
    {"java/lang/StringBuffer", "capacity", "()I", 0},
    {"java/lang/StringBuffer", "charAt", "(I)C", 0},
    {"java/lang/StringBuffer", "append", "(C)Ljava/lang/StringBuffer;", 0},
    {"java/util/Vector", "capacity", "()I", 0},
    {"java/util/Vector", "size", "()I", 0},
    {"java/util/Vector", "isEmpty", "()Z", 0},
    {"java/util/Vector", "elementAt", "(I)Ljava/lang/Object;", 0x80},
    {"java/util/Vector", "firstElement", "()Ljava/lang/Object;", 0x80},
    {"java/util/Vector", "lastElement", "()Ljava/lang/Object;", 0},
    {"java/util/Vector", "setElementAt", "(Ljava/lang/Object;I)V", 0x80},
    {"java/util/Vector", "addElement", "(Ljava/lang/Object;)V", 0},
    {"java/util/Vector", "get", "(I)Ljava/lang/Object;", 0x80},
    {"java/util/Vector", "set", "(ILjava/lang/Object;)Ljava/lang/Object;", 0x80},
    {"java/util/Vector$1", "nextElement", "()Ljava/lang/Object;", 0},
};
const int32_t QORJITsimpleSyncMethodCount = 19;
static_assert(sizeof(QORJITsimpleSyncMethodTable) / sizeof(QORJITsimpleSyncMethodTable[0]) == 19, "19 rows");

static QORJITsimpleSyncPairs* s_pairs;
static int32_t s_pairCount;

static void setFlags(QORMethodBlock* mb, uint16_t bits) {
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | bits);
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
}

void QORJITmarkDoPrivileged(QORExecutionEnv* ee, QORJITGlobals* jit) {
    (void)ee;
    if ((uint32_t)jit->inlineFlags & QOR_JIT_INLINE_XDOPRIV) return;
    const int rows[2] = {QOR_WK_doPrivilegedActionContext, QOR_WK_doPrivilegedExceptionActionContext};
    for (int row : rows) {
        QORMethodBlock* mb = *QORglobalsWellKnownSlot(row);
        if (mb != nullptr) setFlags(mb, QOR_JIT_FLAG_NEVER_INLINE);
    }
}

// A method of a class the boot loader has loaded, or null.
static QORMethodBlock* findMethod(QORExecutionEnv* ee, const char* cls, const char* name, const char* sig) {
    int32_t classID = QORtypeidLookupClassID(ee, cls, strlen(cls));
    int32_t memberID = QORtypeidLookupMethodID(ee, name, sig);
    if (classID < 0 || memberID < 0) return nullptr;
    QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
    return cb != nullptr ? QORclassFindMethod(cb, (uint32_t)memberID, 0) : nullptr;
}

int QORJITinitSimpleSyncMethods(QORExecutionEnv* ee, QORJITGlobals* jit) {
    (void)jit;
    const char* helpers[2][2] = {{"get0", "(IZ)Ljava/lang/Object;"}, {"set0", "(ILjava/lang/Object;)Ljava/lang/Object;"}};
    for (const auto& h : helpers) {
        QORMethodBlock* mb = findMethod(ee, "java/util/Vector", h[0], h[1]);
        if (mb != nullptr) setFlags(mb, QOR_JIT_FLAG_INLINE_ALWAYS);
    }
    s_pairs = (QORJITsimpleSyncPairs*)malloc(sizeof(QORJITsimpleSyncPairs) * QORJITsimpleSyncMethodCount);
    if (s_pairs == nullptr) return 0;
    s_pairCount = 0;
    char twinName[64];
    for (int32_t i = 0; i < QORJITsimpleSyncMethodCount; i++) {
        const QORJITSimpleSyncRow* row = &QORJITsimpleSyncMethodTable[i];
        // The twin's name is the method's with "SimpleSync" after it.
        static const char kTwinSuffix[] = "SimpleSync";
        size_t nameLength = strlen(row->methodName);
        if (nameLength + sizeof kTwinSuffix > sizeof twinName) continue;
        memcpy(twinName, row->methodName, nameLength);
        memcpy(twinName + nameLength, kTwinSuffix, sizeof kTwinSuffix);
        QORMethodBlock* method = findMethod(ee, row->className, row->methodName, row->signature);
        QORMethodBlock* twin = findMethod(ee, row->className, twinName, row->signature);
        // A row whose method or twin the library lacks is left out: its
        // calls are made (or inlined) as they are. The library gives every
        // row a twin but String's constructor from a buffer: that twin would
        // set a String's final fields outside a constructor and fall back to
        // the constructor on the same receiver, neither of which Java code
        // can say.
        if (method == nullptr || twin == nullptr) continue;
        s_pairs[s_pairCount++] = QORJITsimpleSyncPairs{method, twin};
        setFlags(twin, (uint16_t)(QOR_JIT_FLAG_INLINE_ALWAYS | row->twinFlags));
    }
    return 1;
}

QORMethodBlock* QORJITsimpleSyncTwin(const QORMethodBlock* mb) {
    for (int32_t i = 0; i < s_pairCount; i++)
        if (s_pairs[i].method == mb) return s_pairs[i].twin;
    return nullptr;
}

const QORJITsimpleSyncPairs* QORJITsimpleSyncPairList(int32_t* count) {
    *count = s_pairCount;
    return s_pairs;
}

void QORJITdestroySimpleSyncMethods(void) {
    free(s_pairs);
    s_pairs = nullptr;
    s_pairCount = 0;
}

// Set once QORJITinitFrontEnd has built the tables over the class image.
static int s_frontEndReady;

int QORJITinitFrontEnd(QORExecutionEnv* ee, QORJITGlobals* jit) {
    // Without the class image's types and well-known methods (the option
    // parser's own tests) there is nothing to mark or bind.
    if (QORglobals.initProgress < QOR_INIT_WELL_KNOWN) return 1;
    if (!QORJITinitSimpleSyncMethods(ee, jit)) return 0;
    if (!QORJITinitIntrinsics(ee, jit)) {
        QORJITdestroySimpleSyncMethods();
        return 0;
    }
    s_frontEndReady = 1;
    return 1;
}

int QORJITensureFrontEnd(QORExecutionEnv* ee, QORJITGlobals* jit) {
    return s_frontEndReady ? 1 : QORJITinitFrontEnd(ee, jit);
}

void QORJITdestroyFrontEnd(QORJITGlobals* jit) {
    QORJITdestroySimpleSyncMethods();
    QORJITdestroyIntrinsics(jit);
    s_frontEndReady = 0;
}

#if QOR_TARGET_ARM
// The ARM product binds the intrinsics of classes set up after start-up;
// the host keeps the no-compiler layer's entry.
void QORJITbindIntrinsicsOfClass(QORExecutionEnv* ee, QORClassBlock* cb) { QORJITbindIntrinsicsOfClassRecords(ee, cb); }
#endif
