// sysstate.cpp: static state set-up, install paths, platform properties,
// locale parsing, page-level memory and the dynamic-linking hooks.
#include "porting/sysstate.h"

#include "porting/io.h"
#include "porting/signals.h"
#include "porting/threads.h"
#include "base/sink.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

// ---- Tables -------------------------------------------------------------------

static const QORLocaleEntry localeAliases[] = {
    {"ar", "ar_EG"}, {"be", "be_BY"}, {"bg", "bg_BG"}, {"ca", "ca_ES"},
    {"cs", "cs_CZ"}, {"cz", "cs_CZ"}, {"da", "da_DK"}, {"de", "de_DE"},
    {"el", "el_GR"}, {"en", "en_US"}, {"es", "es_ES"}, {"et", "et_EE"},
    {"fi", "fi_FI"}, {"fr", "fr_FR"}, {"iw", "iw_IL"}, {"hr", "hr_HR"},
    {"hu", "hu_HU"}, {"is", "is_IS"}, {"it", "it_IT"}, {"ja", "ja_JP"},
    {"ko", "ko_KR"}, {"lt", "lt_LT"}, {"lv", "lv_LV"}, {"mk", "mk_MK"},
    {"nl", "nl_NL"}, {"no", "no_NO"}, {"pl", "pl_PL"}, {"pt", "pt_PT"},
    {"ro", "ro_RO"}, {"ru", "ru_RU"}, {"sh", "sh_YU"}, {"sk", "sk_SK"},
    {"sl", "sl_SI"}, {"sq", "sq_AL"}, {"sr", "sr_YU"}, {"su", "fi_FI"},
    {"sv", "sv_SE"}, {"th", "th_TH"}, {"tr", "tr_TR"}, {"uk", "uk_UA"},
    {"zh", "zh_CN"}, {"tchinese", "zh_TW"}, {"big5", "zh_TW.Big5"}, {"japanese", "ja_JP"},
    {nullptr, nullptr},
};

// Keyed by what is left of the locale name before the underscore, after alias replacement, so
// "he_IL" gives "iw". A language without a row becomes "en" in QORpropsParseLocale. The values are
// static strings that props->language points at directly, so that field must not be freed.
static const QORLocaleEntry localeLanguages[] = {
    {"C", "en"}, {"POSIX", "en"}, {"ar", "ar"}, {"be", "be"},
    {"bg", "bg"}, {"ca", "ca"}, {"chinese", "zh"}, {"cs", "cs"},
    {"cz", "cs"}, {"da", "da"}, {"de", "de"}, {"el", "el"},
    {"en", "en"}, {"es", "es"}, {"et", "et"}, {"fi", "fi"},
    {"su", "fi"}, {"fr", "fr"}, {"he", "iw"}, {"hr", "hr"},
    {"hu", "hu"}, {"is", "is"}, {"it", "it"}, {"iw", "iw"},
    {"ja", "ja"}, {"japanese", "ja"}, {"ko", "ko"}, {"korean", "ko"},
    {"lt", "lt"}, {"lv", "lv"}, {"mk", "mk"}, {"nl", "nl"},
    {"no", "no"}, {"nr", "nr"}, {"pl", "pl"}, {"pt", "pt"},
    {"ro", "ro"}, {"ru", "ru"}, {"sh", "sh"}, {"sk", "sk"},
    {"sl", "sl"}, {"sq", "sq"}, {"sr", "sr"}, {"sv", "sv"},
    {"th", "th"}, {"tr", "tr"}, {"uk", "uk"}, {"zh", "zh"},
    {nullptr, nullptr},
};

// Keyed by the text after "@". A modifier without a row is dropped from the region.
static const QORLocaleEntry localeVariants[] = {
    {"euro", "EURO"},
    {nullptr, nullptr},
};

