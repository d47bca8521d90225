// format.cpp: the VM's formatter (see format.h).
#include "runtime/format.h"

#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/stacks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Allocation ---------------------------------------------------------------------

static bool gFailAllocations;

void QORformatFailAllocationsForTesting(bool fail) { gFailAllocations = fail; }

static void* formatAlloc(size_t n) { return gFailAllocations ? nullptr : malloc(n); }

// ---- Output ---------------------------------------------------------------------------

struct FmtOut {
    char* p;        // next character of the output
    size_t room;    // characters that may still be stored (the NUL not counted)
    int count;      // characters stored
};

static void put(FmtOut* o, const char* s, size_t n) {
    if (n > o->room) n = o->room;
    memcpy(o->p, s, n);
    o->p += n;
    o->room -= n;
    o->count += (int)n;
}

// ---- Specifications ---------------------------------------------------------------------

static inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

static inline bool isLengthModifier(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'w'; }

// The conversion text as the platform sees it: "%", flags, width, precision,
// "h" modifiers for integer conversions, the letter. Everything that would
// make the platform read another argument or an argument of another size
// ("*", "$" positions, "l", "L", "w", "!") is left out.
static void platformSpec(const char* spec, size_t length, char letter, char* out) {
    bool integer = strchr("diouxX", letter) != nullptr;
    size_t n = 0;
    out[n++] = '%';
    for (size_t i = 1; i + 1 < length; i++) {
        char c = spec[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == ' ' || c == '#' ||
            (c == 'h' && integer))
            out[n++] = c;
    }
    out[n++] = letter;
    out[n] = '\0';
}

// ---- VM entities --------------------------------------------------------------------------

char* QORclassNameToDottedCString(QORClassTypeID id, char* buf, size_t size) {
    QORtypeidClassNameToCString(id, buf, size);
    if (size >= 2)
        for (char* p = buf; *p; p++)
            if (*p == '/') *p = '.';
    return buf;
}

// Method name and signature into scratch; an unknown name prints "ERROR".
static void formatMethod(uint32_t memberID, char* scratch, size_t size) {
    if (QORtypeidMemberNameRefCount(memberID) < 0) {
        snprintf(scratch, size, "ERROR");
        return;
    }
    QORtypeidMethodNameToCString(memberID, scratch, size);
    size_t n = strlen(scratch);
    if (n + 1 < size) QORtypeidMethodTypeToCString(memberID, scratch + n, size - n);
}

// Field name, ":" and its type in signature form into scratch; an unknown
// name prints "ERROR".
static void formatField(uint32_t memberID, char* scratch, size_t size) {
    if (QORtypeidMemberNameRefCount(memberID) < 0) {
        snprintf(scratch, size, "ERROR");
        return;
    }
    QORtypeidFieldNameToCString(memberID, scratch, size);
    size_t n = strlen(scratch);
    if (n + 2 < size) {
        scratch[n++] = ':';
        QORtypeidFieldTypeToCString((QORClassTypeID)(memberID & 0xFFFF), scratch + n, size - n);
    }
}

// The dotted class name, cut to leave 12 characters of the room for the
// hash, then the hash suffix "@%#x".
static void formatObject(const QORClassBlock* cb, int32_t hash, size_t room, char* scratch, size_t size) {
    size_t nameSize = room > 12 ? room - 12 + 1 : 1;
    if (nameSize > size) nameSize = size;
    QORclassNameToDottedCString((QORClassTypeID)(cb->classTypeID & 0xFFFF), scratch, nameSize);
    size_t n = strlen(scratch);
    snprintf(scratch + n, size - n, "@%#x", (unsigned)hash);
}

static const char kNoThread[] = "<object of a thread unknown to the VM>";

// %O: a raw reference from a caller that keeps it from moving. The hash is
// read GC-unsafe, entering a window of its own when the thread is GC-safe.
static void formatDirectObject(QORObjectHeader* obj, size_t room, char* scratch, size_t size) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    if (!obj) {
        snprintf(scratch, size, "<null>");
        return;
    }
    if (!ee) {
        snprintf(scratch, size, "%s", kNoThread);
        return;
    }
    bool entered = QORcsEnterUnsafe(ee);
    int32_t hash = QORobjectGetHashNoSet(ee, obj);
    QORcsLeaveUnsafe(ee, entered);
    formatObject(QORobjectClass(obj), hash, room, scratch, size);
}

