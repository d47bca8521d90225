// reflect_test.cpp: reflection on the classes of the built-in image, in a VM
// created up to its global state: the member lookups of java.lang.Class
// build Method, Constructor and Field objects with the right fields; the
// invocation natives push the call that the interpreter then runs, convert
// and widen the arguments, and refuse bad calls with the exceptions the Java
// side maps.
#include <gtest/gtest.h>

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "interpreter/interp.h"
#include "jni/jnienv.h"
#include "launcher/globalsinit.h"
#include "native/natives.h"
#include "reflect/reflect.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The shape shared by the invocation and field natives. Arguments come in through the slots and a
// direct result goes back into the same slots; the third parameter receives the method to run. The
// tests below see four codes: -1 for a pushed call, -4 for a raised exception, and 1 or 2 for a
// result of that many words.
typedef int32_t (*Native)(QORExecutionEnv*, QORWord*, QORMethodBlock**);

// What the observer saw of the latest raise. Clearing the pending exception leaves this record
// alone, so a test that repeats a check resets it first, or an old record could satisfy the new
// expectation.
struct Raised {
    std::string className;
    std::string message;
    // Tells a raise without a message from one with an empty message, since both leave message
    // empty.
    bool hasMessage = false;
};

// Runs at each raise and overwrites the record, so after several raises the last one counts. The
// data pointer is the fixture's own raised member, registered in SetUp.
void observe(QORClassBlock* cb, const char* message, void* data) {
    Raised* r = (Raised*)data;
    char name[256];
    QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name);
    r->className = name;
    r->hasMessage = message != nullptr;
    r->message = message != nullptr ? message : "";
}

// Array-class creation is not part of this build, and the image holds only
// the array classes its code names as constants; these stand-ins, copies of
// Object[]'s class block for other element classes, are what creation would
// enter in the boot loader's cache.
struct StandInArrays {
    QORClassBlock blocks[8];
    // Paired with blocks by index: blocks[i] reaches infos[i] through its constantPool pointer, so
    // neither array may be reordered alone.
    QORArrayClassInfo infos[8];
    unsigned count = 0;
};
// Static storage keeps the blocks and infos at fixed addresses while a VM's loader cache knows
// them. Each test's SetUp starts filling again from index 0.
StandInArrays standIns;

// Running static initialisers needs the Java side of start-up, which this
// harness does not run; the classes whose methods the tests call are marked
// initialised (their statics stay zero, which the called methods never read)
// and put back afterwards, as the image's init words outlive the VM.
const char* const initialisedClasses[] = {"java/lang/Integer", "java/lang/Math", "java/lang/String",
                                          "java/lang/Number"};
// Entry i belongs to initialisedClasses[i]. The size here and the literal 4 in the SetUp and
// TearDown loops must follow the length of that list.
QORWord savedInitWords[4];

// Creates a VM for each test and destroys it afterwards. The helpers turn names into class
// references, read raw object words inside GC-unsafe sections, and run natives in hand-built
// frames.
class Reflect : public testing::Test {
  protected:
    QORExecutionEnv* ee = nullptr;
    JNIEnv* env = nullptr;
    Raised raised;
    // Becomes true once all the init words are saved. If SetUp stops early, TearDown then leaves
    // the image's words alone instead of writing back values that were not saved in this test.
    bool marked = false;