// Only "UK" changes, to "GB". A country without a row, such as "DE", is kept as written, because
// the parser presets the region to the country.
static const QORLocaleEntry localeCountries[] = {
    {"AT", "AT"}, {"AU", "AU"}, {"AR", "AR"}, {"BE", "BE"}, {"BR", "BR"}, {"BO", "BO"},
    {"CA", "CA"}, {"CH", "CH"}, {"CL", "CL"}, {"CN", "CN"}, {"CO", "CO"}, {"CR", "CR"},
    {"EC", "EC"}, {"GT", "GT"}, {"IE", "IE"}, {"IL", "IL"}, {"JP", "JP"}, {"KR", "KR"},
    {"MX", "MX"}, {"NI", "NI"}, {"NZ", "NZ"}, {"PA", "PA"}, {"PE", "PE"}, {"PY", "PY"},
    {"SV", "SV"}, {"TH", "TH"}, {"UK", "GB"}, {"US", "US"}, {"UY", "UY"}, {"VE", "VE"},
    {"TW", "TW"},
    {nullptr, nullptr},
};

// The "+ 1" is the null row that ends the scan in QORpropsMapAlias; a table without it would be
// read past its end.
static_assert(QOR_ARRAY_LENGTH(localeAliases) == 44 + 1, "alias table");
static_assert(QOR_ARRAY_LENGTH(localeLanguages) == 48 + 1, "language table");
static_assert(QOR_ARRAY_LENGTH(localeCountries) == 31 + 1, "country table");

// The initializers are positional and must follow the order of the structure's fields.
const QORLocaleTables QORlocaleTables = {localeAliases, localeLanguages, localeVariants,
                                         localeCountries};

// ---- Static state and install paths ---------------------------------------------

static QORPathValues pathValues;

// Strips "/bin/<program>" from the path to get the home directory. For "/opt/vm/bin/java" the last
// slash is at 11, the four characters before it are "/bin", and homeLen is 7: home "/opt/vm", both
// library directories "/opt/vm/lib". The three strings are heap blocks handed to info, which is
// written only on success.
int QORinstallPathsFill(QORPathInfo* info, const char* executablePath) {
    const char* lastSlash = strrchr(executablePath, '/');
    size_t slashAt = lastSlash != nullptr ? (size_t)(lastSlash - executablePath) : 0;
    // The length test must come before memcmp, which would otherwise read in front of the string
    // when fewer than four characters precede the slash.
    if (lastSlash == nullptr || slashAt < 4 || memcmp(lastSlash - 4, "/bin", 4) != 0) {
        QORsinkPrintf("Invalid path %s\n", executablePath);
        QORsinkPrintf("Executable must be in a directory named \"bin\".\n");
        return 0;
    }
    size_t homeLen = slashAt - 4;
    // For "/bin/java" homeLen is 0 and the home is the root directory, so two bytes are needed for
    // "/" and its terminator.
    char* home = (char*)malloc(homeLen == 0 ? 2 : homeLen + 1);
    if (home == nullptr) return 0;
    if (homeLen == 0) {
        strcpy(home, "/");
    } else {
        memcpy(home, executablePath, homeLen);
        home[homeLen] = '\0';
    }
    // "/" + "lib" rather than "//lib" for a home of "/".
    const char* libSuffix = homeLen == 0 ? "lib" : "/lib";
    size_t libLen = strlen(home) + strlen(libSuffix);
    char* lib = (char*)malloc(libLen + 1);
    char* bootLib = (char*)malloc(libLen + 1);
    if (lib == nullptr || bootLib == nullptr) {
        // free accepts null, so this one path serves whichever of the two allocations failed.
        free(home);
        free(lib);
        free(bootLib);
        return 0;
    }
    size_t homeLength = strlen(home);
    memcpy(lib, home, homeLength);
    // The count is the suffix length plus one, so the terminator is copied too.
    memcpy(lib + homeLength, libSuffix, libLen - homeLength + 1);
    memcpy(bootLib, lib, libLen + 1);
    info->javaHome = home;
    info->libDir = lib;
    info->bootLibDir = bootLib;
    return 1;
}

