// Native invocation: the marshalling of argument slots into native calls of
// every argument and result type (64-bit values in every position, more than
// 16 argument words), the ARM call layout, and the JNI frame around a call.
#include "tests/unit/support/jnifixture.h"

#include <cmath>

namespace {

// Java argument slots and the terse form of a native's signature.
struct Call {
    // Laid out as on a Java operand stack, one word per slot and two for a long or double; n is
    // the next free word.
    QORWord slots[64] = {};
    uint32_t n = 0;
    // Nibble 0 is the result type, and the arguments follow from nibble 1.
    uint32_t form[8] = {};
    uint32_t nibble = 1;

    explicit Call(uint32_t ret) { QORterseSetNibble(form, 0, ret); }
    // The code lets boolean, byte, char and short use the same int slot and differ only in the
    // signature nibble.
    Call& i(int32_t v, uint32_t code = QOR_TERSE_I) {
        QORslotSetInt(&slots[n++], v);
        QORterseSetNibble(form, nibble++, code);
        return *this;
    }
    Call& j(int64_t v) {
        QORslotSetLong(&slots[n], v);
        // Two slots but one nibble, so n and nibble drift apart after the first 64-bit argument.
        n += 2;
        QORterseSetNibble(form, nibble++, QOR_TERSE_J);
        return *this;
    }
    Call& d(double v) {
        QORslotSetDouble(&slots[n], v);
        n += 2;
        QORterseSetNibble(form, nibble++, QOR_TERSE_D);
        return *this;
    }
    Call& f(float v) {
        QORslotSetFloat(&slots[n++], v);
        QORterseSetNibble(form, nibble++, QOR_TERSE_F);
        return *this;
    }
    Call& o(QORWord ref) {
        // Stores the raw reference word; the native is later handed the address of this slot, or
        // NULL when the word is 0.
        slots[n++] = ref;
        QORterseSetNibble(form, nibble++, QOR_TERSE_OBJECT);
        return *this;
    }
    const uint32_t* terse() {
        // Writes the end mark without moving nibble on, so a repeated call gives the same form.
        QORterseSetNibble(form, nibble, QOR_TERSE_END);
        return form;
    }
};

// Globals, because the natives under test have fixed signatures and can report what they received
// in no other way.
JNIEnv* seenEnv;
void* seenSecond;

// Needs the native's first two parameters to be named e and c.
#define RECORD() (seenEnv = e, seenSecond = (void*)c)

// 64-bit values in every position among 32-bit ones.
#define POS_NATIVE(name, T0, T1, T2, T3)                                            \
    jdouble JNICALL name(JNIEnv* e, jclass c, T0 a, T1 b, T2 x, T3 y) {             \
        RECORD();                                                                   \
        return (jdouble)a + 10.0 * (jdouble)b + 100.0 * (jdouble)x + 1000.0 * (jdouble)y; \
    }
POS_NATIVE(posJIII, jlong, jint, jint, jint)
POS_NATIVE(posIJII, jint, jlong, jint, jint)
POS_NATIVE(posIIJI, jint, jint, jlong, jint)
POS_NATIVE(posIIIJ, jint, jint, jint, jlong)
POS_NATIVE(posDIII, jdouble, jint, jint, jint)
POS_NATIVE(posIDII, jint, jdouble, jint, jint)
POS_NATIVE(posIIDI, jint, jint, jdouble, jint)
POS_NATIVE(posIIID, jint, jint, jint, jdouble)
POS_NATIVE(posJJDD, jlong, jlong, jdouble, jdouble)
POS_NATIVE(posFDFJ, jfloat, jdouble, jfloat, jlong)

TEST(NativeCall, LongAndDoubleInEveryPosition) {
    // An address that is only compared, not followed: these natives just store it.
    JNIEnv* env = (JNIEnv*)0x1000;
    QORObjectCell cls = {0x2000};
    struct Case {
        const char* name;
        void* fn;
        const char* sig;
    } cases[] = {
        {"JIII", (void*)posJIII, "JIII"}, {"IJII", (void*)posIJII, "IJII"}, {"IIJI", (void*)posIIJI, "IIJI"},
        {"IIIJ", (void*)posIIIJ, "IIIJ"}, {"DIII", (void*)posDIII, "DIII"}, {"IDII", (void*)posIDII, "IDII"},
        {"IIDI", (void*)posIIDI, "IIDI"}, {"IIID", (void*)posIIID, "IIID"}, {"JJDD", (void*)posJJDD, "JJDD"},
        {"FDFJ", (void*)posFDFJ, "FDFJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call call(QOR_TERSE_D);
        // With weights 1, 10, 100 and 1000 the natives return 1 + 20 + 300 + 4000 = 4321. A
        // swapped or shifted argument changes the sum.
        double values[4] = {1, 2, 3, 4};
        for (int k = 0; k < 4; k++) {
            switch (c.sig[k]) {
            case 'I': call.i((int32_t)values[k]); break;
            case 'J': call.j((int64_t)values[k]); break;
            case 'D': call.d(values[k]); break;
            case 'F': call.f((float)values[k]); break;
            }
        }
        QORWord result[2] = {0, 0};
        // Cleared so that the value from the previous case cannot satisfy the check below.
        seenEnv = nullptr;
        int kind = QORjniCallNativeFunction(env, c.fn, call.slots, call.terse(), call.n, &cls, result);
        EXPECT_EQ(kind, QOR_NATIVE_RESULT_TWO_WORDS);
        EXPECT_EQ(QORslotGetDouble(result), 4321.0);
        EXPECT_EQ(seenEnv, env);
        // A static native receives the address of the class cell as its second argument, not the
        // word inside it.
        EXPECT_EQ(seenSecond, (void*)&cls);
    }
}

// Every argument type, one instance native, more than 16 argument words.
jlong JNICALL manyArgs(JNIEnv* e, jobject c, jboolean z, jbyte b, jchar ch, jshort s, jint i, jlong j, jfloat f,
                       jdouble d, jobject o, jlong j2, jint i2, jdouble d2, jlong j3, jint i3, jlong j4,
                       jdouble d3, jint i4) {
    RECORD();
    // Each value sits at an edge or has its own sign, so a wrong width, extension or slot shows up
    // in its own check.
    EXPECT_EQ(z, JNI_TRUE);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(ch, 0xFFFE);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(i, 123456);
    EXPECT_EQ(j, INT64_C(-9876543210));
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_NE(o, nullptr);
    EXPECT_EQ(j2, INT64_MAX);
    EXPECT_EQ(i2, -1);
    EXPECT_EQ(d2, 1e-300);
    EXPECT_EQ(j3, INT64_MIN);
    EXPECT_EQ(i3, 17);
    EXPECT_EQ(j4, 5);
    EXPECT_EQ(d3, 3.0);
    EXPECT_EQ(i4, 99);
    // A reference is the address of a slot, so following it yields the raw word the caller stored
    // there.
    return o != nullptr ? (jlong) * (QORWord*)o : 0;
}

TEST(NativeCall, EveryArgumentTypeAndManyWords) {
    JNIEnv* env = (JNIEnv*)0x1000;
    Call call(QOR_TERSE_J);
    // Advances n but not nibble. The null class cell passed below goes with this: the first slot
    // is then taken as the receiver.
    call.slots[call.n++] = 0x3000; // receiver slot, not in the form
    call.i(1, QOR_TERSE_Z).i(-7, QOR_TERSE_B).i(0xFFFE, QOR_TERSE_C).i(-300, QOR_TERSE_S).i(123456);
    call.j(INT64_C(-9876543210)).f(0.5f).d(-2.25).o(0x4444).j(INT64_MAX).i(-1).d(1e-300);
    call.j(INT64_MIN).i(17).j(5).d(3.0).i(99);
    // The words add up to 25: the receiver, nine other one-word arguments and, for the four longs
    // and three doubles, fourteen, plus one for the last int.
    ASSERT_GT(call.n, 16u);
    QORWord result[2] = {0, 0};
    int kind = QORjniCallNativeFunction(env, (void*)manyArgs, call.slots, call.terse(), call.n, nullptr, result);
    EXPECT_EQ(kind, QOR_NATIVE_RESULT_TWO_WORDS);
    // The word stored by o(0x4444), read back through the reference.
    EXPECT_EQ(QORslotGetLong(result), 0x4444);
    EXPECT_EQ(seenSecond, (void*)&call.slots[0]); // the receiver's slot is its reference
}

// A null reference argument arrives as NULL.
jboolean JNICALL isNull(JNIEnv*, jclass, jobject o) { return o == nullptr ? JNI_TRUE : JNI_FALSE; }

TEST(NativeCall, NullReferenceArgumentIsNull) {
    QORObjectCell cls = {0x2000};
    Call call(QOR_TERSE_Z);
    // A zero slot must give NULL; passing the slot's address would make a non-null reference to
    // null.
    call.o(0);
    // Filled with 7 so that the expected 1 can only come from the call.
    QORWord result[2] = {7, 7};
    EXPECT_EQ(QORjniCallNativeFunction(nullptr, (void*)isNull, call.slots, call.terse(), call.n, &cls, result),
              QOR_NATIVE_RESULT_ONE_WORD);
    EXPECT_EQ(QORslotGetInt(result), 1);
}

// Results of every type, extended as their Java types.
jboolean JNICALL retZ(JNIEnv*, jclass) { return 200; }
// Negative, so the result word has to be sign-extended from 8 bits.
jbyte JNICALL retB(JNIEnv*, jclass) { return -5; }
// Zero-extended to 65535; sign extension would give -1.
jchar JNICALL retC(JNIEnv*, jclass) { return 0xFFFF; }
jshort JNICALL retS(JNIEnv*, jclass) { return -2; }
jint JNICALL retI(JNIEnv*, jclass) { return INT32_MIN; }
jlong JNICALL retJ(JNIEnv*, jclass) { return INT64_C(0x0123456789ABCDEF); }
jfloat JNICALL retF(JNIEnv*, jclass) { return -1.5f; }
jdouble JNICALL retD(JNIEnv*, jclass) { return 6.02e23; }
// Hands back its own second argument, so the expected result is known to be the address of the
// class cell.
jobject JNICALL retL(JNIEnv*, jclass c) { return (jobject)c; }
void JNICALL retV(JNIEnv*, jclass) {}

TEST(NativeCall, ResultsOfEveryType) {
    QORObjectCell cls = {0x2000};
    struct Case {
        uint32_t code;
        void* fn;
        // Number of result words: 0 for void, 1 for the types up to 32 bits, and 2 for long and
        // double as checked further down.
        int kind;
        int32_t word;
    } cases[] = {
        {QOR_TERSE_Z, (void*)retZ, 1, 200},  {QOR_TERSE_B, (void*)retB, 1, -5},
        {QOR_TERSE_C, (void*)retC, 1, 0xFFFF}, {QOR_TERSE_S, (void*)retS, 1, -2},
        {QOR_TERSE_I, (void*)retI, 1, INT32_MIN}, {QOR_TERSE_V, (void*)retV, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Call call(c.code);
        QORWord result[2] = {0, 0};
        EXPECT_EQ(QORjniCallNativeFunction(nullptr, c.fn, call.slots, call.terse(), 0, &cls, result), c.kind);
        // The 200 from retZ comes back whole, not reduced to 1. For void the expected 0 is just
        // the initial value of result.
        EXPECT_EQ(QORslotGetInt(result), c.word);
    }
    QORWord result[2];
    Call cj(QOR_TERSE_J);
    EXPECT_EQ(QORjniCallNativeFunction(nullptr, (void*)retJ, cj.slots, cj.terse(), 0, &cls, result), 2);
    EXPECT_EQ(QORslotGetLong(result), INT64_C(0x0123456789ABCDEF));
    Call cf(QOR_TERSE_F);
    EXPECT_EQ(QORjniCallNativeFunction(nullptr, (void*)retF, cf.slots, cf.terse(), 0, &cls, result), 1);
    EXPECT_EQ(QORslotGetFloat(result), -1.5f);
    Call cd(QOR_TERSE_D);
    EXPECT_EQ(QORjniCallNativeFunction(nullptr, (void*)retD, cd.slots, cd.terse(), 0, &cls, result), 2);
    EXPECT_EQ(QORslotGetDouble(result), 6.02e23);
    Call cl(QOR_TERSE_OBJECT);
    // A reference result has its own kind, -1, so that the caller can tell it from a plain word
    // and resolve it.
    EXPECT_EQ(QORjniCallNativeFunction(nullptr, (void*)retL, cl.slots, cl.terse(), 0, &cls, result), -1);
    // At this level the reference itself is returned, still unresolved.
    EXPECT_EQ(result[0], (QORWord)&cls);
}

// The ARM call layout: 64-bit values at even word indexes (r0/r1, r2/r3 or
// 8-byte aligned stack words), r3 skipped when a long follows three words.
TEST(NativeCall, ArmCallLayout) {
    QORWord out[16];
    {
        Call call(QOR_TERSE_V);
        call.i(5).j(7);
        uint32_t n = QORjniLayoutArmCall(call.terse(), call.slots, 100, 200, out, 16);
        // Environment, class, the int, one padding word and the two words of the long.
        ASSERT_EQ(n, 6u);
        EXPECT_EQ(out[0], 100u);
        EXPECT_EQ(out[1], 200u);
        EXPECT_EQ(out[2], 5u);
        EXPECT_EQ(out[3], 0u); // r3 unused
        // The int took slot 0, so the long's halves come from slots 1 and 2, in their order on the
        // Java stack.
        EXPECT_EQ(out[4], call.slots[1]);
        EXPECT_EQ(out[5], call.slots[2]);
    }
    {
        Call call(QOR_TERSE_V);
        call.j(7).i(1).d(2.0).o(0).o(9);
        uint32_t n = QORjniLayoutArmCall(call.terse(), call.slots, 100, 200, out, 16);
        // Long at 2 and 3, int at 4, padding at 5, double at 6 and 7, then the two references at 8
        // and 9.
        ASSERT_EQ(n, 10u);
        EXPECT_EQ(out[2], call.slots[0]); // r2/r3
        EXPECT_EQ(out[4], 1u);
        EXPECT_EQ(out[5], 0u);            // padding before the double
        EXPECT_EQ(out[6], call.slots[3]);
        EXPECT_EQ(out[8], 0u);            // null reference
        // A non-null reference becomes the address of its slot. The slots before it are two for
        // the long, one for the int, two for the double and one for the null, which makes it slot
        // 6.
        EXPECT_EQ(out[9], (QORWord)&call.slots[6]);
    }
    Call big(QOR_TERSE_V);
    // Ten longs need 20 words on top of the first two, 22 in all against a capacity of 16.
    for (int k = 0; k < 10; k++)
        big.j(k);
    EXPECT_EQ(QORjniLayoutArmCall(big.terse(), big.slots, 0, 0, out, 16), 0u); // does not fit
}

// ---- Through the JNI frame -----------------------------------------------------------------

QORWord* seenArgSlot;
int32_t JNICALL addStatic(JNIEnv* e, jclass c, jint a, jlong b) {
    RECORD();
    return a + (int32_t)b;
}
void JNICALL dropReceiver(JNIEnv* e, jobject self) {
    // Noted before the delete, so the test can compare the reference with the caller's slot.
    seenArgSlot = (QORWord*)self;
    (*e)->DeleteLocalRef(e, self);
}
jobject JNICALL returnNull(JNIEnv*, jobject) { return nullptr; }
// Returns a fresh local reference, which the invoker has to resolve before the native's frame goes
// away.
jobject JNICALL returnLocal(JNIEnv* e, jobject self) { return (*e)->NewLocalRef(e, self); }
jint JNICALL raiseAndReturn(JNIEnv* e, jobject self) {
    (*e)->NewIntArray(e, -1); // leaves OutOfMemoryError pending
    (void)self;
    // A value that must not reach the caller, because an exception is pending when the native
    // returns.
    return 5;
}

class InvokeTest : public JNITest {
protected:
    TestClass klass;
    QORWord* runs = nullptr;

    void TearDown() override {
        // The storage from makeNative; still null and harmless to free if no method was made.
        free(runs);
        JNITest::TearDown();
    }
    // One native method of klass with the given name, signature and access.
    QORMethodBlock* makeNative(const char* sig, unsigned access, void* fn) {
        // Rebuilds klass and replaces runs, so a test calls this once and swaps codeOrNative if it
        // needs another function.
        makeClass(&klass, "p/Natives", &objectClass, 0);
        runs = (QORWord*)calloc(1, QORmethodRunsSize(1));
        QORclassInitMethodRuns(runs, &klass.cb, 1);
        klass.cb.methods = runs;
        klass.cb.methodCount = 1;
        QORMethodBlock* mb = QORclassMethodAt(&klass.cb, 0);
        int32_t id = QORtypeidNewMethodID(ee, "nat", sig);
        EXPECT_GE(id, 0);
        mb->memberID = (uint32_t)id;
        bool isStatic = access & QOR_METHOD_ACC_STATIC;
        // Signature words plus one for the receiver: 3 for the static (IJ)I, 1 for an instance
        // ()V.
        mb->argsSize = (uint8_t)(QORtypeidGetArgsSize(QORmethodSigID(mb)) + (isStatic ? 0 : 1));
        // The invoker kind shares the 16-bit field with the access flags and sits above them.
        mb->invokerAndAccess = (uint16_t)((QOR_INVOKER_JNI << QOR_INVOKER_SHIFT) | access | QOR_METHOD_ACC_NATIVE);
        mb->codeOrNative = (QORWord)fn;
        return mb;
    }
    // A caller frame with the words on its operand stack.
    QORTransitionFrame* pushCaller(QORMethodBlock* mb, const QORWord* words, unsigned n) {
        // The frame is pushed and raw object words are copied onto it in this state, which lasts
        // until popCaller.
        QORcsBecomeGCUnsafe(ee);
        QORTransitionFrame* f = QORpushTransitionFrame(ee, mb);
        EXPECT_NE(f, nullptr);
        // Copies the words as they are, so references must be raw object words and not JNI
        // references.
        memcpy(f->header.topOfStack, words, n * sizeof(QORWord));
        f->header.topOfStack += n;
        return f;
    }
    void popCaller() {
        // Undoes pushCaller in reverse: the frame goes first, and only then does the thread become
        // GC-safe again.
        QORframePop(&ee->javaStack);
        QORcsBecomeGCSafe(ee);
    }
};

TEST_F(InvokeTest, StaticNativeGetsTheClassCell) {
    QORMethodBlock* mb = makeNative("(IJ)I", QOR_METHOD_ACC_STATIC | 1, (void*)addStatic);
    QORWord words[3];
    QORslotSetInt(&words[0], 40);
    QORslotSetLong(&words[1], 2);
    QORTransitionFrame* caller = pushCaller(mb, words, 3);
    // The first argument word, which is also where the result has to land.
    QORWord* slot0 = caller->header.topOfStack - 3;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    // The invoker has to return in the GC-unsafe state in which it was entered.
    EXPECT_FALSE(QORcsIsGCSafe(ee));
    EXPECT_EQ(seenSecond, (void*)klass.cb.classObjectCell);
    EXPECT_EQ(seenEnv, env);
    // 40 + 2 from addStatic, written over the first argument.
    EXPECT_EQ(QORslotGetInt(slot0), 42);
    // Three argument words were replaced by one result word.
    EXPECT_EQ(caller->header.topOfStack, slot0 + 1);
    EXPECT_EQ(ee->javaStack.currentFrame, &caller->header);
    EXPECT_EQ(QORthreadFlagsGet(ee) & QOR_EE_FLAG_IN_NATIVE, 0u);
    popCaller();
}

TEST_F(InvokeTest, DeletingTheReceiverNullsItsSlot) {
    QORMethodBlock* mb = makeNative("()V", 1, (void*)dropReceiver);
    jobject obj = newInstance(&objectClass);
    QORWord words[1] = {deref(obj)};
    QORTransitionFrame* caller = pushCaller(mb, words, 1);
    QORWord* slot0 = caller->header.topOfStack - 1;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    // The receiver's reference is the caller's own stack slot, not a copy.
    EXPECT_EQ(seenArgSlot, slot0);
    EXPECT_EQ(*slot0, 0u);
    // A void method removes its argument and leaves no result.
    EXPECT_EQ(caller->header.topOfStack, slot0);
    popCaller();
}

TEST_F(InvokeTest, ReferenceResults) {
    jobject obj = newInstance(&objectClass);
    QORMethodBlock* mb = makeNative("()Ljava/lang/Object;", 1, (void*)returnNull);
    QORWord words[1] = {deref(obj)};
    QORTransitionFrame* caller = pushCaller(mb, words, 1);
    QORWord* slot0 = caller->header.topOfStack - 1;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    EXPECT_EQ(*slot0, 0u);
    EXPECT_EQ(caller->header.topOfStack, slot0 + 1);
    // Rewinds over the null result and pushes the receiver again, so the same frame serves a
    // second call.
    caller->header.topOfStack = slot0;
    *caller->header.topOfStack++ = deref(obj);
    mb->codeOrNative = (QORWord)returnLocal;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    // The local reference was resolved to the raw object word before it was stored.
    EXPECT_EQ(*slot0, deref(obj));
    popCaller();
}

TEST_F(InvokeTest, PendingExceptionDropsTheResult) {
    jobject obj = newInstance(&objectClass);
    QORMethodBlock* mb = makeNative("()I", 1, (void*)raiseAndReturn);
    QORWord words[1] = {deref(obj)};
    QORTransitionFrame* caller = pushCaller(mb, words, 1);
    QORWord* top = caller->header.topOfStack;
    // 0 reports the pending exception, where the successful calls return 1.
    EXPECT_EQ(QORjniInvokeNativeMethod(ee, mb), 0);
    // The arguments stay on the caller's stack, and the 5 from the native is dropped.
    EXPECT_EQ(caller->header.topOfStack, top);
    EXPECT_EQ(ee->javaStack.currentFrame, &caller->header);
    popCaller();
    EXPECT_EQ(takePending(), "OutOfMemoryError(preallocated)");
}

TEST_F(InvokeTest, FrameInANewChunkNearTheChunkEnd) {
    QORMethodBlock* mb = makeNative("(IJ)I", QOR_METHOD_ACC_STATIC | 1, (void*)addStatic);
    QORStack* stack = &ee->javaStack;
    QORStackChunk* chunk = stack->currentChunk;
    // Fill the chunk so that fewer than 22 words remain above the arguments.
    QORcsBecomeGCUnsafe(ee);
    QORTransitionFrame* caller = QORpushTransitionFrame(ee, mb);
    ASSERT_EQ(stack->currentChunk, chunk);
    QORWord* end = stack->chunkEnd;
    // Leaves 10 words; the three arguments take that down to 7, too few for the native's frame.
    caller->header.topOfStack = end - 10;
    QORWord* slot0 = caller->header.topOfStack;
    QORslotSetInt(&slot0[0], 1);
    QORslotSetLong(&slot0[1], 2);
    caller->header.topOfStack += 3;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    EXPECT_EQ(QORslotGetInt(slot0), 3);
    // The new chunk is given up on return, and both the current chunk and its end are restored.
    EXPECT_EQ(stack->currentChunk, chunk);
    EXPECT_EQ(stack->chunkEnd, end);
    EXPECT_EQ(caller->header.topOfStack, slot0 + 1);
    QORframePop(stack);
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(QORstackVerify(stack), 1);
}

// In a new chunk too, the native's argument references are the slots of its
// caller's frame (which the collector scans and updates), and deleting one
// clears that very slot.
TEST_F(InvokeTest, ArgumentsStayInTheCallersFrameWhenTheFrameTakesANewChunk) {
    jobject obj = newInstance(&objectClass);
    QORMethodBlock* mb = makeNative("()V", 1, (void*)dropReceiver);
    QORStack* stack = &ee->javaStack;
    QORStackChunk* chunk = stack->currentChunk;
    QORcsBecomeGCUnsafe(ee);
    QORTransitionFrame* caller = QORpushTransitionFrame(ee, mb);
    ASSERT_NE(caller, nullptr);
    ASSERT_EQ(stack->currentChunk, chunk);
    // Leaves five words, of which the receiver takes one, so the native's frame does not fit
    // behind it.
    caller->header.topOfStack = stack->chunkEnd - 5;
    QORWord* slot0 = caller->header.topOfStack;
    *caller->header.topOfStack++ = deref(obj);
    // Cleared so that an address recorded earlier cannot pass the check.
    seenArgSlot = nullptr;
    ASSERT_EQ(QORjniInvokeNativeMethod(ee, mb), 1);
    // The reference still points into the old chunk although the native's frame lies in another.
    EXPECT_EQ(seenArgSlot, slot0);
    EXPECT_EQ(*slot0, 0u);
    EXPECT_EQ(stack->currentChunk, chunk);
    EXPECT_EQ(caller->header.topOfStack, slot0);
    QORframePop(stack);
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(QORstackVerify(stack), 1);
}

} // namespace
