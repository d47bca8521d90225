// disambiguate_test.cpp: jsr/ret code whose locals need splitting or a null
// prologue, methods without jsr, and the never-compile mark.
#include "tests/unit/gc/stackmaps/stackmaps_fixture.h"

#include "jit/jit.h"

namespace {

const uint16_t STATIC = QOR_METHOD_ACC_STATIC;
const uint8_t WIDE = QOR_OPC_wide, ASTORE = QOR_OPC_astore, ALOAD = QOR_OPC_aload;

// Local 0 holds an int on the first call of the subroutine and a reference
// on the second; after the second call it is loaded as a reference.
const std::vector<uint8_t> splitCode = {
    ICONST_0,           // 0
    ISTORE_0,           // 1
    JSR, 0, 12,         // 2  -> 14
    ACONST_NULL,        // 5
    ASTORE_0,           // 6
    JSR, 0, 7,          // 7  -> 14
    ALOAD_0,            // 10
    BRK,                // 11
    POP,                // 12
    RETURN,             // 13
    ASTORE_1,           // 14 subroutine
    RET, 1,             // 15
};

TEST_F(StackMapsTest, LocalUsedAsBothTypesIsSplit) {
    QORMethodBlock* mb = method("()V", STATIC, 4, 1, splitCode, {{10, 13, 13}});
    QORJavaMethodInfo* original = QORmethodCode(mb);
    int result = -1;
    EXPECT_EQ(QORstackmapsComputeWithResult(ee(), mb, 0, &result), nullptr);
    EXPECT_EQ(result, QOR_STACKMAPS_LIMITS);

    ASSERT_EQ(QORstackmapsDisambiguate(ee(), mb, 0), QOR_STACKMAPS_OK);
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    ASSERT_NE(mi, original);
    EXPECT_EQ(QORstackmapsOriginalCode(mb), original);
    EXPECT_NE(original->codeFlags & QOR_CODE_HAS_JSR, 0);
    EXPECT_NE(mi->codeFlags & QOR_CODE_REWRITTEN_COPY, 0);
    EXPECT_EQ(mi->maxLocals, 5);
    EXPECT_EQ(mi->frameCapacity, original->frameCapacity + 1);
    // Prologue (null into the new local 4, padded to four bytes), then the
    // code with both reference uses of local 0 moved to local 4, each four
    // bytes longer, and the jsr offsets moved with them.
    const std::vector<uint8_t> expected = {
        ACONST_NULL, ASTORE, 4, NOP,
        ICONST_0, ISTORE_0, JSR, 0, 20, ACONST_NULL, WIDE, ASTORE, 0, 4, NOP, JSR, 0, 11,
        WIDE, ALOAD, 0, 4, NOP, BRK, POP, RETURN, ASTORE_1, RET, 1,
    };
    ASSERT_EQ(mi->codeLength, expected.size());
    EXPECT_EQ(std::vector<uint8_t>(QORmethodInfoCode(mi), QORmethodInfoCode(mi) + mi->codeLength), expected);
    const QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
    ASSERT_EQ(mi->exceptionTableLength, 1);
    EXPECT_EQ(t[0].startPc, 18);
    EXPECT_EQ(t[0].endPc, 25);
    EXPECT_EQ(t[0].handlerPc, 25);

    QORStackMaps* maps = QORstackmapsComputeWithResult(ee(), mb, 0, &result);
    ASSERT_NE(maps, nullptr) << "result " << result;
    EXPECT_EQ(mapAt(maps, 23, 6), "....RR"); // the breakpoint: local 4 and the loaded value
    EXPECT_EQ(mapAt(maps, 6, 5), "....R");   // first jsr: local 4 already null-initialised
    // The return address in local 1 is never reported.
    EXPECT_EQ(mapAt(maps, 27, 5), "....R");
}

TEST_F(StackMapsTest, RewriteBeyondTheCodeLimitFails) {
    // The same subroutine code behind enough nops that the two grown
    // instructions no longer fit into 65,535 bytes.
    std::vector<uint8_t> code(0xFFFF - splitCode.size() - 4, NOP);
    code.insert(code.end(), splitCode.begin(), splitCode.end());
    QORMethodBlock* mb = method("()V", STATIC, 4, 1, code);
    QORJavaMethodInfo* original = QORmethodCode(mb);
    ::testing::internal::CaptureStderr();
    int r = QORstackmapsDisambiguate(ee(), mb, 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, QOR_STACKMAPS_LIMITS);
    EXPECT_EQ(QORmethodCode(mb), original);
    EXPECT_NE(err.find("got too big in stackmap rewriting"), std::string::npos) << err;
}

TEST_F(StackMapsTest, JsrWithoutConflictKeepsTheCode) {
    // Local 0 is a reference on both calls.
    const std::vector<uint8_t> code = {
        ACONST_NULL, ASTORE_0, JSR, 0, 7, ALOAD_0, BRK, POP, RETURN, ASTORE_1, RET, 1,
    };
    QORMethodBlock* mb = method("()V", STATIC, 2, 1, code);
    QORJavaMethodInfo* original = QORmethodCode(mb);
    EXPECT_EQ(QORstackmapsDisambiguate(ee(), mb, 0), QOR_STACKMAPS_OK);
    EXPECT_EQ(QORmethodCode(mb), original);
    EXPECT_NE(original->codeFlags & QOR_CODE_HAS_JSR, 0);
    EXPECT_EQ(original->codeFlags & QOR_CODE_HAS_SWITCH, 0);
    EXPECT_EQ(mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, 0);
    QORStackMaps* maps = QORstackmapsCompute(ee(), mb, 0);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(mapAt(maps, 2, 2), "R.");   // the jsr
    EXPECT_EQ(mapAt(maps, 6, 3), "R.R");  // return address in local 1 is not a reference
    EXPECT_EQ(mapAt(maps, 10, 2), "R.");  // the ret
}

TEST_F(StackMapsTest, MethodWithoutJsrPassesAtOnce) {
    const std::vector<uint8_t> code = {
        ILOAD_0, TABLESWITCH, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19, RETURN,
    };
    QORMethodBlock* mb = method("(I)V", STATIC, 1, 1, code);
    QORJavaMethodInfo* original = QORmethodCode(mb);
    EXPECT_EQ(QORstackmapsDisambiguate(ee(), mb, 0), QOR_STACKMAPS_OK);
    EXPECT_EQ(QORmethodCode(mb), original);
    EXPECT_NE(original->codeFlags & QOR_CODE_HAS_SWITCH, 0);
    EXPECT_EQ(original->codeFlags & QOR_CODE_HAS_JSR, 0);
}

TEST_F(StackMapsTest, DeepStackAtSubroutineEntryMarksNeverCompile) {
    // The jsr is made with one int already on the stack: the subroutine is
    // entered with two words.
    const std::vector<uint8_t> code = {
        ICONST_0, JSR, 0, 5, POP, RETURN, ASTORE_0, RET, 0,
    };
    QORMethodBlock* mb = method("()V", STATIC, 1, 2, code);
    EXPECT_EQ(QORstackmapsDisambiguate(ee(), mb, 0), QOR_STACKMAPS_OK);
    EXPECT_NE(mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, 0);
}

TEST_F(StackMapsTest, InconsistentSubroutineCannotBeDisambiguated) {
    // ret through a local that holds no return address.
    const std::vector<uint8_t> code = {ICONST_0, ISTORE_0, JSR, 0, 4, RETURN, POP, RET, 0};
    QORMethodBlock* mb = method("()V", STATIC, 1, 1, code);
    EXPECT_EQ(QORstackmapsDisambiguate(ee(), mb, 0), QOR_STACKMAPS_INCONSISTENT);
}

} // namespace
