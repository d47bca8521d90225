// Name mangling for binding, and the binding states of a method block.
#include "tests/unit/support/jnifixture.h"
#include "jit/jit.h"

namespace {

// One row of the table: a class in slash form, a method name, a full signature, the kind of name
// wanted and the expected text. The signature shows up in the result for the long kind only.
struct MangleCase {
    const char* className;
    const char* method;
    const char* sig;
    int kind;
    const char* expect;
};

// A slash becomes "_" and a real underscore "_1", so p/C_D and a_b give Java_p_C_1D_a_1b. Long
// names add "__" and the argument types without the return type: (I[Ljava/lang/String;)V gives
// __I_3Ljava_lang_String_2, where "[" is "_3" and ";" is "_2". An empty argument list still leaves
// the trailing "__".
TEST(Mangle, NamesAsATable) {
    // Names are decoded from UTF-8 before escaping, so a character gives one escape and not one
    // for each byte: c3 a9 is U+00E9 and becomes _000e9, e4 b8 80 is U+4E00 and becomes _04e00.
    // The form is "_0" followed by four lower-case hex digits.
    const MangleCase cases[] = {
        {"java/lang/String", "intern", "()Ljava/lang/String;", QOR_NATIVE_NAME_QNI, "QNIjava_lang_String_intern"},
        {"java/util/zip/Inflater", "inflateBytes", "([BII)I", QOR_NATIVE_NAME_SHORT,
         "Java_java_util_zip_Inflater_inflateBytes"},
        {"p/C_D", "a_b", "()V", QOR_NATIVE_NAME_SHORT, "Java_p_C_1D_a_1b"},
        {"p/Q", "m", "(I[Ljava/lang/String;)V", QOR_NATIVE_NAME_LONG, "Java_p_Q_m__I_3Ljava_lang_String_2"},
        {"p/Q", "m", "()V", QOR_NATIVE_NAME_LONG, "Java_p_Q_m__"},
        {"p/Outer$Inner", "run", "()V", QOR_NATIVE_NAME_SHORT, "Java_p_Outer_00024Inner_run"},
        {"p/Q", "caf\xc3\xa9", "()V", QOR_NATIVE_NAME_SHORT, "Java_p_Q_caf_000e9"},
        {"p/Q", "x\xe4\xb8\x80", "(C)V", QOR_NATIVE_NAME_LONG, "Java_p_Q_x_04e00__C"},
        {"p/Q", "over", "(JD[[I)J", QOR_NATIVE_NAME_LONG, "Java_p_Q_over__JD_3_3I"},
        {"Top", "f", "(Ljava/lang/Object;Lp/a_b;)V", QOR_NATIVE_NAME_LONG,
         "Java_Top_f__Ljava_lang_Object_2Lp_a_1b_2"},
    };
    for (const MangleCase& c : cases) {
        char* name = QORnativeMangleNames(c.className, c.method, c.sig, c.kind);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.expect) << c.className << "." << c.method << c.sig;
        // The mangled name is allocated for the caller, who releases it with free.
        free(name);
    }
}

// The short name of f is the same for (II)V and (J)V, so overloads can be told apart by their long
// names alone.
TEST(Mangle, OverloadedLongNamesDiffer) {
    char* a = QORnativeMangleNames("p/Q", "f", "(II)V", QOR_NATIVE_NAME_LONG);
    char* b = QORnativeMangleNames("p/Q", "f", "(J)V", QOR_NATIVE_NAME_LONG);
    char* s = QORnativeMangleNames("p/Q", "f", "(J)V", QOR_NATIVE_NAME_SHORT);
    EXPECT_STREQ(a, "Java_p_Q_f__II");
    EXPECT_STREQ(b, "Java_p_Q_f__J");
    EXPECT_STREQ(s, "Java_p_Q_f");
    free(a);
    free(b);
    free(s);
}

