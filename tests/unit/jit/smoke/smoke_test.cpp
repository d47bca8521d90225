// Translation smoke: the front end builds the IR of every Java method of the
// built-in image. Each method either translates or is refused with error 2
// and a reason; no other outcome, crash, assertion or leak is allowed. The
// refusals are listed by reason on standard output.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "jit/blocks.h"
#include "jit/cachebackend.h"
#include "classes/lookup.h"
#include "jit/context.h"
#include "jit/intrinsics.h"
#include "jit/irdump.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/policy.h"
#include "jit/translate.h"
#include "launcher/globalsinit.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"
#include "runtime/wellknown.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/jit/smoke/smoke.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class JitSmoke : public testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
    }
    void TearDown() override {
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }
};

void visitClass(QORExecutionEnv* ee, QORClassBlock* cb, void* data) {
    smokeTranslateClassMethods(ee, cb, (SmokeTally*)data);
}

TEST_F(JitSmoke, EveryImageMethodTranslatesOrIsRefusedWithAReason) {
    SmokeTally t;
    QORclassIterateAllClasses(ee, visitClass, &t);
    EXPECT_GT(t.methods, 1000);
    smokeReportTally(t, "image");
}

} // namespace

namespace {

QORMethodBlock* findMethod(QORExecutionEnv* ee, const char* cls, const char* name, const char* sig, int isStatic) {
    int32_t classID = QORtypeidLookupClassID(ee, cls, strlen(cls));
    int32_t memberID = QORtypeidLookupMethodID(ee, name, sig);
    if (classID < 0 || memberID < 0) return nullptr;
    QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
    return cb != nullptr ? QORclassFindMethod(cb, (uint32_t)memberID, isStatic) : nullptr;
}

TEST_F(JitSmoke, IntrinsicsRegistry) {
    // A product that runs the compiler has built the tables at start-up.
    QORJITdestroyIntrinsics(&QORglobals.jit);
    ASSERT_EQ(QORJITinitIntrinsics(ee, &QORglobals.jit), 1);
    uint32_t counts[4];
    QORJITintrinsicCounts(counts);
    // System.arraycopy is named twice: one record, the first entry's.
    uint32_t entries = 0;
    for (const QORJITIntrinsicConfigList* l = &QORJITarmIntrinsicsList; l != nullptr; l = l->next) entries += l->count;
    EXPECT_EQ(counts[0], entries - 1);
    EXPECT_EQ(counts[0], counts[1] + counts[2] + counts[3]);
    QORMethodBlock* arraycopy =
        findMethod(ee, "java/lang/System", "arraycopy", "(Ljava/lang/Object;ILjava/lang/Object;II)V", 1);
    ASSERT_NE(arraycopy, nullptr);
    QORJITIntrinsic* r = QORJITfindIntrinsic(ee, arraycopy);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->config->properties, 0x81cd8u);
    EXPECT_EQ(r->parameterCount, 5);
    EXPECT_EQ(r->argumentWords, 6); // the frame context counts
    // A native method is found in the native table and its flags are left alone.
    QORMethodBlock* hash = findMethod(ee, "java/lang/String", "hashCode", "()I", 0);
    ASSERT_NE(hash, nullptr);
    ASSERT_TRUE(QORmethodAccess(hash) & QOR_METHOD_ACC_NATIVE);
    r = QORJITfindIntrinsic(ee, hash);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->method, hash);
    EXPECT_EQ(r->parameterCount, 1);
    EXPECT_STREQ(r->config->methodName, "hashCode");
    EXPECT_EQ(hash->jitFlags & 0x11, 0);
    // A Java method with an intrinsic is marked 0x11 (never inlined) and found.
    QORMethodBlock* abs = findMethod(ee, "java/lang/Math", "abs", "(I)I", 1);
    ASSERT_NE(abs, nullptr);
    ASSERT_FALSE(QORmethodAccess(abs) & QOR_METHOD_ACC_NATIVE);
    EXPECT_EQ(abs->jitFlags & 0x11, 0x11);
    ASSERT_NE(QORJITfindIntrinsic(ee, abs), nullptr);
    EXPECT_EQ(QORJITfindIntrinsic(ee, abs)->argumentWords, 1);
    QORMethodBlock* charAt = findMethod(ee, "java/lang/String", "charAt", "(I)C", 0);
    ASSERT_NE(charAt, nullptr);
    r = QORJITfindIntrinsic(ee, charAt);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->argumentWords, 3); // receiver, index, frame context
    EXPECT_EQ(r->config->properties, 0x81ec2u);
    // Methods without one, and abstract methods, have none.
    QORMethodBlock* length = findMethod(ee, "java/lang/String", "length", "()I", 0);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(QORJITfindIntrinsic(ee, length), nullptr);
    QORMethodBlock* run = findMethod(ee, "java/lang/Runnable", "run", "()V", 0);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(QORJITfindIntrinsic(ee, run), nullptr);
    // Every configured method the image has is found: the lookup searches
    // tables sorted at start-up, so one record out of order hides others.
    uint32_t found = 0;
    for (const QORJITIntrinsicConfigList* l = &QORJITarmIntrinsicsList; l != nullptr; l = l->next) {
        for (uint32_t i = 0; i < l->count; i++) {
            const QORJITIntrinsicConfig* c = &l->entries[i];
            QORMethodBlock* mb = findMethod(ee, c->className, c->methodName, c->signature, 1);
            if (mb == nullptr) mb = findMethod(ee, c->className, c->methodName, c->signature, 0);
            if (mb == nullptr) continue;
            found++;
            QORJITIntrinsic* record = QORJITfindIntrinsic(ee, mb);
            ASSERT_NE(record, nullptr) << c->className << "." << c->methodName << c->signature;
            EXPECT_EQ(record->method, mb) << c->className << "." << c->methodName << c->signature;
        }
    }
    EXPECT_EQ(found, entries);
    QORJITdestroyIntrinsics(&QORglobals.jit);
    QORJITintrinsicCounts(counts);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(QORJITfindIntrinsic(ee, hash), nullptr);
    abs->jitFlags = (uint16_t)(abs->jitFlags & ~0x11);
    charAt->jitFlags = (uint16_t)(charAt->jitFlags & ~0x11);
}

