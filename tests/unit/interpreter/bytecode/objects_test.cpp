// Virtual and interface calls, fields, arrays, allocation, natives,
// run-time quickening on an in-memory pool, and the error paths.
#include "tests/unit/support/interpfixture.h"

#include "jit/jit.h"
#include "runtime/frames.h"

namespace {

// Methods with these flags take no receiver, so local 0 is their first argument. In methods built
// with PUB, local 0 is the object itself.
const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;
const uint16_t PUB = QOR_METHOD_VIS_PUBLIC;

// A base class with value()I returning 1 and a subclass overriding it with 2.
struct Hierarchy {
    QORClassBlock* base;
    QORClassBlock* sub;
    // Both methods are kept so that tests can name the base one in a call and still check which of
    // the two ran, by result (1 or 2) or by pointer.
    QORMethodBlock* baseValue;
    QORMethodBlock* subValue;
};

// The fixture builds a fresh pair of classes for each test, so a test may change access flags,
// interface tables or method lists without affecting another.
class ObjectsTest : public InterpTest {
protected:
    Hierarchy h{};
    void SetUp() override {
        // This comes first because the lines below build on the inherited objectClass and
        // makeClass.
        InterpTest::SetUp();
        h.base = makeClass(objectClass, 1, 0);
        h.sub = makeClass(h.base, 1, 0);
        Code one, two;
        one.op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
        two.op(QOR_OPC_iconst_2).op(QOR_OPC_ireturn);
        // The last two numbers of a method entry are its local words and its stack words: one
        // local for the receiver and one stack word for the constant. setMethods returns the
        // blocks in the order listed.
        h.baseValue = setMethods(h.base, {{"value", "()I", PUB, 0, one, 1, 1}})[0];
        h.subValue = setMethods(h.sub, {{"value", "()I", PUB, 0, two, 1, 1}})[0];
        // Both methods share slot 0, which is what makes the second an override of the first: a
        // lookup of slot 0 gives baseValue in base's table and subValue in sub's.
        h.baseValue->methodTableIndex = 0;
        h.subValue->methodTableIndex = 0;
        setMethodTable(h.base, {h.baseValue});
        setMethodTable(h.sub, {h.subValue});
    }
};

TEST_F(ObjectsTest, EntryDispatchesVirtuallyOrNot) {
    // A jobject here is the address of a cell whose ref leads to the object, so the cell, not the
    // object, is passed to the call and must outlive it.
    QORObjectCell recv{(QORWord)fakeObject(h.sub, 1)};
    jvalue r;
    // The call names base's method, but the receiver is a sub, whose table holds subValue in slot
    // 0, hence 2. The helper returns 1 when the method completes and 0 when it ends in an
    // exception.
    ASSERT_EQ(callVirtual(h.baseValue, &recv, {}, &r), 1);
    EXPECT_EQ(r.i, 2);
    // With the nonvirtual flag the named method itself runs and the receiver's table plays no
    // part, so the same receiver now gives 1.
    ASSERT_EQ(callVirtual(h.baseValue, &recv, {}, &r, QOR_JNI_CALL_NONVIRTUAL), 1);
    EXPECT_EQ(r.i, 1);
    // A private method called with the virtual flag still runs nonvirtually.
    h.baseValue->invokerAndAccess = (uint16_t)((h.baseValue->invokerAndAccess & ~3) | QOR_METHOD_VIS_PRIVATE);
    // The receiver's slot 0 still holds subValue, so a result of 1 shows that the table was not
    // consulted.
    ASSERT_EQ(callVirtual(h.baseValue, &recv, {}, &r), 1);
    EXPECT_EQ(r.i, 1);
}

TEST_F(ObjectsTest, QuickVirtualFormsUseTheReceiversMethodTable) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code w, b;
    w.op(QOR_OPC_aload_0).op2(QOR_OPC_invokevirtual_quick_w, 1).op(QOR_OPC_ireturn);
    // The wide form above finds the method through pool entry 1. This form carries two separate
    // bytes instead: table slot 0, and 1 for the single argument word, the receiver.
    b.op(QOR_OPC_aload_0).op(QOR_OPC_invokevirtual_quick).u1(0).u1(1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"w", "(Ljava/lang/Object;)I", PS, 0, w, 1, 1},
                             {"b", "(Ljava/lang/Object;)I", PS, 0, b, 1, 1}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)h.baseValue);
    QORObjectCell objBase{(QORWord)fakeObject(h.base, 1)}, objSub{(QORWord)fakeObject(h.sub, 1)};
    jvalue r;
    // Each form runs with both receivers in turn, so the result has to follow the receiver's class
    // although the instruction stays the same.
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(callStatic(m[k], {JL((jobject)&objBase)}, &r), 1);
        EXPECT_EQ(r.i, 1);
        ASSERT_EQ(callStatic(m[k], {JL((jobject)&objSub)}, &r), 1);
        EXPECT_EQ(r.i, 2);
    }
    // The hint table has 128 places, picked by the low seven bits of the invoke instruction's
    // address, here one byte past aload_0. The last receiver through m[0] was a sub, so subValue
    // is what remains there.
    EXPECT_EQ(QORinterpVirtualHints[(uintptr_t)(codeOf(m[0]) + 1) & 0x7f], h.subValue);
    // A null receiver raises NullPointerException without a message.
    raised = Raised();
    // The record was reset just before, so the kind and message checked below can only come from
    // this call.
    EXPECT_EQ(callStatic(m[0], {JL(nullptr)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_NullPointerException));
    EXPECT_EQ(raised.message, "");
    // The exception stays pending on the thread after the call has returned 0, so it has to be
    // cleared before anything else runs there.
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, InterfaceCallsFindTheImplementationAndFixTheGuess) {
    QORClassBlock* iface = makeClass(objectClass, 0, 0);
    iface->accessFlags |= QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT;
    Code none;
    QORMethodBlock* im = setMethods(iface, {{"value", "()I", PUB | QOR_METHOD_ACC_ABSTRACT, QOR_INVOKER_ABSTRACT, none, 0, 0}})[0];
    im->codeOrNative = 0;  // index within the interface
    QORClassBlock* other = makeClass(objectClass, 0, 0);
    // sub implements {other, iface}; the method index map sends interface method 0 to slot 0.
    QORInterfaceTable* it = (QORInterfaceTable*)alloc(sizeof(QORInterfaceTable) + 2 * sizeof(QORInterfaceTableEntry));
    uint16_t* map = (uint16_t*)alloc(4);
    map[0] = 0;
    it->count = 2;
    it->entries[0].interfaceClass = (QORWord)other;
    // The wanted interface sits in the second entry on purpose: the instruction's first guess is
    // 0, which names other's entry, so the first call has to search.
    it->entries[1].interfaceClass = (QORWord)iface;
    it->entries[1].methodIndexes = map;
    h.sub->interfaceTable = it;
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code c;
    // After aload_0 at 0 the instruction takes offsets 1 to 5: opcode, two bytes of pool index,
    // the guess at 4 and a last byte of 0.
    c.op(QOR_OPC_aload_0).op2(QOR_OPC_invokeinterface_quick, 1).u1(0).u1(0).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"call", "(Ljava/lang/Object;)I", PS, 0, c, 1, 1}});
    setPool(cb, 1, QOR_CP_INTERFACE_METHODREF, (QORWord)im);
    QORObjectCell objSub{(QORWord)fakeObject(h.sub, 1)}, objBase{(QORWord)fakeObject(h.base, 1)};
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&objSub)}, &r), 1);
    EXPECT_EQ(r.i, 2);
    EXPECT_EQ(codeOf(m[0])[4], 1);  // guess byte rewritten to the entry's position
    // The second call starts from the corrected guess of 1 and must reach the same method.
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&objSub)}, &r), 1);
    EXPECT_EQ(r.i, 2);
    // The entry stub calls an interface method through the interface stub.
    ASSERT_EQ(callVirtual(im, &objSub, {}, &r), 1);
    EXPECT_EQ(r.i, 2);
    // A receiver whose class lacks the interface.
    raised = Raised();
    // The guess byte is now 1, left over from sub's interface table, which base was not given. The
    // lookup must not trust that guess for a different class.
    EXPECT_EQ(callStatic(m[0], {JL((jobject)&objBase)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IncompatibleClassChangeError));
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, AbstractTargetRaisesAbstractMethodError) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code none, c;
    // This gives base a new method list with an abstract value(). The method table still points to
    // the old concrete one, which does not matter here because the call below is nonvirtual.
    QORMethodBlock* am = setMethods(h.base, {{"value", "()I", PUB | QOR_METHOD_ACC_ABSTRACT, QOR_INVOKER_ABSTRACT, none, 0, 0}})[0];
    // A nonvirtual call runs exactly the method in the pool entry, so it reaches the abstract one
    // even though base's table has a runnable method.
    c.op(QOR_OPC_aload_0).op2(QOR_OPC_invokenonvirtual_quick, 1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"call", "(Ljava/lang/Object;)I", PS, 0, c, 1, 1}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)am);
    QORObjectCell obj{(QORWord)fakeObject(h.base, 1)};
    jvalue r;
    raised = Raised();
    EXPECT_EQ(callStatic(m[0], {JL((jobject)&obj)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_AbstractMethodError));
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, FieldsAndAllocation) {
    // make(v): o = new Base; o.f1 = v (putfield_quick 2); o.l = 5L (putfield2_quick 3); return o.f1 + (int)o.l
    QORClassBlock* pt = makeClass(objectClass, 3, 1);
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_CLASS, (QORWord)pt);
    Code c;
    // Field operands are word offsets from the start of the object, with the first field word at
    // 2. The int takes word 2 and the long words 3 and 4, which uses up the three words pt was
    // given. For v = 37 the result is 37 + 5 = 42.
    c.op2(QOR_OPC_new_quick, 1).op(QOR_OPC_astore_1)
        .op(QOR_OPC_aload_1).op(QOR_OPC_iload_0).op(QOR_OPC_putfield_quick).u1(2).u1(0)
        .op(QOR_OPC_aload_1).op(QOR_OPC_iconst_5).op(QOR_OPC_i2l).op(QOR_OPC_putfield2_quick).u1(3).u1(0)
        .op(QOR_OPC_aload_1).op(QOR_OPC_getfield_quick).u1(2).u1(0)
        .op(QOR_OPC_aload_1).op(QOR_OPC_getfield2_quick).u1(3).u1(0).op(QOR_OPC_l2i)
        .op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    // The two locals are v and the new object. The stack peaks at three words, a reference or int
    // below a two-word long, so four is enough.
    auto m = setMethods(cb, {{"make", "(I)I", PS, 0, c, 2, 4}});
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JI(37)}, &r), 1);
    EXPECT_EQ(r.i, 42);
}

