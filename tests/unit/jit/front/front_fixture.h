// front_fixture.h: hand-assembled methods for the front end's tests. A
// FakeMethod holds a one-block method run (the class word, then the block),
// a code record with the bytecode and exception table, and a class block,
// so that the front end finds everything it reads through the method block.
#pragma once

#include "runtime/classblock.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/irdump.h"
#include "jit/jit.h"
#include "jit/translate.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

struct FakeExceptionEntry {
    uint16_t start, end, handler, catchType;
};

struct FakeMethod {
    QORClassBlock cb;
    QORWord run[1 + (sizeof(QORMethodBlock) + sizeof(QORWord) - 1) / sizeof(QORWord)];
    alignas(8) uint8_t record[1024];

    // maxLocals, maxStack, access flags, bytecode and handlers.
    FakeMethod(uint16_t maxLocals, uint16_t maxStack, unsigned access, std::initializer_list<uint8_t> code,
               std::initializer_list<FakeExceptionEntry> handlers = {}) {
        memset(&cb, 0, sizeof cb);
        memset(run, 0, sizeof run);
        memset(record, 0, sizeof record);
        run[0] = (QORWord)&cb;
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)record;
        mi->maxLocals = maxLocals;
        mi->frameCapacity = (uint32_t)maxLocals + maxStack + 8;
        mi->codeLength = (uint16_t)code.size();
        mi->exceptionTableLength = (uint16_t)handlers.size();
        uint8_t* p = QORmethodInfoCode(mi);
        for (uint8_t b : code) *p++ = b;
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
        QORMethodBlock* m = mb();
        m->codeOrNative = (QORWord)mi;
        m->invokerAndAccess = (uint16_t)(access & QOR_METHOD_ACCESS_MASK);
        m->argsSize = (access & QOR_METHOD_ACC_STATIC) ? 0 : 1;
        m->memberID = 0xfffffff0u; // no member the VM knows
    }
    QORMethodBlock* mb() { return (QORMethodBlock*)&run[1]; }
};

// A context with its own options for one attempt on a fake method.
struct FrontCtx {
    QORJITContext c;
    QORJITGlobals jit;
    explicit FrontCtx(QORMethodBlock* mb, int32_t depthLimit = 12) {
        memset(&jit, 0, sizeof jit);
        jit.maxWorkingMemorySize = 1048576;
        jit.XregisterPhis = 1;
        jit.XregisterLocals = 1;
        jit.maxInliningDepth = 12;
        QORJITinitContext(&c, mb, nullptr, depthLimit);
        c.jit = &jit;
    }
    ~FrontCtx() { QORJITdestroyContext(&c); }
};

// Runs f under the context's error jump; the error code, or 1.
template <class F> int frontRun(QORJITContext* c, F f) {
    c->errorCode = QOR_JIT_ERROR_NONE;
    if (setjmp(c->errorJump) != 0) return c->errorCode;
    f();
    return QOR_JIT_ERROR_NONE;
}

// A static-or-not method of the given bytecode and handlers, its IR built
// at construction: error is 1 when it was built, else the error code.
struct BuiltMethod {
    FakeMethod fm;
    FrontCtx x;
    int error;
    BuiltMethod(uint16_t maxLocals, unsigned access, const std::vector<uint8_t>& code,
                const std::vector<FakeExceptionEntry>& handlers = {})
        : fm(maxLocals, 4, access, {}), x((setCode(code, handlers), fm.mb())) {
        error = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            (void)QORJITbuildIR(&x.c);
        });
    }
    void setCode(const std::vector<uint8_t>& code, const std::vector<FakeExceptionEntry>& handlers) {
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)code.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)handlers.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
    }
    const char* refusal() const { return x.c.refusal != nullptr ? x.c.refusal : ""; }
};

// The dump of the context's IR as a string.
inline std::string frontDump(QORJITContext* c) {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    QORJITirDumpIR(c, f);
    fclose(f);
    std::string s(text, size);
    free(text);
    return s;
}

// Big-endian operand bytes.
inline uint8_t hi(int v) { return (uint8_t)((unsigned)v >> 8); }
inline uint8_t lo(int v) { return (uint8_t)v; }
