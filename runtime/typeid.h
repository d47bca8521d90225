// typeid.h: prefix QORtypeid. Interned 16-bit ids for class names, member
// names and method signatures, so that lookup, linking and verification
// compare integers, never text.
//
// Three tables share one machinery: a chain of segments (the first one comes
// from the built-in image, later ones are allocated on demand), entries with
// an 8-bit reference count (0 free, 1..254 counted, 255 permanent: a count that
// reaches 255 stays there), and hash chains of 16-bit ids (0xFFFF ends a
// chain). Class names hang from package entries (17 package chains, 11 class
// chains per package); member names from 533 chains; method signatures, held in
// the terse form of typeidhash.h, from 481 chains.
//
// Every change of the tables, the packages and the counts is made under the
// "typeid lock"; lookups by name take it too, because releasing a last
// reference frees entries and texts. Id-based queries and printers read
// without it: a caller holds a reference on the ids it passes, so their
// entries stay alive. Callers are GC-safe whenever a function takes the lock.
#pragma once

#include "base/base.h"
#include "runtime/typeidhash.h"

struct QORExecutionEnv;

typedef uint16_t QORClassTypeID;
typedef uint16_t QORMethodTypeID;
typedef uint16_t QORFieldTypeID;

// ---- Records --------------------------------------------------------------------

struct QORTypeIDPackage;

// A segment of an id table: this header, entryCount entries, and (for a
// segment allocated at run time) the word its nextSegment points at.
struct QORTypeIDSegment {
    uint32_t firstId;       // id of entry 0
    int32_t freeCount;      // entries not in use (0 in the built-in segment)
    int32_t nextFree;       // next never-used entry, -1 when all were used once
    uint32_t entryCount;
    QORTypeIDSegment** nextSegment; // word holding the next segment (NULL at the end)
};

// One entry of QORFieldTypeTable: a class name (kind 1) or an array of depth
// 3 or more (kind 2).
struct QORFieldTypeEntry {
    uint16_t next;          // next id in the same chain, 0xFFFF at the end
    uint8_t refCount;
    uint8_t kind;           // QOR_FTE_FREE, QOR_FTE_CLASS, QOR_FTE_BIG_ARRAY
    uint8_t nameLength;     // kind 1: base-name length capped at 255
    union {
        QORTypeIDPackage* package; // kind 1
        QORWord depth;             // kind 2: 3 or more
    } u1;
    union {
        const char* baseName;      // kind 1: simple name, owned by the entry
        QORWord elementType;       // kind 2: element type id, never an array
    } u2;
};

// A package: its classes' entries hang from its 11 class chains.
struct QORTypeIDPackage {
    const char* name;          // "/" separators, no trailing "/"; "" unnamed
    QORTypeIDPackage* next;    // next package in the same hash chain
    uint8_t flags;             // QOR_PKG_BUILTIN for packages of the image
    uint8_t refCount;          // class-name and big-array entries in it
    uint16_t classBuckets[QOR_TYPEID_CLASS_BUCKETS];
};

// One entry of QORMemberNames.
struct QORMemberNameEntry {
    uint16_t next;
    uint8_t refCount;
    uint8_t spare;
    const char* name;          // NUL-terminated, owned by the entry
};

// Out-of-line terse form shared by every signature with the same parameter
// count and form words (signatures of 7 or more parameters).
struct QORTerseSigForm {
    QORTerseSigForm* next;
    uint8_t refCount;
    uint8_t paramCount;
    uint16_t spare;
    uint32_t words[];          // QORterseWordCount(paramCount) words
};

// One entry of QORMethodTypeTable.
struct QORMethodTypeEntry {
    uint16_t next;
    uint8_t refCount;
    uint8_t paramCount;
    union {
        uint32_t word;             // at most 6 parameters: the form itself
        QORTerseSigForm* record;   // 7 or more
    } form;
    union {
        uint16_t ids[2];           // at most 2 object types, in place
        uint16_t* array;           // 3 or more: owned by the entry
    } classIds;                    // return type's first, then the parameters'
};

// The built-in contents of the tables that the preloader installs (writable
// copies of the image's hash heads and next-segment words).
struct QORTypeIDBuiltin {
    QORTypeIDSegment* fieldTypes;    // first id 11
    QORTypeIDSegment* methodTypes;   // first id 0
    QORTypeIDSegment* memberNames;   // first id 0
    QORTypeIDPackage** packageHash;  // QOR_TYPEID_PACKAGE_BUCKETS heads
    QORTypeIDPackage* nullPackage;   // the unnamed package, not in packageHash
    uint16_t* memberNameHash;        // QOR_TYPEID_MEMBER_BUCKETS heads
    uint16_t* methodTypeHash;        // QOR_TYPEID_METHODTYPE_BUCKETS heads
    QORTerseSigForm** formTable;     // head word of the form-record list
};

