// typeidhash.h: prefixes QORtypeid, QORterse, QORsig, QORintern, QORutf.
// The pure algorithms that the VM and the build-time image builder must
// compute identically: the name hashes and bucket rules of the type-id
// tables, the terse method-signature form (4-bit codes packed eight to a
// 32-bit word, lowest nibble first; nibble 0 is the return type, nibbles 1..n
// the parameters, nibble n + 1 the end marker) with its iterator, the signature
// scanner both sides parse with, the intern table's hash and probe rule, and the
// modified-UTF-8 conversions.
//
// Nothing here touches VM state, allocates or locks: the module depends only on
// standard headers and base/base.h, so the image builder links it as is.
// All hash arithmetic is unsigned 32-bit with wrap-around on both builds.
#pragma once

#include "base/base.h"

#include <cstddef>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

// A caller-owned cursor over a terse form. Readers take the nibble at (word,
// nibble), then advance the nibble, moving to the next word after nibble 7;
// code QOR_TERSE_OBJECT takes the next class id from classIds and advances it;
// QOR_TERSE_END ends the parameters.
struct QORSigIterator {
    const uint32_t* form;      // the packed form words
    uint32_t paramCount;       // n
    uint32_t word;             // current word index
    uint32_t nibble;           // current nibble within the word, 0..7
    const uint16_t* classIds;  // next class type id (NULL for a form-only walk)
    uint32_t returnType;       // terse code, or the class type id of an object return
};

// What QORsigScanNext reports for one type of a method signature.
struct QORSigToken {
    uint32_t code;        // QOR_TERSE_V..QOR_TERSE_OBJECT, or QOR_TERSE_END for ")"
    bool isReturn;        // the type after ")"
    uint32_t objStart;    // QOR_TERSE_OBJECT: offset of the field signature ("L...;" or "[...")
    uint32_t objLength;   // QOR_TERSE_OBJECT: its length in bytes
};

// ---- Constants ------------------------------------------------------------------

// Terse type codes; the primitive ones double as the primitive class type ids.
enum : uint32_t {
    QOR_TERSE_END = 1,
    QOR_TERSE_V = 2,
    QOR_TERSE_I = 3,
    QOR_TERSE_S = 4,
    QOR_TERSE_C = 5,
    QOR_TERSE_J = 6,
    QOR_TERSE_B = 7,
    QOR_TERSE_F = 8,
    QOR_TERSE_D = 9,
    QOR_TERSE_Z = 10,
    QOR_TERSE_OBJECT = 11,
};

// Bucket counts of the type-id hash tables.
enum : uint32_t {
    QOR_TYPEID_PACKAGE_BUCKETS = 17,
    QOR_TYPEID_CLASS_BUCKETS = 11,
    QOR_TYPEID_MEMBER_BUCKETS = 533,
    QOR_TYPEID_METHODTYPE_BUCKETS = 481,
};

// Limits of the terse form: at most 255 parameters, so at most 257 nibbles
// (33 words) and 256 object types (return type included).
enum : uint32_t {
    QOR_TERSE_MAX_PARAMS = 255,
    QOR_TERSE_MAX_WORDS = (QOR_TERSE_MAX_PARAMS + 9) / 8,
    QOR_TERSE_INLINE_MAX_PARAMS = 6,   // form fits one word: n + 2 <= 8
    QOR_TERSE_INLINE_MAX_CLASSIDS = 2, // class ids kept in place
};

// Results of QORsigScanNext.
enum : int {
    QOR_SIGSCAN_TYPE = 1,     // a token was produced
    QOR_SIGSCAN_DONE = 0,     // the whole signature was read after its return type
    QOR_SIGSCAN_ERROR = -1,   // the signature is malformed
};

// Phases of a signature scan.
enum : uint32_t {
    QOR_SIGSCAN_PARAMS = 0,   // reading parameters
    QOR_SIGSCAN_RETURN = 1,   // ")" read, the return type comes next
    QOR_SIGSCAN_END = 2,      // return type read, the text must end
};

// Intern table probe: hash over at most this many UTF-16 characters.
enum : uint32_t { QOR_INTERN_HASH_CHARS = 16 };

// ---- Type-id name hashes -------------------------------------------------------

// The one name hash of class base names, package names and member names:
// h = h * 19 + (c - 47) over the last min(length, 7) bytes, last byte first.
uint32_t QORtypeidHashName(const char* text, size_t length);

// Bucket of a package name in the package hash table (h mod 17).
uint32_t QORtypeidPackageBucket(const char* name, size_t length);

// Bucket of a class base name within its package (h mod 11).
uint32_t QORtypeidClassBucket(const char* baseName, size_t length);

// Bucket of a member name in the member-name hash (h mod 533).
uint32_t QORtypeidMemberBucket(const char* name, size_t length);

// Bucket of a method signature: ((form word 0 << 16) + first class id, or 0
// when there is none) mod 481, unsigned 32-bit.
uint32_t QORtypeidMethodTypeBucket(uint32_t formWord0, uint32_t firstClassId);

// ---- Terse signature form -----------------------------------------------------

