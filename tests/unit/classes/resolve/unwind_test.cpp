// The unwinder driven by the interpreter: exceptions thrown by bytecode are
// caught by the exception tables of the methods they pass through.
#include "resolve_fixture.h"

#include "interpreter/interp.h"
#include "interpreter/unwind.h"
#include "jni/callcore.h"
#include "runtime/opcodes.h"
#include "runtime/stacktrace.h"

// Runs short hand-assembled methods through the interpreter and checks where an exception is
// caught, what stays pending and which frames its backtrace records. A test first adds the entries
// it needs to pool; method() then builds that pool and a single static method on owner, and call()
// enters it through the JNI call path. Tests that need a caller and a callee lay out the second
// method themselves. The thrown exception comes from throwNullCode(), whose tail doubles as the
// handler when an exception table points at it.
class UnwindTest : public ResolveTest {
protected:
    QORClassBlock* owner = nullptr;
    TestPool pool;

    void SetUp() override {
        ResolveTest::SetUp();
        QORglobals.interpreterEntry = (QORWord)&QORgcUnsafeExecuteJavaMethod;
        QORglobals.jit.icost = 20;
        QORglobals.jit.bcost = 4;
        owner = makeClass("u/Thrower", object, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
        owner->statics = (QORWord*)alloc(4 * sizeof(QORWord));
    }

    // A static ()I method of owner with the given code and exception table.
    QORMethodBlock* method(std::vector<uint8_t> code, std::vector<QORExceptionTableEntry> table) {
        // The pool is built here, so entries that the code or table refers to must be added before
        // method() is called.
        owner->constantPool = pool.build(this);
        owner->constantPoolCount = (uint16_t)pool.words.size();
        setMethods(owner, {{"run", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
        QORMethodBlock* mb = QORclassMethodAt(owner, 0);
        mb->argsSize = 0;
        mb->invokeCost = 1000;
        // One allocation holds the fixed part, the code and the exception table, so its size
        // depends on both lengths.
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)code.size(), (unsigned)table.size()));
        mi->maxLocals = 1;
        mi->frameCapacity = 1 + 8 + 4;
        mi->codeLength = (uint16_t)code.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)table.size();
        for (size_t i = 0; i < table.size(); i++) QORmethodInfoExceptionTable(mi)[i] = table[i];
        mb->codeOrNative = (QORWord)mi;
        return mb;
    }

    int call(QORMethodBlock* mb, jint* result) {
        jvalue r;
        // Clearing the whole union keeps r.i defined even when the call fails and produces no
        // value.
        memset(&r, 0, sizeof r);
        int ok = QORjniCallJavaMethod(&ee()->jniEnv, nullptr, mb, QORjniPushJValues, nullptr, QOR_JNI_CALL_STATIC, &r);
        *result = r.i;
        return ok;
    }

    // aconst_null athrow | handler: pop iconst_1 ireturn
    std::vector<uint8_t> throwNullCode() {
        // By offset: aconst_null 0, athrow 1, pop 2, iconst_1 3, ireturn 4. Throwing null raises a
        // NullPointerException at offset 1. The handler at 2 drops the exception reference and
        // returns 1; it is reached only through an exception table entry.
        return {QOR_OPC_aconst_null, QOR_OPC_athrow, QOR_OPC_pop, QOR_OPC_iconst_1, QOR_OPC_ireturn};
    }
};

TEST_F(UnwindTest, FinallyHandlerCatchesAnything) {
    // The entry reads start 0, end 2, handler 2, catch type 0. The end is exclusive, so offsets 0
    // and 1 are covered, and type 0 catches anything.
    QORMethodBlock* mb = method(throwNullCode(), {{0, 2, 2, 0}});
    jint r = 0;
    ASSERT_EQ(call(mb, &r), 1);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    EXPECT_EQ(raised.cls, excClasses[QOR_EXC_NullPointerException]);
    // A catch must also reset the unwinder and empty the current exception cell, so that nothing
    // of the handled exception lingers.
    EXPECT_EQ(ee()->unwindState, 0);
    EXPECT_EQ(ee()->currentExceptionCell->ref, (QORWord)0);
}

