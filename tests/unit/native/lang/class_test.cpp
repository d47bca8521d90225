// The java.lang.Class query and flag natives on synthetic classes.
#include "natives_fixture.h"

#include "runtime/cstate.h"

namespace {

// Calls the java.lang.Class natives directly as C functions on class blocks built in memory, and
// checks their results against the fields the test put there. Each class is passed as the address
// of its class cell, so no Java code or class loading is involved. Tests steer a native by editing
// the block first (access flags, constant pool, loader cell, state flags, init word), then read
// the return value, the block or the pending exception. Edits to the fixture's shared classes come
// after SetUp, which rebuilds them for each test.
class ClassNativesTest : public NativesTest {
protected:
    // A reference here is a pointer to a cell holding the object's address, so the class's own
    // cell serves without creating a local reference. The NatClass must outlive every use of the
    // result.
    jobject cls(NatClass* c) { return (jobject)&c->classCell; }
    // The characters are copied into a std::string before the release call, since the buffer may
    // not be read after it. A null name becomes a visible marker, so a comparison fails with
    // readable text.
    std::string str(jstring s) {
        if (s == nullptr)
            return "(null)";
        const char* utf = env[0]->GetStringUTFChars(env, s, nullptr);
        std::string r = utf != nullptr ? utf : "(no chars)";
        env[0]->ReleaseStringUTFChars(env, s, utf);
        return r;
    }
};

TEST_F(ClassNativesTest, GetNameUsesDotsAndDescriptorsForArrays) {
    EXPECT_EQ(str(Java_java_lang_Class_getName(env, cls(&string))), "java.lang.String");
    EXPECT_EQ(str(Java_java_lang_Class_getName(env, cls(&primArray[QOR_BASIC_INT]))), "[I");
    EXPECT_EQ(str(Java_java_lang_Class_getName(env, cls(&stringArray))), "[Ljava.lang.String;");
    NatClass inner;
    // Slashes turn into dots, while the dollar sign of a member class stays as it is.
    makeClass(&inner, "a/B$D", &object, 0);
    EXPECT_EQ(str(Java_java_lang_Class_getName(env, cls(&inner))), "a.B$D");
    // A name longer than the 128-byte buffer.
    std::string longName = "p/" + std::string(200, 'x');
    NatClass big;
    makeClass(&big, longName.c_str(), &object, 0);
    EXPECT_EQ(str(Java_java_lang_Class_getName(env, cls(&big))), "p." + std::string(200, 'x'));
    // No exception may be left pending, so the long name was handled without raising one.
    EXPECT_EQ(takePending(), "");
}

TEST_F(ClassNativesTest, GetModifiersOfTopLevelClassIsMasked) {
    NatClass c;
    makeClass(&c, "p/Top", &object, 0);
    // Five flags go in and two come out: the super, finalizable and synthetic bits must be masked
    // off.
    c.cb.accessFlags = QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER | QOR_CLASS_ACC_FINAL |
                       QOR_CLASS_ACC_FINALIZABLE | QOR_CLASS_ACC_SYNTHETIC;
    EXPECT_EQ(Java_java_lang_Class_getModifiers(env, cls(&c)), QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL);
    // SetUp gave this class the interface and abstract flags, so adding public makes three, and
    // all three must survive the mask.
    cloneable.cb.accessFlags |= QOR_CLASS_ACC_PUBLIC;
    EXPECT_EQ(Java_java_lang_Class_getModifiers(env, cls(&cloneable)),
              QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
}

// A member class answers its InnerClasses record's flags without ACC_SUPER,
// whether the record's class entry is resolved or not.
TEST_F(ClassNativesTest, GetModifiersOfMemberClassUsesInnerRecord) {
    for (int resolved = 0; resolved < 2; resolved++) {
        SCOPED_TRACE(resolved);
        NatClass member, other;
        makeClass(&member, resolved ? "a/B$R" : "a/B$U", &object, 0);
        makeClass(&other, "a/B$Other", &object, 0);
        // The class's own flags hold just the super bit, so the expected 0x000A can only come from
        // the inner class record.
        member.cb.accessFlags = QOR_CLASS_ACC_SUPER;
        // Pool: 1 the other class (unresolved), 2 this class.
        struct Pool {
            QORWord entries[3];
            uint8_t types[3];
        } pool = {};
        // Entry 0 is not a constant: it holds the address of the type tag array, which is indexed
        // in parallel with the entries.
        pool.entries[0] = (QORWord)pool.types;
        pool.entries[1] = other.cb.classTypeID;
        pool.types[1] = QOR_CP_CLASS;
        if (resolved) {
            // A resolved entry holds the class block's address, an unresolved one the type ID. The
            // tag tells the native which comparison to make.
            pool.entries[2] = (QORWord)&member.cb;
            pool.types[2] = QOR_CP_RESOLVED_CLASS | QOR_CP_RESOLVED;
        } else {
            pool.entries[2] = member.cb.classTypeID;
            pool.types[2] = QOR_CP_CLASS;
        }
        member.cb.constantPool = (QORConstantPool*)&pool;
        // The count includes entry 0, so 3 covers the usable indexes 1 and 2.
        member.cb.constantPoolCount = 3;
        struct Inner {
            uint32_t count;
            // Each record starts with a pool index and ends with its flags. The first names the
            // other class with 0x0001, so taking the first record blindly gives 1. The second
            // names this class with 0x002A, which becomes 0x000A once 0x0020 is removed.
            QORInnerClassEntry entries[2];
        } inner = {2, {{1, 0, 0, 0x0001}, {2, 0, 0, 0x0002 | 0x0008 | 0x0020}}};
        // The pool and this table are locals of the loop body, so the class may be queried only
        // within the same pass.
        member.cb.innerClasses = (QORInnerClassTable*)&inner;
        EXPECT_EQ(Java_java_lang_Class_getModifiers(env, cls(&member)), 0x0002 | 0x0008);
    }
}

TEST_F(ClassNativesTest, ArrayPrimitiveAndComponentQueries) {
    EXPECT_TRUE(Java_java_lang_Class_isArray(env, cls(&objectArray2)));
    EXPECT_FALSE(Java_java_lang_Class_isArray(env, cls(&string)));
    EXPECT_TRUE(Java_java_lang_Class_isPrimitive(env, cls(&prim[QOR_BASIC_INT])));
    EXPECT_FALSE(Java_java_lang_Class_isPrimitive(env, cls(&primArray[QOR_BASIC_INT])));
    jclass c = Java_java_lang_Class_getComponentType(env, cls(&primArray[QOR_BASIC_INT]));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(raw(c), (QORWord)prim[QOR_BASIC_INT].classObject);
    c = Java_java_lang_Class_getComponentType(env, cls(&objectArray2));
    ASSERT_NE(c, nullptr);
    // The component of Object[][] is Object[], its direct element class, and not the innermost
    // class Object.
    EXPECT_EQ(raw(c), (QORWord)objectArray.classObject);
    EXPECT_EQ(Java_java_lang_Class_getComponentType(env, cls(&string)), nullptr);
}

TEST_F(ClassNativesTest, InstanceAndAssignability) {
    jobject s = newString(u"a");
    EXPECT_TRUE(Java_java_lang_Class_isInstance(env, cls(&string), s));
    EXPECT_TRUE(Java_java_lang_Class_isInstance(env, cls(&object), s));
    EXPECT_FALSE(Java_java_lang_Class_isInstance(env, cls(&integer), s));
    // A null object is an instance of nothing and raises no exception, unlike the null class
    // below.
    EXPECT_FALSE(Java_java_lang_Class_isInstance(env, cls(&object), nullptr));
    EXPECT_TRUE(Java_java_lang_Class_isAssignableFrom(env, cls(&object), (jclass)cls(&string)));
    EXPECT_FALSE(Java_java_lang_Class_isAssignableFrom(env, cls(&string), (jclass)cls(&object)));
    EXPECT_EQ(takePending(), "");
    EXPECT_FALSE(Java_java_lang_Class_isAssignableFrom(env, cls(&object), nullptr));
    // The message is present but empty, which the observer keeps apart from a null message.
    EXPECT_TRUE(raised.hasMessage);
    EXPECT_EQ(raised.message, "");
    EXPECT_EQ(takePending(), "NullPointerException");
}

TEST_F(ClassNativesTest, LoaderAndProtectionDomain) {
    EXPECT_EQ(Java_java_lang_Class_getClassLoader0(env, cls(&string)), nullptr);
    // Two zeroed words are enough for a loader, because the test compares just its address.
    alignas(8) QORWord fakeLoader[2] = {};
    QORObjectCell loaderCell{(QORWord)fakeLoader};
    QORObjectCell emptyDomain{0};
    string.cb.loaderCell = &loaderCell;
    string.cb.protectionDomainCell = &emptyDomain;
    jobject l = Java_java_lang_Class_getClassLoader0(env, cls(&string));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(raw(l), (QORWord)fakeLoader);
    // The domain cell exists but holds zero. raw() gives 0 for a null reference and for an empty
    // cell, so either answer passes.
    EXPECT_EQ(raw(Java_java_lang_Class_getProtectionDomain0(env, cls(&string))), 0u);
    // Both cells live on this test's stack, while the string class lives on in the fixture through
    // TearDown.
    string.cb.loaderCell = nullptr;
    string.cb.protectionDomainCell = nullptr;
}

TEST_F(ClassNativesTest, TypeIdsAndInterfaces) {
    NatClass c;
    makeClass(&c, "p/Loading", nullptr, 0);
    c.cb.superClass = object.cb.classTypeID; // superclasses not loaded yet
    // With the supers-linked flag clear, the superclass and interface fields hold type IDs instead
    // of block addresses.
    c.cb.stateFlags = 0;
    EXPECT_EQ(Java_java_lang_Class_getClassTypeID(env, cls(&c)), (jint)c.cb.classTypeID);
    EXPECT_EQ(Java_java_lang_Class_getSuperClassTypeID(env, cls(&c)), (jint)object.cb.classTypeID);
    EXPECT_EQ(Java_java_lang_Class_getNumInterfaces(env, cls(&c)), 0);
    implementInterface(&c, &cloneable);
    // implementInterface stored a block address, so it is replaced by the type ID that an unlinked
    // class holds.
    c.itable->entries[0].interfaceClass = cloneable.cb.classTypeID;
    EXPECT_EQ(Java_java_lang_Class_getNumInterfaces(env, cls(&c)), 1);
    EXPECT_EQ(Java_java_lang_Class_getInterfaceTypeID(env, cls(&c), 0), (jint)cloneable.cb.classTypeID);

    EXPECT_FALSE(Java_java_lang_Class_superClassesLoaded(env, cls(&c)));
    // The second flag shows that clearing touches just one bit. The superclass field still holds a
    // type ID, so after this only flag queries are made.
    c.cb.stateFlags = QOR_CLASS_STATE_SUPERS_LINKED | QOR_CLASS_STATE_LINKED;
    EXPECT_TRUE(Java_java_lang_Class_superClassesLoaded(env, cls(&c)));
    Java_java_lang_Class_clearSuperClassesLoadedFlag(env, cls(&c));
    EXPECT_FALSE(Java_java_lang_Class_superClassesLoaded(env, cls(&c)));
    EXPECT_EQ(c.cb.stateFlags, QOR_CLASS_STATE_LINKED);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
}

TEST_F(ClassNativesTest, DesiredAssertionStatusUsesSystemDefault) {
    QORglobals.systemAssertionsEnabled = 1;
    QORglobals.assertionsEnabled = 0;
    // With no loader cell the class counts as a system class and follows the system setting. The
    // loader added below moves it to the other setting, which is off.
    EXPECT_TRUE(Java_java_lang_Class_desiredAssertionStatus0(env, nullptr, (jclass)cls(&string)));
    alignas(8) QORWord fakeLoader[2] = {};
    QORObjectCell loaderCell{(QORWord)fakeLoader};
    string.cb.loaderCell = &loaderCell;
    EXPECT_FALSE(Java_java_lang_Class_desiredAssertionStatus0(env, nullptr, (jclass)cls(&string)));
    string.cb.loaderCell = nullptr;
}

struct InitThreadArg {
    JNIEnv* env;
    jobject cls;
    // Both start at -1, so a callback that did not run cannot pass for an answer of 0.
    int mine, other;
};

// The initialising thread is told apart from other threads.
TEST_F(ClassNativesTest, InitialisationFlags) {
    NatClass c;
    makeClass(&c, "p/Init", &object, 0);
    // makeClass leaves a class initialised, so the word is put back first.
    c.cb.initWord = QOR_INIT_NOT_INITIALIZED;
    jobject k = cls(&c);
    EXPECT_FALSE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_TRUE));
    EXPECT_FALSE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_FALSE));
    Java_java_lang_Class_setInitializingFlag(env, k);
    // During initialisation the word holds the owning thread's environment address, which is how
    // JNI_TRUE (this thread) and JNI_FALSE (another thread) get opposite answers.
    EXPECT_EQ(c.cb.initWord, (QORWord)ee);
    EXPECT_TRUE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_TRUE));
    EXPECT_FALSE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_FALSE));

    InitThreadArg arg{nullptr, k, -1, -1};
    CoreVMThread t;
    t.start(
        [](QORExecutionEnv* other, void* p) {
            InitThreadArg* a = (InitThreadArg*)p;
            // The new thread needs its own JNI environment before it can call a native. The class
            // reference is a shared cell, not a local reference of the first thread.
            QORjniInitEnv(&other->jniEnv);
            a->mine = Java_java_lang_Class_checkInitializingFlag(&other->jniEnv, a->cls, JNI_TRUE);
            a->other = Java_java_lang_Class_checkInitializingFlag(&other->jniEnv, a->cls, JNI_FALSE);
        },
        &arg);
    t.join();
    EXPECT_EQ(arg.mine, 0);
    EXPECT_EQ(arg.other, 1);

    EXPECT_FALSE(Java_java_lang_Class_checkInitializedFlag(env, k));
    Java_java_lang_Class_setInitializedFlag(env, k);
    Java_java_lang_Class_clearInitializingFlag(env, k);
    EXPECT_EQ(c.cb.initWord, (QORWord)QOR_INIT_INITIALIZED);
    EXPECT_TRUE(Java_java_lang_Class_checkInitializedFlag(env, k));
    EXPECT_FALSE(Java_java_lang_Class_checkErrorFlag(env, k));
    EXPECT_FALSE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_FALSE));

    c.cb.initWord = 0;
    Java_java_lang_Class_setInitializingFlag(env, k);
    Java_java_lang_Class_setErrorFlag(env, k);
    EXPECT_TRUE(Java_java_lang_Class_checkErrorFlag(env, k));
    // The error state and the owner share one word, so the owner is still found until
    // clearInitializingFlag removes it and leaves the error state.
    EXPECT_TRUE(Java_java_lang_Class_checkInitializingFlag(env, k, JNI_TRUE));
    Java_java_lang_Class_clearInitializingFlag(env, k);
    EXPECT_EQ(c.cb.initWord, (QORWord)QOR_INIT_ERRONEOUS);
}

// A preloaded class keeps its writable initialisation word outside the block.
TEST_F(ClassNativesTest, PreloadedClassUsesItsInitWordPointer) {
    NatClass c;
    makeClass(&c, "p/Rom", &object, 0);
    QORWord word = 0;
    c.cb.stateFlags |= QOR_CLASS_STATE_PRELOADED;
    c.cb.initWord = (QORWord)&word;
    Java_java_lang_Class_setInitializedFlag(env, cls(&c));
    EXPECT_EQ(word, (QORWord)QOR_INIT_INITIALIZED);
    // The block still holds the pointer: the native wrote through it and did not replace it.
    EXPECT_EQ(c.cb.initWord, (QORWord)&word);
}

} // namespace
