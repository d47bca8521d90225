// What the tests of the ARM emitter, literal pool, register manager and
// operand-stack model share: a compilation context with a code buffer and
// a prepared register manager and pool, a guarded call that catches the
// compilation's error exit, and the disassembly of the words written by the
// system's ARM objdump (an independent decoder of our bytes).
#pragma once

#include "jit/arm/armemit.h"
#include "jit/arm/constpool.h"
#include "jit/arm/regman.h"
#include "jit/arm/stackmodel.h"
#include "jit/context.h"
#include "jit/jit.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static inline uint32_t bit32(int reg) { return 1u << reg; }

namespace armtest {

// A context ready for emission into its own buffer of bufferWords words.
struct EmitContext {
    QORJITContext context;
    QORJITGlobals globals;
    alignas(8) uint32_t buffer[4096];

    explicit EmitContext(size_t bufferWords = 4096, int32_t locals = 8, int32_t phiWords = 0) {
        memset(&globals, 0, sizeof globals);
        globals.maxWorkingMemorySize = 1 << 20;
        QORJITinitContext(&context, nullptr, nullptr, 0);
        context.jit = &globals;
        QORJITprepareContext(&context);
        context.bufferStart = (uint8_t*)buffer;
        context.bufferEnd = (uint8_t*)(buffer + (bufferWords < 4096 ? bufferWords : 4096));
        context.writePointer = context.bufferStart;
        context.logicalPc = 0;
        context.frameLocalWords = (uint32_t)locals;
        context.maxPhiWords = (uint16_t)phiWords;
        QORJITrmInit(&context);
        QORJITconstantPoolInit(&context);
        QORJITstackReset(&context, nullptr);
    }
    ~EmitContext() { QORJITdestroyContext(&context); }

    // Emits into memory of the caller's instead (an executable mapping).
    void useBuffer(uint8_t* start, size_t bytes) {
        context.bufferStart = start;
        context.bufferEnd = start + bytes;
        context.writePointer = start;
        context.logicalPc = 0;
    }

    QORJITContext* c() { return &context; }
    QORJITRegisterManager* rm() { return QORJITrmState(&context, 0); }
    int32_t pc() const { return (int32_t)context.logicalPc; }
    std::vector<uint32_t> words(int32_t from = 0) const {
        const uint32_t* start = (const uint32_t*)context.bufferStart;
        return std::vector<uint32_t>(start + from / 4, start + context.logicalPc / 4);
    }
};

// A resource holding a computed value (dirty, unpinned) in exactly reg.
static inline QORJITRMResource* temporaryIn(QORJITRegisterManager* rm, int reg, int words = 1) {
    QORJITRMResource* r = QORJITrmGetInRegister(rm, reg, words);
    r->flags |= QOR_JIT_RM_DIRTY;
    QORJITrmUnpin(rm, r);
    return r;
}

// Runs body; returns the error code it ended with, or 0 when it returned.
template <typename Body> int guarded(EmitContext& e, Body body) {
    if (setjmp(e.context.errorJump) != 0) return e.context.errorCode;
    body();
    return 0;
}

static inline const char* objdumpPath() {
    static const char* path = access("/usr/bin/arm-linux-gnueabi-objdump", X_OK) == 0
                                  ? "/usr/bin/arm-linux-gnueabi-objdump"
                                  : nullptr;
    return path;
}

// One line per word: "mnemonic operands" as objdump prints them, tabs
// folded to single spaces and the trailing "@ ..." comment dropped.
static inline std::vector<std::string> disassemble(const std::vector<uint32_t>& words) {
    std::vector<std::string> lines;
    char name[] = "/tmp/qor-armemit-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return lines;
    size_t bytes = words.size() * 4;
    bool ok = write(fd, words.data(), bytes) == (ssize_t)bytes;
    close(fd);
    if (ok) {
        std::string cmd = std::string(objdumpPath()) + " -D -b binary -marm " + name;
        FILE* p = popen(cmd.c_str(), "r");
        if (p != nullptr) {
            char buf[512];
            while (fgets(buf, sizeof buf, p) != nullptr) {
                std::string l(buf);
                size_t colon = l.find(":\t");
                if (colon == std::string::npos || l.find_first_not_of(' ') == colon) continue;
                // address:\tword \tmnemonic\toperands[\t@ comment]
                size_t tab = l.find('\t', colon + 2);
                if (tab == std::string::npos) continue;
                std::string text = l.substr(tab + 1);
                size_t at = text.find("\t@");
                if (at != std::string::npos) text = text.substr(0, at);
                size_t semi = text.find("\t;");
                if (semi != std::string::npos) text = text.substr(0, semi);
                std::string folded;
                for (char ch : text) {
                    if (ch == '\n') continue;
                    if (ch == '\t' || ch == ' ') {
                        if (!folded.empty() && folded.back() != ' ') folded += ' ';
                    } else {
                        folded += ch;
                    }
                }
                while (!folded.empty() && folded.back() == ' ') folded.pop_back();
                lines.push_back(folded);
            }
            pclose(p);
        }
    }
    unlink(name);
    return lines;
}

static inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "; ") + l;
    return s;
}

// The disassembly of the words from logical pc from on, joined with "; ".
static inline std::string listing(const EmitContext& e, int32_t from = 0) { return joined(disassemble(e.words(from))); }

#define ARMTEST_NEED_OBJDUMP()                                                     \
    do {                                                                           \
        if (armtest::objdumpPath() == nullptr) GTEST_SKIP() << "no ARM objdump";   \
    } while (0)

} // namespace armtest
