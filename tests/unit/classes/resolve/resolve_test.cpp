// Constant-pool resolution of class, field and method entries.
#include "resolve_fixture.h"

// Builds a small class hierarchy and a constant pool by hand, resolves entries of that pool on
// behalf of p/User, and checks either the type byte and word an entry ends with or the exception
// raised. SetUp makes the classes and enters them in the loader cache, where resolution looks them
// up. A pool test then adds its entries to pool, calls finish() to hang the built pool on user,
// and resolves by index afterwards. The last three tests leave the pool aside and check how the
// loader cache and the loader constraints keep classes of one name consistent.
class CpResolveTest : public ResolveTest {
protected:
    QORClassBlock* base = nullptr;   // p/Base: fields and methods
    QORClassBlock* sub = nullptr;    // p/Sub extends p/Base implements p/Ifc
    QORClassBlock* ifc = nullptr;    // p/Ifc (with a constant and a method)
    QORClassBlock* superIfc = nullptr; // p/SuperIfc, superinterface of p/Ifc
    QORClassBlock* hidden = nullptr; // q/Hidden: package-private class of another package
    QORClassBlock* user = nullptr;   // p/User: the class whose pool is resolved
    TestPool pool;

    void SetUp() override {
        ResolveTest::SetUp();
        QORglobals.verificationLevel = QOR_VERIFY_ALL; // no trusted fallback
        cache(object);
        superIfc = makeClass("p/SuperIfc", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
        setFields(superIfc, {{"DEEP", "I", QOR_METHOD_VIS_PUBLIC | (unsigned)QOR_FIELD_ACC_STATIC | (unsigned)QOR_FIELD_ACC_FINAL}});
        ifc = makeClass("p/Ifc", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
        setMethods(ifc, {{"act", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_ABSTRACT}});
        // The second argument lists the direct superinterfaces, the third the whole set, which for
        // an interface includes itself.
        setInterfaces(ifc, {superIfc}, {superIfc, ifc});
        base = makeClass("p/Base", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER, 2);
        // Tests address members by position: value is field 0, and among the methods below work is
        // 1, after the constructor. The private members are there to be found and then refused to
        // p/User.
        setFields(base, {{"value", "I", QOR_METHOD_VIS_PUBLIC}, {"secret", "I", QOR_METHOD_VIS_PRIVATE}});
        setMethods(base, {{"<init>", "()V", QOR_METHOD_VIS_PUBLIC}, {"work", "()V", QOR_METHOD_VIS_PUBLIC},
                          {"inner", "()V", QOR_METHOD_VIS_PRIVATE}});
        // p/Sub gets no fields or methods of its own, so whatever resolves through it was found in
        // p/Base or in an interface.
        sub = makeClass("p/Sub", base, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER, 2);
        setInterfaces(sub, {ifc}, {ifc, superIfc});
        // Flags of 0 leave out public, and package q differs from p, so p/User has no access.
        hidden = makeClass("q/Hidden", object, 0);
        user = makeClass("p/User", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
        for (QORClassBlock* c : {superIfc, ifc, base, sub, hidden, user}) cache(c);
    }

    // An unresolved class entry holds a type ID, not a pointer. The cloned ID has the same value
    // as the class's own, which the first test relies on when it compares them.
    unsigned classEntry(QORClassBlock* cb) {
        return pool.add(QOR_CP_CLASS, (QORWord)QORtypeidCloneClassID(ee(), (QORClassTypeID)cb->classTypeID));
    }
    unsigned unknownClassEntry(const char* name) { return pool.add(QOR_CP_CLASS, classID(name)); }
    // Packs the class entry's index into the low 16 bits and the name-and-type index into the high
    // 16: class 1 with name-and-type 2 gives 0x20001. The name-and-type entry is added first, so
    // the index returned is that of the member entry itself.
    unsigned memberEntry(uint8_t tag, unsigned cls, uint32_t memberID) {
        unsigned nat = pool.add(QOR_CP_NAME_AND_TYPE, memberID);
        return pool.add(tag, (QORWord)(cls | (nat << 16)));
    }
    // Call it after the last add: the count is taken from the words present at this point, and
    // user receives it together with the built pool.
    QORConstantPool* finish() {
        QORConstantPool* cp = pool.build(this);
        user->constantPool = cp;
        user->constantPoolCount = (uint16_t)pool.words.size();
        return cp;
    }
    uint8_t typeOf(QORConstantPool* cp, unsigned i) { return QORcpEntryTypes(cp)[i]; }
    QORWord wordOf(QORConstantPool* cp, unsigned i) { return QORcpEntryWords(cp)[i]; }
};

TEST_F(CpResolveTest, ClassEntryResolvesOnceAndSecondCallDoesNothing) {
    unsigned k = classEntry(sub);
    QORConstantPool* cp = finish();
    int32_t out = 0;
    EXPECT_EQ(QORcpIsResolved(0, user, cp, k, &out), 0);
    EXPECT_EQ(out, (int32_t)sub->classTypeID);
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, k), 1);
    EXPECT_EQ(typeOf(cp, k), 0x93);
    // Resolution replaces the type ID in the word with the class block pointer; the type byte
    // changes along with it and tells a reader which of the two the word holds.
    EXPECT_EQ(wordOf(cp, k), (QORWord)sub);
    // An arbitrary marker, so that a write through out would show.
    out = 12345;
    EXPECT_EQ(QORcpIsResolved(0, user, cp, k, &out), 1);
    EXPECT_EQ(out, 12345);  // a resolved class entry leaves it alone
    // The second resolution finds the entry resolved and looks nothing up,
    // even once the class is gone from the cache.
    QORloaderCacheDestroy(ee());
    // The cache starts again without p/Sub, so a fresh lookup could not find the class there.
    ASSERT_EQ(QORloaderCacheInit(), 1);
    EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, k), 1);
    EXPECT_EQ(raised.count, 0);
}

