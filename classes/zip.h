// zip.h: prefix QORzip (and the entry points ZIP_Read and inflateFully). The
// reader of ZIP and JAR archives used by the class path and the java.util.zip
// natives.
//
// An archive is opened once per path and shared through a reference-counted
// cache. Opening reads the central directory into a table of cells with a
// name hash; lookups build one entry record from the cell and the entry's
// local header; stored entries are read directly, deflated ones are inflated
// with zlib's raw inflate. The reader raises no Java exceptions: failures are
// constant message texts in the archive record (or the open's message out).
#pragma once

#include "base/base.h"

#include <cstddef>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

// A reentrant lock: the owning thread, its depth and the OS mutex.
struct QORZipRawMonitor;

// One entry of the central directory, as kept after the open.
struct QORZipCell {
    uint32_t localPosition;   // LOC offset + (directory start - END's directory offset)
    uint32_t hash;            // h = h * 31 + c over the name's bytes
    uint32_t nameExtraLength; // CEN name length + CEN extra length (wider than
                              // 16 bits: the sum of two 16-bit lengths)
    uint16_t next;            // next cell of the bucket, 0xFFFF at the end
    uint16_t extraLength;     // CEN extra length
    uint32_t size;            // uncompressed size
    uint32_t compressedSize;  // 0 for a stored entry
    uint32_t crc;             // CRC-32 from the CEN
    uint32_t cenPosition;     // file offset of the entry's CEN header
};

// One entry record, owned by whoever received it until QORzipFreeEntry.
struct QORZipEntry {
    char* name;               // owned, NUL-terminated, from the LOC header
    uint32_t time;            // the LOC's DOS date and time
    uint32_t size;            // uncompressed size
    uint32_t compressedSize;  // 0: stored
    uint32_t crc;
    const char* comment;      // borrowed from the archive, or null
    uint8_t* extra;           // owned: u16 little-endian length + bytes, or null
    uint32_t dataPosition;    // file offset of the entry's data
};

// One open archive.
struct QORZipFile {
    char* path;                    // as opened (owned copy)
    int32_t openMode;              // flags given to the open call
    int32_t refCount;              // users, at most 0xFFFF
    int32_t fd;
    QORZipRawMonitor* lock;        // file position and cached entry
    char* comment;                 // END comment, or null
    const char* message;           // last error (constant text), or null
    QORZipCell* cells;             // one per entry, directory order
    int32_t total;                 // entries
    uint16_t* hashTable;           // head cell per bucket, 0xFFFF empty
    int32_t tableLength;           // buckets: total / 2, at least 1
    QORZipFile* next;              // next archive of the cache
    QORZipEntry* cachedEntry;      // one record kept for reuse
    char** metaNames;              // names under "META-INF/", null-terminated
    int32_t metaCapacity;          // slots of metaNames
    char** comments;               // per-entry comments, or null when none has one
    int64_t lastModified;          // as given to the open (0 when none)
    int64_t length;                // length of the file
};

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_ZIP_END_SIG = 0x06054B50,
    QOR_ZIP_CEN_SIG = 0x02014B50,
    QOR_ZIP_LOC_SIG = 0x04034B50,
    QOR_ZIP_END_HEADER = 22,
    QOR_ZIP_CEN_HEADER = 46,
    QOR_ZIP_LOC_HEADER = 30,
    QOR_ZIP_MAX_ENTRIES = 0xFFFE,  // more entries are refused
    QOR_ZIP_NO_CELL = 0xFFFF,
    QOR_ZIP_PATH_MAX = 4096,
};

// ---- Cache and open ---------------------------------------------------------------

// Creates the cache lock once. Returns 0, or -1 when it cannot be created.
[[nodiscard]] int QORzipInitCache(void);

// Opens path (or shares the cached archive of the same path whose
// last-modified value equals lastModified or is 0). Returns the archive, or
// null with *message (when message is not null) set to a text or null.
// Takes the cache lock; may block on file I/O.
QORZipFile* QORzipOpenGeneric(const char* path, const char** message, int mode, int64_t lastModified);

// QORzipOpenGeneric(path, message, 0, 0): read-only, no date.
QORZipFile* QORzipOpen(const char* path, const char** message);

// Drops one reference; the last one closes the file and frees the record.
void QORzipClose(QORZipFile* zip);

// Destroys the cache lock (if it exists); VM teardown.
void QORzipShutdown(void);

// ---- Entries -----------------------------------------------------------------------

// The entry record of name, or null (not found, or a read error with the
// archive's message set). Takes the archive's lock.
QORZipEntry* QORzipGetEntry(QORZipFile* zip, const char* name);

// QORzipGetEntry, and on success the uncompressed size and the name's length.
QORZipEntry* QORzipFindEntry(QORZipFile* zip, const char* name, uint32_t* size, int32_t* nameLength);

// The entry record of cell index, or null when index < 0 or >= total (or on a
// read error). Takes the archive's lock.
QORZipEntry* QORzipGetEntryByIndex(QORZipFile* zip, int32_t index);

// Makes entry the archive's cached entry and frees the one cached before.
void QORzipFreeEntry(QORZipFile* zip, QORZipEntry* entry);

// Enter and leave the archive's lock (reentrant).
void QORzipLock(QORZipFile* zip);
void QORzipUnlock(QORZipFile* zip);

// ---- Reading -------------------------------------------------------------------------

// Reads up to length bytes of entry's stored data from offset: bytes read, 0
// when length <= 0, -1 on error (message set). The caller holds the lock.
int32_t ZIP_Read(QORZipFile* zip, QORZipEntry* entry, int32_t offset, void* buffer, int32_t length);

// Inflates a deflated entry into buffer (room: the entry's size). Returns 1,
// or 0 with *message set. Takes the lock around each chunk read.
int inflateFully(QORZipFile* zip, QORZipEntry* entry, void* buffer, const char** message);

// Reads the whole entry into buffer (its uncompressed size), copying its name
// into nameBuffer first (room: name length + 1; null: no copy). Success frees
// the entry (QORzipFreeEntry) and returns 1; failure prints "path: message"
// on standard error, keeps the entry with the caller and returns 0.
[[nodiscard]] int QORzipReadEntry(QORZipFile* zip, QORZipEntry* entry, void* buffer, char* nameBuffer);

// 1 when an entry of size bytes may be read whole into memory outside the
// heap: it is no larger than the maximum heap size. A small archive can
// declare and hold an entry of gigabytes; reading it whole would exhaust the
// device whatever -Xmx says. Before the heap exists (tools, the reader on its
// own) only the caller's own bounds apply and the answer is 1.
int QORzipEntryFitsHeap(uint32_t size);

// ---- JAR questions ---------------------------------------------------------------------

// 1 when a META-INF name contains ".DSA", ".RSA" or ".SF", else 0.
int QORzipHasSignatureFiles(QORZipFile* zip);

// 1 when the archive has META-INF/INDEX.LIST or its manifest names
// "Class-Path" or "Extension-List"; 0 without a manifest or either name;
// -1 when the manifest cannot be read.
int QORzipHasClassPathAttribute(QORZipFile* zip);

// ---- Test seams --------------------------------------------------------------------------

// The zip hash of the first length bytes of name.
uint32_t QORzipHash(const char* name, size_t length);
