// Static state, install paths, platform properties, locale parsing, memory
// and the dynamic-linking hooks.
#include "porting/signals.h"
#include "porting/sysstate.h"
#include "porting/threads.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// ---- Install paths -------------------------------------------------------------------

struct InstallCase {
    // Path as QORinstallPathsFill receives it; the cases show it judged as text, since no such
    // files are created.
    const char* executable;
    // Expected return value. With 0 the two fields below are null and the test checks the message
    // on stderr instead.
    int ok;
    // The executable's path without its last two components: "/opt/x/bin/qor" gives "/opt/x". For
    // "/bin/qor" nothing is left, and the root "/" is expected rather than an empty string.
    const char* home;
    // Home plus "/lib", without a doubled slash at the root ("/lib", not "//lib"). Both library
    // directories are compared with it.
    const char* lib;
};

class InstallPathTest : public ::testing::TestWithParam<InstallCase> {};

// The refused paths each break the rule in another way: the directory is not bin ("/opt/x/qor"),
// merely ends in those letters ("/opt/xbin/qor"), or has bin higher up instead of as the direct
// parent ("/opt/bin/x/qor"). "bin/qor" is refused too, although its directory has the right name,
// because no slash precedes bin. The path with a space must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Layouts, InstallPathTest,
                         ::testing::Values(InstallCase{"/opt/x/bin/qor", 1, "/opt/x", "/opt/x/lib"},
                                           InstallCase{"/bin/qor", 1, "/", "/lib"},
                                           InstallCase{"/data/app/a b/bin/qor", 1, "/data/app/a b", "/data/app/a b/lib"},
                                           InstallCase{"/opt/x/qor", 0, nullptr, nullptr},
                                           InstallCase{"/opt/xbin/qor", 0, nullptr, nullptr},
                                           InstallCase{"/opt/bin/x/qor", 0, nullptr, nullptr},
                                           InstallCase{"bin/qor", 0, nullptr, nullptr},
                                           InstallCase{"qor", 0, nullptr, nullptr}));

TEST_P(InstallPathTest, JavaHomeIsTheParentOfBin) {
    const InstallCase& c = GetParam();
    QORPathInfo info;
    // Zeroed so that a refused path can be seen to leave javaHome null, and so that the frees at
    // the end get null for whatever was not filled in.
    memset(&info, 0, sizeof info);
    // The capture spans just the one call, so err holds exactly what that call printed.
    testing::internal::CaptureStderr();
    int ok = QORinstallPathsFill(&info, c.executable);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, c.ok) << c.executable;
    if (c.ok) {
        EXPECT_STREQ(info.javaHome, c.home);
        EXPECT_STREQ(info.libDir, c.lib);
        EXPECT_STREQ(info.bootLibDir, c.lib);
        // The three strings are freed one by one below; a shared pointer would be freed twice.
        EXPECT_NE(info.bootLibDir, info.libDir) << "the boot library directory must be its own copy";
        EXPECT_EQ(err, "");
    } else {
        // The whole text is compared, so the path must appear as it was given and both lines must
        // end in a newline.
        EXPECT_EQ(err, std::string("Invalid path ") + c.executable +
                           "\nExecutable must be in a directory named \"bin\".\n");
        EXPECT_EQ(info.javaHome, nullptr);
    }
    free(info.javaHome);
    free(info.libDir);
    free(info.bootLibDir);
}

