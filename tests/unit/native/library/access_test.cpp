// The access-control stack walk over interpreted frames: A.outer() calls
// B.inner(), which calls a fast native that runs computeContext and
// fillInContext on the stack it sees. The classes' protection domains are
// words the test recognises by value (the walk only compares and stores them).
#include "tests/unit/support/interpfixture.h"

#include "native/natives.h"

extern "C" {
int32_t QNIjava_security_AccessController_computeContext(QORExecutionEnv*, QORWord*, QORMethodBlock**);
int32_t QNIjava_security_AccessController_fillInContext(QORExecutionEnv*, QORWord*, QORMethodBlock**);
int32_t QNIjava_security_AccessController_getInheritedAccessControlContext(QORExecutionEnv*, QORWord*,
                                                                           QORMethodBlock**);
}

namespace {

const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;

// Header, length word and up to four elements.
struct SmallArray {
    // The elements sit directly behind the header, so the four QORWord slots are real memory
    // whatever the length field says. A length above four would let a native write past the
    // buffer.
    alignas(16) unsigned char bytes[sizeof(QORArrayObject) + 4 * sizeof(QORWord)];
    // Each call wipes the header and all four slots before it sets the length. The returned
    // pointer aims into this object, which must therefore outlive its use.
    QORArrayObject* array(QORSWord length) {
        memset(bytes, 0, sizeof bytes);
        ((QORArrayObject*)bytes)->length = length;
        return (QORArrayObject*)bytes;
    }
    // The index is not checked against the length, so a test can look at slots behind the end of a
    // short array and see whether they were touched.
    QORWord word(int i) { return ((QORWord*)QORarrayElements((QORArrayObject*)bytes))[i]; }
    jboolean flag() { return *(jboolean*)QORarrayElements((QORArrayObject*)bytes); }
};

struct Seen {
    int32_t count;
    jboolean privileged;
    QORWord context;
    QORWord domains[4];
    int32_t filledLength;
};
// The native runs deep inside the interpreter and cannot hand results to the test, so both sides
// share this object. A test sets filledLength before the run, and qniWalk fills in the rest.
Seen seen;

// Called by the interpreter as A.walk, with inner and outer below it on the stack. It ignores its
// own operand pointer and builds separate argument arrays for the two natives.
int qniWalk(QORExecutionEnv* ee, QORWord*, QORMethodBlock**) {
    SmallArray flag, context, domains;
    QORWord args[2] = {(QORWord)flag.array(1), (QORWord)context.array(1)};
    context.array(1);
    ((QORWord*)QORarrayElements((QORArrayObject*)context.bytes))[0] = 0x5a5a; // must be overwritten
    QORMethodBlock* mb = nullptr;
    EXPECT_EQ(QNIjava_security_AccessController_computeContext(ee, args, &mb), QOR_QNI_ONE_WORD);
    // The result comes back in the first argument slot, replacing the flag array's address. The
    // flag itself is read through the local object.
    seen.count = QORslotGetInt(&args[0]);
    seen.privileged = flag.flag();
    seen.context = context.word(0);
    QORWord fillArgs[2] = {(QORWord)domains.array(seen.filledLength), 0};
    EXPECT_EQ(QNIjava_security_AccessController_fillInContext(ee, fillArgs, &mb), QOR_QNI_VOID);
    // All four slots are copied even when the array is declared shorter, so a store beyond its
    // length would show up in the test.
    for (int i = 0; i < 4; i++) seen.domains[i] = domains.word(i);
    return 0;
}

class AccessWalkTest : public InterpTest {
protected:
    QORClassBlock* a;
    QORClassBlock* b;
    std::vector<QORMethodBlock*> ma, mb;
    // sameAsA is a different cell holding the same word as domainA, so merging must compare the
    // words and not the cell addresses. The cell none exists but holds zero, which differs from a
    // class that has no cell at all.
    QORObjectCell domainA{0x1000}, domainB{0x2000}, sameAsA{0x1000}, none{0};
    void SetUp() override {
        InterpTest::SetUp();
        memset(&seen, 0, sizeof seen);
        a = makeClass(objectClass, 0, 1);
        b = makeClass(objectClass, 0, 1);
        Code empty, outer, inner;
        // The operand 1 is a constant pool index. It means a different method in each class: inner
        // in A's pool, walk in B's.
        outer.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
        inner.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
        ma = setMethods(a, {{"walk", "()V", PS | QOR_METHOD_ACC_NATIVE, QOR_INVOKER_QNI, empty, 0, 0},
                            {"outer", "()V", PS, 0, outer, 0, 0}});
        mb = setMethods(b, {{"inner", "()V", PS, 0, inner, 0, 0}});
        // The walk method was made with empty code, so the function address has to be stored
        // before anything calls it.
        ma[0]->codeOrNative = (QORWord)&qniWalk;
        // The entries hold method block pointers directly, so the quick opcodes find their targets
        // without resolving a name.
        setPool(a, 1, QOR_CP_METHODREF, (QORWord)mb[0]);
        setPool(b, 1, QOR_CP_METHODREF, (QORWord)ma[0]);
    }
    void run() {
        jvalue r;
        ASSERT_EQ(callStatic(ma[1], {}, &r), 1);
    }
};

} // namespace

TEST_F(AccessWalkTest, DomainsOfTheStackInOrder) {
    const struct {
        QORObjectCell* inB; // B.inner runs above A.outer
        QORObjectCell* inA;
        int32_t count;
        QORWord first, second;
    } cases[] = {
        {&domainB, &domainA, 2, 0x2000, 0x1000},
        {&domainA, &sameAsA, 1, 0x1000, 0},  // adjacent repeats merge
        {&none, &domainA, 1, 0x1000, 0},     // a null domain is not recorded
        {nullptr, &domainA, 1, 0x1000, 0},   // nor a missing cell
        {nullptr, nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        b->protectionDomainCell = c.inB;
        a->protectionDomainCell = c.inA;
        // Clearing comes first because it also zeroes filledLength. It keeps one case from passing
        // on the results of the case before.
        memset(&seen, 0, sizeof seen);
        seen.filledLength = 4;
        run();
        EXPECT_EQ(seen.count, c.count);
        EXPECT_EQ(seen.privileged, JNI_FALSE);
        // The context slot held 0x5a5a before the walk, so zero shows that the native stored a
        // null context.
        EXPECT_EQ(seen.context, 0u);
        EXPECT_EQ(seen.domains[0], c.first);
        EXPECT_EQ(seen.domains[1], c.second);
        EXPECT_EQ(seen.domains[2], 0u);
    }
}

TEST_F(AccessWalkTest, ShortArrayReceivesWhatFits) {
    b->protectionDomainCell = &domainB;
    a->protectionDomainCell = &domainA;
    seen.filledLength = 1;
    run();
    // The count comes from the walk and ignores the size of the array filled later: two domains
    // are found, and only 0x2000 fits in the one slot.
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.domains[0], 0x2000u);
    EXPECT_EQ(seen.domains[1], 0u);
}

TEST_F(AccessWalkTest, InheritedContextOfAThreadWithoutObject) {
    // The value 0x77 is a marker. Finding zero afterwards proves that the native wrote a null
    // result and did not just leave the slot alone.
    QORWord args[1] = {0x77};
    QORMethodBlock* m = nullptr;
    ee()->threadCell = nullptr;
    EXPECT_EQ(QNIjava_security_AccessController_getInheritedAccessControlContext(ee(), args, &m), QOR_QNI_ONE_WORD);
    EXPECT_EQ(args[0], 0u);
}