#if QOR_TARGET_ARM
// A code generator that refuses every method, so that the driver attempts
// compilations (without one it makes none).
void refusingGenerator(QORJITContext* context, QORJITCodeLayout* layout) {
    (void)layout;
    QORJITrefuse(context, "refused by the test");
}

// Only compilation reads the simple-sync pairs and the intrinsic tables: the
// product builds them at its first compilation attempt, once, and without a
// code generator never.
TEST_F(JitSmoke, FrontEndTablesComeWithTheFirstCompilation) {
    uint32_t counts[4];
    int32_t pairCount = -1;
    QORJITintrinsicCounts(counts);
    EXPECT_EQ(QORJITsimpleSyncPairList(&pairCount), nullptr);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(pairCount, 0);
    QORMethodBlock* max = findMethod(ee, "java/lang/Math", "max", "(II)I", 1);
    QORMethodBlock* min = findMethod(ee, "java/lang/Math", "min", "(II)I", 1);
    ASSERT_NE(max, nullptr);
    ASSERT_NE(min, nullptr);
    // Without a code generator: marked never-compile, no tables.
    QORMethodBlock* lmin = findMethod(ee, "java/lang/Math", "min", "(JJ)J", 1);
    ASSERT_NE(lmin, nullptr);
    uint16_t flags = lmin->jitFlags, cost = lmin->invokeCost;
    EXPECT_EQ(QORJITcompileMethod(ee, lmin), QOR_JIT_RESULT_CANNOT_COMPILE);
    EXPECT_EQ(lmin->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, QOR_JIT_FLAG_NEVER_COMPILE);
    lmin->jitFlags = flags;
    lmin->invokeCost = cost;
    QORJITintrinsicCounts(counts);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(QORJITsimpleSyncPairList(&pairCount), nullptr);
    // With one, the first attempt builds them.
    struct GeneratorGuard {
        QORJITCodeGeneratorFn previous = QORJITsetCodeGenerator(refusingGenerator);
        ~GeneratorGuard() { (void)QORJITsetCodeGenerator(previous); }
    } guard;
    (void)QORJITcompileMethod(ee, max);
    QORJITintrinsicCounts(counts);
    const QORJITsimpleSyncPairs* pairs = QORJITsimpleSyncPairList(&pairCount);
    EXPECT_GT(counts[0], 0u);
    EXPECT_GT(pairCount, 0);
    ASSERT_NE(pairs, nullptr);
    EXPECT_NE(QORJITfindIntrinsic(ee, min), nullptr);
    EXPECT_EQ(QORJITsimpleSyncTwin(pairs[0].method), pairs[0].twin);
    // A later compilation keeps the same tables.
    (void)QORJITcompileMethod(ee, min);
    int32_t again = -1;
    EXPECT_EQ(QORJITsimpleSyncPairList(&again), pairs);
    EXPECT_EQ(again, pairCount);
    uint32_t later[4];
    QORJITintrinsicCounts(later);
    EXPECT_EQ(later[0], counts[0]);
}
#endif

} // namespace

