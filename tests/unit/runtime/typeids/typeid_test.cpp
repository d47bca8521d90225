// Type ids: class names with array depths, packages, member names, method
// signatures in the terse form, reference counts and their saturation,
// segments and limits, printing. A small synthetic built-in table stands in
// for the image's.
#include "runtime/typeid.h"

#include "tests/unit/runtime/typeids/testenv.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Initialized before main runs, so the "typeid lock" exists before a test can touch the tables.
// The single-threaded tests share this record; ConcurrentInterning gives each of its threads one
// of its own.
QORExecutionEnv* const kEE = typeidsTestEE();

// ---- Synthetic built-in tables ----------------------------------------------------

struct BuiltinFieldSeg {
    // The entries must come straight after the header: only the header's address is registered,
    // and the header has no pointer to them. The same layout holds for the two structs below.
    QORTypeIDSegment h;
    QORFieldTypeEntry e[3];
};
struct BuiltinMemberSeg {
    QORTypeIDSegment h;
    QORMemberNameEntry e[4];
};
struct BuiltinMethodSeg {
    QORTypeIDSegment h;
    QORMethodTypeEntry e[1];
};

BuiltinFieldSeg gField;
BuiltinMemberSeg gMember;
BuiltinMethodSeg gMethod;
// The link to the following segment lives outside the header, which holds its address. Null ends
// the list at the built-in segment.
QORTypeIDSegment* gFieldNext;
QORTypeIDSegment* gMemberNext;
QORTypeIDSegment* gMethodNext;
QORTypeIDPackage* gPkgHash[QOR_TYPEID_PACKAGE_BUCKETS];
QORTypeIDPackage gJavaLang;
// The unnamed package is registered through its own pointer and is not entered in gPkgHash, so
// package counts do not include it.
QORTypeIDPackage gNullPkg;
uint16_t gMemberHash[QOR_TYPEID_MEMBER_BUCKETS];
uint16_t gMethodHash[QOR_TYPEID_METHODTYPE_BUCKETS];
// Head of the shared records for signatures too long to keep their form inline. It starts empty
// because the one built-in signature fits in its entry.
QORTerseSigForm* gFormTable;

// Built-in ids: 11 java/lang/Object, 12 java/lang/String, 13 int;
// names 0 <init>, 1 clone, 2 println, 3 toString; signature 0 ()V.
enum : uint32_t { kObjectID = 11, kStringID = 12, kIntClassID = 13, kFirstRuntimeClassID = 14 };

// Pushes the entry at the front of its bucket. The old head has to be saved in next before it is
// overwritten, or the rest of the chain would be lost. The subtraction turns an id into an index,
// as the segment starts at id 11.
void linkField(uint16_t* head, uint32_t id) {
    gField.e[id - 11].next = *head;
    *head = (uint16_t)id;
}

// Rebuilds all the tables from nothing, since a run changes links and counts in them. It has to
// run between QORtypeidDestroy and QORtypeidInit, as SetUp does, so that initialization sees
// complete built-in tables.
void installSynthetic() {
    memset(&gField, 0, sizeof gField);
    memset(&gMember, 0, sizeof gMember);
    memset(&gMethod, 0, sizeof gMethod);
    memset(gPkgHash, 0, sizeof gPkgHash);
    gFieldNext = gMemberNext = gMethodNext = nullptr;
    gFormTable = nullptr;

    gJavaLang = {};
    gJavaLang.name = "java/lang";
    gJavaLang.flags = QOR_PKG_BUILTIN;
    gJavaLang.refCount = QOR_TYPEID_PERMANENT;
    // Sets each 16-bit bucket to 0xFFFF, which marks an empty chain. Zero could not serve, because
    // 0 is a valid id for names and signatures.
    memset(gJavaLang.classBuckets, 0xFF, sizeof gJavaLang.classBuckets);
    gPkgHash[QORtypeidPackageBucket("java/lang", 9)] = &gJavaLang;
    gNullPkg = {};
    gNullPkg.name = "";
    gNullPkg.flags = QOR_PKG_BUILTIN;
    gNullPkg.refCount = QOR_TYPEID_PERMANENT;
    memset(gNullPkg.classBuckets, 0xFF, sizeof gNullPkg.classBuckets);

    // The first id is 11 and there are 3 entries; both must agree with the array size in
    // BuiltinFieldSeg and with the id constants above.
    gField.h = {11, 0, -1, 3, &gFieldNext};
    const struct { QORTypeIDPackage* pkg; const char* base; } classes[] = {
        {&gJavaLang, "Object"}, {&gJavaLang, "String"}, {&gNullPkg, "int"}};
    for (uint32_t i = 0; i < 3; i++) {
        QORFieldTypeEntry& e = gField.e[i];
        e.refCount = QOR_TYPEID_PERMANENT;
        e.kind = QOR_FTE_CLASS;
        e.nameLength = (uint8_t)strlen(classes[i].base);
        e.u1.package = classes[i].pkg;
        // Points at string literals, which live as long as the program, so these names need no
        // owner.
        e.u2.baseName = classes[i].base;
        // The bucket comes from the base name alone, by the same function the run-time lookup
        // shares. With another bucket, the built-in class would not be found and a second id would
        // be made for it.
        linkField(&classes[i].pkg->classBuckets[QORtypeidClassBucket(classes[i].base, strlen(classes[i].base))],
                  11 + i);
    }

    memset(gMemberHash, 0xFF, sizeof gMemberHash);
    gMember.h = {0, 0, -1, 4, &gMemberNext};
    const char* names[] = {"<init>", "clone", "println", "toString"};
    for (uint32_t i = 0; i < 4; i++) {
        gMember.e[i].refCount = QOR_TYPEID_PERMANENT;
        gMember.e[i].name = names[i];
        // Ids here are plain indexes from 0, so no offset is subtracted as in linkField. Names
        // that share a bucket are chained through next.
        uint16_t* head = &gMemberHash[QORtypeidMemberBucket(names[i], strlen(names[i]))];
        gMember.e[i].next = *head;
        *head = (uint16_t)i;
    }

    memset(gMethodHash, 0xFF, sizeof gMethodHash);
    gMethod.h = {0, 0, -1, 1, &gMethodNext};
    gMethod.e[0].refCount = QOR_TYPEID_PERMANENT;
    gMethod.e[0].paramCount = 0;
    // The lowest nibble comes first: 2 is the code of V and 1 the end marker, so the word reads
    // "returns void, no parameters".
    gMethod.e[0].form.word = 0x12;  // return V, end marker
    // There is no class id in "()V", so 0 stands in its place and the bucket is 0x120000 mod 481 =
    // 236.
    uint16_t* head = &gMethodHash[QORtypeidMethodTypeBucket(0x12, 0)];
    gMethod.e[0].next = *head;
    *head = 0;

    QORTypeIDBuiltin b = {&gField.h,  &gMethod.h,  &gMember.h,  gPkgHash,
                          &gNullPkg,  gMemberHash, gMethodHash, &gFormTable};
    // Called last, when the tables are complete. What the record points to is global, so it
    // outlasts this function.
    QORtypeidSetBuiltin(&b);
}

class TypeidTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: Destroy drops the old run-time entries, the built-in tables are then
        // reset, and Init looks up the well-known ids in them.
        QORtypeidDestroy();
        installSynthetic();
        ASSERT_EQ(QORtypeidInit(kEE), 1);
    }
    void TearDown() override { QORtypeidDestroy(); }

    // A successful call takes one reference each time, also when the name exists already. Tests
    // that expect an entry to vanish must dispose once per call.
    static int32_t newClass(const char* name) { return QORtypeidNewClassID(kEE, name, strlen(name)); }
    // Takes no reference and returns -1 for an unknown name, so it can check for presence without
    // changing the counts under test.
    static int32_t lookupClass(const char* name) { return QORtypeidLookupClassID(kEE, name, strlen(name)); }
    static std::string className(uint32_t id) {
        char buf[512];
        QORtypeidClassNameToCString((QORClassTypeID)id, buf, sizeof buf);
        return buf;
    }
    static std::string fieldType(uint32_t id) {
        char buf[512];
        QORtypeidFieldTypeToCString((QORClassTypeID)id, buf, sizeof buf);
        return buf;
    }
    // The buffer is larger than in the helpers above because ParameterLimit prints signatures with
    // 255 parameters.
    static std::string methodType(uint32_t id) {
        char buf[2048];
        QORtypeidMethodTypeToCString(id, buf, sizeof buf);
        return buf;
    }
    // With add false the signature is only looked up. Failure gives QOR_TYPEID_INVALID, not 0,
    // since 0 is the id of the built-in "()V".
    static uint16_t parseMethod(const char* sig, bool add) {
        uint16_t id;
        (void)QORtypeidParseMethodSignature(kEE, sig, strlen(sig), &id, add); // only the id is wanted
        return id;
    }
};

// ---- Class names ----------------------------------------------------------------------

TEST_F(TypeidTest, BuiltinNamesAreFoundAndPermanent) {
    EXPECT_EQ(lookupClass("java/lang/Object"), (int32_t)kObjectID);
    EXPECT_EQ(newClass("java/lang/String"), (int32_t)kStringID);
    EXPECT_EQ(lookupClass("int"), (int32_t)kIntClassID);
    // A permanent count is not lowered by disposal, so 300 calls leave it at 255.
    for (int i = 0; i < 300; i++) QORtypeidDisposeClassID(kEE, kStringID);
    EXPECT_EQ(QORtypeidClassRefCount(kStringID), 255);
    EXPECT_EQ(lookupClass("java/lang/String"), (int32_t)kStringID);
    // Well-known ids: the built-in tables hold <init> and clone with ()V.
    const QORTypeIDWellKnown* wk = QORtypeidWellKnownIDs();
    EXPECT_EQ(wk->initID, (int32_t)((0u << 16) | 0));
    // The name index is in the upper half and the signature index in the lower: clone is name 1
    // and "()V" is signature 0, giving 0x10000.
    EXPECT_EQ(wk->cloneID, (int32_t)((1u << 16) | 0));
    EXPECT_EQ(wk->clinitID, -1);
    EXPECT_EQ(wk->printlnID, -1);  // "(Ljava/lang/String;)V" is not built in here
}

// The two printed forms differ only for classes that are not arrays, where the signature form adds
// "L" and ";". An array name is already in signature form.
struct ClassCase {
    const char* name;       // as given to NewClassID
    uint32_t depth;
    const char* base;       // innermost element, class-name form
    const char* printed;    // class-name form
    const char* sigForm;    // signature form
};

const ClassCase kClasses[] = {
    {"java/lang/String", 0, "java/lang/String", "java/lang/String", "Ljava/lang/String;"},
    {"[Ljava/lang/String;", 1, "java/lang/String", "[Ljava/lang/String;", "[Ljava/lang/String;"},
    {"[[Ljava/util/Map$Entry;", 2, "java/util/Map$Entry", "[[Ljava/util/Map$Entry;", "[[Ljava/util/Map$Entry;"},
    {"[[[I", 3, "I", "[[[I", "[[[I"},
    {"[[[[[Lp/q/R;", 5, "p/q/R", "[[[[[Lp/q/R;", "[[[[[Lp/q/R;"},
    {"[J", 1, "J", "[J", "[J"},
    {"Foo", 0, "Foo", "Foo", "LFoo;"},
    {"a/b/c/d/E", 0, "a/b/c/d/E", "a/b/c/d/E", "La/b/c/d/E;"},
};

