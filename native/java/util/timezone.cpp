// timezone.cpp: the two TimeZone natives and the platform zone detection
// behind them.
#include "native/java/util/timezone.h"

#include "include/jni.h"
#include "native/java/io/io.h"
#include "runtime/console.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Finds the platform's zone id by trying sources in order: TZ, a ZONE line in a clock file, the
// target of the localtime link, and last a byte comparison of localtime with the zoneinfo tree. A
// localtime that is a link is judged by its target alone, so the tree is searched just for a copy.
// The natives at the end turn the malloc'd text into a Java String and free it. The GMT offset id
// takes a separate path, from the C library's timezone variable.
enum : int {
    QOR_TZ_LINE_SIZE = 256,
    QOR_TZ_LINK_SIZE = 4096,
};

static const char QOR_TZ_ZONEINFO[] = "zoneinfo/";

const char* QORtimezoneStripZoneinfoPrefix(const char* path) {
    const char* at = strstr(path, QOR_TZ_ZONEINFO);
    // sizeof counts the terminating NUL, so 10 - 1 skips the nine characters of "zoneinfo/":
    // "/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
    return at != nullptr ? at + sizeof QOR_TZ_ZONEINFO - 1 : nullptr;
}

static char* copyOrNull(const char* s) { return s != nullptr ? strdup(s) : nullptr; }

// The whole file of size bytes (malloc'd), or NULL.
static char* readWhole(const char* path, size_t size) {
    // Asks for at least one byte, because malloc(0) may return NULL and an empty file would then
    // look like a failure.
    char* buffer = (char*)malloc(size > 0 ? size : 1);
    if (buffer == nullptr) return nullptr;
    const int fd = open(path, O_RDONLY);
    if (fd == -1) {
        free(buffer);
        return nullptr;
    }
    size_t done = 0;
    // read may deliver less than asked, so the loop goes on until size bytes are in. End of file
    // or an error leaves done short, and the partial buffer is dropped.
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
    if (done != size) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

// The zone of a ZONE="id" line of the clock file; *stop set when a quoted
// value lacks its closing quote.
static char* zoneOfLine(const char* line, bool* stop) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    if (strncmp(p, "ZONE", 4) != 0) return nullptr;
    p += 4;
    while (*p == ' ' || *p == '\t') p++;
    // Rejects longer names that merely start with ZONE: ZONEINFO="x" fails here, while ZONE =
    // "Asia/Tokyo" passes and gives Asia/Tokyo.
    if (*p++ != '=') return nullptr;
    while (*p == ' ' || *p == '\t') p++;
    if (*p++ != '"') return nullptr;
    const char* end = strchr(p, '"');
    if (end == nullptr) {
        *stop = true;
        return nullptr;
    }
    return strndup(p, (size_t)(end - p));
}

char* QORtimezoneFindMatchingFile(const char* contents, size_t size, const char* directory) {
    DIR* dir = opendir(directory);
    if (dir == nullptr) return nullptr;
    char* result = nullptr;
    for (struct dirent* entry; (entry = readdir(dir)) != nullptr;) {
        // Skips "." and "..", which would lead the recursion back into directories it is already
        // searching, and hidden entries with them.
        if (entry->d_name[0] == '.') continue;
        const size_t length = strlen(directory) + 1 + strlen(entry->d_name) + 1;
        char* path = (char*)malloc(length);
        if (path == nullptr) break;
        snprintf(path, length, "%s/%s", directory, entry->d_name);
        struct stat st;
        // stat follows links, so a linked zone file is compared by its content. A failure here
        // ends the search of this directory.
        if (stat(path, &st) != 0) {
            free(path);
            break;
        }
        bool done = false;
        if (S_ISDIR(st.st_mode)) {
            result = QORtimezoneFindMatchingFile(contents, size, path);
            done = result != nullptr;
        } else if (S_ISREG(st.st_mode) && (size_t)st.st_size == size) {
            char* bytes = readWhole(path, size);
            if (bytes == nullptr) {
                free(path);
                break;
            }
            // The sizes are already known to be equal, so one memcmp covers the whole file. done
            // is kept apart from result because a matching path without "zoneinfo/" gives NULL yet
            // still ends this directory's loop.
            if (memcmp(bytes, contents, size) == 0) {
                result = copyOrNull(QORtimezoneStripZoneinfoPrefix(path));
                done = true;
            }
            free(bytes);
        }
        free(path);
        if (done) break;
    }
    closedir(dir);
    return result;
}

