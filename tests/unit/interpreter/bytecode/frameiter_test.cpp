// Frame iteration and caller lookup over interpreted and transition frames,
// observed from inside a fast native.
#include "tests/unit/support/interpfixture.h"

#include "interpreter/frameiter.h"
#include "runtime/format.h"

namespace {

// Checks how activations are counted, walked and popped, and how caller classes are found. In the
// first two tests outer calls inner and inner calls a native, which inspects the live stack and
// stores what it sees in the global seen for the test to compare after the call. The popping walk
// builds its own frames by hand instead, and the last test only formats method names.
const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;

struct Seen {
    QORMethodBlock* nth[4];
    QORClassBlock* caller0;
    QORClassBlock* caller0AfterMark;
    QORClassBlock* caller1AfterMark;
    int count;
    bool markArtificial;
};
// The native has no parameter for test data, so results pass through this global. markArtificial
// goes the other way: a test sets it before the call, after SetUp has cleared the struct.
Seen seen;

static int qniLook(QORExecutionEnv* ee, QORWord*, QORMethodBlock**) {
    QORFrame* top = ee->javaStack.currentFrame;
    // Four depths are asked for although only two activations exist, so the entries past the end
    // record what a lookup beyond the last one returns.
    for (int k = 0; k < 4; k++) seen.nth[k] = QORframeNthMethod(top, k);
    seen.caller0 = QORcallerClass(ee, 0);
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, top);
    seen.count = QORframeIterCount(&it);
    // The mark changes later caller lookups, so the plain results above are taken first.
    if (seen.markArtificial) {
        QORframeSetContextArtificial(ee);
        seen.caller0AfterMark = QORcallerClass(ee, 0);
        seen.caller1AfterMark = QORcallerClass(ee, 1);
    }
    return 0;
}

class FrameIterTest : public InterpTest {
protected:
    QORClassBlock* a;
    QORClassBlock* b;
    std::vector<QORMethodBlock*> ma, mb;
    void SetUp() override {
        InterpTest::SetUp();
        memset(&seen, 0, sizeof seen);
        // A.outer() calls B.inner(), which calls the fast native A.look().
        a = makeClass(objectClass, 0, 1);
        b = makeClass(objectClass, 0, 1);
        Code none, outer, inner;
        // Both methods use pool index 1, but each index is looked up in the pool of the method's
        // own class: inner for outer, look for inner.
        outer.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
        inner.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
        ma = setMethods(a, {{"look", "()V", PS | QOR_METHOD_ACC_NATIVE, QOR_INVOKER_QNI, none, 0, 0},
                            {"outer", "()V", PS, 0, outer, 0, 0}});
        mb = setMethods(b, {{"inner", "()V", PS, 0, inner, 0, 0}});
        // A native method has no bytecode, so the field that holds the code of the others takes
        // the function's address.
        ma[0]->codeOrNative = (QORWord)&qniLook;
        // The two pools point at each other's methods, so they are filled once both sets of method
        // blocks exist.
        setPool(a, 1, QOR_CP_METHODREF, (QORWord)mb[0]);
        setPool(b, 1, QOR_CP_METHODREF, (QORWord)ma[0]);
    }
};

TEST_F(FrameIterTest, ActivationsSkipTransitionAndRootFrames) {
    jvalue r;
    ASSERT_EQ(callStatic(ma[1], {}, &r), 1);
    // A fast native has no frame: the first activation is its Java caller.
    EXPECT_EQ(seen.nth[0], mb[0]);
    EXPECT_EQ(seen.nth[1], ma[1]);
    EXPECT_EQ(seen.nth[2], nullptr);  // the transition and base JNI frames are not activations
    EXPECT_EQ(seen.caller0, b);
    EXPECT_EQ(seen.count, 2);
}

TEST_F(FrameIterTest, ArtificialActivationsArePassedOverByCallerLookups) {
    seen.markArtificial = true;
    jvalue r;
    ASSERT_EQ(callStatic(ma[1], {}, &r), 1);
    // With inner passed over, depth 0 is outer's class and nothing is left for depth 1, while
    // before the mark depth 0 was inner's class.
    EXPECT_EQ(seen.caller0AfterMark, a);
    EXPECT_EQ(seen.caller1AfterMark, nullptr);
}