// p/Sub declares no fields, so value has to come from its superclass p/Base, and DEEP from
// p/SuperIfc, which p/Sub reaches through p/Ifc.
TEST_F(CpResolveTest, FieldReferencesResolveThroughSuperclassesAndInterfaces) {
    unsigned ks = classEntry(sub);
    unsigned f1 = memberEntry(QOR_CP_FIELDREF, ks, fieldID("value", "I"));
    unsigned f2 = memberEntry(QOR_CP_FIELDREF, ks, fieldID("DEEP", "I"));
    QORConstantPool* cp = finish();
    int32_t out = 0;
    // For an unresolved member, out receives the field ID from the name-and-type entry, not the ID
    // of the class.
    EXPECT_EQ(QORcpIsResolved(0, user, cp, f1, &out), 0);
    EXPECT_EQ((uint32_t)out, fieldID("value", "I"));
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, f1), 1);
    EXPECT_EQ(typeOf(cp, f1), 0x94);
    // The word points at the field block in the declaring class, p/Base, although the reference
    // names p/Sub.
    EXPECT_EQ(wordOf(cp, f1), (QORWord)QORclassFieldAt(base, 0));
    EXPECT_EQ(typeOf(cp, ks), 0x93);  // its class entry came along
    EXPECT_EQ(QORcpIsResolved(0, user, cp, f1, &out), 1);
    // A resolved member entry sets out to -1, unlike a resolved class entry, which leaves it
    // untouched.
    EXPECT_EQ(out, -1);
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, f2), 1) << raised.message;
    EXPECT_EQ(wordOf(cp, f2), (QORWord)QORclassFieldAt(superIfc, 0));
    EXPECT_EQ(QORcpFindFieldInSuperInterfaces(ee(), sub, fieldID("DEEP", "I")), QORclassFieldAt(superIfc, 0));
    // value is declared in a superclass, which a search of the interfaces does not reach.
    EXPECT_EQ(QORcpFindFieldInSuperInterfaces(ee(), sub, fieldID("value", "I")), nullptr);
}

