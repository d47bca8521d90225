// The system property rows: the listed order and fixed values, values from a
// platform record, rows left out when the platform gives nothing, and a walk
// stopped by a failed row.
#include <gtest/gtest.h>

#include "native/java/lang/system.h"
#include "porting/sysstate.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seen {
    std::string key;
    bool defined;
    std::string value;
    QORPropertySetter setter;
};

struct Recorder {
    std::vector<Seen> rows;
    int failAt = -1; // index of the visit that answers 0
};

int record(void* data, const char* key, const char* value, QORPropertySetter setter) {
    Recorder* r = (Recorder*)data;
    r->rows.push_back({key, value != nullptr, value ? value : "", setter});
    return (int)r->rows.size() - 1 != r->failAt;
}

QORPlatformProperties fakePlatform() {
    QORPlatformProperties p;
    memset(&p, 0, sizeof p);
    p.osName = "os-name";
    p.osVersion = "6.1.0";
    p.osArch = "x86";
    p.tmpDir = "/tmpdir/";
    p.fontDir = "/f";
    p.userDir = "/work/here";
    p.fileSeparator = "fs";
    p.pathSeparator = "ps";
    p.lineSeparator = "ls";
    p.userName = "ana";
    p.userHome = "/home/ana";
    p.language = "language";
    p.encoding = "encoding";
    p.region = "region";
    p.timezone = "zone";
    p.unicodeEncoding = "unicode";
    p.cpuEndian = "endian";
    p.commPorts = "/dev/ports";
    return p;
}

// A line of the list of system properties: key="text" (with \n for a line
// end) for a value every run has, key=<what> for none or a machine's.
struct Listed {
    std::string key, shown, value;
    bool fixed; // a quoted text without a machine's install folder in it
};

std::vector<Listed> readListedProperties() {
    const char* data = getenv("QOR_TEST_DATA");
    std::vector<Listed> out;
    if (data == nullptr) {
        ADD_FAILURE() << "QOR_TEST_DATA is not set";
        return out;
    }
    std::string path = std::string(data) + "/../cli/text/sysprops.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        Listed l{line.substr(0, eq), line.substr(eq + 1), "", false};
        if (l.shown.size() >= 2 && l.shown.front() == '"' && l.shown.back() == '"') {
            std::string q = l.shown.substr(1, l.shown.size() - 2);
            for (size_t i = 0; i < q.size(); i++) {
                if (q[i] == '\\' && i + 1 < q.size() && q[i + 1] == 'n') {
                    l.value += '\n';
                    i++;
                } else {
                    EXPECT_NE(q[i], '\\') << "an escape other than \\n in " << line;
                    l.value += q[i];
                }
            }
            l.fixed = l.value.find('@') == std::string::npos;
        }
        out.push_back(l);
    }
    return out;
}

const Seen* find(const Recorder& r, const char* key) {
    for (const Seen& s : r.rows)
        if (s.key == key)
            return &s;
    return nullptr;
}

} // namespace

