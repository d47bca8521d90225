// classinit_test.cpp: the VM side of class initialisation on synthetic class
// blocks: which classes are marked initialised without any Java code, which
// requests return at once (initialised, erroneous-and-initialised, recursive
// from the initialising thread), and the transition frame handed to the
// interpreter for a class whose initialisers have to run.
#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "classes/classinit.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"

#include <cstring>

namespace {

class ClassInit : public testing::Test {
  protected:
    void SetUp() override {
        coreSetUp();
        memset(&cb, 0, sizeof cb);
        memset(&runStaticInitializers, 0, sizeof runStaticInitializers);
        runStaticInitializers.argsSize = 1;
        classObject[0] = 0;
        classCell.ref = (QORWord)classObject;
        cb.classObjectCell = &classCell;
        ee = &QORglobals.mainEE;
    }
    void TearDown() override { coreTearDown(); }

    // A linked class of its own (not from the image) with the given state.
    void makeLinked(bool needsInit, QORWord word) {
        cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED |
                        (needsInit ? QOR_CLASS_STATE_NEEDS_INIT : 0);
        cb.initWord = word;
    }

    QORClassBlock cb;
    QORMethodBlock runStaticInitializers;
    alignas(8) QORWord classObject[4];
    QORObjectCell classCell;
    QORExecutionEnv* ee = nullptr;
};

// Classes that need no Java code: marked initialised by both entry points.
struct NoJavaCase {
    const char* what;
    uint16_t accessFlags;
    uint32_t classTypeID;
    uint8_t stateFlags;
};

const NoJavaCase kNoJavaCases[] = {
    {"primitive class", QOR_CLASS_ACC_PRIMITIVE, 5, 0},
    {"one-dimensional array class", 0, 0x4000 | 7, 0},
    {"three-dimensional array class", 0, 0xC000 | 7, 0},
    {"linked class without statics or initialiser", 0, 9, QOR_CLASS_STATE_LINKED},
};

TEST_F(ClassInit, ClassesWithoutJavaCodeAreMarkedInitialised) {
    for (const NoJavaCase& c : kNoJavaCases) {
        for (int viaInterpreter = 0; viaInterpreter < 2; viaInterpreter++) {
            SCOPED_TRACE(testing::Message() << c.what << (viaInterpreter ? " (interpreter)" : " (init)"));
            memset(&cb, 0, sizeof cb);
            cb.accessFlags = c.accessFlags;
            cb.classTypeID = c.classTypeID;
            cb.stateFlags = c.stateFlags;
            cb.classObjectCell = &classCell;
            QORMethodBlock* cell = nullptr;
            QORFrame* frameBefore = ee->javaStack.currentFrame;
            if (viaInterpreter)
                EXPECT_EQ(QORclassInitFromInterpreter(ee, &cb, &cell), QOR_CLASSINIT_READY);
            else
                EXPECT_EQ(QORclassInit(ee, &cb), 1);
            EXPECT_EQ(cb.initWord, (QORWord)QOR_INIT_INITIALIZED);
            EXPECT_EQ(cell, nullptr);
            EXPECT_EQ(ee->javaStack.currentFrame, frameBefore);
            EXPECT_FALSE(ee->exceptionPending);
        }
    }
}

// Words for which nothing runs and nothing changes, in a class that would
// otherwise need its initialisers run.
TEST_F(ClassInit, ReadyWordsReturnAtOnceUnchanged) {
    const QORWord words[] = {
        QOR_INIT_INITIALIZED,
        QOR_INIT_INITIALIZED | QOR_INIT_ERRONEOUS,
        (QORWord)&QORglobals.mainEE,   // being initialised by this very thread
    };
    for (QORWord word : words) {
        SCOPED_TRACE(testing::Message() << "word " << std::hex << word);
        makeLinked(true, word);
        QORMethodBlock* cell = nullptr;
        QORFrame* frameBefore = ee->javaStack.currentFrame;
        EXPECT_EQ(QORclassInit(ee, &cb), 1);
        EXPECT_EQ(QORclassInitFromInterpreter(ee, &cb, &cell), QOR_CLASSINIT_READY);
        EXPECT_EQ(cb.initWord, word);
        EXPECT_EQ(cell, nullptr);
        EXPECT_EQ(ee->javaStack.currentFrame, frameBefore);
        EXPECT_FALSE(ee->exceptionPending);
    }
}

// The erroneous bit stays when a class without statics is marked initialised.
TEST_F(ClassInit, MarkingKeepsTheErroneousBit) {
    makeLinked(false, QOR_INIT_ERRONEOUS);
    EXPECT_EQ(QORclassInit(ee, &cb), 1);
    EXPECT_EQ(cb.initWord, (QORWord)(QOR_INIT_INITIALIZED | QOR_INIT_ERRONEOUS));
}

// A class whose initialisers must run: the interpreter gets a transition
// frame for runStaticInitializers() with the Class object as its receiver.
TEST_F(ClassInit, InterpreterGetsAFrameWithTheClassObjectAsReceiver) {
    *QORglobalsWellKnownSlot(QOR_WK_classRunStaticInitializers) = &runStaticInitializers;
    const QORWord words[] = {QOR_INIT_NOT_INITIALIZED, QOR_INIT_ERRONEOUS,
                             (QORWord)&coreFakeErrors()};   // another thread's environment
    for (QORWord word : words) {
        SCOPED_TRACE(testing::Message() << "word " << std::hex << word);
        makeLinked(true, word);
        QORFrame* frameBefore = ee->javaStack.currentFrame;
        QORMethodBlock* cell = nullptr;
        ASSERT_EQ(QORclassInitFromInterpreter(ee, &cb, &cell), QOR_CLASSINIT_FRAME_PUSHED);
        EXPECT_EQ(cell, &runStaticInitializers);
        QORFrame* frame = ee->javaStack.currentFrame;
        ASSERT_NE(frame, frameBefore);
        EXPECT_EQ(frame->type, QOR_FRAME_TRANSITION);
        EXPECT_EQ(frame->method, &runStaticInitializers);
        QORWord* args = QORtransitionFrameArgs((QORTransitionFrame*)frame);
        EXPECT_EQ(args[0], (QORWord)classObject);
        EXPECT_EQ(frame->topOfStack, args + 1);
        // The word is the Java procedure's to change, not the VM side's.
        EXPECT_EQ(cb.initWord, word);
        EXPECT_TRUE(QORcsIsGCSafe(ee));
        EXPECT_FALSE(ee->exceptionPending);
        QORframePop(&ee->javaStack);
        EXPECT_EQ(ee->javaStack.currentFrame, frameBefore);
    }
}

}  // namespace
