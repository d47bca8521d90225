// interpfixture.h: a runtime for the tests that run bytecode (the
// interpreter's, and natives that walk interpreted frames): the core (locks,
// main environment with its Java stack), a heap, exception classes that the
// observer reports, and synthetic classes whose methods are assembled with a
// small bytecode builder. Methods are run through the JNI method-call core.
#pragma once

#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "interpreter/interp.h"
#include "jni/callcore.h"
#include "runtime/exceptions.h"
#include "runtime/opcodes.h"
#include "runtime/typeid.h"

#include <cstring>
#include <string>
#include <vector>

// ---- Bytecode builder ----------------------------------------------------------------

struct Code {
    std::vector<uint8_t> b;
    Code& op(uint8_t o) { b.push_back(o); return *this; }
    Code& u1(uint8_t v) { b.push_back(v); return *this; }
    // Operands go in high byte first, as class files store them: u2(0x1234) appends 0x12, then
    // 0x34.
    Code& u2(uint16_t v) { b.push_back((uint8_t)(v >> 8)); b.push_back((uint8_t)v); return *this; }
    // Converts to unsigned first so that the shifts work on the plain bit pattern; s4(-2) appends
    // FF FF FF FE.
    Code& s4(int32_t v) {
        uint32_t u = (uint32_t)v;
        for (int k = 3; k >= 0; k--) b.push_back((uint8_t)(u >> (8 * k)));
        return *this;
    }
    Code& op1(uint8_t o, uint8_t v) { return op(o).u1(v); }
    Code& op2(uint8_t o, uint16_t v) { return op(o).u2(v); }
    // Offset of the next byte to be appended. Read it before emitting a branch to get the `at`
    // that patch16 needs, or at a label to get the `target`.
    size_t here() const { return b.size(); }
    // Pads with zeros to the 4-byte boundary after a switch opcode.
    Code& align() { while (b.size() % 4) b.push_back(0); return *this; }
    // Patches the 16-bit branch offset of the instruction at `at` to `target`.
    void patch16(size_t at, size_t target) {
        // The offset counts from the branch opcode itself, not from the following instruction: at
        // 2 and target 10 give 8 (00 08), at 10 and target 2 give -8 (FF F8). The two operand
        // bytes must already have been emitted as placeholders, because patching overwrites and
        // never grows the vector.
        int16_t off = (int16_t)((int)target - (int)at);
        b[at + 1] = (uint8_t)((uint16_t)off >> 8);
        b[at + 2] = (uint8_t)off;
    }
    // Patches a four-byte switch offset. `pos` is where the operand lies and `at` is the switch
    // opcode the offset counts from; they are separate because padding and earlier operands lie
    // between them.
    void patch32(size_t pos, size_t at, size_t target) {
        uint32_t off = (uint32_t)((int)target - (int)at);
        for (int k = 0; k < 4; k++) b[pos + k] = (uint8_t)(off >> (8 * (3 - k)));
    }
};

// ---- Observed exceptions ------------------------------------------------------------------

struct Raised {
    // Class of the latest raise; null until the observer first runs.
    QORClassBlock* cls = nullptr;
    std::string message;
    int count = 0;
};

// Keeps just the latest class and message while count adds up, so a test can tell one raise from
// several. A null message is stored as an empty string.
inline void interpRecordRaise(QORClassBlock* cb, const char* message, void* data) {
    Raised* r = (Raised*)data;
    r->cls = cb;
    r->message = message ? message : "";
    r->count++;
}

// ---- Synthetic classes ---------------------------------------------------------------------

struct MethodSpec {
    const char* name;
    const char* sig;
    uint16_t access;       // QOR_METHOD_* bits
    unsigned invoker;      // QOR_INVOKER_*
    // The code and the two limits below are read only for invokers up to QOR_INVOKER_SYNC_JAVA;
    // setMethods ignores them for the others.
    Code code;
    uint16_t maxLocals;
    uint16_t maxStack;
};

class InterpTest : public ::testing::Test {
protected:
    // Owns each block handed out by alloc, until the end of TearDown.
    std::vector<void*> blocks;
    Raised raised;
    QORClassBlock* excClasses[QOR_EXC_COUNT] = {};
    QORClassBlock* objectClass = nullptr;

    QORExecutionEnv* ee() { return &QORglobals.mainEE; }
    JNIEnv* env() { return &QORglobals.mainEE.jniEnv; }

