// Runtime utilities: the random generator, the path values, the same-package
// test, the Class object's block and the property setter (against a small
// JNI function table that records its calls).
#include "runtime/utils.h"

#include "runtime/classblock.h"
#include "tests/unit/runtime/typeids/testenv.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Random generator ------------------------------------------------------------

TEST(Random, MinimalStandardSequence) {
    // The generator keeps its seed between calls, so a sequence is repeatable only after setting
    // the seed again. Each value is the previous one times 16807 modulo 2^31 - 1: seed 1 gives
    // 16807, and 16807 * 16807 = 282475249 comes next.
    QORrandomSetSeed(1);
    const uint32_t want[] = {16807u, 282475249u, 1622650073u, 984943658u, 1144108930u,
                             470211272u, 101027544u, 1457850878u, 1458777923u, 2007237709u};
    for (uint32_t w : want) EXPECT_EQ(QORrandomNext(), w);
    // The published check value: the 10,000th number from seed 1.
    QORrandomSetSeed(1);
    uint32_t v = 0;
    for (int i = 0; i < 10000; i++) v = QORrandomNext();
    EXPECT_EQ(v, 1043618065u);
}

TEST(Random, EdgesOfTheRange) {
    // (2^31 - 2) * 16807 mod (2^31 - 1) = 2^31 - 1 - 16807.
    QORrandomSetSeed(0x7FFFFFFEu);
    EXPECT_EQ(QORrandomNext(), 0x7FFFFFFFu - 16807u);
    // Starting from the top of the range, each step must stay within 1 to 2^31 - 2. A zero would
    // be fatal to the sequence, because 0 * 16807 is 0 again and the generator would never leave
    // it.
    QORrandomSetSeed(0x7FFFFFFEu);
    for (int i = 0; i < 100000; i++) {
        uint32_t r = QORrandomNext();
        ASSERT_GE(r, 1u);
        ASSERT_LE(r, 0x7FFFFFFEu);
    }
    // The chosen seed varies, so only its being nonzero can be checked.
    uint32_t seed = QORrandomInitSeed();
    EXPECT_NE(seed, 0u);
}

// ---- Path values -----------------------------------------------------------------

struct PathCase {
    const char* prefix;
    const char* option;
    const char* suffix;
    const char* bootClassPath;  // NULL: the field stays null
};

// The first eight rows cover each present or absent combination of prefix, option and suffix.
// Present parts are joined in that order with one ':' between neighbours and none at the ends.
const PathCase kPaths[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, "/s.jar", "/s.jar"},
    {"/p.jar", nullptr, nullptr, "/p.jar"},
    {"/p.jar", nullptr, "/s.jar", "/p.jar:/s.jar"},
    {nullptr, "/o.jar", nullptr, "/o.jar"},
    {"/p.jar", "/o.jar", nullptr, "/p.jar:/o.jar"},
    {nullptr, "/o.jar", "/s.jar", "/o.jar:/s.jar"},
    {"/p.jar", "/o.jar", "/s.jar", "/p.jar:/o.jar:/s.jar"},
    {nullptr, "", nullptr, ""},  // an empty option still counts as given
};

