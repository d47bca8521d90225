// typeidhash.cpp: the pure hashes, terse-form helpers, signature scanner,
// intern hash and modified-UTF-8 conversions (see typeidhash.h).
#include "runtime/typeidhash.h"

// ---- Type-id name hashes -------------------------------------------------------

uint32_t QORtypeidHashName(const char* text, size_t length) {
    // Starts at the last character and works back over at most seven, so names that share their
    // last seven characters hash alike and a chain walk must still compare the text. '/' is 47 and
    // adds 0; smaller characters such as '$' wrap, which is harmless in unsigned arithmetic. "ab"
    // gives 'b' 51, then 51 * 19 + 50 = 1019, which is class bucket 1019 % 11 = 7. Built-in chains
    // are installed ready-made, so they must have been built with this same formula.
    uint32_t h = 0;
    size_t n = length < 7 ? length : 7;
    const unsigned char* p = (const unsigned char*)text + length;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = *--p;
        h = h * 19u + (c - 47u);
    }
    return h;
}

uint32_t QORtypeidPackageBucket(const char* name, size_t length) {
    return QORtypeidHashName(name, length) % QOR_TYPEID_PACKAGE_BUCKETS;
}

uint32_t QORtypeidClassBucket(const char* baseName, size_t length) {
    return QORtypeidHashName(baseName, length) % QOR_TYPEID_CLASS_BUCKETS;
}

uint32_t QORtypeidMemberBucket(const char* name, size_t length) {
    return QORtypeidHashName(name, length) % QOR_TYPEID_MEMBER_BUCKETS;
}

uint32_t QORtypeidMethodTypeBucket(uint32_t formWord0, uint32_t firstClassId) {
    // The shift drops the upper half of the form word, so only its low 16 bits spread signatures;
    // longer ones that differ only later share a bucket.
    return ((formWord0 << 16) + firstClassId) % QOR_TYPEID_METHODTYPE_BUCKETS;
}

// ---- Terse signature form -----------------------------------------------------

uint32_t QORterseCodeOfLetter(char c) {
    switch (c) {
    case 'V': return QOR_TERSE_V;
    case 'I': return QOR_TERSE_I;
    case 'S': return QOR_TERSE_S;
    case 'C': return QOR_TERSE_C;
    case 'J': return QOR_TERSE_J;
    case 'B': return QOR_TERSE_B;
    case 'F': return QOR_TERSE_F;
    case 'D': return QOR_TERSE_D;
    case 'Z': return QOR_TERSE_Z;
    // Zero marks a character that is no primitive letter, and QORsigScanNext relies on it to go on
    // to '[' and 'L'.
    default: return 0;
    }
}

char QORterseLetterOfCode(uint32_t code) {
    // Indexed directly by terse code, so the order of the letters must follow the numbering of the
    // codes.
    static const char kLetters[] = "??VISCJBFDZ";
    return code >= QOR_TERSE_V && code <= QOR_TERSE_Z ? kLetters[code] : 0;
}

void QORsigIterStart(QORSigIterator* it, const uint32_t* form, uint32_t paramCount,
                     const uint16_t* classIds) {
    it->form = form;
    it->paramCount = paramCount;
    it->word = 0;
    // Nibble 0 holds the return type, read below, so parameters begin at nibble 1.
    it->nibble = 1;
    it->classIds = classIds;
    it->returnType = QORterseGetNibble(form, 0);
}