// Runs QORinitStaticState in a child (it installs process-wide signal
// handlers) and reports what it set up.
TEST(StaticState, InitFillsPathsFromTheRunningExecutable) {
    char exe[4097];
    // readlink writes no terminator, so one byte of the buffer is held back for the one added
    // below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    std::string path(exe);
    size_t slash = path.rfind('/');
    ASSERT_NE(slash, std::string::npos);
    // Keeps slash - 4 from wrapping round below zero in the two substr calls that follow.
    ASSERT_GE(slash, 4u);
    ASSERT_EQ(path.substr(slash - 4, 4), "/bin") << "test executables lie in bin/";
    // Worked example: in "/x/bin/t" the last slash is at 6, the four characters from 2 are "/bin",
    // and home is "/x".
    std::string home = path.substr(0, slash - 4);

    // The pipe brings the child's findings back; the comparison is left to the parent, because a
    // failed expectation recorded in the child would be lost with it.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(p[0]);
        QORPathInfo info;
        memset(&info, 0, sizeof info);
        char report[8192];
        // Called only in the child, so the handlers it installs vanish with that process and the
        // test runner keeps its own.
        int ok = QORinitStaticState(&info);
        struct sigaction segv, bus, usr1;
        // With a null new action sigaction changes nothing and just reports the handler in force.
        sigaction(SIGSEGV, nullptr, &segv);
        sigaction(SIGBUS, nullptr, &bus);
        sigaction(SIGUSR1, nullptr, &usr1);
        // The && chain turns the flag bits into plain 0 or 1, so a complete set of handlers prints
        // as 1. SIGSEGV needs SA_SIGINFO because its handler is compared through sa_sigaction, the
        // three-argument form.
        int handlers = segv.sa_sigaction == QORsignalSegvHandler && (segv.sa_flags & SA_SIGINFO) &&
                       bus.sa_handler == QORsignalSuspendHandler && usr1.sa_handler == QORsignalIgnoreHandler &&
                       (usr1.sa_flags & SA_RESTART);
        // 1 when QORthreadSelf answers null, as expected of a thread to which no record has been
        // attached.
        int key = QORthreadSelf() == nullptr;
        // After a failed init the paths are replaced by empty strings, because passing null for %s
        // is undefined.
        int len = snprintf(report, sizeof report, "%d|%d|%d|%s|%s|%s", ok, handlers, key,
                           ok ? info.javaHome : "", ok ? info.libDir : "", ok ? info.bootLibDir : "");
        ssize_t w = write(p[1], report, (size_t)len);
        (void)w;
        // _exit skips the exit handlers and the flushing of stdio buffers copied by fork, so the
        // child neither repeats the parent's pending output nor goes on to run further tests.
        _exit(0);
    }
    // The parent must drop its own write end first: read reports end of file only when no writer
    // is left, and the loop below would otherwise never finish.
    close(p[1]);
    std::string report;
    char buf[512];
    ssize_t got;
    while ((got = read(p[0], buf, sizeof buf)) > 0) report.append(buf, (size_t)got);
    close(p[0]);
    int status = 0;
    // Reaps the child, and makes sure that the status checked next belongs to it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The three leading ones are ok, handlers and key, in the order of the snprintf above.
    EXPECT_EQ(report, "1|1|1|" + home + "|" + home + "/lib|" + home + "/lib");
}

TEST(StaticState, PathValuesAndTargetHooks) {
    QORPathValues* v = QORgetPathValues();
    ASSERT_NE(v, nullptr);
    // Both calls must give the same address: callers share one record instead of getting a fresh
    // one each time.
    EXPECT_EQ(v, QORgetPathValues());
    EXPECT_EQ(QORtargetInitGlobalState(), 1);
    QORtargetDestroyGlobalState();
}

// ---- Locale parsing ------------------------------------------------------------------

struct LocaleCase {
    const char* locale;  // as setlocale reports it; null for none
    // Expected language after aliases and code mapping; a language the tables do not know becomes
    // "en", as "xx_YY" and "eo" show.
    const char* language;
    const char* region;  // null: not set
    // Expected encoding name. In these cases just the codeset spelled "EUC-JP" gives something
    // other than ISO8859_1.
    const char* encoding;
};

class LocaleParseTest : public ::testing::TestWithParam<LocaleCase> {};

// A name splits as language_region.codeset@variant, and each part is mapped by itself. "en_UK"
// becomes en and GB, "he_IL" becomes iw and IL, and "@euro" is added to the region as "DE_EURO",
// while the unknown "@other" is dropped. Names such as "japanese" or "big5" are first replaced by
// a full locale, and a codeset behind the alias still counts ("japanese.EUC-JP"). An unknown
// region passes through ("xx_YY" gives YY), but "eo" names none and leaves it null.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleParseTest,
    ::testing::Values(LocaleCase{nullptr, "en", "US", "ISO8859_1"},
                      LocaleCase{"C", "en", "US", "ISO8859_1"},
                      LocaleCase{"POSIX", "en", "US", "ISO8859_1"},
                      LocaleCase{"ja_JP.EUC-JP", "ja", "JP", "EUC-JP-LINUX"},
                      LocaleCase{"ja_JP.eucJP", "ja", "JP", "ISO8859_1"},
                      LocaleCase{"de_DE@euro", "de", "DE_EURO", "ISO8859_1"},
                      LocaleCase{"de_DE.ISO-8859-15@euro", "de", "DE_EURO", "ISO8859_1"},
                      LocaleCase{"fr_FR@other", "fr", "FR", "ISO8859_1"},
                      LocaleCase{"en_UK", "en", "GB", "ISO8859_1"},
                      LocaleCase{"en_US.UTF-8", "en", "US", "ISO8859_1"},
                      LocaleCase{"fr", "fr", "FR", "ISO8859_1"},
                      LocaleCase{"japanese", "ja", "JP", "ISO8859_1"},
                      LocaleCase{"japanese.EUC-JP", "ja", "JP", "EUC-JP-LINUX"},
                      LocaleCase{"su", "fi", "FI", "ISO8859_1"},
                      LocaleCase{"he_IL", "iw", "IL", "ISO8859_1"},
                      LocaleCase{"big5", "zh", "TW", "ISO8859_1"},
                      LocaleCase{"pt_BR", "pt", "BR", "ISO8859_1"},
                      LocaleCase{"xx_YY", "en", "YY", "ISO8859_1"},
                      LocaleCase{"eo", "en", nullptr, "ISO8859_1"}));