TEST_F(UnwindTest, CatchBySuperclassAndPassOverOthers) {
    // The tag says resolved and the word already holds the class pointer, so matching needs no
    // lookup by name.
    unsigned kIo = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)excClasses[QOR_EXC_IOException]);
    unsigned kThrowable = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)throwable);
    // Entries are tried in order. A NullPointerException is not an IOException, so the first is
    // passed over and Throwable matches.
    QORMethodBlock* mb = method(throwNullCode(), {{0, 2, 2, (uint16_t)kIo}, {0, 2, 2, (uint16_t)kThrowable}});
    jint r = 0;
    ASSERT_EQ(call(mb, &r), 1);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}

TEST_F(UnwindTest, UncaughtExceptionStaysPendingForTheCaller) {
    unsigned kIo = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)excClasses[QOR_EXC_IOException]);
    // Neither entry applies: the first covers the throw at offset 1 but wants an IOException, the
    // second catches anything but covers offsets 2 to 4, past the throw.
    QORMethodBlock* mb = method(throwNullCode(), {{0, 2, 2, (uint16_t)kIo}, {2, 5, 2, 0}});
    jint r = 0;
    EXPECT_EQ(call(mb, &r), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_NullPointerException));
    EXPECT_EQ(ee()->throwing, 1);
    EXPECT_EQ(ee()->unwindState, 0);
    clearPending();
}

TEST_F(UnwindTest, UnresolvableCatchClassReplacesTheException) {
    // Testing the exception against this unresolved entry forces a resolution, which fails because
    // u/Missing is not loaded.
    unsigned kMissing = pool.add(QOR_CP_CLASS, classID("u/Missing"));
    QORMethodBlock* mb = method(throwNullCode(), {{0, 2, 2, (uint16_t)kMissing}, {0, 2, 2, 0}});
    jint r = 0;
    EXPECT_EQ(call(mb, &r), 0);
    // The later finally entry is not tried: the resolution error leaves the frame.
    EXPECT_TRUE(pendingIs(QOR_EXC_NoClassDefFoundError));
    EXPECT_EQ(raised.message, "u.Missing");
    clearPending();
}

// Builds two static ()I methods of owner: outer calls inner through pool
// entry 1 and catches everything inner throws.
TEST_F(UnwindTest, ThrowFromACalleeIsCaughtByTheCaller) {
    // The code below needs the entry's index now, but the method block it must point at does not
    // exist until setMethods has run.
    unsigned kInner = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_METHOD, 0); // patched below
    owner->constantPool = pool.build(this);
    owner->constantPoolCount = (uint16_t)pool.words.size();
    setMethods(owner, {{"outer", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC},
                       {"inner", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    // invokestatic takes a two-byte index, high byte first; that byte is fixed at 0 here, so
    // kInner must stay below 256. The call occupies offsets 0 to 2, ireturn is at 3, and the
    // handler starts at 4 and returns 2.
    std::vector<uint8_t> outerCode = {QOR_OPC_invokestatic, 0, (uint8_t)kInner, QOR_OPC_ireturn,
                                      QOR_OPC_pop, QOR_OPC_iconst_2, QOR_OPC_ireturn};
    std::vector<uint8_t> innerCode = throwNullCode();
    // Rows follow the order given to setMethods: 0 is outer, 1 is inner. The entry of outer covers
    // offsets 0 to 2, the whole invokestatic, with its handler at 4. The table of inner is empty,
    // so the exception leaves its frame.
    struct { std::vector<uint8_t>* code; std::vector<QORExceptionTableEntry> table; unsigned invoker; } defs[] = {
        {&outerCode, {{0, 3, 4, 0}}, QOR_INVOKER_JAVA},
        {&innerCode, {}, QOR_INVOKER_JAVA},
    };
    for (unsigned i = 0; i < 2; i++) {
        QORMethodBlock* mb = QORclassMethodAt(owner, i);
        mb->argsSize = 0;
        mb->invokeCost = 1000;
        // The invoker kind is ORed in, which preserves the access flags that setMethods stored in
        // the same field.
        mb->invokerAndAccess = (uint16_t)(mb->invokerAndAccess | (defs[i].invoker << QOR_INVOKER_SHIFT));
        std::vector<uint8_t>& code = *defs[i].code;
        QORJavaMethodInfo* mi =
            (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)code.size(), (unsigned)defs[i].table.size()));
        mi->maxLocals = 1;
        mi->frameCapacity = 1 + 8 + 4;
        mi->codeLength = (uint16_t)code.size();
        memcpy(QORmethodInfoCode(mi), code.data(), code.size());
        mi->exceptionTableLength = (uint16_t)defs[i].table.size();
        for (size_t k = 0; k < defs[i].table.size(); k++) QORmethodInfoExceptionTable(mi)[k] = defs[i].table[k];
        mb->codeOrNative = (QORWord)mi;
    }
    // A resolved method entry holds a pointer to the method block, so this has to be in place
    // before outer runs.
    QORcpEntryWords(owner->constantPool)[kInner] = (QORWord)QORclassMethodAt(owner, 1);
    jint r = 0;
    QORFrame* before = ee()->javaStack.currentFrame;
    ASSERT_EQ(call(QORclassMethodAt(owner, 0), &r), 1);
    // 2 comes from the handler in outer; 1 would mean that inner had caught its own exception.
    EXPECT_EQ(r, 2);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    EXPECT_EQ(ee()->unwindState, 0);
    EXPECT_EQ(ee()->javaStack.currentFrame, before);  // the callee's frame was popped
}

