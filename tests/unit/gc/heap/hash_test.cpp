// Identity hashes: non-zero and stable, the same while the object is
// fast-locked, inflated and after deflation, kept across ageing, never stored
// for objects of the built-in image, mixed with the class word, and agreed on
// by two threads asking at once.
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/sync.h"
#include "runtime/utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

class HashTest : public ::testing::Test {
protected:
    QORExecutionEnv* ee;
    alignas(16) QORWord classA[16];
    alignas(16) QORWord classB[16];
    alignas(16) QORWord obj[4];
    QORObjectCell cell;

    void SetUp() override {
        ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        ee->gcSafe = 1;
        ASSERT_EQ(QORsysMutexInit(&QORglobals.fastSyncLock, "fast sync lock", QOR_LOCK_RANK_fastSyncLock), 1);
        QORglobals.fastLockMicrolock = 0;
        QORrandomSetSeed(12345);
        obj[0] = (QORWord)classA;
        obj[1] = QOR_SYNC_NEW;
        obj[2] = obj[3] = 0;
        cell.ref = (QORWord)obj;
    }
    void TearDown() override {
        QORsysMutexDestroy(&QORglobals.fastSyncLock);
        free(ee);
    }
    QORObjectHeader* o() { return (QORObjectHeader*)obj; }
    int32_t noSet() {
        ee->gcSafe = 0;
        int32_t h = QORobjectGetHashNoSet(ee, o());
        ee->gcSafe = 1;
        return h;
    }
};

} // namespace

TEST_F(HashTest, FirstHashIsAssignedNonZeroAndStable) {
    obj[1] = QORsyncWithAge(QOR_SYNC_NEW, 5);
    EXPECT_EQ(noSet(), 0) << "nothing assigned yet";
    int32_t h = QORobjectGetHashSafe(ee, &cell);
    EXPECT_NE(h, 0);
    EXPECT_NE((uint32_t)h & 0xFFFFFF, 0u);
    EXPECT_EQ(QORsyncHash(obj[1]), (uint32_t)h & 0xFFFFFF);
    EXPECT_EQ(QORsyncAge(obj[1]), 5u) << "the age bits are kept";
    EXPECT_EQ(QORsyncState(obj[1]), (unsigned)QOR_SYNC_UNLOCKED);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
    EXPECT_EQ(noSet(), h);
    EXPECT_EQ(h, QORobjectMixHash(obj[0], QORsyncHash(obj[1])));
    // Ageing by the collector does not change it.
    obj[1] = QORsyncWithAge(obj[1], 6);
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
    // Moving the object (the cell follows it) does not change it either.
    alignas(16) QORWord moved[4] = {obj[0], obj[1], 0, 0};
    cell.ref = (QORWord)moved;
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
}

TEST_F(HashTest, DisplacedHeaderWhileLockedInflatedAndAfterDeflation) {
    int32_t h = QORobjectGetHashSafe(ee, &cell);
    QORWord unlocked = obj[1];
    // Fast-locked: the lock record holds the displaced header.
    QORLockRecord lr;
    memset(&lr, 0, sizeof lr);
    lr.savedWord = unlocked;
    obj[1] = (QORWord)&lr | QOR_SYNC_FAST_LOCKED;
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
    EXPECT_EQ(noSet(), h);
    // Inflated: the monitor's saved word.
    QORMonitor* mon = (QORMonitor*)calloc(1, sizeof(QORMonitor));
    mon->savedWord = unlocked;
    obj[1] = (QORWord)mon | QOR_SYNC_INFLATED;
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
    // Deflated: the saved word is back in the object.
    obj[1] = mon->savedWord;
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), h);
    free(mon);
}