TEST_P(LocaleParseTest, LanguageRegionEncoding) {
    const LocaleCase& c = GetParam();
    QORPlatformProperties props;
    // Without the zeroing a region left unset could not be told from one that was filled in.
    memset(&props, 0, sizeof props);
    ASSERT_EQ(QORpropsParseLocale(c.locale, &props), 1);
    EXPECT_STREQ(props.language, c.language);
    if (c.region == nullptr) {
        // The message is streamed only when the comparison fails, and then region is not null.
        EXPECT_EQ(props.region, nullptr) << props.region;
    } else {
        EXPECT_STREQ(props.region, c.region);
    }
    EXPECT_STREQ(props.encoding, c.encoding);
    EXPECT_STREQ(props.unicodeEncoding, "UnicodeLittle");
    QORpropsFreePlatformValues(&props);
    // Freeing must also reset the pointers, so that the record can be filled or freed again.
    EXPECT_EQ(props.region, nullptr);
}

// QORpropsMapAlias returns 1 and stores the mapped value when the key is in the table, or returns
// 0 and leaves the output alone. The four tables are tried one after another, then two names that
// are no keys.
TEST(LocaleTables, MapAliasFindsKeysOnly) {
    const char* v = nullptr;
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.aliases, "tchinese", &v), 1);
    EXPECT_STREQ(v, "zh_TW");
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.languages, "he", &v), 1);
    EXPECT_STREQ(v, "iw");
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.countries, "UK", &v), 1);
    EXPECT_STREQ(v, "GB");
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.variants, "euro", &v), 1);
    EXPECT_STREQ(v, "EURO");
    // A marker value, to show that a failed lookup does not write through the pointer.
    v = "unchanged";
    // "GB" stands in this table as the value for "UK"; a search that also matched values would
    // wrongly find it.
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.countries, "GB", &v), 0);
    EXPECT_STREQ(v, "unchanged");
    EXPECT_EQ(QORpropsMapAlias(QORlocaleTables.aliases, "en_US", &v), 0);
}

// ---- Platform properties end to end -------------------------------------------------------

static const char* const kLocaleVariables[] = {
    "LC_ALL", "LANG", "LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
    "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
    "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// Runs each test with the locale environment cleared and LC_ALL set to the parameter, or left
// unset for null, and puts the caller's environment back afterwards.
class PlatformValuesTest : public ::testing::TestWithParam<const char*> {
protected:
    // Copies of the old values; the pointer from getenv need not stay valid once the variable is
    // removed.
    std::string saved[QOR_ARRAY_LENGTH(kLocaleVariables)];
    // Tells a variable that was unset from one set to the empty string, so that TearDown can
    // restore either.
    bool had[QOR_ARRAY_LENGTH(kLocaleVariables)];
    void SetUp() override {
        for (size_t i = 0; i < QOR_ARRAY_LENGTH(kLocaleVariables); i++) {
            const char* v = getenv(kLocaleVariables[i]);
            had[i] = v != nullptr;
            if (had[i]) saved[i] = v;
            // Every category variable and LANG must go, since whatever is left would supply the
            // locale when LC_ALL is unset.
            unsetenv(kLocaleVariables[i]);
        }
        if (GetParam() != nullptr) setenv("LC_ALL", GetParam(), 1);
    }
    void TearDown() override {
        for (size_t i = 0; i < QOR_ARRAY_LENGTH(kLocaleVariables); i++) {
            if (had[i]) {
                setenv(kLocaleVariables[i], saved[i].c_str(), 1);
            } else {
                unsetenv(kLocaleVariables[i]);
            }
        }
        // The C library's locale belongs to the whole process, and the mixed-category test leaves
        // it at C.UTF-8; the next test must start from "C" again.
        setlocale(LC_ALL, "C");
        // The user-given flags outlive a single call as well, and would make later tests skip the
        // password lookup.
        QORpropsSetUserGiven(0, 0);
    }
};

// The lambda names the cases. A null parameter needs its own name because a std::string cannot be
// built from null.
INSTANTIATE_TEST_SUITE_P(Locales, PlatformValuesTest, ::testing::Values("C", "POSIX", nullptr),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param != nullptr ? i.param : "unset");
                         });

