// Tests of the Inflater, Deflater and checksum natives over a fake JNI table.
#include "native/java/util/zip/zipnatives.h"

#include "tests/unit/support/fakejni.h"

#include <zlib.h>

namespace {

// Calls the zip natives directly as C functions. FakeObject stands for the Java Inflater or
// Deflater, whose fields the natives read and update, and jni records what they throw, register
// and pin. An exception stays recorded until clearException, so a test that provokes one must
// clear it before its next check.
class CompressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The initIDs calls store the field ids that the later natives use, so they must come
        // first. Each test has its own FakeJNI, and the ids are therefore looked up again for
        // each.
        Java_java_util_zip_Inflater_initIDs(jni.env(), nullptr);
        Java_java_util_zip_Deflater_initIDs(jni.env(), nullptr);
        ASSERT_TRUE(jni.thrownClass.empty());
    }
    // An Inflater or Deflater object holding input s.
    FakeObject object(jlong strm, const std::string& input) {
        FakeObject o;
        o.values["strm"] = strm;
        // buf, off and len describe the input not yet consumed. The natives move off forward and
        // shrink len, so one object can be passed to call after call until len is 0.
        o.objects["buf"] = (jobject)jni.bytes(input);
        o.values["off"] = 0;
        o.values["len"] = (jlong)input.size();
        return o;
    }
    // Compresses data in one stream, taking the output in pieces of at most 100 bytes and reusing
    // the same chunk array. finish is set from the start because all input is already present. The
    // stream is ended here, so callers own only the returned string.
    std::string deflateAll(const std::string& data, int level, bool nowrap) {
        jlong strm = Java_java_util_zip_Deflater_init(jni.env(), nullptr, level, 0, nowrap);
        EXPECT_NE(strm, 0);
        FakeObject d = object(strm, data);
        d.values["finish"] = 1;
        std::string out;
        FakeArray* chunk = jni.bytes(100);
        // The limit of 10000 rounds turns a stream that never finishes into a failed check instead
        // of a hang.
        for (int i = 0; i < 10000 && !d.values["finished"]; i++) {
            jint n = Java_java_util_zip_Deflater_deflateBytes(jni.env(), (jobject)&d, (jbyteArray)chunk, 0, 100);
            EXPECT_TRUE(jni.thrownClass.empty()) << jni.thrownClass;
            out += arrayText(chunk, 0, (size_t)n);
        }
        EXPECT_EQ(d.values["len"], 0);
        EXPECT_EQ(d.values["off"], (jlong)data.size());
        // The stream's own totals must agree with the bytes counted here, and they have to be read
        // before end releases the stream.
        EXPECT_EQ(Java_java_util_zip_Deflater_getTotalIn(jni.env(), nullptr, strm), (jint)data.size());
        EXPECT_EQ(Java_java_util_zip_Deflater_getTotalOut(jni.env(), nullptr, strm), (jint)out.size());
        Java_java_util_zip_Deflater_end(jni.env(), nullptr, strm);
        return out;
    }
    FakeJNI jni;
};

// The text repeats enough to compress well, but its numbers vary: 0, 37, 74, then 111 % 101 = 10.
// As 101 is prime, they recur only after 101 lines.
std::string sample() {
    std::string s;
    for (int i = 0; i < 400; i++)
        s += "line " + std::to_string(i * 37 % 101) + " of the sample text\n";
    return s;
}

TEST_F(CompressTest, InitIDsCacheFieldsAndRegisterInit) {
    // SetUp called the Inflater's initIDs before the Deflater's, which gives this order. The
    // descriptors differ because the Deflater's init also takes level and strategy as two ints.
    EXPECT_EQ(jni.registered, (std::vector<std::string>{"init (Z)J", "init (IIZ)J"}));
    EXPECT_EQ(jni.field(QORzipNativeIDs.inflaterNeedDict), "needDict");
    EXPECT_EQ(jni.field(QORzipNativeIDs.deflaterStrategy), "strategy");
    // A second table keeps this registration apart from the two that SetUp recorded.
    FakeJNI other;
    Java_java_util_zip_CRC32_init(other.env(), nullptr);
    EXPECT_EQ(other.registered, (std::vector<std::string>{"update (II)I"}));
}

