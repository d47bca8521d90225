// imagebuilder.h: the build-time image builder's model (host tool only).
//
// The builder reads the class library's class files, replays the VM's
// loading, linking, resolution and quickening on them with the shared
// algorithm modules of classes/ (layout, mtable, rewrite, quickrule,
// opcodes) and runtime/typeidhash, and writes the built-in image as C++
// sources that use the VM's own record definitions. This header holds the
// builder's in-memory model; the passes live in analyse.cpp, the writer in
// emit.cpp, the command line in main.cpp. Being a host program it uses the
// standard containers freely; nothing here is linked into the VM.
#pragma once

#include "classes/classfile.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ib {

// ---- Records ------------------------------------------------------------------

struct Klass;

struct Field {
    std::string name, desc;
    uint16_t fileAccess = 0;
    uint8_t rtAccess = 0;      // run-time field access byte
    bool isStatic = false;
    uint16_t typeId = 0;       // field type id
    uint16_t nameId = 0;
    uint16_t constantValue = 0;  // class-file pool index of ConstantValue
    uint16_t offset = 0;       // instance slot, or global statics slot
    uint16_t localStatic = 0;  // class-local static slot from the layout
    uint32_t memberId() const { return ((uint32_t)nameId << 16) | typeId; }
};

struct Handler {
    uint16_t startPc, endPc, handlerPc, catchIndex;  // catchIndex: shared pool
};

struct Method {
    std::string name, desc;
    uint16_t fileAccess = 0;
    uint16_t rtAccess = 0;     // run-time access bits 0..10
    unsigned invoker = 0;
    uint16_t nameId = 0, sigId = 0;
    uint16_t mti = 0xFFFF;
    uint8_t argsSize = 0;
    uint16_t ceIndex = 0;      // checked-exceptions index
    const QORcfMethod* cf = nullptr;
    // Code after quickening and widening.
    std::vector<uint8_t> code;
    std::vector<Handler> handlers;
    uint16_t maxLocals = 0, maxStack = 0, codeFlags = 0;
    // Natives.
    std::string nativeSymbol;  // bound C++ function, or the generated thrower
    bool nativeFound = false;
    int ifaceIndex = -1;       // abstract interface method: its index in the interface
    int airRow = -1;           // row of argsInvokerAccess
    uint32_t memberId() const { return ((uint32_t)nameId << 16) | sigId; }
    bool isStatic() const { return fileAccess & 0x0008; }
};

// A miranda method made for an interface method the class lacks (7) or
// implements non-publicly (6).
struct Miranda {
    unsigned invoker;
    uint32_t memberId;         // the interface method's, or the "+name" id
    Klass* iface;
    int ifaceMethod;           // index in iface->methods
    uint16_t mti;
};

// One method-table slot: a declared method of some class, or a miranda.
struct Slot {
    Klass* owner = nullptr;
    int method = -1;           // index in owner->methods, or -1 for a miranda
    int miranda = -1;          // index in owner->mirandas
};

struct ITableEntry {
    Klass* iface;
    Klass* indexOwner;         // the class whose index array this entry uses
    int indexArray;            // index into indexOwner->ownIndexArrays
};

struct Klass {
    std::string name;          // internal form, "java/lang/String" or "[I"
    std::string symbol;        // exported class-block symbol
    int serial = 0;            // index in the builder's list (internal symbols)
    QORClassFile cf{};
    bool loaded = false;       // from a class file (not primitive or array)
    bool isPrimitive = false;
    bool isArray = false;
    bool isInterface = false;
    int depth = 0;
    uint16_t id = 0;           // class type id
    int basicType = 0;         // primitives: basic type code
    char letter = 0;           // primitives: signature letter
    Klass* element = nullptr;  // arrays: one dimension less
    Klass* innermost = nullptr;
    Klass* super = nullptr;
    std::vector<Klass*> interfaces;
    std::vector<Field> fields;
    std::vector<Method> methods;
    std::vector<Miranda> mirandas;
    std::vector<Slot> vtable;
    std::vector<ITableEntry> itable;
    uint16_t itableDirect = 0;
    bool borrowsITable = false;
    std::vector<std::vector<uint16_t>> ownIndexArrays;
    uint32_t fieldSlots = 0;   // t: instance field slots, inherited included
    std::vector<uint32_t> gcMap;  // bit k for slot 2 + k
    uint16_t staticRefCount = 0;
    uint16_t accessFlags = 0;  // run-time class access flags
    bool needsInit = false;    // state bit 0x02
    bool finalizable = false;
    bool linked = false;
    int initWordSlot = -1;     // slot of its own init word in the statics area
    std::vector<uint16_t> checkedExceptions;
    std::vector<QORcfInner> inners;  // indexes remapped to the shared pool
    int romIndex = -1;         // index in QOR_ROMClassblocks
    bool compressed = false;   // its method records are the 12-byte form
};

