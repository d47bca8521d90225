// The raiser, the throwers' messages and the exception-table search.
#include "resolve_fixture.h"

#include "interpreter/unwind.h"

// Checks how exceptions are raised, worded and matched to handlers. The throwers report to the
// observer installed by the base fixture, which records class and message in raised, while the
// pending object is read from the execution environment. A test that raises again clears the
// pending exception first, unless it checks that the earlier one stays. The handler tests build a
// method whose exception table names its catch types by constant pool index, then ask for the
// handler at a given pc.
class ExceptionsTest : public ResolveTest {
protected:
    // A Java method of cls with the given exception table (code of 40 nops).
    QORMethodBlock* methodWithTable(QORClassBlock* cls, std::vector<QORExceptionTableEntry> table) {
        // This replaces the class's whole method list, so a class made for these tests has one
        // method, at index 0.
        setMethods(cls, {{"body", "()V", QOR_METHOD_VIS_PUBLIC}});
        const unsigned codeLength = 40;
        // alloc returns zeroed memory and bytecode 0 is nop, so the code itself needs no filling
        // in.
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)alloc(QORmethodInfoSize(codeLength, (unsigned)table.size()));
        mi->codeLength = codeLength;
        mi->exceptionTableLength = (uint16_t)table.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (size_t i = 0; i < table.size(); i++) t[i] = table[i];
        QORMethodBlock* mb = QORclassMethodAt(cls, 0);
        mb->codeOrNative = (QORWord)mi;
        return mb;
    }
};

TEST_F(ExceptionsTest, ThrowerMakesAnExceptionOfItsClassPending) {
    QORthrowNullPointerException(ee(), nullptr);
    EXPECT_TRUE(QORexceptionIsPending(ee()));
    EXPECT_EQ(ee()->throwing, 1);
    EXPECT_TRUE(pendingIs(QOR_EXC_NullPointerException));
    EXPECT_FALSE(raised.hasMessage);  // NULL format: no message
    // The new exception is pending but has not been stored in currentExceptionCell, which still
    // reads 0.
    EXPECT_EQ(ee()->currentExceptionCell->ref, (QORWord)0);
    clearPending();
    EXPECT_FALSE(QORexceptionIsPending(ee()));
    EXPECT_EQ(ee()->throwing, 0);

    QORthrowArrayIndexOutOfBoundsException(ee(), "%d", 17);
    EXPECT_TRUE(pendingIs(QOR_EXC_ArrayIndexOutOfBoundsException));
    EXPECT_EQ(raised.message, "17");
    clearPending();
}

TEST_F(ExceptionsTest, EveryThrowerRaisesItsOwnClass) {
    typedef void (*Thrower)(QORExecutionEnv*, const char*, ...);
    // The table is expanded from the same list that names the fixture's exception classes, so
    // position k here, excClasses[k] and kind k must agree. A thrower bound to the wrong kind
    // fails at its own k.
    static const Thrower throwers[] = {
#define QOR_TEST_THROWER_(name, sym) QORthrow##name,
        QOR_THROWER_LIST(QOR_TEST_THROWER_)
#undef QOR_TEST_THROWER_
    };
    for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
        throwers[k](ee(), "kind %d", (int)k);
        EXPECT_TRUE(pendingIs(k)) << k;
        EXPECT_EQ(raised.message, "kind " + std::to_string(k));
        clearPending();
    }
}

TEST_F(ExceptionsTest, LongMessagesAreCutToTheBuffer) {
    std::string longText(600, 'x');
    QORthrowInternalError(ee(), "%s", longText.c_str());
    // The text is 600 characters, longer than the buffer, and one byte of the buffer goes to the
    // terminator.
    EXPECT_EQ(raised.message, std::string(QOR_EXCEPTION_MESSAGE_SIZE - 1, 'x'));
    clearPending();
}

