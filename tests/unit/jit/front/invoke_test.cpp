// Translation of the invoke instructions, read from the IR dump: parameter
// lists, method expressions (METHOD_BLOCK, class-initialisation checks,
// vtable and itable dispatch, run-time resolution), receiver null checks,
// the exception edges of a call site and invokeignored_quick.
#include "front_fixture.h"

#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"

namespace {

// A callee: a method block in its own class, named and typed for real.
struct Callee {
    FakeMethod fm;
    Callee(const char* name, const char* sig, unsigned access, uint16_t mtIndex = 0, bool initialised = true)
        : fm(1, 1, access, {0xb1}) {
        QORMethodBlock* mb = fm.mb();
        // The type id table must be initialised before a callee is built, which SetUp does. The
        // next line asks for the signature through mb alone, so memberID has to be set first.
        mb->memberID = (uint32_t)QORtypeidNewMethodID(&QORglobals.mainEE, name, sig);
        // The receiver takes one word that the signature does not show: size, an instance method
        // with signature ()I, gets 0 + 1 = 1.
        mb->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(mb)) + ((access & QOR_METHOD_ACC_STATIC) ? 0 : 1));
        mb->methodTableIndex = mtIndex;
        // Decides whether a static call is translated with a plain METHOD_BLOCK or with CHECKINIT
        // around it, as for cold.
        fm.cb.initWord = initialised ? QOR_INIT_INITIALIZED : QOR_INIT_NOT_INITIALIZED;
    }
};

// The caller's constant pool: entry i resolved to a method, or unresolved
// with a member reference.
struct Pool {
    QORWord words[8];
    uint8_t types[8];
    Pool() {
        memset(words, 0, sizeof words);
        memset(types, 0, sizeof types);
        // Entry 0 holds the address of the type bytes, so the pool points into itself. A copied
        // Pool would still refer to the original's types; pass it by reference, as translate does.
        words[0] = (QORWord)types;
    }
    // The method block is referenced, not owned, and has to outlive every translation that uses
    // the pool.
    void resolved(unsigned i, QORMethodBlock* mb) {
        words[i] = (QORWord)mb;
        types[i] = QOR_CP_RESOLVED_METHOD | QOR_CP_RESOLVED;
    }
    // An unresolved method reference at i whose name-and-type is entry 7.
    void unresolved(unsigned i, const char* name, const char* sig) {
        // The name-and-type index, here 7, sits above the lower 16 bits, which stay 0.
        words[i] = (QORWord)7 << 16;
        types[i] = QOR_CP_METHODREF;
        // Entry 7 is shared, so a pool can describe only one unresolved signature: a second call
        // would replace the id that the first reference leads to.
        words[7] = (QORWord)(uint32_t)QORtypeidNewMethodID(&QORglobals.mainEE, name, sig);
    }
};

// Gives the callees a live type id table and turns bytecode into text. translate builds a caller
// around the bytes and a pool, runs the front end under frontRun and returns either the IR dump or
// the refusal, so a test compares one string in both outcomes.
class JitInvoke : public ::testing::Test {
protected:
    void SetUp() override {
        // The type ids that name the callees need their lock.
        if (!QORglobals.typeidLock.name) {
            // A set name marks the lock as initialised, which prevents a second initialisation
            // when an earlier test in the same process has already done it.
            ASSERT_TRUE(QORsysMutexInit(&QORglobals.typeidLock, "typeid lock", QOR_LOCK_RANK_typeidLock));
        }
        ASSERT_EQ(QORtypeidInit(&QORglobals.mainEE), 1);
    }
    void TearDown() override { QORtypeidDestroy(); }

    // Translates code as a method of a class whose pool is pool.
    std::string translate(Pool& pool, unsigned access, uint16_t maxLocals, std::vector<uint8_t> code,
                          std::vector<FakeExceptionEntry> handlers, int* error, QORClassBlock* super = nullptr) {
        FakeMethod fm(maxLocals, 6, access, {});
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)code.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)handlers.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
        // The class points straight at the words of the Pool, and the count of 8 is the size of
        // that array; change the two together.
        fm.cb.constantPool = (QORConstantPool*)pool.words;
        fm.cb.constantPoolCount = 8;
        // A null super becomes 0. The invokesuper_quick cases need a real block here, since their
        // target comes from its method table.
        fm.cb.superClass = (QORWord)super;
        FrontCtx x(fm.mb());
        *error = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            (void)QORJITbuildIR(&x.c);
        });
        // Any result but 1 yields the refusal text instead of a dump, or an empty string if the
        // error left none.
        if (*error != 1) return x.c.refusal != nullptr ? x.c.refusal : "";
        return frontDump(&x.c);
    }
};