TEST_F(ObjectsTest, ArrayAccessChecksNullAndBounds) {
    QORClassBlock* arrayClass = makeClass(objectClass, 0, 0);
    QORArrayObject* a = fakeIntArray(arrayClass, 3);
    QORObjectCell cell{(QORWord)a};
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    // put(a, i, v): a[i] = v; return a[i] + a.length
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_iload_1).op(QOR_OPC_iload_2).op(QOR_OPC_iastore)
        .op(QOR_OPC_aload_0).op(QOR_OPC_iload_1).op(QOR_OPC_iaload)
        .op(QOR_OPC_aload_0).op(QOR_OPC_arraylength).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"put", "([III)I", PS, 0, c, 3, 3}});
    jvalue r;
    // Storing 40 at index 2, the last valid one, and adding the length gives 40 + 3 = 43.
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&cell), JI(2), JI(40)}, &r), 1);
    EXPECT_EQ(r.i, 43);
    // Reading the element directly shows that the store went to the real array, not just that load
    // and store agree with each other.
    EXPECT_EQ(((int32_t*)QORarrayElements(a))[2], 40);
    // Index 3 is the first past the end and -1 is below the start. The null case uses index 0,
    // which would be valid, so only the missing array can be at fault. In each case iastore is the
    // first instruction to touch the array, so it is the one that raises.
    struct { int index; unsigned kind; bool nullArray; } bad[] = {
        {3, QOR_EXC_ArrayIndexOutOfBoundsException, false},
        {-1, QOR_EXC_ArrayIndexOutOfBoundsException, false},
        {0, QOR_EXC_NullPointerException, true},
    };
    for (auto& k : bad) {
        raised = Raised();
        EXPECT_EQ(callStatic(m[0], {JL(k.nullArray ? nullptr : (jobject)&cell), JI(k.index), JI(1)}, &r), 0);
        EXPECT_TRUE(raisedKind(k.kind)) << k.index;
        EXPECT_EQ(raised.message, "");
        QORexceptionClear(ee());
    }
}

