// classfilebuilder.h: the unit tests' one class-file writer.
// fc::ClassBuilder holds the parts of one class file as plain data (constant
// pool entries, header, members, attributes), so that a format-checker test
// can build a valid class and then break exactly one thing before writing
// the bytes. ClassWriter, below, is the loader tests' shorthand over it: a
// constant pool that shares every entry, fields with ConstantValue, methods
// with Code (and optional Exceptions, StackMapTable and StackMap
// attributes), interfaces and InnerClasses.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fc {

// Numbers are appended high byte first to a byte vector, and everything else is built on that.
// Entering something in the constant pool returns the index that later parts store, so names and
// classes go in before what points to them. ClassBuilder::bytes() writes the parts in class-file
// order, taking counts and lengths from the vectors unless an override is set, and validates
// nothing. ClassWriter wraps a ClassBuilder and remembers the index of each entry by key, so a
// repeated request gets the same index. Its InnerClasses rows wait in a list until its own bytes()
// turns them into an attribute.
typedef std::vector<uint8_t> Bytes;

inline void put1(Bytes& b, unsigned v) { b.push_back((uint8_t)v); }
// put1 keeps the low eight bits, so the unreduced value can be passed down: 0x1234 gives 12 34. A
// value too wide for the field is cut, not reported: 0x10001 gives 00 01.
inline void put2(Bytes& b, unsigned v) { put1(b, v >> 8); put1(b, v); }
inline void put4(Bytes& b, uint32_t v) { put2(b, v >> 16); put2(b, v & 0xFFFF); }
inline void putBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// The name index is only meaningful in the pool of the builder that made the attribute.
struct Attribute {
    unsigned name;            // pool index of the attribute's name
    Bytes data;
    // Changes the written number only; the data still follows in full. Being 64 bits wide, it can
    // hold any 32-bit length, 0xFFFFFFFF included, beside the -1 marker.
    int64_t length = -1;      // written length; -1: data.size()
};

struct Member {
    unsigned access, name, descriptor;
    std::vector<Attribute> attributes;
};

// One exception table row: startPc is inclusive, endPc exclusive, and catchType 0 catches
// everything. The JVM takes the first row that matches, so the order in the vector matters.
struct Handler {
    unsigned startPc, endPc, handlerPc, catchType;
};

struct ClassBuilder {
    unsigned minor = 0, major = 49;
    // An entry's position is its index, so inserting or erasing one shifts indexes already stored
    // elsewhere; overwrite an entry in place instead.
    std::vector<Bytes> pool;       // entry i (from 1) as tag + contents; empty for a long's second slot
    unsigned access = 0x0021;
    unsigned thisClass = 0, superClass = 0;
    std::vector<unsigned> interfaces;
    std::vector<Member> fields, methods;
    std::vector<Attribute> attributes;
    // Written after the last attribute, where a well-formed class file ends, so any byte here
    // makes the file malformed.
    Bytes trailing;
    // Replaces the count but not the entries. With a count that is too low, a reader takes the
    // surplus entries for the access flags and what follows them.
    int64_t poolCountOverride = -1;

    // Index 0 is reserved by the format. Filling it makes pool.size() the count to write: one real
    // entry gives size 2, and the format's count is also one more than the last index.
    ClassBuilder() { pool.push_back(Bytes()); }

