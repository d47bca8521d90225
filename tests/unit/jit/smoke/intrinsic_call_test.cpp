// Calls of methods that have an intrinsic record in the built-in image's
// class library become intrinsic nodes: the argument list, its word
// positions and types, the receiver check and the node's flags.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "jit/context.h"
#include "jit/intrinsics.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "jit/blocks.h"
#include "launcher/globalsinit.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/jit/front/front_fixture.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

namespace {

class JitIntrinsicCall : public testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
        QORJITdestroyIntrinsics(&QORglobals.jit);
        ASSERT_EQ(QORJITinitIntrinsics(ee, &QORglobals.jit), 1);
    }
    void TearDown() override {
        QORJITdestroyIntrinsics(&QORglobals.jit);
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }
    QORMethodBlock* find(const char* cls, const char* name, const char* sig, int isStatic) {
        int32_t classID = QORtypeidLookupClassID(ee, cls, strlen(cls));
        int32_t memberID = QORtypeidLookupMethodID(ee, name, sig);
        if (classID < 0 || memberID < 0) return nullptr;
        QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
        return cb != nullptr ? QORclassFindMethod(cb, (uint32_t)memberID, isStatic) : nullptr;
    }
};

struct Arg {
    unsigned type;
    unsigned position;  // word position
    unsigned index;     // argument index (high byte of the position)
};

// Translates a static method (code, maxLocals) whose pool entry 1 is
// callee, and checks the intrinsic node under its first root that holds one.
void checkIntrinsic(QORExecutionEnv* ee, QORMethodBlock* callee, uint16_t maxLocals, std::vector<uint8_t> code,
                    unsigned resultType, std::vector<Arg> args, bool receiverChecked, const char* name) {
    QORJITIntrinsic* record = QORJITfindIntrinsic(ee, callee);
    ASSERT_NE(record, nullptr) << name;
    FakeMethod fm(maxLocals, 6, QOR_METHOD_ACC_STATIC, {});
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
    mi->codeLength = (uint16_t)code.size();
    memcpy(QORmethodInfoCode(mi), code.data(), code.size());
    QORWord pool[2] = {0, (QORWord)callee};  // no type bytes: every entry resolved
    fm.cb.constantPool = (QORConstantPool*)pool;
    fm.cb.constantPoolCount = 2;
    QORJITContext c;
    QORJITinitContext(&c, fm.mb(), ee, 0);
    int error = frontRun(&c, [&] {
        QORJITprepareContext(&c);
        (void)QORJITbuildIR(&c);
    });
    ASSERT_EQ(error, 1) << name << ": " << (c.refusal != nullptr ? c.refusal : "");
    QORJITIRNode* call = nullptr;
    for (QORJITBlock* b = (QORJITBlock*)c.blockList.first; b != nullptr && call == nullptr;
         b = (QORJITBlock*)b->link.next)
        for (QORJITListCell* r = b->roots.first; r != nullptr && call == nullptr; r = r->next) {
            QORJITIRNode* n = ((QORJITRootCell*)r)->node;
            if (QORJITirOp(n) == QOR_JIT_OP_VALUE_RETURN) n = QORJITirLeft(n);
            if (QORJITirOp(n) == QOR_JIT_OP_INTRINSIC) call = n;
        }
    ASSERT_NE(call, nullptr) << name;
    EXPECT_EQ(QORJITirType(call), resultType) << name;
    EXPECT_EQ(call->annotation & 0xffff, record->number) << name;
    uint16_t nodeFlags = (uint16_t)(record->config->properties >> 16);
    EXPECT_EQ(call->flags & nodeFlags, nodeFlags) << name;
    QORJITIRNode* target = QORJITirRight(call);
    if (receiverChecked) {
        ASSERT_EQ(QORJITirOp(target), QOR_JIT_OP_SEQUENCE_R) << name;
        EXPECT_EQ(QORJITirOp(QORJITirLeft(target)), QOR_JIT_OP_NULLCHECK) << name;
        target = QORJITirRight(target);
    }
    // A static call of a class not yet initialised checks it first.
    QORClassBlock* cb = QORmethodGetClassBlock(callee);
    bool needsInit = (QORmethodAccess(callee) & QOR_METHOD_ACC_STATIC) &&
                     *QORclassInitWordPtr(cb) != QOR_INIT_INITIALIZED;
    if (needsInit) {
        ASSERT_EQ(QORJITirOp(target), QOR_JIT_OP_CHECKINIT) << name;
        EXPECT_EQ(QORJITirOp(QORJITirLeft(target)), QOR_JIT_OP_CLASS_BLOCK) << name;
        target = QORJITirRight(target);
    }
    EXPECT_EQ(QORJITirOp(target), QOR_JIT_OP_METHOD_BLOCK) << name;
    QORJITIRNode* n = QORJITirLeft(call);
    for (const Arg& a : args) {
        ASSERT_EQ(QORJITirOp(n), QOR_JIT_OP_IARG) << name;
        EXPECT_EQ(QORJITirType(n), a.type) << name;
        EXPECT_EQ(n->annotation & 0xff, a.position) << name;
        EXPECT_EQ((n->annotation >> 8) & 0xff, a.index) << name;
        EXPECT_EQ((n->annotation >> 16) & 0xff, record->number) << name;
        n = QORJITirRight(n);
    }
    EXPECT_EQ(QORJITirOp(n), QOR_JIT_OP_NULL_IARG) << name;
    EXPECT_EQ((uint32_t)n->operand1, record->number) << name;
    QORJITdestroyContext(&c);
}

TEST_F(JitIntrinsicCall, ArgumentLists) {
    // String is final: charAt is called directly, its receiver checked; the
    // frame context takes word 0, so the positions start at 1.
    QORMethodBlock* charAt = find("java/lang/String", "charAt", "(I)C", 0);
    ASSERT_NE(charAt, nullptr);
    checkIntrinsic(ee, charAt, 2, {0x2a, 0x1b, 0xb6, 0, 1, 0xac}, QOR_JIT_TYPE_INT,
                   {{QOR_JIT_TYPE_OBJECT, 1, 0}, {QOR_JIT_TYPE_INT, 2, 1}}, true, "charAt");
    // A static method with two doubles: each counts two words.
    QORMethodBlock* atan2 = find("java/lang/StrictMath", "atan2", "(DD)D", 1);
    ASSERT_NE(atan2, nullptr);
    checkIntrinsic(ee, atan2, 4, {0x26, 0x28, 0xb8, 0, 1, 0xaf}, QOR_JIT_TYPE_DOUBLE,
                   {{QOR_JIT_TYPE_DOUBLE, 0, 0}, {QOR_JIT_TYPE_DOUBLE, 2, 1}}, false, "atan2");
    QORMethodBlock* max = find("java/lang/Math", "max", "(II)I", 1);
    ASSERT_NE(max, nullptr);
    checkIntrinsic(ee, max, 2, {0x1a, 0x1b, 0xb8, 0, 1, 0xac}, QOR_JIT_TYPE_INT,
                   {{QOR_JIT_TYPE_INT, 0, 0}, {QOR_JIT_TYPE_INT, 1, 1}}, false, "max");
}

} // namespace