TEST_P(PlatformValuesTest, FillsFromTheSystem) {
    QORPlatformProperties props;
    // Needed before the first fill, because the call leaves a record alone that it takes to be
    // filled already.
    memset(&props, 0, sizeof props);
    ASSERT_EQ(QORpropsGetPlatformValues(&props), 1);

    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    EXPECT_STREQ(props.osName, u.sysname);
    EXPECT_STREQ(props.osVersion, u.release);
    EXPECT_STREQ(props.osArch, u.machine);  // neither build runs on an i386-class machine
    EXPECT_STREQ(props.language, "en");
    EXPECT_STREQ(props.region, "US");
    EXPECT_STREQ(props.encoding, "ISO8859_1");
    EXPECT_STREQ(props.unicodeEncoding, "UnicodeLittle");

    struct passwd entry;
    struct passwd* found = nullptr;
    char buf[4096];
    // getpwuid_r returns 0 with a null result when the uid has no entry, so both have to be
    // checked. The strings in found lie in buf, which must stay in scope while they are compared.
    if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr) {
        EXPECT_STREQ(props.userName, found->pw_name);
        EXPECT_STREQ(props.userHome, found->pw_dir);
    } else {
        // Without an entry, as may happen in a container under an arbitrary uid, name and home are
        // "?" and not null.
        EXPECT_STREQ(props.userName, "?");
        EXPECT_STREQ(props.userHome, "?");
    }

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(props.userDir, cwd);
    EXPECT_STREQ(props.tmpDir, "/tmp/");
    const char* fonts = getenv("JAVA_FONTS");
    // An unset variable gives an empty string, not a null pointer.
    EXPECT_STREQ(props.fontDir, fonts != nullptr ? fonts : "");
    EXPECT_STREQ(props.fileSeparator, "/");
    EXPECT_STREQ(props.pathSeparator, ":");
    EXPECT_STREQ(props.lineSeparator, "\n");
    EXPECT_STREQ(props.timezone, "");
    EXPECT_STREQ(props.cpuEndian, "little");
    EXPECT_STREQ(props.commPorts, "/dev/ttyS0");
    // These four fields stay null even after a successful fill, so readers of the record must
    // allow for that.
    EXPECT_EQ(props.printerJob, nullptr);
    EXPECT_EQ(props.graphicsEnv, nullptr);
    EXPECT_EQ(props.unused, nullptr);
    EXPECT_EQ(props.cpuIsaList, nullptr);

    // A filled record is left as it is.
    const char* name = props.osName;
    ASSERT_EQ(QORpropsGetPlatformValues(&props), 1);
    // Compares the pointers, not the text: a second fill that allocated the same string again
    // would pass a text comparison.
    EXPECT_EQ(props.osName, name);

    QORpropsFreePlatformValues(&props);
    // Reset pointers mark the record as empty.
    EXPECT_EQ(props.osName, nullptr);
    EXPECT_EQ(props.userDir, nullptr);
    EXPECT_EQ(props.userName, nullptr);
}

// When categories differ, glibc describes the whole locale as a list such as
// "LC_CTYPE=C.UTF-8;LC_NUMERIC=C;..." and not as one name. The properties must then come from the
// character type category alone.
TEST_P(PlatformValuesTest, MixedCategoriesUseTheCharacterTypeLocale) {
    if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    // Undoes the probe above, so that the locale seen at the end can only come from the call under
    // test.
    setlocale(LC_ALL, "C");
    // LC_ALL overrides the single categories, so the fixture's value has to go before LC_CTYPE can
    // take effect.
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "C.UTF-8", 1);
    setenv("LC_TIME", "C", 1);
    QORPlatformProperties props;
    memset(&props, 0, sizeof props);
    ASSERT_EQ(QORpropsGetPlatformValues(&props), 1);
    EXPECT_STREQ(props.language, "en");
    // "C.UTF-8" is not the plain name "C" that stands for en and US: the language falls back to
    // "en", and with no region in the name none is set.
    EXPECT_EQ(props.region, nullptr) << props.region;
    EXPECT_STREQ(props.encoding, "ISO8859_1");
    // A null locale makes setlocale a query, which shows the locale that the call left in force.
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C.UTF-8") << "the environment's categories were overridden";
    QORpropsFreePlatformValues(&props);
}