// A fast native: doubles its int argument; another reports a wrong word count.
static int qniTwice(QORExecutionEnv*, QORWord* args, QORMethodBlock**) {
    // The result replaces the argument in the first slot, and the return value is the number of
    // result words left there, 1 for an int.
    QORslotSetInt(&args[0], QORslotGetInt(&args[0]) * 2);
    return 1;
}
// It raises first and then returns a negative number instead of a word count. The caller must end
// with this exception and its message.
static int qniThrows(QORExecutionEnv* ee, QORWord*, QORMethodBlock**) {
    QORthrowIllegalArgumentException(ee, "bad %d", 7);
    return -4;
}

TEST_F(ObjectsTest, FastNativesAreCalledDirectly) {
    QORClassBlock* cb = makeClass(objectClass, 0, 2);
    Code none, c, t;
    // For 20 the native gives 40 and the addition makes 41, so the caller's stack must hold
    // exactly the native's one result word when the call returns.
    c.op(QOR_OPC_iload_0).op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_iconst_1).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    t.op(QOR_OPC_iload_0).op2(QOR_OPC_invokestatic_quick, 2).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"twice", "(I)I", PS | QOR_METHOD_ACC_NATIVE, QOR_INVOKER_QNI, none, 0, 0},
                             {"thrower", "(I)I", PS | QOR_METHOD_ACC_NATIVE, QOR_INVOKER_QNI, none, 0, 0},
                             {"f", "(I)I", PS, 0, c, 1, 2}, {"g", "(I)I", PS, 0, t, 1, 2}});
    // A native method has no bytecode, so codeOrNative holds the function's address. It has to be
    // set before the calls below.
    m[0]->codeOrNative = (QORWord)&qniTwice;
    m[1]->codeOrNative = (QORWord)&qniThrows;
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    setPool(cb, 2, QOR_CP_METHODREF, (QORWord)m[1]);
    jvalue r;
    ASSERT_EQ(callStatic(m[2], {JI(20)}, &r), 1);
    EXPECT_EQ(r.i, 41);
    // The thread must no longer be marked as being in native code once the call is over.
    EXPECT_EQ(QORthreadFlagsGet(ee()) & QOR_EE_FLAG_IN_NATIVE, 0u);
    raised = Raised();
    EXPECT_EQ(callStatic(m[3], {JI(1)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IllegalArgumentException));
    EXPECT_EQ(raised.message, "bad 7");
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, InvocationCostRunsDownPerCall) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code leaf, caller;
    leaf.op(QOR_OPC_return);
    caller.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
    auto m = setMethods(cb, {{"leaf", "()V", PS, 0, leaf, 0, 0}, {"caller", "()V", PS, 0, caller, 0, 0}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    // A known starting cost makes the countdown exact. Each call from caller takes 20 off the
    // callee's cost, giving 80, 60, 40 and 20 in the loop, and the fifth call uses up the rest.
    m[0]->invokeCost = 100;
    jvalue r;
    for (int k = 1; k <= 4; k++) {
        ASSERT_EQ(callStatic(m[1], {}, &r), 1);
        EXPECT_EQ(m[0]->invokeCost, 100 - 20 * k) << k;
    }
    // The fifth call runs the cost out and asks for compilation; the compiler
    // layer decides (without a compiler: nothing compiled, maybe marked never).
    ASSERT_EQ(callStatic(m[1], {}, &r), 1);
    EXPECT_TRUE(m[0]->invokeCost == 0 || m[0]->invokeCost == QOR_JIT_COST_NEVER) << m[0]->invokeCost;
    EXPECT_EQ(m[0]->compiledStart, 0u);
}

TEST_F(ObjectsTest, OpcodesWithoutInstructionRaiseVerifyError) {
    for (uint8_t op : {(uint8_t)186, (uint8_t)250, (uint8_t)251, (uint8_t)255}) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code c;
        // The nop moves the bad opcode to offset 1, so the offset in the message is shown to be
        // that of the instruction and not just a default 0.
        c.op(QOR_OPC_nop).op(op).op(QOR_OPC_return);
        auto m = setMethods(cb, {{"f", "()V", PS, 0, c, 0, 0}});
        jvalue r;
        raised = Raised();
        EXPECT_EQ(callStatic(m[0], {}, &r), 0);
        EXPECT_TRUE(raisedKind(QOR_EXC_VerifyError)) << (int)op;
        EXPECT_EQ(raised.message, "Illegal instruction found at offset 1");
        QORexceptionClear(ee());
    }
}