TEST_F(CpResolveTest, FailureKindsWithTheirMessages) {
    unsigned ks = classEntry(sub);
    unsigned kb = classEntry(base);
    unsigned ki = classEntry(ifc);
    unsigned kh = classEntry(hidden);
    // The initialisers add entries to the pool, so the table must be filled before finish(). A
    // missing member is reported against the class named in the reference (p.Sub), a forbidden one
    // against the class that declares it (p.Base). <init> exists in p/Base but is not inherited by
    // p/Sub. The two IncompatibleClassChangeError rows use a class method reference on an
    // interface and the reverse. In the last row, access to q/Hidden fails before the absent field
    // x can matter.
    struct Row { unsigned entry; unsigned kind; const char* message; } rows[] = {
        {memberEntry(QOR_CP_FIELDREF, ks, fieldID("missing", "J")), QOR_EXC_NoSuchFieldError, "p.Sub: field missing:J not found"},
        {memberEntry(QOR_CP_FIELDREF, ks, fieldID("secret", "I")), QOR_EXC_IllegalAccessError, "try to access field p.Base.secret:I from class p.User"},
        {memberEntry(QOR_CP_METHODREF, ks, methodID("absent", "(I)V")), QOR_EXC_NoSuchMethodError, "p.Sub: method absent(I)V not found"},
        {memberEntry(QOR_CP_METHODREF, ks, methodID("<init>", "()V")), QOR_EXC_NoSuchMethodError, "p.Sub: method <init>()V not found"},
        {memberEntry(QOR_CP_METHODREF, kb, methodID("inner", "()V")), QOR_EXC_IllegalAccessError, "try to access method p.Base.inner()V from class p.User"},
        {memberEntry(QOR_CP_METHODREF, ki, methodID("act", "()V")), QOR_EXC_IncompatibleClassChangeError, "p.Ifc"},
        {memberEntry(QOR_CP_INTERFACE_METHODREF, kb, methodID("work", "()V")), QOR_EXC_IncompatibleClassChangeError, "p.Base"},
        {memberEntry(QOR_CP_INTERFACE_METHODREF, ki, methodID("gone", "()V")), QOR_EXC_NoSuchMethodError, "p.Ifc: method gone()V not found"},
        {kh, QOR_EXC_IllegalAccessError, "try to access class q.Hidden from class p.User"},
        {memberEntry(QOR_CP_FIELDREF, kh, fieldID("x", "I")), QOR_EXC_IllegalAccessError, "try to access class q.Hidden from class p.User"},
    };
    QORConstantPool* cp = finish();
    for (const Row& r : rows) {
        uint8_t before = typeOf(cp, r.entry);
        EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, r.entry), 0) << r.message;
        EXPECT_TRUE(pendingIs(r.kind)) << r.message;
        EXPECT_EQ(raised.message, r.message);
        EXPECT_EQ(typeOf(cp, r.entry), before) << "a failed entry stays unresolved";
        // Each row must start with nothing pending, or its checks could see the previous row's
        // exception.
        clearPending();
    }
}

