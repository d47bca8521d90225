// classblock.h: prefix QORclass / QORmethod / QORfield / QORcpEntry. The
// run-time records of classes: the class block, method and field blocks kept
// in runs of 256 behind a class word, a Java method's code record, the
// constant pool, array-class information, interface and inner-class tables,
// and the image's method records that the preloader expands.
//
// The interpreter, linker, verifiers, collector and compiled code read these
// records at fixed places, so the fields are declared in their fixed order.
// Every field that may hold a pointer is a QORWord or a pointer; numbers keep
// their widths. Sizes and strides always come from sizeof and offsetof.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORFieldBlock;
struct QORObjectCell;

// ---- Records -------------------------------------------------------------------

// A class's constant pool: entries 1 .. count-1 are words; entry 0 points at
// the type array (one byte per entry, right behind the entries), or is null
// for the image's shared pool, whose entries are all resolved.
struct QORConstantPool {
    QORWord entries[1]; // entry 0; the others follow in memory
};

// The interface table of a class: counts, then one entry per interface.
struct QORInterfaceTableEntry {
    QORWord interfaceClass;  // class block (class type id before superclass linking)
    uint16_t* methodIndexes; // method-table index per interface method
};

struct QORInterfaceTable {
    uint16_t count;       // all entries, inherited ones included after linking
    uint16_t directCount; // interfaces the class declares itself
    QORInterfaceTableEntry entries[1]; // count entries follow in memory
};

struct QORInnerClassEntry {
    uint16_t innerIndex; // constant-pool index of the inner class
    uint16_t outerIndex; // constant-pool index of the outer class, or 0
    uint16_t unused;     // the inner name is not kept
    uint16_t accessFlags;
};

struct QORInnerClassTable {
    uint32_t count;
    QORInnerClassEntry entries[1]; // count entries follow in memory
};

// A gcMap too wide for the inline word: count 32-bit map words, bit k of the
// whole map for instance slot 2 + k.
struct QORBigGCMap {
    uint16_t count;
    uint16_t pad;
    uint32_t bits[1]; // count words follow in memory
};

struct QORClassBlock {
    QORWord gcMap;          // inline map, tagged big-map pointer or array tag
    uint32_t classTypeID;   // class type id in the low 16 bits
    QORWord superClass;     // class block; the superclass's type id until linked
    QORConstantPool* constantPool; // an array class's QORArrayClassInfo instead
    QORInterfaceTable* interfaceTable;
    QORWord* methods;       // first method run (its class word)
    QORWord* fields;        // first field run (its class word)
    QORWord* statics;       // static field slots, references first
    uint16_t constantPoolCount;
    uint16_t methodCount;
    uint16_t fieldCount;
    uint16_t methodTableCount; // the basic type code for primitive classes
    uint16_t accessFlags;
    uint8_t stateFlags;
    uint16_t instanceSize;  // bytes, header included, once fields are prepared
    uint16_t staticRefCount;
    QORObjectCell* classObjectCell;
    QORObjectCell* loaderCell;
    QORObjectCell* protectionDomainCell;
    QORWord initWord;       // preloaded classes: address of their writable init word
    uint16_t* checkedExceptions;
    QORMethodBlock** methodTable;
    QORInnerClassTable* innerClasses;
    uint16_t majorVersion;
    uint16_t minorVersion;
};

// An array class's information, reached through its constantPool field.
struct QORArrayClassInfo {
    uint16_t depth;
    uint32_t innermostBasicType;       // QOR_BASIC_CLASS or a primitive code
    QORClassBlock* innermostClass;
    QORClassBlock* elementClass;       // one dimension less
};

struct QORMethodBlock {
    QORWord compiledEntry;  // where compiled callers jump
    QORWord compiledStart;  // compiled code, 0 while interpreted
    uint16_t jitFlags;
    uint16_t invokeCost;
    uint32_t memberID;      // member-name id << 16 | signature id
    uint16_t methodTableIndex; // 0xFFFF while no slot is assigned
    uint8_t argsSize;       // argument slots, this included
    uint8_t runIndex;       // position in its run
    uint16_t invokerAndAccess;
    uint16_t checkedExceptionsIndex;
    QORWord codeOrNative;   // code record, native function or interface index
};

