// create_test.cpp: classes created from class-file bytes: the records
// creation fills (type ids, flags, constant pool, members, code records,
// checked exceptions, inner classes, runs of 256), the checker's failures
// with their exception classes and the failure path's messages, and the
// registration in the class table.
#include "tests/unit/support/loaderfixture.h"

#include <cstring>

namespace {

// Each test describes a class with ClassWriter, passes its bytes and the expected name to create,
// and inspects the class block that comes back. On failure create returns null, an exception is
// pending on ee, and raised holds its class and message. Tests that expect a failure therefore
// reset raised beforehand where an older value could mislead, and clear the pending exception
// afterwards. Creation alone neither links a class nor enters it in the loader cache, so the
// checks see the state before those steps.
class Create : public LoaderTest {};

TEST_F(Create, ASimpleClassGetsItsRecordsButIsNotLinked) {
    ClassWriter w("t/Simple", "java/lang/Object");
    w.addField(ClassWriter::PRIVATE, "a", "I");
    w.addField(ClassWriter::PUBLIC | ClassWriter::STATIC, "s", "Ljava/lang/String;");
    w.addField(ClassWriter::PROTECTED | ClassWriter::VOLATILE, "v", "J");
    addInit(w, "java/lang/Object");
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::SYNCHRONIZED, "run", "(IJ)V", ret(), 0, 4);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC | ClassWriter::STRICT, "f", "()V", ret(), 0, 0);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::NATIVE, "n", "(Ljava/lang/Object;)I");
    uint32_t before = QORclassTableLiveCount();
    // Zeroed first, so that the 1 expected below can come only from this creation.
    QORglobals.gcWords.classAddedSinceGC = 0;
    QORClassBlock* cb = create(w.bytes(), "t/Simple");
    ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
    EXPECT_EQ(QORclassTableLiveCount(), before + 1);
    EXPECT_EQ(QORglobals.gcWords.classAddedSinceGC, 1) << "the collector learns of the new class";
    char name[64];
    // The name is read back through the class's type id, which shows that the id stands for the
    // right text.
    ASSERT_TRUE(QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name));
    EXPECT_STREQ(name, "t/Simple");
    EXPECT_EQ(cb->accessFlags, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
    EXPECT_EQ(cb->majorVersion, 49);
    EXPECT_EQ(cb->fieldCount, 3);
    EXPECT_EQ(cb->methodCount, 4);
    EXPECT_EQ(cb->staticRefCount, 1);
    // Field a takes one word and v two; s is static and takes none in an instance.
    EXPECT_EQ(cb->instanceSize, 3) << "own instance words before linking: int 1, long 2";
    EXPECT_EQ(cb->loaderCell, nullptr);
    EXPECT_EQ(cb->stateFlags & QOR_CLASS_STATE_NEEDS_INIT, QOR_CLASS_STATE_NEEDS_INIT) << "has a static field";
    // The mask holds two bits, and the check passes only if both are clear.
    EXPECT_FALSE(cb->stateFlags & (QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED));
    // The superclass is still its type id.
    EXPECT_EQ((uint32_t)cb->superClass, QORclassWellKnownClass(QOR_WKC_OBJECT)->classTypeID);
    ASSERT_NE(cb->classObjectCell, nullptr);
    EXPECT_EQ(QORclassBlockOfJClass(ee, cb->classObjectCell), cb);

    QORFieldBlock* a = field(cb, "a", "I");
    QORFieldBlock* s = field(cb, "s", "Ljava/lang/String;");
    QORFieldBlock* v = field(cb, "v", "J");
    ASSERT_TRUE(a && s && v);
    // Creation translates class-file flags into the runtime's own bits. Fields use the same
    // visibility constants as methods, hence the METHOD names here.
    EXPECT_EQ(a->accessFlags, (unsigned)QOR_METHOD_VIS_PRIVATE);
    EXPECT_EQ(s->accessFlags, (unsigned)QOR_FIELD_ACC_STATIC | (unsigned)QOR_METHOD_VIS_PUBLIC);
    EXPECT_EQ(v->accessFlags, (unsigned)QOR_FIELD_ACC_VOLATILE | (unsigned)QOR_METHOD_VIS_PROTECTED);
    EXPECT_EQ(QORfieldGetClassBlock(v), cb);

    QORMethodBlock* run = method(cb, "run", "(IJ)V");
    QORMethodBlock* f = method(cb, "f", "()V");
    QORMethodBlock* n = method(cb, "n", "(Ljava/lang/Object;)I");
    ASSERT_TRUE(run && f && n);
    EXPECT_EQ(run->argsSize, 4) << "this, int, long";
    EXPECT_EQ(f->argsSize, 0);
    EXPECT_EQ(n->argsSize, 2);
    EXPECT_EQ(QORmethodAccess(run), QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_SYNCHRONIZED);
    EXPECT_EQ(QORmethodAccess(f), QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_STRICT);
    // 0xFFFF is what the index holds as long as the class is not linked.
    EXPECT_EQ(run->methodTableIndex, 0xFFFF);
    EXPECT_EQ(QORmethodGetClassBlock(run), cb);
    EXPECT_EQ(n->codeOrNative, 0u);
    QORJavaMethodInfo* mi = QORmethodCode(run);
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(mi->maxLocals, 4);
    // The first two terms are the method's maxLocals of 4 and maxStack of 0, as passed to
    // addMethod above.
    EXPECT_EQ(mi->frameCapacity, 4u + 0u + 8u);
    EXPECT_EQ(mi->codeLength, 1);
    // 0xb1 is the return instruction, the one byte of code this method has.
    EXPECT_EQ(QORmethodInfoCode(mi)[0], 0xb1);
    EXPECT_EQ(QORmethodCode(f)->codeFlags & QOR_CODE_STRICT, QOR_CODE_STRICT);
    // The code records lie back to back in one block, in method order.
    QORMethodBlock* init = method(cb, "<init>", "()V");
    ASSERT_NE(init, nullptr);
    // addInit came before run, so the record of run must start exactly where that of the
    // constructor ends.
    EXPECT_EQ((uint8_t*)QORmethodCode(run), (uint8_t*)QORmethodCode(init) + QORmethodInfoSize(5, 0));
}

