// The built-in class image over the fixture library (tests/unit/tools/image/
// fixtures): the preloader's self-check, preloaded records read back through
// the VM's record types (String's fields and statics, method tables with
// miranda slots, interface tables, quickened and widened code, native
// binding), the lookup's edge cases, and the builder's error reports on a
// broken library.
#include "romimage-fixture/image.h"
#include "romimage-fixture/layout.h"
#include "romimage-fixture/testpaths.h"

#include "jit/jit.h"
#include "runtime/opcodes.h"
#include "tests/unit/tools/image/imagetest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

// Declared here so that NativesAreBound can compare this function's address with the one the image
// stores. C linkage makes the name match by its plain spelling, so a rename has to be made on both
// sides.
extern "C" int32_t QNIost_misc_QOR_halfword(int32_t a);

namespace {

// Casts the const away because the class tables and lookups deal in non-const block pointers. The
// tests use the result just to compare addresses and never write through it.
QORClassBlock* cb(const QORClassBlock& b) { return (QORClassBlock*)&b; }

// Turns the name and signature into a member id, then scans the methods k declares itself. An
// inherited method is therefore not found and gives null, so callers must name the declaring
// class.
QORMethodBlock* method(const QORClassBlock& k, const char* name, const char* sig) {
    int32_t id = QORtypeidLookupMethodID(imageTestEE(), name, sig);
    EXPECT_GE(id, 0) << name << sig;
    for (unsigned i = 0; i < k.methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(&k, i);
        if (mb->memberID == (uint32_t)id) return mb;
    }
    return nullptr;
}

// Works as method() does, over k's own fields. The offset in the returned block counts words: from
// the object's start for an instance field, from the start of the class's statics for a static
// one.
QORFieldBlock* field(const QORClassBlock& k, const char* name, const char* sig) {
    int32_t id = QORtypeidLookupFieldID(imageTestEE(), name, sig);
    EXPECT_GE(id, 0) << name << sig;
    for (unsigned i = 0; i < k.fieldCount; i++) {
        QORFieldBlock* fb = QORclassFieldAt(&k, i);
        if (fb->memberID == (uint32_t)id) return fb;
    }
    return nullptr;
}

// Goes from the method block through its method information to the first bytecode. The byte
// positions used in the tests, such as len[1], count from there.
const uint8_t* code(const QORMethodBlock* mb) { return QORmethodInfoCode(QORmethodCode(mb)); }

// The interface-table entry of an interface, or null.
const QORInterfaceTableEntry* itableEntry(const QORClassBlock& k, const QORClassBlock& iface) {
    const QORInterfaceTable* t = k.interfaceTable;
    // A class without interfaces may have no table at all, as Object does, so a missing table and
    // a missing entry both give null.
    if (!t) return nullptr;
    for (unsigned i = 0; i < t->count; i++)
        if (t->entries[i].interfaceClass == (QORWord)&iface) return &t->entries[i];
    return nullptr;
}

// Finds the position of a method in the interface's own method array. This is the number that
// indexes methodIndexes in an interface-table entry, which in turn gives the slot in the
// implementing class's method table. Matching goes by member id, not by block address, and -1
// means the interface does not declare it.
int methodIndexIn(const QORClassBlock& iface, const QORMethodBlock* mb) {
    for (unsigned i = 0; i < iface.methodCount; i++)
        if (QORclassMethodAt(&iface, i)->memberID == mb->memberID) return (int)i;
    return -1;
}

TEST(Image, SelfCheckPasses) {
    EXPECT_EQ(QORpreloaderImagePresent(), 1);
    EXPECT_EQ(QORpreloaderSelfCheck(imageTestEE()), 0);
}

TEST(Image, ClassListOrderAndLimits) {
    imageTestEE();
    ASSERT_GT(QOR_nROMClasses, QOR_firstROMSingleDimensionArrayClass);
    // Indexes 0 to 8 belong to the primitive classes. With ids at index + 11, Class at index 9
    // gets 20 and Object at index 10 gets 21.
    EXPECT_EQ(QOR_firstROMNonPrimitiveClass, 9u);
    EXPECT_EQ(QOR_ROMClassblocks[9], cb(java_lang_Class_Classblock));
    EXPECT_EQ(QOR_ROMClassblocks[10], cb(java_lang_Object_Classblock));
    EXPECT_EQ(java_lang_Class_Classblock.classTypeID, 20u);
    EXPECT_EQ(java_lang_Object_Classblock.classTypeID, 21u);
    // Ids of the plain part are index + 11; the array parts are sorted.
    for (uint32_t i = 0; i < QOR_firstROMSingleDimensionArrayClass; i++)
        EXPECT_EQ(QOR_ROMClassblocks[i]->classTypeID & 0x3FFF, i + 11) << i;
    // Starts one past the first array class because each id is compared with its predecessor. The
    // comparison is strict, so a duplicate id fails as well as a wrong order.
    for (uint32_t i = QOR_firstROMSingleDimensionArrayClass + 1; i <= QOR_lastROMSingleDimensionArrayClass; i++)
        EXPECT_LT(QOR_ROMClassblocks[i - 1]->classTypeID, QOR_ROMClassblocks[i]->classTypeID);
    for (uint32_t i = QOR_firstROMSingleDimensionArrayClass; i < QOR_nROMClasses; i++)
        EXPECT_TRUE(QORclassIsArray(QOR_ROMClassblocks[i]));
    // [[[C is a big array: a field-type entry of its own, found by its id.
    EXPECT_EQ(QOR_array3_char_Classblock.classTypeID & 0xC000, 0xC000u);
    EXPECT_EQ(QORpreloaderLookupClass(imageTestEE(), QOR_array3_char_Classblock.classTypeID, nullptr),
              cb(QOR_array3_char_Classblock));
    const QORArrayClassInfo* info = QORclassArrayInfo(&QOR_array3_char_Classblock);
    EXPECT_EQ(info->depth, 3);
    // The element class is one dimension down, while the innermost class has all dimensions
    // removed: [[[C leads to [[C and to char.
    EXPECT_EQ(info->elementClass, cb(QOR_array2_char_Classblock));
    EXPECT_EQ(info->innermostClass, cb(QOR_primitive_char_Classblock));
    EXPECT_EQ(info->innermostBasicType, (uint32_t)QOR_BASIC_CHAR);
    EXPECT_EQ(QOR_array3_char_Classblock.gcMap, (QORWord)QOR_GCMAP_REF_ARRAY);
    // The elements of a char[] are plain values, so its map is empty. A [[[C holds references to
    // other arrays and therefore carries the reference-array map checked above.
    EXPECT_EQ(QOR_array1_char_Classblock.gcMap, 0u);
    EXPECT_EQ(QORbasicTypeArrayClassblocks[QOR_BASIC_INT], cb(QOR_array1_int_Classblock));
    EXPECT_EQ(QORbasicTypeArrayClassblocks[QOR_BASIC_CLASS], cb(QOR_array1_java_lang_Object_Classblock));
}

TEST(Image, LookupEdgeCases) {
    QORExecutionEnv* ee = imageTestEE();
    // int as a class type id is not found; its terse code is.
    EXPECT_EQ(QORpreloaderLookupClass(ee, 16, nullptr), nullptr);
    QORClassBlock* intClass = QORpreloaderLookupClass(ee, 3, nullptr);
    ASSERT_EQ(intClass, cb(QOR_primitive_int_Classblock));
    // A primitive class has no method table, and its methodTableCount holds the basic type code
    // instead. Code that walks method tables must not take this number for a length.
    EXPECT_EQ(intClass->methodTableCount, (uint16_t)QOR_BASIC_INT);
    EXPECT_TRUE(QORclassIsPrimitive(intClass));
    EXPECT_EQ(QORpreloaderGetPrimitiveClass(16), intClass);
    // 20 is the id of java.lang.Class, which is not primitive, so the answer is null rather than a
    // class block.
    EXPECT_EQ(QORpreloaderGetPrimitiveClass(20), nullptr);
    // A user loader never receives a boot class from here.
    QORObjectCell loader = {0x1000};
    // This call and the next differ just in the loader argument: the same id gives null with a
    // loader cell and String's block without one.
    EXPECT_EQ(QORpreloaderLookupClass(ee, java_lang_String_Classblock.classTypeID, &loader), nullptr);
    EXPECT_EQ(QORpreloaderLookupClass(ee, java_lang_String_Classblock.classTypeID, nullptr),
              cb(java_lang_String_Classblock));
    // A depth-1 array that is not preloaded is not found.
    EXPECT_EQ(QORpreloaderLookupClass(ee, 0x4000 | java_lang_String_Classblock.classTypeID, nullptr), nullptr);
    // 0x4000 marks a one-dimensional array and the low bits name its element type, here by the
    // terse code 5 for char. The result, 0x4005, is the same number that the signature half of
    // String.value's member id holds.
    EXPECT_EQ(QORpreloaderLookupClass(ee, 0x4000 | 5, nullptr), cb(QOR_array1_char_Classblock));
}

TEST(Image, StringLayoutAndInternedStrings) {
    imageTestEE();
    const QORClassBlock& s = java_lang_String_Classblock;
    // Two header words and three field slots make five words: 20 bytes where a word has 4 bytes,
    // 40 where it has 8.
    EXPECT_EQ(s.instanceSize, (2 + 3) * sizeof(QORWord));
    EXPECT_EQ(QOR_STRING_INSTANCE_SLOTS, 5);
    QORFieldBlock* value = field(s, "value", "[C");
    QORFieldBlock* offset = field(s, "offset", "I");
    QORFieldBlock* count = field(s, "count", "I");
    ASSERT_TRUE(value && offset && count);
    // Field offsets count words from the start of the object, header included, so the first field
    // is at 2 and not at 0.
    EXPECT_EQ(value->offset, QOR_STRING_VALUE_SLOT);
    EXPECT_EQ(offset->offset, QOR_STRING_OFFSET_SLOT);
    EXPECT_EQ(count->offset, QOR_STRING_COUNT_SLOT);
    EXPECT_EQ(value->offset, 2);
    EXPECT_EQ(count->offset, 4);
    EXPECT_EQ(value->accessFlags, 0x10 | 3);  // private final
    EXPECT_EQ(value->memberID & 0xFFFF, 0x4000u | 5);  // [C
    // In this inline form bit n stands for word n of the object, so a reference in slot 2 gives 1
    // << 2 = 4. The two int fields leave their bits clear.
    EXPECT_EQ(s.gcMap, (QORWord)1 << 2);            // only value is a reference
    // Object, which has no statics, has 0xFD here; the two values differ in bit 0x02 alone.
    EXPECT_EQ(s.stateFlags, 0xFF);                  // String has statics
    // The first string is the empty one, the next has one character, both
    // at offset 0 of the shared array.
    ASSERT_GE(QOR_nROMStrings, 2u);
    QORWord* first = QOR_ROMStrings;
    // The ROM strings lie back to back as raw words, so the next one starts one instance size
    // further on, which is five words.
    QORWord* second = QOR_ROMStrings + s.instanceSize / sizeof(QORWord);
    EXPECT_EQ(first[0], (QORWord)&s + QOR_CLASSWORD_IMAGE);
    // Both strings point into one shared character array and differ just in offset and count, so
    // they can overlap: the empty string and the one-character string both start at position 0.
    EXPECT_EQ(first[QOR_STRING_VALUE_SLOT], (QORWord)QOR_ROMStringsMasterDataPtr);
    EXPECT_EQ(first[QOR_STRING_OFFSET_SLOT], 0u);
    EXPECT_EQ(first[QOR_STRING_COUNT_SLOT], 0u);
    EXPECT_EQ(second[QOR_STRING_OFFSET_SLOT], 0u);
    EXPECT_EQ(second[QOR_STRING_COUNT_SLOT], 1u);
    const uint16_t* chars = (const uint16_t*)QORarrayElements(QOR_ROMStringsMasterDataPtr);
    EXPECT_EQ(chars[0], '3');
    // Their hashes: row 0 holds the empty string (ends at 0), row 1 the
    // first one-character string (ends at 1).
    EXPECT_EQ(first[1], (QORWord)((QORpreloaderStringSyncHash(0x13579bdfu, first, first[0], 0, 0) << 2) | 2));
    // Word 1 is the sync word: the hash shifted left by two, with 2 in the low bits. A hash of 5
    // would be stored as 5 * 4 + 2 = 22. The seed has to be the string seed the image was last
    // initialised with, or the recomputed hash will not match.
    EXPECT_EQ(second[1], (QORWord)((QORpreloaderStringSyncHash(0x13579bdfu, second, second[0], 1, 1) << 2) | 2));
    EXPECT_EQ(QOR_ROMStringsMasterDataPtr->classWord, (QORWord)&QOR_array1_char_Classblock + QOR_CLASSWORD_IMAGE);
}

TEST(Image, StaticsHoldConstantValues) {
    imageTestEE();
    const QORClassBlock& s = java_lang_String_Classblock;
    QORFieldBlock* limit = field(s, "LIMIT", "I");
    QORFieldBlock* big = field(s, "BIG", "J");
    QORFieldBlock* empty = field(s, "EMPTY", "Ljava/lang/String;");
    ASSERT_TRUE(limit && big && empty);
    // String's statics begin at the very start of the static data, which is why the field offsets
    // below can index QOR_staticData directly.
    EXPECT_EQ(s.statics, QOR_staticData);
    EXPECT_EQ(QORslotGetInt(&QOR_staticData[limit->offset]), 12345);
    EXPECT_EQ(QORslotGetLong(&QOR_staticData[big->offset]), 0x123456789abcdefLL);
    EXPECT_EQ(QOR_staticData[empty->offset], (QORWord)QOR_ROMStrings);
    // Reference statics come first, counted in word 0.
    EXPECT_GE(empty->offset, 1);
    // Word 0 holds the number n of reference statics, which fill words 1 to n. EMPTY has to lie in
    // that range, and the int LIMIT has to lie after it.
    EXPECT_LE(empty->offset, QOR_staticData[0]);
    EXPECT_GT(limit->offset, QOR_staticData[0]);
    // Classes with statics have their own init word (0); others share one holding 2.
    EXPECT_EQ(*(QORWord*)s.initWord, 0u);
    EXPECT_EQ(*(QORWord*)java_lang_Object_Classblock.initWord, 2u);
    EXPECT_EQ(java_lang_Object_Classblock.stateFlags, 0xFD);
}

TEST(Image, MethodTablesWithMirandas) {
    imageTestEE();
    const QORClassBlock& coll = java_util_Collection_Classblock;
    const QORClassBlock& ac = java_util_AbstractCollection_Classblock;
    const QORClassBlock& al = java_util_ArrayList_Classblock;
    QORMethodBlock* ifaceSize = method(coll, "size", "()I");
    ASSERT_NE(ifaceSize, nullptr);
    EXPECT_EQ(QORmethodInvoker(ifaceSize), (unsigned)QOR_INVOKER_ABSTRACT);
    // An abstract interface method has no code to point at, so codeOrNative holds the method's
    // index within its interface instead.
    EXPECT_EQ(ifaceSize->codeOrNative, (QORWord)methodIndexIn(coll, ifaceSize));
    // AbstractCollection declares no size(): a miranda slot of kind 7 stands in.
    int mirandaSlot = -1;
    // The slot is found by member id because the miranda is a block of its own, at another address
    // than the interface's method, yet with the same name and signature.
    for (unsigned i = 0; i < ac.methodTableCount; i++)
        if (ac.methodTable[i]->memberID == ifaceSize->memberID) mirandaSlot = (int)i;
    ASSERT_GE(mirandaSlot, 0);
    QORMethodBlock* mir = ac.methodTable[mirandaSlot];
    EXPECT_EQ(QORmethodInvoker(mir), (unsigned)QOR_INVOKER_MIRANDA_ABSTRACT);
    // Here codeOrNative leads back to the interface method that the miranda stands for, where a
    // plain abstract interface method holds an index.
    EXPECT_EQ(mir->codeOrNative, (QORWord)ifaceSize);
    EXPECT_EQ(mir->methodTableIndex, mirandaSlot);
    EXPECT_EQ(QORmethodGetClassBlock(mir), cb(ac));
    EXPECT_EQ(mir->compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke);
    // ArrayList.size overrides the miranda in the same slot.
    QORMethodBlock* size = method(al, "size", "()I");
    ASSERT_NE(size, nullptr);
    // The override must land in the slot that AbstractCollection set aside. Otherwise a call made
    // through the superclass's slot number would still reach the miranda when the object is an
    // ArrayList.
    EXPECT_EQ(size->methodTableIndex, mirandaSlot);
    EXPECT_EQ(al.methodTable[mirandaSlot], size);
    EXPECT_EQ(QORmethodGetClassBlock(size), cb(al));
    // Object's slots come first and are shared.
    EXPECT_EQ(al.methodTable[0], java_lang_Object_Classblock.methodTable[0]);
    // Static, private and constructors take no slot.
    EXPECT_EQ(method(al, "counts", "(I)[I")->methodTableIndex, 0xFFFF);
    EXPECT_EQ(method(al, "<init>", "()V")->methodTableIndex, 0xFFFF);
    // A subclass overriding a method keeps its slot; a new method is appended.
    const QORClassBlock& hello = Hello_Classblock;
    EXPECT_EQ(method(hello, "size", "()I")->methodTableIndex, mirandaSlot);
    // Equal counts show that Hello adds no slot of its own: its size() reuses the inherited one,
    // and its static methods and constructors take none.
    EXPECT_EQ(hello.methodTableCount, al.methodTableCount);
    // Object.finalize is a lone return: nothing is finalizable.
    EXPECT_EQ(al.accessFlags & QOR_CLASS_ACC_FINALIZABLE, 0);
}

TEST(Image, NonPublicImplementationGetsARenamedMiranda) {
    QORExecutionEnv* ee = imageTestEE();
    const QORClassBlock& impl = Impl_Classblock;
    QORMethodBlock* go = method(Runner_Classblock, "go", "()V");
    ASSERT_NE(go, nullptr);
    const QORInterfaceTableEntry* e = itableEntry(impl, Runner_Classblock);
    ASSERT_NE(e, nullptr);
    // Follows the route of an interface call: the method's index in Runner picks an element of
    // methodIndexes, and that element is the slot in Impl's method table.
    uint16_t slot = e->methodIndexes[methodIndexIn(Runner_Classblock, go)];
    ASSERT_LT(slot, impl.methodTableCount);
    QORMethodBlock* mir = impl.methodTable[slot];
    EXPECT_EQ(QORmethodInvoker(mir), (unsigned)QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS);
    EXPECT_EQ(mir->codeOrNative, (QORWord)go);
    // A member id keeps the name in its upper 16 bits and the signature in its lower 16. The
    // miranda shares the signature half with go() but has the name +go, so a search of Impl for
    // go()V by member id does not hit it.
    EXPECT_EQ(mir->memberID & 0xFFFF, go->memberID & 0xFFFF);
    char name[64];
    QORtypeidMethodNameToCString(mir->memberID, name, sizeof name);
    EXPECT_STREQ(name, "+go");
    // The name lookup returns its id already placed in the upper half, so the signature bits are
    // masked off before comparing.
    EXPECT_EQ(QORtypeidLookupMemberName(ee, "+go"), (int32_t)(mir->memberID & 0xFFFF0000u));
    // A subclass's public go() takes over the miranda's slot.
    QORMethodBlock* subGo = method(ImplSub_Classblock, "go", "()V");
    ASSERT_NE(subGo, nullptr);
    EXPECT_EQ(subGo->methodTableIndex, slot);
    EXPECT_EQ(ImplSub_Classblock.methodTable[slot], subGo);
    EXPECT_EQ(ImplSub_Classblock.methodTableCount, impl.methodTableCount);
    // The public run() is found normally.
    QORMethodBlock* run = method(Runner_Classblock, "run", "()V");
    EXPECT_EQ(impl.methodTable[e->methodIndexes[methodIndexIn(Runner_Classblock, run)]], method(impl, "run", "()V"));
}

TEST(Image, InterfaceTables) {
    imageTestEE();
    const QORClassBlock& al = java_util_ArrayList_Classblock;
    const QORClassBlock& abl = java_util_AbstractList_Classblock;
    const QORInterfaceTable* t = al.interfaceTable;
    ASSERT_NE(t, nullptr);
    // One direct interface, Cloneable, comes first, and the two entries for List and Collection
    // are inherited from the superclass: 1 + 2 = 3.
    EXPECT_EQ(t->directCount, 1);
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(t->entries[0].interfaceClass, (QORWord)&java_lang_Cloneable_Classblock);
    // Inherited entries share the superclass's index arrays.
    const QORInterfaceTableEntry* list = itableEntry(al, java_util_List_Classblock);
    const QORInterfaceTableEntry* superList = itableEntry(abl, java_util_List_Classblock);
    ASSERT_TRUE(list && superList);
    // Sharing works because a subclass keeps its superclass's slot numbers. The same index array
    // then picks the right slot in either class, and just the method found in that slot differs.
    EXPECT_EQ(list->methodIndexes, superList->methodIndexes);
    // Collection.size maps to the slot that ArrayList.size fills.
    const QORInterfaceTableEntry* coll = itableEntry(al, java_util_Collection_Classblock);
    ASSERT_NE(coll, nullptr);
    QORMethodBlock* ifaceSize = method(java_util_Collection_Classblock, "size", "()I");
    uint16_t slot = coll->methodIndexes[methodIndexIn(java_util_Collection_Classblock, ifaceSize)];
    EXPECT_EQ(al.methodTable[slot], method(al, "size", "()I"));
    // An interface's own table: its superinterfaces, itself, no index arrays.
    const QORInterfaceTable* lt = java_util_List_Classblock.interfaceTable;
    ASSERT_NE(lt, nullptr);
    EXPECT_EQ(lt->count, 2);
    EXPECT_EQ(lt->entries[0].interfaceClass, (QORWord)&java_util_Collection_Classblock);
    EXPECT_EQ(lt->entries[1].interfaceClass, (QORWord)&java_util_List_Classblock);
    EXPECT_EQ(lt->entries[0].methodIndexes, nullptr);
    // A class that adds no interfaces borrows its superclass's table.
    EXPECT_EQ(Hello_Classblock.interfaceTable, al.interfaceTable);
    EXPECT_EQ(java_lang_Object_Classblock.interfaceTable, nullptr);
}

TEST(Image, QuickenedCode) {
    imageTestEE();
    // String.length: aload_0, getfield count -> getfield_quick {4, 0}, ireturn.
    const uint8_t* len = code(method(java_lang_String_Classblock, "length", "()I"));
    EXPECT_EQ(len[0], QOR_OPC_aload_0);
    EXPECT_EQ(len[1], QOR_OPC_getfield_quick);
    // The quick form keeps the three-byte length of getfield but carries the field's slot, 4 for
    // count, in place of a pool index. With getfield at position 1, the return stays at 1 + 3 = 4.
    EXPECT_EQ(len[2], 4);
    EXPECT_EQ(len[3], 0);
    EXPECT_EQ(len[4], QOR_OPC_ireturn);
    // A constructor reaching Object.<init> drops it: invokeignored_quick {1, 1}.
    const uint8_t* init = code(method(java_util_AbstractCollection_Classblock, "<init>", "()V"));
    EXPECT_EQ(init[1], QOR_OPC_invokeignored_quick);
    EXPECT_EQ(init[2], 1);
    EXPECT_EQ(init[3], 1);
    // ArrayList.stamp: a long field (getfield2_quick), a volatile int
    // (getfield_quick_w keeping the pool index, which holds the field block).
    QORMethodBlock* stamp = method(java_util_ArrayList_Classblock, "stamp", "()J");
    const QORJavaMethodInfo* mi = QORmethodCode(stamp);
    bool two = false, vol = false;
    const uint8_t* c = QORmethodInfoCode(mi);
    // The walk goes by whole instructions because an operand byte can have the same value as an
    // opcode. The check that the length is above zero keeps the loop from standing still on a byte
    // that cannot be decoded.
    for (uint32_t pc = 0; pc < mi->codeLength;) {
        if (c[pc] == QOR_OPC_getfield2_quick) two = true;
        if (c[pc] == QOR_OPC_getfield_quick_w) {
            vol = true;
            // The two operand bytes still form a pool index, and the pool word is the address of
            // the field block. That is how the volatile flag can be reached from the instruction.
            QORFieldBlock* fb = (QORFieldBlock*)QORimg_pool[QORopU2(c + pc + 1)];
            EXPECT_EQ(fb, field(java_util_ArrayList_Classblock, "hot", "I"));
            EXPECT_TRUE(fb->accessFlags & QOR_FIELD_ACC_VOLATILE);
        }
        uint32_t l = QORopInstructionLength(c, mi->codeLength, pc);
        ASSERT_GT(l, 0u);
        pc += l;
    }
    EXPECT_TRUE(two);
    EXPECT_TRUE(vol);
    // A final method of a non-final class is called directly.
    // Leaf.g: super.f() names Base.f, Mid overrides it: invokesuper_quick
    // with Mid.f's method-table index.
    const uint8_t* g = code(method(Leaf_Classblock, "g", "()I"));
    EXPECT_EQ(g[1], QOR_OPC_invokesuper_quick);
    QORMethodBlock* midF = method(Mid_Classblock, "f", "()I");
    EXPECT_EQ(QORopU2(g + 2), midF->methodTableIndex);
    // new of a class with statics uses the checkinit form; the pool entry is the block.
    const uint8_t* main = code(method(Hello_Classblock, "main", "([Ljava/lang/String;)V"));
    EXPECT_EQ(main[0], QOR_OPC_new_checkinit_quick);
    EXPECT_EQ(QORimg_pool[QORopU2(main + 1)], (QORWord)&Hello_Classblock);
    // The String constant of an ldc is the ROM String itself.
    const uint8_t* tag = code(method(Wide_Classblock, "tag", "()Ljava/lang/String;"));
    // Which form appears depends on where the constant landed in the pool: an index up to 255 fits
    // the one-byte operand, a larger one needs the two-byte form. Both are accepted so that pool
    // growth does not break the test.
    ASSERT_TRUE(tag[0] == QOR_OPC_aldc_quick || tag[0] == QOR_OPC_aldc_w_quick);
    uint32_t idx = tag[0] == QOR_OPC_aldc_quick ? tag[1] : QORopU2(tag + 1);
    QORWord* str = (QORWord*)QORimg_pool[idx];
    EXPECT_EQ(str[0], (QORWord)&java_lang_String_Classblock + QOR_CLASSWORD_IMAGE);
    EXPECT_EQ(str[QOR_STRING_COUNT_SLOT], 4u);
}

TEST(Image, ClassConstants) {
    imageTestEE();
    // Version 49 class literals: aldc_quick with the preloaded Class object.
    const uint8_t* c = code(method(Modern_Classblock, "stringClass", "()Ljava/lang/Class;"));
    ASSERT_TRUE(c[0] == QOR_OPC_aldc_quick || c[0] == QOR_OPC_aldc_w_quick);
    uint32_t idx = c[0] == QOR_OPC_aldc_quick ? c[1] : QORopU2(c + 1);
    // The pool word is the reference to the Class object itself, the value kept in the class's
    // cell, and not the address of the class block.
    EXPECT_EQ(QORimg_pool[idx], java_lang_String_Classblock.classObjectCell->ref);
    // An array class literal preloads the array class.
    c = code(method(Modern_Classblock, "intArrayClass", "()Ljava/lang/Class;"));
    idx = c[0] == QOR_OPC_aldc_quick ? c[1] : QORopU2(c + 1);
    EXPECT_EQ(QORimg_pool[idx], QOR_array1_int_Classblock.classObjectCell->ref);
    QORWord* cls = (QORWord*)QORimg_pool[idx];
    // Word 2 of a Class object leads back to its class block, which closes the loop from block to
    // object and back.
    EXPECT_EQ(cls[2], (QORWord)&QOR_array1_int_Classblock);
}

TEST(Image, WidenedLdcAndRelocatedBranches) {
    imageTestEE();
    QORMethodBlock* sum = method(Wide_Classblock, "sum", "(I)F");
    const QORJavaMethodInfo* mi = QORmethodCode(sum);
    const uint8_t* c = QORmethodInfoCode(mi);
    int narrow = 0, wide = 0, switches = 0;
    std::vector<bool> start(mi->codeLength + 1, false);
    // A first pass marks where instructions start, since a forward branch can name a place the
    // second pass has not reached. A target inside an instruction, as a branch left unadjusted
    // after widening could give, then fails the checks below.
    for (uint32_t pc = 0; pc < mi->codeLength;) {
        start[pc] = true;
        uint32_t l = QORopInstructionLength(c, mi->codeLength, pc);
        ASSERT_GT(l, 0u) << pc;
        pc += l;
    }
    for (uint32_t pc = 0; pc < mi->codeLength;) {
        uint8_t op = c[pc];
        EXPECT_NE(op, QOR_OPC_ldc);
        EXPECT_NE(op, QOR_OPC_ldc_w);
        if (op == QOR_OPC_ldc_quick) narrow++;
        if (op == QOR_OPC_ldc_w_quick) {
            wide++;
            // The two-byte form should appear just where it is needed: an index of 255 still fits
            // the narrow form, 256 does not.
            EXPECT_GT(QORopU2(c + pc + 1), 255);
        }
        if (QORopFlags[op] & QOR_OPF_BR16) {
            // The offset is signed and counts from the branch opcode itself. Operand 0xFFF6 at
            // position 100 is -10 and leads to 90.
            int32_t t = (int32_t)pc + (int16_t)QORopU2(c + pc + 1);
            ASSERT_TRUE(t >= 0 && t < (int32_t)mi->codeLength && start[t]) << "branch at " << pc;
        }
        if (op == QOR_OPC_tableswitch) {
            switches++;
            // The operands of tableswitch start at the next multiple of four from the start of the
            // code. At pc 5 that is (5 + 4) & ~3 = 8, with padding at 6 and 7; at pc 7 it is also
            // 8, with no padding. Moving the instruction changes the padding, so the builder has
            // to lay it out anew.
            uint32_t base = (pc + 4) & ~3u;
            for (uint32_t p = pc + 1; p < base; p++) EXPECT_EQ(c[p], 0);
            int32_t lo = QORopS4(c + base + 4), hi = QORopS4(c + base + 8);
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 2);
            // k = -1 stands for the default target, stored at base. The cases follow the two
            // bounds, from base + 12 on. With bounds 0 and 2 this reads four offsets, at base + 0,
            // 12, 16 and 20, all relative to the opcode's pc.
            for (int32_t k = -1; k <= hi - lo; k++) {
                int32_t off = QORopS4(c + base + (k < 0 ? 0 : 12 + 4 * k));
                int32_t t = (int32_t)pc + off;
                ASSERT_TRUE(t >= 0 && t < (int32_t)mi->codeLength && start[t]) << "switch target " << k;
            }
        }
        pc += QORopInstructionLength(c, mi->codeLength, pc);
    }
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 0);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(mi->codeFlags & QOR_CODE_HAS_SWITCH);
    EXPECT_FALSE(mi->codeFlags & QOR_CODE_HAS_JSR);
}

