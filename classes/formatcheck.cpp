// formatcheck.cpp: the format checker's entry point, error exits, constant
// pool, class header and class attributes (see formatcheck.h).
#include "classes/formatcheck.h"
#include "classes/formatcheck-internal.h"
#include "runtime/format.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// ---- Allocation and the test seam ---------------------------------------------------

static int failCountdown;   // the n-th allocation from now fails; 0: none

// With n = 1 the next allocation fails, with n = 2 the one after it. The countdown stops at 0
// after that failure, so later allocations go through again.
void QORclassFileFailAllocationForTesting(int n) { failCountdown = n; }

void* QORclassFileAlloc(size_t bytes) {
    // The first test keeps a counter of 0 from going negative, so failures happen only when a
    // countdown was set.
    if (failCountdown > 0 && --failCountdown == 0) return nullptr;
    // A request for 0 bytes still asks for one, so a null result means failure and not an empty
    // list. The zero fill matters to the constant pool, where a tag of 0 marks slots that hold no
    // entry.
    return calloc(1, bytes ? bytes : 1);
}

// ---- Error exits ------------------------------------------------------------------------

// Formats the framed message ("name (" text ")" when a name is expected) and
// leaves with code.
[[noreturn]] static void failFramed(QORClassFileCheckState* st, int code, const char* fmt, va_list ap) {
    char* buf = st->message;
    int size = st->messageSize;
    if (buf && size > 0) {
        // With the expected name "a/B" and the text "Bad magic number" the result is "a/B (Bad
        // magic number)". Each later piece is added only while used is below size - 1, which keeps
        // buf + used inside the buffer; a long text can therefore lose its closing parenthesis.
        int used = 0;
        if (st->expectedName) used += QORformatString(buf, (unsigned)size, "%s (", st->expectedName);
        if (used < size - 1) used += QORvformatString(buf + used, (unsigned)(size - used), fmt, ap);
        if (st->expectedName && used < size - 1) QORformatString(buf + used, (unsigned)(size - used), ")");
    }
    // The result has to be stored before the jump, as runCheck returns whatever st->result holds
    // once it has released the blocks.
    st->result = code;
    longjmp(st->errorExit, 1);
}

void QORclassFileError(QORClassFileCheckState* st, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    failFramed(st, QOR_CLASSFILE_FORMAT_ERROR, fmt, ap);
}

// Uses the same framing as QORclassFileError but another result code, so the caller can tell an
// unsupported version from a malformed file.
[[noreturn]] static void failVersion(QORClassFileCheckState* st, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    failFramed(st, QOR_CLASSFILE_UNSUPPORTED_VERSION, fmt, ap);
}

void QORclassFileOutOfMemory(QORClassFileCheckState* st) {
    // Clears the buffer so that the caller finds an empty text with this result code.
    if (st->message && st->messageSize > 0) st->message[0] = '\0';
    st->result = QOR_CLASSFILE_OUT_OF_MEMORY;
    longjmp(st->errorExit, 1);
}

// The cursor's exit when the file ends inside an item.
[[noreturn]] static void truncated(void* context) {
    // The context is the state pointer that QORclassFileCheck handed to QORcrInit, which lets a
    // read deep inside any check leave through the same error exit.
    QORclassFileError((QORClassFileCheckState*)context, "Truncated class file");
}

// ---- Shared small checks -------------------------------------------------------------------

unsigned QORclassFileReadUtf8Index(QORClassFileCheckState* st) {
    unsigned index = QORcrU2(&st->in);
    if (!fcIsTag(st, index, QOR_CF_UTF8)) QORclassFileError(st, "Illegal constant pool index");
    return index;
}

void QORclassFileCheckIndexKind(QORClassFileCheckState* st, unsigned index, unsigned tag,
                                const char* subject, bool zeroAllowed) {
    // The range test comes before the tag test because tags has just fcCount entries.
    if ((index == 0 && !zeroAllowed) || index >= fcCount(st))
        QORclassFileError(st, "%s has bad constant pool index", subject);
    if (st->tags[index] != tag) QORclassFileError(st, "%s has bad constant type", subject);
}

void QORclassFileQuote(char* buf, const char* text, size_t length) {
    if (length > 99) length = 99;
    memcpy(buf, text, length);
    buf[length] = '\0';
}

// ---- Member lists ------------------------------------------------------------------------------

