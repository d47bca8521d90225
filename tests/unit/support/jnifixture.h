// jnifixture.h: a small VM for the tests of the JNI functions and of the JNI
// natives built on them: the runtime core of the core tests with the calling
// thread as the main thread, a heap, the global root stacks, the type ids,
// the function table installed in the thread's JNIEnv, and synthetic classes
// (a String layout, primitive array classes, instance classes with fields of
// every type). Links with the image stand-ins (qor_noimage).
#pragma once

#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "jni/jnienv.h"
#include "jni/bind.h"
#include "jni/invoke.h"
#include "runtime/exceptions.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <cstring>

#include "noimage.h"

// A heap-independent object: a Class-like record whose first field slot
// holds the class block, so QORclassBlockOfJClass finds it.

struct FakeClassObject {
    QORWord words[4];
};

// A class with its Class object, field runs and statics.
struct TestClass {
    QORClassBlock cb;
    FakeClassObject classObject;
    QORObjectCell classCell;
    QORWord* fieldRuns;
    QORWord statics[16];
    QORArrayClassInfo arrayInfo;
};

class JNITest : public ::testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    JNIEnv* env = nullptr;
    TestClass objectClass;   // java/lang/Object stand-in
    TestClass stringClass;   // value, offset, count
    TestClass objectArrayClass;
    TestClass throwableClass;
    TestClass exceptionClasses[QOR_EXC_COUNT];

    void SetUp() override {
        coreSetUp();
        ASSERT_NO_FATAL_FAILURE(vmJniHeapSetUp(&ee, &env));

        makeClass(&objectClass, "java/lang/Object", nullptr, 0);
        makeClass(&stringClass, "java/lang/String", &objectClass, 3);
        stringClass.cb.gcMap = (QORWord)1 << 2; // slot 2 (value) is a reference
        QORnoimage_java_lang_String = stringClass.cb;
        for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
            TestClass tc;
            makeArray(&tc, t, nullptr);
            QORnoimageArrayInfo[t] = tc.arrayInfo;
            QORnoimageArrayClasses[t] = tc.cb;
            QORnoimageArrayClasses[t].constantPool = (QORConstantPool*)&QORnoimageArrayInfo[t];
            QORnoimageArrayClasses[t].classObjectCell = nullptr;
        }
        makeArray(&objectArrayClass, QOR_BASIC_CLASS, &objectClass);

        // Throwable with room for its detail message, and one subclass per
        // thrower of the exception module.
        makeClass(&throwableClass, "java/lang/Throwable", &objectClass, 4);
        QORclassSetWellKnownClass(QOR_WKC_THROWABLE, &throwableClass.cb);
        std::vector<std::string> throwers = vmThrowerClassNames();
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
            makeClass(&exceptionClasses[k], throwers[k].c_str(), &throwableClass, 4);
            QORexceptionSetClass(k, &exceptionClasses[k].cb);
        }
    }

    // The class name of the pending exception ("" when none), which is
    // then cleared.
    std::string takePending() {
        if (!ee->exceptionPending)
            return "";
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* o = (QORObjectHeader*)ee->pendingExceptionCell->ref;
        QORClassBlock* cb = o != nullptr ? QORobjectClass(o) : nullptr;
        QORcsBecomeGCSafe(ee);
        (*env)->ExceptionClear(env);
        if (o == (QORObjectHeader*)QORglobals.outOfMemoryErrorCell->ref)
            return "OutOfMemoryError(preallocated)";
        if (cb == nullptr)
            return "(null)";
        char buf[200];
        EXPECT_TRUE(QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, buf, sizeof buf));
        return buf;
    }

    void TearDown() override {
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++)
            QORexceptionSetClass(k, nullptr);
        QORclassSetWellKnownClass(QOR_WKC_THROWABLE, nullptr);
        freeClass(&objectClass);
        freeClass(&stringClass);
        vmJniHeapTearDown();
        coreTearDown();
    }

    int32_t classID(const char* name) {
        int32_t id = QORtypeidNewClassID(ee, name, strlen(name));
        EXPECT_GE(id, 0);
        return id;
    }

    // An instance class with fieldSlots slots, linked and initialised.
    void makeClass(TestClass* tc, const char* name, TestClass* super, unsigned fieldSlots) {
        memset(tc, 0, sizeof *tc);
        tc->cb.classTypeID = (uint32_t)classID(name);
        tc->cb.superClass = super != nullptr ? (QORWord)&super->cb : 0;
        tc->cb.instanceSize = (uint16_t)((2 + fieldSlots) * sizeof(QORWord));
        tc->cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED | QOR_CLASS_STATE_SUPERS_LINKED;
        tc->cb.initWord = QOR_INIT_INITIALIZED;
        tc->cb.statics = tc->statics;
        tc->classObject.words[QOR_FIELD_java_lang_Class_classBlock] = (QORWord)&tc->cb;
        tc->classCell.ref = (QORWord)&tc->classObject;
        tc->cb.classObjectCell = &tc->classCell;
    }

    // Declares fields (name, signature, static flag, volatile flag) on tc in
    // order: instance fields take slots 2, 3, ... (two for J and D), statics
    // slots 0, 1, ... of the statics.
    struct FieldSpec {
        const char* name;
        const char* sig;
        bool isStatic;
        bool isVolatile;
    };
    void addFields(TestClass* tc, const FieldSpec* specs, unsigned n) {
        tc->fieldRuns = (QORWord*)calloc(1, QORfieldRunsSize(n));
        tc->cb.fields = tc->fieldRuns;
        tc->cb.fieldCount = (uint16_t)n;
        QORclassInitFieldRuns(tc->fieldRuns, &tc->cb, n);
        uint16_t inst = 2, stat = 0;
        for (unsigned i = 0; i < n; i++) {
            QORFieldBlock* fb = QORclassFieldAt(&tc->cb, i);
            int32_t id = QORtypeidNewFieldID(ee, specs[i].name, specs[i].sig);
            ASSERT_GE(id, 0);
            fb->memberID = (uint32_t)id;
            fb->accessFlags = (uint8_t)((specs[i].isStatic ? QOR_FIELD_ACC_STATIC : 0) |
                                        (specs[i].isVolatile ? QOR_FIELD_ACC_VOLATILE : 0) | 1);
            uint16_t words = (specs[i].sig[0] == 'J' || specs[i].sig[0] == 'D') ? 2 : 1;
            if (specs[i].isStatic) {
                fb->offset = stat;
                stat = (uint16_t)(stat + words);
            } else {
                fb->offset = inst;
                inst = (uint16_t)(inst + words);
            }
        }
        tc->cb.instanceSize = (uint16_t)(inst * sizeof(QORWord));
    }

    void freeClass(TestClass* tc) { free(tc->fieldRuns); }

    void makeArray(TestClass* tc, uint32_t basicType, TestClass* element) {
        memset(tc, 0, sizeof *tc);
        tc->cb.classTypeID = 0x4000 | (basicType == QOR_BASIC_CLASS ? 0 : basicType);
        tc->cb.gcMap = basicType == QOR_BASIC_CLASS ? (QORWord)QOR_GCMAP_REF_ARRAY : 0;
        tc->cb.accessFlags = 0x0410;
        tc->cb.stateFlags = QOR_CLASS_STATE_LINKED;
        tc->arrayInfo.depth = 1;
        tc->arrayInfo.innermostBasicType = basicType;
        tc->arrayInfo.innermostClass = element != nullptr ? &element->cb : nullptr;
        tc->arrayInfo.elementClass = element != nullptr ? &element->cb : nullptr;
        tc->cb.constantPool = (QORConstantPool*)&tc->arrayInfo;
        tc->classObject.words[QOR_FIELD_java_lang_Class_classBlock] = (QORWord)&tc->cb;
        tc->classCell.ref = (QORWord)&tc->classObject;
        tc->cb.classObjectCell = &tc->classCell;
    }

    // A new zeroed heap instance of tc in a new local reference.
    jobject newInstance(TestClass* tc) {
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        QORcsBecomeGCUnsafe(ee);
        cell->ref = (QORWord)QORgcNewInstance(ee, &tc->cb);
        QORcsBecomeGCSafe(ee);
        EXPECT_NE(cell->ref, 0u);
        return (jobject)cell;
    }

    // A String made directly from UTF-16 characters (value, offset 0, count).
    jstring makeString(const uint16_t* chars, int32_t n, int32_t offset = 0) {
        QORObjectCell* sc = QORjniCreateLocalRef(ee);
        QORcsBecomeGCUnsafe(ee);
        sc->ref = (QORWord)QORgcNewInstance(ee, &QORnoimage_java_lang_String);
        QORcsBecomeGCSafe(ee);
        jobject s = (jobject)sc;
        jcharArray value = env[0]->NewCharArray(env, n + offset);
        EXPECT_NE(value, nullptr);
        QORcsBecomeGCUnsafe(ee);
        uint16_t* e = (uint16_t*)QORarrayElements((QORArrayObject*)((QORObjectCell*)value)->ref);
        for (int32_t i = 0; i < offset; i++)
            e[i] = 'x';
        memcpy(e + offset, chars, (size_t)n * 2);
        QORWord* w = (QORWord*)((QORObjectCell*)s)->ref;
        w[2] = ((QORObjectCell*)value)->ref;
        QORslotSetInt(&w[3], offset);
        QORslotSetInt(&w[4], n);
        QORcsBecomeGCSafe(ee);
        return (jstring)s;
    }

    QORJNIFrame* topJNIFrame() { return (QORJNIFrame*)ee->javaStack.currentFrame; }
    QORWord deref(const void* ref) { return ref == nullptr ? 0 : *(const QORWord*)ref; }
};
