// libFuzzer target: any bytes handed to the class-file format checker, in
// each of its modes and with and without an expected class name, must give
// one of the defined results without a crash, a leak or undefined behaviour.
// Inputs that start with a NUL-free name also exercise the name operations.
#include "classes/formatcheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static void checkOnce(const uint8_t* data, size_t size, const char* name, bool skip, bool relaxed) {
    QORClassFileSizes sizes;
    char msg[QOR_CLASSFILE_MESSAGE_SIZE];
    int r = QORclassFileCheck(name, data, size, &sizes, msg, (int)sizeof msg, skip, relaxed);
    if (r > 0 || r < QOR_CLASSFILE_WRONG_NAME) abort();
    if (strnlen(msg, sizeof msg) >= sizeof msg) abort();   // the message is always terminated
    if (r == QOR_CLASSFILE_OK && msg[0] != '\0') abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the end is caught.
    uint8_t* copy = (uint8_t*)malloc(size ? size : 1);
    if (!copy) return 0;
    if (size) memcpy(copy, data, size);
    for (int mode = 0; mode < 3; mode++) checkOnce(copy, size, nullptr, mode == 1, mode == 2);
    checkOnce(copy, size, "Sample", false, false);
    free(copy);

    // The bytes as a NUL-terminated name.
    char* text = (char*)malloc(size + 1);
    if (!text) return 0;
    memcpy(text, data, size);
    text[size] = '\0';
    (void)QORclassNameIsLegal(text, true);
    (void)QORclassNameIsLegal(text, false);
    (void)QORclassFileScanFieldType(text, true, strlen(text));
    (void)QORclassNameSlashesToDots(text);
    (void)QORclassNameDotsToSlashes(text);
    free(text);
    return 0;
}
