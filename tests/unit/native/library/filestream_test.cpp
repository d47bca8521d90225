// The file stream natives over a fake JNI table and real files in a
// temporary directory: opening, byte and range transfers, their bounds and
// error texts, closing, RandomAccessFile positions, and the delete-on-exit
// list.
#include "tests/unit/native/library/io_fake.h"

#include "native/java/io/io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

extern "C" {
void JNICALL Java_java_io_FileDescriptor_initIDs(JNIEnv*, jclass);
void JNICALL Java_java_io_FileInputStream_initIDs(JNIEnv*, jclass);
void JNICALL Java_java_io_FileInputStream_open(JNIEnv*, jobject, jstring);
jint JNICALL Java_java_io_FileInputStream_read(JNIEnv*, jobject);
jint JNICALL Java_java_io_FileInputStream_readBytes(JNIEnv*, jobject, jbyteArray, jint, jint);
jlong JNICALL Java_java_io_FileInputStream_skip(JNIEnv*, jobject, jlong);
jint JNICALL Java_java_io_FileInputStream_available(JNIEnv*, jobject);
void JNICALL Java_java_io_FileInputStream_close0(JNIEnv*, jobject);
void JNICALL Java_java_io_FileOutputStream_initIDs(JNIEnv*, jclass);
void JNICALL Java_java_io_FileOutputStream_open(JNIEnv*, jobject, jstring);
void JNICALL Java_java_io_FileOutputStream_openAppend(JNIEnv*, jobject, jstring);
void JNICALL Java_java_io_FileOutputStream_write(JNIEnv*, jobject, jint);
void JNICALL Java_java_io_FileOutputStream_writeBytes(JNIEnv*, jobject, jbyteArray, jint, jint);
void JNICALL Java_java_io_FileOutputStream_close0(JNIEnv*, jobject);
void JNICALL Java_java_io_RandomAccessFile_initIDs(JNIEnv*, jclass);
void JNICALL Java_java_io_RandomAccessFile_open(JNIEnv*, jobject, jstring, jint);
jlong JNICALL Java_java_io_RandomAccessFile_getFilePointer(JNIEnv*, jobject);
void JNICALL Java_java_io_RandomAccessFile_seek(JNIEnv*, jobject, jlong);
jlong JNICALL Java_java_io_RandomAccessFile_length(JNIEnv*, jobject);
void JNICALL Java_java_io_RandomAccessFile_setLength(JNIEnv*, jobject, jlong);
void JNICALL Java_java_io_RandomAccessFile_writeBytes(JNIEnv*, jobject, jbyteArray, jint, jint);
void JNICALL Java_java_io_RandomAccessFile_close0(JNIEnv*, jobject);
}

namespace {

// One fake stream stands in for all three Java classes, since their natives all reach the
// descriptor through a field called fd. A test can therefore write with one class and read with
// another.
class FileStreamTest : public ::testing::Test {
protected:
    FakeJNI jni;
    FakeObject descriptor; // the FileDescriptor of `stream`
    FakeObject stream;     // a stream whose fd field holds `descriptor`
    char dir[64];

    void SetUp() override {
        // The extra table entries go in before the initIDs calls, which work through that table.
        // The initIDs calls in turn come before any native that uses field IDs.
        addIoFunctions(jni);
        Java_java_io_FileDescriptor_initIDs(env(), nullptr);
        Java_java_io_FileInputStream_initIDs(env(), nullptr);
        Java_java_io_FileOutputStream_initIDs(env(), nullptr);
        Java_java_io_RandomAccessFile_initIDs(env(), nullptr);
        // The value -1 marks a closed descriptor, so every test starts with a stream that is not
        // open.
        descriptor.values["fd"] = -1;
        stream.objects["fd"] = (jobject)&descriptor;
        // mkdtemp replaces the six X characters in place, so the template has to be copied into a
        // writable array.
        strcpy(dir, "/tmp/qor-fsXXXXXX");
        ASSERT_NE(mkdtemp(dir), nullptr);
    }
    // Several tests end with their file still open, so the descriptor is closed here. The test
    // against 2 leaves -1 and the standard streams alone.
    void TearDown() override {
        if (fd() > 2)
            close((int)fd());
        std::string command = std::string("rm -rf ") + dir;
        ASSERT_EQ(system(command.c_str()), 0);
    }
    JNIEnv* env() { return jni.env(); }
    jobject self() { return (jobject)&stream; }
    jlong fd() { return descriptor.values["fd"]; }
    jstring path(const char* name) { return (jstring)jni.string(std::string(dir) + "/" + name); }
    // Opens with truncation, writes the whole text and closes, which leaves the stream reusable
    // with fd at -1. A failed assertion leaves only this helper, and the calling test goes on.
    void writeFile(const char* name, const std::string& text) {
        Java_java_io_FileOutputStream_open(env(), self(), path(name));
        ASSERT_TRUE(jni.thrownClass.empty()) << jni.thrownMessage;
        Java_java_io_FileOutputStream_writeBytes(env(), self(), (jbyteArray)jni.bytes(text), 0, (jint)text.size());
        ASSERT_TRUE(jni.thrownClass.empty()) << jni.thrownMessage;
        Java_java_io_FileOutputStream_close0(env(), self());
    }
    // A null message demands that the exception was raised without one, while any other value is
    // compared as text. The exception is cleared at the end so that the next check starts from
    // none.
    void expectThrown(const char* cls, const char* message) {
        EXPECT_EQ(jni.thrownClass, cls);
        if (message == nullptr)
            EXPECT_FALSE(jni.thrownHasMessage) << jni.thrownMessage;
        else
            EXPECT_EQ(jni.thrownMessage, message);
        jni.clearException();
    }
};

} // namespace