// Run-time quickening: standard instructions whose pool entries are resolved
// are rewritten on first execution and give the same results afterwards.
TEST_F(ObjectsTest, QuickeningRewritesInstructionsOnFirstExecution) {
    // The last argument gives the class four static words, of which the field below uses word 1.
    QORClassBlock* holder = makeClass(objectClass, 0, 0, 4);
    QORWord* fieldRuns = (QORWord*)alloc(QORfieldRunsSize(2));
    QORclassInitFieldRuns(fieldRuns, holder, 2);
    // The runs are attached to holder before QORclassFieldAt is used, since that call looks fields
    // up through the class.
    holder->fields = fieldRuns;
    holder->fieldCount = 2;
    QORFieldBlock* sf = QORclassFieldAt(holder, 0);
    sf->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "count", "I");
    sf->accessFlags = QOR_FIELD_ACC_STATIC | 1;
    // For a static field the offset is an index into the class's statics, so this one matches the
    // 100 stored in statics[1].
    sf->offset = 1;
    QORFieldBlock* inf = QORclassFieldAt(holder, 1);
    inf->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "x", "I");
    inf->accessFlags = 1;
    // For an instance field the offset counts words from the start of the object, header included,
    // so this is the word set to 1000 below.
    inf->offset = 2;
    holder->statics[1] = 100;

    QORClassBlock* cb = makeClass(objectClass, 0, 5);
    Code g, c;
    g.op(QOR_OPC_iload_0).op(QOR_OPC_iconst_3).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    // f(o): return g(ldc 7) + getstatic count + o.x
    c.op1(QOR_OPC_ldc, 4).op2(QOR_OPC_invokestatic, 1).op2(QOR_OPC_getstatic, 2).op(QOR_OPC_iadd)
        .op(QOR_OPC_aload_0).op2(QOR_OPC_getfield, 3).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"g", "(I)I", PS, 0, g, 1, 2}, {"f", "(Ljava/lang/Object;)I", PS, 0, c, 1, 3}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    setPool(cb, 2, QOR_CP_FIELDREF, (QORWord)sf);
    setPool(cb, 3, QOR_CP_FIELDREF, (QORWord)inf);
    setPool(cb, 4, QOR_CP_INTEGER, 7);
    QORObjectHeader* o = fakeObject(holder, 1);
    ((QORWord*)o)[2] = 1000;
    QORObjectCell cell{(QORWord)o};
    jvalue r;
    // The first round executes the standard instructions and rewrites them, and the second runs
    // the rewritten bytes. Both must give (7 + 3) + 100 + 1000 = 1110.
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(callStatic(m[1], {JL((jobject)&cell)}, &r), 1) << k;
        EXPECT_EQ(r.i, 10 + 100 + 1000);
    }
    // Offsets in f: ldc at 0, invokestatic at 2, getstatic at 5, iadd at 8, aload_0 at 9 and
    // getfield at 10.
    const uint8_t* code = codeOf(m[1]);
    EXPECT_EQ(code[0], QOR_OPC_ldc_quick);
    EXPECT_EQ(code[2], QOR_OPC_invokestatic_quick);
    // The static call still needs its pool entry, so its index survives the rewrite, unlike that
    // of getfield below.
    EXPECT_EQ(QORopU2(code + 3), 1);
    EXPECT_EQ(code[5], QOR_OPC_getstatic_quick);
    EXPECT_EQ(code[10], QOR_OPC_getfield_quick);
    EXPECT_EQ(code[11], 2);  // the word offset replaces the pool index
    EXPECT_EQ(code[12], 0);
}

