// The table-driven option parser: sizes, option lists, processing of every
// kind of row, and the usage and value printers.
#include "runtime/options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- Sizes -------------------------------------------------------------------------

struct SizeCase {
    // Since -1 reports an error, valid results range from 0 to 0x7FFFFFFF.
    const char* text;
    int32_t want;
};

// A size is a decimal number with at most one suffix, k or m in either case. The limit applies
// after scaling: 2097151k is 2147482624 and fits, while 2097152k is 2147483648, one too many.
// 4096m is exactly 2 to the power 32 and would become 0 in 32-bit arithmetic, so the overflow has
// to be noticed before the result is narrowed.
const SizeCase kSizes[] = {
    {"0", 0},
    {"4096", 4096},
    {"4k", 4096},
    {"4K", 4096},
    {"8m", 8 * 1048576},
    {"8M", 8 * 1048576},
    {"2147483647", 0x7FFFFFFF},
    {"2147483648", -1},              // above 0x7FFFFFFF
    {"2097151k", 2097151 * 1024},
    {"2097152k", -1},                // exactly 2 GB
    {"2047m", 2047 * 1048576},
    {"2048m", -1},
    {"4096m", -1},                   // would wrap in 32 bits
    {"99999999999999999999", -1},    // beyond 64 bits
    {"-1", -1},
    {"-5k", -1},
    {"", -1},
    {"k", -1},
    {"abc", -1},
    {"12x", -1},
    {"12kk", -1},
    {"12km", -1},
    {"12g", -1},
    {"1.5m", -1},
};