// Stops at the first step that fails and does not undo the earlier ones, so handlers already
// installed stay in place. The install paths come last and are the only part that writes to info.
int QORinitStaticState(QORPathInfo* info) {
    if (!QORthreadKeyCreate()) return 0;
    QORthreadInitPrimordialStack();
    if (!QORsignalInstallHandlers()) return 0;
    if (!QORsignalInstallSegvHandler()) return 0;
    if (!QORsignalInstallTerminationHandlers()) return 0;
    if (!QORioInitBlockedListLock()) return 0;
    QORnetInit();

    char exe[QOR_PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", exe, QOR_PATH_MAX);
    // readlink neither terminates its result nor reports truncation. A result that fills all
    // QOR_PATH_MAX bytes is therefore rejected as possibly cut off, and the array's extra byte
    // leaves room for the terminator.
    if (n <= 0 || n >= QOR_PATH_MAX) {
        QORsinkPrintf("Invalid path %s\n", "/proc/self/exe");
        QORsinkPrintf("Executable must be in a directory named \"bin\".\n");
        return 0;
    }
    exe[n] = '\0';
    return QORinstallPathsFill(info, exe);
}

// Hands out the address of the one static record, so all callers share and may change the same
// values.
QORPathValues* QORgetPathValues(void) {
    return &pathValues;
}

int QORtargetInitGlobalState(void) {
    return 1;
}

void QORtargetDestroyGlobalState(void) {}

// ---- Platform properties ----------------------------------------------------------

static int userNameGiven;
static int userHomeGiven;

// Has an effect only before QORpropsGetPlatformValues fills the record, since fillUser reads the
// flags at that moment.
void QORpropsSetUserGiven(int nameGiven, int homeGiven) {
    userNameGiven = nameGiven;
    userHomeGiven = homeGiven;
}

// An exact, case-sensitive scan in which the first match wins. On a miss *value is left untouched,
// and the parser relies on that to preset defaults for the region and the variant.
int QORpropsMapAlias(const QORLocaleEntry* table, const char* key, const char** value) {
    for (; table->key != nullptr; table++) {
        if (strcmp(table->key, key) == 0) {
            *value = table->value;
            return 1;
        }
    }
    return 0;
}

// Resetting the field to null makes a second call harmless. The field must hold a heap block or
// null, never a literal.
static void freeCopy(const char** field) {
    free((void*)*field);
    *field = nullptr;
}

// Splits language_COUNTRY.encoding@modifier. "de_DE.ISO8859-15@euro" first yields the name "de_DE"
// and the encoding "ISO8859-15@euro", then language "de", country "DE" and variant "euro", and
// ends as region "DE_EURO". Returns 0 only when memory runs out, and props is unchanged then.
int QORpropsParseLocale(const char* locale, QORPlatformProperties* props) {
    // Only the bare names are replaced. "C.UTF-8" passes on, finds "en" through the language
    // table's "C" row and ends with a null region.
    if (locale == nullptr || strcmp(locale, "C") == 0 || strcmp(locale, "POSIX") == 0) locale = "en_US";
    char* copy = strdup(locale);
    if (copy == nullptr) return 0;
    char* name = copy;
    char* encoding = nullptr;
    char* variant = nullptr;
    char* dot = strchr(copy, '.');
    if (dot != nullptr) {
        *dot = '\0';
        encoding = dot + 1;
    } else {
        // Looked for here only when there is no dot; otherwise the modifier is still attached to
        // the encoding and is cut off further down.
        char* at = strchr(copy, '@');
        if (at != nullptr) {
            *at = '\0';
            variant = at + 1;
        }
    }
    // An alias may name a full locale with its own encoding ("zh_TW.Big5");
    // that encoding applies when the locale gave none.
    const char* alias;
    char* aliasCopy = nullptr;
    // The whole name must match, so "de" becomes "de_DE" while "de_AT" stays as it is. The alias
    // is copied because the table is constant and the text is cut in place below.
    if (QORpropsMapAlias(QORlocaleTables.aliases, name, &alias)) {
        aliasCopy = strdup(alias);
        if (aliasCopy == nullptr) {
            free(copy);
            return 0;
        }
        name = aliasCopy;
        char* aliasDot = strchr(aliasCopy, '.');
        if (aliasDot != nullptr) {
            *aliasDot = '\0';
            // encoding may now point into aliasCopy, which must therefore live until the encoding
            // has been compared. For "big5" the name becomes "zh_TW" and the encoding "Big5".
            if (encoding == nullptr) encoding = aliasDot + 1;
        }
    }
    const char* country = "";
    char* underscore = strchr(name, '_');
    if (underscore != nullptr) {
        *underscore = '\0';
        country = underscore + 1;
    }
    if (encoding != nullptr) {
        char* at = strchr(encoding, '@');
        if (at != nullptr) {
            *at = '\0';
            variant = at + 1;
        }
    }

    const char* language;
    if (!QORpropsMapAlias(QORlocaleTables.languages, name, &language)) language = "en";
    const char* region = country;
    // The result is ignored on purpose: on a miss region still holds the country.
    QORpropsMapAlias(QORlocaleTables.countries, country, &region);
    const char* variantText = nullptr;
    if (variant != nullptr) QORpropsMapAlias(QORlocaleTables.variants, variant, &variantText);

    // The extra 1 is for the underscore. "DE" with "EURO" takes 2 + 1 + 4 = 7 characters; with no
    // country the text is "_EURO", and with neither the region stays null.
    size_t regionLen = strlen(region) + (variantText != nullptr ? 1 + strlen(variantText) : 0);
    char* regionCopy = nullptr;
    if (regionLen > 0) {
        regionCopy = (char*)malloc(regionLen + 1);
        if (regionCopy == nullptr) {
            free(copy);
            free(aliasCopy);
            return 0;
        }
        size_t at = strlen(region);
        memcpy(regionCopy, region, at);
        if (variantText != nullptr) {
            regionCopy[at++] = '_';
            memcpy(regionCopy + at, variantText, strlen(variantText));
        }
        regionCopy[regionLen] = '\0';
    }
    // Nothing can fail from here on, so the old region may go. It must have been null or a heap
    // block, which makes repeated calls with the same record possible.
    freeCopy(&props->region);
    props->region = regionCopy;
    props->language = language;
    // Only the exact text "EUC-JP" selects the first name; any other encoding, or none, gives
    // ISO8859_1.
    props->encoding = (encoding != nullptr && strcmp(encoding, "EUC-JP") == 0) ? "EUC-JP-LINUX" : "ISO8859_1";
    props->unicodeEncoding = "UnicodeLittle";
    // name, encoding, variant and possibly region pointed into these two copies, so they are
    // released only after the region text has been built and the encoding chosen.
    free(copy);
    free(aliasCopy);
    return 1;
}

// "x86" for i386 to i686, else the machine name.
static const char* archName(const char* machine) {
    // The tests run from left to right and stop at the first mismatch, so a short or empty name is
    // not read beyond its terminator. The result is a literal or the argument itself, which is why
    // the caller duplicates it.
    if (machine[0] == 'i' && machine[1] >= '3' && machine[1] <= '6' && strcmp(machine + 2, "86") == 0) {
        return "x86";
    }
    return machine;
}

// Sets the locale from the environment and parses it.
static int fillLocale(QORPlatformProperties* props) {
    // Returns null when the environment names a locale the C library does not have; "en_US" is
    // used then. The returned text belongs to the library and a later setlocale may overwrite it,
    // hence the copies below.
    const char* current = setlocale(LC_ALL, "");
    // When the categories differ the name is a list ("LC_CTYPE=...;..."):
    // the environment stays as it is and the character-type locale names
    // the language, region and encoding.
    if (current != nullptr && strchr(current, '=') != nullptr) {
        // A null locale only queries and changes nothing. The parser makes its own copy of the
        // text.
        const char* ctype = setlocale(LC_CTYPE, nullptr);
        return QORpropsParseLocale(ctype, props);
    }
    char* locale = nullptr;
    if (current != nullptr && strcmp(current, "C") != 0 && strcmp(current, "POSIX") != 0) {
        locale = strdup(current);
    } else {
        locale = strdup("en_US");
    }
    if (locale == nullptr) return 0;
    // Apply the locale without a euro modifier.
    char* applied = strdup(locale);
    if (applied == nullptr) {
        free(locale);
        return 0;
    }
    char* euro = strstr(applied, "@euro");
    // "de_DE@euro" is applied as "de_DE", while the parser still gets the full text and so
    // produces the region "DE_EURO".
    if (euro != nullptr) *euro = '\0';
    // A failure is ignored; the locale set by the first call then remains in force.
    setlocale(LC_ALL, applied);
    free(applied);
    int ok = QORpropsParseLocale(locale, props);
    free(locale);
    return ok;
}

// ---- The password file without the name-service machinery -------------------------
//
// getpwuid_r goes through the name-service switch: it reads the switch file,
// asks a cache daemon, then each service in turn. On a small device (and
// under emulation) that is a large part of the start-up's C-library work.
// When the switch makes the plain password file decisive, reading that file
// gives the same entry; whatever this reader is not sure of goes to
// getpwuid_r.

// Reads the whole file (at most limit bytes) into a NUL-terminated heap text;
// null when it cannot, is larger, or holds a NUL byte.
static char* readSmallFile(const char* path, size_t limit) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Only a regular file has a size that can be relied on here. The sign is tested before the
    // conversion to unsigned, which would turn a negative size into a huge one.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || (unsigned long long)st.st_size > limit) {
        close(fd);
        return nullptr;
    }
    // One byte beyond the size tells a file that grew since fstat.
    size_t room = (size_t)st.st_size + 1;
    // For a 100-byte file room is 101 and the block 102 bytes: reading 101 bytes means the file
    // grew, and the last byte is reserved for the terminator.
    char* text = (char*)malloc(room + 1);
    size_t length = 0;
    // A failed malloc skips the loop, so the descriptor is closed on that path too.
    while (text != nullptr) {
        if (length == room) {
            free(text);
            text = nullptr;
            break;
        }
        ssize_t got = read(fd, text + length, room - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            free(text);
            text = nullptr;
            break;
        }
        if (got == 0) break;
        length += (size_t)got;
    }
    close(fd);
    if (text == nullptr) return nullptr;
    text[length] = '\0';
    // The two lengths differ exactly when a NUL byte lies inside the text, which would hide the
    // rest of the file from the string functions used on it.
    if (strlen(text) != length) {
        free(text);
        return nullptr;
    }
    return text;
}

