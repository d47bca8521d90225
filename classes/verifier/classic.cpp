// classic.cpp: the classic verifier: full-info types, the per-class table of
// classes, the arena, the operand and exception-table checks, the abstract
// interpretation of single instructions, and the fixed-point data flow with
// merging and subroutines.
#include "classes/verifier/classic.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "classes/opcodes.h"
#include "classes/verifier/insnlength.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// ---- Full-info types ----------------------------------------------------------------

typedef uint32_t FullInfo;

// The tag is the low five bits of a full-info value. A long or double takes two registers, and its
// second half has the tag one above the first (4 and 5, 6 and 7), so the code finds or checks the
// second half by adding 1. ITEM_Bogus must stay 0, because zeroed arena memory is read as unusable
// values.
enum : uint32_t {
    ITEM_Bogus = 0,
    ITEM_Void = 1,
    ITEM_Integer = 2,
    ITEM_Float = 3,
    ITEM_Double = 4,
    ITEM_Double_2 = 5,
    ITEM_Long = 6,
    ITEM_Long_2 = 7,
    ITEM_Object = 9,
    ITEM_NewObject = 10,
    ITEM_InitObject = 11,
    ITEM_ReturnAddress = 12,
    ITEM_Byte = 13,
    ITEM_Short = 14,
    ITEM_Char = 15,
};

// Packs a type into one word: tag in bits 0 to 4, array dimensions in bits 5 to 15, and an extra
// number from bit 16 up. The extra is a class-table index for objects, the creating instruction
// for ITEM_NewObject and the subroutine's first instruction for ITEM_ReturnAddress. An int array
// is 2 + (1 << 5) = 34. Equal words mean equal types, so types are compared with ==.
static inline FullInfo makeInfo(uint32_t tag, uint32_t depth, uint32_t extra) {
    return tag | (depth << 5) | (extra << 16);
}
static inline uint32_t infoTag(FullInfo f) { return f & 0x1F; }
static inline uint32_t infoDepth(FullInfo f) { return (f >> 5) & 0x7FF; }
static inline uint32_t infoExtra(FullInfo f) { return f >> 16; }
static inline FullInfo infoWithoutExtra(FullInfo f) { return f & 0xFFFF; }
// The type of null. Class index 0 is free for this because appendEntry hands out indices from 1.
static constexpr FullInfo NULL_INFO = ITEM_Object; // tag 9, depth 0, class index 0

// An array of primitives keeps the tag of its element type, so the depth test is what makes it a
// reference. Uninitialised objects and return addresses have other tags and depth 0, hence they
// are not references here; the places that accept them test their tags themselves.
static inline bool isReference(FullInfo f) { return infoTag(f) == ITEM_Object || infoDepth(f) > 0; }

// Constant-pool tag bits accepted by the checks.
enum : uint32_t {
    // One bit for each constant-pool tag, so that an instruction can accept several kinds with a
    // single mask. CP_CLASS takes both the unresolved and the resolved form, since a class entry
    // may have been resolved before the check.
    CP_INTEGER = 1u << QOR_CP_INTEGER,
    CP_FLOAT = 1u << QOR_CP_FLOAT,
    CP_LONG = 1u << QOR_CP_LONG,
    CP_DOUBLE = 1u << QOR_CP_DOUBLE,
    CP_FIELD = 1u << QOR_CP_FIELDREF,
    CP_METHOD = 1u << QOR_CP_METHODREF,
    CP_IMETHOD = 1u << QOR_CP_INTERFACE_METHODREF,
    CP_CLASS = (1u << QOR_CP_CLASS) | (1u << QOR_CP_RESOLVED_CLASS),
    CP_STRING = 1u << QOR_CP_STRING,
};

// The constructor-call pseudo-opcode.
static constexpr int OPC_INVOKEINIT = 251;

// Instruction flags, or flags and and flags.
enum : uint16_t {
    // The FLAG_ bits live in InstructionData.flags, the OR_ bits in orFlags and the AND_ bits in
    // andFlags. Where paths meet, orFlags are united, so a bit says that some path had it, and
    // andFlags are intersected, so a bit says that every path merged so far had it. FLAG_CHANGED
    // marks an instruction the data flow still has to run.
    FLAG_CHANGED = 0x01,
    FLAG_PROTECTED = 0x02,
    OR_REACHED = 0x01,
    OR_NEED_CONSTRUCTOR = 0x02,
    OR_NO_RETURN = 0x04,
    AND_CONSTRUCTED = 0x01,
};

// ---- Records ------------------------------------------------------------------------

namespace {

// A class known by name, by class block, or both. cb is null while only the name has been met and
// no check has needed the class itself. Entries of one bucket are chained through next by index,
// with 0 as the end. Two entries may have the same id when different loaders define classes of
// that name.
struct ClassEntry {
    uint32_t id;
    QORClassBlock* cb;
    uint16_t next;
    uint8_t flags; // bit 0: loadable
};

// One operand on a simulated stack, linked from the top down. Lists share their tails between
// instructions, so an item must not be altered once its list has been handed on; changes build a
// new list. A long or double is one item here although it counts as two words in the stack size.
struct StackItem {
    FullInfo item;
    StackItem* next;
};

// One subroutine that is active at an instruction: entry is the instruction index its jsr jumps
// to, and modifies has a bit for each register read or written since that call. A ret uses the
// bits to decide which registers come from the subroutine and which from the caller.
struct Mask {
    int entry;
    uint32_t* modifies;
};

// The decoded instruction together with the state on entry to it. The state is the merge of what
// has arrived from its predecessors so far; running the instruction does not alter its own entry
// state unless it is also its own successor.
struct InstructionData {
    int opcode;
    uint8_t flags;
    // The meaning depends on the opcode: a local variable number, a constant-pool index, a
    // full-info type or the instruction index of a branch target.
    int32_t operand;
    // For a call, the full-info type of the class named in the reference; for new, the class being
    // created; for multianewarray, the number of dimensions. For a jsr it is the index of the ret
    // that returns to it, or -1 until one has been found.
    int32_t operand2;
    int32_t* successors; // switch successor list or ret return points (count first)
    StackItem* stack;
    // Height in words, with a long or double counted twice. The value -1 means that no path has
    // reached the instruction yet, which differs from an empty stack of size 0.
    int stackSize;
    // The number of registers with a known state, which may be below the method's maxLocals; a
    // read at or past it is a read of an uninitialised register. The value -1 means not reached
    // yet.
    int registerCount;
    FullInfo* registers;
    int maskCount;
    Mask* masks;
    uint16_t orFlags;
    uint16_t andFlags;
};

// An exception-table entry turned into instruction indices. The range includes start and excludes
// end, and end equals the instruction count when the range runs to the end of the code. The
// one-item stack holding the caught type is built once and shared by every merge into the handler.
struct Handler {
    int start;
    int end;
    int handler;
    StackItem* stack;
    int stackSize;
};

struct ArenaBlock {
    ArenaBlock* next;
    size_t size;
};

struct StackInfo {
    StackItem* stack;
    int size;
};

struct RegisterInfo {
    int count;
    FullInfo* registers;
    int maskCount;
    Mask* masks;
};

} // namespace

// CHUNK_ENTRIES times CHUNK_COUNT is 65536, which covers each index that fits the 16-bit extra
// part of a full-info value and the 16-bit chain links. LETTERS bounds a stack-effect string
// including its end mark, and POPPED_MAX is derived from it so that an instruction with the
// longest string still fits the popped-type arrays.
enum : unsigned {
    CLASS_BUCKETS = 503,
    CHUNK_ENTRIES = 256,
    CHUNK_COUNT = 256,
    ARENA_BLOCK = 2000,
    LETTERS = 256,
    POPPED_MAX = LETTERS + 8,
    MERGE_STACK_BYTES = 5008,
};

// The state of one class's verification, allocated zeroed. The class table and superclass list
// last for the whole class and have their own allocations; the code map, instructions, handlers,
// stacks and register arrays come from the arena and die when the next method starts.
struct QORClassicVerifyContext {
    jmp_buf jump;
    int errorCode;
    QORExecutionEnv* ee;
    char* msg;
    unsigned msgSize;
    QORClassBlock* cb;
    QORConstantPool* cp;
    unsigned cpCount;
    unsigned major;
    // class table
    ClassEntry** chunks;
    // Heads of the hash chains by id modulo CLASS_BUCKETS. A head is an entry index, and 0 is an
    // empty bucket.
    uint16_t* buckets;
    unsigned entryCount;
    // arena
    ArenaBlock* firstBlock;
    ArenaBlock* currentBlock;
    uint8_t* cursor;
    size_t left;
    // well-known types
    FullInfo objectInfo, stringInfo, classInfo, throwableInfo, cloneableInfo, serializableInfo;
    FullInfo currentInfo, superInfo;
    // The superclasses of the verified class, nearest first, ended by a 0 word. The class itself
    // is not among them.
    FullInfo* superClasses;
    // current method
    QORMethodBlock* method;
    const uint8_t* code;
    unsigned codeLength;
    // Maps a byte offset to the index of the instruction that starts there, or to -1 inside an
    // instruction. Branch, switch and handler checks use it both to reject a target in the middle
    // of an instruction and to convert offsets to indices.
    int* codeMap;
    InstructionData* insns;
    Handler* handlers;
    int insnCount;
    int handlerCount;
    int bitmaskSize;
    FullInfo returnType;
    bool hasJsr;
    bool hasSwitch;
    // per-instruction scratch
    char letters[LETTERS];
    FullInfo saved[5]; // digits 1 to 4
    // The uninitialised type that a new or a constructor call retires, and what it turns into.
    // Popping sets the pair; updating registers, pushing and merging into handlers then read it,
    // so these steps must run in that order for one instruction.
    FullInfo toReplace;
    FullInfo replacement;
    // Carries a type between steps of one instruction: the declared field type from building the
    // pop string to the store check, or the element type of an aaload from popping to pushing.
    FullInfo fieldInfo;
    FullInfo popped[POPPED_MAX];
    int poppedCount;
};

typedef QORClassicVerifyContext Ctx;

// ---- Error exits --------------------------------------------------------------------

static void composeMessage(Ctx* c, const char* fmt, va_list ap) {
    // Writes the class and, while a method is being verified, the method, then appends the
    // formatted text in the space left in the caller's buffer. When the prefix has already filled
    // the buffer the text is left out.
    int n;
    if (c->method != nullptr)
        n = QORformatString(c->msg, c->msgSize, "(class: %!C, method: %!M)", (int)(c->cb->classTypeID & 0xFFFF),
                            (int)c->method->memberID);
    else
        n = QORformatString(c->msg, c->msgSize, "(class: %!C) ", (int)(c->cb->classTypeID & 0xFFFF));
    size_t used = strlen(c->msg);
    (void)n;
    if (used + 1 < c->msgSize)
        QORformatStringVaList(c->msg + used, (unsigned)(c->msgSize - used), fmt, ap);
}

// Ends the whole verification by jumping back to QORclassicVerifyClass, so code after a call needs
// no failure path. Nothing is released at the point of failure: the tables and arena blocks hang
// off the context, and freeContext frees them after the jump. A caller must not hold the
// constant-pool microlock here, because the jump would skip its release.
[[noreturn]] static void QORclassicVerifyError(Ctx* c, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    composeMessage(c, fmt, ap);
    va_end(ap);
    c->errorCode = QOR_CLASSIC_VERIFY_ERROR;
    longjmp(c->jump, 1);
}

// Works like QORclassicVerifyError but leaves the format-error result, so the caller can tell a
// malformed exception table from code that breaks the typing rules.
[[noreturn]] static void QORclassicVerifyFormatError(Ctx* c, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    composeMessage(c, fmt, ap);
    va_end(ap);
    c->errorCode = QOR_CLASSIC_FORMAT_ERROR;
    longjmp(c->jump, 1);
}

// ---- Arena --------------------------------------------------------------------------

static uint8_t* blockPayload(ArenaBlock* b) { return (uint8_t*)(b + 1); }

// The payload is not cleared here; the arena clears each piece as it hands it out. If malloc
// fails, control leaves through the error jump, so callers never see null.
static ArenaBlock* newBlock(Ctx* c, size_t size) {
    ArenaBlock* b = (ArenaBlock*)malloc(sizeof(ArenaBlock) + size);
    if (b == nullptr)
        QORclassicVerifyError(c, "Out Of Memory");
    b->next = nullptr;
    b->size = size;
    return b;
}

// Rewinds to the first block and keeps the others linked for reuse by the next method. Every
// pointer handed out before becomes stale, which is why nothing that must outlive a method, such
// as the class table, may be allocated from the arena.
static void arenaReset(Ctx* c) {
    c->currentBlock = c->firstBlock;
    c->cursor = blockPayload(c->firstBlock);
    c->left = c->firstBlock->size;
}

