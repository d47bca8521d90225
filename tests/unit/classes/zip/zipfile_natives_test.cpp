// Tests of the ZipFile, ZipEntry and JarFile natives over a fake JNI table
// and archives written at test time.
#include "native/java/util/zip/zipnatives.h"

#include "classes/zip.h"
#include "tests/unit/support/fakejni.h"
#include "tests/unit/classes/zip/zip_writer.h"

namespace {

// Calls the native functions directly, with a fake JNI environment instead of a running Java
// program, and checks their results, the fields they fill and the exceptions they raise. A test
// builds an archive with buildZip, writes it into tmp, opens it for a jlong handle, looks entries
// up through that handle, and frees them before closing the archive. SetUp runs both initIDs
// functions ahead of the test body. The jni object is shared by all calls of a test, so an
// expected exception has to be cleared before a later step can be judged on its own.
class ZipFileNativesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Java_java_util_zip_ZipFile_initIDs(jni.env(), nullptr);
        Java_java_util_zip_ZipEntry_initIDs(jni.env(), nullptr);
        ASSERT_TRUE(jni.thrownClass.empty());
    }
    // Returns 0 when the open fails, with the exception recorded in jni.
    jlong open(const std::string& path, jlong lastModified = 0) {
        return Java_java_util_zip_ZipFile_open(jni.env(), nullptr, (jstring)jni.string(path), 1, lastModified);
    }
    // Returns 0 when the archive has no such entry; otherwise the handle is the address of a
    // QORZipEntry, to be given back with freeEntry.
    jlong entry(jlong zip, const std::string& name) {
        return Java_java_util_zip_ZipFile_getEntry(jni.env(), nullptr, zip, (jstring)jni.string(name));
    }
    FakeJNI jni;
    ZipTempDir tmp;
};

// Each line ends in the length of the text before it (0, then 29, and so on), so lines differ and
// a read from a wrong offset shows up, while the text still compresses well.
std::string bigText(size_t n) {
    std::string s;
    while (s.size() < n)
        s += "zip natives read this text " + std::to_string(s.size()) + "\n";
    // The loop adds whole lines and can overshoot; this cuts the text to exactly n bytes.
    s.resize(n);
    return s;
}

TEST_F(ZipFileNativesTest, OpenLookupAndRead) {
    std::vector<TestZipEntry> entries(3);
    entries[0].name = "stored";
    entries[0].data = bigText(20000);
    entries[1].name = "deflated";
    entries[1].data = bigText(5000);
    entries[1].method = 8;
    entries[2].name = std::string(1024, 'k');
    entries[2].data = "k";
    std::string path = tmp.write("n.zip", buildZip(entries).bytes);
    jlong zip = open(path);
    ASSERT_NE(zip, 0) << jni.thrownClass << jni.thrownMessage;
    EXPECT_EQ(Java_java_util_zip_ZipFile_getTotal(jni.env(), nullptr, zip), 3);

    jlong s = entry(zip, "stored");
    ASSERT_NE(s, 0);
    EXPECT_EQ(Java_java_util_zip_ZipFile_getMethod(jni.env(), nullptr, s), 0);
    EXPECT_EQ(Java_java_util_zip_ZipFile_getCSize(jni.env(), nullptr, s), 20000);
    EXPECT_EQ(Java_java_util_zip_ZipFile_getSize(jni.env(), nullptr, s), 20000);
    // Larger than any offset plus length in the rows below (at most 100 + 20000), so short results
    // come from the read itself and not from the array's size.
    FakeArray* b = jni.bytes(30000);
    // At most 8,192 bytes per call; a zero-length request reads nothing.
    struct Row { jint pos, off, len, result; } rows[] = {
        {0, 0, 20000, 8192}, {8192, 100, 20000, 8192}, {19990, 5, 100, 10}, {0, 0, 0, 0}, {123, 7, 1, 1},
    };
    // The second row starts at 8192 with 11808 bytes left and is still cut to 8192; the third
    // starts at 19990, so only 10 of the 100 bytes requested exist.
    for (const Row& r : rows) {
        jint n = Java_java_util_zip_ZipFile_read(jni.env(), nullptr, zip, s, r.pos, (jbyteArray)b, r.off, r.len);
        EXPECT_EQ(n, r.result) << r.pos;
        if (n > 0) {
            EXPECT_EQ(arrayText(b, (size_t)r.off, (size_t)n), entries[0].data.substr((size_t)r.pos, (size_t)n));
        }
    }
    EXPECT_TRUE(jni.thrownClass.empty());
    // Reading past the end: a ZipException with the reader's message.
    EXPECT_EQ(Java_java_util_zip_ZipFile_read(jni.env(), nullptr, zip, s, 20000, (jbyteArray)b, 0, 10), -1);
    EXPECT_EQ(jni.thrownClass, "java/util/zip/ZipException");
    EXPECT_EQ(jni.thrownMessage, "ZIP_Read: specified offset out of range");
    jni.clearException();
    // The message belongs to the archive handle, so it can still be fetched after the JNI
    // exception was cleared.
    jstring msg = Java_java_util_zip_ZipFile_getZipMessage(jni.env(), nullptr, zip);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(((FakeString*)msg)->utf, "ZIP_Read: specified offset out of range");
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, s);

    jlong d = entry(zip, "deflated");
    ASSERT_NE(d, 0);
    EXPECT_EQ(Java_java_util_zip_ZipFile_getMethod(jni.env(), nullptr, d), 8);
    // Only an upper bound is checked, because the exact compressed size depends on the zlib in
    // use.
    EXPECT_LT(Java_java_util_zip_ZipFile_getCSize(jni.env(), nullptr, d), 5000);
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, d);
    // 1,024 bytes of name (the stack buffer) and 1,025 (a heap buffer).
    jlong k = entry(zip, std::string(1024, 'k'));
    EXPECT_NE(k, 0);
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, k);
    // This name is the stored one plus one byte, so a lookup that cut names to 1,024 bytes would
    // wrongly find the entry.
    EXPECT_EQ(entry(zip, std::string(1025, 'k')), 0);
    EXPECT_EQ(entry(zip, "missing"), 0);
    // By index.
    jlong e2 = Java_java_util_zip_ZipFile_getNextEntry(jni.env(), nullptr, zip, 1);
    ASSERT_NE(e2, 0);
    EXPECT_STREQ(((QORZipEntry*)(uintptr_t)e2)->name, "deflated");
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, e2);
    // Three entries give the valid indexes 0 to 2; one past the end and a negative index both
    // return 0.
    EXPECT_EQ(Java_java_util_zip_ZipFile_getNextEntry(jni.env(), nullptr, zip, 3), 0);
    EXPECT_EQ(Java_java_util_zip_ZipFile_getNextEntry(jni.env(), nullptr, zip, -1), 0);
    Java_java_util_zip_ZipFile_close(jni.env(), nullptr, zip);
}

