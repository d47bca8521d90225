// arrayclass_test.cpp: array classes the built-in image does not hold are
// created on first lookup, in a VM created up to its global state: one block
// per array type, with java.lang.Object's superclass and tables, the array
// information of its depth and elements, a Class instance, the type id of
// its depth, instances that the heap allocates and that are assignable to
// Object[]; an array of a class that cannot be had fails clearly.
#include <gtest/gtest.h>

#include "classes/access.h"
#include "classes/arrayclass.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "classes/preloader.h"
#include "gc/alloc.h"
#include "launcher/globalsinit.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Raised {
    std::string className;
    std::string message;
};

void observe(QORClassBlock* cb, const char* message, void* data) {
    Raised* r = (Raised*)data;
    char name[256];
    QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name);
    r->className = name;
    r->message = message != nullptr ? message : "";
}

void collectArrays(QORExecutionEnv*, QORClassBlock* cb, void* data) {
    if (QORclassIsArray(cb) && !QORclassIsPreloaded(cb))
        ((std::vector<QORClassBlock*>*)data)->push_back(cb);
}

class ArrayClass : public testing::Test {
  protected:
    QORExecutionEnv* ee = nullptr;
    Raised raised;

    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
        QORexceptionSetObserverForTesting(observe, &raised);
    }

    void TearDown() override {
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        std::vector<QORClassBlock*> created;
        if (ee != nullptr) {
            QORexceptionClear(ee);
            QORclassIterateDynamicClasses(ee, collectArrays, &created);
        }
        if (timeStampList != nullptr && QORglobals.initProgress == QOR_INIT_COMPLETE) {
            EXPECT_EQ(QORtimeStampTerminate(&QORglobals.mainEE, 0), 1);
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE)
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
        // A created array class is one allocation; the VM keeps its classes
        // for its life, so the blocks go once the state is gone.
        for (QORClassBlock* cb : created)
            free(cb);
    }

    // The type id of a class name or array signature (a new reference).
    uint32_t id(const std::string& name) {
        std::string sig = name[0] == '[' ? name : "L" + name + ";";
        int32_t r = -1;
        (void)QORtypeidParseFieldSignature(ee, sig.c_str(), sig.size(), true, &r);
        EXPECT_NE(r, -1) << name;
        return (uint32_t)r;
    }
    QORClassBlock* lookup(const std::string& name) {
        uint32_t i = id(name);
        QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, i, 0, nullptr);
        EXPECT_FALSE(QORexceptionIsPending(ee)) << name << ": " << raised.className << " " << raised.message;
        return cb;
    }
    QORClassBlock* wk(unsigned which) { return QORclassWellKnownClass(which); }
};