// One shared constant-pool entry.
struct PoolEntry {
    enum Kind { NONE, INT, LONG_LO, LONG_HI, CLASS, FIELD, METHOD, MIRANDA, STRING, CLASS_OBJECT } kind = NONE;
    uint32_t value = 0;        // INT: the bits; LONG_*: the 64-bit value halves
    uint64_t wide = 0;         // LONG_LO: the whole value
    Klass* klass = nullptr;
    int member = -1;           // FIELD/METHOD: index in klass; MIRANDA: index in mirandas
    int string = -1;           // STRING: index in the string list
};

struct Image {
    std::vector<Klass*> classes;              // builder order
    std::map<std::string, Klass*> byName;
    std::vector<Klass*> idOrder;              // field-type table entries (id - 11)
    std::vector<Klass*> rom;                  // QOR_ROMClassblocks order
    uint32_t firstSingleArray = 0, lastSingleArray = 0;
    std::map<std::string, uint16_t> memberNames;   // name -> id
    std::vector<std::string> memberNameList;
    std::map<std::string, uint16_t> methodSigs;    // descriptor -> id
    std::vector<std::string> methodSigList;
    std::vector<PoolEntry> pool;              // entry 0 unused
    std::map<std::string, uint32_t> poolKeys;
    std::vector<std::u16string> strings;      // sorted by length, then content
    std::map<std::u16string, int> stringIndex;
    uint32_t staticSlots = 0;                 // whole statics area in slots
    uint32_t staticRefSlots = 0;              // n
    uint32_t sharedInitSlot = 0;
    std::vector<uint64_t> staticInit;         // per slot: initial value (64-bit for longs)
    std::vector<int> staticString;            // per slot: string index or -1
    std::vector<uint8_t> staticIsLong;        // per slot: first slot of a two-slot value
    std::set<std::string> nativeSymbols;      // functions found in the native sources
    int nativesDeclared = 0, nativesBound = 0;
    std::vector<std::string> errors;
    std::vector<std::vector<uint16_t>> airRows;  // argsInvokerAccess: {argsSize, invoker, access}
    std::string target = "host";
    int codeFiles = 4;                        // number of image_code<N>.cpp files
    // Character property tables (--chardata): X, Y, A, Latin1 A, charMap.
    bool hasCharData = false;
    std::vector<uint32_t> cdX, cdY, cdA, cdLatin1;
    struct CharMapEntry {
        uint16_t ch;
        std::vector<uint16_t> simple, expansion;
    };
    std::vector<CharMapEntry> cdMap;
};

// ---- Functions ----------------------------------------------------------------

// Loads every .class file under dir (recursively) into img. Parse failures
// are recorded in img.errors.
void loadDirectory(Image& img, const std::string& dir);

// Reads the character property tables written by tools/chardata.py.
// Problems are recorded in img.errors.
void loadCharData(Image& img, const std::string& path);

// Scans the C++ sources under dir for defined QNI... and Java_... functions.
void scanNatives(Image& img, const std::string& dir);

// Runs every pass (class set, ids, closure, contract, layout, tables,
// resolution, quickening, strings, statics). Returns false when img.errors
// is not empty.
bool analyse(Image& img, bool fullContract);

// Writes the generated sources into outDir. Returns false on an I/O error.
bool emit(Image& img, const std::string& outDir);

// Releases every class of img.
void freeImage(Image& img);

// Exported class-block symbol of a class name.
std::string classSymbol(const Klass* k);

}  // namespace ib