// A fixed set rather than isspace, whose answer depends on the locale that fillLocale has set by
// the time the user is looked up.
static int isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// 1 when the switch file's passwd line begins with the service "files" and no
// action follows it, so that an entry found there is the answer.
static int switchMakesFilesDecisive(const char* switchPath) {
    char* text = readSmallFile(switchPath, 64 * 1024);
    if (text == nullptr) return 0;
    int decisive = 0;
    int passwdLines = 0;
    for (char* line = text; line != nullptr && *line != '\0';) {
        char* end = strchr(line, '\n');
        // A last line without a newline gives a null next, which ends the loop after that line.
        char* next = end != nullptr ? end + 1 : nullptr;
        if (end != nullptr) *end = '\0';
        char* hash = strchr(line, '#');
        if (hash != nullptr) *hash = '\0';
        while (isBlank(*line)) line++;
        char* colon = strchr(line, ':');
        if (colon != nullptr && strncasecmp(line, "passwd", 6) == 0 &&
            (line + 6 == colon || isBlank(line[6]))) {
            passwdLines++;
            // Anything but the exact database name is left to the C library.
            decisive = 0;
            if (line + 6 == colon && memcmp(line, "passwd", 6) == 0) {
                char* service = colon + 1;
                while (isBlank(*service)) service++;
                char* after = service;
                while (*after != '\0' && !isBlank(*after) && *after != '[') after++;
                char* following = after;
                while (isBlank(*following)) following++;
                // "passwd: files systemd" is decisive: the word has five letters and "s" follows.
                // "passwd: files [NOTFOUND=return]" is not, nor is "passwd: compat", whose word
                // has six letters.
                decisive = after - service == 5 && memcmp(service, "files", 5) == 0 && *following != '[';
            }
        }
        line = next;
    }
    free(text);
    // Each passwd line overwrites decisive, so the count makes sure the answer comes from the only
    // such line; duplicates are left to the C library.
    return passwdLines == 1 && decisive;
}

