// Subtype, assignability, access and link-time member checks.
#include "resolve_fixture.h"

// Checks the questions the resolver asks about pairs of classes: whether one can be assigned to
// another, whether a class or member may be reached from elsewhere, and whether a resolved member
// still fits the instruction that uses it. Classes are built directly as blocks on top of the
// fixture's root class and interfaces, so flags, loaders, domains and interface tables can be set
// or altered per case. The plain queries answer 0 or 1, while the link-time checks also leave an
// exception pending, which has to be cleared before the next case.
class AccessTest : public ResolveTest {
protected:
    // Final and Serializable but not Cloneable, which gives the assignability rows both a yes and
    // a no for an interface target.
    QORClassBlock* str = nullptr;
    void SetUp() override {
        // The base must run first: it provides the root class and the interface used in the next
        // two lines.
        ResolveTest::SetUp();
        str = makeClass("java/lang/String", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL);
        setInterfaces(str, {serializable});
    }
};

// Array rules work one dimension at a time: reference components are compared by the same
// assignability question, while primitive components must be identical.
TEST_F(AccessTest, ArrayAssignability) {
    QORClassBlock* intArr = makeArray(1, QOR_BASIC_INT, nullptr, nullptr);
    QORClassBlock* longArr = makeArray(1, QOR_BASIC_LONG, nullptr, nullptr);
    // The last argument is the component, one dimension down, and the one before it the innermost
    // element class, null for primitives. So int[][] has int[] as its component, which is itself
    // an object type.
    QORClassBlock* intArr2 = makeArray(2, QOR_BASIC_INT, nullptr, intArr);
    QORClassBlock* objArr = makeArray(1, QOR_BASIC_CLASS, object, object);
    QORClassBlock* objArr2 = makeArray(2, QOR_BASIC_CLASS, object, objArr);
    QORClassBlock* cloneArr = makeArray(1, QOR_BASIC_CLASS, cloneable, cloneable);
    QORClassBlock* serArr = makeArray(1, QOR_BASIC_CLASS, serializable, serializable);
    QORClassBlock* strArr = makeArray(1, QOR_BASIC_CLASS, str, str);
    QORClassBlock* strArr2 = makeArray(2, QOR_BASIC_CLASS, str, strArr);
    // int[][] goes to Object[] because its component int[] is an Object, but int[] does not,
    // because its component is a primitive. String[][] to Object[][] takes two steps, String[] to
    // Object[] and then String to Object. An array also fits Object, Cloneable and Serializable
    // directly.
    struct Row { QORClassBlock* from; QORClassBlock* to; int expected; const char* what; } rows[] = {
        {intArr2, objArr, 1, "int[][] -> Object[]"},
        {intArr2, cloneArr, 1, "int[][] -> Cloneable[]"},
        {intArr2, serArr, 1, "int[][] -> Serializable[]"},
        {intArr2, strArr, 0, "int[][] -> String[]"},
        {intArr, longArr, 0, "int[] -> long[]"},
        {intArr, objArr, 0, "int[] -> Object[]"},
        {intArr, intArr, 1, "int[] -> int[]"},
        {strArr, objArr, 1, "String[] -> Object[]"},
        {strArr, serArr, 1, "String[] -> Serializable[]"},
        {objArr, strArr, 0, "Object[] -> String[]"},
        {strArr2, objArr, 1, "String[][] -> Object[]"},
        {strArr2, objArr2, 1, "String[][] -> Object[][]"},
        {objArr, objArr2, 0, "Object[] -> Object[][]"},
        {intArr, object, 1, "int[] -> Object"},
        {intArr, cloneable, 1, "int[] -> Cloneable"},
        {strArr2, serializable, 1, "String[][] -> Serializable"},
        {strArr, str, 0, "String[] -> String"},
        {str, object, 1, "String -> Object"},
        {str, serializable, 1, "String -> Serializable"},
        {str, cloneable, 0, "String -> Cloneable"},
        {object, str, 0, "Object -> String"},
    };
    // Every row runs even after a failure, and the label tells which pair was wrong.
    for (const Row& r : rows) EXPECT_EQ(QORclassIsAssignable(ee(), r.from, r.to), r.expected) << r.what;
}