TEST_F(TypeidTest, ClassNamesWithArrayDepths) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        int32_t id = newClass(c.name);
        ASSERT_GE(id, 0);
        EXPECT_EQ(QORtypeidGetArrayDepth((QORClassTypeID)id), c.depth);
        uint32_t base = QORtypeidGetArrayBaseType((QORClassTypeID)id);
        EXPECT_EQ(className(base), c.base);
        EXPECT_EQ(className((uint32_t)id), c.printed);
        EXPECT_EQ(fieldType((uint32_t)id), c.sigForm);
        EXPECT_EQ(QORtypeidClassNameLength((QORClassTypeID)id, false), strlen(c.printed));
        EXPECT_EQ(QORtypeidClassNameLength((QORClassTypeID)id, true), strlen(c.sigForm));
        // Two bits hold the depth, and depths of 3 or more share the value 3. Such an id names an
        // entry of its own, which stores the real depth and the element. Below that the id is
        // depth and base together: a one-dimensional String array is 0x4000 + 12 = 0x400C.
        if (c.depth >= 3) {
            EXPECT_EQ((uint32_t)id & 0xC000u, 0xC000u);
        } else {
            EXPECT_EQ((uint32_t)id >> 14, c.depth);
            EXPECT_EQ((uint32_t)id & 0x3FFFu, base);
        }
        // Entered once: the same text gives the same id, by either route.
        EXPECT_EQ(newClass(c.name), id);
        EXPECT_EQ(lookupClass(c.name), id);
        int32_t parsed;
        std::string sig = c.sigForm;
        (void)QORtypeidParseFieldSignature(kEE, sig.c_str(), sig.size(), false, &parsed); // only the id is wanted
        EXPECT_EQ(parsed, id);
    }
}

TEST_F(TypeidTest, ClassNameAndFieldSignatureAgree) {
    int32_t s = newClass("java/lang/Thread");
    int32_t viaSig;
    QORFieldTypeEntry* e = QORtypeidParseFieldSignature(kEE, "Ljava/lang/Thread;", 18, true, &viaSig);
    EXPECT_EQ(viaSig, s);
    ASSERT_NE(e, nullptr);
    // An entry stores only the part after the last "/"; the package is shared with its other
    // classes.
    EXPECT_STREQ(e->u2.baseName, "Thread");
    EXPECT_EQ(newClass("[Ljava/lang/Thread;"), s + 0x4000);
    EXPECT_EQ(newClass("[[Ljava/lang/Thread;"), s + 0x8000);
    // "[[[I": a big-array entry of depth 3 and element int.
    int32_t a3 = newClass("[[[I");
    EXPECT_EQ((uint32_t)a3 & 0xC000u, 0xC000u);
    const QORFieldTypeEntry* big = nullptr;
    int32_t again;
    // A lookup also returns the entry, which is how its contents can be inspected here. The
    // element is stored as a type id, so for int it is the terse code.
    big = QORtypeidParseFieldSignature(kEE, "[[[I", 4, false, &again);
    EXPECT_EQ(again, a3);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->kind, QOR_FTE_BIG_ARRAY);
    EXPECT_EQ(big->u1.depth, 3u);
    EXPECT_EQ(big->u2.elementType, (QORWord)QOR_TERSE_I);
}

TEST_F(TypeidTest, PrimitiveSignatures) {
    const struct { const char* sig; uint32_t id; } cases[] = {
        {"B", 7}, {"C", 5}, {"D", 9}, {"F", 8}, {"I", 3}, {"J", 6}, {"S", 4}, {"V", 2}, {"Z", 10},
        {"[I", 0x4003}, {"[[Z", 0x800A}};
    for (auto c : cases) {
        int32_t id;
        // Null does not mean failure here: a primitive type has no entry, even in a valid
        // signature. Success has to be judged by the id, which is -1 for the bad texts below.
        // "[[Z" gives (2 << 14) + 10 = 0x800A.
        EXPECT_EQ(QORtypeidParseFieldSignature(kEE, c.sig, strlen(c.sig), true, &id), nullptr);
        EXPECT_EQ(id, (int32_t)c.id) << c.sig;
    }
    const char* bad[] = {"", "Q", "[", "[[", "L;", "II", "[Q", "Lx"};
    for (const char* b : bad) {
        int32_t id;
        EXPECT_EQ(QORtypeidParseFieldSignature(kEE, b, strlen(b), true, &id), nullptr);
        EXPECT_EQ(id, -1) << b;
    }
    // The one package counted is java/lang.
    EXPECT_EQ(QORtypeidPackageCount(), 1u);  // nothing was left behind
}

TEST_F(TypeidTest, LongAndOddNames) {
    // Base names beyond 255 characters keep a capped stored length and are
    // told apart by their whole text.
    std::string a = "long/" + std::string(300, 'a');
    // Both names end in the same seven bytes, so they hash alike, and both store the capped length
    // 255. Only comparing the full text separates them.
    std::string b = "long/" + std::string(400, 'a');
    std::string c = "long/" + std::string(299, 'a') + "b";
    int32_t ia = newClass(a.c_str()), ib = newClass(b.c_str()), ic = newClass(c.c_str());
    EXPECT_NE(ia, ib);
    EXPECT_NE(ia, ic);
    EXPECT_EQ(lookupClass(a.c_str()), ia);
    EXPECT_EQ(lookupClass(b.c_str()), ib);
    EXPECT_EQ(className((uint32_t)ic), c);
    EXPECT_EQ(QORtypeidClassEntry((QORClassTypeID)ia)->nameLength, 255);
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)ia);
    EXPECT_EQ(lookupClass(a.c_str()), -1);
    EXPECT_EQ(lookupClass(b.c_str()), ib);
    // A NUL byte inside a name makes it no name.
    EXPECT_EQ(QORtypeidNewClassID(kEE, "nul/A\0B", 7), -1);
    EXPECT_EQ(QORtypeidNewClassID(kEE, "Lnul/A\0B;", 9), -1);
    EXPECT_EQ(QORtypeidNewClassID(kEE, "[Lnul/A\0B;", 10), -1);
    EXPECT_EQ(lookupClass("nul/A"), -1);
}