TEST_F(FileStreamTest, InitIDsRestateTheBoundNatives) {
    // The list follows the order of the initIDs calls in SetUp. Entries carry no class name, which
    // is why read and write each appear twice.
    const std::vector<std::string> expected = {"read ()I", "open (Ljava/lang/String;)V", "write (I)V", "read ()I",
                                               "write (I)V"};
    EXPECT_EQ(jni.registered, expected);
}

TEST_F(FileStreamTest, WriteThenReadBack) {
    writeFile("a", "hello\xff");
    EXPECT_EQ(fd(), -1);
    Java_java_io_FileInputStream_open(env(), self(), path("a"));
    ASSERT_TRUE(jni.thrownClass.empty());
    EXPECT_GE(fd(), 0);
    // The text is six bytes long: five letters and 0xff. The reads below use them up as one, four
    // and one.
    EXPECT_EQ(Java_java_io_FileInputStream_available(env(), self()), 6);
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), 'h');
    FakeArray* buf = jni.bytes(8);
    // The transfer starts at index 2 of the buffer, so the offset applies to the array and not to
    // the file, which continues at its second byte.
    EXPECT_EQ(Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, 2, 4), 4);
    EXPECT_EQ(arrayText(buf, 2, 4), "ello");
    // The byte 0xff has to come back as 255. Sign extension would turn it into -1, which is the
    // end-of-file result expected on the next line.
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), 255);
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), -1);
    EXPECT_EQ(Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, 0, 8), -1);
    EXPECT_TRUE(jni.thrownClass.empty());
}

TEST_F(FileStreamTest, WriteOneByteAndAppend) {
    writeFile("b", "ab");
    // Append mode keeps the two bytes already there, so the single byte written next becomes the
    // third.
    Java_java_io_FileOutputStream_openAppend(env(), self(), path("b"));
    Java_java_io_FileOutputStream_write(env(), self(), 0x163); // low eight bits: 'c'
    Java_java_io_FileOutputStream_close0(env(), self());
    Java_java_io_FileInputStream_open(env(), self(), path("b"));
    FakeArray* buf = jni.bytes(8);
    EXPECT_EQ(Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, 0, 8), 3);
    EXPECT_EQ(arrayText(buf, 0, 3), "abc");
    // Truncating open.
    Java_java_io_FileInputStream_close0(env(), self());
    // The file holds three bytes at this point, so a size of 1 afterwards shows that a plain open
    // discards the old content.
    writeFile("b", "z");
    struct stat st;
    ASSERT_EQ(stat((std::string(dir) + "/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 1);
}

TEST_F(FileStreamTest, LargeTransfersUseTheirOwnBuffer) {
    // The size is chosen to be large, and the multiplier 7 is odd, so the pattern runs through all
    // 256 byte values before it repeats. Index 36 gives 252 and index 37 wraps to 3.
    std::string big(20000, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i * 7);
    writeFile("big", big);
    Java_java_io_FileInputStream_open(env(), self(), path("big"));
    FakeArray* buf = jni.bytes(big.size());
    jint total = 0;
    // A read may deliver less than was asked for, so the loop continues at the offset reached so
    // far. The assertion on n also prevents an endless loop if a read returns 0 or -1.
    while (total < (jint)big.size()) {
        jint n = Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, total,
                                                        (jint)big.size() - total);
        ASSERT_GT(n, 0);
        total += n;
    }
    EXPECT_EQ(arrayText(buf, 0, big.size()), big);
}

TEST_F(FileStreamTest, RangeBounds) {
    // The ranges apply to an array of 8 bytes. An empty range at 8 is allowed and one at 9 is not.
    // In the last case 2 + 0x7fffffff does not fit in 32 bits and would wrap to a negative sum,
    // which a simple comparison with 8 would accept.
    const struct {
        jint offset, length;
        bool ok;
    } cases[] = {
        {0, 8, true}, {8, 0, true}, {3, 5, true}, {1, 8, false}, {-1, 1, false},
        {0, -1, false}, {9, 0, false}, {2, 0x7fffffff, false},
    };
    writeFile("r", "0123456789");
    Java_java_io_FileInputStream_open(env(), self(), path("r"));
    for (const auto& c : cases) {
        FakeArray* buf = jni.bytes(8);
        jint n = Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, c.offset, c.length);
        if (c.ok) {
            EXPECT_TRUE(jni.thrownClass.empty()) << c.offset << "," << c.length;
            // The file has ten bytes and the position carries over between cases: the first read
            // takes 8, the second 0, and the third gets only the 2 that remain of the 5 requested.
            EXPECT_GE(n, 0);
        } else {
            EXPECT_EQ(n, -1);
            expectThrown("java/lang/IndexOutOfBoundsException", nullptr);
        }
        // The same descriptor serves the output native. For a bad range the bounds error must win
        // over the descriptor error, so the range has to be checked before the write is tried.
        Java_java_io_FileOutputStream_writeBytes(env(), self(), (jbyteArray)buf, c.offset, c.length);
        if (c.ok) {
            // The descriptor is read only: a non-empty write fails with the OS text.
            if (c.length > 0)
                expectThrown("java/io/IOException", "Bad file descriptor");
        } else {
            expectThrown("java/lang/IndexOutOfBoundsException", nullptr);
        }
    }
    // A null array is an error even when the range is empty.
    Java_java_io_FileInputStream_readBytes(env(), self(), nullptr, 0, 0);
    expectThrown("java/lang/NullPointerException", "");
}