    // A failed ASSERT leaves SetUp at that point. Google Test skips the test body but still runs
    // TearDown, which therefore checks how far set-up got before undoing it.
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
        env = &ee->jniEnv;
        // The local references a test makes go into this frame and are dropped together when
        // TearDown pops it, so the helpers do not free theirs one by one.
        ASSERT_EQ(QORjniPushLocalFrame(env, 256), 0);
        standIns.count = 0;
        // The lookups return or fill arrays of these element types: Class[] for parameter and
        // exception types, the other three for the lists of methods, constructors and fields.
        for (const char* element : {"java/lang/Class", "java/lang/reflect/Method", "java/lang/reflect/Constructor",
                                    "java/lang/reflect/Field"})
            installArrayClass(block(cls(element)));
        for (unsigned i = 0; i < 4; i++) {
            QORWord* w = QORclassInitWordPtr(block(cls(initialisedClasses[i])));
            // The old word has to be read before the overwrite on the next line, as TearDown can
            // restore the image from this copy alone.
            savedInitWords[i] = *w;
            *w = QOR_INIT_INITIALIZED;
        }
        marked = true;
        // Installed last, so that whatever set-up itself raises is not recorded and raised is
        // still blank when the test body starts.
        QORexceptionSetObserverForTesting(observe, &raised);
    }

    // Undoes SetUp while the VM still exists. The init words are restored first, because finding
    // the classes needs a working ee, and the global state goes last.
    void TearDown() override {
        // The observer holds a pointer into this fixture object, so it is removed before the
        // fixture can go away.
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        if (marked) {
            for (unsigned i = 0; i < 4; i++)
                *QORclassInitWordPtr(block(cls(initialisedClasses[i]))) = savedInitWords[i];
        }
        if (ee != nullptr) {
            // A test may end with its expected exception still pending; it is cleared here before
            // the local frame is popped.
            QORexceptionClear(ee);
            (void)QORjniPopLocalFrame(env, nullptr);
        }
        if (timeStampList != nullptr && QORglobals.initProgress == QOR_INIT_COMPLETE) {
            EXPECT_EQ(QORtimeStampTerminate(&QORglobals.mainEE, 0), 1);
        }
        // Done however far set-up got, unlike the steps around it, which depend on ee or on the
        // init progress.
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE)
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }

    // An image class by name (through its type id and the boot loader).
    jclass cls(const char* name) {
        // The parser wants a field signature: "java/lang/Integer" becomes "Ljava/lang/Integer;",
        // while an array name such as "[C" is already one and passes unchanged.
        std::string sig = name[0] == '[' ? std::string(name) : "L" + std::string(name) + ";";
        // Stays -1 when parsing fails, which both the expectation and the guarded lookup below
        // test for.
        int32_t id = -1;
        (void)QORtypeidParseFieldSignature(ee, sig.c_str(), sig.size(), false, &id);
        EXPECT_NE(id, -1) << name;
        QORClassBlock* cb = id != -1 ? QORclassLookupByTypeFromClass(ee, (uint32_t)id, 0, nullptr) : nullptr;
        EXPECT_NE(cb, nullptr) << name;
        // Hands out the cell kept by the class block instead of allocating a local reference, so
        // repeated lookups use up nothing in the local frame. A failed lookup gives null after a
        // non-fatal failure, because ASSERT cannot be used in a function that returns a value.
        return cb != nullptr ? (jclass)cb->classObjectCell : nullptr;
    }
    // For a primitive type the terse code itself serves as the type id, so no signature is parsed.
    jclass primitive(uint32_t terse) {
        QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, terse, 0, nullptr);
        EXPECT_NE(cb, nullptr);
        return (jclass)cb->classObjectCell;
    }
    QORClassBlock* block(jobject c) { return QORclassBlockOfJClass(ee, (QORObjectCell*)c); }

    // Gives the class name of the exception pending in ee, or "none". It reads the VM's own state,
    // whereas raised holds what the observer was told and outlasts a clear.
    std::string pendingName() {
        QORcsBecomeGCUnsafe(ee);
        // The exception is a raw heap pointer, valid while GC-unsafe. Just its class block is
        // carried out of the section, and the name is built after it.
        QORObjectHeader* e = QORexceptionPendingObject(ee);
        QORClassBlock* cb = e != nullptr ? QORobjectClass(e) : nullptr;
        QORcsBecomeGCSafe(ee);
        char name[256] = "none";
        if (cb != nullptr)
            QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name);
        return name;
    }

    void installArrayClass(QORClassBlock* element) {
        ASSERT_NE(element, nullptr);
        if (QORclassGetArrayClassIfLoaded(ee, element) != nullptr)
            return;
        unsigned i = standIns.count++;
        QORClassBlock* a = &standIns.blocks[i];
        *a = *QORclassWellKnownClass(QOR_WKC_OBJECT_ARRAY);
        // Keeps the low 14 bits of the element's type id and sets bit 14, so an element id of
        // 0x0123 would give 0x4123. The copied id is that of Object[] and would enter the block
        // under the wrong type.
        a->classTypeID = (element->classTypeID & 0x3FFF) | 0x4000;
        // The copy would otherwise share Object[]'s java.lang.Class object, and two class blocks
        // would answer to one mirror.
        a->classObjectCell = nullptr;
        standIns.infos[i] = {1, QOR_BASIC_CLASS, element, element};
        // For an array class this pointer leads to the array information. Left as copied, it would
        // name Object as the element class.
        a->constantPool = (QORConstantPool*)&standIns.infos[i];
        ASSERT_EQ(QORloaderCacheAddKey(ee, a, nullptr), 1);
    }

    // Builds the parameter type list for a lookup. An empty list gives an array of length 0, which
    // is a different input from passing nullptr for the whole array.
    jobjectArray classes(std::initializer_list<jclass> list) {
        jobjectArray a = QORjniNewObjectArray(env, (jsize)list.size(), cls("java/lang/Class"), nullptr);
        jsize i = 0;
        for (jclass c : list)
            QORjniSetObjectArrayElement(env, a, i++, c);
        return a;
    }
    // Builds the argument array of an invocation. A nullptr in the list becomes a null element,
    // that is, one argument that is null.
    jobjectArray objects(std::initializer_list<jobject> list) {
        jobjectArray a = QORjniNewObjectArray(env, (jsize)list.size(), cls("java/lang/Object"), nullptr);
        jsize i = 0;
        for (jobject o : list)
            QORjniSetObjectArrayElement(env, a, i++, o);
        return a;
    }
    // Wraps a value in a new object of the class for the given basic type. The object is written
    // straight into a fresh local reference, so it stays reachable while later arguments are
    // allocated.
    jobject boxed(int64_t value, uint32_t type) {
        QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
        EXPECT_EQ(QORwrapJavaValue(ee, value, type, cell), 1);
        return (jobject)cell;
    }

    // Returns null when the lookup fails, with the exception pending and its details in raised.
    // Callers must clear it before the next VM call.
    jobject method(jclass c, const char* name, jobjectArray params, jint which = QOR_REFLECT_PUBLIC) {
        return Java_java_lang_Class_getMethod0(env, c, QORjniNewStringUTF(env, name), params, which);
    }

    // A word of an object in a reference (GC-unsafe read).
    QORWord word(jobject ref, unsigned slot) {
        QORcsBecomeGCUnsafe(ee);
        // The slot counts words from the start of the object, header included. The reference is
        // followed inside the GC-unsafe section because a collection may move the object at other
        // times.
        QORWord w = ((QORWord*)QORjniDeref(ref))[slot];
        QORcsBecomeGCSafe(ee);
        return w;
    }
    // Reads a slot that holds a java.lang.Class and turns it into its class block, so that tests
    // can compare plain pointers. A null slot gives nullptr.
    QORClassBlock* classAt(jobject ref, unsigned slot) {
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* c = (QORObjectHeader*)((QORWord*)QORjniDeref(ref))[slot];
        QORClassBlock* cb = c != nullptr ? QORgcUnsafeClassBlockOfJClass(ee, c) : nullptr;
        QORcsBecomeGCSafe(ee);
        return cb;
    }
    std::string text(QORWord s) {
        QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
        QORcsBecomeGCUnsafe(ee);
        // JNI string functions take a reference, not a raw object word, so the word is first
        // stored in a local reference cell.
        cell->ref = s;
        QORcsBecomeGCSafe(ee);
        const char* utf = QORjniGetStringUTFChars(env, (jstring)cell, nullptr);
        // The characters are copied into the string before they are released on the next line.
        std::string r = utf != nullptr ? utf : "?";
        QORjniReleaseStringUTFChars(env, (jstring)cell, utf);
        return r;
    }
    std::vector<QORClassBlock*> classList(QORWord array) {
        std::vector<QORClassBlock*> r;
        QORcsBecomeGCUnsafe(ee);
        QORArrayObject* a = (QORArrayObject*)array;
        // A null array skips the loop and gives an empty vector, so a caller that must tell null
        // from an empty array has to check that separately.
        for (int32_t i = 0; a != nullptr && i < QORarrayLength(a); i++)
            r.push_back(QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)((QORWord*)QORarrayElements(a))[i]));
        QORcsBecomeGCSafe(ee);
        return r;
    }

    // Calls an invocation native as Method.invoke would, in a transition
    // frame of its own; when the native hands back a call, runs it. Returns
    // the native's result code; result gets the call's first result word(s).
    int32_t call(Native native, jobject member, jobject receiver, jobjectArray args, int64_t* result,
                 bool run = true) {
        // The frame belongs to Method.invoke even when the constructor natives are called; its
        // three argument slots, this, receiver and argument array, fit them all.
        QORMethodBlock* invoke = QORclassFindMethodByNameAndSig(
            ee, block(cls("java/lang/reflect/Method")), "invoke",
            "(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;");
        EXPECT_NE(invoke, nullptr);
        QORcsBecomeGCUnsafe(ee);
        QORTransitionFrame* tf = QORpushTransitionFrame(ee, invoke);
        EXPECT_NE(tf, nullptr);
        QORWord* slots = QORtransitionFrameArgs(tf);
        // The slots take raw object addresses, so filling them and calling the native stay within
        // one GC-unsafe section.
        slots[0] = QORjniDeref(member);
        slots[1] = QORjniDeref(receiver);
        slots[2] = QORjniDeref(args);
        // Marks the three slots as in use; the frame's stack top has to lie just past the last
        // argument.
        tf->header.topOfStack = slots + 3;
        // Taken after the transition frame is pushed. Any later difference in the current frame
        // therefore comes from the native, which pushes one exactly when it hands back a call.
        QORFrame* before = ee->javaStack.currentFrame;
        QORMethodBlock* target = nullptr;
        int32_t r = native(ee, slots, &target);
        // With run false the pushed call is dropped unexecuted and result receives the address of
        // the chosen method block, so a test can check the choice of method without running it.
        if (r == -1 && !run) {
            EXPECT_NE(ee->javaStack.currentFrame, before);
            if (result != nullptr)
                *result = (int64_t)(QORWord)target;
            QORframePop(&ee->javaStack);
        } else if (r == -1) {
            EXPECT_NE(ee->javaStack.currentFrame, before);
            QORFrame* callFrame = ee->javaStack.currentFrame;
            QORgcUnsafeExecuteJavaMethod(ee, target, (QORmethodAccess(target) & QOR_METHOD_ACC_STATIC) != 0, 0);
            // The interpreter must have removed the callee's frame, leaving the native's call
            // frame current with the return value on top of its stack.
            EXPECT_EQ(ee->javaStack.currentFrame, callFrame);
            if (!QORexceptionIsPending(ee) && result != nullptr) {
                // A long or double fills the two words below the stack top, an int or reference
                // the one word just below it, and a void method leaves none and gives 0. With an
                // exception pending there is no value to read and result is left as it was.
                unsigned n = QORinterpResultWords(target);
                QORWord* top = callFrame->topOfStack;
                *result = n == 2 ? QORslotGetLong(top - 2) : n == 1 ? (int64_t)top[-1] : 0;
            }
            QORframePop(&ee->javaStack);
        } else {
            EXPECT_EQ(ee->javaStack.currentFrame, before) << "a refused call leaves no frame behind";
            // Code 1 means the native ran no method and left its one-word answer in slot 0, over
            // the member passed in.
            if (r == 1 && result != nullptr)
                *result = (int64_t)slots[0];
        }
        // Pops the transition frame. In the -1 cases the call frame above it has already been
        // popped, so this order must be kept.
        QORframePop(&ee->javaStack);
        QORcsBecomeGCSafe(ee);
        return r;
    }
};

