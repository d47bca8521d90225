// The inlining decision: length limits by depth, the hotness thresholds,
// the refusals that mark a callee never-inline, the callee's bits, and the
// must-inline limits that end the attempt.
#include "front_fixture.h"

#include "jit/inlining.h"

namespace {

enum : uint8_t {
    NOP = 0x00, ICONST_0 = 0x03, LDC = 0x12, ILOAD_0 = 0x1a, ISTORE_0 = 0x3b, ISTORE_1 = 0x3c, IFEQ = 0x99,
    GOTO = 0xa7, JSR = 0xa8, RETURN = 0xb1, ATHROW = 0xbf, INVOKESPECIAL = 0xb7, INVOKENONVIRTUAL_QUICK = 0xd5,
    ASTORE_1 = 0x4c, RET = 0xa9,
};

// A callee: the given code, padded with nops to length bytes, then return.
std::vector<uint8_t> padded(std::vector<uint8_t> head, size_t length) {
    while (head.size() + 1 < length) head.push_back(NOP);
    // The return counts towards length: a 4-byte head padded to 20 gets 15 nops and then this
    // byte. A head of length bytes or more gets no nops and comes out longer than length.
    head.push_back(RETURN);
    return head;
}

// fm is built with empty code; the constructor then writes the code, handlers, cost and flags
// straight into its record and method block. QORJITshouldInline may set a flag in that block, so a
// callee serves one decision only.
struct Callee {
    FakeMethod fm;
    Callee(const std::vector<uint8_t>& code, unsigned access, uint16_t cost, uint16_t flags,
           std::vector<FakeExceptionEntry> handlers = {})
        : fm(2, 2, access, {}) {
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)code.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)handlers.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
        fm.mb()->invokeCost = cost;
        fm.mb()->jitFlags = flags;
        // One argument word makes local 0 the argument and local 1 an ordinary local; the cases
        // that store into them expect 0x3 and 0x1.
        fm.mb()->argsSize = 1;
    }
};

struct Decision {
    const char* name;
    std::vector<uint8_t> code;
    unsigned access;
    uint16_t cost;
    uint16_t flags;
    std::vector<FakeExceptionEntry> handlers;
    int32_t depth;
    bool quickCallSite;
    // As the cases show, a store to a local gives 0x1, a store to the argument adds 0x2, a call
    // gives 0x4 and a forward branch 0x8. Zero is still a yes, with no bits set, and must not be
    // confused with QOR_JIT_INLINE_NO.
    uint32_t expected;          // bits, or QOR_JIT_INLINE_NO
    // The flag's state after the decision, so it is also true for the case that starts with the
    // flag set.
    bool marksNeverInline;
};

// Serves as jit.climit and also as the cost of most callees. A cost equal to it is accepted at
// depth 0, while at depth 1 the cut lies between 19444, accepted, and 19500, refused.
const uint16_t kClimit = 20000;

TEST(JitInlining, LengthLimitByDepth) {
    FakeMethod caller(1, 1, QOR_METHOD_ACC_STATIC, {RETURN});
    FrontCtx x(caller.mb());
    x.jit.maxInliningCodeLength = 68;
    x.jit.minInliningCodeLength = 16;
    // The values fit a linear fall over 12 levels, truncating the part taken off, with
    // minInliningCodeLength as the floor. Depth 1 takes off 68 * 1 / 12 = 5 and leaves 63; depth 9
    // takes off 51 and leaves 17; depth 10 would leave 12, so 16 holds.
    const int32_t depths[][2] = {{0, 68}, {1, 63}, {6, 34}, {9, 17}, {10, 16}, {11, 16}};
    for (const auto& d : depths) EXPECT_EQ(QORJITinliningMaxLength(&x.c, d[0]), d[1]) << "depth " << d[0];
    // Without a depth limit the ratio is 0.
    x.c.inliningDepthLimit = 0;
    // Depth 6 gave 34 above; now nothing is taken off.
    EXPECT_EQ(QORJITinliningMaxLength(&x.c, 6), 68);
}

