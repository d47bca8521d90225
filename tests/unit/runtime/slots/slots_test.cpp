// Two-slot Java values: every 64-bit pattern survives a round trip through
// the slot accessors, and 32-bit values leave the rest of their slot zero.
#include "base/base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Slots, LongRoundTrip) {
    const int64_t values[] = {0, 1, -1, INT64_MIN, INT64_MAX, 0x0123456789abcdefLL, (int64_t)0xffffffff00000000ULL, 0x00000000ffffffffLL};
    for (int64_t v : values) {
        // Both slots start as all ones, so a slot the setter fails to write shows up.
        QORWord s[2] = {~(QORWord)0, ~(QORWord)0};
        QORslotSetLong(s, v);
        EXPECT_EQ(QORslotGetLong(s), v);
#if QOR_TARGET_ARM
        // For 0x0123456789abcdef the first slot holds 0x89abcdef.
        EXPECT_EQ((uint32_t)s[0], (uint32_t)(uint64_t)v) << "low word first";
#else
        EXPECT_EQ(s[1], 0u) << "second slot is zero on the host";
#endif
    }
}

TEST(Slots, DoubleBitsPreserved) {
    const double values[] = {0.0, -0.0, 1.5, -1e308, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min()};
    for (double d : values) {
        QORWord s[2];
        QORslotSetDouble(s, d);
        double back = QORslotGetDouble(s);
        // Compares bytes because == treats 0.0 and -0.0 as equal.
        EXPECT_EQ(memcmp(&back, &d, sizeof d), 0);
    }
    QORWord s[2];
    QORslotSetDouble(s, std::nan(""));
    // A NaN is unequal even to itself, so only its being a NaN is checked.
    EXPECT_TRUE(std::isnan(QORslotGetDouble(s)));
}

TEST(Slots, IntUsesLowBitsOnly) {
    QORWord s = ~(QORWord)0;
    QORslotSetInt(&s, -2);
    EXPECT_EQ(QORslotGetInt(&s), -2);
    // -2 is 0xfffffffe in 32 bits; in a 64-bit slot, sign extension or leftover ones above would
    // fail this.
    EXPECT_EQ(s, (QORWord)0xfffffffeu);
    QORslotSetFloat(&s, -0.0f);
    EXPECT_EQ(s, (QORWord)0x80000000u);
    EXPECT_TRUE(std::signbit(QORslotGetFloat(&s)));
}
