// The simple-sync pairs of the built-in image: every row of the pairs table
// binds a method of the class library to its twin, and each twin has what
// the inliner needs of it (tiny, no handlers, no jsr or ret, no monitor) and
// calls nothing but the simple-sync lock word's grab and release and, when
// the grab fails, the method it stands in for.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "classes/opcodes.h"
#include "classes/resolve.h"
#include "jit/jit.h"
#include "jit/policy.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// The longest callee the inliner takes at depth 0 with the default maximum
// inlining length: a twin is inlined regardless of size, but must be no
// bigger than what ordinary inlining would take.
constexpr uint32_t kTwinMaxLength = 68;

QORMethodBlock* lookUp(QORExecutionEnv* ee, const char* cls, const char* name, const char* sig, int isStatic) {
    int32_t classID = QORtypeidLookupClassID(ee, cls, strlen(cls));
    int32_t memberID = QORtypeidLookupMethodID(ee, name, sig);
    if (classID < 0 || memberID < 0) return nullptr;
    QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
    return cb != nullptr ? QORclassFindMethod(cb, (uint32_t)memberID, isStatic) : nullptr;
}

// What a method's code holds, by one walk over it.
struct CodeScan {
    bool walked = true;           // every instruction had a length
    bool jsrOrRet = false;
    bool monitor = false;
    std::set<QORMethodBlock*> calls; // resolved targets of its invokes
    bool unresolvedCall = false;
};

CodeScan scan(QORMethodBlock* mb) {
    CodeScan s;
    QORJavaMethodInfo* code = QORmethodCode(mb);
    const uint8_t* bc = QORmethodInfoCode(code);
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    for (uint32_t pc = 0; pc < code->codeLength;) {
        uint32_t len = QORopInstructionLength(bc, code->codeLength, pc);
        if (len == 0) {
            s.walked = false;
            break;
        }
        uint8_t op = bc[pc];
        if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w || op == QOR_OPC_ret ||
            (op == QOR_OPC_wide && bc[pc + 1] == QOR_OPC_ret))
            s.jsrOrRet = true;
        if (op == QOR_OPC_monitorenter || op == QOR_OPC_monitorexit) s.monitor = true;
        if ((QORbcAttributes[op] & QOR_BC_INVOKE) && op != QOR_OPC_invokeignored_quick) {
            int32_t member = -1;
            uint32_t index = QORopU2(bc + pc + 1);
            if ((QORopFlags[op] & QOR_OPF_CP) && index != 0 && index < cb->constantPoolCount &&
                QORcpIsResolved(0, cb, cb->constantPool, index, &member))
                s.calls.insert((QORMethodBlock*)QORcpEntryWords(cb->constantPool)[index]);
            else
                s.unresolvedCall = true;
        }
        pc += len;
    }
    return s;
}

std::string rowName(const QORJITSimpleSyncRow& row) {
    return std::string(row.className) + "." + row.methodName + row.signature;
}

class SimpleSyncTwins : public testing::Test {
  protected:
    QORExecutionEnv* ee = nullptr;
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
    }
    void TearDown() override {
        QORJITdestroySimpleSyncMethods();
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }
};

