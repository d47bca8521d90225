// create.cpp: class creation from class-file bytes.
#include "classes/create.h"

#include "classes/classreader.h"
#include "classes/classtable.h"
#include "classes/formatcheck.h"
#include "classes/link.h"
#include "classes/loadercache.h"
#include "classes/packages.h"
#include "classes/splitmaps.h"
#include "classes/unload.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "runtime/compiler.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"
#include "runtime/intern.h"
#include "runtime/locks.h"
#include "runtime/javafields.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>


namespace {

// One creation, on the creating thread's native stack.
struct Creation {
    QORClassReader in;             // the cursor over the class file
    // Where failWith and pendingExit jump to. convertStackMaps replaces it for a while so that it
    // can free its own buffers first.
    jmp_buf jump;
    const char* failText;          // constant text of the failure, or NULL
    QORClassBlock* failClass;      // exception class of the failure
    QORObjectCell* classCell;      // temporary Class cell
    // The class record lies at the start of mainBlock, so both pointers have the same value and
    // only mainBlock is freed.
    QORClassBlock* cb;
    QORConstantPool* cp;
    QORWord* utf8;                 // temporary UTF-8 table: texts, then tags
    uint16_t major;
    uint16_t minor;
    // Set while the attributes of <clinit> are read. It sends parseCode to clinitBlock instead of
    // the shared codeBlock.
    bool inClinit;
    // The interface table is a separate allocation, not part of mainBlock. It is NULL for a class
    // without interfaces.
    QORInterfaceTable* interfaceRecord;
    uint8_t* mainBlock;
    // Holds the code records of the methods other than <clinit>, packed one behind another.
    uint8_t* codeBlock;
    uint8_t* clinitBlock;
    // Where the next code record goes in codeBlock; parseCode moves it on after each method.
    uint8_t* codeCursor;
    // Stack maps are converted only if the loader's classes are verified at link time; otherwise
    // those attributes are skipped.
    bool convertStackMaps;
    // Counts and byte totals worked out by the format check. The blocks are sized from them, and
    // the parsing steps compare the file's own counts with them again before writing.
    QORClassFileSizes sizes;
    // Byte offsets of the parts within mainBlock, set by allocate.
    size_t innerOffset, poolOffset, methodsOffset, fieldsOffset, staticsOffset, checkedOffset;
    // beyond the record: the environment, names and cursors of this creation
    QORExecutionEnv* ee;
    const char* name;              // expected name, or this_class's once read
    uint16_t checkedNext;          // next free word of the checked-exception lists
    uint16_t utf8Count;
    const char* display;           // the name for messages before this_class is known
    char nameBuffer[256];          // this_class's name when none was expected
};

} // namespace

// ---- Failure exits --------------------------------------------------------------------

[[noreturn]] static void failWith(Creation* c, unsigned kind, const char* text) {
    // longjmp runs no destructors, so code that can reach this point must not hold C++ objects
    // that need them. Memory that is not yet reachable from the Creation has to be freed before
    // the jump.
    c->failClass = QORexceptionClass(kind);
    c->failText = text;
    longjmp(c->jump, 1);
}

[[noreturn]] static void outOfMemory(Creation* c) { failWith(c, QOR_EXC_OutOfMemoryError, nullptr); }

// Leaves with the class of the pending exception (its message is taken
// over by the failure path).
[[noreturn]] static void pendingExit(Creation* c) {
    QORExecutionEnv* ee = c->ee;
    // A helper that failed without raising anything is taken to have run out of memory.
    if (!QORexceptionIsPending(ee))
        outOfMemory(c);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* exc = QORexceptionPendingObject(ee);
    // The exception object is a raw heap pointer, so it is used only inside the GC-unsafe stretch.
    // Its class is kept, and the exception stays pending for abandon to take the message from.
    c->failClass = exc != nullptr ? QORobjectClass(exc) : QORexceptionClass(QOR_EXC_InternalError);
    QORcsBecomeGCSafe(ee);
    c->failText = nullptr;
    longjmp(c->jump, 1);
}

[[noreturn]] static void badIndex(Creation* c) { failWith(c, QOR_EXC_ClassFormatError, "Illegal constant pool index"); }

// ---- Reading --------------------------------------------------------------------------

// The cursor's exit when the file ends inside an item.
[[noreturn]] static void truncated(void* context) {
    failWith((Creation*)context, QOR_EXC_ClassFormatError, "Truncated class file");
}

// The tag bytes start right behind the utf8Count words of the table, so utf8Count has to be set
// before this is called.
static uint8_t* utf8Tags(Creation* c) { return (uint8_t*)(c->utf8 + c->utf8Count); }

// The text of Utf8 entry i of the temporary table.
static const char* utf8At(Creation* c, unsigned i) {
    // The range tests come first so that the tag byte is not read outside the table. Index 0 is
    // refused because word 0 holds the address of the tags, not a text.
    if (i == 0 || i >= c->utf8Count || utf8Tags(c)[i] != QOR_CF_UTF8)
        badIndex(c);
    return (const char*)c->utf8[i];
}

static uint8_t* poolTags(Creation* c) { return QORcpEntryTypes(c->cp); }

// Pool entry i, which must carry the run-time tag.
static QORWord poolEntry(Creation* c, unsigned i, unsigned tag) {
    // The tag is compared without its resolved bit, so a resolved and an unresolved entry of the
    // same kind both match. An index that names only a Utf8 entry fails, since those are not
    // entered in the run-time pool.
    if (i == 0 || i >= c->cb->constantPoolCount || (poolTags(c)[i] & QOR_CP_TAG_MASK) != tag)
        badIndex(c);
    return QORcpEntryWords(c->cp)[i];
}

// ---- Allocation ---------------------------------------------------------------------------

static size_t roundWord(size_t n) { return (n + sizeof(QORWord) - 1) & ~(sizeof(QORWord) - 1); }