// Checks each field of the Method object for parseInt(String), then goes the other way, from the
// object back to the method block.
TEST_F(Reflect, GetMethodBuildsACompleteMethodObject) {
    jclass integer = cls("java/lang/Integer");
    jclass string = cls("java/lang/String");
    jobject m = method(integer, "parseInt", classes({string}));
    ASSERT_NE(m, nullptr) << raised.className << ": " << raised.message;
    EXPECT_EQ(QORjniExceptionCheck(env), JNI_FALSE);
    EXPECT_EQ(classAt(m, QOR_FIELD_java_lang_reflect_Method_clazz), block(integer));
    EXPECT_EQ(text(word(m, QOR_FIELD_java_lang_reflect_Method_name)), "parseInt");
    EXPECT_EQ(classAt(m, QOR_FIELD_java_lang_reflect_Method_returnType), block(primitive(QOR_TERSE_I)));
    EXPECT_EQ(classList(word(m, QOR_FIELD_java_lang_reflect_Method_parameterTypes)), std::vector<QORClassBlock*>{block(string)});
    EXPECT_EQ(classList(word(m, QOR_FIELD_java_lang_reflect_Method_exceptionTypes)),
              std::vector<QORClassBlock*>{block(cls("java/lang/NumberFormatException"))});
    // Public (0x0001) plus static (0x0008).
    EXPECT_EQ((int32_t)(uint32_t)word(m, QOR_FIELD_java_lang_reflect_Method_modifiers), 0x0009);
    // The field is a boolean, so just the low byte of its word is compared.
    EXPECT_EQ(word(m, QOR_FIELD_java_lang_reflect_AccessibleObject_override) & 0xFF, 0u);
    // The slot leads back to the method block.
    QORMethodBlock* mb = QORreflectMethodToMethodBlock(ee, (QORObjectCell*)m, nullptr);
    ASSERT_NE(mb, nullptr);
    char name[64];
    QORtypeidMethodNameToCString(mb->memberID, name, sizeof name);
    EXPECT_STREQ(name, "parseInt");
    EXPECT_EQ(QORmethodGetClassBlock(mb), block(integer));
}