TEST_F(HashTest, HashInstalledIntoTheDisplacedWord) {
    // Fast-locked and unhashed: the hash goes into the lock record.
    QORLockRecord lr;
    memset(&lr, 0, sizeof lr);
    lr.savedWord = QORsyncWithAge(QOR_SYNC_NEW, 3);
    QORWord locked = (QORWord)&lr | QOR_SYNC_FAST_LOCKED;
    obj[1] = locked;
    int32_t h = QORobjectGetHashSafe(ee, &cell);
    EXPECT_NE(h, 0);
    EXPECT_EQ(obj[1], locked) << "the sync word keeps pointing at the lock record";
    EXPECT_EQ(QORsyncHash(lr.savedWord), (uint32_t)h & 0xFFFFFF);
    EXPECT_EQ(QORsyncAge(lr.savedWord), 3u);
    // Inflated and unhashed: into the monitor's saved word.
    QORMonitor* mon = (QORMonitor*)calloc(1, sizeof(QORMonitor));
    mon->savedWord = QOR_SYNC_NEW;
    obj[1] = (QORWord)mon | QOR_SYNC_INFLATED;
    int32_t h2 = QORobjectGetHashSafe(ee, &cell);
    EXPECT_EQ(QORsyncHash(mon->savedWord), (uint32_t)h2 & 0xFFFFFF);
    free(mon);
}

TEST_F(HashTest, SetHashKeepsAnExistingHash) {
    ee->gcSafe = 0;
    EXPECT_EQ(QORobjectSetHash(ee, &cell, 0x123456), 0x123456u);
    EXPECT_EQ(QORobjectSetHash(ee, &cell, 0x654321), 0x123456u);
    ee->gcSafe = 1;
    EXPECT_EQ(QORsyncHash(obj[1]), 0x123456u);
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), QORobjectMixHash(obj[0], 0x123456));
}

TEST_F(HashTest, TopByteDependsOnTheClass) {
    alignas(16) QORWord other[4] = {(QORWord)classB, QOR_SYNC_NEW, 0, 0};
    QORObjectCell otherCell = {(QORWord)other};
    ee->gcSafe = 0;
    QORobjectSetHash(ee, &cell, 0x00ABCD);
    QORobjectSetHash(ee, &otherCell, 0x00ABCD);
    ee->gcSafe = 1;
    int32_t a = QORobjectGetHashSafe(ee, &cell);
    int32_t b = QORobjectGetHashSafe(ee, &otherCell);
    EXPECT_EQ((uint32_t)a & 0xFFFFFF, 0x00ABCDu);
    EXPECT_EQ((uint32_t)b & 0xFFFFFF, 0x00ABCDu);
    if (((QORWord)classA >> 4 & 0xFF) != ((QORWord)classB >> 4 & 0xFF)) {
        EXPECT_NE(a, b);
    } else {
        EXPECT_EQ(a, b);
    }
}

TEST_F(HashTest, ImageObjectReportsItsClassWordAndStoresNothing) {
    obj[0] = (QORWord)classA | QOR_CLASSWORD_IMAGE;
    int32_t h = QORobjectGetHashSafe(ee, &cell);
    EXPECT_EQ(h, (int32_t)(uint32_t)obj[0]);
    EXPECT_EQ(obj[1], (QORWord)QOR_SYNC_NEW) << "never gets a hash stored";
    // An image object whose sync word carries a hash reports the mixed hash.
    obj[1] = QORsyncWithHash(QOR_SYNC_NEW, 0x0F0F0F);
    EXPECT_EQ(QORobjectGetHashSafe(ee, &cell), QORobjectMixHash(obj[0], 0x0F0F0F));
}

TEST_F(HashTest, TwoThreadsAgreeOnOneHash) {
    for (int round = 0; round < 20; round++) {
        obj[1] = QOR_SYNC_NEW;
        int32_t got[2] = {0, 0};
        std::thread t[2];
        for (int i = 0; i < 2; i++) {
            t[i] = std::thread([&, i] {
                QORExecutionEnv* mine = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
                mine->gcSafe = 1;
                got[i] = QORobjectGetHashSafe(mine, &cell);
                free(mine);
            });
        }
        t[0].join();
        t[1].join();
        EXPECT_NE(got[0], 0);
        EXPECT_EQ(got[0], got[1]) << round;
        EXPECT_EQ(QORsyncHash(obj[1]), (uint32_t)got[0] & 0xFFFFFF);
    }
}