// Member ids of the methods the VM looks for by name; -1 when absent.
struct QORTypeIDWellKnown {
    int32_t initID;       // <init>()V
    int32_t clinitID;     // <clinit>()V
    int32_t finalizeID;   // finalize()V
    int32_t cloneID;      // clone()V (only its name half is compared)
    int32_t printlnID;    // println(Ljava/lang/String;)V
    int32_t getCauseID;   // getCause()Ljava/lang/Throwable;
};

#if QOR_TARGET_ARM
static_assert(sizeof(QORFieldTypeEntry) == 16, "ARM field-type entry");
static_assert(sizeof(QORMemberNameEntry) == 8, "ARM member-name entry");
static_assert(sizeof(QORMethodTypeEntry) == 12, "ARM method-type entry");
static_assert(sizeof(QORTypeIDSegment) == 20, "ARM segment header is five words");
#endif
static_assert(offsetof(QORFieldTypeEntry, refCount) == 2, "shared entry layout");
static_assert(offsetof(QORMemberNameEntry, refCount) == 2, "shared entry layout");
static_assert(offsetof(QORMethodTypeEntry, refCount) == 2, "shared entry layout");
static_assert(sizeof(QORTypeIDSegment) % alignof(QORFieldTypeEntry) == 0, "entries follow the header");
static_assert(sizeof(QORTypeIDSegment) % alignof(QORMethodTypeEntry) == 0, "entries follow the header");
static_assert(sizeof(QORTypeIDSegment) % alignof(QORMemberNameEntry) == 0, "entries follow the header");

// ---- Constants ------------------------------------------------------------------

enum : uint8_t {
    QOR_FTE_FREE = 0,
    QOR_FTE_CLASS = 1,
    QOR_FTE_BIG_ARRAY = 2,

    QOR_TYPEID_PERMANENT = 255,   // reference count of permanent entries
    QOR_PKG_BUILTIN = 1,          // package flag: never freed
};

enum : uint32_t {
    QOR_TYPEID_FIRST_CLASS = 11,          // first id of QORFieldTypeTable
    QOR_TYPEID_CLASS_LIMIT = 0x3FFF,      // class type ids stay below 0x4000
    QOR_TYPEID_MEMBER_LIMIT = 0xFFFE,     // member-name and signature ids
    QOR_TYPEID_INVALID = 0xFFFF,          // no such type / end of a chain
    QOR_TYPEID_ARRAY_SHIFT = 14,
    QOR_TYPEID_ARRAY_DEPTH_UNIT = 0x4000, // depth 1; depth 2 is 0x8000
    QOR_TYPEID_BIG_ARRAY = 0xC000,        // depth 3 or more: big-array entry
    QOR_TYPEID_ELEMENT_MASK = 0x3FFF,
    QOR_TYPEID_FIRST_SEGMENT_SIZE = 1000, // entries of the first run-time segment
};

// ---- Set-up and teardown --------------------------------------------------------

// Installs the built-in segments, hash heads and packages (the preloader's
// writable copies). Without a call, QORtypeidInit uses empty built-in tables.
void QORtypeidSetBuiltin(const QORTypeIDBuiltin* builtin);

// Sets the three next-segment sizes to 1000 and looks up the well-known member
// ids (without adding them) into QORglobals (-1 for a missing one). Returns 1.
// The "typeid lock" of QORglobals must exist; the caller is GC-safe.
[[nodiscard]] int QORtypeidInit(QORExecutionEnv* ee);

// Frees every segment, text, form record and package allocated at run time
// (VM teardown); the built-in tables are left as installed.
void QORtypeidDestroy(void);

// The well-known member ids found by QORtypeidInit.
const QORTypeIDWellKnown* QORtypeidWellKnownIDs(void);

// Raise InternalError with msg / OutOfMemoryError. Release the typeid lock once
// around raising when the current thread holds it.
void QORtypeidReportError(QORExecutionEnv* ee, const char* msg);
void QORtypeidReportOutOfMemory(QORExecutionEnv* ee);

// ---- Class type ids ---------------------------------------------------------------