int QORclassFileCompareNameSig(const void* a, const void* b) {
    const QORClassFileMember* x = (const QORClassFileMember*)a;
    const QORClassFileMember* y = (const QORClassFileMember*)b;
    // Comparing lengths first means memcmp runs only on names of equal length. The order is
    // therefore not alphabetical ("b" sorts before "aa"), which is enough for bringing equal
    // entries together.
    if (x->nameLength != y->nameLength) return x->nameLength < y->nameLength ? -1 : 1;
    int c = x->nameLength ? memcmp(x->name, y->name, x->nameLength) : 0;
    if (c != 0) return c;
    if (x->sigLength != y->sigLength) return x->sigLength < y->sigLength ? -1 : 1;
    // The zero test keeps memcmp away from the null signature pointers of interface entries.
    return x->sigLength ? memcmp(x->sig, y->sig, x->sigLength) : 0;
}

QORClassFileMember* QORclassFileMemberList(QORClassFileCheckState* st, QORClassFileMember* local,
                                           unsigned n) {
    // A list of 75 entries still uses the caller's array and 76 goes to the heap. The local array
    // comes back uninitialised, so the caller must fill every entry before sorting.
    if (n <= QOR_CLASSFILE_LOCAL_ENTRIES) return local;
    void* block = QORclassFileAlloc((size_t)n * sizeof(QORClassFileMember));
    if (!block) QORclassFileOutOfMemory(st);
    // Recording the block in the state lets runCheck free it when an error jumps out while the
    // list is in use. There is room for one list at a time, so a list must be released before
    // another is taken.
    st->memberBlock = block;
    return (QORClassFileMember*)block;
}

void QORclassFileReleaseMemberList(QORClassFileCheckState* st) {
    // For a local list memberBlock is null and free does nothing. Clearing the pointer afterwards
    // prevents a second free in runCheck.
    free(st->memberBlock);
    st->memberBlock = nullptr;
}

void QORclassFileCheckDuplicates(QORClassFileCheckState* st, QORClassFileMember* list, unsigned n,
                                 const char* message) {
    if (n < 2) return;
    // Sorting puts equal entries side by side, so one pass over neighbours finds a duplicate
    // without comparing all pairs. The caller's list is reordered.
    qsort(list, n, sizeof(QORClassFileMember), QORclassFileCompareNameSig);
    for (unsigned i = 1; i < n; i++)
        if (QORclassFileCompareNameSig(&list[i - 1], &list[i]) == 0) QORclassFileError(st, "%s", message);
}

// ---- Constant pool ---------------------------------------------------------------------------------

// Modified UTF-8 as the checker accepts it: no 0 byte, no lead byte
// 0xF0 and above, no stray continuation, no cut sequence; overlong forms pass.
static bool utf8IsLegal(const uint8_t* p, unsigned length) {
    unsigned i = 0;
    while (i < length) {
        unsigned b = p[i];
        unsigned follow;
        // A zero byte is refused, yet the two-byte form C0 80 passes, which is how modified UTF-8
        // writes U+0000.
        if (b == 0) return false;
        if (b < 0x80) follow = 0;
        else if (b < 0xC0) return false;
        else if (b < 0xE0) follow = 1;
        else if (b < 0xF0) follow = 2;
        else return false;
        // The bytes after the lead byte must cover the sequence before they are read. For E2 82 at
        // the end of a string, 2 - 0 - 1 = 1 is less than the 2 needed, so the string is refused.
        // The subtraction cannot wrap because i < length.
        if (length - i - 1 < follow) return false;
        for (unsigned k = 1; k <= follow; k++)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += 1 + follow;
    }
    return true;
}

