// link_test.cpp: linking classes created from bytes: field layout (offsets,
// reference maps inline and out of line, static slots and constant values),
// method tables with overriding and package-private rules, finalizability,
// interface tables (borrowed, owned, re-declared), miranda methods of both
// kinds, and the linking errors with their messages.
#include "tests/unit/support/loaderfixture.h"

#include "classes/access.h"

#include <cstring>

namespace {

// The tests define classes with ClassWriter, link them and read the resulting class blocks
// directly. Slots are words counted from the start of the object, so they include what the
// superclasses take up.
class Link : public LoaderTest {
  protected:
    // The reference bit of instance slot k (k >= 2) in the class's map.
    static bool mapBit(const QORClassBlock* cb, unsigned slot) {
        // Slots 0 and 1 have no bit, so slot 2 is bit 0. A smaller slot would wrap around to a
        // huge k.
        unsigned k = slot - 2;
        // The tag in the low bits tells two forms apart: the map itself stored inline, or a
        // pointer to a record, usable once the tag is masked off.
        if ((cb->gcMap & QOR_GCMAP_TAG_MASK) == QOR_GCMAP_BIG) {
            const QORBigGCMap* big = (const QORBigGCMap*)(cb->gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK);
            // Slot 40 gives k = 38, thus word 1, bit 6. Words from count on don't exist and read
            // as "no reference".
            return k / 32 < big->count && ((big->bits[k / 32] >> (k % 32)) & 1);
        }
        // The inline map sits above two tag bits: slot 5 gives k = 3, which is bit 5 of the word.
        return ((cb->gcMap >> 2) >> k) & 1;
    }
    // instanceSize is in bytes, while the field offsets compared with this are in words.
    unsigned slotsOf(const QORClassBlock* cb) { return cb->instanceSize / sizeof(QORWord); }
};

// Offsets follow the order of declaration and go on where the superclass ended. A long or double
// takes two words and gets no alignment of its own.
TEST_F(Link, FieldsAreLaidOutBehindTheSuperclassWithoutGaps) {
    ClassWriter a("t/A", "java/lang/Object");
    a.addField(ClassWriter::PUBLIC, "i", "I");
    a.addField(ClassWriter::PUBLIC, "o", "Ljava/lang/Object;");
    QORClassBlock* ca = defineLinked(a, "t/A");
    ASSERT_NE(ca, nullptr);
    // Taken from the linked Object class, so the expectations hold whatever its size.
    unsigned objectSlots = slotsOf(QORclassWellKnownClass(QOR_WKC_OBJECT));
    EXPECT_EQ(field(ca, "i", "I")->offset, objectSlots);
    EXPECT_EQ(field(ca, "o", "Ljava/lang/Object;")->offset, objectSlots + 1);
    EXPECT_EQ(slotsOf(ca), objectSlots + 2);
    EXPECT_EQ(ca->gcMap & QOR_GCMAP_TAG_MASK, QOR_GCMAP_INLINE);
    EXPECT_FALSE(mapBit(ca, objectSlots));
    // A wrong bit in either place would make a collector take an int for a pointer or overlook a
    // live object.
    EXPECT_TRUE(mapBit(ca, objectSlots + 1));

    ClassWriter b("t/B", "t/A");
    b.addField(ClassWriter::PUBLIC, "x", "I");
    b.addField(ClassWriter::PUBLIC, "l", "J");
    b.addField(ClassWriter::PUBLIC, "s", "Ljava/lang/String;");
    b.addField(ClassWriter::PUBLIC, "d", "D");
    QORClassBlock* cbb = defineLinked(b, "t/B");
    ASSERT_NE(cbb, nullptr);
    // t/A is Object plus two words. Counted from here, x takes word 0, l words 1 and 2, s word 3,
    // d words 4 and 5, which makes six.
    unsigned base = objectSlots + 2;
    EXPECT_EQ(field(cbb, "x", "I")->offset, base);
    EXPECT_EQ(field(cbb, "l", "J")->offset, base + 1) << "a long after an int starts at the next word";
    EXPECT_EQ(field(cbb, "s", "Ljava/lang/String;")->offset, base + 3);
    EXPECT_EQ(field(cbb, "d", "D")->offset, base + 4);
    EXPECT_EQ(slotsOf(cbb), base + 6);
    EXPECT_TRUE(mapBit(cbb, objectSlots + 1)) << "the superclass's bits are inherited";
    EXPECT_TRUE(mapBit(cbb, base + 3));
    // This is the first word of the long l, which must not be marked.
    EXPECT_FALSE(mapBit(cbb, base + 1));
    EXPECT_EQ(QORclassSuper(cbb), ca);
    EXPECT_TRUE(cbb->stateFlags & QOR_CLASS_STATE_LINKED);
    EXPECT_TRUE(cbb->stateFlags & QOR_CLASS_STATE_FIELDS_PREPARED);
}

// Tests both sides of the inline form's limit. Two words of the object have no bit, so 32 words
// need 30 bits, which together with two tag bits fill a 32-bit word exactly; 33 words need one bit
// more.
TEST_F(Link, ThirtyTwoWordsKeepAnInlineMapThirtyThreeGetARecord) {
    // Unlike in the test before, this is Object's size less the two words that have no map bit.
    unsigned objectSlots = slotsOf(QORclassWellKnownClass(QOR_WKC_OBJECT)) - 2;
    for (unsigned total : {32u, 33u}) {
        SCOPED_TRACE(total);
        std::string name = "t/Map" + std::to_string(total);
        ClassWriter w(name, "java/lang/Object");
        // Fields needed to reach total: 30 or 31 if Object has no words beyond the first two.
        unsigned own = total - 2 - objectSlots;
        // The last field is an array and the rest are ints, so the one reference falls on the
        // highest bit, the first to be lost if the map were too short.
        for (unsigned k = 0; k < own; k++)
            w.addField(ClassWriter::PUBLIC, "r" + std::to_string(k), k + 1 == own ? "[I" : "I");
        QORClassBlock* cb = defineLinked(w, name.c_str());
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(slotsOf(cb), total);
        if (total == 32) {
            EXPECT_EQ(cb->gcMap & QOR_GCMAP_TAG_MASK, QOR_GCMAP_INLINE);
        } else {
            // Asserted, because the next step follows the word as a pointer, which it is in this
            // form alone.
            ASSERT_EQ(cb->gcMap & QOR_GCMAP_TAG_MASK, QOR_GCMAP_BIG);
            const QORBigGCMap* big = (const QORBigGCMap*)(cb->gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK);
            EXPECT_EQ(big->count, 1) << "one word of bits for 31 field words";
        }
        EXPECT_TRUE(mapBit(cb, total - 1));
        // The neighbour is an int, so a map shifted by one bit fails here.
        EXPECT_FALSE(mapBit(cb, total - 2));
    }
}

// Needs a map of several words, with a reference at every third field. As 3 does not divide 32,
// the pattern falls differently in neighbouring words, and a mix-up between them shows.
TEST_F(Link, ThreeHundredFieldsGetTheirOffsetsAndAMapRecord) {
    ClassWriter w("t/Wide", "java/lang/Object");
    for (unsigned k = 0; k < 300; k++)
        w.addField(ClassWriter::PUBLIC, "f" + std::to_string(k), k % 3 == 0 ? "Ljava/lang/Object;" : "I");
    // A volatile long is placed like a plain one, directly behind the 300 single words, and takes
    // two.
    w.addField(ClassWriter::PUBLIC | ClassWriter::VOLATILE, "last", "J");
    QORClassBlock* cb = defineLinked(w, "t/Wide");
    ASSERT_NE(cb, nullptr);
    unsigned base = slotsOf(QORclassWellKnownClass(QOR_WKC_OBJECT));
    for (unsigned k = 0; k < 300; k++) {
        std::string n = "f" + std::to_string(k);
        QORFieldBlock* fb = field(cb, n.c_str(), k % 3 == 0 ? "Ljava/lang/Object;" : "I");
        ASSERT_NE(fb, nullptr) << n;
        EXPECT_EQ(fb->offset, base + k) << n;
        EXPECT_EQ(mapBit(cb, base + k), k % 3 == 0) << n;
    }
    EXPECT_EQ(field(cb, "last", "J")->offset, base + 300);
    EXPECT_EQ(slotsOf(cb), base + 302);
    ASSERT_EQ(cb->gcMap & QOR_GCMAP_TAG_MASK, QOR_GCMAP_BIG);
    const QORBigGCMap* big = (const QORBigGCMap*)(cb->gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK);
    // Rounds the field words up to whole 32-bit units: with a base of 2 there are 302, and (302 +
    // 31) / 32 is 10.
    EXPECT_EQ(big->count, (base + 302 - 2 + 31) / 32);
}

TEST_F(Link, StaticsTakeReferenceSlotsFirstAndTheirConstantValues) {
    ClassWriter w("t/Statics", "java/lang/Object");
    w.addField(ClassWriter::STATIC | ClassWriter::FINAL, "I", "I", w.integer(-42));
    w.addField(ClassWriter::STATIC | ClassWriter::FINAL, "S", "Ljava/lang/String;", w.string("constant text"));
    w.addField(ClassWriter::STATIC | ClassWriter::FINAL, "J", "J", w.longValue(-5000000000LL));
    w.addField(ClassWriter::STATIC, "O", "Ljava/lang/Object;");
    w.addField(ClassWriter::STATIC, "Z", "Z");
    QORClassBlock* cb = defineLinked(w, "t/Statics");
    ASSERT_NE(cb, nullptr);
    // With the references in front, this count is enough to tell which static slots hold them.
    EXPECT_EQ(cb->staticRefCount, 2);
    QORFieldBlock* fi = field(cb, "I", "I");
    QORFieldBlock* fs = field(cb, "S", "Ljava/lang/String;");
    QORFieldBlock* fj = field(cb, "J", "J");
    QORFieldBlock* fo = field(cb, "O", "Ljava/lang/Object;");
    QORFieldBlock* fz = field(cb, "Z", "Z");
    EXPECT_EQ(fs->offset, 0);
    EXPECT_EQ(fo->offset, 1);
    EXPECT_EQ(fi->offset, 2);
    EXPECT_EQ(fj->offset, 3);
    EXPECT_EQ(fz->offset, 5) << "a long takes two static slots";
    // The class declares no initialiser, so the constants must already be in their slots when
    // defineLinked returns.
    EXPECT_EQ(QORslotGetInt(&cb->statics[fi->offset]), -42);
    EXPECT_EQ(QORslotGetLong(&cb->statics[fj->offset]), -5000000000LL);
    EXPECT_EQ(cb->statics[fo->offset], 0u);
    // For a String constant the slot holds an object reference, not a pool index.
    QORWord str = cb->statics[fs->offset];
    ASSERT_NE(str, 0u);
    QORObjectCell cell{str};
    // The conversion runs between the GC-unsafe and the GC-safe call and gets the reference
    // through a cell. The calls form a pair, so no ASSERT may stand between them: a failing one
    // would return from the test with the second call left out.
    QORcsBecomeGCUnsafe(ee);
    char* text = QORjavaStringToASCII(ee, &cell);
    QORcsBecomeGCSafe(ee);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "constant text");
    // EXPECT_STREQ lets the test go on after a mismatch, so the text, which the caller owns, is
    // freed either way.
    free(text);
}