TEST_F(TypeidTest, UnnamedPackage) {
    int32_t foo = newClass("Foo");
    EXPECT_EQ(newClass("/Foo"), foo);  // a name whose only "/" is its first character
    EXPECT_EQ(className((uint32_t)foo), "Foo");
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)foo), 2);
    // Primitive types count as members of the unnamed package, and an array belongs to the package
    // of its innermost element, as the next line shows.
    EXPECT_TRUE(QORtypeidIsSamePackage((QORClassTypeID)foo, QOR_TERSE_I));
    EXPECT_TRUE(QORtypeidIsSamePackage((QORClassTypeID)foo, (QORClassTypeID)newClass("[[[LBar;")));
    EXPECT_FALSE(QORtypeidIsSamePackage((QORClassTypeID)foo, kStringID));
    EXPECT_EQ(QORtypeidPackageCount(), 1u);
    // A name ending in "/" has an empty base name in its package.
    int32_t empty = newClass("p/");
    ASSERT_GE(empty, 0);
    EXPECT_EQ(className((uint32_t)empty), "p/");
}

TEST_F(TypeidTest, SamePackage) {
    int32_t a = newClass("x/y/A");
    int32_t b = newClass("[[[Lx/y/B;");
    int32_t c = newClass("x/C");
    EXPECT_TRUE(QORtypeidIsSamePackage((QORClassTypeID)a, (QORClassTypeID)b));
    EXPECT_FALSE(QORtypeidIsSamePackage((QORClassTypeID)a, (QORClassTypeID)c));
    EXPECT_TRUE(QORtypeidIsSamePackage(kStringID, (QORClassTypeID)(kObjectID + 0x4000)));
    // An invalid id has no package, so it does not even match itself.
    EXPECT_FALSE(QORtypeidIsSamePackage((QORClassTypeID)QOR_TYPEID_INVALID, (QORClassTypeID)QOR_TYPEID_INVALID));
}

TEST_F(TypeidTest, LookupAddsNothing) {
    uint32_t packages = QORtypeidPackageCount();
    EXPECT_EQ(lookupClass("never/seen/Name"), -1);
    EXPECT_EQ(lookupClass("[Lnever/seen/Name;"), -1);
    EXPECT_EQ(lookupClass("[[[[Lnever/Name;"), -1);
    EXPECT_EQ(lookupClass("[[[I"), -1);
    EXPECT_EQ(QORtypeidPackageCount(), packages);
    // A known package with an unknown class: still nothing added.
    EXPECT_EQ(lookupClass("java/lang/Nope"), -1);
    // Unused entries are handed out in order, so getting the first run-time id shows that the
    // failed lookups took none.
    int32_t id = newClass("never/seen/Name");
    EXPECT_EQ(id, (int32_t)kFirstRuntimeClassID);  // nothing was taken before
}

TEST_F(TypeidTest, DisposeLastReferenceFreesEntryAndPackage) {
    uint32_t packages = QORtypeidPackageCount();
    int32_t a = newClass("q/r/A");
    int32_t b = newClass("q/r/B");
    EXPECT_EQ(QORtypeidPackageCount(), packages + 1);
    // The single reference goes, and the entry with it. The package lasts while a class is left in
    // it, so it disappears only with B.
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)a);
    EXPECT_EQ(lookupClass("q/r/A"), -1);
    EXPECT_EQ(QORtypeidPackageCount(), packages + 1);  // B is still there
    EXPECT_EQ(lookupClass("q/r/B"), b);
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)b);
    EXPECT_EQ(lookupClass("q/r/B"), -1);
    EXPECT_EQ(QORtypeidPackageCount(), packages);
    // A freed id reports -1, which tells it apart from an entry that is in use.
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)a), -1);
    // Never-used entries of the segment come first; freed ones wait until
    // the segment has none left.
    EXPECT_EQ(newClass("z/C"), b + 1);
}

TEST_F(TypeidTest, BigArrayEntriesHoldTheirElement) {
    int32_t elem = newClass("m/E");
    int32_t big = newClass("[[[Lm/E;");
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)elem), 2);  // ours and the big array's
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)big), 1);
    EXPECT_EQ(newClass("[[[Lm/E;"), big);
    // Finding an existing big array adds a reference to that array only. The element is counted
    // once for the entry itself, however many users the entry has.
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)elem), 2);
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)big), 2);
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)elem);
    EXPECT_EQ(lookupClass("m/E"), elem);  // still held by the big-array entry
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)big);
    // This takes the big array's count from 1 to 0. Freeing the entry releases its hold on the
    // element, whose count then also reaches 0, and the package "m" goes last.
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)big);
    EXPECT_EQ(lookupClass("[[[Lm/E;"), -1);
    EXPECT_EQ(lookupClass("m/E"), -1);  // the last holder went with it
    EXPECT_EQ(QORtypeidPackageCount(), 1u);
}

TEST_F(TypeidTest, MakeArrayType) {
    int32_t s = newClass("k/S");
    EXPECT_EQ(QORtypeidMakeArrayType(kEE, (QORClassTypeID)s, 1), s + 0x4000);
    EXPECT_EQ(QORtypeidMakeArrayType(kEE, (QORClassTypeID)(s + 0x4000), 1), s + 0x8000);
    // One reference from newClass and one from each of the two calls above. Depths 1 and 2 have no
    // entry of their own, so the base class carries the count.
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)s), 3);
    // Depths add up: the argument is already two-dimensional, so 2 more give 4 and an entry of its
    // own around the base class, not around the two-dimensional array.
    int32_t d4 = QORtypeidMakeArrayType(kEE, (QORClassTypeID)(s + 0x8000), 2);
    ASSERT_GE(d4, 0);
    EXPECT_EQ(QORtypeidGetArrayDepth((QORClassTypeID)d4), 4u);
    EXPECT_EQ(QORtypeidGetArrayBaseType((QORClassTypeID)d4), (QORClassTypeID)s);
    EXPECT_EQ(lookupClass("[[[[Lk/S;"), d4);
    EXPECT_EQ(QORtypeidMakeArrayType(kEE, (QORClassTypeID)d4, 1), newClass("[[[[[Lk/S;"));
    EXPECT_EQ(QORtypeidMakeArrayType(kEE, QOR_TERSE_I, 3), newClass("[[[I"));
    EXPECT_EQ(QORtypeidMakeArrayType(kEE, QOR_TERSE_D, 2), 0x8009);
}

