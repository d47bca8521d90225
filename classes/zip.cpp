// zip.cpp: the ZIP and JAR archive reader (see zip.h).
#include "classes/zip.h"

#include "gc/heap.h"
#include "porting/io.h"
#include "porting/threads.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/rawmonitor.h"

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---- Raw monitors -----------------------------------------------------------------
//
// The reader's locks are raw monitors (which also work in threads unknown to
// the VM); QORZipRawMonitor is the opaque name zip.h gives them.

static QORZipRawMonitor* zipMonitorCreate(void) { return (QORZipRawMonitor*)QORrawMonitorCreate(); }
static int zipMonitorEnter(QORZipRawMonitor* mon) { return QORrawMonitorEnter((QORRawMonitor*)mon); }
static void zipMonitorExit(QORZipRawMonitor* mon) { QORrawMonitorExit((QORRawMonitor*)mon); }
static void zipMonitorDestroy(QORZipRawMonitor* mon) { QORrawMonitorDestroy((QORRawMonitor*)mon); }

// ---- Little-endian fields ----------------------------------------------------------

static inline uint32_t get16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
// Builds the value byte by byte, so it works on unaligned buffers and on a host of either byte
// order. The bytes 50 4B 05 06 give 0x4B50 and 0x0605, joined to 0x06054B50, which is
// QOR_ZIP_END_SIG.
static inline uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

// These macros take a pointer to the first signature byte of an END, CEN or LOC header and do no
// bounds check. The caller must already hold the whole fixed-size header in memory.
#define ENDTOT(b) get16((b) + 10)
#define ENDSIZ(b) get32((b) + 12)
#define ENDOFF(b) get32((b) + 16)
#define ENDCOM(b) get16((b) + 20)
#define CENFLG(b) get16((b) + 8)
#define CENHOW(b) get16((b) + 10)
#define CENCRC(b) get32((b) + 16)
#define CENLEN_C(b) get32((b) + 20)
#define CENLEN_U(b) get32((b) + 24)
#define CENNAM(b) get16((b) + 28)
#define CENEXT(b) get16((b) + 30)
#define CENCOM(b) get16((b) + 32)
#define CENOFF(b) get32((b) + 42)
// Reads four bytes at once: the DOS time is the low half and the DOS date the high half of the
// value.
#define LOCTIM(b) get32((b) + 10)
#define LOCNAM(b) get16((b) + 26)
#define LOCEXT(b) get16((b) + 28)

// ---- Cache -----------------------------------------------------------------------

struct QORZipFileCache {
    QORZipFile* head;
    // Guards head, the next links and the refCount of the archives. It is a different lock from
    // QORZipFile::lock, which covers one archive's file position and cached entry.
    QORZipRawMonitor* lock;
    // Set with release order after lock is stored, so a thread that reads 1 with acquire order
    // also sees a valid lock pointer.
    int created;
};

static QORZipFileCache zipCache;
// Initialized statically because it must work before any raw monitor exists; it serializes
// creating and destroying zipCache.lock.
static QORMutex zipCacheInitMutex = {{PTHREAD_MUTEX_INITIALIZER}, QOR_MUTEX_PLAIN};

// Open failures copy the OS error text here (one per thread).
static thread_local char zipOpenErrorText[256];

// Double-checked creation: once the cache is ready the call costs one atomic load. Threads that
// race here meet at the mutex, and the second one finds created already set. After a failed
// creation the flag stays 0, so a later call tries again.
int QORzipInitCache(void) {
    if (__atomic_load_n(&zipCache.created, __ATOMIC_ACQUIRE))
        return 0;
    QORmutexLock(&zipCacheInitMutex);
    int result = 0;
    if (!zipCache.created) {
        zipCache.lock = zipMonitorCreate();
        if (zipCache.lock == nullptr)
            result = -1;
        else
            __atomic_store_n(&zipCache.created, 1, __ATOMIC_RELEASE);
    }
    QORmutexUnlock(&zipCacheInitMutex);
    return result;
}

// Destroys only the lock and does not close archives. QORzipClose enters zipCache.lock without
// testing it, so this must run after the last use of the reader. Clearing created lets a later
// QORzipInitCache make a new lock.
void QORzipShutdown(void) {
    QORmutexLock(&zipCacheInitMutex);
    if (zipCache.created) {
        zipMonitorDestroy(zipCache.lock);
        zipCache.lock = nullptr;
        __atomic_store_n(&zipCache.created, 0, __ATOMIC_RELEASE);
    }
    QORmutexUnlock(&zipCacheInitMutex);
}

// Arithmetic wraps modulo 2^32, and each byte is taken as unsigned so that names with bytes above
// 0x7F hash alike whether char is signed or not. "AB" gives 65 * 31 + 66 = 2081. The directory
// reader and the lookup must both use this function, or names would not be found.
uint32_t QORzipHash(const char* name, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; i++)
        h = h * 31u + (uint8_t)name[i];
    return h;
}

// ---- File helpers ------------------------------------------------------------------