void QORclassFileParseConstantPool(QORClassFileCheckState* st) {
    unsigned count = QORcrU2(&st->in);
    if (count == 0) QORclassFileError(st, "Illegal constant pool size");
    // One block holds count entry words followed by count tag bytes. The words come first so that
    // they are aligned; with 4-byte words and count 10, the tags start at byte 40. Both pointers
    // belong to constantPoolBlock and are not freed on their own.
    void* block = QORclassFileAlloc((size_t)count * (sizeof(QORWord) + 1));
    if (!block) QORclassFileOutOfMemory(st);
    st->constantPoolBlock = block;
    st->entries = (QORWord*)block;
    st->tags = (uint8_t*)block + (size_t)count * sizeof(QORWord);
    // This must be set before any index check, since fcCount reads the pool size from here.
    st->sizes->constantPoolCount = count;

    // Tracks the highest slot not taken by Utf8. With Utf8 at 1, Class at 2, a long at 3 and 4,
    // and Utf8 at 5, it ends at 4 and constantPoolSlots becomes 5. A pool without such entries
    // gives 1.
    unsigned lastNonUtf8 = 0;
    QORcrForEachConstant(&st->in, count, [&](const QORcrConstant& e) {
        unsigned i = e.index;
        st->tags[i] = (uint8_t)e.tag;
        switch (e.tag) {
        case QOR_CF_UTF8:
            if (e.utfLength > 0 && !utf8IsLegal(e.utf, e.utfLength))
                QORclassFileError(st, "Illegal UTF8 string in constant pool");
            // The string is not copied; the entry refers to the caller's file bytes. Returning
            // here instead of breaking keeps Utf8 slots out of lastNonUtf8.
            st->entries[i] = (QORWord)(e.utf - 2);  // the entry word points at its u2 length
            return;
        case QOR_CF_INTEGER:
        case QOR_CF_FLOAT:
            break;
        case QOR_CF_LONG:
        case QOR_CF_DOUBLE:
            // The second slot must also lie in the pool: with count 5 a long may start at 3 but
            // not at 4. Stepping i makes lastNonUtf8 cover that slot, whose tag stays 0 from the
            // zero-filled block.
            if (i + 1 >= count) QORclassFileError(st, "Invalid constant pool entry");
            i++;
            break;
        case QOR_CF_CLASS:
        case QOR_CF_STRING:
            // The index is stored unchecked because it may refer to an entry further on, whose tag
            // is not known yet. The second pass checks it.
            st->entries[i] = e.first;
            break;
        case QOR_CF_FIELDREF:
        case QOR_CF_METHODREF:
        case QOR_CF_IMETHODREF:
        case QOR_CF_NAMEANDTYPE:
            // Two indexes share one word: 5 and 9 become 0x00050009, which fcHigh and fcLow take
            // apart again.
            st->entries[i] = ((QORWord)e.first << 16) | e.second;
            break;
        default:
            QORclassFileError(st, "Illegal constant pool type");
        }
        lastNonUtf8 = i;
    });
    st->sizes->constantPoolSlots = lastNonUtf8 + 1;

    if (count > 1) QORclassFileCheckConstantPoolRefs(st);
}

// Name and descriptor of the name-and-type entry nt, quoted for a message.
[[noreturn]] static void failSignature(QORClassFileCheckState* st, const char* fmt, unsigned name, unsigned sig) {
    // Utf8 entries have no terminating NUL, so both texts are copied before they can be printed
    // with %s. The format must take exactly these two strings, name first.
    char n[100], s[100];
    QORclassFileQuote(n, fcUtfBytes(st, name), fcUtfLength(st, name));
    QORclassFileQuote(s, fcUtfBytes(st, sig), fcUtfLength(st, sig));
    QORclassFileError(st, fmt, n, s);
}