// Each failure leaves an exception pending, which is cleared before the next lookup.
TEST_F(Reflect, LookupFailuresRaiseTheirExceptions) {
    jclass integer = cls("java/lang/Integer");
    EXPECT_EQ(method(integer, "noSuchMethod", nullptr), nullptr);
    EXPECT_EQ(raised.className, "java/lang/NoSuchMethodException");
    EXPECT_EQ(raised.message, "noSuchMethod");
    QORexceptionClear(ee);
    // parseInt exists, but not with a long parameter.
    EXPECT_EQ(method(integer, "parseInt", classes({primitive(QOR_TERSE_J)})), nullptr);
    EXPECT_EQ(raised.className, "java/lang/NoSuchMethodException");
    QORexceptionClear(ee);
    EXPECT_EQ(Java_java_lang_Class_getConstructor0(env, cls("java/lang/Runnable"), nullptr, QOR_REFLECT_PUBLIC),
              nullptr);
    EXPECT_EQ(raised.className, "java/lang/NoSuchMethodException");
    EXPECT_EQ(raised.message, "<init>");
    QORexceptionClear(ee);
    // A primitive class is turned away before any search by name: the message speaks of the class
    // and not of "x".
    EXPECT_EQ(Java_java_lang_Class_getField0(env, primitive(QOR_TERSE_I), QORjniNewStringUTF(env, "x"), 0), nullptr);
    EXPECT_EQ(raised.className, "java/lang/NoSuchFieldException");
    EXPECT_EQ(raised.message, "attempt to find field of primitive or array class");
    QORexceptionClear(ee);
    EXPECT_EQ(Java_java_lang_Class_getField0(env, integer, QORjniNewStringUTF(env, "nope"), 0), nullptr);
    EXPECT_EQ(raised.className, "java/lang/NoSuchFieldException");
    EXPECT_EQ(raised.message, "nope");
}