TEST_F(CompressTest, RoundTripRawAndWrapped) {
    const std::string data = sample();
    // nowrap true means bare deflate data; false adds the zlib header and the Adler-32 trailer.
    // Both ends must use the same setting.
    for (bool nowrap : {true, false}) {
        std::string packed = deflateAll(data, 9, nowrap);
        ASSERT_LT(packed.size(), data.size() / 2);
        jlong strm = Java_java_util_zip_Inflater_init(jni.env(), nullptr, nowrap);
        ASSERT_NE(strm, 0);
        FakeObject inf = object(strm, packed);
        // Ten bytes more than needed, so the end of the stream is reached with output room to
        // spare.
        FakeArray* out = jni.bytes(data.size() + 10);
        std::string got;
        // Small output steps: off and len advance with what zlib consumed.
        for (int i = 0; i < 10000 && !inf.values["finished"]; i++) {
            // At most 333 bytes a step, and never past the end of the array. Each call writes
            // where the previous one stopped, at got.size().
            jint room = (jint)std::min<size_t>(333, out->data.size() - got.size());
            jint n = Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out,
                                                              (jint)got.size(), room);
            ASSERT_TRUE(jni.thrownClass.empty()) << jni.thrownClass << ": " << jni.thrownMessage;
            // This holds after each step: whatever len loses, off gains, so no input byte is
            // skipped or read twice.
            EXPECT_EQ(inf.values["off"] + inf.values["len"], (jlong)packed.size());
            got += arrayText(out, got.size(), (size_t)n);
        }
        EXPECT_EQ(got, data) << nowrap;
        EXPECT_EQ(inf.values["finished"], 1);
        EXPECT_EQ(inf.values["len"], 0);
        EXPECT_EQ(Java_java_util_zip_Inflater_getTotalOut(jni.env(), nullptr, strm), (jint)data.size());
        EXPECT_EQ(Java_java_util_zip_Inflater_getTotalIn(jni.env(), nullptr, strm), (jint)packed.size());
        // Only the wrapped format carries a checksum. Adler-32 starts from 1, not 0, hence the
        // seed.
        if (!nowrap) {
            EXPECT_EQ((uint32_t)Java_java_util_zip_Inflater_getAdler(jni.env(), nullptr, strm),
                      (uint32_t)adler32(1, (const Bytef*)data.data(), (uInt)data.size()));
        }
        // reset clears the totals but does not release the stream, so end is still needed.
        Java_java_util_zip_Inflater_reset(jni.env(), nullptr, strm);
        EXPECT_EQ(Java_java_util_zip_Inflater_getTotalOut(jni.env(), nullptr, strm), 0);
        Java_java_util_zip_Inflater_end(jni.env(), nullptr, strm);
        // Each array pinned during the calls must have been released again.
        EXPECT_EQ(jni.pinned, 0);
    }
}

TEST_F(CompressTest, InflateEdges) {
    // A zero strm.
    FakeObject none = object(0, "x");
    FakeArray* out = jni.bytes(10);
    // A zero strm means a stream that is not open. It is reported as an exception, and the count
    // returned is 0.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&none, (jbyteArray)out, 0, 10), 0);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
    jni.clearException();

    // len 0 with input left, in the middle of the data: nothing changes.
    std::string packed = deflateAll("abcabcabc", 6, true);
    jlong strm = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_TRUE);
    FakeObject inf = object(strm, packed);
    // Four of the nine bytes, "abca", go to positions 1 to 4, which leaves the stream part way
    // through its output.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out, 1, 4), 4);
    const jlong offBefore = inf.values["off"], lenBefore = inf.values["len"];
    // With no room for output there can be no progress; this must not be taken for an error or for
    // the end of the data.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out, 0, 0), 0);
    EXPECT_TRUE(jni.thrownClass.empty());
    EXPECT_EQ(inf.values["off"], offBefore);
    EXPECT_EQ(inf.values["len"], lenBefore);
    EXPECT_EQ(inf.values["finished"], 0);
    // The last step sets finished and still reports its bytes.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out, 5, 5), 5);
    EXPECT_EQ(inf.values["finished"], 1);
    EXPECT_EQ(inf.values["len"], 0);
    EXPECT_EQ(inf.values["off"], (jlong)packed.size());
    EXPECT_EQ(arrayText(out, 1, 9), "abcabcabc");
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, strm);

    // Corrupt input.
    strm = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_TRUE);
    // Read as raw deflate, the first 0xff has block type 11, which the format reserves. The
    // message expected below is zlib's own.
    FakeObject bad = object(strm, std::string(20, '\xff'));
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&bad, (jbyteArray)out, 0, 10), 0);
    EXPECT_EQ(jni.thrownClass, "java/util/zip/DataFormatException");
    EXPECT_EQ(jni.thrownMessage, "invalid block type");
    EXPECT_EQ(bad.values["off"], 0);  // nothing moved on a failure
    jni.clearException();
    // A stream that failed is still open and has to be ended like any other.
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, strm);
    EXPECT_EQ(jni.pinned, 0);
}