// toString takes over Object's slot, fresh and nat get new ones in order of declaration, and the
// private method, the static method and the constructor get none, which 0xFFFF records.
TEST_F(Link, OverridingTakesTheInheritedIndexNewMethodsAreAppended) {
    ClassWriter w("t/Over", "java/lang/Object");
    addInit(w, "java/lang/Object");
    // aconst_null and areturn. The last two arguments are max_stack and max_locals.
    w.addMethod(ClassWriter::PUBLIC, "toString", "()Ljava/lang/String;", {0x01, 0xb0}, 1, 1);
    w.addMethod(ClassWriter::PUBLIC, "fresh", "()V", ret(), 0, 1);
    w.addMethod(ClassWriter::PRIVATE, "hidden", "()V", ret(), 0, 1);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "stat", "()V", ret(), 0, 0);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::NATIVE, "nat", "()V");
    QORClassBlock* cb = defineLinked(w, "t/Over");
    ASSERT_NE(cb, nullptr);
    QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
    QORMethodBlock* objToString = QORclassFindMethodByNameAndSig(ee, object, "toString", "()Ljava/lang/String;");
    QORMethodBlock* toString = method(cb, "toString", "()Ljava/lang/String;");
    ASSERT_TRUE(objToString && toString);
    EXPECT_EQ(toString->methodTableIndex, objToString->methodTableIndex);
    EXPECT_EQ(cb->methodTable[toString->methodTableIndex], toString);
    // Slots count from 0, so the inherited count is also the index of the first new slot.
    unsigned inherited = object->methodTableCount;
    EXPECT_EQ(cb->methodTableCount, inherited + 2) << "fresh and nat are appended";
    EXPECT_EQ(method(cb, "fresh", "()V")->methodTableIndex, inherited);
    EXPECT_EQ(method(cb, "nat", "()V")->methodTableIndex, inherited + 1);
    EXPECT_EQ(method(cb, "hidden", "()V")->methodTableIndex, 0xFFFF);
    EXPECT_EQ(method(cb, "stat", "()V")->methodTableIndex, 0xFFFF);
    EXPECT_EQ(method(cb, "<init>", "()V")->methodTableIndex, 0xFFFF);
    EXPECT_EQ(QORmethodInvoker(method(cb, "nat", "()V")), QOR_INVOKER_NATIVE_UNBOUND);
    EXPECT_EQ(QORmethodInvoker(toString), QOR_INVOKER_JAVA);
    // Two locals at least for the collector's maps.
    EXPECT_EQ(QORmethodCode(method(cb, "stat", "()V"))->maxLocals, 2);
    // Two locals, a max_stack of 0 and 8 words more. The capacity goes by the raised number of
    // locals, not by the 0 that stat declares.
    EXPECT_EQ(QORmethodCode(method(cb, "stat", "()V"))->frameCapacity, 2u + 0u + 8u);
    // The remaining inherited slots must be plain copies of Object's; toString's is left out
    // because it now leads to t/Over's method.
    for (unsigned i = 0; i < inherited; i++)
        if (i != toString->methodTableIndex) {
            EXPECT_EQ(cb->methodTable[i], object->methodTable[i]) << i;
        }
}