// Lays out one zeroed block as class record, inner classes, constant pool, methods, fields,
// statics and checked-exception lists, then allocates the parts that live apart. Each pointer goes
// into the Creation as soon as it is allocated, so abandon can free whatever exists if a later
// allocation fails. Later steps rely on the zero fill, for example to tell that the <clinit> block
// is unused.
static void allocate(Creation* c) {
    const QORClassFileSizes* s = &c->sizes;
    size_t at = roundWord(sizeof(QORClassBlock));
    c->innerOffset = at;
    if (s->innerClassCount > 0)
        at += roundWord(offsetof(QORInnerClassTable, entries) + s->innerClassCount * sizeof(QORInnerClassEntry));
    c->poolOffset = at;
    at += roundWord(QORcpEntrySize(s->constantPoolSlots));
    c->methodsOffset = at;
    at += roundWord(QORmethodRunsSize(s->methodCount));
    c->fieldsOffset = at;
    at += roundWord(QORfieldRunsSize(s->fieldCount));
    c->staticsOffset = at;
    at += s->staticWords * sizeof(QORWord);
    c->checkedOffset = at;
    uint32_t listed = s->clinitExceptionCount + s->exceptionCount;
    // There is one count word per method, one word per listed exception, and one leading zero word
    // if anything is listed. Three methods with two exceptions between them take 3 + 2 + 1 = 6
    // words.
    at += (s->methodCount + listed + (listed > 0 ? 1 : 0)) * sizeof(uint16_t);
    c->mainBlock = (uint8_t*)calloc(1, at);
    if (c->mainBlock == nullptr)
        outOfMemory(c);
    c->cb = (QORClassBlock*)c->mainBlock;
    if (s->interfaceCount > 0) {
        c->interfaceRecord = (QORInterfaceTable*)calloc(
            1, offsetof(QORInterfaceTable, entries) + s->interfaceCount * sizeof(QORInterfaceTableEntry));
        if (c->interfaceRecord == nullptr)
            outOfMemory(c);
    }
    // <clinit> has its own block, so it is taken out of the number of methods that share
    // codeBlock.
    uint32_t withCode = s->codeCount - (s->clinitCodeBytes > 0 ? 1 : 0);
    if (withCode > 0) {
        // Each record is given 3 spare bytes on top of its header, code and handlers. parseCode
        // works out its limit with the same sum, so the two must be changed together.
        size_t bytes = withCode * (sizeof(QORJavaMethodInfo) + 3) + s->codeBytes +
                       s->handlerCount * sizeof(QORExceptionTableEntry);
        c->codeBlock = (uint8_t*)calloc(1, bytes);
        if (c->codeBlock == nullptr)
            outOfMemory(c);
        c->codeCursor = c->codeBlock;
    }
    if (s->clinitCodeBytes > 0) {
        c->clinitBlock = (uint8_t*)calloc(1, sizeof(QORJavaMethodInfo) + s->clinitCodeBytes +
                                                 s->clinitHandlerCount * sizeof(QORExceptionTableEntry));
        if (c->clinitBlock == nullptr)
            outOfMemory(c);
    }
    c->utf8Count = (uint16_t)s->constantPoolCount;
    // The temporary table has the layout of a constant pool but is sized by the file's full entry
    // count, because Utf8 entries may lie beyond the slots that the run-time pool keeps.
    c->utf8 = (QORWord*)calloc(1, roundWord(QORcpEntrySize(s->constantPoolCount)));
    if (c->utf8 == nullptr)
        outOfMemory(c);
    c->utf8[0] = (QORWord)utf8Tags(c);
}

// ---- Constant pool -------------------------------------------------------------------------

static void parseConstantPool(Creation* c) {
    QORExecutionEnv* ee = c->ee;
    QORClassBlock* cb = c->cb;
    unsigned count1 = c->sizes.constantPoolCount;
    unsigned count2 = c->sizes.constantPoolSlots;
    c->cp = (QORConstantPool*)(c->mainBlock + c->poolOffset);
    QORWord* words = QORcpEntryWords(c->cp);
    // Word 0 of the pool holds the address of the tag bytes, which follow the count2 words. It has
    // to be set before the tags are used.
    words[0] = (QORWord)(words + count2);
    cb->constantPool = c->cp;
    cb->constantPoolCount = (uint16_t)count2;
    uint8_t* tags = poolTags(c);
    uint8_t* utags = utf8Tags(c);
    if (QORcrU2(&c->in) != count1)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent constant pool count");
    QORcrForEachConstant(&c->in, count1, [&](const QORcrConstant& e) {
        unsigned i = e.index;
        unsigned tag = e.tag;
        // Only Utf8 entries may lie at or beyond the run-time slot count. With count1 10 and
        // count2 8, a Utf8 in slot 9 is accepted and a Class there is refused.
        if (tag != QOR_CF_UTF8 && i >= count2)
            badIndex(c);
        switch (tag) {
        case QOR_CF_UTF8: {
            char* text = (char*)malloc(e.utfLength + 1);
            if (text == nullptr)
                outOfMemory(c);
            memcpy(text, e.utf, e.utfLength);
            // The file's text has no terminator. One is added because the text is later used as a
            // C string.
            text[e.utfLength] = '\0';
            c->utf8[i] = (QORWord)text;
            // The tag is set after the text is stored. abandon frees the entries that carry this
            // tag, so one whose allocation failed is passed over.
            utags[i] = QOR_CF_UTF8;
            break;
        }
        case QOR_CF_INTEGER:
        case QOR_CF_FLOAT:
            words[i] = e.low;
            tags[i] = (uint8_t)(tag | QOR_CP_RESOLVED);
            break;
        case QOR_CF_LONG:
        case QOR_CF_DOUBLE:
            // The value fills this slot and the next, so the next must also be in the pool.
            // Otherwise the store would run into the tag bytes.
            if (i + 1 >= count2)
                badIndex(c);
            // Two slots, as Java values of 64 bits are kept everywhere.
            QORslotSetLong(&words[i], (int64_t)(((uint64_t)e.high << 32) | e.low));
            tags[i] = (uint8_t)(tag | QOR_CP_RESOLVED);
            tags[i + 1] = QOR_CP_SECOND_WORD | QOR_CP_RESOLVED;
            break;
        case QOR_CF_CLASS:
        case QOR_CF_STRING:
            words[i] = e.first;
            tags[i] = (uint8_t)tag;
            break;
        case QOR_CF_FIELDREF:
        case QOR_CF_METHODREF:
        case QOR_CF_IMETHODREF:
        case QOR_CF_NAMEANDTYPE:
            // Both indices are packed into one word, the first in the low half. First index 3 and
            // second index 7 give 0x70003.
            words[i] = (QORWord)(e.first | (e.second << 16));
            tags[i] = (uint8_t)tag;
            break;
        default:
            failWith(c, QOR_EXC_ClassFormatError, "Illegal constant pool type");
        }
    });
    for (unsigned i = 1; i < count2; i++) {
        switch (tags[i]) {
        case QOR_CF_CLASS: {
            const char* text = utf8At(c, (unsigned)words[i]);
            int32_t id = QORtypeidNewClassID(ee, text, strlen(text));
            if (id == -1)
                pendingExit(c);
            words[i] = (QORWord)(uint32_t)id;
            tags[i] = QOR_CP_CLASS;
            break;
        }
        case QOR_CF_STRING: {
            const char* text = utf8At(c, (unsigned)words[i]);
            QORWord* slot = QORinternUTF8(ee, text);
            if (slot == nullptr)
                outOfMemory(c);
            words[i] = (QORWord)slot;
            tags[i] = QOR_CP_STRING | QOR_CP_RESOLVED;
            break;
        }
        case QOR_CF_FIELDREF:
        case QOR_CF_METHODREF:
        case QOR_CF_IMETHODREF: {
            // The reference keeps its packed word and its file tag; only the NameAndType entry it
            // names is changed.
            unsigned nat = (unsigned)(words[i] >> 16) & 0xFFFF;
            if (nat == 0 || nat >= count2)
                badIndex(c);
            bool field = tags[i] == QOR_CF_FIELDREF;
            unsigned natTag = tags[nat];
            // A NameAndType does not say whether it describes a field or a method, so the first
            // reference to it decides. Later references of the same kind find the entry converted
            // and leave it alone. One used by both a field and a method reference fails below, and
            // one that no reference uses keeps its raw indices.
            if (natTag == QOR_CF_NAMEANDTYPE) {
                const char* n = utf8At(c, (unsigned)words[nat] & 0xFFFF);
                const char* d = utf8At(c, (unsigned)(words[nat] >> 16) & 0xFFFF);
                int32_t id = field ? QORtypeidNewFieldID(ee, n, d) : QORtypeidNewMethodID(ee, n, d);
                if (id == -1)
                    pendingExit(c);
                words[nat] = (QORWord)(uint32_t)id;
                tags[nat] = field ? QOR_CP_FIELD_NAME_AND_TYPE : QOR_CP_METHOD_NAME_AND_TYPE;
            } else if (natTag != (field ? QOR_CP_FIELD_NAME_AND_TYPE : QOR_CP_METHOD_NAME_AND_TYPE)) {
                badIndex(c);
            }
            break;
        }
        default:
            break;
        }
    }
}