TEST_P(PlatformValuesTest, UserGivenOnCommandLineSkipsPasswordFile) {
    struct {
        // The lookup is skipped only if both values were given; with just one of them the password
        // entry is still needed for the other.
        int nameGiven, homeGiven, skipped;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    struct passwd entry;
    struct passwd* found = nullptr;
    char buf[4096];
    // Looked up once for all cases; found points to entry, whose strings lie in buf, and the loop
    // does not touch either.
    bool hasEntry = getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr;
    for (const auto& c : cases) {
        QORpropsSetUserGiven(c.nameGiven, c.homeGiven);
        QORPlatformProperties props;
        // A fresh zeroed record for each case, as a filled one would be returned unchanged and
        // hide the effect of the new flags.
        memset(&props, 0, sizeof props);
        ASSERT_EQ(QORpropsGetPlatformValues(&props), 1);
        if (c.skipped || !hasEntry) {
            EXPECT_STREQ(props.userName, "?");
            EXPECT_STREQ(props.userHome, "?");
        } else {
            EXPECT_STREQ(props.userName, found->pw_name);
        }
        QORpropsFreePlatformValues(&props);
    }
}

// ---- The password file read directly ---------------------------------------------------

// A scratch directory with the switch file, the password file and maybe a
// cache-daemon socket stand-in, removed at the end.
class UserFilesDir {
public:
    UserFilesDir() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a literal.
        char templ[] = "/tmp/qor-userfiles-XXXXXX";
        const char* made = mkdtemp(templ);
        // An empty dir marks failure; a constructor cannot use ASSERT, so each test checks for it
        // before it writes files.
        dir = made != nullptr ? made : "";
    }
    ~UserFilesDir() {
        // Which files exist depends on the test, so failures of unlink are ignored; rmdir then
        // needs the directory to be empty.
        for (const char* leaf : {"nsswitch.conf", "passwd", "socket"}) unlink(path(leaf).c_str());
        rmdir(dir.c_str());
    }
    std::string path(const char* leaf) const { return dir + "/" + leaf; }
    void write(const char* leaf, const char* text) const {
        // Mode "w" cuts an existing file to nothing, so each case replaces the text of the one
        // before.
        FILE* f = fopen(path(leaf).c_str(), "w");
        // ASSERT needs a function that returns void, and on failure it leaves just this helper;
        // the calling test runs on.
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
    std::string dir;
};

struct UserFilesCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char* what;
    const char* switchText;  // null: no switch file
    const char* passwdText;
    unsigned long uid;
    // 1 when the files alone settle the question, 0 when the caller has to use the full lookup.
    int answered;
    const char* name;
    const char* home;
};

// Uid 1000 appears twice to show that the first line wins, and "nohome" has an empty home field,
// which is a valid answer and not a failure.
static const char kPasswd[] =
    "# comment\n"
    "\n"
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "first:x:1000:1000:A B,,,:/home/first:/bin/sh\n"
    "second:x:1000:1000::/home/second:/bin/sh\n"
    "nohome:x:1001:1001:::\n";