TEST_F(ObjectsTest, QuickeningAStaticMethodCallAsInstanceFailsTheLinkCheck) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code g, c;
    g.op(QOR_OPC_iconst_0).op(QOR_OPC_ireturn);
    c.op(QOR_OPC_aload_0).op2(QOR_OPC_invokevirtual, 1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"g", "()I", PS, 0, g, 0, 1}, {"f", "(Ljava/lang/Object;)I", PS, 0, c, 1, 1}});
    // The pool entry is already resolved, so the failure comes from the mismatch between a static
    // method and an instance call, not from a missing method.
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    QORObjectCell cell{(QORWord)fakeObject(objectClass, 0)};
    jvalue r;
    raised = Raised();
    // The check has to fail before the instruction is rewritten, since the quick form would no
    // longer look at whether the method is static.
    EXPECT_EQ(callStatic(m[1], {JL((jobject)&cell)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IncompatibleClassChangeError));
    EXPECT_EQ(codeOf(m[1])[1], QOR_OPC_invokevirtual);  // left unquickened
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, TablesFollowTheOpcodeList) {
    for (unsigned op = 0; op < 256; op++) {
        // These values have length 0 in the table. 251 is the exception among the high opcodes: it
        // has length 3, although executing it raises VerifyError just as 250 and 255 do.
        bool leaves = op == 186 || op == 250 || op >= 252;
        if (leaves)
            EXPECT_EQ(QORopcodeLengths[op], 0) << op;
        else if (op == 251)
            EXPECT_EQ(QORopcodeLengths[op], 3);
        else
            EXPECT_EQ(QORopcodeLengths[op], QORopLength[op]) << op;
        // The comparison works in both directions: opcodes 203 to 249 must carry the quick flag
        // and the others must not.
        EXPECT_EQ((QORbcAttributes[op] & QOR_BC_QUICK) != 0, op >= 203 && op <= 249) << op;
        EXPECT_EQ((QORbcAttributes[op] & QOR_BC_RETURN) != 0, op >= QOR_OPC_ireturn && op <= QOR_OPC_return) << op;
    }
    EXPECT_NE(QORbcAttributes[QOR_OPC_ifeq] & QOR_BC_BRANCH, 0);
    EXPECT_NE(QORbcAttributes[QOR_OPC_athrow] & QOR_BC_NO_FALLTHROUGH, 0);
    EXPECT_NE(QORbcAttributes[QOR_OPC_invokeinterface_quick] & QOR_BC_INVOKE, 0);
    EXPECT_NE(QORbcAttributes[QOR_OPC_dadd] & QOR_BC_FLOAT, 0);
    EXPECT_EQ(QORbcAttributes[QOR_OPC_i2f] & QOR_BC_FLOAT, 0);
    // The expected bytes are plain numbers, not QOR_OPC names, so a renumbered opcode shows up
    // here instead of changing both sides at once. Only the first 18 bytes of the stubs are
    // compared.
    const uint8_t stubs[] = {205, 0, 1, 226, 223, 0, 1, 0, 0, 226, 211, 0, 1, 226, 213, 0, 1, 226};
    EXPECT_EQ(memcmp(stubs, QORinterpreterInvokeStubs, sizeof stubs), 0);
}

}  // namespace

namespace {

TEST_F(ObjectsTest, AthrowMakesTheObjectPending) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_athrow);
    auto m = setMethods(cb, {{"t", "(Ljava/lang/Object;)V", PS, 0, c, 1, 1}});
    // The object's class is one of the fixture's exception classes, and the object is made by
    // hand, so its identity can be checked once it has been thrown.
    QORObjectHeader* x = fakeObject(excClasses[QOR_EXC_InternalError], 4);
    QORObjectCell cell{(QORWord)x};
    // The frame is noted so that the test can tell that the method's frame was popped when the
    // exception left it.
    QORFrame* before = ee()->javaStack.currentFrame;
    jvalue r;
    EXPECT_EQ(callStatic(m[0], {JL((jobject)&cell)}, &r), 0);
    ASSERT_TRUE(ee()->exceptionPending);
    // The pending exception must be the very object that was thrown, not a new one of the same
    // class.
    EXPECT_EQ(ee()->pendingExceptionCell->ref, (QORWord)x);
    EXPECT_EQ(ee()->javaStack.currentFrame, before);
    QORexceptionClear(ee());
    // athrow of null raises NullPointerException instead.
    raised = Raised();
    EXPECT_EQ(callStatic(m[0], {JL(nullptr)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_NullPointerException));
    QORexceptionClear(ee());
}

TEST_F(ObjectsTest, StaticFieldsOfEveryWidth) {
    QORClassBlock* holder = makeClass(objectClass, 0, 0, 6);
    QORWord* fieldRuns = (QORWord*)alloc(QORfieldRunsSize(2));
    QORclassInitFieldRuns(fieldRuns, holder, 2);
    holder->fields = fieldRuns;
    holder->fieldCount = 2;
    QORFieldBlock* fi = QORclassFieldAt(holder, 0);
    fi->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "i", "I");
    fi->accessFlags = QOR_FIELD_ACC_STATIC | 1;
    fi->offset = 0;
    QORFieldBlock* fj = QORclassFieldAt(holder, 1);
    fj->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "j", "J");
    // The volatile flag is what matters here: a 64-bit volatile access goes through the global
    // microlock, which the last check of this test expects to find free.
    fj->accessFlags = QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_VOLATILE | 1;
    // A long takes two static words, here 2 and 3, so it does not overlap the int in word 0.
    fj->offset = 2;
    QORClassBlock* cb = makeClass(objectClass, 0, 2);
    setPool(cb, 1, QOR_CP_FIELDREF, (QORWord)fi);
    setPool(cb, 2, QOR_CP_FIELDREF, (QORWord)fj);
    // f(v, w): i = v; j = w; return j + i (as long)
    Code c;
    // v is in local 0 and w in locals 1 and 2, hence lload_1 and three local words. Two longs meet
    // at ladd, which needs the four stack words.
    c.op(QOR_OPC_iload_0).op2(QOR_OPC_putstatic_quick, 1).op(QOR_OPC_lload_1).op2(QOR_OPC_putstatic2_quick, 2)
        .op2(QOR_OPC_getstatic2_quick, 2).op2(QOR_OPC_getstatic_quick, 1).op(QOR_OPC_i2l).op(QOR_OPC_ladd)
        .op(QOR_OPC_lreturn);
    auto m = setMethods(cb, {{"f", "(IJ)J", PS, 0, c, 3, 4}});
    jvalue r;
    // The low 32 bits of 0x500000000 are zero, so losing the upper half would show at once. The
    // negative int also tests the sign extension in i2l.
    ASSERT_EQ(callStatic(m[0], {JI(-5), JJ(0x500000000LL)}, &r), 1);
    EXPECT_EQ(r.j, 0x500000000LL - 5);
    EXPECT_EQ(QORslotGetInt(&holder->statics[0]), -5);
    EXPECT_EQ(QORslotGetLong(&holder->statics[2]), 0x500000000LL);
    EXPECT_EQ(QORglobals.volatile64Microlock, 0u);  // released again
}