TEST_F(ArrayClass, ArraysMissingFromTheImageAreCreatedOnFirstLookup) {
    static const struct {
        const char* name;
        const char* element;
        const char* innermost; // nullptr: primitive int
        uint16_t depth;
    } cases[] = {
        {"[Ljava/lang/reflect/Method;", "java/lang/reflect/Method", "java/lang/reflect/Method", 1},
        {"[Ljava/lang/Runnable;", "java/lang/Runnable", "java/lang/Runnable", 1},
        {"[Ljava/lang/Math;", "java/lang/Math", "java/lang/Math", 1},
        {"[[Ljava/lang/Class;", "[Ljava/lang/Class;", "java/lang/Class", 2},
        {"[[Ljava/lang/Thread;", "[Ljava/lang/Thread;", "java/lang/Thread", 2},
        {"[[[Ljava/lang/Class;", "[[Ljava/lang/Class;", "java/lang/Class", 3},
        {"[[[[Ljava/lang/Thread;", "[[[Ljava/lang/Thread;", "java/lang/Thread", 4},
        {"[[[[I", "[[[I", nullptr, 4},
    };
    QORClassBlock* object = wk(QOR_WKC_OBJECT);
    QORClassBlock* objectArray = wk(QOR_WKC_OBJECT_ARRAY);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t i = id(c.name);
        ASSERT_EQ(QORpreloaderLookupClass(ee, i, nullptr), nullptr) << "the image holds it already";
        QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, i, 0, nullptr);
        ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
        EXPECT_EQ(QORclassLookupByTypeFromClass(ee, i, 1, nullptr), cb);
        EXPECT_FALSE(QORclassIsPreloaded(cb));
        ASSERT_TRUE(QORclassIsArray(cb));
        EXPECT_EQ(cb->classTypeID, i);

        // The type id: element id + depth x 0x4000 up to depth 2, a big-array
        // entry beyond.
        uint32_t base = c.innermost ? id(c.innermost) : (uint32_t)QOR_TERSE_I;
        if (c.depth <= 2)
            EXPECT_EQ(i, base + c.depth * 0x4000u);
        else
            EXPECT_EQ(i & QOR_TYPEID_BIG_ARRAY, (uint32_t)QOR_TYPEID_BIG_ARRAY);
        EXPECT_EQ(QORtypeidGetArrayDepth((QORClassTypeID)i), c.depth);
        EXPECT_EQ((uint32_t)QORtypeidGetArrayBaseType((QORClassTypeID)i), base);

        const QORArrayClassInfo* info = QORclassArrayInfo(cb);
        EXPECT_EQ(info->depth, c.depth);
        QORClassBlock* element = lookup(c.element);
        EXPECT_EQ(info->elementClass, element);
        if (c.innermost) {
            EXPECT_EQ(info->innermostBasicType, (uint32_t)QOR_BASIC_CLASS);
            EXPECT_EQ(info->innermostClass, lookup(c.innermost));
        } else {
            EXPECT_EQ(info->innermostBasicType, (uint32_t)QOR_BASIC_INT);
            EXPECT_EQ(info->innermostClass, QORclassArrayInfo(element)->innermostClass);
        }
        EXPECT_EQ(QORclassArrayElementType(cb), (unsigned)QOR_BASIC_CLASS);

        // Object's superclass and tables, as the image's Object[] has them.
        EXPECT_EQ(QORclassSuper(cb), object);
        EXPECT_EQ(cb->interfaceTable, objectArray->interfaceTable);
        EXPECT_EQ(cb->methodTable, object->methodTable);
        EXPECT_EQ(cb->methodTableCount, object->methodTableCount);
        EXPECT_EQ(cb->gcMap, objectArray->gcMap);
        EXPECT_EQ(cb->accessFlags, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL | QOR_CLASS_ACC_ABSTRACT);
        EXPECT_EQ(cb->stateFlags,
                  QOR_CLASS_STATE_SUPERS_LINKED | QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_VERIFIED);
        EXPECT_EQ(*QORclassInitWordPtr(cb), (QORWord)QOR_INIT_INITIALIZED);
        EXPECT_EQ(cb->loaderCell, nullptr);

        // Its Class instance names it; the element's array class is it.
        ASSERT_NE(cb->classObjectCell, nullptr);
        EXPECT_EQ(QORclassBlockOfJClass(ee, cb->classObjectCell), cb);
        EXPECT_EQ(QORclassGetArrayClassIfLoaded(ee, element), cb);
        EXPECT_EQ(QORclassGetArrayClass(ee, element), cb);
    }
}

TEST_F(ArrayClass, TheElementsArrayClassIsCreatedThroughTheClassTable) {
    QORClassBlock* thread = lookup("java/lang/Thread");
    ASSERT_NE(thread, nullptr);
    QORClassBlock* one = QORclassGetArrayClass(ee, thread);
    ASSERT_NE(one, nullptr);
    QORClassBlock* two = QORclassGetArrayClass(ee, one);
    ASSERT_NE(two, nullptr) << raised.message;
    EXPECT_EQ(QORclassArrayInfo(two)->elementClass, one);
    EXPECT_EQ(QORclassArrayInfo(two)->innermostClass, thread);
    EXPECT_EQ(QORclassArrayInfo(two)->depth, 2);
    EXPECT_EQ(lookup("[[Ljava/lang/Thread;"), two);
    EXPECT_EQ(QORclassGetArrayClass(ee, one), two);
    uint32_t before = QORclassTableLiveCount();
    EXPECT_EQ(QORclassGetArrayClass(ee, one), two);
    EXPECT_EQ(QORclassTableLiveCount(), before) << "a second lookup must not create another class";
}