char* QORtimezoneFromSystemAt(const char* clockFile, const char* localtimePath, const char* zoneinfoDir) {
    FILE* clock = fopen(clockFile, "r");
    if (clock != nullptr) {
        char line[QOR_TZ_LINE_SIZE];
        char* id = nullptr;
        bool stop = false;
        while (id == nullptr && !stop && fgets(line, sizeof line, clock) != nullptr) id = zoneOfLine(line, &stop);
        fclose(clock);
        if (id != nullptr) return id;
    }
    struct stat st;
    // lstat, unlike stat, reports the link itself, which the S_ISLNK test below depends on.
    if (lstat(localtimePath, &st) != 0) return nullptr;
    if (S_ISLNK(st.st_mode)) {
        char target[QOR_TZ_LINK_SIZE + 1];
        // readlink writes no terminator, so target has one byte more than the limit passed here,
        // leaving room for the NUL at target[n].
        const ssize_t n = readlink(localtimePath, target, QOR_TZ_LINK_SIZE);
        if (n == -1) {
            QORconsoleStdoutPrintf(nullptr, "can't get a symlink of %s\n", localtimePath);
            return nullptr;
        }
        target[n] = '\0';
        return copyOrNull(QORtimezoneStripZoneinfoPrefix(target));
    }
    char* contents = readWhole(localtimePath, (size_t)st.st_size);
    if (contents == nullptr) return nullptr;
    char* id = QORtimezoneFindMatchingFile(contents, (size_t)st.st_size, zoneinfoDir);
    free(contents);
    return id;
}

char* QORtimezoneFromSystem(void) {
    return QORtimezoneFromSystemAt("/etc/sysconfig/clock", "/etc/localtime", "/usr/share/zoneinfo");
}

char* QORtimezoneGetSystemID(const char* javaHome, const char* country) {
    (void)javaHome;
    (void)country;
    const char* tz = getenv("TZ");
    // An empty TZ counts as set and gives an empty id, with no look at the system files.
    if (tz != nullptr) return strdup(tz[0] == ':' ? tz + 1 : tz);
    return QORtimezoneFromSystem();
}

char* QORtimezoneGMTOffsetIDFor(long secondsWest) {
    if (secondsWest == 0) return strdup("GMT");
    const long a = secondsWest < 0 ? -secondsWest : secondsWest;
    char text[32];
    // The sign is turned round because timezone counts seconds west as positive: -19800 gives
    // "GMT+05:30" and 12600 gives "GMT-03:30". Seconds short of a whole minute are dropped.
    snprintf(text, sizeof text, "GMT%c%02ld:%02ld", secondsWest < 0 ? '+' : '-', a / 3600, (a % 3600) / 60);
    return strdup(text);
}

char* QORtimezoneGMTOffsetID(void) {
    // tzset sets timezone from the current TZ, so it has to run before the variable is read.
    tzset();
    return QORtimezoneGMTOffsetIDFor(timezone);
}

// A String of the malloc'd platform string s, which is freed; null for NULL.
static jstring stringAndFree(JNIEnv* env, char* s) {
    if (s == nullptr) return nullptr;
    jstring result = QORioPlatformString(env, s);
    free(s);
    return result;
}

extern "C" {

JNIEXPORT jstring JNICALL Java_java_util_TimeZone_getSystemTimeZoneID(JNIEnv* env, jclass, jstring javaHome,
                                                                      jstring country) {
    if (javaHome == nullptr) return nullptr;
    char* home = QORioPlatformChars(env, javaHome);
    if (home == nullptr) return nullptr;
    char* place = country != nullptr ? QORioPlatformChars(env, country) : nullptr;
    if (country != nullptr && place == nullptr) {
        free(home);
        return nullptr; // the conversion's exception stays pending
    }
    char* id = QORtimezoneGetSystemID(home, place);
    free(home);
    free(place);
    return stringAndFree(env, id);
}

JNIEXPORT jstring JNICALL Java_java_util_TimeZone_getSystemGMTOffsetID(JNIEnv* env, jclass) {
    return stringAndFree(env, QORtimezoneGMTOffsetID());
}

} // extern "C"