// The first loop proves that every index leads to an entry of the right kind; the second then
// follows indexes without testing them. Merging the loops would break this: a method reference at
// #2 could lead to a name-and-type at #9 whose own halves had not been checked.
void QORclassFileCheckConstantPoolRefs(QORClassFileCheckState* st) {
    unsigned count = fcCount(st);
    // Cross-references.
    for (unsigned i = 1; i < count; i++) {
        switch (st->tags[i]) {
        case QOR_CF_UTF8:
        case QOR_CF_INTEGER:
        case QOR_CF_FLOAT:
            break;
        case QOR_CF_LONG:
        case QOR_CF_DOUBLE:
            if (i + 1 >= count || st->tags[i + 1] != 0)
                QORclassFileError(st, "Improper constant pool long/double #%d", (int)i);
            // Steps over the second slot, whose tag 0 would otherwise end in the default case as
            // an illegal type.
            i++;
            break;
        case QOR_CF_CLASS:
        case QOR_CF_STRING:
            if (!fcIsTag(st, (unsigned)st->entries[i], QOR_CF_UTF8))
                QORclassFileError(st, "Bad index in constant pool #%d", (int)i);
            break;
        case QOR_CF_FIELDREF:
        case QOR_CF_METHODREF:
        case QOR_CF_IMETHODREF:
        case QOR_CF_NAMEANDTYPE: {
            unsigned first = fcHigh(st, i), second = fcLow(st, i);
            // Both halves are range-checked before either is used to index tags below.
            if (first == 0 || first >= count || second == 0 || second >= count)
                QORclassFileError(st, "Bad index in constant pool #%d", (int)i);
            if (st->tags[i] == QOR_CF_NAMEANDTYPE) {
                if (st->tags[first] != QOR_CF_UTF8 || st->tags[second] != QOR_CF_UTF8)
                    QORclassFileError(st, "Bad index in constant pool.");
            } else if (st->tags[first] != QOR_CF_CLASS || st->tags[second] != QOR_CF_NAMEANDTYPE) {
                QORclassFileError(st, "Bad index in constant pool #%d", (int)i);
            }
            break;
        }
        default:
            QORclassFileError(st, "Illegal constant pool type at #%d", (int)i);
        }
    }
    // Names and descriptors.
    for (unsigned i = 1; i < count; i++) {
        unsigned tag = st->tags[i];
        if (tag == QOR_CF_CLASS) {
            QORclassFileCheckMemberName(st, (unsigned)st->entries[i], QOR_CLASSFILE_NAME_CLASS);
            continue;
        }
        // A name-and-type entry is examined only through the references that use it, because the
        // tag of the reference decides whether its descriptor must be a field type or a method
        // descriptor.
        if (tag != QOR_CF_FIELDREF && tag != QOR_CF_METHODREF && tag != QOR_CF_IMETHODREF)
            continue;
        unsigned nt = fcLow(st, i);
        unsigned name = fcHigh(st, nt), sig = fcLow(st, nt);
        const char* sigText = fcUtfBytes(st, sig);
        size_t sigLength = fcUtfLength(st, sig);
        if (tag == QOR_CF_FIELDREF) {
            QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_FIELD);
            // The scan stops after one type, so its result must equal the end of the text. "I"
            // passes, while "II" fails because the scan ends after the first letter. An empty
            // descriptor is refused by the length test.
            if (QORclassFileScanFieldType(sigText, false, sigLength) != sigText + sigLength || sigLength == 0)
                failSignature(st, "Field \"%s\" has illegal signature \"%s\"", name, sig);
        } else {
            QORclassFileCheckMemberName(st, name,
                                        tag == QOR_CF_METHODREF ? QOR_CLASSFILE_NAME_METHODREF
                                                                       : QOR_CLASSFILE_NAME_METHOD);
            // The scan needs somewhere to put the parameter words; here only its verdict counts.
            unsigned words;
            if (!QORclassFileScanMethodDescriptor(sigText, sigLength, fcUtfBytes(st, name), fcUtfLength(st, name),
                                                  &words))
                failSignature(st, "Method \"%s\" has illegal signature \"%s\"", name, sig);
        }
    }
}

// ---- Class header ------------------------------------------------------------------------------------

unsigned QORclassFileCheckClassModifiers(QORClassFileCheckState* st, unsigned flags) {
    // The bits 0x1000, 0x2000 and 0x4000 (synthetic, annotation, enum) gained their meaning with
    // version 49, so older files have them cleared instead of judged.
    if (st->major <= 48) flags &= ~0x7000u;
    // An interface counts as abstract even when the file leaves that bit out: 0x0200 becomes
    // 0x0600. An error message shows the adjusted value, so 0x0210 is reported as 0x610.
    if (flags & 0x0200) flags |= 0x0400;
    bool ok;
    // An annotation must also be an interface, an interface must not be final, and any other class
    // must not be both final and abstract. For example 0x2200 in version 49 passes as 0x2600,
    // while 0x0410 is refused.
    if (flags & 0x2000) ok = (flags & 0x0200) && (flags & 0x0400) && !(flags & 0x0010);
    else if (flags & 0x0200) ok = (flags & 0x0400) && !(flags & 0x0010);
    else ok = !((flags & 0x0010) && (flags & 0x0400));
    if (!ok) QORclassFileError(st, "Illegal class modifiers: 0x%X", (int)flags);
    return flags;
}

// Index checks of this_class, super_class and interfaces common to every
// mode: a Class entry below the count whose name is a valid Utf8 entry.
// Returns the name's Utf8 index.
static unsigned classEntryName(QORClassFileCheckState* st, unsigned index) {
    if (!fcIsTag(st, index, QOR_CF_CLASS)) QORclassFileError(st, "Illegal constant pool index");
    unsigned name = (unsigned)st->entries[index];
    if (!fcIsTag(st, name, QOR_CF_UTF8)) QORclassFileError(st, "Illegal constant pool index");
    return name;
}