TEST(Image, NativesAreBound) {
    imageTestEE();
    QORMethodBlock* half = method(ost_misc_QOR_Classblock, "halfword", "(I)I");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(QORmethodInvoker(half), (unsigned)QOR_INVOKER_QNI);
    EXPECT_EQ(half->codeOrNative, (QORWord)&QNIost_misc_QOR_halfword);
    // A native without a C++ function is still given the JNI invoker and a non-zero codeOrNative,
    // so the field alone does not tell whether the function exists.
    QORMethodBlock* missing = method(ost_misc_QOR_Classblock, "notThere", "()V");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(QORmethodInvoker(missing), (unsigned)QOR_INVOKER_JNI);
    EXPECT_NE(missing->codeOrNative, 0u);
    // halfword is the one native bound in this image. A fixture native that gains a C++ function
    // changes this count.
    EXPECT_EQ(QOR_nativesBound, 1u);
    EXPECT_GT(QOR_nativesDeclared, QOR_nativesBound);
    // Native method blocks get the native glue, Java ones the interpreter's.
    EXPECT_EQ(missing->compiledEntry, (QORWord)&QORCCMinvokeJNIMethod);
    EXPECT_EQ(half->compiledEntry, (QORWord)&QORCCMinvokeQNIMethod);
    EXPECT_EQ(method(java_lang_String_Classblock, "length", "()I")->compiledEntry,
              (QORWord)&QORCCMletInterpreterDoInvoke);
    EXPECT_NE(missing->compiledEntry, 0u);
    EXPECT_EQ(QORmethodCode(method(java_lang_String_Classblock, "length", "()I"))->maxLocals, 2);
}