TEST_F(ZipFileNativesTest, OpenFailures) {
    struct Row { const char* what; std::string path; const char* exception; std::string message; } rows[] = {
        {"missing file", tmp.path("nope.zip"), "java/util/zip/ZipException", strerror(ENOENT)},
        {"not an archive", tmp.write("text.zip", std::string(100, 't')), "java/util/zip/ZipException",
         "error in opening zip file"},
        {"bad directory", tmp.write("bad.zip", [] {
             std::vector<TestZipEntry> e(1);
             e[0].name = "x";
             // Bit 0 marks the entry as encrypted in both headers. The data stays plain, so the
             // flag alone must make the open fail.
             e[0].flags = 1;
             return buildZip(e).bytes;
         }()),
         "java/util/zip/ZipException", "invalid CEN header (encrypted entry)"},
    };
    for (const Row& r : rows) {
        testing::internal::CaptureStdout();
        // Both streams are captured, but text on stderr is allowed and dropped; only stdout has to
        // stay empty.
        testing::internal::CaptureStderr();
        EXPECT_EQ(open(r.path), 0) << r.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << r.what;
        EXPECT_EQ(jni.thrownClass, r.exception) << r.what;
        EXPECT_EQ(jni.thrownMessage, r.message) << r.what;
        // Without this, a row that raised nothing could pass on the exception of the row before
        // it.
        jni.clearException();
    }
    EXPECT_EQ(Java_java_util_zip_ZipFile_open(jni.env(), nullptr, nullptr, 1, 0), 0);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
    EXPECT_EQ(jni.thrownMessage, "null filename");
}

TEST_F(ZipFileNativesTest, ReadRangeChecks) {
    std::vector<TestZipEntry> entries(1);
    entries[0].name = "s";
    entries[0].data = "0123456789";
    std::string path = tmp.write("r.zip", buildZip(entries).bytes);
    jlong zip = open(path);
    ASSERT_NE(zip, 0);
    jlong s = entry(zip, "s");
    FakeArray* b = jni.bytes(4);
    // For the 4-byte array these are a negative offset, 0 + 5 past the end, 4 + 1 past the end,
    // and a negative length. The entry has 10 bytes and is read from position 0, so only the array
    // range is wrong.
    struct Row { jint off, len; } rows[] = {{-1, 1}, {0, 5}, {4, 1}, {2, -1}};
    for (const Row& r : rows) {
        EXPECT_EQ(Java_java_util_zip_ZipFile_read(jni.env(), nullptr, zip, s, 0, (jbyteArray)b, r.off, r.len), -1);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException") << r.off << "," << r.len;
        jni.clearException();
    }
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, s);
    Java_java_util_zip_ZipFile_close(jni.env(), nullptr, zip);
}

