// Tests of class-path parsing and the class-file search over directories and
// archives made at test time (paths without Java objects).
#include "classes/classpath.h"

#include "classes/zip.h"
#include "runtime/globals.h"
#include "tests/unit/classes/zip/zip_writer.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

// Files at even positions are stored (method 0) and those at odd positions deflated (method 8),
// because the choice reads entries.size() before the push. Three files therefore get 0, 8, 0, so a
// jar with at least two files makes the search read both kinds.
std::string jarWith(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<TestZipEntry> entries;
    for (const auto& f : files) {
        TestZipEntry e;
        e.name = f.first;
        e.data = f.second;
        e.method = entries.size() % 2 ? 8 : 0;
        entries.push_back(e);
    }
    return buildZip(entries).bytes;
}

// The boot class path is shared state outside the fixture, so TearDown frees it after each test.
// The tests depend on this: they check exact entry counts and would otherwise see the elements
// left by an earlier one.
class ClassPathTest : public ::testing::Test {
protected:
    void TearDown() override { QORclassPathFreeBoot(nullptr); }
    QORClassPath* boot() { return QORclassPathGetBoot(); }
    // The result is zeroed first, so a search that finds nothing leaves null pointers and found at
    // 0. On success the bytes belong to the caller, who must free() them. buffer is a member and
    // so is still valid after this returns.
    QORClassFileSearch find(const char* name) {
        QORClassFileSearch r;
        memset(&r, 0, sizeof r);
        QORclassPathFindClassFile(nullptr, name, buffer, boot(), &r);
        return r;
    }
    ZipTempDir tmp;
    char buffer[QOR_CLASSPATH_BUFFER_SIZE];
};

TEST_F(ClassPathTest, ParsesElementsIntoEntries) {
    std::string d1 = tmp.mkdir("d1");
    std::string d2 = tmp.mkdir("d2");
    std::string jar = tmp.write("a.jar", jarWith({{"p/A.class", "A"}}));
    std::string notZip = tmp.write("notes.txt", "plain text, no archive");
    std::string empty = tmp.write("empty.zip", buildZip({}).bytes);
    // The archive through a "./" and a ".." is stored by its canonical path.
    std::string jarVia = tmp.dir() + "/d1/.././a.jar";
    // Seven elements in all: the "::" after d1 encloses an empty one, and the closing "/" belongs
    // to the last one.
    std::string text = d1 + "::" + tmp.path("missing") + ":" + jarVia + ":" + notZip + ":" + empty + ":" + d2 +
                       "/";
    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), text.c_str(), 0, 0), 1);
    EXPECT_EQ(boot()->done, 1);
    EXPECT_STREQ(boot()->path, text.c_str());
    // One row for each element of the text, in the same order. The location of an invalid row is
    // only a placeholder and is not compared.
    struct Row { int kind; std::string location; } rows[] = {
        {QOR_CLASSPATH_DIRECTORY, d1},
        {QOR_CLASSPATH_DIRECTORY, "."},  // an empty element is the current directory
        {QOR_CLASSPATH_INVALID, ""},
        {QOR_CLASSPATH_ARCHIVE, jar},
        {QOR_CLASSPATH_INVALID, ""},     // a file that is no archive
        {QOR_CLASSPATH_INVALID, ""},     // an archive without entries
        {QOR_CLASSPATH_DIRECTORY, d2 + "/"},  // kept as written
    };
    // Invalid elements keep their slot, so the count is 7 and row i describes entry i. This has to
    // be fatal, since the loop below indexes the entries by row number.
    ASSERT_EQ(boot()->count, sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const QORClassPathEntry& e = boot()->entries[i];
        EXPECT_EQ(e.kind, rows[i].kind) << i;
        if (rows[i].kind != QOR_CLASSPATH_INVALID) {
            ASSERT_NE(e.location, nullptr) << i;
            EXPECT_EQ(std::string(e.location), rows[i].location) << i;
        }
        EXPECT_EQ(e.archive != nullptr, rows[i].kind == QOR_CLASSPATH_ARCHIVE) << i;
        EXPECT_EQ(e.codeSourceCell, nullptr);
        EXPECT_EQ(e.urlCell, nullptr);
    }
}

