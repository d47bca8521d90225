// Malformed class files: each case builds a valid class with the test's
// class builder, breaks one thing, and checks the checker's result code and
// exact message in the modes named by the case.
#include "classes/formatcheck.h"
#include "tests/unit/support/classfilebuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fc;

namespace {

// Builds class files in memory, most with one fault, runs the checker on them and compares its
// result code and exact message. The table made by cases() drives everything: each row holds a
// function that builds the bytes, the expected outcome and a set of mode bits. The parameterised
// test calls that function once and then runs the checker in each mode whose bit is set. Modes are
// combined in a row only; a single run takes one of them.
enum Mode : unsigned { FULL = 1, SKIP = 2, RELAXED = 4, ALL = 7 };

// One row of the table. make is a function, so a class is built when its test runs and not when
// the table is filled. A row that stops after message holds for full checks only and passes no
// expected class name.
struct Case {
    const char* name;
    std::function<Bytes()> make;
    int result;              // expected result
    std::string message;     // expected message ("" for 0 and -1)
    unsigned modes = FULL;   // the modes the expectation holds in
    const char* expected = nullptr;  // expected class name passed to the check
};

// GoogleTest finds this by its name and argument types when it prints a parameter. Without it, a
// failing test would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Outcome {
    int result;
    std::string message;
};

// Runs the checker once in one mode. mode has to be a single bit: a combination such as RELAXED |
// SKIP would equal neither constant below and run as full checks.
Outcome run(const Bytes& b, unsigned mode, const char* expected = nullptr) {
    QORClassFileSizes sizes;
    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
    // Filled with 'x' so that a message the checker never wrote cannot pass for an empty one. The
    // checker has to write the terminator itself, also when it accepts the class.
    memset(msg, 'x', sizeof msg);
    int r = QORclassFileCheck(expected, b.data(), b.size(), &sizes, msg, (int)sizeof msg, mode == SKIP,
                              mode == RELAXED);
    return Outcome{r, msg};
}

// ---- Helpers that build one broken piece -----------------------------------------

Bytes with(const std::function<void(ClassBuilder&)>& f, unsigned major = 49, unsigned minor = 0) {
    // f runs on a class that is already complete, so the constants it adds come after those of the
    // basic class. The slot numbers in the expected messages below depend on that.
    ClassBuilder b = basicClass(major, minor);
    f(b);
    return b.bytes();
}

Bytes iface(const std::function<void(ClassBuilder&)>& f) {
    // The same for an interface; the version is the one basicInterface gives it.
    ClassBuilder b = basicInterface();
    f(b);
    return b.bytes();
}

Bytes u2(unsigned v) { Bytes b; put2(b, v); return b; }

// Adds a static method "m" with the given code attributes (max stack 1,
// max locals 1, code "nop; return").
void methodWithCodeAttrs(ClassBuilder& b, const std::vector<Attribute>& attrs, unsigned maxStack = 1,
                         unsigned maxLocals = 1, const Bytes& body = Bytes{0x00, 0xb1}) {
    // The method is static and takes no arguments, so it needs no local slot. maxLocals and
    // maxStack can therefore be chosen freely without the argument check failing first.
    b.methods.push_back(Member{0x0008, b.utf("m"), b.utf("()V"), {b.code(maxStack, maxLocals, body, {}, attrs)}});
}

// A StackMapTable attribute with the given frames (number of entries first).
Attribute stackMapTable(ClassBuilder& b, unsigned entries, const Bytes& frames, int64_t length = -1) {
    // entries is written as given and need not match the frames that follow. length is -1 in the
    // rows that want the true length; another value states a length that may disagree with the
    // data.
    Bytes d = u2(entries);
    putBytes(d, frames);
    Attribute a = b.attribute("StackMapTable", d);
    a.length = length;
    return a;
}

Attribute stackMap(ClassBuilder& b, unsigned entries, const Bytes& frames, int64_t length = -1) {
    // StackMap has the same outer shape, a count and then the frames, but its frames are laid out
    // differently: see the rows that use sm.
    Bytes d = u2(entries);
    putBytes(d, frames);
    Attribute a = b.attribute("StackMap", d);
    a.length = length;
    return a;
}

Attribute innerClasses(ClassBuilder& b, const std::vector<std::vector<unsigned>>& rows) {
    // The count comes from the rows, so count and data agree. A row is four numbers: inner class,
    // outer class, inner name, access flags.
    Bytes d = u2((unsigned)rows.size());
    for (const auto& r : rows)
        for (unsigned v : r) put2(d, v);
    return b.attribute("InnerClasses", d);
}

Attribute lvt(ClassBuilder& b, const std::vector<std::vector<unsigned>>& rows, int64_t length = -1) {
    // A row is five numbers: start pc, length, name index, descriptor index, local slot. The count
    // again comes from the rows, so a wrong table length has to be made by changing the attribute
    // afterwards.
    Bytes d = u2((unsigned)rows.size());
    for (const auto& r : rows)
        for (unsigned v : r) put2(d, v);
    Attribute a = b.attribute("LocalVariableTable", d);
    a.length = length;
    return a;
}

Bytes rawVersion(unsigned major, unsigned minor) {
    Bytes b;
    // Just the first eight bytes of a class file, with the minor version before the major one.
    // Nothing follows, so a version that is accepted leads to a truncation error.
    put4(b, 0xCAFEBABE);
    put2(b, minor);
    put2(b, major);
    return b;
}

// A static field with a ConstantValue attribute naming value.
void constantField(ClassBuilder& b, const std::string& desc, unsigned value, unsigned length = 2) {
    // The flags are static and final, because on an instance field the attribute is not looked at.
    Attribute a = b.attribute("ConstantValue", u2(value));
    if (length != 2) {
        // The data itself grows or shrinks, padded with zeros. With length 4 the value is followed
        // by two zero bytes, so the file stays well formed around the wrong size.
        a.data.resize(length, 0);
    }
    b.fields.push_back(Member{0x0018, b.utf("f"), b.utf(desc), {a}});
}

// Builds a descriptor with n parameters of one type and a void result: params("J", 2) gives
// "(JJ)V".
std::string params(const std::string& one, int n) {
    std::string s = "(";
    for (int i = 0; i < n; i++) s += one;
    return s + ")V";
}

// ---- The table --------------------------------------------------------------------------