TEST_F(SimpleSyncTwins, EveryRowBindsToATinyTwinThatFallsBackToItsMethod) {
    QORMethodBlock* grab = lookUp(ee, "ost/misc/QOR", "simpleLockGrab", "(Ljava/lang/Object;)Z", 1);
    QORMethodBlock* release = lookUp(ee, "ost/misc/QOR", "simpleLockRelease", "(Ljava/lang/Object;)V", 1);
    ASSERT_NE(grab, nullptr);
    ASSERT_NE(release, nullptr);
    QORJITdestroySimpleSyncMethods();
    ASSERT_EQ(QORJITinitSimpleSyncMethods(ee, &QORglobals.jit), 1);
    int32_t count = 0;
    const QORJITsimpleSyncPairs* pairs = QORJITsimpleSyncPairList(&count);
    std::set<QORMethodBlock*> twinsSeen;
    for (int32_t i = 0; i < QORJITsimpleSyncMethodCount; i++) {
        const QORJITSimpleSyncRow& row = QORJITsimpleSyncMethodTable[i];
        SCOPED_TRACE(rowName(row));
        QORMethodBlock* method = lookUp(ee, row.className, row.methodName, row.signature, 0);
        ASSERT_NE(method, nullptr);
        // Each row's method holds the object's monitor: it is synchronized,
        // or its body is a synchronized block.
        CodeScan m = scan(method);
        EXPECT_TRUE((QORmethodAccess(method) & QOR_METHOD_ACC_SYNCHRONIZED) || m.monitor);
        std::string twinName = std::string(row.methodName) + "SimpleSync";
        QORMethodBlock* twin = lookUp(ee, row.className, twinName.c_str(), row.signature, 0);
        if (strcmp(row.methodName, "<init>") == 0) {
            // A constructor's twin would initialise final fields outside a
            // constructor: the library has none, and the row is left out.
            EXPECT_EQ(twin, nullptr);
            EXPECT_EQ(QORJITsimpleSyncTwin(method), nullptr);
            continue;
        }
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(QORJITsimpleSyncTwin(method), twin);
        EXPECT_TRUE(twinsSeen.insert(twin).second);
        unsigned access = QORmethodAccess(twin);
        EXPECT_EQ(access & (QOR_METHOD_ACC_SYNCHRONIZED | QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_NATIVE |
                            QOR_METHOD_ACC_ABSTRACT),
                  0u);
        QORJavaMethodInfo* code = QORmethodCode(twin);
        EXPECT_EQ(code->exceptionTableLength, 0);
        EXPECT_EQ(code->codeFlags & QOR_CODE_HAS_JSR, 0);
        EXPECT_LE(code->codeLength, kTwinMaxLength);
        printf("twin %s: %u bytes\n", rowName(row).c_str(), (unsigned)code->codeLength);
        CodeScan t = scan(twin);
        EXPECT_TRUE(t.walked);
        EXPECT_FALSE(t.jsrOrRet);
        EXPECT_FALSE(t.monitor);
        EXPECT_FALSE(t.unresolvedCall);
        EXPECT_EQ(t.calls, (std::set<QORMethodBlock*>{grab, release, method}));
        // Start-up marks the twin must-inline, with the row's own flags.
        uint16_t want = (uint16_t)(QOR_JIT_FLAG_INLINE_ALWAYS | row.twinFlags);
        EXPECT_EQ(twin->jitFlags & want, want);
    }
    // Every row but the constructor's is a pair.
    EXPECT_EQ((size_t)count, twinsSeen.size());
    for (int32_t i = 0; i < count; i++) EXPECT_EQ(twinsSeen.count(pairs[i].twin), 1u);
}

TEST_F(SimpleSyncTwins, VectorHelpersAreMustInlineAndPlain) {
    QORJITdestroySimpleSyncMethods();
    ASSERT_EQ(QORJITinitSimpleSyncMethods(ee, &QORglobals.jit), 1);
    const char* const helpers[][2] = {{"get0", "(IZ)Ljava/lang/Object;"},
                                      {"set0", "(ILjava/lang/Object;)Ljava/lang/Object;"}};
    for (const auto& h : helpers) {
        SCOPED_TRACE(h[0]);
        QORMethodBlock* mb = lookUp(ee, "java/util/Vector", h[0], h[1], 0);
        ASSERT_NE(mb, nullptr);
        EXPECT_EQ(mb->jitFlags & QOR_JIT_FLAG_INLINE_ALWAYS, QOR_JIT_FLAG_INLINE_ALWAYS);
        EXPECT_EQ(QORmethodAccess(mb) & (QOR_METHOD_ACC_SYNCHRONIZED | QOR_METHOD_ACC_STATIC), 0u);
        QORJavaMethodInfo* code = QORmethodCode(mb);
        EXPECT_EQ(code->exceptionTableLength, 0);
        CodeScan s = scan(mb);
        EXPECT_TRUE(s.walked);
        EXPECT_FALSE(s.jsrOrRet);
        EXPECT_FALSE(s.monitor);
    }
    // The synchronized methods whose bodies they are call them.
    const char* const users[][3] = {{"get", "(I)Ljava/lang/Object;", "get0"},
                                    {"elementAt", "(I)Ljava/lang/Object;", "get0"},
                                    {"set", "(ILjava/lang/Object;)Ljava/lang/Object;", "set0"}};
    for (const auto& u : users) {
        SCOPED_TRACE(u[0]);
        QORMethodBlock* mb = lookUp(ee, "java/util/Vector", u[0], u[1], 0);
        ASSERT_NE(mb, nullptr);
        QORMethodBlock* helper = lookUp(ee, "java/util/Vector", u[2],
                                        strcmp(u[2], "get0") == 0 ? helpers[0][1] : helpers[1][1], 0);
        EXPECT_EQ(scan(mb).calls.count(helper), 1u);
    }
}

} // namespace