// Splits one password-file line into its seven fields in place: 1 when it has
// exactly seven, a plain name (not empty, no NIS "+" or "-" marker), and
// decimal user and group ids that fit 32 bits; *uid is set then.
static int splitPasswdLine(char* line, char** fields, unsigned long* uid) {
    // The field pointers refer into the line itself and stay valid only as long as the file's text
    // does. Two colons in a row give an empty field, which counts.
    int count = 0;
    fields[count++] = line;
    for (char* p = line; *p != '\0'; p++) {
        if (*p == ':') {
            if (count == 7) return 0;
            *p = '\0';
            fields[count++] = p + 1;
        }
    }
    if (count != 7) return 0;
    if (fields[0][0] == '\0' || fields[0][0] == '+' || fields[0][0] == '-') return 0;
    for (int id = 2; id <= 3; id++) {
        // One to ten decimal digits, read here rather than by strtoull: the
        // C library's number parser is much code to run once.
        const char* digits = fields[id];
        unsigned long long value = 0;
        size_t length = 0;
        for (; digits[length] != '\0'; length++) {
            // The limit of ten digits keeps value at or below 9999999999, so the 64-bit sum cannot
            // overflow before the 32-bit range test after the loop.
            if (digits[length] < '0' || digits[length] > '9' || length == 10) return 0;
            value = value * 10 + (unsigned)(digits[length] - '0');
        }
        if (length == 0 || value > 0xFFFFFFFFull) return 0;
        if (id == 2) *uid = (unsigned long)value;
    }
    return 1;
}

