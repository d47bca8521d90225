// Member lookup over small synthetic hierarchies.
#include "resolve_fixture.h"

// Looks up methods and fields in small hand-made hierarchies and compares the result with the
// exact block expected, so a match in the wrong class fails too. The last argument of the two
// general lookups selects static (1) or instance (0) members. The cases fix the search order, the
// point where a search gives up, and how private members of a superclass are treated. Classes are
// built superclass first, and their members are set before a lookup runs.
class LookupTest : public ResolveTest {};

TEST_F(LookupTest, InstanceLookupPrefersMethodTableThenDeclaredThenInterfaces) {
    QORClassBlock* iface = makeClass("p/I", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
    setMethods(iface, {{"run", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_ABSTRACT}});
    QORClassBlock* a = makeClass("p/A", object, QOR_CLASS_ACC_PUBLIC);
    setMethods(a, {{"m", "()V", QOR_METHOD_VIS_PUBLIC}, {"helper", "()V", QOR_METHOD_VIS_PRIVATE}});
    // The private helper is left out of the table on purpose: the lookup can find it only among
    // the declared methods. In the same way run is reachable only through the interface.
    setMethodTableBlocks(a, {QORclassMethodAt(object, 0), QORclassMethodAt(object, 1), QORclassMethodAt(a, 0)});
    setInterfaces(a, {iface});

    EXPECT_EQ(QORclassFindMethod(a, methodID("m", "()V"), 0), QORclassMethodAt(a, 0));
    // Found through the inherited entry 0 of the table, which points at the method block of Object
    // itself.
    EXPECT_EQ(QORclassFindMethod(a, methodID("hashCode", "()I"), 0), QORclassMethodAt(object, 0));
    EXPECT_EQ(QORclassFindMethod(a, methodID("helper", "()V"), 0), QORclassMethodAt(a, 1));
    EXPECT_EQ(QORclassFindMethod(a, methodID("run", "()V"), 0), QORclassMethodAt(iface, 0));
    EXPECT_EQ(QORclassFindMethod(a, methodID("absent", "()V"), 0), nullptr);
    EXPECT_EQ(QORclassFindMethod(nullptr, methodID("m", "()V"), 0), nullptr);
}

TEST_F(LookupTest, InstanceLookupMeetingAStaticMethodFirstYieldsNull) {
    QORClassBlock* iface = makeClass("p/J", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
    setMethods(iface, {{"go", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_ABSTRACT}});
    // This class gets no method table, so the lookup meets the declared static go before it looks
    // at the interface.
    QORClassBlock* a = makeClass("p/S", object, QOR_CLASS_ACC_PUBLIC);
    setMethods(a, {{"go", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    setInterfaces(a, {iface});
    // The first method with a matching name and signature decides. It is static, so the instance
    // search ends with null and does not go on to the abstract go of the interface.
    EXPECT_EQ(QORclassFindMethod(a, methodID("go", "()V"), 0), nullptr);
    EXPECT_EQ(QORclassFindMethod(a, methodID("go", "()V"), 1), QORclassMethodAt(a, 0));
}

TEST_F(LookupTest, StaticLookupRules) {
    QORClassBlock* base = makeClass("p/Base", object, QOR_CLASS_ACC_PUBLIC);
    // The rows below refer to these by position: util is 0, secret 1, <clinit> 2 and inst 3.
    setMethods(base, {{"util", "()V", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC},
                      {"secret", "()V", QOR_METHOD_VIS_PRIVATE | QOR_METHOD_ACC_STATIC},
                      {"<clinit>", "()V", QOR_METHOD_VIS_PACKAGE | QOR_METHOD_ACC_STATIC},
                      {"inst", "()V", QOR_METHOD_VIS_PUBLIC}});
    QORClassBlock* sub = makeClass("p/Sub", base, QOR_CLASS_ACC_PUBLIC);
    setMethods(sub, {{"own", "()V", QOR_METHOD_VIS_PRIVATE | QOR_METHOD_ACC_STATIC}});

    // Asking the same name from sub and from base separates the inheritance rules from plain
    // lookup: secret and <clinit> are found from base and not from sub.
    struct Row { const char* name; QORClassBlock* cls; QORMethodBlock* expected; } rows[] = {
        {"util", sub, QORclassMethodAt(base, 0)},     // inherited static
        {"secret", sub, nullptr},                     // private in a superclass
        {"secret", base, QORclassMethodAt(base, 1)},  // private of the class itself
        {"own", sub, QORclassMethodAt(sub, 0)},
        {"<clinit>", sub, nullptr},                   // never from a superclass
        {"<clinit>", base, QORclassMethodAt(base, 2)},
        {"inst", sub, nullptr},                       // instance method found: null
    };
    for (const Row& r : rows)
        EXPECT_EQ(QORclassFindMethod(r.cls, methodID(r.name, "()V"), 1), r.expected) << r.name;
    EXPECT_EQ(QORclassFindMethod(nullptr, methodID("util", "()V"), 1), nullptr);
}

TEST_F(LookupTest, FieldLookupSearchesInterfacesOnlyForStatics) {
    QORClassBlock* iface = makeClass("p/K", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
    // Fields use the method visibility constants here. setFields keeps the low 8 bits of the
    // access value, so the bits used must fit in a byte.
    setFields(iface, {{"CONST", "I", QOR_METHOD_VIS_PUBLIC | (unsigned)QOR_FIELD_ACC_STATIC | (unsigned)QOR_FIELD_ACC_FINAL}});
    QORClassBlock* base = makeClass("p/FBase", object, QOR_CLASS_ACC_PUBLIC);
    setFields(base, {{"x", "I", QOR_METHOD_VIS_PUBLIC}, {"hidden", "I", QOR_METHOD_VIS_PRIVATE}});
    QORClassBlock* sub = makeClass("p/FSub", base, QOR_CLASS_ACC_PUBLIC);
    setFields(sub, {{"y", "J", QOR_METHOD_VIS_PRIVATE}});
    setInterfaces(sub, {iface});

    EXPECT_EQ(QORclassFindField(sub, fieldID("x", "I"), 0), QORclassFieldAt(base, 0));
    EXPECT_EQ(QORclassFindField(sub, fieldID("y", "J"), 0), QORclassFieldAt(sub, 0));
    // A private field of a superclass is invisible from the subclass, yet the next line finds it
    // when the search starts at its own class.
    EXPECT_EQ(QORclassFindField(sub, fieldID("hidden", "I"), 0), nullptr);
    EXPECT_EQ(QORclassFindField(base, fieldID("hidden", "I"), 0), QORclassFieldAt(base, 1));
    // The same constant is asked for twice: the instance search does not look into interfaces, the
    // static one does.
    EXPECT_EQ(QORclassFindField(sub, fieldID("CONST", "I"), 0), nullptr);
    EXPECT_EQ(QORclassFindField(sub, fieldID("CONST", "I"), 1), QORclassFieldAt(iface, 0));
    EXPECT_EQ(QORclassFindField(sub, fieldID("nothing", "I"), 1), nullptr);
}

TEST_F(LookupTest, DeclaredMethodByNameAndSignature) {
    QORClassBlock* a = makeClass("p/N", object, QOR_CLASS_ACC_PUBLIC);
    setMethods(a, {{"f", "(I)V", QOR_METHOD_VIS_PUBLIC}, {"f", "(J)V", QOR_METHOD_VIS_PUBLIC}});
    // Both overloads share the name f, so the signature alone has to pick between index 1 and
    // index 0.
    EXPECT_EQ(QORclassFindMethodByNameAndSig(ee(), a, "f", "(J)V"), QORclassMethodAt(a, 1));
    EXPECT_EQ(QORclassFindMethodByNameAndSig(ee(), a, "f", "(I)V"), QORclassMethodAt(a, 0));
    EXPECT_EQ(QORclassFindMethodByNameAndSig(ee(), a, "g", "()V"), nullptr);
    // A malformed signature cannot become an id: null and nothing pending.
    EXPECT_EQ(QORclassFindMethodByNameAndSig(ee(), a, "f", "(I"), nullptr);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}

TEST_F(LookupTest, MethodRunsBeyondOneRunAreAddressedByRunAndPosition) {
    QORClassBlock* a = makeClass("p/Many", object, QOR_CLASS_ACC_PUBLIC);
    std::vector<std::string> names;
    for (int i = 0; i < 300; i++) names.push_back("m" + std::to_string(i));
    // TestMember keeps bare pointers into these strings, so names must be complete first. Growing
    // it afterwards could move the strings and leave the pointers dangling.
    std::vector<TestMember> ms;
    for (auto& n : names) ms.push_back({n.c_str(), "()V", QOR_METHOD_VIS_PUBLIC});
    setMethods(a, ms);
    // With 300 methods the last one, index 299, lies in a later run. The search by id must get
    // there, and the block must still lead back to its class.
    QORMethodBlock* mb = QORclassFindDeclaredMethod(a, methodID("m299", "()V"));
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb, QORclassMethodAt(a, 299));
    EXPECT_EQ(QORmethodGetClassBlock(mb), a);
}
