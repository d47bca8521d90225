// timezone.h: prefix QORtimezone. The platform's default time zone: the
// zone id of the system (TZ, /etc/sysconfig/clock, /etc/localtime and the
// zoneinfo tree) and the GMT offset id. Every result is a malloc'd string
// the caller frees, or NULL; nothing here raises a Java exception.
#pragma once

#include <stddef.h>

// ---- Functions ---------------------------------------------------------------------

// TZ (one leading ':' dropped) when set, else QORtimezoneFromSystem. The
// arguments are accepted for the natives' sake and not used by the search.
char* QORtimezoneGetSystemID(const char* javaHome, const char* country);
// The zone named by clockFile, else by localtimePath (a link into a zoneinfo
// tree, or a copy of one of zoneinfoDir's files). The natives pass
// /etc/sysconfig/clock, /etc/localtime and /usr/share/zoneinfo.
char* QORtimezoneFromSystemAt(const char* clockFile, const char* localtimePath, const char* zoneinfoDir);
char* QORtimezoneFromSystem(void);
// Depth-first search of directory for a regular file whose bytes equal
// contents: the part of its path after "zoneinfo/", or NULL.
[[nodiscard]] char* QORtimezoneFindMatchingFile(const char* contents, size_t size, const char* directory);
// The part of path after its first "zoneinfo/", or NULL (no copy).
[[nodiscard]] const char* QORtimezoneStripZoneinfoPrefix(const char* path);
// "GMT" for an offset of 0, else "GMT+hh:mm" east or "GMT-hh:mm" west of UTC;
// secondsWest as the C library's timezone variable holds it.
char* QORtimezoneGMTOffsetIDFor(long secondsWest);
char* QORtimezoneGMTOffsetID(void);