TEST(Mangle, EscapesAndRoom) {
    struct Row {
        uint16_t c;
        const char* text;
    } rows[] = {{'a', "a"}, {'Z', "Z"}, {'7', "7"}, {'/', "_"}, {'_', "_1"}, {';', "_2"}, {'[', "_3"},
                {'$', "_00024"}, {0xE9, "_000e9"}, {0xFFFF, "_0ffff"}, {'(', "_00028"}};
    for (const Row& r : rows) {
        // The buffer is zeroed so that the string comparison finds an end whether or not the
        // escape writes a terminator. The longest escape, such as _000e9, takes six of the eight
        // bytes.
        char buf[8] = {};
        // The last argument is the address one past the buffer, and the result is the number of
        // characters written.
        int n = QORnativeMangleEscape(r.c, buf, buf + sizeof buf);
        EXPECT_EQ(n, (int)strlen(r.text));
        EXPECT_STREQ(buf, r.text);
    }
    char small[4];
    // _00024 needs six characters and four are left, so the answer is 0, meaning no room.
    EXPECT_EQ(QORnativeMangleEscape('$', small, small + 4), 0);
    // Room is cut before a character that does not fit; always NUL-terminated.
    char out[5];
    // Five bytes leave room for four characters and the terminator: a, b and the two of "_1" use
    // them up, and c is dropped. The last argument is a stop character, with 0 meaning the whole
    // string.
    EXPECT_EQ(QORnativeMangleUTF8("ab_cd", out, sizeof out, 0), 4u);
    EXPECT_STREQ(out, "ab_1");
    // An escape is written whole or not at all: after "a" three characters are free but "$" needs
    // six, so the output ends there instead of with half an escape.
    EXPECT_EQ(QORnativeMangleUTF8("a$", out, sizeof out, 0), 1u);
    EXPECT_STREQ(out, "a");
    // Conversion stops before the stop character, which is how the arguments of a signature can be
    // taken without the ")" and the return type.
    EXPECT_EQ(QORnativeMangleUTF8("IJ)V", out, sizeof out, ')'), 2u);
    EXPECT_STREQ(out, "IJ");
    // With a size of 1 the terminator takes the only byte.
    EXPECT_EQ(QORnativeMangleUTF8("x", out, 1, 0), 0u);
    EXPECT_STREQ(out, "");
}

// Fixture with a hand-built class p/C_D whose native methods start out unbound. A test calls
// makeMethods once and then fetches the blocks with QORclassMethodAt.
class BindTest : public JNITest {
protected:
    TestClass klass;
    // Memory behind klass's method blocks, owned by the fixture. It stays null if a test never
    // calls makeMethods, which free accepts.
    QORWord* runs = nullptr;
    void TearDown() override {
        free(runs);
        JNITest::TearDown();
    }
    // Takes three parallel arrays of n entries. Every block gets the unbound native invoker, even
    // one whose access bits lack QOR_METHOD_ACC_NATIVE; the tests use such a method to show that
    // binding leaves it alone.
    void makeMethods(const char* const* names, const char* const* sigs, const unsigned* access, unsigned n) {
        makeClass(&klass, "p/C_D", &objectClass, 0);
        // calloc matters: fields not set below start at zero, and a later test expects
        // compiledEntry of an untouched method to be 0.
        runs = (QORWord*)calloc(1, QORmethodRunsSize(n));
        // The runs must be initialised and attached to the class before the loop, which looks up
        // each block through the class.
        QORclassInitMethodRuns(runs, &klass.cb, n);
        klass.cb.methods = runs;
        klass.cb.methodCount = (uint16_t)n;
        for (unsigned i = 0; i < n; i++) {
            QORMethodBlock* mb = QORclassMethodAt(&klass.cb, i);
            int32_t id = QORtypeidNewMethodID(ee, names[i], sigs[i]);
            ASSERT_GE(id, 0);
            mb->memberID = (uint32_t)id;
            mb->methodTableIndex = 0xFFFF;
            // One 16-bit field holds both the invoker, in the upper bits, and the access flags
            // below it. Binding has to replace the first without disturbing the second, so the
            // tests check both.
            mb->invokerAndAccess = (uint16_t)((QOR_INVOKER_NATIVE_UNBOUND << QOR_INVOKER_SHIFT) | access[i]);
        }
    }
};

// The tests compare the addresses of these two functions to see which one a method is bound to.
void JNICALL nativeOne(JNIEnv*, jobject) {}
void JNICALL nativeTwo(JNIEnv*, jobject, jint) {}

TEST_F(BindTest, MangleMethodNameOfAMethodBlock) {
    const char* names[] = {"a_b"};
    const char* sigs[] = {"(I[Ljava/lang/String;)V"};
    const unsigned access[] = {QOR_METHOD_ACC_NATIVE | 1};
    makeMethods(names, sigs, access, 1);
    QORMethodBlock* mb = QORclassMethodAt(&klass.cb, 0);
    // The block holds no strings: makeMethods stored a member ID, from which the name and
    // signature are found again, while the class name comes from the class the block belongs to.
    char* s = QORnativeMangleMethodName(ee, mb, QOR_NATIVE_NAME_SHORT);
    char* l = QORnativeMangleMethodName(ee, mb, QOR_NATIVE_NAME_LONG);
    char* q = QORnativeMangleMethodName(ee, mb, QOR_NATIVE_NAME_QNI);
    EXPECT_STREQ(s, "Java_p_C_1D_a_1b");
    EXPECT_STREQ(l, "Java_p_C_1D_a_1b__I_3Ljava_lang_String_2");
    EXPECT_STREQ(q, "QNIp_C_1D_a_1b");
    free(s);
    free(l);
    free(q);
}