// Resumable scanner: the caller keeps pos and phase between calls, starting with pos 0. "(I[J)V"
// yields I, an object token at 2 of length 2, the end code for ')', then V as return type, and a
// fifth call gives DONE. An error leaves pos and phase as they were, though tok may be partly
// written.
int QORsigScanNext(const char* sig, size_t length, size_t* pos, uint32_t* phase, QORSigToken* tok) {
    size_t i = *pos;
    if (i == 0) {
        if (length == 0 || sig[0] != '(') return QOR_SIGSCAN_ERROR;
        i = 1;
    }
    // Text after the return type, as in "()VV", is an error rather than ignored.
    if (*phase == QOR_SIGSCAN_END) return i == length ? QOR_SIGSCAN_DONE : QOR_SIGSCAN_ERROR;
    if (i >= length) return QOR_SIGSCAN_ERROR;  // ")" or the return type is missing
    char c = sig[i];
    bool isReturn = *phase == QOR_SIGSCAN_RETURN;
    tok->isReturn = isReturn;
    tok->objStart = 0;
    tok->objLength = 0;
    if (c == ')') {
        if (isReturn) return QOR_SIGSCAN_ERROR;
        *phase = QOR_SIGSCAN_RETURN;
        tok->code = QOR_TERSE_END;
        *pos = i + 1;
        return QOR_SIGSCAN_TYPE;
    }
    uint32_t code = QORterseCodeOfLetter(c);
    // V is legal only as the return type, so "(V)V" fails here.
    if (code == QOR_TERSE_V && !isReturn) return QOR_SIGSCAN_ERROR;
    size_t start = i;
    if (code != 0) {
        i++;
    } else {
        // Arrays of primitives count as objects too; c moves on to the element letter so that
        // "[[Lx;" takes the class path below.
        if (c == '[') {
            while (i < length && sig[i] == '[') i++;
            if (i >= length) return QOR_SIGSCAN_ERROR;
            c = sig[i];
        }
        if (c == 'L') {
            size_t j = i + 1;
            while (j < length && sig[j] != ';') j++;
            if (j >= length) return QOR_SIGSCAN_ERROR;
            i = j + 1;
        } else if (start != i) {
            i++;  // the brackets and the one letter after them
        } else {
            return QOR_SIGSCAN_ERROR;
        }
        code = QOR_TERSE_OBJECT;
        // The recorded text keeps its brackets, 'L' and ';', so it is a complete field signature.
        tok->objStart = (uint32_t)start;
        tok->objLength = (uint32_t)(i - start);
    }
    tok->code = code;
    if (isReturn) *phase = QOR_SIGSCAN_END;
    *pos = i;
    return QOR_SIGSCAN_TYPE;
}

// ---- Intern table hash ----------------------------------------------------------

uint32_t QORinternHash(const uint16_t* chars, size_t count) {
    // Only the first QOR_INTERN_HASH_CHARS units count, so long strings with a common start
    // collide. "ab" gives 97 * 37 + 98 = 3687.
    uint32_t h = 0;
    size_t n = count < (size_t)QOR_INTERN_HASH_CHARS ? count : (size_t)QOR_INTERN_HASH_CHARS;
    for (size_t i = 0; i < n; i++) h = h * 37u + chars[i];
    return h;
}

// ---- Modified UTF-8 ------------------------------------------------------------