TEST(Image, MethodRecordForms) {
    imageTestEE();
    // ARM uses the 12-byte records wherever they fit; the host never does.
    int compressed = 0, blocks = 0;
    // The list ends with a null pointer. Each element points at a group of method records whose
    // first word carries the flag for the compressed form.
    for (const QORWord* const* p = QOR_preloaderInitMapForMbs; *p; p++, blocks++)
        if (**p & QOR_METHOD_RECORDS_COMPRESSED) compressed++;
    EXPECT_GT(blocks, 0);
#if QOR_TARGET_ARM
    EXPECT_EQ(compressed, blocks);
#else
    EXPECT_EQ(compressed, 0);
#endif
    // Every expanded block agrees with its row of argsInvokerAccess.
    ASSERT_GT(QOR_nArgsInvokerAccess, 0u);
    QORMethodBlock* charAt = method(java_lang_String_Classblock, "charAt", "(I)C");
    ASSERT_NE(charAt, nullptr);
    // The argument size counts the receiver: this and the int index make 2.
    EXPECT_EQ(charAt->argsSize, 2);
    EXPECT_EQ(QORmethodInvoker(charAt), (unsigned)QOR_INVOKER_JAVA);
    EXPECT_EQ(QORmethodAccess(charAt), QOR_METHOD_VIS_PUBLIC);
    // runIndex is the block's distance from the first method of its class, so subtracting it from
    // a block's address leads back to the start of the class's methods.
    EXPECT_EQ(charAt->runIndex, charAt - QORclassMethodAt(&java_lang_String_Classblock, 0));
    QORMethodBlock* clinit = method(java_util_ArrayList_Classblock, "<clinit>", "()V");
    ASSERT_NE(clinit, nullptr);
    EXPECT_EQ(QORmethodAccess(clinit), QOR_METHOD_ACC_STATIC);
    EXPECT_EQ(clinit->methodTableIndex, 0xFFFF);
    QORMethodBlock* get = method(java_util_ArrayList_Classblock, "get", "(I)Ljava/lang/Object;");
    EXPECT_EQ(QORmethodGetClassBlock(get), &java_util_ArrayList_Classblock);
}