struct QORFieldBlock {
    uint32_t memberID;      // member-name id << 16 | field type id
    uint8_t accessFlags;
    uint8_t runIndex;
    uint16_t offset;        // instance word offset, or slot index in statics
};

// A method's code record; the bytecode follows directly, then (4-byte aligned)
// the exception table.
struct QORJavaMethodInfo {
    uint16_t maxLocals;
    uint16_t codeFlags;
    uint32_t frameCapacity; // maxLocals + max stack + 8
    uint16_t exceptionTableLength;
    uint16_t codeLength;
};

struct QORExceptionTableEntry {
    uint16_t startPc;
    uint16_t endPc;
    uint16_t handlerPc;
    uint16_t catchType; // constant-pool index of a class entry, 0 for any
};

// Method records of the image, one per declared method, behind a word holding
// the class block (bit 0 set when the records are compressed).
struct QORCompressedMethodRecord {
    uint32_t memberID;
    uint8_t methodTableIndex;       // 0xFF stands for 0xFFFF
    uint8_t argsInvokerAccessRow;
    uint8_t runIndex;
    uint8_t checkedExceptionsIndex;
    uint32_t codeOrNative;          // ARM only: the host always uses full records
};

struct QORMethodRecord {
    uint32_t memberID;
    uint16_t methodTableIndex;
    uint8_t argsSize;
    uint8_t runIndex;
    uint16_t invokerAndAccess;
    uint16_t checkedExceptionsIndex;
    QORWord codeOrNative;
};

// A row of the image's argsInvokerAccess table.
struct QORArgsInvokerAccess {
    uint16_t argsSize;
    uint16_t invoker;
    uint16_t access;
};

static_assert(sizeof(QORFieldBlock) == 8, "field blocks are 8 bytes on both builds");
static_assert(sizeof(QORJavaMethodInfo) == 12, "code-record header is 12 bytes on both builds");
static_assert(sizeof(QORExceptionTableEntry) == 8, "exception-table entries are 8 bytes");
static_assert(sizeof(QORCompressedMethodRecord) == 12, "compressed method records are 12 bytes");
static_assert(offsetof(QORMethodBlock, compiledEntry) == 0, "first word is the compiled entry");
static_assert(alignof(QORMethodBlock) == alignof(QORWord), "runs pack blocks behind one word");
static_assert(sizeof(QORMethodBlock) % alignof(QORWord) == 0, "blocks pack back to back");
static_assert(sizeof(QORJavaMethodInfo) % 4 == 0, "bytecode starts 4-byte aligned");
#if QOR_TARGET_ARM
static_assert(sizeof(QORMethodBlock) == 28, "ARM method block");
static_assert(offsetof(QORMethodBlock, memberID) == 12, "ARM method block layout");
static_assert(offsetof(QORMethodBlock, codeOrNative) == 24, "ARM method block layout");
static_assert(sizeof(QORMethodRecord) == 16, "ARM uncompressed method record");
static_assert(sizeof(QORInterfaceTableEntry) == 8, "ARM interface-table entry");
static_assert(offsetof(QORInterfaceTable, entries) == 4, "ARM interface-table header");
#endif

// ---- Constants ---------------------------------------------------------------

// Run-time class access flags (accessFlags of the class block).
enum : uint16_t {
    QOR_CLASS_ACC_PUBLIC = 0x0001,
    QOR_CLASS_ACC_PRIMITIVE = 0x0002,   // the nine primitive classes
    QOR_CLASS_ACC_FINALIZABLE = 0x0004, // has a non-trivial finalizer
    QOR_CLASS_ACC_REFERENCE = 0x0008,   // java.lang.ref.Reference or a subclass
    QOR_CLASS_ACC_FINAL = 0x0010,
    QOR_CLASS_ACC_SUPER = 0x0020,
    QOR_CLASS_ACC_INTERFACE = 0x0200,
    QOR_CLASS_ACC_ABSTRACT = 0x0400,
    QOR_CLASS_ACC_SYNTHETIC = 0x1000,
    QOR_CLASS_ACC_ANNOTATION = 0x2000,
    QOR_CLASS_ACC_ENUM = 0x4000,
    QOR_CLASS_ACC_FILE_MASK = 0x7631, // the class file's flags that are kept
};

