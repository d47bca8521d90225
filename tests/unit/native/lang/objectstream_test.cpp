// The pure helpers of the object-stream and process natives: the range
// check every array native makes before pinning, the type-code sizes, and
// the decoding of a child's wait status.
#include "native/java/io/objectstream.h"
#include "native/java/lang/process.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/wait.h>

namespace {

struct RangeCase {
    jint length, pos, count, unit;
    bool fits;
};

TEST(ObjectStreamNatives, RangeFits) {
    const RangeCase cases[] = {
        {16, 0, 4, 4, true},        {16, 0, 5, 4, false},        {16, 4, 3, 4, true},
        {16, 4, 4, 4, false},       {16, -1, 1, 1, false},       {16, 0, -1, 1, false},
        {0, 0, 0, 8, true},         {0, 1, 0, 8, false},         {8, 0, 1, 8, true},
        {INT_MAX, INT_MAX, 1, 1, false}, {INT_MAX, 1, INT_MAX / 2, 4, false},
        {INT_MAX, 0, INT_MAX, 1, true},  {100, 99, 1, 1, true},  {100, 100, 0, 4, true},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(QORobjectStreamRangeFits(c.length, c.pos, c.count, c.unit), c.fits)
            << c.length << " " << c.pos << " " << c.count << " " << c.unit;
}

TEST(ObjectStreamNatives, TypeSizes) {
    const struct {
        char code;
        int size;
    } cases[] = {{'B', 1}, {'Z', 1}, {'C', 2}, {'S', 2}, {'I', 4}, {'F', 4},
                 {'J', 8}, {'D', 8}, {'L', 0}, {'[', 0}, {'X', 0}, {'V', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(QORobjectStreamTypeSize((jchar)c.code), c.size) << c.code;
}

TEST(ProcessNatives, DecodeStatus) {
    const struct {
        int status;
        int32_t decoded;
    } cases[] = {
        {0 << 8, 0}, {1 << 8, 1}, {3 << 8, 3}, {127 << 8, 127}, {128 << 8, -128}, {255 << 8, -1},
        {9, 0x80 + 9}, {15, 0x80 + 15}, {9 | 0x80, 0x80 + 9}, // a core dump keeps the signal
        {0x137f, 0x137f},                                      // stopped: the raw status
    };
    for (const auto& c : cases)
        EXPECT_EQ(QORprocessDecodeStatus(c.status), c.decoded) << std::hex << c.status;
}

} // namespace