// Class type id of a class name ("java/lang/String") or array signature
// ("[Ljava/lang/String;"), entered with one reference when new. Takes the
// typeid lock. Returns -1 on failure with an exception pending.
[[nodiscard]] int32_t QORtypeidNewClassID(QORExecutionEnv* ee, const char* name, size_t length);

// The existing class type id of the name, or -1; adds nothing. Takes the lock.
[[nodiscard]] int32_t QORtypeidLookupClassID(QORExecutionEnv* ee, const char* name, size_t length);

// Takes one more reference on the id (none for primitive ids) and returns it.
QORClassTypeID QORtypeidCloneClassID(QORExecutionEnv* ee, QORClassTypeID id);

// Drops one reference under the typeid lock (nothing for primitive ids); the
// last one frees the entry and, with its last class, the package.
void QORtypeidDisposeClassID(QORExecutionEnv* ee, QORClassTypeID id);

// Drops one reference; the caller holds the typeid lock.
void QORtypeidReleaseClassIDLocked(QORClassTypeID id);

// Id of the array type of id with extra depth added (one reference taken on
// a class base, or on the big-array entry). Returns -1 when no entry can be
// had, with an exception pending.
[[nodiscard]] int32_t QORtypeidMakeArrayType(QORExecutionEnv* ee, QORClassTypeID id, uint32_t extraDepth);

// 0 for non-arrays, else the array depth.
uint32_t QORtypeidGetArrayDepth(QORClassTypeID id);

// Innermost element type id (the id itself for non-arrays).
QORClassTypeID QORtypeidGetArrayBaseType(QORClassTypeID id);

// Whether both ids' innermost elements are classes of the same package
// (primitive ids belong to the unnamed package).
bool QORtypeidIsSamePackage(QORClassTypeID a, QORClassTypeID b);

// Parses a field signature or array class name sig[0..length): stores the id
// (-1 when there is none) and returns the entry its low 14 bits name (NULL for
// primitive types and on failure). With add, enters what is new (the lock is
// taken) and a failure raises NoClassDefFoundError naming the text.
[[nodiscard]] QORFieldTypeEntry* QORtypeidParseFieldSignature(QORExecutionEnv* ee, const char* sig, size_t length,
                                                bool add, int32_t* idOut);

// Length of the printed form (class-name form, or signature form when sigForm),
// without the NUL.
size_t QORtypeidClassNameLength(QORClassTypeID id, bool sigForm);

// Prints the id into buf (always terminated when size >= 1). Returns 1 when
// the whole text fitted, 0 when it was cut. An id naming no entry prints "ERROR".
int QORtypeidClassTypeToBuffer(QORClassTypeID id, char* buf, size_t size, bool sigForm);

// Class-name form ("java/lang/String", arrays in signature form, primitives
// as their letter) / signature form ("Ljava/lang/String;"). 1 when it fitted.
int QORtypeidClassNameToCString(QORClassTypeID id, char* buf, size_t size);
int QORtypeidFieldTypeToCString(QORClassTypeID id, char* buf, size_t size);

// Newly malloc'd texts of exactly the needed size; NULL without memory.
char* QORtypeidClassNameToAllocCString(QORClassTypeID id);
char* QORtypeidFieldTypeToAllocCString(QORClassTypeID id);

// The class-name entry of a class id (depth 0), NULL when none.
const QORFieldTypeEntry* QORtypeidClassEntry(QORClassTypeID id);

// ---- Member names ----------------------------------------------------------------

// Name id << 16 of the name, entered when new (typeid lock); -1 on failure.
[[nodiscard]] int32_t QORtypeidNewMemberName(QORExecutionEnv* ee, const char* name);

// The same without adding; -1 when unknown. Takes the lock.
int32_t QORtypeidLookupMemberName(QORExecutionEnv* ee, const char* name);

// One more reference on the name part of memberID; returns name id << 16.
int32_t QORtypeidCloneMemberName(QORExecutionEnv* ee, uint32_t memberID);

// Drops one reference on the name part; the last frees the entry.
void QORtypeidDisposeMemberName(QORExecutionEnv* ee, uint32_t memberID);

// Length of the member's name.
size_t QORtypeidMemberNameLength(uint32_t memberID);

// Copies the name into buf: 1 when it fitted, else size - 1 characters and 0.
int QORtypeidMethodNameToCString(uint32_t memberID, char* buf, size_t size);
int QORtypeidFieldNameToCString(uint32_t memberID, char* buf, size_t size);