// A checkinit form treats a class whose initialiser runs on this thread as
// initialised (recursive initialisation does not wait).
TEST_F(ObjectsTest, CheckinitFormsPassWhenTheInitialiserRunsOnThisThread) {
    QORClassBlock* holder = makeClass(objectClass, 0, 0, 2);
    // Storing this thread's environment in initWord marks the class as being initialised by the
    // current thread.
    holder->initWord = (QORWord)ee();
    QORWord* fieldRuns = (QORWord*)alloc(QORfieldRunsSize(1));
    QORclassInitFieldRuns(fieldRuns, holder, 1);
    holder->fields = fieldRuns;
    holder->fieldCount = 1;
    QORFieldBlock* fi = QORclassFieldAt(holder, 0);
    fi->memberID = (uint32_t)QORtypeidNewFieldID(ee(), "i", "I");
    fi->accessFlags = QOR_FIELD_ACC_STATIC | 1;
    fi->offset = 1;
    holder->statics[1] = 77;
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_FIELDREF, (QORWord)fi);
    Code c;
    c.op2(QOR_OPC_getstatic, 1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"f", "()I", PS, 0, c, 0, 1}});
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    EXPECT_EQ(r.i, 77);
    // Initialisation has not finished, so the instruction becomes the form that keeps checking,
    // not plain getstatic_quick, which would skip the check for other threads too.
    EXPECT_EQ(codeOf(m[0])[0], QOR_OPC_getstatic_checkinit_quick);
    // This time the checking form itself runs, and it must let the same thread through again.
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    EXPECT_EQ(r.i, 77);
}

TEST_F(ObjectsTest, CheckcastAndInstanceofQuick) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_CLASS, (QORWord)h.base);
    Code isa, cast;
    isa.op(QOR_OPC_aload_0).op2(QOR_OPC_instanceof_quick, 1).op(QOR_OPC_ireturn);
    // The pop after checkcast relies on the reference still being on the stack when the cast
    // succeeds.
    cast.op(QOR_OPC_aload_0).op2(QOR_OPC_checkcast_quick, 1).op(QOR_OPC_pop).op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"isa", "(Ljava/lang/Object;)I", PS, 0, isa, 1, 1},
                             {"cast", "(Ljava/lang/Object;)I", PS, 0, cast, 1, 1}});
    QORObjectCell sub{(QORWord)fakeObject(h.sub, 1)}, base{(QORWord)fakeObject(h.base, 1)},
        plain{(QORWord)fakeObject(objectClass, 0)};
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&base)}, &r), 1);
    EXPECT_EQ(r.i, 1);
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&sub)}, &r), 1);
    EXPECT_EQ(r.i, 1);
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&plain)}, &r), 1);
    EXPECT_EQ(r.i, 0);
    // Null is an instance of nothing, so instanceof gives 0, yet the cast of null further down
    // succeeds.
    ASSERT_EQ(callStatic(m[0], {JL(nullptr)}, &r), 1);
    EXPECT_EQ(r.i, 0);
    ASSERT_EQ(callStatic(m[1], {JL((jobject)&sub)}, &r), 1);
    ASSERT_EQ(callStatic(m[1], {JL(nullptr)}, &r), 1);
    raised = Raised();
    // The object is a plain instance of objectClass, the superclass of the target, so the cast
    // goes the wrong way and fails.
    EXPECT_EQ(callStatic(m[1], {JL((jobject)&plain)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_ClassCastException));
    QORexceptionClear(ee());
}

}  // namespace