namespace {

TEST_F(JitSmoke, DoPrivilegedAndSimpleSyncStartUp) {
    QORMethodBlock* withContext = *QORglobalsWellKnownSlot(QOR_WK_doPrivilegedActionContext);
    QORMethodBlock* withContext2 = *QORglobalsWellKnownSlot(QOR_WK_doPrivilegedExceptionActionContext);
    QORMethodBlock* plain = *QORglobalsWellKnownSlot(QOR_WK_doPrivilegedAction);
    ASSERT_NE(withContext, nullptr);
    ASSERT_NE(withContext2, nullptr);
    ASSERT_NE(plain, nullptr);
    QORJITGlobals jit = QORglobals.jit;
    // A product that runs the compiler has marked them at start-up.
    withContext->jitFlags = (uint16_t)(withContext->jitFlags & ~QOR_JIT_FLAG_NEVER_INLINE);
    withContext2->jitFlags = (uint16_t)(withContext2->jitFlags & ~QOR_JIT_FLAG_NEVER_INLINE);
    QORJITdestroySimpleSyncMethods();
    // With Xdopriv the two context methods may be inlined.
    jit.inlineFlags = 0x63 | QOR_JIT_INLINE_XDOPRIV;
    QORJITmarkDoPrivileged(ee, &jit);
    EXPECT_EQ(withContext->jitFlags & QOR_JIT_FLAG_NEVER_INLINE, 0);
    jit.inlineFlags = 0x63;
    QORJITmarkDoPrivileged(ee, &jit);
    EXPECT_EQ(withContext->jitFlags & QOR_JIT_FLAG_NEVER_INLINE, QOR_JIT_FLAG_NEVER_INLINE);
    EXPECT_EQ(withContext2->jitFlags & QOR_JIT_FLAG_NEVER_INLINE, QOR_JIT_FLAG_NEVER_INLINE);
    EXPECT_EQ(plain->jitFlags & QOR_JIT_FLAG_NEVER_INLINE, 0);
    withContext->jitFlags = (uint16_t)(withContext->jitFlags & ~QOR_JIT_FLAG_NEVER_INLINE);
    withContext2->jitFlags = (uint16_t)(withContext2->jitFlags & ~QOR_JIT_FLAG_NEVER_INLINE);
    // Every pair built joins a method of the table to its twin, which must be inlined.
    ASSERT_EQ(QORJITinitSimpleSyncMethods(ee, &jit), 1);
    int32_t count = -1;
    const QORJITsimpleSyncPairs* pairs = QORJITsimpleSyncPairList(&count);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, QORJITsimpleSyncMethodCount);
    for (int32_t i = 0; i < count; i++) {
        EXPECT_EQ(pairs[i].twin->jitFlags & QOR_JIT_FLAG_INLINE_ALWAYS, QOR_JIT_FLAG_INLINE_ALWAYS);
        EXPECT_EQ(QORJITsimpleSyncTwin(pairs[i].method), pairs[i].twin);
    }
    EXPECT_EQ(QORJITsimpleSyncTwin(plain), nullptr);
    QORJITdestroySimpleSyncMethods();
    EXPECT_EQ(QORJITsimpleSyncPairList(&count), nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