    unsigned add(const Bytes& entry) {
        pool.push_back(entry);
        return (unsigned)pool.size() - 1;
    }
    unsigned utf(const std::string& s) {
        // An entry is the tag, two length bytes and then the text, so "Code" matches only a 7-byte
        // entry. Comparing sizes first keeps memcmp in range, and the empty test skips the second
        // slots of longs and doubles.
        for (size_t i = 1; i < pool.size(); i++) {
            const Bytes& e = pool[i];
            if (!e.empty() && e[0] == 1 && e.size() == 3 + s.size() && memcmp(e.data() + 3, s.data(), s.size()) == 0)
                return (unsigned)i;
        }
        return rawUtf(Bytes(s.begin(), s.end()));
    }
    // Takes the bytes unconverted and never looks for an equal entry, so it can store malformed
    // text or a deliberate duplicate.
    unsigned rawUtf(const Bytes& text) {
        Bytes e;
        put1(e, 1);
        put2(e, (unsigned)text.size());
        putBytes(e, text);
        return add(e);
    }
    // The index is not checked, so a test may point it at the wrong kind of entry or past the end
    // of the pool.
    unsigned ref(unsigned tag, unsigned index) {
        Bytes e;
        put1(e, tag);
        put2(e, index);
        return add(e);
    }
    unsigned ref2(unsigned tag, unsigned a, unsigned b) {
        Bytes e;
        put1(e, tag);
        put2(e, a);
        put2(e, b);
        return add(e);
    }
    // Only the text is shared: a second cls("p/A") adds another Class entry that points to the
    // same Utf8.
    unsigned cls(const std::string& name) { return ref(7, utf(name)); }
    unsigned str(const std::string& text) { return ref(8, utf(text)); }
    // C++ leaves the evaluation order of call arguments open, here and in the three methods below,
    // so new entries may be numbered differently by another compiler. Use the returned indexes,
    // not expected ones.
    unsigned nat(const std::string& name, const std::string& desc) { return ref2(12, utf(name), utf(desc)); }
    unsigned fieldref(const std::string& c, const std::string& n, const std::string& d) {
        return ref2(9, cls(c), nat(n, d));
    }
    unsigned methodref(const std::string& c, const std::string& n, const std::string& d) {
        return ref2(10, cls(c), nat(n, d));
    }
    unsigned imethodref(const std::string& c, const std::string& n, const std::string& d) {
        return ref2(11, cls(c), nat(n, d));
    }
    unsigned integer(uint32_t v) {
        Bytes e;
        put1(e, 3);
        put4(e, v);
        return add(e);
    }
    // Takes the IEEE 754 bits, so that an exact NaN pattern can be stored; 1.0f is 0x3F800000.
    unsigned floating(uint32_t bits) {
        Bytes e;
        put1(e, 4);
        put4(e, bits);
        return add(e);
    }
    unsigned wide(unsigned tag, uint64_t v) {   // 5 long, 6 double
        Bytes e;
        put1(e, tag);
        put4(e, (uint32_t)(v >> 32));
        put4(e, (uint32_t)v);
        unsigned i = add(e);
        // A long or double takes up two indexes. With the pool at size 5 the value gets index 5,
        // this empty slot is 6 and the next entry gets 7; without it, later indexes would be one
        // too low.
        pool.push_back(Bytes());
        return i;
    }

    Attribute attribute(const std::string& name, const Bytes& data) { return Attribute{utf(name), data}; }

    // A Code attribute; the header form follows the version.
    Attribute code(unsigned maxStack, unsigned maxLocals, const Bytes& bytecode,
                   const std::vector<Handler>& handlers = {}, const std::vector<Attribute>& attrs = {},
                   int64_t codeLength = -1) {
        Bytes d;
        // As with Attribute::length, only the written number changes; the bytecode is still copied
        // whole.
        uint32_t n = codeLength < 0 ? (uint32_t)bytecode.size() : (uint32_t)codeLength;
        // Class files before 45.3 use one-byte stack and locals sizes and a two-byte code length,
        // 4 bytes in place of 8. The form is fixed here, so set the version before calling code();
        // a later change does not rewrite the bytes.
        if (major == 45 && minor <= 2) {
            put1(d, maxStack);
            put1(d, maxLocals);
            put2(d, n);
        } else {
            put2(d, maxStack);
            put2(d, maxLocals);
            put4(d, n);
        }
        putBytes(d, bytecode);
        put2(d, (unsigned)handlers.size());
        for (const Handler& h : handlers) {
            put2(d, h.startPc);
            put2(d, h.endPc);
            put2(d, h.handlerPc);
            put2(d, h.catchType);
        }
        put2(d, (unsigned)attrs.size());
        for (const Attribute& a : attrs) writeAttribute(d, a);
        return attribute("Code", d);
    }

