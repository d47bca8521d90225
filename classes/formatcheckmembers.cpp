// formatcheckmembers.cpp: the format checker's fields, methods, Code with its
// tables and stack maps, and InnerClasses (see formatcheck.h).
#include "classes/formatcheck.h"
#include "classes/formatcheck-internal.h"

#include <cstdlib>
#include <cstring>

// ---- Fields ---------------------------------------------------------------------------

void QORclassFileCheckConstantValue(QORClassFileCheckState* st, unsigned sigIndex, unsigned valueIndex) {
    // Index 0 and indexes past the pool are rejected before the tag is read, because valueIndex
    // comes straight from the attribute.
    if (valueIndex == 0 || valueIndex >= fcCount(st)) QORclassFileError(st, "Bad initial value");
    unsigned tag = st->tags[valueIndex];
    const char* sig = fcUtfBytes(st, sigIndex);
    // An empty signature gives '\0', which no case matches, so it ends in the default error
    // instead of reading sig[0].
    char first = fcUtfLength(st, sigIndex) > 0 ? sig[0] : '\0';
    unsigned want;
    switch (first) {
    // boolean, byte, char, short and int constants share the integer tag; the value's range is not
    // compared with the narrower type.
    case 'B': case 'C': case 'I': case 'S': case 'Z': want = QOR_CF_INTEGER; break;
    case 'D': want = QOR_CF_DOUBLE; break;
    case 'F': want = QOR_CF_FLOAT; break;
    case 'J': want = QOR_CF_LONG; break;
    case 'L':
        // Among reference types, String alone can carry a constant. The tag is tested here because
        // this case returns before the common comparison with want.
        if (!fcUtfEquals(st, sigIndex, "Ljava/lang/String;") || tag != QOR_CF_STRING)
            QORclassFileError(st, "Bad string initial value");
        return;
    default:
        QORclassFileError(st, "Unable to set initial value");
    }
    if (tag != want) QORclassFileError(st, "Bad index into constant pool");
}

// Records pointers and lengths as the pool helpers give them, without copying the text, so the
// entries depend on those bytes staying in place until the duplicate check has run.
static void fillMember(QORClassFileCheckState* st, QORClassFileMember* m, unsigned name, unsigned sig) {
    m->nameLength = fcUtfLength(st, name);
    m->name = (const uint8_t*)fcUtfBytes(st, name);
    m->sigLength = fcUtfLength(st, sig);
    m->sig = (const uint8_t*)fcUtfBytes(st, sig);
}

