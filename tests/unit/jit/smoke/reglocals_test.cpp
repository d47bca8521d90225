// Register-local slots of ecj-compiled methods, read from the IR dump: a
// loop keeps its counter in one slot on both ends of the back edge, the
// slots of a block and its successors are aligned, a call before an edge
// keeps the successor's locals out of the block, and a block that has
// written twelve locals takes no more candidates.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/create.h"
#include "classes/link.h"
#include "classes/loadercache.h"
#include "classes/unload.h"
#include "runtime/roots.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/irdump.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// One block line of the dump.
struct DumpBlock {
    unsigned pc = 0;
    bool loopHead = false;
    std::vector<unsigned> succs;
    std::vector<int> slots;     // frame slot, -1 when empty
    std::vector<bool> pinned;
    // The position of frameSlot in the slots, -1 when absent.
    int position(int frameSlot) const {
        for (size_t i = 0; i < slots.size(); i++)
            if (slots[i] == frameSlot) return (int)i;
        return -1;
    }
};

std::vector<unsigned> numbersIn(const std::string& text) {
    std::vector<unsigned> v;
    size_t i = 0;
    while (i < text.size()) {
        if (isdigit((unsigned char)text[i])) {
            v.push_back((unsigned)strtoul(text.c_str() + i, nullptr, 10));
            while (i < text.size() && isdigit((unsigned char)text[i])) i++;
        } else {
            i++;
        }
    }
    return v;
}

// The blocks of a dump by number.
std::map<unsigned, DumpBlock> parseDump(const std::string& dump) {
    std::map<unsigned, DumpBlock> blocks;
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != 'B') continue;
        DumpBlock b;
        unsigned number = 0;
        if (sscanf(line.c_str(), "B%u pc %u", &number, &b.pc) != 2) continue;
        size_t colon = line.find(':');
        size_t preds = line.find(" preds ");
        b.loopHead = line.substr(colon, preds - colon).find(" loop") != std::string::npos;
        size_t succs = line.find(" succs {");
        size_t close = line.find('}', succs);
        b.succs = numbersIn(line.substr(succs + 8, close - succs - 8));
        size_t slots = line.find(" slots [");
        if (slots != std::string::npos) {
            size_t last = line.find(']', slots);
            std::string body = line.substr(slots + 8, last - slots - 8);
            size_t i = 0;
            while (i < body.size()) {
                if (body[i] == ' ') {
                    i++;
                    continue;
                }
                if (body[i] == '-') {
                    b.slots.push_back(-1);
                    i++;
                } else {
                    b.slots.push_back((int)strtol(body.c_str() + i, nullptr, 10));
                    while (i < body.size() && isdigit((unsigned char)body[i])) i++;
                }
                bool p = i < body.size() && body[i] == '*';
                if (p) i++;
                b.pinned.push_back(p);
            }
        }
        blocks[number] = b;
    }
    return blocks;
}

// The block that begins at pc 0 (handlers may come first in the numbering).
const DumpBlock& entryOf(const std::map<unsigned, DumpBlock>& blocks) {
    static const DumpBlock none;
    for (const auto& [number, b] : blocks)
        if (b.pc == 0) return b;
    ADD_FAILURE() << "no block at pc 0";
    return none;
}

// Builds the IR of mb under jit without inlining; the error code (1: built).
// The context is destroyed by the caller.
int translateWithoutInlining(QORExecutionEnv* ee, QORMethodBlock* mb, QORJITContext* c, QORJITGlobals* jit) {
    QORJITinitContext(c, mb, ee, 0);
    c->jit = jit;
    if (setjmp(c->errorJump) != 0) return c->errorCode;
    QORJITprepareContext(c);
    (void)QORJITbuildIR(c);
    return QOR_JIT_ERROR_NONE;
}

int allDead(QORWord*, void*) { return 0; }
void noScan(QORWord*, void*) {}

