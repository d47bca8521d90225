// formatcheck.h: prefix QORclassFile (and the given names QORclassName...,
// QORidentifierClassTable). The class-file format checker: one pass over the
// bytes of a class file that either accepts it, filling the counts class
// creation sizes its memory from, or stops at the first fault with a result
// code and a message. It also holds the grammar of class names, member names
// and descriptors, and the conversions between "/" and "." class names.
// Pure: no VM state, no exceptions raised, no locks; any number of threads may
// check files at once. Heap blocks of a check never outlive the call.
#pragma once

#include "base/base.h"
#include "classes/classfile-format.h"
#include "classes/classreader.h"

#include <csetjmp>
#include <cstdint>

// ---- Records -----------------------------------------------------------------

// The 19 counts a successful check hands to class creation (cleared first,
// complete only when the check returns 0). The comment gives each count's number.
struct QORClassFileSizes {
    uint32_t constantPoolCount;       //  1 the file's constant_pool_count
    uint32_t constantPoolSlots;       //  2 one past the last slot that is not Utf8 (at least 1)
    uint32_t fieldCount;              //  3 fields
    uint32_t methodCount;             //  4 methods
    uint32_t codeCount;               //  5 Code attributes
    uint32_t interfaceCount;          //  6 direct superinterfaces
    uint32_t staticWords;             //  7 words of static fields (2 for J and D)
    uint32_t staticRefCount;          //  8 static fields of reference type
    uint32_t innerClassCount;         //  9 InnerClasses entries
    uint32_t clinitCodeBytes;         // 10 class initialiser's code, rounded up to 4
    uint32_t clinitExceptionCount;    // 11 its Exceptions entries
    uint32_t clinitHandlerCount;      // 12 its exception-table entries
    uint32_t clinitLineNumberCount;   // 13 its LineNumberTable entries
    uint32_t clinitLocalVarCount;     // 14 its LocalVariableTable entries
    uint32_t codeBytes;               // 15 code of all other methods, each rounded up to 4
    uint32_t exceptionCount;          // 16 their Exceptions entries
    uint32_t handlerCount;            // 17 their exception-table entries
    uint32_t lineNumberCount;         // 18 their LineNumberTable entries
    uint32_t localVarCount;           // 19 their LocalVariableTable entries
};
static_assert(sizeof(QORClassFileSizes) == 19 * sizeof(uint32_t), "19 unsigned 32-bit counts");

// One entry of a sorted member list of the duplicate checks (interfaces have
// a signature length of 0).
struct QORClassFileMember {
    uint32_t nameLength;
    const uint8_t* name;
    uint32_t sigLength;
    const uint8_t* sig;
};
#if QOR_TARGET_ARM
static_assert(sizeof(QORClassFileMember) == 16, "sorted-member entries are 16 bytes on ARM");
#endif

// The working record of one check; lives in QORclassFileCheck's frame.
struct QORClassFileCheckState {
    QORClassReader in;                // the cursor over the whole file
    QORClassFileSizes* sizes;         // the record being filled
    jmp_buf errorExit;                // the error exit's jump target
    QORWord* entries;                 // one entry word per constant-pool slot
    uint8_t* tags;                    // one tag per slot; 0 for slot 0 and a long's second slot
    void* constantPoolBlock;          // the heap block entries and tags point into
    int32_t result;                   // result code of the error exit
    const char* expectedName;         // internal form with "/", or null
    char* message;                    // caller's message buffer
    int32_t messageSize;              // its size in bytes
    uint8_t inClinit;                 // the current method is "<clinit>" "()V"
    void* innerClassesBlock;          // heap block of the InnerClasses pairs, or null
    int32_t major, minor;             // class-file version
    uint8_t skipChecks, relaxed;      // the two check modes
    void* memberBlock;                // heap block of a member list, or null
    void* stackMapBlock;              // StackMapTable slot sizes, or null
};

// The identifier classes of U+0080..U+FFFF: bit 1 may start a name, bit 0
// may continue one. pageIndex[c >> 8] selects a page, pages[page][(c >> 4) & 15]
// a row, and the class of c is bits 2 * (c & 15) and 2 * (c & 15) + 1 of rows[row].
enum : unsigned {
    QOR_IDENTIFIER_PAGE_COUNT = 39,
    QOR_IDENTIFIER_ROW_COUNT = 156,
};
struct QORIdentifierClasses {
    uint8_t pageIndex[256];
    uint8_t pages[QOR_IDENTIFIER_PAGE_COUNT][16];
    uint32_t rows[QOR_IDENTIFIER_ROW_COUNT];
};

// ---- Constants -----------------------------------------------------------------

// Results of QORclassFileCheck.
enum : int {
    QOR_CLASSFILE_OK = 0,
    QOR_CLASSFILE_OUT_OF_MEMORY = -1,       // a heap block of the check could not be had
    QOR_CLASSFILE_FORMAT_ERROR = -2,        // ClassFormatError with the message
    QOR_CLASSFILE_UNSUPPORTED_VERSION = -3, // UnsupportedClassVersionError with the message
    QOR_CLASSFILE_WRONG_NAME = -4,          // NoClassDefFoundError with the message
};

// Size of the message buffer class creation passes.
enum : unsigned { QOR_CLASSFILE_MESSAGE_SIZE = 200 };

