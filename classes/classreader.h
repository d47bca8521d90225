// classreader.h: prefix QORcr. The bounds-checked big-endian cursor over the
// bytes of a class file, and the walk over its constant-pool entries, shared
// by the plain reader (classfile.cpp), the format checker and class creation.
// Each caller keeps its own failure path: a read past the end calls the
// reader's fail function, which must leave (longjmp) and never return.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/classfile-format.h"

struct QORClassReader {
    const uint8_t* cursor;        // next unread byte
    const uint8_t* end;           // one past the last readable byte
    void (*fail)(void* context);  // the truncation exit; does not return
    void* context;                // handed to fail
};

// Sets up r over [bytes, end) with its truncation exit.
inline void QORcrInit(QORClassReader* r, const uint8_t* bytes, const uint8_t* end, void (*fail)(void*),
                      void* context) {
    r->cursor = bytes;
    r->end = end;
    r->fail = fail;
    r->context = context;
}

// Bytes left before the end.
inline size_t QORcrLeft(const QORClassReader* r) { return (size_t)(r->end - r->cursor); }

// Leaves through the fail function unless n more bytes are readable.
inline void QORcrNeed(QORClassReader* r, size_t n) {
    if (QORcrLeft(r) < n) {
        r->fail(r->context);
        __builtin_unreachable();
    }
}

inline unsigned QORcrU1(QORClassReader* r) {
    QORcrNeed(r, 1);
    return *r->cursor++;
}

inline unsigned QORcrU2(QORClassReader* r) {
    QORcrNeed(r, 2);
    unsigned v = ((unsigned)r->cursor[0] << 8) | r->cursor[1];
    r->cursor += 2;
    return v;
}

inline uint32_t QORcrU4(QORClassReader* r) {
    QORcrNeed(r, 4);
    uint32_t v = ((uint32_t)r->cursor[0] << 24) | ((uint32_t)r->cursor[1] << 16) | ((uint32_t)r->cursor[2] << 8) |
                 r->cursor[3];
    r->cursor += 4;
    return v;
}

inline void QORcrSkip(QORClassReader* r, size_t n) {
    QORcrNeed(r, n);
    r->cursor += n;
}

// One constant-pool entry as read from the file, before any check of what
// its indices refer to.
struct QORcrConstant {
    unsigned index;         // its slot
    unsigned tag;           // the file's tag (QOR_CF_...)
    unsigned first;         // Class, String: the index; references, NameAndType: the first index
    unsigned second;        // references, NameAndType: the second index
    uint32_t high, low;     // Integer, Float: low; Long, Double: both halves
    const uint8_t* utf;     // Utf8: the bytes (just after the u2 length)
    unsigned utfLength;     // Utf8: their count
};

// Reads the entries of slots 1 to count - 1 at the cursor (the count already
// read) and calls each(const QORcrConstant&) for each one once its bytes are
// read; a Long or Double takes two slots. For an unknown tag each is called
// with that tag and nothing read after it: it must leave, else the walk stops.
// Whether a two-slot entry fits in the pool is each caller's own check.
template <typename F>
inline void QORcrForEachConstant(QORClassReader* r, unsigned count, F&& each) {
    for (unsigned i = 1; i < count; i++) {
        QORcrConstant e;
        e.index = i;
        e.tag = QORcrU1(r);
        e.first = e.second = 0;
        e.high = e.low = 0;
        e.utf = nullptr;
        e.utfLength = 0;
        bool known = true;
        switch (e.tag) {
        case QOR_CF_UTF8:
            e.utfLength = QORcrU2(r);
            QORcrNeed(r, e.utfLength);
            e.utf = r->cursor;
            r->cursor += e.utfLength;
            break;
        case QOR_CF_INTEGER:
        case QOR_CF_FLOAT:
            e.low = QORcrU4(r);
            break;
        case QOR_CF_LONG:
        case QOR_CF_DOUBLE:
            e.high = QORcrU4(r);
            e.low = QORcrU4(r);
            break;
        case QOR_CF_CLASS:
        case QOR_CF_STRING:
            e.first = QORcrU2(r);
            break;
        case QOR_CF_FIELDREF:
        case QOR_CF_METHODREF:
        case QOR_CF_IMETHODREF:
        case QOR_CF_NAMEANDTYPE:
            e.first = QORcrU2(r);
            e.second = QORcrU2(r);
            break;
        default:
            known = false;  // nothing after an unknown tag can be read
            break;
        }
        each(e);
        if (!known) return;
        if (e.tag == QOR_CF_LONG || e.tag == QOR_CF_DOUBLE) i++;
    }
}