TEST_F(CompressTest, PresetDictionary) {
    const std::string dict = "the sample text of line";
    const std::string data = sample();
    // Compress with a dictionary (zlib wrapper).
    jlong d = Java_java_util_zip_Deflater_init(jni.env(), nullptr, 9, 0, JNI_FALSE);
    // The two leading bytes are not part of the dictionary. They check that the offset 2 is
    // respected, here and again for the Inflater below.
    FakeArray* dictArray = jni.bytes("xx" + dict);
    // The dictionary has to be set before the first deflate call, because its checksum goes into
    // the stream header.
    Java_java_util_zip_Deflater_setDictionary(jni.env(), nullptr, d, (jbyteArray)dictArray, 2, (jint)dict.size());
    ASSERT_TRUE(jni.thrownClass.empty());
    FakeObject def = object(d, data);
    def.values["finish"] = 1;
    FakeArray* packedArray = jni.bytes(data.size());
    // The output array is as large as the input and the data shrinks, so one call is enough; the
    // check of finished confirms it.
    jint packedLength =
        Java_java_util_zip_Deflater_deflateBytes(jni.env(), (jobject)&def, (jbyteArray)packedArray, 0, (jint)data.size());
    ASSERT_EQ(def.values["finished"], 1);
    Java_java_util_zip_Deflater_end(jni.env(), nullptr, d);
    std::string packed = arrayText(packedArray, 0, (size_t)packedLength);

    jlong strm = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_FALSE);
    FakeObject inf = object(strm, packed);
    FakeArray* out = jni.bytes(data.size());
    // The stream header asks for a dictionary, so the call stops there and returns no bytes.
    // needDict tells the caller why.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out, 0,
                                                       (jint)data.size()), 0);
    EXPECT_EQ(inf.values["needDict"], 1);
    // Two bytes of zlib header plus the four-byte dictionary id.
    EXPECT_EQ(inf.values["off"], 6);  // the header and the dictionary id were consumed
    EXPECT_EQ(inf.values["len"], (jlong)packed.size() - 6);
    // While a dictionary is wanted, the checksum reported is that of the dictionary, by which a
    // caller can pick the right one.
    EXPECT_EQ((uint32_t)Java_java_util_zip_Inflater_getAdler(jni.env(), nullptr, strm),
              (uint32_t)adler32(1, (const Bytef*)dict.data(), (uInt)dict.size()));
    // A wrong dictionary is refused.
    FakeArray* wrong = jni.bytes("not it");
    // zlib compares the Adler-32 of the given bytes with the id in the stream. The refusal does
    // not spoil the stream: the right dictionary is accepted next.
    Java_java_util_zip_Inflater_setDictionary(jni.env(), nullptr, strm, (jbyteArray)wrong, 0, 6);
    EXPECT_EQ(jni.thrownClass, "java/lang/IllegalArgumentException");
    jni.clearException();
    Java_java_util_zip_Inflater_setDictionary(jni.env(), nullptr, strm, (jbyteArray)dictArray, 2, (jint)dict.size());
    EXPECT_TRUE(jni.thrownClass.empty()) << jni.thrownMessage;
    // The same object goes on from off 6, and the output starts at 0 since nothing was written
    // before.
    jint n = Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)out, 0, (jint)data.size());
    EXPECT_EQ(n, (jint)data.size());
    EXPECT_EQ(arrayText(out, 0, data.size()), data);
    EXPECT_EQ(inf.values["finished"], 1);
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, strm);
}