TEST_F(BindTest, RegisterAndUnregisterNatives) {
    const char* names[] = {"one", "two", "plain"};
    const char* sigs[] = {"()V", "(I)V", "()V"};
    // The synchronized flag on the second method selects the synchronized invoker. The third
    // method has no native flag and must be refused.
    const unsigned access[] = {QOR_METHOD_ACC_NATIVE | 1, QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_SYNCHRONIZED | 1, 1};
    makeMethods(names, sigs, access, 3);
    // The class handle is the address of the class's own cell, so no local reference is needed.
    jclass clazz = (jclass)&klass.classCell;
    JNINativeMethod good[] = {{(char*)"one", (char*)"()V", (void*)nativeOne},
                              {(char*)"two", (char*)"(I)V", (void*)nativeTwo}};
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, good, 2), 0);
    QORMethodBlock* one = QORclassMethodAt(&klass.cb, 0);
    QORMethodBlock* two = QORclassMethodAt(&klass.cb, 1);
    EXPECT_EQ(QORmethodInvoker(one), (unsigned)QOR_INVOKER_JNI);
    EXPECT_EQ(QORmethodInvoker(two), (unsigned)QOR_INVOKER_SYNC_JNI);
    EXPECT_EQ(one->codeOrNative, (QORWord)nativeOne);
    // compiledEntry changes together with the invoker: to the JNI entry here, and back to the
    // interpreter's when the natives are unregistered.
    EXPECT_EQ(one->compiledEntry, (QORWord)&QORCCMinvokeJNIMethod);
    EXPECT_EQ(QORmethodAccess(two), access[1]);

    // One bad record: -6, NoSuchMethodError, nothing changed.
    JNINativeMethod bad[] = {{(char*)"one", (char*)"()V", (void*)nativeTwo},
                             {(char*)"plain", (char*)"()V", (void*)nativeOne}};
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, bad, 2), JNI_EINVAL);
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
    // The first bad record was valid by itself and would have moved "one" to nativeTwo. Finding
    // nativeOne still in place shows that the records take effect together or not at all.
    EXPECT_EQ(one->codeOrNative, (QORWord)nativeOne);
    JNINativeMethod missing[] = {{(char*)"nope", (char*)"()V", (void*)nativeOne}};
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, missing, 1), JNI_EINVAL);
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
    // With a count of 0 the record is not looked at, so even an unknown method name gives success.
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, missing, 0), 0);
    // A record without a function is refused like a missing method.
    JNINativeMethod noFunction[] = {{(char*)"two", (char*)"(I)V", nullptr}};
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, noFunction, 1), JNI_EINVAL);
    EXPECT_EQ(takePending(), "java/lang/NoSuchMethodError");
    EXPECT_EQ(two->codeOrNative, (QORWord)nativeTwo);

    EXPECT_EQ((*env)->UnregisterNatives(env, clazz), 0);
    EXPECT_EQ(QORmethodInvoker(one), (unsigned)QOR_INVOKER_NATIVE_UNBOUND);
    EXPECT_EQ(QORmethodInvoker(two), (unsigned)QOR_INVOKER_NATIVE_UNBOUND);
    EXPECT_EQ(one->codeOrNative, 0u);
    EXPECT_EQ(one->compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke);
    // The synchronized flag survives unregistering, so a later binding can again pick the
    // synchronized invoker.
    EXPECT_EQ(QORmethodAccess(two), access[1]);
    QORMethodBlock* plain = QORclassMethodAt(&klass.cb, 2);
    EXPECT_EQ(QORmethodInvoker(plain), (unsigned)QOR_INVOKER_NATIVE_UNBOUND); // untouched: not native
    EXPECT_EQ(plain->compiledEntry, 0u);
}