TEST_F(CpResolveTest, MethodReferencesIncludingObjectMethodsOnInterfacesAndCloneOnArrays) {
    unsigned ks = classEntry(sub);
    unsigned ki = classEntry(ifc);
    unsigned m1 = memberEntry(QOR_CP_METHODREF, ks, methodID("work", "()V"));
    unsigned m2 = memberEntry(QOR_CP_INTERFACE_METHODREF, ki, methodID("hashCode", "()I"));
    unsigned m3 = memberEntry(QOR_CP_INTERFACE_METHODREF, ki, methodID("act", "()V"));
    QORClassBlock* arr = makeArray(1, QOR_BASIC_CLASS, sub, sub);
    arr->loaderCell = nullptr;
    cache(arr);
    unsigned ka = pool.add(QOR_CP_CLASS, (QORWord)QORtypeidCloneClassID(ee(), (QORClassTypeID)arr->classTypeID));
    unsigned m4 = memberEntry(QOR_CP_METHODREF, ka, methodID("clone", "()Ljava/lang/Object;"));
    QORConstantPool* cp = finish();
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, m1), 1);
    EXPECT_EQ(wordOf(cp, m1), (QORWord)QORclassMethodAt(base, 1));
    EXPECT_EQ(typeOf(cp, m1), 0x95);
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, m2), 1);
    // Neither p/Ifc nor its superinterface declares hashCode, so the search falls back to object,
    // whose method 0 it is.
    EXPECT_EQ(wordOf(cp, m2), (QORWord)QORclassMethodAt(object, 0));
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, m3), 1);
    EXPECT_EQ(wordOf(cp, m3), (QORWord)QORclassMethodAt(ifc, 0));
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, m4), 1);
    // The array class declares no clone itself; the entry gets method 1 of object.
    EXPECT_EQ(wordOf(cp, m4), (QORWord)QORclassMethodAt(object, 1));
}

TEST_F(CpResolveTest, MirandaMethodsAreFoundInTheMethodTable) {
    // p/Abstract implements p/Ifc without declaring act, the situation that calls for a miranda
    // method.
    QORClassBlock* abs = makeClass("p/Abstract", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_ABSTRACT);
    setInterfaces(abs, {ifc}, {ifc, superIfc});
    // The miranda run: a method block of the class, reachable only from the table.
    QORClassBlock holder{};
    QORWord* run = (QORWord*)alloc(QORmethodRunsSize(1) + sizeof(QORWord));
    QORclassInitMethodRuns(run, abs, 1);
    QORMethodBlock* miranda = (QORMethodBlock*)(run + 1);
    miranda->memberID = methodID("act", "()V");
    // The invoker kind sits in the bits from QOR_INVOKER_SHIFT up and shares this 16-bit field
    // with the access flags.
    miranda->invokerAndAccess = (uint16_t)((QOR_INVOKER_MIRANDA_ABSTRACT << QOR_INVOKER_SHIFT) | QOR_METHOD_VIS_PUBLIC);
    (void)holder;
    // Slots 0 and 1 hold object's methods and slot 2 the miranda. act was not given to the class
    // through setMethods, so a search of its declared methods would miss it.
    setMethodTableBlocks(abs, {QORclassMethodAt(object, 0), QORclassMethodAt(object, 1), miranda});
    cache(abs);
    unsigned m = memberEntry(QOR_CP_METHODREF, classEntry(abs), methodID("act", "()V"));
    QORConstantPool* cp = finish();
    ASSERT_EQ(QORcpResolveEntry(ee(), user, cp, m), 1);
    // The miranda is chosen over the abstract act that p/Ifc declares.
    EXPECT_EQ(wordOf(cp, m), (QORWord)miranda);
}

TEST_F(CpResolveTest, PoolWithoutTypeBytesAndEntriesNeedingNothing) {
    unsigned c = pool.add(QOR_CP_INTEGER | QOR_CP_RESOLVED, 42);
    QORConstantPool* cp = finish();
    EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, c), 1);
    QORWord image[4] = {0, 1, 2, 3};  // no type bytes: everything counts as resolved
    EXPECT_EQ(QORcpIsResolved(0, user, (QORConstantPool*)image, 2, nullptr), 1);
    EXPECT_EQ(QORcpResolveEntry(ee(), user, (QORConstantPool*)image, 2), 1);
}

