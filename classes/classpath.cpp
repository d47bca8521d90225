// classpath.cpp: the boot and application class paths and the class-file
// search (see classpath.h).
#include "classes/classpath.h"

#include "classes/zip.h"
#include "classes/create.h"
#include "runtime/roots.h"
#include "porting/io.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/object.h"
#include "runtime/utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The two class-path records. They are process-wide like the global state;
// they live here until the global-state record carries them.
static QORClassPath bootClassPath;
static QORClassPath appClassPath;

QORClassPath* QORclassPathGetBoot(void) { return &bootClassPath; }
QORClassPath* QORclassPathGetApp(void) { return &appClassPath; }

// A null env gives a null ee, which exceptionPending() below reads as "nothing pending". The two
// helpers can therefore be chained without a check in between.
static QORExecutionEnv* envToEE(JNIEnv* env) { return env != nullptr ? QORthreadEEFromEnv(env) : nullptr; }

// With a null ee this answers false, so a search without an execution environment goes on to the
// next entry even where one with an environment would have stopped on an exception.
static bool exceptionPending(const QORExecutionEnv* ee) { return ee != nullptr && QORexceptionIsPending(ee); }

// ---- Building ---------------------------------------------------------------------

static int countElements(const char* text) {
    // An empty text still counts as one element, because there is one more element than there are
    // colons: "" gives 1, "a:b" gives 2, and "a::b" and "a:b:" both give 3. parseElements() splits
    // by the same rule, so this number is the room that the entry array needs.
    int n = 1;
    for (const char* p = text; *p != '\0'; p++)
        if (*p == ':')
            n++;
    return n;
}

// Tells ost.misc.Launcher$AppClassLoader that an archive names further
// class-path entries: initialises the class and calls its setExtInfo().
// Returns 1, or 0 with an exception pending.
static int callSetExtInfo(JNIEnv* env) {
    jclass cls = (*env)->FindClass(env, "ost/misc/Launcher$AppClassLoader");
    if (cls == nullptr)
        return 0;
    // Getting the static method initialises the class.
    jmethodID mid = (*env)->GetStaticMethodID(env, cls, "setExtInfo", "()V");
    // A missing method leaves mid null with NoSuchMethodError pending, so no separate error path
    // is needed: the ExceptionCheck below covers both a failed lookup and an exception thrown by
    // setExtInfo() itself.
    if (mid != nullptr)
        (*env)->CallStaticVoidMethod(env, cls, mid);
    (*env)->DeleteLocalRef(env, cls);
    return (*env)->ExceptionCheck(env) ? 0 : 1;
}

