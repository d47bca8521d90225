// Translation smoke: the front end builds the IR of every Java method of the
// built-in image. Each method either translates or is refused with error 2
// and a reason; no other outcome, crash, assertion or leak is allowed. The
// refusals are listed by reason on standard output.
#include "classes/classblock.h"
#include "classes/classtable.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "porting/sysstate.h"
#include "runtime/globals.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <map>
#include <string>

namespace {

// The process-wide state that VM creation needs once (thread-local key,
// stack bounds, signal handlers).
class StaticState : public testing::Environment {
  public:
    void SetUp() override {
        QORPathInfo path;
        memset(&path, 0, sizeof path);
        ASSERT_EQ(QORinitStaticState(&path), 1);
        QORdestroyPathInfo(&path);
    }
};

const testing::Environment* const staticState = testing::AddGlobalTestEnvironment(new StaticState);

struct Tally {
    int methods = 0;
    int translated = 0;
    std::map<std::string, int> refused;     // reason -> count
    std::map<int, int> otherErrors;          // error code -> count
    int blocks = 0;
    int roots = 0;
};

// Runs one attempt's front end on mb; returns the error code (1: built).
int translateOne(QORExecutionEnv* ee, QORMethodBlock* mb, QORJITContext* c, Tally* t) {
    QORJITinitContext(c, mb, ee, QORglobals.jit.maxInliningDepth);
    if (setjmp(c->errorJump) != 0) return c->errorCode;
    QORJITprepareContext(c);
    (void)QORJITbuildIR(c);
    t->blocks += c->blockList.count;
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
        t->roots += b->roots.count;
    return QOR_JIT_ERROR_NONE;
}

void visitClass(QORExecutionEnv* ee, QORClassBlock* cb, void* data) {
    Tally* t = (Tally*)data;
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb)) return;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned kind = QORmethodInvoker(mb);
        if (kind != QOR_INVOKER_JAVA && kind != QOR_INVOKER_SYNC_JAVA) continue;
        if (QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) continue;
        uint16_t flags = mb->jitFlags;
        QORJITContext c;
        t->methods++;
        int code = translateOne(ee, mb, &c, t);
        if (code == QOR_JIT_ERROR_NONE) {
            t->translated++;
        } else if (code == QOR_JIT_ERROR_NEVER && c.refusal != nullptr) {
            t->refused[c.refusal]++;
        } else {
            t->otherErrors[code]++;
        }
        QORJITdestroyContext(&c);
        // Translation alone marks only the flags it may mark (uses ret,
        // has a loop); nothing is installed.
        EXPECT_EQ(mb->jitFlags & ~(QOR_JIT_FLAG_USES_RET | 0x4), flags & ~(QOR_JIT_FLAG_USES_RET | 0x4));
        EXPECT_EQ(mb->compiledStart, 0u);
    }
}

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

TEST_F(JitSmoke, EveryImageMethodTranslatesOrIsRefusedWithAReason) {
    Tally t;
    QORclassIterateAllClasses(ee, visitClass, &t);
    EXPECT_GT(t.methods, 1000);
    EXPECT_TRUE(t.otherErrors.empty());
    for (const auto& e : t.otherErrors) ADD_FAILURE() << "error " << e.first << " in " << e.second << " methods";
    printf("methods %d, translated %d (%d blocks, %d statements)\n", t.methods, t.translated, t.blocks, t.roots);
    for (const auto& r : t.refused) printf("refused %6d  %s\n", r.second, r.first.c_str());
    int refused = 0;
    for (const auto& r : t.refused) refused += r.second;
    EXPECT_EQ(t.translated + refused, t.methods);
}

} // namespace