TEST_F(TypeidTest, ReferenceCountsSaturate) {
    int32_t id = newClass("sat/X");
    // The count starts at 1, so 253 clones bring it to 254, the last value that can still go down.
    // One more makes it 255, the permanent value, and the entry then stays until the tables are
    // destroyed.
    for (int i = 0; i < 253; i++) QORtypeidCloneClassID(kEE, (QORClassTypeID)id);
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)id), 254);
    QORtypeidCloneClassID(kEE, (QORClassTypeID)id);  // the 254th clone
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)id), 255);
    for (int i = 0; i < 1000; i++) QORtypeidDisposeClassID(kEE, (QORClassTypeID)id);
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)id), 255);
    EXPECT_EQ(lookupClass("sat/X"), id);
    // Primitive ids carry no count.
    EXPECT_EQ(QORtypeidCloneClassID(kEE, QOR_TERSE_J), QOR_TERSE_J);
    QORtypeidDisposeClassID(kEE, QOR_TERSE_J);
}

TEST_F(TypeidTest, Printing) {
    char buf[64];
    int32_t s = newClass("java/lang/String");
    EXPECT_EQ(QORtypeidClassNameToCString((QORClassTypeID)s, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    // The result is 1 only if the whole text and its terminator fit. The name has 16 characters,
    // so 17 bytes succeed, while 16 lose the final letter and return 0.
    EXPECT_EQ(QORtypeidClassNameToCString((QORClassTypeID)s, buf, 17), 1);
    EXPECT_STREQ(buf, "java/lang/String");
    EXPECT_EQ(QORtypeidClassNameToCString((QORClassTypeID)s, buf, 16), 0);
    EXPECT_STREQ(buf, "java/lang/Strin");
    EXPECT_EQ(QORtypeidClassNameToCString((QORClassTypeID)s, buf, 10), 0);
    EXPECT_STREQ(buf, "java/lang");  // cut inside the package piece
    EXPECT_EQ(QORtypeidFieldTypeToCString((QORClassTypeID)s, buf, 19), 1);
    EXPECT_STREQ(buf, "Ljava/lang/String;");
    EXPECT_EQ(QORtypeidFieldTypeToCString((QORClassTypeID)s, buf, 18), 0);
    EXPECT_STREQ(buf, "Ljava/lang/String");  // the ";" did not fit
    // A bad id still returns 1, because "ERROR" was printed in full. The return value reports
    // truncation, not whether the id was valid.
    EXPECT_EQ(QORtypeidClassNameToCString((QORClassTypeID)QOR_TYPEID_INVALID, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "ERROR");
    EXPECT_EQ(QORtypeidClassNameToCString(0x3000, buf, sizeof buf), 1);  // an id with no entry
    EXPECT_STREQ(buf, "ERROR");
    EXPECT_EQ(className(QOR_TERSE_Z), "Z");
    EXPECT_EQ(fieldType(0x4000 + QOR_TERSE_B), "[B");
    // The caller owns the allocated text and must free it.
    char* alloc = QORtypeidClassNameToAllocCString((QORClassTypeID)(s + 0x4000));
    ASSERT_NE(alloc, nullptr);
    EXPECT_STREQ(alloc, "[Ljava/lang/String;");
    free(alloc);
    alloc = QORtypeidFieldTypeToAllocCString((QORClassTypeID)s);
    EXPECT_STREQ(alloc, "Ljava/lang/String;");
    free(alloc);
}

TEST_F(TypeidTest, SegmentsGrowAndIdsStayDense) {
    // The first run-time segment holds 1000 entries, the next 1500.
    std::vector<int32_t> ids;
    char name[32];
    // 2600 names exceed the 2500 entries of the first two segments, so a third one is needed. The
    // ids must run on across both boundaries.
    for (int i = 0; i < 2600; i++) {
        snprintf(name, sizeof name, "seg/C%d", i);
        ids.push_back(newClass(name));
        ASSERT_EQ(ids.back(), (int32_t)(kFirstRuntimeClassID + i));
    }
    // A freed entry in a full segment is found again before any later one.
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)ids[500]);
    EXPECT_EQ(newClass("seg/again"), ids[500]);
    for (int i = 0; i < 2600; i++) {
        snprintf(name, sizeof name, "seg/C%d", i);
        EXPECT_EQ(lookupClass(name), i == 500 ? -1 : ids[i]);
    }
}

TEST_F(TypeidTest, ClassNameLimit) {
    char name[32];
    int32_t last = -1;
    // The limit itself is still a usable id, hence "<=". The references are kept so that each
    // entry stays taken.
    for (uint32_t id = kFirstRuntimeClassID; id <= QOR_TYPEID_CLASS_LIMIT; id++) {
        snprintf(name, sizeof name, "lim/C%u", id);
        last = newClass(name);
        ASSERT_EQ(last, (int32_t)id);
    }
    uint32_t packages = QORtypeidPackageCount();
    EXPECT_EQ(newClass("lim/OneTooMany"), -1);
    // A name in a new package needs the package before its class entry. When the entry cannot be
    // had, the empty package must be removed again.
    EXPECT_EQ(newClass("other/OneTooMany"), -1);
    EXPECT_EQ(lookupClass("lim/OneTooMany"), -1);
    EXPECT_EQ(QORtypeidPackageCount(), packages);  // the new package went away again
    // Freeing one makes room again.
    QORtypeidDisposeClassID(kEE, (QORClassTypeID)last);
    EXPECT_EQ(newClass("lim/Fits"), last);
}

// ---- Member names ------------------------------------------------------------------------

TEST_F(TypeidTest, MemberNames) {
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "clone"), (int32_t)(1u << 16));
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "fresh"), -1);
    int32_t id = QORtypeidNewMemberName(kEE, "fresh");
    ASSERT_GE(id, 0);
    EXPECT_EQ(id & 0xFFFF, 0);
    EXPECT_EQ((uint32_t)id >> 16, 4u);  // after the four built-in names
    EXPECT_EQ(QORtypeidNewMemberName(kEE, "fresh"), id);
    EXPECT_EQ(QORtypeidMemberNameRefCount((uint32_t)id), 2);
    // Only the upper half of the argument is used, so a full field or method id may be passed. The
    // returned id has its lower half cleared.
    EXPECT_EQ(QORtypeidCloneMemberName(kEE, (uint32_t)id | 0x1234), id);
    EXPECT_EQ(QORtypeidMemberNameRefCount((uint32_t)id), 3);
    EXPECT_EQ(QORtypeidMemberNameLength((uint32_t)id), 5u);
    char buf[8];
    EXPECT_EQ(QORtypeidMethodNameToCString((uint32_t)id, buf, 6), 1);
    EXPECT_STREQ(buf, "fresh");
    EXPECT_EQ(QORtypeidFieldNameToCString((uint32_t)id, buf, 4), 0);
    EXPECT_STREQ(buf, "fre");
    EXPECT_EQ(QORtypeidFieldNameToCString((uint32_t)id, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    // Two references came from the calls to New and one from the clone, so the third disposal
    // removes the name.
    for (int i = 0; i < 3; i++) QORtypeidDisposeMemberName(kEE, (uint32_t)id);
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "fresh"), -1);
    // Built-in names stay.
    QORtypeidDisposeMemberName(kEE, 1u << 16);
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "clone"), (int32_t)(1u << 16));
}

