// Translation of field, static and array access, constants, monitors,
// allocation and type checks, read from the IR dump: which checks are
// shared inside a block, what drops the shared facts, and what becomes a
// run-time resolution.
#include "front_fixture.h"
#include "jit/translate-access.h"

#include <cstddef>

namespace {

// A class with statics and one field run, the owner of the fields below.
struct FakeOwner {
    QORClassBlock cb;
    QORWord statics[4];
    // One word for the class pointer, then room for four field blocks, each rounded up to whole
    // words. Field indexes passed to field() must therefore stay below 4.
    QORWord run[1 + 4 * ((sizeof(QORFieldBlock) + sizeof(QORWord) - 1) / sizeof(QORWord))];
    FakeOwner() {
        memset(this, 0, sizeof *this);
        // Both this pointer and the first word of run point into the object itself, so an owner
        // must stay where it was built for as long as the pool refers to its fields.
        cb.statics = statics;
        run[0] = (QORWord)&cb;
    }
    // Field i of the run: type id, access flags, offset or slot.
    QORFieldBlock* field(unsigned i, unsigned typeID, uint8_t flags, uint16_t offset) {
        QORFieldBlock* f = (QORFieldBlock*)&run[1] + i;
        // The low part of the member id carries the type id, and 3 is what the int fields of this
        // file use. Type ids must fit in the bits below 0x50000.
        f->memberID = 0x50000u | typeID;
        f->accessFlags = flags;
        // The field's place in the run, counted from the first block after the class pointer; it
        // lets code holding only a field block get back to the word that names the owner.
        f->runIndex = (uint8_t)i;
        f->offset = offset;
        return f;
    }
};

// Constant-pool entry i: a word and its type byte.
struct FakePool {
    QORWord words[16];
    uint8_t types[16];
    FakePool() {
        memset(this, 0, sizeof *this);
        // Word 0 is not an entry: it leads to the type bytes, so types and words share their
        // indexes and usable entries run from 1 to 15. As the address is that of a member, the
        // pool must not be copied or moved.
        words[0] = (QORWord)types;
    }
    void set(unsigned i, uint8_t type, QORWord word) { types[i] = type, words[i] = word; }
};

// One method body with its expected outcome. Code that translates is compared by its full dump,
// and code that is refused by the text of the refusal, both held in the same string.
struct AccessCase {
    const char* name;
    unsigned access;
    uint16_t maxLocals;
    std::vector<uint8_t> code;
    // The result expected from frontRun: 1 when translation reached its end, 2 when the method was
    // refused.
    int expectedError;
    std::string dump; // or, for a refusal, its reason
};

// Pool of every case: 1 int 7, 2 string, 3 resolved static int of an
// initialised class, 4 the same of a class not initialised, 5 unresolved
// fieldref (name-and-type at 6: an int field), 7 resolved final static of
// another class, 8 unresolved class, 9 resolved class (the owner), 10 a
// name-and-type entry, 11 resolved instance int field at offset 3, 12 its
// volatile twin at offset 4.
struct AccessWorld {
    // Only ready is marked initialised. The other two owners keep their zeroed state word, which
    // is what makes a static of fresh need a CHECKINIT before its address is used.
    FakeOwner ready, fresh, other;
    FakePool pool;
    AccessWorld() {
        ready.cb.initWord = QOR_INIT_INITIALIZED;
        pool.set(1, QOR_CP_INTEGER | QOR_CP_RESOLVED, 7);
        // The entry's word is the address of a cell, not a string object, so ldc of a string shows
        // up in the dump as a FETCH through a static address.
        pool.set(2, QOR_CP_STRING | QOR_CP_RESOLVED, (QORWord)&ready.statics[3]);
        pool.set(3, QOR_CP_RESOLVED_FIELD | QOR_CP_RESOLVED, (QORWord)ready.field(0, 3, QOR_FIELD_ACC_STATIC, 1));
        pool.set(4, QOR_CP_RESOLVED_FIELD | QOR_CP_RESOLVED, (QORWord)fresh.field(0, 3, QOR_FIELD_ACC_STATIC, 2));
        // The upper part of the word names entry 6, from which the translator learns the type of a
        // field that is not yet resolved. That is how the dump can say FETCH.int although the
        // offset is left to RESOLVE_REF.
        pool.set(5, QOR_CP_FIELDREF, (QORWord)6 << 16);
        pool.set(6, QOR_CP_NAME_AND_TYPE, 0x90003u);
        // The owner is not the class of the method under test, so a putstatic to this final field
        // must go through a run-time resolution even though the entry is already resolved.
        pool.set(7, QOR_CP_RESOLVED_FIELD | QOR_CP_RESOLVED,
                 (QORWord)other.field(0, 3, QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_FINAL, 0));
        pool.set(8, QOR_CP_CLASS, 40);
        pool.set(9, QOR_CP_RESOLVED_CLASS | QOR_CP_RESOLVED, (QORWord)&ready.cb);
        pool.set(10, QOR_CP_NAME_AND_TYPE, 0x90003u);
        pool.set(11, QOR_CP_RESOLVED_FIELD | QOR_CP_RESOLVED, (QORWord)ready.field(1, 3, 0, 3));
        // Field 2 differs from field 1 in its volatile flag and its offset. Reading each twice
        // shows that the plain load is shared and the volatile one is made again.
        pool.set(12, QOR_CP_RESOLVED_FIELD | QOR_CP_RESOLVED, (QORWord)ready.field(2, 3, QOR_FIELD_ACC_VOLATILE, 4));
        ready.cb.initWord = QOR_INIT_INITIALIZED;
    }
};

// Builds the fake method around a case's bytecode, translates it and returns the dump, or an empty
// string after a refusal. The pool and the owners are locals of this function, so the dump has to
// be turned into text before it returns.
std::string translate(const AccessCase& k, int* error, std::string* refusal) {
    AccessWorld w;
    FakeMethod fm(k.maxLocals, 6, k.access, {});
    // The pool is attached before the translation starts, because field, class and constant
    // operands are looked up through the method's class.
    fm.cb.constantPool = (QORConstantPool*)w.pool.words;
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
    // The method is created with an empty body and a fixed stack of 6, and the case's bytes are
    // copied into its record here. The length must match them, as it is what ends the translation.
    mi->codeLength = (uint16_t)k.code.size();
    memcpy(QORmethodInfoCode(mi), k.code.data(), k.code.size());
    FrontCtx x(fm.mb());
    *error = frontRun(&x.c, [&] {
        QORJITprepareContext(&x.c);
        (void)QORJITbuildIR(&x.c);
    });
    *refusal = x.c.refusal != nullptr ? x.c.refusal : "";
    // After a refusal the IR may be half built, so it is not dumped and the caller gets the reason
    // instead.
    return *error == 1 ? frontDump(&x.c) : "";
}

// The byte offset of the Class cell in a class block, as the dump shows it.
const std::string kClassCellOffset = std::to_string(offsetof(QORClassBlock, classObjectCell));

// Sharing can be read off the identities. A node used more than once is printed in full where it
// first appears, as IDENT<n>=, and as plain IDENT<n> afterwards. In the first case one
// BOUNDS_CHECK and one FETCH serve both loads, and the sum is ADD.int(IDENT<0>, IDENT<0>). In the
// monitor case the second FETCH has its own INDEX but no BOUNDS_CHECK: entering a monitor drops
// what was loaded, while the fact that the subscript is in range survives.
TEST(JitTranslateAccess, Dumps) {
    // Operands follow two conventions. Pool indexes, branch distances and wide operands have the
    // high byte first: 0, 11 is entry 11, and 0x01, 0x2c is the increment 300. The field accesses
    // 0xd0 and 0xd4 have the offset in their first byte, so 2, 0 is offset 2. Branch distances
    // count from the branch itself: 0x99 at pc 10 with distance 4 gives the block B1 at pc 14.
    // Because the whole dump is compared, a change in node order or numbering fails a case even if
    // the meaning is the same.
    const AccessCase cases[] = {
        // Array elements.
        {"two loads of a[i] share one bounds check and one load", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x2e, 0x2a, 0x1b, 0x2e, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.int{ET}(INDEX.int{T}(IDENT<1>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, "
         "ALENGTH.int{T}(IDENT<1>))))\n"
         "  XRETURN.int{E}(ADD.int(IDENT<0>, IDENT<0>))\n"},
        {"a store keeps the pair's check; the load after it loads anew", QOR_METHOD_ACC_STATIC, 3,
         {0x2a, 0x1b, 0x1c, 0x4f, 0x2a, 0x1b, 0x2e, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1 2]\n"
         "  MAP_PC{E} 0\n"
         "  ASSIGN.int{ET}(IDENT<0>=INDEX.int{T}(IDENT<1>=LOCAL.object 0, BOUNDS_CHECK.int{T}(LOCAL.int 1, "
         "ALENGTH.int{T}(IDENT<1>))), LOCAL.int 2)\n"
         "  XRETURN.int{E}(FETCH.int{E}(IDENT<0>))\n"},
        {"a monitor between two loads rebuilds the address without a check", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x2e, 0x2a, 0xc2, 0x2a, 0x1b, 0x2e, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.int{ET}(INDEX.int{T}(IDENT<1>=LOCAL.object 0, BOUNDS_CHECK.int{T}(IDENT<2>=LOCAL.int 1, "
         "ALENGTH.int{T}(IDENT<1>))))\n"
         "  MONITOR_ENTER{ET}(IDENT<1>)\n"
         "  XRETURN.int{E}(ADD.int{E}(IDENT<0>, FETCH.int{E}(INDEX.int(IDENT<1>, IDENT<2>))))\n"},
        {"a store to the subscript's local makes the next load check again", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x2e, 0x84, 1, 1, 0x2a, 0x1b, 0x2e, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ADD.int{ET}(FETCH.int{ET}(INDEX.int{T}(IDENT<0>=LOCAL.object 0, "
         "BOUNDS_CHECK.int{T}(IDENT<1>=LOCAL.int 1, IDENT<2>=ALENGTH.int{T}(IDENT<0>)))), "
         "FETCH.int{ET}(INDEX.int{T}(IDENT<0>, BOUNDS_CHECK.int{T}(ADD.int(IDENT<1>, ICONST_32.int 1), "
         "IDENT<2>)))))\n"},
        {"a[i+1] twice is one pair", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0x1b, 0x04, 0x60, 0x33, 0x2a, 0x1b, 0x04, 0x60, 0x33, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.int{ET}(INDEX.int{T}(IDENT<1>=LOCAL.object 0, BOUNDS_CHECK.int{T}(ADD.int(LOCAL.int 1, "
         "ICONST_32.int 1), ALENGTH.int{T}(IDENT<1>))))\n"
         "  XRETURN.int{E}(ADD.int(IDENT<0>, IDENT<0>))\n"},
        {"arraylength twice is one length; a fresh array needs no null check", QOR_METHOD_ACC_STATIC, 1,
         {0x2a, 0xbe, 0x2a, 0xbe, 0x60, 0x08, 0xbc, 10, 0xbe, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ADD.int{ET}(ADD.int{T}(IDENT<0>=ALENGTH.int{T}(LOCAL.object 0), IDENT<0>), "
         "ALENGTH.int{ET}(NEW_ARRAY_BASIC.object{ET}(ICONST_32.int 5))))\n"},
        // Instance fields.
        {"this.f has no null check", 0, 1, {0x2a, 0xd0, 2, 0, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.word{E}(FIELDREF.word(LOCAL.object 0, FIELD_OFFSET_CONST 2))\n"
         "  XRETURN.word{E}(IDENT<0>)\n"},
        {"a field of an argument is null checked", QOR_METHOD_ACC_STATIC, 1, {0x2a, 0xd0, 2, 0, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.word{ET}(FIELDREF.word{T}(LOCAL.object 0, FIELD_OFFSET_CONST 2))\n"
         "  XRETURN.word{E}(IDENT<0>)\n"},
        {"this.f after a store to local 0 is null checked", 0, 2,
         {0x2b, 0x4b, 0x2a, 0xd0, 2, 0, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.word{ET}(FIELDREF.word{T}(LOCAL.object 1, FIELD_OFFSET_CONST 2))\n"
         "  XRETURN.word{E}(IDENT<0>)\n"},
        {"two reads of one field share the load; a store at the offset forces a second", QOR_METHOD_ACC_STATIC, 2,
         {0x2a, 0xd0, 1, 0, 0x2a, 0xd0, 1, 0, 0x60, 0x2b, 0x03, 0xd4, 1, 0, 0x2a, 0xd0, 1, 0, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0 1]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.word{ET}(FIELDREF.word{T}(IDENT<1>=LOCAL.object 0, FIELD_OFFSET_CONST 1))\n"
         "  ASSIGN.word{ET}(FIELDREF.word{T}(LOCAL.object 1, FIELD_OFFSET_CONST 1), ICONST_32.int 0)\n"
         "  IDENT<2>=FETCH.word{E}(FIELDREF.word(IDENT<1>, FIELD_OFFSET_CONST 1))\n"
         "  XRETURN.int{E}(ADD.int(ADD.int(IDENT<0>, IDENT<0>), IDENT<2>))\n"},
        {"a resolved field from the pool; a volatile one is read anew", QOR_METHOD_ACC_STATIC, 1,
         {0x2a, 0xb4, 0, 11, 0x2a, 0xb4, 0, 11, 0x60, 0x2a, 0xb4, 0, 12, 0x2a, 0xb4, 0, 12, 0x60, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.int{ET}(FIELDREF.int{T}(IDENT<1>=LOCAL.object 0, FIELD_OFFSET_CONST 3))\n"
         "  XRETURN.int{E}(ADD.int{E}(ADD.int(IDENT<0>, IDENT<0>), ADD.int{E}(FETCH.int{E}(FIELDREF.int(IDENT<1>, "
         "FIELD_OFFSET_CONST 4)), FETCH.int{E}(FIELDREF.int(IDENT<1>, FIELD_OFFSET_CONST 4)))))\n"},
        {"an unresolved field is a run-time resolution", QOR_METHOD_ACC_STATIC, 1, {0x2a, 0xb4, 0, 5, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(FETCH.int{ET}(FIELDREF.int{T}(LOCAL.object 0, RESOLVE_REF{T}(RESOLVE_KIND_14 5))))\n"},
        // Statics.
        {"statics: initialised, not initialised, unresolved", QOR_METHOD_ACC_STATIC, 0,
         {0xb2, 0, 3, 0xb2, 0, 4, 0x60, 0xb2, 0, 5, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ADD.int{ET}(ADD.int{ET}(FETCH.int{E}(STATIC.int(STATIC_ADDRESS_CONST.vm ptr)), "
         "FETCH.int{ET}(STATIC.int{T}(CHECKINIT{T}(CLASS_BLOCK.vm ptr, STATIC_ADDRESS_CONST.vm ptr)))), "
         "FETCH.int{ET}(STATIC.int{T}(RESOLVE_REF{T}(RESOLVE_KIND_16 5)))))\n"},
        {"a class-initialisation check empties the cache of loaded fields", QOR_METHOD_ACC_STATIC, 1,
         {0x2a, 0xb4, 0, 11, 0xb2, 0, 4, 0x57, 0x2a, 0xb4, 0, 11, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.int{ET}(FIELDREF.int{T}(IDENT<1>=LOCAL.object 0, FIELD_OFFSET_CONST 3))\n"
         "  FETCH.int{ET}(STATIC.int{T}(CHECKINIT{T}(CLASS_BLOCK.vm ptr, STATIC_ADDRESS_CONST.vm ptr)))\n"
         "  IDENT<2>=FETCH.int{E}(FIELDREF.int(IDENT<1>, FIELD_OFFSET_CONST 3))\n"
         "  XRETURN.int{E}(ADD.int(IDENT<0>, IDENT<2>))\n"},
        {"putstatic of another class's final field resolves at run time", QOR_METHOD_ACC_STATIC, 0,
         {0x03, 0xb3, 0, 7, 0xb1}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  ASSIGN.int{ET}(STATIC.int{T}(RESOLVE_REF{T}(RESOLVE_KIND_17 7)), ICONST_32.int 0)\n"
         "  RETURN.void{E}\n"},
        // Constants.
        {"ldc of an int, a string and a class", QOR_METHOD_ACC_STATIC, 0,
         {0x12, 1, 0x57, 0x12, 2, 0x57, 0x13, 0, 9, 0x57, 0x13, 0, 8, 0x57, 0xb1}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  FETCH.object{E}(STATIC.object(STATIC_ADDRESS_CONST.vm ptr))\n"
         "  FETCH.object{ET}(STATIC.object{ET}(FETCH.vm{ET}(FIELDREF.vm{T}(RESOLVE_REF{T}(RESOLVE_KIND_12 8), "
         "ICONST_32.int " + kClassCellOffset + "))))\n"
         "  RETURN.void{E}\n"},
        {"ldc of a name-and-type entry is never compiled", QOR_METHOD_ACC_STATIC, 0, {0x12, 10, 0x57, 0xb1}, 2,
         "ldc of an entry that is no int, float, class or string"},
        // Locals.
        {"wide iload and wide iinc; the second read shares the sum", QOR_METHOD_ACC_STATIC, 2,
         {0xc4, 0x15, 0, 1, 0xc4, 0x84, 0, 1, 0x01, 0x2c, 0xc4, 0x15, 0, 1, 0x60, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [1]\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{E}(ADD.int(IDENT<0>=LOCAL.int 1, ADD.int(IDENT<0>, ICONST_32.int 300)))\n"},
        {"three pending stores: one before the branch operands, two after", QOR_METHOD_ACC_STATIC, 4,
         {0x2a, 0x4c, 0x2a, 0x4d, 0x2a, 0x4e, 0x2a, 0xb4, 0, 12, 0x99, 0, 4, 0xb1, 0xb1}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0*]\n"
         "  MAP_PC{E} 0\n"
         "  ASSIGN.object{E}(LOCAL.object 1, IDENT<0>=LOCAL.object 0)\n"
         "  IDENT<1>=FETCH.int{ET}(FIELDREF.int{T}(IDENT<0>, FIELD_OFFSET_CONST 4))\n"
         "  ASSIGN.object{E}(LOCAL.object 2, IDENT<0>)\n"
         "  ASSIGN.object{E}(LOCAL.object 3, IDENT<0>)\n"
         "  BCOND.int{ET}(IDENT<1>, ICONST_32.int 0) EQ B1\n"
         "  RETURN.void{E}\n"
         "B1 pc 14 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 14\n"
         "  RETURN.void{E}\n"},
        // Objects.
        {"new of a resolved class; its field needs no null check", QOR_METHOD_ACC_STATIC, 0,
         {0xbb, 0, 9, 0xd0, 2, 0, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  IDENT<0>=FETCH.word{ET}(FIELDREF.word{ET}(NEW_OBJECT.object{ET}(CLASS_BLOCK.vm ptr), "
         "FIELD_OFFSET_CONST 2))\n"
         "  XRETURN.word{E}(IDENT<0>)\n"},
        {"new, anewarray, checkcast and instanceof of an unresolved class", QOR_METHOD_ACC_STATIC, 1,
         {0xbb, 0, 8, 0x57, 0x04, 0xbd, 0, 8, 0x57, 0x2a, 0xc0, 0, 8, 0xc1, 0, 8, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  NEW_OBJECT.object{ET}(RESOLVE_REF{T}(RESOLVE_KIND_11 8))\n"
         "  NEW_ARRAY_REF.object{ET}(RESOLVE_REF{T}(RESOLVE_KIND_13 8), ICONST_32.int 1)\n"
         "  XRETURN.int{ET}(INSTANCEOF.int{T}(CHECKCAST.object{T}(LOCAL.object 0, "
         "RESOLVE_REF{T}(RESOLVE_KIND_12 8)), RESOLVE_REF{T}(RESOLVE_KIND_12 8)))\n"},
        {"multianewarray: the counts in a parameter list, the first outermost", QOR_METHOD_ACC_STATIC, 0,
         {0x04, 0x05, 0xc5, 0, 9, 2, 0xbe, 0xac}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {}\n"
         "  MAP_PC{E} 0\n"
         "  XRETURN.int{ET}(ALENGTH.int{ET}(MULTI_NEW_ARRAY_REF.object{ET}(CLASS_BLOCK.vm ptr, "
         "PARAMETER.int(ICONST_32.int 1, PARAMETER.int(ICONST_32.int 2, NULL_PARAMETER)))))\n"},
        {"monitorenter and monitorexit", QOR_METHOD_ACC_STATIC, 1, {0x2a, 0xc2, 0x2a, 0xc3, 0xb1}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  MONITOR_ENTER{ET}(IDENT<0>=LOCAL.object 0)\n"
         "  MONITOR_EXIT{ET}(IDENT<0>)\n"
         "  RETURN.void{E}\n"},
    };
    for (const AccessCase& k : cases) {
        int error = 0;
        std::string refusal;
        std::string dump = translate(k, &error, &refusal);
        // The refusal is part of the message because a case that was expected to compile would
        // otherwise fail with nothing but a number. Both checks let the loop go on, so one run
        // reports every case that differs.
        EXPECT_EQ(error, k.expectedError) << k.name << ": " << refusal;
        EXPECT_EQ(error == 1 ? dump : refusal, k.dump) << k.name;
    }
}

} // namespace

namespace {

// Counts the places where word begins in text, moving on by one character after each hit. Since a
// shared node is printed in full only once, counting an operation's name in a dump gives the
// number of nodes made for it, not the number of uses.
size_t countOf(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
    return n;
}

// a[0] to a[80], then a[0] and a[2]: the 81st pair overwrites the oldest
// (a[0]), and checking a[0] again overwrites the next oldest (a[1]), so
// a[2] is still known.
TEST(JitTranslateAccess, ArrayPairRingForgetsTheOldest) {
    std::vector<uint8_t> code;
    auto load = [&](int i) {
        // One load is aload_0, sipush with a two-byte index, iaload and pop. Using sipush even for
        // small indexes gives all loads the same shape. The popped value is not used, but the load
        // can throw, so it stays in the dump and its check can be counted.
        code.insert(code.end(), {0x2a, 0x11, hi(i), lo(i), 0x2e, 0x57});
    };
    for (int i = 0; i <= 80; i++) load(i);
    load(0);
    load(2);
    code.push_back(0xb1);
    // The dump is left empty since this test counts operations and does not compare the text.
    AccessCase k{"ring", QOR_METHOD_ACC_STATIC, 1, code, 1, ""};
    int error = 0;
    std::string refusal;
    std::string dump = translate(k, &error, &refusal);
    ASSERT_EQ(error, 1) << refusal;
    // 81 checks for the first pass and one more for the repeated a[0]. The final a[2] adds none:
    // 80 pairs are remembered, and only a[0] and a[1] have been overwritten by then.
    EXPECT_EQ(countOf(dump, "BOUNDS_CHECK"), 82u);
    // The length belongs to the array and not to a pair, so it is computed once and survives
    // although pairs are being overwritten.
    EXPECT_EQ(countOf(dump, "ALENGTH"), 1u);
}

// The null check of a value: known non-null values come back unchanged and
// unmarked; others get the pending implicit check or a NULLCHECK node.
TEST(JitTranslateAccess, CheckNotNull) {
    FakeMethod fm(1, 4, QOR_METHOD_ACC_STATIC, {0xb1});
    FrontCtx x(fm.mb());
    // The checks run inside frontRun so that an error raised by the translator's functions comes
    // back as its result. An ASSERT in here leaves only the lambda, and the test then goes on
    // after frontRun.
    int error = frontRun(&x.c, [&] {
        QORJITprepareContext(&x.c);
        // Which values are known to be non-null is remembered for a block, so all the checks below
        // use this one.
        QORJITBlock* b = QORJITnewBlock(&x.c, 0);
        // Makes a new leaf for local 0 on each call. The cases therefore start from separate nodes
        // without marks, even though they read the same local.
        auto local = [&] {
            return QORJITirNewIndexLeaf(&x.c, QORJITirTag(QOR_JIT_OP_LOCAL, QOR_JIT_SHAPE_INDEX, QOR_JIT_TYPE_OBJECT), 0);
        };
        QORJITIRNode* fresh = QORJITirNewUnary(&x.c, 0x217b, QORJITirNewConstant(&x.c, 0x080e, 0));
        // The mark is set by hand; it is what makes the value count as non-null. Without it the
        // explicit check on the next line would be expected to return a new node.
        fresh->operand2 |= QOR_JIT_UNARY_FRESH;
        EXPECT_EQ(QORJITcheckNotNull(&x.c, b, fresh, 1), fresh);
        EXPECT_EQ(fresh->flags & QOR_JIT_NODE_PENDING_NULLCHECK, 0);

        // With a last argument of 0 the value itself comes back carrying the pending mark, which
        // leaves the check to the access that will use it. No node is added.
        QORJITIRNode* implicit = local();
        EXPECT_EQ(QORJITcheckNotNull(&x.c, b, implicit, 0), implicit);
        EXPECT_NE(implicit->flags & QOR_JIT_NODE_PENDING_NULLCHECK, 0);

        // A last argument of 1 asks for a check at this point. This leaf still gets one although
        // another leaf of the same local was marked just before, so a pending mark does not count
        // as a completed check for other reads.
        QORJITIRNode* other = local();
        QORJITIRNode* check = QORJITcheckNotNull(&x.c, b, other, 1);
        ASSERT_NE(check, other);
        EXPECT_EQ(QORJITirOp(check), (unsigned)QOR_JIT_OP_NULLCHECK);
        EXPECT_EQ(QORJITirLeft(check), other);
        // The node must be marked as able to throw, since the exception is its only purpose and
        // its operand is passed through unchanged.
        EXPECT_NE(check->flags & QOR_JIT_NODE_MAY_THROW, 0);
        // Once checked, the same value needs no second check.
        EXPECT_EQ(QORJITcheckNotNull(&x.c, b, other, 1), other);
        // A store to its local forgets it.
        QORJITinvalidateLocalReads(&x.c, b, 0);
        EXPECT_NE(QORJITcheckNotNull(&x.c, b, other, 1), other);
    });
    // Shows that the lambda was not cut short by the context's error exit, in which case the
    // expectations after that point would not have been run.
    EXPECT_EQ(error, 1);
}

} // namespace

namespace {

// A method body with one question about it: does a given local hold a reference when control
// enters the block that starts at pc? The pc must be the start of a block, because only blocks
// have an incoming set.
struct LivenessCase {
    const char* name;
    uint16_t maxLocals;
    std::vector<uint8_t> code;
    uint32_t pc;   // the block whose incoming set is checked
    uint32_t slot;
    bool live;     // whether the slot holds a reference on every path into it
    bool withHandler = false; // an instance method; a catch-all over [2, 9) at 9
};

// The incoming reference sets of blocks after translation and the
// liveness fix-point.
TEST(JitTranslateAccess, ReferenceLiveness) {
    // In the first case ifeq at pc 1 jumps to 9, where an int goes into local 2. The other path
    // stores null there and jumps from 6 to 11. Both meet at 11, and one int is enough to remove
    // the slot. In the loops the goto at 8 goes back by 6 to pc 2, so the store in the body
    // reaches the loop head and from there the exit at 11. In the handler cases the set is taken
    // on entry at 9, before the handler stores the exception into local 1.
    const LivenessCase cases[] = {
        // if (a0 == 0) { l2 = 0 } else { l2 = null }; return
        {"a reference on one path and an int on the other", 3,
         {0x1a, 0x99, 0, 8, 0x01, 0x4d, 0xa7, 0, 5, 0x03, 0x3d, 0xb1}, 11, 2, false},
        {"a reference on both paths", 3,
         {0x1a, 0x99, 0, 8, 0x01, 0x4d, 0xa7, 0, 5, 0x01, 0x4d, 0xb1}, 11, 2, true},
        // l1 = null; while (a0 != 0) { l1 = 0 }; return: the back edge
        // removes slot 1 from the loop head after the exit was translated.
        {"a loop that overwrites a reference with an int", 2,
         {0x01, 0x4c, 0x1a, 0x99, 0, 8, 0x03, 0x3c, 0xa7, 0xff, 0xfa, 0xb1}, 11, 1, false},
        {"a loop that keeps the reference", 2,
         {0x01, 0x4c, 0x1a, 0x99, 0, 8, 0x01, 0x4c, 0xa7, 0xff, 0xfa, 0xb1}, 11, 1, true},
        // this is kept in local 1, then local 1 gets an int inside a try
        // range: its handler cannot count on a reference there.
        {"the handler sees the int store", 2,
         {0x2a, 0x4c, 0x2a, 0xc2, 0x03, 0x3c, 0x2a, 0xc3, 0xb1, 0x4c, 0xb1}, 9, 1, false, true},
        {"the handler keeps the reference", 2,
         {0x2a, 0x4c, 0x2a, 0xc2, 0x00, 0x00, 0x2a, 0xc3, 0xb1, 0x4c, 0xb1}, 9, 1, true, true},
    };
    for (const LivenessCase& k : cases) {
        // The handler cases are instance methods, so local 0 is this and can be copied into local
        // 1 as a reference and locked. The other cases are static and take their int condition
        // from local 0.
        FakeMethod fm(k.maxLocals, 4, k.withHandler ? 0 : QOR_METHOD_ACC_STATIC, {});
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)k.code.size();
        memcpy(QORmethodInfoCode(mi), k.code.data(), k.code.size());
        if (k.withHandler) {
            // Without the entry nothing leads to pc 9, as the return at 8 ends the normal path;
            // the handler block exists because of the exception table alone.
            mi->exceptionTableLength = 1;
            *QORmethodInfoExceptionTable(mi) = QORExceptionTableEntry{2, 9, 9, 0};
        }
        FrontCtx x(fm.mb());
        bool live = false, found = false;
        int error = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            (void)QORJITbuildIR(&x.c);
            // The table is indexed by bytecode pc and gives null where no block starts, hence the
            // tests for null below.
            QORJITBlock* b = x.c.rootMethodContext->blockTable[k.pc];
            // Tells a set that was built from one that was not. Otherwise a block without a set
            // would pass the cases that expect the slot not to be live.
            found = b != nullptr && b->incomingLive.wordCount != 0;
            // The answer is copied into a local variable inside the run, straight after the build,
            // so the comparison below does not depend on the IR's memory.
            if (b != nullptr) live = QORJITbitSetHas(&b->incomingLive, k.slot) != 0;
        });
        // Stops the test at a refused method, because live and found would then still have their
        // initial values and say nothing about the fix-point.
        ASSERT_EQ(error, 1) << k.name << ": " << (x.c.refusal != nullptr ? x.c.refusal : "");
        EXPECT_TRUE(found) << k.name;
        EXPECT_EQ(live, k.live) << k.name;
    }
}

} // namespace
