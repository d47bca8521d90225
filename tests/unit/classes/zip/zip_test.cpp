// Tests of the archive reader over archives written at test time.
#include "classes/zip.h"
#include "gc/heap.h"

#include "tests/unit/classes/zip/zip_writer.h"

#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Builds repeatable filler text: the same n and seed give the same letters, so a test can compare
// what it reads with what it wrote without keeping a fixture file. A longer text with the same
// seed starts with the shorter one.
std::string pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // Multiplying by a large odd constant moves neighbouring seeds such as 1 and 2 far apart, and
    // the arithmetic wraps in 32 unsigned bits.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        // The letter comes from bit 16 upward because the low bits of this kind of generator
        // repeat after short periods. Only the seven letters a to g occur, which leaves deflate
        // something to shrink.
        s[i] = (char)('a' + (x >> 16) % 7);  // compressible but not trivial
    }
    return s;
}

// Looks up one entry and reads it whole. The empty string stands both for an absent entry and for
// one without data, so callers must check ok to tell them apart.
std::string readAll(QORZipFile* zip, const char* name, int* ok) {
    QORZipEntry* e = QORzipGetEntry(zip, name);
    *ok = 0;
    // ok is already 0 here, so an absent name is reported as a failed read.
    if (e == nullptr)
        return "";
    // The size is taken from the entry before the read, because after a successful read the entry
    // is not touched again.
    std::string out(e->size, '\0');
    // One byte more than the name's length leaves room for the terminating zero that the string
    // comparison below depends on.
    std::vector<char> nameBuffer(strlen(e->name) + 1);
    *ok = QORzipReadEntry(zip, e, out.empty() ? nullptr : &out[0], nameBuffer.data());
    // The entry is given back here only when the read failed; after a success nothing is left for
    // this helper to free. Callers therefore never see the entry and must not try to free it.
    if (*ok)
        EXPECT_STREQ(nameBuffer.data(), name);
    else
        QORzipFreeEntry(zip, e);
    return out;
}

// Runs fn with both standard streams captured and returns what it wrote to
// standard error; the reader's diagnostics never enter a program's own
// standard output.
template <class F>
std::string diagnostics(F fn) {
    // googletest allows one capture per stream at a time, so calls to this helper cannot be
    // nested. Both captures start before fn runs, so nothing it writes escapes the check.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    std::string err = testing::internal::GetCapturedStderr();
    // An expectation that fails inside fn prints its report to standard output, which is captured
    // at that point, so it trips this check as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return err;
}

// googletest builds a new fixture for each test, so each one has its own tmp and can reuse file
// names without meeting another test's archives.
class ZipTest : public ::testing::Test {
protected:
    ZipTempDir tmp;
};

TEST_F(ZipTest, HashOfNames) {
    // The hash starts at 0 and takes each byte as h * 31 + byte, so "ab" gives 97 * 31 + 98 =
    // 3105. With signed chars the last row would come out as 4294967295 instead of 255.
    struct Row { const char* name; uint32_t hash; } rows[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 31 + 98},
        {"\xff", 255},  // bytes are unsigned
    };
    for (const Row& r : rows)
        EXPECT_EQ(QORzipHash(r.name, strlen(r.name)), r.hash) << r.name;
}

// Covers stored and deflated data, each with and without a data descriptor, plus an empty entry
// and a large one, and reads them all back through one open archive.
TEST_F(ZipTest, ReadsStoredDeflatedAndDescriptorEntries) {
    std::vector<TestZipEntry> entries(6);
    entries[0].name = "stored.txt";
    entries[0].data = "hello, stored world\n";
    entries[1].name = "dir/deflated.bin";
    entries[1].data = pattern(20000, 1);
    entries[1].method = 8;
    entries[2].name = "desc/stored";
    entries[2].data = pattern(300, 2);
    entries[2].descriptor = true;
    entries[3].name = "desc/deflated";
    entries[3].data = pattern(5000, 3);
    entries[3].method = 8;
    entries[3].descriptor = true;
    // With no data, readAll passes a null destination, and the read must still report success.
    entries[4].name = "empty";
    entries[5].name = "big/deflated";
    // Random bytes barely compress, so the compressed data spans many chunks.
    entries[5].data.resize(50000);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < entries[5].data.size(); i++) {
        // A xorshift step: starting from a nonzero value it never reaches zero, so the stream does
        // not get stuck, and the fixed start makes the bytes the same on each run.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        entries[5].data[i] = (char)(x >> 24);
    }
    entries[5].method = 8;
    std::string path = tmp.write("a.zip", buildZip(entries).bytes);

    const char* msg = "untouched";
    QORZipFile* zip = QORzipOpen(path.c_str(), &msg);
    ASSERT_NE(zip, nullptr) << (msg ? msg : "(null)");
    EXPECT_EQ(zip->total, 6);
    // Six entries give a table of three, so there are fewer table slots than names and at least
    // two names must share one.
    EXPECT_EQ(zip->tableLength, 3);
    for (const TestZipEntry& e : entries) {
        int ok = 0;
        std::string got = readAll(zip, e.name.c_str(), &ok);
        EXPECT_EQ(ok, 1) << e.name;
        EXPECT_EQ(got, e.data) << e.name;
    }
    uint32_t size = 0;
    int32_t nameLength = 0;
    // This lookup also hands back the uncompressed size and the length of the name;
    // "dir/deflated.bin" has 4 + 8 + 4 = 16 characters.
    QORZipEntry* e = QORzipFindEntry(zip, "dir/deflated.bin", &size, &nameLength);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(size, 20000u);
    EXPECT_EQ(nameLength, 16);
    EXPECT_NE(e->compressedSize, 0u);
    // The checksum covers the uncompressed bytes, so it is computed from the original data and not
    // from what deflate produced.
    EXPECT_EQ(e->crc, (uint32_t)crc32(0, (const Bytef*)entries[1].data.data(), 20000));
    EXPECT_EQ(e->time, 0x5A215C31u);
    QORzipFreeEntry(zip, e);
    QORZipEntry* big = QORzipGetEntry(zip, "big/deflated");
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->compressedSize, 3u * 4096u);  // inflated from several chunks
    QORzipFreeEntry(zip, big);
    EXPECT_EQ(QORzipGetEntry(zip, "missing"), nullptr);
    // A proper prefix of an existing name must not match: the whole name counts, not just its
    // beginning.
    EXPECT_EQ(QORzipGetEntry(zip, "stored.tx"), nullptr);
    QORzipClose(zip);
}