// A method with code starts at the compile threshold (climit), not at the
// charge per call (icost), which would have it compiled on its first call.
TEST_F(Create, MethodsWithCodeStartAtTheCompileThreshold) {
    ClassWriter w("t/Costs", "java/lang/Object");
    addInit(w, "java/lang/Object");
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "f", "()V", ret(), 0, 0);
    // These are process-wide settings, so the old values are kept and put back straight after
    // create. A failing assertion leaves the test early; restoring before the first one keeps the
    // changed values out of later tests.
    int32_t savedIcost = QORglobals.jit.icost, savedClimit = QORglobals.jit.climit;
    QORglobals.jit.icost = 20;
    // The two settings differ, so a cost of 4321 can come only from climit and not from icost.
    QORglobals.jit.climit = 4321;
    QORClassBlock* cb = create(w.bytes(), "t/Costs");
    QORglobals.jit.icost = savedIcost;
    QORglobals.jit.climit = savedClimit;
    ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
    QORMethodBlock* init = method(cb, "<init>", "()V");
    QORMethodBlock* f = method(cb, "f", "()V");
    ASSERT_TRUE(init && f);
    EXPECT_EQ(init->invokeCost, 4321);
    EXPECT_EQ(f->invokeCost, 4321);
}

TEST_F(Create, TheConstantPoolHoldsIdsValuesAndInternedStrings) {
    ClassWriter w("t/Pool", "java/lang/Object");
    // The indices ClassWriter returns are used below to index the run-time pool, which keeps the
    // numbering of the class file. Here i is 5, l is 6 with 7 as its second slot, s is 9, c is 11,
    // fr is 15 and mr is 19.
    uint16_t i = w.integer(-7);
    uint16_t l = w.longValue(0x123456789LL);
    uint16_t s = w.string("hello pool");
    uint16_t c = w.classRef("t/Other");
    uint16_t fr = w.fieldRef("t/Other", "x", "I");
    uint16_t mr = w.methodRef("t/Other", "m", "()V");
    QORClassBlock* cb = create(w.bytes(), "t/Pool");
    ASSERT_NE(cb, nullptr) << raised.message;
    QORConstantPool* cp = cb->constantPool;
    QORWord* e = QORcpEntryWords(cp);
    // Integers, longs and strings are marked resolved by creation itself. The class and member
    // references further down carry no such mark yet.
    EXPECT_EQ(QORcpEntryTypes(cp)[i], QOR_CP_INTEGER | QOR_CP_RESOLVED);
    // The cast through uint32_t keeps the low 32 bits, so the comparison holds whatever the upper
    // part of a wider word contains.
    EXPECT_EQ((int32_t)(uint32_t)e[i], -7);
    EXPECT_EQ(QORcpEntryTypes(cp)[l], QOR_CP_LONG | QOR_CP_RESOLVED);
    EXPECT_EQ(QORslotGetLong(&e[l]), 0x123456789LL) << "two slots, as every 64-bit Java value";
    EXPECT_EQ(QORcpEntryTypes(cp)[l + 1], QOR_CP_SECOND_WORD | QOR_CP_RESOLVED);
    EXPECT_EQ(QORcpEntryTypes(cp)[s], QOR_CP_STRING | QOR_CP_RESOLVED);
    EXPECT_NE(e[s], 0u);
    EXPECT_EQ(QORcpEntryTypes(cp)[c], QOR_CP_CLASS);
    // An unresolved class entry holds a type id instead of a pointer. The 7 is the length of
    // "t/Other".
    EXPECT_EQ((int32_t)e[c], QORtypeidLookupClassID(ee, "t/Other", 7));
    EXPECT_EQ(QORcpEntryTypes(cp)[fr], QOR_CP_FIELDREF);
    // A member reference packs two values into its word; the index of its name-and-type entry sits
    // above the low 16 bits.
    unsigned frNat = (unsigned)(e[fr] >> 16);
    unsigned mrNat = (unsigned)(e[mr] >> 16);
    // The class file has one tag for both kinds of name-and-type. The run-time pool tells them
    // apart, because field ids and method ids are looked up separately.
    EXPECT_EQ(QORcpEntryTypes(cp)[frNat], QOR_CP_FIELD_NAME_AND_TYPE);
    EXPECT_EQ((int32_t)e[frNat], QORtypeidLookupFieldID(ee, "x", "I"));
    EXPECT_EQ(QORcpEntryTypes(cp)[mrNat], QOR_CP_METHOD_NAME_AND_TYPE);
    EXPECT_EQ((int32_t)e[mrNat], QORtypeidLookupMethodID(ee, "m", "()V"));
    // The run-time pool ends behind the last entry that is not text.
    EXPECT_EQ(cb->constantPoolCount, (unsigned)mr + 1);
}