TEST_F(CompressTest, DeflaterInitAndParams) {
    // Levels run from 0 to 9, with -1 for zlib's default, so 10 and -2 lie just outside on either
    // side. The last row has a valid level but an unknown strategy.
    struct Row { jint level, strategy; const char* exception; } rows[] = {
        {-1, 0, nullptr}, {0, 0, nullptr}, {9, 0, nullptr}, {9, Z_HUFFMAN_ONLY, nullptr},
        {10, 0, "java/lang/IllegalArgumentException"}, {-2, 0, "java/lang/IllegalArgumentException"},
        {6, 99, "java/lang/IllegalArgumentException"},
    };
    for (const Row& r : rows) {
        jlong strm = Java_java_util_zip_Deflater_init(jni.env(), nullptr, r.level, r.strategy, JNI_TRUE);
        if (r.exception == nullptr) {
            EXPECT_NE(strm, 0) << r.level;
            EXPECT_TRUE(jni.thrownClass.empty()) << r.level;
            Java_java_util_zip_Deflater_end(jni.env(), nullptr, strm);
        } else {
            // A refused init returns 0 and leaves no stream, so there is nothing to end in this
            // branch.
            EXPECT_EQ(strm, 0) << r.level;
            EXPECT_EQ(jni.thrownClass, r.exception) << r.level;
            // The exception carries an empty message, which is not the same as carrying none.
            EXPECT_TRUE(jni.thrownHasMessage);
            EXPECT_EQ(jni.thrownMessage, "");
            jni.clearException();
        }
    }
    // setParams: deflateParams runs instead of deflate and setParams is cleared.
    const std::string data = sample();
    jlong strm = Java_java_util_zip_Deflater_init(jni.env(), nullptr, 1, 0, JNI_TRUE);
    FakeObject d = object(strm, data);
    FakeArray* out = jni.bytes(data.size());
    // finish is not set, so zlib may keep compressed data to itself and n can be small or even 0.
    jint n = Java_java_util_zip_Deflater_deflateBytes(jni.env(), (jobject)&d, (jbyteArray)out, 0, 1000);
    EXPECT_GE(n, 0);
    EXPECT_EQ(d.values["len"], 0);  // all input taken by level 1 so far
    d.values["setParams"] = 1;
    d.values["level"] = 9;
    d.values["strategy"] = 0;
    // The first call used up the input, so the object gets a fresh array and its off and len are
    // set back to match.
    d.objects["buf"] = (jobject)jni.bytes(data);
    d.values["off"] = 0;
    d.values["len"] = (jlong)data.size();
    // Output continues behind the first n bytes. n is at most 1000 and the array holds over 10000,
    // so offset n plus 1000 stays in range.
    jint m = Java_java_util_zip_Deflater_deflateBytes(jni.env(), (jobject)&d, (jbyteArray)out, n, 1000);
    EXPECT_TRUE(jni.thrownClass.empty()) << jni.thrownMessage;
    EXPECT_GE(m, 0);
    EXPECT_EQ(d.values["setParams"], 0);
    // New parameters do not end the stream; without finish it stays open.
    EXPECT_EQ(d.values["finished"], 0);
    Java_java_util_zip_Deflater_end(jni.env(), nullptr, strm);
}

// Every stream begun is on the live list until it is ended; one whose
// initialisation failed never stays there.
TEST_F(CompressTest, LiveStreamsAreListedUntilEnded) {
    // Counts are compared with this starting value, so streams left open elsewhere in the process
    // do not disturb the test.
    const int before = QORzipLiveStreamCount();
    jlong a = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_TRUE);
    jlong b = Java_java_util_zip_Deflater_init(jni.env(), nullptr, 6, 0, JNI_FALSE);
    jlong c = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_FALSE);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_NE(c, 0);
    EXPECT_EQ(QORzipLiveStreamCount(), before + 3);
    EXPECT_EQ(Java_java_util_zip_Deflater_init(jni.env(), nullptr, 10, 0, JNI_TRUE), 0);  // refused level
    jni.clearException();
    // The refused init must not have left an entry behind, so the count is still that of a, b and
    // c.
    EXPECT_EQ(QORzipLiveStreamCount(), before + 3);
    // Removing from both ends and then the last one left covers the different ways an entry can be
    // unlinked from its neighbours.
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, c);  // the newest, the oldest, the middle one
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, a);
    EXPECT_EQ(QORzipLiveStreamCount(), before + 1);
    Java_java_util_zip_Deflater_end(jni.env(), nullptr, b);
    EXPECT_EQ(QORzipLiveStreamCount(), before);
}