// Parses the ':'-separated text into classPath->entries from classPath->count
// on; the array has room for every element. Returns 1 or 0.
static int parseElements(JNIEnv* env, QORClassPath* classPath, const char* text, int withCells) {
    QORExecutionEnv* ee = envToEE(env);
    // The loop cuts the text into strings by writing a terminator over each colon. It works on a
    // private copy because text may be classPath->path itself, which has to keep its colons for
    // later appends.
    char* copy = strdup(text);
    if (copy == nullptr)
        return 0;
    char canonical[QOR_PATH_MAX];
    // Limits setExtInfo() to one call per parse, however many archives name further entries. A
    // later append starts with a fresh flag and may call it again.
    int askedExtInfo = 0;
    int ok = 1;
    char* element = copy;
    for (;;) {
        char* colon = strchr(element, ':');
        if (colon != nullptr)
            *colon = '\0';
        QORClassPathEntry* entry = &classPath->entries[classPath->count];
        // After an append the array comes from malloc and its new slots hold garbage. Clearing the
        // slot before it is counted lets freeClassPath() treat every field not yet set as null.
        memset(entry, 0, sizeof *entry);
        entry->kind = QOR_CLASSPATH_INVALID;
        classPath->count++;  // counted at once, so that a failure frees it
        if (withCells) {
            // Each allocation is tried only if the one before it succeeded, so the test of the
            // last cell covers all four. After a failure partway the remaining cells are null, and
            // the ones already obtained stay in the entry for freeClassPath().
            entry->codeSourceCell = QORglobalRootAlloc(ee);
            entry->protectionDomainCell = entry->codeSourceCell ? QORglobalRootAlloc(ee) : nullptr;
            entry->urlCell = entry->protectionDomainCell ? QORglobalRootAlloc(ee) : nullptr;
            entry->jarFileCell = entry->urlCell ? QORglobalRootAlloc(ee) : nullptr;
            if (entry->jarFileCell == nullptr) {
                ok = 0;
                break;
            }
        }
        // An empty element means the current directory. "a.jar::lib" is parsed as "a.jar", "." and
        // "lib", and a trailing colon likewise adds a final ".".
        const char* name = element[0] == '\0' ? "." : element;
        // Type 1 is handled as a directory and type 0 as a file that may be an archive. A break
        // inside the cases leaves only the switch, so failures set ok to 0 and the test after the
        // switch ends the loop. Where ok stays 1, the element remains INVALID and parsing goes on.
        switch (QORioFileType(name)) {
        case 1:
            entry->location = strdup(name);
            if (entry->location == nullptr) {
                ok = 0;
                break;
            }
            entry->kind = QOR_CLASSPATH_DIRECTORY;
            break;
        case 0: {
            // Only archives are stored under their canonical path; directories keep the spelling
            // they were given. A name that cannot be made canonical fails the whole parse, whereas
            // a file that does not open as an archive is merely skipped.
            if (QORpathCanonicalize(name, canonical, sizeof canonical) != 0) {
                ok = 0;
                break;
            }
            QORZipFile* zip = QORzipOpen(canonical, nullptr);
            if (zip == nullptr)
                break;  // not an archive: skipped
            entry->location = strdup(canonical);
            if (entry->location == nullptr) {
                // The entry does not own the archive yet: kind and archive are set further down,
                // and freeClassPath() closes archives only for entries of the ARCHIVE kind.
                // Without this close the open archive would be lost.
                QORzipClose(zip);
                ok = 0;
                break;
            }
            entry->kind = QOR_CLASSPATH_ARCHIVE;
            entry->archive = zip;
            // Signatures and further class-path entries are looked at only for a path with cells.
            // On a path without them isSigned stays 0 even for a signed archive.
            if (withCells) {
                if (QORzipHasSignatureFiles(zip))
                    entry->isSigned = 1;
                if (!askedExtInfo && QORzipHasClassPathAttribute(zip) != 0) {
                    askedExtInfo = 1;
                    if (!callSetExtInfo(env) || exceptionPending(ee))
                        ok = 0;
                }
            }
            break;
        }
        default:
            break;  // missing, or neither file nor directory: skipped
        }
        if (!ok || colon == nullptr)
            break;
        element = colon + 1;
    }
    free(copy);
    return ok;
}

int QORclassPathAppend(JNIEnv* env, QORClassPath* classPath, const char* text, int isApplication, int withCells) {
    classPath->done = 1;
    // With neither stored nor new text there is nothing to parse, and isApplication itself becomes
    // the result: an absent application path counts as success, an absent boot path as 0.
    if (classPath->path == nullptr && text == nullptr)
        return isApplication;
    if (classPath->count > 0) {
        if (text == nullptr || text[0] == '\0')
            return isApplication;
        // The sum is checked as an int before anything changes, since a count of 65536 would wrap
        // to 0 in the 16-bit field. 65535 elements are still accepted.
        const int total = classPath->count + countElements(text);
        if (total > 0xFFFF)
            return 0;  // the count is 16 bits wide
        // Both blocks are obtained before the record is touched, so running out of memory leaves
        // the old entries and the old text as they were. The array moves here, so pointers to
        // entries taken before an append, such as the one in a QORClassFileSearch, do not survive
        // it.
        QORClassPathEntry* grown = (QORClassPathEntry*)malloc(sizeof(QORClassPathEntry) * (size_t)total);
        const size_t oldLength = strlen(classPath->path);
        // Room for the old text, one colon, the new text and the terminator. Appending "c" to
        // "a:b" needs 3 + 1 + 1 + 1 = 6 bytes and gives "a:b:c".
        char* joined = (char*)malloc(oldLength + 1 + strlen(text) + 1);
        if (grown == nullptr || joined == nullptr) {
            free(grown);
            free(joined);
            return 0;
        }
        // Copying the structs hands the locations, archives and cells over to the new array, so
        // only the old array itself is freed. The count still covers just the old entries, and
        // parseElements() continues from there.
        memcpy(grown, classPath->entries, sizeof(QORClassPathEntry) * classPath->count);
        free(classPath->entries);
        classPath->entries = grown;
        memcpy(joined, classPath->path, oldLength);
        joined[oldLength] = ':';
        strcpy(joined + oldLength + 1, text);
        free(classPath->path);
        classPath->path = joined;
        return parseElements(env, classPath, text, withCells);
    }
    if (classPath->path == nullptr) {
        classPath->path = strdup(text);
        if (classPath->path == nullptr)
            return 0;
    }
    // For a first build the text comes from classPath->path, which QORclassPathInitBoot() and
    // QORclassPathInitApp() fill before they call with a null text.
    const int total = countElements(classPath->path);
    classPath->entries = total <= 0xFFFF
                             ? (QORClassPathEntry*)calloc((size_t)total, sizeof(QORClassPathEntry))
                             : nullptr;
    if (classPath->entries == nullptr) {
        // Dropping the text puts path and count back to their empty state, so a later init call
        // can copy the text and try again.
        free(classPath->path);
        classPath->path = nullptr;
        return 0;
    }
    classPath->count = 0;
    return parseElements(env, classPath, classPath->path, withCells);
}

