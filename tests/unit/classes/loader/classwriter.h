// classwriter.h: builds small class files in memory for the loader tests:
// constant pool with shared entries, fields with ConstantValue, methods with
// Code (and optional Exceptions and StackMapTable attributes), interfaces and
// InnerClasses.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Assembles a Java class file piece by piece and serialises it on request. Names, types and
// constants go through add() into one shared pool, which hands back the 16-bit index that other
// structures refer to. Fields and methods keep their attributes as finished byte strings, so
// bytes() mainly writes the collected parts in class-file order. The pool only grows, so an index
// stays valid once returned. Flags, code and indices go out as the caller gave them, without a
// check, so a test can also describe a class that a loader refuses.
class ClassWriter {
  public:
    // The bits are those of the class file. SUPER and SYNCHRONIZED share 0x0020: the bit has the
    // first meaning on a class and the second on a method.
    enum : uint16_t {
        PUBLIC = 0x0001, PRIVATE = 0x0002, PROTECTED = 0x0004, STATIC = 0x0008, FINAL = 0x0010,
        SUPER = 0x0020, SYNCHRONIZED = 0x0020, VOLATILE = 0x0040, TRANSIENT = 0x0080, NATIVE = 0x0100,
        INTERFACE = 0x0200, ABSTRACT = 0x0400, STRICT = 0x0800, SYNTHETIC = 0x1000,
    };

    ClassWriter(const std::string& name, const std::string& super, uint16_t access = PUBLIC | SUPER,
                uint16_t major = 49, uint16_t minor = 0)
        : access_(access), major_(major), minor_(minor) {
        // The format reserves index 0, so an empty vector stands there; it adds no bytes when the
        // pool is written.
        pool_.push_back({}); // entry 0
        // The text is added before the class entry that points to it. For "t/Simple" and
        // "java/lang/Object" the texts get 1 and 3 and the class entries 2 and 4, so this_ is 2
        // and super_ is 4.
        this_ = classRef(name);
        // Index 0 is the class-file form for "no superclass", which java/lang/Object itself has.
        super_ = super.empty() ? 0 : classRef(super);
    }

    uint16_t utf8(const std::string& s) {
        // The leading letter keeps the kinds apart in the one map: the text "x" has the key "Ux",
        // the class "x" the key "Cx".
        auto key = "U" + s;
        auto it = index_.find(key);
        if (it != index_.end())
            return it->second;
        std::vector<uint8_t> e = {1};
        put2(e, (uint16_t)s.size());
        e.insert(e.end(), s.begin(), s.end());
        return add(key, e, 1);
    }
    uint16_t classRef(const std::string& name) {
        uint16_t n = utf8(name);
        std::vector<uint8_t> e = {7};
        put2(e, n);
        return add("C" + name, e, 1);
    }
    uint16_t string(const std::string& s) {
        uint16_t n = utf8(s);
        std::vector<uint8_t> e = {8};
        put2(e, n);
        return add("S" + s, e, 1);
    }
    uint16_t integer(int32_t v) {
        std::vector<uint8_t> e = {3};
        put4(e, (uint32_t)v);
        return add("I" + std::to_string(v), e, 1);
    }
    uint16_t longValue(int64_t v) {
        std::vector<uint8_t> e = {5};
        // The high word goes first: 0x123456789 is written as 00000001 23456789.
        put4(e, (uint32_t)((uint64_t)v >> 32));
        put4(e, (uint32_t)v);
        // A long uses up two pool indices but adds one element to pool_, so the entry after it has
        // an index two higher.
        return add("J" + std::to_string(v), e, 2);
    }
    uint16_t nameAndType(const std::string& n, const std::string& d) {
        uint16_t a = utf8(n), b = utf8(d);
        std::vector<uint8_t> e = {12};
        put2(e, a);
        put2(e, b);
        return add("N" + n + ":" + d, e, 1);
    }
    uint16_t methodRef(const std::string& cls, const std::string& n, const std::string& d, bool iface = false) {
        uint16_t c = classRef(cls), nt = nameAndType(n, d);
        std::vector<uint8_t> e = {(uint8_t)(iface ? 11 : 10)};
        put2(e, c);
        put2(e, nt);
        return add("M" + cls + "." + n + d, e, 1);
    }
    uint16_t fieldRef(const std::string& cls, const std::string& n, const std::string& d) {
        uint16_t c = classRef(cls), nt = nameAndType(n, d);
        std::vector<uint8_t> e = {9};
        put2(e, c);
        put2(e, nt);
        return add("F" + cls + "." + n + d, e, 1);
    }

    void addInterface(const std::string& name) { interfaces_.push_back(classRef(name)); }

    // constantIndex 0: no ConstantValue attribute.
    void addField(uint16_t access, const std::string& name, const std::string& desc, uint16_t constantIndex = 0) {
        Member m;
        m.access = access;
        m.name = utf8(name);
        m.desc = utf8(desc);
        if (constantIndex != 0) {
            std::vector<uint8_t> a;
            put2(a, utf8("ConstantValue"));
            put4(a, 2);
            put2(a, constantIndex);
            m.attributes.push_back(a);
        }
        fields_.push_back(m);
    }