TEST_F(TypeidTest, FieldIDs) {
    int32_t f = QORtypeidNewFieldID(kEE, "count", "I");
    ASSERT_GE(f, 0);
    EXPECT_EQ(f & 0xFFFF, (int32_t)QOR_TERSE_I);
    EXPECT_EQ(QORtypeidLookupFieldID(kEE, "count", "I"), f);
    // A field id only joins a name and a type. "J" is always available, so the lookup succeeds
    // although no such field was entered; a result other than -1 does not prove that a field
    // exists.
    EXPECT_EQ(QORtypeidLookupFieldID(kEE, "count", "J"), (int32_t)(((uint32_t)f & 0xFFFF0000u) | QOR_TERSE_J));
    EXPECT_EQ(QORtypeidLookupFieldID(kEE, "nothing", "I"), -1);
    int32_t g = QORtypeidNewFieldID(kEE, "next", "Lf/Node;");
    ASSERT_GE(g, 0);
    int32_t node = lookupClass("f/Node");
    EXPECT_EQ(g & 0xFFFF, node);
    // Adds a reference to both halves, the name and the class of the type. Two disposals are then
    // needed to release the creation and this clone.
    QORtypeidCloneFieldID(kEE, (uint32_t)g);
    EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)node), 2);
    QORtypeidDisposeFieldID(kEE, (uint32_t)g);
    QORtypeidDisposeFieldID(kEE, (uint32_t)g);
    EXPECT_EQ(lookupClass("f/Node"), -1);
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "next"), -1);
    // A bad type drops the name that the call entered.
    EXPECT_EQ(QORtypeidNewFieldID(kEE, "brandNew", "Q"), -1);
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "brandNew"), -1);
}

// ---- Method signatures ---------------------------------------------------------------------

TEST_F(TypeidTest, SignatureFormAndClassIds) {
    uint16_t id = parseMethod("(Ljava/lang/String;I)V", true);
    ASSERT_NE(id, QOR_TYPEID_INVALID);
    EXPECT_EQ(QORtypeidGetParamCount(id), 2u);
    EXPECT_EQ(QORtypeidGetReturnType(id), QOR_TERSE_V);
    QORWord form[2];
    QORtypeidGetTerseForm(id, form);
    // form[0] is the address of the nibble words and form[1] the number of parameters.
    EXPECT_EQ(form[1], 2u);
    const uint32_t* words = (const uint32_t*)form[0];
    EXPECT_EQ(QORterseGetNibble(words, 0), QOR_TERSE_V);
    EXPECT_EQ(QORterseGetNibble(words, 1), QOR_TERSE_OBJECT);
    EXPECT_EQ(QORterseGetNibble(words, 2), QOR_TERSE_I);
    EXPECT_EQ(QORterseGetNibble(words, 3), QOR_TERSE_END);
    EXPECT_EQ(words[0], 0x13B2u);
    QORSigIterator it;
    EXPECT_EQ(QORtypeidSigIterInit(id, &it), QOR_TERSE_V);
    // An object nibble says only that a class follows; the iterator replaces it with the next
    // stored class id.
    EXPECT_EQ(QORsigIterNextType(&it), kStringID);
    EXPECT_EQ(QORsigIterNextType(&it), QOR_TERSE_I);
    EXPECT_EQ(QORsigIterNextType(&it), QOR_TERSE_END);
    EXPECT_EQ(parseMethod("(Ljava/lang/String;I)V", true), id);  // entered once
    EXPECT_EQ(parseMethod("(Ljava/lang/String;I)V", false), id);
    EXPECT_EQ(QORtypeidMethodTypeRefCount(id), 2);
    EXPECT_EQ(methodType(id), "(Ljava/lang/String;I)V");
    EXPECT_EQ(QORtypeidMethodTypeLength(id), strlen("(Ljava/lang/String;I)V"));
    // The built-in "()V" is found.
    EXPECT_EQ(parseMethod("()V", false), 0);
}

TEST_F(TypeidTest, InlineAndSharedForms) {
    // Return type, six parameters and end marker fill the eight nibbles of one 32-bit word
    // exactly. A seventh parameter makes nine, and the form moves to a shared record.
    uint16_t six = parseMethod("(IIIIII)V", true);
    QORWord f6[2];
    QORtypeidGetTerseForm(six, f6);
    EXPECT_EQ(f6[1], 6u);
    uint16_t sevenA = parseMethod("(IIIIIILa/A;)V", true);
    uint16_t sevenB = parseMethod("(IIIIIILb/B;)V", true);
    ASSERT_NE(sevenA, QOR_TYPEID_INVALID);
    ASSERT_NE(sevenB, QOR_TYPEID_INVALID);
    EXPECT_NE(sevenA, sevenB);
    QORWord fa[2], fb[2];
    QORtypeidGetTerseForm(sevenA, fa);
    QORtypeidGetTerseForm(sevenB, fb);
    // Equal addresses are right here: the record holds only the codes, which are the same for
    // both. The classes a/A and b/B are kept in the signature entries.
    EXPECT_EQ(fa[0], fb[0]);  // one shared form record
    EXPECT_EQ(fa[1], 7u);
    EXPECT_EQ(methodType(sevenA), "(IIIIIILa/A;)V");
    EXPECT_EQ(methodType(sevenB), "(IIIIIILb/B;)V");
    // Disposing one keeps the record for the other.
    QORtypeidDisposeMethodID(kEE, sevenA);
    EXPECT_EQ(parseMethod("(IIIIIILa/A;)V", false), QOR_TYPEID_INVALID);
    EXPECT_EQ(lookupClass("a/A"), -1);
    EXPECT_EQ(methodType(sevenB), "(IIIIIILb/B;)V");
}