TEST(PathValues, BootClassPathForms) {
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(std::string(c.prefix ? c.prefix : "-") + " " + (c.option ? c.option : "-") + " " +
                     (c.suffix ? c.suffix : "-"));
        // The strings in info are heap copies, and QORdestroyPathInfo is the only thing that
        // disposes of them here.
        QORPathInfo info = {};
        info.javaHome = strdup("/opt/qor");
        info.libDir = strdup("/opt/qor/lib");
        info.bootLibDir = strdup("/opt/qor/lib");
        info.bootClassPathPrefix = c.prefix ? strdup(c.prefix) : nullptr;
        info.bootClassPathSuffix = c.suffix ? strdup(c.suffix) : nullptr;
        const char* option = c.option;
        QORPathValues v;
        ASSERT_EQ(QORinitPathValues(&v, &info, &option), 1);
        EXPECT_STREQ(v.home, "/opt/qor");
        EXPECT_STREQ(v.libraryPath, "/opt/qor/lib");
        // Compares addresses, not text: both fields must hold the same pointer.
        EXPECT_EQ(v.dllPath, v.libraryPath);
        EXPECT_STREQ(v.extDirs, "");
        if (c.bootClassPath) {
            ASSERT_NE(v.bootClassPath, nullptr);
            EXPECT_STREQ(v.bootClassPath, c.bootClassPath);
            // The option now holds a heap copy of the whole boot class path.
            ASSERT_NE(option, nullptr);
            // The pointer itself must have been replaced. c.option may be a string literal or
            // null, and only a heap copy may go to free() below.
            EXPECT_NE(option, c.option);
            EXPECT_STREQ(option, c.bootClassPath);
            free((void*)option);
        } else {
            EXPECT_EQ(v.bootClassPath, nullptr);
            EXPECT_EQ(option, nullptr);
        }
        QORdestroyPathValues(&v);
        EXPECT_EQ(v.home, nullptr);
        QORdestroyPathInfo(&info);
        EXPECT_EQ(info.javaHome, nullptr);
        EXPECT_EQ(info.bootClassPathSuffix, nullptr);
    }
    // A null argument must be accepted and do nothing harmful.
    QORdestroyPathValues(nullptr);
}

// ---- Classes ------------------------------------------------------------------------

class UtilsClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first discards type IDs left by an earlier test, so each test starts from a
        // freshly initialised table.
        QORtypeidDestroy();
        ASSERT_EQ(QORtypeidInit(typeidsTestEE()), 1);
    }
    void TearDown() override { QORtypeidDestroy(); }
    // Builds a block with just the two fields set that the package tests vary, the type ID and the
    // loader cell; the rest is zero. The fixture must have initialised the type ID table before
    // this registers a name.
    static QORClassBlock block(const char* name, QORObjectCell* loader) {
        QORClassBlock cb;
        memset(&cb, 0, sizeof cb);
        cb.classTypeID = (uint32_t)QORtypeidNewClassID(typeidsTestEE(), name, strlen(name));
        cb.loaderCell = loader;
        return cb;
    }
};

TEST_F(UtilsClassTest, SamePackageNeedsSameLoaderAndPackage) {
    QORObjectCell loader1 = {0}, loader2 = {0};
    QORClassBlock a = block("x/y/A", nullptr);
    QORClassBlock b = block("x/y/B", nullptr);
    QORClassBlock c = block("x/z/C", nullptr);
    QORClassBlock d = block("x/y/D", &loader1);
    QORClassBlock e = block("x/y/E", &loader1);
    QORClassBlock f = block("x/y/F", &loader2);
    // The array counts by its element class: x/y/G is in package x/y, so the array matches x/y/A
    // under the same null loader.
    QORClassBlock arr = block("[[Lx/y/G;", nullptr);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &a, &b), 1);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &a, &c), 0);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &a, &d), 0);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &d, &e), 1);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &e, &f), 0);
    EXPECT_EQ(QORclassIsSamePackage(nullptr, &a, &arr), 1);
}

TEST(UtilsClassObject, BlockIsTheSlotAfterTheHeader) {
    QORClassBlock cb;
    // Word 1 is the sync word and word 2 holds the block's address, which is the slot both
    // accessors must read.
    QORWord classObject[4] = {0, QOR_SYNC_NEW, (QORWord)&cb, 0};
    EXPECT_EQ(QORgcUnsafeClassBlockOfJClass(nullptr, (QORObjectHeader*)classObject), &cb);
    // From a GC-safe thread: the window is opened and closed again.
    QORExecutionEnv* ee = typeidsTestEE();
    ee->gcSafe = 1;
    // The cell holds the object's address, so this accessor goes through one more level than the
    // one above.
    QORObjectCell cell = {(QORWord)classObject};
    EXPECT_EQ(QORclassBlockOfJClass(ee, &cell), &cb);
    EXPECT_EQ(ee->gcSafe, 1);
}