// A lead byte starts a two- or three-byte sequence only when the
// continuation bytes follow; otherwise it stands for itself. So a truncated
// sequence at the end never takes the terminating NUL (not a continuation
// byte) with it, and length and copy agree on every input.
static inline unsigned sequenceLength(const unsigned char* p) {
    unsigned b = p[0];
    if (b >= 0xC0 && b <= 0xDF)
        return (p[1] & 0xC0) == 0x80 ? 2 : 1;
    // The && stops at the first byte that is no continuation, so p[2] is never read beyond a
    // terminating NUL.
    if (b >= 0xE0 && b <= 0xEF)
        return (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 ? 3 : 1;
    return 1;
}

// Counts UTF-16 units, not bytes; the pair C0 80 is one unit and does not end the text.
int32_t QORutfLength(const char* utf8) {
    const unsigned char* p = (const unsigned char*)utf8;
    int32_t n = 0;
    while (*p) {
        p += sequenceLength(p);
        n++;
    }
    return n;
}

// n counts output units and the NUL is not tested, so n must not exceed QORutfLength(utf8).
// Returns the bytes consumed and appends no terminator.
size_t QORutfCopyToUnicode(const char* utf8, uint16_t* out, size_t n) {
    const unsigned char* p = (const unsigned char*)utf8;
    for (size_t i = 0; i < n; i++) {
        unsigned b = *p;
        switch (sequenceLength(p)) {
        case 2:
            out[i] = (uint16_t)(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            break;
        case 3:
            out[i] = (uint16_t)(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            break;
        default:
            out[i] = (uint16_t)b;
            p += 1;
            break;
        }
    }
    return (size_t)(p - (const unsigned char*)utf8);
}

static inline bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

// Unlike sequenceLength, a malformed sequence becomes 0x80 instead of its raw byte. At the NUL it
// returns 0 and steps past it, so loops must test for the end first.
uint16_t QORutfNextChar(const char** cursor) {
    const unsigned char* p = (const unsigned char*)*cursor;
    unsigned b = p[0];
    uint16_t c;
    if (b < 0x80) {
        c = (uint16_t)b;
        p += 1;
    } else if (b >= 0xC0 && b <= 0xDF) {
        if (isContinuation(p[1])) {
            c = (uint16_t)(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            c = 0x80;
            p += 1;
        }
    } else if (b >= 0xE0 && b <= 0xEF) {
        if (!isContinuation(p[1])) {
            c = 0x80;
            p += 1;
        } else if (!isContinuation(p[2])) {
            c = 0x80;
            // Skips the lead and its one good continuation; the third byte stays unread because it
            // may be the NUL or start another character.
            p += 2;
        } else {
            c = (uint16_t)(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        }
    } else {
        c = 0x80;  // a stray continuation byte or 0xF0..0xFF
        p += 1;
    }
    *cursor = (const char*)p;
    return c;
}

// The code point of a well-formed standard 4-byte UTF-8 sequence at p
// (U+10000..U+10FFFF), or 0. The OS writes supplementary characters this
// way; class files never do.
static uint32_t fourByteCodePoint(const unsigned char* p) {
    if (p[0] < 0xF0 || p[0] > 0xF4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
        return 0;
    const uint32_t cp = ((uint32_t)(p[0] & 0x07) << 18) | ((uint32_t)(p[1] & 0x3F) << 12) |
                        ((uint32_t)(p[2] & 0x3F) << 6) | (uint32_t)(p[3] & 0x3F);
    // The range test rejects overlong forms (F0 80 ..) and values above U+10FFFF (F4 90 ..). F0 9F
    // 98 80 gives 0x1F600.
    return cp >= 0x10000 && cp <= 0x10FFFF ? cp : 0;
}

// The next one or two characters of untrusted text: a 4-byte sequence gives
// its surrogate pair, everything else QORutfNextChar's character.
static int nextCheckedChars(const char** cursor, uint16_t out[2]) {
    const uint32_t cp = fourByteCodePoint((const unsigned char*)*cursor);
    if (cp != 0) {
        // For 0x1F600 the offset is 0xF600, giving D83D and DE00.
        out[0] = (uint16_t)(0xD800 + ((cp - 0x10000) >> 10));
        out[1] = (uint16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        *cursor += 4;
        return 2;
    }
    out[0] = QORutfNextChar(cursor);
    return 1;
}

// Shares its decoder with QORutfToUnicode, so the result is exactly the number of units that
// function writes. A 4-byte sequence counts 2 here but 4 in QORutfLength.
int32_t QORutfCheckedLength(const char* utf8) {
    int32_t n = 0;
    uint16_t pair[2];
    while (*utf8) n += nextCheckedChars(&utf8, pair);
    return n;
}

// out needs room for QORutfCheckedLength units; no terminator is added.
void QORutfToUnicode(const char* utf8, uint16_t* out) {
    while (*utf8) out += nextCheckedChars(&utf8, out);
}

// Returns the end of the output without writing a NUL; out needs QORunicodeUtfLength bytes.
// Surrogates are encoded singly, three bytes each: D83D becomes ED A0 BD.
char* QORunicodeToUtf(const uint16_t* chars, char* out, size_t n) {
    for (size_t i = 0; i < n; i++) {
        uint32_t c = chars[i];
        // Zero is kept out of the one-byte case and becomes C0 80, so the output never contains a
        // NUL byte.
        if (c >= 0x0001 && c <= 0x007F) {
            *out++ = (char)c;
        } else if (c <= 0x07FF) {
            *out++ = (char)(0xC0 | (c >> 6));
            *out++ = (char)(0x80 | (c & 0x3F));
        } else {
            *out++ = (char)(0xE0 | (c >> 12));
            *out++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *out++ = (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

size_t QORunicodeUtfLength(const uint16_t* chars, size_t n) {
    size_t bytes = 0;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = chars[i];
        // These limits must match the branches of QORunicodeToUtf, or buffers sized here would be
        // wrong. The units 0, 0x41, 0x20AC need 2 + 1 + 3 = 6 bytes.
        bytes += (c >= 0x0001 && c <= 0x007F) ? 1 : (c <= 0x07FF ? 2 : 3);
    }
    return bytes;
}