static void checkSuperclass(QORClassFileCheckState* st, unsigned thisName, bool isInterface) {
    unsigned super = QORcrU2(&st->in);
    if (super == 0) {
        // Only java/lang/Object may have no superclass; for it there is nothing further to check.
        if (!fcUtfEquals(st, thisName, "java/lang/Object")) QORclassFileError(st, "Bad superclass index");
        return;
    }
    // Runs before classEntryName so that a bad index is reported with the subject "Superclass
    // name" and not with the general text.
    QORclassFileCheckIndexKind(st, super, QOR_CF_CLASS, "Superclass name", false);
    unsigned name = classEntryName(st, super);
    QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_CLASS);
    // A Class entry may name an array type such as "[I", which the pool checks accept, but an
    // array cannot be extended.
    if (fcUtfLength(st, name) > 0 && fcUtfBytes(st, name)[0] == '[') QORclassFileError(st, "Bad superclass name");
    if (isInterface && !fcUtfEquals(st, name, "java/lang/Object"))
        QORclassFileError(st, "Interfaces must have java.lang.Object as superclass");
}

static void checkInterfaces(QORClassFileCheckState* st) {
    unsigned n = QORcrU2(&st->in);
    st->sizes->interfaceCount = n;
    QORClassFileMember local[QOR_CLASSFILE_LOCAL_ENTRIES];
    QORClassFileMember* list = QORclassFileMemberList(st, local, n);
    for (unsigned i = 0; i < n; i++) {
        unsigned index = QORcrU2(&st->in);
        QORclassFileCheckIndexKind(st, index, QOR_CF_CLASS, "Interface name", false);
        unsigned name = classEntryName(st, index);
        QORclassFileCheckMemberName(st, name, QOR_CLASSFILE_NAME_CLASS);
        if (fcUtfLength(st, name) > 0 && fcUtfBytes(st, name)[0] == '[') QORclassFileError(st, "Bad interface name");
        // Names are compared, not indexes, so two different Class entries that both name "a/B"
        // count as a repetition. The empty signature leaves the name as the whole sort key.
        list[i].nameLength = fcUtfLength(st, name);
        list[i].name = (const uint8_t*)fcUtfBytes(st, name);
        list[i].sigLength = 0;
        list[i].sig = nullptr;
    }
    QORclassFileCheckDuplicates(st, list, n, "Repetitive interface name");
    // Has to follow the duplicate check, which still reads the list.
    QORclassFileReleaseMemberList(st);
}

// ---- Class attributes ------------------------------------------------------------------------------

static void checkClassAttributes(QORClassFileCheckState* st) {
    unsigned n = QORcrU2(&st->in);
    bool sourceFile = false, innerClasses = false;
    for (unsigned i = 0; i < n; i++) {
        unsigned name = QORclassFileReadUtf8Index(st);
        uint32_t length = QORcrU4(&st->in);
        if (fcUtfEquals(st, name, "SourceFile")) {
            // The content is a single u2 index, so no other length can be right.
            if (length != 2) QORclassFileError(st, "Wrong size for VALUE attribute");
            if (sourceFile) QORclassFileError(st, "Multiple SourceFile attributes");
            sourceFile = true;
            (void)QORclassFileReadUtf8Index(st);
        } else if (fcUtfEquals(st, name, "InnerClasses")) {
            if (innerClasses) QORclassFileError(st, "Multiple InnerClasses attributes");
            innerClasses = true;
            st->sizes->innerClassCount = QORclassFileCheckInnerClasses(st);
        } else {
            // An attribute not recognised here is passed over by its declared length; a length
            // beyond the end of the file leaves through the cursor's truncation exit.
            QORcrSkip(&st->in, length);
        }
    }
}

// ---- The check ------------------------------------------------------------------------------------

