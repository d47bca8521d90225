// The system packages table.
#include "classes/packages.h"

#include <gtest/gtest.h>

#include <string>

// Checks the table that maps a package prefix to the location it was first loaded from. The table
// is global, so it is emptied before and after each test. Names go in and are looked up as full
// class names, and the part up to the last slash is the key.
class PackagesTest : public ::testing::Test {
protected:
    void SetUp() override { QORpackagesDestroy(); }
    void TearDown() override { QORpackagesDestroy(); }
};

TEST_F(PackagesTest, FirstLocationWinsAndPrefixesAreExact) {
    // The three adds make two packages: java/lang/ keeps location A although B comes later, and
    // java/ gets C.
    ASSERT_EQ(QORpackagesAdd("java/lang/String", "A"), 1);
    ASSERT_EQ(QORpackagesAdd("java/lang/Object", "B"), 1);
    ASSERT_EQ(QORpackagesAdd("java/Top", "C"), 1);
    EXPECT_EQ(QORpackagesCount(), 2u);
    EXPECT_STREQ(QORpackagesLookup("java/lang/Integer"), "A");
    EXPECT_STREQ(QORpackagesLookup("java/lang/"), "A");
    EXPECT_STREQ(QORpackagesLookup("java/Other"), "C");
    EXPECT_EQ(QORpackagesLookup("java/util/List"), nullptr);
    EXPECT_EQ(QORpackagesLookup("javax/lang/X"), nullptr);
}

TEST_F(PackagesTest, UnnamedPackageRegistersNothing) {
    // A name without a slash has no package. The add still returns 1, so success does not mean
    // that something was stored.
    ASSERT_EQ(QORpackagesAdd("Main", "somewhere"), 1);
    EXPECT_EQ(QORpackagesCount(), 0u);
    EXPECT_EQ(QORpackagesLookup("Main"), nullptr);
}

TEST_F(PackagesTest, ManyPackagesShareBuckets) {
    for (int i = 0; i < 100; i++) {
        std::string name = "p" + std::to_string(i) + "/C";
        ASSERT_EQ(QORpackagesAdd(name.c_str(), ("loc" + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(QORpackagesCount(), 100u);
    for (int i = 0; i < 100; i++) {
        std::string name = "p" + std::to_string(i) + "/D";
        // Class D was never added, so a hit shows that the package and not the class is the key.
        EXPECT_EQ(std::string(QORpackagesLookup(name.c_str())), "loc" + std::to_string(i));
    }
}