TEST_F(TypeidTest, OutOfLineClassIds) {
    uint16_t id = parseMethod("(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", true);
    QORSigIterator it;
    EXPECT_EQ(QORtypeidSigIterInit(id, &it), kStringID);
    EXPECT_TRUE(QORtypeidIsReturnTypeObject(id));
    // This gives just the terse code, whereas the iterator's init call above gives the actual
    // class id.
    EXPECT_EQ(QORtypeidGetReturnType(id), QOR_TERSE_OBJECT);
    EXPECT_EQ(QORsigIterNextType(&it), kStringID);
    EXPECT_EQ(QORsigIterNextType(&it), kStringID);
    EXPECT_EQ(QORsigIterNextType(&it), QOR_TERSE_END);
    // Return type first among the class ids: a different return is a different signature.
    uint16_t other = parseMethod("(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;", true);
    // The two forms are identical nibble for nibble, so the class ids must take part in the
    // comparison.
    EXPECT_NE(other, id);
    EXPECT_EQ(QORtypeidSigIterInit(other, &it), kObjectID);
    EXPECT_EQ(methodType(other), "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
}

TEST_F(TypeidTest, RejectedSignaturesLeaveNothingReferenced) {
    // Most of these fail only after rej/A has been read, so references taken on the way must be
    // given back. The checks below look for the class, its array, the method name and the package.
    const char* bad[] = {"()", "(V)V", "(Lrej/A;)VI", "(Lrej/A;Lrej/B)V", "(Lrej/A;", "Lrej/A;)V",
                         "(Lrej/A;Q)V", "(Lrej/A;))V", "([[[Lrej/A;", "(Lrej/A;[)V", "(Lrej/A;L;)V"};
    uint32_t packages = QORtypeidPackageCount();
    for (const char* b : bad) {
        EXPECT_EQ(parseMethod(b, true), QOR_TYPEID_INVALID) << b;
        EXPECT_EQ(lookupClass("rej/A"), -1) << b;
        EXPECT_EQ(lookupClass("[[[Lrej/A;"), -1) << b;
        EXPECT_EQ(QORtypeidNewMethodID(kEE, "rejName", b), -1) << b;
        EXPECT_EQ(QORtypeidLookupMemberName(kEE, "rejName"), -1) << b;
    }
    EXPECT_EQ(QORtypeidPackageCount(), packages);
}

TEST_F(TypeidTest, ParameterLimit) {
    std::string s255 = "(" + std::string(255, 'I') + ")V";
    std::string s256 = "(" + std::string(256, 'I') + ")V";
    // Also 255 parameters, the largest number allowed, but with class ids for both the last
    // parameter and the return type.
    std::string o255 = "(" + std::string(254, 'I') + "Lbig/X;)Lbig/X;";
    uint16_t id = parseMethod(s255.c_str(), true);
    ASSERT_NE(id, QOR_TYPEID_INVALID);
    EXPECT_EQ(QORtypeidGetParamCount(id), 255u);
    EXPECT_EQ(QORtypeidGetArgsSize(id), 255u);
    EXPECT_EQ(methodType(id), s255);
    EXPECT_EQ(parseMethod(s256.c_str(), true), QOR_TYPEID_INVALID);
    uint16_t o = parseMethod(o255.c_str(), true);
    ASSERT_NE(o, QOR_TYPEID_INVALID);
    EXPECT_EQ(methodType(o), o255);
}

TEST_F(TypeidTest, ArgsSizeAndIteration) {
    uint16_t id = parseMethod("(JDI)V", true);
    EXPECT_EQ(QORtypeidGetArgsSize(id), 5u);
    // Ten parameters: the walk continues into the second form word after nibble 7.
    uint16_t ten = parseMethod("(BCDFIJSZ[ILk/T;)[[J", true);
    ASSERT_NE(ten, QOR_TYPEID_INVALID);
    EXPECT_EQ(QORtypeidGetArgsSize(ten), 12u);
    QORSigIterator it;
    // This iterator walks the codes only. Without class ids it must be read with
    // QORsigIterNextCode, and both object parameters come out as the same code.
    QORtypeidFormIterInit(ten, &it);
    EXPECT_EQ(it.classIds, nullptr);
    std::vector<uint32_t> codes;
    for (uint32_t c; (c = QORsigIterNextCode(&it)) != QOR_TERSE_END;) codes.push_back(c);
    const std::vector<uint32_t> want = {QOR_TERSE_B, QOR_TERSE_C, QOR_TERSE_D, QOR_TERSE_F, QOR_TERSE_I,
                                        QOR_TERSE_J, QOR_TERSE_S, QOR_TERSE_Z, QOR_TERSE_OBJECT,
                                        QOR_TERSE_OBJECT};
    EXPECT_EQ(codes, want);
    // The iterator has to be started again: it stands on the end marker and has no class ids to
    // resolve.
    uint32_t ret = QORtypeidSigIterInit(ten, &it);
    EXPECT_EQ(className(ret), "[[J");
    std::vector<std::string> types;
    for (uint32_t t; (t = QORsigIterNextType(&it)) != QOR_TERSE_END;) types.push_back(fieldType(t));
    const std::vector<std::string> wantTypes = {"B", "C", "D", "F", "I", "J", "S", "Z", "[I", "Lk/T;"};
    EXPECT_EQ(types, wantTypes);
}

TEST_F(TypeidTest, MethodIDs) {
    int32_t m = QORtypeidNewMethodID(kEE, "valueOf", "(I)Ljava/lang/String;");
    ASSERT_GE(m, 0);
    EXPECT_EQ(QORtypeidLookupMethodID(kEE, "valueOf", "(I)Ljava/lang/String;"), m);
    // Unlike a field type such as "J", each method signature is an entry of its own, so one that
    // was never entered makes the lookup fail even though the name is known.
    EXPECT_EQ(QORtypeidLookupMethodID(kEE, "valueOf", "(J)Ljava/lang/String;"), -1);
    EXPECT_EQ(QORtypeidLookupMethodID(kEE, "clone", "()V"), (int32_t)(1u << 16));
    QORtypeidCloneMethodID(kEE, (uint32_t)m);
    // The count functions each read their own half of the method id, so the same value can be
    // passed to both.
    EXPECT_EQ(QORtypeidMethodTypeRefCount((uint32_t)m), 2);
    EXPECT_EQ(QORtypeidMemberNameRefCount((uint32_t)m), 2);
    char* name = QORtypeidMethodNameToAllocCString((uint32_t)m);
    char* sig = QORtypeidMethodTypeToAllocCString((uint32_t)m);
    EXPECT_STREQ(name, "valueOf");
    EXPECT_STREQ(sig, "(I)Ljava/lang/String;");
    free(name);
    free(sig);
    QORtypeidDisposeMethodID(kEE, (uint32_t)m);
    QORtypeidDisposeMethodID(kEE, (uint32_t)m);
    EXPECT_EQ(QORtypeidLookupMethodID(kEE, "valueOf", "(I)Ljava/lang/String;"), -1);
    EXPECT_EQ(QORtypeidLookupMemberName(kEE, "valueOf"), -1);
    EXPECT_EQ(lookupClass("java/lang/String"), (int32_t)kStringID);  // built in, stays
}

TEST_F(TypeidTest, MethodTypePrintingIsBounded) {
    uint16_t id = parseMethod("(Ljava/lang/String;I)V", true);
    char buf[8];
    // Eight bytes hold seven characters and the terminator, which ends the text in the middle of
    // the class name; 0 reports the cut.
    EXPECT_EQ(QORtypeidMethodTypeToCString(id, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "(Ljava/");
    EXPECT_EQ(QORtypeidMethodTypeToCString(id, buf, 1), 0);
    EXPECT_STREQ(buf, "");
}

// ---- Empty built-in tables -------------------------------------------------------------------

TEST(TypeidEmpty, WorksWithoutTheImage) {
    QORtypeidDestroy();
    ASSERT_EQ(QORtypeidInit(kEE), 1);
    // No built-in tables are installed between Destroy and Init, so even "<init>" is unknown and
    // its well-known id is -1.
    EXPECT_EQ(QORtypeidWellKnownIDs()->initID, -1);
    int32_t id = QORtypeidNewClassID(kEE, "java/lang/Object", 16);
    EXPECT_EQ(id, (int32_t)QOR_TYPEID_FIRST_CLASS);
    int32_t m = QORtypeidNewMethodID(kEE, "<init>", "()V");
    // Zero is a valid method id, so callers must test for a negative value to detect failure.
    EXPECT_EQ(m, 0);  // name id 0, signature id 0
    QORtypeidDestroy();
    ASSERT_EQ(QORtypeidInit(kEE), 1);
    // The second start begins empty: nothing entered before Destroy may be found.
    EXPECT_EQ(QORtypeidLookupClassID(kEE, "java/lang/Object", 16), -1);
    QORtypeidDestroy();
}

}  // namespace

namespace {

// Threads interning the same names at once get the same ids, and every
// reference they took is counted.
TEST(TypeidThreads, ConcurrentInterning) {
    QORExecutionEnv* main = typeidsTestEE();
    QORtypeidDestroy();
    ASSERT_EQ(QORtypeidInit(main), 1);
    enum { kThreads = 4, kNames = 200 };
    // Static, so that the lambda can use the arrays without a capture, which pthread_create could
    // not accept. Each thread writes only its own row and needs no lock for it.
    static int32_t ids[kThreads][kNames];
    static int32_t sigs[kThreads][kNames];
    std::vector<pthread_t> threads(kThreads);
    for (intptr_t t = 0; t < kThreads; t++) {
        pthread_create(&threads[t], nullptr, [](void* arg) -> void* {
            intptr_t self = (intptr_t)arg;
            // Each thread needs a separate record because the type-id lock is taken in the name of
            // the environment passed in. Sharing one would make the threads look like a single
            // owner.
            QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
            char name[48], sig[160];
            for (int i = 0; i < kNames; i++) {
                // Seven packages shared by 200 classes make the threads compete for packages as
                // well as for class entries.
                snprintf(name, sizeof name, "conc/p%d/C%d", i % 7, i);
                ids[self][i] = QORtypeidNewClassID(ee, name, strlen(name));
                snprintf(sig, sizeof sig, "(L%s;I)[L%s;", name, name);
                sigs[self][i] = QORtypeidNewMethodID(ee, "run", sig);
            }
            free(ee);
            return nullptr;
        }, (void*)t);
    }
    // All rows must be complete before they are compared, so every thread is joined first.
    for (pthread_t& th : threads) pthread_join(th, nullptr);
    for (int i = 0; i < kNames; i++) {
        for (int t = 1; t < kThreads; t++) {
            EXPECT_EQ(ids[t][i], ids[0][i]);
            EXPECT_EQ(sigs[t][i], sigs[0][i]);
        }
        ASSERT_GE(ids[0][i], 0);
        // One reference per thread, and the signature entry's two (entered once).
        EXPECT_EQ(QORtypeidClassRefCount((QORClassTypeID)ids[0][i]), kThreads + 2);
        EXPECT_EQ(QORtypeidMethodTypeRefCount((uint32_t)sigs[0][i]), kThreads);
    }
    // 800 references to "run": the count saturated at the permanent value.
    EXPECT_EQ(QORtypeidMemberNameRefCount((uint32_t)sigs[0][0]), 255);
    QORtypeidDestroy();
}

}  // namespace
