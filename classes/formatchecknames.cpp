// formatchecknames.cpp: the grammar of class names, member names, field types
// and method descriptors, and the "/" and "." conversions (see formatcheck.h).
#include "classes/formatcheck.h"
#include "classes/formatcheck-internal.h"
#include "runtime/typeidhash.h"

#include <cstring>

// ---- Identifier scan -------------------------------------------------------------

// Decodes the multi-byte character at s[i] (length bytes in all) without
// reading past the text: the bytes are copied into a NUL-padded buffer first.
// Returns the character and stores the bytes consumed.
static uint16_t nextChar(const uint8_t* s, size_t i, size_t length, size_t* used) {
    char buf[4] = {0, 0, 0, 0};
    size_t n = length - i < 3 ? length - i : 3;
    memcpy(buf, s + i, n);
    const char* p = buf;
    uint16_t c = QORutfNextChar(&p);
    *used = (size_t)(p - buf);
    return c;
}

static inline bool asciiLetter(unsigned b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '$';
}

// Bytes of text (length bytes) that form a name: letters, "_" and "$"
// anywhere, digits and continuing characters after the first, "/" (when
// slashes) after a character other than "/". Stops at the first other byte.
static size_t scanIdentifier(const uint8_t* s, size_t length, bool slashes) {
    size_t i = 0;
    unsigned prev = 0;   // 0: no previous character
    while (i < length) {
        unsigned b = s[i];
        if (asciiLetter(b)) {
            i++;
        } else if (b >= '0' && b <= '9') {
            if (i == 0) break;
            i++;
        } else if (b == '/') {
            if (!slashes || i == 0 || prev == '/') break;
            i++;
        } else if (b >= 0x80) {
            size_t used;
            uint16_t c = nextChar(s, i, length, &used);
            unsigned cls = QORclassFileIdentifierClass(c);
            if (!((cls & 2) || ((cls & 1) && i != 0))) break;
            i += used;
        } else {
            break;
        }
        prev = b;
    }
    return i;
}

// ---- Field types and method descriptors -------------------------------------------

const char* QORclassFileScanFieldType(const char* text, bool allowVoid, size_t length) {
    const uint8_t* s = (const uint8_t*)text;
    if (length == 0) return nullptr;
    switch (s[0]) {
    case 'B': case 'C': case 'D': case 'F': case 'I': case 'J': case 'S': case 'Z':
        return text + 1;
    case 'V':
        return allowVoid ? text + 1 : nullptr;
    case 'L': {
        size_t n = scanIdentifier(s + 1, length - 1, true);
        if (n == 0 || 1 + n >= length || s[1 + n] != ';') return nullptr;
        return text + n + 2;
    }
    case '[': {
        if (length == 1) return nullptr;
        size_t dims = 0;
        while (dims < length && s[dims] == '[') {
            dims++;
            if (dims >= 256) return nullptr;
        }
        if (dims == length) return nullptr;
        return QORclassFileScanFieldType(text + dims, false, length - dims);
    }
    default:
        return nullptr;
    }
}

int QORclassFileScanMethodDescriptor(const char* sig, size_t len, const char* name, size_t nameLen,
                                     unsigned* words) {
    *words = 0;
    if (len < 2 || sig[0] != '(') return 0;
    size_t p = 1;
    unsigned w = 0;
    while (p < len && sig[p] != ')') {
        const char* q = QORclassFileScanFieldType(sig + p, false, len - p);
        if (!q) return 0;
        w += (sig[p] == 'J' || sig[p] == 'D') ? 2 : 1;
        p = (size_t)(q - sig);
    }
    if (p >= len) return 0;
    p++;
    if (nameLen > 0 && name[0] == '<') {
        if (len - p != 1 || sig[p] != 'V') return 0;
    } else if (QORclassFileScanFieldType(sig + p, true, len - p) != sig + len) {
        return 0;
    }
    *words = w;
    return 1;
}

// ---- Member names ---------------------------------------------------------------------

static const char* const kindWord[] = {"Class", "Field", "Method", "Method", "Variable"};

static bool nameIsLegal(const char* text, size_t length, int kind) {
    const uint8_t* s = (const uint8_t*)text;
    if (length == 0) return false;
    if (s[0] == '<') {
        bool init = length == 6 && memcmp(text, "<init>", 6) == 0;
        bool clinit = length == 8 && memcmp(text, "<clinit>", 8) == 0;
        if (kind == QOR_CLASSFILE_NAME_METHOD) return init || clinit;
        if (kind == QOR_CLASSFILE_NAME_METHODREF) return init;
        return false;
    }
    if (kind == QOR_CLASSFILE_NAME_CLASS && s[0] == '[')
        return QORclassFileScanFieldType(text, false, length) == text + length;
    return scanIdentifier(s, length, kind == QOR_CLASSFILE_NAME_CLASS) == length;
}

void QORclassFileCheckMemberName(QORClassFileCheckState* st, unsigned index, int kind) {
    const char* text = fcUtfBytes(st, index);
    size_t length = fcUtfLength(st, index);
    // An array class name is a field descriptor: its syntax and its 255
    // dimensions are checked in every mode, as its type id is made from it.
    bool descriptor = kind == QOR_CLASSFILE_NAME_CLASS && length > 0 && text[0] == '[';
    if ((st->skipChecks || st->relaxed) && !descriptor) return;
    if (nameIsLegal(text, length, kind)) return;
    char quoted[100];
    QORclassFileQuote(quoted, text, length);
    QORclassFileError(st, "Illegal %s name \"%s\"", kindWord[kind], quoted);
}

// ---- Names as text ------------------------------------------------------------------------

int QORclassNameIsLegal(const char* name, bool allowArrays) {
    size_t length = strlen(name);
    if (length == 0) return 0;
    if (name[0] == '[')
        return allowArrays && QORclassFileScanFieldType(name, false, length) == name + length ? 1 : 0;
    return scanIdentifier((const uint8_t*)name, length, true) == length ? 1 : 0;
}

// Replaces every from by to, stepping over multi-byte characters whole;
// returns 1 when the name already held a to.
static int replaceSeparators(char* name, char from, char to) {
    int had = 0;
    char* p = name;
    while (*p) {
        if (*p == to) {
            had = 1;
            p++;
        } else if (*p == from) {
            *p++ = to;
        } else if ((unsigned char)*p >= 0x80) {
            const char* q = p;
            (void)QORutfNextChar(&q);
            p = (char*)q;
        } else {
            p++;
        }
    }
    return had;
}

int QORclassNameSlashesToDots(char* name) { return replaceSeparators(name, '/', '.'); }

int QORclassNameDotsToSlashes(char* name) { return replaceSeparators(name, '.', '/'); }