TEST_F(CompressTest, Checksums) {
    const uint32_t a = (uint32_t)crc32(0, (const Bytef*)"A", 1);
    // Only the low byte counts: 0x141 & 0xFF is 0x41, the letter A. The CRC starts from 0, while
    // Adler-32 below starts from 1.
    EXPECT_EQ((uint32_t)Java_java_util_zip_CRC32_update(jni.env(), nullptr, 0, 0x141), a);
    EXPECT_EQ((uint32_t)Java_java_util_zip_Adler32_update(jni.env(), nullptr, 1, 0x141),
              (uint32_t)adler32(1, (const Bytef*)"A", 1));
    FakeArray* b = jni.bytes("xxhello worldxx");
    const uint32_t crcHello = (uint32_t)crc32(0, (const Bytef*)"hello world", 11);
    // Offset 2 and length 11 pick "hello world" out of the padding; reading any x would change the
    // sum.
    EXPECT_EQ((uint32_t)Java_java_util_zip_CRC32_updateBytes(jni.env(), nullptr, 0, (jbyteArray)b, 2, 11), crcHello);
    // Chained: the checksum of the halves equals the whole.
    jint half = Java_java_util_zip_CRC32_updateBytes(jni.env(), nullptr, 0, (jbyteArray)b, 2, 5);
    // The first call covered the 5 bytes of "hello", so this one starts at 2 + 5 = 7 and takes the
    // 6 bytes of " world", with the first result as its seed.
    EXPECT_EQ((uint32_t)Java_java_util_zip_CRC32_updateBytes(jni.env(), nullptr, half, (jbyteArray)b, 7, 6), crcHello);
    // An empty range returns the checksum it was given.
    EXPECT_EQ(Java_java_util_zip_Adler32_updateBytes(jni.env(), nullptr, 12345, (jbyteArray)b, 3, 0), 12345);
    EXPECT_EQ((uint32_t)Java_java_util_zip_Adler32_updateBytes(jni.env(), nullptr, 1, (jbyteArray)b, 2, 11),
              (uint32_t)adler32(1, (const Bytef*)"hello world", 11));
    EXPECT_EQ(jni.pinned, 0);
}

TEST_F(CompressTest, RangesOutsideTheArrayAreRefusedBeforePinning) {
    // The array has 10 bytes. The rows cover negative values, ranges ending one past the array (0
    // + 11, 10 + 1), an empty range that starts beyond it (11, 0), and sums that do not fit 32
    // bits: 5 + 0x7FFFFFFF would wrap to a negative number and pass a plain off + len > 10 test.
    struct Row { jint off, len; } rows[] = {{-1, 1}, {0, -1}, {0, 11}, {10, 1}, {11, 0}, {5, 0x7FFFFFFF},
                                            {0x7FFFFFFF, 1}};
    jlong strm = Java_java_util_zip_Inflater_init(jni.env(), nullptr, JNI_TRUE);
    for (const Row& r : rows) {
        FakeArray* b = jni.bytes(10);
        // Compared again at the end of the row: no refused call may have pinned an array, not even
        // briefly.
        const int pinsBefore = jni.pins;
        FakeObject inf = object(strm, "abc");
        EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, (jbyteArray)b, r.off, r.len), 0);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException") << r.off << "," << r.len;
        EXPECT_FALSE(jni.thrownHasMessage);
        // The input position must not move when the output range is refused.
        EXPECT_EQ(inf.values["off"], 0);
        jni.clearException();
        // On a refusal the checksum natives return the value passed in, here 77, so a caller's
        // running sum is not lost.
        EXPECT_EQ(Java_java_util_zip_CRC32_updateBytes(jni.env(), nullptr, 77, (jbyteArray)b, r.off, r.len), 77);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException");
        jni.clearException();
        EXPECT_EQ(Java_java_util_zip_Adler32_updateBytes(jni.env(), nullptr, 77, (jbyteArray)b, r.off, r.len), 77);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException");
        jni.clearException();
        Java_java_util_zip_Inflater_setDictionary(jni.env(), nullptr, strm, (jbyteArray)b, r.off, r.len);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException");
        jni.clearException();
        // The object's own input range is checked too.
        FakeObject broken = object(strm, "abc");
        broken.values["off"] = r.off;
        broken.values["len"] = r.len;
        broken.objects["buf"] = (jobject)b;
        // The output range 0, 1 is valid here, so the exception can only come from the object's
        // own off and len.
        EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&broken, (jbyteArray)b, 0, 1), 0);
        EXPECT_EQ(jni.thrownClass, "java/lang/ArrayIndexOutOfBoundsException");
        jni.clearException();
        EXPECT_EQ(jni.pins, pinsBefore) << r.off << "," << r.len;
    }
    // A null output array.
    FakeObject inf = object(strm, "abc");
    // A missing array gives a different exception from a bad range, even though the range 0, 1
    // would be fine.
    EXPECT_EQ(Java_java_util_zip_Inflater_inflateBytes(jni.env(), (jobject)&inf, nullptr, 0, 1), 0);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
    jni.clearException();
    Java_java_util_zip_Inflater_end(jni.env(), nullptr, strm);
}

}  // namespace