TEST_F(BindTest, PreloadedClassesKeepTheirBindings) {
    const char* names[] = {"one"};
    const char* sigs[] = {"()V"};
    const unsigned access[] = {QOR_METHOD_ACC_NATIVE | 1};
    makeMethods(names, sigs, access, 1);
    // Set after makeMethods, because that is where makeClass sets up the class block.
    klass.cb.stateFlags |= QOR_CLASS_STATE_PRELOADED;
    QORMethodBlock* one = QORclassMethodAt(&klass.cb, 0);
    // Binds directly, without registering or searching. The kind of name passed in selects the QNI
    // invoker and its entry.
    QORnativeSetBinding(one, (void*)nativeTwo, QOR_NATIVE_NAME_QNI);
    EXPECT_EQ(QORmethodInvoker(one), (unsigned)QOR_INVOKER_QNI);
    EXPECT_EQ(one->compiledEntry, (QORWord)&QORCCMinvokeQNIMethod);
    jclass clazz = (jclass)&klass.classCell;
    JNINativeMethod good[] = {{(char*)"one", (char*)"()V", (void*)nativeOne}};
    // Registering on a preloaded class reports success but changes nothing: the method keeps
    // nativeTwo, and unregistering below behaves the same way.
    EXPECT_EQ((*env)->RegisterNatives(env, clazz, good, 1), 0);
    EXPECT_EQ(one->codeOrNative, (QORWord)nativeTwo);
    EXPECT_EQ((*env)->UnregisterNatives(env, clazz), 0);
    EXPECT_EQ(QORmethodInvoker(one), (unsigned)QOR_INVOKER_QNI);
}

} // namespace

// ---- Lazy binding through ClassLoader.findNative --------------------------------------------