// A package-private method is overridden from within the same run-time package, that is, the same
// package name and defining loader. Both subclasses declare pkg()V, but just the one in p replaces
// the inherited entry.
TEST_F(Link, PackagePrivateMethodsAreOverriddenOnlyInTheirPackage) {
    ClassWriter base("p/Base", "java/lang/Object");
    // Flags of 0 carry no access modifier, which makes the method package-private.
    base.addMethod(0, "pkg", "()V", ret(), 0, 1);
    base.addMethod(ClassWriter::PUBLIC | ClassWriter::SYNCHRONIZED, "pub", "()V", ret(), 0, 1);
    QORClassBlock* cbase = defineLinked(base, "p/Base");
    ASSERT_NE(cbase, nullptr);
    // The invoker reflects the synchronized flag: a plain Java method gets QOR_INVOKER_JAVA
    // instead.
    EXPECT_EQ(QORmethodInvoker(method(cbase, "pub", "()V")), QOR_INVOKER_SYNC_JAVA);
    ClassWriter same("p/Same", "p/Base");
    same.addMethod(0, "pkg", "()V", ret(), 0, 1);
    ClassWriter other("q/Other", "p/Base");
    other.addMethod(0, "pkg", "()V", ret(), 0, 1);
    QORClassBlock* csame = defineLinked(same, "p/Same");
    QORClassBlock* cother = defineLinked(other, "q/Other");
    ASSERT_TRUE(csame && cother);
    uint16_t baseIndex = method(cbase, "pkg", "()V")->methodTableIndex;
    EXPECT_EQ(method(csame, "pkg", "()V")->methodTableIndex, baseIndex);
    EXPECT_EQ(csame->methodTableCount, cbase->methodTableCount);
    EXPECT_EQ(method(cother, "pkg", "()V")->methodTableIndex, cbase->methodTableCount)
        << "another run-time package gets a new slot";
    // The old slot still leads to p/Base's method, so a call compiled against p/Base runs that one
    // even on an instance of q/Other; q/Other's own pkg is reached through the new slot.
    EXPECT_EQ(cother->methodTable[baseIndex], method(cbase, "pkg", "()V"));
}