TEST_F(ZipFileNativesTest, InitFields) {
    std::vector<TestZipEntry> entries(2);
    entries[0].name = "with/extra";
    entries[0].data = bigText(3000);
    entries[0].method = 8;
    entries[0].cenExtra = "EXTRA";
    entries[0].comment = "a comment";
    entries[1].name = "plain";
    entries[1].data = "plain data";
    std::string bytes = buildZip(entries).bytes;
    // Set the top bit of the DOS time of the second entry's LOC header.
    const size_t loc1 = bytes.find(std::string("PK\x03\x04", 4), 1);
    ASSERT_NE(loc1, std::string::npos);
    // Byte 13 is the top byte of the 32-bit time and date field, which turns from 0x5A215C31 into
    // 0xF0215C31. The directory keeps the old value, so the check at the end also shows that the
    // time is taken from the local header. The search above starts at index 1 to pass over the
    // first header at offset 0.
    bytes[loc1 + 13] = (char)0xF0;
    std::string path = tmp.write("f.zip", bytes);
    jlong zip = open(path);
    ASSERT_NE(zip, 0);

    jlong e = entry(zip, "with/extra");
    FakeObject ze;
    Java_java_util_zip_ZipEntry_initFields(jni.env(), (jobject)&ze, e);
    ASSERT_NE(ze.objects["name"], nullptr);
    EXPECT_EQ(((FakeString*)ze.objects["name"])->utf, "with/extra");
    EXPECT_EQ(ze.values["method"], 8);
    EXPECT_EQ(ze.values["size"], 3000);
    // Compared with the entry's own field, since the deflated length is not fixed.
    EXPECT_EQ(ze.values["csize"], (jlong)((QORZipEntry*)(uintptr_t)e)->compressedSize);
    // The cast to uint32_t before jlong keeps a CRC with its top bit set positive, as the Java
    // field must hold it.
    EXPECT_EQ(ze.values["crc"], (jlong)(uint32_t)crc32(0, (const Bytef*)entries[0].data.data(), 3000));
    ASSERT_NE(ze.objects["extra"], nullptr);
    EXPECT_EQ(arrayText((FakeArray*)ze.objects["extra"], 0, 5), "EXTRA");
    ASSERT_NE(ze.objects["comment"], nullptr);
    EXPECT_EQ(((FakeString*)ze.objects["comment"])->utf, "a comment");
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, e);

    jlong p = entry(zip, "plain");
    FakeObject pe;
    FakeString* kept = jni.string("kept name");
    // Filled in beforehand, to show that initFields sets the name only when the object has none.
    pe.objects["name"] = (jobject)kept;
    Java_java_util_zip_ZipEntry_initFields(jni.env(), (jobject)&pe, p);
    EXPECT_EQ(pe.objects["name"], (jobject)kept);  // an existing name stays
    EXPECT_EQ(pe.values["method"], 0);
    EXPECT_EQ(pe.values["csize"], 10);
    // An entry without extra data or comment leaves these fields null and does not get empty
    // objects.
    EXPECT_EQ(pe.objects["extra"], nullptr);
    EXPECT_EQ(pe.objects["comment"], nullptr);
    EXPECT_GT(pe.values["time"], 0);  // the top bit of the DOS time stays positive
    EXPECT_EQ(pe.values["time"], (jlong)((QORZipEntry*)(uintptr_t)p)->time);
    EXPECT_GE(((QORZipEntry*)(uintptr_t)p)->time, 0x80000000u);
    Java_java_util_zip_ZipFile_freeEntry(jni.env(), nullptr, zip, p);
    Java_java_util_zip_ZipFile_close(jni.env(), nullptr, zip);
}

TEST_F(ZipFileNativesTest, MetaInfEntryNames) {
    // The expected names keep the archive's order, and the prefix matches in either case, as
    // "meta-inf/lower" shows. An archive without such names gives a null array, not an empty one.
    struct Row { std::vector<std::string> names; std::vector<std::string> meta; } rows[] = {
        {{"a", "b/c"}, {}},
        {{"META-INF/MANIFEST.MF", "x", "META-INF/A.SF", "meta-inf/lower", "META-INF/B.RSA"},
         {"META-INF/MANIFEST.MF", "META-INF/A.SF", "meta-inf/lower", "META-INF/B.RSA"}},
    };
    int n = 0;
    for (const Row& r : rows) {
        std::vector<TestZipEntry> entries;
        for (const std::string& name : r.names) {
            TestZipEntry e;
            e.name = name;
            e.data = "d";
            entries.push_back(e);
        }
        // The counter gives each row its own file, m0.jar and then m1.jar.
        std::string path = tmp.write("m" + std::to_string(n++) + ".jar", buildZip(entries).bytes);
        jlong zip = open(path);
        ASSERT_NE(zip, 0);
        FakeObject jar;
        // The native takes only the jar object, so the archive handle has to be in its jzfile
        // field.
        jar.values["jzfile"] = zip;
        jobjectArray names = Java_java_util_jar_JarFile_getMetaInfEntryNames(jni.env(), (jobject)&jar);
        if (r.meta.empty()) {
            EXPECT_EQ(names, nullptr);
        } else {
            ASSERT_NE(names, nullptr);
            FakeArray* a = (FakeArray*)names;
            ASSERT_EQ(a->objects.size(), r.meta.size());
            for (size_t i = 0; i < r.meta.size(); i++)
                EXPECT_EQ(((FakeString*)a->objects[i])->utf, r.meta[i]);
        }
        Java_java_util_zip_ZipFile_close(jni.env(), nullptr, zip);
    }
}

}  // namespace
