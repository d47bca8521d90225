// formatcheck-internal.h: helpers shared by the format checker's own files
// (bytes left at the cursor, constant-pool entry access, the member lists,
// the descriptor scans). No other module includes it.
#pragma once

#include "classes/formatcheck.h"

#include <cstdlib>
#include <cstring>

// ---- Reading at the cursor ----------------------------------------------------
// Every read goes through st->in (QORcrU1/U2/U4/Skip), which leaves with
// "Truncated class file" when fewer bytes are left than the item's size.

// Bytes left in the file; attribute ends are kept as "bytes left after the
// attribute" so that a length running past the file never forms a pointer.
static inline int64_t fcLeft(const QORClassFileCheckState* st) { return (int64_t)QORcrLeft(&st->in); }

// ---- Constant-pool entries -------------------------------------------------------

static inline unsigned fcCount(const QORClassFileCheckState* st) { return st->sizes->constantPoolCount; }

static inline bool fcIsTag(const QORClassFileCheckState* st, unsigned index, unsigned tag) {
    return index != 0 && index < fcCount(st) && st->tags[index] == tag;
}

// Length and bytes of a Utf8 entry (the entry word points at its u2 length).
static inline unsigned fcUtfLength(const QORClassFileCheckState* st, unsigned index) {
    const uint8_t* p = (const uint8_t*)st->entries[index];
    return ((unsigned)p[0] << 8) | p[1];
}
static inline const char* fcUtfBytes(const QORClassFileCheckState* st, unsigned index) {
    return (const char*)st->entries[index] + 2;
}

// True when Utf8 entry index holds exactly the NUL-terminated text.
static inline bool fcUtfEquals(const QORClassFileCheckState* st, unsigned index, const char* text) {
    size_t n = strlen(text);
    return fcUtfLength(st, index) == n && memcmp(fcUtfBytes(st, index), text, n) == 0;
}

// First and second halves of a reference or name-and-type entry word.
static inline unsigned fcHigh(const QORClassFileCheckState* st, unsigned index) {
    return (unsigned)((st->entries[index] >> 16) & 0xFFFF);
}
static inline unsigned fcLow(const QORClassFileCheckState* st, unsigned index) {
    return (unsigned)(st->entries[index] & 0xFFFF);
}

// Reads a u2 that must be a valid Utf8 index, else "Illegal constant pool index".
unsigned QORclassFileReadUtf8Index(QORClassFileCheckState* st);

// The bad-index and bad-type checks with a subject text: an index that is
// zero (unless zeroAllowed) or at or above the count, then a tag other than tag.
void QORclassFileCheckIndexKind(QORClassFileCheckState* st, unsigned index, unsigned tag,
                                const char* subject, bool zeroAllowed);

// Copies at most 99 bytes of a text into buf (100 bytes) with a NUL.
void QORclassFileQuote(char* buf, const char* text, size_t length);

// ---- Member lists -----------------------------------------------------------------

// Sorts n entries and leaves with message when two neighbours are equal.
void QORclassFileCheckDuplicates(QORClassFileCheckState* st, QORClassFileMember* list, unsigned n,
                                 const char* message);

// A list of n entries: the local buffer when n fits it, else a heap block
// recorded in st->memberBlock (failure: result -1).
[[nodiscard]] QORClassFileMember* QORclassFileMemberList(QORClassFileCheckState* st, QORClassFileMember* local,
                                           unsigned n);

// Releases a heap member list taken by QORclassFileMemberList.
void QORclassFileReleaseMemberList(QORClassFileCheckState* st);

// Heap allocation of the checker (zero-filled), honouring the test seam.
void* QORclassFileAlloc(size_t bytes);

// ---- Descriptors --------------------------------------------------------------------

// Method descriptor scan: 1 when sig (len bytes) is legal for a member named
// name (nameLen bytes), with the parameter words in *words; else 0.
int QORclassFileScanMethodDescriptor(const char* sig, size_t len, const char* name, size_t nameLen,
                                     unsigned* words);

// The class-modifier rules shared by the class and its InnerClasses entries
// (flags already masked as the caller needs); returns the value examined or
// leaves with "Illegal class modifiers: 0x%X".
unsigned QORclassFileCheckClassModifiers(QORClassFileCheckState* st, unsigned flags);

// Fields and methods (fields_count onwards up to the class attributes).
void QORclassFileCheckFields(QORClassFileCheckState* st, bool isInterface);
void QORclassFileCheckMethods(QORClassFileCheckState* st, bool isInterface);