TEST_F(ExceptionsTest, LowMemoryMessageWhenTheBufferCannotBeHad) {
    QORformatFailAllocationsForTesting(true);
    QORthrowIOException(ee(), "reading %s", "file");
    // The switch is turned off straight after the throw so that the checks and later tests can
    // allocate again. Only the message is lost to the failure: the exception keeps its class and
    // gets a fixed text.
    QORformatFailAllocationsForTesting(false);
    EXPECT_TRUE(pendingIs(QOR_EXC_IOException));
    EXPECT_EQ(raised.message, "<exception message unavailable due to low memory>");
    clearPending();
}

TEST_F(ExceptionsTest, AnExceptionRaisedWhileBuildingWins) {
    // An exception already pending when the new object is complete stays.
    QORthrowVerifyError(ee(), "first");
    QORthrowLinkageError(ee(), "second");
    // Looks at the class of the pending object: the second throw has returned, yet the first
    // exception is still in place.
    EXPECT_TRUE(pendingIs(QOR_EXC_VerifyError));
    clearPending();
}

TEST_F(ExceptionsTest, RaisingFromAGCUnsafeCallerReturnsUnsafe) {
    QORcsBecomeGCUnsafe(ee());
    // The raiser has to hand back the GC state it was called in. %C writes a class name with dots,
    // so java/lang/Object comes out as java.lang.Object.
    QORthrowClassCastException(ee(), "%C", object);
    EXPECT_FALSE(QORcsIsGCSafe(ee()));
    // pendingIs enters the unsafe state itself and leaves the thread safe, so the test must be
    // back in the safe state before calling it.
    QORcsBecomeGCSafe(ee());
    EXPECT_TRUE(pendingIs(QOR_EXC_ClassCastException));
    EXPECT_EQ(raised.message, "java.lang.Object");
    clearPending();
}

TEST_F(ExceptionsTest, HandlerSearchRangesCatchTypesAndFinally) {
    QORClassBlock* ioe = excClasses[QOR_EXC_IOException];
    QORClassBlock* npe = excClasses[QOR_EXC_NullPointerException];
    QORClassBlock* m = makeClass("p/Handler", object, QOR_CLASS_ACC_PUBLIC);
    TestPool pool;
    unsigned kThrowable = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)throwable);
    unsigned kNpe = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)npe);
    m->constantPool = pool.build(this);
    // Entries are tried in order and the first match wins. A range includes its start and excludes
    // its end, and catch type 0 matches any exception.
    QORMethodBlock* mb = methodWithTable(m, {
        {0, 10, 100, (uint16_t)kNpe},        // NPE only
        {0, 10, 200, (uint16_t)kThrowable},  // superclass of everything thrown here
        {10, 20, 300, 0},                    // finally
        {20, 30, 400, (uint16_t)kNpe},
    });
    // At pc 5 an IOException fails the first entry's type and matches the second through its
    // superclass, giving 200. At pc 10 both earlier ranges have ended, so the finally at 300 takes
    // it. At pc 25 the range fits but the type does not, and pc 30 is already past the last range.
    struct Row { uint32_t pc; QORClassBlock* exc; int32_t handler; } rows[] = {
        {0, npe, 100}, {9, npe, 100}, {5, ioe, 200}, {10, ioe, 300}, {19, npe, 300},
        {20, npe, 400}, {25, ioe, QOR_EXCEPTION_NO_HANDLER}, {30, npe, QOR_EXCEPTION_NO_HANDLER},
    };
    for (const Row& r : rows) EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), mb, r.pc, r.exc), r.handler) << r.pc;
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}