// Walks the fields table in file order and leaves the reader just behind it. Along the way it adds
// to the static storage counts in st->sizes and collects one name and signature pair per field for
// the duplicate check at the end.
void QORclassFileCheckFields(QORClassFileCheckState* st, bool isInterface) {
    unsigned n = QORcrU2(&st->in);
    st->sizes->fieldCount = n;
    QORClassFileMember local[QOR_CLASSFILE_LOCAL_ENTRIES];
    QORClassFileMember* list = QORclassFileMemberList(st, local, n);
    for (unsigned i = 0; i < n; i++) {
        // Bits outside the mask are dropped silently, so an unknown flag causes no error. What
        // stays is visibility, static, final, volatile, transient, synthetic and enum.
        unsigned flags = QORcrU2(&st->in) & 0x50DFu;
        unsigned name = QORclassFileReadUtf8Index(st);
        unsigned sig = QORclassFileReadUtf8Index(st);
        if (!st->skipChecks) {
            bool ok;
            if (!isInterface) {
                unsigned vis = flags & 0x7;
                // vis & (vis - 1) clears the lowest set bit, so zero means at most one visibility
                // flag: 2 gives 2 & 1 = 0 and passes, 3 (public and private) gives 3 & 2 = 2 and
                // fails. The second test refuses final together with volatile.
                ok = (vis & (vis - 1)) == 0 && (flags & 0x50) != 0x50;
            } else {
                // An interface field must be public, static and final (0x19); synthetic (0x1000)
                // is the one extra flag accepted.
                ok = (flags & 0x19) == 0x19 && (flags & ~0x1019u) == 0;
            }
            if (!ok) QORclassFileError(st, "Illegal field modifiers: 0x%X", (int)flags);
        }
        QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_FIELD);
        const char* sigText = fcUtfBytes(st, sig);
        size_t sigLength = fcUtfLength(st, sig);
        // The scan returns the end of the first type or null. Comparing with the end of the text
        // catches both a malformed type and trailing characters: "II" stops after one byte of two.
        // This test does not depend on skipChecks.
        if (QORclassFileScanFieldType(sigText, false, sigLength) != sigText + sigLength) {
            char a[100], b[100];
            QORclassFileQuote(a, fcUtfBytes(st, name), fcUtfLength(st, name));
            QORclassFileQuote(b, sigText, sigLength);
            QORclassFileError(st, "Field \"%s\" has illegal signature \"%s\"", a, b);
        }
        bool isStatic = (flags & 0x0008) != 0;
        unsigned attributes = QORcrU2(&st->in);
        bool constantValue = false;
        for (unsigned k = 0; k < attributes; k++) {
            unsigned attr = QORclassFileReadUtf8Index(st);
            uint32_t length = QORcrU4(&st->in);
            // On an instance field the attribute falls to the other branch and is skipped by its
            // length, so its value is not examined.
            if (isStatic && fcUtfEquals(st, attr, "ConstantValue")) {
                // The length must be 2 before the value is read, since exactly two bytes are
                // consumed below and the next attribute has to start right after them.
                if (length != 2) QORclassFileError(st, "Wrong size for VALUE attribute");
                if (constantValue) QORclassFileError(st, "Multiple ConstantValue attributes");
                constantValue = true;
                unsigned value = QORcrU2(&st->in);
                QORclassFileCheckConstantValue(st, sig, value);
            } else {
                QORcrSkip(&st->in, length);
            }
        }
        if (isStatic) {
            char first = sigLength > 0 ? sigText[0] : '\0';
            // long and double take two words, other types one. Reference statics count here as
            // well as in staticRefCount, so the primitive words are the difference of the two.
            st->sizes->staticWords += (first == 'D' || first == 'J') ? 2 : 1;
            if (first == 'L' || first == '[') st->sizes->staticRefCount++;
        }
        fillMember(st, &list[i], name, sig);
    }
    // Has to wait until the loop has filled all n entries, and has to come before the list is
    // released.
    QORclassFileCheckDuplicates(st, list, n, "Repetitive field name/signature");
    QORclassFileReleaseMemberList(st);
}

// ---- Methods ---------------------------------------------------------------------------

static void checkExceptions(QORClassFileCheckState* st) {
    // The entries are read by count, and the declared length is compared afterwards. Three
    // exceptions need 2 + 2 * 3 = 8 bytes.
    uint32_t length = QORcrU4(&st->in);
    unsigned n = QORcrU2(&st->in);
    // Totals for the class initializer are kept apart from those of the other methods. The caller
    // must therefore set inClinit before it reads the attributes.
    if (st->inClinit) st->sizes->clinitExceptionCount += n;
    else st->sizes->exceptionCount += n;
    for (unsigned i = 0; i < n; i++) {
        unsigned index = QORcrU2(&st->in);
        QORclassFileCheckIndexKind(st, index, QOR_CF_CLASS, "Exception name", false);
    }
    if ((uint64_t)length != 2 + 2 * (uint64_t)n) QORclassFileError(st, "Exceptions attribute has wrong length");
}