// The nearest finalize()V decides: a body longer than a lone return sets the flag, a lone return
// clears it, and a class that declares none takes its superclass's state.
TEST_F(Link, FinalizersMakeInstancesFinalizableUnlessTrivial) {
    ClassWriter f("t/Fin", "java/lang/Object");
    // nop and return. The method does nothing, but the extra instruction keeps it from counting as
    // trivial.
    f.addMethod(ClassWriter::PROTECTED, "finalize", "()V", {0x00, 0xb1}, 0, 1);
    QORClassBlock* cf = defineLinked(f, "t/Fin");
    ASSERT_NE(cf, nullptr);
    EXPECT_TRUE(cf->accessFlags & QOR_CLASS_ACC_FINALIZABLE);
    // Extends t/Fin, so the flag has to be cleared here and not merely left unset.
    ClassWriter t("t/Trivial", "t/Fin");
    t.addMethod(ClassWriter::PROTECTED, "finalize", "()V", ret(), 0, 1);
    QORClassBlock* ct = defineLinked(t, "t/Trivial");
    ASSERT_NE(ct, nullptr);
    EXPECT_FALSE(ct->accessFlags & QOR_CLASS_ACC_FINALIZABLE) << "a single return undoes the superclass's";
    ClassWriter i("t/Inherits", "t/Fin");
    QORClassBlock* ci = defineLinked(i, "t/Inherits");
    ASSERT_NE(ci, nullptr);
    EXPECT_TRUE(ci->accessFlags & QOR_CLASS_ACC_FINALIZABLE);
}