    // Memory is zeroed, and the builders below rely on that: fields they don't set are 0 or null.
    void* alloc(size_t n) {
        void* p = calloc(1, n);
        blocks.push_back(p);
        return p;
    }

    void SetUp() override {
        coreSetUp();
        // Must precede the creation of method ids, both for <init> below and later in setMethods.
        ASSERT_EQ(QORtypeidInit(ee()), 1);
        QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
        ASSERT_EQ(QORgcHeapCreate(&QORglobals.heapState, 0x200000, 0x200000, 0x500000, 1, 1, 1, -1), 1);
        QORglobals.initMemberID = (uint32_t)QORtypeidNewMethodID(ee(), "<init>", "()V");
        QORglobals.interpreterEntry = (QORWord)&QORgcUnsafeExecuteJavaMethod;
        QORglobals.jit.icost = 20;
        QORglobals.jit.bcost = 4;
        // The root class, with no superclass; it has to exist before the loop makes the exception
        // classes beneath it.
        objectClass = makeClass(nullptr, 2, 0);
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
            // Each kind gets its own class block, so raisedKind can tell kinds apart by pointer
            // alone.
            excClasses[k] = makeClass(objectClass, 4, 0);
            QORexceptionSetClass(k, excClasses[k]);
        }
        QORexceptionSetObserverForTesting(interpRecordRaise, &raised);
    }

    void TearDown() override {
        // The observer holds a pointer to this fixture's `raised`, so it is removed before the
        // fixture goes away.
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) QORexceptionSetClass(k, nullptr);
        QORgcHeapDestroy(&QORglobals.heapState);
        QORtypeidDestroy();
        coreTearDown();
        // Freed last, since the class blocks, pools and bytecode that the runtime was given live
        // in these blocks.
        for (void* b : blocks) free(b);
    }

    // A linked, initialised class with instance slots after the header and
    // a pool of poolEntries entries (type bytes all resolved-unused).
    QORClassBlock* makeClass(QORClassBlock* super, unsigned instanceSlots, unsigned poolEntries,
                             unsigned statics = 4) {
        QORClassBlock* cb = (QORClassBlock*)alloc(sizeof(QORClassBlock));
        cb->superClass = (QORWord)super;
        // Two header words come before the slots, so 4 slots make an instance of 6 words.
        cb->instanceSize = (uint16_t)((2 + instanceSlots) * sizeof(QORWord));
        cb->accessFlags = QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER;
        cb->stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED;
        cb->initWord = QOR_INIT_INITIALIZED;
        // The extra word keeps the block non-empty even when statics is 0.
        cb->statics = (QORWord*)alloc(statics * sizeof(QORWord) + sizeof(QORWord));
        if (poolEntries) {
            cb->constantPool = (QORConstantPool*)alloc(QORcpEntrySize(poolEntries + 1) + 8);
            // Entry 0 holds the address of the type bytes, which follow the entry words. With
            // poolEntries 3 there are four words, the type bytes start right after them, and
            // usable indexes run from 1 to 3.
            cb->constantPool->entries[0] = (QORWord)((uint8_t*)cb->constantPool + (poolEntries + 1) * sizeof(QORWord));
            cb->constantPoolCount = (uint16_t)(poolEntries + 1);
        }
        return cb;
    }

    // Needs a class made with a non-zero poolEntries and an index from 1 to that number; neither
    // is checked here.
    void setPool(QORClassBlock* cb, unsigned index, unsigned tag, QORWord value, bool resolved = true) {
        QORcpEntryWords(cb->constantPool)[index] = value;
        QORcpEntryTypes(cb->constantPool)[index] = (uint8_t)(tag | (resolved ? QOR_CP_RESOLVED : 0));
    }

    // Gives cb its methods (in runs) and returns their blocks.
    std::vector<QORMethodBlock*> setMethods(QORClassBlock* cb, std::vector<MethodSpec> specs) {
        QORWord* runs = (QORWord*)alloc(QORmethodRunsSize((unsigned)specs.size()));
        QORclassInitMethodRuns(runs, cb, (unsigned)specs.size());
        cb->methods = runs;
        cb->methodCount = (uint16_t)specs.size();
        std::vector<QORMethodBlock*> out;
        for (unsigned i = 0; i < specs.size(); i++) {
            MethodSpec& s = specs[i];
            QORMethodBlock* mb = QORclassMethodAt(cb, i);
            mb->memberID = (uint32_t)QORtypeidNewMethodID(ee(), s.name, s.sig);
            bool isStatic = (s.access & QOR_METHOD_ACC_STATIC) != 0;
            // An instance method counts its receiver as one more argument: "(I)V" gives 1 when
            // static and 2 otherwise.
            mb->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(mb)) + (isStatic ? 0 : 1));
            mb->invokerAndAccess = (uint16_t)((s.invoker << QOR_INVOKER_SHIFT) | s.access);
            mb->methodTableIndex = 0xFFFF;
            mb->invokeCost = 1000;
            // Other invokers get no method info, and their codeOrNative stays 0 for the test to
            // fill in.
            if (s.invoker <= QOR_INVOKER_SYNC_JAVA) {
                size_t n = s.code.b.size();
                QORJavaMethodInfo* mi = (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)n, 0));
                mi->maxLocals = s.maxLocals;
                // For 2 locals and a stack of 3 this gives 2 + 8 + 3 = 13.
                mi->frameCapacity = (uint32_t)s.maxLocals + 8 + s.maxStack;
                mi->codeLength = (uint16_t)n;
                // The bytes are copied, so changing the spec afterwards has no effect; use codeOf
                // to reach the bytes that run.
                memcpy(QORmethodInfoCode(mi), s.code.b.data(), n);
                mb->codeOrNative = (QORWord)mi;
            }
            out.push_back(mb);
        }
        return out;
    }

    // Leaves each method's methodTableIndex at the 0xFFFF set by setMethods, so a test that needs
    // a real index must set it itself.
    void setMethodTable(QORClassBlock* cb, std::vector<QORMethodBlock*> table) {
        cb->methodTable = (QORMethodBlock**)alloc(table.size() * sizeof(QORMethodBlock*));
        for (size_t i = 0; i < table.size(); i++) cb->methodTable[i] = table[i];
        cb->methodTableCount = (uint16_t)table.size();
    }

    // Valid only for methods that setMethods gave bytecode.
    uint8_t* codeOf(QORMethodBlock* mb) { return QORmethodInfoCode(QORmethodCode(mb)); }

    // An object of cb outside the heap (the tests' own memory).
    QORObjectHeader* fakeObject(QORClassBlock* cb, unsigned slots) {
        QORWord* w = (QORWord*)alloc((2 + slots) * sizeof(QORWord));
        w[0] = (QORWord)cb;
        w[1] = QOR_SYNC_NEW;
        return (QORObjectHeader*)w;
    }

    // An int array of n elements outside the heap.
    QORArrayObject* fakeIntArray(QORClassBlock* arrayClass, int32_t n) {
        QORArrayObject* a = (QORArrayObject*)alloc(sizeof(QORArrayObject) + (size_t)n * 4 + 8);
        a->classWord = (QORWord)arrayClass;
        a->syncWord = QOR_SYNC_NEW;
        a->length = n;
        return a;
    }

    // Runs mb statically with jvalue arguments; returns 1 or 0 (exception).
    int callStatic(QORMethodBlock* mb, std::vector<jvalue> args, jvalue* result) {
        // No argument count is passed, so args must hold one jvalue for each parameter of the
        // signature.
        return QORjniCallJavaMethod(env(), nullptr, mb, QORjniPushJValues, args.data(), QOR_JNI_CALL_STATIC, result);
    }
    int callVirtual(QORMethodBlock* mb, QORObjectCell* receiver, std::vector<jvalue> args, jvalue* result,
                    uint32_t kind = QOR_JNI_CALL_VIRTUAL) {
        return QORjniCallJavaMethod(env(), (jobject)receiver, mb, QORjniPushJValues, args.data(), kind, result);
    }

    // Looks at the latest raise only, and is false before the first one because cls is still null.
    bool raisedKind(unsigned kind) { return raised.cls == excClasses[kind]; }
};

// Clearing the whole union first leaves no stray bytes beside a value narrower than jvalue, such
// as a 4-byte jint.
inline jvalue JI(jint v) { jvalue j; memset(&j, 0, sizeof j); j.i = v; return j; }
inline jvalue JJ(jlong v) { jvalue j; memset(&j, 0, sizeof j); j.j = v; return j; }
inline jvalue JF(jfloat v) { jvalue j; memset(&j, 0, sizeof j); j.f = v; return j; }
inline jvalue JD(jdouble v) { jvalue j; memset(&j, 0, sizeof j); j.d = v; return j; }
inline jvalue JL(jobject v) { jvalue j; memset(&j, 0, sizeof j); j.l = v; return j; }