TEST_F(FileStreamTest, EmptyRangesNeedNoDescriptor) {
    // The descriptor is still -1 from SetUp, so success here means that a length of zero returns
    // before the descriptor is looked at. The write also uses offset 4, the very end of the array.
    FakeArray* buf = jni.bytes(4);
    EXPECT_EQ(Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, 0, 0), 0);
    Java_java_io_FileOutputStream_writeBytes(env(), self(), (jbyteArray)buf, 4, 0);
    EXPECT_TRUE(jni.thrownClass.empty());
}

TEST_F(FileStreamTest, ClosedDescriptorErrors) {
    FakeArray* buf = jni.bytes(4);
    // Each native returns its failure value together with the exception: -1 for the reads here and
    // 0 for skip further down. expectThrown clears the exception between the calls.
    EXPECT_EQ(Java_java_io_FileInputStream_readBytes(env(), self(), (jbyteArray)buf, 0, 4), -1);
    expectThrown("java/io/IOException", "Bad file descriptor");
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), -1);
    expectThrown("java/io/IOException", "Bad file descriptor");
    Java_java_io_FileOutputStream_write(env(), self(), 1);
    expectThrown("java/io/IOException", "Bad file descriptor");
    EXPECT_EQ(Java_java_io_FileInputStream_skip(env(), self(), 3), 0);
    expectThrown("java/io/IOException", "Bad file descriptor");
    // Closing a closed descriptor is ignored.
    Java_java_io_FileInputStream_close0(env(), self());
    EXPECT_TRUE(jni.thrownClass.empty());
}

TEST_F(FileStreamTest, OpenFailureRaisesFileNotFound) {
    // The string is kept in a variable because its identity is compared later: the exception must
    // receive the very object passed to open.
    jstring missing = path("none/x");
    Java_java_io_FileInputStream_open(env(), self(), missing);
    // This exception is built through a two-string constructor and then thrown as an object, so
    // the fake records a placeholder instead of a class name. The details are in lastMade.
    EXPECT_EQ(jni.thrownClass, "(thrown object)");
    EXPECT_EQ(lastMade.className, "java/io/FileNotFoundException");
    EXPECT_EQ(lastMade.signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(lastMade.first, (jobject)missing);
    ASSERT_NE(lastMade.second, nullptr);
    EXPECT_EQ(((FakeString*)lastMade.second)->utf, "No such file or directory");
    // A failed open must leave the descriptor field closed.
    EXPECT_EQ(fd(), -1);
    jni.clearException();
    // A directory is refused too.
    Java_java_io_FileInputStream_open(env(), self(), (jstring)jni.string(dir));
    EXPECT_EQ(jni.thrownClass, "(thrown object)");
    jni.clearException();
    Java_java_io_FileInputStream_open(env(), self(), nullptr);
    // A null path is refused with its own exception and not reported as a missing file.
    expectThrown("java/lang/NullPointerException", "");
}

TEST_F(FileStreamTest, SkipMovesThePosition) {
    writeFile("s", "0123456789");
    Java_java_io_FileInputStream_open(env(), self(), path("s"));
    // The position goes from 0 to 4, to 5 after the read, back to 3 by the negative skip, and to 4
    // after the second read. That leaves 6 of the 10 bytes available.
    EXPECT_EQ(Java_java_io_FileInputStream_skip(env(), self(), 4), 4);
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), '4');
    EXPECT_EQ(Java_java_io_FileInputStream_skip(env(), self(), -2), -2);
    EXPECT_EQ(Java_java_io_FileInputStream_read(env(), self()), '3');
    EXPECT_EQ(Java_java_io_FileInputStream_available(env(), self()), 6);
}