TEST_F(Create, TwoHundredFiftySevenMethodsStartASecondRun) {
    // The two counts lie on either side of the run boundary: 256 methods just fill the first run,
    // and the 257th opens another.
    for (unsigned count : {256u, 257u}) {
        SCOPED_TRACE(count);
        std::string name = "t/Runs" + std::to_string(count);
        ClassWriter w(name, "java/lang/Object");
        for (unsigned k = 0; k < count; k++)
            w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m" + std::to_string(k), "()V", ret(), 0, 0);
        QORClassBlock* cb = create(w.bytes(), name.c_str());
        ASSERT_NE(cb, nullptr) << raised.message;
        ASSERT_EQ(cb->methodCount, count);
        QORMethodBlock* last = QORclassMethodAt(cb, count - 1);
        EXPECT_EQ(QORmethodGetClassBlock(last), cb);
        // The index counts within the run: 255 for the last of 256 methods, but 0 for the last of
        // 257.
        EXPECT_EQ(last->runIndex, (count - 1) % 256);
        if (count == 257) {
            // A run starts with one word that holds the class block, and its methods follow. The
            // only method of the second run thus lies one word behind the end of the first run.
            EXPECT_EQ((uint8_t*)last - sizeof(QORWord), (uint8_t*)cb->methods + QORmethodRunBytes);
            EXPECT_EQ(*(QORWord*)((uint8_t*)cb->methods + QORmethodRunBytes), (QORWord)cb);
        }
        EXPECT_EQ(methodName(last), "m" + std::to_string(count - 1));
    }
}