TEST(JitInlining, Decisions) {
    // Branch offsets count from the branch's own opcode. The goto at 1 with 0xffff, that is -1,
    // goes back to 0 and makes a loop; the ifeq at 1 lands on the ldc at 4 with offset 3, and
    // skips the athrow at 4 with offset 4. A 100-byte callee exceeds the limit of 68, yet passes
    // with one call and no loop; two calls, a loop or 102 bytes do not.
    const Decision cases[] = {
        {"short callee: even at an unquickened call site, with ldc before its first branch",
         padded({LDC, 1, ICONST_0, ISTORE_1}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, false, 0x1, false},
        {"long callee at an unquickened call site", padded({}, 40), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, false,
         QOR_JIT_INLINE_NO, false},
        {"long callee at a quick call site", padded({}, 40), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true, 0, false},
        {"ldc before the first branch of a long callee", padded({LDC, 1}, 40), QOR_METHOD_ACC_STATIC, kClimit, 0, {},
         0, true, QOR_JIT_INLINE_NO, false},
        {"ldc after a branch", padded({ILOAD_0, IFEQ, 0, 3, LDC, 1}, 40), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0,
         true, 0x8, false},
        {"100 bytes with one call and no loop", padded({INVOKENONVIRTUAL_QUICK, 0, 1}, 100), QOR_METHOD_ACC_STATIC,
         kClimit, 0, {}, 0, true, 0x4, false},
        {"100 bytes with two calls", padded({INVOKENONVIRTUAL_QUICK, 0, 1, INVOKENONVIRTUAL_QUICK, 0, 1}, 100),
         QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true, QOR_JIT_INLINE_NO, false},
        {"100 bytes with a backward branch", padded({NOP, GOTO, 0xff, 0xff}, 100), QOR_METHOD_ACC_STATIC, kClimit,
         0, {}, 0, true, QOR_JIT_INLINE_NO, false},
        {"102 bytes", padded({}, 102), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true, QOR_JIT_INLINE_NO, false},
        {"never-compile cost at depth 0", padded({}, 20), QOR_METHOD_ACC_STATIC, 0xffff, 0, {}, 0, true,
         QOR_JIT_INLINE_NO, false},
        {"never-compile cost, threshold lifted", padded({}, 20), QOR_METHOD_ACC_STATIC, 0xffff,
         QOR_JIT_FLAG_NO_DEPTH_THRESHOLD, {}, 0, true, 0, false},
        {"never-compile cost, must inline", padded({}, 20), QOR_METHOD_ACC_STATIC, 0xffff, QOR_JIT_FLAG_INLINE_ALWAYS,
         {}, 0, true, 0, false},
        {"depth 1: cost above the entry", padded({}, 20), QOR_METHOD_ACC_STATIC, 19500, 0, {}, 1, true,
         QOR_JIT_INLINE_NO, false},
        {"depth 1: cost at most the entry", padded({}, 20), QOR_METHOD_ACC_STATIC, 19444, 0, {}, 1, true, 0, false},
        {"at the depth limit", padded({}, 20), QOR_METHOD_ACC_STATIC, 0, 0, {}, 2, true, QOR_JIT_INLINE_NO, false},
        {"already never-inline", padded({}, 20), QOR_METHOD_ACC_STATIC, kClimit, QOR_JIT_FLAG_NEVER_INLINE, {}, 0,
         true, QOR_JIT_INLINE_NO, true},
        {"native", padded({}, 20), QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_NATIVE, kClimit, 0, {}, 0, true,
         QOR_JIT_INLINE_NO, false},
        {"an exception handler", padded({}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {{0, 1, 2, 0}}, 0, true,
         QOR_JIT_INLINE_NO, true},
        {"static synchronized", padded({}, 20), QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_SYNCHRONIZED, kClimit, 0, {}, 0,
         true, QOR_JIT_INLINE_NO, true},
        {"jsr", padded({JSR, 0, 3, ASTORE_1, RET, 1}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true,
         QOR_JIT_INLINE_NO, true},
        {"athrow before any branch", padded({ATHROW}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true,
         QOR_JIT_INLINE_NO, true},
        {"athrow after a branch", padded({ILOAD_0, IFEQ, 0, 4, ATHROW}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0,
         true, 0x8, false},
        {"stores into its argument", padded({ILOAD_0, ISTORE_0}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true,
         0x3, false},
        {"stores into a local", padded({ICONST_0, ISTORE_1}, 20), QOR_METHOD_ACC_STATIC, kClimit, 0, {}, 0, true, 0x1,
         false},
    };
    for (const Decision& k : cases) {
        FakeMethod caller(1, 1, QOR_METHOD_ACC_STATIC,
                          {k.quickCallSite ? INVOKENONVIRTUAL_QUICK : INVOKESPECIAL, 0, 1, RETURN});
        Callee callee(k.code, k.access, k.cost, k.flags, k.handlers);
        // The second argument is the inlining depth limit, so the case at depth 2 is refused even
        // though its cost is 0.
        FrontCtx x(caller.mb(), 2);
        x.jit.climit = kClimit;
        x.jit.maxInliningCodeLength = 68;
        x.jit.minInliningCodeLength = 16;
        uint32_t bits = 0;
        int r = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            QORJITMethodContext* m = QORJITnewMethodContext(&x.c, caller.mb(), 2, 0);
            m->depth = k.depth;
            bits = QORJITshouldInline(&x.c, callee.fm.mb());
        });
        // bits is assigned only if the body runs to its end. Its initial 0 would otherwise read as
        // a yes, hence the fatal assertion before the comparison.
        ASSERT_EQ(r, 1) << k.name;
        EXPECT_EQ(bits, k.expected) << k.name;
        EXPECT_EQ((callee.fm.mb()->jitFlags & QOR_JIT_FLAG_NEVER_INLINE) != 0, k.marksNeverInline) << k.name;
    }
}

struct MustCase {
    const char* name;
    int32_t depth;
    int32_t deepest;      // deepest inlining level used so far
    int32_t depthLimit;
    uint16_t calleeLocals;
    // 1 means the body finished. The two cases at depth 13 differ only in depthLimit: 12 ends with
    // 6, 0 with 2.
    int expectedError;
};

TEST(JitInlining, MustInlineLimitsEndTheAttempt) {
    const MustCase cases[] = {
        {"within the limits", 2, 2, 12, 2, 1},
        {"deeper than maxInliningDepth, inlining in use", 13, 3, 12, 2, 6},
        {"deeper than maxInliningDepth, no inlining left", 13, 3, 0, 2, 2},
        {"too many locals", 1, 1, 12, 400, 6},
    };
    for (const MustCase& k : cases) {
        FakeMethod caller(1, 1, QOR_METHOD_ACC_STATIC, {INVOKENONVIRTUAL_QUICK, 0, 1, RETURN});
        // With this flag a broken limit is not answered by QOR_JIT_INLINE_NO but leaves the body
        // through an error. Only maxLocals is replaced afterwards; the 20 bytes of code stay as
        // they are.
        Callee callee(padded({}, 20), QOR_METHOD_ACC_STATIC, kClimit, QOR_JIT_FLAG_INLINE_ALWAYS);
        ((QORJavaMethodInfo*)callee.fm.record)->maxLocals = k.calleeLocals;
        FrontCtx x(caller.mb(), k.depthLimit);
        x.jit.climit = kClimit;
        x.jit.maxInliningCodeLength = 68;
        x.jit.minInliningCodeLength = 16;
        int r = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            QORJITMethodContext* m = QORJITnewMethodContext(&x.c, caller.mb(), 2, 0);
            m->depth = k.depth;
            x.c.deepestInlining = k.deepest;
            (void)QORJITshouldInline(&x.c, callee.fm.mb());
        });
        EXPECT_EQ(r, k.expectedError) << k.name;
    }
}

} // namespace