// ---- Stack maps ------------------------------------------------------------------------------


[[noreturn]] static void badMap(Creation* c) {
    failWith(c, QOR_EXC_ClassFormatError, "Malformed stack map");
}

// Appends the words of one verification_type_info item to out (at *n,
// bounded by limit).
static void readItem(Creation* c, QORVerifierType* out, unsigned* n, unsigned limit) {
    unsigned tag = QORcrU1(&c->in);
    QORVerifierType w[2];
    // k is the number of words the item takes. Long and double take two, the second with its own
    // marker.
    unsigned k = 1;
    switch (tag) {
    case 0: w[0] = QOR_VTYPE_TOP; break;
    case 1: w[0] = QOR_VTYPE_INT; break;
    case 2: w[0] = QOR_VTYPE_FLOAT; break;
    case 3: w[0] = QOR_VTYPE_DOUBLE; w[1] = QOR_VTYPE_DOUBLE2; k = 2; break;
    case 4: w[0] = QOR_VTYPE_LONG; w[1] = QOR_VTYPE_LONG2; k = 2; break;
    case 5: w[0] = QOR_VTYPE_OBJECT; break;
    case 6: w[0] = QOR_VTYPE_UNINIT_THIS; break;
    // The index must name a Class entry. By this time the pool holds type ids in those entries, so
    // the word can be converted directly.
    case 7: w[0] = QORsplitVerifyTypeFromTypeID((uint32_t)poolEntry(c, QORcrU2(&c->in), QOR_CP_CLASS)); break;
    // The code offset goes into the upper 16 bits beside the kind, so offset 5 gives 0x50000
    // combined with the kind.
    case 8: w[0] = (QORVerifierType)(QORcrU2(&c->in) << 16) | QOR_VTYPE_UNINIT; break;
    default: badMap(c);
    }
    // Checked for the whole item before anything is stored, so half of a long or double is not
    // written.
    if (*n + k > limit)
        badMap(c);
    for (unsigned i = 0; i < k; i++)
        out[(*n)++] = w[i];
}

// The type words of the method's entry state (StackMapTable's implicit frame).
// Kept out of line: it runs inside its caller's setjmp scope, and its locals
// are dead when a failure jumps out.
__attribute__((noinline)) static unsigned initialLocals(Creation* c, QORMethodBlock* mb, const char* name, const char* sig,
                              QORVerifierType* out, unsigned limit) {
    unsigned n = 0;
    if (!(QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC)) {
        if (n + 1 > limit)
            badMap(c);
        // Inside a constructor the receiver counts as uninitialised until another constructor has
        // been called. java/lang/Object has no superclass constructor to call, so there the
        // receiver is an ordinary object from the start.
        bool ctor = strcmp(name, "<init>") == 0 && strcmp(c->name != nullptr ? c->name : "", "java/lang/Object") != 0;
        out[n++] = ctor ? QOR_VTYPE_UNINIT_THIS : QORsplitVerifyTypeFromTypeID(c->cb->classTypeID & 0xFFFF);
    }
    // Starts behind the opening bracket. For an instance method with signature
    // (IJ[Ljava/lang/String;)V the result is five words: the receiver, one for I, two for J and
    // one for the array.
    const char* p = sig + 1;
    while (*p != ')' && *p != '\0') {
        const char* start = p;
        while (*p == '[')
            p++;
        if (*p == 'L') {
            while (*p != ';' && *p != '\0')
                p++;
        }
        // Reaching the end of the text here means that an array or class descriptor was cut short.
        if (*p == '\0')
            badMap(c);
        p++;
        QORVerifierType w[2];
        unsigned k = 1;
        if (p - start == 1) {
            switch (*start) {
            case 'J': w[0] = QOR_VTYPE_LONG; w[1] = QOR_VTYPE_LONG2; k = 2; break;
            case 'D': w[0] = QOR_VTYPE_DOUBLE; w[1] = QOR_VTYPE_DOUBLE2; k = 2; break;
            case 'F': w[0] = QOR_VTYPE_FLOAT; break;
            // The remaining one-letter types all occupy one word and are treated as int.
            default: w[0] = QOR_VTYPE_INT; break;
            }
        } else {
            // An array type is looked up by its full text with the brackets. A plain class name
            // loses its L and semicolon, so Ljava/lang/String; goes from 18 characters to 16.
            size_t len = (size_t)(p - start);
            const char* nameStart = start;
            if (*start == 'L') { // class names are ids without the L...; frame
                nameStart = start + 1;
                len -= 2;
            }
            // This looks the id up without making one; a type name that has no id fails as a
            // malformed map.
            int32_t id = QORtypeidLookupClassID(c->ee, nameStart, len);
            if (id == -1)
                badMap(c);
            w[0] = QORsplitVerifyTypeFromTypeID((uint32_t)id);
        }
        if (n + k > limit)
            badMap(c);
        for (unsigned i = 0; i < k; i++)
            out[n++] = w[i];
    }
    return n;
}