// Storage for size bytes, zeroed, aligned to a word.
static void* QORclassicVerifyArenaAlloc(Ctx* c, size_t size) {
    // Rounds up to a whole number of words so that the cursor stays aligned: with 8-byte pointers,
    // 13 becomes 20 and then 16. A size of 0 still takes one word, so each call returns its own
    // storage.
    size = (size + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    if (size == 0)
        size = sizeof(void*);
    if (size > c->left) {
        if (size > ARENA_BLOCK) {
            // A block of exactly this size after the current one, used up
            // at once: the next request moves on past it.
            ArenaBlock* b = newBlock(c, size);
            b->next = c->currentBlock->next;
            c->currentBlock->next = b;
            c->currentBlock = b;
            c->cursor = blockPayload(b) + size;
            c->left = 0;
            memset(blockPayload(b), 0, size);
            return blockPayload(b);
        }
        // After a reset the chain may hold blocks left by earlier methods, and one that is large
        // enough is reused first. Smaller blocks on the way are passed over until the next reset.
        // A new block is linked directly behind the current one, so the rest of the chain stays
        // reachable for reuse and for freeContext.
        ArenaBlock* next = c->currentBlock->next;
        while (next != nullptr && next->size < size)
            next = next->next;
        if (next == nullptr) {
            next = newBlock(c, ARENA_BLOCK);
            next->next = c->currentBlock->next;
            c->currentBlock->next = next;
        }
        c->currentBlock = next;
        c->cursor = blockPayload(next);
        c->left = next->size;
    }
    void* p = c->cursor;
    c->cursor += size;
    c->left -= size;
    // Clearing happens at every request because a reused block still has the previous method's
    // data in it. Callers rely on the zeros, for example for empty register masks and null links.
    memset(p, 0, size);
    return p;
}

// ---- Class table --------------------------------------------------------------------

static ClassEntry* entryAt(Ctx* c, unsigned index) {
    // Entry 300 is slot 44 of chunk 1. The index must be one that appendEntry returned; a chunk is
    // allocated when its first entry is added, and there is no check here.
    return &c->chunks[index / CHUNK_ENTRIES][index % CHUNK_ENTRIES];
}

// Adds an entry without looking for an equal one; its callers search first. Indices start at 1,
// since 0 stands for null in a type and for the end in a chain, and stop at 0xFFFF, the largest
// value that fits. Chunks never move, so entry pointers stay valid while the table grows.
static unsigned appendEntry(Ctx* c, uint32_t id, QORClassBlock* cb, bool loadable) {
    unsigned index = c->entryCount + 1;
    if (index > 0xFFFF)
        QORclassicVerifyError(c, "Out Of Memory");
    if (c->chunks[index / CHUNK_ENTRIES] == nullptr) {
        c->chunks[index / CHUNK_ENTRIES] = (ClassEntry*)calloc(CHUNK_ENTRIES, sizeof(ClassEntry));
        if (c->chunks[index / CHUNK_ENTRIES] == nullptr)
            QORclassicVerifyError(c, "Out Of Memory");
    }
    c->entryCount = index;
    ClassEntry* e = entryAt(c, index);
    unsigned bucket = id % CLASS_BUCKETS;
    e->id = id;
    e->cb = cb;
    e->flags = loadable ? 1 : 0;
    e->next = c->buckets[bucket];
    c->buckets[bucket] = (uint16_t)index;
    return index;
}

// Looks the name up from the verified class, the point of view from which its code must see other
// classes. A class that can't be found ends the verification, so the result is never null.
static QORClassBlock* loadClass(Ctx* c, uint32_t id) {
    QORClassBlock* cb = QORclassLookupByTypeFromClass(c->ee, id, 0, c->cb);
    if (cb == nullptr)
        QORclassicVerifyError(c, "Cannot find class %!C", (int)id);
    return cb;
}

// Whether two class blocks stand for one class: a loader defines at most one
// class of a name, so the same name in the same loader is the same class.
static bool sameClass(const QORClassBlock* a, const QORClassBlock* b) {
    return a == b || (a != nullptr && b != nullptr && (a->classTypeID & 0xFFFF) == (b->classTypeID & 0xFFFF) &&
                      a->loaderCell == b->loaderCell);
}

// The index of the class block's entry; loadable marks it as the class that
// name stands for in the verified class's loader.
static unsigned QORclassicVerifyClassIndex(Ctx* c, QORClassBlock* cb, bool loadable) {
    // Returns the one index that stands for this class, which is what allows types to be compared
    // as plain words. An entry of the same name that has no class block yet must be loaded before
    // it can be compared. If the name matches but the loader differs, the search goes on and may
    // end in a second entry for that name.
    uint32_t id = cb->classTypeID & 0xFFFF;
    for (unsigned i = c->buckets[id % CLASS_BUCKETS]; i != 0;) {
        ClassEntry* e = entryAt(c, i);
        if (e->id == id) {
            if (e->cb == nullptr)
                e->cb = loadClass(c, id);
            if (sameClass(e->cb, cb)) {
                if (loadable)
                    e->flags |= 1;
                return i;
            }
        }
        i = e->next;
    }
    return appendEntry(c, id, cb, loadable);
}

static FullInfo QORclassicVerifyClassToFullinfo(Ctx* c, QORClassBlock* cb) {
    return makeInfo(ITEM_Object, 0, QORclassicVerifyClassIndex(c, cb, false));
}

// The class index of a class name met in the code or a signature.
static unsigned classIDToIndex(Ctx* c, uint32_t id) {
    // A name not yet in the table gets an entry without loading the class, so classes that are
    // merely mentioned may never be loaded. If the name is there but no entry is marked loadable,
    // the class has to be loaded to see whether one of those entries is the same class;
    // QORclassicVerifyClassIndex then marks or adds the right one.
    bool seen = false;
    for (unsigned i = c->buckets[id % CLASS_BUCKETS]; i != 0;) {
        ClassEntry* e = entryAt(c, i);
        if (e->id == id) {
            if (e->flags & 1)
                return i;
            seen = true;
        }
        i = e->next;
    }
    if (seen)
        return QORclassicVerifyClassIndex(c, loadClass(c, id), true);
    return appendEntry(c, id, nullptr, true);
}

static FullInfo QORclassicVerifyClassIDToFullinfo(Ctx* c, uint32_t id) {
    return makeInfo(ITEM_Object, 0, classIDToIndex(c, id));
}

// The class block of a full-info type's class (loaded on first need).
static QORClassBlock* QORclassicVerifyFullinfoToClass(Ctx* c, FullInfo f) {
    // May load the class and so may end the verification. NULL_INFO must be sorted out by the
    // caller beforehand, since index 0 has no class. Array dimensions are ignored: the result is
    // the class of the innermost elements.
    ClassEntry* e = entryAt(c, infoExtra(f));
    if (e->cb == nullptr)
        e->cb = loadClass(c, e->id);
    return e->cb;
}

// The superclass of a class of the table, its superclass chain linked first.
static QORClassBlock* superOf(Ctx* c, QORClassBlock* cb) {
    // Returns null above the root class, which ends the callers' loops. The chain is linked on
    // demand because a class just loaded for a comparison may not have its superclasses linked
    // yet; a failure to link ends the verification.
    if (!(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) && !QORclassLinkSuperClassesCheck(c->ee, cb))
        QORclassicVerifyError(c, "Cannot find class %!C", (int)(cb->classTypeID & 0xFFFF));
    return QORclassSuper(cb);
}

// The full-info type of a type id (a parameter, field or class entry type).
static FullInfo fromTypeID(Ctx* c, uint32_t id, bool inArray) {
    // Small integer types exist as types of their own inside arrays and are plain ints elsewhere,
    // as on the Java operand stack. A byte becomes ITEM_Integer (2), while a one-dimensional byte
    // array becomes 13 + 32 = 45. Boolean arrays share the byte array's type, because baload and
    // bastore serve both.
    uint32_t depth = QORtypeidGetArrayDepth((QORClassTypeID)id);
    uint32_t base = depth != 0 ? (uint32_t)QORtypeidGetArrayBaseType((QORClassTypeID)id) : (id & 0xFFFF);
    if (depth > 255)
        QORclassicVerifyError(c, "Array with too many dimensions");
    bool array = inArray || depth > 0;
    FullInfo f;
    switch (base) {
    case QOR_TERSE_I: f = ITEM_Integer; break;
    case QOR_TERSE_S: f = array ? ITEM_Short : ITEM_Integer; break;
    case QOR_TERSE_C: f = array ? ITEM_Char : ITEM_Integer; break;
    case QOR_TERSE_B:
    case QOR_TERSE_Z: f = array ? ITEM_Byte : ITEM_Integer; break;
    case QOR_TERSE_J: f = ITEM_Long; break;
    case QOR_TERSE_F: f = ITEM_Float; break;
    case QOR_TERSE_D: f = ITEM_Double; break;
    default:
        // A type id below the first class that has no case above, such as void, is not a value
        // type. The caller gets ITEM_Bogus and decides what that means.
        if (base < QOR_TYPEID_FIRST_CLASS)
            return ITEM_Bogus;
        f = QORclassicVerifyClassIDToFullinfo(c, base);
        break;
    }
    return f + (depth << 5);
}

// The letter that stands for a type id in a built stack-effect string.
static char letterOf(uint32_t id) {
    // Here L is a long, not a class; arrays and classes are A. The letter is just enough to choose
    // the pop or push action, and the exact reference type is checked separately through
    // fromTypeID.
    if (QORtypeidGetArrayDepth((QORClassTypeID)id) > 0 || (id & 0xFFFF) >= QOR_TYPEID_FIRST_CLASS)
        return 'A';
    switch (id) {
    case QOR_TERSE_J: return 'L';
    case QOR_TERSE_F: return 'F';
    case QOR_TERSE_D: return 'D';
    default: return 'I';
    }
}

// ---- Constant pool ------------------------------------------------------------------

static unsigned cpTag(Ctx* c, unsigned index) {
    unsigned tag = QORcpEntryTag(c->cp, index);
    // A resolved member reference still stands for its kind.
    if (tag == QOR_CP_RESOLVED_FIELD)
        return QOR_CP_FIELDREF;
    // A resolved method's tag alone doesn't say which kind of reference it was, so the kind is
    // taken from the class that owns the method. Without this, an invokeinterface could no longer
    // be told from an invokevirtual by its constant.
    if (tag == QOR_CP_RESOLVED_METHOD) {
        QORMethodBlock* mb = (QORMethodBlock*)QORcpEntryWords(c->cp)[index];
        return QORclassIsInterface(QORmethodGetClassBlock(mb)) ? QOR_CP_INTERFACE_METHODREF : QOR_CP_METHODREF;
    }
    return tag;
}

// The range test comes first because the tag is read by index. Entry 0 is never usable in a Java
// class file.
static void QORclassicVerifyCheckConstant(Ctx* c, unsigned index, uint32_t mask) {
    if (index == 0 || index >= c->cpCount)
        QORclassicVerifyError(c, "Illegal constant pool index");
    if (!((1u << cpTag(c, index)) & mask))
        QORclassicVerifyError(c, "Illegal type in constant pool");
}

// The member id of a field or method reference.
static uint32_t memberIDOf(Ctx* c, unsigned index) {
    // The type byte and the word are read under one lock so that they belong together even if the
    // entry is resolved meanwhile. An unresolved reference packs two indices: 0x00120007 means
    // that entry 18 has the member id and entry 7 is the class. A resolved one points to the field
    // or method block, which has the id itself.
    QORWord* words = QORcpEntryWords(c->cp);
    QORmicrolockAcquire(&QORglobals.cpResolveMicrolock);
    uint8_t t = QORcpEntryTypes(c->cp)[index];
    uint32_t id;
    if (t & QOR_CP_RESOLVED) {
        unsigned tag = t & QOR_CP_TAG_MASK;
        id = tag == QOR_CP_RESOLVED_FIELD ? ((QORFieldBlock*)words[index])->memberID
                                          : ((QORMethodBlock*)words[index])->memberID;
    } else {
        id = (uint32_t)words[(words[index] >> 16) & 0xFFFF];
    }
    QORmicrolockRelease(&QORglobals.cpResolveMicrolock);
    return id;
}

// The class type id of a class entry, or of the class of a member reference.
static uint32_t classIDOf(Ctx* c, unsigned index, bool member) {
    // With member set, the index is that of a field or method reference and the class is found
    // through the low half of its word, or through the member block once the reference is
    // resolved. The class entry may itself be resolved or not, so its own type byte is tested as
    // well, all under the same lock.
    QORWord* words = QORcpEntryWords(c->cp);
    QORmicrolockAcquire(&QORglobals.cpResolveMicrolock);
    uint8_t* types = QORcpEntryTypes(c->cp);
    uint32_t id;
    if (member && (types[index] & QOR_CP_RESOLVED)) {
        unsigned tag = types[index] & QOR_CP_TAG_MASK;
        QORClassBlock* owner = tag == QOR_CP_RESOLVED_FIELD ? QORfieldGetClassBlock((QORFieldBlock*)words[index])
                                                            : QORmethodGetClassBlock((QORMethodBlock*)words[index]);
        id = owner->classTypeID & 0xFFFF;
    } else {
        unsigned classIndex = member ? (unsigned)(words[index] & 0xFFFF) : index;
        id = (types[classIndex] & QOR_CP_RESOLVED) ? (((QORClassBlock*)words[classIndex])->classTypeID & 0xFFFF)
                                                   : (uint32_t)words[classIndex];
    }
    QORmicrolockRelease(&QORglobals.cpResolveMicrolock);
    return id;
}

// kind tells how to read the entry and is not compared with its tag; callers run
// QORclassicVerifyCheckConstant before this. QOR_CP_METHODREF also serves interface methods, since
// the class is found in the same way. An array class gives a type with its dimensions.
static FullInfo QORclassicVerifyConstantToFullinfo(Ctx* c, unsigned index, unsigned kind) {
    switch (kind) {
    case QOR_CP_FIELDREF:
    case QOR_CP_METHODREF:
        return fromTypeID(c, classIDOf(c, index, true), false);
    case QOR_CP_CLASS:
    case QOR_CP_RESOLVED_CLASS:
        return fromTypeID(c, classIDOf(c, index, false), false);
    default:
        QORclassicVerifyError(c, "Internal error #5");
    }
}

// The upper half of a member id is the name and the lower half its signature. Comparing upper
// halves alone recognises a constructor whatever parameters it takes.
static bool nameIs(uint32_t memberID, uint32_t wellKnown) { return (memberID >> 16) == (wellKnown >> 16); }

// ---- Merging ------------------------------------------------------------------------

static FullInfo mergeFullinfoTypes(Ctx* c, FullInfo value, FullInfo target, bool forAssignment);

// A value fits a target when merging the two gives the target back unchanged. The test may load
// classes, and so may end the verification rather than return false.
static bool isAssignable(Ctx* c, FullInfo from, FullInfo to) { return mergeFullinfoTypes(c, from, to, true) == to; }

// Arrays of primitives stand as arrays of Object one dimension shallower.
static FullInfo primitiveArrayAsObjects(Ctx* c, FullInfo f) {
    // A one-dimensional int array becomes plain Object, and a two-dimensional one an array of
    // Object. After this, merging has to deal only with classes at some depth. Other types come
    // back unchanged.
    if (infoDepth(f) > 0 && infoTag(f) != ITEM_Object)
        return makeInfo(ITEM_Object, infoDepth(f) - 1, infoExtra(c->objectInfo));
    return f;
}

static bool isCloneableOrSerializable(Ctx* c, FullInfo element) {
    FullInfo e = makeInfo(ITEM_Object, 0, infoExtra(element));
    return e == c->cloneableInfo || e == c->serializableInfo;
}

// Finds a type that covers both arguments, or ITEM_Bogus when there is none. With forAssignment
// set, the answer matters only in whether it equals target, so interface targets are accepted and
// the search for a common superclass is skipped. The order of the tests counts: null and Object
// are settled before any class is loaded, and the plain-class case before the array rules.
static FullInfo mergeFullinfoTypes(Ctx* c, FullInfo value, FullInfo target, bool forAssignment) {
    if (value == target)
        return value;
    if (!isReference(value) || !isReference(target))
        return ITEM_Bogus;
    if (value == NULL_INFO)
        return target;
    if (target == NULL_INFO)
        return value;
    if (target == c->objectInfo)
        return target;
    // In an assignment an interface target accepts even a plain Object. The classic verifier does
    // not prove that an interface is implemented; the Java platform leaves that to the check made
    // when the interface method is called.
    if (value == c->objectInfo) {
        if (forAssignment && infoDepth(target) == 0 && QORclassIsInterface(QORclassicVerifyFullinfoToClass(c, target)))
            return target;
        return c->objectInfo;
    }
    if (infoDepth(value) == 0 && infoDepth(target) == 0) {
        QORClassBlock* cv = QORclassicVerifyFullinfoToClass(c, value);
        QORClassBlock* cw = QORclassicVerifyFullinfoToClass(c, target);
        // Interfaces do not take part in the superclass search. As an assignment target an
        // interface accepts any object, and when two paths merge, an interface with a different
        // class becomes Object.
        if (QORclassIsInterface(cw))
            return forAssignment ? target : c->objectInfo;
        if (QORclassIsInterface(cv))
            return c->objectInfo;
        // Only the value's superclasses are searched. Returning Object when target is not among
        // them makes isAssignable false, as a target of Object was already settled above.
        if (forAssignment) {
            for (QORClassBlock* s = superOf(c, cv); s != nullptr; s = superOf(c, s))
                if (sameClass(s, cw))
                    return target;
            return c->objectInfo;
        }
        // The two loops measure how far each class is from the root and stop early if one is a
        // superclass of the other. The deeper side is then lifted level with the other and both
        // climb together. If C extends B, B and D extend A, and A extends Object, then dv is 3 for
        // C and dw is 2 for D: C is lifted to B, B and D differ, and the next step meets at A.
        unsigned dv = 0, dw = 0;
        for (QORClassBlock* s = superOf(c, cv); s != nullptr; s = superOf(c, s)) {
            if (sameClass(s, cw))
                return target;
            dv++;
        }
        for (QORClassBlock* s = superOf(c, cw); s != nullptr; s = superOf(c, s)) {
            if (sameClass(s, cv))
                return value;
            dw++;
        }
        QORClassBlock* a = cv;
        QORClassBlock* b = cw;
        for (; dv > dw; dv--)
            a = superOf(c, a);
        for (; dw > dv; dw--)
            b = superOf(c, b);
        while (!sameClass(a, b)) {
            a = superOf(c, a);
            b = superOf(c, b);
        }
        return QORclassicVerifyClassToFullinfo(c, a);
    }
    // From here on at least one side is an array. Java arrays implement Cloneable and
    // Serializable, so such a side can absorb any array. In an assignment from Cloneable to an
    // array the result is Cloneable, which differs from the target, so the assignment is refused.
    if (target == c->cloneableInfo || target == c->serializableInfo)
        return target;
    if (value == c->cloneableInfo || value == c->serializableInfo)
        return value;
    // Primitive arrays are rewritten first so that their depths compare with object arrays. An int
    // array and a float array both become Object at depth 0 and merge to Object; an int array and
    // an array of String end up at depths 0 and 1 and take the unequal-depth path.
    value = primitiveArrayAsObjects(c, value);
    target = primitiveArrayAsObjects(c, target);
    unsigned dv = infoDepth(value), dw = infoDepth(target);
    // At equal depth the elements decide. Arrays of String and of Integer merge their element
    // classes to Object, giving an array of Object. The recursive call gets two types of depth 0,
    // so it does not recurse again; the stack is checked because loading classes below may need
    // much room.
    if (dv == dw) {
        if (!QORcstackCheckRoom(c->ee, QOR_STACK_BUDGET(MERGE_STACK_BYTES), "merge_fullinfo_types", 0))
            QORclassicVerifyError(c, "C stack limit exceeded");
        FullInfo m = mergeFullinfoTypes(c, makeInfo(ITEM_Object, 0, infoExtra(value)),
                                        makeInfo(ITEM_Object, 0, infoExtra(target)), forAssignment);
        if (m == ITEM_Bogus)
            return ITEM_Bogus;
        return makeInfo(ITEM_Object, dv, infoExtra(m));
    }
    // The shallower type sets the result, since the extra dimensions of the other are just objects
    // to it: String arrays of one and two dimensions merge to a one-dimensional Object array. If
    // the shallower elements are Cloneable or Serializable they are kept, because the deeper
    // side's elements are arrays and implement both.
    if (dv < dw) {
        if (dv > 0 && isCloneableOrSerializable(c, value))
            return value;
        if (dv == 0 && isCloneableOrSerializable(c, value))
            return value;
        return makeInfo(ITEM_Object, dv, infoExtra(c->objectInfo));
    }
    if (isCloneableOrSerializable(c, target))
        return target;
    return makeInfo(ITEM_Object, dw, infoExtra(c->objectInfo));
}

// ---- Operand checks -----------------------------------------------------------------

static bool isLegalTarget(Ctx* c, int32_t target) {
    // The bounds are tested before codeMap is read, and the order of the && terms keeps it so. The
    // code map must be complete, as forward branches look at offsets that have not been decoded
    // yet.
    return target >= 0 && (uint32_t)target < c->codeLength && c->codeMap[target] >= 0;
}

static int targetOf(Ctx* c, int32_t target) {
    if (!isLegalTarget(c, target))
        QORclassicVerifyError(c, "Illegal target of jump or branch");
    return c->codeMap[target];
}

// The verified class itself does not count, so callers that also allow the class test currentInfo
// separately.
static bool isSuperClassInfo(Ctx* c, FullInfo f) {
    for (FullInfo* s = c->superClasses; *s != 0; s++)
        if (*s == f)
            return true;
    return false;
}

// Marks an instruction that uses a protected member inherited from another package; it rejects
// nothing itself. Whether the use is allowed depends on the type of the object, which is known
// only during the data flow, so QORclassicVerifyPopOperands does that test when it sees the mark.
// Members of classes that are not superclasses are left alone.
static void QORclassicVerifyCheckProtected(Ctx* c, int insn, unsigned index, int opcode) {
    bool method = opcode == QOR_OPC_invokevirtual || opcode == QOR_OPC_invokespecial;
    FullInfo owner = QORclassicVerifyConstantToFullinfo(c, index, method ? QOR_CP_METHODREF : QOR_CP_FIELDREF);
    if (!isSuperClassInfo(c, owner))
        return;
    uint32_t memberID = memberIDOf(c, index);
    // Climbs from the class named in the reference to the first one that declares the member. That
    // declaration alone decides, even if a class higher up declares the same member with other
    // access. If none declares it, no mark is set.
    for (QORClassBlock* k = QORclassicVerifyFullinfoToClass(c, owner); k != nullptr; k = superOf(c, k)) {
        bool isProtected;
        if (method) {
            QORMethodBlock* mb = QORclassFindDeclaredMethod(k, memberID);
            if (mb == nullptr)
                continue;
            isProtected = (QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PROTECTED;
        } else {
            QORFieldBlock* fb = QORclassFindDeclaredFieldFromLast(k, memberID);
            if (fb == nullptr)
                continue;
            isProtected = (fb->accessFlags & QOR_FIELD_VIS_MASK) == QOR_METHOD_VIS_PROTECTED;
        }
        if (isProtected && !QORclassIsSamePackage(c->ee, k, c->cb))
            c->insns[insn].flags |= FLAG_PROTECTED;
        return;
    }
}

static unsigned maxLocals(Ctx* c) { return QORmethodCode(c->method)->maxLocals; }

// A long or double also needs the following register. With maxLocals 4 a long may start at
// register 2 but not at 3.
static void checkLocal(Ctx* c, unsigned index, bool pair) {
    if (pair ? index + 1 >= maxLocals(c) : index >= maxLocals(c))
        QORclassicVerifyError(c, "Illegal local variable number");
}

// Builds the successor list of a switch: the count first, then the cases in table order, then the
// default. Operands start at the next multiple of 4 after the opcode: for pc 5 that is 8, with
// padding at 6 and 7; for pc 7 it is 8 with no padding. The bounds of the instruction must have
// been checked before, which the first pass of QORclassicVerifyMethod does.
static int32_t* switchList(Ctx* c, int insn, unsigned pc) {
    const uint8_t* code = c->code;
    unsigned aligned = (pc + 4) & ~3u;
    for (unsigned p = pc + 1; p < aligned; p++)
        if (code[p] != 0)
            QORclassicVerifyError(c, "Non zero padding bytes in switch");
    const uint8_t* t = code + aligned;
    int32_t def = QORopS4(t);
    unsigned cases;
    const uint8_t* targets;
    unsigned stride;
    if (code[pc] == QOR_OPC_tableswitch) {
        int32_t low = QORopS4(t + 4), high = QORopS4(t + 8);
        // The subtraction is done in 64 bits, since high minus low can exceed a signed 32-bit
        // value. For low -1 and high 3 there are 5 cases.
        cases = (unsigned)((int64_t)high - low + 1);
        targets = t + 12;
        stride = 4;
    } else {
        // Each lookup pair is eight bytes, the key first and the jump offset four bytes later,
        // hence the stride of 8 starting at t + 12. Keys must strictly rise, so a duplicate key is
        // refused as unsorted; the Java format requires the order.
        cases = (unsigned)QORopS4(t + 4);
        targets = t + 12;
        stride = 8;
        for (unsigned k = 1; k < cases; k++)
            if (QORopS4(t + 8 + 8 * (k - 1)) >= QORopS4(t + 8 + 8 * k))
                QORclassicVerifyError(c, "Unsorted lookup switch");
    }
    // Two words more than the cases: one for the count in front and one for the default at the
    // end. With 3 cases, list[0] is 4 and the default is in list[4].
    int32_t* list = (int32_t*)QORclassicVerifyArenaAlloc(c, (cases + 2) * sizeof(int32_t));
    list[0] = (int32_t)cases + 1;
    if (!isLegalTarget(c, (int32_t)pc + def))
        QORclassicVerifyError(c, "Illegal default target in switch");
    for (unsigned k = 0; k < cases; k++) {
        int32_t target = (int32_t)pc + QORopS4(targets + stride * k);
        if (!isLegalTarget(c, target))
            QORclassicVerifyError(c, "Illegal branch in opc_tableswitch");
        list[1 + k] = c->codeMap[target];
    }
    list[1 + cases] = c->codeMap[(int32_t)pc + def];
    (void)insn;
    return list;
}

// Checks what can be known without types and rewrites the instruction into the general form the
// data flow works on. It runs once for each instruction after the code map is complete and before
// any state exists. Short and wide forms are reduced to the plain opcode here, so later steps need
// not know them.
static void QORclassicVerifyInstruction(Ctx* c, int insn, unsigned pc) {
    InstructionData* d = &c->insns[insn];
    const uint8_t* code = c->code;
    int opcode = code[pc];
    d->opcode = opcode;
    d->operand = 0;
    d->operand2 = 0;
    switch (opcode) {
    case QOR_OPC_ldc:
    case QOR_OPC_ldc_w: {
        unsigned index = opcode == QOR_OPC_ldc ? code[pc + 1] : QORopU2(code + pc + 1);
        uint32_t mask = CP_INTEGER | CP_FLOAT | CP_STRING;
        // Java class files may load class constants with ldc from major version 49 on; in older
        // files a class entry is the wrong type here.
        if (c->major >= 49)
            mask |= CP_CLASS;
        QORclassicVerifyCheckConstant(c, index, mask);
        d->operand = (int32_t)index;
        break;
    }
    case QOR_OPC_ldc2_w: {
        unsigned index = QORopU2(code + pc + 1);
        QORclassicVerifyCheckConstant(c, index, CP_LONG | CP_DOUBLE);
        d->operand = (int32_t)index;
        break;
    }
    case QOR_OPC_iload: case QOR_OPC_fload: case QOR_OPC_aload: case QOR_OPC_istore: case QOR_OPC_fstore:
    case QOR_OPC_astore: case QOR_OPC_iinc: case QOR_OPC_ret:
        checkLocal(c, code[pc + 1], false);
        d->operand = code[pc + 1];
        break;
    case QOR_OPC_lload: case QOR_OPC_dload: case QOR_OPC_lstore: case QOR_OPC_dstore:
        checkLocal(c, code[pc + 1], true);
        d->operand = code[pc + 1];
        break;
    // The widened instruction takes the place of the prefix, with its 16-bit register number as
    // operand, so the data flow treats a wide load just like a narrow one. The increment of a wide
    // iinc has no effect on types and is not kept.
    case QOR_OPC_wide: {
        int op = code[pc + 1];
        unsigned index = QORopU2(code + pc + 2);
        checkLocal(c, index, op == QOR_OPC_lload || op == QOR_OPC_dload || op == QOR_OPC_lstore ||
                                 op == QOR_OPC_dstore);
        d->opcode = op;
        d->operand = (int32_t)index;
        break;
    }
    case QOR_OPC_tableswitch:
    case QOR_OPC_lookupswitch:
        d->successors = switchList(c, insn, pc);
        c->hasSwitch = true;
        break;
    case QOR_OPC_getstatic: case QOR_OPC_putstatic: case QOR_OPC_getfield: case QOR_OPC_putfield: {
        unsigned index = QORopU2(code + pc + 1);
        QORclassicVerifyCheckConstant(c, index, CP_FIELD);
        d->operand = (int32_t)index;
        if (opcode == QOR_OPC_getfield || opcode == QOR_OPC_putfield)
            QORclassicVerifyCheckProtected(c, insn, index, opcode);
        break;
    }
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
    case QOR_OPC_invokeinterface: {
        unsigned index = QORopU2(code + pc + 1);
        QORclassicVerifyCheckConstant(c, index, opcode == QOR_OPC_invokeinterface ? CP_IMETHOD : CP_METHOD);
        uint32_t m = memberIDOf(c, index);
        FullInfo cls = QORclassicVerifyConstantToFullinfo(c, index, QOR_CP_METHODREF);
        // A constructor call gets a pseudo-opcode because its effect differs from other calls: it
        // takes an uninitialised object and changes the type of every copy of it. Matching by name
        // also catches constructors called through a different instruction, which are refused.
        if (nameIs(m, QORglobals.initMemberID)) {
            if (opcode != QOR_OPC_invokespecial)
                QORclassicVerifyError(c, "Must call initializers using invokespecial");
            d->opcode = OPC_INVOKEINIT;
        } else {
            if (nameIs(m, QORglobals.clinitMemberID))
                QORclassicVerifyError(c, "Illegal call to internal method");
            // Outside constructors, invokespecial may name the current class or one of its
            // superclasses. That the object is of the current class is checked later, when the
            // operand types are known.
            if (opcode == QOR_OPC_invokespecial && cls != c->currentInfo && !isSuperClassInfo(c, cls))
                QORclassicVerifyError(c, "Illegal use of nonvirtual function call");
        }
        d->operand = (int32_t)index;
        d->operand2 = (int32_t)cls;
        if (opcode == QOR_OPC_invokevirtual || opcode == QOR_OPC_invokespecial)
            QORclassicVerifyCheckProtected(c, insn, index, opcode);
        if (opcode == QOR_OPC_invokeinterface) {
            // The count byte is the argument size plus one for the receiver: an int and a long
            // take 1 + 2 words, so the byte must be 4.
            unsigned args = QORtypeidGetArgsSize(m & 0xFFFF) + 1;
            if (code[pc + 3] != args)
                QORclassicVerifyError(c, "Inconsistent args_size for opc_invokeinterface");
            if (code[pc + 4] != 0)
                QORclassicVerifyError(c, "Fourth operand byte of invokeinterface must be zero");
        }
        break;
    }
    case QOR_OPC_new: case QOR_OPC_anewarray: case QOR_OPC_checkcast: case QOR_OPC_instanceof:
    case QOR_OPC_multianewarray: {
        unsigned index = QORopU2(code + pc + 1);
        QORclassicVerifyCheckConstant(c, index, CP_CLASS);
        FullInfo cls = QORclassicVerifyConstantToFullinfo(c, index, QOR_CP_CLASS);
        if (cls == ITEM_Bogus)
            QORclassicVerifyError(c, "Illegal type");
        switch (opcode) {
        case QOR_OPC_new:
            if (infoTag(cls) != ITEM_Object || infoDepth(cls) != 0)
                QORclassicVerifyError(c, "Illegal creation of multi-dimensional array");
            // The uninitialised object is named by the instruction that makes it, so all copies
            // from one new can be found and changed together when its constructor has run. Its
            // class is kept in operand2 until then.
            d->operand = (int32_t)makeInfo(ITEM_NewObject, 0, (uint32_t)insn);
            d->operand2 = (int32_t)cls;
            break;
        case QOR_OPC_anewarray:
            // The entry names the element type and the result has one dimension more, so an
            // element type that already has 255 dimensions is refused. Adding 1 << 5 raises the
            // depth without touching the class index.
            if (infoDepth(cls) >= 255)
                QORclassicVerifyError(c, "Array with too many dimensions");
            d->operand = (int32_t)(cls + (1u << 5));
            break;
        case QOR_OPC_multianewarray: {
            unsigned dims = code[pc + 3];
            d->operand = (int32_t)cls;
            d->operand2 = (int32_t)dims;
            if (dims < 1 || dims > infoDepth(cls))
                QORclassicVerifyError(c, "Illegal dimension argument");
            break;
        }
        default:
            d->operand = (int32_t)cls;
            break;
        }
        break;
    }
    case QOR_OPC_newarray: {
        // The results are ready-made full-info values with one dimension, indexed by the type code
        // in the operand byte. For example 34 is ITEM_Integer plus 1 << 5, the same value
        // makeInfo(ITEM_Integer, 1, 0) gives.
        static const FullInfo types[12] = {0, 0, 0, 0, 45, 47, 35, 36, 45, 46, 34, 38};
        unsigned t = code[pc + 1];
        if (t < 4 || t > 11)
            QORclassicVerifyError(c, "Bad type passed to opc_newarray");
        d->operand = (int32_t)types[t];
        break;
    }
    default:
        // The short forms come in groups of four registers for each type, in the order of the
        // general opcodes. For lload_2 the distance from iload_0 is 6: 6 % 4 gives register 2 and
        // 6 / 4 gives group 1, which is lload.
        if (opcode >= QOR_OPC_iload_0 && opcode <= QOR_OPC_aload_3) {
            unsigned n = (unsigned)(opcode - QOR_OPC_iload_0) % 4;
            int general = QOR_OPC_iload + (opcode - QOR_OPC_iload_0) / 4;
            checkLocal(c, n, general == QOR_OPC_lload || general == QOR_OPC_dload);
            d->opcode = general;
            d->operand = (int32_t)n;
        } else if (opcode >= QOR_OPC_istore_0 && opcode <= QOR_OPC_astore_3) {
            unsigned n = (unsigned)(opcode - QOR_OPC_istore_0) % 4;
            int general = QOR_OPC_istore + (opcode - QOR_OPC_istore_0) / 4;
            checkLocal(c, n, general == QOR_OPC_lstore || general == QOR_OPC_dstore);
            d->opcode = general;
            d->operand = (int32_t)n;
        } else if ((opcode >= QOR_OPC_ifeq && opcode <= QOR_OPC_jsr) || opcode == QOR_OPC_ifnull ||
                   opcode == QOR_OPC_ifnonnull) {
            // The offset is signed and counts from the start of the branch instruction. From here
            // on the operand is an instruction index, so later steps never go back to byte
            // offsets.
            d->operand = targetOf(c, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            if (opcode == QOR_OPC_jsr) {
                d->operand2 = -1;
                c->hasJsr = true;
            }
        } else if (opcode == QOR_OPC_goto_w || opcode == QOR_OPC_jsr_w) {
            d->operand = targetOf(c, (int32_t)pc + QORopS4(code + pc + 1));
            if (opcode == QOR_OPC_jsr_w) {
                d->operand2 = -1;
                c->hasJsr = true;
            }
        } else if (opcode >= 202) {
            QORclassicVerifyError(c, "Quick instructions shouldn't appear yet.");
        }
        break;
    }
}

// Converts the exception table into handlers, taking the entries from last to first. All offsets
// must fall on instruction starts, so it needs the finished code map; the data flow needs the
// result before its first merge.
static void QORclassicVerifyExceptionTable(Ctx* c) {
    QORJavaMethodInfo* mi = QORmethodCode(c->method);
    QORExceptionTableEntry* table = QORmethodInfoExceptionTable(mi);
    unsigned n = mi->exceptionTableLength;
    for (unsigned k = 0; k < n; k++) {
        QORExceptionTableEntry* e = &table[n - 1 - k];
        Handler* h = &c->handlers[k];
        unsigned start = e->startPc, end = e->endPc, handler = e->handlerPc;
        // The end of a range may be the code length itself, one past the last byte, where codeMap
        // has no entry. Therefore that case is accepted separately, and below it becomes the
        // instruction count.
        if (!(start < end) || start >= c->codeLength || c->codeMap[start] < 0 ||
            !(end == c->codeLength || (end < c->codeLength && c->codeMap[end] >= 0)))
            QORclassicVerifyFormatError(c, "Illegal exception table range");
        if (handler == 0 || handler >= c->codeLength || c->codeMap[handler] < 0)
            QORclassicVerifyFormatError(c, "Illegal exception table handler");
        h->start = c->codeMap[start];
        h->end = end == c->codeLength ? c->insnCount : c->codeMap[end];
        h->handler = c->codeMap[handler];
        FullInfo caught;
        // Catch type 0 catches everything, as a finally block does, so the handler can rely on no
        // more than Throwable. Any other type must be a subclass of Throwable, because it is about
        // to appear on the handler's stack as a thrown object.
        if (e->catchType == 0) {
            caught = c->throwableInfo;
        } else {
            QORclassicVerifyCheckConstant(c, e->catchType, CP_CLASS);
            caught = QORclassicVerifyConstantToFullinfo(c, e->catchType, QOR_CP_CLASS);
            if (mergeFullinfoTypes(c, caught, c->throwableInfo, true) != c->throwableInfo)
                QORclassicVerifyError(c, "catch_type not a subclass of Throwable");
        }
        h->stack = (StackItem*)QORclassicVerifyArenaAlloc(c, sizeof(StackItem));
        h->stack->item = caught;
        h->stack->next = nullptr;
        h->stackSize = 1;
    }
}

// ---- Stack effects ------------------------------------------------------------------

struct InOut {
    // Stack-effect strings, with the rightmost letter on top of the stack. I, L, F, D and A are
    // int, long, float, double and reference; [x] is an array; O is an object that is no array; @
    // is an uninitialised object; R is a return address. Digits name words that are copied, and
    // n+m is a spot one long or double may fill. A ? means that the effect depends on the operand
    // and is worked out elsewhere.
    const char* in;
    const char* out;
};

// Covers the general opcodes; the short and wide forms were reduced earlier. Grouped opcodes are
// found by their distance from the first of the group, so the tables must follow the numbering of
// the Java instruction set.
static InOut opcodeInOut(int op) {
    static const char* const loadOut[] = {"I", "L", "F", "D", "A"};
    if (op >= QOR_OPC_iconst_m1 && op <= QOR_OPC_iconst_5)
        return {"", "I"};
    if (op >= QOR_OPC_iaload && op <= QOR_OPC_saload) {
        static const InOut t[] = {{"[I]I", "I"}, {"[L]I", "L"}, {"[F]I", "F"}, {"[D]I", "D"},
                                  {"[A]I", "A"}, {"[B]I", "I"}, {"[C]I", "I"}, {"[S]I", "I"}};
        return t[op - QOR_OPC_iaload];
    }
    if (op >= QOR_OPC_iastore && op <= QOR_OPC_sastore) {
        static const InOut t[] = {{"[I]II", ""}, {"[L]IL", ""}, {"[F]IF", ""}, {"[D]ID", ""},
                                  {"[A]IA", ""}, {"[B]II", ""}, {"[C]II", ""}, {"[S]II", ""}};
        return t[op - QOR_OPC_iastore];
    }
    // These opcodes repeat in the order int, long, float, double, so the remainder by 4 gives the
    // type: ladd is 1 past iadd and lsub is 5 past it, and both give LL to L.
    if (op >= QOR_OPC_iadd && op <= QOR_OPC_drem) {
        static const InOut t[] = {{"II", "I"}, {"LL", "L"}, {"FF", "F"}, {"DD", "D"}};
        return t[(op - QOR_OPC_iadd) % 4];
    }
    if (op >= QOR_OPC_ineg && op <= QOR_OPC_dneg)
        return {loadOut[op - QOR_OPC_ineg], loadOut[op - QOR_OPC_ineg]};
    // The shift distance is an int even when a long is shifted, which gives LI and not LL.
    if (op >= QOR_OPC_ishl && op <= QOR_OPC_lushr)
        return (op - QOR_OPC_ishl) % 2 == 0 ? InOut{"II", "I"} : InOut{"LI", "L"};
    if (op >= QOR_OPC_iand && op <= QOR_OPC_lxor)
        return (op - QOR_OPC_iand) % 2 == 0 ? InOut{"II", "I"} : InOut{"LL", "L"};
    if (op >= QOR_OPC_i2l && op <= QOR_OPC_d2f) {
        static const InOut t[] = {{"I", "L"}, {"I", "F"}, {"I", "D"}, {"L", "I"}, {"L", "F"}, {"L", "D"},
                                  {"F", "I"}, {"F", "L"}, {"F", "D"}, {"D", "I"}, {"D", "L"}, {"D", "F"}};
        return t[op - QOR_OPC_i2l];
    }
    if (op >= QOR_OPC_ifeq && op <= QOR_OPC_ifle)
        return {"I", ""};
    if (op >= QOR_OPC_if_icmpeq && op <= QOR_OPC_if_icmple)
        return {"II", ""};
    switch (op) {
    case QOR_OPC_nop: return {"", ""};
    case QOR_OPC_aconst_null: return {"", "A"};
    case QOR_OPC_lconst_0: case QOR_OPC_lconst_1: return {"", "L"};
    case QOR_OPC_fconst_0: case QOR_OPC_fconst_1: case QOR_OPC_fconst_2: return {"", "F"};
    case QOR_OPC_dconst_0: case QOR_OPC_dconst_1: return {"", "D"};
    case QOR_OPC_bipush: case QOR_OPC_sipush: return {"", "I"};
    case QOR_OPC_ldc: case QOR_OPC_ldc_w: case QOR_OPC_ldc2_w: return {"", "?"};
    case QOR_OPC_iload: return {"", "I"};
    case QOR_OPC_lload: return {"", "L"};
    case QOR_OPC_fload: return {"", "F"};
    case QOR_OPC_dload: return {"", "D"};
    case QOR_OPC_aload: return {"", "A"};
    case QOR_OPC_istore: return {"I", ""};
    case QOR_OPC_lstore: return {"L", ""};
    case QOR_OPC_fstore: return {"F", ""};
    case QOR_OPC_dstore: return {"D", ""};
    case QOR_OPC_astore: return {"A", ""};
    case QOR_OPC_pop: return {"1", ""};
    // The + lets pop2 take either two one-word values or a single long or double. The dup forms
    // below use the same notation: digits are assigned while popping and the out string lists them
    // in their new order, deepest first.
    case QOR_OPC_pop2: return {"2+1", ""};
    case QOR_OPC_dup: return {"1", "11"};
    case QOR_OPC_dup_x1: return {"21", "121"};
    case QOR_OPC_dup_x2: return {"3+21", "1321"};
    case QOR_OPC_dup2: return {"2+1", "2121"};
    case QOR_OPC_dup2_x1: return {"32+1", "21321"};
    case QOR_OPC_dup2_x2: return {"4+32+1", "214321"};
    case QOR_OPC_swap: return {"21", "12"};
    case QOR_OPC_iinc: return {"", ""};
    case QOR_OPC_i2b: case QOR_OPC_i2c: case QOR_OPC_i2s: return {"I", "I"};
    case QOR_OPC_lcmp: return {"LL", "I"};
    case QOR_OPC_fcmpl: case QOR_OPC_fcmpg: return {"FF", "I"};
    case QOR_OPC_dcmpl: case QOR_OPC_dcmpg: return {"DD", "I"};
    case QOR_OPC_if_acmpeq: case QOR_OPC_if_acmpne: return {"AA", ""};
    case QOR_OPC_goto: case QOR_OPC_ret: case QOR_OPC_return: case QOR_OPC_goto_w: return {"", ""};
    case QOR_OPC_jsr: case QOR_OPC_jsr_w: return {"", "R"};
    case QOR_OPC_tableswitch: case QOR_OPC_lookupswitch: return {"I", ""};
    case QOR_OPC_ireturn: return {"I", ""};
    case QOR_OPC_lreturn: return {"L", ""};
    case QOR_OPC_freturn: return {"F", ""};
    case QOR_OPC_dreturn: return {"D", ""};
    case QOR_OPC_areturn: return {"A", ""};
    case QOR_OPC_getstatic: return {"", "?"};
    case QOR_OPC_putstatic: return {"?", ""};
    case QOR_OPC_getfield: return {"A", "?"};
    case QOR_OPC_putfield: return {"?", ""};
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
    case QOR_OPC_invokeinterface: case OPC_INVOKEINIT: return {"?", "?"};
    case QOR_OPC_new: return {"", "A"};
    case QOR_OPC_newarray: case QOR_OPC_anewarray: return {"I", "A"};
    case QOR_OPC_arraylength: return {"[?]", "I"};
    case QOR_OPC_athrow: return {"O", ""};
    case QOR_OPC_checkcast: return {"A", "A"};
    case QOR_OPC_instanceof: return {"A", "I"};
    case QOR_OPC_monitorenter: case QOR_OPC_monitorexit: return {"A", ""};
    case QOR_OPC_multianewarray: return {"?", "A"};
    case QOR_OPC_ifnull: case QOR_OPC_ifnonnull: return {"A", ""};
    default: return {"", ""};
    }
}

// The type of an array's elements as aaload and aastore see it.
static FullInfo elementOf(FullInfo array) {
    // An array that may be null gives null, since such a load can't produce anything else before
    // it throws. Otherwise one dimension is removed; a small integer type is widened once no
    // dimensions are left, as a value on the stack is an int.
    if (array == NULL_INFO)
        return NULL_INFO;
    FullInfo e = array - (1u << 5);
    if (infoDepth(e) == 0 && (infoTag(e) == ITEM_Byte || infoTag(e) == ITEM_Short || infoTag(e) == ITEM_Char))
        return ITEM_Integer;
    return e;
}

static FullInfo registerInfo(const InstructionData* d, int i) { return d->registers[i]; }

// Register reads and return checks, before popping.
static void checkRegistersAndReturn(Ctx* c, InstructionData* d) {
    // Looks at the state on entry and changes nothing. It must run before the pop and push steps,
    // because an aload later copies its register without testing it again.
    int op = d->opcode;
    int n = d->operand;
    int count = d->registerCount;
    FullInfo want = ITEM_Bogus;
    switch (op) {
    case QOR_OPC_iload: case QOR_OPC_iinc: want = ITEM_Integer; break;
    case QOR_OPC_fload: want = ITEM_Float; break;
    case QOR_OPC_aload: want = ITEM_Object; break;
    case QOR_OPC_ret: want = ITEM_ReturnAddress; break;
    case QOR_OPC_lload: case QOR_OPC_dload: {
        if (n + 1 >= count)
            QORclassicVerifyError(c, "Accessing value from uninitialized register pair %d/%d", n, n + 1);
        FullInfo first = op == QOR_OPC_lload ? ITEM_Long : ITEM_Double;
        // Both halves must still match. If an int has been stored into the second register of a
        // long, the first still says ITEM_Long but the second is no longer ITEM_Long_2, so the
        // pair can't be read.
        if (registerInfo(d, n) != first || registerInfo(d, n + 1) != first + 1)
            QORclassicVerifyError(c, "Register pair %d/%d contains wrong type", n, n + 1);
        break;
    }
    default: break;
    }
    if (want != ITEM_Bogus) {
        if (n >= count)
            QORclassicVerifyError(c, "Accessing value from uninitialized register %d", n);
        FullInfo r = registerInfo(d, n);
        bool ok;
        // aload may also fetch an object whose constructor has not run yet, as is needed to call
        // that constructor. A return address can be stored with astore but only a ret may read it.
        if (want == ITEM_Object)
            ok = isReference(r) || infoTag(r) == ITEM_InitObject || infoTag(r) == ITEM_NewObject;
        else if (want == ITEM_ReturnAddress)
            ok = infoTag(r) == ITEM_ReturnAddress;
        else
            ok = r == want;
        if (!ok) {
            if (infoTag(r) == ITEM_ReturnAddress)
                QORclassicVerifyError(c, "Cannot load return address from register %d", n);
            QORclassicVerifyError(c, "Register %d contains wrong type", n);
        }
    }
    // OR_NO_RETURN is set in a handler that caught an exception from this() or super(): the object
    // is then not fully constructed, so the constructor may end by throwing but not by returning.
    if (op >= QOR_OPC_ireturn && op <= QOR_OPC_return) {
        if (d->orFlags & OR_NO_RETURN)
            QORclassicVerifyError(c, "Cannot return normally");
        // AND_CONSTRUCTED survives a merge only if all merged paths have it, so a constructor with
        // one branch that skips super() is refused at its return.
        if (op == QOR_OPC_return && (d->orFlags & OR_NEED_CONSTRUCTOR) && !(d->andFlags & AND_CONSTRUCTED))
            QORclassicVerifyError(c, "Constructor must call super() or this()");
    }
}

// Appends the letters of a method's parameters to the buffer at *n.
static void appendParameterLetters(Ctx* c, uint32_t memberID, unsigned* n) {
    // Adds one letter for each parameter; a long or double is one letter although it takes two
    // words. One place stays free for the end mark that buildInString writes, so with the 256-byte
    // buffer at most 255 letters fit, including the receiver's.
    QORSigIterator it;
    (void)QORtypeidSigIterInit(memberID & 0xFFFF, &it);
    for (uint32_t type; (type = QORsigIterNextType(&it)) != QOR_TERSE_END;) {
        if (QORtypeidGetArrayDepth((QORClassTypeID)type) > 255)
            QORclassicVerifyError(c, "Array with too many dimensions");
        if (*n + 1 >= LETTERS) {
            char sig[LETTERS];
            (void)QORtypeidMethodTypeToCString(memberID & 0xFFFF, sig, sizeof sig);
            QORclassicVerifyError(c, "Signature %s has too many arguments", sig);
        }
        c->letters[(*n)++] = letterOf(type);
    }
}

// The string for variable effects is built in the context's letters buffer, which the push step
// overwrites, so it must be used up before then. The receiver is written first and is therefore
// the deepest operand. For field stores this also sets fieldInfo, which the checks after popping
// need.
static const char* buildInString(Ctx* c, InstructionData* d) {
    int op = d->opcode;
    unsigned n = 0;
    switch (op) {
    case QOR_OPC_putstatic:
    case QOR_OPC_putfield: {
        uint32_t m = memberIDOf(c, (unsigned)d->operand);
        if (op == QOR_OPC_putfield)
            c->letters[n++] = 'A';
        c->letters[n++] = letterOf(m & 0xFFFF);
        c->fieldInfo = fromTypeID(c, m & 0xFFFF, false);
        break;
    }
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokeinterface:
    case QOR_OPC_invokestatic: case OPC_INVOKEINIT: {
        uint32_t m = memberIDOf(c, (unsigned)d->operand);
        if (op == OPC_INVOKEINIT)
            c->letters[n++] = '@';
        else if (op != QOR_OPC_invokestatic)
            c->letters[n++] = 'A';
        appendParameterLetters(c, m, &n);
        break;
    }
    case QOR_OPC_multianewarray:
        for (int k = 0; k < d->operand2; k++)
            c->letters[n++] = 'I';
        break;
    default:
        return opcodeInOut(op).in;
    }
    c->letters[n] = '\0';
    return c->letters;
}

// Pops and checks the operands, walking the string from right to left and the stack from the top
// down. d->stack is left as it is, since the stored state must survive for later merges and the
// register step still reads its top. The remaining stack goes out through out, and the popped
// types and replacement pair stay in the context.
static void QORclassicVerifyPopOperands(Ctx* c, int insn, StackInfo* out) {
    InstructionData* d = &c->insns[insn];
    int op = d->opcode;
    const char* in = buildInString(c, d);
    StackItem* stack = d->stack;
    int size = d->stackSize;
    FullInfo popped[POPPED_MAX];
    int np = 0;
    for (int p = (int)strlen(in) - 1; p >= 0; p--) {
        char ch = in[p];
        // Running out of items means that the instruction takes more than the stack has. This test
        // guards every letter.
        if (stack == nullptr)
            QORclassicVerifyError(c, "Unable to pop operand off an empty stack");
        FullInfo top = stack->item;
        stack = stack->next;
        popped[np++] = top;
        switch (ch) {
        case 'I':
            if (top != ITEM_Integer)
                QORclassicVerifyError(c, "Expecting to find integer on stack");
            size--;
            break;
        case 'F':
            if (top != ITEM_Float)
                QORclassicVerifyError(c, "Expecting to find float on stack");
            size--;
            break;
        case 'L':
            if (top != ITEM_Long)
                QORclassicVerifyError(c, "Expecting to find long on stack");
            size -= 2;
            break;
        case 'D':
            if (top != ITEM_Double)
                QORclassicVerifyError(c, "Expecting to find double on stack");
            size -= 2;
            break;
        case 'A': {
            size--;
            if (isReference(top))
                break;
            unsigned tag = infoTag(top);
            // astore may save a return address or an uninitialised object: finally code begins
            // with the first, and both remain marked by their tags in the register.
            if (op == QOR_OPC_astore && (tag == ITEM_ReturnAddress || tag == ITEM_NewObject || tag == ITEM_InitObject))
                break;
            // A comparison with null does not use the object, so one that is still uninitialised
            // is accepted.
            if ((op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull) && (tag == ITEM_NewObject || tag == ITEM_InitObject))
                break;
            // A constructor may store into a field that its own class declares before calling
            // super(). p == 0 picks out the receiver, not the stored value. The popped type is
            // then recorded as the current class, so that the assignability test after the loop
            // accepts it.
            if (op == QOR_OPC_putfield && p == 0 && tag == ITEM_InitObject) {
                uint32_t m = memberIDOf(c, (unsigned)d->operand);
                FullInfo owner = QORclassicVerifyConstantToFullinfo(c, (unsigned)d->operand, QOR_CP_FIELDREF);
                if (owner == c->currentInfo && QORclassFindDeclaredFieldFromLast(c->cb, m) != nullptr) {
                    popped[np - 1] = c->currentInfo;
                    break;
                }
            }
            QORclassicVerifyError(c, "Expecting to find object/array on stack");
        }
        case 'O':
            // The low 16 bits hold tag and depth, so this accepts null or any class without
            // dimensions and refuses arrays and uninitialised objects.
            if ((top & 0xFFFF) != ITEM_Object)
                QORclassicVerifyError(c, "Expecting to find object on stack");
            size--;
            break;
        case '@':
            if (infoTag(top) != ITEM_NewObject && infoTag(top) != ITEM_InitObject)
                QORclassicVerifyError(c, "Expecting to find unitialized object on stack");
            size--;
            break;
        case ']': {
            char x = p >= 1 ? in[p - 1] : '\0';
            p -= 2;
            size--;
            // Null is accepted as any kind of array, since the access throws at run time.
            if (top == NULL_INFO)
                break;
            switch (x) {
            case '?':
                if (infoDepth(top) == 0)
                    QORclassicVerifyError(c, "Expecting to find array on stack");
                break;
            case 'A':
                // Either the elements are arrays themselves or the array is one-dimensional with
                // class elements. A one-dimensional int array fails both, so aaload can't read
                // ints as references.
                if (!(infoDepth(top) >= 2 || (infoDepth(top) == 1 && infoTag(top) == ITEM_Object)))
                    QORclassicVerifyError(c, "Expecting to find array of objects or arrays on stack");
                break;
            case 'B':
                if (top != makeInfo(ITEM_Byte, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of bytes on stack");
                break;
            case 'C':
                if (top != makeInfo(ITEM_Char, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of chars on stack");
                break;
            case 'D':
                if (top != makeInfo(ITEM_Double, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of doubles on stack");
                break;
            case 'F':
                if (top != makeInfo(ITEM_Float, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of floats on stack");
                break;
            case 'I':
                if (top != makeInfo(ITEM_Integer, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of ints on stack");
                break;
            case 'L':
                if (top != makeInfo(ITEM_Long, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of longs on stack");
                break;
            case 'S':
                if (top != makeInfo(ITEM_Short, 1, 0))
                    QORclassicVerifyError(c, "Expecting to find array of shorts on stack");
                break;
            default:
                QORclassicVerifyError(c, "Internal error #1");
            }
            break;
        }
        case '1': case '2': case '3': case '4': {
            int digit = ch - '0';
            // A long fills two digits at once. For dup2 with 2+1 and a long on top, saved[2]
            // becomes ITEM_Long and saved[1] its second half, and the + and the other digit are
            // skipped. Without a + in front, the instruction would cut the value in half, so it is
            // refused.
            if (top == ITEM_Long || top == ITEM_Double) {
                if (p < 2 || in[p - 1] != '+')
                    QORclassicVerifyError(c, "Attempt to split long or double on the stack");
                c->saved[digit] = top + 1;
                c->saved[in[p - 2] - '0'] = top;
                p -= 2;
                size -= 2;
            } else {
                // A one-word value takes one digit. A + in front is stepped over so that the next
                // digit is met as a single word, and a long found there is then refused as split.
                c->saved[digit] = top;
                if (p >= 1 && in[p - 1] == '+')
                    p--;
                size--;
            }
            break;
        }
        default:
            QORclassicVerifyError(c, "Internal error #2");
        }
    }
    // Popped types in stack order, the deepest first.
    c->poppedCount = np;
    // The types were collected from the top down and are turned round here, so v[0] is the
    // receiver or the deepest operand and the arguments follow in the order of the signature.
    for (int k = 0; k < np; k++)
        c->popped[k] = popped[np - 1 - k];

    FullInfo* v = c->popped;
    switch (op) {
    case QOR_OPC_getfield:
    case QOR_OPC_putfield: {
        FullInfo owner = QORclassicVerifyConstantToFullinfo(c, (unsigned)d->operand, QOR_CP_FIELDREF);
        if (!isAssignable(c, v[0], owner))
            QORclassicVerifyError(c, "Incompatible type for getting or setting field");
        // The object must be of the current class or below it. Otherwise a class could reach a
        // protected member of an unrelated object through their common superclass in another
        // package.
        if ((d->flags & FLAG_PROTECTED) && !isAssignable(c, v[0], c->currentInfo))
            QORclassicVerifyError(c, "Bad access to protected data");
        // Primitive values were settled exactly by their letters, so only reference fields need
        // the comparison of classes.
        if (op == QOR_OPC_putfield && isReference(c->fieldInfo) && !isAssignable(c, v[1], c->fieldInfo))
            QORclassicVerifyError(c, "Bad type in putfield/putstatic");
        break;
    }
    case QOR_OPC_putstatic:
        if (isReference(c->fieldInfo) && !isAssignable(c, v[0], c->fieldInfo))
            QORclassicVerifyError(c, "Bad type in putfield/putstatic");
        break;
    case QOR_OPC_return:
        if (c->returnType != ITEM_Void)
            QORclassicVerifyError(c, "Wrong return type in function");
        break;
    case QOR_OPC_ireturn: case QOR_OPC_lreturn: case QOR_OPC_freturn: case QOR_OPC_dreturn:
    case QOR_OPC_areturn:
        // Works for primitives too: equal types are assignable, and a method declared to return
        // boolean or byte has ITEM_Integer as its return type because fromTypeID widened it.
        if (c->returnType == ITEM_Void || !isAssignable(c, v[0], c->returnType))
            QORclassicVerifyError(c, "Wrong return type in function");
        break;
    case QOR_OPC_aaload:
        c->fieldInfo = elementOf(v[0]);
        break;
    case QOR_OPC_aastore:
        // The value is a reference (its letter said so); whether the array
        // can hold it is the store's run-time check: the array's inferred
        // type may be more precise than the type the source stored through,
        // and such a store is legal code that raises ArrayStoreException.
        break;
    case QOR_OPC_new: {
        FullInfo created = (FullInfo)d->operand;
        // An object from an earlier run of the same new would have the same type as the next one,
        // and a constructor call would then mark both as constructed. On the stack this is
        // refused; in registers the old copies become ITEM_Bogus through the replacement pair.
        for (StackItem* s = stack; s != nullptr; s = s->next)
            if (s->item == created)
                QORclassicVerifyError(c, "Uninitialized object on stack at creating point");
        c->toReplace = created;
        c->replacement = ITEM_Bogus;
        break;
    }
    case QOR_OPC_athrow:
        if (!isAssignable(c, v[0], c->throwableInfo))
            QORclassicVerifyError(c, "Can only throw Throwable objects");
        break;
    case OPC_INVOKEINIT: {
        FullInfo r = v[0];
        c->toReplace = r;
        // An object made by new must be constructed by exactly the class it was created as, which
        // its creating instruction remembers. The other possibility is the object of the running
        // constructor, which may call a constructor of its own class or of the direct superclass;
        // either way it becomes the current class.
        if (infoTag(r) == ITEM_NewObject) {
            InstructionData* creator = &c->insns[infoExtra(r)];
            c->replacement = (FullInfo)creator->operand2;
            if (c->replacement != (FullInfo)d->operand2)
                QORclassicVerifyError(c, "Call to wrong initialization method");
        } else {
            c->replacement = c->currentInfo;
            if ((FullInfo)d->operand2 != c->currentInfo && (FullInfo)d->operand2 != c->superInfo)
                QORclassicVerifyError(c, "Call to wrong initialization method");
        }
        break;
    }
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokeinterface: {
        FullInfo r = v[0];
        FullInfo owner = (FullInfo)d->operand2;
        if (!isAssignable(c, r, owner))
            QORclassicVerifyError(c, "Incompatible object argument for function call");
        // The class named by invokespecial may be a superclass, but the object must still be of
        // the current class, so that a superclass's method can't be forced on an unrelated object.
        if (op == QOR_OPC_invokespecial && !isAssignable(c, r, c->currentInfo))
            QORclassicVerifyError(c, "Incompatible object argument for invokespecial");
        if (d->flags & FLAG_PROTECTED) {
            uint32_t m = memberIDOf(c, (unsigned)d->operand);
            // Arrays have a public clone method although Object declares it protected, so cloning
            // an array is exempt from the protected test.
            bool arrayClone = owner == c->objectInfo && nameIs(m, QORglobals.cloneMemberID) && infoDepth(r) > 0;
            if (!arrayClone && !isAssignable(c, r, c->currentInfo))
                QORclassicVerifyError(c, "Bad access to protected data");
        }
        break;
    }
    default:
        break;
    }
    if (op == QOR_OPC_invokevirtual || op == QOR_OPC_invokespecial || op == QOR_OPC_invokeinterface ||
        op == QOR_OPC_invokestatic || op == OPC_INVOKEINIT) {
        uint32_t m = memberIDOf(c, (unsigned)d->operand);
        QORSigIterator it;
        (void)QORtypeidSigIterInit(m & 0xFFFF, &it);
        // v[0] is the receiver except in a static call. k moves one place for each parameter, also
        // for a long, because popped types are counted in items and not in words. Primitive
        // parameters are skipped, as their letters have already been checked.
        int k = op == QOR_OPC_invokestatic ? 0 : 1;
        for (uint32_t type; (type = QORsigIterNextType(&it)) != QOR_TERSE_END; k++) {
            if (letterOf(type) != 'A')
                continue;
            FullInfo param = fromTypeID(c, type, false);
            if (!isAssignable(c, v[k], param))
                QORclassicVerifyError(c, "Incompatible argument to function");
        }
    }
    out->stack = stack;
    out->size = size;
}

// Records that a register was touched, in the mask of every active subroutine, since an access in
// an inner subroutine also happens during the outer ones. The masks may be shared with other
// instructions, so the first change copies all of them and later changes for this instruction use
// the copy.
static void setMaskBits(Ctx* c, RegisterInfo* r, int reg, bool* masksCopied) {
    for (int k = 0; k < r->maskCount; k++) {
        uint32_t* bits = r->masks[k].modifies;
        if (bits[reg / 32] & (1u << (reg % 32)))
            continue;
        if (!*masksCopied) {
            Mask* copy = (Mask*)QORclassicVerifyArenaAlloc(c, (size_t)r->maskCount * sizeof(Mask));
            for (int j = 0; j < r->maskCount; j++) {
                copy[j].entry = r->masks[j].entry;
                copy[j].modifies = (uint32_t*)QORclassicVerifyArenaAlloc(c, (size_t)c->bitmaskSize * 4);
                memcpy(copy[j].modifies, r->masks[j].modifies, (size_t)c->bitmaskSize * 4);
            }
            r->masks = copy;
            *masksCopied = true;
            // bits still points into the shared mask at this point and has to be taken again from
            // the copy, or the write below would alter the state of other instructions.
            bits = r->masks[k].modifies;
        }
        bits[reg / 32] |= 1u << (reg % 32);
    }
}

// Register arrays are shared between instructions, so a store makes a copy unless the register
// already has that type. The array grows when the store is past its end: with 2 known registers, a
// long stored in register 4 gives 6, with registers 2 and 3 unusable.
static void storeRegisters(Ctx* c, RegisterInfo* r, int reg, FullInfo t, int words) {
    bool same = reg + words <= r->count && r->registers[reg] == t && (words == 1 || r->registers[reg + 1] == t + 1);
    if (same)
        return;
    int count = r->count > reg + words ? r->count : reg + words;
    FullInfo* copy = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)count * sizeof(FullInfo));
    if (r->count > 0)
        memcpy(copy, r->registers, (size_t)r->count * sizeof(FullInfo));
    for (int k = r->count; k < count; k++)
        copy[k] = ITEM_Bogus;
    copy[reg] = t;
    if (words == 2)
        copy[reg + 1] = t + 1;
    r->registers = copy;
    r->count = count;
}

// Works out the registers after the instruction, starting from the shared entry state and copying
// only what changes. It runs after popping, which has proved that a store finds an item on
// d->stack and has set the replacement pair.
static void QORclassicVerifyUpdateRegisters(Ctx* c, int insn, RegisterInfo* out) {
    InstructionData* d = &c->insns[insn];
    int op = d->opcode;
    int n = d->operand;
    out->count = d->registerCount;
    out->registers = d->registers;
    out->maskCount = d->maskCount;
    out->masks = d->masks;
    bool masksCopied = false;
    int accessed = -1, words = 0;
    switch (op) {
    case QOR_OPC_iload: case QOR_OPC_fload: case QOR_OPC_aload: case QOR_OPC_iinc: case QOR_OPC_ret:
        accessed = n;
        words = 1;
        break;
    case QOR_OPC_lload: case QOR_OPC_dload:
        accessed = n;
        words = 2;
        break;
    case QOR_OPC_istore: case QOR_OPC_fstore: case QOR_OPC_astore:
        storeRegisters(c, out, n, d->stack->item, 1);
        accessed = n;
        words = 1;
        break;
    case QOR_OPC_lstore: case QOR_OPC_dstore:
        storeRegisters(c, out, n, d->stack->item, 2);
        accessed = n;
        words = 2;
        break;
    default:
        break;
    }
    // Reads are recorded as well as writes. For a register so marked, a ret hands the subroutine's
    // own view back to the caller.
    if (accessed >= 0 && out->maskCount > 0) {
        setMaskBits(c, out, accessed, &masksCopied);
        if (words == 2)
            setMaskBits(c, out, accessed + 1, &masksCopied);
    }
    if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w) {
        int target = d->operand;
        // The masks list the subroutines now active, so meeting the target among them means that
        // the subroutine would be entered again before it returned.
        for (int k = 0; k < out->maskCount; k++)
            if (out->masks[k].entry == target)
                QORclassicVerifyError(c, "Recursive call to jsr entry");
        // The new mask goes last and has no bits set, so the list runs from the outermost
        // subroutine to the innermost. The old masks are copied along with it.
        Mask* masks = (Mask*)QORclassicVerifyArenaAlloc(c, (size_t)(out->maskCount + 1) * sizeof(Mask));
        for (int k = 0; k < out->maskCount; k++) {
            masks[k].entry = out->masks[k].entry;
            masks[k].modifies = (uint32_t*)QORclassicVerifyArenaAlloc(c, (size_t)c->bitmaskSize * 4);
            memcpy(masks[k].modifies, out->masks[k].modifies, (size_t)c->bitmaskSize * 4);
        }
        masks[out->maskCount].entry = target;
        masks[out->maskCount].modifies = (uint32_t*)QORclassicVerifyArenaAlloc(c, (size_t)c->bitmaskSize * 4);
        out->masks = masks;
        out->maskCount++;
    }
    // After new, registers still holding an earlier object from the same instruction become
    // unusable; after a constructor call, every register with that object gets its real class.
    // These count as changes in the masks, so a constructor call made inside a subroutine is seen
    // by its caller.
    if (op == QOR_OPC_new || op == OPC_INVOKEINIT) {
        FullInfo* copy = nullptr;
        for (int k = 0; k < out->count; k++) {
            if (out->registers[k] != c->toReplace)
                continue;
            if (copy == nullptr) {
                copy = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)out->count * sizeof(FullInfo));
                memcpy(copy, out->registers, (size_t)out->count * sizeof(FullInfo));
            }
            copy[k] = c->replacement;
            if (out->maskCount > 0)
                setMaskBits(c, out, k, &masksCopied);
        }
        if (copy != nullptr)
            out->registers = copy;
    }
}

// The old list becomes the tail of the new one and is not changed, so other states may go on using
// it.
static StackItem* push(Ctx* c, StackItem* stack, FullInfo t) {
    StackItem* s = (StackItem*)QORclassicVerifyArenaAlloc(c, sizeof(StackItem));
    s->item = t;
    s->next = stack;
    return s;
}

// Pushes the results onto the stack left by popping. The out string gives the kinds of value, and
// a holds the exact type for the letter A. The letters buffer is reused here, after the pop string
// in it has been consumed.
static void QORclassicVerifyPushStack(Ctx* c, int insn, StackInfo* st) {
    InstructionData* d = &c->insns[insn];
    int op = d->opcode;
    const char* out = opcodeInOut(op).out;
    FullInfo a = ITEM_Bogus;
    switch (op) {
    case QOR_OPC_aconst_null: a = NULL_INFO; break;
    case QOR_OPC_ldc: case QOR_OPC_ldc_w: case QOR_OPC_ldc2_w:
        switch (QORcpEntryTag(c->cp, (unsigned)d->operand)) {
        case QOR_CP_INTEGER: out = "I"; break;
        case QOR_CP_FLOAT: out = "F"; break;
        case QOR_CP_LONG: out = "L"; break;
        case QOR_CP_DOUBLE: out = "D"; break;
        case QOR_CP_STRING: out = "A"; a = c->stringInfo; break;
        case QOR_CP_CLASS: case QOR_CP_RESOLVED_CLASS: out = "A"; a = c->classInfo; break;
        default: QORclassicVerifyError(c, "Internal error #3");
        }
        break;
    // The whole register type is pushed, so an uninitialised object keeps its tag and creating
    // instruction and stays linked to its other copies.
    case QOR_OPC_aload: a = d->registers[d->operand]; break;
    case QOR_OPC_aaload: a = c->fieldInfo; break;
    case QOR_OPC_getstatic: case QOR_OPC_getfield: {
        uint32_t m = memberIDOf(c, (unsigned)d->operand);
        c->letters[0] = letterOf(m & 0xFFFF);
        c->letters[1] = '\0';
        out = c->letters;
        a = fromTypeID(c, m & 0xFFFF, false);
        break;
    }
    case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
    case QOR_OPC_invokeinterface: case OPC_INVOKEINIT: {
        uint32_t m = memberIDOf(c, (unsigned)d->operand);
        uint32_t ret = QORtypeidGetReturnType(m & 0xFFFF);
        if (ret == QOR_TERSE_V) {
            out = "";
        } else {
            QORSigIterator it;
            // QORtypeidSigIterInit also returns the return type; the iterator itself is not used
            // here.
            uint32_t type = QORtypeidSigIterInit(m & 0xFFFF, &it);
            c->letters[0] = letterOf(type);
            c->letters[1] = '\0';
            out = c->letters;
            a = fromTypeID(c, type, false);
        }
        break;
    }
    case QOR_OPC_new: case QOR_OPC_newarray: case QOR_OPC_anewarray: case QOR_OPC_checkcast:
    case QOR_OPC_multianewarray:
        a = (FullInfo)d->operand;
        break;
    default:
        break;
    }
    StackItem* stack = st->stack;
    int size = st->size;
    for (const char* p = out; *p != '\0'; p++) {
        switch (*p) {
        case 'I': stack = push(c, stack, ITEM_Integer); size++; break;
        case 'F': stack = push(c, stack, ITEM_Float); size++; break;
        case 'L': stack = push(c, stack, ITEM_Long); size += 2; break;
        case 'D': stack = push(c, stack, ITEM_Double); size += 2; break;
        case 'A': stack = push(c, stack, a); size++; break;
        // The return address names the subroutine by its first instruction, not the place to
        // return to. A ret uses it to find the subroutine's mask and all jsr instructions that
        // call it.
        case 'R': stack = push(c, stack, makeInfo(ITEM_ReturnAddress, 0, (uint32_t)d->operand)); size++; break;
        case '1': case '2': case '3': case '4': {
            // Copies a saved value. A long was stored under two digits and is pushed as one item,
            // so the digit of its second half is skipped: for dup2 of a long, 2121 gives two longs
            // and not four values.
            FullInfo t = c->saved[*p - '0'];
            if (t == ITEM_Long || t == ITEM_Double) {
                stack = push(c, stack, t);
                size += 2;
                p++;
            } else {
                stack = push(c, stack, t);
                size++;
            }
            break;
        }
        default:
            QORclassicVerifyError(c, "Internal error #4");
        }
    }
    // Copies of the object further down, as left by the usual new and dup before a constructor
    // call, become the constructed class. The list is rebuilt only if there is one, since the old
    // items may be shared.
    if (op == OPC_INVOKEINIT) {
        bool found = false;
        for (StackItem* s = stack; s != nullptr; s = s->next)
            if (s->item == c->toReplace)
                found = true;
        if (found) {
            // Copy the stack, replacing every uninitialised item.
            StackItem* head = nullptr;
            StackItem** tail = &head;
            for (StackItem* s = stack; s != nullptr; s = s->next) {
                StackItem* n = (StackItem*)QORclassicVerifyArenaAlloc(c, sizeof(StackItem));
                n->item = s->item == c->toReplace ? c->replacement : s->item;
                *tail = n;
                tail = &n->next;
            }
            stack = head;
        }
    }
    st->stack = stack;
    st->size = size;
}

// ---- Data flow ----------------------------------------------------------------------

static void markChanged(InstructionData* d) { d->flags |= FLAG_CHANGED; }

// Joins an arriving stack into the state on entry to t. The first arrival is taken over as it is.
// Later ones must have the same height in words, and if every item already fits, nothing is
// changed or marked; that is what lets the data flow come to rest.
static void mergeStack(Ctx* c, InstructionData* t, StackItem* s, int size) {
    if (t->stackSize == -1) {
        t->stack = s;
        t->stackSize = size;
        markChanged(t);
        return;
    }
    if (t->stackSize != size)
        QORclassicVerifyError(c, "Inconsistent stack height %d != %d", size, t->stackSize);
    StackItem* a = s;
    StackItem* b = t->stack;
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
        if (!isAssignable(c, a->item, b->item))
            break;
    if (a == nullptr && b == nullptr)
        return;
    StackItem* head = nullptr;
    StackItem** tail = &head;
    for (a = s, b = t->stack; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        FullInfo m = mergeFullinfoTypes(c, b->item, a->item, false);
        // A stack item whose merged type is ITEM_Bogus is an error, while a register in that state
        // merely becomes unusable. Item by item the types must therefore have something in common.
        if (m == ITEM_Bogus)
            QORclassicVerifyError(c, "Mismatched stack types");
        StackItem* n = (StackItem*)QORclassicVerifyArenaAlloc(c, sizeof(StackItem));
        n->item = m;
        *tail = n;
        tail = &n->next;
    }
    // Equal heights in words can hide different numbers of items, such as one long against two
    // ints, so both lists must end together.
    if (a != nullptr || b != nullptr)
        QORclassicVerifyError(c, "Mismatched stack types");
    t->stack = head;
    markChanged(t);
}

static bool maskHasAllBits(Ctx* c, const uint32_t* have, const uint32_t* want) {
    for (int k = 0; k < c->bitmaskSize; k++)
        if (want[k] & ~have[k])
            return false;
    return true;
}

// Joins arriving registers and subroutine masks into t. A register known on one path only, or with
// types that don't agree, becomes unusable instead of causing an error, since the code may never
// read it. t is marked only if its state really changes.
static void QORclassicVerifyMergeRegisters(Ctx* c, InstructionData* t, const RegisterInfo* r) {
    if (t->registerCount == -1) {
        t->registerCount = r->count;
        t->registers = r->registers;
        t->maskCount = r->maskCount;
        t->masks = r->masks;
        markChanged(t);
        return;
    }
    if (r->count < t->registerCount) {
        t->registerCount = r->count;
        markChanged(t);
    }
    int count = t->registerCount;
    int k = 0;
    // Skips the leading registers that already fit, and the array is copied only if one doesn't. A
    // register that is ITEM_Bogus in t accepts anything, because merging with it gives ITEM_Bogus
    // again.
    while (k < count && isAssignable(c, r->registers[k], t->registers[k]))
        k++;
    if (k < count) {
        FullInfo* regs = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)count * sizeof(FullInfo));
        for (int j = 0; j < k; j++)
            regs[j] = t->registers[j];
        for (int j = k; j < count; j++)
            regs[j] = mergeFullinfoTypes(c, r->registers[j], t->registers[j], false);
        // Unusable registers at the end are dropped from the count, which has the same meaning, as
        // reads past the count are refused.
        while (count > 0 && regs[count - 1] == ITEM_Bogus)
            count--;
        t->registers = regs;
        t->registerCount = count;
        markChanged(t);
    }
    // Keeps the subroutines that are active on both paths and unites their register bits. Masks
    // are matched in order, each search starting after the last match, so the nesting order is
    // kept: with A and B here and only B arriving, B remains.
    if (t->maskCount > 0) {
        bool differ = false;
        int from = 0;
        int* partner = (int*)QORclassicVerifyArenaAlloc(c, (size_t)t->maskCount * sizeof(int));
        int matched = 0;
        for (int m = 0; m < t->maskCount; m++) {
            int found = -1;
            for (int j = from; j < r->maskCount; j++)
                if (r->masks[j].entry == t->masks[m].entry) {
                    found = j;
                    break;
                }
            partner[m] = found;
            if (found < 0) {
                differ = true;
                continue;
            }
            from = found + 1;
            matched++;
            if (!maskHasAllBits(c, t->masks[m].modifies, r->masks[found].modifies))
                differ = true;
        }
        if (differ) {
            Mask* masks = (Mask*)QORclassicVerifyArenaAlloc(c, (size_t)(matched > 0 ? matched : 1) * sizeof(Mask));
            int n = 0;
            for (int m = 0; m < t->maskCount; m++) {
                if (partner[m] < 0)
                    continue;
                masks[n].entry = t->masks[m].entry;
                masks[n].modifies = (uint32_t*)QORclassicVerifyArenaAlloc(c, (size_t)c->bitmaskSize * 4);
                for (int w = 0; w < c->bitmaskSize; w++)
                    masks[n].modifies[w] = t->masks[m].modifies[w] | r->masks[partner[m]].modifies[w];
                n++;
            }
            t->masks = masks;
            t->maskCount = n;
            markChanged(t);
        }
    }
}

static bool isJsrOrRet(int op) { return op == QOR_OPC_jsr || op == QOR_OPC_jsr_w || op == QOR_OPC_ret; }

// Brings the state after one instruction into one successor. Stacks, register arrays and masks are
// not copied unless they change, so the caller's lists may be merged into several successors in
// turn.
static void QORclassicVerifyMergeIntoSuccessor(Ctx* c, int from, int to, const RegisterInfo* regs, StackItem* stack,
                                               int stackSize, uint16_t andFlags, uint16_t orFlags, bool exception) {
    InstructionData* f = &c->insns[from];
    InstructionData* t = &c->insns[to];
    RegisterInfo r = *regs;
    // An object from new whose constructor has not run does not survive entry to or return from a
    // subroutine: its copies on the stack and in registers become unusable. The object of a
    // running constructor has another tag and is kept.
    if (isJsrOrRet(f->opcode)) {
        bool anyStack = false;
        for (StackItem* s = stack; s != nullptr; s = s->next)
            if (infoTag(s->item) == ITEM_NewObject)
                anyStack = true;
        if (anyStack) {
            StackItem* head = nullptr;
            StackItem** tail = &head;
            for (StackItem* s = stack; s != nullptr; s = s->next) {
                StackItem* n = (StackItem*)QORclassicVerifyArenaAlloc(c, sizeof(StackItem));
                n->item = infoTag(s->item) == ITEM_NewObject ? ITEM_Bogus : s->item;
                *tail = n;
                tail = &n->next;
            }
            stack = head;
        }
        FullInfo* copy = nullptr;
        for (int k = 0; k < r.count; k++) {
            if (infoTag(r.registers[k]) != ITEM_NewObject)
                continue;
            if (copy == nullptr) {
                copy = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)r.count * sizeof(FullInfo));
                memcpy(copy, r.registers, (size_t)r.count * sizeof(FullInfo));
            }
            copy[k] = ITEM_Bogus;
        }
        if (copy != nullptr)
            r.registers = copy;
    }
    if (f->opcode == QOR_OPC_ret && !exception) {
        // A ret's successors are the instructions right after its jsr instructions, so the jsr is
        // the one before. Each jsr may be answered by just one ret; a second one is an error.
        InstructionData* j = &c->insns[to - 1];
        if (j->operand2 != -1 && j->operand2 != from)
            QORclassicVerifyError(c, "Multiple returns to single jsr");
        j->operand2 = from;
        // The jsr has not been reached, so there is no caller state to combine with. The ret is
        // recorded in operand2 first: when the jsr is processed later, it marks that ret as
        // changed and the return is merged then.
        if (j->registerCount == -1)
            return;
        int entry = (int)infoExtra(f->registers[f->operand]);
        int found = -1;
        // The search goes from the innermost subroutine outwards. A ret may return from an outer
        // one directly, which ends the inner ones too.
        for (int k = r.maskCount - 1; k >= 0; k--)
            if (r.masks[k].entry == entry) {
                found = k;
                break;
            }
        if (found < 0)
            QORclassicVerifyError(c, "Illegal return from subroutine");
        const uint32_t* bits = r.masks[found].modifies;
        int count = r.count > j->registerCount ? r.count : j->registerCount;
        FullInfo* merged = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)(count > 0 ? count : 1) * sizeof(FullInfo));
        // Registers the subroutine touched come from its state, the others from the state before
        // the jsr. If only register 3 was touched, a String in register 1 at this call stays a
        // String even when another caller has an int there.
        for (int k = 0; k < count; k++) {
            if (bits[k / 32] & (1u << (k % 32)))
                merged[k] = k < r.count ? r.registers[k] : ITEM_Bogus;
            else
                merged[k] = k < j->registerCount ? j->registers[k] : ITEM_Bogus;
        }
        // Using found as the mask count cuts off the subroutine being left and any nested inside
        // it, as they are no longer active after the return.
        RegisterInfo back = {count, merged, found, r.masks};
        mergeStack(c, t, stack, stackSize);
        QORclassicVerifyMergeRegisters(c, t, &back);
    } else {
        mergeStack(c, t, stack, stackSize);
        QORclassicVerifyMergeRegisters(c, t, &r);
    }
    // An unreached instruction starts with all andFlags set and no orFlags, so the first arrival
    // passes its flags on unchanged. A change in flags alone must also mark the successor, or the
    // constructor checks at a return could miss it.
    uint16_t newAnd = (uint16_t)(t->andFlags & andFlags);
    uint16_t newOr = (uint16_t)(t->orFlags | orFlags);
    if (newAnd != t->andFlags || newOr != t->orFlags) {
        t->andFlags = newAnd;
        t->orFlags = newOr;
        markChanged(t);
    }
}

// Passes the result of instruction i to its exception handlers and then to its normal successors.
// The exit state is used for normal flow, while handlers get the registers on entry, as an
// exception may come before the instruction has taken effect.
static void QORclassicVerifyMergeSuccessors(Ctx* c, int i, const RegisterInfo* exitRegs, StackItem* exitStack,
                                            int exitSize, uint16_t andFlags, uint16_t orFlags) {
    InstructionData* d = &c->insns[i];
    RegisterInfo entry = {d->registerCount, d->registers, d->maskCount, d->masks};
    for (int h = 0; h < c->handlerCount; h++) {
        Handler* hd = &c->handlers[h];
        if (!(hd->start <= i && i < hd->end))
            continue;
        // A constructor call can fail before or after the object changes its type, so both
        // register states go to the handler. If the call was this() or super(), the handler may
        // not return normally: the object's construction has failed.
        if (d->opcode == OPC_INVOKEINIT) {
            QORclassicVerifyMergeIntoSuccessor(c, i, hd->handler, &entry, hd->stack, hd->stackSize, d->andFlags,
                                               d->orFlags, true);
            uint16_t o = orFlags;
            if (infoTag(c->toReplace) == ITEM_InitObject)
                o |= OR_NO_RETURN;
            QORclassicVerifyMergeIntoSuccessor(c, i, hd->handler, exitRegs, hd->stack, hd->stackSize, andFlags, o,
                                               true);
        } else {
            QORclassicVerifyMergeIntoSuccessor(c, i, hd->handler, &entry, hd->stack, hd->stackSize,
                                               (uint16_t)(andFlags & d->andFlags), (uint16_t)(orFlags | d->orFlags),
                                               true);
        }
    }
    int op = d->opcode;
    // The known ret of this subroutine has to run again, because the state before the jsr supplies
    // the registers that the subroutine doesn't touch, and that state may have changed.
    if ((op == QOR_OPC_jsr || op == QOR_OPC_jsr_w) && d->operand2 != -1)
        markChanged(&c->insns[d->operand2]);
    int single[2];
    const int32_t* list = nullptr;
    int count = 0;
    switch (op) {
    case QOR_OPC_ireturn: case QOR_OPC_lreturn: case QOR_OPC_freturn: case QOR_OPC_dreturn:
    case QOR_OPC_areturn: case QOR_OPC_return: case QOR_OPC_athrow:
        break;
    // A jsr leads only into its subroutine. The instruction after it is reached through the ret,
    // so code behind a jsr whose subroutine never returns stays unvisited.
    case QOR_OPC_goto: case QOR_OPC_goto_w: case QOR_OPC_jsr: case QOR_OPC_jsr_w:
        single[0] = d->operand;
        list = single;
        count = 1;
        break;
    case QOR_OPC_tableswitch: case QOR_OPC_lookupswitch:
        list = d->successors + 1;
        count = d->successors[0];
        break;
    case QOR_OPC_ret: {
        // The return points are worked out once, when the ret is first processed, and kept with
        // it. The register names the subroutine, and each jsr to that entry adds the instruction
        // after it. With such a jsr at 4 and 9, the list is 2, 10, 5.
        if (d->successors == nullptr) {
            int entryInsn = (int)infoExtra(d->registers[d->operand]);
            int n = 0;
            for (int k = 0; k < c->insnCount; k++)
                if ((c->insns[k].opcode == QOR_OPC_jsr || c->insns[k].opcode == QOR_OPC_jsr_w) &&
                    c->insns[k].operand == entryInsn)
                    n++;
            int32_t* points = (int32_t*)QORclassicVerifyArenaAlloc(c, (size_t)(n + 1) * sizeof(int32_t));
            points[0] = n;
            int w = 1;
            for (int k = c->insnCount - 1; k >= 0; k--)
                if ((c->insns[k].opcode == QOR_OPC_jsr || c->insns[k].opcode == QOR_OPC_jsr_w) &&
                    c->insns[k].operand == entryInsn)
                    points[w++] = k + 1;
            d->successors = points;
        }
        list = d->successors + 1;
        count = d->successors[0];
        break;
    }
    default:
        if ((op >= QOR_OPC_ifeq && op <= QOR_OPC_if_acmpne) || op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull) {
            single[0] = i + 1;
            single[1] = d->operand;
            list = single;
            count = 2;
        } else {
            single[0] = i + 1;
            list = single;
            count = 1;
        }
        break;
    }
    for (int k = 0; k < count; k++) {
        // This comes before the merge because the merge reads the successor's record, and there is
        // none at insnCount. It catches a last instruction that falls through and a jsr at the
        // very end.
        if (list[k] >= c->insnCount)
            QORclassicVerifyError(c, "Falling off the end of the code");
        QORclassicVerifyMergeIntoSuccessor(c, i, list[k], exitRegs, exitStack, exitSize, andFlags, orFlags, false);
    }
}

// Sweeps over the instructions and runs those marked as changed until a whole sweep finds none.
// Changes ahead of i are picked up in the same sweep, those behind it in the next. Code that no
// path reaches is never run, so its types are not checked.
static void QORclassicVerifyDataFlow(Ctx* c) {
    QORJavaMethodInfo* mi = QORmethodCode(c->method);
    // The limit of the operand stack in words is derived from the frame's capacity, which also
    // covers the locals and a fixed 8: a capacity of 14 with 3 locals leaves 3.
    int maxStack = (int)mi->frameCapacity - (int)mi->maxLocals - 8;
    for (;;) {
        bool any = false;
        for (int i = 0; i < c->insnCount; i++) {
            InstructionData* d = &c->insns[i];
            if (!(d->flags & FLAG_CHANGED))
                continue;
            // The mark is cleared before the instruction runs, because merging may set it again,
            // for example on a branch to itself.
            d->flags &= (uint8_t)~FLAG_CHANGED;
            any = true;
            // Cleared for each instruction so that a replacement from an earlier constructor call
            // can't be applied again here.
            c->toReplace = ITEM_Bogus;
            c->replacement = ITEM_Bogus;
            checkRegistersAndReturn(c, d);
            StackInfo st;
            QORclassicVerifyPopOperands(c, i, &st);
            RegisterInfo regs;
            QORclassicVerifyUpdateRegisters(c, i, &regs);
            uint16_t andFlags = d->andFlags, orFlags = d->orFlags;
            // The flag is set in the outgoing copy, so the entry state of the call itself still
            // says that the object is not constructed.
            if (d->opcode == OPC_INVOKEINIT && infoTag(c->toReplace) == ITEM_InitObject)
                andFlags |= AND_CONSTRUCTED;
            QORclassicVerifyPushStack(c, i, &st);
            if (st.size > maxStack)
                QORclassicVerifyError(c, "Stack size too large");
            QORclassicVerifyMergeSuccessors(c, i, &regs, st.stack, st.size, andFlags, orFlags);
        }
        if (!any)
            return;
    }
}

// ---- Drivers ------------------------------------------------------------------------

static void initialState(Ctx* c) {
    // Sets the state on entry to the first instruction: an empty stack, the receiver and the
    // parameters in registers. The first instruction is the only one marked, and the data flow
    // spreads from it.
    QORMethodBlock* mb = c->method;
    InstructionData* d = &c->insns[0];
    d->stack = nullptr;
    d->stackSize = 0;
    d->maskCount = 0;
    d->masks = nullptr;
    d->andFlags = 0;
    d->orFlags = OR_REACHED;
    int words = mb->argsSize;
    FullInfo* regs = (FullInfo*)QORclassicVerifyArenaAlloc(c, (size_t)(words > 0 ? words : 1) * sizeof(FullInfo));
    int n = 0;
    if (!(QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC)) {
        // In a constructor the receiver starts uninitialised and super() or this() must run before
        // the return. The constructor of Object has no superclass to call, so its receiver counts
        // as constructed at once.
        if (nameIs(mb->memberID, QORglobals.initMemberID) && c->currentInfo != c->objectInfo) {
            regs[n++] = ITEM_InitObject;
            d->orFlags |= OR_NEED_CONSTRUCTOR;
        } else {
            regs[n++] = c->currentInfo;
        }
    }
    QORSigIterator it;
    uint32_t ret = QORtypeidSigIterInit(QORmethodSigID(mb), &it);
    for (uint32_t type; (type = QORsigIterNextType(&it)) != QOR_TERSE_END;) {
        FullInfo f = fromTypeID(c, type, false);
        // Writes stop at argsSize, the length of the array, while n goes on counting; the register
        // count is limited to the same size at the end. A long or double takes two places, the
        // second with the tag one higher.
        if (n < words)
            regs[n] = f;
        n++;
        if (f == ITEM_Long || f == ITEM_Double) {
            if (n < words)
                regs[n] = f + 1;
            n++;
        }
    }
    d->registerCount = n < words ? n : words;
    d->registers = regs;
    c->returnType = ret == QOR_TERSE_V ? (FullInfo)ITEM_Void : fromTypeID(c, ret, false);
    markChanged(d);
}

// Verifies one method: measure the instructions, check each one, convert the exception table, then
// run the data flow. Each stage needs the results of the one before. Abstract and native methods
// have no Java code to check, and a method with another invoker is skipped.
static void QORclassicVerifyMethod(Ctx* c, QORClassBlock* cb, QORMethodBlock* mb) {
    (void)cb;
    if (QORmethodAccess(mb) & (QOR_METHOD_ACC_ABSTRACT | QOR_METHOD_ACC_NATIVE))
        return;
    unsigned invoker = QORmethodInvoker(mb);
    if (invoker != QOR_INVOKER_JAVA && invoker != QOR_INVOKER_SYNC_JAVA)
        return;
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    unsigned n = mi != nullptr ? mi->codeLength : 0;
    c->method = mb;
    c->code = mi != nullptr ? QORmethodInfoCode(mi) : nullptr;
    c->codeLength = n;
    arenaReset(c);
    c->hasJsr = false;
    c->hasSwitch = false;
    c->codeMap = (int*)QORclassicVerifyArenaAlloc(c, (size_t)(n > 0 ? n : 1) * sizeof(int));
    int count = 0;
    for (unsigned pc = 0; pc < n;) {
        // The first pass finds the instruction boundaries. It has to finish before any operand is
        // checked, since a branch may lead forward, and it proves that each instruction lies
        // wholly within the code, so that later passes may read its operands.
        int length = QORverifyInsnLength(c->code, n, pc);
        if (length < 1)
            QORclassicVerifyError(c, "Illegal instruction found at offset %d", (int)pc);
        if (pc + (unsigned)length > n)
            QORclassicVerifyError(c, "Code stops in the middle of instruction  starting at offset %d", (int)pc);
        c->codeMap[pc] = count++;
        for (unsigned k = 1; k < (unsigned)length; k++)
            c->codeMap[pc + k] = -1;
        pc += (unsigned)length;
    }
    c->insnCount = count;
    c->handlerCount = mi != nullptr ? mi->exceptionTableLength : 0;
    c->insns = (InstructionData*)QORclassicVerifyArenaAlloc(c, (size_t)(count > 0 ? count : 1) * sizeof(InstructionData));
    c->handlers = (Handler*)QORclassicVerifyArenaAlloc(
        c, (size_t)(c->handlerCount > 0 ? c->handlerCount : 1) * sizeof(Handler));
    // One bit for each local variable, rounded up to 32-bit words: 32 locals need one word and 33
    // need two.
    c->bitmaskSize = ((mi != nullptr ? mi->maxLocals : 0) + 31) / 32;
    if (count == 0)
        QORclassicVerifyError(c, "Empty code");
    int insn = 0;
    for (unsigned pc = 0; pc < n; pc++) {
        if (c->codeMap[pc] < 0)
            continue;
        InstructionData* d = &c->insns[insn];
        d->flags = 0;
        d->stack = nullptr;
        // -1 marks the state as not reached, and all bits set in andFlags is the neutral value for
        // an intersection. These defaults must be in place before QORclassicVerifyInstruction,
        // which sets the protected mark and the switch successors in the same record.
        d->stackSize = -1;
        d->registerCount = -1;
        d->andFlags = 0xFFFF;
        d->orFlags = 0;
        d->successors = nullptr;
        QORclassicVerifyInstruction(c, insn, pc);
        insn++;
    }
    QORclassicVerifyExceptionTable(c);
    initialState(c);
    QORclassicVerifyDataFlow(c);
    // The list begins with its length, followed by constant-pool indices of the declared
    // exceptions, each of which must be a class entry. Index 0 in the method means that it
    // declares none.
    if (mb->checkedExceptionsIndex != 0 && c->cb->checkedExceptions != nullptr) {
        const uint16_t* list = c->cb->checkedExceptions + mb->checkedExceptionsIndex;
        for (unsigned k = 1; k <= list[0]; k++) {
            unsigned index = list[k];
            if (index == 0 || index >= c->cpCount)
                QORclassicVerifyError(c, "Illegal constant pool index");
            if (!((1u << cpTag(c, index)) & CP_CLASS))
                QORclassicVerifyError(c, "Illegal type in constant pool");
        }
    }
    // Reached only when the method has passed, since a failure jumps away earlier; the flags then
    // tell that the code has these instructions.
    if (c->hasSwitch)
        mi->codeFlags |= QOR_CODE_HAS_SWITCH;
    if (c->hasJsr)
        mi->codeFlags |= QOR_CODE_HAS_JSR;
    // From here on an error message names the class alone, until the next method begins.
    c->method = nullptr;
}

// Works on a context that was set up only in part: it starts out zeroed and freeing null does
// nothing. The chunk array is tested because its elements are read. Types, stacks and register
// arrays go with the arena blocks.
static void freeContext(Ctx* c) {
    if (c->chunks != nullptr) {
        for (unsigned k = 0; k < CHUNK_COUNT; k++)
            free(c->chunks[k]);
        free(c->chunks);
    }
    free(c->buckets);
    free(c->superClasses);
    for (ArenaBlock* b = c->firstBlock; b != nullptr;) {
        ArenaBlock* next = b->next;
        free(b);
        b = next;
    }
    free(c);
}

// The body of QORclassicVerifyClass, inside its jump scope: out of line so
// that none of its locals live across the jump.
__attribute__((noinline)) static void verifyClassBody(Ctx* c) {
    // The arena and class table come first, because making a type needs an entry in the table. The
    // well-known types and the superclass list follow, since the checks of each method compare
    // against them.
    c->firstBlock = newBlock(c, ARENA_BLOCK);
    arenaReset(c);
    c->chunks = (ClassEntry**)calloc(CHUNK_COUNT, sizeof(ClassEntry*));
    c->buckets = (uint16_t*)calloc(CLASS_BUCKETS, sizeof(uint16_t));
    if (c->chunks == nullptr || c->buckets == nullptr)
        QORclassicVerifyError(c, "Out Of Memory");
    QORClassBlock* cb = c->cb;
    c->cp = cb->constantPool;
    c->cpCount = cb->constantPoolCount;
    c->objectInfo = QORclassicVerifyClassToFullinfo(c, QORclassWellKnownClass(QOR_WKC_OBJECT));
    QORClassBlock* string = QORclassLookupByName(c->ee, "java/lang/String", 0, nullptr, nullptr, 1);
    QORClassBlock* klass = QORclassLookupByName(c->ee, "java/lang/Class", 0, nullptr, nullptr, 1);
    if (string == nullptr || klass == nullptr)
        QORclassicVerifyError(c, "Out Of Memory");
    c->stringInfo = QORclassicVerifyClassToFullinfo(c, string);
    c->classInfo = QORclassicVerifyClassToFullinfo(c, klass);
    c->throwableInfo = QORclassicVerifyClassToFullinfo(c, QORclassWellKnownClass(QOR_WKC_THROWABLE));
    c->cloneableInfo = QORclassicVerifyClassToFullinfo(c, QORclassWellKnownClass(QOR_WKC_CLONEABLE));
    c->serializableInfo = QORclassicVerifyClassToFullinfo(c, QORclassWellKnownClass(QOR_WKC_SERIALIZABLE));
    // The verified class and its direct superclass are marked loadable, so their names in the code
    // lead to these very classes and need no lookup. For a class without a superclass superInfo is
    // 0, which equals no class type.
    c->currentInfo = makeInfo(ITEM_Object, 0, QORclassicVerifyClassIndex(c, cb, true));
    QORClassBlock* super = QORclassSuper(cb);
    c->superInfo = super != nullptr ? makeInfo(ITEM_Object, 0, QORclassicVerifyClassIndex(c, super, true)) : 0;
    unsigned depth = 0;
    for (QORClassBlock* s = super; s != nullptr; s = QORclassSuper(s))
        depth++;
    // One element more than the chain is long, left at 0 by calloc, ends the list for
    // isSuperClassInfo.
    c->superClasses = (FullInfo*)calloc(depth + 1, sizeof(FullInfo));
    if (c->superClasses == nullptr)
        QORclassicVerifyError(c, "Out Of Memory");
    unsigned k = 0;
    for (QORClassBlock* s = super; s != nullptr; s = QORclassSuper(s))
        c->superClasses[k++] = QORclassicVerifyClassToFullinfo(c, s);
    for (unsigned m = cb->methodCount; m-- > 0;)
        QORclassicVerifyMethod(c, cb, QORclassMethodAt(cb, m));
}

int QORclassicVerifyClass(QORExecutionEnv* ee, QORClassBlock* cb, char* buf, unsigned size) {
    // The context is on the heap and zeroed, so its contents, errorCode included, are still
    // defined after a jump back here. If it can't be allocated, the message is written directly,
    // as there is no context to report through.
    Ctx* c = (Ctx*)calloc(1, sizeof(Ctx));
    if (c == nullptr) {
        QORformatString(buf, size, "(class: %C) Out Of Memory", cb);
        return QOR_CLASSIC_VERIFY_ERROR;
    }
    c->ee = ee;
    c->msg = buf;
    c->msgSize = size;
    c->cb = cb;
    c->major = cb->majorVersion;
    c->method = nullptr;
    int result = QOR_CLASSIC_VERIFIED;
    // setjmp returns 0 at first and 1 when an error jumps back. The body must stay inside this
    // function's call, because the jump target is valid only while this frame exists. Both ways
    // lead to freeContext, and the message remains in the caller's buffer.
    if (setjmp(c->jump) == 0)
        verifyClassBody(c);
    else
        result = c->errorCode;
    freeContext(c);
    return result;
}