// An interface call takes two steps: the method's index within its interface picks a place in the
// entry's methodIndexes, and the number there is an index into the class's methodTable. The test
// follows both through t/I1, t/I2 extending it, t/Impl, and two subclasses of t/Impl.
TEST_F(Link, InterfaceTablesAreBorrowedOwnedAndFlattened) {
    ClassWriter i1("t/I1", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
    i1.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "one", "()V");
    ClassWriter i2("t/I2", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
    i2.addInterface("t/I1");
    i2.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "two", "()V");
    i2.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "toString", "()Ljava/lang/String;");
    // Defined first, so that t/I1 exists when t/I2 is linked.
    QORClassBlock* c1 = defineLinked(i1, "t/I1");
    QORClassBlock* c2 = defineLinked(i2, "t/I2");
    ASSERT_TRUE(c1 && c2);
    // An interface's table: its direct superinterfaces, itself, the inherited ones.
    ASSERT_NE(c2->interfaceTable, nullptr);
    ASSERT_EQ(c2->interfaceTable->count, 2);
    EXPECT_EQ(c2->interfaceTable->directCount, 1);
    EXPECT_EQ((QORClassBlock*)c2->interfaceTable->entries[0].interfaceClass, c1);
    EXPECT_EQ((QORClassBlock*)c2->interfaceTable->entries[1].interfaceClass, c2);
    // An interface gets no method table. Its methods use codeOrNative for their position within
    // the interface, in order of declaration.
    EXPECT_EQ(c2->methodTableCount, 0);
    EXPECT_EQ(method(c2, "two", "()V")->codeOrNative, 0u) << "an interface method's index in its class";
    EXPECT_EQ(method(c2, "toString", "()Ljava/lang/String;")->codeOrNative, 1u);

    ClassWriter impl("t/Impl", "java/lang/Object");
    impl.addInterface("t/I2");
    impl.addMethod(ClassWriter::PUBLIC, "two", "()V", ret(), 0, 1);
    impl.addMethod(ClassWriter::PUBLIC, "one", "()V", ret(), 0, 1);
    QORClassBlock* ci = defineLinked(impl, "t/Impl");
    ASSERT_NE(ci, nullptr);
    const QORInterfaceTable* it = ci->interfaceTable;
    ASSERT_NE(it, nullptr);
    // t/Impl needs a table of its own: t/I2 as the direct interface, then t/I1, which it gets
    // through t/I2.
    EXPECT_FALSE(ci->stateFlags & QOR_CLASS_STATE_BORROWED_ITABLE);
    ASSERT_EQ(it->count, 2);
    EXPECT_EQ((QORClassBlock*)it->entries[0].interfaceClass, c2);
    EXPECT_EQ((QORClassBlock*)it->entries[1].interfaceClass, c1);
    // two is method 0 of t/I2, so place 0 of the array holds the slot of t/Impl's two.
    EXPECT_EQ(it->entries[0].methodIndexes[0], method(ci, "two", "()V")->methodTableIndex);
    QORMethodBlock* objToString =
        QORclassFindMethodByNameAndSig(ee, QORclassWellKnownClass(QOR_WKC_OBJECT), "toString", "()Ljava/lang/String;");
    EXPECT_EQ(it->entries[0].methodIndexes[1], objToString->methodTableIndex) << "Object's public method implements it";
    // Each entry's array counts from 0 again: one is method 0 of t/I1.
    EXPECT_EQ(it->entries[1].methodIndexes[0], method(ci, "one", "()V")->methodTableIndex);
    int yes = QORimplementsInterface(ee, ci, c1);
    EXPECT_EQ(yes, 1);

    // A subclass adding nothing borrows the table.
    ClassWriter sub("t/Sub", "t/Impl");
    QORClassBlock* cs = defineLinked(sub, "t/Sub");
    ASSERT_NE(cs, nullptr);
    // The flag records that the table is the superclass's, so releasing or changing it through
    // t/Sub would hit t/Impl as well.
    EXPECT_TRUE(cs->stateFlags & QOR_CLASS_STATE_BORROWED_ITABLE);
    EXPECT_EQ(cs->interfaceTable, ci->interfaceTable);

    // Re-declaring an inherited interface gives an own index array.
    ClassWriter again("t/Again", "t/Impl");
    // t/I1 is already present through t/Impl. Declared directly it moves to the front, and one
    // direct plus two inherited entries less the duplicate makes two.
    again.addInterface("t/I1");
    again.addMethod(ClassWriter::PUBLIC, "one", "()V", ret(), 0, 1);
    QORClassBlock* ca = defineLinked(again, "t/Again");
    ASSERT_NE(ca, nullptr);
    const QORInterfaceTable* at = ca->interfaceTable;
    ASSERT_EQ(at->count, 2) << "the duplicate inherited entry is removed";
    EXPECT_EQ((QORClassBlock*)at->entries[0].interfaceClass, c1);
    EXPECT_EQ((QORClassBlock*)at->entries[1].interfaceClass, c2);
    // The arrays differ in address though not in value: t/Again's one overrides t/Impl's and so
    // keeps its slot.
    EXPECT_NE(at->entries[0].methodIndexes, it->entries[1].methodIndexes);
    EXPECT_EQ(at->entries[0].methodIndexes[0], method(ca, "one", "()V")->methodTableIndex);
    EXPECT_EQ(at->entries[1].methodIndexes, it->entries[0].methodIndexes) << "inherited entries share the arrays";
}

