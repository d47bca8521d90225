// Translation of hand-assembled methods, read from the IR dump: statements,
// trees, flags, phi hand-over, shared values, folding, exception handlers,
// and the refusals of what this translator does not handle.
#include "front_fixture.h"

namespace {

// One row of a table: a method given as raw bytecode with what translating it must yield. Rows
// share no method or context, since translate builds both anew, so a row can be added, moved or
// removed without touching the others.
struct TranslateCase {
    const char* name;
    // With QOR_METHOD_ACC_STATIC local 0 is an ordinary local. With 0 the method is an instance
    // method and local 0 is the receiver, which cannot be null: aload_0, ifnull then emits no
    // branch, while the static rows keep their first null test.
    unsigned access;
    // Counted in frame slots, so a long takes two: the long compare reads only LOCAL.long 0 but
    // needs 2 here.
    uint16_t maxLocals;
    // Branch offsets are two bytes, high byte first, counted from the branch opcode's own pc. In
    // the counting loop if_icmplt stands at pc 7 with 0xff, 0xfb, which is -5, so it goes to pc 2,
    // where B1 starts. Inserting or removing an instruction between a branch and its target means
    // correcting the offset by hand.
    std::vector<uint8_t> code;
    // Start, end, handler pc and catch type, with the end exclusive: {0, 4, 5, 0} covers pcs 0 to
    // 3 and enters at pc 5, and catch type 0 catches everything.
    std::vector<FakeExceptionEntry> handlers;
    // 1 means the translation succeeded and dump holds IR text. The refused row has 2: its range
    // ends at pc 4, the handler also starts at pc 4, and the istore_0 at pc 3 simply runs on into
    // it.
    int expectedError;
    const char* dump; // or, for a refusal, its reason
};

// Builds the method of k, translates it and returns the dump. The frontRun result goes to error
// and the reason to refusal, which is empty when none was recorded; both are written on every
// call, so nothing of an earlier row survives in them.
std::string translate(const TranslateCase& k, int* error, std::string* refusal) {
    // The method starts with no code; its code and exception table are written straight into the
    // record below. It is declared before the context made from its method block, so it is also
    // destroyed after it.
    FakeMethod fm(k.maxLocals, 4, k.access, {});
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
    // The length fields are 16 bits wide, hence the narrowing casts; the longest method in the
    // tables is 16 bytes.
    mi->codeLength = (uint16_t)k.code.size();
    // Neither this copy nor the loop over the handlers checks a bound, so the record must have
    // room for the code and the exception entries of the largest row.
    memcpy(QORmethodInfoCode(mi), k.code.data(), k.code.size());
    mi->exceptionTableLength = (uint16_t)k.handlers.size();
    QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
    // Entries keep the order of the row, which matters as soon as ranges overlap, because the
    // first matching entry of a Java exception table wins. An empty list writes nothing.
    for (const FakeExceptionEntry& e : k.handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
    FrontCtx x(fm.mb());
    *error = frontRun(&x.c, [&] {
        // The context is prepared before the IR is built in it, both inside frontRun. The value
        // QORJITbuildIR returns is dropped: success is judged by what frontRun returns.
        QORJITprepareContext(&x.c);
        (void)QORJITbuildIR(&x.c);
    });
    *refusal = x.c.refusal != nullptr ? x.c.refusal : "";
    // The dump is taken here because the context and the method end with this function; the caller
    // gets a string of its own. After a refusal no IR is dumped and the text is empty.
    return *error == 1 ? frontDump(&x.c) : "";
}

// The phi row shows how a stack value crosses a join. The ifeq at pc 1 goes to pc 8, the goto at
// pc 5 to pc 9. B0 leaves 1 on the stack and B1 leaves 2, so each stores its constant into the
// same USED.int 0/1 with DEFINE_VALUE before LOAD_PHIS, and B2 returns USED.int 0/1 without
// knowing which way control came.
TEST(JitTranslate, Dumps) {
    // IDENT<n>= marks the first use of a shared node and prints its tree; later uses print only
    // IDENT<n>, so iload_0, dup, imul reads the local once. T stands on nodes that can throw, such
    // as DIV and BOUNDS_CHECK, and climbs to the nodes above them. Block numbers do not follow the
    // pcs: in the handler row the block at pc 5 is B0 and the method's entry is B1. An asterisk
    // after a slot marks it as pinned.
    const TranslateCase cases[] = {
        {"only return", QOR_METHOD_ACC_STATIC, 0, {0xb1}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  RETURN.void{E}\n"},
        {"counting loop: the loop test and the return share an extended block", QOR_METHOD_ACC_STATIC, 2,
         {0x03, 0x3c, 0x84, 1, 1, 0x1b, 0x1a, 0xa1, 0xff, 0xfb, 0x1b, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated falls preds {} succs {1} slots [- 0*]\n"
         "  MAP_PC{E} 0\n"
         "  ASSIGN.int{E}(LOCAL.int 1, ICONST_32.int 0)\n"
         "B1 pc 2 depth 0: translated loop explicit preds {0,1} succs {1} slots [1* 0*]\n"
         "  MAP_PC{E} 2\n"
         "  IDENT<0>=LOCAL.int 1\n"
         "  ASSIGN.int{E}(LOCAL.int 1, IDENT<1>=ADD.int(IDENT<0>, ICONST_32.int 1))\n"
         "  BCOND.int{E}(IDENT<1>, LOCAL.int 0) LT B1\n"
         "  XRETURN.int{E}(IDENT<1>)\n"},
        {"a value handed over as a phi", QOR_METHOD_ACC_STATIC, 1,
         {0x1a, 0x99, 0, 7, 0x04, 0xa7, 0, 4, 0x05, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1,2} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  BCOND.int{E}(LOCAL.int 0, ICONST_32.int 0) EQ B1\n"
         "  DEFINE_VALUE.int{E}(ICONST_32.int 1, USED.int 0/1)\n"
         "  LOAD_PHIS{E} B2\n"
         "  GOTO{E} B2\n"
         "  RELEASE_PHIS{E} B2\n"
         "B1 pc 8 depth 0: translated falls explicit preds {0} succs {2}\n"
         "  MAP_PC{E} 8\n"
         "  DEFINE_VALUE.int{E}(ICONST_32.int 2, USED.int 0/1)\n"
         "  LOAD_PHIS{E} B2\n"
         "  RELEASE_PHIS{E} B2\n"
         "B2 pc 9 depth 0: translated explicit preds {0,1} succs {} phis 1/1 USED.int\n"
         "  MAP_PC{E} 9\n"
         "  XRETURN.int{E}(USED.int 0/1)\n"},
        {"a value used twice is shared", QOR_METHOD_ACC_STATIC, 1, {0x1a, 0x59, 0x68, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(MUL.int(IDENT<0>=LOCAL.int 0, IDENT<0>))\n"},
        {"(x * 3) * 5 folds", QOR_METHOD_ACC_STATIC, 1, {0x1a, 0x06, 0x68, 0x08, 0x68, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(MUL.int(LOCAL.int 0, ICONST_32.int 15))\n"},
        {"a handler block starts with its pc and the exception object", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1a, 0x6c, 0x3b, 0xb1, 0x4c, 0xb1}, {{0, 4, 5, 0}}, 1,
         "B1 pc 0 depth 0: translated preds {} succs {0} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  DIV.int{T}(IDENT<0>=LOCAL.int 0, IDENT<0>)\n"
         "  MAP_PC{E} 4\n"
         "  RETURN.void{E}\n"
         "B0 pc 5 depth 0: translated handler explicit preds {1} succs {}\n"
         "  MAP_PC{E} 5\n"
         "  EXCEPTION_OBJECT.object{E}\n"
         "  RETURN.void{E}\n"},
        {"ordinary flow into a handler", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1a, 0x6c, 0x3b, 0x57, 0xb1}, {{0, 4, 4, 0}}, 2, "ordinary control flow into a handler block"},
        {"swap and dup_x1", QOR_METHOD_ACC_STATIC, 2, {0x1a, 0x1b, 0x5f, 0x5a, 0x64, 0x68, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(MUL.int(IDENT<0>=LOCAL.int 0, SUB.int(LOCAL.int 1, IDENT<0>)))\n"},
        {"dup2 of a long, dup2_x1, dup_x2", QOR_METHOD_ACC_STATIC, 3,
         {0x1e, 0x5c, 0x61, 0x88, 0x1a, 0x1b, 0x1a, 0x5d, 0x57, 0x57, 0x57, 0x5b, 0x57, 0x57, 0x60, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(ADD.int(LOCAL.int 0, L2X.int(ADD.long(IDENT<0>=LOCAL.long 0, IDENT<0>))))\n"},
        {"a long compare and its if are one branch", QOR_METHOD_ACC_STATIC, 2,
         {0x1e, 0x09, 0x94, 0x9a, 0, 5, 0x04, 0xac, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1}\n"
         "  MAP_PC{E} 0\n"
         "  BCOND.long{E}(LOCAL.long 0, ICONST_64.long 0x0000000000000000) NE B1\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"
         "B1 pc 8 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 8\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"},
        {"a float compare alone pushes its value", QOR_METHOD_ACC_STATIC, 2, {0x22, 0x23, 0x95, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(FCMPL.int(LOCAL.float 0, LOCAL.float 1))\n"},
        {"goto to the next block emits nothing", QOR_METHOD_ACC_STATIC, 1, {0x1a, 0xa7, 0, 3, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated falls preds {} succs {1} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  DEFINE_VALUE.int{E}(LOCAL.int 0, USED.int 0/1)\n"
         "  LOAD_PHIS{E} B1\n"
         "  RELEASE_PHIS{E} B1\n"
         "B1 pc 4 depth 0: translated explicit preds {0} succs {} phis 1/1 USED.int\n"
         "  MAP_PC{E} 4\n"
         "  XRETURN.int{E}(USED.int 0/1)\n"},
    };
    // The checks in this loop are EXPECTs, so a failing row is reported by name and the rows after
    // it still run.
    for (const TranslateCase& k : cases) {
        int error = 0;
        std::string refusal;
        std::string dump = translate(k, &error, &refusal);
        // The reason is printed with the error code, so a method that is refused unexpectedly says
        // why.
        EXPECT_EQ(error, k.expectedError) << k.name << ": " << refusal;
        // A refused method has no dump: its expectation is the reason.
        EXPECT_EQ(error == 1 ? dump : refusal, k.dump) << k.name;
    }
}

// Arithmetic, the operand-stack instructions and conditional branches:
// constants to the right of the commutative int operations, which alone
// fold; the unsigned byte load; the stack flushed before pop and the
// rearranging instructions; branches decided while translating.
TEST(JitTranslate, PeepholesFlushesAndDecidedBranches) {
    // The byte rows rest on the value range: a byte element of -1 and 255 gives 255, just what an
    // unsigned load yields. With 127 it gives 127, and a char 0x1234 and 255 gives 0x34, so those
    // keep their AND. In the pop and swap rows the divisions can throw, so they become statements
    // in stack order, and a popped division still runs. For decided branches, 2 < 3 leaves only
    // the edge to B1, while 3 < 2 leaves B1 without predecessors and with nothing but its MAP_PC.
    const TranslateCase cases[] = {
        {"iconst_5, iload_0, iadd puts the constant on the right", QOR_METHOD_ACC_STATIC, 1, {0x08, 0x1a, 0x60, 0xac}, {}, 1,
         
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(ADD.int(LOCAL.int 0, ICONST_32.int 5))\n"},
        {"iconst_0, iload_0, iadd folds to the local", QOR_METHOD_ACC_STATIC, 1, {0x03, 0x1a, 0x60, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(LOCAL.int 0)\n"},
        {"iconst_5, iload_0, ixor swaps too", QOR_METHOD_ACC_STATIC, 1, {0x08, 0x1a, 0x82, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(XOR.int(LOCAL.int 0, ICONST_32.int 5))\n"},
        {"isub is neither swapped nor folded", QOR_METHOD_ACC_STATIC, 1, {0x1a, 0x03, 0x64, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(SUB.int(LOCAL.int 0, ICONST_32.int 0))\n"},
        {"a constant isub stays", QOR_METHOD_ACC_STATIC, 1, {0x05, 0x1a, 0x64, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(SUB.int(ICONST_32.int 2, LOCAL.int 0))\n"},
        {"a shift by 0 is not folded", QOR_METHOD_ACC_STATIC, 1, {0x1a, 0x03, 0x78, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(SLL.int(LOCAL.int 0, ICONST_32.int 0))\n"},
        {"a byte element and 255 is an unsigned byte load", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x33, 0x11, 0x00, 0xff, 0x7e, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(FETCH.int{ET}(INDEX.int{T}(IDENT<0>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, ALENGTH.int{T}(IDENT<0>)))))\n"},
        {"255 first, then swapped, is one too", QOR_METHOD_ACC_STATIC, 2,
         {0x11, 0x00, 0xff, 0x2a, 0x1b, 0x33, 0x7e, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(FETCH.int{ET}(INDEX.int{T}(IDENT<0>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, ALENGTH.int{T}(IDENT<0>)))))\n"},
        {"a byte element and 127 stays an AND", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x33, 0x10, 0x7f, 0x7e, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(AND.int{ET}(FETCH.int{ET}(INDEX.int{T}(IDENT<0>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, ALENGTH.int{T}(IDENT<0>)))), ICONST_32.int 127))\n"},
        {"a char element and 255 stays an AND", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x34, 0x11, 0x00, 0xff, 0x7e, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(AND.int{ET}(FETCH.int{ET}(INDEX.int{T}(IDENT<0>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, ALENGTH.int{T}(IDENT<0>)))), ICONST_32.int 255))\n"},
        {"pop evaluates the items below first", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1b, 0x6c, 0x1b, 0x1a, 0x6c, 0x57, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=DIV.int{T}(IDENT<1>=LOCAL.int 0, IDENT<2>=LOCAL.int 1)\n"
         "  DIV.int{T}(IDENT<2>, IDENT<1>)\n"
         "  XRETURN.int{E}(IDENT<0>)\n"},
        {"pop2 of two ints", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1b, 0x6c, 0x1b, 0x1a, 0x6c, 0x58, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  DIV.int{T}(IDENT<0>=LOCAL.int 0, IDENT<1>=LOCAL.int 1)\n"
         "  DIV.int{T}(IDENT<1>, IDENT<0>)\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"},
        {"swap evaluates both in their order first", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1b, 0x6c, 0x1b, 0x1a, 0x6c, 0x5f, 0x64, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=DIV.int{T}(IDENT<1>=LOCAL.int 0, IDENT<2>=LOCAL.int 1)\n"
         "  IDENT<3>=DIV.int{T}(IDENT<2>, IDENT<1>)\n"
         "  XRETURN.int{E}(SUB.int(IDENT<3>, IDENT<0>))\n"},
        {"dup2 does not flush", QOR_METHOD_ACC_STATIC, 2,
         {0x1a, 0x1b, 0x6c, 0x1b, 0x1a, 0x6c, 0x5c, 0x64, 0x60, 0x60, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ADD.int{T}(IDENT<0>=DIV.int{T}(IDENT<1>=LOCAL.int 0, IDENT<2>=LOCAL.int 1), ADD.int{T}(IDENT<3>=DIV.int{T}(IDENT<2>, IDENT<1>), SUB.int{T}(IDENT<0>, IDENT<3>))))\n"},
        {"iconst_2, iconst_3, if_icmplt into the next block falls into it", QOR_METHOD_ACC_STATIC, 0,
         {0x05, 0x06, 0xa1, 0, 5, 0x03, 0xac, 0x04, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated falls preds {} succs {1}\n"
         "  MAP_PC{E} 0\n"
         "B1 pc 7 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 7\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"},
        {"iconst_3, iconst_2, if_icmplt emits nothing", QOR_METHOD_ACC_STATIC, 0,
         {0x06, 0x05, 0xa1, 0, 5, 0x03, 0xac, 0x04, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"
         "B1 pc 7 depth 0: translated entry explicit preds {} succs {}\n"
         "  MAP_PC{E} 7\n"},
        {"ifnull of the receiver emits nothing", 0, 1, {0x2a, 0xc6, 0, 5, 0x04, 0xac, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"
         "B1 pc 6 depth 0: translated entry explicit preds {} succs {}\n"
         "  MAP_PC{E} 6\n"},
        {"ifnonnull of the receiver stays", 0, 1, {0x2a, 0xc7, 0, 5, 0x04, 0xac, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  BCOND.object{E}(LOCAL.object 0, REFERENCE_CONST.object 0) NE B1\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"
         "B1 pc 6 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 6\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"},
        {"after ifnull the reference is known non-null", QOR_METHOD_ACC_STATIC, 1,
         {0x2a, 0xc6, 0, 9, 0x2a, 0xc6, 0, 5, 0x04, 0xac, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  BCOND.object{E}(LOCAL.object 0, REFERENCE_CONST.object 0) EQ B1\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"
         "B1 pc 10 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 10\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"},
        {"after ifnonnull it is not", QOR_METHOD_ACC_STATIC, 1,
         {0x2a, 0xc7, 0, 9, 0x2a, 0xc6, 0, 5, 0x04, 0xac, 0x03, 0xac}, {}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  BCOND.object{E}(IDENT<0>=LOCAL.object 0, REFERENCE_CONST.object 0) NE B1\n"
         "  BCOND.object{E}(IDENT<0>, REFERENCE_CONST.object 0) EQ B1\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"
         "B1 pc 10 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 10\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"},
    };
    // The two rows on repeated null tests differ in what falling through proves. Past ifnull the
    // reference is non-null, so the second ifnull vanishes and LOCAL.object 0 is read once. Past
    // ifnonnull it is null, yet the second test stays as a BCOND, and the local is shared as
    // IDENT<0> by both.
    for (const TranslateCase& k : cases) {
        int error = 0;
        std::string refusal;
        std::string dump = translate(k, &error, &refusal);
        // Every row of this table expects success, so a refusal fails here and again below, where
        // its reason is compared with the dump.
        EXPECT_EQ(error, k.expectedError) << k.name << ": " << refusal;
        EXPECT_EQ(error == 1 ? dump : refusal, k.dump) << k.name;
    }
}

// The element type of the INDEX under the loaded value that code returns:
// 15 for the unsigned byte load, the byte's 7 under an AND that stays.
TEST(JitTranslate, UnsignedByteLoadIndexesUnsignedBytes) {
    // The element type needs a test of its own because the dump does not print it: INDEX.int{T}
    // reads the same for the signed and the unsigned load.
    struct Case {
        std::vector<uint8_t> code;
        // Whether an AND still stands between the return and the FETCH, so that the walk has to
        // take one step more.
        bool viaAnd;
        unsigned elementType;
    } const cases[] = {
        {{0x2a, 0x1b, 0x33, 0x11, 0x00, 0xff, 0x7e, 0xac}, false, QOR_JIT_TYPE_UNSIGNED_BYTE},
        {{0x2a, 0x1b, 0x33, 0x10, 0x7f, 0x7e, 0xac}, true, QOR_JIT_TYPE_BYTE},
    };
    for (const Case& k : cases) {
        // Two locals: the array in 0 and the index in 1. The nodes examined below are reached
        // through the context in m, so m has to live until the end of the pass.
        BuiltMethod m(2, QOR_METHOD_ACC_STATIC, k.code);
        // An ASSERT, since the walk below follows pointers that a refused method may not have. It
        // leaves the whole test, so a failure in the first row skips the second.
        ASSERT_EQ(m.error, 1) << m.refusal();
        // The code has no branch, so its one block is the first in the list. The list links cells,
        // and the cast from cell to block holds only while the link is the block's first member.
        QORJITBlock* b = (QORJITBlock*)m.x.c.blockList.first;
        // The ireturn comes last in the code, so the last root is the XRETURN and its left operand
        // is the returned value.
        QORJITIRNode* ret = ((QORJITRootCell*)b->roots.last)->node;
        QORJITIRNode* fetch = QORJITirLeft(ret);
        if (k.viaAnd) {
            // Checked before stepping down: were the AND folded away, its left operand would be
            // taken from the wrong node.
            ASSERT_EQ(QORJITirOp(fetch), QOR_JIT_OP_AND);
            // The loaded element is on the left because the constant of a commutative int
            // operation is kept on the right.
            fetch = QORJITirLeft(fetch);
        }
        ASSERT_EQ(QORJITirOp(fetch), QOR_JIT_OP_FETCH);
        // The whole tag is compared, so a change of shape or type fails even where the operation
        // is still FETCH. Both rows expect the same tag: the FETCH does not tell the signed load
        // from the unsigned one.
        EXPECT_EQ(fetch->tag, 0x2073);
        const QORJITIRNode* index = QORJITirLeft(fetch);
        ASSERT_EQ(QORJITirOp(index), QOR_JIT_OP_INDEX);
        EXPECT_EQ(index->tag, 0x40b3);
        // Here the rows differ. Only the low 16 bits of the annotation are compared, so whatever
        // it holds above them does not affect the result.
        EXPECT_EQ((uint16_t)index->annotation, k.elementType);
    }
}

} // namespace