// An answer needs "files" as the first service with no action behind it, exactly one passwd line
// in the switch file, and well-formed lines up to the match. A malformed or "+" line before the
// entry gives 0 even if a good entry follows; after the entry it is never reached. Ids are plain
// decimal of at most ten digits and 32 bits: 4294967295 is accepted and 4294967296 is not,
// "0000000007" matches uid 7, while the eleven digits of "00000000001" are refused although the
// value is 1.
static const UserFilesCase kUserFilesCases[] = {
    {"files first", "passwd: files\n", kPasswd, 0, 1, "root", "/root"},
    {"files then another service", "passwd:\tfiles systemd\ngroup: files\n", kPasswd, 1, 1, "daemon", "/usr/sbin"},
    {"first of two lines with one uid", "passwd: files\n", kPasswd, 1000, 1, "first", "/home/first"},
    {"empty home", "passwd: files\n", kPasswd, 1001, 1, "nohome", ""},
    {"comments and blanks in the switch", "# passwd: compat\n  passwd:   files # local\n", kPasswd, 0, 1,
     "root", "/root"},
    {"uid not in the file", "passwd: files\n", kPasswd, 4242, 0, nullptr, nullptr},
    {"no switch file", nullptr, kPasswd, 0, 0, nullptr, nullptr},
    {"another service first", "passwd: systemd files\n", kPasswd, 0, 0, nullptr, nullptr},
    {"compat service", "passwd: compat\n", kPasswd, 0, 0, nullptr, nullptr},
    {"action after files", "passwd: files [SUCCESS=continue] systemd\n", kPasswd, 0, 0, nullptr, nullptr},
    {"action glued to files", "passwd: files[NOTFOUND=return]\n", kPasswd, 0, 0, nullptr, nullptr},
    {"no passwd line", "group: files\n", kPasswd, 0, 0, nullptr, nullptr},
    {"two passwd lines", "passwd: files\npasswd: systemd\n", kPasswd, 0, 0, nullptr, nullptr},
    {"database name in capitals", "PASSWD: files\n", kPasswd, 0, 0, nullptr, nullptr},
    {"NIS marker before the entry", "passwd: files\n", "+::::::\nroot:x:0:0:root:/root:/bin/sh\n", 0, 0,
     nullptr, nullptr},
    {"too few fields before the entry", "passwd: files\n", "bad:x:5:5:/x\nroot:x:0:0:root:/root:/bin/sh\n", 0,
     0, nullptr, nullptr},
    {"too many fields before the entry", "passwd: files\n", "b:x:5:5:g:/h:/s:extra\nroot:x:0:0::/root:/s\n",
     0, 0, nullptr, nullptr},
    {"non-decimal uid before the entry", "passwd: files\n", "b:x:0x5:5::/h:/s\nroot:x:0:0::/root:/s\n", 0, 0,
     nullptr, nullptr},
    {"uid beyond 32 bits", "passwd: files\n", "b:x:4294967296:5::/h:/s\n", 0, 0, nullptr, nullptr},
    {"largest 32-bit uid", "passwd: files\n", "top:x:4294967295:5::/top:/s\n", 4294967295ul, 1, "top", "/top"},
    {"eleven digits before the entry", "passwd: files\n", "b:x:00000000001:5::/h:/s\nroot:x:0:0::/root:/s\n", 0,
     0, nullptr, nullptr},
    {"empty uid before the entry", "passwd: files\n", "b:x::5::/h:/s\nroot:x:0:0::/root:/s\n", 0, 0, nullptr,
     nullptr},
    {"signed gid before the entry", "passwd: files\n", "b:x:5:-5::/h:/s\nroot:x:0:0::/root:/s\n", 0, 0, nullptr,
     nullptr},
    {"ten digits with leading zeros", "passwd: files\n", "z:x:0000000007:5::/z:/s\n", 7, 1, "z", "/z"},
    {"leading blank", "passwd: files\n", " root:x:0:0::/root:/s\n", 0, 0, nullptr, nullptr},
    {"carriage return", "passwd: files\n", "root:x:0:0::/root:/s\r\n", 0, 0, nullptr, nullptr},
    {"last line without a newline", "passwd: files\n", "root:x:0:0::/root:/s", 0, 1, "root", "/root"},
    {"entry after the one asked for is not read", "passwd: files\n", "root:x:0:0::/root:/s\n+::::::\n", 0, 1,
     "root", "/root"},
};

TEST(UserFromFiles, AnswersOnlyWhereTheFilesServiceDecides) {
    UserFilesDir dir;
    ASSERT_FALSE(dir.dir.empty());
    for (const UserFilesCase& c : kUserFilesCases) {
        SCOPED_TRACE(c.what);
        // Removes the switch file of the previous case, so that a case with null text really runs
        // without one.
        unlink(dir.path("nsswitch.conf").c_str());
        if (c.switchText != nullptr) dir.write("nsswitch.conf", c.switchText);
        dir.write("passwd", c.passwdText);
        char buffer[4096];
        // Markers that show a declined call leaves both outputs untouched.
        const char* name = "unset";
        const char* home = "unset";
        int answered = QORpropsUserFromFiles(dir.path("nsswitch.conf").c_str(), dir.path("passwd").c_str(),
                                             dir.path("socket").c_str(), c.uid, buffer, sizeof buffer, &name,
                                             &home);
        EXPECT_EQ(answered, c.answered);
        if (c.answered) {
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(home, c.home);
        } else {
            EXPECT_STREQ(name, "unset");
            EXPECT_STREQ(home, "unset");
        }
    }
}

