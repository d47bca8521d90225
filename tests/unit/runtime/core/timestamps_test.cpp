// Time stamps: what is recorded with and without recording on, the report's
// rows and their order, and that termination frees the list.
#include "tests/unit/support/corefixture.h"

#include "runtime/timestamps.h"

#include <string>
#include <vector>

namespace {

// A newline ends a line instead of separating two, so "a\nb\n" gives "a" and "b" with no empty
// string after them. Blank lines in between are kept, and empty text gives an empty vector.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Rows of the report: the lines between the 4-line header and the closing rule.
std::vector<std::string> reportRows(const std::string& text) {
    std::vector<std::string> lines = linesOf(text);
    std::vector<std::string> rows;
    size_t rules = 0, i = 0;
    // The comparison adds 0 or 1, and i still advances after the match, so the loop stops with i
    // one past the first rule.
    for (; i < lines.size() && rules == 0; i++)
        rules += lines[i].rfind("-----", 0) == 0;
    i += 3; // the three header lines after the rule
    for (; i < lines.size() && lines[i].rfind("-----", 0) != 0; i++)
        rows.push_back(lines[i]);
    return rows;
}

// -1 stands for no list at all, which keeps that case apart from a list holding 0 stamps.
int listCount() { return timeStampList != nullptr ? timeStampList->count : -1; }

TEST_F(CoreTest, WithoutRecordingNothingIsPrintedYetStartAndEndAreRecorded) {
    QORExecutionEnv* ee = mainEE();
    QORglobals.timeStamping = 0;
    // Resetting first puts vmStartTime at -1, so the positive value checked after the start must
    // have come from QORtimeStampStart.
    EXPECT_EQ(QORtimeStampReset(), -1);
    EXPECT_EQ(QORglobals.vmStartTime, -1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(QORtimeStampStart(ee), 1);
    EXPECT_GT(QORglobals.vmStartTime, 0);
    EXPECT_EQ(listCount(), 1);
    EXPECT_STREQ(timeStampList->first->record->label, "Starting");
    EXPECT_EQ(timeStampList->first->record->elapsed, 0);
    // With recording off both calls answer 0 and add nothing, so the count stays at the single
    // "Starting" stamp.
    EXPECT_EQ(QORtimeStampRecord(ee, "VM Created", -1), 0);
    EXPECT_EQ(QORtimeStampRecord(ee, nullptr, 7), 0);
    EXPECT_EQ(listCount(), 1);
    EXPECT_EQ(QORtimeStampPrintIfEnabled(ee), 0);
    EXPECT_EQ(QORtimeStampFinishup(ee), 1);
    EXPECT_EQ(timeStampList, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(CoreTest, WithRecordingTheTableListsEveryStampInOrder) {
    QORExecutionEnv* ee = mainEE();
    QORglobals.timeStamping = 1;
    ASSERT_EQ(QORtimeStampStart(ee), 1);
    EXPECT_EQ(QORtimeStampRecord(ee, "VM Created", -1), 1);
    EXPECT_EQ(QORtimeStampRecord(ee, nullptr, 7), 1);
    // A null label with -1 gets a generated name. Those names have their own counter: the fourth
    // and fifth stamps become "auto# 1" and "auto# 2".
    EXPECT_EQ(QORtimeStampRecord(ee, nullptr, -1), 1);
    EXPECT_EQ(QORtimeStampRecord(ee, nullptr, -1), 1);
    // The elapsed time is passed in here instead of being read from the clock, which makes the
    // last difference exact: 1500 - 1000 = 500.
    EXPECT_EQ(QORtimeStampAdd(ee, "Late", -1, 1000), 1);
    // "Starting", the four recorded stamps and "Late" make 6; termination adds "Terminated", hence
    // the 7 rows expected below.
    EXPECT_EQ(listCount(), 6);
    testing::internal::CaptureStdout();
    EXPECT_EQ(QORtimeStampTerminate(ee, 1500), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(timeStampList, nullptr);
    // The flag is global, so it is cleared before the ASSERTs below, which leave the test early
    // when they fail.
    QORglobals.timeStamping = 0;

    ASSERT_EQ(out.rfind("Time Stamps data at VM termination-\n", 0), 0u) << out;
    EXPECT_NE(out.find("Location\tCPU Time (ms)\tCPU Time (ms)\tClock Time (ms)\tClock time\n"),
              std::string::npos);
    std::vector<std::string> rows = reportRows(out);
    // Stopping here on a wrong count keeps expected[i] and the fixed indices 0, 5 and 6 in range.
    ASSERT_EQ(rows.size(), 7u) << out;
    struct {
        const char* prefix;
    } expected[] = {{"Starting \t"}, {"VM Created \t"}, {"         7 \t"}, {"auto# 1 \t"},
                    {"auto# 2 \t"},  {"Late \t"},       {"Terminated \t"}};
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(rows[i].rfind(expected[i].prefix, 0), 0u) << "row " << i << ": " << rows[i];
    // First row: elapsed 0 and no differences.
    EXPECT_NE(rows[0].find("\t\t0 \t\t0"), std::string::npos) << rows[0];
    // The last two rows: elapsed 1000 then 1500, a difference of 500.
    EXPECT_NE(rows[5].find("\t\t1000 \t\t"), std::string::npos) << rows[5];
    EXPECT_NE(rows[6].find("\t\t1500 \t\t500"), std::string::npos) << rows[6];
    EXPECT_EQ(linesOf(out).back(), "-------------------------------------------------------------------");
}

TEST_F(CoreTest, PrintWhileRunning) {
    QORExecutionEnv* ee = mainEE();
    QORglobals.timeStamping = 1;
    ASSERT_EQ(QORtimeStampStart(ee), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(QORtimeStampPrintIfEnabled(ee), 1);
    // Printing during the run adds no "Terminated" row, so "Starting" stands alone.
    std::vector<std::string> rows = reportRows(testing::internal::GetCapturedStdout());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("Starting \t", 0), 0u);
    QORglobals.timeStamping = 0;
    EXPECT_EQ(QORtimeStampTerminate(ee, 0), 1);
}

// The low word must be widened without its sign: high 0 and low -1 give 0xFFFFFFFF, not -1. High 1
// and low 2 give 4294967296 + 2. Both packing functions have to agree on each case.
TEST(CoreTimeStamps, PackLong) {
    struct {
        int32_t high, low;
        int64_t value;
    } cases[] = {
        {0, 0, 0},
        {0, -1, 0xFFFFFFFFll},
        {1, 2, 0x100000002ll},
        {-1, -1, -1},
        {(int32_t)0x80000000, 0, INT64_MIN},
    };
    for (auto& c : cases) {
        EXPECT_EQ(QORtimeStampPackLong(c.high, c.low), c.value);
        EXPECT_EQ(QORtimeStampPackLong2(c.high, c.low), c.value);
    }
}

} // namespace
