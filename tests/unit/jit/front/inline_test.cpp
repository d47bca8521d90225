// The inlining expansion, read from the IR dump of small hand-assembled
// methods: arguments bound to the callee's locals, the marks around inlined
// code, inlined returns and their continuation, the class test of a virtual
// call with its out-of-line block, hints, the caches kept across an inlined
// call and emptied by a real one, the limits and refusals, and the
// simple-sync substitution.
#include "front_fixture.h"

#include "interpreter/interp.h"
#include "jit/inlining.h"
#include "jit/policy.h"
#include "jit/translate-inline.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <functional>

namespace {

// Opcodes for the hand-written bytecode below. Operand bytes follow their opcode in the same list:
// the calls take a two-byte pool index, high byte first, and a branch offset counts from the
// branch opcode itself, so IF_ICMPLT, 0, 5 at pc 2 goes to pc 7. The uint8_t base lets opcodes and
// operands share one byte vector.
enum : uint8_t {
    ICONST_M1 = 0x02, ICONST_1 = 0x04, ICONST_2 = 0x05, ICONST_5 = 0x08, ILOAD_0 = 0x1a, ILOAD_1 = 0x1b,
    ILOAD_2 = 0x1c, ALOAD_0 = 0x2a, ALOAD_1 = 0x2b, IALOAD = 0x2e, ISTORE_1 = 0x3c, ISTORE_2 = 0x3d,
    POP = 0x57, IADD = 0x60, IFGE = 0x9c, IF_ICMPLT = 0xa1, IRETURN = 0xac, RETURN = 0xb1, ICONST_0 = 0x03,
    INVOKESTATIC_QUICK = 0xcd, GETFIELD_QUICK = 0xd0, INVOKEVIRTUAL_QUICK_W = 0xd3, INVOKENONVIRTUAL_QUICK = 0xd5, INVOKEINTERFACE_QUICK = 0xdf,
    NOP = 0x00,
};

// The constant pool all fixture classes share: entry i resolved to a method.
struct Pool {
    // Word 0 is not an entry: it holds the address of types, through which an entry's state is
    // found. A copied Pool would still point to the types of the first one, and the classes keep a
    // pointer to words, so a Pool must stay in place and outlive its classes.
    QORWord words[16];
    uint8_t types[16];
    Pool() {
        memset(words, 0, sizeof words);
        memset(types, 0, sizeof types);
        words[0] = (QORWord)types;
    }
    // i must lie between 1 and 15; 0 would overwrite the pointer to types. The entry is marked
    // resolved because the quick opcodes of the fixtures expect a method block here, not a
    // symbolic reference.
    void resolved(unsigned i, QORMethodBlock* mb) {
        words[i] = (QORWord)mb;
        types[i] = QOR_CP_RESOLVED_METHOD | QOR_CP_RESOLVED;
    }
};

// A class of the fixture with its method table.
struct Klass {
    // The class block points into this object's own table, so a Klass must not be copied or moved
    // once it is built.
    QORClassBlock cb;
    QORMethodBlock* table[8];
    Klass(Pool* pool, Klass* super = nullptr, unsigned access = 0x21) {
        memset(&cb, 0, sizeof cb);
        memset(table, 0, sizeof table);
        cb.superClass = (QORWord)(super != nullptr ? &super->cb : nullptr);
        cb.methodTable = table;
        cb.methodTableCount = 8;
        // Starting out initialised lets static calls into the class be inlined; the test of an
        // uninitialised class changes this word afterwards.
        cb.initWord = QOR_INIT_INITIALIZED;
        cb.accessFlags = (uint16_t)access;
        cb.constantPool = (QORConstantPool*)pool->words;
        cb.constantPoolCount = 16;
        // The superclass's slots are copied as they are now, so its methods must exist before the
        // subclass is built. An override made later with the same index then replaces the
        // inherited entry in this table alone.
        if (super != nullptr) memcpy(table, super->table, sizeof table);
    }
};

// A method of a fixture class, named and typed for real. Its cost makes it
// hot enough for every inlining depth the tests use.
struct Method {
    FakeMethod fm;
    // The bytecode comes as a vector, which FakeMethod cannot take, so the base method is made
    // empty and its record is filled in here. With mtIndex -1 the method gets no slot in the
    // class's table; otherwise the index must be below 8.
    Method(Klass* k, const char* name, const char* sig, unsigned access, uint16_t maxLocals, std::vector<uint8_t> code,
           int mtIndex = -1, std::vector<FakeExceptionEntry> handlers = {})
        : fm(maxLocals, 4, access, {}) {
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)code.size();
        // An empty vector may have a null data pointer, which memcpy must not be given; the
        // abstract interface method below has no code.
        if (!code.empty()) memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)handlers.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
        QORMethodBlock* m = mb();
        // Replaces the unknown ID that FakeMethod sets. The name and signature go into the type
        // table, so SetUp must have initialised it before a Method is built.
        m->memberID = (uint32_t)QORtypeidNewMethodID(&QORglobals.mainEE, name, sig);
        // Counts the words of the signature and one more for the receiver: "(II)I" on a static
        // method gives 2, and "([I)I" on an instance method gives 1 + 1 = 2. FakeMethod alone
        // would know just the receiver.
        m->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(m)) + ((access & QOR_METHOD_ACC_STATIC) ? 0 : 1));
        m->invokeCost = 5000;
        m->methodTableIndex = mtIndex < 0 ? 0xFFFF : (uint16_t)mtIndex;
        // The class word sits right before the method block. It is pointed at the shared Klass
        // here in place of the FakeMethod's own class block, so that the methods of one fixture
        // class have the same class.
        fm.run[0] = (QORWord)&k->cb;
        if (mtIndex >= 0) k->table[mtIndex] = m;
    }
    QORMethodBlock* mb() { return fm.mb(); }
    // Gives the address of the bytecode itself, since the hint tables are indexed by the address
    // of the calling instruction.
    const uint8_t* code() { return QORmethodInfoCode((QORJavaMethodInfo*)fm.record); }
};