// An exception raised by bytecode records the frames it was raised in:
// innermost first, with the method's index and its class's Class object.
TEST_F(UnwindTest, RaisedExceptionsRecordTheirBacktrace) {
    QORClassBlock* objArr = makeArray(1, QOR_BASIC_CLASS, object, object);
    objArr->gcMap = QOR_GCMAP_REF_ARRAY;
    QORClassBlock* intArr = makeArray(1, QOR_BASIC_INT, nullptr, nullptr);
    QORClassBlock* boolArr = makeArray(1, QOR_BASIC_BOOLEAN, nullptr, nullptr);
    // The backtrace is made of an object array, an int array and a boolean array, so their classes
    // must be registered before anything is thrown.
    QORclassSetWellKnownClass(QOR_WKC_OBJECT_ARRAY, objArr);
    QORclassSetWellKnownClass(QOR_WKC_INT_ARRAY, intArr);
    QORclassSetWellKnownClass(QOR_WKC_BOOLEAN_ARRAY, boolArr);
    // A minimal Class object whose first word points at its class. It and its cell live in this
    // test's stack frame while owner points at them, so they serve no longer than the test.
    alignas(8) QORWord classObject[4] = {(QORWord)object, QOR_SYNC_NEW, 0, 0};
    QORObjectCell classCell{(QORWord)classObject};
    owner->classObjectCell = &classCell;

    unsigned kInner = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_METHOD, 0);
    owner->constantPool = pool.build(this);
    owner->constantPoolCount = (uint16_t)pool.words.size();
    setMethods(owner, {{"outer", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC},
                       {"inner", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    // Neither method gets an exception table, so the exception passes through both frames and
    // stays pending.
    std::vector<uint8_t> codes[2] = {{QOR_OPC_invokestatic, 0, (uint8_t)kInner, QOR_OPC_ireturn}, throwNullCode()};
    for (unsigned i = 0; i < 2; i++) {
        QORMethodBlock* mb = QORclassMethodAt(owner, i);
        mb->argsSize = 0;
        mb->invokeCost = 1000;
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)codes[i].size(), 0));
        mi->maxLocals = 1;
        mi->frameCapacity = 1 + 8 + 4;
        mi->codeLength = (uint16_t)codes[i].size();
        memcpy(QORmethodInfoCode(mi), codes[i].data(), codes[i].size());
        mb->codeOrNative = (QORWord)mi;
    }
    QORcpEntryWords(owner->constantPool)[kInner] = (QORWord)QORclassMethodAt(owner, 1);
    jint r = 0;
    EXPECT_EQ(call(QORclassMethodAt(owner, 0), &r), 0);
    ASSERT_TRUE(pendingIs(QOR_EXC_NullPointerException));

    EXPECT_EQ(QORthrowableGetStackTraceDepth(ee(), ee()->pendingExceptionCell), 2);
    // Raw object pointers are read from here until QORcsBecomeGCSafe, and they must not outlive
    // that stretch.
    QORcsBecomeGCUnsafe(ee());
    QORWord* exc = (QORWord*)ee()->pendingExceptionCell->ref;
    QORArrayObject* bt = (QORArrayObject*)exc[QOR_FIELD_java_lang_Throwable_backtrace];
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)bt), objArr);
    // Two arrays plus one Class object per frame: 2 + 2 = 4. Slot 0 holds the method codes, slot 1
    // the compiled flags, and the Class objects start at slot 2.
    EXPECT_EQ(QORarrayLength(bt), 4);
    QORWord* parts = (QORWord*)QORarrayElements(bt);
    QORArrayObject* codeArr = (QORArrayObject*)parts[0];
    QORArrayObject* compiledArr = (QORArrayObject*)parts[1];
    ASSERT_EQ(QORarrayLength(codeArr), 2);
    int32_t* c = (int32_t*)QORarrayElements(codeArr);
    EXPECT_EQ((uint32_t)c[0], QOR_BACKTRACE_JAVA | 1u);  // inner, raised here
    EXPECT_EQ((uint32_t)c[1], QOR_BACKTRACE_JAVA | 0u);  // outer
    EXPECT_EQ(((uint8_t*)QORarrayElements(compiledArr))[0], 0);
    // Both methods belong to owner, so the same Class object appears once for each frame.
    EXPECT_EQ(parts[2], (QORWord)classObject);
    EXPECT_EQ(parts[3], (QORWord)classObject);
    QORcsBecomeGCSafe(ee());
    clearPending();
    EXPECT_EQ(QORthrowableGetStackTraceDepth(ee(), ee()->pendingExceptionCell), 0);
    EXPECT_TRUE(pendingIs(QOR_EXC_NullPointerException));  // a null Throwable
    clearPending();
}