// %I: a handle from a GC-safe caller; assigns a hash when the object has none.
static void formatHandle(QORObjectCell* cell, size_t room, char* scratch, size_t size) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    if (!cell || !cell->ref) {
        snprintf(scratch, size, "<null>");
        return;
    }
    if (!ee) {
        snprintf(scratch, size, "%s", kNoThread);
        return;
    }
    // The check is asked not to raise, so an exception already pending is
    // left as it was.
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(5016), "QORformatStringVaList2QORID_objectGetClassAndHashSafe", 0)) {
        snprintf(scratch, size, "<class name unavailable due to C stack overflow>");
        return;
    }
    QORcsBecomeGCUnsafe(ee);
    const QORClassBlock* cb = QORobjectClass((QORObjectHeader*)cell->ref);
    QORcsBecomeGCSafe(ee);
    formatObject(cb, QORobjectGetHashSafe(ee, cell), room, scratch, size);
}

// ---- Formatter -------------------------------------------------------------------------------

// A plain %d, %i, %u, %o, %x or %X of v into out (at least 12 bytes), as the
// C library prints it; the length. The common conversions stay out of the C
// library's printf machinery, which is large code to run (and, under an
// emulator, to translate) for one number.
static size_t formatPlainInt(char* out, char letter, int v) {
    unsigned base = letter == 'o' ? 8 : (letter == 'x' || letter == 'X') ? 16 : 10;
    const char* digits = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    bool negative = (letter == 'd' || letter == 'i') && v < 0;
    unsigned u = negative ? 0u - (unsigned)v : (unsigned)v;
    char reversed[12];
    size_t n = 0;
    do {
        reversed[n++] = digits[u % base];
        u /= base;
    } while (u != 0);
    size_t length = 0;
    if (negative) out[length++] = '-';
    while (n > 0) out[length++] = reversed[--n];
    out[length] = '\0';
    return length;
}