struct InvokeCase {
    const char* name;
    // Access of the caller, not of the callee. Without QOR_METHOD_ACC_STATIC local 0 starts as
    // this, which decides whether a receiver check can be dropped.
    unsigned access;
    uint16_t maxLocals;
    std::vector<uint8_t> code;
    std::vector<FakeExceptionEntry> handlers;
    int expectedError;
    const char* dump;  // or the refusal
};

// The dumps show how a receiver gets checked. A vtable call relies on the load through the
// receiver; an interface call and a direct call of a final method carry an explicit NULLCHECK; a
// private call on this carries none, unless the method writes local 0. That write matters even
// when it comes after the call, as in the case with 0x01, 0x4b behind the invoke.
TEST_F(JitInvoke, Dumps) {
    // plus and cold are static and differ in class initialisation; size is an ordinary virtual
    // method; last is final and hidden is private, so both are called directly although they have
    // a table index.
    Callee plus("plus", "(IJ)I", QOR_METHOD_ACC_STATIC);
    Callee cold("cold", "()V", QOR_METHOD_ACC_STATIC, 0, false);
    Callee size("size", "()I", 0, 5);
    Callee last("last", "(I)Ljava/lang/Object;", QOR_METHOD_ACC_FINAL, 6);
    Callee hidden("hidden", "()V", 0x2, 7);  // private
    Callee run("run", "()V", 0, 0);
    Callee abstractOne("gone", "()V", QOR_METHOD_ACC_ABSTRACT | 0x1, 3);
    Pool pool;
    pool.resolved(1, plus.fm.mb());
    pool.resolved(2, cold.fm.mb());
    pool.resolved(3, size.fm.mb());
    pool.resolved(4, last.fm.mb());
    pool.resolved(5, hidden.fm.mb());
    pool.unresolved(6, "later", "(J)B");
    // The same entry numbers mean other methods here: entry 1 is run, an instance method, and
    // entry 2 is abstract, so the later cases can make calls that do not fit their target.
    Pool pool2;
    pool2.resolved(1, run.fm.mb());
    pool2.resolved(2, abstractOne.fm.mb());
    pool2.resolved(3, plus.fm.mb());
    pool2.unresolved(4, "later", "(J)B");
    const unsigned S = QOR_METHOD_ACC_STATIC;
    // In the first case 0x1a and 0x1f load the int in local 0 and the long in locals 1 and 2,
    // hence maxLocals 3. In the second, 0x3b at 5 stores the first result before the call at 8;
    // the range 0 to 13 covers both calls, and the handler at 13 pops the exception and returns.
    // Range ends are exclusive: in the last case the range 0 to 3 covers the call at 0 but not the
    // return at 3.
    const InvokeCase cases[] = {
        {"a static call: the parameter list holds the first argument outermost", S, 3,
         {0x1a, 0x1f, 0xb8, 0, 1, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(PARAMETER.int(LOCAL.int 0, PARAMETER.long(LOCAL.long 1, NULL_PARAMETER)), "
         "METHOD_BLOCK.vm ptr))\n"},
        {"a call's result stored in a local reaches the frame before the next call's handler edge", S, 1,
         {0x03, 0x09, 0xb8, 0, 1, 0x3b, 0x03, 0x09, 0xb8, 0, 1, 0x57, 0xb1, 0x57, 0xb1}, {{0, 13, 13, 0}}, 1,
         "B1 pc 0 depth 0: translated preds {} succs {0}\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=INVOKE.int{T}(PARAMETER.int(ICONST_32.int 0, PARAMETER.long(ICONST_64.long 0x0000000000000000, "
         "NULL_PARAMETER)), METHOD_BLOCK.vm ptr)\n"
         "  ASSIGN.int{E}(LOCAL.int 0, IDENT<0>)\n"
         "  INVOKE.int{T}(PARAMETER.int(ICONST_32.int 0, PARAMETER.long(ICONST_64.long 0x0000000000000000, "
         "NULL_PARAMETER)), METHOD_BLOCK.vm ptr)\n"
         "  RETURN.void{E}\n"
         "B0 pc 13 depth 0: translated handler explicit preds {1} succs {}\n"
         "  MAP_PC{E} 13\n"
         "  EXCEPTION_OBJECT.object{E}\n"
         "  RETURN.void{E}\n"},
        {"a void static call of a class not yet initialised", S, 0, {0xb8, 0, 2, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{ET}(NULL_PARAMETER, CHECKINIT.vm{ET}(CLASS_BLOCK.vm ptr, METHOD_BLOCK.vm ptr))\n"
         "  RETURN.void{E}\n"},
        // The words come from the member id, as for a static method: the
        // resolution fails when the call runs.
        {"invokestatic of an instance method resolves when it runs", S, 1, {0x2a, 0xb8, 0, 3, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(NULL_PARAMETER, RESOLVE_REF{T}(RESOLVE_KIND_18 3)))\n"},
        {"a virtual call fetches from the vtable; the load is the null check", S, 1, {0x2a, 0xb6, 0, 3, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(PARAMETER.object(IDENT<0>=LOCAL.object 0, NULL_PARAMETER), "
         "FETCH_MB_FROM_VTABLE.vm{T}(GET_VTBL{T}(IDENT<0>), MTINDEX_CONST.int 5)))\n"},
        {"a final virtual target is called directly behind a null check", S, 2, {0x2a, 0x1b, 0xb6, 0, 4, 0xb0}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.object{ET}(INVOKE.object{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, PARAMETER.int(LOCAL.int 1, "
         "NULL_PARAMETER)), SEQUENCE_R.vm{ET}(NULLCHECK.object{ET}(IDENT<0>), METHOD_BLOCK.vm ptr)))\n"},
        {"a private call on this needs no null check", 0, 1, {0x2a, 0xb7, 0, 5, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{T}(PARAMETER.object(LOCAL.object 0, NULL_PARAMETER), METHOD_BLOCK.vm ptr)\n"
         "  RETURN.void{E}\n"},
        {"a private call on this in a method that writes local 0 checks it", 0, 1,
         {0x2a, 0xb7, 0, 5, 0x01, 0x4b, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, NULL_PARAMETER), "
         "SEQUENCE_R.vm{ET}(NULLCHECK.object{ET}(IDENT<0>), METHOD_BLOCK.vm ptr))\n"
         "  RETURN.void{E}\n"},
        {"an unresolved virtual call resolves its method and dispatches through the vtable", S, 2,
         {0x2a, 0x1f, 0xb6, 0, 6, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(PARAMETER.object(IDENT<0>=LOCAL.object 0, PARAMETER.long(LOCAL.long 1, "
         "NULL_PARAMETER)), FETCH_MB_FROM_VTABLE.vm{T}(GET_VTBL{T}(IDENT<0>), RESOLVE_REF{T}(RESOLVE_KIND_21 6))))\n"},
        {"an interface call checks its receiver explicitly", S, 1, {0x2a, 0xb9, 0, 3, 1, 0, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, NULL_PARAMETER), "
         "FETCH_MB_FROM_ITABLE.vm{ET}(GET_ITBL{ET}(NULLCHECK.object{ET}(IDENT<0>)), METHOD_BLOCK.vm ptr)))\n"},
        {"a call inside a try range links its handler", S, 0, {0xb8, 0, 2, 0xb1, 0x57, 0xb1}, {{0, 3, 4, 0}}, 1,
         "B1 pc 0 depth 0: translated preds {} succs {0}\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{ET}(NULL_PARAMETER, CHECKINIT.vm{ET}(CLASS_BLOCK.vm ptr, METHOD_BLOCK.vm ptr))\n"
         "  MAP_PC{E} 3\n"
         "  RETURN.void{E}\n"
         "B0 pc 4 depth 0: translated handler explicit preds {1} succs {}\n"
         "  MAP_PC{E} 4\n"
         "  EXCEPTION_OBJECT.object{E}\n"
         "  RETURN.void{E}\n"},
    };
    for (const InvokeCase& k : cases) {
        int error = 0;
        std::string text = translate(pool, k.access, k.maxLocals, k.code, k.handlers, &error);
        EXPECT_EQ(error, k.expectedError) << k.name << ": " << text;
        // The whole text is compared, block headers and line ends included, so a change of the
        // dump format shows up here too.
        EXPECT_EQ(text, k.dump) << k.name;
    }
    // invokesuper_quick calls the entry of the superclass's method table.
    QORClassBlock super;
    memset(&super, 0, sizeof super);
    // The operand of invokesuper_quick indexes this table, not the constant pool. Operand 1
    // selects run; operand 2 equals methodTableCount, one past the last entry, and is refused with
    // error 2.
    QORMethodBlock* superTable[2] = {plus.fm.mb(), run.fm.mb()};
    super.methodTable = superTable;
    super.methodTableCount = 2;
    // The first operand byte of 0xd7 is the number of words dropped: 0 leaves the stack alone, 1
    // takes the receiver, which still needs a check unless it is this. In the quick static case
    // 0xcd names entry 1, an instance method, so the call becomes a RESOLVE_REF. Entry 4 has
    // signature (J)B: receiver plus long fill locals 0 to 2, hence maxLocals 3 and the count byte
    // 3 in the interface form. The byte result is returned as an int.
    const InvokeCase more[] = {
        {"invokesuper_quick of the superclass's second entry", 0, 1, {0x2a, 0xd6, 0, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{T}(PARAMETER.object(LOCAL.object 0, NULL_PARAMETER), METHOD_BLOCK.vm ptr)\n"
         "  RETURN.void{E}\n"},
        {"invokesuper_quick outside the superclass's method table", 0, 1, {0x2a, 0xd6, 0, 2, 0xb1}, {}, 2,
         "a super call outside the method table"},
        {"invokeignored_quick with no words produces nothing", S, 1, {0xd7, 0, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  RETURN.void{E}\n"},
        {"invokeignored_quick of a receiver not known non-null checks it", S, 1, {0x2a, 0xd7, 1, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  NULLCHECK.object{ET}(LOCAL.object 0)\n"
         "  RETURN.void{E}\n"},
        {"invokeignored_quick of this drops it", 0, 1, {0x2a, 0xd7, 1, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  RETURN.void{E}\n"},
        {"invokenonvirtual_quick of a void method", 0, 1, {0x2a, 0xd5, 0, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{T}(PARAMETER.object(LOCAL.object 0, NULL_PARAMETER), METHOD_BLOCK.vm ptr)\n"
         "  RETURN.void{E}\n"},
        {"a non-virtual call of an abstract method", 0, 1, {0x2a, 0xb7, 0, 2, 0xb1}, {}, 2,
         "a non-virtual call of an abstract method"},
        // Quick forms whose entry cannot be used as it is resolve when they run.
        {"a quick static call of an instance method", S, 0, {0xcd, 0, 1, 0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  INVOKE.void{T}(NULL_PARAMETER, RESOLVE_REF{T}(RESOLVE_KIND_18 1))\n"
         "  RETURN.void{E}\n"},
        {"invokenonvirtual_quick of an unresolved entry", S, 3, {0x2a, 0x1f, 0xd5, 0, 4, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, PARAMETER.long(LOCAL.long 1, "
         "NULL_PARAMETER)), SEQUENCE_R{ET}(NULLCHECK.object{ET}(IDENT<0>), RESOLVE_REF{T}(RESOLVE_KIND_19 4))))\n"},
        {"invokevirtual_quick_w of an unresolved entry", S, 3, {0x2a, 0x1f, 0xd3, 0, 4, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{T}(PARAMETER.object(IDENT<0>=LOCAL.object 0, PARAMETER.long(LOCAL.long 1, "
         "NULL_PARAMETER)), FETCH_MB_FROM_VTABLE.vm{T}(GET_VTBL{T}(IDENT<0>), RESOLVE_REF{T}(RESOLVE_KIND_21 4))))\n"},
        {"invokeinterface_quick of an unresolved entry", S, 3, {0x2a, 0x1f, 0xdf, 0, 4, 3, 0, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(INVOKE.int{ET}(PARAMETER.object(IDENT<0>=LOCAL.object 0, PARAMETER.long(LOCAL.long 1, "
         "NULL_PARAMETER)), FETCH_MB_FROM_ITABLE.vm{ET}(GET_ITBL{ET}(NULLCHECK.object{ET}(IDENT<0>)), "
         "RESOLVE_REF{T}(RESOLVE_KIND_20 4))))\n"},
    };
    for (const InvokeCase& k : more) {
        int error = 0;
        // The operands follow the numbering of pool2, and the same superclass goes to each case,
        // also to those without a super call.
        std::string text = translate(pool2, k.access, k.maxLocals, k.code, k.handlers, &error, &super);
        EXPECT_EQ(error, k.expectedError) << k.name << ": " << text;
        EXPECT_EQ(text, k.dump) << k.name;
    }
}

} // namespace
