// The class-file cursor: big-endian reads, the truncation exit at every
// size, and the constant-pool walk (entry fields, two-slot entries, an
// unknown tag, an entry cut short).
#include "classes/classreader.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>

namespace {

// The truncation exit of the tests: counts the calls and jumps back.
struct Exit {
    jmp_buf jump;
    int calls;
};

[[noreturn]] void leave(void* context) {
    Exit* x = (Exit*)context;
    x->calls++;
    longjmp(x->jump, 1);
}

TEST(ClassReader, ReadsBigEndianAndStopsAtTheEnd) {
    static const uint8_t bytes[] = {0xCA, 0xFE, 0xBA, 0xBE, 0x01, 0x02, 0x80};
    struct Row { int size; size_t at; uint32_t value; bool fits; };
    const Row rows[] = {
        {1, 0, 0xCA, true}, {1, 6, 0x80, true}, {1, 7, 0, false},
        {2, 0, 0xCAFE, true}, {2, 5, 0x0280, true}, {2, 6, 0, false},
        {4, 0, 0xCAFEBABE, true}, {4, 3, 0xBE010280, true}, {4, 4, 0, false},
        {0, 2, 5, true}, {0, 2, 6, false},  // size 0: skip value bytes
    };
    for (const Row& row : rows) {
        Exit x;
        x.calls = 0;
        QORClassReader r;
        QORcrInit(&r, bytes, bytes + sizeof bytes, leave, &x);
        r.cursor = bytes + row.at;
        volatile uint32_t got = 0;
        if (setjmp(x.jump) == 0) {
            switch (row.size) {
            case 1: got = QORcrU1(&r); break;
            case 2: got = QORcrU2(&r); break;
            case 4: got = QORcrU4(&r); break;
            default: QORcrSkip(&r, row.value); break;
            }
        }
        SCOPED_TRACE(testing::Message() << "size " << row.size << " at " << row.at);
        EXPECT_EQ(x.calls, row.fits ? 0 : 1);
        if (row.fits) {
            if (row.size != 0) {
                EXPECT_EQ(got, row.value);
            }
            size_t advanced = row.size != 0 ? (size_t)row.size : row.value;
            EXPECT_EQ(r.cursor, bytes + row.at + advanced);
            EXPECT_EQ(QORcrLeft(&r), sizeof bytes - row.at - advanced);
        } else {
            EXPECT_EQ(r.cursor, bytes + row.at);  // a refused read moves nothing
        }
    }
}

// What the walk handed over, one row per call.
struct Seen {
    unsigned index, tag, first, second;
    uint32_t high, low;
    char text[8];
};

// Kept outside walk's frame, so that what the walk changed is still read
// correctly after the jump back.
struct Walk {
    Seen seen[8];
    int n;
    Exit x;
    QORClassReader r;
};

// Walks count slots of bytes; returns the bytes left after the walk.
size_t walk(Walk* w, const uint8_t* bytes, size_t length, unsigned count) {
    w->n = 0;
    w->x.calls = 0;
    QORcrInit(&w->r, bytes, bytes + length, leave, &w->x);
    if (setjmp(w->x.jump) == 0) {
        QORcrForEachConstant(&w->r, count, [&](const QORcrConstant& e) {
            Seen* s = &w->seen[w->n < 8 ? w->n : 7];  // a runaway walk still fails on n
            w->n++;
            memset(s, 0, sizeof *s);
            s->index = e.index;
            s->tag = e.tag;
            s->first = e.first;
            s->second = e.second;
            s->high = e.high;
            s->low = e.low;
            if (e.utf != nullptr && e.utfLength < sizeof s->text) memcpy(s->text, e.utf, e.utfLength);
        });
    }
    return QORcrLeft(&w->r);
}

TEST(ClassReader, WalksEveryKindOfEntry) {
    static const uint8_t pool[] = {
        QOR_CF_UTF8, 0, 3, 'a', 'b', 'c',
        QOR_CF_INTEGER, 0x12, 0x34, 0x56, 0x78,
        QOR_CF_LONG, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE,  // slots 3 and 4
        QOR_CF_CLASS, 0, 1,
        QOR_CF_METHODREF, 0, 5, 0x01, 0x02,
        QOR_CF_NAMEANDTYPE, 0, 1, 0, 1,
        0xEE,                                              // stops the walk
        QOR_CF_UTF8, 0, 0,
    };
    Walk w;
    size_t left = walk(&w, pool, sizeof pool, 10);
    const Seen want[] = {
        {1, QOR_CF_UTF8, 0, 0, 0, 0, "abc"},
        {2, QOR_CF_INTEGER, 0, 0, 0, 0x12345678, ""},
        {3, QOR_CF_LONG, 0, 0, 1, 0xFFFFFFFE, ""},
        {5, QOR_CF_CLASS, 1, 0, 0, 0, ""},
        {6, QOR_CF_METHODREF, 5, 0x0102, 0, 0, ""},
        {7, QOR_CF_NAMEANDTYPE, 1, 1, 0, 0, ""},
        {8, 0xEE, 0, 0, 0, 0, ""},
    };
    ASSERT_EQ(w.n, (int)(sizeof want / sizeof want[0]));
    for (int i = 0; i < w.n; i++) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(w.seen[i].index, want[i].index);
        EXPECT_EQ(w.seen[i].tag, want[i].tag);
        EXPECT_EQ(w.seen[i].first, want[i].first);
        EXPECT_EQ(w.seen[i].second, want[i].second);
        EXPECT_EQ(w.seen[i].high, want[i].high);
        EXPECT_EQ(w.seen[i].low, want[i].low);
        EXPECT_STREQ(w.seen[i].text, want[i].text);
    }
    EXPECT_EQ(w.x.calls, 0);
    EXPECT_EQ(left, 3u);  // nothing read after the unknown tag
}

TEST(ClassReader, EntriesCutShortLeaveThroughTheExit) {
    struct Row { uint8_t bytes[8]; size_t length; unsigned count; int seen; int exits; };
    const Row rows[] = {
        {{QOR_CF_UTF8, 0, 3, 'a', 'b'}, 5, 2, 0, 1},
        {{QOR_CF_UTF8, 0}, 2, 2, 0, 1},
        {{QOR_CF_DOUBLE, 0, 0, 0, 0, 0, 0, 0}, 8, 3, 0, 1},
        {{QOR_CF_STRING, 0, 1, QOR_CF_FIELDREF, 0, 1, 0}, 7, 3, 1, 1},
        {{QOR_CF_CLASS, 0, 1}, 3, 3, 1, 1},  // the count asks for a slot the bytes lack
        {{QOR_CF_CLASS, 0, 1}, 3, 2, 1, 0},  // exactly enough: no exit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "tag " << (unsigned)row.bytes[0] << " length " << row.length);
        Walk w;
        walk(&w, row.bytes, row.length, row.count);
        EXPECT_EQ(w.n, row.seen);
        EXPECT_EQ(w.x.calls, row.exits);
    }
}

}  // namespace
