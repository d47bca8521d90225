// The file-system natives over a fake JNI table and a temporary directory:
// attributes, exclusive creation, listing, time and mode changes, renaming,
// canonical paths and the null-argument errors.
#include "tests/unit/native/library/io_fake.h"

#include "native/java/io/io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <set>

extern "C" {
void JNICALL Java_java_io_UnixFileSystem_initIDs(JNIEnv*, jclass);
jint JNICALL Java_java_io_UnixFileSystem_getBooleanAttributes0(JNIEnv*, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_checkAccess(JNIEnv*, jobject, jobject, jboolean);
jlong JNICALL Java_java_io_UnixFileSystem_getLastModifiedTime(JNIEnv*, jobject, jobject);
jlong JNICALL Java_java_io_UnixFileSystem_getLength(JNIEnv*, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_createFileExclusively(JNIEnv*, jobject, jstring);
jboolean JNICALL Java_java_io_UnixFileSystem_delete0(JNIEnv*, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_deleteOnExit(JNIEnv*, jobject, jobject);
jobjectArray JNICALL Java_java_io_UnixFileSystem_list(JNIEnv*, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_createDirectory(JNIEnv*, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_rename0(JNIEnv*, jobject, jobject, jobject);
jboolean JNICALL Java_java_io_UnixFileSystem_setLastModifiedTime(JNIEnv*, jobject, jobject, jlong);
jboolean JNICALL Java_java_io_UnixFileSystem_setReadOnly(JNIEnv*, jobject, jobject);
jstring JNICALL Java_java_io_UnixFileSystem_canonicalize0(JNIEnv*, jobject, jstring);
}

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    FakeJNI jni;
    // Owns the fake File objects handed out by file(), so callers never delete them. They live
    // until TearDown.
    std::vector<FakeObject*> files;
    std::string dir;

    void SetUp() override {
        addIoFunctions(jni);
        Java_java_io_UnixFileSystem_initIDs(env(), nullptr);
        // mkdtemp rewrites the template in place, so it needs a writable local array. The finished
        // name is then copied into dir.
        char templ[] = "/tmp/qor-fsysXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override {
        for (FakeObject* f : files)
            delete f;
        // Write permission is put back first, because rm cannot empty a directory that lacks it.
        std::string command = "chmod -R u+w " + dir + " && rm -rf " + dir;
        ASSERT_EQ(system(command.c_str()), 0);
    }
    JNIEnv* env() { return jni.env(); }
    std::string at(const char* name) { return dir + "/" + name; }
    // Builds a fake File whose path field holds the given string, which is where the natives look
    // for it.
    jobject file(const std::string& path) {
        FakeObject* f = new FakeObject;
        f->objects["path"] = (jobject)jni.string(path);
        files.push_back(f);
        return (jobject)f;
    }
    void touch(const char* name, mode_t mode = 0666) {
        int fd = open(at(name).c_str(), O_CREAT | O_WRONLY, mode);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "abc", 3), 3);
        close(fd);
        // The mode given to open is reduced by the process umask: with 022, 0666 would become
        // 0644. Setting it again gives the exact bits the tests rely on.
        chmod(at(name).c_str(), mode);
    }
};

} // namespace

TEST_F(FileSystemTest, BooleanAttributes) {
    touch("f");
    // The expected values show how the bits combine: 0x01 for anything that exists, 0x02 added for
    // a regular file and 0x04 for a directory. /dev/null is neither of these, so it has only the
    // first.
    const struct {
        std::string path;
        jint bits;
    } cases[] = {{at("missing"), 0}, {dir, 0x05}, {at("f"), 0x03}, {"/dev/null", 0x01}};
    for (const auto& c : cases)
        EXPECT_EQ(Java_java_io_UnixFileSystem_getBooleanAttributes0(env(), nullptr, file(c.path)), c.bits) << c.path;
    EXPECT_EQ(Java_java_io_UnixFileSystem_getLength(env(), nullptr, file(at("f"))), 3);
    // A missing file reports length 0 without an exception, as the last check of this test
    // confirms. It cannot be told from an empty file by length alone.
    EXPECT_EQ(Java_java_io_UnixFileSystem_getLength(env(), nullptr, file(at("missing"))), 0);
    EXPECT_EQ(Java_java_io_UnixFileSystem_checkAccess(env(), nullptr, file(at("f")), JNI_TRUE), JNI_TRUE);
    EXPECT_EQ(Java_java_io_UnixFileSystem_checkAccess(env(), nullptr, file(at("missing")), JNI_FALSE), JNI_FALSE);
    EXPECT_TRUE(jni.thrownClass.empty());
}

TEST_F(FileSystemTest, CreateFileExclusively) {
    EXPECT_EQ(Java_java_io_UnixFileSystem_createFileExclusively(env(), nullptr, (jstring)jni.string(at("n"))),
              JNI_TRUE);
    // An existing file is an ordinary false result, not an error, so no exception may be pending
    // afterwards.
    EXPECT_EQ(Java_java_io_UnixFileSystem_createFileExclusively(env(), nullptr, (jstring)jni.string(at("n"))),
              JNI_FALSE);
    EXPECT_TRUE(jni.thrownClass.empty());
    // The root directory already exists, and it is treated the same way as an existing file.
    EXPECT_EQ(Java_java_io_UnixFileSystem_createFileExclusively(env(), nullptr, (jstring)jni.string("/")), JNI_FALSE);
    EXPECT_TRUE(jni.thrownClass.empty());
    // Here the parent directory is missing, so the file can neither be created nor already exist.
    // This failure is raised as an exception with the system's text.
    EXPECT_EQ(Java_java_io_UnixFileSystem_createFileExclusively(env(), nullptr, (jstring)jni.string(at("no/x"))),
              JNI_FALSE);
    EXPECT_EQ(jni.thrownClass, "java/io/IOException");
    EXPECT_EQ(jni.thrownMessage, "No such file or directory");
    jni.clearException();
    Java_java_io_UnixFileSystem_createFileExclusively(env(), nullptr, nullptr);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
}

TEST_F(FileSystemTest, ListGivesExactlyTheNames) {
    // Directory order is not defined, so names are compared as sets.
    std::set<std::string> made;
    for (int i = 0; i < 40; i++) {
        std::string name = "e" + std::to_string(i);
        touch(name.c_str());
        made.insert(name);
    }
    jobjectArray names = Java_java_io_UnixFileSystem_list(env(), nullptr, file(dir));
    ASSERT_NE(names, nullptr);
    FakeArray* a = (FakeArray*)names;
    // The count is checked before the set is built, since a set would hide a name listed twice.
    ASSERT_EQ(a->objects.size(), 40u);
    std::set<std::string> listed;
    for (jobject o : a->objects)
        listed.insert(((FakeString*)o)->utf);
    EXPECT_EQ(listed, made);
    // A regular file cannot be listed and gives null, which callers must be able to tell from the
    // empty array of an empty directory.
    EXPECT_EQ(Java_java_io_UnixFileSystem_list(env(), nullptr, file(at("e0"))), nullptr);
    // An empty directory gives an empty array.
    ASSERT_EQ(mkdir(at("empty").c_str(), 0777), 0);
    jobjectArray none = Java_java_io_UnixFileSystem_list(env(), nullptr, file(at("empty")));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(((FakeArray*)none)->objects.empty());
}

TEST_F(FileSystemTest, ModeAndTimeChanges) {
    touch("ro", 0666);
    EXPECT_EQ(Java_java_io_UnixFileSystem_setReadOnly(env(), nullptr, file(at("ro"))), JNI_TRUE);
    struct stat st;
    ASSERT_EQ(stat(at("ro").c_str(), &st), 0);
    // Only the three write bits are cleared: 0666 without 0222 is 0444.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // The first entry is the access time and the second the modification time. The odd value 1234
    // makes it visible if the native disturbs the access time.
    struct timeval keep[2] = {{1234, 0}, {99, 0}};
    ASSERT_EQ(utimes(at("ro").c_str(), keep), 0);
    // The argument is in milliseconds, so 1500 becomes 1 second and 500000000 nanoseconds. It
    // works on a file without write permission because the owner may still set its times.
    EXPECT_EQ(Java_java_io_UnixFileSystem_setLastModifiedTime(env(), nullptr, file(at("ro")), 1500), JNI_TRUE);
    ASSERT_EQ(stat(at("ro").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1234);
    // Reading back gives whole seconds only, so the 1500 just stored returns as 1000.
    EXPECT_EQ(Java_java_io_UnixFileSystem_getLastModifiedTime(env(), nullptr, file(at("ro"))), 1000);
    EXPECT_EQ(Java_java_io_UnixFileSystem_setReadOnly(env(), nullptr, file(at("missing"))), JNI_FALSE);
    EXPECT_EQ(Java_java_io_UnixFileSystem_setLastModifiedTime(env(), nullptr, file(at("missing")), 0), JNI_FALSE);
}

TEST_F(FileSystemTest, CreateRenameDelete) {
    EXPECT_EQ(Java_java_io_UnixFileSystem_createDirectory(env(), nullptr, file(at("d"))), JNI_TRUE);
    // The directory exists by now, so a second attempt returns false.
    EXPECT_EQ(Java_java_io_UnixFileSystem_createDirectory(env(), nullptr, file(at("d"))), JNI_FALSE);
    EXPECT_EQ(Java_java_io_UnixFileSystem_rename0(env(), nullptr, file(at("d")), file(at("d2"))), JNI_TRUE);
    // The attributes 0x05 at the new name show that the directory itself was moved.
    EXPECT_EQ(Java_java_io_UnixFileSystem_getBooleanAttributes0(env(), nullptr, file(at("d2"))), 0x05);
    EXPECT_EQ(Java_java_io_UnixFileSystem_delete0(env(), nullptr, file(at("d2"))), JNI_TRUE);
    EXPECT_EQ(Java_java_io_UnixFileSystem_delete0(env(), nullptr, file(at("d2"))), JNI_FALSE);
    // Neither the repeated creation nor the repeated deletion may have raised an exception.
    EXPECT_TRUE(jni.thrownClass.empty());
    // The source d was renamed away and x was never made, but the null target is what must be
    // reported.
    EXPECT_EQ(Java_java_io_UnixFileSystem_rename0(env(), nullptr, file(at("x")), nullptr), JNI_FALSE);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
}

TEST_F(FileSystemTest, NullFileOrPath) {
    FakeObject noPath;
    noPath.objects["path"] = nullptr;
    // Two kinds of null are tried: no File at all, and a File whose path field is null. Both must
    // end in the same exception.
    for (jobject f : {(jobject) nullptr, (jobject)&noPath}) {
        EXPECT_EQ(Java_java_io_UnixFileSystem_getBooleanAttributes0(env(), nullptr, f), 0);
        EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
        EXPECT_EQ(jni.thrownMessage, "");
        jni.clearException();
        // The result is true even though an exception is pending, so a caller has to look at the
        // exception and not at the value.
        EXPECT_EQ(Java_java_io_UnixFileSystem_deleteOnExit(env(), nullptr, f), JNI_TRUE);
        EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
        jni.clearException();
    }
    // The list does not belong to the fixture, so this holds only if earlier tests in the process
    // have emptied it. It shows that neither null was queued.
    EXPECT_EQ(QORioDeleteOnExitHead(), nullptr);
}

TEST_F(FileSystemTest, Canonicalize) {
    touch("c");
    // The component x does not exist, so the native has to cancel x/.. as text. Resolving it
    // through the file system would fail.
    jstring s = Java_java_io_UnixFileSystem_canonicalize0(env(), nullptr, (jstring)jni.string(dir + "/./x/../c"));
    ASSERT_NE(s, nullptr);
    char real[4096];
    // The expected path comes from realpath because the temporary directory may itself be reached
    // through a symbolic link, in which case dir is not canonical.
    ASSERT_NE(realpath(at("c").c_str(), real), nullptr);
    EXPECT_EQ(((FakeString*)s)->utf, real);
    Java_java_io_UnixFileSystem_canonicalize0(env(), nullptr, nullptr);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
}