TEST(Image, WideReferenceMap) {
    imageTestEE();
    const QORClassBlock& k = ManyFields_Classblock;
    EXPECT_EQ(k.instanceSize, (2 + 40) * sizeof(QORWord));
    // The map does not fit inline here, so gcMap holds the address of a separate map with a tag in
    // its low bits. The tag has to be cleared before the address is used.
    ASSERT_EQ(k.gcMap & QOR_GCMAP_TAG_MASK, (QORWord)QOR_GCMAP_BIG);
    const QORBigGCMap* map = (const QORBigGCMap*)(k.gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK);
    ASSERT_EQ(map->count, 2);  // (40 + 31) / 32
    for (unsigned i = 0; i < 40; i++) {
        // Bit 0 of a separate map is the first field, not the first header word as in String's
        // inline map. Field 33 is bit 1 of word 1, and it is set because 33 is a multiple of 3.
        bool bit = (map->bits[i / 32] >> (i % 32)) & 1;
        EXPECT_EQ(bit, i % 3 == 0) << i;
    }
    // Word 1 covers fields 32 to 39, its low eight bits, so everything from bit 8 up has to be
    // clear.
    EXPECT_EQ(map->bits[1] >> 8, 0u);  // nothing past the last field
}

TEST(Image, InnerClassesAndCheckedExceptions) {
    imageTestEE();
    const QORInnerClassTable* t = Hello_Classblock.innerClasses;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 1u);
    // The table stores pool indexes rather than addresses, so a class block is reached through
    // QORimg_pool.
    EXPECT_EQ(QORimg_pool[t->entries[0].innerIndex], (QORWord)&Hello_Inner_Classblock);
    EXPECT_EQ(QORimg_pool[t->entries[0].outerIndex], (QORWord)&Hello_Classblock);
    EXPECT_EQ(t->entries[0].accessFlags, 0x000C);  // protected static
    ASSERT_NE(Hello_Inner_Classblock.innerClasses, nullptr);
    // Object.clone declares CloneNotSupportedException.
    QORMethodBlock* clone = method(java_lang_Object_Classblock, "clone", "()Ljava/lang/Object;");
    ASSERT_NE(clone, nullptr);
    const uint16_t* ce = java_lang_Object_Classblock.checkedExceptions;
    ASSERT_NE(ce, nullptr);
    // Index 0 in a method block means that no exceptions are declared, as for equals below, so
    // element 0 of the list is kept as a filler and no record starts there.
    EXPECT_EQ(ce[0], 0);
    ASSERT_NE(clone->checkedExceptionsIndex, 0);
    // A record is a count followed by that many pool indexes: here 1, then the index of
    // CloneNotSupportedException.
    EXPECT_EQ(ce[clone->checkedExceptionsIndex], 1);
    EXPECT_EQ(QORimg_pool[ce[clone->checkedExceptionsIndex + 1]], (QORWord)&java_lang_CloneNotSupportedException_Classblock);
    EXPECT_EQ(method(java_lang_Object_Classblock, "equals", "(Ljava/lang/Object;)Z")->checkedExceptionsIndex, 0);
}