// Name kinds of QORclassFileCheckMemberName.
enum : int {
    QOR_CLASSFILE_NAME_CLASS = 0,    // "Class": "/" allowed, no "<"
    QOR_CLASSFILE_NAME_FIELD = 1,    // "Field"
    QOR_CLASSFILE_NAME_METHOD = 2,   // "Method": "<init>" and "<clinit>" allowed
    QOR_CLASSFILE_NAME_METHODREF = 3,// "Method": only "<init>"
    QOR_CLASSFILE_NAME_VARIABLE = 4, // "Variable"
};

// Member lists and InnerClasses tables up to this many entries need no heap.
enum : unsigned { QOR_CLASSFILE_LOCAL_ENTRIES = 75 };

extern const QORIdentifierClasses QORidentifierClassTable;

// ---- Checking a class file ---------------------------------------------------

// Checks the whole file (expectedName in "/" form or null). Returns 0 with
// *sizes complete, -1 when a heap block could not be had (message empty),
// -2 format fault, -3 unsupported version, -4 another class than expected
// (message in msg, cut at msgSize). skipChecks and relaxed are the two modes.
// Either mode leaves out the name syntax and allows bytes after the last
// attribute; skipChecks also leaves out the modifier combinations of the
// class, its fields, methods and inner classes. Every other check runs in
// every mode, as class creation and the interpreter follow the constant-pool
// indexes, types and descriptors without looking again.
[[nodiscard]] int QORclassFileCheck(const char* expectedName, const uint8_t* bytes, size_t length,
                                    QORClassFileSizes* sizes, char* msg, int msgSize,
                                    bool skipChecks, bool relaxed);

// Error exit: formats the message (framed with the expected name when known)
// into the caller's buffer, sets result -2 and jumps out of the check.
[[noreturn]] void QORclassFileError(QORClassFileCheckState* st, const char* fmt, ...);

// Error exit with result -1 and no message.
[[noreturn]] void QORclassFileOutOfMemory(QORClassFileCheckState* st);

// Constant-pool pass 1 (tags, entry words, Utf8 validation), then pass 2.
// Leaves through the error exit on a fault.
void QORclassFileParseConstantPool(QORClassFileCheckState* st);

// Constant-pool pass 2: cross-references, then names and descriptors.
void QORclassFileCheckConstantPoolRefs(QORClassFileCheckState* st);

// Sort order of the member lists: name length, name bytes, signature length,
// signature bytes. Negative, 0 or positive, as for qsort.
int QORclassFileCompareNameSig(const void* a, const void* b);

// ---- Fields, methods and attributes --------------------------------------------

// ConstantValue of a static field whose descriptor is the Utf8 entry sigIndex.
void QORclassFileCheckConstantValue(QORClassFileCheckState* st, unsigned sigIndex, unsigned valueIndex);

// The Code attribute, cursor after its name index; argWords is the method's
// argument words. nameIndex is not consulted.
void QORclassFileCheckCode(QORClassFileCheckState* st, unsigned nameIndex, unsigned argWords);

// One LocalVariableTable, cursor after its name index.
void QORclassFileCheckLocalVariables(QORClassFileCheckState* st, uint32_t codeLength);

// One StackMap (the older form), cursor after its name index.
void QORclassFileCheckStackMap(QORClassFileCheckState* st, uint32_t codeLength, unsigned maxLocals,
                               unsigned maxStack);

// One StackMapTable, cursor after its name index. Its slot-size block failing
// gives the format fault "Out of memory".
void QORclassFileCheckStackMapTable(QORClassFileCheckState* st, uint32_t codeLength, unsigned maxLocals,
                                    unsigned maxStack);

// Reads count verification types; returns the slots they take. used + the
// slots read must not exceed limit.
unsigned QORclassFileCheckStackMapEntry(QORClassFileCheckState* st, unsigned count, uint32_t codeLength,
                                        unsigned used, unsigned limit);

// The InnerClasses content, cursor after the attribute's length; returns the
// number of entries. Its pair block failing gives result -1.
unsigned QORclassFileCheckInnerClasses(QORClassFileCheckState* st);

// ---- Names and signatures -------------------------------------------------------

// Checks the name in Utf8 entry index as a name of the given kind; a bad one
// leaves with "Illegal %s name \"%s\"". In either mode only a class name
// beginning with "[" is checked: it is an array descriptor, which class
// creation parses.
void QORclassFileCheckMemberName(QORClassFileCheckState* st, unsigned index, int kind);

// Returns a pointer just past the one field type (or "V" when allowVoid) that
// begins text (length bytes), or null when none does.
const char* QORclassFileScanFieldType(const char* text, bool allowVoid, size_t length);

// 1 when the NUL-terminated name is a legal class name in "/" form (an array
// descriptor only with allowArrays), else 0.
int QORclassNameIsLegal(const char* name, bool allowArrays);

// Turns every "/" into "." in place (multi-byte characters untouched);
// returns 1 when the name already held a ".", else 0.
[[nodiscard]] int QORclassNameSlashesToDots(char* name);

// Turns every "." into "/" in place; returns 1 when the name already held a
// "/", else 0.
[[nodiscard]] int QORclassNameDotsToSlashes(char* name);

// Identifier class (0, 1 or 3) of a character of U+0080 and above.
static inline unsigned QORclassFileIdentifierClass(uint16_t c) {
    const QORIdentifierClasses& t = QORidentifierClassTable;
    unsigned row = t.pages[t.pageIndex[c >> 8]][(c >> 4) & 15];
    return (t.rows[row] >> (2 * (c & 15))) & 3;
}

// Test seam: the next n-th heap allocation of the checker (1 = the next one)
// fails; 0 turns the failures off. Not thread-safe; for unit tests only.
void QORclassFileFailAllocationForTesting(int n);