// Frames of Throwable constructors at the top are not recorded.
TEST_F(UnwindTest, BacktraceSkipsLeadingThrowableConstructors) {
    QORClassBlock* objArr = makeArray(1, QOR_BASIC_CLASS, object, object);
    objArr->gcMap = QOR_GCMAP_REF_ARRAY;
    QORclassSetWellKnownClass(QOR_WKC_OBJECT_ARRAY, objArr);
    QORclassSetWellKnownClass(QOR_WKC_INT_ARRAY, makeArray(1, QOR_BASIC_INT, nullptr, nullptr));
    QORclassSetWellKnownClass(QOR_WKC_BOOLEAN_ARRAY, makeArray(1, QOR_BASIC_BOOLEAN, nullptr, nullptr));
    QORClassBlock* myError = makeClass("u/MyError", throwable, QOR_CLASS_ACC_PUBLIC, 4);
    // Named <init> but declared static with ()I, so that a plain invokestatic can call it and its
    // code can end in ireturn.
    setMethods(myError, {{"<init>", "()I", QOR_METHOD_VIS_PUBLIC | QOR_METHOD_ACC_STATIC}});
    QORMethodBlock* ctor = QORclassMethodAt(myError, 0);
    std::vector<uint8_t> ctorCode = throwNullCode();
    QORJavaMethodInfo* cmi = (QORJavaMethodInfo*)alloc(QORmethodInfoSize((unsigned)ctorCode.size(), 0));
    cmi->maxLocals = 1;
    cmi->frameCapacity = 1 + 8 + 4;
    cmi->codeLength = (uint16_t)ctorCode.size();
    memcpy(QORmethodInfoCode(cmi), ctorCode.data(), ctorCode.size());
    ctor->codeOrNative = (QORWord)cmi;
    ctor->argsSize = 0;
    ctor->invokeCost = 1000;
    // The constructor's block already exists, so the word needs no later patch; the entry must
    // still be added before method() builds the pool.
    unsigned kCtor = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_METHOD, (QORWord)ctor);
    QORMethodBlock* mb = method({QOR_OPC_invokestatic, 0, (uint8_t)kCtor, QOR_OPC_ireturn}, {});
    jint r = 0;
    EXPECT_EQ(call(mb, &r), 0);
    ASSERT_TRUE(pendingIs(QOR_EXC_NullPointerException));
    // Two frames are active at the throw, run and the constructor it called. The constructor's is
    // dropped, which leaves 1.
    EXPECT_EQ(QORthrowableGetStackTraceDepth(ee(), ee()->pendingExceptionCell), 1);
    QORcsBecomeGCUnsafe(ee());
    QORArrayObject* bt = (QORArrayObject*)((QORWord*)ee()->pendingExceptionCell->ref)[QOR_FIELD_java_lang_Throwable_backtrace];
    QORArrayObject* codeArr = (QORArrayObject*)((QORWord*)QORarrayElements(bt))[0];
    // The remaining code carries index 0, the position of run in owner.
    EXPECT_EQ((uint32_t)((int32_t*)QORarrayElements(codeArr))[0], QOR_BACKTRACE_JAVA | 0u);
    QORcsBecomeGCSafe(ee());
    clearPending();
}