TEST(OptParseSize, Table) {
    for (const SizeCase& c : kSizes) EXPECT_EQ(QORoptParseSize(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(QORoptParseSize(nullptr), -1);
}

// ---- Lists -------------------------------------------------------------------------

TEST(OptList, SplitsKeepsEmptyItemsAndAppends) {
    // Null adds nothing, but an empty string adds one empty item. The calls below therefore give 3
    // + 1 + 1 = 5 items, and the later calls append to the earlier ones.
    QOROptionList list = {};
    ASSERT_EQ(QORoptAppendList(&list, nullptr), 1);
    EXPECT_EQ(list.count, 0);
    ASSERT_EQ(QORoptAppendList(&list, "a=1,,b"), 1);
    ASSERT_EQ(QORoptAppendList(&list, "c"), 1);
    ASSERT_EQ(QORoptAppendList(&list, ""), 1);
    const char* want[] = {"a=1", "", "b", "c", ""};
    ASSERT_EQ(list.count, 5);
    for (int i = 0; i < 5; i++) EXPECT_STREQ(list.items[i], want[i]) << i;
    QORoptFreeList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.items, nullptr);
}

TEST(OptList, FindValueLastWinsAndBareName) {
    QOROptionList list = {};
    // The whole name must match, so neither "stack" nor "stackMinSizeX" is taken for
    // "stackMinSize". A bare "flag" returns its own name and "other=" returns an empty string,
    // which keeps both distinct from null for a missing option.
    ASSERT_EQ(QORoptAppendList(&list, "stackMinSize=4096,flag,stackMinSize=8192,stackMinSizeX=1,other="), 1);
    EXPECT_STREQ(QORoptFindValue(&list, "stackMinSize"), "8192");
    EXPECT_STREQ(QORoptFindValue(&list, "flag"), "flag");
    EXPECT_STREQ(QORoptFindValue(&list, "other"), "");
    EXPECT_EQ(QORoptFindValue(&list, "stack"), nullptr);
    EXPECT_EQ(QORoptFindValue(&list, "missing"), nullptr);
    EXPECT_EQ(QORoptFindValue(nullptr, "flag"), nullptr);
    QORoptFreeList(&list);
}

// ---- Processing ----------------------------------------------------------------------

int32_t g_size, g_bool, g_percent, g_choice, g_flags;
char* g_text;

// The stored value of a choice is its index in this array: "blue" is 2, the default in the table
// below.
const char* const kColours[] = {"red", "green", "blue"};
// Names may stand for several bits: "default" is 0x3, which is alpha and beta together.
const QOROptionFlagName kPairs[] = {
    {"none", 0}, {"default", 0x3}, {"all", 0x7}, {"alpha", 0x1}, {"beta", 0x2}, {"gamma", 0x4},
};

// Rows are processed from top to bottom, and the expected results below depend on that order. The
// cleanup in the EveryKind test also relies on the label row being at index 3.
const QOROptionDesc kTable[] = {
    QOR_OPT_ROW_INT("size", "A size", 32, 65536, 2048, &g_size),
    QOR_OPT_ROW_BOOL("check", "A switch", 1, &g_bool),
    QOR_OPT_ROW_PERCENT("ratio", "A ratio", 10, 90, 50, &g_percent),
    QOR_OPT_ROW_TEXT("label", "A label", "<text>", "none", &g_text),
    QOR_OPT_ROW_CHOICE("colour", "A colour", kColours, 2, &g_choice),
    QOR_OPT_ROW_FLAGS("parts", "Some parts", kPairs, 0x3, &g_flags),
    QOR_OPT_ROW_END,
};

const QOROptionDesc kEmptyTable[] = {QOR_OPT_ROW_END};

struct ProcessCase {
    const char* text;        // -Xtest text, or NULL for none
    int result;
    const char* message;     // exact console output
    int32_t size, check, ratio;
    const char* label;
    int32_t colour, parts;
};

// No row expects this number as a real result, so finding it afterwards shows that the option was
// not stored.
const int32_t U = 0x5a5a;    // untouched: the value planted before processing
const char* const UT = "untouched";

// Item names are checked before anything is stored, so an unknown or empty item leaves all six
// variables untouched. A bad value stops at its own row: for "ratio=91%" size and check already
// have their defaults, and the rest keep the planted values. Flags begin at zero when the text
// starts with a name and at the default when it starts with a sign: "-alpha" gives 0x3 without
// 0x1, which is 0x2, and "+gamma" gives 0x7. In "alpha+delta" alpha is stored as 0x1 before delta
// fails.
const ProcessCase kProcess[] = {
    {nullptr, 1, "", 2048, 1, 50, "none", 2, 0x3},
    {"size=4k", 1, "", 4096, 1, 50, "none", 2, 0x3},
    {"size=100,size=200", 1, "", 200, 1, 50, "none", 2, 0x3},
    {"size=32,size=65536", 1, "", 65536, 1, 50, "none", 2, 0x3},
    {"size=31", 0, "Illegal value for option \"size\": \"31\"\n", U, U, U, UT, U, U},
    {"size=65537", 0, "Illegal value for option \"size\": \"65537\"\n", U, U, U, UT, U, U},
    {"size=4096m", 0, "Illegal value for option \"size\": \"4096m\"\n", U, U, U, UT, U, U},
    {"size", 0, "Illegal value for option \"size\": \"\"\n", U, U, U, UT, U, U},
    {"check=false", 1, "", 2048, 0, 50, "none", 2, 0x3},
    {"check=true", 1, "", 2048, 1, 50, "none", 2, 0x3},
    {"check", 0, "Illegal value for option \"check\": \"\"\n", 2048, U, U, UT, U, U},
    {"check=yes", 0, "Illegal value for option \"check\": \"yes\"\n", 2048, U, U, UT, U, U},
    {"ratio=90%", 1, "", 2048, 1, 90, "none", 2, 0x3},
    {"ratio=10%", 1, "", 2048, 1, 10, "none", 2, 0x3},
    {"ratio=91%", 0, "Illegal value for option \"ratio\": \"91%\"\n", 2048, 1, U, UT, U, U},
    {"ratio=50", 0, "Illegal value for option \"ratio\": \"50\"\n", 2048, 1, U, UT, U, U},
    {"ratio=50%%", 0, "Illegal value for option \"ratio\": \"50%%\"\n", 2048, 1, U, UT, U, U},
    {"label=hello", 1, "", 2048, 1, 50, "hello", 2, 0x3},
    {"colour=red", 1, "", 2048, 1, 50, "none", 0, 0x3},
    {"colour=green", 1, "", 2048, 1, 50, "none", 1, 0x3},
    {"colour=pink", 0, "Illegal value for option \"colour\": \"pink\"\n", 2048, 1, 50, "none", U, U},
    {"parts=gamma", 1, "", 2048, 1, 50, "none", 2, 0x4},
    {"parts=alpha+gamma", 1, "", 2048, 1, 50, "none", 2, 0x5},
    {"parts=-alpha", 1, "", 2048, 1, 50, "none", 2, 0x2},
    {"parts=+gamma", 1, "", 2048, 1, 50, "none", 2, 0x7},
    {"parts=all-beta", 1, "", 2048, 1, 50, "none", 2, 0x5},
    {"parts=gam", 1, "", 2048, 1, 50, "none", 2, 0x4},     // a name may be shortened
    {"parts=none", 1, "", 2048, 1, 50, "none", 2, 0x0},
    {"parts=alpha+delta", 0, "Illegal value for option \"parts\": \"alpha+delta\"\n", 2048, 1, 50, "none", 2,
     0x1},
    {"unknown=1", 0, "Illegal -Xtest option: \"unknown=1\"\n", U, U, U, UT, U, U},
    {"size=64,,check=true", 0, "Illegal -Xtest option: \"\"\n", U, U, U, UT, U, U},
    {"sizes=64", 0, "Illegal -Xtest option: \"sizes=64\"\n", U, U, U, UT, U, U},
};

TEST(OptProcessTable, EveryKind) {
    for (const ProcessCase& c : kProcess) {
        // Planted anew for each case, as the results of the previous one would otherwise look like
        // stored values.
        g_size = g_bool = g_percent = g_choice = g_flags = U;
        g_text = (char*)UT;
        QOROptionList list = {};
        // The first row has a null text, which leaves the list empty so that each option takes its
        // default.
        ASSERT_EQ(QORoptAppendList(&list, c.text), 1);
        testing::internal::CaptureStderr();
        int result = QORoptProcessTable(kTable, "-Xtest", &list);
        std::string out = testing::internal::GetCapturedStderr();
        const char* name = c.text ? c.text : "(none)";
        EXPECT_EQ(result, c.result) << name;
        EXPECT_EQ(out, c.message) << name;
        EXPECT_EQ(g_size, c.size) << name;
        EXPECT_EQ(g_bool, c.check) << name;
        EXPECT_EQ(g_percent, c.ratio) << name;
        EXPECT_STREQ(g_text, c.label) << name;
        EXPECT_EQ(g_choice, c.colour) << name;
        EXPECT_EQ(g_flags, c.parts) << name;
        // An explicit label is a heap copy that the caller must free. The planted literal and the
        // table's default are not heap memory, so both are excluded by address.
        if (g_text != UT && g_text != (const char*)kTable[3].defaultValue) free(g_text);
        QORoptFreeList(&list);
    }
}

// With no rows to match, an empty list succeeds and the first item is already illegal.
TEST(OptProcessTable, EmptyTable) {
    QOROptionList list = {};
    EXPECT_EQ(QORoptProcessTable(kEmptyTable, "-Xnone", &list), 1);
    ASSERT_EQ(QORoptAppendList(&list, "x"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(QORoptProcessTable(kEmptyTable, "-Xnone", &list), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal -Xnone option: \"x\"\n");
    QORoptFreeList(&list);
}

// ---- Printing ------------------------------------------------------------------------

TEST(OptPrint, Usage) {
    testing::internal::CaptureStderr();
    // The usage text comes from the table alone: limits, choices and flag names are printed, but
    // no current values.
    QORoptPrintUsage(kTable);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\tsize=<32..65536> - A size\n"
              "\tcheck={true|false} - A switch\n"
              "\tratio=<10%..90%> - A ratio\n"
              "\tlabel=<text> - A label\n"
              "\tcolour={red|green|blue} - A colour\n"
              "\tparts={{+|-}{none|default|all|alpha|beta|gamma}} - Some parts\n");
}

TEST(OptPrint, Values) {
    // Flags print as their single parts: 0x3 appears as "alpha+beta" although "default" has the
    // same value, and 0 appears as "none".
    struct { const char* text; const char* out; } cases[] = {
        {nullptr,
         "\tA size (size): 2048\n\tA switch (check): true\n\tA ratio (ratio): 50%\n\tA label (label): none\n"
         "\tA colour (colour): blue\n\tSome parts (parts): alpha+beta\n"},
        {"check=false,parts=none,colour=red,ratio=12%,size=33",
         "\tA size (size): 33\n\tA switch (check): false\n\tA ratio (ratio): 12%\n\tA label (label): none\n"
         "\tA colour (colour): red\n\tSome parts (parts): none\n"},
        {"parts=gamma",
         "\tA size (size): 2048\n\tA switch (check): true\n\tA ratio (ratio): 50%\n\tA label (label): none\n"
         "\tA colour (colour): blue\n\tSome parts (parts): gamma\n"},
    };
    for (auto& c : cases) {
        QOROptionList list = {};
        ASSERT_EQ(QORoptAppendList(&list, c.text), 1);
        // The printer shows what the variables hold, so the table is processed first to fill them.
        // None of these cases sets a label, so g_text points to the table's default and there is
        // nothing to free.
        ASSERT_EQ(QORoptProcessTable(kTable, "-Xtest", &list), 1);
        testing::internal::CaptureStderr();
        QORoptPrintValues(kTable);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.out) << (c.text ? c.text : "(none)");
        QORoptFreeList(&list);
    }
    // The table is not processed here: the printer reads the null straight from the variable and
    // must show a placeholder for it.
    char* unset = nullptr;
    QOROptionDesc textOnly[] = {QOR_OPT_ROW_TEXT("label", "A label", "<text>", nullptr, &unset), QOR_OPT_ROW_END};
    testing::internal::CaptureStderr();
    QORoptPrintValues(textOnly);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\tA label (label): <unset>\n");
}

// ---- Build options --------------------------------------------------------------------

TEST(OptBuildOptions, Lines) {
    std::string text = QORoptBuildOptionsText;
    // Must stop the test on failure, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("QOR_AGENTLIB=false\nQOR_AOT=false\n", 0), 0u);
    // The leading newline ties the match to the start of a line. An empty value after the equals
    // sign is valid.
    EXPECT_NE(text.find("\nQOR_JIT_COLLECT_STATS=\nQOR_JIT_COPY_CCMCODE_TO_CODECACHE=true\n"), std::string::npos);
    EXPECT_NE(text.find("\nJ2ME_CLASSLIB=foundation\n"), std::string::npos);
    const std::string tail = "\nUSE_CDC_COM=\nUSE_GCI=false\nUSE_MIDP=false\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Every line is NAME=value with a plain ASCII text.
    size_t lines = 0, start = 0;
    while (start < text.size()) {
        // Relies on the final newline checked above: each line then has an end to find, and start
        // finishes exactly at text.size().
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        EXPECT_NE(line.find('='), std::string::npos) << line;
        EXPECT_GT(line.find('='), 0u) << line;
        // The lower bound excludes spaces and control characters. Bytes outside ASCII fail one of
        // the two bounds whether char is signed or not.
        for (char ch : line) EXPECT_TRUE(ch > ' ' && ch < 127) << line;
        lines++;
        start = end + 1;
    }
    // Adding or removing a build option changes this count, so it has to be updated together with
    // the text.
    EXPECT_EQ(lines, 70u);
}

}  // namespace