TEST_F(FrameIterTest, PoppingWalkStopsAtTheEndFrame) {
    // Frames pushed by hand: transition, then two interpreted frames of inner.
    QORcsBecomeGCUnsafe(ee());
    QORStack* st = &ee()->javaStack;
    QORFrame* base = st->currentFrame;
    QORTransitionFrame* tf = QORpushTransitionFrame(ee(), mb[0]);
    ASSERT_NE(tf, nullptr);
    QORWord* at = QORtransitionFrameArgs(tf);
    // Frames are laid end to end: the first starts at the transition frame's argument area and the
    // second at the first one's operand base. This works because the methods have no arguments,
    // locals or stack words to make room for.
    QORJavaFrame* f1 = (QORJavaFrame*)at;
    memset(f1, 0, sizeof *f1);
    f1->header.prevX = QORframeMakeLink(&tf->header, QOR_FRAME_TAG_SAME_CHUNK);
    f1->header.method = mb[0];
    f1->header.topOfStack = QORjavaFrameOperandBase(f1);
    f1->pc = codeOf(mb[0]);
    QORJavaFrame* f2 = (QORJavaFrame*)QORjavaFrameOperandBase(f1);
    memset(f2, 0, sizeof *f2);
    f2->header.prevX = QORframeMakeLink(&f1->header, QOR_FRAME_TAG_SAME_CHUNK);
    // The two frames carry different methods, outer here and inner in f1, so the walk's order can
    // be told from the method returned.
    f2->header.method = ma[1];
    f2->header.topOfStack = QORjavaFrameOperandBase(f2);
    // The offset 3 is the return opcode just after the three-byte invoke, which makes this pc
    // differ from the start of the code.
    f2->pc = codeOf(ma[1]) + 3;
    st->currentFrame = &f2->header;
    QORJavaFrameIterator it;
    // The iterator gets the stack as well as the start and end frames, and it pops frames from
    // that stack as it advances. The first step yields f2 without popping it, so its fields can
    // still be read.
    QORframeIterInit(&it, st, &f2->header, &tf->header);
    ASSERT_EQ(QORframeIterSkip(&it, 0, 0, 1), 1);
    EXPECT_EQ(QORframeIterMethod(&it), ma[1]);
    EXPECT_EQ(QORframeIterPC(&it), codeOf(ma[1]) + 3);
    EXPECT_EQ(QORframeIterSyncObjectSlot(&it), &f2->syncObject);
    ASSERT_EQ(QORframeIterSkip(&it, 0, 0, 1), 1);
    EXPECT_EQ(QORframeIterFrame(&it), &f1->header);
    EXPECT_EQ(st->currentFrame, &f1->header);  // f2 was popped on the way
    EXPECT_EQ(QORframeIterSkip(&it, 0, 0, 1), 0);
    EXPECT_EQ(st->currentFrame, &tf->header);  // stops at the end frame, which stays
    QORframePop(st);
    EXPECT_EQ(st->currentFrame, base);
    QORcsBecomeGCSafe(ee());
}

// The same method outer gets a different label for each flag combination, while look is labelled
// native with both flags at 0.
TEST_F(FrameIterTest, TextFormNamesTheKindOfMethod) {
    char buf[200];
    QORmethodToString(0, ma[0], 0, 0, buf, buf + sizeof buf);
    EXPECT_NE(strstr(buf, "(Native Method)"), nullptr) << buf;
    QORmethodToString(0, ma[1], 0, 1, buf, buf + sizeof buf);
    EXPECT_NE(strstr(buf, "(Compiled Method)(Unknown Source)"), nullptr) << buf;
    QORmethodToString(0, ma[1], 1, 0, buf, buf + sizeof buf);
    EXPECT_NE(strstr(buf, "(Transition Method)"), nullptr) << buf;
    QORmethodToString(0, ma[1], 0, 0, buf, buf + sizeof buf);
    EXPECT_NE(strstr(buf, "(Unknown Source)"), nullptr) << buf;
    EXPECT_EQ(strstr(buf, "Compiled"), nullptr) << buf;
    char small[8];
    // The last argument is the end of the buffer, and the output is cut to fit: 8 bytes hold 7
    // characters and the terminator.
    QORmethodToString(0, ma[1], 0, 0, small, small + sizeof small);
    EXPECT_EQ(strlen(small), sizeof small - 1);
}

}  // namespace