TEST(UserFromFiles, RunningCacheDaemonOrSmallBufferLeavesItToTheFullLookup) {
    UserFilesDir dir;
    ASSERT_FALSE(dir.dir.empty());
    dir.write("nsswitch.conf", "passwd: files\n");
    dir.write("passwd", kPasswd);
    char buffer[4096];
    const char* name = nullptr;
    const char* home = nullptr;
    const std::string switchPath = dir.path("nsswitch.conf");
    const std::string passwdPath = dir.path("passwd");
    // Establishes that this setup gives an answer, so the 0 after the next step can only be due to
    // the socket file.
    ASSERT_EQ(QORpropsUserFromFiles(switchPath.c_str(), passwdPath.c_str(), dir.path("socket").c_str(), 0, buffer,
                                    sizeof buffer, &name, &home),
              1);
    // An empty ordinary file is enough to count as a running daemon; nothing needs to listen on
    // it.
    dir.write("socket", "");
    EXPECT_EQ(QORpropsUserFromFiles(switchPath.c_str(), passwdPath.c_str(), dir.path("socket").c_str(), 0, buffer,
                                    sizeof buffer, &name, &home),
              0);
    // "root" and "/root" with their terminators need 11 bytes.
    EXPECT_EQ(QORpropsUserFromFiles(switchPath.c_str(), passwdPath.c_str(), nullptr, 0, buffer, 10, &name, &home),
              0);
    // An exact fit is accepted: 5 bytes for "root" and 6 for "/root". The null socket path turns
    // the daemon check off, though the file from above still exists.
    EXPECT_EQ(QORpropsUserFromFiles(switchPath.c_str(), passwdPath.c_str(), nullptr, 0, buffer, 11, &name, &home),
              1);
}

// Against the C library on this system's own password file: the direct
// reading gives the entry that getpwuid_r gives.
TEST(UserFromFiles, AgreesWithTheCLibraryOnTheSystemPasswordFile) {
    UserFilesDir dir;
    ASSERT_FALSE(dir.dir.empty());
    // Uses its own switch file, so the system's choice of services does not keep the direct
    // reading from answering.
    dir.write("nsswitch.conf", "passwd: files\n");
    const unsigned long uids[] = {0, (unsigned long)getuid()};
    for (unsigned long uid : uids) {
        SCOPED_TRACE(uid);
        char buffer[4096];
        const char* name = nullptr;
        const char* home = nullptr;
        int answered = QORpropsUserFromFiles(dir.path("nsswitch.conf").c_str(), "/etc/passwd", nullptr, uid, buffer,
                                             sizeof buffer, &name, &home);
        struct passwd entry;
        struct passwd* found = nullptr;
        char other[4096];
        int rc = getpwuid_r((uid_t)uid, &entry, other, sizeof other, &found);
        // root is in every system's password file.
        if (uid == 0) {
            ASSERT_EQ(answered, 1);
        }
        // The current user may come from another service, or stand behind a line the direct
        // reading declines; leaving that to the full lookup is correct, so there is nothing to
        // compare.
        if (!answered) continue;
        ASSERT_EQ(rc, 0);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(name, found->pw_name);
        EXPECT_STREQ(home, found->pw_dir);
    }
}

// ---- Memory ----------------------------------------------------------------------------

// The permissions of the mapping that holds address, from /proc/self/maps.
static std::string mappingPermissions(const void* address) {
    FILE* f = fopen("/proc/self/maps", "r");
    if (f == nullptr) return "";
    char line[512];
    std::string perms;
    while (fgets(line, sizeof line, f) != nullptr) {
        unsigned long long lo, hi;
        char p[8];
        // The width 7 leaves room for the terminator in p. Pieces that do not start with an
        // address range, such as the rest of an overlong line, are skipped.
        if (sscanf(line, "%llx-%llx %7s", &lo, &hi, p) != 3) continue;
        // The upper bound is exclusive, so an address at the start of the next mapping does not
        // match this one.
        if ((unsigned long long)(uintptr_t)address >= lo && (unsigned long long)(uintptr_t)address < hi) {
            perms = p;
            break;
        }
    }
    fclose(f);
    return perms;
}

