// Fuzz target of the archive reader: any bytes as a ZIP or JAR file on the
// class path. Opening must fail with a message or give an archive whose
// every entry can be looked up by index and by name and read (entries up to
// 1 MB), and whose META-INF queries answer, without a crash, a leak or
// undefined behaviour. The bytes are written to one scratch file per process.
#include "classes/zip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* scratchPath() {
    static char path[64] = "";
    if (path[0] == '\0') {
        strcpy(path, "/tmp/qor-zipfuzz-XXXXXX");
        int fd = mkstemp(path);
        if (fd < 0)
            abort();
        close(fd);
        atexit([] { unlink(scratchPath()); });
        if (QORzipInitCache() != 0)
            abort();
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = scratchPath();
    FILE* f = fopen(path, "wb");
    if (f == nullptr || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0)
        abort();
    const char* message = nullptr;
    QORZipFile* zip = QORzipOpen(path, &message);
    if (zip == nullptr)
        return 0;
    (void)QORzipHasSignatureFiles(zip);
    (void)QORzipHasClassPathAttribute(zip);
    for (int32_t i = 0; i < zip->total; i++) {
        QORZipEntry* e = QORzipGetEntryByIndex(zip, i);
        if (e == nullptr)
            continue;
        size_t nameLength = strlen(e->name);
        QORZipEntry* again = QORzipGetEntry(zip, e->name);
        if (again != nullptr)
            QORzipFreeEntry(zip, again);
        if (e->size > (1u << 20)) {
            QORzipFreeEntry(zip, e);
            continue;
        }
        // An exact-size buffer, so that any write past the end is caught.
        uint8_t* buffer = (uint8_t*)malloc(e->size ? e->size : 1);
        char* name = (char*)malloc(nameLength + 1);
        if (buffer == nullptr || name == nullptr)
            abort();
        if (!QORzipReadEntry(zip, e, buffer, name))
            QORzipFreeEntry(zip, e);
        free(buffer);
        free(name);
    }
    QORzipClose(zip);
    return 0;
}