// Converts a StackMapTable (table set) or StackMap attribute of length bytes
// at the cursor into a record and hands it to the recorded-maps list.
static void convertStackMaps(Creation* c, QORMethodBlock* mb, unsigned maxLocals, unsigned maxStack, uint32_t length,
                             bool table, const char* name, const char* sig) {
    const uint8_t* attrEnd = c->in.cursor + length;
    // The real end is remembered because the reader's end is moved to the end of this attribute
    // until the conversion is done.
    const uint8_t* realEnd = c->in.end;
    if ((size_t)(c->in.end - c->in.cursor) < length)
        badMap(c);
    c->in.end = attrEnd; // items may not be read past the attribute
    unsigned count = QORcrU2(&c->in);
    // A frame needs room for all locals and stack words plus two words for its pc and its two
    // counts. With 3 locals and 2 stack words that is (3 + 2 + 2) * 4 = 28 bytes. The size is
    // stored in 16 bits, hence the limit.
    unsigned frameSize = (maxLocals + maxStack + 2) * 4;
    if (frameSize > 0xFFFF)
        badMap(c);
    QORVerifierStackMaps* maps = (QORVerifierStackMaps*)calloc(1, QORsplitVerifyMapsSize(count, frameSize));
    // One word more than maxLocals, so a method without locals still gets a real allocation and
    // NULL can only mean a lack of memory.
    QORVerifierType* locals = (QORVerifierType*)calloc(maxLocals + 1, sizeof(QORVerifierType));
    if (maps == nullptr || locals == nullptr) {
        free(maps);
        free(locals);
        outOfMemory(c);
    }
    // From here a failure must not leak the record: keep it findable.
    maps->frameCount = (uint16_t)count;
    maps->frameSize = (uint16_t)frameSize;
    unsigned nLocals = 0;
    jmp_buf outer;
    // A nested exit is put in front of the creation's own one. A failure below lands here first,
    // frees both buffers, puts the outer exit back and jumps on to it. The variables used on that
    // path are not changed after setjmp, so their values are still defined.
    memcpy(outer, c->jump, sizeof(jmp_buf));
    if (setjmp(c->jump) != 0) {
        memcpy(c->jump, outer, sizeof(jmp_buf));
        free(maps);
        free(locals);
        c->in.end = realEnd;
        longjmp(c->jump, 1);
    }
    // A StackMapTable describes each frame as a change to the one before, and the first as a
    // change to the method's entry state. A StackMap gives complete frames and needs no start
    // state.
    if (table)
        nLocals = initialLocals(c, mb, name, sig, locals, maxLocals);
    // Each frame's pc is the previous pc plus delta plus 1, so starting at -1 puts the first frame
    // at its delta. Deltas 5 and 3 give pc 5 and then pc 9.
    int64_t pc = -1;
    for (unsigned f = 0; f < count; f++) {
        QORVerifierFrame* frame = QORsplitVerifyFrameAt(maps, f);
        // The number of locals may still change while the frame is read, so the stack words are
        // first put behind the largest possible locals area and moved down afterwards.
        QORVerifierType* stack = frame->types + maxLocals; // staged behind the locals area
        unsigned nStack = 0;
        if (table) {
            unsigned t = QORcrU1(&c->in);
            unsigned delta;
            // Types 0 to 63 carry the delta in the type byte itself: same locals, empty stack.
            if (t <= 63) {
                delta = t;
            } else if (t <= 127) {
                delta = t - 64;
                readItem(c, stack, &nStack, maxStack);
            } else if (t == 247) {
                delta = QORcrU2(&c->in);
                readItem(c, stack, &nStack, maxStack);
            } else if (t >= 248 && t <= 250) {
                delta = QORcrU2(&c->in);
                // Types 250, 249 and 248 remove one, two and three locals. These are counted in
                // variables, so a long or double at the end takes away both of its words.
                for (unsigned k = 0; k < 251 - t; k++) {
                    if (nLocals == 0)
                        badMap(c);
                    QORVerifierType last = locals[nLocals - 1];
                    nLocals -= (last == QOR_VTYPE_LONG2 || last == QOR_VTYPE_DOUBLE2) && nLocals >= 2 ? 2 : 1;
                }
            } else if (t == 251) {
                delta = QORcrU2(&c->in);
            } else if (t >= 252 && t <= 254) {
                delta = QORcrU2(&c->in);
                // Types 252 to 254 add one to three locals to those of the previous frame.
                for (unsigned k = 0; k < t - 251; k++)
                    readItem(c, locals, &nLocals, maxLocals);
            } else if (t == 255) {
                delta = QORcrU2(&c->in);
                // A full frame replaces the locals instead of changing them.
                nLocals = 0;
                unsigned nl = QORcrU2(&c->in);
                for (unsigned k = 0; k < nl; k++)
                    readItem(c, locals, &nLocals, maxLocals);
                unsigned ns = QORcrU2(&c->in);
                for (unsigned k = 0; k < ns; k++)
                    readItem(c, stack, &nStack, maxStack);
            } else {
                badMap(c);
            }
            pc += (int64_t)delta + 1;
        } else {
            // A StackMap frame gives its pc directly, with no delta to add.
            pc = QORcrU2(&c->in);
            nLocals = 0;
            unsigned nl = QORcrU2(&c->in);
            for (unsigned k = 0; k < nl; k++)
                readItem(c, locals, &nLocals, maxLocals);
            unsigned ns = QORcrU2(&c->in);
            for (unsigned k = 0; k < ns; k++)
                readItem(c, stack, &nStack, maxStack);
        }
        frame->pc = (uint32_t)pc;
        frame->localCount = (uint16_t)nLocals;
        frame->stackCount = (uint16_t)nStack;
        // The stack words go directly behind the locals.
        memmove(frame->types + nLocals, stack, nStack * sizeof(QORVerifierType));
        // The running locals are copied, not moved, because the next frame of a StackMapTable
        // starts from them.
        memcpy(frame->types, locals, nLocals * sizeof(QORVerifierType));
    }
    // Bytes left over mean that the frame count and the attribute length disagree.
    if (c->in.cursor != attrEnd)
        badMap(c);
    // The outer exit is restored before the record is handed over, so a failure from here on no
    // longer frees maps in this function.
    memcpy(c->jump, outer, sizeof(jmp_buf));
    free(locals);
    c->in.end = realEnd;
    if (!QORsplitVerifyRecordStackMaps(c->ee, c->cb, mb, maps))
        pendingExit(c);
}

// ---- Code ------------------------------------------------------------------------------------