namespace {

TEST_F(ObjectsTest, QuickeningNewAndConstructorCalls) {
    // Object.<init> becomes invokeignored_quick; a private method of the class
    // invokespecial'd becomes invokenonvirtual_quick.
    Code empty, priv;
    empty.op(QOR_OPC_return);
    priv.op(QOR_OPC_bipush).u1(9).op(QOR_OPC_ireturn);
    // The constructor belongs to objectClass itself, which is what sets its call apart from the
    // other invokespecial. Its body only returns, so dropping the call changes nothing.
    QORMethodBlock* objInit = setMethods(objectClass, {{"<init>", "()V", PUB, 0, empty, 1, 0}})[0];
    QORClassBlock* cb = makeClass(objectClass, 1, 3);
    Code make;
    // make(): o = new C; o.<init>() (Object's); return o.secret()
    make.op2(QOR_OPC_new, 1).op(QOR_OPC_dup).op2(QOR_OPC_invokespecial, 2).op2(QOR_OPC_invokespecial, 3)
        .op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"make", "()I", PS, 0, make, 0, 2},
                             {"secret", "()I", QOR_METHOD_VIS_PRIVATE, 0, priv, 1, 1}});
    setPool(cb, 1, QOR_CP_CLASS, (QORWord)cb);
    setPool(cb, 2, QOR_CP_METHODREF, (QORWord)objInit);
    setPool(cb, 3, QOR_CP_METHODREF, (QORWord)m[1]);
    jvalue r;
    // The second round runs the rewritten code. The dup leaves one reference for the constructor
    // call and one for secret(), so a wrong number of popped words would upset the second call.
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(callStatic(m[0], {}, &r), 1) << k;
        EXPECT_EQ(r.i, 9);
    }
    const uint8_t* code = codeOf(m[0]);
    EXPECT_EQ(code[0], QOR_OPC_new_quick);
    EXPECT_EQ(code[4], QOR_OPC_invokeignored_quick);
    // The pool index 2 is gone: both operand bytes are now 1, so the ignored call no longer refers
    // to the pool.
    EXPECT_EQ(code[5], 1);
    EXPECT_EQ(code[6], 1);
    EXPECT_EQ(code[7], QOR_OPC_invokenonvirtual_quick);
    // The private call keeps its pool index, which the quick form still uses to find the method.
    EXPECT_EQ(QORopU2(code + 8), 3);
}

TEST_F(ObjectsTest, NewOfAnInterfaceFailsTheInstantiableCheck) {
    QORClassBlock* iface = makeClass(objectClass, 0, 0);
    iface->accessFlags |= QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT;
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_CLASS, (QORWord)iface);
    Code c;
    c.op2(QOR_OPC_new, 1).op(QOR_OPC_pop).op(QOR_OPC_return);
    auto m = setMethods(cb, {{"f", "()V", PS, 0, c, 0, 1}});
    jvalue r;
    raised = Raised();
    EXPECT_EQ(callStatic(m[0], {}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_InstantiationError));
    // The opcode must stay as it was, so that another execution would meet the same check and not
    // the unchecked quick form.
    EXPECT_EQ(codeOf(m[0])[0], QOR_OPC_new);
    QORexceptionClear(ee());
}

}  // namespace

namespace {

TEST_F(ObjectsTest, LdcOfAClassConstantIsNeverRewritten) {
    QORClassBlock* target = makeClass(objectClass, 0, 0);
    QORObjectHeader* classObject = fakeObject(objectClass, 4);
    QORObjectCell* classCell = (QORObjectCell*)alloc(sizeof(QORObjectCell));
    classCell->ref = (QORWord)classObject;
    // Loading a class constant pushes the class's object, found through this cell, so the cell has
    // to be in place before the call.
    target->classObjectCell = classCell;
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    setPool(cb, 1, QOR_CP_CLASS, (QORWord)target);
    Code c;
    // The branch sits at offset 3 and jumps 5 bytes ahead to iconst_1 at 8. The method thus
    // returns 1 only if ldc pushed the same object as the one passed in.
    c.op1(QOR_OPC_ldc, 1).op(QOR_OPC_aload_0).op2(QOR_OPC_if_acmpeq, 5).op(QOR_OPC_iconst_0).op(QOR_OPC_ireturn)
        .op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"is", "(Ljava/lang/Object;)I", PS, 0, c, 1, 2}});
    QORObjectCell arg{(QORWord)classObject};
    jvalue r;
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(callStatic(m[0], {JL((jobject)&arg)}, &r), 1);
        EXPECT_EQ(r.i, 1);
        EXPECT_EQ(codeOf(m[0])[0], QOR_OPC_ldc);
    }
}

}  // namespace

namespace {

// Gives mb's code record an exception table with one entry.
void addHandler(InterpTest* t, QORMethodBlock* mb, uint16_t start, uint16_t end, uint16_t handler,
                uint16_t catchType, void* (*allocFn)(InterpTest*, size_t)) {
    // The method must already have bytecode, as its record is read here and replaced by a larger
    // copy.
    QORJavaMethodInfo* old = QORmethodCode(mb);
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)allocFn(t, QORmethodInfoSize(old->codeLength, 1));
    // The copy takes the fixed part and the bytecode that directly follows it. It must come before
    // the next line, as it also brings over the old table length.
    memcpy(mi, old, sizeof *old + old->codeLength);
    mi->exceptionTableLength = 1;
    QORExceptionTableEntry* e = QORmethodInfoExceptionTable(mi);
    // The range includes startPc but not endPc, so the handler's own offset can serve as the end.
    // A catchType of 0 catches any exception.
    e->startPc = start;
    e->endPc = end;
    e->handlerPc = handler;
    e->catchType = catchType;
    // From here on the method runs the copy, so a code pointer taken earlier would still show the
    // old record.
    mb->codeOrNative = (QORWord)mi;
}

class HandlerTest : public ObjectsTest {
public:
    // The cast is not checked, so t must really be a HandlerTest. The tests below pass their own
    // this.
    static void* allocFor(InterpTest* t, size_t n) { return ((HandlerTest*)t)->alloc(n); }
};