TEST_F(Reflect, GetMethodWithoutParametersAcceptsNullAndEmptyArrays) {
    jclass object = cls("java/lang/Object");
    jobject a = method(object, "hashCode", nullptr);
    jobject b = method(object, "hashCode", classes({}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The lookups may build separate Method objects, so the method blocks behind them are compared
    // instead of the references.
    EXPECT_EQ(QORreflectMethodToMethodBlock(ee, (QORObjectCell*)a, nullptr),
              QORreflectMethodToMethodBlock(ee, (QORObjectCell*)b, nullptr));
    // An inherited public method is found through the method table.
    jobject c = method(cls("java/lang/Integer"), "getClass", nullptr);
    ASSERT_NE(c, nullptr);
    // clazz names the class that declares the method, Object, and not Integer, where the search
    // began.
    EXPECT_EQ(classAt(c, QOR_FIELD_java_lang_reflect_Method_clazz), block(object));
}

TEST_F(Reflect, FieldLookupMakesFieldObjects) {
    jclass integer = cls("java/lang/Integer");
    jobject f = Java_java_lang_Class_getField0(env, integer, QORjniNewStringUTF(env, "MAX_VALUE"), QOR_REFLECT_PUBLIC);
    ASSERT_NE(f, nullptr) << raised.className << ": " << raised.message;
    EXPECT_EQ(text(word(f, QOR_FIELD_java_lang_reflect_Field_name)), "MAX_VALUE");
    EXPECT_EQ(classAt(f, QOR_FIELD_java_lang_reflect_Field_type), block(primitive(QOR_TERSE_I)));
    // Public (0x0001), static (0x0008) and final (0x0010) make 0x0019.
    EXPECT_EQ((int32_t)(uint32_t)word(f, QOR_FIELD_java_lang_reflect_Field_modifiers), 0x0019);
    QORFieldBlock* fb = QORreflectFieldToFieldBlock(ee, (QORObjectCell*)f);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(QORfieldGetClassBlock(fb), block(integer));
    // The private value field is found only by the DECLARED search.
    EXPECT_EQ(Java_java_lang_Class_getField0(env, integer, QORjniNewStringUTF(env, "value"), QOR_REFLECT_PUBLIC),
              nullptr);
    QORexceptionClear(ee);
    jobject v = Java_java_lang_Class_getField0(env, integer, QORjniNewStringUTF(env, "value"), QOR_REFLECT_DECLARED);
    ASSERT_NE(v, nullptr);
    // Private (0x0002) and final (0x0010) make 0x0012.
    EXPECT_EQ((int32_t)(uint32_t)word(v, QOR_FIELD_java_lang_reflect_Field_modifiers), 0x0012);
}

TEST_F(Reflect, DeclaredArraysListMembersInReverseDeclarationOrder) {
    jclass integer = cls("java/lang/Integer");
    QORClassBlock* cb = block(integer);
    jobjectArray ms = Java_java_lang_Class_getMethods0(env, integer, QOR_REFLECT_DECLARED);
    ASSERT_NE(ms, nullptr) << raised.className << ": " << raised.message;
    std::vector<QORMethodBlock*> expected;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        char name[64];
        QORtypeidMethodNameToCString(mb->memberID, name, sizeof name);
        // Leaves out <init> and <clinit>, which are not reported as methods. Inserting at the
        // front reverses the order: blocks m0, m1, m2 are expected as m2, m1, m0.
        if (name[0] != '<')
            expected.insert(expected.begin(), mb);
    }
    ASSERT_EQ(QORjniGetArrayLength(env, ms), (jsize)expected.size());
    for (jsize i = 0; i < (jsize)expected.size(); i++) {
        jobject m = QORjniGetObjectArrayElement(env, ms, i);
        EXPECT_EQ(QORreflectMethodToMethodBlock(ee, (QORObjectCell*)m, nullptr), expected[(size_t)i]) << i;
    }
    jobjectArray cs = Java_java_lang_Class_getConstructors0(env, integer, QOR_REFLECT_PUBLIC);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(QORjniGetArrayLength(env, cs), 2); // Integer(int) and Integer(String)
    jobjectArray fs = Java_java_lang_Class_getFields0(env, integer, QOR_REFLECT_DECLARED);
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(QORjniGetArrayLength(env, fs), (jsize)cb->fieldCount);
    // With the order reversed, the last array element has to be the field declared first, at index
    // 0.
    jobject last = QORjniGetObjectArrayElement(env, fs, (jsize)cb->fieldCount - 1);
    EXPECT_EQ(QORreflectFieldToFieldBlock(ee, (QORObjectCell*)last), QORclassFieldAt(cb, 0));
}

TEST_F(Reflect, InvokeRunsTheMethodWithConvertedArguments) {
    jclass integer = cls("java/lang/Integer");
    jclass intClass = primitive(QOR_TERSE_I);
    int64_t result = 0;
    // A Short and a Character for int parameters are widened.
    jobject max = method(cls("java/lang/Math"), "max", classes({intClass, intClass}));
    ASSERT_NE(max, nullptr);
    // The Short is sign-extended to -300 and the Character zero-extended to 65535. Had the
    // Character been sign-extended it would be -1, and max would return that instead.
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeI, max, nullptr,
                   objects({boxed(-300, QOR_BASIC_SHORT), boxed(0xFFFF, QOR_BASIC_CHAR)}), &result),
              -1);
    ASSERT_FALSE(QORexceptionIsPending(ee)) << pendingName() << " / " << raised.className << ": " << raised.message;
    // One stack word is copied whole into result; an int occupies its low 32 bits, hence the cast.
    EXPECT_EQ((int32_t)result, 0xFFFF);

    // An Integer argument for a long parameter is widened.
    jobject abs = method(cls("java/lang/Math"), "abs", classes({primitive(QOR_TERSE_J)}));
    ASSERT_NE(abs, nullptr);
    // Shows that the sign survives widening to two words: a zero-extended -77 would be 4294967219,
    // and abs would return that unchanged.
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeL, abs, nullptr, objects({boxed(-77, QOR_BASIC_INT)}), &result),
              -1);
    ASSERT_FALSE(QORexceptionIsPending(ee)) << pendingName() << " / " << raised.className << ": " << raised.message;
    EXPECT_EQ(result, 77);

    // A virtual call on a receiver: Integer.intValue().
    jobject intValue = method(integer, "intValue", nullptr);
    ASSERT_NE(intValue, nullptr);
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeI, intValue, boxed(4242, QOR_BASIC_INT), nullptr, &result), -1);
    ASSERT_FALSE(QORexceptionIsPending(ee)) << pendingName() << " / " << raised.className << ": " << raised.message;
    EXPECT_EQ((int32_t)result, 4242);
}

TEST_F(Reflect, AnInvokedMethodsOwnExceptionStaysPending) {
    // String.valueOf((char[]) null) fails inside the String constructor.
    jobject valueOf = method(cls("java/lang/String"), "valueOf", classes({cls("[C")}));
    ASSERT_NE(valueOf, nullptr);
    // The code is still -1, since the native accepted the arguments and pushed the call. The
    // exception arises while the interpreter runs the method, unlike the -4 refusals of the next
    // test.
    EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeA, valueOf, nullptr, objects({nullptr}), nullptr), -1);
    ASSERT_TRUE(QORexceptionIsPending(ee));
    EXPECT_EQ(pendingName(), "java/lang/NullPointerException");
}