// Reads exactly size bytes at the current position: 1, or 0 on error or end.
static int readFully(int fd, void* buffer, size_t size) {
    uint8_t* p = (uint8_t*)buffer;
    // A read may deliver fewer bytes than asked, so the loop goes on from where it stopped. A size
    // of 0 succeeds without touching the file.
    while (size > 0) {
        ssize_t n = QORioReadRaw(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        p += n;
        size -= (size_t)n;
    }
    return 1;
}

// Succeeds only when the resulting position is exactly the one asked for, so a failed seek counts
// as 0.
static int seekTo(int fd, int64_t position) { return QORioSeek(fd, position, SEEK_SET) == position; }

// ---- Record lifetime -----------------------------------------------------------------

static void freeEntryRecord(QORZipEntry* entry) {
    if (entry == nullptr)
        return;
    // The entry's comment is not freed here: it belongs to the archive's comments array.
    free(entry->name);
    free(entry->extra);
    free(entry);
}

// Also cleans up a half-built directory. Each pointer is set to null after its free, so the second
// call, made through freeZipRecord after a failed readCentralDirectory, finds nothing left to
// free. The comments loop relies on zip->total having been set before the array was allocated.
static void freeDirectory(QORZipFile* zip) {
    free(zip->cells);
    zip->cells = nullptr;
    free(zip->hashTable);
    zip->hashTable = nullptr;
    if (zip->metaNames != nullptr) {
        for (int32_t i = 0; i < zip->metaCapacity && zip->metaNames[i] != nullptr; i++)
            free(zip->metaNames[i]);
        free(zip->metaNames);
        zip->metaNames = nullptr;
    }
    if (zip->comments != nullptr) {
        for (int32_t i = 0; i < zip->total; i++)
            free(zip->comments[i]);
        free(zip->comments);
        zip->comments = nullptr;
    }
}

// Does not close the descriptor; callers that opened one close it first. Entry records still held
// by callers borrow their comment from this archive, so those pointers end here too.
static void freeZipRecord(QORZipFile* zip) {
    freeEntryRecord(zip->cachedEntry);
    free(zip->path);
    zipMonitorDestroy(zip->lock);
    free(zip->comment);
    freeDirectory(zip);
    free(zip);
}

// ---- Central directory ------------------------------------------------------------------

// Finds the END record: its position, 0 when there is none, -1 on a seek or
// read failure. On success end receives the 22 bytes and zip->comment the
// END comment.
static int64_t findEnd(QORZipFile* zip, uint8_t* end) {
    const int64_t length = zip->length;
    const int64_t lowest = length - 0xFFFF;
    if (length < QOR_ZIP_END_HEADER)
        return -1;
    // buffer holds the file bytes [off, off + have): the block read last at
    // its front, the one read before it behind, so that a record spanning
    // two blocks is seen whole.
    uint8_t buffer[2 * QOR_ZIP_END_HEADER];
    int64_t off = length, have = 0;
    // Starts where END lies when it has no comment and moves back one byte at a time. A new block
    // is read only when p falls in front of the bytes already buffered.
    for (int64_t p = length - QOR_ZIP_END_HEADER; p >= lowest; p--) {
        if (p < off) {
            const int64_t count = off < (int64_t)QOR_ZIP_END_HEADER ? off : (int64_t)QOR_ZIP_END_HEADER;
            if (count <= 0)
                return -1;
            // Old bytes move back to make room for the new block, and what no longer fits in the
            // 44 bytes is dropped. The first read keeps 0 and adds 22; the second keeps those 22
            // and adds 22 in front of them, so a record starting in the new block can run on into
            // the old one.
            const int64_t keep = have < (int64_t)sizeof buffer - count ? have : (int64_t)sizeof buffer - count;
            memmove(buffer + count, buffer, (size_t)keep);
            have = keep + count;
            off -= count;
            if (!seekTo(zip->fd, off) || !readFully(zip->fd, buffer, (size_t)count))
                return -1;
        }
        const uint8_t* rec = buffer + (p - off);
        // The signature may turn up by chance in entry data or in a comment, so the record counts
        // only if its comment ends exactly at the end of the file. With length 1000 and p 968, a
        // comment length of 10 fits: 968 + 22 + 10 = 1000.
        if (get32(rec) == QOR_ZIP_END_SIG && p + QOR_ZIP_END_HEADER + ENDCOM(rec) == length) {
            memcpy(end, rec, QOR_ZIP_END_HEADER);
            const uint32_t commentLength = ENDCOM(end);
            if (commentLength != 0) {
                char* text = (char*)malloc(commentLength + 1);
                if (text == nullptr)
                    return -1;
                if (!seekTo(zip->fd, p + QOR_ZIP_END_HEADER) || !readFully(zip->fd, text, commentLength)) {
                    free(text);
                    return -1;
                }
                text[commentLength] = '\0';
                // From here the archive owns the text, and freeZipRecord releases it, also when
                // the directory is refused later.
                zip->comment = text;
            }
            return p;
        }
    }
    return 0;
}

// Appends a NUL-terminated copy, since names in the directory buffer have no terminator and that
// buffer is freed after the open. Returns 0 when memory runs out; names added so far stay in the
// array for freeDirectory.
static int addMetaName(QORZipFile* zip, const uint8_t* name, uint32_t length) {
    int32_t used = 0;
    if (zip->metaNames != nullptr)
        while (used < zip->metaCapacity && zip->metaNames[used] != nullptr)
            used++;
    // One slot is kept free so that the list stays null-terminated. With capacity 2, the first
    // name goes in slot 0; for the second, 1 + 1 >= 2 makes the array grow to 4 first.
    if (zip->metaNames == nullptr || used + 1 >= zip->metaCapacity) {
        int32_t capacity = zip->metaNames == nullptr ? 2 : zip->metaCapacity * 2;
        char** grown = (char**)realloc(zip->metaNames, sizeof(char*) * (size_t)capacity);
        if (grown == nullptr)
            return 0;
        // realloc leaves the added slots undefined, and the scans for the end of the list need
        // them to be null.
        for (int32_t i = zip->metaNames == nullptr ? 0 : zip->metaCapacity; i < capacity; i++)
            grown[i] = nullptr;
        zip->metaNames = grown;
        zip->metaCapacity = capacity;
    }
    char* copy = (char*)malloc(length + 1);
    if (copy == nullptr)
        return 0;
    memcpy(copy, name, length);
    copy[length] = '\0';
    zip->metaNames[used] = copy;
    return 1;
}

// Compares the prefix with ASCII letters folded to upper case, so "meta-inf/x" matches as well.
// The name is not NUL-terminated, hence the length test first.
static int isMetaInfName(const uint8_t* name, uint32_t length) {
    static const char prefix[] = "META-INF/";
    if (length < sizeof prefix - 1)
        return 0;
    for (size_t i = 0; i < sizeof prefix - 1; i++) {
        uint8_t c = name[i];
        if (c >= 'a' && c <= 'z')
            c = (uint8_t)(c - 'a' + 'A');
        if (c != (uint8_t)prefix[i])
            return 0;
    }
    return 1;
}

// Reads the central directory: its start (> 0) on success, 0 when the file
// is no archive (or has no entries), -1 on error (zip->message may be set).
static int64_t readCentralDirectory(QORZipFile* zip) {
    zip->message = nullptr;
    uint8_t end[QOR_ZIP_END_HEADER];
    int64_t endPos = findEnd(zip, end);
    if (endPos <= 0)
        return endPos;
    // The cast turns values from 0x80000000 up into negative numbers, which the range tests below
    // refuse.
    const int64_t cenSize = (int32_t)ENDSIZ(end);
    const int64_t cenOffset = (int32_t)ENDOFF(end);
    if (cenSize > endPos || cenSize < 0) {
        zip->message = "invalid END header (bad central directory size)";
        return -1;
    }
    // The directory is taken to end right where END begins, so its start comes from END's position
    // and the size, not from the stored offset.
    const int64_t start = endPos - cenSize;
    if (start < cenOffset || cenOffset < 0) {
        zip->message = "invalid END header (bad central directory offset)";
        return -1;
    }
    const int32_t total = (int32_t)ENDTOT(end);
    // Each entry needs at least its 46 fixed bytes, so 10 entries need a directory of 460 bytes or
    // more. This bounds the allocations below by the real file size.
    if (cenSize < (int64_t)total * QOR_ZIP_CEN_HEADER) {
        zip->message = "invalid END header (bad entry count)";
        return -1;
    }
    // Cell indexes are stored as 16-bit values and 0xFFFF marks the end of a chain, so the count
    // has to stay below that.
    if (total > (int32_t)QOR_ZIP_MAX_ENTRIES) {
        zip->message = "too many entries in ZIP file";
        return -1;
    }
    // The number of bytes put in front of the archive, for example a launcher stub. With END at
    // 1000, a size of 200 and a stored offset of 700, start is 800 and delta is 100; every local
    // header offset is then shifted by 100.
    const int64_t delta = start - cenOffset;

    uint8_t* directory = (uint8_t*)malloc(cenSize > 0 ? (size_t)cenSize : 1);
    if (directory == nullptr)
        return -1;
    if (!seekTo(zip->fd, start) || !readFully(zip->fd, directory, (size_t)cenSize)) {
        free(directory);
        return -1;
    }
    zip->total = total;
    // At least one bucket, because the hash is taken modulo this number. Five entries give 2
    // buckets, so chains hold about two cells on average.
    zip->tableLength = total / 2 > 0 ? total / 2 : 1;
    zip->cells = (QORZipCell*)calloc(total > 0 ? (size_t)total : 1, sizeof(QORZipCell));
    zip->hashTable = (uint16_t*)malloc(sizeof(uint16_t) * (size_t)zip->tableLength);
    if (zip->cells == nullptr || zip->hashTable == nullptr) {
        free(directory);
        freeDirectory(zip);
        return -1;
    }
    for (int32_t i = 0; i < zip->tableLength; i++)
        zip->hashTable[i] = QOR_ZIP_NO_CELL;

    int32_t filled = 0;
    int64_t pos = 0;
    // Walks the headers one after another. Any break leaves filled below total, which is how the
    // code after the loop recognizes a failure.
    for (; filled < total; filled++) {
        const uint8_t* cen = directory + pos;
        if (cenSize - pos < QOR_ZIP_CEN_HEADER) {
            zip->message = "invalid CEN header (bad header size)";
            break;
        }
        if (get32(cen) != QOR_ZIP_CEN_SIG) {
            zip->message = "invalid CEN header (bad signature)";
            break;
        }
        // Bit 0 of the flags marks an encrypted entry. One such entry makes the whole archive fail
        // to open.
        if (CENFLG(cen) & 1) {
            zip->message = "invalid CEN header (encrypted entry)";
            break;
        }
        const uint32_t method = CENHOW(cen);
        // Only method 0 (stored) and method 8 (deflated) can be read.
        if (method != 0 && method != 8) {
            zip->message = "invalid CEN header (bad compression method)";
            break;
        }
        const uint32_t nameLength = CENNAM(cen), extraLength = CENEXT(cen), commentLength = CENCOM(cen);
        const int64_t headerSize = QOR_ZIP_CEN_HEADER + (int64_t)nameLength + extraLength + commentLength;
        // The fixed part was checked above; this checks the three variable parts, before name,
        // extra or comment bytes are touched. A name of 9, an extra field of 4 and no comment make
        // 46 + 13 = 59 bytes.
        if (pos + headerSize > cenSize) {
            zip->message = "invalid CEN header (bad header size)";
            break;
        }
        const uint8_t* name = cen + QOR_ZIP_CEN_HEADER;
        QORZipCell* cell = &zip->cells[filled];
        cell->localPosition = (uint32_t)(CENOFF(cen) + delta);
        cell->hash = QORzipHash((const char*)name, nameLength);
        cell->nameExtraLength = nameLength + extraLength;
        cell->size = CENLEN_U(cen);
        // A compressed size of 0 is the mark of a stored entry, and ZIP_Read, inflateFully and
        // QORzipReadEntry all choose their path by it.
        cell->compressedSize = method == 0 ? 0 : CENLEN_C(cen);
        cell->crc = CENCRC(cen);
        cell->extraLength = (uint16_t)extraLength;
        cell->cenPosition = (uint32_t)(start + pos);
        const uint32_t bucket = cell->hash % (uint32_t)zip->tableLength;
        // The new cell goes to the front of its bucket's chain. When a name occurs twice in the
        // directory, the walk therefore meets the later entry first.
        cell->next = zip->hashTable[bucket];
        zip->hashTable[bucket] = (uint16_t)filled;
        if (isMetaInfName(name, nameLength) && !addMetaName(zip, name, nameLength)) {
            zip->message = "out of memory";
            break;
        }
        // The array is made at the first entry that has a comment and is zero-filled, so entries
        // without one read as null.
        if (commentLength != 0) {
            if (zip->comments == nullptr)
                zip->comments = (char**)calloc((size_t)total, sizeof(char*));
            char* text = zip->comments == nullptr ? nullptr : (char*)malloc(commentLength + 1);
            if (text == nullptr) {
                zip->message = "out of memory";
                break;
            }
            memcpy(text, name + nameLength + extraLength, commentLength);
            text[commentLength] = '\0';
            zip->comments[filled] = text;
        }
        pos += headerSize;
    }
    // Everything kept has been copied out of this buffer by now, on the failure path as well.
    free(directory);
    if (filled < total) {
        QORconsolePrintf("count = %d, total = %d\n", (int)filled, (int)total);
        freeDirectory(zip);
        return -1;
    }
    return start;
}

// ---- Open and close ----------------------------------------------------------------------

QORZipFile* QORzipOpenGeneric(const char* path, const char** message, int mode, int64_t lastModified) {
    if (message != nullptr)
        *message = nullptr;
    if (QORzipInitCache() != 0)
        return nullptr;
    // The limit includes the terminating NUL, so the strcpy below fits.
    if (strlen(path) >= QOR_ZIP_PATH_MAX) {
        if (message != nullptr)
            *message = "zip file name too long";
        return nullptr;
    }
    char nameBuffer[QOR_ZIP_PATH_MAX];
    strcpy(nameBuffer, path);
    // The cache compares and stores this native form, so a lookup has to convert the path the same
    // way before comparing.
    const char* platformPath = QORioNativePath(nameBuffer);

    zipMonitorEnter(zipCache.lock);
    for (QORZipFile* zip = zipCache.head; zip != nullptr; zip = zip->next) {
        // A cached archive opened without a date (0) serves any request, but a request with 0 does
        // not match one cached with a date. The refCount test keeps the count from passing 0xFFFF;
        // beyond that a new record is opened.
        if (strcmp(zip->path, platformPath) == 0 &&
            (zip->lastModified == lastModified || zip->lastModified == 0) && zip->refCount <= 0xFFFE) {
            zip->refCount++;
            zipMonitorExit(zipCache.lock);
            return zip;
        }
    }
    // The lock is not held during the file work below, so a slow open does not hold up users of
    // other archives.
    zipMonitorExit(zipCache.lock);

    QORZipFile* zip = (QORZipFile*)calloc(1, sizeof(QORZipFile));
    if (zip == nullptr)
        return nullptr;
    // nameBuffer ends with this call, so the record needs its own copy.
    zip->path = strdup(platformPath);
    zip->lock = zipMonitorCreate();
    zip->fd = -1;
    if (zip->path == nullptr || zip->lock == nullptr) {
        freeZipRecord(zip);
        return nullptr;
    }
    zip->refCount = 1;
    zip->lastModified = lastModified;
    zip->openMode = mode;
    // Clears an error left by earlier calls, so that the text fetched on failure belongs to this
    // open.
    errno = 0;
    zip->fd = QORioOpen(zip->path, mode | O_CLOEXEC, 0);
    if (zip->fd < 0) {
        if (message != nullptr && QORioGetLastErrorString(zipOpenErrorText, sizeof zipOpenErrorText) > 0)
            *message = zipOpenErrorText;
        freeZipRecord(zip);
        return nullptr;
    }
    int64_t length = 0;
    errno = 0;
    if (QORioFileSize(zip->fd, &length) != 0) {
        if (message != nullptr && QORioGetLastErrorString(zipOpenErrorText, sizeof zipOpenErrorText) > 0)
            *message = zipOpenErrorText;
        QORioCloseRaw(zip->fd);
        freeZipRecord(zip);
        return nullptr;
    }
    // Offsets are passed as int32_t in ZIP_Read and kept in 32-bit fields of cells and entries, so
    // files of 2 GB and more are refused.
    if (length > 0x7FFFFFFF) {
        if (message != nullptr)
            *message = "zip file too large";
        QORioCloseRaw(zip->fd);
        freeZipRecord(zip);
        return nullptr;
    }
    zip->length = length;
    // A result of 0 is refused just like -1, but may come without a message, in which case the
    // caller gets null for both.
    if (readCentralDirectory(zip) > 0) {
        // The record joins the cache only when its directory is complete. Cells and hash table do
        // not change afterwards, which is why lookups may read them without the archive's lock.
        zipMonitorEnter(zipCache.lock);
        zip->next = zipCache.head;
        zipCache.head = zip;
        zipMonitorExit(zipCache.lock);
        return zip;
    }
    // The message is a string constant, so it stays valid after the record is freed.
    if (message != nullptr)
        *message = zip->message;
    QORioCloseRaw(zip->fd);
    freeZipRecord(zip);
    return nullptr;
}

QORZipFile* QORzipOpen(const char* path, const char** message) {
    return QORzipOpenGeneric(path, message, O_RDONLY, 0);
}

void QORzipClose(QORZipFile* zip) {
    zipMonitorEnter(zipCache.lock);
    // The count drops under the cache lock, so no open can pick up the record between reaching 0
    // and being unlinked.
    if (--zip->refCount > 0) {
        zipMonitorExit(zipCache.lock);
        return;
    }
    // Walks the addresses of the links rather than the records, so removing the head needs no
    // special case.
    for (QORZipFile** link = &zipCache.head; *link != nullptr; link = &(*link)->next) {
        if (*link == zip) {
            *link = zip->next;
            break;
        }
    }
    // Once unlinked, the record can no longer be found, so closing and freeing need no lock.
    zipMonitorExit(zipCache.lock);
    QORioCloseRaw(zip->fd);
    freeZipRecord(zip);
}

// For callers of ZIP_Read, which moves the shared file position and sets zip->message without
// locking by itself.
void QORzipLock(QORZipFile* zip) { zipMonitorEnter(zip->lock); }
void QORzipUnlock(QORZipFile* zip) { zipMonitorExit(zip->lock); }

// ---- Entries ---------------------------------------------------------------------------------

// Builds the entry record of a cell. The caller holds the archive's lock.
static QORZipEntry* readEntry(QORZipFile* zip, const QORZipCell* cell, int32_t index) {
    uint8_t loc[QOR_ZIP_LOC_HEADER];
    if (!seekTo(zip->fd, cell->localPosition)) {
        zip->message = "seek failed";
        return nullptr;
    }
    // The name follows the fixed header directly in the file, so it is read next without another
    // seek.
    if (!readFully(zip->fd, loc, sizeof loc)) {
        zip->message = "couldn't read LOC header";
        return nullptr;
    }
    if (get32(loc) != QOR_ZIP_LOC_SIG) {
        zip->message = "invalid LOC header (bad signature)";
        return nullptr;
    }
    QORZipEntry* entry = (QORZipEntry*)calloc(1, sizeof(QORZipEntry));
    const uint32_t nameLength = LOCNAM(loc), locExtraLength = LOCEXT(loc);
    if (entry == nullptr || (entry->name = (char*)malloc(nameLength + 1)) == nullptr) {
        zip->message = "out of memory";
        freeEntryRecord(entry);
        return nullptr;
    }
    if (!readFully(zip->fd, entry->name, nameLength)) {
        zip->message = "couldn't read name";
        freeEntryRecord(entry);
        return nullptr;
    }
    entry->name[nameLength] = '\0';
    // The extra field of the central directory is preferred; the local header's copy is used only
    // when the directory has none.
    uint32_t extraLength = cell->extraLength != 0 ? cell->extraLength : locExtraLength;
    if (extraLength != 0) {
        entry->extra = (uint8_t*)malloc(extraLength + 2);
        if (entry->extra == nullptr) {
            zip->message = "out of memory";
            freeEntryRecord(entry);
            return nullptr;
        }
        // The length goes in front as two bytes, low byte first: 300 is stored as 2C 01.
        entry->extra[0] = (uint8_t)extraLength;
        entry->extra[1] = (uint8_t)(extraLength >> 8);
        if (cell->extraLength != 0) {
            // The extra field lies just behind the name in the CEN header. With cenPosition 800, a
            // name of 9 and an extra field of 4 this is 800 + 46 + 13 - 4 = 855.
            const int64_t at = (int64_t)cell->cenPosition + QOR_ZIP_CEN_HEADER + cell->nameExtraLength -
                               cell->extraLength;
            if (!seekTo(zip->fd, at)) {
                zip->message = "seek failed";
                freeEntryRecord(entry);
                return nullptr;
            }
            if (!readFully(zip->fd, entry->extra + 2, extraLength)) {
                zip->message = "couldn't read CEN extra";
                freeEntryRecord(entry);
                return nullptr;
            }
        } else if (!readFully(zip->fd, entry->extra + 2, extraLength)) {
            zip->message = "couldn't read extra";
            freeEntryRecord(entry);
            return nullptr;
        }
    }
    entry->time = LOCTIM(loc);
    // Sizes and CRC come from the directory, because a local header may hold zeros there when the
    // writer put them after the data.
    entry->size = cell->size;
    entry->compressedSize = cell->compressedSize;
    entry->crc = cell->crc;
    entry->comment = zip->comments != nullptr ? zip->comments[index] : nullptr;
    // Must use the local header's own lengths, which can differ from those in the directory. A
    // local header at 100 with a name of 9 and an extra field of 4 puts the data at 143.
    entry->dataPosition = cell->localPosition + QOR_ZIP_LOC_HEADER + nameLength + locExtraLength;
    return entry;
}

// Tries the cached record first, then walks the bucket's chain. A matching hash is confirmed by
// comparing the name, which has to be read from the file. The caller owns the returned record and
// gives it back with QORzipFreeEntry.
QORZipEntry* QORzipGetEntry(QORZipFile* zip, const char* name) {
    const size_t length = strlen(name);
    const uint32_t hash = QORzipHash(name, length);
    uint32_t index = zip->hashTable[hash % (uint32_t)zip->tableLength];
    zipMonitorEnter(zip->lock);
    QORZipEntry* cached = zip->cachedEntry;
    if (cached != nullptr && strcmp(cached->name, name) == 0) {
        // Takes the record out of the slot, so that two threads never hold the same one.
        zip->cachedEntry = nullptr;
        zipMonitorExit(zip->lock);
        return cached;
    }
    while (index != QOR_ZIP_NO_CELL) {
        const QORZipCell* cell = &zip->cells[index];
        if (cell->hash == hash) {
            // A failed read does not end the search: the walk goes on with the next cell, and
            // zip->message keeps the reason.
            QORZipEntry* entry = readEntry(zip, cell, (int32_t)index);
            if (entry != nullptr) {
                if (strcmp(entry->name, name) == 0) {
                    zipMonitorExit(zip->lock);
                    return entry;
                }
                // A record with an equal hash but another name goes to the cache slot. The lock is
                // left meanwhile; index stays valid because the cells do not change.
                zipMonitorExit(zip->lock);
                QORzipFreeEntry(zip, entry);
                zipMonitorEnter(zip->lock);
            }
        }
        index = cell->next;
    }
    zipMonitorExit(zip->lock);
    return nullptr;
}

// size and nameLength are written only on success, and neither may be null then.
QORZipEntry* QORzipFindEntry(QORZipFile* zip, const char* name, uint32_t* size, int32_t* nameLength) {
    QORZipEntry* entry = QORzipGetEntry(zip, name);
    if (entry != nullptr) {
        *size = entry->size;
        *nameLength = (int32_t)strlen(entry->name);
    }
    return entry;
}

QORZipEntry* QORzipGetEntryByIndex(QORZipFile* zip, int32_t index) {
    if (index < 0 || index >= zip->total)
        return nullptr;
    zipMonitorEnter(zip->lock);
    QORZipEntry* entry = readEntry(zip, &zip->cells[index], index);
    zipMonitorExit(zip->lock);
    return entry;
}

// The record is kept for the next lookup of the same name rather than freed. The caller must not
// use it afterwards, since another thread may take or free it. Passing null just empties the slot.
void QORzipFreeEntry(QORZipFile* zip, QORZipEntry* entry) {
    zipMonitorEnter(zip->lock);
    QORZipEntry* previous = zip->cachedEntry;
    zip->cachedEntry = entry;
    zipMonitorExit(zip->lock);
    // Guards against freeing a record that was already in the slot when it was given back again.
    if (previous != entry)
        freeEntryRecord(previous);
}

// ---- Reading ------------------------------------------------------------------------------

int32_t ZIP_Read(QORZipFile* zip, QORZipEntry* entry, int32_t offset, void* buffer, int32_t length) {
    zip->message = nullptr;
    // Offsets count in the data as it lies in the file, so a deflated entry is bounded by its
    // compressed size.
    const int64_t limit = entry->compressedSize != 0 ? entry->compressedSize : entry->size;
    // An offset at the end is an error and not a read of 0 bytes. As a result, any read from an
    // entry of size 0 returns -1.
    if (offset < 0 || offset >= limit) {
        zip->message = "ZIP_Read: specified offset out of range";
        return -1;
    }
    if (length <= 0)
        return 0;
    // Seeks on every call, because other users of the archive may have moved the position since
    // the last one.
    if (!seekTo(zip->fd, (int64_t)entry->dataPosition + offset))
        return -1;
    // Cuts the request at the end of the entry: with limit 100, offset 90 and length 20, 10 bytes
    // are asked for. The read may return fewer still, so callers loop.
    int64_t count = limit - offset < length ? limit - offset : length;
    for (;;) {
        ssize_t n = QORioReadRaw(zip->fd, buffer, (size_t)count);
        if (n < 0 && errno == EINTR)
            continue;
        return (int32_t)n;
    }
}

// Feeds the entry to zlib in chunks of up to 4096 bytes. It succeeds only if the stream ends
// exactly with the last input byte and yields exactly entry->size bytes. The entry stays with the
// caller either way.
int inflateFully(QORZipFile* zip, QORZipEntry* entry, void* buffer, const char** message) {
    *message = nullptr;
    if (entry->compressedSize == 0) {
        *message = "inflateFully: entry not compressed";
        return 0;
    }
    z_stream strm;
    memset(&strm, 0, sizeof strm);
    // Negative window bits select raw deflate data, as ZIP entries carry no zlib header or
    // checksum.
    if (inflateInit2(&strm, -MAX_WBITS) != Z_OK) {
        *message = strm.msg != nullptr ? strm.msg : "inflateFully: inflateInit2 error";
        return 0;
    }
    strm.next_out = (Bytef*)buffer;
    // Limits the output to the declared size, so data that expands further cannot run past the
    // buffer.
    strm.avail_out = entry->size;
    uint8_t chunk[4096];
    const int64_t total = entry->compressedSize;
    int64_t offset = 0;
    int ok = 0;
    while (offset < total) {
        const int32_t want = total - offset < (int64_t)sizeof chunk ? (int32_t)(total - offset) : (int32_t)sizeof chunk;
        // The lock covers only the read into the local chunk, so other threads can use the archive
        // while this one inflates.
        zipMonitorEnter(zip->lock);
        const int32_t n = ZIP_Read(zip, entry, (int32_t)offset, chunk, want);
        zipMonitorExit(zip->lock);
        if (n == 0) {
            *message = "inflateFully: Unexpected end of file";
            goto done;
        }
        if (n < 0) {
            *message = "inflateFully: ZIP_Read error";
            goto done;
        }
        offset += n;
        const bool last = offset >= total;
        strm.next_in = chunk;
        strm.avail_in = (uInt)n;
        while (strm.avail_in > 0) {
            const uInt inBefore = strm.avail_in, outBefore = strm.avail_out;
            int ret = inflate(&strm, Z_PARTIAL_FLUSH);
            if (ret == Z_STREAM_END) {
                // A stream that ends early, leaves input over or comes out short is refused. If
                // size is 100 and inflate ends after 90 bytes, the call fails.
                if (!last || strm.avail_in != 0 || strm.total_out != entry->size) {
                    *message = "inflateFully: Unexpected end of stream";
                    goto done;
                }
                ok = 1;
                goto done;
            }
            if (ret == Z_MEM_ERROR) {
                *message = "inflateFully: Out of memory";
                goto done;
            }
            if (ret != Z_OK) {
                // Corrupt data, a dictionary request, or no progress (more
                // output than the entry's size): stop rather than loop.
                *message = strm.msg != nullptr ? strm.msg : "inflateFully: Unexpected end of stream";
                goto done;
            }
            // Without progress on either side the same call would repeat forever.
            if (strm.avail_in == inBefore && strm.avail_out == outBefore) {
                *message = "inflateFully: Unexpected end of stream";
                goto done;
            }
        }
    }
    // All input used without the end of the stream.
    *message = "inflateFully: Unexpected end of stream";
done:
    inflateEnd(&strm);
    return ok;
}

// Picks the most specific text: the given one, then the archive's message, then the OS error. The
// last matters because ZIP_Read leaves the message null when the seek or the read itself fails.
// The result may point into scratch, so it lives no longer than that buffer.
static const char* failureText(QORZipFile* zip, const char* first, char* scratch, int size) {
    if (first != nullptr && first[0] != '\0')
        return first;
    if (zip->message != nullptr)
        return zip->message;
    if (size > 0 && QORioGetLastErrorString(scratch, (size_t)size) > 0)
        return scratch;
    return "unknown error";
}

int QORzipReadEntry(QORZipFile* zip, QORZipEntry* entry, void* buffer, char* nameBuffer) {
    char scratch[256];
    if (nameBuffer != nullptr)
        strcpy(nameBuffer, entry->name);
    if (entry->compressedSize != 0) {
        const char* message = nullptr;
        if (!inflateFully(zip, entry, buffer, &message)) {
            QORconsolePrintf("%s: %s\n", zip->path, failureText(zip, message, scratch, sizeof scratch));
            return 0;
        }
    } else {
        uint8_t* out = (uint8_t*)buffer;
        uint32_t done = 0;
        // An entry of size 0 skips the loop and succeeds without calling ZIP_Read, which would
        // refuse offset 0 there.
        while (done < entry->size) {
            uint32_t rest = entry->size - done;
            // ZIP_Read takes a signed 32-bit length, so larger entries are read in pieces of at
            // most 1 GB.
            int32_t want = rest > 0x40000000u ? 0x40000000 : (int32_t)rest;
            errno = 0;
            zipMonitorEnter(zip->lock);
            int32_t n = ZIP_Read(zip, entry, (int32_t)done, out + done, want);
            zipMonitorExit(zip->lock);
            if (n <= 0) {
                const char* text = failureText(zip, nullptr, scratch, sizeof scratch);
                // errno was cleared before the read, so 0 bytes with no error recorded means the
                // file ended inside the entry.
                if (n == 0 && zip->message == nullptr && errno == 0)
                    text = "unexpected end of file";
                QORconsolePrintf("%s: %s\n", zip->path, text);
                return 0;
            }
            done += (uint32_t)n;
        }
    }
    // Only success gives the entry away; after a failure the caller still has to free it.
    QORzipFreeEntry(zip, entry);
    return 1;
}

int QORzipEntryFitsHeap(uint32_t size) {
    const QORGCHeapState* hs = QORgcHeapState();
    const uint32_t heapMax = hs != nullptr ? hs->heapMaxBytes : 0;
    return heapMax == 0 || size <= heapMax;
}

// ---- JAR questions ------------------------------------------------------------------------------

int QORzipHasSignatureFiles(QORZipFile* zip) {
    // The list was gathered during the open, so this needs no file access and no lock.
    if (zip->metaNames == nullptr)
        return 0;
    for (int32_t i = 0; i < zip->metaCapacity && zip->metaNames[i] != nullptr; i++) {
        const char* name = zip->metaNames[i];
        // The match is case-sensitive and may lie anywhere in the name, so "META-INF/A.SF.bak"
        // counts too.
        if (strstr(name, ".DSA") != nullptr || strstr(name, ".RSA") != nullptr || strstr(name, ".SF") != nullptr)
            return 1;
    }
    return 0;
}

int QORzipHasClassPathAttribute(QORZipFile* zip) {
    // The presence of an index alone answers the question; its contents are not read.
    QORZipEntry* index = QORzipGetEntry(zip, "META-INF/INDEX.LIST");
    if (index != nullptr) {
        QORzipFreeEntry(zip, index);
        return 1;
    }
    QORZipEntry* manifest = QORzipGetEntry(zip, "META-INF/MANIFEST.MF");
    if (manifest == nullptr)
        return 0;
    const size_t size = manifest->size;
    // Bounds the allocation before trusting the declared size: a manifest larger than the whole
    // archive file or the maximum heap gives -1.
    if ((int64_t)size > zip->length || !QORzipEntryFitsHeap(manifest->size)) {
        QORzipFreeEntry(zip, manifest);
        return -1;
    }
    char* text = (char*)malloc(size + 1);
    if (text == nullptr) {
        QORzipFreeEntry(zip, manifest);
        return -1;
    }
    // On failure the manifest still belongs to this function and is freed here; on success
    // QORzipReadEntry has already given it back.
    if (!QORzipReadEntry(zip, manifest, text, nullptr)) {
        QORzipFreeEntry(zip, manifest);
        free(text);
        return -1;
    }
    text[size] = '\0';
    int result = 0;
    for (size_t i = 0; i < size && result == 0; i++) {
        // The names are searched as plain bytes, not only at line starts. The remaining-length
        // tests keep memcmp inside the text: "Class-Path" needs 10 bytes, "Extension-List" 14.
        if (text[i] == 'C' && size - i >= 10 && memcmp(text + i, "Class-Path", 10) == 0)
            result = 1;
        else if (text[i] == 'E' && size - i >= 14 && memcmp(text + i, "Extension-List", 14) == 0)
            result = 1;
    }
    free(text);
    return result;
}