// Returns 1 with both strings placed back to back in buffer, which must outlive *name and *home.
// Returning 0 means "not sure" rather than "no such user": both pointers are left alone and the
// caller asks getpwuid_r.
int QORpropsUserFromFiles(const char* switchPath, const char* passwdPath, const char* cacheSocketPath,
                          unsigned long uid, char* buffer, size_t size, const char** name,
                          const char** home) {
    // A socket at this path suggests a cache daemon that may answer differently from the file. A
    // null path skips the test.
    if (cacheSocketPath != nullptr && access(cacheSocketPath, F_OK) == 0) return 0;
    if (!switchMakesFilesDecisive(switchPath)) return 0;
    char* text = readSmallFile(passwdPath, 1024 * 1024);
    if (text == nullptr) return 0;
    int answered = 0;
    for (char* line = text; line != nullptr && *line != '\0';) {
        char* end = strchr(line, '\n');
        char* next = end != nullptr ? end + 1 : nullptr;
        if (end != nullptr) *end = '\0';
        const char* first = line;
        while (isBlank(*first)) first++;
        if (*first == '\0' || *first == '#') {
            line = next;
            continue;
        }
        // Leading blanks, carriage returns and long lines are read differently
        // by the C library's parser or its buffer: give up on the whole file.
        if (first != line || strchr(line, '\r') != nullptr || strlen(line) >= 2048) break;
        char* fields[7];
        unsigned long lineUid = 0;
        // A malformed line ahead of the wanted one ends the search without an answer; lines behind
        // the match are not examined.
        if (!splitPasswdLine(line, fields, &lineUid)) break;
        if (lineUid == uid) {
            size_t nameLength = strlen(fields[0]) + 1;
            size_t homeLength = strlen(fields[5]) + 1;
            // Both lengths include their terminators: "root" and "/root" need 5 + 6 = 11 bytes.
            // When they do not fit, the search still ends, unanswered.
            if (nameLength + homeLength <= size) {
                memcpy(buffer, fields[0], nameLength);
                memcpy(buffer + nameLength, fields[5], homeLength);
                *name = buffer;
                *home = buffer + nameLength;
                answered = 1;
            }
            break;
        }
        line = next;
    }
    free(text);
    return answered;
}

static int fillUser(QORPlatformProperties* props) {
    const char* name = "?";
    const char* home = "?";
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // The lookup is skipped only when both values were given, and both fields are then "?". If
    // just one was given, both are still looked up.
    if (!(userNameGiven && userHomeGiven)) {
        uid_t uid = getuid();
        // getpwuid_r runs only when the file reader gave no answer, so the two can share the
        // buffer. An unknown user returns 0 with found null, which leaves "?" in place.
        if (!QORpropsUserFromFiles("/etc/nsswitch.conf", "/etc/passwd", "/var/run/nscd/socket", uid, buffer,
                                   sizeof buffer, &name, &home) &&
            getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
            name = found->pw_name;
            home = found->pw_dir;
        }
    }
    // name and home may point into the local buffer, so they are copied before it goes out of
    // scope. If one copy fails, the caller's failure path frees the other.
    props->userName = strdup(name);
    props->userHome = strdup(home);
    return props->userName != nullptr && props->userHome != nullptr;
}