// Checks each method's flags, name and descriptor first, because the Code check needs the argument
// words that come from them. The attributes follow, and duplicates are looked for once the whole
// table has been read.
void QORclassFileCheckMethods(QORClassFileCheckState* st, bool isInterface) {
    unsigned n = QORcrU2(&st->in);
    st->sizes->methodCount = n;
    QORClassFileMember local[QOR_CLASSFILE_LOCAL_ENTRIES];
    QORClassFileMember* list = QORclassFileMemberList(st, local, n);
    for (unsigned i = 0; i < n; i++) {
        unsigned flags = QORcrU2(&st->in);
        unsigned name = QORclassFileReadUtf8Index(st);
        unsigned sig = QORclassFileReadUtf8Index(st);
        const char* nameText = fcUtfBytes(st, name);
        size_t nameLength = fcUtfLength(st, name);
        // Both name and descriptor must match. A "<clinit>" with another descriptor takes the
        // ordinary path and does not set inClinit.
        if (fcUtfEquals(st, name, "<clinit>") && fcUtfEquals(st, sig, "()V")) {
            st->inClinit = 1;
            // The flags in the file are replaced by static alone. This skips the modifier check,
            // gives the initializer no receiver word and makes a Code attribute mandatory below.
            flags = 0x0008;
        } else {
            // Keeps the low 13 bits except 0x0200, so that bit and the higher ones are ignored
            // rather than reported.
            flags &= 0x1FFFu & ~0x0200u;
            if (!st->skipChecks) {
                unsigned vis = flags & 0x7;
                bool ok = (vis & (vis - 1)) == 0;
                // An abstract method (0x0400) may not also be private, static, final,
                // synchronized, native or strict, whose bits add up to 0x093A.
                if ((flags & 0x0400) && (flags & 0x093A)) ok = false;
                if (isInterface) {
                    // Interface methods must be both public and abstract here, so with checks on,
                    // one that has a body is refused.
                    if ((flags & 0x0401) != 0x0401) ok = false;
                } else if (fcUtfEquals(st, name, "<init>")) {
                    // A constructor may have a visibility flag, varargs, strict and synthetic.
                    // Static, final, synchronized, bridge, native and abstract are refused.
                    if (flags & ~(0x0001u | 0x0002u | 0x0004u | 0x0080u | 0x0800u | 0x1000u)) ok = false;
                }
                if (!ok) QORclassFileError(st, "Illegal method modifiers: 0x%X", (int)flags);
            }
        }
        QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_METHOD);
        // The descriptor and its words are checked in every mode: the frame
        // of every call is sized from max_locals, which must hold them.
        unsigned argWords = (flags & 0x0008) ? 0 : 1;
        unsigned words;
        // The name goes along because a method whose name starts with '<' must return void:
        // "<init>" with "()I" fails.
        if (!QORclassFileScanMethodDescriptor(fcUtfBytes(st, sig), fcUtfLength(st, sig), nameText, nameLength,
                                              &words)) {
            char a[100], b[100];
            QORclassFileQuote(a, nameText, nameLength);
            QORclassFileQuote(b, fcUtfBytes(st, sig), fcUtfLength(st, sig));
            QORclassFileError(st, "Method \"%s\" has illegal signature \"%s\"", a, b);
        }
        // For an instance method with "(JI)V" this is 1 for the receiver, 2 for the long and 1 for
        // the int, 4 in all. The limit of 255 includes the receiver.
        argWords += words;
        if (argWords > 255) QORclassFileError(st, "Too many arguments in signature");
        fillMember(st, &list[i], name, sig);

        unsigned attributes = QORcrU2(&st->in);
        bool code = false, exceptions = false;
        for (unsigned k = 0; k < attributes; k++) {
            unsigned attr = QORclassFileReadUtf8Index(st);
            if (fcUtfEquals(st, attr, "Code")) {
                st->sizes->codeCount++;
                // 0x0500 is native (0x0100) plus abstract (0x0400). The test after the loop is the
                // counterpart: without either flag, Code must be present.
                if (flags & 0x0500) QORclassFileError(st, "Code attribute in native or abstract methods");
                if (code) QORclassFileError(st, "Multiple Code attributes");
                code = true;
                QORclassFileCheckCode(st, name, argWords);
            } else if (fcUtfEquals(st, attr, "Exceptions")) {
                if (exceptions) QORclassFileError(st, "Multiple Exceptions attributes");
                exceptions = true;
                checkExceptions(st);
            } else {
                // Unknown attributes are passed over by their length, which keeps the reader
                // aligned with the next attribute name.
                QORcrSkip(&st->in, QORcrU4(&st->in));
            }
        }
        if (!code && !(flags & 0x0500)) QORclassFileError(st, "Non-native non-abstract method missing code");
        // Reset for each method; otherwise the methods after the initializer would be added to the
        // clinit totals.
        st->inClinit = 0;
    }
    QORclassFileCheckDuplicates(st, list, n, "Repetitive method name/signature");
    QORclassFileReleaseMemberList(st);
}

// ---- Code ------------------------------------------------------------------------------------

static void checkLineNumbers(QORClassFileCheckState* st, uint32_t codeLength) {
    uint32_t length = QORcrU4(&st->in);
    unsigned n = QORcrU2(&st->in);
    if (st->inClinit) st->sizes->clinitLineNumberCount += n;
    else st->sizes->lineNumberCount += n;
    for (unsigned i = 0; i < n; i++) {
        unsigned pc = QORcrU2(&st->in);
        (void)QORcrU2(&st->in);
        // An entry must point into the code, so with 10 bytes of code the last accepted pc is 9.
        if (pc >= codeLength) QORclassFileError(st, "Invalid pc in line number table");
    }
    // Each entry has two 16-bit values, so two entries need 2 + 4 * 2 = 10 bytes.
    if ((uint64_t)length != 2 + 4 * (uint64_t)n) QORclassFileError(st, "Line number table has wrong length");
}