TEST_F(ClassPathTest, AppendingAndRebuilding) {
    std::string d1 = tmp.mkdir("d1");
    std::string d2 = tmp.mkdir("d2");
    // Neither own text nor given text: the result is the is-application flag.
    EXPECT_EQ(QORclassPathAppend(nullptr, boot(), nullptr, 0, 0), 0);
    EXPECT_EQ(QORclassPathAppend(nullptr, boot(), nullptr, 1, 0), 1);
    EXPECT_EQ(boot()->done, 1);
    EXPECT_EQ(boot()->count, 0);

    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), d1.c_str(), 0, 0), 1);
    EXPECT_EQ(boot()->count, 1);
    // Appending nothing leaves the path as it was, at once.
    const char* before = boot()->path;
    // An empty string counts as nothing to append, just like null, and again the flag comes back:
    // 1 here, 0 in the next call.
    EXPECT_EQ(QORclassPathAppend(nullptr, boot(), "", 1, 0), 1);
    EXPECT_EQ(QORclassPathAppend(nullptr, boot(), nullptr, 0, 0), 0);
    // This compares pointers, not characters: the stored text must not even have been reallocated.
    EXPECT_EQ(boot()->path, before);
    EXPECT_EQ(boot()->count, 1);
    // Appending text joins the texts and parses only the new part.
    std::string more = d2 + ":" + tmp.path("gone");
    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), more.c_str(), 0, 0), 1);
    EXPECT_EQ(std::string(boot()->path), d1 + ":" + more);
    // One entry from before plus two new ones; the missing directory still takes a slot, as an
    // invalid entry.
    ASSERT_EQ(boot()->count, 3);
    EXPECT_EQ(std::string(boot()->entries[0].location), d1);
    EXPECT_EQ(std::string(boot()->entries[1].location), d2);
    EXPECT_EQ(boot()->entries[2].kind, QOR_CLASSPATH_INVALID);
}

TEST_F(ClassPathTest, InitBootFromTheGlobalText) {
    std::string d1 = tmp.mkdir("d1");
    // The global outlives the test, so it is put back at the end. Everything in between uses
    // EXPECT, which carries on after a failure; an ASSERT would return early and leave the global
    // pointing into the local string.
    char* saved = QORglobals.bootClassPathText;
    QORglobals.bootClassPathText = nullptr;
    EXPECT_EQ(QORclassPathInitBoot(nullptr), 1);  // no text: only marked done
    EXPECT_EQ(boot()->done, 1);
    EXPECT_EQ(boot()->count, 0);
    // The same directory twice gives two entries, as duplicates are not merged.
    std::string text = d1 + ":" + d1;
    QORglobals.bootClassPathText = &text[0];
    // The earlier call already set done, yet this one still parses the text: done does not block a
    // later initialisation.
    EXPECT_EQ(QORclassPathInitBoot(nullptr), 1);
    EXPECT_EQ(boot()->count, 2);
    EXPECT_EQ(std::string(boot()->entries[1].location), d1);
    QORglobals.bootClassPathText = saved;
}

TEST_F(ClassPathTest, SearchesEntriesInOrder) {
    std::string d1 = tmp.mkdir("d1");
    tmp.mkdir("d1/p");
    tmp.write("d1/p/A.class", "A from d1");
    tmp.mkdir("d1/p/Dir.class");  // a directory named like a class file is no class file
    std::string bad = tmp.write("bad.jar", [] {
        std::vector<TestZipEntry> e(1);
        e[0].name = "p/B.class";
        e[0].data = "B";
        e[0].method = 8;
        // The first byte 0xff reads as a final block (bit 1) of the reserved type 11, which
        // inflate must reject. The archive still lists p/B.class, so the failure comes from
        // reading the entry and not from looking it up.
        e[0].rawCompressed = std::string(50, '\xff');
        return buildZip(e).bytes;
    }());
    // p/A.class is also in d1, which comes earlier in the path, so a search in the wrong order
    // would return "A from jar". p/B.class is the good copy to be found after the corrupt one.
    std::string jar = tmp.write("good.jar", jarWith({{"p/A.class", "A from jar"}, {"p/B.class", "B from jar"},
                                                    {"p/C.class", std::string(3000, 'c')}}));
    std::string d2 = tmp.mkdir("d2");
    tmp.mkdir("d2/q");
    tmp.write("d2/q/D.class", "");  // an empty class file is read as 0 bytes
    std::string text = d1 + ":" + bad + ":" + jar + ":" + d2;
    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), text.c_str(), 0, 0), 1);
    ASSERT_EQ(boot()->count, 4);

    // entry is the index into boot()->entries, or -1 for a class that is not found. filePath is a
    // full path for a hit in a directory, but only the entry name for a hit in an archive.
    struct Row { const char* name; bool found; std::string data; int entry; int inArchive; std::string filePath; }
    rows[] = {
        {"p/A", true, "A from d1", 0, 0, d1 + "/p/A.class"},
        {"p/B", true, "B from jar", 2, 1, "p/B.class"},  // the corrupt archive entry falls through
        {"p/C", true, std::string(3000, 'c'), 2, 1, "p/C.class"},
        {"q/D", true, "", 3, 0, d2 + "/q/D.class"},
        {"p/Dir", false, "", -1, 0, ""},
        {"p/Missing", false, "", -1, 0, ""},
    };
    for (const Row& r : rows) {
        // Both streams are captured anew for each row. googletest allows one capture per stream at
        // a time, so both must be collected before the next row starts; nothing between here and
        // there may leave the loop body.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        QORClassFileSearch res = find(r.name);
        std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << r.name;
        EXPECT_EQ(res.found != 0, r.found) << r.name;
        if (!r.found)
            continue;
        // The length is passed explicitly because the bytes are not promised to end in NUL, and
        // because q/D has length 0.
        EXPECT_EQ(std::string((const char*)res.bytes, (size_t)res.length), r.data) << r.name;
        EXPECT_EQ(res.entry, &boot()->entries[r.entry]) << r.name;
        EXPECT_EQ(res.inArchive, r.inArchive) << r.name;
        EXPECT_EQ(std::string(res.filePath), r.filePath) << r.name;
        EXPECT_STREQ(res.location, boot()->entries[r.entry].location) << r.name;
        if (std::string(r.name) == "p/B") {
            EXPECT_EQ(out.rfind(bad + ": ", 0), 0u) << out;  // the failed read is reported on standard error
        }
        // Only rows that were found get here; the others left the loop body above with nothing to
        // free.
        free(res.bytes);
    }
}