// Both tables' rows, in order, against the list of the system properties as
// a program sees them (tests/cli/text/sysprops.txt, the expected output of
// the startup/SysProps Java test): a fixed row gives the listed value, a row
// the list shows as absent gives none, and each row fed by the platform
// record or the path values gives the fake record's or the paths' value.
TEST(StartNativesProps, RowsInTheListedOrderWithFixedAndFedValues) {
    std::vector<Listed> listed = readListedProperties();
    ASSERT_FALSE(listed.empty());
    QORPlatformProperties p = fakePlatform();
    char lib[] = "/opt/qor/lib", home[] = "/opt/qor", ext[] = "";
    QORPathValues paths = {lib, lib, home, ext, nullptr};
    Recorder r;
    ASSERT_EQ(QORpropsWalkLibraryRows(&p, record, &r), 1);
    ASSERT_EQ(QORpropsWalkVMRows("/opt/qor/lib/classes.zip", "app.jar:.", &paths, record, &r), 1);
    const QORPropertySetter U = QOR_PROPS_SETTER_UTF, P = QOR_PROPS_SETTER_PLATFORM;
    // Rows whose value is not the list's fixed text, or whose strings are made
    // in the platform encoding; value nullptr: the list's fixed text.
    const struct Fed {
        const char* key;
        const char* value;
        QORPropertySetter setter;
    } fed[] = {
        {"os.name", "os-name", U},
        {"os.version", "6.1.0", U},
        {"os.arch", "x86", U},
        {"file.separator", "fs", U},
        {"path.separator", "ps", U},
        {"line.separator", "ls", U},
        {"user.language", "language", U},
        {"file.encoding", "encoding", U},
        {"user.region", "region", U},
        {"ost.io.unicode.encoding", "unicode", U},
        {"ost.cpu.isalist", "", U},
        {"ost.cpu.endian", "endian", U},
        {"java.awt.fonts", "/f", P},
        {"java.io.tmpdir", "/tmpdir/", P},
        {"user.name", "ana", P},
        {"user.home", "/home/ana", P},
        {"user.timezone", "zone", U},
        {"user.dir", "/work/here", P},
        {"microedition.commports", "/dev/ports", U},
        {"ost.boot.class.path", "/opt/qor/lib/classes.zip", P},
        {"java.class.path", "app.jar:.", P},
        {"java.home", "/opt/qor", P},
        {"ost.boot.library.path", "/opt/qor/lib", P},
        {"java.library.path", "/opt/qor/lib", P},
        {"java.ext.dirs", "", P},
        {"java.library.builtin.net", nullptr, P},
        {"java.library.builtin.math", nullptr, P},
        {"java.library.builtin.zip", nullptr, P},
    };
    ASSERT_EQ(r.rows.size(), listed.size()) << "a row for each listed property";
    for (size_t i = 0; i < r.rows.size(); i++) {
        const Seen& row = r.rows[i];
        SCOPED_TRACE(listed[i].key);
        ASSERT_EQ(row.key, listed[i].key);
        const Fed* f = nullptr;
        for (const Fed& c : fed)
            if (row.key == c.key)
                f = &c;
        EXPECT_EQ(row.setter, f ? f->setter : U);
        if (f && f->value) {
            EXPECT_TRUE(row.defined);
            EXPECT_EQ(row.value, f->value);
        } else if (listed[i].shown == "<absent>") {
            EXPECT_FALSE(row.defined);
        } else if (listed[i].shown == "<an http URL ending in />") {
            EXPECT_EQ(row.value.rfind("http://", 0), 0u);
            EXPECT_EQ(row.value.back(), '/');
        } else {
            ASSERT_TRUE(listed[i].fixed) << "the list shows a machine's value for a fixed row";
            EXPECT_TRUE(row.defined);
            EXPECT_EQ(row.value, listed[i].value);
        }
    }
    // The one fixed row the list shows as a pattern, to the letter.
    EXPECT_EQ(find(r, "java.vendor.url")->value, "http://www.ostrel.example/");
}

TEST(StartNativesProps, MissingPlatformValuesAreLeftOutOrEmpty) {
    QORPlatformProperties p = fakePlatform();
    p.region = nullptr;   // a locale without country
    p.userDir = nullptr;  // getcwd failed
    p.fontDir = nullptr;  // JAVA_FONTS unset
    p.cpuIsaList = nullptr;
    p.timezone = nullptr;
    Recorder r;
    ASSERT_EQ(QORpropsWalkLibraryRows(&p, record, &r), 1);
    EXPECT_FALSE(find(r, "user.region")->defined);
    EXPECT_FALSE(find(r, "user.dir")->defined);
    const Seen* fonts = find(r, "java.awt.fonts");
    ASSERT_TRUE(fonts->defined);
    EXPECT_EQ(fonts->value, "");
    EXPECT_TRUE(find(r, "ost.cpu.isalist")->defined);
    EXPECT_EQ(find(r, "user.timezone")->value, "");
}

TEST(StartNativesProps, PlatformIsaListIsUsedWhenGiven) {
    QORPlatformProperties p = fakePlatform();
    p.cpuIsaList = "armv7";
    Recorder r;
    ASSERT_EQ(QORpropsWalkLibraryRows(&p, record, &r), 1);
    EXPECT_EQ(find(r, "ost.cpu.isalist")->value, "armv7");
}

TEST(StartNativesProps, VMRowsWithoutPathsLeaveThoseRowsOut) {
    Recorder r;
    ASSERT_EQ(QORpropsWalkVMRows(nullptr, nullptr, nullptr, record, &r), 1);
    for (const char* key : {"ost.boot.class.path", "java.class.path", "java.home", "ost.boot.library.path",
                            "java.library.path", "java.ext.dirs"})
        EXPECT_FALSE(find(r, key)->defined) << key;
    EXPECT_TRUE(find(r, "java.library.builtin.zip")->defined);
}

TEST(StartNativesProps, AFailedRowStopsTheWalk) {
    QORPlatformProperties p = fakePlatform();
    for (int failAt : {0, 8, 34}) {
        Recorder r;
        r.failAt = failAt;
        EXPECT_EQ(QORpropsWalkLibraryRows(&p, record, &r), 0);
        EXPECT_EQ((int)r.rows.size(), failAt + 1) << "no row after the failed one";
    }
    Recorder v;
    v.failAt = 9;
    EXPECT_EQ(QORpropsWalkVMRows("b", "c", nullptr, record, &v), 0);
    EXPECT_EQ(v.rows.size(), 10u);
    EXPECT_EQ(v.rows.back().key, "java.class.path");
}