TEST_F(ArrayClass, InstancesAreAllocatedAndAssignableToObjectArrays) {
    QORClassBlock* methodArray = lookup("[Ljava/lang/reflect/Method;");
    QORClassBlock* threadArray2 = lookup("[[Ljava/lang/Thread;");
    QORClassBlock* intArray4 = lookup("[[[[I");
    ASSERT_NE(methodArray, nullptr);
    ASSERT_NE(threadArray2, nullptr);
    ASSERT_NE(intArray4, nullptr);
    QORClassBlock* objectArray = wk(QOR_WKC_OBJECT_ARRAY);

    static const struct {
        const char* source;
        const char* target;
        int assignable;
    } cases[] = {
        {"[Ljava/lang/reflect/Method;", "[Ljava/lang/Object;", 1},
        {"[Ljava/lang/reflect/Method;", "java/lang/Object", 1},
        {"[Ljava/lang/reflect/Method;", "java/lang/Cloneable", 1},
        {"[Ljava/lang/reflect/Method;", "java/io/Serializable", 1},
        {"[Ljava/lang/reflect/Method;", "[Ljava/lang/reflect/AccessibleObject;", 1},
        {"[Ljava/lang/reflect/Method;", "[Ljava/lang/Thread;", 0},
        {"[Ljava/lang/reflect/Method;", "java/lang/reflect/Method", 0},
        {"[[Ljava/lang/Class;", "[Ljava/lang/Class;", 0},
        {"[[Ljava/lang/Class;", "[[Ljava/lang/Class;", 1},
        {"[[Ljava/lang/Thread;", "[Ljava/lang/Object;", 1},
        {"[[Ljava/lang/Thread;", "[Ljava/lang/Thread;", 0},
        {"[[[[I", "[Ljava/lang/Object;", 1},
        {"[[[[I", "[I", 0},
        {"[Ljava/lang/Object;", "[Ljava/lang/Class;", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        QORClassBlock* s = lookup(c.source);
        QORClassBlock* t = lookup(c.target);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(QORclassIsAssignable(ee, s, t), c.assignable);
    }

    for (QORClassBlock* cb : {methodArray, threadArray2, intArray4}) {
        QORcsBecomeGCUnsafe(ee);
        QORArrayObject* a =
            QORgcNewArray(ee, (uint32_t)(sizeof(QORArrayObject) + 3 * sizeof(QORWord)), cb, 3);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(QORobjectClass((QORObjectHeader*)a), cb);
        EXPECT_EQ(QORarrayLength(a), 3);
        EXPECT_EQ(((QORWord*)QORarrayElements(a))[2], (QORWord)0);
        EXPECT_EQ(QORobjectIsInstanceOf(ee, (QORObjectHeader*)a, objectArray), 1);
        QORcsBecomeGCSafe(ee);
    }
}

TEST_F(ArrayClass, AnArrayOfAClassThatCannotBeHadFailsWithoutACreatedClass) {
    // Without the Java side started the boot loader's up-call cannot run;
    // the lookup fails with its error pending and creates no array level.
    for (const char* name : {"[Lp/NeverLoaded;", "[[[Lq/Gone;"}) {
        SCOPED_TRACE(name);
        uint32_t before = QORclassTableLiveCount();
        EXPECT_EQ(QORclassLookupByTypeFromClass(ee, id(name), 0, nullptr), nullptr);
        EXPECT_TRUE(QORexceptionIsPending(ee));
        QORexceptionClear(ee);
        EXPECT_EQ(QORclassTableLiveCount(), before);
    }
}

TEST_F(ArrayClass, APrimitiveArrayCreatedOnceIsFoundByEveryLookup) {
    // Arrays of primitives belong to the boot loader; a created level is the
    // one every later lookup returns. (Lookups for a Java class loader need
    // a loader object and are exercised by the Java tests.)
    uint32_t i = id("[[[[[J");
    ASSERT_EQ(QORpreloaderLookupClass(ee, i, nullptr), nullptr);
    QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, i, 0, nullptr);
    ASSERT_NE(cb, nullptr) << raised.message;
    EXPECT_EQ(cb->loaderCell, nullptr);
    EXPECT_EQ(QORclassArrayInfo(cb)->depth, 5);
    EXPECT_EQ(QORclassArrayInfo(cb)->innermostBasicType, (uint32_t)QOR_BASIC_LONG);
    EXPECT_EQ(QORclassLookupLoaded(ee, i, nullptr), cb);
    EXPECT_EQ(QORclassLookupByTypeFromClass(ee, i, 0, nullptr), cb);
}

} // namespace