// An abstract class may leave interface methods out, yet the interface table needs a slot to name
// for each. Linking fills the gaps with method blocks of its own: a is missing, b is there but
// private, and c is implemented.
TEST_F(Link, MissingAndNonPublicImplementationsGetMirandaMethods) {
    ClassWriter i("t/Iface", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
    i.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "a", "(I)V");
    i.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "b", "()I");
    i.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "c", "()V");
    QORClassBlock* ci = defineLinked(i, "t/Iface");
    ASSERT_NE(ci, nullptr);
    ClassWriter w("t/Partial", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::ABSTRACT | ClassWriter::SUPER);
    w.addInterface("t/Iface");
    w.addMethod(ClassWriter::PUBLIC, "c", "()V", ret(), 0, 1);
    // iconst_0 and ireturn. Being private, it has no slot and can't stand in for the interface's
    // public b.
    w.addMethod(ClassWriter::PRIVATE, "b", "()I", {0x03, 0xac}, 1, 1);
    QORClassBlock* cb = defineLinked(w, "t/Partial");
    ASSERT_NE(cb, nullptr);
    // Object's slots and the one for c; the private b adds none.
    unsigned own = QORclassWellKnownClass(QOR_WKC_OBJECT)->methodTableCount + 1;
    ASSERT_EQ(cb->methodTableCount, own + 2) << "two mirandas behind c";
    const uint16_t* idx = cb->interfaceTable->entries[0].methodIndexes;
    QORMethodBlock* ma = cb->methodTable[idx[0]];
    QORMethodBlock* mb = cb->methodTable[idx[1]];
    EXPECT_EQ(cb->methodTable[idx[2]], method(cb, "c", "()V"));
    // The invoker keeps the two causes apart: no method was found for a, and one that is not
    // public was found for b.
    EXPECT_EQ(QORmethodInvoker(ma), QOR_INVOKER_MIRANDA_ABSTRACT);
    EXPECT_EQ(QORmethodInvoker(mb), QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS);
    EXPECT_EQ(ma->memberID, method(ci, "a", "(I)V")->memberID) << "the missing one keeps the interface's id";
    EXPECT_EQ(methodName(mb), "+b") << "the non-public one is renamed";
    // With no code to hold, the word points back to the interface method that the miranda stands
    // for.
    EXPECT_EQ(ma->codeOrNative, (QORWord)method(ci, "a", "(I)V"));
    // One word for this and one for the int.
    EXPECT_EQ(ma->argsSize, 2);
    EXPECT_EQ(QORmethodGetClassBlock(ma), cb);
    // The block knows its own slot, and it is the one the interface table names.
    EXPECT_EQ(ma->methodTableIndex, idx[0]);
    EXPECT_EQ(QORmethodAccess(ma), QORmethodAccess(method(ci, "a", "(I)V")));
    // The mirandas' run is numbered downward: the first made is the last block.
    EXPECT_EQ(ma->runIndex, 1);
    EXPECT_EQ(mb->runIndex, 0);
    // A subclass implementing a gets the inherited index for its method.
    ClassWriter s("t/Full", "t/Partial");
    s.addMethod(ClassWriter::PUBLIC, "a", "(I)V", ret(), 0, 2);
    // Public this time, so it implements the interface's b. It takes the slot of the block renamed
    // "+b", so the altered name does not stand in the way of the match.
    s.addMethod(ClassWriter::PUBLIC, "b", "()I", {0x03, 0xac}, 1, 1);
    QORClassBlock* cs = defineLinked(s, "t/Full");
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(method(cs, "a", "(I)V")->methodTableIndex, idx[0]);
    // No new table is needed, because the index arrays name slots and just the contents of those
    // slots change.
    EXPECT_TRUE(cs->stateFlags & QOR_CLASS_STATE_BORROWED_ITABLE);
    EXPECT_EQ(cs->methodTable[idx[0]], method(cs, "a", "(I)V"));
    EXPECT_EQ(cs->methodTable[idx[1]], method(cs, "b", "()I")) << "a public b takes the miranda's slot";
    EXPECT_EQ(cs->methodTableCount, cb->methodTableCount);
}