void QORclassFileCheckCode(QORClassFileCheckState* st, unsigned nameIndex, unsigned argWords) {
    (void)nameIndex;
    uint32_t length = QORcrU4(&st->in);
    // What must remain unread once this attribute is consumed. The difference is signed, so a
    // length larger than the rest of the file gives a negative number instead of wrapping.
    int64_t leftAfter = fcLeft(st) - (int64_t)length;
    unsigned maxStack, maxLocals;
    uint32_t codeLength;
    // Class files up to version 45.2 use a shorter header: one byte each for stack and locals and
    // two for the code length, 4 bytes instead of 8.
    if (st->major == 45 && st->minor <= 2) {
        maxStack = QORcrU1(&st->in);
        maxLocals = QORcrU1(&st->in);
        codeLength = QORcrU2(&st->in);
    } else {
        maxStack = QORcrU2(&st->in);
        maxLocals = QORcrU2(&st->in);
        codeLength = QORcrU4(&st->in);
    }
    if (codeLength == 0) QORclassFileError(st, "Method with zero code length");
    if (codeLength >= 65536) QORclassFileError(st, "Code of a method longer than 65535 bytes");
    // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. The totals thus count each
    // method's code in whole 32-bit words.
    uint32_t rounded = (codeLength + 3) & ~3u;
    if (st->inClinit) st->sizes->clinitCodeBytes += rounded;
    else st->sizes->codeBytes += rounded;
    // Arguments arrive in the first locals. A static method taking two longs needs max_locals of
    // at least 4.
    if (maxLocals < argWords) QORclassFileError(st, "Arguments can't fit into locals");
    // The instructions are stepped over here; this function checks the tables around them.
    QORcrSkip(&st->in, codeLength);

    unsigned handlers = QORcrU2(&st->in);
    if (st->inClinit) st->sizes->clinitHandlerCount += handlers;
    else st->sizes->handlerCount += handlers;
    for (unsigned i = 0; i < handlers; i++) {
        // Separate declarators are evaluated from left to right, so the four reads follow the file
        // order. As arguments of one call their order would be unspecified.
        unsigned startPc = QORcrU2(&st->in), endPc = QORcrU2(&st->in), handlerPc = QORcrU2(&st->in), catchType = QORcrU2(&st->in);
        // endPc is exclusive and may equal codeLength, while startPc and handlerPc must lie on a
        // byte of the code. Empty ranges are refused as well.
        if (endPc > codeLength || startPc >= codeLength || startPc >= endPc || handlerPc >= codeLength)
            QORclassFileError(st, "Invalid start_pc/length in exception table");
        // Catch type 0 means the handler takes every exception, so there is no pool entry to look
        // up.
        if (catchType != 0)
            QORclassFileCheckIndexKind(st, catchType, QOR_CF_CLASS, "Caught type in exception table", true);
    }

    unsigned attributes = QORcrU2(&st->in);
    bool stackMapTable = false;
    for (unsigned k = 0; k < attributes; k++) {
        unsigned attr = QORclassFileReadUtf8Index(st);
        if (fcUtfEquals(st, attr, "LineNumberTable")) {
            checkLineNumbers(st, codeLength);
        } else if (fcUtfEquals(st, attr, "LocalVariableTable")) {
            QORclassFileCheckLocalVariables(st, codeLength);
        } else if (st->major > 49 && fcUtfEquals(st, attr, "StackMapTable")) {
            // This attribute is recognised from major version 50 on; in older files it is skipped
            // like an unknown one, duplicates included.
            if (stackMapTable) QORclassFileError(st, "Multiple StackMapTable attributes");
            stackMapTable = true;
            QORclassFileCheckStackMapTable(st, codeLength, maxLocals, maxStack);
        } else if (fcUtfEquals(st, attr, "StackMap")) {
            QORclassFileCheckStackMap(st, codeLength, maxLocals, maxStack);
        } else {
            QORcrSkip(&st->in, QORcrU4(&st->in));
        }
    }
    // The nested tables were read by their own counts and lengths, so this is where a Code length
    // that disagrees with their sum shows up.
    if (fcLeft(st) != leftAfter) QORclassFileError(st, "Code segment has wrong length");
}