TEST_F(HandlerTest, AFinallyHandlerCatchesWithOnlyTheExceptionOnTheStack) {
    // f(a, b): try { return 100 + a / b; } catch (any) { return -1 (after checking the stack) }
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code c;
    // The 100 is pushed before the division, so it is still on the stack when idiv raises. It has
    // to be discarded before the handler at offset 7 starts.
    c.op1(QOR_OPC_bipush, 100).op(QOR_OPC_iload_0).op(QOR_OPC_iload_1).op(QOR_OPC_idiv).op(QOR_OPC_iadd)
        .op(QOR_OPC_ireturn);
    size_t handler = c.here();
    // Handler: stack holds exactly the exception: store it, return local 2 != null ? -1 : -2
    c.op(QOR_OPC_astore_2).op(QOR_OPC_aload_2);
    size_t br = c.here();
    c.op2(QOR_OPC_ifnull, 0).op(QOR_OPC_iconst_m1).op(QOR_OPC_ireturn);
    size_t isNull = c.here();
    c.op(QOR_OPC_bipush).u1((uint8_t)-2).op(QOR_OPC_ireturn);
    // The branch was written with a placeholder of 0 because its target was not yet known. The
    // distance is counted from the ifnull itself: from 9 to 14, that is 5.
    c.patch16(br, isNull);
    auto m = setMethods(cb, {{"f", "(II)I", PS, 0, c, 3, 3}});
    addHandler(this, m[0], 0, (uint16_t)handler, (uint16_t)handler, 0, allocFor);
    jvalue r;
    // The normal path gives 100 + 8 / 2 = 104 and returns before it reaches the handler.
    ASSERT_EQ(callStatic(m[0], {JI(8), JI(2)}, &r), 1);
    EXPECT_EQ(r.i, 104);
    raised = Raised();
    ASSERT_EQ(callStatic(m[0], {JI(8), JI(0)}, &r), 1);
    EXPECT_EQ(r.i, -1);
    // The fixture's record keeps the raise although it was caught, while the thread itself must
    // have neither a pending nor a current exception left.
    EXPECT_TRUE(raisedKind(QOR_EXC_ArithmeticException));
    EXPECT_FALSE(ee()->exceptionPending);
    EXPECT_EQ(ee()->currentExceptionCell->ref, 0u);
}

TEST_F(HandlerTest, AnExceptionLeavesFramesWithoutHandlersUpToTheCatchingOne) {
    // inner(b) = 1 / b (no handler); outer(b): try { return inner(b); } catch (any) { return 7; }
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code inner, outer;
    inner.op(QOR_OPC_iconst_1).op(QOR_OPC_iload_0).op(QOR_OPC_idiv).op(QOR_OPC_ireturn);
    outer.op(QOR_OPC_iload_0).op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_ireturn);
    size_t handler = outer.here();
    // The handler starts with the exception on its stack and pops it, as only the fact that it was
    // caught matters.
    outer.op(QOR_OPC_pop).op1(QOR_OPC_bipush, 7).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"inner", "(I)I", PS, 0, inner, 1, 2}, {"outer", "(I)I", PS, 0, outer, 1, 1}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    // The range covers offsets 0 to 4. The call sits at 1, so an exception coming out of inner
    // counts as raised inside the range.
    addHandler(this, m[1], 0, (uint16_t)handler, (uint16_t)handler, 0, allocFor);
    jvalue r;
    ASSERT_EQ(callStatic(m[1], {JI(0)}, &r), 1);
    EXPECT_EQ(r.i, 7);
    // A normal call right after the caught exception, with nothing cleared in between, checks that
    // the unwinding left the thread usable: 1 / 1 = 1.
    ASSERT_EQ(callStatic(m[1], {JI(1)}, &r), 1);
    EXPECT_EQ(r.i, 1);
}

}  // namespace

namespace {

TEST_F(ObjectsTest, SynchronizedMethodsAndMonitorInstructionsLockAndRelease) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    QORObjectHeader* classObject = fakeObject(objectClass, 4);
    QORObjectCell* classCell = (QORObjectCell*)alloc(sizeof(QORObjectCell));
    classCell->ref = (QORWord)classObject;
    // A synchronized static method locks the class's object, so the class needs one before the
    // method can be called.
    cb->classObjectCell = classCell;
    // locked(o): synchronized static; monitorenter o; monitorexit o; return 5
    Code c, caller;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_monitorenter).op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit)
        .op(QOR_OPC_iconst_5).op(QOR_OPC_ireturn);
    // Besides the access flag, the method needs the synchronizing invoker.
    auto m = setMethods(cb, {{"locked", "(Ljava/lang/Object;)I", PS | QOR_METHOD_ACC_SYNCHRONIZED,
                              QOR_INVOKER_SYNC_JAVA, c, 1, 1}});
    QORObjectHeader* o = fakeObject(objectClass, 0);
    QORObjectCell cell{(QORWord)o};
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&cell)}, &r), 1);
    EXPECT_EQ(r.i, 5);
    // Both locks must be free afterwards: the class object's, taken and released around the
    // method, and o's, taken and released by the instructions inside it.
    EXPECT_EQ(QORsyncState(classObject->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    EXPECT_EQ(QORsyncState(o->syncWord), (unsigned)QOR_SYNC_UNLOCKED);
    // monitorexit of an object the thread does not hold.
    Code bad;
    bad.op(QOR_OPC_aload_0).op(QOR_OPC_monitorexit).op(QOR_OPC_return);
    auto m2 = setMethods(makeClass(objectClass, 0, 0), {{"bad", "(Ljava/lang/Object;)V", PS, 0, bad, 1, 1}});
    raised = Raised();
    // The earlier call has already released o, so this thread is not its owner when monitorexit
    // runs.
    EXPECT_EQ(callStatic(m2[0], {JL((jobject)&cell)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_IllegalMonitorStateException));
    EXPECT_EQ(raised.message, "current thread not owner");
    QORexceptionClear(ee());
}

}  // namespace