// Every preloaded method starts at the compile threshold (climit); icost is
// the charge per interpreted call, so a start at icost would compile every
// method on its first call.
TEST(Image, InvokeCostsStartAtTheCompileThreshold) {
    imageTestEE();
    int32_t savedIcost = QORglobals.jit.icost, savedClimit = QORglobals.jit.climit;
    // The two settings get clearly different values, so a reset that read icost instead of climit
    // would show up as 20.
    QORglobals.jit.icost = 20;
    QORglobals.jit.climit = 1234;
    QORpreloaderResetInvokeCosts();
    // The settings can go back at once, because the reset has already copied the threshold into
    // the method blocks that the loop below reads.
    QORglobals.jit.icost = savedIcost;
    QORglobals.jit.climit = savedClimit;
    unsigned seen = 0;
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        const QORClassBlock* k = QOR_ROMClassblocks[i];
        for (unsigned j = 0; j < k->methodCount; j++, seen++) EXPECT_EQ(QORclassMethodAt(k, j)->invokeCost, 1234);
    }
    EXPECT_GT(seen, 0u);
    // A second reset, now with the restored settings, removes the 1234 from the method blocks so
    // that later tests do not see it.
    QORpreloaderResetInvokeCosts();
}

// The property word of ch as java.lang.Character decodes it.
int32_t charProps(uint16_t ch) {
    if (ch < 256) return ((const int32_t*)QORarrayElements(QOR_ROMCharacterDataLatin1A))[ch];
    const uint16_t* x = (const uint16_t*)QORarrayElements(QOR_ROMCharacterDataX);
    const uint16_t* y = (const uint16_t*)QORarrayElements(QOR_ROMCharacterDataY);
    const int32_t* a = (const int32_t*)QORarrayElements(QOR_ROMCharacterDataA);
    // A lookup in three steps: the upper 11 bits pick a block in X, the lower 5 bits the place
    // within it, and Y gives the index into A. For 0x0391 these are X[28] and place 17. Eleven
    // bits make the 2048 entries that X must have.
    return a[y[x[ch >> 5] + (ch & 0x1F)]];
}

