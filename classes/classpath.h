// classpath.h: prefix QORclassPath (and QORclassGetSystemLoader /
// QORclassSetSystemLoader). The VM's two class paths, the boot class path
// searched for the null loader and the application class path searched for
// the system class loader, and the search for class files in their
// directories and archives.
//
// A path is parsed once from its ':'-separated text into entries (directory,
// open archive, or an invalid element that is skipped) and may be appended
// to. For the application path the Java objects the system loader needs
// (File, URL, JarFile, CodeSource, ProtectionDomain) are made on an entry's
// first hit and kept in global root cells.
#pragma once

#include "base/base.h"
#include "include/jni.h"

#include <cstdint>

struct QORClassBlock;
struct QORExecutionEnv;
struct QORObjectCell;
struct QORZipFile;

// ---- Records ------------------------------------------------------------------

enum QORClassPathEntryKind : int32_t {
    QOR_CLASSPATH_DIRECTORY = 0,
    QOR_CLASSPATH_ARCHIVE = 1,
    QOR_CLASSPATH_INVALID = 2,
};

struct QORClassPathEntry {
    int32_t kind;                         // a QORClassPathEntryKind
    QORZipFile* archive;                  // kind 1
    char* location;                       // directory as written, or the archive's canonical path (owned)
    QORObjectCell* codeSourceCell;        // application path only (else null)
    QORObjectCell* protectionDomainCell;
    QORObjectCell* urlCell;
    QORObjectCell* jarFileCell;           // archives only
    int32_t isSigned;                     // the archive carries signature files
    int32_t objectsMade;                  // the Java objects exist
};

struct QORClassPath {
    QORClassPathEntry* entries;
    uint16_t count;
    char* path;                           // the whole path text (owned)
    int32_t done;                         // 1 once initialised (even when empty)
};

// What a search found. The bytes are malloc'd and owned by the caller.
struct QORClassFileSearch {
    uint8_t* bytes;
    int32_t length;
    const char* location;                 // the entry's location
    const char* filePath;                 // file path or entry name found (the search buffer)
    int32_t inArchive;                    // 1 when found in an archive
    QORClassPathEntry* entry;
    int32_t found;
};

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_CLASSPATH_BUFFER_SIZE = 4096,     // the search buffer
};

// ---- The two paths ----------------------------------------------------------------

// The boot and application class-path records (process-wide, zeroed at
// start; they live until QORclassPathFreeBoot / QORclassPathFreeApp).
QORClassPath* QORclassPathGetBoot(void);
QORClassPath* QORclassPathGetApp(void);

// ---- Building ---------------------------------------------------------------------

// Parses text (null: the path's own text the first time) into entries and
// appends them; returns at once for a path that already has entries when
// text is null or empty. With cells, allocates the entries' four global
// root cells and tells the system loader's class about archives that name
// further class-path entries. Returns 1, or 0 (out of memory, a cell, a
// canonical path or a Java step failed). GC-safe.
[[nodiscard]] int QORclassPathAppend(JNIEnv* env, QORClassPath* classPath, const char* text, int isApplication, int withCells);

// Builds the boot path from the -Xbootclasspath text of the global state
// (only marks it done when there is none). Returns 1 or 0. GC-safe.
[[nodiscard]] int QORclassPathInitBoot(JNIEnv* env);

// Builds the application path, with cells, from the class-path text of the
// global state. A second call adds nothing. Returns 1 or 0. GC-safe.
[[nodiscard]] int QORclassPathInitApp(JNIEnv* env);

// Close every archive, free the locations, cells and entry array, and reset
// the path. VM teardown. GC-safe.
void QORclassPathFreeBoot(JNIEnv* env);
void QORclassPathFreeApp(JNIEnv* env);

// ---- Searching ----------------------------------------------------------------------

// Searches classPath in order for "name.class" (name in '/' form) using
// buffer (QOR_CLASSPATH_BUFFER_SIZE bytes) for the path or entry name; fills
// result (found flag 0 when not found, no exception). I/O errors of a
// directory file raise IOException; memory shortage OutOfMemoryError. The
// caller is GC-safe; ee may be null only where no exception can arise.
void QORclassPathFindClassFile(QORExecutionEnv* ee, const char* name, char* buffer, QORClassPath* classPath,
                               QORClassFileSearch* result);

// Reads the class file at filePath into result (found flag 0 when it cannot
// be opened). Size failure: InternalError; short read or a size beyond 32
// bits: IOException with the path; no memory: OutOfMemoryError. GC-safe.
void QORclassPathReadClassFile(QORExecutionEnv* ee, const char* filePath, const char* location,
                               QORClassFileSearch* result);

// Loads the class of a '/'-form name from the boot class path for the boot
// loader: the class block, or NULL when no entry has its class file (no
// exception) or creating it failed (its error pending). Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLoadBootstrapClass(QORExecutionEnv* ee, const char* name);

// ---- Java objects of the application path ----------------------------------------------

// Makes the entry's File, URL and (archives) JarFile objects into its cells.
// Returns 1, or 0 with an exception pending or a step's result null. GC-safe.
[[nodiscard]] int QORclassPathMakeEntryObjects(JNIEnv* env, QORClassPathEntry* entry);

// Makes the Java objects of the result's entry once, under the system
// loader's monitor, with its CodeSource and ProtectionDomain. 1 or 0. GC-safe.
[[nodiscard]] int QORclassPathMakeContainer(JNIEnv* env, QORClassFileSearch* result);

// Back end of the system loader's findContainer: searches the application
// path for the class name (a String in '.' form) and returns a new
// ost.misc.Launcher$ClassContainer, or null with ClassNotFoundException
// (or the failing step's exception) pending. GC-safe.
jobject QORclassPathFindContainer(JNIEnv* env, jobject loader, jstring name);

// ---- System class loader ---------------------------------------------------------------

// The system loader's cell, made on first use and filled by asking
// ClassLoader.getSystemClassLoader(); null with an exception pending. GC-safe.
[[nodiscard]] QORObjectCell* QORclassGetSystemLoader(QORExecutionEnv* ee);

// Records loader as the system loader unless one is already set. GC-safe.
void QORclassSetSystemLoader(QORExecutionEnv* ee, jobject loader);