int QORformatStringVaList(char* buf, unsigned size, const char* fmt, va_list ap) {
    if (!buf || size == 0) return 0;
    char local[QOR_FORMAT_LOCAL_SCRATCH];
    char* scratch = local;
    size_t scratchSize = sizeof local;
    if (size > QOR_FORMAT_LOCAL_SCRATCH) {
        scratch = (char*)formatAlloc(size);
        scratchSize = size;
        if (!scratch) {
            static const char kText[] = QOR_FORMAT_OUT_OF_MEMORY_TEXT;
            size_t n = sizeof kText - 1 < size - 1 ? sizeof kText - 1 : size - 1;
            memcpy(buf, kText, n);
            buf[n] = '\0';
            return 0;
        }
    }
    va_list args;
    va_copy(args, ap);
    FmtOut o = {buf, (size_t)size - 1, 0};
    bool failed = false;
    const char* p = fmt;
    while (*p && !failed) {
        const char* pct = strchr(p, '%');
        size_t literal = pct ? (size_t)(pct - p) : strlen(p);
        put(&o, p, literal);
        p += literal;
        if (!*p) break;

        // Collect the conversion text: from "%" through the conversion letter.
        const char* spec = p++;
        while (*p && *p != '%' && (!isAsciiLetter(*p) || isLengthModifier(*p))) p++;
        if (!*p) break;  // the format ends inside a specification
        char letter = *p++;
        size_t specLength = (size_t)(p - spec);
        if (specLength > QOR_FORMAT_SPEC_MAX) continue;
        bool bang = specLength >= 2 && spec[specLength - 2] == '!';
        char pspec[QOR_FORMAT_SPEC_MAX + 1];
        platformSpec(spec, specLength, letter, pspec);

        int r = 0;
        scratch[0] = '\0';
        switch (letter) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            if (specLength == 2 && scratchSize >= 12) {
                (void)formatPlainInt(scratch, letter, va_arg(args, int));
                break;
            }
            r = snprintf(scratch, scratchSize, pspec, va_arg(args, int));
            break;
        case 'p':
            r = snprintf(scratch, scratchSize, pspec, va_arg(args, void*));
            break;
        case 'c':
            r = snprintf(scratch, scratchSize, pspec, (int)(unsigned char)va_arg(args, int));
            break;
        case 'e': case 'E': case 'f': case 'g': case 'G':
            r = snprintf(scratch, scratchSize, pspec, va_arg(args, double));
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) break;
            if (specLength == 2) {
                put(&o, s, strlen(s));
                continue;
            }
            r = snprintf(scratch, scratchSize, pspec, s);
            break;
        }
        case '%':
            put(&o, "%", 1);
            continue;
        case 'C': {
            uint32_t id;
            if (bang) {
                id = (uint32_t)va_arg(args, int) & 0xFFFF;
            } else {
                const QORClassBlock* cb = va_arg(args, const QORClassBlock*);
                id = cb ? cb->classTypeID & 0xFFFF : QOR_TYPEID_INVALID;
            }
            QORclassNameToDottedCString((QORClassTypeID)id, scratch, scratchSize);
            break;
        }
        case 'M': {
            uint32_t id;
            if (bang) {
                id = (uint32_t)va_arg(args, int);
            } else {
                const QORMethodBlock* mb = va_arg(args, const QORMethodBlock*);
                id = mb ? mb->memberID : 0xFFFFFFFFu;
            }
            formatMethod(id, scratch, scratchSize);
            break;
        }
        case 'F': {
            uint32_t id;
            if (bang) {
                id = (uint32_t)va_arg(args, int);
            } else {
                const QORFieldBlock* fb = va_arg(args, const QORFieldBlock*);
                id = fb ? fb->memberID : 0xFFFFFFFFu;
            }
            formatField(id, scratch, scratchSize);
            break;
        }
        case 'O':
            formatDirectObject(va_arg(args, QORObjectHeader*), o.room, scratch, scratchSize);
            break;
        case 'I':
            formatHandle(va_arg(args, QORObjectCell*), o.room, scratch, scratchSize);
            break;
        case 'P':
            (void)va_arg(args, int);
            snprintf(scratch, scratchSize, "<%%P Unavailable>");
            break;
        default:
            continue;  // not a conversion: no output, no argument
        }
        if (r < 0) {
            failed = true;
            break;
        }
        put(&o, scratch, strlen(scratch));
    }
    va_end(args);
    *o.p = '\0';
    if (scratch != local) free(scratch);
    return failed ? 0 : o.count;
}

int QORformatString(char* buf, unsigned size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int r = QORformatStringVaList(buf, size, fmt, ap);
    va_end(ap);
    return r;
}

int QORsnprintf(char* buf, unsigned size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int r = QORformatStringVaList(buf, size, fmt, ap);
    va_end(ap);
    return r;
}

int QORvformatString(char* buf, unsigned size, const char* fmt, va_list ap) {
    return QORformatStringVaList(buf, size, fmt, ap);
}

const char* QORformatMessageVaList(char** owned, const char* fmt, va_list ap) {
    char* buf = (char*)formatAlloc(QOR_FORMAT_MESSAGE_SIZE);
    *owned = buf;
    if (!buf) return QOR_FORMAT_LOW_MEMORY_MESSAGE;
    QORformatStringVaList(buf, QOR_FORMAT_MESSAGE_SIZE, fmt, ap);
    return buf;
}

// ---- Method text ---------------------------------------------------------------------

void QORmethodPCToString(const uint8_t* pc, QORMethodBlock* mb, int transition, int compiled, char* buf,
                         char* end) {
    (void)pc;
    if (buf >= end)
        return;
    const char* kind = (QORmethodAccess(mb) & QOR_METHOD_ACC_NATIVE) ? "(Native Method)"
                       : transition                                 ? "(Transition Method)"
                       : compiled                                   ? "(Compiled Method)(Unknown Source)"
                                                                    : "(Unknown Source)";
    QORformatString(buf, (unsigned)(end - buf), "%C.%M%s", QORmethodGetClassBlock(mb), mb, kind);
}

void QORmethodToString(QORWord ignored, QORMethodBlock* mb, int transition, int compiled, char* buf, char* end) {
    (void)ignored;
    QORmethodPCToString(nullptr, mb, transition, compiled, buf, end);
}