TEST_F(CpResolveTest, UnloadableClassFailsClearlyAndIfLoadedSwallowsIt) {
    unsigned k = unknownClassEntry("p/NeverLoaded");
    unsigned f = memberEntry(QOR_CP_FIELDREF, k, fieldID("value", "I"));
    unsigned ks = classEntry(sub);
    unsigned g = memberEntry(QOR_CP_FIELDREF, ks, fieldID("value", "I"));
    QORConstantPool* cp = finish();
    EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, k), 0);
    EXPECT_TRUE(QORexceptionIsPending(ee()));
    EXPECT_EQ(raised.message, "p.NeverLoaded");
    clearPending();
    int32_t out = 0;
    // This variant returns 0 without leaving an exception, and still reports through out which
    // member was wanted.
    EXPECT_EQ(QORcpResolveEntryIfClassLoaded(ee(), user, cp, f, &out), 0);
    EXPECT_EQ((uint32_t)out, fieldID("value", "I"));
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    // Eager resolution resolves what is loaded and leaves the rest alone.
    QORcpResolveLoadedEntries(ee(), user);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    EXPECT_EQ(typeOf(cp, k), QOR_CP_CLASS);
    EXPECT_EQ(typeOf(cp, f), QOR_CP_FIELDREF);
    // g and its class entry ks are now resolved, while k and f, which depend on the class that
    // cannot be loaded, keep their original tags.
    EXPECT_EQ(typeOf(cp, g), 0x94);
    EXPECT_EQ(typeOf(cp, ks), 0x93);
}

TEST_F(CpResolveTest, UnlinkedClassIsNotSearched) {
    QORClassBlock* raw = makeClass("p/Raw", object, QOR_CLASS_ACC_PUBLIC);
    // Clears the linked bit alone and keeps the other state flags.
    raw->stateFlags &= (uint8_t)~QOR_CLASS_STATE_LINKED;
    cache(raw);
    unsigned kr = classEntry(raw);
    // p/Raw has no field named value, yet the failure below is not a NoSuchFieldError, because
    // linking comes before the search.
    unsigned f = memberEntry(QOR_CP_FIELDREF, kr, fieldID("value", "I"));
    QORConstantPool* cp = finish();
    EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, kr), 1);  // a class entry does not link
    EXPECT_EQ(QORcpResolveEntry(ee(), user, cp, f), 0);
    // The member's class is linked first; in this harness linking stops at
    // the lookup of java.lang.Throwable, which only the image would answer.
    EXPECT_EQ(raised.message, "java.lang.Throwable");
    clearPending();
    EXPECT_EQ(QORcpResolveEntryIfClassLoaded(ee(), user, cp, f, nullptr), 0);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}