void QORclassFileCheckLocalVariables(QORClassFileCheckState* st, uint32_t codeLength) {
    uint32_t length = QORcrU4(&st->in);
    unsigned n = QORcrU2(&st->in);
    if (st->inClinit) st->sizes->clinitLocalVarCount += n;
    else st->sizes->localVarCount += n;
    for (unsigned i = 0; i < n; i++) {
        unsigned startPc = QORcrU2(&st->in), span = QORcrU2(&st->in), name = QORcrU2(&st->in), sig = QORcrU2(&st->in);
        (void)QORcrU2(&st->in);
        // The range may end exactly at the end of the code: with 10 bytes, start 4 and span 6 pass
        // and span 7 fails. A start equal to codeLength fails even with span 0.
        if (startPc >= codeLength || (uint32_t)startPc + span > codeLength)
            QORclassFileError(st, "Invalid start_pc/length in local var table");
        // These two indexes were read as plain numbers, so their kind must be established before
        // their text is fetched below.
        QORclassFileCheckIndexKind(st, name, QOR_CF_UTF8, "Local variable name", false);
        QORclassFileCheckIndexKind(st, sig, QOR_CF_UTF8, "Local variable signature", false);
        QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_VARIABLE);
        const char* sigText = fcUtfBytes(st, sig);
        size_t sigLength = fcUtfLength(st, sig);
        if (QORclassFileScanFieldType(sigText, false, sigLength) != sigText + sigLength) {
            char a[100], b[100];
            QORclassFileQuote(a, fcUtfBytes(st, name), fcUtfLength(st, name));
            QORclassFileQuote(b, sigText, sigLength);
            QORclassFileError(st, "Field \"%s\" has illegal signature \"%s\"", a, b);
        }
    }
    // Five 16-bit values make 10 bytes per entry, so three entries need 32 bytes.
    if ((uint64_t)length != 2 + 10 * (uint64_t)n) QORclassFileError(st, "Local variables table has wrong length");
}

// ---- Stack maps ------------------------------------------------------------------------------

unsigned QORclassFileCheckStackMapEntry(QORClassFileCheckState* st, unsigned count, uint32_t codeLength,
                                        unsigned used, unsigned limit) {
    // Reads count type entries and returns the slots they take, without the slots in used. The
    // caller passes used for what the frame already holds, so that the limit applies to the sum.
    unsigned slots = 0;
    for (unsigned i = 0; i < count; i++) {
        unsigned tag = QORcrU1(&st->in);
        switch (tag) {
        case 0: case 1: case 2: case 5: case 6:
            slots += 1;
            break;
        // Double and long take two slots, the other kinds one.
        case 3: case 4:
            slots += 2;
            break;
        case 7: {
            unsigned index = QORcrU2(&st->in);
            // The range test must come first, since the index is then used to read the tag array.
            if (index == 0 || index >= fcCount(st))
                QORclassFileError(st, "Stackmap entry entry references outside constant pool");
            if (st->tags[index] != QOR_CF_CLASS)
                QORclassFileError(st, "Stackmap entry entry references wrong constant pool type");
            slots += 1;
            break;
        }
        case 8:
            // The operand is the code offset of the instruction that created the still
            // uninitialized object, so it must lie inside the code.
            if (QORcrU2(&st->in) >= codeLength) QORclassFileError(st, "Stackmap entry entry references beyond code length");
            slots += 1;
            break;
        default:
            QORclassFileError(st, "illegal stackmap entry");
        }
        // Tested after each entry, so a huge count stops at the first excess. With used 3 and
        // limit 4, a long gives 3 + 2 = 5 and fails.
        if ((uint64_t)used + slots > limit) QORclassFileError(st, "Stackmap entries for too many stack slots");
    }
    return slots;
}