TEST(Image, CharacterData) {
    imageTestEE();
    EXPECT_EQ(QORarrayLength(QOR_ROMCharacterDataX), 2048);
    EXPECT_EQ(QORarrayLength(QOR_ROMCharacterDataLatin1A), 256);
    EXPECT_EQ(QOR_ROMCharacterDataX->classWord, (QORWord)&QOR_array1_char_Classblock + QOR_CLASSWORD_IMAGE);
    EXPECT_EQ(QOR_ROMCharacterDataA->classWord, (QORWord)&QOR_array1_int_Classblock + QOR_CLASSWORD_IMAGE);
    EXPECT_EQ(QOR_ROMCharacterDataCharMap->classWord, (QORWord)&QOR_array3_char_Classblock + QOR_CLASSWORD_IMAGE);
    struct Case {
        uint16_t ch;
        // These mirror the parts of the property word: type in bits 0 to 4, direction in 5 to 9,
        // mirrored in 10, numeric kind in 11 and 12, value in 13 to 20, case kind in 21 and 22,
        // and the signed case delta in 23 to 31.
        int type, direction, caseKind, delta, numericKind, value;
    };
    const Case cases[] = {
        {'A', 1, 0, 1, 32, 0, 0},        // upper case, left to right, lower = +32
        {'z', 2, 0, 2, -32, 0, 0},
        {'7', 9, 3, 0, 0, 1, 7},         // decimal digit, European number
        {' ', 12, 12, 0, 0, 0, 0},       // space separator, white space
        {0x0391, 1, 0, 1, 32, 0, 0},     // Greek capital alpha
        {0x01C5, 3, 0, 3, 0, 0, 0},      // title case letter Dz with caron
        {0x0663, 9, 6, 0, 0, 1, 3},      // Arabic-indic digit three, Arabic number
        {0x216F, 10, 0, 1, 16, 2, 10},   // Roman numeral one thousand: 10 x 100, lower +16
        {0x00BD, 11, 13, 0, 0, 3, 0},    // one half: not a non-negative integer
        {0x4E00, 5, 0, 0, 0, 0, 0},      // CJK ideograph
    };
    for (const Case& c : cases) {
        int32_t p = charProps(c.ch);
        EXPECT_EQ(p & 0x1F, c.type) << c.ch;
        // The direction is stored plus one, so a stored 0 reads as -1, no direction.
        EXPECT_EQ(((p >> 5) & 0x1F) - 1, c.direction) << c.ch;
        EXPECT_EQ((p >> 21) & 3, c.caseKind) << c.ch;
        if (c.caseKind == 1 || c.caseKind == 2) {
            // The delta fills the top nine bits, and shifting the signed word right keeps its
            // sign. For 'z' it is -32, which leads to 'Z'; for 'A' it is +32, which leads to 'a'.
            EXPECT_EQ(p >> 23, c.delta) << c.ch;
        }
        EXPECT_EQ((p >> 11) & 3, c.numericKind) << c.ch;
        if (c.numericKind == 1 || c.numericKind == 2) {
            EXPECT_EQ((p >> 13) & 0xFF, c.value) << c.ch;
        }
    }
    EXPECT_TRUE(charProps('(') & (1 << 10));  // mirrored
    // U+017F (long s) upper-cases to 'S', too far for a delta: charMap holds it.
    EXPECT_EQ(charProps(0x017F) >> 23, -256);
    const QORWord* map = (const QORWord*)QORarrayElements(QOR_ROMCharacterDataCharMap);
    bool longS = false, expansion = false;
    for (int32_t i = 0; i < QORarrayLength(QOR_ROMCharacterDataCharMap); i++) {
        const QORArrayObject* e = (const QORArrayObject*)map[i];
        // An entry holds the character, then its simple upper case, then in some entries a third
        // array with an expansion. U+1F80 has all three: simple 0x1F88, expanded to 0x1F08 and
        // 0x0399.
        ASSERT_GE(QORarrayLength(e), 2);
        const QORWord* parts = (const QORWord*)QORarrayElements(e);
        uint16_t ch = ((const uint16_t*)QORarrayElements((const QORArrayObject*)parts[0]))[0];
        const uint16_t* simple = (const uint16_t*)QORarrayElements((const QORArrayObject*)parts[1]);
        if (ch == 0x017F) longS = simple[0] == 'S';
        if (ch == 0x1F80 && QORarrayLength(e) == 3) {
            const QORArrayObject* x = (const QORArrayObject*)parts[2];
            const uint16_t* up = (const uint16_t*)QORarrayElements(x);
            expansion = QORarrayLength(x) == 2 && up[0] == 0x1F08 && up[1] == 0x0399 && simple[0] == 0x1F88;
        }
    }
    EXPECT_TRUE(longS);
    EXPECT_TRUE(expansion);
}

