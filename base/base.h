// base.h: prefix QOR. The few definitions every module of the VM shares:
// the machine word, the target switches, the three assertion tiers and the
// accessors for 64-bit Java values held in two slots.
//
// The VM is written for 32-bit ARM and also builds for the 64-bit host. Every
// field that may hold a pointer is a QORWord; Java slots (operand stack,
// locals, instance fields, statics) are one QORWord each; long and double take
// two slots on both builds (on ARM low word first, on the host the whole value
// in the first slot and zero in the second).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- Target ---------------------------------------------------------------

#if defined(__arm__)
#define QOR_TARGET_ARM 1
#else
#define QOR_TARGET_ARM 0
#endif

#ifndef QOR_DEBUG
#define QOR_DEBUG 0
#endif

#ifndef QOR_SLOW_CHECKS
#define QOR_SLOW_CHECKS 0
#endif

typedef uintptr_t QORWord;
typedef intptr_t QORSWord;

static_assert(sizeof(QORWord) == sizeof(void*), "QORWord must be pointer-sized");
#if QOR_TARGET_ARM
static_assert(sizeof(QORWord) == 4, "the ARM build is 32-bit");
#endif

// Native-stack budgets are stated in ARM bytes; the host doubles them.
#if QOR_TARGET_ARM
#define QOR_STACK_BUDGET(armBytes) (armBytes)
#else
#define QOR_STACK_BUDGET(armBytes) (2 * (armBytes))
#endif

// ---- Assertions -------------------------------------------------------------
// QOR_CHECK is always on, for conditions whose failure would corrupt data;
// QOR_ASSERT only in debug builds; QOR_SLOW_ASSERT only in slow-check builds.

// Prints "Java VM panic: <text>" to standard error and aborts the process.
// Failed checks end here too: this is the one exit of every fatal path.
[[noreturn]] void QORpanic(const char* text);

[[noreturn]] void QORassertFail(const char* file, int line, const char* expr, const char* detail);
[[noreturn]] void QORassertFailEq(const char* file, int line, const char* expr, long long a, long long b);

#define QOR_CHECK(cond) \
    do { if (__builtin_expect(!(cond), 0)) QORassertFail(__FILE__, __LINE__, #cond, nullptr); } while (0)
#define QOR_CHECK_MSG(cond, msg) \
    do { if (__builtin_expect(!(cond), 0)) QORassertFail(__FILE__, __LINE__, #cond, (msg)); } while (0)
#define QOR_CHECK_EQ(a, b)                                                                   \
    do {                                                                                     \
        long long qa_ = (long long)(a), qb_ = (long long)(b);                                \
        if (__builtin_expect(qa_ != qb_, 0))                                                 \
            QORassertFailEq(__FILE__, __LINE__, #a " == " #b, qa_, qb_);                     \
    } while (0)

#if QOR_DEBUG
#define QOR_ASSERT(cond) QOR_CHECK(cond)
#define QOR_ASSERT_MSG(cond, msg) QOR_CHECK_MSG(cond, msg)
#define QOR_ASSERT_EQ(a, b) QOR_CHECK_EQ(a, b)
#else
#define QOR_ASSERT(cond) ((void)0)
#define QOR_ASSERT_MSG(cond, msg) ((void)0)
#define QOR_ASSERT_EQ(a, b) ((void)0)
#endif

#if QOR_SLOW_CHECKS
#define QOR_SLOW_ASSERT(cond) QOR_CHECK(cond)
#else
#define QOR_SLOW_ASSERT(cond) ((void)0)
#endif

#define QOR_ARRAY_LENGTH(a) (sizeof(a) / sizeof((a)[0]))

// ---- Two-slot Java values ---------------------------------------------------
// All code reads and writes longs and doubles in slots through these, so the
// two builds' layouts never leak into callers.

static inline int64_t QORslotGetLong(const QORWord* s) {
#if QOR_TARGET_ARM
    return (int64_t)((uint64_t)(uint32_t)s[0] | ((uint64_t)(uint32_t)s[1] << 32));
#else
    return (int64_t)s[0];
#endif
}

static inline void QORslotSetLong(QORWord* s, int64_t v) {
#if QOR_TARGET_ARM
    s[0] = (QORWord)(uint32_t)(uint64_t)v;
    s[1] = (QORWord)(uint32_t)((uint64_t)v >> 32);
#else
    s[0] = (QORWord)v;
    s[1] = 0;
#endif
}

static inline double QORslotGetDouble(const QORWord* s) {
    int64_t bits = QORslotGetLong(s);
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

static inline void QORslotSetDouble(QORWord* s, double d) {
    int64_t bits;
    memcpy(&bits, &d, sizeof bits);
    QORslotSetLong(s, bits);
}

// A 32-bit Java value uses the low 32 bits of its slot; the rest is written
// as zero and never read.
static inline int32_t QORslotGetInt(const QORWord* s) { return (int32_t)(uint32_t)*s; }
static inline void QORslotSetInt(QORWord* s, int32_t v) { *s = (QORWord)(uint32_t)v; }

static inline float QORslotGetFloat(const QORWord* s) {
    uint32_t bits = (uint32_t)*s;
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

static inline void QORslotSetFloat(QORWord* s, float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    *s = (QORWord)bits;
}
