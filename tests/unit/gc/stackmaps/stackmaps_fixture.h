// stackmaps_fixture.h: synthetic methods for the GC stack-map tests: a class
// with a small constant pool, method blocks in a one-entry run, code records
// assembled from byte lists, and maps printed as strings ('R' for a
// reference bit, '.' otherwise; locals first, then stack words).
#pragma once

#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "classes/bcflow.h"
#include "gc/stackmaps.h"
#include "interpreter/interp.h"
#include "runtime/typeid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Gives each stack-map test a small world built by hand: one linked class, a 16-entry constant
// pool and methods assembled from raw bytes, with exception rows given as plain pc triples. A test
// fills the pool if it needs to, builds a method, runs the stack-map code on it and reads the
// result back as a string. The fixture owns the memory behind all of this and releases it only
// after the stack maps and type ids are gone, so pointers from its helpers hold until the test
// ends.
struct Exc {
    uint16_t start, end, handler;
};

class StackMapsTest : public ::testing::Test {
protected:
    std::vector<void*> blocks;
    std::vector<QORMethodBlock*> methods;
    QORClassBlock* cls = nullptr;

    QORExecutionEnv* ee() { return &QORglobals.mainEE; }

    // Memory comes back zeroed, so flags that a helper does not set, such as codeFlags and
    // jitFlags, start at 0. The block stays owned by the fixture, and a test must not free it.
    void* alloc(size_t n) {
        void* p = calloc(1, n);
        blocks.push_back(p);
        return p;
    }

    void SetUp() override {
        coreSetUp();
        ASSERT_EQ(QORtypeidInit(ee()), 1);
        QORglobals.heapState.maxStackMapsMemorySize = -1;
        cls = (QORClassBlock*)alloc(sizeof(QORClassBlock));
        cls->stateFlags = QOR_CLASS_STATE_PRELOADED | QOR_CLASS_STATE_LINKED;
        const unsigned entries = 16;
        cls->constantPool = (QORConstantPool*)alloc(QORcpEntrySize(entries) + 8);
        // Entry 0 holds the address of the type bytes, which start right behind the 16 entry
        // words.
        cls->constantPool->entries[0] = (QORWord)((uint8_t*)cls->constantPool + entries * sizeof(QORWord));
        cls->constantPoolCount = entries;
    }

    void TearDown() override {
        // Runs first, while the methods and their class still exist; the blocks behind them are
        // freed last, because the loop below still reads each method's code pointer.
        QORstackmapsFreeAll(ee());
        for (QORMethodBlock* mb : methods) {
            // A rewritten copy belongs to the method; the first record to the test.
            QORJavaMethodInfo* mi = QORmethodCode(mb);
            // Without this check an original record would be freed here and again with blocks.
            if (mi->codeFlags & QOR_CODE_REWRITTEN_COPY)
                free(mi);
        }
        QORtypeidDestroy();
        coreTearDown();
        for (void* b : blocks)
            free(b);
    }

    // The index must stay below the 16 entries SetUp makes room for, and entry 0 is already taken
    // by the type byte address.
    void setPool(unsigned index, unsigned tag, QORWord value, bool resolved = true) {
        QORcpEntryWords(cls->constantPool)[index] = value;
        QORcpEntryTypes(cls->constantPool)[index] = (uint8_t)(tag | (resolved ? QOR_CP_RESOLVED : 0));
    }

    uint32_t methodID(const char* name, const char* sig) {
        int32_t id = QORtypeidNewMethodID(ee(), name, sig);
        EXPECT_GE(id, 0) << sig;
        return (uint32_t)id;
    }

    // A method of cls with the given code; access is QOR_METHOD_ACC_* bits.
    QORMethodBlock* method(const char* sig, uint16_t access, uint16_t maxLocals, uint16_t maxStack,
                           const std::vector<uint8_t>& code, const std::vector<Exc>& excs = {}) {
        // One word for the class pointer with the method block directly behind it; runIndex 0
        // makes this block the first of its run.
        QORWord* run = (QORWord*)alloc(sizeof(QORWord) + sizeof(QORMethodBlock));
        run[0] = (QORWord)cls;
        QORMethodBlock* mb = (QORMethodBlock*)(run + 1);
        mb->runIndex = 0;
        mb->memberID = methodID("m", sig);
        mb->invokerAndAccess = access;
        QORJavaMethodInfo* mi =
            (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)code.size(), (unsigned)excs.size()) + 8);
        mi->maxLocals = maxLocals;
        mi->frameCapacity = (uint32_t)maxLocals + maxStack + 8;
        // The length field has 16 bits, so code must not exceed 65,535 bytes.
        mi->codeLength = (uint16_t)code.size();
        mi->exceptionTableLength = (uint16_t)excs.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (size_t i = 0; i < excs.size(); i++)
            t[i] = {excs[i].start, excs[i].end, excs[i].handler, 0};
        mb->codeOrNative = (QORWord)mi;
        methods.push_back(mb);
        return mb;
    }

    // The map at pc as a string of n bits, or "none".
    static std::string mapAt(const QORStackMaps* maps, uint32_t pc, uint32_t n) {
        const uint16_t* e = QORstackmapsGetEntry(maps, pc);
        if (e == nullptr)
            return "none";
        EXPECT_EQ(e[0], pc);
        std::string s;
        // To cover the whole frame, n is the number of locals plus the stack depth at pc: 4 locals
        // and 1 stack word need 5.
        for (uint32_t i = 0; i < n; i++)
            s += QORstackmapsBit(e, i) ? 'R' : '.';
        return s;
    }
};

// Opcode shorthands for the assembled methods.
enum : uint8_t {
    // An unscoped enum over uint8_t lets opcodes and plain operand bytes mix in one byte list
    // without casts.
    NOP = QOR_OPC_nop, ACONST_NULL = QOR_OPC_aconst_null, ICONST_0 = QOR_OPC_iconst_0,
    ICONST_1 = QOR_OPC_iconst_1, LCONST_0 = QOR_OPC_lconst_0, ILOAD_0 = QOR_OPC_iload_0,
    DLOAD_3 = QOR_OPC_dload_3, ALOAD_0 = QOR_OPC_aload_0, ALOAD_2 = QOR_OPC_aload_2,
    ISTORE_0 = QOR_OPC_istore_0, ISTORE_1 = QOR_OPC_istore_1, ASTORE_0 = QOR_OPC_astore_0,
    ASTORE_1 = QOR_OPC_astore_1, ASTORE_2 = QOR_OPC_astore_2, POP = QOR_OPC_pop, POP2 = QOR_OPC_pop2,
    IFEQ = QOR_OPC_ifeq, IFNONNULL = QOR_OPC_ifnonnull, GOTO = QOR_OPC_goto, JSR = QOR_OPC_jsr,
    RET = QOR_OPC_ret, RETURN = QOR_OPC_return, BRK = QOR_OPC_breakpoint, NEWQ = QOR_OPC_new_quick,
    LDC = QOR_OPC_ldc, TABLESWITCH = QOR_OPC_tableswitch,
};