    static void writeAttribute(Bytes& out, const Attribute& a) {
        put2(out, a.name);
        put4(out, a.length < 0 ? (uint32_t)a.data.size() : (uint32_t)a.length);
        putBytes(out, a.data);
    }

    // Leaves the builder unchanged, so a test can write the valid class, alter one part and write
    // again.
    Bytes bytes() const {
        Bytes b;
        put4(b, 0xCAFEBABE);
        put2(b, minor);
        put2(b, major);
        put2(b, poolCountOverride < 0 ? (unsigned)pool.size() : (unsigned)poolCountOverride);
        for (size_t i = 1; i < pool.size(); i++) putBytes(b, pool[i]);
        put2(b, access);
        put2(b, thisClass);
        put2(b, superClass);
        put2(b, (unsigned)interfaces.size());
        for (unsigned i : interfaces) put2(b, i);
        // Fields and methods have the same layout, and the format wants fields first. Looping over
        // pointers avoids copying both vectors.
        for (const std::vector<Member>* list : {&fields, &methods}) {
            put2(b, (unsigned)list->size());
            for (const Member& m : *list) {
                put2(b, m.access);
                put2(b, m.name);
                put2(b, m.descriptor);
                put2(b, (unsigned)m.attributes.size());
                for (const Attribute& a : m.attributes) writeAttribute(b, a);
            }
        }
        put2(b, (unsigned)attributes.size());
        for (const Attribute& a : attributes) writeAttribute(b, a);
        putBytes(b, trailing);
        return b;
    }

    // ---- Shortcuts for the usual shapes ----

    // A method with the body "return" (or the given code), max stack 1, max
    // locals = the given value.
    void method(unsigned acc, const std::string& name, const std::string& desc, unsigned maxLocals = 1,
                const Bytes& body = Bytes{0xb1}) {
        // The default single local holds just "this", so a method with parameters must ask for
        // more: a static (JI)V needs 3, as a long takes two. The default body suits only a void
        // method.
        methods.push_back(Member{acc, utf(name), utf(desc), {code(1, maxLocals, body)}});
    }
    // Has no Code attribute, which is also the form a native method needs.
    void abstractMethod(unsigned acc, const std::string& name, const std::string& desc) {
        methods.push_back(Member{acc, utf(name), utf(desc), {}});
    }
    void field(unsigned acc, const std::string& name, const std::string& desc) {
        fields.push_back(Member{acc, utf(name), utf(desc), {}});
    }
};

// The basic valid class: public class p/A extends java/lang/Object with a
// constructor calling Object.<init>, at the given version.
inline ClassBuilder basicClass(unsigned major = 49, unsigned minor = 0) {
    ClassBuilder b;
    // The version must be set before method() below, because code() picks its header form from it.
    b.major = major;
    b.minor = minor;
    b.thisClass = b.cls("p/A");
    b.superClass = b.cls("java/lang/Object");
    unsigned init = b.methodref("java/lang/Object", "<init>", "()V");
    // The body is aload_0, invokespecial with a two-byte index, return. The constructor's
    // Methodref is the ninth entry here, so the bytes are 2a b7 00 09 b1.
    b.method(0x0001, "<init>", "()V", 1, Bytes{0x2a, 0xb7, (uint8_t)(init >> 8), (uint8_t)init, 0xb1});
    return b;
}