static void parseCode(Creation* c, QORMethodBlock* mb, bool strict, const char* name, const char* sig) {
    unsigned maxStack, maxLocals;
    uint32_t codeLength;
    // Class files up to version 45.2 store these three values in narrower fields: one byte each
    // for stack and locals, two bytes for the code length.
    if (c->major == 45 && c->minor <= 2) {
        maxStack = QORcrU1(&c->in);
        maxLocals = QORcrU1(&c->in);
        codeLength = QORcrU2(&c->in);
    } else {
        maxStack = QORcrU2(&c->in);
        maxLocals = QORcrU2(&c->in);
        codeLength = QORcrU4(&c->in);
    }
    // The length is kept in 16 bits, so 65535 is the largest accepted. Zero is refused too, which
    // lets a non-zero length mark a filled record.
    if (codeLength == 0 || codeLength > 0xFFFF)
        failWith(c, QOR_EXC_ClassFormatError, "Illegal code length");
    QORJavaMethodInfo* mi;
    uint8_t* limit;
    if (c->inClinit) {
        mi = (QORJavaMethodInfo*)c->clinitBlock;
        limit = c->clinitBlock + sizeof(QORJavaMethodInfo) + c->sizes.clinitCodeBytes +
                c->sizes.clinitHandlerCount * sizeof(QORExceptionTableEntry);
        // The block was zeroed, so a non-zero code length means that a <clinit> body has already
        // been stored and this would be a second one.
        if (mi == nullptr || mi->codeLength != 0)
            failWith(c, QOR_EXC_ClassFormatError, "Inconsistent class initialiser code");
    } else {
        mi = (QORJavaMethodInfo*)c->codeCursor;
        limit = c->codeBlock + (c->sizes.codeCount - (c->sizes.clinitCodeBytes > 0 ? 1 : 0)) *
                                   (sizeof(QORJavaMethodInfo) + 3) +
                c->sizes.codeBytes + c->sizes.handlerCount * sizeof(QORExceptionTableEntry);
        if (mi == nullptr)
            failWith(c, QOR_EXC_ClassFormatError, "Inconsistent code count");
    }
    // The room is checked twice: here before the code is copied, and again with the handler count
    // before the exception table is written. The file's own numbers are not known to agree with
    // the sizes until then.
    if ((uint8_t*)mi + QORmethodInfoSize(codeLength, 0) > limit)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent code size");
    mb->codeOrNative = (QORWord)mi;
    mi->maxLocals = (uint16_t)maxLocals;
    mi->frameCapacity = maxLocals + maxStack + 8;
    if (strict)
        mi->codeFlags = (uint16_t)(mi->codeFlags | QOR_CODE_STRICT);
    mi->codeLength = (uint16_t)codeLength;
    QORcrNeed(&c->in, codeLength);
    memcpy(QORmethodInfoCode(mi), c->in.cursor, codeLength);
    c->in.cursor += codeLength;
    unsigned handlers = QORcrU2(&c->in);
    if ((uint8_t*)mi + QORmethodInfoSize(codeLength, handlers) > limit)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent exception table size");
    mi->exceptionTableLength = (uint16_t)handlers;
    QORExceptionTableEntry* et = QORmethodInfoExceptionTable(mi);
    for (unsigned i = 0; i < handlers; i++) {
        et[i].startPc = (uint16_t)QORcrU2(&c->in);
        et[i].endPc = (uint16_t)QORcrU2(&c->in);
        et[i].handlerPc = (uint16_t)QORcrU2(&c->in);
        et[i].catchType = (uint16_t)QORcrU2(&c->in);
    }
    unsigned attributes = QORcrU2(&c->in);
    for (unsigned a = 0; a < attributes; a++) {
        const char* an = utf8At(c, QORcrU2(&c->in));
        uint32_t length = QORcrU4(&c->in);
        // Both the VM-wide switch and this class's own setting must be on. A StackMapTable is read
        // only from version 50 upwards; in older files it is skipped like an unknown attribute.
        bool convert = QORglobals.splitVerify && c->convertStackMaps;
        if (convert && strcmp(an, "StackMapTable") == 0 && c->major >= 50)
            convertStackMaps(c, mb, maxLocals, maxStack, length, true, name, sig);
        else if (convert && strcmp(an, "StackMap") == 0)
            convertStackMaps(c, mb, maxLocals, maxStack, length, false, name, sig);
        else
            QORcrSkip(&c->in, length);
    }
    mb->invokeCost = (uint16_t)QORglobals.jit.climit;
    // The next record starts directly behind this one. A <clinit> body has its own block and so
    // leaves the shared cursor alone.
    if (!c->inClinit)
        c->codeCursor = (uint8_t*)mi + QORmethodInfoSize(codeLength, handlers);
}

// ---- Members ----------------------------------------------------------------------------------

// Run-time visibility of class-file access flags.
static unsigned visibility(unsigned flags) {
    // Only the three lowest bits count, so 0x0009 gives 1 and is public. Private and all mixed
    // settings, such as 0x0003, end up as private.
    switch (flags & 0x0007) {
    case 0x0000: return QOR_METHOD_VIS_PACKAGE;
    case 0x0001: return QOR_METHOD_VIS_PUBLIC;
    case 0x0004: return QOR_METHOD_VIS_PROTECTED;
    default: return QOR_METHOD_VIS_PRIVATE;
    }
}

static void setNeedsInit(Creation* c) {
    QORcsBecomeGCUnsafe(c->ee);
    c->cb->stateFlags = (uint8_t)(c->cb->stateFlags | QOR_CLASS_STATE_NEEDS_INIT);
    QORcsBecomeGCSafe(c->ee);
}

static void parseFields(Creation* c) {
    QORClassBlock* cb = c->cb;
    unsigned count = QORcrU2(&c->in);
    if (count != c->sizes.fieldCount)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent field count");
    cb->fieldCount = (uint16_t)count;
    if (count > 0) {
        cb->fields = (QORWord*)(c->mainBlock + c->fieldsOffset);
        QORclassInitFieldRuns(cb->fields, cb, count);
    }
    uint32_t instanceWords = 0;
    for (unsigned i = 0; i < count; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        unsigned flags = QORcrU2(&c->in);
        const char* name = utf8At(c, QORcrU2(&c->in));
        const char* sig = utf8At(c, QORcrU2(&c->in));
        // The run-time flags are one byte, so the file's synthetic and enum bits, which lie above
        // it, are translated to separate run-time bits below.
        unsigned access = (flags & 0xD8) | visibility(flags);
        if (flags & 0x1000)
            access |= QOR_FIELD_ACC_SYNTHETIC;
        if (flags & 0x4000)
            access |= QOR_FIELD_ACC_ENUM;
        fb->accessFlags = (uint8_t)access;
        int32_t id = QORtypeidNewFieldID(c->ee, name, sig);
        if (id == -1)
            pendingExit(c);
        fb->memberID = (uint32_t)id;
        bool isStatic = (access & QOR_FIELD_ACC_STATIC) != 0;
        if (isStatic) {
            // One static field is enough to give the class an initialisation step. The test avoids
            // switching the GC state again for each further one.
            if (!(cb->stateFlags & QOR_CLASS_STATE_NEEDS_INIT))
                setNeedsInit(c);
        } else {
            unsigned type = fb->memberID & 0xFFFF;
            // Fields of type 6 or 9 take two words and the rest one. Two such fields and one other
            // make 5 words. The limit is tested after each field, before the sum is narrowed to 16
            // bits below.
            instanceWords += type == 6 || type == 9 ? 2 : 1;
            if (instanceWords > 0x3FFD)
                failWith(c, QOR_EXC_InternalError, "Exceeding the 64KB object size limit");
        }
        unsigned attributes = QORcrU2(&c->in);
        for (unsigned a = 0; a < attributes; a++) {
            const char* an = utf8At(c, QORcrU2(&c->in));
            uint32_t length = QORcrU4(&c->in);
            // For a static field the offset holds, for now, the pool index of its constant. It
            // stays 0 when there is none, and 0 is not a valid pool index. On an instance field
            // the attribute is skipped.
            if (isStatic && strcmp(an, "ConstantValue") == 0 && length == 2)
                fb->offset = (uint16_t)QORcrU2(&c->in);
            else
                QORcrSkip(&c->in, length);
        }
    }
    // This counts only the fields the class declares itself; at this stage the superclass is known
    // just by its type id.
    cb->instanceSize = (uint16_t)instanceWords;
}