// Class state flags (stateFlags of the class block).
enum : uint8_t {
    QOR_CLASS_STATE_PRELOADED = 0x01,
    QOR_CLASS_STATE_NEEDS_INIT = 0x02,
    QOR_CLASS_STATE_SUPERS_LINKED = 0x04,
    QOR_CLASS_STATE_FIELDS_PREPARED = 0x08,
    QOR_CLASS_STATE_BORROWED_ITABLE = 0x10,
    QOR_CLASS_STATE_LINKED = 0x20,
    QOR_CLASS_STATE_VERIFIED = 0x40,
    QOR_CLASS_STATE_GC_REACHED = 0x80,
    QOR_CLASS_STATE_PRELOADED_PLAIN = 0xFD,   // preloaded, no statics or initialiser
    QOR_CLASS_STATE_PRELOADED_STATICS = 0xFF, // preloaded, with statics or initialiser
};

// QORInitWord values; any other value is the initialising thread's
// execution environment (4-byte aligned, so bits 0 and 1 are clear).
enum : QORWord {
    QOR_INIT_NOT_INITIALIZED = 0,
    QOR_INIT_ERRONEOUS = 1,
    QOR_INIT_INITIALIZED = 2,
};

// gcMap forms: the low two bits tag the word.
enum : QORWord {
    QOR_GCMAP_TAG_MASK = 3,
    QOR_GCMAP_INLINE = 0,    // bits 2.. map instance slots 2..
    QOR_GCMAP_REF_ARRAY = 1, // an array whose elements are references
    QOR_GCMAP_BIG = 2,       // the rest points at a QORBigGCMap
};

// Basic type codes (methodTableCount of the primitive classes, innermost
// element type of array classes, index of QORbasicTypeSizes).
enum : uint32_t {
    QOR_BASIC_CLASS = 2,
    QOR_BASIC_BOOLEAN = 4,
    QOR_BASIC_CHAR = 5,
    QOR_BASIC_FLOAT = 6,
    QOR_BASIC_DOUBLE = 7,
    QOR_BASIC_BYTE = 8,
    QOR_BASIC_SHORT = 9,
    QOR_BASIC_INT = 10,
    QOR_BASIC_LONG = 11,
    QOR_BASIC_VOID = 17,
    QOR_BASIC_TYPE_COUNT = 18, // size of tables indexed by basic type
};

// Invoker kinds, bits 12 to 15 of a method block's invokerAndAccess.
// One row per kind: name, value, what invoking a method of that kind does.
#define QOR_INVOKER_KIND_LIST(X)                                                     \
    X(JAVA, 0, "interpreted or compiled Java method")                               \
    X(SYNC_JAVA, 1, "synchronized Java method")                                     \
    X(QNI, 2, "fast internal native")                                               \
    X(JNI, 3, "JNI native")                                                         \
    X(SYNC_JNI, 4, "synchronized JNI native")                                       \
    X(ABSTRACT, 5, "abstract method")                                               \
    X(MIRANDA_ILLEGAL_ACCESS, 6, "miranda: non-public implementation, IllegalAccessError") \
    X(MIRANDA_ABSTRACT, 7, "miranda: missing implementation, AbstractMethodError")  \
    X(NATIVE_UNBOUND, 8, "native not yet bound")

enum QORInvokerKind : uint16_t {
#define QOR_INVOKER_ENUM_(name, value, text) QOR_INVOKER_##name = value,
    QOR_INVOKER_KIND_LIST(QOR_INVOKER_ENUM_)
#undef QOR_INVOKER_ENUM_
};
#define QOR_INVOKER_COUNT_(name, value, text) +1
enum : unsigned { QOR_INVOKER_KIND_COUNT = 0 QOR_INVOKER_KIND_LIST(QOR_INVOKER_COUNT_) };
#undef QOR_INVOKER_COUNT_
static_assert(QOR_INVOKER_KIND_COUNT == 9, "invoker kinds are numbered 0 to 8");
static_assert(QOR_INVOKER_NATIVE_UNBOUND == QOR_INVOKER_KIND_COUNT - 1, "kinds are dense");