int QORclassPathInitBoot(JNIEnv* env) {
    if (QORglobals.bootClassPathText == nullptr) {
        // This case is answered here and not by QORclassPathAppend(), which would return 0 for a
        // boot path without text. Having no boot class-path text counts as success.
        bootClassPath.done = 1;
        return 1;
    }
    if (bootClassPath.path == nullptr && bootClassPath.count == 0) {
        bootClassPath.path = strdup(QORglobals.bootClassPathText);
        if (bootClassPath.path == nullptr)
            return 0;
    }
    return QORclassPathAppend(env, &bootClassPath, nullptr, 0, 0);
}

int QORclassPathInitApp(JNIEnv* env) {
    // The text is copied only into an untouched record. On a repeated call the entries already
    // exist, and QORclassPathAppend() returns at once with 1 because the text it gets is null.
    if (appClassPath.path == nullptr && appClassPath.count == 0 && QORglobals.classPathText != nullptr) {
        appClassPath.path = strdup(QORglobals.classPathText);
        if (appClassPath.path == nullptr)
            return 0;
    }
    return QORclassPathAppend(env, &appClassPath, nullptr, 1, 1);
}

// Also copes with a path whose parsing stopped halfway: the entry that failed is already counted,
// and whatever it did not get is null.
static void freeClassPath(JNIEnv* env, QORClassPath* classPath) {
    QORExecutionEnv* ee = envToEE(env);
    for (uint32_t i = 0; i < classPath->count; i++) {
        QORClassPathEntry* entry = &classPath->entries[i];
        if (entry->kind == QOR_CLASSPATH_ARCHIVE && entry->archive != nullptr)
            QORzipClose(entry->archive);
        free(entry->location);
        QORObjectCell* cells[4] = {entry->codeSourceCell, entry->protectionDomainCell, entry->urlCell,
                                   entry->jarFileCell};
        for (QORObjectCell* cell : cells)
            if (cell != nullptr)
                QORglobalRootFree(ee, cell);
    }
    free(classPath->entries);
    free(classPath->path);
    // Clears the pointers, the count and the done flag together, so a second free finds no
    // entries, and the path could be built anew.
    memset(classPath, 0, sizeof *classPath);
}

void QORclassPathFreeBoot(JNIEnv* env) { freeClassPath(env, &bootClassPath); }
void QORclassPathFreeApp(JNIEnv* env) { freeClassPath(env, &appClassPath); }

// ---- Searching ----------------------------------------------------------------------