// Each frame in this format gives an absolute offset and complete lists of locals and stack, so
// nothing but the previous offset carries over between frames.
void QORclassFileCheckStackMap(QORClassFileCheckState* st, uint32_t codeLength, unsigned maxLocals,
                               unsigned maxStack) {
    uint32_t length = QORcrU4(&st->in);
    int64_t leftAfter = fcLeft(st) - (int64_t)length;
    unsigned n = QORcrU2(&st->in);
    // Starting at -1 lets the first frame be at offset 0, while the comparison below still demands
    // strictly rising offsets.
    int64_t previous = -1;
    for (unsigned i = 0; i < n; i++) {
        unsigned offset = QORcrU2(&st->in);
        if ((int64_t)offset <= previous) QORclassFileError(st, "Stackmap entry out of order");
        if (offset >= codeLength) QORclassFileError(st, "Stackmap entry PC out of range");
        previous = offset;
        (void)QORclassFileCheckStackMapEntry(st, QORcrU2(&st->in), codeLength, 0, maxLocals);
        (void)QORclassFileCheckStackMapEntry(st, QORcrU2(&st->in), codeLength, 0, maxStack);
        // Stops at the first frame that runs past the attribute; a shortfall can be judged only
        // after the last frame.
        if (fcLeft(st) < leftAfter) QORclassFileError(st, "Stackmap info too long");
    }
    if (fcLeft(st) != leftAfter) QORclassFileError(st, "Stackmap info too short");
}

// Frames here are differences from the one before. The function therefore keeps the size of each
// current local, so that a later frame can remove locals and the slot total stays right.
void QORclassFileCheckStackMapTable(QORClassFileCheckState* st, uint32_t codeLength, unsigned maxLocals,
                                    unsigned maxStack) {
    uint32_t length = QORcrU4(&st->in);
    int64_t leftAfter = fcLeft(st) - (int64_t)length;
    uint8_t* sizes = (uint8_t*)QORclassFileAlloc(maxLocals);
    if (!sizes) QORclassFileError(st, "Out of memory");
    // st holds the block too, so it can still be reached from there if an error ends the check
    // before the free at the end.
    st->stackMapBlock = sizes;
    unsigned n = QORcrU2(&st->in);
    // locals counts entries in sizes and slots the words they occupy. An int and a long make
    // locals 2 and slots 3.
    unsigned locals = 0, slots = 0;
    int64_t previous = -1;
    for (unsigned i = 0; i < n; i++) {
        unsigned type = QORcrU1(&st->in);
        unsigned delta;
        if (type <= 63) {
            delta = type;
        } else if (type <= 127) {
            // Types 64 to 127 carry the offset delta in the type itself and add one stack entry:
            // type 70 means delta 6.
            delta = type - 64;
            (void)QORclassFileCheckStackMapEntry(st, 1, codeLength, 0, maxStack);
        } else if (type <= 246) {
            QORclassFileError(st, "Stackmap entry unsupported tag value");
        } else if (type == 247) {
            delta = QORcrU2(&st->in);
            (void)QORclassFileCheckStackMapEntry(st, 1, codeLength, 0, maxStack);
        } else if (type <= 250) {
            delta = QORcrU2(&st->in);
            // Types 248 to 250 drop the last 3, 2 or 1 locals. With sizes 1 and 2, type 250 drops
            // the second and slots falls from 3 to 1.
            unsigned k = 251 - type;
            if (locals < k) QORclassFileError(st, "Stackmap entry args chopped!");
            for (unsigned j = 0; j < k; j++) slots -= sizes[--locals];
        } else if (type == 251) {
            delta = QORcrU2(&st->in);
        } else if (type <= 254) {
            delta = QORcrU2(&st->in);
            unsigned k = type - 251;
            // Guards the writes to sizes, which has maxLocals bytes. The slot limit is applied
            // separately as each entry is read.
            if (locals + k > maxLocals) QORclassFileError(st, "Stackmap entry too many locals ");
            for (unsigned j = 0; j < k; j++) {
                // Entries are read singly because each one's size has to be stored for a later
                // removal.
                unsigned size = QORclassFileCheckStackMapEntry(st, 1, codeLength, slots, maxLocals);
                sizes[locals++] = (uint8_t)size;
                slots += size;
            }
        } else {
            delta = QORcrU2(&st->in);
            unsigned count = QORcrU2(&st->in);
            // A full frame replaces the locals instead of changing them, so both counters restart.
            locals = 0;
            slots = 0;
            for (unsigned j = 0; j < count; j++) {
                unsigned size = QORclassFileCheckStackMapEntry(st, 1, codeLength, slots, maxLocals);
                // Every local takes a slot and slots never exceed maxLocals,
                // so the index stays inside the block.
                sizes[locals++] = (uint8_t)size;
                slots += size;
            }
            (void)QORclassFileCheckStackMapEntry(st, QORcrU2(&st->in), codeLength, 0, maxStack);
        }
        // The first frame is at its delta, since previous is -1. Later ones add one more: delta 5
        // and then delta 3 give offsets 5 and 9. Offsets thus always rise and need no order test.
        int64_t offset = previous + 1 + (int64_t)delta;
        if (offset >= (int64_t)codeLength) QORclassFileError(st, "Stackmap entry PC out of range");
        if (fcLeft(st) < leftAfter) QORclassFileError(st, "Stackmap info too long");
        previous = offset;
    }
    if (fcLeft(st) != leftAfter) QORclassFileError(st, "Stackmap info too short");
    // Clearing the pointer after the free leaves no stale block in st for the next method's table
    // or for cleanup.
    free(st->stackMapBlock);
    st->stackMapBlock = nullptr;
}