// Each refusal returns -4 with an exception pending; the call helper also checks that no frame was
// pushed.
TEST_F(Reflect, BadCallsAreRefusedWithoutAFrame) {
    jobject parseInt = method(cls("java/lang/Integer"), "parseInt", classes({cls("java/lang/String")}));
    ASSERT_NE(parseInt, nullptr);
    // One String serves below as a surplus argument, an argument that cannot be unwrapped, a
    // receiver of the wrong class, and an object that is not a Method.
    jobject str = QORjniNewStringUTF(env, "1");
    const struct {
        jobjectArray args;
        const char* exception;
        const char* message;
    } rows[] = {
        {nullptr, "java/lang/reflect/Method$ArgumentException", "wrong number of arguments"},
        {objects({}), "java/lang/reflect/Method$ArgumentException", "wrong number of arguments"},
        {objects({str, str}), "java/lang/reflect/Method$ArgumentException", "wrong number of arguments"},
        {objects({boxed(1, QOR_BASIC_INT)}), "java/lang/reflect/Method$ArgumentException", "argument type mismatch"},
    };
    for (const auto& row : rows) {
        // Without this reset, a row that raised nothing could pass on the record of the row before
        // it, as several rows expect the same text.
        raised = Raised();
        EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeI, parseInt, nullptr, row.args, nullptr), -4);
        EXPECT_EQ(raised.className, row.exception);
        EXPECT_EQ(raised.message, row.message);
        QORexceptionClear(ee);
    }
    // Primitive parameters: narrowing is refused, a null is not unwrapped.
    jobject abs = method(cls("java/lang/Math"), "abs", classes({primitive(QOR_TERSE_I)}));
    ASSERT_NE(abs, nullptr);
    // The messages separate two stages: a Long or Float unwraps but does not convert to int, while
    // null and a String cannot be unwrapped at all.
    const struct {
        jobject arg;
        const char* message;
    } prim[] = {
        {boxed(5, QOR_BASIC_LONG), "argument type mismatch"},
        {boxed(5, QOR_BASIC_FLOAT), "argument type mismatch"},
        {nullptr, "unwrapping Java value"},
        {str, "unwrapping Java value"},
    };
    for (const auto& row : prim) {
        raised = Raised();
        EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeI, abs, nullptr, objects({row.arg}), nullptr), -4);
        EXPECT_EQ(raised.className, "java/lang/reflect/Method$ArgumentException");
        EXPECT_EQ(raised.message, row.message);
        QORexceptionClear(ee);
    }
    // An instance method: a null receiver, and a receiver of another class.
    jobject intValue = method(cls("java/lang/Integer"), "intValue", nullptr);
    ASSERT_NE(intValue, nullptr);
    raised = Raised();
    EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeI, intValue, nullptr, nullptr, nullptr), -4);
    EXPECT_EQ(raised.className, "java/lang/NullPointerException");
    QORexceptionClear(ee);
    EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeI, intValue, str, nullptr, nullptr), -4);
    EXPECT_EQ(raised.className, "java/lang/reflect/Method$ArgumentException");
    EXPECT_EQ(raised.message, "object is not an instance of declaring class");
    QORexceptionClear(ee);
    // Anything but a Method object.
    EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeI, str, nullptr, nullptr, nullptr), -4);
    EXPECT_EQ(raised.className, "java/lang/reflect/Method$ArgumentException");
    // The observer saw a raise with a null message, which comparing the text alone could not show.
    EXPECT_FALSE(raised.hasMessage);
}

TEST_F(Reflect, APrivateMethodIsRefusedToACallerOutsideItsClass) {
    jclass integer = cls("java/lang/Integer");
    jobject m = method(integer, "toUnsignedString", classes({primitive(QOR_TERSE_I), primitive(QOR_TERSE_I)}),
                       QOR_REFLECT_DECLARED);
    ASSERT_NE(m, nullptr) << raised.className << ": " << raised.message;
    // Private (0x0002) plus static (0x0008).
    EXPECT_EQ((int32_t)(uint32_t)word(m, QOR_FIELD_java_lang_reflect_Method_modifiers), 0x000A);
    EXPECT_EQ(call(QNIjava_lang_reflect_Method_invokeA, m, nullptr,
                   objects({boxed(255, QOR_BASIC_INT), boxed(4, QOR_BASIC_INT)}), nullptr),
              -4);
    EXPECT_EQ(raised.className, "java/lang/reflect/Method$AccessException");
    // The message spells the class name with dots, whereas raised.className keeps the slashes of
    // the internal form.
    EXPECT_EQ(raised.message, "java.lang.Integer");
    QORexceptionClear(ee);
    // With override set (setAccessible) the call goes through to exactly
    // that method.
    QORcsBecomeGCUnsafe(ee);
    // Writes the flag straight into the object, as the Java method that sets it is not run here.
    QORslotSetInt(&((QORWord*)QORjniDeref(m))[QOR_FIELD_java_lang_reflect_AccessibleObject_override], 1);
    QORcsBecomeGCSafe(ee);
    int64_t target = 0;
    // The call is not run; the test needs just the method block the native settled on.
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeA, m, nullptr,
                   objects({boxed(255, QOR_BASIC_INT), boxed(4, QOR_BASIC_INT)}), &target, false),
              -1);
    EXPECT_EQ((QORMethodBlock*)(QORWord)target, QORreflectMethodToMethodBlock(ee, (QORObjectCell*)m, nullptr));
}

TEST_F(Reflect, VirtualCallsDispatchOnTheReceiver) {
    // Number.intValue() is abstract; on an Integer it runs Integer's.
    jobject m = method(cls("java/lang/Number"), "intValue", nullptr);
    ASSERT_NE(m, nullptr);
    int64_t result = 0;
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeI, m, boxed(-9, QOR_BASIC_INT), nullptr, &result), -1);
    ASSERT_FALSE(QORexceptionIsPending(ee)) << pendingName() << " / " << raised.className << ": " << raised.message;
    EXPECT_EQ((int32_t)result, -9);
    // Object.hashCode through the receiver's method table is Integer's.
    jobject h = method(cls("java/lang/Object"), "hashCode", nullptr);
    ASSERT_NE(h, nullptr);
    // Not run, as the method chosen is the point: starting from Object's Method object, the target
    // must be the block that Integer declares.
    ASSERT_EQ(call(QNIjava_lang_reflect_Method_invokeI, h, boxed(31337, QOR_BASIC_INT), nullptr, &result, false), -1);
    QORMethodBlock* integerHash =
        QORclassFindMethodByNameAndSig(ee, block(cls("java/lang/Integer")), "hashCode", "()I");
    ASSERT_NE(integerHash, nullptr);
    EXPECT_EQ((QORMethodBlock*)(QORWord)result, integerHash);
}

