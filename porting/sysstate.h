// sysstate.h: prefixes QORprops, QORmem, QORdynlink, and the start-up names
// QORinitStaticState, QORgetPathValues, QORtargetInitGlobalState. The
// process-wide part of the porting layer.
//
// QORinitStaticState runs once per process before the first VM: thread-local
// key, primordial stack bounds, signal handlers, blocked-I/O lock and the
// install paths (java home is the parent of the running executable's "bin"
// directory). The platform properties record carries the operating system,
// locale, user and directory texts from which the system properties are
// built. Memory is reserved, committed and decommitted in pages, read-write
// only; only the JIT's code cache is executable. No native library can be
// loaded: the dynamic-linking hooks always fail.
#pragma once

#include "base/base.h"

#include <cstddef>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

// The install and boot paths of VM creation. QORinitStaticState fills the
// first three; option processing the last two. All heap texts (malloc),
// freed by their owner.
struct QORPathInfo {
    char* javaHome;             // parent of the executable's "bin" directory
    char* libDir;               // javaHome + "/lib"
    char* bootLibDir;           // a copy of libDir
    char* bootClassPathPrefix;  // from -Xbootclasspath/p, or null
    char* bootClassPathSuffix;  // from -Xbootclasspath/a, or null
};

// The VM's static path values (QORgetPathValues). The five texts lie in one
// allocation, made by QORinitPathValues and freed by QORdestroyPathValues
// (runtime/utils.h).
struct QORPathValues {
    char* libraryPath;
    char* dllPath;        // the same text as libraryPath
    char* home;
    char* extDirs;        // always the empty text
    char* bootClassPath;  // or null
};

// Platform values for the system properties (the property each feeds in
// brackets). Allocated and zero-filled by the caller; userDir set marks a
// filled record. Texts marked "copy" are malloc'd and freed by
// QORpropsFreePlatformValues; the others are static.
struct QORPlatformProperties {
    const char* osName;           // [os.name] copy
    const char* osVersion;        // [os.version] copy
    const char* osArch;           // [os.arch] copy
    const char* tmpDir;           // [java.io.tmpdir]
    const char* fontDir;          // [java.awt.fonts]
    const char* userDir;          // [user.dir] copy, or null when getcwd fails
    const char* fileSeparator;    // [file.separator]
    const char* pathSeparator;    // [path.separator]
    const char* lineSeparator;    // [line.separator]
    const char* userName;         // [user.name] copy
    const char* userHome;         // [user.home] copy
    const char* language;         // [user.language]
    const char* encoding;         // [file.encoding]
    const char* region;           // [user.region] copy, or null
    const char* timezone;         // [user.timezone]
    const char* printerJob;       // [java.awt.printerjob] null
    const char* graphicsEnv;      // [java.awt.graphicsenv] null
    const char* unused;           // null
    const char* unicodeEncoding;  // [ost.io.unicode.encoding]
    const char* cpuIsaList;       // [ost.cpu.isalist] null
    const char* cpuEndian;        // [ost.cpu.endian]
    const char* commPorts;        // [microedition.commports]
};

// One {key, value} pair of a locale table; a table ends with a null key.
struct QORLocaleEntry {
    const char* key;
    const char* value;
};

struct QORLocaleTables {
    const QORLocaleEntry* aliases;    // locale name -> full locale name
    const QORLocaleEntry* languages;  // language -> language property
    const QORLocaleEntry* variants;   // variant -> region suffix
    const QORLocaleEntry* countries;  // country -> region
};

// ---- Tables -------------------------------------------------------------------

extern const QORLocaleTables QORlocaleTables;

// ---- Static state and install paths ---------------------------------------------

