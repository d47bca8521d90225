// smoke.h: the translation smoke's common part. translateClassMethods runs
// one attempt of the front end on every Java method of a class and tallies
// the outcome; reportTally prints the tally and fails the test on an outcome
// other than "translated" or "refused with a reason" (error 2), and on a
// refusal because the translator lacks a translation.
#pragma once

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/irdump.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

struct SmokeTally {
    int methods = 0;
    int translated = 0;
    std::map<std::string, int> refused; // reason -> count
    std::map<int, int> otherErrors;     // error code -> count
    int blocks = 0;
    int roots = 0;
    int inlinedEnds = 0;                // inlined levels closed
    std::string firstUntranslated;      // a method refused for a missing translation
};

inline std::string smokeMethodName(QORMethodBlock* mb) {
    char cls[256], name[256];
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    if (!QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, cls, sizeof cls) ||
        !QORtypeidMethodNameToCString(mb->memberID, name, sizeof name))
        return "?";
    return std::string(cls) + "." + name;
}

// With QOR_JIT_DUMP=class.method (for example java/lang/Math.max) in the
// environment, the IR of the methods of that name is printed: a way to read
// the translation of any method the smoke translates.
inline bool smokeWantDump(QORMethodBlock* mb) {
    const char* want = getenv("QOR_JIT_DUMP");
    return want != nullptr && smokeMethodName(mb) == want;
}

// Runs one attempt's front end on mb; returns the error code (none: built).
inline int smokeTranslateOne(QORExecutionEnv* ee, QORMethodBlock* mb, QORJITContext* c, SmokeTally* t) {
    QORJITinitContext(c, mb, ee, QORglobals.jit.maxInliningDepth);
    if (setjmp(c->errorJump) != 0) return c->errorCode;
    QORJITprepareContext(c);
    (void)QORJITbuildIR(c);
    if (smokeWantDump(mb)) QORJITirDumpIR(c, stdout);
    t->blocks += c->blockList.count;
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
        t->roots += b->roots.count;
    t->inlinedEnds += c->inliningEndCount;
    return QOR_JIT_ERROR_NONE;
}

inline bool smokeMissingTranslation(const std::string& reason) {
    return reason.find("not translated yet") != std::string::npos;
}

inline void smokeTranslateClassMethods(QORExecutionEnv* ee, QORClassBlock* cb, SmokeTally* t) {
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb)) return;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned kind = QORmethodInvoker(mb);
        if (kind != QOR_INVOKER_JAVA && kind != QOR_INVOKER_SYNC_JAVA) continue;
        if (QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) continue;
        uint16_t flags = mb->jitFlags;
        QORJITContext c;
        t->methods++;
        int code = smokeTranslateOne(ee, mb, &c, t);
        if (code == QOR_JIT_ERROR_NONE) {
            t->translated++;
        } else if (code == QOR_JIT_ERROR_NEVER && c.refusal != nullptr) {
            t->refused[c.refusal]++;
            if (smokeMissingTranslation(c.refusal) && t->firstUntranslated.empty())
                t->firstUntranslated = smokeMethodName(mb);
        } else {
            t->otherErrors[code]++;
        }
        QORJITdestroyContext(&c);
        // Translation alone marks only the flags it may mark (uses ret,
        // has a loop, and those inlining sets on a callee, which may be the
        // method itself: never inline, cost threshold lifted); nothing is
        // installed.
        const uint16_t mayMark =
            QOR_JIT_FLAG_USES_RET | 0x4 | QOR_JIT_FLAG_NEVER_INLINE | QOR_JIT_FLAG_NO_DEPTH_THRESHOLD;
        EXPECT_EQ(mb->jitFlags & ~mayMark, flags & ~mayMark) << smokeMethodName(mb);
        EXPECT_EQ(mb->compiledStart, 0u) << smokeMethodName(mb);
    }
}

inline void smokeReportTally(const SmokeTally& t, const char* what) {
    for (const auto& e : t.otherErrors) ADD_FAILURE() << what << ": error " << e.first << " in " << e.second << " methods";
    printf("%s: methods %d, translated %d (%d blocks, %d statements, %d inlined levels closed)\n", what, t.methods,
           t.translated, t.blocks, t.roots, t.inlinedEnds);
    int refused = 0;
    for (const auto& r : t.refused) {
        printf("refused %6d  %s\n", r.second, r.first.c_str());
        refused += r.second;
        if (smokeMissingTranslation(r.first))
            ADD_FAILURE() << what << ": " << r.second << " methods refused for a missing translation (" << r.first
                          << "), the first " << t.firstUntranslated;
    }
    EXPECT_EQ(t.translated + refused, t.methods);
}
