// hostile_test.cpp: hostile class files defined for the boot loader, once
// with every check (verification level "all") and once with checks skipped
// (level "none", as -Xverify:none). Each row breaks one thing in a small
// valid class. The faults that class creation, class initialisation or the
// interpreter would follow into wrong memory (a constant-pool index, a
// constant's type, a descriptor, max_locals against the argument words) are
// refused in both modes with the same error; only the modifier combinations,
// the name syntax and trailing bytes are left out when checks are skipped.
// The jdk column records what OpenJDK 17 did with the same file as a main
// class, by default and under -Xverify:none ("runs": main ran; "crashes",
// "hangs": the process did), for comparison only: where its messages
// differ, ours are the checker's own.
#include "tests/unit/support/loaderfixture.h"

#include <functional>
#include <initializer_list>
#include <string>

using namespace fc;

namespace {

// Expected class of the raised exception, in the slash form that raised.className is compared
// with.
const char* const kFormat = "java/lang/ClassFormatError";

// One row: a change to the class from base() and the outcome wanted in each mode. The strings are
// plain pointers and the rows outlive table(), so what they point to must live as long as the
// tests do: literals do, a temporary std::string would not. A null skipped beside a non-null
// checked marks a fault that is refused under the full checks alone.
struct HostileCase {
    const char* name;
    // Breaks the base class; returns the pool slot that "#" in the messages
    // stands for (0 when they name none).
    std::function<unsigned(ClassBuilder&)> make;
    // Compared for equality once the slot number has been put in behind "#", so wording and
    // punctuation count, down to the closing parenthesis.
    const char* checked;   // message with every check; nullptr: the class is created
    const char* skipped;   // message with checks skipped; nullptr: the class is created
    // Shown through SCOPED_TRACE when an expectation fails; nothing is compared with it.
    const char* jdk;       // OpenJDK 17's verdict, default / -Xverify:none
    // The rows in table() stop at jdk, so this default supplies the exception class; a row for a
    // different exception would add a sixth value.
    const char* error = kFormat;
};

// googletest finds this overload by argument-dependent lookup, which is why it stands in the
// struct's own namespace. A failing parameter then prints as its row name and not as a dump of
// bytes.
void PrintTo(const HostileCase& h, std::ostream* os) { *os << h.name; }

Bytes u2(unsigned v) {
    Bytes b;
    put2(b, v);
    return b;
}

// Packs the values one after the other as two-byte units. Callers supply any count themselves, as
// in {1, index} for a table of one entry.
Bytes u2s(const std::vector<unsigned>& values) {
    Bytes b;
    for (unsigned v : values) put2(b, v);
    return b;
}

// public class t/Hostile with a constructor and "public static void main(String[])".
ClassBuilder base() {
    ClassBuilder b;
    // Rows add to this class or overwrite its members, so whatever a row leaves alone has to be
    // valid. These entries come first and take the low pool slots.
    b.thisClass = b.cls("t/Hostile");
    b.superClass = b.cls("java/lang/Object");
    unsigned init = b.methodref("java/lang/Object", "<init>", "()V");
    // aload_0, invokespecial, return. The call's operand is a two-byte pool index with the high
    // byte first, so init is split by hand and must exist before the code is built. The 1 is
    // max_locals, which holds this.
    b.method(0x0001, "<init>", "()V", 1, Bytes{0x2a, 0xb7, (uint8_t)(init >> 8), (uint8_t)init, 0xb1});
    // max_locals is 1 again, but a static method has no this: the slot is for the String[]
    // argument.
    b.method(0x0009, "main", "([Ljava/lang/String;)V", 1);
    return b;
}

// A static final field f of the descriptor with a ConstantValue naming value.
void constantField(ClassBuilder& b, const std::string& desc, unsigned value) {
    // 0x0019 is public, static and final. The attribute's whole body is the index, passed on
    // unchecked, so a caller can name a missing slot such as 999 or an entry of the wrong type.
    b.fields.push_back(Member{0x0019, b.utf("f"), b.utf(desc), {b.attribute("ConstantValue", u2(value))}});
}

// A static method h whose "nop; return" is covered by one handler of the catch type.
void handlerMethod(ClassBuilder& b, unsigned catchType) {
    // The range runs from pc 0 up to but not including pc 1, and the handler starts at the return
    // at pc 1. These values are valid, which leaves the catch type as the lone fault. In the class
    // file format a catch type of 0 would mean catching everything.
    b.methods.push_back(
        Member{0x0009, b.utf("h"), b.utf("()V"), {b.code(1, 0, Bytes{0x00, 0xb1}, {Handler{0, 1, 1, catchType}})}});
}

// A static method x with an Exceptions attribute naming the index.
void throwsMethod(ClassBuilder& b, unsigned index) {
    Member m{0x0009, b.utf("x"), b.utf("()V"), {b.code(1, 0, Bytes{0xb1})}};
    // Stands beside Code among the method's own attributes: a count of 1, then the index.
    m.attributes.push_back(b.attribute("Exceptions", u2s({1, index})));
    b.methods.push_back(m);
}

void innerClasses(ClassBuilder& b, unsigned inner, unsigned outer, unsigned innerName) {
    // One entry: count 1, the three indexes, then the flags public static. The format lets the
    // outer and name indexes be 0 for "none", so a row can pass 0 there and keep its fault to a
    // single index.
    b.attributes.push_back(b.attribute("InnerClasses", u2s({1, inner, outer, innerName, 0x0009})));
}

// Descriptor with n copies of one and a void return: params("J", 2) gives (JJ)V.
std::string params(const std::string& one, int n) {
    std::string s = "(";
    for (int i = 0; i < n; i++) s += one;
    return s + ")V";
}

std::vector<HostileCase> table() {
    // Many faults come in two kinds because they are two checks: an index past the end of the
    // pool, for which the rows use 999, and an index in range whose entry has the wrong type.
    std::vector<HostileCase> t;
    // Constant values: the slot is read as the field's type at initialisation.
    t.push_back({"ConstantValue index out of range", [](ClassBuilder& b) { constantField(b, "I", 999); return 0u; },
                 "t/Hostile (Bad initial value)", "t/Hostile (Bad initial value)",
                 "ClassFormatError: Bad initial value index 999 in ConstantValue attribute / runs"});
    // This slot exists but holds a String where an int field needs an Integer. The expected text
    // speaks of a bad index all the same.
    t.push_back({"ConstantValue of a String for an int",
                 [](ClassBuilder& b) { constantField(b, "I", b.str("x")); return 0u; },
                 "t/Hostile (Bad index into constant pool)", "t/Hostile (Bad index into constant pool)",
                 "ClassFormatError: Inconsistent constant value type / runs"});
    // The opposite mismatch has its own message. Followed blindly, it would put the number 7 where
    // a reference belongs.
    t.push_back({"ConstantValue of an int for a String",
                 [](ClassBuilder& b) { constantField(b, "Ljava/lang/String;", b.integer(7)); return 0u; },
                 "t/Hostile (Bad string initial value)", "t/Hostile (Bad string initial value)",
                 "ClassFormatError: Bad string initial value / crashes (SIGSEGV)"});
    // Caught types, exception names and inner classes: resolved as classes.
    t.push_back({"catch_type out of range", [](ClassBuilder& b) { handlerMethod(b, 999); return 0u; },
                 "t/Hostile (Caught type in exception table has bad constant pool index)",
                 "t/Hostile (Caught type in exception table has bad constant pool index)",
                 "ClassFormatError: Catch type in exception table has bad constant type / runs"});
    // The Utf8 spells a real class name, yet a catch type must name a Class entry, which in turn
    // names such a Utf8. Being in range, it gets the "constant type" message and not the "index"
    // one.
    t.push_back({"catch_type names a Utf8", [](ClassBuilder& b) { handlerMethod(b, b.utf("java/lang/Throwable")); return 0u; },
                 "t/Hostile (Caught type in exception table has bad constant type)",
                 "t/Hostile (Caught type in exception table has bad constant type)",
                 "ClassFormatError: Catch type in exception table has bad constant type / runs"});
    t.push_back({"Exceptions index out of range", [](ClassBuilder& b) { throwsMethod(b, 999); return 0u; },
                 "t/Hostile (Exception name has bad constant pool index)",
                 "t/Hostile (Exception name has bad constant pool index)",
                 "ClassFormatError: Exception name has bad type at constant pool 999 / crashes (SIGSEGV)"});
    // A String entry has the same shape as a Class entry, a tag and one Utf8 index, so the tag
    // alone gives it away.
    t.push_back({"Exceptions index names a String", [](ClassBuilder& b) { throwsMethod(b, b.str("E")); return 0u; },
                 "t/Hostile (Exception name has bad constant type)",
                 "t/Hostile (Exception name has bad constant type)",
                 "ClassFormatError: Exception name has bad type at constant pool 14 / crashes (SIGSEGV)"});
    // Outer and name are 0, which the format allows, so the inner index is the one that is wrong.
    t.push_back({"InnerClasses inner out of range", [](ClassBuilder& b) { innerClasses(b, 999, 0, 0); return 0u; },
                 "t/Hostile (inner_class_info_index has bad constant pool index)",
                 "t/Hostile (inner_class_info_index has bad constant pool index)",
                 "ClassFormatError: inner_class_info_index 999 has bad constant type / runs"});
    // The inner index is valid here, so that checking gets as far as the outer one.
    t.push_back({"InnerClasses outer names a Utf8",
                 [](ClassBuilder& b) { innerClasses(b, b.cls("t/Hostile$In"), b.utf("t/Hostile"), 0); return 0u; },
                 "t/Hostile (outer_class_info_index has bad constant type)",
                 "t/Hostile (outer_class_info_index has bad constant type)",
                 "ClassFormatError: outer_class_info_index 1 has bad constant type / crashes (SIGSEGV)"});
    // C++ leaves the order of the two cls() calls open, so the slot of "In" can differ between
    // compilers. Our message names no slot; the 14 in the jdk column fits "In" being made first,
    // with its Utf8 in 13 and its Class in 14.
    t.push_back({"InnerClasses inner name names a Class",
                 [](ClassBuilder& b) { innerClasses(b, b.cls("t/Hostile$In"), b.thisClass, b.cls("In")); return 0u; },
                 "t/Hostile (inner_name_index has bad constant type)",
                 "t/Hostile (inner_name_index has bad constant type)",
                 "ClassFormatError: inner_name_index 14 has bad constant type / runs"});
    // Member references and name-and-type entries.
    t.push_back({"Fieldref name-and-type out of range", [](ClassBuilder& b) { return b.ref2(9, b.thisClass, 999); },
                 "t/Hostile (Bad index in constant pool #)", "t/Hostile (Bad index in constant pool #)",
                 "ClassFormatError: Invalid constant pool index 999 / runs"});
    // ref2 makes an entry of a tag and two indexes and returns its slot. The "#" in the message
    // therefore names the entry holding the bad index, not the slot that index points to.
    t.push_back({"Methodref class names a Utf8",
                 [](ClassBuilder& b) { return b.ref2(10, b.utf("t/Hostile"), b.nat("m", "()V")); },
                 "t/Hostile (Bad index in constant pool #)", "t/Hostile (Bad index in constant pool #)",
                 "ClassFormatError: Invalid constant pool index 1 / runs"});
    // The class index is proper; the second index names another Class where a NameAndType belongs.
    t.push_back({"InterfaceMethodref name-and-type names a Class",
                 [](ClassBuilder& b) { return b.ref2(11, b.cls("t/I"), b.cls("t/J")); },
                 "t/Hostile (Bad index in constant pool #)", "t/Hostile (Bad index in constant pool #)",
                 "ClassFormatError: Invalid constant pool index 14 / runs"});
    // No field or method reference uses this entry, and it is refused all the same.
    t.push_back({"NameAndType name out of range", [](ClassBuilder& b) { return b.ref2(12, 999, b.utf("I")); },
                 "t/Hostile (Bad index in constant pool #)", "t/Hostile (Bad index in constant pool #)",
                 "ClassFormatError: Invalid constant pool index 999 / runs"});
    // This message ends in a full stop where the others have "#", so the returned slot goes
    // unused: the test finds no place to insert it.
    t.push_back({"NameAndType descriptor names a Class", [](ClassBuilder& b) { return b.ref2(12, b.utf("f"), b.cls("I")); },
                 "t/Hostile (Bad index in constant pool.)", "t/Hostile (Bad index in constant pool.)",
                 "ClassFormatError: Invalid constant pool index 14 / runs"});
    // ref makes the one-index form of an entry. A String must name a Utf8; the Integer it gets
    // here holds a number that would be taken for text.
    t.push_back({"String names an Integer", [](ClassBuilder& b) { return b.ref(8, b.integer(1)); },
                 "t/Hostile (Bad index in constant pool #)", "t/Hostile (Bad index in constant pool #)",
                 "ClassFormatError: Invalid constant pool index 13 / runs"});
    // Replaces the superclass that base() set. The Utf8 holds the right name, but one step is
    // missing: superClass must name a Class entry.
    t.push_back({"superclass names a Utf8", [](ClassBuilder& b) { b.superClass = b.utf("java/lang/Object"); return 0u; },
                 "t/Hostile (Superclass name has bad constant type)",
                 "t/Hostile (Superclass name has bad constant type)",
                 "ClassFormatError: Invalid superclass index 3 / crashes (SIGSEGV)"});
    // Modified UTF-8: names and strings are measured and copied as it.
    t.push_back({"Utf8 ending in a lead byte", [](ClassBuilder& b) { b.str(std::string("a\xC3", 2)); return 0u; },
                 "t/Hostile (Illegal UTF8 string in constant pool)", "t/Hostile (Illegal UTF8 string in constant pool)",
                 "ClassFormatError: Illegal UTF8 string in constant pool / runs"});
    // The length is given because a string made from the literal alone would stop at the NUL and
    // hold just "a". Modified UTF-8 writes character 0 as C0 80, so a zero byte has no place in
    // it.
    t.push_back({"Utf8 holding a NUL byte", [](ClassBuilder& b) { b.str(std::string("a\0b", 3)); return 0u; },
                 "t/Hostile (Illegal UTF8 string in constant pool)", "t/Hostile (Illegal UTF8 string in constant pool)",
                 "ClassFormatError: Illegal UTF8 string in constant pool / runs"});
    // Plain UTF-8 for one character beyond U+FFFF. Modified UTF-8 writes such a character as two
    // surrogates of three bytes each, so F0 can't be a lead byte.
    t.push_back({"Utf8 of the four-byte form", [](ClassBuilder& b) { b.rawUtf(Bytes{0xF0, 0x9F, 0x98, 0x80}); return 0u; },
                 "t/Hostile (Illegal UTF8 string in constant pool)", "t/Hostile (Illegal UTF8 string in constant pool)",
                 "ClassFormatError: Illegal UTF8 string in constant pool / runs"});
    // E2 announces two continuation bytes and just one follows, so a decoder going by the lead
    // byte would read past the end of the string.
    t.push_back({"Utf8 with a cut three-byte sequence", [](ClassBuilder& b) { b.rawUtf(Bytes{'x', 0xE2, 0x82}); return 0u; },
                 "t/Hostile (Illegal UTF8 string in constant pool)", "t/Hostile (Illegal UTF8 string in constant pool)",
                 "ClassFormatError: Illegal UTF8 string in constant pool / runs"});
    // Descriptors: parsed into type ids and argument sizes.
    t.push_back({"method descriptor without )", [](ClassBuilder& b) { b.method(0x0009, "m", "(I", 1); return 0u; },
                 "t/Hostile (Method \"m\" has illegal signature \"(I\")",
                 "t/Hostile (Method \"m\" has illegal signature \"(I\")",
                 "ClassFormatError: Method \"m\" in class t/Hostile has illegal signature \"(I\" / hangs"});
    // Without ";" the class name has no end, and a scan for it would run through ")V" and out of
    // the descriptor.
    t.push_back({"method descriptor with an unterminated class",
                 [](ClassBuilder& b) { b.method(0x0009, "m", "(Ljava/lang/String)V", 1); return 0u; },
                 "t/Hostile (Method \"m\" has illegal signature \"(Ljava/lang/String)V\")",
                 "t/Hostile (Method \"m\" has illegal signature \"(Ljava/lang/String)V\")",
                 "ClassFormatError: Method \"m\" in class t/Hostile has illegal signature \"(Ljava/lang/String)V\" / hangs"});
    // Q is none of the type letters. The field has no ConstantValue, so its descriptor is the
    // single fault.
    t.push_back({"field descriptor Q", [](ClassBuilder& b) { b.field(0x0008, "f", "Q"); return 0u; },
                 "t/Hostile (Field \"f\" has illegal signature \"Q\")",
                 "t/Hostile (Field \"f\" has illegal signature \"Q\")",
                 "ClassFormatError: Field \"f\" in class t/Hostile has illegal signature \"Q\" / crashes (SIGSEGV)"});
    // The return type is missing. No code calls this Methodref, yet its descriptor is checked,
    // with the same wording as for a declared method.
    t.push_back({"Methodref descriptor ()", [](ClassBuilder& b) { b.methodref("t/Hostile", "m", "()"); return 0u; },
                 "t/Hostile (Method \"m\" has illegal signature \"()\")",
                 "t/Hostile (Method \"m\" has illegal signature \"()\")",
                 "ClassFormatError: Method \"m\" in class t/Hostile has illegal signature \"()\" / runs"});
    // Both L and ";" are present with nothing between them, so finding the terminator is not
    // enough: the name must not be empty.
    t.push_back({"Fieldref descriptor L;", [](ClassBuilder& b) { b.fieldref("t/Hostile", "f", "L;"); return 0u; },
                 "t/Hostile (Field \"f\" has illegal signature \"L;\")",
                 "t/Hostile (Field \"f\" has illegal signature \"L;\")",
                 "ClassFormatError: Class name is empty or contains illegal character in descriptor / runs"});
    // Array class names are descriptors, made into type ids.
    t.push_back({"Class constant [", [](ClassBuilder& b) { b.cls("["); return 0u; },
                 "t/Hostile (Illegal Class name \"[\")", "t/Hostile (Illegal Class name \"[\")", "ClassFormatError: Illegal class name \"[\" / runs"});
    // A Class name that begins with "[" follows the descriptor rules, so an element class needs
    // its L and its ";".
    t.push_back({"Class constant [Lx without ;", [](ClassBuilder& b) { b.cls("[Lx"); return 0u; },
                 "t/Hostile (Illegal Class name \"[Lx\")", "t/Hostile (Illegal Class name \"[Lx\")", "ClassFormatError: Illegal class name \"[Lx\" / runs"});
    // V is valid as a return type but not as the element type of an array.
    t.push_back({"Class constant [V", [](ClassBuilder& b) { b.cls("[V"); return 0u; },
                 "t/Hostile (Illegal Class name \"[V\")", "t/Hostile (Illegal Class name \"[V\")", "ClassFormatError: Illegal class name \"[V\" / runs"});
    // The quoted name is cut at 99 bytes.
    static const std::string dims = "t/Hostile (Illegal Class name \"" + std::string(99, '[') + "\")";
    // The format's limit is 255 dimensions and this is one more. dims is static because the rows
    // keep its c_str() after table() has returned; an ordinary local would leave them dangling.
    t.push_back({"Class constant of 256 dimensions",
                 [](ClassBuilder& b) { b.cls(std::string(256, '[') + "I"); return 0u; }, dims.c_str(), dims.c_str(),
                 "ClassFormatError: Array type descriptor has more than 255 dimensions / runs"});
    // Frames are sized from max_locals, which must hold the arguments.
    t.push_back({"static (IJ)V with max_locals 2", [](ClassBuilder& b) { b.method(0x0009, "m", "(IJ)V", 2); return 0u; },
                 "t/Hostile (Arguments can't fit into locals)", "t/Hostile (Arguments can't fit into locals)",
                 "ClassFormatError: Arguments can't fit into locals / runs"});
    // No declared arguments, but an instance method still needs one local for this.
    t.push_back({"instance ()V with max_locals 0", [](ClassBuilder& b) { b.method(0x0001, "m", "()V", 0); return 0u; },
                 "t/Hostile (Arguments can't fit into locals)", "t/Hostile (Arguments can't fit into locals)",
                 "ClassFormatError: Arguments can't fit into locals / runs"});
    // 128 longs of two words each make 256, one over the limit of 255. max_locals is 255 and too
    // small as well, so the expected text also shows that the argument count is judged before the
    // fit into the locals.
    t.push_back({"256 argument words", [](ClassBuilder& b) { b.method(0x0009, "m", params("J", 128), 255); return 0u; },
                 "t/Hostile (Too many arguments in signature)", "t/Hostile (Too many arguments in signature)",
                 "ClassFormatError: Too many arguments in method signature / runs"});
    t.push_back({"local variable descriptor out of range", [](ClassBuilder& b) {
                     // One entry: count 1, start pc 0, length 1, name, descriptor index 999, local
                     // 0. The range covers the one-byte method and local 0 exists, so the
                     // descriptor index alone is wrong.
                     Bytes lvt = u2s({1, 0, 1, b.utf("x"), 999, 0});
                     b.methods.push_back(Member{0x0009, b.utf("v"), b.utf("()V"),
                                                {b.code(1, 1, Bytes{0xb1}, {}, {b.attribute("LocalVariableTable", lvt)})}});
                     return 0u;
                 },
                 "t/Hostile (Local variable signature has bad constant pool index)",
                 "t/Hostile (Local variable signature has bad constant pool index)",
                 "ClassFormatError: Signature index 999 in LocalVariableTable has bad constant type / runs"});
    // What skipping checks may still leave out: nothing the VM follows.
    t.push_back({"final abstract class", [](ClassBuilder& b) { b.access = 0x0431; return 0u; },
                 "t/Hostile (Illegal class modifiers: 0x431)", nullptr,
                 "ClassFormatError: Illegal class modifiers in class t/Hostile: 0x431 / runs"});
    // 0x000B is public, private and static together, and a method may have at most one access
    // modifier.
    t.push_back({"public private method", [](ClassBuilder& b) { b.method(0x000B, "m", "()V", 0); return 0u; },
                 "t/Hostile (Illegal method modifiers: 0xB)", nullptr,
                 "ClassFormatError: Method m in class t/Hostile has illegal modifiers: 0xB / runs"});
    // The jdk column has this class running by default too, so the full checks here are stricter
    // than that record.
    t.push_back({"field named 1x", [](ClassBuilder& b) { b.field(0x0008, "1x", "I"); return 0u; },
                 "t/Hostile (Illegal Field name \"1x\")", nullptr,
                 "runs / runs"});
    t.push_back({"a byte after the last attribute", [](ClassBuilder& b) { b.trailing = Bytes{0}; return 0u; },
                 "t/Hostile (Extra bytes at the end of the class file)", nullptr,
                 "ClassFormatError: Extra bytes at the end of class file / ClassFormatError: Extra bytes at the end of class file"});
    return t;
}

class Hostile : public LoaderTest, public testing::WithParamInterface<HostileCase> {};

// Builds the broken class once and defines the same bytes under both levels. Each round undoes its
// own result, by unloading the class or clearing the exception, so that the next one starts
// without either.
TEST_P(Hostile, EachFaultGivesItsErrorInBothModes) {
    const HostileCase& h = GetParam();
    ClassBuilder b = base();
    // Has to run before bytes(), which must see what the row has changed.
    unsigned slot = h.make(b);
    Bytes bytes = b.bytes();
    SCOPED_TRACE(std::string("OpenJDK 17: ") + h.jdk);
    for (uint16_t level : {(uint16_t)QOR_VERIFY_LEVEL_ALL, (uint16_t)QOR_VERIFY_NONE}) {
        bool skip = level == QOR_VERIFY_NONE;
        SCOPED_TRACE(skip ? "checks skipped" : "every check");
        QORglobals.verificationLevel = level;
        // Drops what the previous round recorded; otherwise a message from the first mode could
        // satisfy the second.
        raised = LoaderRaised();
        QORClassBlock* cb = create(bytes, "t/Hostile");
        const char* want = skip ? h.skipped : h.checked;
        if (want == nullptr) {
            EXPECT_NE(cb, nullptr) << raised.className << " " << raised.message;
            EXPECT_FALSE(QORexceptionIsPending(ee));
            // The next definition of the same name must not meet this one.
            unloadAll();
            continue;
        }
        std::string message = want;
        size_t hash = message.find('#');
        // With slot 17, "constant pool #)" becomes "constant pool #17)". Just the first "#" is
        // filled in.
        if (hash != std::string::npos) message.insert(hash + 1, std::to_string(slot));
        EXPECT_EQ(cb, nullptr);
        EXPECT_TRUE(QORexceptionIsPending(ee));
        EXPECT_EQ(raised.className, h.error);
        EXPECT_EQ(raised.message, message);
        QORexceptionClear(ee);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(table()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             // googletest wants test names of letters, digits and underscores,
                             // without duplicates. "Class constant [V" becomes Class_constant__V,
                             // so two rows that differ in punctuation alone would collide. The
                             // cast keeps isalnum from being given a negative value, which is
                             // undefined.
                             std::string n;
                             for (const char* p = info.param.name; *p; p++)
                                 n += isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

// The base class itself is accepted in both modes, so that each row's
// failure is its own fault's.
TEST_F(LoaderTest, TheHostileTablesBaseClassIsAccepted) {
    Bytes bytes = base().bytes();
    for (uint16_t level : {(uint16_t)QOR_VERIFY_LEVEL_ALL, (uint16_t)QOR_VERIFY_NONE}) {
        QORglobals.verificationLevel = level;
        EXPECT_NE(create(bytes, "t/Hostile"), nullptr) << raised.className << " " << raised.message;
        // Without this the second round would define a name that is already loaded.
        unloadAll();
    }
}

}  // namespace