enum : uint16_t {
    QOR_INVOKER_SHIFT = 12,
    QOR_METHOD_ACCESS_MASK = 0x07FF,
};

// Run-time method access flags (bits 0 to 10 of invokerAndAccess).
enum : uint16_t {
    QOR_METHOD_VIS_MASK = 0x0003,
    QOR_METHOD_VIS_PACKAGE = 0,
    QOR_METHOD_VIS_PUBLIC = 1,
    QOR_METHOD_VIS_PROTECTED = 2,
    QOR_METHOD_VIS_PRIVATE = 3,
    QOR_METHOD_ACC_SYNTHETIC = 0x0004,
    QOR_METHOD_ACC_STATIC = 0x0008,
    QOR_METHOD_ACC_FINAL = 0x0010,
    QOR_METHOD_ACC_SYNCHRONIZED = 0x0020,
    QOR_METHOD_ACC_BRIDGE = 0x0040,
    QOR_METHOD_ACC_VARARGS = 0x0080,
    QOR_METHOD_ACC_NATIVE = 0x0100,
    QOR_METHOD_ACC_STRICT = 0x0200,
    QOR_METHOD_ACC_ABSTRACT = 0x0400,
};

// Run-time field access flags (accessFlags of a field block).
enum : uint8_t {
    QOR_FIELD_VIS_MASK = 0x03,
    QOR_FIELD_ACC_SYNTHETIC = 0x04,
    QOR_FIELD_ACC_STATIC = 0x08,
    QOR_FIELD_ACC_FINAL = 0x10,
    QOR_FIELD_ACC_ENUM = 0x20,
    QOR_FIELD_ACC_VOLATILE = 0x40,
    QOR_FIELD_ACC_TRANSIENT = 0x80,
};

// codeFlags of a code record.
enum : uint16_t {
    QOR_CODE_HAS_JSR = 0x1,
    QOR_CODE_HAS_SWITCH = 0x2,
    QOR_CODE_REWRITTEN_COPY = 0x4,
    QOR_CODE_STRICT = 0x8,
};

// Constant-pool type bytes: bits 0 to 5 the tag, bit 7 resolved.
enum : uint8_t {
    QOR_CP_TAG_MASK = 0x3F,
    QOR_CP_RESOLVED = 0x80,
    QOR_CP_UNUSED = 0,
    QOR_CP_INTEGER = 3,
    QOR_CP_FLOAT = 4,
    QOR_CP_LONG = 5,
    QOR_CP_DOUBLE = 6,
    QOR_CP_FIELDREF = 9,
    QOR_CP_METHODREF = 10,
    QOR_CP_INTERFACE_METHODREF = 11,
    QOR_CP_NAME_AND_TYPE = 12,
    QOR_CP_CLASS = 13,
    QOR_CP_METHOD_NAME_AND_TYPE = 14,
    QOR_CP_FIELD_NAME_AND_TYPE = 15,
    QOR_CP_RESOLVED_CLASS = 19,
    QOR_CP_RESOLVED_FIELD = 20,
    QOR_CP_RESOLVED_METHOD = 21,
    QOR_CP_STRING = 23,
    QOR_CP_SECOND_WORD = 24,
};

// Method and field runs hold at most this many blocks behind their class word.
enum : unsigned { QOR_RUN_LENGTH = 256 };

// Bit 0 of a method record block's first word: the records are compressed.
enum : QORWord { QOR_METHOD_RECORDS_COMPRESSED = 1 };

// ---- Method and field runs -------------------------------------------------------

// Bytes from a run's class word to the next run's class word (a full run).
static constexpr size_t QORmethodRunBytes = sizeof(QORWord) + QOR_RUN_LENGTH * sizeof(QORMethodBlock);
static constexpr size_t QORfieldRunBytes = sizeof(QORWord) + QOR_RUN_LENGTH * sizeof(QORFieldBlock);