int QORpropsGetPlatformValues(QORPlatformProperties* props) {
    // userDir doubles as the mark of a filled record and is set only after the steps that can
    // fail. The record must come in with null pointers, because the failure path frees the copied
    // fields whatever they hold.
    if (props->userDir != nullptr) return 1;
    props->printerJob = nullptr;
    props->graphicsEnv = nullptr;
    props->unused = nullptr;
    props->tmpDir = "/tmp/";
    const char* fonts = getenv("JAVA_FONTS");
    // Points into the environment or at a literal, so it is not among the fields freed later.
    props->fontDir = fonts != nullptr ? fonts : "";
    props->cpuIsaList = nullptr;

    const uint32_t probe = 0xFF000000u;
    unsigned char first;
    memcpy(&first, &probe, 1);
    // The byte at the lowest address of 0xFF000000 is 0x00 on a little-endian machine and 0xFF on
    // a big-endian one.
    props->cpuEndian = first == 0 ? "little" : "big";

    struct utsname names;
    if (uname(&names) != 0) {
        // A failing uname is not fatal: the zeroed record yields empty names.
        memset(&names, 0, sizeof names);
    }
    props->osName = strdup(names.sysname);
    props->osVersion = strdup(names.release);
    props->osArch = strdup(archName(names.machine));
    if (props->osName == nullptr || props->osVersion == nullptr || props->osArch == nullptr) goto fail;

    if (!fillLocale(props)) goto fail;
    if (!fillUser(props)) goto fail;

    // The zone is read when a program first asks for it (the time-zone natives
    // call tzset themselves); the property is empty.
    props->timezone = "";
    {
        // The inner block is needed because C++ forbids the earlier jumps to fail from entering
        // the scope of an initialized variable.
        char* cwd = (char*)malloc(QOR_PATH_MAX);
        if (cwd == nullptr) goto fail;
        // A working directory that cannot be read leaves userDir null, and the call still
        // succeeds.
        if (getcwd(cwd, QOR_PATH_MAX) != nullptr) {
            props->userDir = cwd;
        } else {
            free(cwd);
        }
    }
    props->fileSeparator = "/";
    props->pathSeparator = ":";
    props->lineSeparator = "\n";
    props->commPorts = "/dev/ttyS0";
    return 1;

fail:
    QORpropsFreePlatformValues(props);
    return 0;
}

// Frees just the fields holding heap copies; the others point at literals, the locale tables or
// the environment. Clearing userDir also lets the next QORpropsGetPlatformValues fill the record
// again.
void QORpropsFreePlatformValues(QORPlatformProperties* props) {
    freeCopy(&props->osName);
    freeCopy(&props->osVersion);
    freeCopy(&props->osArch);
    freeCopy(&props->region);
    freeCopy(&props->userName);
    freeCopy(&props->userHome);
    freeCopy(&props->userDir);
}

// ---- Memory -------------------------------------------------------------------

static size_t pageSize;
// Length of the mapped code cache, 0 when there is none. It is kept because QORmemUnmapCodeCache
// gets only the address.
static size_t codeCacheSize;

int QORmemInit(void) {
    long size = sysconf(_SC_PAGESIZE);
    pageSize = size > 0 ? (size_t)size : 4096;
    return 1;
}

size_t QORmemPageSize(void) {
    // Zero means not read yet, so callers need not run QORmemInit first.
    if (pageSize == 0) QORmemInit();
    return pageSize;
}

