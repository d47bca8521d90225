// Platform time-zone detection over files made in a temporary directory:
// TZ, the clock file's ZONE line, a localtime link, a localtime copy matched
// in a zoneinfo tree, and the GMT offset ids.
#include "native/java/util/timezone.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Gives each test its own empty directory, and puts TZ back afterwards because the environment is
// shared by the whole process.
class TimeZoneTest : public ::testing::Test {
protected:
    std::string dir;
    std::string savedTZ;
    bool hadTZ = false;
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array, and dir
        // can be copied from it only after the call.
        char templ[] = "/tmp/qor-tzXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        const char* tz = getenv("TZ");
        // Kept apart from savedTZ because an unset TZ and an empty one are different states to
        // restore.
        hadTZ = tz != nullptr;
        if (hadTZ)
            savedTZ = tz;
    }
    void TearDown() override {
        if (hadTZ)
            setenv("TZ", savedTZ.c_str(), 1);
        else
            unsetenv("TZ");
        ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
    }
    std::string at(const std::string& name) { return dir + "/" + name; }
    void put(const std::string& name, const std::string& text) {
        FILE* f = fopen(at(name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // The returned text belongs to the caller, so it is copied and then freed. A null result
    // becomes "(null)", which keeps it distinct from an empty id.
    std::string fromSystem() {
        char* id = QORtimezoneFromSystemAt(at("clock").c_str(), at("localtime").c_str(), at("zoneinfo").c_str());
        std::string s = id != nullptr ? id : "(null)";
        free(id);
        return s;
    }
    void makeZoneinfo() {
        ASSERT_EQ(mkdir(at("zoneinfo").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(at("zoneinfo/Asia").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(at("zoneinfo/Europe").c_str(), 0777), 0);
        put("zoneinfo/Asia/Kolkata", "TZif-kolkata");
        // Both files are 12 bytes long, so a match by size alone could pick this one. The hidden
        // file below holds the very bytes searched for, so it must be passed over whatever order
        // the directory is read in.
        put("zoneinfo/Asia/Calcutta0", "TZif-kolkatb"); // same size, other bytes
        put("zoneinfo/Europe/Paris", "TZif-paris");
        put("zoneinfo/.hidden", "TZif-kolkata");
    }
};

std::string text(char* s) {
    std::string r = s != nullptr ? s : "(null)";
    free(s);
    return r;
}

} // namespace

TEST_F(TimeZoneTest, TZVariable) {
    const struct {
        const char* tz;
        const char* id;
    } cases[] = {{":Asia/Tokyo", "Asia/Tokyo"}, {"Europe/Paris", "Europe/Paris"}, {"", ""}, {"::x", ":x"}};
    // Only one leading colon is dropped, so "::x" gives ":x". An empty TZ yields an empty id, not
    // null.
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(text(QORtimezoneGetSystemID("/home", nullptr)), c.id) << c.tz;
    }
}

TEST_F(TimeZoneTest, ClockFile) {
    const struct {
        const char* contents;
        const char* id;
    } cases[] = {
        {"# comment\n  ZONE = \"America/New_York\"\n", "America/New_York"},
        {"\tZONE=\"Europe/Paris\"\nZONE=\"Asia/Tokyo\"\n", "Europe/Paris"},
        {"ZONE=\"Broken\nZONE=\"Asia/Tokyo\"\n", "(null)"},  // the scan ends at the unclosed quote
        {"ZONES=\"x\"\nUTC=true\n", "(null)"},
    };
    // Each put truncates the clock file, so no case sees the previous one's lines. With no
    // localtime in the directory, "(null)" means that the clock file gave nothing and no later
    // source filled in.
    for (const auto& c : cases) {
        put("clock", c.contents);
        EXPECT_EQ(fromSystem(), c.id) << c.contents;
    }
}

TEST_F(TimeZoneTest, LocaltimeLink) {
    // The expected id is the part of the link's target after "zoneinfo/". The second target has no
    // such part and gives null.
    ASSERT_EQ(symlink("/usr/share/zoneinfo/Europe/Paris", at("localtime").c_str()), 0);
    EXPECT_EQ(fromSystem(), "Europe/Paris");
    ASSERT_EQ(unlink(at("localtime").c_str()), 0);
    ASSERT_EQ(symlink("/etc/elsewhere/Paris", at("localtime").c_str()), 0);
    EXPECT_EQ(fromSystem(), "(null)");
    // symlink fails when the name already exists, so the old link is removed before each change.
    ASSERT_EQ(unlink(at("localtime").c_str()), 0);
    EXPECT_EQ(fromSystem(), "(null)"); // no localtime at all
}

TEST_F(TimeZoneTest, LocaltimeCopyMatchedInTheTree) {
    makeZoneinfo();
    put("localtime", "TZif-kolkata");
    EXPECT_EQ(fromSystem(), "Asia/Kolkata");
    // Also 12 bytes, like the Kolkata file, so this mismatch has to be found in the contents.
    put("localtime", "TZif-other!!");
    EXPECT_EQ(fromSystem(), "(null)");
    // The cut is made after the first "zoneinfo/", so a later one stays in the result.
    EXPECT_STREQ(QORtimezoneStripZoneinfoPrefix("/a/zoneinfo/b/zoneinfo/c"), "b/zoneinfo/c");
    EXPECT_EQ(QORtimezoneStripZoneinfoPrefix("/a/zone/b"), nullptr);
}

// The argument counts seconds west of Greenwich, so the sign turns round in the id: -19800 is 5 *
// 3600 + 1800 seconds east, hence "GMT+05:30". Zero gives plain "GMT" with no offset.
TEST_F(TimeZoneTest, GMTOffsetIDs) {
    const struct {
        long secondsWest;
        const char* id;
    } cases[] = {{0, "GMT"}, {-19800, "GMT+05:30"}, {18000, "GMT-05:00"}, {-3600 * 14, "GMT+14:00"}, {60, "GMT-00:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(QORtimezoneGMTOffsetIDFor(c.secondsWest)), c.id) << c.secondsWest;
}