    // Code is given for methods that are neither abstract nor native.
    void addMethod(uint16_t access, const std::string& name, const std::string& desc,
                   const std::vector<uint8_t>& code = {}, uint16_t maxStack = 0, uint16_t maxLocals = 0,
                   const std::vector<std::string>& exceptions = {}, const std::vector<uint8_t>& stackMapTable = {},
                   const std::vector<uint8_t>& stackMap = {}) {
        Member m;
        m.access = access;
        m.name = utf8(name);
        m.desc = utf8(desc);
        // Without code there is no Code attribute, the form that abstract and native methods need;
        // maxStack, maxLocals and both stack map arguments are then ignored.
        if (!code.empty()) {
            std::vector<uint8_t> body;
            put2(body, maxStack);
            put2(body, maxLocals);
            put4(body, (uint32_t)code.size());
            body.insert(body.end(), code.begin(), code.end());
            put2(body, 0); // exception table
            std::vector<std::vector<uint8_t>> codeAttrs;
            // The stack map arguments are attribute bodies; attribute() puts the name index and
            // length in front. An empty one is left out and not counted.
            if (!stackMapTable.empty())
                codeAttrs.push_back(attribute("StackMapTable", stackMapTable));
            if (!stackMap.empty())
                codeAttrs.push_back(attribute("StackMap", stackMap));
            put2(body, (uint16_t)codeAttrs.size());
            for (auto& a : codeAttrs)
                body.insert(body.end(), a.begin(), a.end());
            m.attributes.push_back(attribute("Code", body));
        }
        // The method name "emptyThrows" works as a switch: it forces an Exceptions attribute with
        // a count of zero, which an empty list otherwise never produces.
        if (!exceptions.empty() || name == "emptyThrows") {
            std::vector<uint8_t> body;
            put2(body, (uint16_t)exceptions.size());
            for (auto& e : exceptions)
                put2(body, classRef(e));
            m.attributes.push_back(attribute("Exceptions", body));
        }
        methods_.push_back(m);
    }

    void addInnerClass(const std::string& inner, const std::string& outer, const std::string& simple,
                       uint16_t access) {
        // An empty outer or simple name becomes index 0, as the format wants for a class that is
        // no member or has no name, such as an anonymous one.
        inners_.push_back({classRef(inner), outer.empty() ? (uint16_t)0 : classRef(outer),
                           simple.empty() ? (uint16_t)0 : utf8(simple), access});
    }

    std::vector<uint8_t> bytes() {
        // Class attributes are built before any output because attribute() may still add the text
        // "InnerClasses" to the pool. Done after the pool was written, its index would name an
        // entry that the file doesn't have.
        std::vector<std::vector<uint8_t>> classAttrs;
        if (!inners_.empty()) {
            std::vector<uint8_t> body;
            put2(body, (uint16_t)inners_.size());
            for (auto& i : inners_) {
                put2(body, i[0]);
                put2(body, i[1]);
                put2(body, i[2]);
                put2(body, i[3]);
            }
            classAttrs.push_back(attribute("InnerClasses", body));
        }
        std::vector<uint8_t> out;
        put4(out, 0xCAFEBABE);
        put2(out, minor_);
        put2(out, major_);
        // The format wants the highest index plus one, not the number of entries: with a long at 5
        // and 6 as the last constant this is 7.
        put2(out, (uint16_t)count_);
        for (auto& e : pool_)
            out.insert(out.end(), e.begin(), e.end());
        put2(out, access_);
        put2(out, this_);
        put2(out, super_);
        put2(out, (uint16_t)interfaces_.size());
        for (uint16_t i : interfaces_)
            put2(out, i);
        writeMembers(out, fields_);
        writeMembers(out, methods_);
        put2(out, (uint16_t)classAttrs.size());
        for (auto& a : classAttrs)
            out.insert(out.end(), a.begin(), a.end());
        return out;
    }

    // Class files are big-endian whatever the host is: 0x1234 becomes 12 34.
    static void put2(std::vector<uint8_t>& v, uint16_t x) {
        v.push_back((uint8_t)(x >> 8));
        v.push_back((uint8_t)x);
    }
    static void put4(std::vector<uint8_t>& v, uint32_t x) {
        put2(v, (uint16_t)(x >> 16));
        put2(v, (uint16_t)x);
    }

  private:
    // name and desc are pool indices of texts; each attribute is complete, header included.
    struct Member {
        uint16_t access, name, desc;
        std::vector<std::vector<uint8_t>> attributes;
    };

    // A known key returns its old index and leaves e and slots unused. Otherwise e is appended
    // under the next free index, which then moves on by slots.
    uint16_t add(const std::string& key, const std::vector<uint8_t>& e, unsigned slots) {
        auto it = index_.find(key);
        if (it != index_.end())
            return it->second;
        uint16_t i = (uint16_t)count_;
        pool_.push_back(e);
        count_ += slots;
        index_[key] = i;
        return i;
    }
    std::vector<uint8_t> attribute(const std::string& name, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> a;
        put2(a, utf8(name));
        // The length leaves out the six header bytes, so a body of 2 bytes makes an attribute of
        // 8.
        put4(a, (uint32_t)body.size());
        a.insert(a.end(), body.begin(), body.end());
        return a;
    }
    void writeMembers(std::vector<uint8_t>& out, const std::vector<Member>& ms) {
        put2(out, (uint16_t)ms.size());
        for (auto& m : ms) {
            put2(out, m.access);
            put2(out, m.name);
            put2(out, m.desc);
            put2(out, (uint16_t)m.attributes.size());
            for (auto& a : m.attributes)
                out.insert(out.end(), a.begin(), a.end());
        }
    }

    uint16_t access_, major_, minor_;
    uint16_t this_ = 0, super_ = 0;
    // The next free pool index. It runs ahead of pool_.size() by one for each long, so a position
    // in pool_ is not a pool index.
    unsigned count_ = 1;
    std::vector<std::vector<uint8_t>> pool_;
    std::map<std::string, uint16_t> index_;
    std::vector<uint16_t> interfaces_;
    std::vector<Member> fields_, methods_;
    // Inner class, outer class, simple name and flags, in the order bytes() writes them.
    std::vector<std::array<uint16_t, 4>> inners_;
};