// ---- System properties -------------------------------------------------------------

struct FakeJNI {
    std::vector<std::string> calls;
    int failAt = -1;   // index of the call after which an exception is pending
    bool pending = false;
    int strings = 0;
};

// The table functions receive only the JNIEnv, so they reach the current case's state through this
// global. It must be set before the table is used.
FakeJNI* gFake;

// The index of the call just added is size() - 1. With failAt 1 the second recorded call raises
// the exception; -1 matches no index, so nothing fails.
void record(const std::string& what) {
    gFake->calls.push_back(what);
    if ((int)gFake->calls.size() - 1 == gFake->failAt) gFake->pending = true;
}

jstring JNICALL fakeNewStringUTF(JNIEnv*, const char* utf) {
    record(std::string("NewStringUTF ") + utf);
    // Handles are distinct, 0x100 then 0x101, which appear as 256 and 257 in the expected
    // DeleteLocalRef entries. A handle is returned even when this call fails, so the failure shows
    // only through ExceptionOccurred.
    return (jstring)(intptr_t)(0x100 + gFake->strings++);
}
jthrowable JNICALL fakeExceptionOccurred(JNIEnv*) {
    // Not recorded, so the expected lists don't fix how often the setter checks for an exception.
    return gFake->pending ? (jthrowable)(intptr_t)0x999 : nullptr;
}
jobject JNICALL fakeCallObjectMethod(JNIEnv*, jobject obj, jmethodID, ...) {
    record("CallObjectMethod " + std::to_string((intptr_t)obj));
    return (jobject)(intptr_t)0x500;
}
void JNICALL fakeDeleteLocalRef(JNIEnv*, jobject obj) {
    // Added directly rather than through record(), so a deletion never raises the pending
    // exception, though it still takes an index in the list.
    gFake->calls.push_back("DeleteLocalRef " + std::to_string((intptr_t)obj));
}

struct PropertyCase {
    const char* value;
    int failAt;
    int result;
    std::vector<std::string> calls;
};

TEST(SetProperty, CallsAndCleanUp) {
    JNINativeInterface_ table;
    // Slots left null make a call to any JNI function other than the four below crash instead of
    // passing unnoticed.
    memset(&table, 0, sizeof table);
    table.NewStringUTF = fakeNewStringUTF;
    table.ExceptionOccurred = fakeExceptionOccurred;
    table.CallObjectMethod = fakeCallObjectMethod;
    table.DeleteLocalRef = fakeDeleteLocalRef;
    JNIEnv env = &table;
    const PropertyCase cases[] = {
        {nullptr, -1, 1, {}},
        {"v", -1, 1,
         {"NewStringUTF k", "NewStringUTF v", "CallObjectMethod 7", "DeleteLocalRef 256", "DeleteLocalRef 257",
          "DeleteLocalRef 1280"}},
        {"v", 0, 0, {"NewStringUTF k"}},
        {"v", 1, 0, {"NewStringUTF k", "NewStringUTF v", "DeleteLocalRef 256"}},
        {"v", 2, 0,
         {"NewStringUTF k", "NewStringUTF v", "CallObjectMethod 7", "DeleteLocalRef 256", "DeleteLocalRef 257"}},
    };
    for (const PropertyCase& c : cases) {
        // A fresh fake per case restarts the handles at 0x100 and clears the pending flag, so the
        // expected numbers hold for each row.
        FakeJNI fake;
        fake.failAt = c.failAt;
        gFake = &fake;
        // The object 7 is what shows up in "CallObjectMethod 7". A null value returns 1 with no
        // JNI calls. With failAt 1 the value string fails, so only the key's handle 256 is
        // released and the result is 0.
        EXPECT_EQ(QORsetPropertyUTF(&env, (jmethodID)1, (jobject)(intptr_t)7, "k", c.value), c.result);
        EXPECT_EQ(fake.calls, c.calls) << c.failAt;
    }
    gFake = nullptr;
}

}  // namespace