TEST_F(Reflect, ConstructorsAllocateAndRunOnTheNewObject) {
    jclass string = cls("java/lang/String");
    jobject ctor = Java_java_lang_Class_getConstructor0(env, string, classes({string}), QOR_REFLECT_PUBLIC);
    ASSERT_NE(ctor, nullptr) << raised.className << ": " << raised.message;
    EXPECT_EQ(classList(word(ctor, QOR_FIELD_java_lang_reflect_Constructor_parameterTypes)), std::vector<QORClassBlock*>{block(string)});
    int64_t object = 0;
    // The class goes in the member slot. Code 1 brings back the new object as a raw address, with
    // no constructor run on it yet.
    ASSERT_EQ(call(QNIjava_lang_reflect_Constructor_allocateUninitializedObject, string, nullptr, nullptr, &object), 1);
    QORObjectCell* fresh = QORjniAllocLocalRef(ee, ee);
    QORcsBecomeGCUnsafe(ee);
    // The raw address is put into a local reference so that it can be passed as the receiver of
    // the constructor call and read again afterwards.
    fresh->ref = (QORWord)object;
    QORcsBecomeGCSafe(ee);
    // A constructor returns nothing, so its effect is checked through fresh, the same object that
    // was allocated above.
    ASSERT_EQ(call(QNIjava_lang_reflect_Constructor_invokeConstructor, ctor, (jobject)fresh,
                   objects({QORjniNewStringUTF(env, "made by reflection")}), nullptr),
              -1);
    ASSERT_FALSE(QORexceptionIsPending(ee)) << pendingName() << " / " << raised.className << ": " << raised.message;
    EXPECT_EQ(text(fresh->ref), "made by reflection");

    // Interfaces, abstract classes and Class itself are not instantiated.
    const struct {
        const char* name;
        const char* exception;
    } rows[] = {
        {"java/lang/Runnable", "java/lang/InstantiationException"},
        {"java/lang/Number", "java/lang/InstantiationException"},
        {"java/lang/Class", "java/lang/IllegalAccessException"},
    };
    for (const auto& row : rows) {
        raised = Raised();
        EXPECT_EQ(call(QNIjava_lang_reflect_Constructor_allocateUninitializedObject, cls(row.name), nullptr, nullptr,
                       nullptr),
                  -4);
        EXPECT_EQ(raised.className, row.exception) << row.name;
        QORexceptionClear(ee);
    }
    // Repeats the first row to check the message, since the loop compares class names only.
    EXPECT_EQ(call(QNIjava_lang_reflect_Constructor_allocateUninitializedObject, cls("java/lang/Runnable"), nullptr,
                   nullptr, nullptr),
              -4);
    EXPECT_EQ(raised.message, "class type is interface or abstract");
}

TEST_F(Reflect, InterfacesOfClassesAndArrays) {
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORClassBlock* intArray2 = block(cls("[I"));
    QORreflectGetInterfaces(ee, intArray2, cell);
    ASSERT_FALSE(QORexceptionIsPending(ee));
    QORcsBecomeGCUnsafe(ee);
    QORWord a = cell->ref;
    QORcsBecomeGCSafe(ee);
    // Vector equality also fixes the order: Cloneable first, then Serializable.
    EXPECT_EQ(classList(a), (std::vector<QORClassBlock*>{QORclassWellKnownClass(QOR_WKC_CLONEABLE),
                                                          QORclassWellKnownClass(QOR_WKC_SERIALIZABLE)}));
    // Integer declares Comparable; Object declares nothing.
    QORreflectGetInterfaces(ee, block(cls("java/lang/Object")), cell);
    QORcsBecomeGCUnsafe(ee);
    a = cell->ref;
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(classList(a).size(), 0u);
}

} // namespace

namespace {

TEST_F(Reflect, MemberClassesAndTheirDeclaringClass) {
    jclass methodClass = cls("java/lang/reflect/Method");
    jclass argument = cls("java/lang/reflect/Method$ArgumentException");
    jclass access = cls("java/lang/reflect/Method$AccessException");
    jclass outer = Java_java_lang_Class_getDeclaringClass(env, argument);
    ASSERT_NE(outer, nullptr) << pendingName();
    EXPECT_EQ(block(outer), block(methodClass));
    // For a class that is not a member, null is the normal answer, so the next line checks that no
    // exception came with it.
    EXPECT_EQ(Java_java_lang_Class_getDeclaringClass(env, cls("java/lang/Integer")), nullptr);
    EXPECT_FALSE(QORexceptionIsPending(ee));

    jobjectArray members = Java_java_lang_Class_getDeclaredClasses0(env, methodClass);
    ASSERT_NE(members, nullptr) << pendingName();
    std::vector<QORClassBlock*> got = classList(QORjniDeref(members));
    EXPECT_EQ(got.size(), 2u);
    // The order of member classes is left open; with the size fixed at two, finding both shows
    // that nothing else is listed.
    EXPECT_NE(std::find(got.begin(), got.end(), block(argument)), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), block(access)), got.end());
    // A class without member classes gives an empty array, not null.
    jobjectArray none = Java_java_lang_Class_getDeclaredClasses0(env, cls("java/lang/Integer"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(QORjniGetArrayLength(env, none), 0);
}

} // namespace