TEST(Memory, ReserveCommitDecommitRelease) {
    ASSERT_EQ(QORmemInit(), 1);
    size_t page = QORmemPageSize();
    ASSERT_EQ(page, (size_t)sysconf(_SC_PAGESIZE));
    // Starts non-zero so that a call which forgets to store the size is noticed.
    size_t got = 1;
    char* base = (char*)QORmemReserve(16 * page, &got);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(got, 16 * page);
    // The range is readable and writable as soon as it is reserved, even before any commit.
    EXPECT_EQ(mappingPermissions(base).substr(0, 3), "rw-");

    ASSERT_EQ(QORmemCommit(base + 4 * page, 4 * page, &got), base + 4 * page);
    EXPECT_EQ(got, 4 * page);
    EXPECT_EQ(mappingPermissions(base + 4 * page).substr(0, 3), "rw-");
    // Setting the lowest bit keeps every byte non-zero, so a zero read after the decommit proves
    // that the old contents are gone.
    for (size_t i = 0; i < 4 * page; i++) base[4 * page + i] = (char)(i | 1);
    EXPECT_EQ(base[4 * page + 7], (char)7);

    ASSERT_EQ(QORmemDecommit(base + 4 * page, 2 * page, &got), base + 4 * page);
    EXPECT_EQ(got, 2 * page);
    // The decommitted pages stay mapped: they can still be read, and give zeros.
    for (size_t i = 0; i < 2 * page; i++) ASSERT_EQ(base[4 * page + i], 0) << "decommit kept contents at " << i;
    // The first byte pair past the range: i was 2 * page + 1 here, for example 8193 with 4096-byte
    // pages, whose low byte is 1.
    EXPECT_EQ(base[6 * page + 1], (char)1) << "decommit touched pages outside its range";

    ASSERT_EQ(QORmemRelease(base, 16 * page, &got), base);
    EXPECT_EQ(got, 16 * page);
    // Empty text means that the address belongs to no mapping any more.
    EXPECT_EQ(mappingPermissions(base), "");
}

TEST(Memory, FailuresGiveNullAndZeroSize) {
    size_t got = 1;
    EXPECT_EQ(QORmemReserve(0, &got), nullptr);
    EXPECT_EQ(got, 0u);
    got = 1;
    // Larger than any address space can provide, yet four times 4096 below the top, so that
    // rounding up to such a page does not wrap round to a small size.
    EXPECT_EQ(QORmemReserve(SIZE_MAX - 4096 * 4, &got), nullptr);
    EXPECT_EQ(got, 0u);
    got = 1;
    EXPECT_EQ(QORmemCommit(nullptr, 4096, &got), nullptr);
    EXPECT_EQ(got, 0u);
    got = 1;
    EXPECT_EQ(QORmemRelease(nullptr, 0, &got), nullptr);
    EXPECT_EQ(got, 0u);
}

TEST(Memory, CodeCacheIsExecutableAndRounded) {
    size_t page = QORmemPageSize();
    // One byte over a page must become two pages; size is both the request and the rounded result.
    size_t size = page + 1;
    void* cache = QORmemMapCodeCache(&size);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(size, 2 * page);
    EXPECT_EQ(mappingPermissions(cache).substr(0, 3), "rwx");
    // Takes no size, unlike QORmemRelease, so the caller does not have to keep the rounded length.
    QORmemUnmapCodeCache(cache);
    EXPECT_EQ(mappingPermissions(cache), "");
}

// ---- Dynamic linking ---------------------------------------------------------------------

TEST(DynamicLinking, AlwaysFails) {
    EXPECT_EQ(QORdynlinkOpen("/lib/libc.so.6"), nullptr);
    EXPECT_EQ(QORdynlinkSym(nullptr, "malloc"), nullptr);
    EXPECT_EQ(QORdynlinkExists("/lib/libc.so.6"), 0);
    // Null is the handle that QORdynlinkOpen gives here, so closing it has to be accepted.
    QORdynlinkClose(nullptr);
}

TEST(DynamicLinking, BuildLibName) {
    struct {
        const char* directory;
        const char* name;
        // Bytes the function may use, which must exceed the bare need: "/lib/libnet.so" takes 15
        // with its terminator, but 16 is refused and 17 accepted. "libzip.so" takes 10, and 12 is
        // still refused.
        int size;
        const char* expected;
    } cases[] = {
        {"/opt/x/lib", "net", 64, "/opt/x/lib/libnet.so"},
        {nullptr, "zip", 64, "libzip.so"},
        {"/lib", "net", 17, "/lib/libnet.so"},
        {"/lib", "net", 16, ""},
        {nullptr, "zip", 12, ""},
    };
    for (const auto& c : cases) {
        char buf[64];
        // Filled with a non-zero byte so that a missing terminator, or a refusal that writes
        // nothing, fails the comparison.
        memset(buf, 'x', sizeof buf);
        QORdynlinkBuildLibName(buf, c.size, c.directory, c.name);
        // A name that does not fit gives an empty string, never a shortened path that might name
        // another file.
        EXPECT_STREQ(buf, c.expected) << (c.directory ? c.directory : "(none)") << " " << c.size;
    }
}