TEST_F(Create, CheckedExceptionsAndInnerClassesAreKept) {
    ClassWriter w("t/Outer", "java/lang/Object");
    // ClassWriter reacts to this very name by writing an Exceptions attribute with no entries;
    // under another name the attribute would be missing and the case untested.
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "emptyThrows", "()V", ret(), 0, 0);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "two", "()V", ret(), 0, 0,
                {"java/io/IOException", "java/lang/InterruptedException"});
    w.addInnerClass("t/Outer$In", "t/Outer", "In", ClassWriter::PRIVATE | ClassWriter::STATIC);
    // Both names are empty, so ClassWriter writes 0 for the outer class and the simple name.
    w.addInnerClass("t/Outer$1", "", "", ClassWriter::INTERFACE);
    QORClassBlock* cb = create(w.bytes(), "t/Outer");
    ASSERT_NE(cb, nullptr) << raised.message;
    QORMethodBlock* empty = method(cb, "emptyThrows", "()V");
    QORMethodBlock* two = method(cb, "two", "()V");
    ASSERT_TRUE(empty && two);
    EXPECT_EQ(empty->checkedExceptionsIndex, 0) << "an empty Exceptions attribute lists nothing";
    ASSERT_NE(cb->checkedExceptions, nullptr);
    // Slot 0 holds a count of zero, so index 0 can serve each method that declares no exceptions.
    EXPECT_EQ(cb->checkedExceptions[0], 0);
    uint16_t k = two->checkedExceptionsIndex;
    ASSERT_NE(k, 0);
    // The method's index leads to a count, and the pool indices of the exception classes follow
    // it; k + 1 is therefore the first class listed.
    EXPECT_EQ(cb->checkedExceptions[k], 2);
    QORWord* e = QORcpEntryWords(cb->constantPool);
    EXPECT_EQ((int32_t)e[cb->checkedExceptions[k + 1]], QORtypeidLookupClassID(ee, "java/io/IOException", 19));
    ASSERT_NE(cb->innerClasses, nullptr);
    ASSERT_EQ(cb->innerClasses->count, 2u);
    EXPECT_EQ(cb->innerClasses->entries[0].accessFlags, ClassWriter::PRIVATE | ClassWriter::STATIC);
    EXPECT_EQ(cb->innerClasses->entries[1].outerIndex, 0);
    // Creation adds ABSTRACT to an inner interface that lacks it: 0x0200 in the file becomes
    // 0x0600 in the record.
    EXPECT_EQ(cb->innerClasses->entries[1].accessFlags, ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
}

TEST_F(Create, AStaticInitialiserGetsItsOwnRecordAndFlags) {
    ClassWriter w("t/Clinit", "java/lang/Object");
    w.addMethod(ClassWriter::PUBLIC, "plain", "()V", ret(), 0, 1);
    // PUBLIC and FINAL are given on purpose of the check below: creation has to drop them and keep
    // the static bit alone.
    w.addMethod(ClassWriter::STATIC | ClassWriter::PUBLIC | ClassWriter::FINAL, "<clinit>", "()V", ret(), 0, 0);
    QORClassBlock* cb = create(w.bytes(), "t/Clinit");
    ASSERT_NE(cb, nullptr) << raised.message;
    EXPECT_TRUE(cb->stateFlags & QOR_CLASS_STATE_NEEDS_INIT);
    QORMethodBlock* clinit = method(cb, "<clinit>", "()V");
    QORMethodBlock* plain = method(cb, "plain", "()V");
    ASSERT_TRUE(clinit && plain);
    EXPECT_EQ(QORmethodAccess(clinit), QOR_METHOD_ACC_STATIC) << "exactly static";
    EXPECT_NE(QORmethodCode(clinit), nullptr);
    // Both methods have the same code bytes, yet the records must not be shared.
    EXPECT_NE(QORmethodCode(clinit), QORmethodCode(plain));
}

TEST_F(Create, OwnInstanceWordsAboveTheLimitFail) {
    // The largest accepted size and the one just above it. Each int field takes one word, so the
    // number of fields equals the number of words.
    for (unsigned words : {16381u, 16382u}) {
        SCOPED_TRACE(words);
        std::string name = "t/Big" + std::to_string(words);
        ClassWriter w(name, "java/lang/Object");
        for (unsigned k = 0; k < words; k++)
            w.addField(ClassWriter::PUBLIC, "f" + std::to_string(k), "I");
        // A message left by an earlier round would otherwise be taken for the result of this one.
        raised = LoaderRaised();
        QORClassBlock* cb = create(w.bytes(), name.c_str());
        if (words == 16381) {
            ASSERT_NE(cb, nullptr) << raised.message;
            EXPECT_EQ(cb->instanceSize, 16381);
        } else {
            EXPECT_EQ(cb, nullptr);
            EXPECT_EQ(raised.className, "java/lang/InternalError");
            EXPECT_EQ(raised.message, "Exceeding the 64KB object size limit loading class \"" + name + "\"");
            // A pending exception would carry over into whatever uses ee next.
            QORexceptionClear(ee);
        }
    }
}

