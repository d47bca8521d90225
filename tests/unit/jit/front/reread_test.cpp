// The instructions the interpreter may be quickening while a method is
// translated (getfield, putfield, invokevirtual, invokevirtual_quick_w,
// invokespecial) are read again under the code-rewrite microlock. A helper
// thread plays the quickener: it holds the microlock with the operands
// already rewritten and the old opcode still in place, waits until the
// translator is waiting for the microlock, then writes the new opcode and
// lets go. The translation must be the quick form's, never the old opcode
// read with the new operands.
#include "front_fixture.h"

#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/opcodes.h"
#include "runtime/typeid.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr unsigned kPoolSize = 600;

// A method block of its own class, named and typed for real.
struct Method {
    FakeMethod fm;
    Method(const char* name, const char* sig, unsigned access) : fm(1, 1, access, {0xb1}) {
        QORMethodBlock* mb = fm.mb();
        mb->memberID = (uint32_t)QORtypeidNewMethodID(&QORglobals.mainEE, name, sig);
        mb->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(mb)) + ((access & QOR_METHOD_ACC_STATIC) ? 0 : 1));
        fm.cb.initWord = QOR_INIT_INITIALIZED;
    }
};

// The translated method's pool. The entries that the new operands would
// name when read as the old instruction's index are unresolved references,
// so that such a mixed read shows in the IR.
struct World {
    QORWord words[kPoolSize];
    uint8_t types[kPoolSize];
    Method size{"size", "()I", 0};
    Method length{"length", "()I", 0};
    Method run{"run", "()V", 0};
    QORClassBlock super;
    QORMethodBlock* superTable[2];
    World() {
        memset(words, 0, sizeof words);
        memset(types, 0, sizeof types);
        words[0] = (QORWord)types;
        // 10: name and type of an int field; 11: of a method ()V.
        types[10] = QOR_CP_NAME_AND_TYPE;
        words[10] = 0x90003u;
        types[11] = QOR_CP_NAME_AND_TYPE;
        words[11] = (QORWord)(uint32_t)QORtypeidNewMethodID(&QORglobals.mainEE, "later", "()V");
        for (unsigned i : {256u, 512u}) types[i] = QOR_CP_FIELDREF, words[i] = (QORWord)10 << 16;
        for (unsigned i : {1u, 257u}) types[i] = QOR_CP_METHODREF, words[i] = (QORWord)11 << 16;
        types[2] = types[3] = QOR_CP_RESOLVED_METHOD | QOR_CP_RESOLVED;
        words[2] = (QORWord)size.fm.mb();
        words[3] = (QORWord)length.fm.mb();
        memset(&super, 0, sizeof super);
        superTable[0] = size.fm.mb();
        superTable[1] = run.fm.mb();
        super.methodTable = superTable;
        super.methodTableCount = 2;
    }
};

// Translates code as an instance method with one local; beforeTranslation
// gets the live code first. The dump, or the refusal.
std::string translate(World& w, const std::vector<uint8_t>& code, const std::function<void(uint8_t*)>& beforeTranslation) {
    FakeMethod fm(1, 4, 0, {});
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
    mi->codeLength = (uint16_t)code.size();
    uint8_t* live = QORmethodInfoCode(mi);
    memcpy(live, code.data(), code.size());
    fm.cb.constantPool = (QORConstantPool*)w.words;
    fm.cb.constantPoolCount = kPoolSize;
    fm.cb.superClass = (QORWord)&w.super;
    if (beforeTranslation) beforeTranslation(live);
    FrontCtx x(fm.mb());
    int error = frontRun(&x.c, [&] {
        QORJITprepareContext(&x.c);
        (void)QORJITbuildIR(&x.c);
    });
    if (error != 1) return std::string("refused: ") + (x.c.refusal != nullptr ? x.c.refusal : "?");
    return frontDump(&x.c);
}

// The quickener's part: holds the microlock (with a value of its own, so
// that a waiter's exchange shows), and once a waiter has come writes the
// new opcode at pc and releases.
struct Quickener {
    std::thread thread;
    std::atomic<int> holding{0};
    std::atomic<int> sawWaiter{0};

    void start(uint8_t* pc, uint8_t newOpcode) {
        thread = std::thread([this, pc, newOpcode] {
            QORMicrolock* word = &QORglobals.quickenMicrolock;
            uint32_t expected = 0;
            while (!__atomic_compare_exchange_n(word, &expected, 1u, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
                expected = 0;
            holding = 1;
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (__atomic_load_n(word, __ATOMIC_ACQUIRE) != QOR_MICROLOCK_HELD &&
                   std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawWaiter = __atomic_load_n(word, __ATOMIC_ACQUIRE) == QOR_MICROLOCK_HELD;
            __atomic_store_n(pc, newOpcode, __ATOMIC_RELEASE);
            QORmicrolockRelease(word);
        });
        while (!holding) std::this_thread::yield();
    }
};

struct RereadCase {
    const char* name;
    std::vector<uint8_t> quick;  // the method with the instruction at pc 1 quickened
    uint8_t oldOpcode;           // the opcode at pc 1 before the rewrite
};

class JitReread : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QORglobals.typeidLock.name) {
            ASSERT_TRUE(QORsysMutexInit(&QORglobals.typeidLock, "typeid lock", QOR_LOCK_RANK_typeidLock));
        }
        ASSERT_EQ(QORtypeidInit(&QORglobals.mainEE), 1);
    }
    void TearDown() override { QORtypeidDestroy(); }
};

TEST_F(JitReread, TheTranslatorReadsTheFormTheQuickenerWrote) {
    World w;
    const RereadCase cases[] = {
        {"getfield becomes getfield_quick with the word offset", {0x2a, 0xd0, 1, 0, 0xac}, 0xb4},
        {"putfield becomes aputfield_quick with the word offset", {0x2a, 0x01, 0xd4, 2, 0, 0xb1}, 0xb5},
        {"invokespecial becomes invokesuper_quick with the method-table index", {0x2a, 0xd6, 0, 1, 0xb1}, 0xb7},
        {"invokespecial becomes invokeignored_quick", {0x2a, 0xd7, 1, 1, 0xb1}, 0xb7},
        {"invokevirtual becomes invokenonvirtual_quick, operands kept", {0x2a, 0xd5, 0, 2, 0xac}, 0xb6},
        {"invokevirtual_quick_w is read under the microlock too", {0x2a, 0xd3, 0, 3, 0xac}, 0xd3},
    };
    for (const RereadCase& k : cases) {
        std::vector<uint8_t> mixed = k.quick;
        size_t at = mixed[1] == 0x01 ? 2 : 1;  // the rewritten instruction
        mixed[at] = k.oldOpcode;
        std::string want = translate(w, k.quick, nullptr);
        EXPECT_EQ(want.find("refused"), std::string::npos) << k.name << ": " << want;
        // What a translator that kept its first read would make of it.
        if (k.oldOpcode != k.quick[at]) {
            EXPECT_NE(translate(w, mixed, nullptr), want) << k.name << ": the mixed read is not told apart";
        }
        Quickener q;
        std::string got = translate(w, mixed, [&](uint8_t* live) { q.start(live + at, k.quick[at]); });
        q.thread.join();
        EXPECT_TRUE(q.sawWaiter) << k.name << ": the translator never waited for the code-rewrite microlock";
        EXPECT_EQ(got, want) << k.name;
    }
}

} // namespace