TEST_F(ExceptionsTest, UnresolvableCatchClassEndsTheSearchWithItsError) {
    QORClassBlock* ioe = excClasses[QOR_EXC_IOException];
    QORClassBlock* m = makeClass("p/Handler2", object, QOR_CLASS_ACC_PUBLIC);
    cache(m);
    TestPool pool;
    // Unlike the resolved entry after it, this one holds just a type id, so the search has to
    // resolve the class, and no such class exists.
    unsigned kMissing = pool.add(QOR_CP_CLASS, classID("p/MissingException"));
    unsigned kThrowable = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)throwable);
    m->constantPool = pool.build(this);
    QORMethodBlock* mb = methodWithTable(m, {{0, 10, 100, (uint16_t)kMissing}, {0, 10, 200, (uint16_t)kThrowable}});
    // The second entry would catch the IOException at 200, but the failed resolution ends the
    // search before it is reached. The caller must therefore check for a pending exception when it
    // gets no handler.
    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), mb, 3, ioe), QOR_EXCEPTION_NO_HANDLER);
    EXPECT_TRUE(QORexceptionIsPending(ee()));
    EXPECT_EQ(raised.message, "p.MissingException");
    clearPending();
}

TEST_F(ExceptionsTest, CatchClassResolvedOnDemand) {
    QORClassBlock* ioe = excClasses[QOR_EXC_IOException];
    // The class and the method's class both have a null loader, so resolution from p/Handler3 can
    // find this cache entry.
    cache(ioe);
    QORClassBlock* m = makeClass("p/Handler3", object, QOR_CLASS_ACC_PUBLIC);
    TestPool pool;
    unsigned k = pool.add(QOR_CP_CLASS, (QORWord)QORtypeidCloneClassID(ee(), (QORClassTypeID)ioe->classTypeID));
    QORConstantPool* cp = pool.build(this);
    m->constantPool = cp;
    QORMethodBlock* mb = methodWithTable(m, {{0, 10, 100, (uint16_t)k}});
    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), mb, 3, ioe), 100);
    // The search wrote the resolved class over the type id in the pool entry.
    EXPECT_EQ(QORcpEntryWords(cp)[k], (QORWord)ioe);
}

TEST_F(ExceptionsTest, IgnoredInterruptedExceptionPassesTypedHandlersOfLoaderClasses) {
    QORClassBlock* ie = excClasses[QOR_EXC_InterruptedException];
    // SetUp registers four well-known classes and this is not among them. TearDown clears the
    // registration along with the others.
    QORclassSetWellKnownClass(QOR_WKC_INTERRUPTED_EXCEPTION, ie);
    QORClassBlock* subIe = makeClass("p/MyInterrupted", ie, QOR_CLASS_ACC_PUBLIC, 4);
    TestPool pool;
    unsigned kIe = pool.add(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS, (QORWord)ie);
    QORConstantPool* cp = pool.build(this);
    // Both entries cover the same range, so the result tells whether the typed handler was taken
    // (100) or passed over for the finally (200).
    std::vector<QORExceptionTableEntry> table = {{0, 10, 100, (uint16_t)kIe}, {0, 10, 200, 0}};
    // The user class has a loader cell and the boot class has none. Pool and table are the same
    // for both, so the loader explains any difference in the results.
    QORClassBlock* userClass = makeClass("p/UserCode", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    userClass->constantPool = cp;
    QORMethodBlock* userMb = methodWithTable(userClass, table);
    QORClassBlock* bootClass = makeClass("p/BootCode", object, QOR_CLASS_ACC_PUBLIC);
    bootClass->constantPool = cp;
    QORMethodBlock* bootMb = methodWithTable(bootClass, table);

    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), userMb, 1, ie), 100);
    ee()->ignoreInterruptedException = 1;
    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), userMb, 1, ie), 200);   // only the finally
    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), bootMb, 1, ie), 100);   // boot classes catch it
    // Passing over the handler depends on the exact class of the exception: a subclass still
    // reaches the same handler at 100 while the flag is set.
    EXPECT_EQ(QORexceptionFindHandlerInMethod(ee(), userMb, 1, subIe), 100); // subclasses are caught
    ee()->ignoreInterruptedException = 0;
}
