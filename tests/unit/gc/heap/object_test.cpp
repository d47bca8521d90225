// Object header words: the sync word's state, hash and age fields, the class
// word's flag bits, and the mixing of the identity hash with the class word.
#include "runtime/object.h"

#include <gtest/gtest.h>

TEST(ObjectHeader, SyncWordFields) {
    struct Case { uint32_t hash; unsigned age; } cases[] = {
        {0, 0}, {1, 0}, {0xFFFFFF, 0}, {0x123456, 1}, {0xABCDEF, 63}, {0x000001, 62}};
    for (const Case& c : cases) {
        QORWord w = QORsyncWithAge(QORsyncWithHash(QOR_SYNC_NEW, c.hash), c.age);
        EXPECT_EQ(QORsyncState(w), (unsigned)QOR_SYNC_UNLOCKED);
        EXPECT_EQ(QORsyncHash(w), c.hash);
        EXPECT_EQ(QORsyncAge(w), c.age);
        // Hash in bits 2-25, age in bits 26-31 of the low 32 bits.
        EXPECT_EQ((uint32_t)w, 2u | (c.hash << 2) | ((uint32_t)c.age << 26));
        // Re-ageing keeps the hash and the state.
        QORWord older = QORsyncWithAge(w, (c.age + 1) & 63);
        EXPECT_EQ(QORsyncHash(older), c.hash);
        EXPECT_EQ(QORsyncAge(older), (c.age + 1) & 63);
        EXPECT_EQ(QORsyncState(older), (unsigned)QOR_SYNC_UNLOCKED);
    }
    EXPECT_EQ(QORsyncState(0x1000 | QOR_SYNC_INFLATED), (unsigned)QOR_SYNC_INFLATED);
    EXPECT_EQ(QORsyncState(0x1000 | QOR_SYNC_FAST_LOCKED), (unsigned)QOR_SYNC_FAST_LOCKED);
}

TEST(ObjectHeader, ClassWordFlags) {
    alignas(8) static char block[64];
    QORObjectHeader o = {(QORWord)block | QOR_CLASSWORD_IMAGE, QOR_SYNC_NEW};
    EXPECT_TRUE(QORobjectIsImage(&o));
    EXPECT_EQ((void*)QORobjectClass(&o), (void*)block);
    o.classWord = (QORWord)block;
    EXPECT_FALSE(QORobjectIsImage(&o));
    EXPECT_EQ((void*)QORobjectClass(&o), (void*)block);
}

TEST(ObjectHeader, MixedHashDependsOnClassWordBits4To11) {
    const uint32_t hashes[] = {1, 0x5A5A5A, 0xFFFFFF, 0x000100};
    for (uint32_t h : hashes) {
        int32_t a = QORobjectMixHash(0x1000, h);
        int32_t b = QORobjectMixHash(0x1010, h); // bit 4 differs
        int32_t c = QORobjectMixHash(0x1008, h); // bits 0-3 only: same result
        int32_t d = QORobjectMixHash(0x11000, h); // bit 16: outside 4-11, same result
        EXPECT_EQ((uint32_t)a & 0xFFFFFF, h);
        EXPECT_EQ((uint32_t)b & 0xFFFFFF, h);
        EXPECT_NE(a, b) << std::hex << h;
        EXPECT_EQ(a, c);
        EXPECT_EQ(a, d);
        EXPECT_NE(a, 0);
        // Top byte: low byte of the hash XOR class-word bits 4-11.
        EXPECT_EQ(((uint32_t)b >> 24), ((0x1010u >> 4) ^ h) & 0xFF);
    }
}