// Number of form words for n parameters: (n + 9) / 8.
static inline uint32_t QORterseWordCount(uint32_t paramCount) { return (paramCount + 9) / 8; }

// Reads nibble index i (0-based over the whole form).
static inline uint32_t QORterseGetNibble(const uint32_t* words, uint32_t i) {
    return (words[i / 8] >> (4 * (i % 8))) & 0xFu;
}

// Writes code into nibble index i, leaving the other nibbles unchanged.
static inline void QORterseSetNibble(uint32_t* words, uint32_t i, uint32_t code) {
    uint32_t shift = 4 * (i % 8);
    words[i / 8] = (words[i / 8] & ~(0xFu << shift)) | ((code & 0xFu) << shift);
}

// Terse code of a primitive signature letter (B C D F I J S V Z), 0 for others.
uint32_t QORterseCodeOfLetter(char c);

// Signature letter of a terse code 2..10, 0 for others.
char QORterseLetterOfCode(uint32_t code);

// Starts an iterator over a form at the first parameter (word 0, nibble 1).
void QORsigIterStart(QORSigIterator* it, const uint32_t* form, uint32_t paramCount,
                     const uint16_t* classIds);

// Next code of the walk (QOR_TERSE_END after the last parameter), advancing;
// an object code also advances the class-id pointer when there is one.
static inline uint32_t QORsigIterNextCode(QORSigIterator* it) {
    uint32_t code = (it->form[it->word] >> (4 * it->nibble)) & 0xFu;
    if (code == QOR_TERSE_END) return code;
    if (++it->nibble == 8) {
        it->nibble = 0;
        it->word++;
    }
    if (code == QOR_TERSE_OBJECT && it->classIds) it->classIds++;
    return code;
}

// Next parameter type as a type id (terse codes equal the primitive class type
// ids; an object yields its class type id), QOR_TERSE_END after the last.
// Needs a full iterator (class ids present).
static inline uint32_t QORsigIterNextType(QORSigIterator* it) {
    const uint16_t* ids = it->classIds;
    uint32_t code = QORsigIterNextCode(it);
    return code == QOR_TERSE_OBJECT ? ids[0] : code;
}

// Scans the next type of the method signature sig[0..length) from *pos (start
// at 0: the leading "(" is consumed by the first call). Fills tok and returns
// QOR_SIGSCAN_TYPE; QOR_SIGSCAN_DONE when the signature ended properly after its
// return type; QOR_SIGSCAN_ERROR for a missing "(", a V parameter, an L without
// ";", "[" at the end, a second ")", an unknown letter, a missing return type or
// characters after it. *phase tracks the walk between calls: start it at
// QOR_SIGSCAN_PARAMS.
int QORsigScanNext(const char* sig, size_t length, size_t* pos, uint32_t* phase, QORSigToken* tok);

// ---- Intern table hash ----------------------------------------------------------

// Hash of a String's first min(count, 16) UTF-16 units: h = h * 37 + c.
uint32_t QORinternHash(const uint16_t* chars, size_t count);

// First slot probed in a segment of slotCount slots: (h & 0x7FFFFFFF) mod slotCount.
static inline uint32_t QORinternProbeStart(uint32_t h, uint32_t slotCount) {
    return (h & 0x7FFFFFFFu) % slotCount;
}

// Step between probes: (h mod 16) + 1, wrapping around the slot count.
static inline uint32_t QORinternProbeStep(uint32_t h) { return (h % 16u) + 1u; }

// ---- Modified UTF-8 ------------------------------------------------------------
// The class-file form: U+0000 and U+0080..U+07FF in two bytes, U+0800..U+FFFF
// in three, supplementary characters as two three-byte surrogates. The bulk
// decoder and the length walk trust their input (validated class-file text);
// text from outside the VM goes through QORutfNextChar and the checked forms.

// Number of UTF-16 characters of a trusted NUL-terminated text (lead bytes
// 0xC0..0xDF skip 2, 0xE0..0xEF skip 3, others 1).
int32_t QORutfLength(const char* utf8);

// Decodes n characters of trusted text into out; returns the bytes consumed.
size_t QORutfCopyToUnicode(const char* utf8, uint16_t* out, size_t n);

// Checked decoding of the next character, advancing *cursor: bad or truncated
// sequences give 0x80 and never move past the NUL.
uint16_t QORutfNextChar(const char** cursor);

// Number of characters of an untrusted NUL-terminated text, counted with the
// rules of QORutfNextChar, except that a well-formed standard 4-byte
// sequence (a supplementary character from the OS) counts two: its
// surrogate pair.
int32_t QORutfCheckedLength(const char* utf8);

// Decodes a whole untrusted text with those rules until the NUL (no
// terminator written); out needs QORutfCheckedLength characters.
void QORutfToUnicode(const char* utf8, uint16_t* out);

// Encodes n UTF-16 characters (U+0000 as 0xC0 0x80); returns the end of the
// output; no terminator written.
char* QORunicodeToUtf(const uint16_t* chars, char* out, size_t n);

// Bytes that QORunicodeToUtf writes for n characters.
size_t QORunicodeUtfLength(const uint16_t* chars, size_t n);