static void parseMethods(Creation* c) {
    QORClassBlock* cb = c->cb;
    unsigned count = QORcrU2(&c->in);
    if (count != c->sizes.methodCount)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent method count");
    cb->methodCount = (uint16_t)count;
    uint16_t* checked = cb->checkedExceptions;
    uint32_t listed = c->sizes.clinitExceptionCount + c->sizes.exceptionCount;
    uint32_t checkedWords = count + listed + (listed > 0 ? 1 : 0);
    if (count > 0) {
        cb->methods = (QORWord*)(c->mainBlock + c->methodsOffset);
        QORclassInitMethodRuns(cb->methods, cb, count);
        if (checked != nullptr)
            checked[0] = 0;
    }
    // Word 0 of the lists is a zero count shared by the methods that declare no exceptions, so the
    // first real list starts at 1.
    c->checkedNext = 1;
    bool isInterface = QORclassIsInterface(cb);
    for (unsigned i = 0; i < count; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned flags = QORcrU2(&c->in);
        const char* name = utf8At(c, QORcrU2(&c->in));
        const char* sig = utf8At(c, QORcrU2(&c->in));
        unsigned access = (flags & 0x05F8) | visibility(flags);
        // In the run-time word the bits from 0x0800 up belong to the invoker part, so the file's
        // synthetic and strict bits cannot be copied as they stand and are translated.
        if (flags & 0x1000)
            access |= QOR_METHOD_ACC_SYNTHETIC;
        if (flags & 0x0800)
            access |= QOR_METHOD_ACC_STRICT;
        mb->invokerAndAccess = (uint16_t)((mb->invokerAndAccess & 0xF800) | access);
        // An abstract interface method has no code, so the field carries the method's position in
        // the interface instead.
        if (isInterface && (access & QOR_METHOD_ACC_ABSTRACT))
            mb->codeOrNative = i;
        // Marks the method as having no method-table index.
        mb->methodTableIndex = 0xFFFF;
        mb->compiledEntry = QORcompiler.letInterpreterDoInvoke;
        int32_t id = QORtypeidNewMethodID(c->ee, name, sig);
        if (id == -1)
            pendingExit(c);
        mb->memberID = (uint32_t)id;
        if (mb->memberID == QORglobals.clinitMemberID) {
            // Whatever flags the file gives for <clinit>, only static is kept. With native and
            // abstract gone, its Code attribute is parsed below.
            mb->invokerAndAccess = (uint16_t)((mb->invokerAndAccess & 0xF800) | QOR_METHOD_ACC_STATIC);
            setNeedsInit(c);
            c->inClinit = true;
        }
        // Read again because the flags of <clinit> were replaced just above.
        access = QORmethodAccess(mb);
        // An instance method takes one more word for the receiver. Declared arguments of 255 words
        // therefore pass for a static method but make 256, and fail, for an instance method.
        uint32_t args = QORtypeidGetArgsSize(mb->memberID & 0xFFFF) + ((access & QOR_METHOD_ACC_STATIC) ? 0 : 1);
        if (args > 255)
            failWith(c, QOR_EXC_ClassFormatError, "Too many arguments in signature");
        mb->argsSize = (uint8_t)args;
        unsigned attributes = QORcrU2(&c->in);
        for (unsigned a = 0; a < attributes; a++) {
            const char* an = utf8At(c, QORcrU2(&c->in));
            uint32_t length = QORcrU4(&c->in);
            const uint8_t* attrEnd = c->in.cursor + length;
            // A Code attribute on a native or abstract method is not parsed but skipped by its
            // length.
            if (strcmp(an, "Code") == 0 && !(access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT))) {
                parseCode(c, mb, (access & QOR_METHOD_ACC_STRICT) != 0, name, sig);
                if (c->in.cursor != attrEnd)
                    failWith(c, QOR_EXC_ClassFormatError, "Inconsistent Code attribute length");
            } else if (strcmp(an, "Exceptions") == 0) {
                unsigned n = QORcrU2(&c->in);
                if (n == 0) {
                    mb->checkedExceptionsIndex = 0;
                } else {
                    // Room is needed for the count word and the n entries. A list of two starting
                    // at 1 fills words 1 to 3, and the next list starts at 4.
                    if (checked == nullptr || c->checkedNext + 1u + n > checkedWords)
                        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent Exceptions attributes");
                    mb->checkedExceptionsIndex = c->checkedNext;
                    checked[c->checkedNext++] = (uint16_t)n;
                    for (unsigned k = 0; k < n; k++)
                        checked[c->checkedNext++] = (uint16_t)QORcrU2(&c->in);
                }
                if (c->in.cursor != attrEnd)
                    failWith(c, QOR_EXC_ClassFormatError, "Inconsistent Exceptions attribute length");
            } else {
                QORcrSkip(&c->in, length);
            }
        }
        // Cleared for each method, so the code of the next one goes to the shared block again.
        c->inClinit = false;
    }
}

static void parseClassAttributes(Creation* c) {
    QORClassBlock* cb = c->cb;
    unsigned attributes = QORcrU2(&c->in);
    for (unsigned a = 0; a < attributes; a++) {
        const char* an = utf8At(c, QORcrU2(&c->in));
        uint32_t length = QORcrU4(&c->in);
        // Only the first InnerClasses attribute is stored. Any later one is skipped because the
        // table is already set.
        if (strcmp(an, "InnerClasses") == 0 && c->sizes.innerClassCount > 0 && cb->innerClasses == nullptr) {
            unsigned n = QORcrU2(&c->in);
            if (n != c->sizes.innerClassCount)
                failWith(c, QOR_EXC_ClassFormatError, "Inconsistent InnerClasses attribute");
            QORInnerClassTable* t = (QORInnerClassTable*)(c->mainBlock + c->innerOffset);
            t->count = n;
            for (unsigned k = 0; k < n; k++) {
                t->entries[k].innerIndex = (uint16_t)QORcrU2(&c->in);
                t->entries[k].outerIndex = (uint16_t)QORcrU2(&c->in);
                (void)QORcrU2(&c->in);
                unsigned flags = QORcrU2(&c->in);
                // An interface is also marked abstract, as build does for the class itself: 0x0209
                // becomes 0x0609.
                t->entries[k].accessFlags = (uint16_t)((flags & 0x763F) | ((flags & 0x0200) ? 0x0400 : 0));
            }
            cb->innerClasses = t;
        } else {
            QORcrSkip(&c->in, length);
        }
    }
}

// ---- Class objects and registration ---------------------------------------------------------