// A public interface p/I.
inline ClassBuilder basicInterface(unsigned major = 49) {
    ClassBuilder b;
    b.major = major;
    // Public, interface and abstract: the format requires the abstract flag with the interface
    // flag, and java/lang/Object as the superclass.
    b.access = 0x0601;
    b.thisClass = b.cls("p/I");
    b.superClass = b.cls("java/lang/Object");
    return b;
}

}  // namespace fc

// Bytecode needs its pool indexes before it is handed over: get them from methodRef(), fieldRef()
// and the like, put them into the code with put2(), then call addMethod().
class ClassWriter {
  public:
    enum : uint16_t {
        PUBLIC = 0x0001, PRIVATE = 0x0002, PROTECTED = 0x0004, STATIC = 0x0008, FINAL = 0x0010,
        // SUPER and SYNCHRONIZED are the same bit; it means the first on a class and the second on
        // a method.
        SUPER = 0x0020, SYNCHRONIZED = 0x0020, VOLATILE = 0x0040, TRANSIENT = 0x0080, NATIVE = 0x0100,
        INTERFACE = 0x0200, ABSTRACT = 0x0400, STRICT = 0x0800, SYNTHETIC = 0x1000,
    };

    ClassWriter(const std::string& name, const std::string& super, uint16_t access = PUBLIC | SUPER,
                uint16_t major = 49, uint16_t minor = 0) {
        cf_.access = access;
        cf_.major = major;
        cf_.minor = minor;
        cf_.thisClass = classRef(name);
        // An empty super writes index 0, which the format allows only for java/lang/Object itself.
        cf_.superClass = super.empty() ? 0 : classRef(super);
    }

    // Shared through the writer's own index: ClassBuilder's search of the
    // pool would make a class of many members slow to write.
    uint16_t utf8(const std::string& s) {
        // The leading letter of a key names the kind of entry, so text "A" (key "UA") and class
        // "A" (key "CA") stay apart in the one map.
        return shared("U" + s, [&] { return cf_.rawUtf(fc::Bytes(s.begin(), s.end())); });
    }
    uint16_t classRef(const std::string& name) { return ref("C" + name, 7, utf8(name)); }
    uint16_t string(const std::string& s) { return ref("S" + s, 8, utf8(s)); }
    uint16_t integer(int32_t v) {
        return shared("I" + std::to_string(v), [&] { return cf_.integer((uint32_t)v); });
    }
    uint16_t longValue(int64_t v) {
        return shared("J" + std::to_string(v), [&] { return cf_.wide(5, (uint64_t)v); });
    }
    uint16_t nameAndType(const std::string& n, const std::string& d) {
        // Separate statements fix the order in which the two texts enter the pool, which call
        // arguments would not.
        uint16_t a = utf8(n), b = utf8(d);
        return shared("N" + n + ":" + d, [&] { return cf_.ref2(12, a, b); });
    }
    uint16_t methodRef(const std::string& cls, const std::string& n, const std::string& d, bool iface = false) {
        uint16_t c = classRef(cls), nt = nameAndType(n, d);
        return shared("M" + cls + "." + n + d, [&] { return cf_.ref2(iface ? 11 : 10, c, nt); });
    }
    uint16_t fieldRef(const std::string& cls, const std::string& n, const std::string& d) {
        uint16_t c = classRef(cls), nt = nameAndType(n, d);
        return shared("F" + cls + "." + n + d, [&] { return cf_.ref2(9, c, nt); });
    }

    void addInterface(const std::string& name) { cf_.interfaces.push_back(classRef(name)); }

    // constantIndex 0: no ConstantValue attribute.
    void addField(uint16_t access, const std::string& name, const std::string& desc, uint16_t constantIndex = 0) {
        fc::Member m{access, utf8(name), utf8(desc), {}};
        if (constantIndex != 0) {
            fc::Bytes value;
            // The attribute's data is just this index, as returned by integer(), longValue() or
            // string().
            fc::put2(value, constantIndex);
            m.attributes.push_back(attribute("ConstantValue", value));
        }
        cf_.fields.push_back(m);
    }