TEST_F(CpResolveTest, LoaderConstraintsAcrossLoaders) {
    // The same name in two loaders: a constraint records that they must agree.
    QORClassBlock* a1 = makeClass("p/Shared", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* a2 = makeClass("p/Shared", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader2);
    // The ID stands for the name, so the one taken from a1 serves for a2 as well.
    uint32_t id = a1->classTypeID;
    EXPECT_EQ(QORloaderConstraintAddForType(ee(), id, &userLoader1, &userLoader1), 1);
    EXPECT_EQ(QORloaderConstraintAddForType(ee(), 3, &userLoader1, &userLoader2), 1);  // primitive
    // Neither class is cached yet, so the constraint is recorded without a class; the first one
    // entered below settles which class both loaders must use.
    ASSERT_EQ(QORloaderConstraintAdd(ee(), id, &userLoader1, &userLoader2), 1);
    ASSERT_EQ(QORloaderCacheAddKey(ee(), a1, &userLoader1), 1);
    EXPECT_EQ(QORloaderCacheAddKey(ee(), a1, &userLoader1), 1);  // again: nothing to do
    // a2 has the same name but is a different class block from a1, so loader 2 may not take it.
    EXPECT_EQ(QORloaderCacheAddKey(ee(), a2, &userLoader2), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_LinkageError));
    EXPECT_EQ(raised.message, "Class p.Shared violates loader constraints");
    clearPending();
    // The same class in the other loader is fine.
    EXPECT_EQ(QORloaderCacheAddKey(ee(), a1, &userLoader2), 1);
    // A second, different class in one loader is a redefinition.
    QORClassBlock* again = makeClass("p/Sub", object, QOR_CLASS_ACC_PUBLIC);
    // SetUp already cached a p/Sub, so a second block of that name is refused without any
    // constraint being involved.
    EXPECT_EQ(QORloaderCacheAddKey(ee(), again, nullptr), 0);
    EXPECT_EQ(raised.message, "trying to redefine class p.Sub (bad class loader?)");
    clearPending();
    // Loaders that already disagree cannot be constrained.
    QORClassBlock* b1 = makeClass("p/Two", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* b2 = makeClass("p/Two", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader2);
    ASSERT_EQ(QORloaderCacheAddKey(ee(), b1, &userLoader1), 1);
    // Without a constraint, two loaders may each hold their own p/Two. The conflict surfaces when
    // the constraint is added afterwards.
    ASSERT_EQ(QORloaderCacheAddKey(ee(), b2, &userLoader2), 1);
    EXPECT_EQ(QORloaderConstraintAdd(ee(), b1->classTypeID, &userLoader1, &userLoader2), 0);
    EXPECT_EQ(raised.message, "Class p.Two violates loader constraints");
    clearPending();
}

TEST_F(CpResolveTest, ConstraintsMergeAcrossLoaders) {
    // Offsets 8, 16 and 24 give the extra cells distinct references, so they act as three more
    // loaders.
    QORObjectCell l3{(QORWord)fakeLoaderObjects[1] + 8};
    QORObjectCell l4{(QORWord)fakeLoaderObjects[1] + 16};
    QORObjectCell l5{(QORWord)fakeLoaderObjects[1] + 24};
    QORClassBlock* m1 = makeClass("p/Merge", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* m4 = makeClass("p/Merge", object, QOR_CLASS_ACC_PUBLIC, 0, &l4);
    // By loader number, the groups grow from {1,2} to {1,2} and {3,4}, then to {1,2} and {3,4,5}.
    // The constraint between 2 and 3 joins them into {1,2,3,4,5}.
    ASSERT_EQ(QORloaderConstraintAdd(ee(), m1->classTypeID, &userLoader1, &userLoader2), 1);
    ASSERT_EQ(QORloaderConstraintAdd(ee(), m1->classTypeID, &l3, &l4), 1);
    ASSERT_EQ(QORloaderConstraintAdd(ee(), m1->classTypeID, &l4, &l5), 1);
    ASSERT_EQ(QORloaderConstraintAdd(ee(), m1->classTypeID, &userLoader2, &l3), 1);  // merges both
    ASSERT_EQ(QORloaderCacheAddKey(ee(), m1, &userLoader1), 1);
    // Loader 4 was not paired with loader 1 directly; the refusal shows that the merged group
    // carries m1 as its class.
    EXPECT_EQ(QORloaderCacheAddKey(ee(), m4, &l4), 0);
    EXPECT_EQ(raised.message, "Class p.Merge violates loader constraints");
    clearPending();
    EXPECT_EQ(QORloaderCacheAddKey(ee(), m1, &l5), 1);
}

TEST_F(CpResolveTest, ConstraintsExtendToAThirdLoader) {
    QORObjectCell l3{(QORWord)fakeLoaderObjects[1] + 8};
    QORClassBlock* c1 = makeClass("p/Tri", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* c3 = makeClass("p/Tri", object, QOR_CLASS_ACC_PUBLIC, 0, &l3);
    uint32_t id = c1->classTypeID;
    ASSERT_EQ(QORloaderConstraintAdd(ee(), id, &userLoader1, &userLoader2), 1);
    // Loader 2 is already in the group {1,2}, so this extends it to {1,2,3}.
    ASSERT_EQ(QORloaderConstraintAdd(ee(), id, &userLoader2, &l3), 1);
    ASSERT_EQ(QORloaderCacheAddKey(ee(), c1, &userLoader1), 1);
    EXPECT_EQ(QORloaderCacheAddKey(ee(), c3, &l3), 0);  // l3 is bound to l1 through l2
    clearPending();
}