QORObjectCell* QORclassCreateClassObject(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader) {
    // The root cell is obtained before the object, so a new object can be stored in a root at
    // once, within the same GC-unsafe stretch. The caller owns the returned cell and frees it.
    QORObjectCell* cell = QORglobalRootAlloc(ee);
    if (cell == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORgcNewClassInstance(ee, cb);
    if (obj != nullptr) {
        cell->ref = (QORWord)obj;
        QORobjectSetRefField(obj, QOR_FIELD_java_lang_Class_loader, loader != nullptr ? loader->ref : 0);
    }
    QORcsBecomeGCSafe(ee);
    if (obj == nullptr) {
        QORglobalRootFree(ee, cell);
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    return cell;
}

int QORclassRegisterNew(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* classCell) {
    // The class arrives with the cell its caller passed for the loader, which is replaced below by
    // the loader's root cell. Other code compares loaders by this pointer, so a registered class
    // has to hold the root cell.
    QORObjectCell* key = cb->loaderCell != nullptr ? QORloaderGetRootCell(ee, cb->loaderCell) : nullptr;
    if (cb->loaderCell != nullptr && key == nullptr) {
        QORthrowInternalError(ee, "class loader without its loader root: %C", cb);
        return 0;
    }
    // Everything that can fail for lack of memory is obtained first. The class is then entered in
    // one GC-unsafe stretch. Until its slot is filled it reads as zero, which the table walk
    // passes over.
    QORObjectCell* root = QORclassGlobalRootAlloc(ee);
    QORWord* slot = root != nullptr ? QORclassTableAdd(ee) : nullptr;
    if (slot == nullptr) {
        if (root != nullptr)
            QORclassGlobalRootFree(ee, root);
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    QORcsBecomeGCUnsafe(ee);
    *slot = (QORWord)cb;
    cb->classObjectCell = root;
    root->ref = classCell->ref;
    QORglobals.gcWords.classAddedSinceGC = 1; // a collection may find classes to unload
    cb->loaderCell = key;
    QORcsBecomeGCSafe(ee);
    return QORexceptionIsPending(ee) ? 0 : 1;
}

// ---- Creation ---------------------------------------------------------------------------------

// A malloc'd modified-UTF-8 copy of the String object's characters, or NULL.
// Caller GC-unsafe.
static char* stringToUTF8(QORObjectHeader* str) {
    QORArrayObject* value = (QORArrayObject*)QORobjectRefField(str, QOR_FIELD_java_lang_String_value);
    if (value == nullptr)
        return nullptr;
    int32_t offset = QORobjectIntField(str, QOR_FIELD_java_lang_String_offset);
    int32_t count = QORobjectIntField(str, QOR_FIELD_java_lang_String_count);
    const uint16_t* chars = (const uint16_t*)(value + 1) + offset;
    // A character needs at most three bytes, so this is enough for any text, with one byte for the
    // terminator.
    char* out = (char*)malloc((size_t)count * 3 + 1);
    if (out == nullptr)
        return nullptr;
    size_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        uint16_t ch = chars[i];
        // Zero is left out of the one-byte form and becomes C0 80, so the result has no zero byte
        // inside. Character 0x00E9 becomes C3 A9, and each half of a surrogate pair is written
        // separately as three bytes.
        if (ch != 0 && ch < 0x80) {
            out[n++] = (char)ch;
        } else if (ch < 0x800) {
            out[n++] = (char)(0xC0 | (ch >> 6));
            out[n++] = (char)(0x80 | (ch & 0x3F));
        } else {
            out[n++] = (char)(0xE0 | (ch >> 12));
            out[n++] = (char)(0x80 | ((ch >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (ch & 0x3F));
        }
    }
    out[n] = '\0';
    return out;
}

// The failure path: everything of the creation freed, one exception raised.
static void abandon(Creation* c, const char* displayName) {
    QORExecutionEnv* ee = c->ee;
    if (c->classCell != nullptr) {
        QORglobalRootFree(ee, c->classCell);
        c->classCell = nullptr;
    }
    // The ids must be released before mainBlock is freed, because the constant pool that lists
    // them lies in it.
    if (c->cb != nullptr)
        QORclassReleaseConstantPoolIDs(ee, c->cb);
    // NULL here means that the table was not allocated yet or that build has already freed it. The
    // texts go first, since the tags that identify them are part of the table.
    if (c->utf8 != nullptr) {
        uint8_t* tags = utf8Tags(c);
        for (unsigned i = 1; i < c->utf8Count; i++)
            if (tags[i] == QOR_CF_UTF8)
                free((void*)c->utf8[i]);
        free(c->utf8);
    }
    free(c->interfaceRecord);
    free(c->mainBlock);
    free(c->codeBlock);
    free(c->clinitBlock);
    char* text = nullptr;
    // The message is copied out as plain text before the exception is cleared, because the new
    // exception replaces it under the same class with the class name added.
    if (QORexceptionIsPending(ee)) {
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* exc = QORexceptionPendingObject(ee);
        QORObjectHeader* message =
            exc != nullptr ? (QORObjectHeader*)QORobjectRefField(exc, QOR_FIELD_java_lang_Throwable_detailMessage) : nullptr;
        if (message != nullptr)
            text = stringToUTF8(message);
        QORcsBecomeGCSafe(ee);
        QORexceptionClear(ee);
    }
    // The message of a pending exception takes precedence over the fixed text. A file that ends
    // early reads: Truncated class file loading class "a/B".
    const char* detail = text != nullptr ? text : c->failText;
    QORClassBlock* kind = c->failClass != nullptr ? c->failClass : QORexceptionClass(QOR_EXC_InternalError);
    if (detail != nullptr)
        QORsignalError(ee, kind, "%s loading class \"%s\"", detail, displayName);
    else
        QORsignalError(ee, kind, "loading class \"%s\"", displayName);
    free(text);
}

// Steps 2 to 12 of creation; every failure leaves through the context's jump.
static QORObjectCell* build(Creation* c, QORObjectCell* loader, const char* location) {
    QORExecutionEnv* ee = c->ee;
    allocate(c);
    QORClassBlock* cb = c->cb;
    c->classCell = QORclassCreateClassObject(ee, cb, loader);
    if (c->classCell == nullptr)
        pendingExit(c);
    // This is still the caller's cell; QORclassRegisterNew replaces it with the loader's root
    // cell.
    cb->loaderCell = loader;
    uint32_t listed = c->sizes.clinitExceptionCount + c->sizes.exceptionCount;
    // This and the access flags below have to be set before parseMethods runs, which reads both.
    cb->checkedExceptions = listed > 0 ? (uint16_t*)(c->mainBlock + c->checkedOffset) : nullptr;
    cb->statics = (QORWord*)(c->mainBlock + c->staticsOffset);
    cb->staticRefCount = (uint16_t)c->sizes.staticRefCount;
    cb->initWord = QOR_INIT_NOT_INITIALIZED;
    QORcrSkip(&c->in, 4); // magic, checked
    c->minor = (uint16_t)QORcrU2(&c->in);
    c->major = (uint16_t)QORcrU2(&c->in);
    cb->minorVersion = c->minor;
    cb->majorVersion = c->major;
    parseConstantPool(c);
    unsigned flags = QORcrU2(&c->in);
    cb->accessFlags = (uint16_t)(flags & QOR_CLASS_ACC_FILE_MASK);
    if (flags & QOR_CLASS_ACC_INTERFACE)
        cb->accessFlags = (uint16_t)(cb->accessFlags | QOR_CLASS_ACC_ABSTRACT);
    QORWord thisID = poolEntry(c, QORcrU2(&c->in), QOR_CP_CLASS);
    // The class takes its own clone of the id, separate from the one its constant pool holds.
    cb->classTypeID = (uint32_t)QORtypeidCloneClassID(ee, (QORClassTypeID)thisID);
    // A caller that gave no name gets the one from the file, for messages and for the package. If
    // the conversion fails the name stays NULL, which the later uses test for.
    if (c->name == nullptr &&
        QORtypeidClassNameToCString((QORClassTypeID)thisID, c->nameBuffer, sizeof c->nameBuffer))
        c->name = c->nameBuffer;
    unsigned superIndex = QORcrU2(&c->in);
    // An index of 0 means no superclass. Otherwise the field now holds the type id of the
    // superclass, not a class pointer.
    if (superIndex != 0)
        cb->superClass = poolEntry(c, superIndex, QOR_CP_CLASS);
    unsigned interfaces = QORcrU2(&c->in);
    if (interfaces != c->sizes.interfaceCount)
        failWith(c, QOR_EXC_ClassFormatError, "Inconsistent interface count");
    if (interfaces > 0) {
        QORInterfaceTable* it = c->interfaceRecord;
        // Both counts are the same at this stage because only the directly named interfaces are
        // entered, each as a type id.
        it->count = (uint16_t)interfaces;
        it->directCount = (uint16_t)interfaces;
        for (unsigned i = 0; i < interfaces; i++)
            it->entries[i].interfaceClass = poolEntry(c, QORcrU2(&c->in), QOR_CP_CLASS);
        cb->interfaceTable = it;
    }
    parseFields(c);
    parseMethods(c);
    parseClassAttributes(c);
    // From here the records belong to the class.
    for (unsigned i = 1; i < c->utf8Count; i++)
        if (utf8Tags(c)[i] == QOR_CF_UTF8)
            free((void*)c->utf8[i]);
    free(c->utf8);
    // Registration can still fail after this, and abandon would then free the table a second time
    // if the pointer were kept.
    c->utf8 = nullptr;
    // The package is recorded only when a location was given, and an entry that already exists is
    // left as it is.
    if (location != nullptr && c->name != nullptr && QORpackagesLookup(c->name) == nullptr &&
        !QORpackagesAdd(c->name, location))
        outOfMemory(c);
    if (!QORclassRegisterNew(ee, cb, c->classCell))
        pendingExit(c); // the class table never saw it: the failure path frees everything
    return c->classCell;
}

QORObjectCell* QORclassCreateFromClassFile(QORExecutionEnv* ee, const uint8_t* bytes, size_t length,
                                           QORObjectCell* loader, const char* name, const char* location) {
    Creation ctx;
    memset(&ctx, 0, sizeof ctx);
    Creation* c = &ctx;
    c->ee = ee;
    c->name = name;
    int atLink = QORclassLoaderNeedsVerification(ee, loader, 1);
    int atLoad = QORclassLoaderNeedsVerification(ee, loader, 0);
    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
    msg[0] = '\0';
    // Besides checking the bytes, this fills in the sizes that allocate works from, so creation
    // must not start unless it succeeds.
    int checked = QORclassFileCheck(name, bytes, length, &c->sizes, msg, (int)sizeof msg, !atLink, !atLoad);
    const char* display = name != nullptr ? name : "";
    // Nothing has been allocated yet, so these failures raise their exception directly and do not
    // go through abandon.
    switch (checked) {
    case QOR_CLASSFILE_OK:
        break;
    case QOR_CLASSFILE_OUT_OF_MEMORY:
        QORthrowOutOfMemoryError(ee, "loading class \"%s\"", display);
        return nullptr;
    case QOR_CLASSFILE_FORMAT_ERROR:
        QORthrowClassFormatError(ee, "%s", msg);
        return nullptr;
    case QOR_CLASSFILE_UNSUPPORTED_VERSION:
        QORthrowUnsupportedClassVersionError(ee, "%s", msg);
        return nullptr;
    case QOR_CLASSFILE_WRONG_NAME:
        QORthrowNoClassDefFoundError(ee, "%s", msg);
        return nullptr;
    default:
        QORthrowInternalError(ee, "class file check failed (%d) loading class \"%s\"", checked, display);
        return nullptr;
    }
    c->convertStackMaps = atLink != 0;
    QORcrInit(&c->in, bytes, bytes + length, truncated, c);
    c->display = display;
    // Returns 0 when the exit is set up, and non-zero when a failure during build jumps back here.
    // It must come before build, whose helpers jump to it.
    if (setjmp(c->jump) != 0) {
        abandon(c, c->name != nullptr ? c->name : c->display);
        return nullptr;
    }
    return build(c, loader, location);
}

// ---- Definition ---------------------------------------------------------------------------------

namespace {
struct InProgress {
    uint32_t id;
    // The loader's root cell, compared by address.
    QORObjectCell* key;
    bool found;
};
} // namespace

static void findInProgress(QORExecutionEnv*, QORClassBlock* cb, void* data) {
    InProgress* p = (InProgress*)data;
    // Matches a class with the same name id and loader whose superclasses are not linked yet.
    // Arrays are left out, and so are erroneous classes: their linked bit may be clear for good,
    // and they would otherwise look as if they were still being defined.
    if ((cb->classTypeID & 0xFFFF) == p->id && cb->loaderCell == p->key && !QORclassIsArray(cb) &&
        !(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) && !(*QORclassInitWordPtr(cb) & QOR_INIT_ERRONEOUS))
        p->found = true;
}

// Whether the loader is defining a class of that name whose superclasses
// are still being loaded: defining it again would recurse for ever (a class
// that is its own superclass through others).
static bool definitionInProgress(QORExecutionEnv* ee, const char* name, QORObjectCell* loader) {
    if (name == nullptr)
        return false;
    // If the name has no type id yet, no class in the table can carry it.
    int32_t id = QORtypeidLookupClassID(ee, name, strlen(name));
    if (id == -1)
        return false;
    // Registered classes hold the loader's root cell, so the caller's cell is translated first.
    // Comparing it directly could miss them.
    InProgress p = {(uint32_t)id & 0xFFFF, QORloaderGetRootCell(ee, loader), false};
    // QORclassTableIterate takes no lock itself, so it is held here while other threads may be
    // adding or removing classes.
    QORsysMutexLock(ee, &QORglobals.classTableLock);
    QORclassTableIterate(ee, findInProgress, &p);
    QORsysMutexUnlock(ee, &QORglobals.classTableLock);
    return p.found;
}

QORObjectCell* QORclassDefineClass(QORExecutionEnv* ee, const char* name, QORObjectCell* loader, const uint8_t* bytes,
                                   size_t length, QORObjectCell* domain) {
    if (definitionInProgress(ee, name, loader)) {
        QORthrowClassCircularityError(ee, "%s", name);
        return nullptr;
    }
    QORObjectCell* domainRoot = nullptr;
    if (domain != nullptr) {
        // The domain's root is reserved before the class is created. Attaching it afterwards is
        // then a plain store that cannot fail and leave a registered class behind without its
        // domain.
        domainRoot = QORprotectionDomainGlobalRootAlloc(ee);
        if (domainRoot == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            return nullptr;
        }
    }
    QORObjectCell* classCell = QORclassCreateFromClassFile(ee, bytes, length, loader, name, nullptr);
    if (classCell == nullptr) {
        if (domainRoot != nullptr)
            QORprotectionDomainGlobalRootFree(ee, domainRoot);
        return nullptr;
    }
    QORClassBlock* cb = QORclassBlockOfJClass(ee, classCell);
    QORcsBecomeGCUnsafe(ee);
    if (domainRoot != nullptr) {
        // The reference is copied into the class's own root, so the class does not depend on the
        // caller's cell.
        domainRoot->ref = domain->ref;
        cb->protectionDomainCell = domainRoot;
    }
    QORcsBecomeGCSafe(ee);
    // The loader keeps its classes reachable (ClassLoader.addClass), so that
    // they live as long as it does.
    if (loader != nullptr && !QORclassTellLoader(ee, cb, loader)) {
        // Only the temporary cell is given back. The class is already in the class table and stays
        // there, marked erroneous by QORclassTellLoader.
        QORglobalRootFree(ee, classCell);
        return nullptr;
    }
    // The caller receives the temporary root cell and has to free it; the class keeps a separate
    // root of its own.
    return classCell;
}