// Each broken class can be defined; its fault lies in how it relates to another class and comes
// out on linking. The class files write names with slashes, the messages with dots.
TEST_F(Link, LinkingErrorsCarryTheirMessages) {
    ClassWriter fin("t/Final", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::FINAL | ClassWriter::SUPER);
    fin.addMethod(ClassWriter::PUBLIC | ClassWriter::FINAL, "fixed", "()V", ret(), 0, 1);
    QORClassBlock* cfin = defineLinked(fin, "t/Final");
    // Not final itself, so that a subclass gets past the final-class check and as far as the final
    // method.
    ClassWriter open("t/Open", "java/lang/Object");
    open.addMethod(ClassWriter::PUBLIC | ClassWriter::FINAL, "fixed", "()V", ret(), 0, 1);
    QORClassBlock* copen = defineLinked(open, "t/Open");
    ClassWriter iface("t/AnIface", "java/lang/Object",
                      ClassWriter::PUBLIC | ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
    QORClassBlock* ciface = defineLinked(iface, "t/AnIface");
    ASSERT_TRUE(cfin && copen && ciface);

    ClassWriter subFinal("t/SubFinal", "t/Final");
    QORClassBlock* c1 = define(subFinal, "t/SubFinal");
    ASSERT_NE(c1, nullptr);
    expectLinkFailure(c1, "java/lang/VerifyError", "Class t.SubFinal is subclass of final class t.Final");

    ClassWriter overrides("t/Overrides", "t/Open");
    overrides.addMethod(ClassWriter::PUBLIC, "fixed", "()V", ret(), 0, 1);
    QORClassBlock* c2 = define(overrides, "t/Overrides");
    ASSERT_NE(c2, nullptr);
    expectLinkFailure(c2, "java/lang/VerifyError", "Class t.Overrides overrides final method fixed()V");

    ClassWriter onIface("t/OnIface", "t/AnIface");
    QORClassBlock* c3 = define(onIface, "t/OnIface");
    ASSERT_NE(c3, nullptr);
    expectLinkFailure(c3, "java/lang/IncompatibleClassChangeError",
                      "Class t.OnIface has interface t.AnIface as super class");

    ClassWriter implClass("t/ImplClass", "java/lang/Object");
    // The reverse of the case before: an ordinary class stands where an interface belongs.
    implClass.addInterface("t/Open");
    QORClassBlock* c4 = define(implClass, "t/ImplClass");
    ASSERT_NE(c4, nullptr);
    expectLinkFailure(c4, "java/lang/IncompatibleClassChangeError", "class t.Open is not an interface");

    // No class of this name is defined, so looking for the superclass fails, and the message is
    // the bare name.
    ClassWriter orphan("t/Orphan", "t/NoSuchSuper");
    QORClassBlock* c5 = define(orphan, "t/Orphan");
    ASSERT_NE(c5, nullptr);
    expectLinkFailure(c5, "java/lang/NoClassDefFoundError", "t.NoSuchSuper");
    // A failed link marks the class as erroneous, which is more than leaving it unlinked.
    EXPECT_TRUE(*QORclassInitWordPtr(c5) & QOR_INIT_ERRONEOUS);
}

// The instance size in bytes must stay within 0xFFFF. With 8-byte words 65535 / 8 is 8191, less
// two is 8189: (8189 + 2) * 8 is 65528, and one more word gives 65536. With 4-byte words 16381 + 2
// words are 65532, and one more again gives 65536.
TEST_F(Link, TooManyFieldWordsWithTheSuperclassFail) {
    // The host's 8-byte slots bound the instance below the ARM slot limit.
    const unsigned limit = sizeof(QORWord) == 4 ? 16381u : 0xFFFFu / sizeof(QORWord) - 2;
    unsigned objectSlots = slotsOf(QORclassWellKnownClass(QOR_WKC_OBJECT)) - 2;
    // Ten inherited fields, so that the limit is tested on the sum and not on the class's own
    // fields.
    ClassWriter base("t/HugeBase", "java/lang/Object");
    for (unsigned k = 0; k < 10; k++)
        base.addField(ClassWriter::PUBLIC, "b" + std::to_string(k), "I");
    ASSERT_NE(defineLinked(base, "t/HugeBase"), nullptr);
    // One class exactly at the limit and one a single word over it.
    for (unsigned total : {limit, limit + 1}) {
        SCOPED_TRACE(total);
        std::string name = "t/Huge" + std::to_string(total);
        ClassWriter w(name, "t/HugeBase");
        // The fields still needed once Object's words and the ten inherited ones are counted.
        for (unsigned k = 0; k < total - objectSlots - 10; k++)
            w.addField(ClassWriter::PUBLIC, "h" + std::to_string(k), "I");
        QORClassBlock* cb = define(w, name.c_str());
        // Even the oversized class can be defined; the limit applies to the total with the
        // superclass, which linking works out.
        ASSERT_NE(cb, nullptr);
        if (total == limit) {
            EXPECT_EQ(QORclassLink(ee, cb), 1) << raised.message;
            EXPECT_EQ(slotsOf(cb), total + 2);
        } else {
            std::string dotted = name;
            // Position 1 is the "/" in "t/Huge", and the message has a dot there.
            dotted[1] = '.';
            expectLinkFailure(cb, "java/lang/InternalError",
                              "Class " + dotted + " exceeds the 64K byte object size limit");
        }
    }
}

// A class whose link failed for want of its superclass is not found by a lookup afterwards, even
// once that superclass has been defined.
TEST_F(Link, ARelinkAfterAFailureResumes) {
    ClassWriter w("t/Resume", "t/Later");
    QORClassBlock* cb = define(w, "t/Resume");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(QORclassLink(ee, cb), 0);
    // The failed link leaves an exception pending, which must be gone before the next class is
    // defined.
    QORexceptionClear(ee);
    ClassWriter later("t/Later", "java/lang/Object");
    ASSERT_NE(defineLinked(later, "t/Later"), nullptr);
    // The class stays erroneous: the loader cache skips it from now on.
    EXPECT_EQ(QORclassLookupLoaded(ee, cb->classTypeID, nullptr), nullptr);
}

class VerifyAll : public LoaderTest {
  protected:
    void SetUp() override {
        // Comes before the base SetUp, so that the level is already in place when that runs.
        verificationLevel = QOR_VERIFY_ALL;
        LoaderTest::SetUp();
    }
};

TEST_F(VerifyAll, AClassThatMustBeVerifiedIsVerifiedBeforeItLinks) {
    ClassWriter w("t/Checked", "java/lang/Object");
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m", "()V", ret(), 0, 0);
    QORClassBlock* cb = defineLinked(w, "t/Checked");
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->stateFlags & QOR_CLASS_STATE_VERIFIED);
    EXPECT_EQ(QORclassLoaderNeedsVerification(ee, nullptr, 1), 1);

    ClassWriter b("t/Unchecked", "java/lang/Object");
    // The class can be defined because the fault is not in its format. iadd needs two ints and
    // finds none, which takes verification at link time to notice. A max_stack of 2 is large
    // enough, so the stack limit is not what fails.
    b.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m", "()I", {0x60, 0xac}, 2, 0); // iadd; ireturn
    QORClassBlock* bad = define(b, "t/Unchecked");
    ASSERT_NE(bad, nullptr);
    expectLinkFailure(bad, "java/lang/VerifyError",
                      "(class: t.Unchecked, method: m()I)Unable to pop operand off an empty stack");
    // The flag is set on success alone, so its absence does not tell whether verification was
    // tried.
    EXPECT_FALSE(bad->stateFlags & QOR_CLASS_STATE_VERIFIED);
    // A second attempt must give the same error again, not slip through because the class has been
    // examined once.
    expectLinkFailure(bad, "java/lang/VerifyError",
                      "(class: t.Unchecked, method: m()I)Unable to pop operand off an empty stack");
}