    // Code is given for methods that are neither abstract nor native.
    void addMethod(uint16_t access, const std::string& name, const std::string& desc,
                   const std::vector<uint8_t>& code = {}, uint16_t maxStack = 0, uint16_t maxLocals = 0,
                   const std::vector<std::string>& exceptions = {}, const std::vector<uint8_t>& stackMapTable = {},
                   const std::vector<uint8_t>& stackMap = {}) {
        fc::Member m{access, utf8(name), utf8(desc), {}};
        // With empty code the stack and locals sizes and both stack maps are ignored.
        if (!code.empty()) {
            std::vector<fc::Attribute> codeAttrs;
            // Both maps are passed as finished attribute bodies, their entry count included;
            // nothing is encoded here.
            if (!stackMapTable.empty())
                codeAttrs.push_back(attribute("StackMapTable", stackMapTable));
            if (!stackMap.empty())
                codeAttrs.push_back(attribute("StackMap", stackMap));
            utf8("Code");  // entered here, so that ClassBuilder's code() finds it
            // The empty braces are the exception table, so methods added this way have no
            // handlers.
            m.attributes.push_back(cf_.code(maxStack, maxLocals, code, {}, codeAttrs));
        }
        // An empty list normally means no attribute. A method named emptyThrows gets one
        // regardless, so that a test can have an Exceptions attribute with a count of zero.
        if (!exceptions.empty() || name == "emptyThrows") {
            fc::Bytes body;
            fc::put2(body, (unsigned)exceptions.size());
            for (auto& e : exceptions)
                fc::put2(body, classRef(e));
            m.attributes.push_back(attribute("Exceptions", body));
        }
        cf_.methods.push_back(m);
    }

    void addInnerClass(const std::string& inner, const std::string& outer, const std::string& simple,
                       uint16_t access) {
        // The row follows the attribute's field order, so bytes() can copy it out as it stands.
        // Index 0 for outer marks a class that is not a member, and 0 for the simple name an
        // anonymous one.
        inners_.push_back({classRef(inner), outer.empty() ? (uint16_t)0 : classRef(outer),
                           simple.empty() ? (uint16_t)0 : utf8(simple), access});
    }

    std::vector<uint8_t> bytes() {
        // Rebuilt on each call, so calling bytes() twice does not write InnerClasses twice. This
        // must come before cf_.bytes(), since the attribute's name may still have to enter the
        // pool.
        cf_.attributes.clear();
        if (!inners_.empty()) {
            fc::Bytes body;
            fc::put2(body, (unsigned)inners_.size());
            for (auto& i : inners_)
                for (uint16_t v : i)
                    fc::put2(body, v);
            cf_.attributes.push_back(attribute("InnerClasses", body));
        }
        return cf_.bytes();
    }

    static void put2(std::vector<uint8_t>& v, uint16_t x) { fc::put2(v, x); }
    static void put4(std::vector<uint8_t>& v, uint32_t x) { fc::put4(v, x); }

  private:
    // The entry under key, made by make the first time.
    template <typename Make>
    uint16_t shared(const std::string& key, Make make) {
        // make runs only when the key is new, so the key alone decides which entry a caller gets.
        auto it = index_.find(key);
        if (it != index_.end())
            return it->second;
        uint16_t i = (uint16_t)make();
        index_[key] = i;
        return i;
    }
    // Uses utf8() and not ClassBuilder::attribute(), so the name is found in the index without a
    // search of the pool.
    fc::Attribute attribute(const std::string& name, const fc::Bytes& data) { return fc::Attribute{utf8(name), data}; }
    uint16_t ref(const std::string& key, unsigned tag, uint16_t index) {
        return shared(key, [&] { return cf_.ref(tag, index); });
    }

    fc::ClassBuilder cf_;
    std::map<std::string, uint16_t> index_;
    std::vector<std::array<uint16_t, 4>> inners_;
};
