// The system property rows: order, values from a platform record, rows left
// out when the platform gives nothing, and a walk stopped by a failed row.
#include <gtest/gtest.h>

#include "native/java/lang/system.h"
#include "porting/sysstate.h"

#include <cstring>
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
    p.osName = "Linux";
    p.osVersion = "6.1.0";
    p.osArch = "x86";
    p.tmpDir = "/tmp/";
    p.fontDir = "/f";
    p.userDir = "/work/here";
    p.fileSeparator = "/";
    p.pathSeparator = ":";
    p.lineSeparator = "\n";
    p.userName = "ana";
    p.userHome = "/home/ana";
    p.language = "en";
    p.encoding = "ISO8859_1";
    p.region = "US";
    p.timezone = "";
    p.unicodeEncoding = "UnicodeLittle";
    p.cpuEndian = "little";
    p.commPorts = "/dev/ttyS0";
    return p;
}

const Seen* find(const Recorder& r, const char* key) {
    for (const Seen& s : r.rows)
        if (s.key == key)
            return &s;
    return nullptr;
}

} // namespace

TEST(StartNativesProps, LibraryRowsInOrderWithPlatformValues) {
    QORPlatformProperties p = fakePlatform();
    Recorder r;
    ASSERT_EQ(QORpropsWalkLibraryRows(&p, record, &r), 1);
    struct Expect {
        const char* key;
        const char* value; // nullptr: not defined
        QORPropertySetter setter;
    };
    const QORPropertySetter U = QOR_PROPS_SETTER_UTF, P = QOR_PROPS_SETTER_PLATFORM;
    const Expect expected[] = {
        {"java.specification.version", "1.1", U},
        {"java.specification.name", "Foundation Profile Specification", U},
        {"java.specification.vendor", "Ostrel Inc.", U},
        {"java.version", "sorvan_keystone_r4-b311", U},
        {"java.vendor", "Ostrel Inc.", U},
        {"java.vendor.url", "http://www.ostrel.example/", U},
        {"java.class.version", "47.0", U},
        {"ost.misc.product", "Sorvan Keystone", U},
        {"os.name", "Linux", U},
        {"os.version", "6.1.0", U},
        {"os.arch", "x86", U},
        {"file.separator", "/", U},
        {"path.separator", ":", U},
        {"line.separator", "\n", U},
        {"user.language", "en", U},
        {"file.encoding", "ISO8859_1", U},
        {"user.region", "US", U},
        {"file.encoding.pkg", "ost.io", U},
        {"ost.io.unicode.encoding", "UnicodeLittle", U},
        {"ost.cpu.isalist", "", U},
        {"ost.cpu.endian", "little", U},
        {"java.awt.printerjob", nullptr, U},
        {"java.awt.graphicsenv", nullptr, U},
        {"java.awt.fonts", "/f", P},
        {"java.io.tmpdir", "/tmp/", P},
        {"user.name", "ana", P},
        {"user.home", "/home/ana", P},
        {"user.timezone", "", U},
        {"user.dir", "/work/here", P},
        {"microedition.configuration", "CLDC-1.1", U},
        {"microedition.platform", "j2me", U},
        {"microedition.encoding", "ISO-8859-1", U},
        {"microedition.profiles", "", U},
        {"microedition.locale", "en-US", U},
        {"microedition.commports", "/dev/ttyS0", U},
    };
    ASSERT_EQ(r.rows.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < r.rows.size(); i++) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(r.rows[i].key, expected[i].key);
        EXPECT_EQ(r.rows[i].defined, expected[i].value != nullptr);
        if (expected[i].value) {
            EXPECT_EQ(r.rows[i].value, expected[i].value);
        }
        EXPECT_EQ(r.rows[i].setter, expected[i].setter);
    }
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

TEST(StartNativesProps, VMRowsInOrderFromPathsAndClassPaths) {
    char lib[] = "/opt/qor/lib", home[] = "/opt/qor", ext[] = "";
    QORPathValues paths = {lib, lib, home, ext, nullptr};
    Recorder r;
    ASSERT_EQ(QORpropsWalkVMRows("/opt/qor/lib/classes.zip", "app.jar:.", &paths, record, &r), 1);
    const QORPropertySetter U = QOR_PROPS_SETTER_UTF, P = QOR_PROPS_SETTER_PLATFORM;
    const struct {
        const char* key;
        const char* value;
        QORPropertySetter setter;
    } expected[] = {
        {"java.vm.specification.version", "1.0", U},
        {"java.vm.specification.name", "Java Virtual Machine Specification", U},
        {"java.vm.specification.vendor", "Ostrel Inc.", U},
        {"java.vm.version", "sorvan_keystone_r4-b311", U},
        {"java.vm.name", "QOR", U},
        {"java.vm.vendor", "Ostrel Inc.", U},
        {"java.vm.info", "mixed mode", U},
        {"com.ost.package.spec.version", "1.4.2", U},
        {"ost.boot.class.path", "/opt/qor/lib/classes.zip", P},
        {"java.class.path", "app.jar:.", P},
        {"java.home", "/opt/qor", P},
        {"ost.boot.library.path", "/opt/qor/lib", P},
        {"java.library.path", "/opt/qor/lib", P},
        {"java.ext.dirs", "", P},
        {"java.library.builtin.net", "yes", P},
        {"java.library.builtin.math", "yes", P},
        {"java.library.builtin.zip", "yes", P},
    };
    ASSERT_EQ(r.rows.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < r.rows.size(); i++) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(r.rows[i].key, expected[i].key);
        ASSERT_TRUE(r.rows[i].defined);
        EXPECT_EQ(r.rows[i].value, expected[i].value);
        EXPECT_EQ(r.rows[i].setter, expected[i].setter);
    }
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