static void checkFile(QORClassFileCheckState* st) {
    if (QORcrU4(&st->in) != 0xCAFEBABEu) QORclassFileError(st, "Bad magic number");
    st->minor = (int32_t)QORcrU2(&st->in);
    st->major = (int32_t)QORcrU2(&st->in);
    // Accepts 45 to 50, and for 50 only minor 0: 49.3 passes and 50.1 does not. The test stands
    // before the pool so that an unsupported file is reported as such and not as a format fault.
    if (st->major < 45 || st->major > 50 || (st->major == 50 && st->minor > 0))
        failVersion(st, "Unsupported major.minor version %d.%d", (int)st->major, (int)st->minor);

    QORclassFileParseConstantPool(st);

    // The mask keeps the class flags public, final, super, interface, abstract, synthetic,
    // annotation and enum. Other bits are ignored, not refused.
    unsigned flags = QORcrU2(&st->in) & 0x7631u;
    // The returned value can be dropped because the adjustment leaves 0x0200 alone, the only bit
    // used from here on.
    if (!st->skipChecks) (void)QORclassFileCheckClassModifiers(st, flags);
    bool isInterface = (flags & 0x0200) != 0;

    unsigned thisName = classEntryName(st, QORcrU2(&st->in));
    QORclassFileCheckMemberName(st, thisName, QOR_CLASSFILE_NAME_CLASS);
    if (fcUtfLength(st, thisName) > 0 && fcUtfBytes(st, thisName)[0] == '[') QORclassFileError(st, "Bad name");

    if (st->expectedName) {
        if (!fcUtfEquals(st, thisName, st->expectedName)) {
            // This exit builds its own text because the frame differs: expecting "a/B" and finding
            // "B" gives "a/B (wrong name: B)". The name found is cut to 255 bytes to leave room
            // for the NUL.
            char got[256];
            size_t length = fcUtfLength(st, thisName);
            if (length > 255) length = 255;
            memcpy(got, fcUtfBytes(st, thisName), length);
            got[length] = '\0';
            if (st->message && st->messageSize > 0)
                QORformatString(st->message, (unsigned)st->messageSize, "%s (wrong name: %s)", st->expectedName, got);
            st->result = QOR_CLASSFILE_WRONG_NAME;
            longjmp(st->errorExit, 1);
        }
    }

    // These calls follow the order of the file, each starting where the one before left the
    // cursor, so they cannot be rearranged.
    checkSuperclass(st, thisName, isInterface);
    checkInterfaces(st);
    QORclassFileCheckFields(st, isInterface);
    QORclassFileCheckMethods(st, isInterface);
    checkClassAttributes(st);

    if (!st->relaxed && !st->skipChecks && st->in.cursor != st->in.end)
        QORclassFileError(st, "Extra bytes at the end of the class file");
}

// Runs the check with the error exit set; the state is reached only through
// the pointer, so nothing the jump skips over is read afterwards.
static int runCheck(QORClassFileCheckState* st) {
    // A longjmp must not skip C++ destructors that have work to do. Heap blocks are therefore
    // recorded in the state and freed below, not held by owning objects in the functions that take
    // them.
    if (setjmp(st->errorExit) == 0) {
        checkFile(st);
        st->result = QOR_CLASSFILE_OK;
    }
    // Success and failure both arrive here. Blocks that were not taken are null, which free
    // accepts.
    free(st->constantPoolBlock);
    free(st->memberBlock);
    free(st->innerClassesBlock);
    free(st->stackMapBlock);
    st->constantPoolBlock = st->memberBlock = st->innerClassesBlock = st->stackMapBlock = nullptr;
    return st->result;
}

int QORclassFileCheck(const char* expectedName, const uint8_t* bytes, size_t length, QORClassFileSizes* sizes,
                      char* msg, int msgSize, bool skipChecks, bool relaxed) {
    QORClassFileCheckState st;
    // Must come before the other assignments. It makes the block pointers null, so that a check
    // failing on its first read has nothing to free.
    memset(&st, 0, sizeof st);
    memset(sizes, 0, sizeof *sizes);
    if (msg && msgSize > 0) msg[0] = '\0';
    // Null bytes give an empty range whatever length says, so the first read reports a truncated
    // file. The cursor keeps the address of st, which stays valid because runCheck returns before
    // this frame ends.
    QORcrInit(&st.in, bytes, bytes ? bytes + length : bytes, truncated, &st);
    st.sizes = sizes;
    st.expectedName = expectedName;
    st.message = msg;
    st.messageSize = msgSize;
    st.skipChecks = skipChecks ? 1 : 0;
    st.relaxed = relaxed ? 1 : 0;
    return runCheck(&st);
}