TEST(Image, ClassObjects) {
    imageTestEE();
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        QORWord* c = (QORWord*)QOR_ROMClassblocks[i]->classObjectCell->ref;
        EXPECT_EQ(c[1] & 3, 2u) << i;
        // The hash depends on the seed, the block, the object and the index i. The seed must be
        // the one the image currently carries, which is why the next test puts this same value
        // back after using another.
        uint32_t h = QORpreloaderClassSyncHash(0x2468ace1u, QOR_ROMClassblocks[i], c, i);
        EXPECT_EQ(c[1], (QORWord)((h << 2) | 2)) << i;
        EXPECT_EQ(c[2], (QORWord)QOR_ROMClassblocks[i]);
        EXPECT_EQ(c[3], 0u);
    }
    EXPECT_EQ(java_lang_Class_Classblock.instanceSize, QOR_CLASS_INSTANCE_SLOTS * sizeof(QORWord));
}

TEST(Image, AHashThatWouldBeZeroBecomesOne) {
    imageTestEE();
    // A seed equal to the address part of class 0's hash makes that hash 0,
    // which a sync word cannot carry ("no hash yet"): it becomes 1, and the
    // image still passes its self-check.
    QORClassBlock* cb = QOR_ROMClassblocks[0];
    QORWord* c = (QORWord*)cb->classObjectCell->ref;
    // Hashing with seed 0 leaves just the part that comes from the addresses and the index. Used
    // as the seed, that part cancels itself, which the next line confirms before the image is
    // touched.
    uint32_t r = QORpreloaderClassSyncHash(0, cb, c, 0);
    ASSERT_EQ(QORpreloaderClassSyncHash(r, cb, c, 0), 0u);
    // The string seed stays as it was, so the string hashes keep their values while the class
    // hashes are made anew. The stored word for class 0 is then (1 << 2) | 2 = 6.
    QORpreloaderInitSeeded(r, 0x13579bdfu);
    EXPECT_EQ(c[1], (QORWord)((1u << 2) | 2));
    EXPECT_EQ(QORpreloaderSelfCheck(imageTestEE()), 0);
    // Puts back the seed that ClassObjects recomputes with; leaving r in place would make that
    // test fail when it runs after this one.
    QORpreloaderInitSeeded(0x2468ace1u, 0x13579bdfu);
    EXPECT_EQ(c[1], (QORWord)((QORpreloaderClassSyncHash(0x2468ace1u, cb, c, 0) << 2) | 2));
}