// Bytes needed for n method blocks (or field blocks) laid out in runs.
static inline size_t QORmethodRunsSize(unsigned n) {
    return ((n + QOR_RUN_LENGTH - 1) / QOR_RUN_LENGTH) * sizeof(QORWord) + n * sizeof(QORMethodBlock);
}
static inline size_t QORfieldRunsSize(unsigned n) {
    return ((n + QOR_RUN_LENGTH - 1) / QOR_RUN_LENGTH) * sizeof(QORWord) + n * sizeof(QORFieldBlock);
}

// Method i of the class (i < methodCount), by the run arithmetic.
static inline QORMethodBlock* QORclassMethodAt(const QORClassBlock* cb, unsigned i) {
    uint8_t* run = (uint8_t*)cb->methods + (i / QOR_RUN_LENGTH) * QORmethodRunBytes;
    return (QORMethodBlock*)(run + sizeof(QORWord)) + (i % QOR_RUN_LENGTH);
}

// Field i of the class (i < fieldCount).
static inline QORFieldBlock* QORclassFieldAt(const QORClassBlock* cb, unsigned i) {
    uint8_t* run = (uint8_t*)cb->fields + (i / QOR_RUN_LENGTH) * QORfieldRunBytes;
    return (QORFieldBlock*)(run + sizeof(QORWord)) + (i % QOR_RUN_LENGTH);
}

// The class of a method block: the word runIndex blocks and one word back.
static inline QORClassBlock* QORmethodGetClassBlock(const QORMethodBlock* mb) {
    const QORWord* w = (const QORWord*)(mb - mb->runIndex) - 1;
    return (QORClassBlock*)*w;
}

// The class of a field block, found the same way.
static inline QORClassBlock* QORfieldGetClassBlock(const QORFieldBlock* fb) {
    const QORWord* w = (const QORWord*)(fb - fb->runIndex) - 1;
    return (QORClassBlock*)*w;
}

// Writes the run class words and run indexes for n blocks at runs (which must
// be QORmethodRunsSize(n) bytes); the blocks' other fields are left alone.
void QORclassInitMethodRuns(QORWord* runs, QORClassBlock* cb, unsigned n);
void QORclassInitFieldRuns(QORWord* runs, QORClassBlock* cb, unsigned n);

// ---- Method blocks -------------------------------------------------------------

// The invoker kind (bits 12-15) and the run-time access flags (bits 0-10).
static inline unsigned QORmethodInvoker(const QORMethodBlock* mb) {
    return mb->invokerAndAccess >> QOR_INVOKER_SHIFT;
}
static inline unsigned QORmethodAccess(const QORMethodBlock* mb) {
    return mb->invokerAndAccess & QOR_METHOD_ACCESS_MASK;
}
// Replaces the invoker kind, keeping the access flags.
static inline void QORmethodSetInvoker(QORMethodBlock* mb, unsigned kind) {
    QOR_ASSERT(kind < QOR_INVOKER_KIND_COUNT);
    mb->invokerAndAccess = (uint16_t)((kind << QOR_INVOKER_SHIFT) | (mb->invokerAndAccess & 0x0FFF));
}
// The code record of a Java method (invokers 0 and 1).
static inline QORJavaMethodInfo* QORmethodCode(const QORMethodBlock* mb) {
    return (QORJavaMethodInfo*)mb->codeOrNative;
}
// The member-name and signature halves of the member id.
static inline uint16_t QORmethodNameID(const QORMethodBlock* mb) { return (uint16_t)(mb->memberID >> 16); }
static inline uint16_t QORmethodSigID(const QORMethodBlock* mb) { return (uint16_t)mb->memberID; }

// The text of an invoker kind (for diagnostics); "?" for an unknown value.
const char* QORmethodInvokerName(unsigned kind);

// Expands one image method record into a method block (the preloader's step):
// copies memberID through codeOrNative; compressed records take argsSize,
// invoker and access from rows[argsInvokerAccessRow], and methodTableIndex
// 0xFF becomes 0xFFFF. The compiled-code words are cleared.
void QORmethodExpandRecord(QORMethodBlock* mb, const void* record, bool compressed,
                           const QORArgsInvokerAccess* rows);

// Size in bytes of one method record of the given form.
static inline size_t QORmethodRecordSize(bool compressed) {
    return compressed ? sizeof(QORCompressedMethodRecord) : sizeof(QORMethodRecord);
}