// Four threads open, read and close the same path over and over while the main thread keeps its
// own handle. Each makes 20 * 8 = 160 opens, so shared state is used by several threads at once.
TEST_F(ZipTest, ThreadsReadOneArchiveTogether) {
    std::vector<TestZipEntry> entries(8);
    for (size_t i = 0; i < entries.size(); i++) {
        entries[i].name = "e" + std::to_string(i);
        // Each entry has its own length, 9000 to 9700, and its own seed, 10 to 17, so data
        // delivered for the wrong entry cannot compare equal. Odd indexes are deflated and even
        // ones stored.
        entries[i].data = pattern(9000 + 100 * i, (unsigned)i + 10);
        entries[i].method = (i % 2) ? 8 : 0;
    }
    std::string path = tmp.write("mt.zip", buildZip(entries).bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    // Each thread counts failures in its own bad field, and the main thread reads it only after
    // joining, so the counter needs no atomic access.
    struct Arg { QORZipFile* zip; const std::vector<TestZipEntry>* entries; int bad; };
    Arg args[4];
    pthread_t threads[4];
    for (int t = 0; t < 4; t++) {
        args[t] = {zip, &entries, 0};
        ASSERT_EQ(pthread_create(&threads[t], nullptr, [](void* p) -> void* {
            Arg* a = (Arg*)p;
            for (int round = 0; round < 20; round++) {
                for (const TestZipEntry& e : *a->entries) {
                    QORZipFile* z = QORzipOpen(a->zip->path, nullptr);
                    int ok = 0;
                    // The order of the tests matters: a null archive must stop the chain before
                    // readAll, and readAll must run before ok is looked at, because it sets ok.
                    if (z == nullptr || readAll(z, e.name.c_str(), &ok) != e.data || !ok)
                        a->bad++;
                    if (z != nullptr)
                        QORzipClose(z);
                }
            }
            return nullptr;
        }, &args[t]), 0);
    }
    for (int t = 0; t < 4; t++) {
        pthread_join(threads[t], nullptr);
        EXPECT_EQ(args[t].bad, 0) << t;
    }
    // Back at 1, the count shows that the closes in the threads balanced their opens and that only
    // the main thread's handle is left.
    EXPECT_EQ(zip->refCount, 1);
    QORzipClose(zip);
}

// Takes the lock twice in one thread, then checks that a second thread's lookup stays blocked
// until both holds have been released.
TEST_F(ZipTest, ArchiveLockIsReentrantAndExclusive) {
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "e";
    entries[0].data = "locked";
    std::string path = tmp.write("lock.zip", buildZip(entries).bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    // done is 0 while the other thread still waits, 1 once its lookup found the entry and -1 if
    // the lookup returned null.
    struct Shared { QORZipFile* zip; int done; } shared = {zip, 0};
    QORzipLock(zip);
    QORzipLock(zip);
    // Lookups and reads take the lock again in the owning thread.
    int ok = 0;
    EXPECT_EQ(readAll(zip, "e", &ok), "locked");
    EXPECT_EQ(ok, 1);
    pthread_t other;
    ASSERT_EQ(pthread_create(&other, nullptr, [](void* p) -> void* {
        Shared* sh = (Shared*)p;
        QORZipEntry* e = QORzipGetEntry(sh->zip, "e");  // waits for the lock
        // The main thread polls this value while the thread is still running, hence the atomic
        // store and loads.
        __atomic_store_n(&sh->done, e != nullptr ? 1 : -1, __ATOMIC_SEQ_CST);
        if (e != nullptr)
            QORzipFreeEntry(sh->zip, e);
        return nullptr;
    }, &shared), 0);
    // Gives the other thread time to reach the lock. If it starts late, done is still 0, so a slow
    // machine cannot make this check fail.
    usleep(50 * 1000);
    EXPECT_EQ(__atomic_load_n(&shared.done, __ATOMIC_SEQ_CST), 0);
    QORzipUnlock(zip);
    usleep(20 * 1000);
    EXPECT_EQ(__atomic_load_n(&shared.done, __ATOMIC_SEQ_CST), 0);  // still held once
    // The second release must come before the join: the other thread needs the lock to finish, and
    // joining while still holding it would wait forever.
    QORzipUnlock(zip);
    pthread_join(other, nullptr);
    EXPECT_EQ(shared.done, 1);
    QORzipClose(zip);
}

// Fetches entries by their position in the archive and checks which extra field and comment each
// one carries, and where its data begins.
TEST_F(ZipTest, EntriesByIndexExtraAndComments) {
    std::vector<TestZipEntry> entries(3);
    entries[0].name = "one";
    entries[0].data = "1";
    entries[0].cenExtra = std::string("\x01\x02\x03", 3);
    // This local extra is 4 bytes long and the central one 3. Working out the data position from
    // the central length would land one byte early, on the X, instead of on the 1.
    entries[0].locExtra = "LOCX";
    entries[0].comment = "first comment";
    entries[1].name = "two";
    entries[1].data = "22";
    entries[1].locExtra = "LX";
    entries[2].name = "three";
    entries[2].data = "333";
    std::string path = tmp.write("idx.zip", buildZip(entries, "the archive comment").bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_NE(zip->comment, nullptr);
    EXPECT_STREQ(zip->comment, "the archive comment");

    // The extra's length is given separately because these are raw bytes, not a terminated string.
    // A null extra or comment means that the entry must have none.
    struct Row { int32_t index; const char* name; const char* extra; size_t extraLength; const char* comment; };
    const Row rows[] = {
        {0, "one", "\x01\x02\x03", 3, "first comment"},  // CEN extra wins over the LOC's
        {1, "two", "LX", 2, nullptr},                    // no CEN extra: the LOC's
        {2, "three", nullptr, 0, nullptr},
    };
    for (const Row& r : rows) {
        QORZipEntry* e = QORzipGetEntryByIndex(zip, r.index);
        ASSERT_NE(e, nullptr) << r.index;
        EXPECT_STREQ(e->name, r.name);
        if (r.extra == nullptr) {
            EXPECT_EQ(e->extra, nullptr);
        } else {
            ASSERT_NE(e->extra, nullptr);
            // The extra is held with a two-byte length in front, low byte first, so three bytes 1
            // 2 3 are kept as 3 0 1 2 3 and the content starts at index 2.
            EXPECT_EQ(e->extra[0] | (e->extra[1] << 8), (int)r.extraLength);
            EXPECT_EQ(memcmp(e->extra + 2, r.extra, r.extraLength), 0);
        }
        if (r.comment == nullptr) {
            EXPECT_EQ(e->comment, nullptr);
        } else {
            EXPECT_STREQ(e->comment, r.comment);
        }
        // The data starts behind the LOC's own name and extra.
        char c = 0;
        // ZIP_Read is called with the archive lock held, here and in the range tests; the lookup
        // before it is made without.
        QORzipLock(zip);
        EXPECT_EQ(ZIP_Read(zip, e, 0, &c, 1), 1);
        QORzipUnlock(zip);
        EXPECT_EQ(c, "123"[r.index]);
        QORzipFreeEntry(zip, e);
    }
    // Valid indexes run from 0 to total - 1, so with three entries both -1 and 3 give null.
    EXPECT_EQ(QORzipGetEntryByIndex(zip, -1), nullptr);
    EXPECT_EQ(QORzipGetEntryByIndex(zip, 3), nullptr);
    QORzipClose(zip);
}

// Checks how offset and length are limited. A length that reaches past the end is shortened, a
// length of zero or less reads nothing, and an offset at or beyond the end is an error.
TEST_F(ZipTest, ZipReadRanges) {
    std::vector<TestZipEntry> entries(2);
    entries[0].name = "s";
    entries[0].data = "0123456789";
    entries[1].name = "d";
    entries[1].data = pattern(1000, 4);
    entries[1].method = 8;
    std::string path = tmp.write("r.zip", buildZip(entries).bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    QORZipEntry* s = QORzipGetEntry(zip, "s");
    ASSERT_NE(s, nullptr);
    // The entry has ten bytes, 0 to 9. Offset 8 with length 10 yields the last 2; offset 10 is
    // already out of range and gives -1, not 0.
    struct Row { int32_t offset, length, result; const char* data; } rows[] = {
        {0, 4, 4, "0123"}, {8, 10, 2, "89"}, {9, 1, 1, "9"}, {3, 0, 0, ""}, {3, -5, 0, ""},
        {10, 1, -1, nullptr}, {-1, 1, -1, nullptr},
    };
    for (const Row& r : rows) {
        char buf[16] = {};
        QORzipLock(zip);
        int32_t n = ZIP_Read(zip, s, r.offset, buf, r.length);
        QORzipUnlock(zip);
        EXPECT_EQ(n, r.result) << r.offset << "," << r.length;
        if (r.data != nullptr)
            EXPECT_EQ(std::string(buf, n > 0 ? (size_t)n : 0), r.data);
        else
            EXPECT_STREQ(zip->message, "ZIP_Read: specified offset out of range");
    }
    const char* msg = nullptr;
    char buf[16];
    // Inflating a stored entry is refused with a result of 0 and a message, not treated as a plain
    // copy.
    EXPECT_EQ(inflateFully(zip, s, buf, &msg), 0);
    EXPECT_STREQ(msg, "inflateFully: entry not compressed");
    QORzipFreeEntry(zip, s);
    // A deflated entry's limit is its compressed size.
    QORZipEntry* d = QORzipGetEntry(zip, "d");
    ASSERT_NE(d, nullptr);
    QORzipLock(zip);
    EXPECT_EQ(ZIP_Read(zip, d, (int32_t)d->compressedSize, buf, 1), -1);
    // ZIP_Read works on the bytes as they lie in the file and does not inflate, so from the last
    // compressed byte a request for 16 returns 1.
    EXPECT_EQ(ZIP_Read(zip, d, (int32_t)d->compressedSize - 1, buf, 16), 1);
    QORzipUnlock(zip);
    QORzipFreeEntry(zip, d);
    QORzipClose(zip);
}

TEST_F(ZipTest, DataInFrontOfTheArchive) {
    std::vector<TestZipEntry> entries(2);
    entries[0].name = "x";
    entries[0].data = "payload x";
    entries[1].name = "y";
    entries[1].data = pattern(700, 5);
    entries[1].method = 8;
    // The third argument puts 777 bytes in front of the archive, so positions that ignore this
    // prefix would miss the headers.
    TestZipLayout layout = buildZip(entries, "", std::string(777, '#'));
    std::string path = tmp.write("sfx.zip", layout.bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    // The cells must agree with the positions the writer reports for this layout, for the local
    // headers as well as for the first directory header.
    EXPECT_EQ(zip->cells[0].localPosition, layout.locOffsets[0]);
    EXPECT_EQ(zip->cells[1].localPosition, layout.locOffsets[1]);
    EXPECT_EQ(zip->cells[0].cenPosition, layout.cenStart);
    for (const TestZipEntry& e : entries) {
        int ok = 0;
        EXPECT_EQ(readAll(zip, e.name.c_str(), &ok), e.data);
        EXPECT_EQ(ok, 1);
    }
    QORzipClose(zip);
}

// Two opens of one path share a record as long as their dates allow it. The test goes through
// undated and dated opens and then a file that changed under the same name.
TEST_F(ZipTest, CacheSharesAndDates) {
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "a";
    entries[0].data = "A";
    std::string path = tmp.write("c.zip", buildZip(entries).bytes);

    QORZipFile* first = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(first, nullptr);
    QORZipFile* second = QORzipOpen(path.c_str(), nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);
    QORzipClose(second);
    EXPECT_EQ(first->refCount, 1);
    int ok = 0;
    EXPECT_EQ(readAll(first, "a", &ok), "A");  // still open after the first close
    // Opened without a date: shared with a later open that gives one.
    QORZipFile* dated = QORzipOpenGeneric(path.c_str(), nullptr, O_RDONLY, 12345);
    EXPECT_EQ(dated, first);
    QORzipClose(dated);
    // This drops the last reference to the undated record. If it were still open, the dated opens
    // below would be given it, as the open with 12345 just was.
    QORzipClose(first);

    // Opened with a date: shared only with the same date.
    QORZipFile* d1 = QORzipOpenGeneric(path.c_str(), nullptr, O_RDONLY, 1000);
    ASSERT_NE(d1, nullptr);
    QORZipFile* same = QORzipOpenGeneric(path.c_str(), nullptr, O_RDONLY, 1000);
    EXPECT_EQ(same, d1);
    QORzipClose(same);
    // The file changed (new contents, new date): a new record sees the new contents.
    entries[0].data = "B changed";
    tmp.write("c.zip", buildZip(entries).bytes);
    // The date is whatever the caller passes in, so 2000 against 1000 is enough to get a separate
    // record while d1 is still open.
    QORZipFile* d2 = QORzipOpenGeneric(path.c_str(), nullptr, O_RDONLY, 2000);
    ASSERT_NE(d2, nullptr);
    EXPECT_NE(d2, d1);
    EXPECT_EQ(readAll(d2, "a", &ok), "B changed");
    EXPECT_EQ(ok, 1);
    QORzipClose(d2);
    QORzipClose(d1);
}

TEST_F(ZipTest, CachedEntryIsReusedWithoutReadingTheLocalHeader) {
    std::vector<TestZipEntry> entries(2);
    entries[0].name = "keep";
    entries[0].data = "kept";
    entries[1].name = "other";
    entries[1].data = "o";
    TestZipLayout layout = buildZip(entries);
    std::string path = tmp.write("cache.zip", layout.bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    QORZipEntry* e = QORzipGetEntry(zip, "keep");
    ASSERT_NE(e, nullptr);
    // Freeing hands the entry back to the archive, which keeps it for the next lookup of the same
    // name.
    QORzipFreeEntry(zip, e);
    // Break the local header on disk: only the cached record can answer now.
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Overwrites the four signature bytes at the start of the local header. The archive stays
    // open, so the directory it has already loaded still finds the entry.
    ASSERT_EQ(pwrite(fd, "XXXX", 4, layout.locOffsets[0]), 4);
    close(fd);
    QORZipEntry* again = QORzipGetEntry(zip, "keep");
    // e was given back and is used only as an address here; an equal pointer shows that the kept
    // record was returned.
    EXPECT_EQ(again, e);
    // Taken out of the cache: the next lookup reads the broken header.
    QORZipEntry* third = QORzipGetEntry(zip, "keep");
    EXPECT_EQ(third, nullptr);
    EXPECT_STREQ(zip->message, "invalid LOC header (bad signature)");
    QORzipFreeEntry(zip, again);
    QORzipClose(zip);
}

// One damaged archive and how opening it must fail. A null message means that the open fails and
// sets the caller's message to null; countLine says whether the text captured from standard error
// contains "count = ".
struct BadArchive {
    const char* what;
    std::string bytes;
    const char* message;  // expected message out (nullptr: none)
    bool countLine;       // prints the count line on standard output
};

TEST_F(ZipTest, CorruptArchivesFailWithClearMessages) {
    std::vector<TestZipEntry> two(2);
    two[0].name = "a";
    two[0].data = "AAAA";
    two[1].name = "b";
    two[1].data = pattern(100, 6);
    two[1].method = 8;
    std::string good = buildZip(two).bytes;
    // The END record is 22 bytes long when there is no archive comment, so it starts exactly that
    // far before the end of the file.
    const size_t endAt = good.size() - 22;
    // Returns a copy of the good archive with one 32-bit value replaced, low byte first as the zip
    // format stores it. The original stays intact, so each row carries one change.
    auto patch32 = [&](size_t at, uint32_t v) {
        std::string s = good;
        for (int i = 0; i < 4; i++)
            s[at + i] = (char)(v >> (8 * i));
        return s;
    };
    auto patch16 = [&](size_t at, uint32_t v) {
        std::string s = good;
        s[at] = (char)v;
        s[at + 1] = (char)(v >> 8);
        return s;
    };
    // A directory header is 46 bytes plus the name, and both names have one character: 2 * 46 + 2
    // = 94 bytes, ending where the END record starts.
    const uint32_t cenSize = 2 * 46 + 2;
    const size_t cen0 = endAt - cenSize;
    std::vector<TestZipEntry> enc(1);
    enc[0].name = "e";
    enc[0].data = "secret";
    // Bit 0 of the flags marks an entry as encrypted in the zip format.
    enc[0].flags = 1;
    std::vector<TestZipEntry> bz(1);
    bz[0].name = "e";
    bz[0].data = "x";
    bz[0].method = 12;

    // In the END record, offset 10 holds the entry count, 12 the directory's size and 16 its
    // offset. A count of 3 needs at least 3 * 46 = 138 bytes, more than the 94 present. The second
    // directory header starts at cen0 + 46 + 1, behind the first one's single-character name.
    std::vector<BadArchive> rows = {
        {"bad directory size", patch32(endAt + 12, (uint32_t)endAt + 1),
         "invalid END header (bad central directory size)", false},
        {"negative directory size", patch32(endAt + 12, 0x80000000u),
         "invalid END header (bad central directory size)", false},
        {"bad directory offset", patch32(endAt + 16, (uint32_t)cen0 + 1),
         "invalid END header (bad central directory offset)", false},
        {"negative directory offset", patch32(endAt + 16, 0xFFFFFFF0u),
         "invalid END header (bad central directory offset)", false},
        {"bad entry count", patch16(endAt + 10, 3), "invalid END header (bad entry count)", false},
        {"bad CEN signature", patch32(cen0 + 46 + 1, 0x12345678), "invalid CEN header (bad signature)", true},
        {"CEN name past the directory", patch16(cen0 + 28, 200), "invalid CEN header (bad header size)", true},
        {"encrypted entry", buildZip(enc).bytes, "invalid CEN header (encrypted entry)", true},
        {"bad method", buildZip(bz).bytes, "invalid CEN header (bad compression method)", true},
        {"not an archive", std::string(5000, 'z'), nullptr, false},
        {"shorter than an END record", std::string("PK\x05\x06", 4), nullptr, false},
        {"END record at position 0 (no entries)", buildZip({}).bytes, nullptr, false},
        {"truncated in the directory", good.substr(0, cen0 + 30), nullptr, false},
    };
    // Fewer headers than the END announces (and room for the count).
    {
        std::vector<TestZipEntry> one(1);
        one[0].name = "only";
        one[0].data = "1";
        std::string s = buildZip(one).bytes;
        // Announce 2 entries with a directory big enough for 2 × 46 bytes.
        std::string padded = s.substr(0, s.size() - 22);
        padded += std::string(46, '\0');
        std::string end = s.substr(s.size() - 22);
        end[10] = 2;
        end[8] = 2;
        // The real header with its name takes 46 + 4 bytes and the zero padding 46 more, 96 in
        // all. That passes the count check, which needs 2 * 46 = 92, so the failure comes later,
        // when zeros are read as the second header.
        uint32_t size = 46 + 4 + 46;
        for (int i = 0; i < 4; i++)
            end[12 + i] = (char)(size >> (8 * i));
        rows.push_back({"fewer headers than announced", padded + end, "invalid CEN header (bad signature)", true});
    }

    int n = 0;
    for (const BadArchive& r : rows) {
        std::string path = tmp.write("bad" + std::to_string(n++) + ".zip", r.bytes);
        // Starting from a non-null text shows that a failing open without a message still clears
        // the pointer.
        const char* msg = "untouched";
        QORZipFile* zip = nullptr;
        std::string out = diagnostics([&] { zip = QORzipOpen(path.c_str(), &msg); });
        EXPECT_EQ(zip, nullptr) << r.what;
        if (r.message == nullptr)
            EXPECT_EQ(msg, nullptr) << r.what;
        else
            EXPECT_STREQ(msg ? msg : "(null)", r.message) << r.what;
        EXPECT_EQ(out.find("count = ") != std::string::npos, r.countLine) << r.what << ": " << out;
        if (zip != nullptr)
            QORzipClose(zip);
    }
    // The count line gives the entries read and the total.
    std::string path = tmp.write("count.zip", rows.back().bytes);
    // This relies on the archive with too few headers being the last row: one header is read, the
    // second fails. A row added behind it would change the expected line.
    EXPECT_EQ(diagnostics([&] { EXPECT_EQ(QORzipOpen(path.c_str(), nullptr), nullptr); }),
              "count = 1, total = 2\n");
}

// Failures before any archive content matters: a file that does not exist reports the system's
// error text, an overlong name the reader's own message.
TEST_F(ZipTest, OpenFailures) {
    const char* msg = nullptr;
    EXPECT_EQ(QORzipOpen(tmp.path("does-not-exist.zip").c_str(), &msg), nullptr);
    EXPECT_STREQ(msg ? msg : "(null)", strerror(ENOENT));
    std::string longName(5000, 'n');
    msg = nullptr;
    EXPECT_EQ(QORzipOpen(longName.c_str(), &msg), nullptr);
    EXPECT_STREQ(msg ? msg : "(null)", "zip file name too long");
    msg = nullptr;
    EXPECT_EQ(QORzipOpen(tmp.dir().c_str(), &msg), nullptr);  // a directory
    // For a directory only the presence of a message is required, not its wording.
    EXPECT_NE(msg, nullptr);
}

// The directories of these archives are consistent, so opening and lookup succeed and the damage
// shows only when the data is read. Each such read must return 0 and write a line that starts with
// the archive's path.
TEST_F(ZipTest, BadEntryDataFailsTheRead) {
    std::string text = pattern(6000, 7);
    std::string comp = rawDeflate(text);
    std::vector<TestZipEntry> entries(5);
    entries[0].name = "garbage";
    entries[0].data = text;
    entries[0].method = 8;
    // Deflate reads bits from the low end: a first byte of 0xff gives a final-block bit of 1 and
    // then block type 3, which the format reserves.
    entries[0].rawCompressed = std::string(200, '\xff');  // invalid block type
    entries[1].name = "truncated";
    entries[1].data = text;
    entries[1].method = 8;
    entries[1].rawCompressed = comp.substr(0, comp.size() / 2);
    entries[2].name = "short size";  // more output than the entry's size
    entries[2].data = text;
    entries[2].method = 8;
    // The stream inflates to 6000 bytes but the entry announces 100, so the read must fail and not
    // return a cut-off text.
    entries[2].sizeOverride = 100;
    entries[3].name = "long size";  // the stream ends before the size is reached
    entries[3].data = text;
    entries[3].method = 8;
    entries[3].sizeOverride = 7000;
    entries[4].name = "trailing input";
    entries[4].data = text;
    entries[4].method = 8;
    // The stream itself is complete and yields all 6000 bytes; the 11 bytes left over inside the
    // compressed data are enough to fail the read.
    entries[4].rawCompressed = comp + "extra bytes";
    TestZipLayout layout = buildZip(entries);
    std::string path = tmp.write("data.zip", layout.bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    for (const TestZipEntry& t : entries) {
        QORZipEntry* e = QORzipGetEntry(zip, t.name.c_str());
        ASSERT_NE(e, nullptr) << t.name;
        std::vector<char> buf(e->size + 1);
        std::string out = diagnostics([&] { EXPECT_EQ(QORzipReadEntry(zip, e, buf.data(), nullptr), 0) << t.name; });
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(out.rfind(path + ": ", 0), 0u) << t.name << ": " << out;
        // After a failed read the entry still belongs to the caller, as in readAll.
        QORzipFreeEntry(zip, e);
    }
    // A stored entry whose data runs past the end of the file.
    std::vector<TestZipEntry> st(1);
    st[0].name = "cut";
    st[0].data = "0123456789";
    // Only ten bytes were written, but the entry claims 100000, far more than the whole file
    // holds.
    st[0].sizeOverride = 100000;
    std::string p2 = tmp.write("cut.zip", buildZip(st).bytes);
    QORZipFile* z2 = QORzipOpen(p2.c_str(), nullptr);
    ASSERT_NE(z2, nullptr);
    QORZipEntry* e = QORzipGetEntry(z2, "cut");
    ASSERT_NE(e, nullptr);
    // Sized by what the entry claims, since that is how much the read may try to deliver.
    std::vector<char> buf(e->size);
    EXPECT_EQ(diagnostics([&] { EXPECT_EQ(QORzipReadEntry(z2, e, buf.data(), nullptr), 0); }).rfind(p2 + ": ", 0),
              0u);
    QORzipFreeEntry(z2, e);
    QORzipClose(z2);
    QORzipClose(zip);
}

TEST_F(ZipTest, EndCommentLimit) {
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "c";
    entries[0].data = "C";
    // The search for the END record reaches back a limited distance: 22 + 65513 = 65535 bytes are
    // still covered, 22 + 65514 = 65536 are not. The lengths 21 to 23 lie around the size of the
    // record itself.
    struct Row { size_t commentLength; bool found; } rows[] = {{0, true}, {21, true}, {22, true}, {23, true},
                                                               {65513, true}, {65514, false}, {65535, false}};
    int n = 0;
    for (const Row& r : rows) {
        std::string comment(r.commentLength, 'k');
        // The 70000 bytes in front make the file longer than the search distance, so the result
        // depends on that limit and not on reaching the start of the file.
        std::string path = tmp.write("com" + std::to_string(n++) + ".zip",
                                     buildZip(entries, comment, std::string(70000, 'p')).bytes);
        QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
        EXPECT_EQ(zip != nullptr, r.found) << r.commentLength;
        if (zip != nullptr) {
            if (r.commentLength == 0)
                EXPECT_EQ(zip->comment, nullptr);
            else
                EXPECT_EQ(strlen(zip->comment), r.commentLength);
            QORzipClose(zip);
        }
    }
}

TEST_F(ZipTest, EntryCountLimit) {
    // 65534 entries are accepted and 65535 are refused, the largest value a 16-bit count can hold.
    struct Row { int count; bool ok; } rows[] = {{0xFFFE, true}, {0xFFFF, false}};
    for (const Row& r : rows) {
        std::vector<TestZipEntry> entries((size_t)r.count);
        for (int i = 0; i < r.count; i++)
            entries[(size_t)i].name = std::to_string(i);
        std::string path = tmp.write("many" + std::to_string(r.count) + ".zip", buildZip(entries).bytes);
        const char* msg = nullptr;
        QORZipFile* zip = QORzipOpen(path.c_str(), &msg);
        EXPECT_EQ(zip != nullptr, r.ok) << r.count;
        if (zip != nullptr) {
            EXPECT_EQ(zip->total, r.count);
            // Names count up from 0, so with 65534 entries this is the last one.
            QORZipEntry* e = QORzipGetEntry(zip, "65533");
            ASSERT_NE(e, nullptr);
            QORzipFreeEntry(zip, e);
            QORzipClose(zip);
        } else {
            EXPECT_STREQ(msg ? msg : "(null)", "too many entries in ZIP file");
        }
    }
}

TEST_F(ZipTest, SignatureFilesAndClassPathAttribute) {
    // signedResult and classPath are the expected answers to the two questions. The class path
    // answer is 1 when the manifest contains Class-Path or Extension-List in exactly that case,
    // even inside a longer word, or when the archive has an index list.
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        int signedResult;
        int classPath;
    } rows[] = {
        {"plain", {{"a/B.class", "x"}}, 0, 0},
        {"manifest only", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: a.B\r\n"}}, 0, 0},
        {"class path", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nClass-Path: lib/x.jar\n"}}, 0, 1},
        {"extension list", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nExtension-List: e\n"}}, 0, 1},
        {"class path anywhere", {{"META-INF/MANIFEST.MF", "X-Class-Pathy: 1\n"}}, 0, 1},
        {"lower case does not count", {{"META-INF/MANIFEST.MF", "class-path: x\n"}}, 0, 0},
        {"index", {{"META-INF/INDEX.LIST", "JarIndex-Version: 1.0\n\na.jar\na\n"}}, 0, 1},
        {"signed DSA", {{"META-INF/MANIFEST.MF", "M: 1\n"}, {"META-INF/KEY.DSA", "sig"}}, 1, 0},
        {"signed RSA", {{"META-INF/KEY.RSA", "sig"}}, 1, 0},
        {"signature file", {{"meta-inf/key.SF", "sf"}}, 1, 0},  // the prefix is compared upper-cased
        {"lower-case suffix", {{"META-INF/key.sf", "sf"}}, 0, 0},
        {"suffix outside META-INF", {{"x/KEY.RSA", "sig"}}, 0, 0},
    };
    int n = 0;
    for (const Row& r : rows) {
        std::vector<TestZipEntry> entries;
        // Several META-INF names grow the name array past its first capacity.
        for (int i = 0; i < 3; i++) {
            TestZipEntry e;
            e.name = "META-INF/extra" + std::to_string(i) + ".txt";
            e.data = "e";
            entries.push_back(e);
        }
        for (const auto& f : r.files) {
            TestZipEntry e;
            e.name = f.first;
            e.data = f.second;
            // Rows alternate between stored and deflated files by their number, so a row inserted
            // in the middle switches the method for those after it.
            e.method = (n % 2) ? 8 : 0;
            entries.push_back(e);
        }
        std::string path = tmp.write("jar" + std::to_string(n++) + ".jar", buildZip(entries).bytes);
        QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
        ASSERT_NE(zip, nullptr) << r.what;
        EXPECT_EQ(QORzipHasSignatureFiles(zip), r.signedResult) << r.what;
        EXPECT_EQ(QORzipHasClassPathAttribute(zip), r.classPath) << r.what;
        QORzipClose(zip);
    }
}

// A manifest that cannot be read whole must answer -1, which differs from 0 for a manifest without
// the attribute.
TEST_F(ZipTest, ManifestLargerThanTheArchive) {
    struct Row { int64_t size; } rows[] = {{0xFFFFFFFFLL}, {1000000}};
    int n = 0;
    for (const Row& r : rows) {
        std::vector<TestZipEntry> entries(1);
        entries[0].name = "META-INF/MANIFEST.MF";
        entries[0].data = "Class-Path: x\n";
        // The manifest holds 14 bytes and does contain Class-Path, so an answer of 1 would mean
        // that the announced size was ignored.
        entries[0].sizeOverride = r.size;
        std::string path = tmp.write("huge" + std::to_string(n++) + ".jar", buildZip(entries).bytes);
        QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(QORzipHasClassPathAttribute(zip), -1) << r.size;
        QORzipClose(zip);
    }
    // A manifest that cannot be inflated.
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "META-INF/MANIFEST.MF";
    entries[0].data = "Class-Path: x\n";
    entries[0].method = 8;
    entries[0].rawCompressed = std::string(8, '\xff');
    std::string path = tmp.write("badmanifest.jar", buildZip(entries).bytes);
    QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    // Compares the complete output, so the failure must be reported exactly once, with the path in
    // front.
    EXPECT_EQ(diagnostics([&] { EXPECT_EQ(QORzipHasClassPathAttribute(zip), -1); }), path + ": invalid block type\n");
    QORzipClose(zip);
}

// An entry larger than the maximum heap is never read whole: the manifest
// question fails as for an allocation failure, and QORzipEntryFitsHeap
// answers the class path's question the same way.
TEST_F(ZipTest, EntriesLargerThanTheHeapAreNotRead) {
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "META-INF/MANIFEST.MF";
    // 14 + 5000 + 1 = 5015 bytes, the figure that the rows below are built around.
    entries[0].data = "Class-Path: x\n" + std::string(5000, ' ') + "\n";  // stored
    std::string path = tmp.write("heap.jar", buildZip(entries).bytes);
    QORGCAllocWords* words = QORgcAllocWords();
    // Remembered before the binding below replaces it, so that it can be put back at the end.
    QORGCHeapState* before = QORgcHeapState();
    QORGCHeapState heap;
    // Starts from an all-zero state; the rows then change only the heap's maximum size.
    memset(&heap, 0, sizeof heap);
    QORgcBindGlobalState(words, &heap);
    struct Row { uint32_t heapMax; int answer; } rows[] = {
        {0, 1},      // no heap yet: no limit of its own
        {1000, -1},  // the manifest is larger than the heap
        {5015, 1},   // exactly the heap's size
        {5014, -1},
    };
    for (const Row& r : rows) {
        heap.heapMaxBytes = r.heapMax;
        QORZipFile* zip = QORzipOpen(path.c_str(), nullptr);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(QORzipHasClassPathAttribute(zip), r.answer) << r.heapMax;
        // The helper must give the same verdict as the manifest question for the same size: a
        // limit of 5015 still admits 5015 bytes, 5014 does not.
        EXPECT_EQ(QORzipEntryFitsHeap(5015), r.answer == 1) << r.heapMax;
        QORzipClose(zip);
    }
    // heap lives on this function's stack, so the previous state must be bound again before
    // returning, or later users would reach a dead object.
    QORgcBindGlobalState(words, before);
}

}  // namespace