// ---- InnerClasses ------------------------------------------------------------------------------

// Seen (inner, outer) pairs: up to 75 compared one by one in the frame; more
// go to an open-addressing set in a heap block, so that a long table costs
// linear time. Keys are never 0 (the inner index is never 0).
struct PairSet {
    // A zero slot is free, which works because no key is 0.
    uint32_t* slots;
    // Table size minus one. The size is a power of two, so the mask wraps an index back to the
    // start.
    uint32_t mask;
};

// Returns false when the key is already present. Probing ends because the table has at least twice
// as many slots as there are entries, so a free one is always found.
static bool pairSetAdd(PairSet* set, uint32_t key) {
    uint32_t h = (key * 0x9E3779B1u) & set->mask;
    while (set->slots[h] != 0) {
        if (set->slots[h] == key) return false;
        h = (h + 1) & set->mask;
    }
    set->slots[h] = key;
    return true;
}

// Starts reading at the entry count, so the attribute's length must have been consumed already.
// The count is returned to the caller.
unsigned QORclassFileCheckInnerClasses(QORClassFileCheckState* st) {
    unsigned n = QORcrU2(&st->in);
    uint32_t local[QOR_CLASSFILE_LOCAL_ENTRIES];
    PairSet set = {nullptr, 0};
    if (n > QOR_CLASSFILE_LOCAL_ENTRIES) {
        // Doubles from 256 until there are two slots per entry: 100 entries stay at 256, 200
        // entries need 400 and get 512.
        uint32_t size = 256;
        while (size < 2u * n) size *= 2;
        set.slots = (uint32_t*)QORclassFileAlloc((size_t)size * sizeof(uint32_t));
        if (!set.slots) QORclassFileOutOfMemory(st);
        set.mask = size - 1;
        st->innerClassesBlock = set.slots;
    }
    for (unsigned i = 0; i < n; i++) {
        unsigned inner = QORcrU2(&st->in), outer = QORcrU2(&st->in), innerName = QORcrU2(&st->in), flags = QORcrU2(&st->in);
        QORclassFileCheckIndexKind(st, inner, QOR_CF_CLASS, "inner_class_info_index", false);
        // An outer index of 0 is legal and means the class is not a member of another; a name
        // index of 0 marks an anonymous class.
        if (outer != 0) QORclassFileCheckIndexKind(st, outer, QOR_CF_CLASS, "outer_class_info_index", false);
        if (innerName != 0) QORclassFileCheckIndexKind(st, innerName, QOR_CF_UTF8, "inner_name_index", false);
        if (outer == inner) QORclassFileError(st, "Class is both outer and inner class");
        if (!st->skipChecks) (void)QORclassFileCheckClassModifiers(st, flags);
        // Both indexes are 16 bits wide, so the pair fits without loss: inner 5 and outer 3 give
        // 0x00050003.
        uint32_t key = ((uint32_t)inner << 16) | outer;
        bool fresh = true;
        if (set.slots) {
            fresh = pairSetAdd(&set, key);
        } else {
            // Compares with the i keys stored so far; the current one is added afterwards so that
            // it cannot match itself.
            for (unsigned j = 0; j < i && fresh; j++) fresh = local[j] != key;
            local[i] = key;
        }
        if (!fresh) QORclassFileError(st, "Class has duplicate Inner Class entries");
    }
    free(st->innerClassesBlock);
    st->innerClassesBlock = nullptr;
    return n;
}