namespace {

// Adds a caller for the Field natives, which take their value words in the slots and push no call
// for the interpreter.
class ReflectField : public Reflect {
  protected:
    // Calls a Field native on slots {field, object, value words...} in a
    // transition frame of Field.setLong (the widest argument list); returns
    // the result code and the first two slots afterwards.
    int32_t fieldCall(Native native, jobject field, jobject obj, QORWord v0, QORWord v1, int64_t* result) {
        // setLong takes this, the object and a long of two words, four slots in all. That is
        // enough for each getter and setter called here, and narrower ones ignore the rest.
        QORMethodBlock* setLong = QORclassFindMethodByNameAndSig(ee, block(cls("java/lang/reflect/Field")), "setLong",
                                                                 "(Ljava/lang/Object;J)V");
        EXPECT_NE(setLong, nullptr);
        QORcsBecomeGCUnsafe(ee);
        QORTransitionFrame* tf = QORpushTransitionFrame(ee, setLong);
        QORWord* slots = QORtransitionFrameArgs(tf);
        slots[0] = QORjniDeref(field);
        slots[1] = QORjniDeref(obj);
        slots[2] = v0;
        slots[3] = v1;
        tf->header.topOfStack = slots + 4;
        QORMethodBlock* unused = nullptr;
        int32_t r = native(ee, slots, &unused);
        // A two-word result spans slots 0 and 1. With any other code slot 0 is copied, even after
        // a refusal, so callers check the code before they use result.
        if (result != nullptr)
            *result = r == 2 ? QORslotGetLong(slots) : (int64_t)slots[0];
        QORframePop(&ee->javaStack);
        QORcsBecomeGCSafe(ee);
        return r;
    }
    // Integer's value is a private final int, which makes one field serve for the access, widening
    // and final checks.
    jobject valueField() {
        jobject f = Java_java_lang_Class_getField0(env, cls("java/lang/Integer"), QORjniNewStringUTF(env, "value"),
                                                   QOR_REFLECT_DECLARED);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Lifts the access check for this one Field object, without the Java side's setAccessible.
    void setOverride(jobject f) {
        QORcsBecomeGCUnsafe(ee);
        QORslotSetInt(&((QORWord*)QORjniDeref(f))[QOR_FIELD_java_lang_reflect_AccessibleObject_override], 1);
        QORcsBecomeGCSafe(ee);
    }
};

TEST_F(ReflectField, GettersReadAndWidenTheValue) {
    jobject f = valueField();
    jobject boxedInt = boxed(-5, QOR_BASIC_INT);
    int64_t r = 0;
    // The field is private: refused until override is set.
    EXPECT_EQ(fieldCall(QNIjava_lang_reflect_Field_getInt, f, boxedInt, 0, 0, &r), -4);
    EXPECT_EQ(raised.className, "java/lang/IllegalAccessException");
    QORexceptionClear(ee);
    setOverride(f);
    ASSERT_EQ(fieldCall(QNIjava_lang_reflect_Field_getInt, f, boxedInt, 0, 0, &r), 1);
    EXPECT_EQ((int32_t)r, -5);
    // Code 2 says that the int was widened to a long across two slots; -5 must keep its sign.
    ASSERT_EQ(fieldCall(QNIjava_lang_reflect_Field_getLong, f, boxedInt, 0, 0, &r), 2);
    EXPECT_EQ(r, -5);
    ASSERT_EQ(fieldCall(QNIjava_lang_reflect_Field_getDouble, f, boxedInt, 0, 0, &r), 2);
    double d;
    // result carries the bit pattern of the double, so it is copied bytewise; a cast would convert
    // the integer value instead.
    memcpy(&d, &r, sizeof d);
    EXPECT_EQ(d, -5.0);
    // Conversion goes by type and not by value: -5 would fit a short, but int to short is
    // narrowing and is refused.
    EXPECT_EQ(fieldCall(QNIjava_lang_reflect_Field_getShort, f, boxedInt, 0, 0, &r), -4);
    EXPECT_EQ(raised.message, "java.lang.reflect.Field.getPrimitiveField(): widening primitive value");
    QORexceptionClear(ee);
    // Receiver checks.
    EXPECT_EQ(fieldCall(QNIjava_lang_reflect_Field_getInt, f, nullptr, 0, 0, &r), -4);
    EXPECT_EQ(raised.className, "java/lang/NullPointerException");
    EXPECT_EQ(raised.message,
              "java.lang.reflect.Field.getPrimitiveField(): null argument object for non-static field reference");
    QORexceptionClear(ee);
    EXPECT_EQ(fieldCall(QNIjava_lang_reflect_Field_getInt, f, QORjniNewStringUTF(env, "s"), 0, 0, &r), -4);
    EXPECT_EQ(raised.message, "java.lang.reflect.Field.getPrimitiveField(): argument object is of the wrong type");
    QORexceptionClear(ee);
    // get boxes the value in a new Integer.
    ASSERT_EQ(fieldCall(QNIjava_lang_reflect_Field_get, f, boxedInt, 0, 0, &r), 1);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* box = (QORObjectHeader*)(QORWord)r;
    EXPECT_EQ(QORobjectClass(box), block(cls("java/lang/Integer")));
    EXPECT_NE((QORWord)box, QORjniDeref(boxedInt));
    // The int is read from the third word of the new box.
    EXPECT_EQ(QORslotGetInt(&((QORWord*)box)[2]), -5);
    QORcsBecomeGCSafe(ee);
}

// Setting override lifts the access check but not the final check, so each setter is refused.
TEST_F(ReflectField, FinalFieldsAreNeverWritten) {
    jobject f = valueField();
    setOverride(f);
    jobject boxedInt = boxed(12, QOR_BASIC_INT);
    // The last two rows pass a short and a null reference, yet the message is that of the final
    // check, so no complaint about the value comes before it.
    const struct {
        Native native;
        QORWord value;
    } rows[] = {
        {QNIjava_lang_reflect_Field_setInt, 7},
        {QNIjava_lang_reflect_Field_setShort, 7},
        {QNIjava_lang_reflect_Field_set, 0},
    };
    for (const auto& row : rows) {
        raised = Raised();
        EXPECT_EQ(fieldCall(row.native, f, boxedInt, row.value, 0, nullptr), -4);
        EXPECT_EQ(raised.className, "java/lang/IllegalAccessException");
        EXPECT_EQ(raised.message, "field is final");
        QORexceptionClear(ee);
    }
    int64_t r = 0;
    // Reads the field back: still 12 and not 7, so the refused setters stored nothing.
    ASSERT_EQ(fieldCall(QNIjava_lang_reflect_Field_getInt, f, boxedInt, 0, 0, &r), 1);
    EXPECT_EQ((int32_t)r, 12);
    // A null Field object.
    EXPECT_EQ(fieldCall(QNIjava_lang_reflect_Field_setInt, nullptr, boxedInt, 1, 0, nullptr), -4);
    EXPECT_EQ(raised.message, "java.lang.reflect.Field.setPrimitiveField(): null Field object");
}

} // namespace