// Null gives 1 here, as in a cast, unlike the Java instanceof operator, which is false for null.
TEST_F(AccessTest, NullIsInstanceOfEveryClassAndObjectsByTheirClass) {
    EXPECT_EQ(QORobjectIsInstanceOf(ee(), nullptr, str), 1);
    // An object reduced to its header: the class word and the sync word. It has no body, so the
    // query may use nothing but the header.
    alignas(8) QORWord fake[2] = {(QORWord)str, QOR_SYNC_NEW};
    EXPECT_EQ(QORobjectIsInstanceOf(ee(), (QORObjectHeader*)fake, serializable), 1);
    EXPECT_EQ(QORobjectIsInstanceOf(ee(), (QORObjectHeader*)fake, cloneable), 0);
}

// Asks the same question in both states, because a linked class has a complete interface table and
// an unlinked one has only what it declares.
TEST_F(AccessTest, ImplementsInterfaceLinkedAndUnlinked) {
    QORClassBlock* i1 = makeClass("p/I1", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
    QORClassBlock* i2 = makeClass("p/I2", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
    setInterfaces(i2, {i1});
    QORClassBlock* base = makeClass("p/B", object, QOR_CLASS_ACC_PUBLIC);
    // The second list is the full table of a linked class: the declared p/I2 and also p/I1, which
    // comes in through it.
    setInterfaces(base, {i2}, {i2, i1});
    QORClassBlock* sub = makeClass("p/C", base, QOR_CLASS_ACC_PUBLIC); // shares base's table
    EXPECT_EQ(QORimplementsInterface(ee(), sub, i1), 1);
    EXPECT_EQ(QORimplementsInterface(ee(), base, cloneable), 0);
    // Unlinked: the search walks the declared interfaces recursively.
    base->stateFlags &= (uint8_t)~QOR_CLASS_STATE_LINKED;
    sub->stateFlags &= (uint8_t)~QOR_CLASS_STATE_LINKED;
    // Cutting the count hides p/I1 from the table of p/B, which p/C shares. It can now be found
    // only by going from p/C to p/B, to p/I2 and on to p/I1.
    base->interfaceTable->count = 1; // only what the class declares
    // p/I2 is unlinked too, so the walk has to recurse into it as well.
    i2->stateFlags &= (uint8_t)~QOR_CLASS_STATE_LINKED;
    EXPECT_EQ(QORimplementsInterface(ee(), sub, i1), 1);
    EXPECT_EQ(QORimplementsInterface(ee(), sub, cloneable), 0);
    // A plain "no" must not leave an exception behind; the next test shows the 0 that does.
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    // Covers both relations with one call: p/I1 as an interface and p/B as a superclass. Swapping
    // the two classes gives 0.
    EXPECT_EQ(QORclassIsSubclassOrImplements(ee(), sub, i1), 1);
    EXPECT_EQ(QORclassIsSubclassOrImplements(ee(), sub, base), 1);
    EXPECT_EQ(QORclassIsSubclassOrImplements(ee(), base, sub), 0);
}

TEST_F(AccessTest, DeepUnlinkedInterfaceChainEndsInStackOverflow) {
    // A declared-interface cycle stands for a hierarchy deeper than any
    // stack: the search must stop at the stack check, not overflow.
    QORClassBlock* target = makeClass("p/Deep0", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE);
    QORClassBlock* x = makeClass("p/DeepX", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE);
    QORClassBlock* y = makeClass("p/DeepY", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE);
    // Unlinked flags force the recursive walk. A linked class would be answered from its table,
    // and the cycle would not be followed.
    for (QORClassBlock* c : {target, x, y}) c->stateFlags &= (uint8_t)~QOR_CLASS_STATE_LINKED;
    setInterfaces(x, {y});
    setInterfaces(y, {x});
    QORClassBlock* prev = x;
    // The result is 0 both for "not implemented" and for a search that was cut short. Only the
    // pending exception tells them apart, so callers have to check it.
    EXPECT_EQ(QORimplementsInterface(ee(), prev, target), 0);
    EXPECT_TRUE(QORexceptionIsPending(ee()));
    // The pending object is read as a raw pointer, which must not move during the comparison, so
    // the read sits between the GC-unsafe and GC-safe calls.
    QORcsBecomeGCUnsafe(ee());
    EXPECT_EQ(QORexceptionPendingObject(ee()), (QORObjectHeader*)coreFakeErrors().soeObject);
    QORcsBecomeGCSafe(ee());
    clearPending();
}

// The special super call needs all of these at once: the calling class has the SUPER flag, and the
// method belongs to a proper superclass and is neither private nor a constructor. Each case below
// breaks one condition.
TEST_F(AccessTest, SpecialSuperCall) {
    QORClassBlock* base = makeClass("p/SB", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
    // The order matters, because the checks pick methods by position: 0 is m, 1 is the private p
    // and 2 the constructor.
    setMethods(base, {{"m", "()V", QOR_METHOD_VIS_PUBLIC}, {"p", "()V", QOR_METHOD_VIS_PRIVATE},
                      {"<init>", "()V", QOR_METHOD_VIS_PUBLIC}});
    QORClassBlock* sub = makeClass("p/SS", base, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
    setMethods(sub, {{"m", "()V", QOR_METHOD_VIS_PUBLIC}});
    // Same superclass as p/SS but without the SUPER flag, so only the flag can explain the
    // different answer.
    QORClassBlock* noSuper = makeClass("p/SN", base, QOR_CLASS_ACC_PUBLIC);
    EXPECT_EQ(QORclassIsSpecialSuperCall(sub, QORclassMethodAt(base, 0)), 1);
    EXPECT_EQ(QORclassIsSpecialSuperCall(sub, QORclassMethodAt(base, 1)), 0);  // private
    EXPECT_EQ(QORclassIsSpecialSuperCall(sub, QORclassMethodAt(base, 2)), 0);  // constructor
    EXPECT_EQ(QORclassIsSpecialSuperCall(noSuper, QORclassMethodAt(base, 0)), 0);
    EXPECT_EQ(QORclassIsSpecialSuperCall(sub, QORclassMethodAt(sub, 0)), 0);   // own method
    // The root class has no superclass, so no method can count as one of its superclass's.
    EXPECT_EQ(QORclassIsSpecialSuperCall(object, QORclassMethodAt(object, 0)), 0);
}

// From p/A3 the walk passes the static m in p/A2 and the private one in p/A1 and stops at p/A0.
// Neither of those two can be overridden, so they must not end the search.
TEST_F(AccessTest, SuperclassMethodSkipsStaticAndPrivate) {
    QORClassBlock* a = makeClass("p/A0", object, QOR_CLASS_ACC_PUBLIC);
    setMethods(a, {{"m", "()V", QOR_METHOD_VIS_PUBLIC}});
    QORClassBlock* b = makeClass("p/A1", a, QOR_CLASS_ACC_PUBLIC);
    setMethods(b, {{"m", "()V", QOR_METHOD_VIS_PRIVATE}});
    QORClassBlock* c = makeClass("p/A2", b, QOR_CLASS_ACC_PUBLIC);
    setMethods(c, {{"m", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    QORClassBlock* d = makeClass("p/A3", c, QOR_CLASS_ACC_PUBLIC);
    EXPECT_EQ(QORclassFindSuperclassMethod(ee(), d, methodID("m", "()V")), QORclassMethodAt(a, 0));
    // The search starts above the given class, so the m declared by p/A0 itself is not returned.
    EXPECT_EQ(QORclassFindSuperclassMethod(ee(), a, methodID("m", "()V")), nullptr);
}

// A class that is not public can be reached only from its own package, and a package here means
// the name together with the loader. Two classes under q/ with different loaders are therefore
// strangers.
TEST_F(AccessTest, ClassAccessAcrossPackagesAndLoaders) {
    QORClassBlock* pub = makeClass("q/Pub", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* pkg = makeClass("q/Pkg", object, 0, 0, &userLoader1);
    QORClassBlock* samePkg = makeClass("q/Mate", object, 0, 0, &userLoader1);
    QORClassBlock* otherPkg = makeClass("r/Other", object, 0, 0, &userLoader1);
    QORClassBlock* otherLoader = makeClass("q/Mate2", object, 0, 0, &userLoader2);
    // Without a current class there is nothing to check against, and access is granted.
    EXPECT_EQ(QORclassIsClassAccessible(ee(), nullptr, pkg, 0), 1);
    EXPECT_EQ(QORclassIsClassAccessible(ee(), otherPkg, pub, 0), 1);
    EXPECT_EQ(QORclassIsClassAccessible(ee(), samePkg, pkg, 0), 1);
    EXPECT_EQ(QORclassIsClassAccessible(ee(), otherPkg, pkg, 0), 0);
    EXPECT_EQ(QORclassIsClassAccessible(ee(), otherLoader, pkg, 0), 0);  // same name, other loader
    // The trusted fallback is never granted to a class loader object's classes.
    EXPECT_EQ(QORclassIsClassAccessible(ee(), otherPkg, pkg, 1), 0);
}

// In every row the member is declared in a/Base; what varies is the class doing the access and the
// class of the instance it goes through.
TEST_F(AccessTest, MemberAccessRules) {
    QORClassBlock* base = makeClass("a/Base", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* sub = makeClass("b/Sub", base, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* subsub = makeClass("b/SubSub", sub, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* sibling = makeClass("c/Sibling", base, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* mate = makeClass("a/Mate", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    QORClassBlock* stranger = makeClass("d/Stranger", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    const unsigned PUB = QOR_METHOD_VIS_PUBLIC, PROT = QOR_METHOD_VIS_PROTECTED, PKG = QOR_METHOD_VIS_PACKAGE,
                   PRIV = QOR_METHOD_VIS_PRIVATE;
    // For protected members in another package, the instance class must be related to the current
    // class: the same, a subclass or a superclass. c/Sibling shares only a/Base with b/Sub and is
    // refused. The noProt argument does not widen access to it either.
    struct Row { QORClassBlock* cur; QORClassBlock* inst; unsigned access; int noProt; int expected; const char* what; } rows[] = {
        {sub, sub, PROT, 0, 1, "protected through own class"},
        {sub, subsub, PROT, 0, 1, "protected through a subclass"},
        {sub, base, PROT, 0, 1, "protected through the superclass instance"},
        {sub, sibling, PROT, 0, 0, "protected through a sibling"},
        {sub, sibling, PROT, 1, 0, "protected without the rule, other package"},
        {mate, mate, PROT, 0, 1, "protected in the same package"},
        {stranger, stranger, PROT, 0, 0, "protected from an unrelated package"},
        {stranger, stranger, PUB, 0, 1, "public"},
        {mate, mate, PKG, 0, 1, "package, same package"},
        {sub, sub, PKG, 0, 0, "package, subclass in another package"},
        {mate, mate, PRIV, 0, 0, "private, same package"},
        {base, base, PRIV, 0, 1, "private, own class"},
        {nullptr, nullptr, PRIV, 0, 1, "no current class"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(QORclassCheckMemberAccess(ee(), r.cur, r.inst, base, r.access, 0, r.noProt), r.expected) << r.what;
    // Takes no instance class, so being a subclass of a/Base is enough for protected access.
    EXPECT_EQ(QORclassIsMemberAccessibleFrom(ee(), sub, base, PROT, 0), 1);
    EXPECT_EQ(QORclassCheckMemberAccessSelf(ee(), mate, base, PKG, 0, 0), 1);
}

// The same private access is refused or granted depending on the second-last argument, which
// permits the fallback. It is granted only when the protection domains agree, and two missing
// domains count as agreeing.
TEST_F(AccessTest, TrustedFallbackForBootLoaderClassesWithoutDomains) {
    QORClassBlock* a = makeClass("x/A", object, QOR_CLASS_ACC_PUBLIC);
    QORClassBlock* b = makeClass("y/B", object, 0);
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 0, 0), 0);
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 1, 0), 1);
    EXPECT_EQ(QORclassIsClassAccessible(ee(), a, b, 1), 1);
    // Different protection domains refuse it.
    QORObjectCell d1{(QORWord)fakeLoaderObjects[0]}, d2{(QORWord)fakeLoaderObjects[1]};
    a->protectionDomainCell = &d1;
    // One class with a domain and one without do not agree.
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 1, 0), 0);
    b->protectionDomainCell = &d2;
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 1, 0), 0);
    // The cells stay separate but now refer to the same object, and access is granted again, so
    // domains are compared by object and not by cell.
    d2.ref = d1.ref;
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 1, 0), 1);
    // With every class verified, no loader is trusted.
    QORglobals.verificationLevel = QOR_VERIFY_ALL;
    // The domains still agree as in the call just before, so the changed verification level alone
    // makes the difference.
    EXPECT_EQ(QORclassCheckMemberAccess(ee(), a, b, b, QOR_METHOD_VIS_PRIVATE, 1, 0), 0);
}

// The static checks take the staticness the instruction expects as their last argument. The
// messages speak from the caller's side: "used to be static" means static was expected and the
// member no longer is.
TEST_F(AccessTest, LinkTimeChecksRaiseWithTheirMessages) {
    QORClassBlock* a = makeClass("p/Chk", object, QOR_CLASS_ACC_PUBLIC);
    setFields(a, {{"count", "I", QOR_METHOD_VIS_PUBLIC}, {"LIMIT", "I", QOR_METHOD_VIS_PUBLIC | (unsigned)QOR_FIELD_ACC_STATIC | (unsigned)QOR_FIELD_ACC_FINAL}});
    setMethods(a, {{"run", "()V", QOR_METHOD_VIS_PUBLIC}, {"make", "(I)Lp/Chk;", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    QORClassBlock* other = makeClass("p/Other", object, QOR_CLASS_ACC_PUBLIC);

    EXPECT_EQ(QORcpCheckFieldStaticness(ee(), QORclassFieldAt(a, 0), 0), 1);
    // A check that passes must not raise anything.
    EXPECT_EQ(raised.count, 0);
    EXPECT_EQ(QORcpCheckFieldStaticness(ee(), QORclassFieldAt(a, 0), 1), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_IncompatibleClassChangeError));
    EXPECT_EQ(raised.message, "p.Chk: field count:I used to be static");
    clearPending();
    EXPECT_EQ(QORcpCheckFieldStaticness(ee(), QORclassFieldAt(a, 1), 0), 0);
    EXPECT_EQ(raised.message, "p.Chk: field LIMIT:I did not use to be static");
    clearPending();
    EXPECT_EQ(QORcpCheckMethodStaticness(ee(), QORclassMethodAt(a, 0), 1), 0);
    EXPECT_EQ(raised.cls, excClasses[QOR_EXC_IncompatibleClassChangeError]);
    EXPECT_EQ(raised.message, "p.Chk: method run()V used to be static");
    clearPending();
    EXPECT_EQ(QORcpCheckMethodStaticness(ee(), QORclassMethodAt(a, 1), 1), 1);

    // Writing a final field is allowed from its declaring class, and a field that is not final can
    // be written from p/Other too.
    EXPECT_EQ(QORcpCheckFinalFieldWrite(ee(), QORclassFieldAt(a, 1), a, 1), 1);
    EXPECT_EQ(QORcpCheckFinalFieldWrite(ee(), QORclassFieldAt(a, 0), other, 1), 1);
    int before = raised.count;
    // With 0 as the last argument the check only answers: the write is refused, but nothing is
    // raised and nothing is left pending.
    EXPECT_EQ(QORcpCheckFinalFieldWrite(ee(), QORclassFieldAt(a, 1), other, 0), 0);
    EXPECT_EQ(raised.count, before);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    EXPECT_EQ(QORcpCheckFinalFieldWrite(ee(), QORclassFieldAt(a, 1), other, 1), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_IllegalAccessError));
    EXPECT_EQ(raised.message, "p.Chk: field LIMIT:I is final");
    clearPending();

    QORClassBlock* abs = makeClass("p/Abs", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_ABSTRACT);
    EXPECT_EQ(QORcpCheckInstantiable(ee(), a), 1);
    EXPECT_EQ(QORcpCheckInstantiable(ee(), abs), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_InstantiationError));
    EXPECT_EQ(raised.message, "p.Abs");
    clearPending();
    // An interface cannot be instantiated either, just like the abstract class above.
    EXPECT_EQ(QORcpCheckInstantiable(ee(), cloneable), 0);
    clearPending();
}