std::vector<Case> cases() {
    // The result codes used below are 0 for an accepted class, -2 for a format fault, -3 for an
    // unsupported version and -4 for a class with another name than expected. The lambdas outlive
    // this function, so they capture by value; a captured reference to a local or a loop variable
    // would dangle when the test runs.
    std::vector<Case> t;
    // File structure and versions.
    t.push_back({"empty", [] { return Bytes(); }, -2, "Truncated class file", ALL});
    // These three bytes are the right start of the magic number, so the shortage is the fault
    // reported.
    t.push_back({"three bytes", [] { return Bytes{0xCA, 0xFE, 0xBA}; }, -2, "Truncated class file", ALL});
    // Four bytes are enough to judge the magic number: it is refused before the missing version is
    // noticed.
    t.push_back({"bad magic", [] { return Bytes{0xCA, 0xFE, 0xBA, 0xBF}; }, -2, "Bad magic number", ALL});
    // With an expected class name, the message becomes that name followed by the fault in
    // brackets.
    t.push_back({"bad magic framed", [] { return Bytes{0xCA, 0xFE, 0xBA, 0xBF, 0, 0, 0, 49}; }, -2,
                 "p/A (Bad magic number)", ALL, "p/A"});
    t.push_back({"no version", [] { return Bytes{0xCA, 0xFE, 0xBA, 0xBE, 0, 0}; }, -2, "Truncated class file", ALL});
    // Majors 45 to 50 appear in accepted rows, so 44 and 51 are the neighbours on both sides. For
    // 50 the minor counts too: 50.1 is refused here, while 50.0 gets past the version and fails
    // for lack of bytes.
    t.push_back({"version 44.0", [] { return rawVersion(44, 0); }, -3, "Unsupported major.minor version 44.0", ALL});
    t.push_back({"version 51.0", [] { return rawVersion(51, 0); }, -3, "Unsupported major.minor version 51.0", ALL});
    t.push_back({"version 50.1 framed", [] { return rawVersion(50, 1); }, -3,
                 "p/A (Unsupported major.minor version 50.1)", ALL, "p/A"});
    t.push_back({"truncated after version", [] { return rawVersion(50, 0); }, -2, "Truncated class file", ALL});
    t.push_back({"truncated in the methods", [] {
                     Bytes b = basicClass().bytes();
                     b.resize(b.size() - 6);
                     return b;
                 }, -2, "Truncated class file", ALL});
    t.push_back({"trailing byte", [] {
                     ClassBuilder b = basicClass();
                     b.trailing = Bytes{0};
                     return b.bytes();
                 }, -2, "Extra bytes at the end of the class file", FULL});
    // The same file as in the row above. A row can hold one outcome only, so a fault that depends
    // on the mode needs two rows: full checks refuse the extra byte, the other two modes accept
    // it.
    t.push_back({"trailing byte relaxed", [] {
                     ClassBuilder b = basicClass();
                     b.trailing = Bytes{0};
                     return b.bytes();
                 }, 0, "", RELAXED | SKIP});

    // Constant pool, pass 1.
    t.push_back({"pool size 0", [] { return with([](ClassBuilder& b) { b.poolCountOverride = 0; }); }, -2,
                 "Illegal constant pool size", ALL});
    // The count includes slot 0, which is never used. So 0 is impossible in itself, while 1 means
    // a pool without entries: it passes the size check, and then no index in the class header can
    // be valid.
    t.push_back({"pool size 1", [] { return with([](ClassBuilder& b) { b.poolCountOverride = 1; }); }, -2,
                 "Illegal constant pool index", ALL});
    t.push_back({"long in the last slot", [] {
                     return with([](ClassBuilder& b) {
                         b.wide(5, 7);
                         // A long takes two slots. One less in the count leaves its first slot as
                         // the last of the pool and puts the second outside.
                         b.poolCountOverride = (int64_t)b.pool.size() - 1;
                     });
                 }, -2, "Invalid constant pool entry", ALL});
    // Tags that stand for nothing in the versions accepted here. 15 and 18 gained a meaning with
    // version 51 only, so they have to be refused as well.
    for (unsigned tag : {0u, 2u, 13u, 15u, 18u}) {
        t.push_back({"pool tag", [tag] { return with([tag](ClassBuilder& b) { b.add(Bytes{(uint8_t)tag, 0, 1}); }); },
                     -2, "Illegal constant pool type", ALL});
    }
    // In turn: a zero byte inside the text, a four-byte form, a continuation byte on its own, a
    // two-byte and a three-byte form cut short, a wrong second byte, and a byte that starts no
    // form. Modified UTF-8 has neither zero bytes nor four-byte forms, although standard UTF-8
    // does.
    for (Bytes bad : {Bytes{'a', 0, 'b'}, Bytes{0xF0, 0x90, 0x80, 0x80}, Bytes{0x80}, Bytes{'a', 0xC3},
                      Bytes{0xE2, 0x82}, Bytes{0xE2, 0x41, 0x82}, Bytes{0xFF}}) {
        t.push_back({"bad utf8", [bad] { return with([bad](ClassBuilder& b) { b.rawUtf(bad); }); }, -2,
                     "Illegal UTF8 string in constant pool", ALL});
    }
    // C0 80 is how modified UTF-8 writes the character U+0000. A decoder that refuses every
    // overlong form would wrongly refuse this one.
    t.push_back({"overlong utf8 accepted", [] {
                     return with([](ClassBuilder& b) { b.str(std::string("a\xC0\x80z", 4)); });
                 }, 0, "", ALL});

    // Constant pool, pass 2: cross-references (the slot number is in the message).
    t.push_back({"class names an integer", [] {
                     // The basic class fills slots 1 to 10. The integer becomes 11 and the class
                     // entry that names it 12, which is the slot the message reports. An entry
                     // added to the basic class would shift all these numbers.
                     return with([](ClassBuilder& b) { b.ref(7, b.integer(1)); });
                 }, -2, "Bad index in constant pool #12", ALL});
    // Index 0 never names an entry. The string is the first one added, hence slot 11.
    t.push_back({"string index 0", [] { return with([](ClassBuilder& b) { b.ref(8, 0); }); }, -2,
                 "Bad index in constant pool #11", ALL});
    t.push_back({"fieldref class out of range", [] {
                     // The name "f", the type "I" and their name-and-type take slots 11 to 13, so
                     // the field reference is 14. The bad class index 500 is not in the message.
                     return with([](ClassBuilder& b) { b.ref2(9, 500, b.nat("f", "I")); });
                 }, -2, "Bad index in constant pool #14", ALL});
    t.push_back({"fieldref names a utf8 class", [] {
                     return with([](ClassBuilder& b) { b.ref2(9, b.utf("p/A"), b.nat("f", "I")); });
                 }, -2, "Bad index in constant pool #14", ALL});
    t.push_back({"methodref without name-and-type", [] {
                     // Two classes with their names take slots 11 to 14, which makes the method
                     // reference 15. The second index points to a class where a name-and-type has
                     // to be.
                     return with([](ClassBuilder& b) { b.ref2(10, b.cls("p/B"), b.cls("p/C")); });
                 }, -2, "Bad index in constant pool #15", ALL});
    t.push_back({"name-and-type names a class", [] {
                     // For this kind of entry the text has no slot number and ends with a full
                     // stop. The comparison is exact, so the difference matters.
                     return with([](ClassBuilder& b) { b.ref2(12, b.cls("p/B"), b.utf("I")); });
                 }, -2, "Bad index in constant pool.", ALL});

    // Constant pool, pass 2: names and descriptors.
    t.push_back({"class constant java//lang", [] { return with([](ClassBuilder& b) { b.cls("java//lang"); }); },
                 -2, "Illegal Class name \"java//lang\""});
    // The same class as above. Whether a class name is well formed is judged under full checks
    // only; the other two modes let it pass.
    t.push_back({"class constant java//lang relaxed", [] { return with([](ClassBuilder& b) { b.cls("java//lang"); }); },
                 0, "", RELAXED | SKIP});
    // A name that starts with [ is an array descriptor and is checked in all three modes, unlike
    // an ordinary name. An array of void does not exist.
    t.push_back({"class constant [V", [] { return with([](ClassBuilder& b) { b.cls("[V"); }); }, -2,
                 "Illegal Class name \"[V\"", ALL});
    t.push_back({"class constant lone [", [] { return with([](ClassBuilder& b) { b.cls("["); }); }, -2,
                 "Illegal Class name \"[\"", ALL});
    t.push_back({"class constant with a blank", [] { return with([](ClassBuilder& b) { b.cls("a b"); }); }, -2,
                 "Illegal Class name \"a b\""});
    t.push_back({"class constant 256 dimensions", [] {
                     // An array type may have 255 dimensions at most, so 256 is the first number
                     // refused. The message quotes only the first 99 bytes of the name.
                     return with([](ClassBuilder& b) { b.cls(std::string(256, '[') + "I"); });
                 }, -2, "Illegal Class name \"" + std::string(99, '[') + "\"", ALL});
    t.push_back({"fieldref named <init>", [] { return with([](ClassBuilder& b) { b.fieldref("p/A", "<init>", "I"); }); },
                 -2, "Illegal Field name \"<init>\""});
    t.push_back({"fieldref without semicolon", [] {
                     return with([](ClassBuilder& b) { b.fieldref("p/A", "f", "Ljava/lang/String"); });
                 }, -2, "Field \"f\" has illegal signature \"Ljava/lang/String\"", ALL});
    t.push_back({"fieldref L;", [] { return with([](ClassBuilder& b) { b.fieldref("p/A", "f", "L;"); }); }, -2,
                 "Field \"f\" has illegal signature \"L;\"", ALL});
    t.push_back({"fieldref void", [] { return with([](ClassBuilder& b) { b.fieldref("p/A", "f", "V"); }); }, -2,
                 "Field \"f\" has illegal signature \"V\"", ALL});
    t.push_back({"fieldref two types", [] { return with([](ClassBuilder& b) { b.fieldref("p/A", "f", "II"); }); }, -2,
                 "Field \"f\" has illegal signature \"II\"", ALL});
    t.push_back({"methodref <clinit>", [] {
                     return with([](ClassBuilder& b) { b.methodref("p/A", "<clinit>", "()V"); });
                 }, -2, "Illegal Method name \"<clinit>\""});
    t.push_back({"interface methodref <clinit>", [] {
                     // The row above refuses <clinit> in a plain method reference. In an interface
                     // method reference the same name and type are accepted, even under full
                     // checks.
                     return with([](ClassBuilder& b) { b.imethodref("p/I", "<clinit>", "()V"); });
                 }, 0, ""});
    t.push_back({"methodref ()", [] { return with([](ClassBuilder& b) { b.methodref("p/A", "m", "()"); }); }, -2,
                 "Method \"m\" has illegal signature \"()\"", ALL});
    t.push_back({"methodref (V)V", [] { return with([](ClassBuilder& b) { b.methodref("p/A", "m", "(V)V"); }); }, -2,
                 "Method \"m\" has illegal signature \"(V)V\"", ALL});
    t.push_back({"methodref no )", [] { return with([](ClassBuilder& b) { b.methodref("p/A", "m", "(II"); }); }, -2,
                 "Method \"m\" has illegal signature \"(II\"", ALL});
    // <init> has to return void. This belongs to the descriptor check, so it holds in every mode,
    // while the rule on legal names does not.
    t.push_back({"methodref <init> ()I", [] {
                     return with([](ClassBuilder& b) { b.methodref("p/A", "<init>", "()I"); });
                 }, -2, "Method \"<init>\" has illegal signature \"()I\"", ALL});
    t.push_back({"methodref 300 words", [] {
                     // 150 longs are 300 words. The limit of 255 words applies to methods the
                     // class declares, not to a reference to a method elsewhere.
                     return with([](ClassBuilder& b) { b.methodref("p/A", "m", params("J", 150)); });
                 }, 0, "", ALL});

    // Class header.
    t.push_back({"final abstract class", [] { return with([](ClassBuilder& b) { b.access = 0x0431; }); }, -2,
                 "Illegal class modifiers: 0x431"});
    // The file says 0x0211 and the message says 0x611: the abstract bit 0x0400 is added to an
    // interface before the flags are judged and printed.
    t.push_back({"final interface", [] { return iface([](ClassBuilder& b) { b.access = 0x0211; }); }, -2,
                 "Illegal class modifiers: 0x611"});
    // For the same reason an interface without the abstract bit is accepted, in all modes.
    t.push_back({"interface counts as abstract", [] { return iface([](ClassBuilder& b) { b.access = 0x0201; }); },
                 0, "", ALL});
    // 0x2000 marks an annotation type, which has to be an interface. The bit has this meaning from
    // version 49 on, so the next row, with version 48, is accepted with the same flags.
    t.push_back({"annotation bit on a class", [] { return with([](ClassBuilder& b) { b.access = 0x2021; }); }, -2,
                 "Illegal class modifiers: 0x2021"});
    t.push_back({"annotation bit at version 48", [] { return with([](ClassBuilder& b) { b.access = 0x2021; }, 48); },
                 0, "", ALL});
    t.push_back({"final abstract skipped", [] { return with([](ClassBuilder& b) { b.access = 0x0431; }); }, 0, "",
                 SKIP});
    // Three ways to get this_class wrong, all with one message: index 0, an entry of another type,
    // and an index past the pool.
    t.push_back({"this_class 0", [] { return with([](ClassBuilder& b) { b.thisClass = 0; }); }, -2,
                 "Illegal constant pool index", ALL});
    t.push_back({"this_class names a utf8", [] { return with([](ClassBuilder& b) { b.thisClass = b.utf("p/A"); }); },
                 -2, "Illegal constant pool index", ALL});
    t.push_back({"this_class out of range", [] { return with([](ClassBuilder& b) { b.thisClass = 300; }); }, -2,
                 "Illegal constant pool index", ALL});
    // An array type is a legal class constant, so the pool check lets it through. It is refused
    // only because a class cannot define itself as an array.
    t.push_back({"array class name", [] { return with([](ClassBuilder& b) { b.thisClass = b.cls("[Lp/A;"); }); },
                 -2, "Bad name", ALL});
    t.push_back({"illegal class name", [] { return with([](ClassBuilder& b) { b.thisClass = b.cls("p//A"); }); },
                 -2, "Illegal Class name \"p//A\""});
    // The class is well formed but is not the one asked for. That has a result code of its own,
    // and the message gives both names.
    t.push_back({"wrong name", [] { return with([](ClassBuilder& b) { b.thisClass = b.cls("p/Beta"); }); }, -4,
                 "p/Alpha (wrong name: p/Beta)", ALL, "p/Alpha"});
    // p/Alph is the beginning of p/Alpha, so a comparison that stops at the end of the shorter
    // name would take them for equal.
    t.push_back({"wrong name, prefix", [] { return with([](ClassBuilder& b) { b.thisClass = b.cls("p/Alph"); }); },
                 -4, "p/Alpha (wrong name: p/Alph)", ALL, "p/Alpha"});
    t.push_back({"right name", [] { return with([](ClassBuilder&) {}); }, 0, "", ALL, "p/A"});
    t.push_back({"framed format fault", [] { return with([](ClassBuilder& b) { b.access = 0x0431; }); }, -2,
                 "p/A (Illegal class modifiers: 0x431)", FULL, "p/A"});
    t.push_back({"super_class 0", [] { return with([](ClassBuilder& b) { b.superClass = 0; }); }, -2,
                 "Bad superclass index", ALL});
    t.push_back({"java/lang/Object without superclass", [] {
                     return with([](ClassBuilder& b) {
                         // java/lang/Object is the one class that may have 0 as its superclass.
                         // The row before has the same index in another class and is refused.
                         b.thisClass = b.cls("java/lang/Object");
                         b.superClass = 0;
                     });
                 }, 0, "", ALL});
    t.push_back({"super_class out of range", [] { return with([](ClassBuilder& b) { b.superClass = 400; }); }, -2,
                 "Superclass name has bad constant pool index", ALL});
    t.push_back({"super_class a utf8", [] { return with([](ClassBuilder& b) { b.superClass = b.utf("x"); }); }, -2,
                 "Superclass name has bad constant type", ALL});
    t.push_back({"super_class an array", [] { return with([](ClassBuilder& b) { b.superClass = b.cls("[I"); }); }, -2,
                 "Bad superclass name", ALL});
    // An interface extends other interfaces through the interface list; its superclass entry has
    // to be java/lang/Object.
    t.push_back({"interface extends p/B", [] { return iface([](ClassBuilder& b) { b.superClass = b.cls("p/B"); }); },
                 -2, "Interfaces must have java.lang.Object as superclass", ALL});
    t.push_back({"interface index 0", [] { return with([](ClassBuilder& b) { b.interfaces = {0}; }); }, -2,
                 "Interface name has bad constant pool index", ALL});
    t.push_back({"interface a utf8", [] { return with([](ClassBuilder& b) { b.interfaces = {b.utf("p/I")}; }); },
                 -2, "Interface name has bad constant type", ALL});
    t.push_back({"interface an array", [] { return with([](ClassBuilder& b) { b.interfaces = {b.cls("[I")}; }); },
                 -2, "Bad interface name", ALL});
    t.push_back({"interface twice", [] {
                     return with([](ClassBuilder& b) { b.interfaces = {b.cls("p/I"), b.cls("p/J"), b.cls("p/I")}; });
                 }, -2, "Repetitive interface name", ALL});
    t.push_back({"interface twice, two entries", [] {
                     return with([](ClassBuilder& b) {
                         unsigned one = b.cls("p/I");
                         // ref adds a second class entry for the same name, so the two indices
                         // differ. The repeat can be found only by comparing names.
                         unsigned two = b.ref(7, b.utf("p/I"));
                         b.interfaces = {one, two};
                     });
                 }, -2, "Repetitive interface name", ALL});
    t.push_back({"100 interfaces", [] {
                     return with([](ClassBuilder& b) {
                         for (int i = 0; i < 100; i++) b.interfaces.push_back(b.cls("p/I" + std::to_string(i)));
                     });
                 }, 0, "", ALL});
    t.push_back({"100 interfaces, one twice", [] {
                     return with([](ClassBuilder& b) {
                         for (int i = 0; i < 100; i++) b.interfaces.push_back(b.cls("p/I" + std::to_string(i)));
                         // Index 42 is added again at the end, behind 99 other entries of which
                         // none repeats. Copying an element of the same vector is allowed even if
                         // the vector has to grow.
                         b.interfaces.push_back(b.interfaces[42]);
                     });
                 }, -2, "Repetitive interface name", ALL});

    // Fields.
    struct FieldFlags { unsigned access; const char* message; bool inInterface; };
    // In a class, two access levels at once or final with volatile are refused. A field of an
    // interface must be public, static and final, 0x0019, with no transient bit: 0x0001 and 0x0011
    // have too few bits, 0x0099 has one too many.
    for (FieldFlags f : {FieldFlags{0x0003, "Illegal field modifiers: 0x3", false},
                         FieldFlags{0x0006, "Illegal field modifiers: 0x6", false},
                         FieldFlags{0x0050, "Illegal field modifiers: 0x50", false},
                         FieldFlags{0x0001, "Illegal field modifiers: 0x1", true},
                         FieldFlags{0x0099, "Illegal field modifiers: 0x99", true},
                         FieldFlags{0x0011, "Illegal field modifiers: 0x11", true}}) {
        // make captures f by value and add copies it again, as the loop is over long before the
        // class is built.
        auto make = [f] {
            auto add = [f](ClassBuilder& b) { b.field(f.access, "f", "I"); };
            return f.inInterface ? iface(add) : with(add);
        };
        t.push_back({f.message, make, -2, f.message, FULL | RELAXED});
        // The very same flags pass when checks are skipped. Relaxed mode belongs to the row above:
        // it relaxes the rules on names but not those on field flags.
        t.push_back({f.message, make, 0, "", SKIP});
    }
    t.push_back({"interface field with synthetic", [] {
                     // 0x1000 is the synthetic bit, which may be added to the three flags an
                     // interface field must have.
                     return iface([](ClassBuilder& b) { b.field(0x1019, "f", "I"); });
                 }, 0, "", ALL});
    t.push_back({"field flags outside the mask", [] {
                     // None of the bits in 0x0F20 is defined for a field. They are masked away
                     // before the check, which then sees a plain public field.
                     return with([](ClassBuilder& b) { b.field(0x0F20 | 0x0001, "f", "I"); });
                 }, 0, "", ALL});
    t.push_back({"field named <init>", [] { return with([](ClassBuilder& b) { b.field(0, "<init>", "I"); }); }, -2,
                 "Illegal Field name \"<init>\""});
    // A name must not start with a digit, and in the next row it must not contain a slash. Both
    // rules hold under full checks only.
    t.push_back({"field named 1abc", [] { return with([](ClassBuilder& b) { b.field(0, "1abc", "I"); }); }, -2,
                 "Illegal Field name \"1abc\""});
    t.push_back({"field named a/b", [] { return with([](ClassBuilder& b) { b.field(0, "a/b", "I"); }); }, -2,
                 "Illegal Field name \"a/b\""});
    t.push_back({"fields named _1 and $", [] {
                     return with([](ClassBuilder& b) {
                         b.field(0, "_1", "I");
                         b.field(0, "$", "I");
                     });
                 }, 0, "", ALL});
    t.push_back({"long field name cut to 99 bytes", [] {
                     // The name has 151 bytes and the message keeps 99 of them: the digit and 98
                     // letters.
                     return with([](ClassBuilder& b) { b.field(0, "9" + std::string(150, 'a'), "I"); });
                 }, -2, "Illegal Field name \"9" + std::string(98, 'a') + "\""});
    // V is a result type only. No field can have it, in any mode.
    t.push_back({"field of type V", [] { return with([](ClassBuilder& b) { b.field(0, "f", "V"); }); }, -2,
                 "Field \"f\" has illegal signature \"V\"", ALL});
    t.push_back({"field of type L;", [] { return with([](ClassBuilder& b) { b.field(0, "f", "L;"); }); }, -2,
                 "Field \"f\" has illegal signature \"L;\"", ALL});
    t.push_back({"field of type ()V", [] { return with([](ClassBuilder& b) { b.field(0, "f", "()V"); }); }, -2,
                 "Field \"f\" has illegal signature \"()V\"", ALL});
    t.push_back({"field name index 0", [] {
                     // The member is put together by hand, because the helper for fields makes a
                     // proper name entry and could not write index 0.
                     return with([](ClassBuilder& b) { b.fields.push_back(Member{0, 0, b.utf("I"), {}}); });
                 }, -2, "Illegal constant pool index", ALL});
    t.push_back({"field descriptor a class entry", [] {
                     return with([](ClassBuilder& b) { b.fields.push_back(Member{0, b.utf("f"), b.cls("p/X"), {}}); });
                 }, -2, "Illegal constant pool index", ALL});
    t.push_back({"field twice", [] {
                     return with([](ClassBuilder& b) {
                         b.field(0, "f", "I");
                         b.field(0, "g", "I");
                         // Name and type together identify a field. The static flag differs here
                         // and does not help; in the next row the type differs, and that does.
                         b.field(8, "f", "I");
                     });
                 }, -2, "Repetitive field name/signature", ALL});
    t.push_back({"same name, other type", [] {
                     return with([](ClassBuilder& b) {
                         b.field(0, "f", "I");
                         b.field(0, "f", "J");
                     });
                 }, 0, "", ALL});
    t.push_back({"200 fields, one twice", [] {
                     return with([](ClassBuilder& b) {
                         for (int i = 0; i < 200; i++) b.field(0, "f" + std::to_string(i), "I");
                         // f7 comes a second time after 200 different names, so the search has to
                         // reach far back in the list.
                         b.field(0, "f7", "I");
                     });
                 }, -2, "Repetitive field name/signature", ALL});

    // ConstantValue.
    t.push_back({"ConstantValue of length 4", [] {
                     // The value is a proper integer constant; the size alone is wrong.
                     return with([](ClassBuilder& b) { constantField(b, "I", b.integer(1), 4); });
                 }, -2, "Wrong size for VALUE attribute", ALL});
    t.push_back({"two ConstantValues", [] {
                     return with([](ClassBuilder& b) {
                         unsigned v = b.integer(1);
                         constantField(b, "I", v);
                         // A copy of the field's own attribute, so the second one is refused for
                         // being there at all and not for its content.
                         b.fields.back().attributes.push_back(b.fields.back().attributes[0]);
                     });
                 }, -2, "Multiple ConstantValue attributes", ALL});
    t.push_back({"ConstantValue of an instance field", [] {
                     return with([](ClassBuilder& b) {
                         // The field is final but not static, and for such a field the attribute
                         // is skipped unread. Neither its seven bytes nor its second copy is a
                         // fault.
                         Attribute a = b.attribute("ConstantValue", Bytes{1, 2, 3, 4, 5, 6, 7});
                         b.fields.push_back(Member{0x0010, b.utf("f"), b.utf("I"), {a, a}});
                     });
                 }, 0, "", ALL});
    t.push_back({"ConstantValue index 0", [] { return with([](ClassBuilder& b) { constantField(b, "I", 0); }); }, -2,
                 "Bad initial value"});
    t.push_back({"ConstantValue index out of range", [] {
                     // Index 999 is past the pool. It gets the same message as index 0, which
                     // differs from the message for an existing entry of the wrong type.
                     return with([](ClassBuilder& b) { constantField(b, "I", 999); });
                 }, -2, "Bad initial value"});
    struct Value { const char* desc; int kind; int result; const char* message; };
    // kind: 0 integer, 1 float, 2 long, 3 double, 4 string
    for (Value v : {Value{"I", 0, 0, ""}, Value{"B", 0, 0, ""}, Value{"C", 0, 0, ""}, Value{"S", 0, 0, ""},
                    Value{"Z", 0, 0, ""}, Value{"F", 1, 0, ""}, Value{"J", 2, 0, ""}, Value{"D", 3, 0, ""},
                    Value{"Ljava/lang/String;", 4, 0, ""},
                    Value{"I", 4, -2, "Bad index into constant pool"},
                    Value{"J", 3, -2, "Bad index into constant pool"},
                    Value{"D", 2, -2, "Bad index into constant pool"},
                    Value{"F", 0, -2, "Bad index into constant pool"},
                    Value{"Ljava/lang/Object;", 4, -2, "Bad string initial value"},
                    Value{"Ljava/lang/String;", 0, -2, "Bad string initial value"},
                    Value{"[I", 0, -2, "Unable to set initial value"}}) {
        t.push_back({"ConstantValue kinds", [v] {
                         return with([v](ClassBuilder& b) {
                             // Byte, char, short and boolean fields take an integer constant, as
                             // int does. Long and double are both two slots wide but cannot stand
                             // in for each other. An array has no constant that fits, so "[I"
                             // fails with a message of its own.
                             unsigned idx = v.kind == 0   ? b.integer(5)
                                            : v.kind == 1 ? b.floating(0x3f800000)
                                            : v.kind == 2 ? b.wide(5, 5)
                                            : v.kind == 3 ? b.wide(6, 0x4000000000000000ull)
                                                          : b.str("s");
                             constantField(b, v.desc, idx);
                         });
                     }, v.result, v.message});
    }

    // Method modifiers and names.
    struct MethodFlags { unsigned access; const char* name; const char* desc; bool inInterface; const char* message; };
    // Abstract excludes final, private, static and strict, which gives the first four rows. A
    // constructor can be neither static nor final, and a method of an interface has to be both
    // public and abstract: the last two rows have one of the two bits each.
    for (MethodFlags m : {MethodFlags{0x0411, "m", "()V", false, "Illegal method modifiers: 0x411"},
                          MethodFlags{0x0402, "m", "()V", false, "Illegal method modifiers: 0x402"},
                          MethodFlags{0x0408, "m", "()V", false, "Illegal method modifiers: 0x408"},
                          MethodFlags{0x0C00, "m", "()V", false, "Illegal method modifiers: 0xC00"},
                          MethodFlags{0x0003, "m", "()V", false, "Illegal method modifiers: 0x3"},
                          MethodFlags{0x0009, "<init>", "()V", false, "Illegal method modifiers: 0x9"},
                          MethodFlags{0x0011, "<init>", "()V", false, "Illegal method modifiers: 0x11"},
                          MethodFlags{0x0001, "m", "()V", true, "Illegal method modifiers: 0x1"},
                          MethodFlags{0x0400, "m", "()V", true, "Illegal method modifiers: 0x400"}}) {
        auto make = [m] {
            auto add = [m](ClassBuilder& b) {
                // An abstract method gets no code and any other method does. Otherwise the check
                // for missing or unwanted code would fail the rows that expect the class to be
                // accepted when checks are skipped.
                if (m.access & 0x0400) b.abstractMethod(m.access, m.name, m.desc);
                else b.method(m.access, m.name, m.desc, 2);
            };
            return m.inInterface ? iface(add) : with(add);
        };
        t.push_back({m.message, make, -2, m.message, FULL | RELAXED});
        // A second "<init>()V" beside the basic class's own is a duplicate in every mode.
        if (std::string(m.name) != "<init>" || m.inInterface) t.push_back({m.message, make, 0, "", SKIP});
    }
    t.push_back({"interface method public abstract", [] {
                     return iface([](ClassBuilder& b) { b.abstractMethod(0x0401, "m", "()V"); });
                 }, 0, "", ALL});
    t.push_back({"interface class initialiser without flags", [] {
                     // A class initialiser is exempt from the rule that interface methods are
                     // public and abstract.
                     return iface([](ClassBuilder& b) { b.method(0, "<clinit>", "()V", 0); });
                 }, 0, "", ALL});
    t.push_back({"class initialiser with any flags", [] {
                     // 0x0C13 joins public, private, final, abstract and strict, and it still
                     // passes: the flags of a class initialiser are not judged. It also has code
                     // in spite of its abstract bit.
                     return with([](ClassBuilder& b) { b.method(0x0C13, "<clinit>", "()V", 0); });
                 }, 0, "", ALL});
    t.push_back({"<clinit>(I)V is an ordinary method", [] {
                     // The initialiser is the method of this name with the type ()V. With a
                     // parameter the name alone is no fault.
                     return with([](ClassBuilder& b) { b.method(0x0008, "<clinit>", "(I)V", 1); });
                 }, 0, "", ALL});
    t.push_back({"method named <foo>", [] { return with([](ClassBuilder& b) { b.method(8, "<foo>", "()V"); }); }, -2,
                 "Illegal Method name \"<foo>\""});
    t.push_back({"method named a.b", [] { return with([](ClassBuilder& b) { b.method(8, "a.b", "()V"); }); }, -2,
                 "Illegal Method name \"a.b\""});
    t.push_back({"method (V)V", [] { return with([](ClassBuilder& b) { b.method(8, "m", "(V)V"); }); }, -2,
                 "Method \"m\" has illegal signature \"(V)V\"", ALL});
    t.push_back({"method <init>()I", [] { return with([](ClassBuilder& b) { b.method(1, "<init>", "()I", 1); }); },
                 -2, "Method \"<init>\" has illegal signature \"()I\"", ALL});
    t.push_back({"method ()", [] { return with([](ClassBuilder& b) { b.method(8, "m", "()"); }); }, -2,
                 "Method \"m\" has illegal signature \"()\"", ALL});
    t.push_back({"method ()VV", [] { return with([](ClassBuilder& b) { b.method(8, "m", "()VV"); }); }, -2,
                 "Method \"m\" has illegal signature \"()VV\"", ALL});
    t.push_back({"255 words static", [] {
                     // 255 ints fill the limit exactly. A static method has no receiver to count.
                     return with([](ClassBuilder& b) { b.method(8, "m", params("I", 255), 255); });
                 }, 0, "", ALL});
    t.push_back({"255 words with 127 longs", [] {
                     // 127 longs are 254 words, and the receiver of this instance method makes
                     // 255. With the static flag there would be room for one word more.
                     return with([](ClassBuilder& b) { b.method(0, "m", params("J", 127), 255); });
                 }, 0, "", ALL});
    t.push_back({"256 words", [] {
                     // One int above the limit. max_locals is large enough for all of them, so the
                     // count itself is refused and not the fit.
                     return with([](ClassBuilder& b) { b.method(8, "n", params("I", 256), 256); });
                 }, -2, "Too many arguments in signature", ALL});
    t.push_back({"an array of long counts one word", [] {
                     // An array is a reference and takes one word whatever its elements are, so
                     // two locals are enough for both.
                     return with([](ClassBuilder& b) { b.method(8, "m", "([J[D)V", 2); });
                 }, 0, "", ALL});
    t.push_back({"arguments do not fit", [] {
                     // J and D take two words each and the array one. That is 5, one more than the
                     // 4 locals.
                     return with([](ClassBuilder& b) { b.method(8, "m", "(JD[J)V", 4); });
                 }, -2, "Arguments can't fit into locals", ALL});
    // No parameters, but an instance method still needs one local for its receiver.
    t.push_back({"receiver does not fit", [] { return with([](ClassBuilder& b) { b.method(0, "m", "()V", 0); }); },
                 -2, "Arguments can't fit into locals", ALL});

    // Method attributes.
    t.push_back({"abstract method with code", [] {
                     return with([](ClassBuilder& b) {
                         // The class is made abstract as well, so that an abstract method is in
                         // its place and the code is the fault.
                         b.access = 0x0421;
                         b.method(0x0401, "m", "()V");
                     });
                 }, -2, "Code attribute in native or abstract methods", ALL});
    t.push_back({"native method with code", [] { return with([](ClassBuilder& b) { b.method(0x0101, "m", "()V"); }); },
                 -2, "Code attribute in native or abstract methods", ALL});
    t.push_back({"two Code attributes", [] {
                     return with([](ClassBuilder& b) {
                         b.method(8, "m", "()V");
                         b.methods.back().attributes.push_back(b.methods.back().attributes[0]);
                     });
                 }, -2, "Multiple Code attributes", ALL});
    // Without the abstract or native bit a method needs code; abstractMethod is used here because
    // it adds none.
    t.push_back({"missing code", [] { return with([](ClassBuilder& b) { b.abstractMethod(8, "m", "()V"); }); }, -2,
                 "Non-native non-abstract method missing code", ALL});
    t.push_back({"class initialiser without code", [] {
                     // The abstract bit does not excuse a class initialiser from having code, just
                     // as it did not forbid code in the accepted row further up.
                     return with([](ClassBuilder& b) { b.abstractMethod(0x0400, "<clinit>", "()V"); });
                 }, -2, "Non-native non-abstract method missing code", ALL});
    t.push_back({"method twice", [] {
                     return with([](ClassBuilder& b) {
                         b.method(8, "m", "()V");
                         b.method(8, "m", "(I)V", 1);
                         // The same name and type as the first method; the static flag is not part
                         // of the comparison. The one in between differs by its parameter and is
                         // no repeat.
                         b.method(0, "m", "()V");
                     });
                 }, -2, "Repetitive method name/signature", ALL});
    t.push_back({"300 methods, one twice", [] {
                     return with([](ClassBuilder& b) {
                         for (int i = 0; i < 300; i++) b.method(8, "m" + std::to_string(i), "()V");
                         b.method(8, "m299", "()V");
                     });
                 }, -2, "Repetitive method name/signature", ALL});
    // Adds a method with an Exceptions attribute that lists the given indices. length is -1 for
    // the true length, and twice attaches the same attribute again. The rows capture this helper
    // by value.
    auto exceptions = [](ClassBuilder& b, const std::vector<unsigned>& idx, int64_t length, bool twice) {
        Bytes d = u2((unsigned)idx.size());
        for (unsigned i : idx) put2(d, i);
        Attribute a = b.attribute("Exceptions", d);
        a.length = length;
        b.method(8, "m", "()V");
        b.methods.back().attributes.push_back(a);
        if (twice) b.methods.back().attributes.push_back(a);
    };
    t.push_back({"two Exceptions attributes", [exceptions] {
                     return with([exceptions](ClassBuilder& b) { exceptions(b, {b.cls("p/E")}, -1, true); });
                 }, -2, "Multiple Exceptions attributes", ALL});
    t.push_back({"Exceptions of wrong length", [exceptions] {
                     return with([exceptions](ClassBuilder& b) {
                         // One exception makes 4 bytes, 2 for the count and 2 for the index, but
                         // the length says 6. The spare bytes at the end keep the stated end
                         // inside the file, so that the length is the fault and not a truncation.
                         exceptions(b, {b.cls("p/E")}, 6, false);
                         b.trailing = Bytes{0, 0};
                     });
                 }, -2, "Exceptions attribute has wrong length", ALL});
    t.push_back({"exception index 0", [exceptions] {
                     return with([exceptions](ClassBuilder& b) { exceptions(b, {0}, -1, false); });
                 }, -2, "Exception name has bad constant pool index", ALL});
    t.push_back({"exception a utf8", [exceptions] {
                     return with([exceptions](ClassBuilder& b) { exceptions(b, {b.utf("p/E")}, -1, false); });
                 }, -2, "Exception name has bad constant type", ALL});

    // Code.
    t.push_back({"zero code length", [] {
                     // The attribute is there but its code is empty, which is another fault than a
                     // missing attribute.
                     return with([](ClassBuilder& b) { b.method(8, "m", "()V", 1, Bytes{}); });
                 }, -2, "Method with zero code length", ALL});
    t.push_back({"code of 65536 bytes", [] {
                     return with([](ClassBuilder& b) {
                         // Only the stated code length is 65536; the body is empty. The limit
                         // therefore has to be tested before the bytes are looked for, or the
                         // message would be about truncation.
                         b.methods.push_back(Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{}, {}, {}, 65536)}});
                     });
                 }, -2, "Code of a method longer than 65535 bytes", ALL});
    t.push_back({"code of 65535 bytes", [] {
                     // The largest size allowed, this time with real bytes, each of them a return
                     // instruction.
                     return with([](ClassBuilder& b) { b.method(8, "m", "()V", 1, Bytes(65535, 0xb1)); });
                 }, 0, "", ALL});
    t.push_back({"code longer than the file", [] {
                     return with([](ClassBuilder& b) {
                         // 60000 is within the limit, but one byte of code is there, so here the
                         // file does run out.
                         b.methods.push_back(Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{0xb1}, {}, {}, 60000)}});
                     });
                 }, -2, "Truncated class file", ALL});
    struct HandlerCase { Handler h; const char* message; };
    // The code is 4 bytes long and a row gives start, end, handler and caught type. Refused are an
    // end past the code, a start at its end, an end before the start, and a handler at 4. An end
    // of 4 is fine because it is exclusive, as the last row shows. Type 0 catches everything. An
    // empty message means the table is accepted.
    for (HandlerCase h : {HandlerCase{{0, 5, 0, 0}, "Invalid start_pc/length in exception table"},
                          HandlerCase{{4, 4, 0, 0}, "Invalid start_pc/length in exception table"},
                          HandlerCase{{2, 1, 0, 0}, "Invalid start_pc/length in exception table"},
                          HandlerCase{{0, 4, 4, 0}, "Invalid start_pc/length in exception table"},
                          HandlerCase{{0, 4, 3, 0}, ""}}) {
        t.push_back({"exception table", [h] {
                         return with([h](ClassBuilder& b) {
                             b.methods.push_back(
                                 Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{0, 0, 0, 0xb1}, {h.h})}});
                         });
                     }, *h.message ? -2 : 0, h.message, ALL});
    }
    t.push_back({"caught type a utf8", [] {
                     return with([](ClassBuilder& b) {
                         // Range and handler are valid for the two bytes of code, so the type of
                         // the pool entry is the one thing left to refuse.
                         unsigned u = b.utf("p/E");
                         b.methods.push_back(
                             Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{0, 0xb1}, {{0, 1, 1, u}})}});
                     });
                 }, -2, "Caught type in exception table has bad constant type", ALL});
    t.push_back({"caught type out of range", [] {
                     return with([](ClassBuilder& b) {
                         b.methods.push_back(
                             Member{8, b.utf("m"), b.utf("()V"), {b.code(1, 1, Bytes{0, 0xb1}, {{0, 1, 1, 999}})}});
                     });
                 }, -2, "Caught type in exception table has bad constant pool index", ALL});
    t.push_back({"Code of wrong length", [] {
                     return with([](ClassBuilder& b) {
                         b.method(8, "m", "()V");
                         b.methods.back().attributes[0].length += 1;
                         b.trailing = Bytes{0};
                     });
                 }, -2, "Code segment has wrong length", ALL});
    t.push_back({"Code attribute past the file", [] {
                     return with([](ClassBuilder& b) {
                         b.method(8, "m", "()V");
                         // A length near the top of 32 bits. The message is about the length and
                         // not about truncation, so it is compared with the size of the parts and
                         // not used as a distance to skip.
                         b.methods.back().attributes[0].length = 0xFFFFFFF0;
                     });
                 }, -2, "Code segment has wrong length", ALL});
    t.push_back({"line number pc out of range", [] {
                     return with([](ClassBuilder& b) {
                         Bytes d = u2(1);
                         // The code has two bytes, so pc 0 and 1 exist and 2 is the first one
                         // outside.
                         put2(d, 2);
                         put2(d, 7);
                         methodWithCodeAttrs(b, {b.attribute("LineNumberTable", d)});
                     });
                 }, -2, "Invalid pc in line number table", ALL});
    t.push_back({"line number table of wrong length", [] {
                     return with([](ClassBuilder& b) {
                         Bytes d = u2(1);
                         put2(d, 0);
                         put2(d, 7);
                         // Two bytes too many: the count of 1 calls for one entry of 4 bytes, and
                         // 6 follow it.
                         put2(d, 0);
                         methodWithCodeAttrs(b, {b.attribute("LineNumberTable", d)});
                     });
                 }, -2, "Line number table has wrong length", ALL});
    // Returns a builder for a class with one local variable. 1000 and 1001 in a row are
    // placeholders: the real indices exist only after the entries have been added. Any other
    // number, such as 0, is written as it is.
    auto lvtCase = [](const std::vector<unsigned>& row, const char* name, const char* sig) {
        return [row, name, sig] {
            return with([row, name, sig](ClassBuilder& b) {
                // A copy, because what a lambda captures by value is const inside it.
                std::vector<unsigned> r = row;
                if (r[2] == 1000) r[2] = b.utf(name);
                if (r[3] == 1000) r[3] = b.utf(sig);
                if (r[3] == 1001) r[3] = b.cls(sig);
                methodWithCodeAttrs(b, {lvt(b, {r})});
            });
        };
    };
    // The range ends at 1 + 2 = 3, past the two bytes of code.
    t.push_back({"local variable past the code", lvtCase({1, 2, 1000, 1000, 0}, "x", "I"), -2,
                 "Invalid start_pc/length in local var table", ALL});
    // The range is empty, but its start still has to lie inside the code, and 2 is the first pc
    // outside.
    t.push_back({"local variable starting at the end", lvtCase({2, 0, 1000, 1000, 0}, "x", "I"), -2,
                 "Invalid start_pc/length in local var table", ALL});
    // Starting at 0 with length 2 reaches exactly to the end and is allowed. Slot 9 is beyond the
    // single local of the method and is accepted too, so the slot number is not compared with
    // max_locals.
    t.push_back({"local variable covering the code", lvtCase({0, 2, 1000, 1000, 9}, "x", "I"), 0, "", ALL});
    t.push_back({"local variable name 0", lvtCase({0, 1, 0, 1000, 0}, "x", "I"), -2,
                 "Local variable name has bad constant pool index", ALL});
    t.push_back({"local variable signature a class", lvtCase({0, 1, 1000, 1001, 0}, "x", "p/X"), -2,
                 "Local variable signature has bad constant type", ALL});
    t.push_back({"local variable named <x>", lvtCase({0, 1, 1000, 1000, 0}, "<x>", "I"), -2,
                 "Illegal Variable name \"<x>\""});
    // The type of a variable follows the rules for fields, and the message calls it a field.
    t.push_back({"local variable of type V", lvtCase({0, 1, 1000, 1000, 0}, "x", "V"), -2,
                 "Field \"x\" has illegal signature \"V\"", ALL});
    t.push_back({"local variable table of wrong length", [] {
                     return with([](ClassBuilder& b) {
                         Attribute a = lvt(b, {{0, 1, b.utf("x"), b.utf("I"), 0}});
                         // One byte more than the count of 1 accounts for.
                         a.data.push_back(0);
                         methodWithCodeAttrs(b, {a});
                     });
                 }, -2, "Local variables table has wrong length", ALL});

    // Version 45.2 and 45.3 headers.
    t.push_back({"45.2 with the short header", [] { return with([](ClassBuilder&) {}, 45, 2); }, 0, "", ALL});
    t.push_back({"45.3 with the wide header", [] { return with([](ClassBuilder&) {}, 45, 3); }, 0, "", ALL});
    t.push_back({"45.3 read with the short header", [] {
                     ClassBuilder b = basicClass(45, 2);
                     // The method was laid out with the short header, and only the version number
                     // is changed afterwards. Read with the wide header, the first bytes of code
                     // are taken for the code length, which comes out far too large.
                     b.minor = 3;
                     return b.bytes();
                 }, -2, "Code of a method longer than 65535 bytes", ALL});

    // StackMapTable (version 50) and StackMap.
    auto smt = [](unsigned entries, Bytes frames, unsigned maxStack = 2, unsigned maxLocals = 2, int64_t length = -1,
                  unsigned major = 50) {
        // The code has six bytes, so pc 0 to 5 are valid. Stack and locals have two slots each
        // unless a row says otherwise. [=] copies the parameters, which are gone when the builder
        // runs.
        return [=] {
            return with([=](ClassBuilder& b) {
                methodWithCodeAttrs(b, {stackMapTable(b, entries, frames, length)}, maxStack, maxLocals,
                                    Bytes{0, 0, 0, 0, 0, 0xb1});
            }, major);
        };
    };
    // The first frame lies at its offset, each later one at the previous pc plus its offset plus
    // 1. All offsets are 0 here, so the frames are at 0, 1, 2 and 3: the same locals, an int on
    // the stack, a long appended, and a full frame with a double and an object of the class in
    // slot 2.
    t.push_back({"StackMapTable valid", smt(4, Bytes{0, 64, 1, 252, 0, 0, 4, 255, 0, 0, 0, 1, 3, 0, 1, 7, 0, 2}), 0,
                 "", ALL});
    // Frame type 200 would be refused at version 50. At 49 the attribute is unknown and is not
    // read.
    t.push_back({"StackMapTable skipped below 50", smt(1, Bytes{200}, 2, 2, -1, 49), 0, "", ALL});
    t.push_back({"StackMapTable twice", [] {
                     return with([](ClassBuilder& b) {
                         Attribute a = stackMapTable(b, 0, Bytes{});
                         methodWithCodeAttrs(b, {a, a});
                     }, 50);
                 }, -2, "Multiple StackMapTable attributes", ALL});
    // Types 128 to 246 are reserved; this row and the next test both ends of that range.
    t.push_back({"frame type 128", smt(1, Bytes{128}), -2, "Stackmap entry unsupported tag value", ALL});
    t.push_back({"frame type 246", smt(1, Bytes{246}), -2, "Stackmap entry unsupported tag value", ALL});
    // 252 appends one int, and 249 then removes 251 - 249 = 2 locals, though there is only one.
    t.push_back({"chop 2 of 1", smt(2, Bytes{252, 0, 0, 1, 249, 0, 0}), -2, "Stackmap entry args chopped!", ALL});
    // Type 250 removes one local. A long counts as one here even though it fills two slots.
    t.push_back({"chop a long", smt(2, Bytes{252, 0, 0, 4, 250, 0, 0}, 2, 2), 0, "", ALL});
    // Three ints for two slots: the number of locals alone is too high. The blank at the end of
    // the message belongs to it.
    t.push_back({"append too many", smt(1, Bytes{254, 0, 0, 1, 1, 1}), -2, "Stackmap entry too many locals ", ALL});
    // Two locals look as if they fit, but a long and an int take 2 + 1 = 3 slots. That is found by
    // counting slots and has another message.
    t.push_back({"append past max_locals slots", smt(1, Bytes{253, 0, 0, 4, 1}), -2,
                 "Stackmap entries for too many stack slots", ALL});
    t.push_back({"stack item past max_stack", smt(1, Bytes{64, 1}, 0), -2, "Stackmap entries for too many stack slots",
                 ALL});
    t.push_back({"object index = pool count", [] {
                     return with([](ClassBuilder& b) {
                         // Both names are added first so that the pool does not grow after its
                         // size has been read. The index written is then exactly the first one
                         // past the end.
                         b.utf("StackMapTable");
                         b.utf("m");
                         unsigned count = (unsigned)b.pool.size();
                         Bytes frames{64, 7, (uint8_t)(count >> 8), (uint8_t)count};
                         Attribute a = stackMapTable(b, 1, frames);
                         methodWithCodeAttrs(b, {a});
                     }, 50);
                 }, -2, "Stackmap entry entry references outside constant pool", ALL});
    t.push_back({"object index a utf8", [] {
                     return with([](ClassBuilder& b) {
                         unsigned u = b.utf("x");
                         Attribute a = stackMapTable(b, 1, Bytes{64, 7, (uint8_t)(u >> 8), (uint8_t)u});
                         methodWithCodeAttrs(b, {a});
                     }, 50);
                 }, -2, "Stackmap entry entry references wrong constant pool type", ALL});
    // Tag 8 is followed by the pc of a new instruction. 6 equals the code length and is refused;
    // 5, in the next row, is the last valid one.
    t.push_back({"uninitialized past the code", smt(1, Bytes{64, 8, 0, 6}), -2,
                 "Stackmap entry entry references beyond code length", ALL});
    t.push_back({"uninitialized in the code", smt(1, Bytes{64, 8, 0, 5}), 0, "", ALL});
    t.push_back({"verification tag 9", smt(1, Bytes{64, 9}), -2, "illegal stackmap entry", ALL});
    // The frames are at 5 and at 5 + 0 + 1 = 6, and 6 is outside the code. With 3 in the next row
    // they are at 3 and 4.
    t.push_back({"frame past the code", smt(2, Bytes{5, 0}), -2, "Stackmap entry PC out of range", ALL});
    t.push_back({"frame at the last byte", smt(2, Bytes{3, 0}), 0, "", ALL});
    // One frame uses one of the two bytes after the count, so the frames end before the stated
    // length of 4.
    t.push_back({"StackMapTable too short", smt(1, Bytes{0, 0}, 2, 2, 4), -2, "Stackmap info too short", ALL});
    // Here two frames need both bytes, but the stated length of 3 leaves room for one. Short and
    // long are said of the frames, not of the stated length.
    t.push_back({"StackMapTable too long", smt(2, Bytes{0, 0}, 2, 2, 3), -2, "Stackmap info too long", ALL});
    t.push_back({"full frame too many locals", smt(1, Bytes{255, 0, 0, 0, 3, 1, 1, 1, 0, 0}), -2,
                 "Stackmap entries for too many stack slots", ALL});
    // Code of four bytes, one stack slot and two locals, at version 45.3. A StackMap frame gives
    // its pc directly, then the count and types of the locals, then those of the stack.
    auto sm = [](unsigned entries, Bytes frames, int64_t length = -1) {
        return [=] {
            return with([=](ClassBuilder& b) {
                methodWithCodeAttrs(b, {stackMap(b, entries, frames, length)}, 1, 2, Bytes{0, 0, 0, 0xb1});
            }, 45, 3);
        };
    };
    // At pc 0 there are two ints and an empty stack, at pc 3 no locals and a null on the stack.
    // The pc is not a distance from the frame before, as it is in StackMapTable.
    t.push_back({"StackMap valid", sm(2, Bytes{0, 0, 0, 2, 1, 1, 0, 0, 0, 3, 0, 0, 0, 1, 5}), 0, "", ALL});
    t.push_back({"StackMap out of order", sm(2, Bytes{0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), -2,
                 "Stackmap entry out of order", ALL});
    // The order has to be strictly rising, so an equal pc is refused like a smaller one.
    t.push_back({"StackMap same offset twice", sm(2, Bytes{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), -2,
                 "Stackmap entry out of order", ALL});
    t.push_back({"StackMap pc out of range", sm(1, Bytes{0, 4, 0, 0, 0, 0}), -2, "Stackmap entry PC out of range",
                 ALL});
    // A double and an int need three slots and there are two.
    t.push_back({"StackMap too many locals", sm(1, Bytes{0, 0, 0, 2, 3, 1, 0, 0}), -2,
                 "Stackmap entries for too many stack slots", ALL});
    // The true length is 8: the count and six bytes of frame. Stating 9 leaves a byte over, and
    // stating 5 in the next row cuts the frame off.
    t.push_back({"StackMap too short", sm(1, Bytes{0, 0, 0, 0, 0, 0}, 9), -2, "Stackmap info too short", ALL});
    t.push_back({"StackMap too long", sm(1, Bytes{0, 0, 0, 0, 0, 0}, 5), -2, "Stackmap info too long", ALL});

    // InnerClasses.
    auto ic = [](const std::vector<std::vector<unsigned>>& rows, bool twice = false) {
        return [=] {
            return with([=](ClassBuilder& b) {
                // 1000: the class p/A$B, 1001: p/A, 1002: the name "B", 1003: a Utf8
                unsigned inner = b.cls("p/A$B"), outer = b.cls("p/A"), name = b.utf("B"), utf = b.utf("p/A$B");
                std::vector<std::vector<unsigned>> r = rows;
                for (auto& row : r)
                    for (auto& v : row)
                        v = v == 1000 ? inner : v == 1001 ? outer : v == 1002 ? name : v == 1003 ? utf : v;
                b.attributes.push_back(innerClasses(b, r));
                if (twice) b.attributes.push_back(b.attributes.back());
            });
        };
    };
    // The outer class and the name may be 0. Both rows have the same inner class but not the same
    // outer one, so they are no repeat.
    t.push_back({"InnerClasses valid", ic({{1000, 1001, 1002, 0x0019}, {1000, 0, 0, 0x0008}}), 0, "", ALL});
    t.push_back({"InnerClasses twice", ic({{1000, 1001, 1002, 0}}, true), -2, "Multiple InnerClasses attributes", ALL});
    t.push_back({"inner index 0", ic({{0, 1001, 1002, 0}}), -2, "inner_class_info_index has bad constant pool index",
                 ALL});
    t.push_back({"inner a utf8", ic({{1003, 1001, 1002, 0}}), -2, "inner_class_info_index has bad constant type",
                 ALL});
    t.push_back({"outer out of range", ic({{1000, 999, 1002, 0}}), -2,
                 "outer_class_info_index has bad constant pool index", ALL});
    t.push_back({"outer a utf8", ic({{1000, 1003, 1002, 0}}), -2, "outer_class_info_index has bad constant type",
                 ALL});
    t.push_back({"inner name a class", ic({{1000, 1001, 1001, 0}}), -2, "inner_name_index has bad constant type",
                 ALL});
    t.push_back({"inner name out of range", ic({{1000, 1001, 999, 0}}), -2,
                 "inner_name_index has bad constant pool index", ALL});
    t.push_back({"outer is inner", ic({{1000, 1000, 1002, 0}}), -2, "Class is both outer and inner class",
                 ALL});
    t.push_back({"inner final abstract", ic({{1000, 1001, 1002, 0x0410}}), -2, "Illegal class modifiers: 0x410",
                 FULL | RELAXED});
    // 0x0218 is reported as 0x618, since the abstract bit is added for an inner interface too.
    t.push_back({"inner final interface", ic({{1000, 1001, 1002, 0x0218}}), -2, "Illegal class modifiers: 0x618",
                 FULL | RELAXED});
    t.push_back({"inner final abstract skipped", ic({{1000, 1001, 1002, 0x0410}}), 0, "", SKIP});
    // The first and the third row share inner and outer class and count as a repeat, though name
    // and flags differ. The second, with no outer class, repeats neither.
    t.push_back({"inner entry twice", ic({{1000, 1001, 1002, 0}, {1000, 0, 0, 0}, {1000, 1001, 0, 8}}), -2,
                 "Class has duplicate Inner Class entries", ALL});
    t.push_back({"100 inner entries, one twice", [] {
                     return with([](ClassBuilder& b) {
                         std::vector<std::vector<unsigned>> rows;
                         unsigned outer = b.cls("p/A");
                         for (int i = 0; i < 100; i++) rows.push_back({b.cls("p/A$" + std::to_string(i)), outer, 0, 8});
                         // An exact copy of a row in the middle, so the repeat lies 43 rows back.
                         rows.push_back(rows[57]);
                         b.attributes.push_back(innerClasses(b, rows));
                     });
                 }, -2, "Class has duplicate Inner Class entries", ALL});
    t.push_back({"100 inner entries", [] {
                     return with([](ClassBuilder& b) {
                         std::vector<std::vector<unsigned>> rows;
                         unsigned outer = b.cls("p/A");
                         for (int i = 0; i < 100; i++) rows.push_back({b.cls("p/A$" + std::to_string(i)), outer, 0, 8});
                         b.attributes.push_back(innerClasses(b, rows));
                     });
                 }, 0, "", ALL});

    // Class attributes.
    t.push_back({"SourceFile of length 4", [] {
                     return with([](ClassBuilder& b) {
                         // The index is written as a single low byte, which works while the pool
                         // has fewer than 256 entries. The two bytes after it make the size wrong.
                         b.attributes.push_back(b.attribute("SourceFile", Bytes{0, (uint8_t)b.utf("A.java"), 0, 0}));
                     });
                 }, -2, "Wrong size for VALUE attribute", ALL});
    t.push_back({"two SourceFiles", [] {
                     return with([](ClassBuilder& b) {
                         b.attributes.push_back(b.attribute("SourceFile", u2(b.utf("A.java"))));
                         b.attributes.push_back(b.attributes.back());
                     });
                 }, -2, "Multiple SourceFile attributes", ALL});
    t.push_back({"SourceFile index 0", [] {
                     return with([](ClassBuilder& b) { b.attributes.push_back(b.attribute("SourceFile", u2(0))); });
                 }, -2, "Illegal constant pool index", ALL});
    t.push_back({"attribute name a class", [] {
                     // An attribute's name has to be a Utf8 entry, and this one is a class.
                     return with([](ClassBuilder& b) { b.attributes.push_back(Attribute{b.cls("p/X"), Bytes{}}); });
                 }, -2, "Illegal constant pool index", ALL});
    t.push_back({"unknown attribute past the file", [] {
                     return with([](ClassBuilder& b) {
                         Attribute a = b.attribute("Whatever", Bytes{1, 2});
                         // The attribute is the last thing in the file and has two bytes of data,
                         // so a length of 3 points one byte past the end.
                         a.length = 3;
                         b.attributes.push_back(a);
                     });
                 }, -2, "Truncated class file", ALL});
    t.push_back({"unknown attributes skipped", [] {
                     return with([](ClassBuilder& b) {
                         // An attribute with an unknown name is passed over by its length,
                         // whatever it contains.
                         b.attributes.push_back(b.attribute("Whatever", Bytes{1, 2, 3}));
                         b.attributes.push_back(b.attribute("Deprecated", Bytes{}));
                     });
                 }, 0, "", ALL});
    return t;
}

class Malformed : public ::testing::TestWithParam<Case> {};

TEST_P(Malformed, ResultAndMessage) {
    const Case& c = GetParam();
    // Built once and checked in each mode the row names, so the modes see the same bytes. EXPECT
    // is used and not ASSERT, which would hide the outcome of the later modes after a first
    // failure.
    Bytes b = c.make();
    for (unsigned mode : {FULL, SKIP, RELAXED}) {
        if (!(c.modes & mode)) continue;
        SCOPED_TRACE(mode == FULL ? "full checks" : mode == SKIP ? "checks skipped" : "relaxed");
        Outcome o = run(b, mode, c.expected);
        EXPECT_EQ(c.result, o.result) << o.message;
        EXPECT_EQ(c.message, o.message);
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Several rows have the same name, and GoogleTest wants unique ones, so the position goes in
    // front: the second row becomes "1_three_bytes". Letters, digits and underscores are all it
    // accepts.
    std::string s = std::to_string(info.index) + "_";
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // have.
    for (const char* p = info.param.name; *p; p++) s += isalnum((unsigned char)*p) ? *p : '_';
    return s;
}

// ValuesIn copies the vector, so the temporary table may go away once the suite is set up.
INSTANTIATE_TEST_SUITE_P(Table, Malformed, ::testing::ValuesIn(cases()), caseName);

}  // namespace