// Once per process: thread-local key, primordial stack, signal handlers,
// blocked-I/O lock, socket start-up, install paths into info's first three
// fields (from /proc/self/exe). Returns 1, or 0 after printing the reason for
// a wrong install layout.
[[nodiscard]] int QORinitStaticState(QORPathInfo* info);
// The static path values record (filled by the runtime's path-value setup).
QORPathValues* QORgetPathValues(void);
// Fills info's java home, lib and boot library directories from the path of
// the executable. Returns 1; 0 after printing "Invalid path <path>" and
// "Executable must be in a directory named "bin"." when the executable does
// not lie in a "bin" directory, or 0 silently when memory is short.
[[nodiscard]] int QORinstallPathsFill(QORPathInfo* info, const char* executablePath);

// Empty target hooks of the global-state set-up and teardown; init returns 1.
[[nodiscard]] int QORtargetInitGlobalState(void);
void QORtargetDestroyGlobalState(void);

// ---- Platform properties ----------------------------------------------------------

// Records whether the command line gave -Duser.name= and -Duser.home=; when
// both were given the password file is not consulted.
void QORpropsSetUserGiven(int nameGiven, int homeGiven);
// Fills props (returns 1 at once when userDir is already set). Returns 1, or
// 0 after freeing what it allocated when memory is short.
[[nodiscard]] int QORpropsGetPlatformValues(QORPlatformProperties* props);
// Frees the copies in props (safe on a partly filled record) and clears them.
void QORpropsFreePlatformValues(QORPlatformProperties* props);
// The password entry of uid read straight from passwdPath, where the C
// library's own lookup would give the same answer: switchPath names "files"
// as the first service for passwd with no action after it, no name-cache
// daemon listens at cacheSocketPath, and passwdPath holds uid on a line
// this reader takes for sure. Returns 1 with *name and *home pointing into
// buffer (size bytes), or 0 when only the full lookup can answer (also for a
// uid not in the file, which a later service may know).
[[nodiscard]] int QORpropsUserFromFiles(const char* switchPath, const char* passwdPath,
                                        const char* cacheSocketPath, unsigned long uid, char* buffer,
                                        size_t size, const char** name, const char** home);
// Looks key up in table: 1 with *value set, or 0.
int QORpropsMapAlias(const QORLocaleEntry* table, const char* key, const char** value);
// Sets language, region, encoding and unicodeEncoding of props from a
// locale name as setlocale reports it (null, "C" and "POSIX" mean en_US).
// Returns 1, or 0 when memory is short.
[[nodiscard]] int QORpropsParseLocale(const char* locale, QORPlatformProperties* props);

// ---- Memory -------------------------------------------------------------------
// Every call returns null (and *sizeOut 0) for a size of 0 or when the OS
// refuses; on success *sizeOut = size. They print nothing.

// Caches the page size. Returns 1.
int QORmemInit(void);
size_t QORmemPageSize(void);
// Reserves size bytes of address space anywhere (read-write, no swap
// reservation).
void* QORmemReserve(size_t size, size_t* sizeOut);
// Makes [address, address + size) of a reservation usable (zero-filled).
void* QORmemCommit(void* address, size_t size, size_t* sizeOut);
// Discards the contents of [address, address + size) and returns its pages to
// the OS; the range stays reserved.
void* QORmemDecommit(void* address, size_t size, size_t* sizeOut);
// Unmaps [address, address + size).
void* QORmemRelease(void* address, size_t size, size_t* sizeOut);
// Maps *size bytes read-write-execute for the JIT's code cache; null (and
// *size 0) on failure.
[[nodiscard]] void* QORmemMapCodeCache(size_t* size);
// Unmaps the code cache mapped by QORmemMapCodeCache.
void QORmemUnmapCodeCache(void* address);

// ---- Dynamic linking ------------------------------------------------------------
// Every native method is linked into the executable: these always fail.

void* QORdynlinkOpen(const char* path);
void* QORdynlinkSym(void* handle, const char* name);
void QORdynlinkClose(void* handle);
int QORdynlinkExists(const char* path);
// Forms "<directory>/lib<name>.so" (or "lib<name>.so" without a directory)
// into buffer; the empty text when directory + name + 10 exceed size.
void QORdynlinkBuildLibName(char* buffer, int size, const char* directory, const char* name);