void QORclassPathReadClassFile(QORExecutionEnv* ee, const char* filePath, const char* location,
                               QORClassFileSearch* result) {
    // Any failure to open counts as "not in this directory" and raises nothing, so the search can
    // move on to the next entry. Failures after this point do raise an exception.
    int fd = QORioOpen(filePath, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        result->found = 0;
        return;
    }
    result->location = location;
    result->inArchive = 0;
    // Only the pointer is kept. In a search it leads back to the caller's buffer, so that buffer
    // must outlive the use of the result.
    result->filePath = filePath;
    int64_t size = 0;
    if (QORioFileSize(fd, &size) != 0) {
        QORioCloseRaw(fd);
        QORthrowInternalError(ee, "could not get class file size");
        return;
    }
    // The length is stored in an int32_t, so 0x7FFFFFFF bytes is the largest size that can be
    // represented.
    if (size < 0 || size > 0x7FFFFFFF) {
        QORioCloseRaw(fd);
        QORthrowIOException(ee, "%s", filePath);
        return;
    }
    // malloc(0) may return null, which would be mistaken for a lack of memory, so an empty file
    // gets one byte.
    uint8_t* bytes = (uint8_t*)malloc(size > 0 ? (size_t)size : 1);
    if (bytes == nullptr) {
        QORioCloseRaw(fd);
        QORthrowOutOfMemoryError(ee, "loading class file");
        return;
    }
    // A read may deliver less than was asked for: with a size of 100, a first read of 60 leaves
    // done at 60 and the next one asks for 40. An interrupted read is repeated. End of file or
    // another error ends the loop early, and the check after it reports the short read.
    int64_t done = 0;
    while (done < size) {
        ssize_t n = QORioReadRaw(fd, bytes + done, (size_t)(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    QORioCloseRaw(fd);
    if (done < size) {
        free(bytes);
        QORthrowIOException(ee, "%s", filePath);
        return;
    }
    result->bytes = bytes;
    result->length = (int32_t)size;
    result->found = 1;
}

void QORclassPathFindClassFile(QORExecutionEnv* ee, const char* name, char* buffer, QORClassPath* classPath,
                               QORClassFileSearch* result) {
    // The file names are put together by hand: the C library's formatter is
    // much code to run once for a concatenation.
    static const char kClassSuffix[] = ".class";
    const size_t nameLength = strlen(name);
    result->found = 0;
    for (uint32_t i = 0; i < classPath->count; i++) {
        QORClassPathEntry* entry = &classPath->entries[i];
        if (entry->kind == QOR_CLASSPATH_DIRECTORY) {
            // The 7 stands for the '/' and the six characters of ".class", and >= keeps one byte
            // for the terminator. A location of 100 characters allows a name of 3988, since 100 +
            // 3988 + 7 = 4095; one character more and the entry is passed over without an
            // exception.
            if (strlen(entry->location) + nameLength + 7 >= QOR_CLASSPATH_BUFFER_SIZE)
                continue;
            size_t at = strlen(entry->location);
            memcpy(buffer, entry->location, at);
            buffer[at++] = '/';
            memcpy(buffer + at, name, nameLength);
            // sizeof counts the terminator as well, so this copy of 7 bytes also ends the string.
            memcpy(buffer + at + nameLength, kClassSuffix, sizeof kClassSuffix);
            const char* path = QORioNativePath(buffer);
            result->entry = entry;
            QORclassPathReadClassFile(ee, path, entry->location, result);
        } else if (entry->kind == QOR_CLASSPATH_ARCHIVE) {
            if (nameLength + 6 >= QOR_CLASSPATH_BUFFER_SIZE)
                continue;
            // An archive is searched by entry name alone, without location or leading '/': the
            // class java/util/Map is looked up as "java/util/Map.class".
            memcpy(buffer, name, nameLength);
            memcpy(buffer + nameLength, kClassSuffix, sizeof kClassSuffix);
            result->entry = entry;
            uint32_t size = 0;
            int32_t foundLength = 0;
            QORZipEntry* ze = QORzipFindEntry(entry->archive, buffer, &size, &foundLength);
            if (ze != nullptr) {
                result->length = (int32_t)size;
                result->filePath = buffer;
                result->inArchive = 1;
                result->location = entry->archive->path;
                // A class file never exceeds the heap it will be loaded into.
                if (size > 0x7FFFFFFF || !QORzipEntryFitsHeap(size)) {
                    QORzipFreeEntry(entry->archive, ze);
                    QORthrowOutOfMemoryError(ee, "loading class file");
                    return;
                }
                uint8_t* bytes = (uint8_t*)malloc(size > 0 ? size : 1);
                if (bytes == nullptr) {
                    QORzipFreeEntry(entry->archive, ze);
                    QORthrowOutOfMemoryError(ee, "loading class file");
                    return;
                }
                if (QORzipReadEntry(entry->archive, ze, bytes, buffer)) {
                    result->found = 1;
                    result->bytes = bytes;
                    return;
                }
                // An entry that is found but cannot be read counts as a miss. The bytes are
                // dropped and found is cleared, so later entries of the path still get their turn
                // unless an exception is pending.
                QORzipFreeEntry(entry->archive, ze);
                free(bytes);
            }
            result->found = 0;
        } else {
            continue;
        }
        // The first hit wins, which gives the path its order. A pending exception ends the search
        // too, so a file that is present but failed to load is not replaced by one of the same
        // name further along.
        if (result->found || exceptionPending(ee))
            return;
    }
}

// ---- Java objects of the application path ----------------------------------------------

// Stores the referent of ref into a global root cell (no card mark: a root).
static void storeCell(QORExecutionEnv* ee, QORObjectCell* cell, jobject ref) {
    // References in cells are read and written only between entering and leaving the unsafe state,
    // here and in cellIsEmpty(). The value returned on entry has to be handed to the matching
    // leave call.
    bool entered = QORcsEnterUnsafe(ee);
    cell->ref = QORcellRef(ref);
    QORcsLeaveUnsafe(ee, entered);
}

// Lets callers pass a plain null to Java in place of a reference to an empty cell. The JarFile
// cell of a directory entry is such a case, as it is never filled.
static bool cellIsEmpty(QORExecutionEnv* ee, QORObjectCell* cell) {
    bool entered = QORcsEnterUnsafe(ee);
    bool empty = cell->ref == 0;
    QORcsLeaveUnsafe(ee, entered);
    return empty;
}

int QORclassPathMakeEntryObjects(JNIEnv* env, QORClassPathEntry* entry) {
    QORExecutionEnv* ee = envToEE(env);
    const JNINativeInterface_* jni = *env;
    int ok = 0;
    // Everything released at the end is declared and set to null before the first goto, so the
    // cleanup can run from any exit and skips what was never made.
    jstring s = nullptr;
    jclass fileClass = nullptr, launcherClass = nullptr, jarClass = nullptr;
    jobject file = nullptr, url = nullptr, jar = nullptr;
    jmethodID mid;
    s = jni->NewStringUTF(env, entry->location);
    if (s == nullptr || exceptionPending(ee))
        goto out;
    fileClass = jni->FindClass(env, "java/io/File");
    if (fileClass == nullptr || (mid = jni->GetMethodID(env, fileClass, "<init>", "(Ljava/lang/String;)V")) == nullptr)
        goto out;
    file = jni->NewObject(env, fileClass, mid, s);
    if (file == nullptr || exceptionPending(ee))
        goto out;
    launcherClass = jni->FindClass(env, "ost/misc/Launcher");
    if (launcherClass == nullptr ||
        (mid = jni->GetStaticMethodID(env, launcherClass, "getFileURL", "(Ljava/io/File;)Ljava/net/URL;")) == nullptr)
        goto out;
    url = jni->CallStaticObjectMethod(env, launcherClass, mid, file);
    if (url == nullptr || exceptionPending(ee))
        goto out;
    // The URL goes into its cell before the JarFile is attempted. If a later step fails, the cell
    // stays filled, but objectsMade stays 0, and the next attempt makes the objects again and
    // overwrites it.
    storeCell(ee, entry->urlCell, url);
    if (entry->kind == QOR_CLASSPATH_ARCHIVE) {
        jarClass = jni->FindClass(env, "java/util/jar/JarFile");
        if (jarClass == nullptr || (mid = jni->GetMethodID(env, jarClass, "<init>", "(Ljava/io/File;)V")) == nullptr)
            goto out;
        jar = jni->NewObject(env, jarClass, mid, file);
        if (jar == nullptr || exceptionPending(ee))
            goto out;
        storeCell(ee, entry->jarFileCell, jar);
    }
    ok = 1;
out:
    jobject locals[] = {s, fileClass, file, launcherClass, url, jarClass, jar};
    for (jobject ref : locals)
        if (ref != nullptr)
            jni->DeleteLocalRef(env, ref);
    return ok;
}

// Makes the entry's CodeSource and its ProtectionDomain from the system
// loader. Returns 1, or 0 with an exception pending.
static int makeCodeSource(JNIEnv* env, QORClassPathEntry* entry, QORObjectCell* loaderCell) {
    QORExecutionEnv* ee = envToEE(env);
    const JNINativeInterface_* jni = *env;
    int ok = 0;
    jclass csClass = nullptr, sclClass = nullptr;
    jobject cs = nullptr, pd = nullptr;
    jmethodID mid;
    csClass = jni->FindClass(env, "java/security/CodeSource");
    if (csClass == nullptr ||
        (mid = jni->GetMethodID(env, csClass, "<init>", "(Ljava/net/URL;[Ljava/security/cert/Certificate;)V")) ==
            nullptr)
        goto out;
    // A global root cell serves directly as a JNI reference, so the URL needs no local reference
    // of its own. The null stands for the certificates.
    cs = jni->NewObject(env, csClass, mid, (jobject)entry->urlCell, (jobject) nullptr);
    if (cs == nullptr || exceptionPending(ee))
        goto out;
    storeCell(ee, entry->codeSourceCell, cs);
    sclClass = jni->FindClass(env, "java/security/SecureClassLoader");
    if (sclClass == nullptr ||
        (mid = jni->GetMethodID(env, sclClass, "getProtectionDomain",
                                "(Ljava/security/CodeSource;)Ljava/security/ProtectionDomain;")) == nullptr)
        goto out;
    // The nonvirtual call runs the method as SecureClassLoader defines it, even if the loader's
    // own class overrides it.
    pd = jni->CallNonvirtualObjectMethod(env, (jobject)loaderCell, sclClass, mid, cs);
    if (exceptionPending(ee))
        goto out;
    storeCell(ee, entry->protectionDomainCell, pd);
    ok = 1;
out:
    jobject locals[] = {csClass, cs, sclClass, pd};
    for (jobject ref : locals)
        if (ref != nullptr)
            jni->DeleteLocalRef(env, ref);
    return ok;
}

int QORclassPathMakeContainer(JNIEnv* env, QORClassFileSearch* result) {
    QORClassPathEntry* entry = result->entry;
    // Fast path without the monitor. The acquire load pairs with the release store below: a thread
    // that sees 1 also sees the cells that were filled before it.
    if (__atomic_load_n(&entry->objectsMade, __ATOMIC_ACQUIRE))
        return 1;
    QORExecutionEnv* ee = envToEE(env);
    QORObjectCell* loader = QORclassGetSystemLoader(ee);
    if (loader == nullptr || (*env)->MonitorEnter(env, (jobject)loader) != JNI_OK)
        return 0;
    int ok = 1;
    // Checked again under the monitor, because another thread may have made the objects while this
    // one waited. The flag is set only after every step succeeded, so a failed attempt is repeated
    // on the next hit.
    if (!entry->objectsMade) {
        ok = QORclassPathMakeEntryObjects(env, entry);
        // A signed archive gets no CodeSource or ProtectionDomain here.
        // QORclassPathFindContainer() does not use those cells for it, as it defines no class in
        // that case.
        if (ok && !entry->isSigned)
            ok = makeCodeSource(env, entry, loader);
        if (ok)
            __atomic_store_n(&entry->objectsMade, 1, __ATOMIC_RELEASE);
    }
    (*env)->MonitorExit(env, (jobject)loader);
    return ok;
}

jobject QORclassPathFindContainer(JNIEnv* env, jobject loader, jstring name) {
    QORExecutionEnv* ee = envToEE(env);
    const JNINativeInterface_* jni = *env;
    if (name == nullptr) {
        QORthrowClassNotFoundException(ee, "(null)");
        return nullptr;
    }
    jobject container = nullptr;
    char* buffer = (char*)malloc(QOR_CLASSPATH_BUFFER_SIZE);
    const jsize utfLength = jni->GetStringUTFLength(env, name);
    const jsize length = jni->GetStringLength(env, name);
    // Sized by the UTF-8 length, while GetStringUTFRegion() takes its count in UTF-16 units. "é.A"
    // has 3 units but 4 bytes, so it needs 5 bytes with the terminator.
    char* slashName = (char*)malloc((size_t)utfLength + 1);
    QORClassFileSearch result;
    // The cleanup frees result.bytes on every path, including those that leave before the search
    // has run, so it must start out null.
    memset(&result, 0, sizeof result);
    jstring entryName = nullptr, classNameString = nullptr;
    jclass containerClass = nullptr, loaderClass = nullptr;
    QORObjectCell* definedRoot = nullptr;
    if (buffer == nullptr || slashName == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        goto out;
    }
    jni->GetStringUTFRegion(env, name, 0, length, slashName);
    slashName[utfLength] = '\0';
    // Turns "java.util.Map" into "java/util/Map". Working byte by byte cannot damage other
    // characters, since the bytes of a multi-byte sequence all have the top bit set and never
    // equal '.'.
    for (char* p = slashName; *p != '\0'; p++)
        if (*p == '.')
            *p = '/';
    // The search name: class names are searched as their modified UTF-8
    // bytes in '/' form, which is the platform form on this system.
    QORclassPathFindClassFile(ee, slashName, buffer, &appClassPath, &result);
    if (!result.found) {
        if (!exceptionPending(ee))
            QORthrowClassNotFoundException(ee, "%s", slashName);
        goto out;
    }
    if (!QORclassPathMakeContainer(env, &result)) {
        // The objects can also fail to be made without an exception, for instance when
        // getFileURL() returns null. One is raised here so that the null container does not come
        // back without a reason.
        if (!exceptionPending(ee))
            QORthrowOutOfMemoryError(ee, "Couldn't initialize path component.");
        goto out;
    }
    // The entry name is given only for archives and is taken while the search buffer still exists.
    // For a class found in a directory it stays null.
    if (result.inArchive && (entryName = jni->NewStringUTF(env, result.filePath)) == nullptr)
        goto out;
    containerClass = jni->FindClass(env, "ost/misc/Launcher$ClassContainer");
    if (containerClass == nullptr)
        goto out;
    if (result.entry->isSigned) {
        // For a signed archive the container carries the URL, entry name and JarFile but no Class
        // object. Nothing is defined here, and the bytes already read are freed unused.
        jmethodID ctor = jni->GetMethodID(env, containerClass, "<init>",
                                          "(Ljava/net/URL;Ljava/lang/String;Ljava/util/jar/JarFile;)V");
        if (ctor != nullptr)
            container = jni->NewObject(env, containerClass, ctor, (jobject)result.entry->urlCell, entryName,
                                       cellIsEmpty(ee, result.entry->jarFileCell) ? nullptr
                                                                                  : (jobject)result.entry->jarFileCell);
        goto out;
    }
    {
        classNameString = jni->NewStringUTF(env, slashName);
        if (classNameString == nullptr)
            goto out;
        loaderClass = jni->FindClass(env, "java/lang/ClassLoader");
        jmethodID checkCerts = loaderClass == nullptr ? nullptr
                                   : jni->GetMethodID(env, loaderClass, "checkCerts",
                                                      "(Ljava/lang/String;Ljava/security/CodeSource;)V");
        QORObjectCell* systemLoader = QORclassGetSystemLoader(ee);
        if (checkCerts == nullptr || systemLoader == nullptr)
            goto out;
        // This runs before the class is defined, so an exception from checkCerts() keeps the class
        // from being defined at all.
        jni->CallNonvirtualVoidMethod(env, (jobject)systemLoader, loaderClass, checkCerts, classNameString,
                                      (jobject)result.entry->codeSourceCell);
        if (exceptionPending(ee))
            goto out;
        definedRoot = QORclassDefineClass(ee, slashName, (QORObjectCell*)loader, result.bytes,
                                          (size_t)result.length, result.entry->protectionDomainCell);
        if (definedRoot == nullptr)
            goto out;
        jobject definedClass = (jobject)definedRoot;
        jmethodID ctor = jni->GetMethodID(env, containerClass, "<init>",
                                          "(Ljava/net/URL;Ljava/lang/Class;Ljava/lang/String;Ljava/util/jar/JarFile;)V");
        if (ctor != nullptr)
            container = jni->NewObject(env, containerClass, ctor, (jobject)result.entry->urlCell, definedClass,
                                       entryName,
                                       cellIsEmpty(ee, result.entry->jarFileCell) ? nullptr
                                                                                  : (jobject)result.entry->jarFileCell);
    }
out:
    // The root is needed only until the container has been constructed with the class. Freeing it
    // at the common exit also covers a constructor that was not found or that failed.
    if (definedRoot != nullptr)
        QORglobalRootFree(ee, definedRoot);
    jobject locals[] = {entryName, classNameString, containerClass, loaderClass};
    for (jobject ref : locals)
        if (ref != nullptr)
            jni->DeleteLocalRef(env, ref);
    free(result.bytes);
    free(slashName);
    free(buffer);
    return container;
}

// ---- System class loader ---------------------------------------------------------------

QORObjectCell* QORclassGetSystemLoader(QORExecutionEnv* ee) {
    if (QORglobals.systemClassLoaderCell == nullptr) {
        QORglobals.systemClassLoaderCell = QORglobalRootAlloc(ee);
        if (QORglobals.systemClassLoaderCell == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            return nullptr;
        }
    }
    QORObjectCell* cell = QORglobals.systemClassLoaderCell;
    if (cellIsEmpty(ee, cell)) {
        JNIEnv* env = &ee->jniEnv;
        // java.lang.ClassLoader is an image class: its permanent Class cell is
        // used directly (FindClass without a Java caller asks for this loader).
        if (&java_lang_ClassLoader_Classblock == nullptr) {
            QORthrowInternalError(ee, "java/lang/ClassLoader is not in the built-in image");
            return nullptr;
        }
        // The permanent cell is not a local reference, so cls is not deleted afterwards, unlike
        // the result of the call below.
        jclass cls = (jclass)java_lang_ClassLoader_Classblock.classObjectCell;
        jmethodID mid = (*env)->GetStaticMethodID(env, cls, "getSystemClassLoader",
                                                          "()Ljava/lang/ClassLoader;");
        jobject result = mid != nullptr ? (*env)->CallStaticObjectMethod(env, cls, mid) : nullptr;
        // The returned loader is only released here and not stored. QORclassSetSystemLoader() is
        // what writes it into the cell, and this function hands out the cell.
        if (result != nullptr)
            (*env)->DeleteLocalRef(env, result);
        if (exceptionPending(ee))
            return nullptr;
    }
    return cell;
}

void QORclassSetSystemLoader(QORExecutionEnv* ee, jobject loader) {
    if (QORglobals.systemClassLoaderCell == nullptr) {
        QORglobals.systemClassLoaderCell = QORglobalRootAlloc(ee);
        if (QORglobals.systemClassLoaderCell == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            return;
        }
    }
    QORObjectCell* cell = QORglobals.systemClassLoaderCell;
    bool entered = QORcsEnterUnsafe(ee);
    // The first loader recorded stays: the test and the store share one unsafe section, and later
    // calls leave the cell unchanged.
    if (cell->ref == 0)
        cell->ref = QORcellRef(loader);
    QORcsLeaveUnsafe(ee, entered);
}

QORClassBlock* QORclassLoadBootstrapClass(QORExecutionEnv* ee, const char* name) {
    char* buffer = (char*)malloc(QOR_CLASSPATH_BUFFER_SIZE);
    if (buffer == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    QORClassFileSearch result;
    memset(&result, 0, sizeof result);
    QORclassPathFindClassFile(ee, name, buffer, QORclassPathGetBoot(), &result);
    QORClassBlock* cb = nullptr;
    if (result.found) {
        QORObjectCell* cell =
            QORclassCreateFromClassFile(ee, result.bytes, (size_t)result.length, nullptr, name, result.location);
        if (cell != nullptr) {
            // The class block is fetched while the root still holds the class, and only then is
            // the root given back. The caller gets the block alone and has no cell to free.
            cb = QORclassBlockOfJClass(ee, cell);
            QORglobalRootFree(ee, cell);
        }
    }
    // Reached on a miss as well, where bytes is still null from the memset and free() does
    // nothing.
    free(result.bytes);
    free(buffer);
    return cb;
}