// mmap with the given flags over [address, address + size); null and a size
// out of 0 on failure.
static void* mapRange(void* address, size_t size, size_t* sizeOut, int prot, int flags) {
    *sizeOut = 0;
    // mmap refuses a length of zero, so this is answered as a failure without a call.
    if (size == 0) return nullptr;
    void* got = mmap(address, size, prot, flags | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return nullptr;
    *sizeOut = size;
    return got;
}

void* QORmemReserve(size_t size, size_t* sizeOut) {
    // The range is readable and writable at once. MAP_NORESERVE asks the kernel not to set swap
    // space aside for it, so a large reservation costs little until its pages are touched.
    return mapRange(nullptr, size, sizeOut, PROT_READ | PROT_WRITE, MAP_NORESERVE);
}

void* QORmemCommit(void* address, size_t size, size_t* sizeOut) {
    if (address == nullptr) {
        *sizeOut = 0;
        return nullptr;
    }
    // MAP_FIXED replaces whatever is mapped in the range with fresh zeroed pages. The range must
    // lie within the caller's own reservation, start on a page boundary and hold no data still
    // needed.
    return mapRange(address, size, sizeOut, PROT_READ | PROT_WRITE, MAP_FIXED);
}

void* QORmemDecommit(void* address, size_t size, size_t* sizeOut) {
    if (address == nullptr) {
        *sizeOut = 0;
        return nullptr;
    }
    // Mapping anew over the range drops its pages but keeps the addresses occupied, so no other
    // mapping can take them. The memory stays accessible and reads as zero.
    return mapRange(address, size, sizeOut, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_NORESERVE);
}

void* QORmemRelease(void* address, size_t size, size_t* sizeOut) {
    *sizeOut = 0;
    if (size == 0 || address == nullptr) return nullptr;
    // After this the addresses are free for any later mapping, unlike after QORmemDecommit.
    if (munmap(address, size) != 0) return nullptr;
    *sizeOut = size;
    return address;
}

void* QORmemMapCodeCache(size_t* size) {
    size_t page = QORmemPageSize();
    // Rounds up to whole pages, which needs a page size that is a power of two. With 4096, a size
    // of 5000 gives 9095 and then 8192, while 4096 stays 4096 and 0 stays 0, which then fails in
    // mapRange.
    size_t rounded = (*size + page - 1) & ~(page - 1);
    size_t got = 0;
    void* start = mapRange(nullptr, rounded, &got, PROT_READ | PROT_WRITE | PROT_EXEC, 0);
    *size = got;
    if (start != nullptr) codeCacheSize = got;
    return start;
}

void QORmemUnmapCodeCache(void* address) {
    // The zero test makes a repeated call do nothing. The address must be the one
    // QORmemMapCodeCache returned.
    if (address == nullptr || codeCacheSize == 0) return;
    munmap(address, codeCacheSize);
    codeCacheSize = 0;
}

// ---- Dynamic linking ------------------------------------------------------------

void* QORdynlinkOpen(const char* path) {
    (void)path;
    // No library is opened for any path, so a caller must be ready for null.
    return nullptr;
}

void* QORdynlinkSym(void* handle, const char* name) {
    (void)handle;
    (void)name;
    return nullptr;
}

void QORdynlinkClose(void* handle) {
    (void)handle;
}

int QORdynlinkExists(const char* path) {
    (void)path;
    return 0;
}

// Builds "<directory>/lib<name>.so", or "lib<name>.so" when directory is null. A size of zero or
// less leaves the buffer untouched, without even a terminator.
void QORdynlinkBuildLibName(char* buffer, int size, const char* directory, const char* name) {
    if (size <= 0) return;
    // The fixed parts "/", "lib", ".so" and the terminator take 8 bytes, so 10 leaves two spare
    // and snprintf cannot truncate. "/opt/lib" and "net" ask for 8 + 3 + 10 = 21 bytes, although
    // the result fills 19.
    size_t needed = (directory != nullptr ? strlen(directory) : 0) + strlen(name) + 10;
    if (needed > (size_t)size) {
        // An empty string tells the caller that the name did not fit; a shortened path could name
        // a different file.
        buffer[0] = '\0';
        return;
    }
    if (directory != nullptr) {
        snprintf(buffer, (size_t)size, "%s/%s%s%s%s", directory, "lib", name, "", ".so");
    } else {
        snprintf(buffer, (size_t)size, "%s%s%s%s", "lib", name, "", ".so");
    }
}