// ---- Code records ----------------------------------------------------------------

// The bytecode, right behind the code record's fields.
static inline uint8_t* QORmethodInfoCode(const QORJavaMethodInfo* mi) {
    return (uint8_t*)(mi + 1);
}
// The exception table, behind the bytecode at the next 4-byte boundary.
static inline QORExceptionTableEntry* QORmethodInfoExceptionTable(const QORJavaMethodInfo* mi) {
    uintptr_t end = (uintptr_t)QORmethodInfoCode(mi) + mi->codeLength;
    return (QORExceptionTableEntry*)((end + 3) & ~(uintptr_t)3);
}
// Total bytes of a code record with the given code length and exception count.
static inline size_t QORmethodInfoSize(unsigned codeLength, unsigned exceptionCount) {
    size_t codeEnd = sizeof(QORJavaMethodInfo) + codeLength;
    return ((codeEnd + 3) & ~(size_t)3) + exceptionCount * sizeof(QORExceptionTableEntry);
}

// ---- Constant pool ---------------------------------------------------------------

// The pool's entries as words (entry 0 is the type-array pointer).
static inline QORWord* QORcpEntryWords(QORConstantPool* cp) { return cp->entries; }
// The type byte array (entry 0), or null for the image's pool.
static inline uint8_t* QORcpEntryTypes(const QORConstantPool* cp) { return (uint8_t*)cp->entries[0]; }
// Tag of entry i; the image's pool has no type bytes, so callers never ask it.
static inline unsigned QORcpEntryTag(const QORConstantPool* cp, unsigned i) {
    return QORcpEntryTypes(cp)[i] & QOR_CP_TAG_MASK;
}
// Whether entry i is resolved (always, in the image's pool).
static inline bool QORcpEntryIsResolved(const QORConstantPool* cp, unsigned i) {
    const uint8_t* t = QORcpEntryTypes(cp);
    return t == nullptr || (t[i] & QOR_CP_RESOLVED) != 0;
}
// Bytes for a pool of count entries with its type array behind them.
static inline size_t QORcpEntrySize(unsigned count) {
    return count * sizeof(QORWord) + count;
}

// ---- Class blocks ----------------------------------------------------------------

// Whether the class belongs to the built-in image (state flag 0x01).
static inline bool QORclassIsPreloaded(const QORClassBlock* cb) {
    return (cb->stateFlags & QOR_CLASS_STATE_PRELOADED) != 0;
}
// The writable init word: the field itself, or the word it points at for a
// preloaded class (whose block is read-only).
static inline QORWord* QORclassInitWordPtr(QORClassBlock* cb) {
    return QORclassIsPreloaded(cb) ? (QORWord*)cb->initWord : &cb->initWord;
}
// Array classes have depth bits in their class type id.
static inline bool QORclassIsArray(const QORClassBlock* cb) {
    return (cb->classTypeID & 0xC000) != 0;
}
// Interface and primitive classes by their access flags.
static inline bool QORclassIsInterface(const QORClassBlock* cb) {
    return (cb->accessFlags & QOR_CLASS_ACC_INTERFACE) != 0;
}
static inline bool QORclassIsPrimitive(const QORClassBlock* cb) {
    return (cb->accessFlags & QOR_CLASS_ACC_PRIMITIVE) != 0;
}
// An array class's information (its constantPool field).
static inline QORArrayClassInfo* QORclassArrayInfo(const QORClassBlock* cb) {
    QOR_ASSERT(QORclassIsArray(cb));
    return (QORArrayClassInfo*)cb->constantPool;
}
// The superclass, once the superclasses are linked (state flag 0x04).
static inline QORClassBlock* QORclassSuper(const QORClassBlock* cb) {
    return (QORClassBlock*)cb->superClass;
}
// Basic type code of an array's elements: QOR_BASIC_CLASS for arrays of
// references (and of arrays), else the primitive code.
unsigned QORclassArrayElementType(const QORClassBlock* arrayClass);

// 1 if cb is other or other is on cb's superclass chain.
int QORclassIsSubclassOf(QORExecutionEnv* ee, QORClassBlock* cb, QORClassBlock* other);
