// Assertion directives: where each option goes, the "/" form, and the status
// a class gets from the directives and the two defaults.
#include "runtime/assertion.h"

#include "runtime/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One option as the user writes it, with dots between the parts of the name. A trailing "..."
// makes it a package directive, otherwise it names a class.
struct Directive {
    const char* name;
    int enabled;
};

// A lookup uses the slash form of the class name. isSystem selects which of the two defaults
// applies when no directive matches.
struct Query {
    const char* className;
    int isSystem;
    int want;
};

struct StatusCase {
    const char* title;
    std::vector<Directive> directives;   // in command-line order
    int appDefault, systemDefault;
    std::vector<Query> queries;
};

// In the first row com/x/Y is off through its class directive, com/x/sub/W is on through the
// enclosing package com/x, and comx/A falls to the default 0 because a package name matches whole
// path parts and not a bare prefix. With two dots instead of three, ".." is a class name and is
// stored as "//".
const StatusCase kStatus[] = {
    {"class beats package, enclosing package applies",
     {{"com.x...", 1}, {"com.x.Y", 0}},
     0, 0,
     {{"com/x/Z", 0, 1}, {"com/x/Y", 0, 0}, {"com/x/sub/W", 0, 1}, {"com/Other", 0, 0}, {"comx/A", 0, 0}}},
    {"the later directive wins",
     {{"com.x...", 0}, {"com.x...", 1}},
     0, 0,
     {{"com/x/A", 0, 1}}},
    {"unnamed package",
     {{"...", 1}},
     0, 0,
     {{"Main", 0, 1}, {"a/Main", 0, 0}}},
    {"most specific package first",
     {{"a.b.c...", 0}, {"a...", 1}},
     0, 0,
     {{"a/b/c/D", 0, 0}, {"a/b/D", 0, 1}, {"a/D", 0, 1}, {"a/b/c/d/E", 0, 0}}},
    {"system default only for system classes",
     {},
     0, 1,
     {{"java/lang/String", 1, 1}, {"app/Main", 0, 0}}},
    {"application default",
     {},
     1, 0,
     {{"java/lang/String", 1, 0}, {"app/Main", 0, 1}}},
    {"directives override both defaults",
     {{"java.lang.String", 0}, {"app...", 0}},
     1, 1,
     {{"java/lang/String", 1, 0}, {"java/lang/Object", 1, 1}, {"app/Main", 0, 0}}},
    {"two dots make a class name",
     {{"..", 1}},
     0, 0,
     {{"//", 0, 1}, {"Main", 0, 0}}},
};

// Each row starts from two empty lists and adds its directives in order, since a later directive
// must beat an earlier one of the same name.
TEST(Assertion, StatusTable) {
    for (const StatusCase& c : kStatus) {
        QORAssertionDirective* classes = nullptr;
        QORAssertionDirective* packages = nullptr;
        for (const Directive& d : c.directives)
            ASSERT_EQ(QORassertionAddOption(d.name, d.enabled, &classes, &packages), 1) << c.title;
        for (const Query& q : c.queries)
            EXPECT_EQ(QORassertionStatusIn(classes, packages, c.appDefault, c.systemDefault, q.className,
                                           q.isSystem),
                      q.want)
                << c.title << ": " << q.className;
        // Freeing takes the address of the head so that it can also reset it to null.
        QORassertionFreeList(&classes);
        QORassertionFreeList(&packages);
        EXPECT_EQ(classes, nullptr);
        EXPECT_EQ(packages, nullptr);
    }
}

// New entries go to the front of their list, so a search from the head meets the latest directive
// first.
TEST(Assertion, ListsHoldSlashFormNewestFirst) {
    QORAssertionDirective* classes = nullptr;
    QORAssertionDirective* packages = nullptr;
    ASSERT_EQ(QORassertionAddOption("a.b.C", 1, &classes, &packages), 1);
    ASSERT_EQ(QORassertionAddOption("p.q...", 0, &classes, &packages), 1);
    ASSERT_EQ(QORassertionAddOption("D", 0, &classes, &packages), 1);
    ASSERT_EQ(QORassertionAddOption("...", 1, &classes, &packages), 1);
    ASSERT_EQ(QORassertionCount(classes), 2);
    ASSERT_EQ(QORassertionCount(packages), 2);
    EXPECT_STREQ(classes->name, "D");
    EXPECT_EQ(classes->enabled, 0);
    EXPECT_STREQ(classes->next->name, "a/b/C");
    EXPECT_EQ(classes->next->enabled, 1);
    // For "..." alone nothing is left once the dots are removed, and the empty name stands for the
    // unnamed package.
    EXPECT_STREQ(packages->name, "");
    EXPECT_EQ(packages->enabled, 1);
    EXPECT_STREQ(packages->next->name, "p/q");
    EXPECT_EQ(packages->next->enabled, 0);
    QORassertionFreeList(&classes);
    QORassertionFreeList(&packages);
    EXPECT_EQ(QORassertionCount(classes), 0);
}

}  // namespace

namespace {

// The global state's lists and defaults answer Class.desiredAssertionStatus.
TEST(Assertion, GlobalStateLookupAndFree) {
    ASSERT_EQ(QORassertionAddOption("a.B", 0, &QORglobals.assertionClassList, &QORglobals.assertionPackageList), 1);
    ASSERT_EQ(QORassertionAddOption("a...", 1, &QORglobals.assertionClassList, &QORglobals.assertionPackageList),
              1);
    QORglobals.assertionsEnabled = 0;
    QORglobals.systemAssertionsEnabled = 1;
    // The four answers come in turn from the class directive, the package directive, the
    // application default and the system default.
    EXPECT_EQ(QORassertionStatusForClass("a/B", 0), 0);
    EXPECT_EQ(QORassertionStatusForClass("a/C", 0), 1);
    EXPECT_EQ(QORassertionStatusForClass("b/C", 0), 0);
    EXPECT_EQ(QORassertionStatusForClass("b/C", 1), 1);
    QORassertionFreeLists();
    EXPECT_EQ(QORglobals.assertionClassList, nullptr);
    EXPECT_EQ(QORglobals.assertionPackageList, nullptr);
    // With the lists gone, a/C no longer finds its package directive and gets the application
    // default 0.
    EXPECT_EQ(QORassertionStatusForClass("a/C", 0), 0);
    // The globals outlive this test, so the default is put back to 0 for tests that run later in
    // the same process.
    QORglobals.systemAssertionsEnabled = 0;
}

}  // namespace