TEST_F(ClassPathTest, ReadClassFileDirectly) {
    std::string f = tmp.write("X.class", "\xca\xfe\xba\xbe");
    QORClassFileSearch r;
    memset(&r, 0, sizeof r);
    QORclassPathReadClassFile(nullptr, f.c_str(), "loc", &r);
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.length, 4);
    EXPECT_EQ(memcmp(r.bytes, "\xca\xfe\xba\xbe", 4), 0);
    EXPECT_STREQ(r.location, "loc");
    EXPECT_EQ(r.inArchive, 0);
    free(r.bytes);
    // Without clearing, found and bytes would still hold the values of the first read, and the
    // checks below could not tell a failed read from a stale result.
    memset(&r, 0, sizeof r);
    QORclassPathReadClassFile(nullptr, tmp.path("none.class").c_str(), "loc", &r);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.bytes, nullptr);
}

TEST_F(ClassPathTest, NameLengthLimitsInArchives) {
    // 4089 characters + ".class" + NUL fill the buffer exactly; one more is skipped.
    std::string fits(4089, 'n'), tooLong(4090, 'n');
    std::string jar = tmp.write("long.jar", jarWith({{fits + ".class", "fits"}, {tooLong + ".class", "long"}}));
    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), jar.c_str(), 0, 0), 1);
    QORClassFileSearch r = find(fits.c_str());
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(std::string((const char*)r.bytes, (size_t)r.length), "fits");
    free(r.bytes);
    // 4090 + 6 + 1 = 4097 bytes, one more than the buffer holds, although the archive does contain
    // this entry.
    r = find(tooLong.c_str());
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.entry, nullptr);  // never looked up
}

TEST_F(ClassPathTest, NameLengthLimitsInDirectories) {
    // location + '/' + name + ".class" + NUL must fit 4096 bytes.
    const std::string& location = tmp.dir();
    // The 1 is for the NUL and the 7 for '/' plus ".class". With a location of 20 characters the
    // name may have 4096 - 1 - 7 - 20 = 4068.
    const size_t nameLength = QOR_CLASSPATH_BUFFER_SIZE - 1 - 7 - location.size();
    std::string name;
    std::string dir = location;
    // A single path component may not exceed NAME_MAX, so the length is made up of nested
    // directories, each adding 201 characters with its slash. The strict comparison leaves at
    // least one character for the file name: for 4068 the loop runs 20 times, reaches 4020 and
    // leaves 48.
    while (name.size() + 201 < nameLength) {
        std::string component(200, 'd');
        name += component + "/";
        dir += "/" + component;
        // mkdir takes a path relative to the temporary directory, so the location and its slash
        // are cut off. Parents are made before children because the path grows by one level each
        // time.
        tmp.mkdir(dir.substr(location.size() + 1));
    }
    name += std::string(nameLength - name.size(), 'f');
    ASSERT_EQ(name.size(), nameLength);
    ASSERT_LT(name.size() - name.rfind('/'), (size_t)NAME_MAX);
    std::string file = tmp.write(name + ".class", "deep");
    // One byte less than the buffer, which is the room the NUL needs.
    ASSERT_EQ(file.size(), QOR_CLASSPATH_BUFFER_SIZE - 1u);
    ASSERT_EQ(QORclassPathAppend(nullptr, boot(), location.c_str(), 0, 0), 1);
    QORClassFileSearch r = find(name.c_str());
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(std::string((const char*)r.bytes, (size_t)r.length), "deep");
    free(r.bytes);
    r = find((name + "g").c_str());
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.entry, nullptr);  // skipped without a lookup
}

}  // namespace