TEST_F(Create, CheckerFailuresRaiseTheirClasses) {
    ClassWriter good("t/Named", "java/lang/Object");
    std::vector<uint8_t> bytes = good.bytes();
    std::vector<uint8_t> badMagic = bytes;
    // This breaks the first byte of the magic number 0xCAFEBABE.
    badMagic[0] = 0;
    std::vector<uint8_t> newVersion = bytes;
    // Bytes 4 and 5 are the minor version, 6 and 7 the major one, high byte first. Changing byte 7
    // turns major version 49 into 99.
    newVersion[7] = 99;
    struct Case {
        const std::vector<uint8_t>* bytes;
        const char* name;
        const char* exception;
    } cases[] = {
        {&badMagic, "t/Named", "java/lang/ClassFormatError"},
        {&newVersion, "t/Named", "java/lang/UnsupportedClassVersionError"},
        {&bytes, "t/Other", "java/lang/NoClassDefFoundError"},
    };
    uint32_t before = QORclassTableLiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exception);
        raised = LoaderRaised();
        EXPECT_EQ(create(*c.bytes, c.name), nullptr);
        EXPECT_TRUE(QORexceptionIsPending(ee));
        EXPECT_EQ(raised.className, c.exception);
        EXPECT_FALSE(raised.message.empty());
        QORexceptionClear(ee);
    }
    // None of the three failures may leave an entry behind in the class table.
    EXPECT_EQ(QORclassTableLiveCount(), before);
    // Ten bytes of header and the ten of the entry for "t/Named" make 20, so the data stops after
    // pool entry 1 although the count announces four.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 20);
    raised = LoaderRaised();
    EXPECT_EQ(create(truncated, "t/Named"), nullptr);
    EXPECT_EQ(raised.className, "java/lang/ClassFormatError");
    QORexceptionClear(ee);
}

TEST_F(Create, AFailedCreationGivesBackEveryTypeId) {
    // The class name and a member type are new ids that only this class uses.
    ClassWriter w("t/Lost", "java/lang/Object");
    w.addField(ClassWriter::PUBLIC, "only", "Lt/OnlyHere;");
    // With the reference above, these ints make 16383 instance words, more than the 16381 that
    // creation accepts. The failure thus comes from the size of a class whose names and types are
    // otherwise in order.
    for (unsigned k = 0; k < 16382; k++)
        w.addField(ClassWriter::PUBLIC, "g" + std::to_string(k), "I");
    EXPECT_EQ(create(w.bytes(), "t/Lost"), nullptr);
    QORexceptionClear(ee);
    // The lookups report -1 for an id that does not exist, so leftovers of the failed class would
    // show up here. The numbers are the lengths of the names.
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/Lost", 6), -1);
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/OnlyHere", 10), -1);
    EXPECT_EQ(QORtypeidLookupFieldID(ee, "g100", "I"), -1);
}

TEST_F(Create, DefiningAClassTwiceInOneLoaderIsALinkageError) {
    ClassWriter w("t/Twice", "java/lang/Object");
    QORClassBlock* first = define(w, "t/Twice");
    ASSERT_NE(first, nullptr);
    // A second block for the same name can be created, since creation doesn't consult the loader
    // cache; the clash appears when the block is added there.
    QORClassBlock* second = create(w.bytes(), "t/Twice");
    ASSERT_NE(second, nullptr);
    raised = LoaderRaised();
    EXPECT_EQ(QORloaderCacheAddKey(ee, second, nullptr), 0);
    EXPECT_EQ(raised.className, "java/lang/LinkageError");
    // The message has the class name with dots, unlike the size-limit message, which keeps the
    // slashes.
    EXPECT_EQ(raised.message, "trying to redefine class t.Twice (bad class loader?)");
    QORexceptionClear(ee);
    // The refused block must not have replaced the first one, which is still found under the
    // shared type id.
    EXPECT_EQ(QORclassLookupLoaded(ee, first->classTypeID, nullptr), first);
}

} // namespace