// Newly malloc'd copy of the name, or NULL.
[[nodiscard]] char* QORtypeidMethodNameToAllocCString(uint32_t memberID);
char* QORtypeidFieldNameToAllocCString(uint32_t memberID);

// ---- Field and method ids --------------------------------------------------------

// Member id (name id << 16 | type) entering name and type when new; -1 on
// failure (nothing stays referenced). Takes the typeid lock.
[[nodiscard]] int32_t QORtypeidNewFieldID(QORExecutionEnv* ee, const char* name, const char* sig);
int32_t QORtypeidNewMethodID(QORExecutionEnv* ee, const char* name, const char* sig);

// Existing member id, or -1 when either part is unknown; adds nothing.
[[nodiscard]] int32_t QORtypeidLookupFieldID(QORExecutionEnv* ee, const char* name, const char* sig);
int32_t QORtypeidLookupMethodID(QORExecutionEnv* ee, const char* name, const char* sig);

// One more reference on each part; returns the id.
uint32_t QORtypeidCloneFieldID(QORExecutionEnv* ee, uint32_t memberID);
uint32_t QORtypeidCloneMethodID(QORExecutionEnv* ee, uint32_t memberID);

// Drop one reference on each part.
void QORtypeidDisposeFieldID(QORExecutionEnv* ee, uint32_t memberID);
void QORtypeidDisposeMethodID(QORExecutionEnv* ee, uint32_t memberID);

// ---- Method signatures -----------------------------------------------------------
// Every function taking a signature id uses only the low 16 bits, so a method
// member id can be passed directly.

// Parses a method signature sig[0..length): stores the signature id
// (0xFFFF when none) and returns its entry (NULL when none). With add, enters
// it when new; in either mode nothing the parse referenced stays referenced
// on failure. Takes the typeid lock.
[[nodiscard]] QORMethodTypeEntry* QORtypeidParseMethodSignature(QORExecutionEnv* ee, const char* sig, size_t length,
                                                  uint16_t* idOut, bool add);

// Finds (or with add enters) the signature of a parsed form: form words,
// parameter count, class ids and their count, its bucket. Stores the id
// (0xFFFF when none) and whether an existing entry was found. The caller holds
// the typeid lock. Failure to enter raises and gives NULL.
[[nodiscard]] QORMethodTypeEntry* QORtypeidFindMethodType(QORExecutionEnv* ee, const uint32_t* form, uint32_t paramCount,
                                            const uint16_t* classIds, uint32_t classIdCount, uint32_t bucket,
                                            bool add, uint16_t* idOut, bool* found);

// Terse code of the return type (11 for an object).
uint32_t QORtypeidGetReturnType(uint32_t sigID);
bool QORtypeidIsReturnTypeObject(uint32_t sigID);

// Number of parameters.
uint32_t QORtypeidGetParamCount(uint32_t sigID);

// Argument words: 2 per J or D parameter, 1 for every other (no receiver).
uint32_t QORtypeidGetArgsSize(uint32_t sigID);

// out[0] = address of the form words, out[1] = the parameter count.
void QORtypeidGetTerseForm(uint32_t sigID, QORWord out[2]);

// Iterator at the first parameter (word 0, nibble 1), without class ids.
void QORtypeidFormIterInit(uint32_t sigID, QORSigIterator* it);

// Full iterator at the first parameter, its class ids past the return type's;
// returns the return type (terse code, or class id for an object).
uint32_t QORtypeidSigIterInit(uint32_t sigID, QORSigIterator* it);

// Length of the printed signature "(...)R".
size_t QORtypeidMethodTypeLength(uint32_t sigID);

// Prints the signature into buf; 1 when it fitted, 0 when cut.
int QORtypeidMethodTypeToCString(uint32_t sigID, char* buf, size_t size);

// Newly malloc'd printed signature, or NULL.
[[nodiscard]] char* QORtypeidMethodTypeToAllocCString(uint32_t sigID);

// Frees the entry's out-of-line class-id array (teardown).
void QORtypeidFreeMethodTypeDetails(QORMethodTypeEntry* entry);

// ---- Diagnostics -----------------------------------------------------------------

// Reference count of the entry behind a class id's low 14 bits, of a member
// name, of a signature; -1 when the id names no live entry.
int QORtypeidClassRefCount(QORClassTypeID id);
int QORtypeidMemberNameRefCount(uint32_t memberID);
int QORtypeidMethodTypeRefCount(uint32_t sigID);

// Number of packages in the package hash table (the unnamed one not counted).
uint32_t QORtypeidPackageCount(void);