TEST_F(FileStreamTest, RandomAccessPositions) {
    writeFile("ra", "0123456789");
    Java_java_io_RandomAccessFile_open(env(), self(), path("ra"), 2); // read-write
    ASSERT_TRUE(jni.thrownClass.empty());
    EXPECT_EQ(Java_java_io_RandomAccessFile_length(env(), self()), 10);
    Java_java_io_RandomAccessFile_seek(env(), self(), 8);
    EXPECT_EQ(Java_java_io_RandomAccessFile_getFilePointer(env(), self()), 8);
    Java_java_io_RandomAccessFile_seek(env(), self(), -1);
    expectThrown("java/io/IOException", "Negative seek offset");
    // The refused seek must not have moved the position.
    EXPECT_EQ(Java_java_io_RandomAccessFile_getFilePointer(env(), self()), 8);
    // Shrinking below the position moves it to the new end; growing keeps it.
    Java_java_io_RandomAccessFile_setLength(env(), self(), 5);
    EXPECT_EQ(Java_java_io_RandomAccessFile_getFilePointer(env(), self()), 5);
    Java_java_io_RandomAccessFile_setLength(env(), self(), 12);
    EXPECT_EQ(Java_java_io_RandomAccessFile_getFilePointer(env(), self()), 5);
    EXPECT_EQ(Java_java_io_RandomAccessFile_length(env(), self()), 12);
    // 1 << 32 has 32 zero low bits, so cutting it down to an int would ask for length 0. The
    // native has to report failure instead.
    Java_java_io_RandomAccessFile_setLength(env(), self(), (jlong)1 << 32);
    expectThrown("java/io/IOException", "setLength failed");
    Java_java_io_RandomAccessFile_close0(env(), self());
    // Mode 1 (or no write bit) opens read only, and a missing file is not made.
    Java_java_io_RandomAccessFile_open(env(), self(), path("ra2"), 3);
    // Mode 3 has both the read-only bit 1 and the write bit 2 set. Bit 1 wins, so the missing file
    // ra2 is not created and the open fails.
    EXPECT_EQ(jni.thrownClass, "(thrown object)");
    jni.clearException();
    Java_java_io_RandomAccessFile_open(env(), self(), path("ra"), 1);
    Java_java_io_RandomAccessFile_writeBytes(env(), self(), (jbyteArray)jni.bytes("x"), 0, 1);
    expectThrown("java/io/IOException", "Bad file descriptor");
}

// The remover is a plain function pointer with no room for context, so the paths it receives are
// collected at file scope.
static std::vector<std::string> removedPaths;
// Only records the path, so the two names in the test need not exist and nothing on disk is
// touched.
static int recordRemove(const char* path) {
    removedPaths.push_back(path);
    return 0;
}

TEST_F(FileStreamTest, DeleteOnExitRunsNewestFirst) {
    removedPaths.clear();
    QORioDeleteOnExitAdd(env(), "/tmp/first", recordRemove);
    QORioDeleteOnExitAdd(env(), "/tmp/second", recordRemove);
    ASSERT_NE(QORioDeleteOnExitHead(), nullptr);
    // New entries go in at the head, which is what makes the later run go from newest to oldest.
    EXPECT_STREQ(QORioDeleteOnExitHead()->path, "/tmp/second");
    QORioDeleteOnExitRun();
    const std::vector<std::string> expected = {"/tmp/second", "/tmp/first"};
    EXPECT_EQ(removedPaths, expected);
    EXPECT_EQ(QORioDeleteOnExitHead(), nullptr);
    // The first run emptied the list, so a second one must not call the remover again and the
    // count stays at 2.
    QORioDeleteOnExitRun();
    EXPECT_EQ(removedPaths.size(), 2u);
}