class JitRegisterLocals : public testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    QORClassBlock* fixture = nullptr;

    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
        const char* dir = getenv("QOR_JIT_FIXTURES");
        ASSERT_NE(dir, nullptr) << "QOR_JIT_FIXTURES names the compiled fixtures";
        std::string path = std::string(dir) + "/RegisterLocals.class";
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::vector<uint8_t> bytes;
        for (int ch; (ch = fgetc(f)) != EOF;) bytes.push_back((uint8_t)ch);
        fclose(f);
        QORObjectCell* cell = QORclassCreateFromClassFile(ee, bytes.data(), bytes.size(), nullptr, "RegisterLocals", nullptr);
        ASSERT_NE(cell, nullptr);
        fixture = QORclassBlockOfJClass(ee, cell);
        QORglobalRootFree(ee, cell);
        ASSERT_EQ(QORloaderCacheAddKey(ee, fixture, nullptr), 1);
        ASSERT_EQ(QORclassLink(ee, fixture), 1);
    }

    void TearDown() override {
        if (ee != nullptr) {
            QORexceptionClear(ee);
            QORclassScanForUnloading(ee, allDead, nullptr, noScan, nullptr, nullptr);
            QORclassFreeUnloaded(ee);
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }

    // The IR dump of a fixture method translated without inlining, with
    // register-local slots on.
    std::string dump(const char* name, const char* sig) {
        QORMethodBlock* mb = QORclassFindMethodByNameAndSig(ee, fixture, name, sig);
        EXPECT_NE(mb, nullptr) << name;
        if (mb == nullptr) return "";
        QORJITGlobals jit = QORglobals.jit;
        jit.XregisterLocals = 1;
        QORJITContext c;
        std::string text;
        if (translateWithoutInlining(ee, mb, &c, &jit) == QOR_JIT_ERROR_NONE) {
            char* buf = nullptr;
            size_t size = 0;
            FILE* out = open_memstream(&buf, &size);
            QORJITirDumpIR(&c, out);
            fclose(out);
            text.assign(buf, size);
            free(buf);
        } else {
            ADD_FAILURE() << name << ": error " << c.errorCode << " " << (c.refusal ? c.refusal : "");
        }
        QORJITdestroyContext(&c);
        return text;
    }
};

// Every local held on both ends of an edge is in the same slot, pinned there.
void expectAligned(const std::map<unsigned, DumpBlock>& blocks, const std::string& text) {
    for (const auto& [number, b] : blocks)
        for (unsigned s : b.succs) {
            auto it = blocks.find(s);
            ASSERT_NE(it, blocks.end()) << text;
            for (size_t i = 0; i < b.slots.size(); i++) {
                if (b.slots[i] < 0) continue;
                int there = it->second.position(b.slots[i]);
                if (there < 0) continue;
                EXPECT_EQ(there, (int)i) << "local " << b.slots[i] << " between B" << number << " and B" << s << "\n"
                                         << text;
                EXPECT_TRUE(b.pinned[i] && it->second.pinned[there]) << text;
            }
        }
}

TEST_F(JitRegisterLocals, LoopCounterKeepsOneSlotAcrossTheBackEdge) {
    std::string text = dump("loop", "(I)I");
    auto blocks = parseDump(text);
    // Frame slots: n 0, s 1, i 2. The back edge goes to a block at a lower pc.
    int backEdges = 0;
    for (const auto& [number, b] : blocks)
        for (unsigned s : b.succs) {
            const DumpBlock& head = blocks[s];
            if (head.pc > b.pc) continue;
            backEdges++;
            int tail = b.position(2), top = head.position(2);
            ASSERT_GE(tail, 0) << text;
            ASSERT_GE(top, 0) << text;
            EXPECT_EQ(tail, top) << text;
            EXPECT_TRUE(b.pinned[tail] && head.pinned[top]) << text;
            // The sum and the bound travel the back edge in registers too.
            EXPECT_GE(b.position(1), 0) << text;
            EXPECT_EQ(b.position(1), head.position(1)) << text;
            EXPECT_EQ(b.position(0), head.position(0)) << text;
        }
    EXPECT_EQ(backEdges, 1) << text;
    expectAligned(blocks, text);
}

TEST_F(JitRegisterLocals, BranchesWithoutCallsKeepEveryLocalInItsSlot) {
    std::string text = dump("clamp", "(III)I");
    auto blocks = parseDump(text);
    // The entry block reads v, low and r's first value; high is read further
    // on and still arrives in a register.
    const DumpBlock& entry = entryOf(blocks);
    EXPECT_GE(entry.position(0), 0) << text;
    EXPECT_GE(entry.position(1), 0) << text;
    EXPECT_GE(entry.position(2), 0) << text;
    expectAligned(blocks, text);
}

TEST_F(JitRegisterLocals, ACallBeforeTheEdgeKeepsTheSuccessorsLocalsOut) {
    // Without a call the loop body carries the bound n (frame slot 0), which
    // only the condition reads; with the call before its edge it does not,
    // and keeps only what it read itself before the call (s and i).
    auto plain = parseDump(dump("loop", "(I)I"));
    std::string text = dump("callInLoop", "(I)I");
    auto calling = parseDump(text);
    // The body is the target of the back edge (the condition follows it).
    auto bodyOf = [](std::map<unsigned, DumpBlock>& blocks) -> const DumpBlock* {
        for (auto& [number, b] : blocks)
            for (unsigned s : b.succs)
                if (blocks[s].pc <= b.pc) return &blocks[s];
        return nullptr;
    };
    const DumpBlock* plainBody = bodyOf(plain);
    const DumpBlock* callingBody = bodyOf(calling);
    ASSERT_NE(plainBody, nullptr);
    ASSERT_NE(callingBody, nullptr) << text;
    EXPECT_GE(plainBody->position(0), 0);
    EXPECT_LT(callingBody->position(0), 0) << text;
    EXPECT_GE(callingBody->position(1), 0) << text;
    EXPECT_GE(callingBody->position(2), 0) << text;
}