// ---- The builder's error reports -------------------------------------------------

struct RunResult {
    // The builder's exit code, or -1 when it could not be started or did not exit normally.
    int status;
    std::string output;
};

// Runs the builder through the shell with its standard error joined to its standard output, since
// the pipe carries just the latter. args goes in as it stands, so callers put their own quotes
// around paths.
RunResult runBuilder(const std::string& args) {
    std::string cmd = std::string("'") + QOR_IMAGE_TEST_BUILDER + "' --out '" + QOR_IMAGE_TEST_OUT + "' " + args + " 2>&1";
    RunResult r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Comes after the output has been read to its end, so the builder cannot hang on a full pipe
    // while this side waits for it. The exit code may be taken from the status just when the
    // process exited normally.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(ImageBuilder, ReportsEveryProblemOfABrokenLibrary) {
    RunResult r = runBuilder(std::string("'") + QOR_IMAGE_TEST_BROKEN + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    static const char* const expected[] = {
        "missing class ost/misc/Ghost (named by ost/misc/Broken)",
        "method gone()V not found (used by ost/misc/Broken)",
        "field lost I not found (used by ost/misc/Broken)",
        "ost/misc/QOR must not have a static initialiser",
        "java/lang/Object.<init>()V must exist and be empty",
        "java/lang/Object.finalize()V must exist and be a lone return",
        "java/lang/Throwable.detailMessage Ljava/lang/String; must be instance field slot 3",
        "java/lang/reflect/AccessibleObject.override I must be of kind BOOLEAN",
        "java/lang/StackTraceElement must declare the instance field lineNumber (INT, slot 5)",
        "Class ost/misc/Sub is subclass of final class ost/misc/Base2",
        "Class ost/misc/Sub2 overrides final method ost/misc/Helper.kept2",
        "IllegalAccessError: write of final field ost/misc/Helper.fixed",
        "InstantiationError: ost/misc/Abstracted",
        "IncompatibleClassChangeError: method ost/misc/Helper.flip is not static",
        "try to access method ost/misc/Helper.secret()I from class ost/misc/Broken",
    };
    // The messages may come in any order and among others. Since they are all looked for in a
    // single run, the builder has to go on after the first problem it finds.
    for (const char* e : expected) EXPECT_NE(r.output.find(e), std::string::npos) << e << "\n" << r.output;
}

TEST(ImageBuilder, ReportsABranchThatWideningPushesOutOfRange) {
    // The sound library is passed along with the limits directory, and the count of one problem
    // shows that nothing else is wrong. Widening an ldc to ldc_w adds a byte, so many of them
    // between a branch and its target can push an offset that fitted past the 16-bit range.
    RunResult r = runBuilder(std::string("'") + QOR_IMAGE_TEST_LIB + "' '" + QOR_IMAGE_TEST_LIMITS + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("(1 problem):"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("BigLoop.run(I)F: a 16-bit branch offset overflows after widening"), std::string::npos)
        << r.output;
}

TEST(ImageBuilder, AcceptsTheFixtureLibraryAndCountsNatives) {
    RunResult r = runBuilder(std::string("'") + QOR_IMAGE_TEST_LIB + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("natives with a C++ function: 0 of "), std::string::npos) << r.output;
}

TEST(ImageBuilder, RejectsBadArguments) {
    // Exit code 2 stands for a wrong command line, here one without a class directory. A directory
    // that is named but does not exist gives 1, the same code as problems in the classes.
    RunResult r = runBuilder("");
    EXPECT_EQ(r.status, 2) << r.output;
    r = runBuilder("/nonexistent/classes");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("class directory /nonexistent/classes not found"), std::string::npos) << r.output;
}

}  // namespace