class JitInline : public ::testing::Test {
protected:
    void SetUp() override {
        // The lock belongs to the process and TearDown leaves it alone, so it is initialised by
        // the first test that finds it without a name.
        if (!QORglobals.typeidLock.name) {
            ASSERT_TRUE(QORsysMutexInit(&QORglobals.typeidLock, "typeid lock", QOR_LOCK_RANK_typeidLock));
        }
        ASSERT_EQ(QORtypeidInit(&QORglobals.mainEE), 1);
        // The hint tables are global and outlive a test. A hint left over in a slot that a later
        // call site happens to share could change what is inlined there.
        memset(QORinterpVirtualHints, 0, sizeof QORinterpVirtualHints);
        memset(QORinterpInterfaceHints, 0, sizeof QORinterpInterfaceHints);
    }
    void TearDown() override {
        memset(QORinterpVirtualHints, 0, sizeof QORinterpVirtualHints);
        // The simple-sync test puts its own lookup in this pointer; the real one has to be back
        // for whatever runs next.
        QORJITsimpleSyncTwinLookup = QORJITsimpleSyncTwin;
        QORtypeidDestroy();
    }

    // Translates root with the default inlining options (or those given);
    // the dump, or the refusal. inspect sees the context before it goes.
    std::string translate(QORMethodBlock* root, int* error, int32_t depthLimit = 12, uint32_t inlineFlags = 0x63,
                          const std::function<void(QORJITContext*)>& inspect = nullptr) {
        // The context lives until translate returns, and its blocks and IR go with it. That is why
        // callers copy what they need out of inspect; method and class blocks belong to the test
        // and may be kept as pointers.
        FrontCtx x(root, depthLimit);
        x.jit.climit = 20000;
        // The limit the length test works against: one and a half times 68 is 102.
        x.jit.maxInliningCodeLength = 68;
        x.jit.minInliningCodeLength = 16;
        // The tests vary single bits of the default 0x63: 0x23 drops 0x40, the interface hints,
        // and 0x6b adds 0x08, the inlining of synchronized methods under their monitor.
        x.jit.inlineFlags = (int32_t)inlineFlags;
        *error = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            (void)QORJITbuildIR(&x.c);
        });
        // On failure the refusal text is returned where a dump is expected, so a failing
        // comparison prints the reason.
        if (*error != 1) return x.c.refusal != nullptr ? x.c.refusal : "";
        if (inspect) inspect(&x.c);
        return frontDump(&x.c);
    }
};

const unsigned S = QOR_METHOD_ACC_STATIC;

// ---- Non-virtual calls --------------------------------------------------------------