TEST_F(JitRegisterLocals, TheThirteenthAssignmentEndsTheCandidates) {
    // Frame slots: a 0, b 1, arr 2. The eleven stores leave room in the
    // assignment list, so b, read after them, is a candidate of the try
    // block; after thirteen it is not.
    std::string eleven = dump("elevenStores", "(II[I)I");
    std::string thirteen = dump("thirteenStores", "(II[I)I");
    auto blocks11 = parseDump(eleven), blocks13 = parseDump(thirteen);
    const DumpBlock& first11 = entryOf(blocks11);
    const DumpBlock& first13 = entryOf(blocks13);
    EXPECT_GE(first11.position(0), 0) << eleven;
    EXPECT_GE(first11.position(2), 0) << eleven;
    EXPECT_GE(first11.position(1), 0) << eleven;
    EXPECT_GE(first13.position(0), 0) << thirteen;
    EXPECT_GE(first13.position(2), 0) << thirteen;
    EXPECT_LT(first13.position(1), 0) << thirteen;
}

// The slots of one translated method keep their shape: at most six, in use
// only below the count, pins only there, each a one-word LOCAL of a frame
// slot of the method named once; a block with edges and phi values has none.
// A frame slot lies in the locals area, which inlined methods extend beyond
// the method's own locals.
void checkSlots(QORJITContext* c, const char* where, int* blocks) {
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
        ++*blocks;
        const QORJITRegisterLocalSlots& s = b->registerLocalSlots;
        ASSERT_LE(s.slotCount, QOR_JIT_REGISTER_LOCAL_SLOTS) << where;
        EXPECT_EQ(s.pinned >> s.slotCount, 0) << where << " B" << b->number;
        if (b->successorCount > 0 && b->phiCount > 0) {
            EXPECT_EQ(s.slotCount, 0) << where << " B" << b->number;
        }
        uint64_t seen = 0;
        for (unsigned i = 0; i < QOR_JIT_REGISTER_LOCAL_SLOTS; i++) {
            const QORJITIRNode* n = s.slots[i];
            if (i >= s.slotCount) {
                EXPECT_EQ(n, nullptr) << where << " B" << b->number << " slot " << i;
                continue;
            }
            while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
            if (n == nullptr) continue;
            ASSERT_EQ(QORJITirOp(n), (unsigned)QOR_JIT_OP_LOCAL) << where;
            EXPECT_FALSE(QORJITirTypeIs64(QORJITirType(n))) << where;
            unsigned f = QORJITirIndex(n);
            EXPECT_LT(f, std::max<uint32_t>(c->code->maxLocals, c->frameLocalWords)) << where;
            if (f < 64) {
                EXPECT_EQ(seen >> f & 1, 0u) << where << " B" << b->number << ": frame slot " << f << " twice";
                seen |= (uint64_t)1 << f;
            }
        }
    }
}

struct ImageTally {
    int methods = 0;
    int blocks = 0;
    int withSlots = 0;
};

void visitImageClass(QORExecutionEnv* ee, QORClassBlock* cb, void* data) {
    ImageTally* t = (ImageTally*)data;
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb)) return;
    QORJITGlobals jit = QORglobals.jit;
    jit.XregisterLocals = 1;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned kind = QORmethodInvoker(mb);
        if (kind != QOR_INVOKER_JAVA && kind != QOR_INVOKER_SYNC_JAVA) continue;
        if (QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) continue;
        uint16_t flags = mb->jitFlags;
        QORJITContext c;
        if (translateWithoutInlining(ee, mb, &c, &jit) == QOR_JIT_ERROR_NONE) {
            t->methods++;
            checkSlots(&c, "image method", &t->blocks);
            for (QORJITBlock* b = (QORJITBlock*)c.blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
                t->withSlots += b->registerLocalSlots.slotCount > 0 ? 1 : 0;
        }
        QORJITdestroyContext(&c);
        mb->jitFlags = flags;
    }
}

TEST_F(JitRegisterLocals, ImageMethodsKeepTheSlotShape) {
    ImageTally t;
    QORclassIterateAllClasses(ee, visitImageClass, &t);
    EXPECT_GT(t.methods, 1000);
    EXPECT_GT(t.withSlots, 0);
}

} // namespace
