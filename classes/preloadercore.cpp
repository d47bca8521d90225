// preloadercore.cpp: the preloader's steps that depend on no image symbol
// (the copy list and the hash formulas), kept apart so that code using them
// links without an image.
#include "classes/preloader.h"

#include <cstring>

static inline uint32_t rotr32(uint32_t v, uint32_t n) {
    n &= 31;
    return n ? (v >> n) | (v << (32 - n)) : v;
}
static inline uint32_t rotl32(uint32_t v, uint32_t n) {
    n &= 31;
    return n ? (v << n) | (v >> (32 - n)) : v;
}

void QORpreloaderRunCopyList(const QORPreloaderInitRow* rows) {
    for (const QORPreloaderInitRow* row = rows; row->destination; row++) {
        if (row->source) memcpy(row->destination, row->source, row->byteCount);
        else memset(row->destination, 0, row->byteCount);
    }
}

uint32_t QORpreloaderClassSyncHash(uint32_t r, const QORClassBlock* cb, const void* classObject, uint32_t index) {
    uint32_t e = (uint32_t)(((QORWord)cb >> 5) ^ ((QORWord)classObject >> 4));
    return r ^ rotr32(e, index % 32);
}

uint32_t QORpreloaderStringSyncHash(uint32_t r2, const void* string, QORWord classWord, uint32_t row,
                                    uint32_t endOffset) {
    uint32_t m = (uint32_t)(((QORWord)string >> 2) ^ ((uint32_t)classWord << (endOffset % 32)));
    return r2 ^ rotl32(m, (2 * row) % 32);
}