namespace {

struct Offer {
    const char* name;
    void* fn;
};
// These are globals because findNativeEntry is called with a fixed set of arguments. A test must
// point offers at a terminated list before it binds, as the loop reads it without a null check.
const Offer* offers;
int findNativeCalls;
// Holds the method name last asked for, not the name of a loader.
std::string lastLoaderName;

// Stands in for the interpreter running ClassLoader.findNative: answers the
// address of the offered function with the asked name, or 0.
void findNativeEntry(QORExecutionEnv* ee, QORMethodBlock*, int, int) {
    findNativeCalls++;
    // The arguments lie in the caller's transition frame, which is the current frame on entry.
    QORTransitionFrame* tf = (QORTransitionFrame*)ee->javaStack.currentFrame;
    QORWord* args = QORtransitionFrameArgs(tf);
    // args[0] the loader, args[1] the name String; read it through a cell.
    JNIEnv* env = &ee->jniEnv;
    // Wraps the raw reference in a cell on the C++ stack, whose address then serves as a jstring
    // handle.
    QORObjectCell nameCell = {args[1]};
    // JNI functions are called from GC-safe state, so the thread switches over for the call and
    // returns to GC-unsafe before it goes on with the frame.
    QORcsBecomeGCSafe(ee);
    const char* name = (*env)->GetStringUTFChars(env, (jstring)&nameCell, nullptr);
    QORcsBecomeGCUnsafe(ee);
    QORWord address = 0;
    for (const Offer* o = offers; o->name != nullptr; o++)
        if (strcmp(o->name, name) == 0)
            address = (QORWord)o->fn;
    // Copied into a std::string because the characters are released on the next line.
    lastLoaderName = name;
    (*env)->ReleaseStringUTFChars(env, nullptr, name);
    // The long result takes two slots and overwrites both arguments, so the name must have been
    // read by now. The top of the stack is then set just past those two slots.
    QORslotSetLong(args, (int64_t)address);
    tf->header.topOfStack = args + 2;
}

class LazyBindTest : public BindTest {
protected:
    TestClass loaderClass;
    QORWord* loaderRuns = nullptr;
    void SetUp() override {
        BindTest::SetUp();
        makeClass(&loaderClass, "java/lang/ClassLoader", &objectClass, 0);
        loaderRuns = (QORWord*)calloc(1, QORmethodRunsSize(1));
        QORclassInitMethodRuns(loaderRuns, &loaderClass.cb, 1);
        loaderClass.cb.methods = loaderRuns;
        loaderClass.cb.methodCount = 1;
        QORMethodBlock* fn = QORclassMethodAt(&loaderClass.cb, 0);
        int32_t id = QORtypeidNewMethodID(ee, "findNative", "(Ljava/lang/ClassLoader;Ljava/lang/String;)J");
        ASSERT_GE(id, 0);
        fn->memberID = (uint32_t)id;
        // One slot each for the loader and the name. The method is static, so args[0] is the
        // loader argument and not a receiver.
        fn->argsSize = 2;
        fn->invokerAndAccess = QOR_METHOD_ACC_STATIC | 1;
        *QORglobalsWellKnownSlot(QOR_WK_classLoaderFindNative) = fn;
        QORglobals.interpreterEntry = (QORWord)findNativeEntry;
        // The counter outlives a single test, so it restarts here.
        findNativeCalls = 0;
    }
    // The well-known slot points into loaderRuns, so it is cleared before that memory is freed.
    void TearDown() override {
        *QORglobalsWellKnownSlot(QOR_WK_classLoaderFindNative) = nullptr;
        QORglobals.interpreterEntry = 0;
        free(loaderRuns);
        BindTest::TearDown();
    }
    // Creates the native method a_b with signature (J)V in p/C_D. Its three candidate names are
    // Java_p_C_1D_a_1b, Java_p_C_1D_a_1b__J and QNIp_C_1D_a_1b.
    QORMethodBlock* oneNative(unsigned extraAccess = 0) {
        const char* names[] = {"a_b"};
        const char* sigs[] = {"(J)V"};
        const unsigned access[] = {QOR_METHOD_ACC_NATIVE | 1 | extraAccess};
        makeMethods(names, sigs, access, 1);
        return QORclassMethodAt(&klass.cb, 0);
    }
};

TEST_F(LazyBindTest, ShortNameFirst) {
    static const Offer o[] = {{"Java_p_C_1D_a_1b", (void*)nativeOne}, {"Java_p_C_1D_a_1b__J", (void*)nativeTwo},
                              {nullptr, nullptr}};
    offers = o;
    QORMethodBlock* mb = oneNative(QOR_METHOD_ACC_SYNCHRONIZED);
    ASSERT_EQ(QORnativeBindMethod(ee, mb), 1);
    // Both names are on offer, and a single call shows that the search ends at the first hit.
    EXPECT_EQ(findNativeCalls, 1);
    EXPECT_EQ(mb->codeOrNative, (QORWord)nativeOne);
    EXPECT_EQ(QORmethodInvoker(mb), (unsigned)QOR_INVOKER_SYNC_JNI);
    EXPECT_EQ(mb->compiledEntry, (QORWord)&QORCCMinvokeJNIMethod);
}

TEST_F(LazyBindTest, LongNameThenQNI) {
    static const Offer longOnly[] = {{"Java_p_C_1D_a_1b__J", (void*)nativeTwo}, {nullptr, nullptr}};
    offers = longOnly;
    QORMethodBlock* mb = oneNative();
    ASSERT_EQ(QORnativeBindMethod(ee, mb), 1);
    // The short name is asked for first and misses, so the long one is found on the second call.
    EXPECT_EQ(findNativeCalls, 2);
    EXPECT_EQ(mb->codeOrNative, (QORWord)nativeTwo);
    EXPECT_EQ(QORmethodInvoker(mb), (unsigned)QOR_INVOKER_JNI);

    static const Offer qni[] = {{"QNIp_C_1D_a_1b", (void*)nativeOne}, {nullptr, nullptr}};
    offers = qni;
    findNativeCalls = 0;
    // The method is already bound at this point. Binding it again repeats the whole search and
    // replaces the earlier result.
    ASSERT_EQ(QORnativeBindMethod(ee, mb), 1);
    // Short, long and QNI are tried in that order, so a match on the last takes three calls.
    EXPECT_EQ(findNativeCalls, 3);
    EXPECT_EQ(QORmethodInvoker(mb), (unsigned)QOR_INVOKER_QNI);
    EXPECT_EQ(mb->compiledEntry, (QORWord)&QORCCMinvokeQNIMethod);
    EXPECT_EQ(QORmethodAccess(mb), (unsigned)(QOR_METHOD_ACC_NATIVE | 1));
}

TEST_F(LazyBindTest, NothingFoundIsUnsatisfiedLink) {
    static const Offer none[] = {{nullptr, nullptr}};
    offers = none;
    QORMethodBlock* mb = oneNative();
    EXPECT_EQ(QORnativeBindMethod(ee, mb), 0);
    EXPECT_EQ(findNativeCalls, 3);
    EXPECT_EQ(lastLoaderName, "QNIp_C_1D_a_1b");
    EXPECT_EQ(takePending(), "java/lang/UnsatisfiedLinkError");
    EXPECT_EQ(QORmethodInvoker(mb), (unsigned)QOR_INVOKER_NATIVE_UNBOUND);
    // The binding's local frames are gone again.
    EXPECT_EQ(ee->javaStack.currentFrame->method, nullptr);
    // A frame with neither method nor predecessor is the bottom of the stack, so nothing pushed
    // during the failed search remains.
    EXPECT_EQ(QORframePrev(ee->javaStack.currentFrame), nullptr);
}

} // namespace