// The three known words map to 0, 1 and 2, and 3 is the answer for a word that is not recognised.
// Case matters: "All" is not "all".
TEST_F(Link, VerificationLevelsAndTheBootLoader) {
    EXPECT_EQ(QORclassVerificationLevelParse("none"), 0);
    EXPECT_EQ(QORclassVerificationLevelParse("remote"), 1);
    EXPECT_EQ(QORclassVerificationLevelParse("all"), 2);
    EXPECT_EQ(QORclassVerificationLevelParse("All"), 3);
    EXPECT_EQ(QORclassVerificationLevelParse(""), 3);
    EXPECT_EQ(QORclassLoaderNeedsVerification(ee, nullptr, 1), 0) << "level none";
    QORglobals.verificationLevel = QOR_VERIFY_REMOTE;
    EXPECT_EQ(QORclassLoaderNeedsVerification(ee, nullptr, 1), 0) << "the boot loader is trusted";
    // At this level the null loader, which is the boot loader, is no longer exempt. The last
    // argument is 0 here and 1 in the VerifyAll test, with the same result.
    QORglobals.verificationLevel = QOR_VERIFY_ALL;
    EXPECT_EQ(QORclassLoaderNeedsVerification(ee, nullptr, 0), 1);
    // The level is a global, so it is put back to the one this test began with.
    QORglobals.verificationLevel = QOR_VERIFY_NONE;
}

} // namespace