TEST_F(JitInline, StaticCallInlinedWithItsArgumentsBound) {
    // Three callers show how arguments reach the callee. In f they go straight into the
    // expression: add leaves no trace but its marks, and the sum is built from the caller's local
    // 0 and the constant 5. In g the callee branches, so the arguments have to be stored in slots.
    // h checks what becomes of the caller's own code after the call.
    Pool pool;
    Klass k(&pool);
    // static int add(int x, int y) { return x + y; }
    Method add(&k, "add", "(II)I", S, 2, {ILOAD_0, ILOAD_1, IADD, IRETURN});
    // static int max(int x, int y) { return x >= y ? x : y; }: a return
    // in the middle, so the bound arguments reach the frame at its branch.
    Method max(&k, "max", "(II)I", S, 2, {ILOAD_0, ILOAD_1, IF_ICMPLT, 0, 5, ILOAD_0, IRETURN, ILOAD_1, IRETURN});
    pool.resolved(1, add.mb());
    pool.resolved(2, max.mb());
    // static int f(int a) { return add(a, 5); }
    Method f(&k, "f", "(I)I", S, 1, {ILOAD_0, ICONST_5, INVOKESTATIC_QUICK, 0, 1, IRETURN});
    // static int g(int a) { return max(a, 5) + 1; }
    Method g(&k, "g", "(I)I", S, 1, {ILOAD_0, ICONST_5, INVOKESTATIC_QUICK, 0, 2, ICONST_1, IADD, IRETURN});
    // static int h(int a) { int x = add(a, 1); if (x < 0) x = 0; return x; }:
    // after the call the caller's code stops at its next block start.
    Method h(&k, "h", "(I)I", S, 2,
             {ILOAD_0, ICONST_1, INVOKESTATIC_QUICK, 0, 1, ISTORE_1, ILOAD_1, IFGE, 0, 5, ICONST_0, ISTORE_1, ILOAD_1,
              IRETURN});
    int error;
    // Starting from -1, the values cannot pass the checks below unless inspect ran and set them.
    int32_t deepest = -1, ends = -1;
    EXPECT_EQ(translate(f.mb(), &error, 12, 0x63,
                        [&](QORJITContext* c) {
                            deepest = c->deepestInlining;
                            ends = c->inliningEndCount;
                        }),
              "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
              "  MAP_PC{E} 0\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 5\n"
              "  XRETURN.int{E}(ADD.int(LOCAL.int 0, ICONST_32.int 5))\n");
    EXPECT_EQ(error, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ends, 1);
    // Inlined while very hot: the cost is reset and the thresholds lifted.
    EXPECT_EQ(add.mb()->invokeCost, 20000);
    EXPECT_EQ(add.mb()->jitFlags & QOR_JIT_FLAG_NO_DEPTH_THRESHOLD, QOR_JIT_FLAG_NO_DEPTH_THRESHOLD);
    // max's locals follow g's single one, so x is slot 1 and y is slot 2, and both are assigned
    // before the branch. The branch at pc 2 goes to pc 7, block B3. Each of the two returns hands
    // its value to the same phi of B4, the continuation, which then closes the level and adds 1.
    EXPECT_EQ(translate(g.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {1,3,4} slots [0*]\n"
              "  MAP_PC{E} 0\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  ASSIGN.int{E}(LOCAL.int 1, IDENT<0>=LOCAL.int 0)\n"
              "  ASSIGN.int{E}(LOCAL.int 2, ICONST_32.int 5)\n"
              "  BCOND.int{E}(IDENT<0>, ICONST_32.int 5) LT B3\n"
              "  DEFINE_VALUE.int{E}(IDENT<0>, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B4\n"
              "  GOTO{E} B4\n"
              "  RELEASE_PHIS{E} B4\n"
              "B3 pc 7 depth 1: translated falls explicit preds {0} succs {4} slots [-* 2*]\n"
              "  DEFINE_VALUE.int{E}(LOCAL.int 2, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B4\n"
              "  RELEASE_PHIS{E} B4\n"
              "B4 pc 9 depth 1: translated explicit preds {0,3} succs {} phis 1/1 USED.int\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 5\n"
              "  XRETURN.int{E}(ADD.int(USED.int 0/1, ICONST_32.int 1))\n");
    EXPECT_EQ(error, 1);
    // The branch at pc 7 has offset 5 and so goes to pc 12, the start of B1. The code between the
    // call and the branch stays in B0, because inlining add opened no block that holds code of its
    // own.
    EXPECT_EQ(translate(h.mb(), &error),
              "B0 pc 0 depth 0: translated falls preds {} succs {1,2} slots [0*]\n"
              "  MAP_PC{E} 0\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 5\n"
              "  ASSIGN.int{E}(LOCAL.int 1, IDENT<0>=ADD.int(LOCAL.int 0, ICONST_32.int 1))\n"
              "  BCOND.int{E}(IDENT<0>, ICONST_32.int 0) GE B1\n"
              "  ASSIGN.int{E}(LOCAL.int 1, ICONST_32.int 0)\n"
              "B1 pc 12 depth 0: translated explicit preds {0} succs {} slots [-* 1]\n"
              "  MAP_PC{E} 12\n"
              "  XRETURN.int{E}(LOCAL.int 1)\n");
    EXPECT_EQ(error, 1);
}

TEST_F(JitInline, CachesKeptAcrossAnInlinedCallAndEmptiedByARealOne) {
    // The method h loads this.f and a[0] before and after a call. The two variants differ in the
    // callee's pool index alone, so a difference between the dumps comes from the call being
    // inlined or not.
    Pool pool;
    Klass k(&pool);
    Method empty(&k, "nothing", "()V", S, 0, {RETURN});
    // Being native is what keeps this callee a real call; the return opcode given here plays no
    // part in that.
    Method native(&k, "outside", "()V", S | QOR_METHOD_ACC_NATIVE, 0, {RETURN});
    pool.resolved(1, empty.mb());
    pool.resolved(2, native.mb());
    // int h(int[] a) { int x = this.f + a[0]; call(); return this.f + a[0] + x; }
    auto body = [](uint8_t callee) {
        // Local 0 is the receiver, 1 the array and 2 is x. The call is at pc 9 and takes 3 bytes,
        // so the code after it starts at pc 12, as the first dump's second MAP_PC shows.
        return std::vector<uint8_t>{ALOAD_0, GETFIELD_QUICK, 2, 0, ALOAD_1, ICONST_0, IALOAD, IADD, ISTORE_2,
                                    INVOKESTATIC_QUICK, 0, callee,
                                    ALOAD_0, GETFIELD_QUICK, 2, 0, ALOAD_1, ICONST_0, IALOAD, IADD, ILOAD_2, IADD,
                                    IRETURN};
    };
    Method inlined(&k, "h", "([I)I", 0, 3, body(1));
    Method called(&k, "h", "([I)I", 0, 3, body(2));
    int error;
    // Inlined: the second this.f and a[0] are the first ones.
    EXPECT_EQ(translate(inlined.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {1} slots [0 1]\n"
              "  MAP_PC{E} 0\n"
              "  IDENT<0>=FETCH.word{E}(FIELDREF.word(LOCAL.object 0, FIELD_OFFSET_CONST 2))\n"
              "  IDENT<1>=ADD.int{ET}(IDENT<0>, IDENT<2>=FETCH.int{ET}(INDEX.int{T}(IDENT<3>=LOCAL.object 1, BOUNDS_CHECK.int{T}(ICONST_32.int 0, ALENGTH.int{T}(IDENT<3>)))))\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 12\n"
              "  XRETURN.int{E}(ADD.int(ADD.int(IDENT<0>, IDENT<2>), IDENT<1>))\n");
    EXPECT_EQ(error, 1);
    // Called: both are loaded again after the call; the length and the
    // null check survive it.
    EXPECT_EQ(translate(called.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
              "  MAP_PC{E} 0\n"
              "  IDENT<0>=FETCH.word{E}(FIELDREF.word(IDENT<1>=LOCAL.object 0, FIELD_OFFSET_CONST 2))\n"
              "  IDENT<2>=ADD.int{ET}(IDENT<0>, FETCH.int{ET}(INDEX.int{T}(IDENT<3>=LOCAL.object 1, BOUNDS_CHECK.int{T}(ICONST_32.int 0, ALENGTH.int{T}(IDENT<3>)))))\n"
              "  INVOKE.void{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr)\n"
              "  IDENT<4>=FETCH.word{E}(FIELDREF.word(IDENT<1>, FIELD_OFFSET_CONST 2))\n"
              "  XRETURN.int{E}(ADD.int{E}(ADD.int{E}(IDENT<4>, FETCH.int{E}(INDEX.int(IDENT<3>, ICONST_32.int 0))), IDENT<2>))\n");
    EXPECT_EQ(error, 1);
}

// The out-of-line block of a guarded call in the dump's block list.
QORJITBlock* outOfLineBlock(QORJITContext* c) {
    // Returns the first such block in list order, or null when the translation made no guarded
    // call. The block belongs to the context, so the result must not be used after inspect
    // returns.
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
        if (b->outOfLineMethod != nullptr) return b;
    return nullptr;
}

// ---- Virtual calls ----------------------------------------------------------------------

// The guarded call of g below when the inlined target is Base.size: the
// class test, the callee's field load, and the out-of-line block at the end
// that fetches the method from the receiver's class, tests it against the
// expected one and calls it; both paths meet at the continuation (pc 4).
const char* const kGuardedBaseSize =
    "B0 pc 0 depth 0: translated falls preds {} succs {1,2} slots [0*]\n"
    "  MAP_PC{E} 0\n"
    "  IDENT<0>=FETCH_VCB.vm{T}(IDENT<1>=LOCAL.object 0)\n"
    "  DEFINE_VALUE.object{E}(IDENT<1>, USED.object 0/1)\n"
    "  DEFINE_VALUE.vm{E}(IDENT<0>, USED.vm 1/1)\n"
    "  LOAD_PHIS{E} B2\n"
    "  BCOND.vm{ET}(IDENT<0>, CLASS_BLOCK.vm ptr) NE B2\n"
    "  RELEASE_PHIS{E} B2\n"
    "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
    "  IDENT<2>=FETCH.word{E}(FIELDREF.word(IDENT<1>, FIELD_OFFSET_CONST 2))\n"
    "  VENDINLINING 1\n"
    "  ASSIGN.object{E}(LOCAL.object 1, IDENT<1>)\n"
    "  DEFINE_VALUE.word{E}(IDENT<2>, USED.word 0/1)\n"
    "  LOAD_PHIS{E} B1\n"
    "  RELEASE_PHIS{E} B1\n"
    "B1 pc 4 depth 0: translated explicit preds {0,2} succs {} phis 1/1 USED.word\n"
    "  MAP_PC{E} 4\n"
    "  XRETURN.int{E}(ADD.int(USED.word 0/1, ICONST_32.int 1))\n"
    "B2 pc 1 depth 0: translated entry explicit preds {0} succs {1} phis 2/2 USED.object USED.vm\n"
    "  MB_TEST_OUTOFLINE.vm{E}(IDENT<3>=FETCH_MB_FROM_VTABLE_OUTOFLINE.vm(USED.vm 1/1, MTINDEX_CONST.int 2), "
    "METHOD_BLOCK.vm ptr)\n"
    "  IDENT<4>=INVOKE.int{T}(PARAMETER.object(USED.object 0/1, NULL_PARAMETER), IDENT<3>)\n"
    "  DEFINE_VALUE.word{E}(IDENT<4>, USED.word 0/1)\n"
    "  LOAD_PHIS{E} B1\n"
    "  GOTO{E} B1\n"
    "  RELEASE_PHIS{E} B1\n";

// The same with Sub.size inlined behind a test of Sub: the out-of-line call
// still dispatches through the receiver's method table.
const char* const kGuardedSubSize =
    "B0 pc 0 depth 0: translated falls preds {} succs {1,2} slots [0*]\n"
    "  MAP_PC{E} 0\n"
    "  IDENT<0>=FETCH_VCB.vm{T}(IDENT<1>=LOCAL.object 0)\n"
    "  DEFINE_VALUE.object{E}(IDENT<1>, USED.object 0/1)\n"
    "  DEFINE_VALUE.vm{E}(IDENT<0>, USED.vm 1/1)\n"
    "  LOAD_PHIS{E} B2\n"
    "  BCOND.vm{ET}(IDENT<0>, CLASS_BLOCK.vm ptr) NE B2\n"
    "  RELEASE_PHIS{E} B2\n"
    "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
    "  VENDINLINING 1\n"
    "  ASSIGN.object{E}(LOCAL.object 1, IDENT<1>)\n"
    "  DEFINE_VALUE.int{E}(ICONST_32.int 5, USED.int 0/1)\n"
    "  LOAD_PHIS{E} B1\n"
    "  RELEASE_PHIS{E} B1\n"
    "B1 pc 4 depth 0: translated explicit preds {0,2} succs {} phis 1/1 USED.int\n"
    "  MAP_PC{E} 4\n"
    "  XRETURN.int{E}(ADD.int(USED.int 0/1, ICONST_32.int 1))\n"
    "B2 pc 1 depth 0: translated entry explicit preds {0} succs {1} phis 2/2 USED.object USED.vm\n"
    "  MB_TEST_OUTOFLINE.vm{E}(IDENT<2>=FETCH_MB_FROM_VTABLE_OUTOFLINE.vm(USED.vm 1/1, MTINDEX_CONST.int 2), "
    "METHOD_BLOCK.vm ptr)\n"
    "  IDENT<3>=INVOKE.int{T}(PARAMETER.object(USED.object 0/1, NULL_PARAMETER), IDENT<2>)\n"
    "  DEFINE_VALUE.int{E}(IDENT<3>, USED.int 0/1)\n"
    "  LOAD_PHIS{E} B1\n"
    "  GOTO{E} B1\n"
    "  RELEASE_PHIS{E} B1\n";

// The hint is the input of a case, the rest is what must come out. The dump prints pointers as
// "ptr" and cannot tell two methods or classes apart, so expectedTarget is checked against the
// real addresses as well.
struct GuardCase {
    const char* name;
    int hint;            // 0 none, 1 the subclass's override, 2 the same from a user class loader,
                         // 3 a method of an unrelated class
    const char* dump;
    int expectedTarget;  // 0 Base.size, 1 Sub.size
};

TEST_F(JitInline, GuardedVirtualCallWithItsOutOfLineBlock) {
    Pool pool;
    Klass base(&pool);
    // int size() { return this.count; }
    Method baseSize(&base, "size", "()I", 0, 1, {ALOAD_0, GETFIELD_QUICK, 2, 0, IRETURN}, 2);
    // Built after baseSize, so it inherits slot 2, which subSize then overrides.
    Klass sub(&pool, &base);
    // int size() { return 5; }
    Method subSize(&sub, "size", "()I", 0, 1, {ICONST_5, IRETURN}, 2);
    Klass other(&pool);
    // The same name, signature and slot as Base.size: the class is the one thing that rules this
    // method out as a target.
    Method otherSize(&other, "size", "()I", 0, 1, {ICONST_2, IRETURN}, 2);
    pool.resolved(3, baseSize.mb());
    // static int g(Base o) { return o.size() + 1; }
    Method g(&base, "g", "(LBase;)I", S, 1, {ALOAD_0, INVOKEVIRTUAL_QUICK_W, 0, 3, ICONST_1, IADD, IRETURN});
    // The cell holds its own address, so it is not null when read through. Case 2 hangs it on sub
    // to give that class a loader; the other cases take it away again.
    QORObjectCell userLoader{(QORWord)&userLoader};
    const GuardCase cases[] = {
        {"no hint: the resolved method behind a test of its class", 0, kGuardedBaseSize, 0},
        {"the hint of a subclass's override: inlined behind a test of the subclass", 1, kGuardedSubSize, 1},
        {"a hint of a class from a user class loader is ignored", 2, kGuardedBaseSize, 0},
        {"a hint of an unrelated class is ignored", 3, kGuardedBaseSize, 0},
    };
    for (const GuardCase& k : cases) {
        sub.cb.loaderCell = k.hint == 2 ? &userLoader : nullptr;
        memset(QORinterpVirtualHints, 0, sizeof QORinterpVirtualHints);
        QORMethodBlock* hint = k.hint == 3 ? otherSize.mb() : k.hint != 0 ? subSize.mb() : nullptr;
        // The slot comes from the low seven bits of the call instruction's address; an address
        // that ends in 0x85 gives slot 5. The call is at pc 1, behind ALOAD_0, hence the + 1. The
        // index must be worked out just as the translator does it, or the hint goes unread and the
        // case proves nothing.
        QORinterpVirtualHints[(uintptr_t)(g.code() + 1) & 0x7f] = hint;
        int error;
        // These stay null, -1 or 0 when no out-of-line block is found, and then the checks below
        // fail.
        QORMethodBlock* guarded = nullptr;
        QORMethodBlock* called = nullptr;
        QORClassBlock* tested = nullptr;
        int32_t index = -1;
        uint32_t flags = 0;
        std::string dump = translate(g.mb(), &error, 12, 0x63, [&](QORJITContext* c) {
            QORJITBlock* b = outOfLineBlock(c);
            if (b == nullptr) return;
            guarded = b->guardMethod;
            called = b->outOfLineMethod;
            index = b->guardIndex;
            // Walks the statements of the entry block. The list links are the start of a root
            // cell, which is what the cast relies on, and this block has a single conditional
            // branch, the class test.
            flags = b->flags;
            // The class the test compares with: the branch's right operand.
            for (QORJITListCell* r = ((QORJITBlock*)c->blockList.first)->roots.first; r != nullptr; r = r->next) {
                QORJITIRNode* n = ((QORJITRootCell*)r)->node;
                if (QORJITirOp(n) == QOR_JIT_OP_BCOND) tested = (QORClassBlock*)QORJITirRight(n)->operand1;
            }
        });
        EXPECT_EQ(error, 1) << k.name;
        EXPECT_EQ(dump, k.dump) << k.name;
        EXPECT_EQ(guarded, k.expectedTarget ? subSize.mb() : baseSize.mb()) << k.name;
        EXPECT_EQ(tested, k.expectedTarget ? &sub.cb : &base.cb) << k.name;
        // Even with Sub.size inlined, the slow path is set up with the resolved Base.size. The
        // receiver's own table then decides what runs, so an object of a third class still gets
        // its own method.
        EXPECT_EQ(called, baseSize.mb()) << k.name;
        EXPECT_EQ(index, 2) << k.name;
        // Masking both bits checks two things at once: the block is marked as an inlined entry and
        // is not marked as an interface call.
        EXPECT_EQ(flags & (QOR_JIT_BLOCK_INLINED_ENTRY | QOR_JIT_BLOCK_INTERFACE_CALL), QOR_JIT_BLOCK_INLINED_ENTRY)
            << k.name;
    }
    sub.cb.loaderCell = nullptr;
}

TEST_F(JitInline, FinalTargetNeedsNoClassTest) {
    // No subclass can override a method of a final class, so the resolved method is the one
    // possible target and neither a guard nor an out-of-line block is needed. The null check has
    // to stay as an operation of its own: size returns a constant and never touches the receiver,
    // so nothing else would notice a null.
    Pool pool;
    Klass k(&pool, nullptr, 0x31); // a final class
    Method size(&k, "size", "()I", 0, 1, {ICONST_2, IRETURN}, 2);
    pool.resolved(3, size.mb());
    Method g(&k, "g", "(LK;)I", S, 1, {ALOAD_0, INVOKEVIRTUAL_QUICK_W, 0, 3, IRETURN});
    int error;
    // Devirtualised: the receiver's null check, then the callee's code.
    EXPECT_EQ(translate(g.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
              "  MAP_PC{E} 0\n"
              "  NULLCHECK.object{T}(LOCAL.object 0)\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 4\n"
              "  XRETURN.int{E}(ICONST_32.int 2)\n");
    EXPECT_EQ(error, 1);
}

TEST_F(JitInline, GuardedInterfaceCallOnItsHint) {
    Pool pool;
    Klass iface(&pool, nullptr, 0x601); // an interface
    Method run(&iface, "run", "()I", 0x401, 1, {});
    // For an interface method this word is its number within the interface. The address of the
    // code record that FakeMethod stored here would be taken for a huge number.
    run.mb()->codeOrNative = 0;         // interface method 0
    Klass impl(&pool);
    Method implRun(&impl, "run", "()I", 0x1, 1, {ICONST_2, IRETURN}, 2);
    // impl implements iface; interface method 0 is method-table slot 2.
    struct {
        // The table's one entry says which class the interface is and points to slots, where
        // interface method 0 maps to slot 2, the place of implRun. The whole struct is a local
        // that impl points to, so it must live as long as the translations.
        QORInterfaceTable table;
        uint16_t slots[1];
    } itable{};
    itable.table.count = itable.table.directCount = 1;
    itable.table.entries[0].interfaceClass = (QORWord)&iface.cb;
    itable.slots[0] = 2;
    itable.table.entries[0].methodIndexes = itable.slots;
    impl.cb.interfaceTable = &itable.table;
    pool.resolved(3, run.mb());
    // static int g(Iface o) { return o.run(); }
    Method g(&impl, "g", "(LIface;)I", S, 1, {ALOAD_0, INVOKEINTERFACE_QUICK, 0, 3, 1, 0, IRETURN});
    int error;
    // Without a hint an interface call has no target: an ordinary call.
    EXPECT_EQ(translate(g.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
              "  MAP_PC{E} 0\n"
              "  XRETURN.int{ET}(INVOKE.int{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, NULL_PARAMETER), "
              "FETCH_MB_FROM_ITABLE.vm{ET}(GET_ITBL{ET}(NULLCHECK.object{ET}(IDENT<0>)), METHOD_BLOCK.vm ptr)))\n");
    EXPECT_EQ(error, 1);
    // Interface hints use the low six bits of the call's address, one bit fewer than virtual ones.
    QORinterpInterfaceHints[(uintptr_t)(g.code() + 1) & 0x3f] = implRun.mb();
    uint32_t flags = 0;
    // The guard compares the method found through the interface table, not the receiver's class.
    // The method is therefore known before the branch, and the out-of-line block just calls the
    // value it gets through its second phi, with no new fetch and no test of the method.
    EXPECT_EQ(translate(g.mb(), &error, 12, 0x63,
                        [&](QORJITContext* c) {
                            if (QORJITBlock* b = outOfLineBlock(c)) flags = b->flags;
                        }),
              "B0 pc 0 depth 0: translated falls preds {} succs {1,2} slots [0*]\n"
              "  MAP_PC{E} 0\n"
              "  IDENT<0>=FETCH_MB_FROM_ITABLE.vm{ET}(GET_ITBL{ET}(NULLCHECK.object{ET}(IDENT<1>=LOCAL.object 0)), "
              "METHOD_BLOCK.vm ptr)\n"
              "  DEFINE_VALUE.object{E}(IDENT<1>, USED.object 0/1)\n"
              "  DEFINE_VALUE.vm{E}(IDENT<0>, USED.vm 1/1)\n"
              "  LOAD_PHIS{E} B2\n"
              "  BCOND.vm{ET}(IDENT<0>, METHOD_BLOCK.vm ptr) NE B2\n"
              "  RELEASE_PHIS{E} B2\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  ASSIGN.object{E}(LOCAL.object 1, IDENT<1>)\n"
              "  DEFINE_VALUE.int{E}(ICONST_32.int 2, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B1\n"
              "  RELEASE_PHIS{E} B1\n"
              "B1 pc 6 depth 0: translated explicit preds {0,2} succs {} phis 1/1 USED.int\n"
              "  MAP_PC{E} 6\n"
              "  XRETURN.int{E}(USED.int 0/1)\n"
              "B"
              "2 pc 1 depth 0: translated entry explicit interface preds {0} succs {1} phis 2/2 USED.object USED.vm\n"
              "  IDENT<2>=INVOKE.int{T}(PARAMETER.object(USED.object 0/1, NULL_PARAMETER), USED.vm 1/1)\n"
              "  DEFINE_VALUE.int{E}(IDENT<2>, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B1\n"
              "  GOTO{E} B1\n"
              "  RELEASE_PHIS{E} B1\n");
    EXPECT_EQ(error, 1);
    EXPECT_EQ(flags & QOR_JIT_BLOCK_INTERFACE_CALL, QOR_JIT_BLOCK_INTERFACE_CALL);
    // Without the interface-hint option the hint is not read.
    EXPECT_EQ(translate(g.mb(), &error, 12, 0x23).find("BEGININLINING"), std::string::npos);
    // TearDown clears the virtual hints alone, and this slot points to a method that ends with the
    // test.
    QORinterpInterfaceHints[(uintptr_t)(g.code() + 1) & 0x3f] = nullptr;
}

TEST_F(JitInline, OutOfLineCallInsideInlinedCodeReopensItsLevel) {
    // Two levels: f inlines call, and call inlines size behind a class test. The slow path B5 lies
    // at the end, away from the marks around call's code, so it opens call's level again before
    // the invocation and closes it before joining B4. Slots stack up by depth: f has 0, call has 1
    // and size has 2.
    Pool pool;
    Klass base(&pool);
    Method baseSize(&base, "size", "()I", 0, 1, {ICONST_1, IRETURN}, 2);
    pool.resolved(3, baseSize.mb());
    // static int call(Base o) { return o.size(); }
    Method call(&base, "call", "(LBase;)I", S, 1, {ALOAD_0, INVOKEVIRTUAL_QUICK_W, 0, 3, IRETURN});
    pool.resolved(4, call.mb());
    // static int f(Base o) { return call(o); }
    Method f(&base, "f", "(LBase;)I", S, 1, {ALOAD_0, INVOKESTATIC_QUICK, 0, 4, IRETURN});
    int error;
    int32_t ends = -1;
    EXPECT_EQ(translate(f.mb(), &error, 12, 0x63, [&](QORJITContext* c) { ends = c->inliningEndCount; }),
              "B0 pc 0 depth 0: translated falls preds {} succs {1,4,5} slots [0*]\n"
              "  MAP_PC{E} 0\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  IDENT<0>=FETCH_VCB.vm{T}(IDENT<1>=LOCAL.object 0)\n"
              "  ASSIGN.object{E}(LOCAL.object 1, IDENT<1>)\n"
              "  DEFINE_VALUE.object{E}(IDENT<1>, USED.object 0/1)\n"
              "  DEFINE_VALUE.vm{E}(IDENT<0>, USED.vm 1/1)\n"
              "  LOAD_PHIS{E} B5\n"
              "  BCOND.vm{ET}(IDENT<0>, CLASS_BLOCK.vm ptr) NE B5\n"
              "  RELEASE_PHIS{E} B5\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  VENDINLINING 1\n"
              "  ASSIGN.object{E}(LOCAL.object 2, IDENT<1>)\n"
              "  DEFINE_VALUE.int{E}(ICONST_32.int 1, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B4\n"
              "  RELEASE_PHIS{E} B4\n"
              "B4 pc 4 depth 1: translated explicit preds {0,5} succs {} phis 1/1 USED.int\n"
              "  VENDINLINING 1\n"
              "  MAP_PC{E} 4\n"
              "  XRETURN.int{E}(USED.int 0/1)\n"
              "B5 pc 1 depth 1: translated entry explicit preds {0} succs {4} phis 2/2 USED.object USED.vm\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  MB_TEST_OUTOFLINE.vm{E}(IDENT<2>=FETCH_MB_FROM_VTABLE_OUTOFLINE.vm(USED.vm 1/1, "
              "MTINDEX_CONST.int 2), METHOD_BLOCK.vm ptr)\n"
              "  IDENT<3>=INVOKE.int{T}(PARAMETER.object(USED.object 0/1, NULL_PARAMETER), IDENT<2>)\n"
              "  VENDINLINING 1\n"
              "  DEFINE_VALUE.int{E}(IDENT<3>, USED.int 0/1)\n"
              "  LOAD_PHIS{E} B4\n"
              "  GOTO{E} B4\n"
              "  RELEASE_PHIS{E} B4\n");
    EXPECT_EQ(error, 1);
    // call's end, size's end, and the out-of-line block's closing of call's level.
    EXPECT_EQ(ends, 3);
}

// ---- Returns, limits and refusals -------------------------------------------------------------

TEST_F(JitInline, ReturnValueComputedByACallStaysInsideTheLevel) {
    // Compare add in the first test, whose sum may be worked out after the end mark. A real call
    // may not move out of its level, so SEQUENCE_L performs the call, then the mark, and passes on
    // the call's value.
    Pool pool;
    Klass k(&pool);
    Method native(&k, "outside", "(I)I", S | QOR_METHOD_ACC_NATIVE, 1, {IRETURN});
    pool.resolved(1, native.mb());
    // static int twice(int x) { return outside(x); }
    Method twice(&k, "twice", "(I)I", S, 1, {ILOAD_0, INVOKESTATIC_QUICK, 0, 1, IRETURN});
    pool.resolved(2, twice.mb());
    Method f(&k, "f", "(I)I", S, 1, {ILOAD_0, INVOKESTATIC_QUICK, 0, 2, IRETURN});
    int error;
    EXPECT_EQ(translate(f.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
              "  MAP_PC{E} 0\n"
              "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
              "  IDENT<0>=SEQUENCE_L.int{ET}(INVOKE.int{T}(PARAMETER.int(LOCAL.int 0, NULL_PARAMETER), METHOD_BLOCK.vm "
              "ptr), VENDINLINING 1)\n"
              "  MAP_PC{E} 4\n"
              "  XRETURN.int{E}(IDENT<0>)\n");
    EXPECT_EQ(error, 1);
}

// The same root is translated with different depth limits; the dump shows which of the calls are
// left.
struct LimitCase {
    const char* name;
    int32_t depthLimit;
    const char* dump;
};

TEST_F(JitInline, DepthAndLengthLimitsLeaveRealCalls) {
    Pool pool;
    // The chain a, b, c, d has d at depth 3. Limit 3 admits them all, and since nothing happens
    // between their returns, one mark closes the three levels. With limit 2, c would sit at the
    // deepest level allowed and still contains a call, so it is called instead of inlined.
    Klass k(&pool);
    // d() { return 1; } c() { return d(); } b() { return c(); }
    Method d(&k, "d", "()I", S, 0, {ICONST_1, IRETURN});
    pool.resolved(1, d.mb());
    Method c(&k, "c", "()I", S, 0, {INVOKESTATIC_QUICK, 0, 1, IRETURN});
    pool.resolved(2, c.mb());
    Method b(&k, "b", "()I", S, 0, {INVOKESTATIC_QUICK, 0, 2, IRETURN});
    pool.resolved(3, b.mb());
    // 102 bytes with a call: not below one and a half times the length limit.
    std::vector<uint8_t> longCode{INVOKESTATIC_QUICK, 0, 1, POP};
    while (longCode.size() < 100) longCode.push_back(NOP);
    // The call and the pop make 4 bytes, the padding fills up to 100, and these two instructions
    // bring the total to 102. One byte less would be below the limit and could change the outcome
    // for big.
    longCode.push_back(ICONST_1);
    longCode.push_back(IRETURN);
    Method big(&k, "big", "()I", S, 0, longCode);
    pool.resolved(4, big.mb());
    // a() { return b() + big(); }
    Method a(&k, "a", "()I", S, 0, {INVOKESTATIC_QUICK, 0, 3, INVOKESTATIC_QUICK, 0, 4, IADD, IRETURN});
    const LimitCase cases[] = {
        {"depth limit 3: b, c and d inlined, their ends in one mark; big called", 3,
         "B0 pc 0 depth 0: translated preds {} succs {1,4,7}\n"
         "  MAP_PC{E} 0\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  VENDINLINING 3\n"
         "  MAP_PC{E} 3\n"
         "  XRETURN.int{ET}(ADD.int{T}(INVOKE.int{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr), ICONST_32.int 1))\n"},
        {"depth limit 2: b inlined; c, which calls, is called from the deepest level", 2,
         "B0 pc 0 depth 0: translated preds {} succs {1}\n"
         "  MAP_PC{E} 0\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  IDENT<0>=SEQUENCE_L.int{ET}(INVOKE.int{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr), VENDINLINING 1)\n"
         "  MAP_PC{E} 3\n"
         "  XRETURN.int{ET}(ADD.int{T}(IDENT<0>, INVOKE.int{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr)))\n"},
        {"depth limit 0: nothing inlined", 0,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ADD.int{T}(INVOKE.int{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr), INVOKE.int{T}("
         "NULL_PARAMETER, METHOD_BLOCK.vm ptr)))\n"},
    };
    for (const LimitCase& l : cases) {
        int error;
        // The cases share their methods, so whatever one translation changes in a method block,
        // such as the cost, is still there in the next.
        EXPECT_EQ(translate(a.mb(), &error, l.depthLimit), l.dump) << l.name;
        EXPECT_EQ(error, 1) << l.name;
    }
}

TEST_F(JitInline, UnsuitableCalleeIsCalledAndMarkedNeverInline) {
    Pool pool;
    Klass k(&pool);
    // A handler makes a callee unsuitable for good.
    Method guarded(&k, "guarded", "()I", S, 0, {ICONST_1, IRETURN, ICONST_2, IRETURN}, -1, {{0, 2, 2, 0}});
    pool.resolved(1, guarded.mb());
    // An ordinary static call with nothing else against inlining: the callee is short, hot and in
    // an initialised class, so the handler is what stops it.
    Method f(&k, "f", "()I", S, 0, {INVOKESTATIC_QUICK, 0, 1, IRETURN});
    int error;
    EXPECT_EQ(translate(f.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {}\n"
              "  MAP_PC{E} 0\n"
              "  XRETURN.int{ET}(INVOKE.int{T}(NULL_PARAMETER, METHOD_BLOCK.vm ptr))\n");
    EXPECT_EQ(error, 1);
    // The mark is kept in the callee's method block and not in the context, so it outlasts this
    // translation and holds for other callers too.
    EXPECT_EQ(guarded.mb()->jitFlags & QOR_JIT_FLAG_NEVER_INLINE, QOR_JIT_FLAG_NEVER_INLINE);
}

TEST_F(JitInline, StaticCallOfAClassNotYetInitialisedIsCalled) {
    Pool pool;
    Klass k(&pool);
    // Set after the constructor, which makes a class initialised. The caller f gets a class of its
    // own that stays initialised, so the state belongs to the callee's side alone.
    k.cb.initWord = QOR_INIT_NOT_INITIALIZED;
    Method one(&k, "one", "()I", S, 0, {ICONST_1, IRETURN});
    pool.resolved(1, one.mb());
    Klass caller(&pool);
    Method f(&caller, "f", "()I", S, 0, {INVOKESTATIC_QUICK, 0, 1, IRETURN});
    int error;
    // Inlining would pass over the class's initialiser.
    EXPECT_EQ(translate(f.mb(), &error),
              "B0 pc 0 depth 0: translated preds {} succs {}\n"
              "  MAP_PC{E} 0\n"
              "  XRETURN.int{ET}(INVOKE.int{ET}(NULL_PARAMETER, CHECKINIT.vm{ET}(CLASS_BLOCK.vm ptr, METHOD_BLOCK.vm "
              "ptr)))\n");
    EXPECT_EQ(error, 1);
}

// ---- Simple-sync twins ----------------------------------------------------------------------

QORMethodBlock* s_method;
// The lookup is a plain function pointer that carries no data, so the pair is kept in these
// globals; the loop below sets both before each translation.
QORMethodBlock* s_twin;
// Knows one pair, in one direction: asked about the twin itself or another method, it answers
// null.
QORMethodBlock* fixtureTwin(const QORMethodBlock* mb) { return mb == s_method ? s_twin : nullptr; }

// pairs chooses between the fixture's lookup and the real one, which has no twin for the fixture's
// method. fromTwin changes the root of the translation from g to the twin that calls its own
// method.
struct SyncCase {
    const char* name;
    bool pairs;          // the fixture's pair registered
    uint32_t inlineFlags;
    bool fromTwin;       // translate a call made inside the twin
    const char* dump;
};

TEST_F(JitInline, SimpleSyncTwinInlinedInPlaceOfItsSynchronizedMethod) {
    Pool pool;
    // The class is final, so the call needs no class test and the dumps show just the effect of
    // the substitution.
    Klass vec(&pool, nullptr, 0x31);
    // synchronized int size() { return count; } and its twin, which reads
    // another field here so that the dump tells them apart.
    Method size(&vec, "size", "()I", QOR_METHOD_ACC_SYNCHRONIZED | 0x1, 1, {ALOAD_0, GETFIELD_QUICK, 3, 0, IRETURN}, 2);
    Method twin(&vec, "sizeSimpleSync", "()I", 0x1, 1, {ALOAD_0, GETFIELD_QUICK, 4, 0, IRETURN}, 3);
    twin.mb()->jitFlags = QOR_JIT_FLAG_INLINE_ALWAYS;
    pool.resolved(3, size.mb());
    // static int g(Vec v) { return v.size(); }
    Method g(&vec, "g", "(LVec;)I", S, 1, {ALOAD_0, INVOKEVIRTUAL_QUICK_W, 0, 3, IRETURN});
    // A twin that calls its own method.
    Method twinCalls(&vec, "sizeSimpleSync", "()I", 0x1, 1, {ALOAD_0, INVOKEVIRTUAL_QUICK_W, 0, 3, IRETURN});
    // Field offset 4 in a dump means the twin's code was taken, 3 the synchronized method's. In
    // the monitor case the field is read first, then the level is closed, and SEQUENCE_L releases
    // the monitor last while keeping the value read, so the load stays under the lock.
    const SyncCase cases[] = {
        {"the twin inlined without a monitor", true, 0x63, false,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  NULLCHECK.object{T}(IDENT<0>=LOCAL.object 0)\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  IDENT<1>=FETCH.word{E}(FIELDREF.word(IDENT<0>, FIELD_OFFSET_CONST 4))\n"
         "  VENDINLINING 1\n"
         "  MAP_PC{E} 4\n"
         "  XRETURN.word{E}(IDENT<1>)\n"},
        {"without its pair a synchronized method is called", false, 0x63, false,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, NULL_PARAMETER), "
         "SEQUENCE_R.vm{ET}(NULLCHECK.object{ET}(IDENT<0>), METHOD_BLOCK.vm ptr)))\n"},
        {"with Xnvsync a synchronized method is inlined under its monitor", false, 0x6b, false,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  NULLCHECK.object{T}(IDENT<0>=LOCAL.object 0)\n"
         "  MONITOR_ENTER{ET}(IDENT<0>)\n"
         "  ASSIGN.object{E}(LOCAL.object 1, IDENT<0>)\n"
         "  BEGININLINING{E}(INLINED_METHOD_CONST.vm ptr)\n"
         "  IDENT<1>=FETCH.word{E}(FIELDREF.word(IDENT<0>, FIELD_OFFSET_CONST 3))\n"
         "  VENDINLINING 1\n"
         "  IDENT<2>=SEQUENCE_L.word{ET}(IDENT<1>, MONITOR_EXIT{ET}(IDENT<0>))\n"
         "  MAP_PC{E} 4\n"
         "  XRETURN.word{E}(IDENT<2>)\n"},
        {"inside the twin its method is called", true, 0x63, true,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(PARAMETER.object(LOCAL.object 0, NULL_PARAMETER), METHOD_BLOCK.vm ptr))\n"},
    };
    for (const SyncCase& k : cases) {
        s_method = size.mb();
        // For fromTwin the pair leads from size to the very method being translated. Substituting
        // it there would put the twin inside itself, so the dump expects a plain call of size.
        s_twin = k.fromTwin ? twinCalls.mb() : twin.mb();
        // Without the pair the real lookup is put back explicitly, because the case before may
        // have left fixtureTwin in the pointer.
        QORJITsimpleSyncTwinLookup = k.pairs ? fixtureTwin : QORJITsimpleSyncTwin;
        int error;
        EXPECT_EQ(translate(k.fromTwin ? twinCalls.mb() : g.mb(), &error, 12, k.inlineFlags), k.dump) << k.name;
        EXPECT_EQ(error, 1) << k.name;
    }
}

} // namespace
