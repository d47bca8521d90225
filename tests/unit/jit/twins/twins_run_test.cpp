// The simple-sync twins run. The interpreter's simpleLockGrab never takes
// the simple-sync lock word, so interpreted twins always call their
// synchronized methods; here the grab and release natives are bound to
// stand-ins that take and give back a word of the test's own, so that the
// twins' own bodies run too. Each twin is called with the grab granted and
// refused, in the states where its body may run and where it must leave the
// work to its method, and must give the same results and effects as the
// synchronized method, and give the word back on every path.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "interpreter/qni.h"
#include "jni/jnienv.h"
#include "runtime/ee.h"
#include "runtime/typeid.h"
#include "runtime/vmcreate.h"

#include "include/jni.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The stand-in lock word.
bool g_grant;    // the grab succeeds when the word is free
bool g_held;     // the word is taken
int g_grabs;     // grabs asked for
int g_releases;  // releases by a holder
int g_badRelease; // releases of a word not held

// Stands in for simpleLockGrab. It returns 1 because it leaves a result in the argument slots;
// fakeRelease, whose method is void, returns 0.
int32_t fakeGrab(QORExecutionEnv*, QORWord* args, QORMethodBlock**) {
    g_grabs++;
    // The word does not nest: with g_grant set, the first grab gives 1 and a second one before a
    // release gives 0. With g_grant clear the answer is 0 whatever the state of the word.
    int32_t ok = g_grant && !g_held;
    if (ok) g_held = true;
    // The result goes into slot 0, over the object reference passed in, so the argument must not
    // be needed after this point.
    QORslotSetInt(&args[0], ok);
    return 1;
}

int32_t fakeRelease(QORExecutionEnv*, QORWord*, QORMethodBlock**) {
    // A release without a holder is counted apart instead of stopping the run, so that
    // expectWordGivenBack can report it together with the twin's name.
    if (g_held)
        g_releases++;
    else
        g_badRelease++;
    g_held = false;
    return 0;
}

// Finds a static method by name in a class that is already loaded. Returns null when the class
// name or the member is unknown, when the class is not loaded or when it has no such static
// method, so callers must check the result.
QORMethodBlock* lookUpStatic(QORExecutionEnv* ee, const char* cls, const char* name, const char* sig) {
    int32_t classID = QORtypeidLookupClassID(ee, cls, strlen(cls));
    int32_t memberID = QORtypeidLookupMethodID(ee, name, sig);
    // The lookups report failure as a negative number. This test has to come before the casts
    // below, which would turn -1 into the large ID 4294967295.
    if (classID < 0 || memberID < 0) return nullptr;
    QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
    return cb != nullptr ? QORclassFindMethod(cb, (uint32_t)memberID, 1) : nullptr;
}

// One VM for the process (a VM once destroyed is not made again).
JavaVM* g_vm;
// The environment of the thread that created the VM. JNI ties it to that thread, so the tests must
// run there too.
JNIEnv* g_env;

// Creates the VM before the first test and destroys it after the last one. The fixture below only
// borrows g_env, and whatever a test changes inside the VM is still there for the next test unless
// it is undone.
class OneVM : public testing::Environment {
  public:
    void SetUp() override {
        // JNI version 1.2, no options, and unrecognised options are not to be ignored.
        JavaVMInitArgs args = {JNI_VERSION_1_2, 0, nullptr, JNI_FALSE};
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, (void**)&g_env, &args), JNI_OK);
    }
    void TearDown() override {
        if (g_vm != nullptr) {
            EXPECT_EQ((*g_vm)->DestroyJavaVM(g_vm), JNI_OK);
        }
    }
};

// Registered during static initialisation, so it is in place before the tests are run. googletest
// takes ownership of the object, which is why nothing here deletes it.
const testing::Environment* const oneVM = testing::AddGlobalTestEnvironment(new OneVM);

class TwinsRun : public testing::Test {
  protected:
    JNIEnv* env = nullptr;
    QORMethodBlock* grab = nullptr;
    QORMethodBlock* release = nullptr;
    QORWord savedGrab = 0, savedRelease = 0;

    void SetUp() override {
        env = g_env;
        ASSERT_NE(env, nullptr);
        // Local references made by the test land in this frame and are dropped together in
        // TearDown. PushLocalFrame returns 0 on success.
        ASSERT_EQ((*env)->PushLocalFrame(env, 256), 0);
        QORExecutionEnv* ee = QORjniEE(env);
        grab = lookUpStatic(ee, "ost/misc/QOR", "simpleLockGrab", "(Ljava/lang/Object;)Z");
        release = lookUpStatic(ee, "ost/misc/QOR", "simpleLockRelease", "(Ljava/lang/Object;)V");
        ASSERT_NE(grab, nullptr);
        ASSERT_NE(release, nullptr);
        savedGrab = grab->codeOrNative;
        savedRelease = release->codeOrNative;
        grab->codeOrNative = (QORWord)(QORNativeQNIFunction)fakeGrab;
        release->codeOrNative = (QORWord)(QORNativeQNIFunction)fakeRelease;
    }
    void TearDown() override {
        if (grab != nullptr) grab->codeOrNative = savedGrab;
        if (release != nullptr) release->codeOrNative = savedRelease;
        if (env != nullptr) {
            // An exception still pending here means that a test did not collect it through
            // thrown(), which counts as a failure. It is then cleared so that it cannot disturb
            // the next test.
            EXPECT_FALSE((*env)->ExceptionCheck(env));
            (*env)->ExceptionClear(env);
            (*env)->PopLocalFrame(env, nullptr);
        }
    }

    // Each case's local references go with its own frame.
    void openFrame() { ASSERT_EQ((*env)->PushLocalFrame(env, 256), 0); }
    // Passing null carries no reference out of the frame, so objects made since openFrame must not
    // be used afterwards. Classes looked up before openFrame, and method and field IDs, remain
    // usable.
    void closeFrame() { (*env)->PopLocalFrame(env, nullptr); }

    jclass cls(const char* name) {
        jclass c = (*env)->FindClass(env, name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Finds instance methods, inherited ones included. JNI does not apply Java access rules, so a
    // protected method such as Random.next can be called from here as well.
    jmethodID method(jclass c, const char* name, const char* sig) {
        jmethodID m = (*env)->GetMethodID(env, c, name, sig);
        EXPECT_NE(m, nullptr) << name << sig;
        return m;
    }
    // The class name of the pending exception (cleared), or "".
    std::string thrown() {
        // The local reference taken here outlives the clearing of the exception. Clearing has to
        // come before the calls below, because JNI allows few functions while an exception is
        // pending.
        jthrowable t = (*env)->ExceptionOccurred(env);
        if (t == nullptr) return "";
        (*env)->ExceptionClear(env);
        jclass c = (*env)->GetObjectClass(env, t);
        jmethodID getName = method(cls("java/lang/Class"), "getName", "()Ljava/lang/String;");
        jstring name = (jstring)(*env)->CallObjectMethod(env, c, getName);
        const char* chars = (*env)->GetStringUTFChars(env, name, nullptr);
        // Copies the characters, since the pointer is no longer valid once it has been released.
        std::string s = chars;
        (*env)->ReleaseStringUTFChars(env, name, chars);
        return s;
    }
    // Turns a result into text so that two objects can be compared by content. The call is
    // virtual, so a Vector lists its elements, as in "[e0, e1, e2]". A null reference becomes
    // "null", which lets two absent results compare equal.
    std::string text(jobject o) {
        if (o == nullptr) return "null";
        jmethodID toString = method(cls("java/lang/Object"), "toString", "()Ljava/lang/String;");
        jstring s = (jstring)(*env)->CallObjectMethod(env, o, toString);
        const char* chars = (*env)->GetStringUTFChars(env, s, nullptr);
        std::string out = chars;
        (*env)->ReleaseStringUTFChars(env, s, chars);
        return out;
    }
    jstring str(const char* s) { return (*env)->NewStringUTF(env, s); }

    // A vector of count elements in an array of the capacity.
    jobject newVector(int capacity, int count) {
        jclass vector = cls("java/util/Vector");
        // The second argument is the capacity increment; 0 leaves the growth step to Vector
        // itself. The elements are the distinct strings e0, e1 and so on, so reading from a wrong
        // index shows up in the comparison.
        jobject v = (*env)->NewObject(env, vector, method(vector, "<init>", "(II)V"), capacity, 0);
        jmethodID add = method(vector, "addElement", "(Ljava/lang/Object;)V");
        for (int i = 0; i < count; i++) {
            std::string s = "e" + std::to_string(i);
            (*env)->CallVoidMethod(env, v, add, str(s.c_str()));
        }
        return v;
    }

    // Before a twin call: the word is free and the counts start afresh.
    void arm(bool grant) {
        // g_grant keeps this value until the next arm, and expectWordGivenBack reads it to know
        // how many releases to expect.
        g_grant = grant;
        g_held = false;
        g_grabs = g_releases = g_badRelease = 0;
    }
    // After it: one grab, the word given back when it was taken, no stray
    // release.
    void expectWordGivenBack(const char* what) {
        SCOPED_TRACE(what);
        // Granted, the counts must be one grab and one release, even when the twin hands over to
        // its method after taking the word. Refused, they must be one grab and no release at all,
        // because the twin never held the word. A second twin call between arm and this check
        // would break the count.
        EXPECT_EQ(g_grabs, 1);
        EXPECT_FALSE(g_held);
        EXPECT_EQ(g_releases, g_grant ? 1 : 0);
        EXPECT_EQ(g_badRelease, 0);
    }
};

TEST_F(TwinsRun, VectorTwinsAgreeWithTheirMethods) {
    jclass vector = cls("java/util/Vector");
    jmethodID size = method(vector, "size", "()I");
    // The field is declared in AbstractList, and Vector inherits it, so the ID works on the
    // vectors below.
    jfieldID modCount = (*env)->GetFieldID(env, cls("java/util/AbstractList"), "modCount", "I");
    ASSERT_NE(modCount, nullptr);
    struct IntTwin {
        const char* name;
        const char* sig;
        const char* twin;
    };
    const IntTwin ints[] = {{"size", "()I", "sizeSimpleSync"},
                            {"capacity", "()I", "capacitySimpleSync"},
                            {"isEmpty", "()Z", "isEmptySimpleSync"}};
    for (bool grant : {true, false}) {
        for (int count : {0, 3}) {
            SCOPED_TRACE(std::string(grant ? "granted, " : "refused, ") + std::to_string(count) + " elements");
            openFrame();
            jobject v = newVector(4, count);
            // These calls do not change the vector, so the method and its twin can be asked about
            // the same one.
            for (const IntTwin& c : ints) {
                jmethodID m = method(vector, c.name, c.sig), tm = method(vector, c.twin, c.sig);
                // The character after "()" is the return type: "()Z" has Z at index 2, "()I" has
                // I. The JNI call used must match that type.
                bool isBool = c.sig[2] == 'Z';
                int want = isBool ? (*env)->CallBooleanMethod(env, v, m) : (*env)->CallIntMethod(env, v, m);
                arm(grant);
                int got = isBool ? (*env)->CallBooleanMethod(env, v, tm) : (*env)->CallIntMethod(env, v, tm);
                expectWordGivenBack(c.twin);
                EXPECT_EQ(got, want) << c.twin;
            }
            // Reading twins: in range (the body), past either end and on an
            // empty vector (the method, which throws).
            struct ReadTwin {
                const char* name;
                const char* sig;
                const char* twin;
                // -1 cannot mark a missing argument, because it is itself one of the indexes
                // tried.
                int index; // -2: no argument
            };
            // With three elements, 0 and 2 are the two ends, 3 is the first index past them and -1
            // lies below. On the empty vector all of these rows, index 0 included, take the
            // throwing path.
            const ReadTwin reads[] = {
                {"elementAt", "(I)Ljava/lang/Object;", "elementAtSimpleSync", 0},
                {"elementAt", "(I)Ljava/lang/Object;", "elementAtSimpleSync", 2},
                {"elementAt", "(I)Ljava/lang/Object;", "elementAtSimpleSync", 3},
                {"elementAt", "(I)Ljava/lang/Object;", "elementAtSimpleSync", -1},
                {"get", "(I)Ljava/lang/Object;", "getSimpleSync", 1},
                {"get", "(I)Ljava/lang/Object;", "getSimpleSync", 3},
                {"get", "(I)Ljava/lang/Object;", "getSimpleSync", -1},
                {"firstElement", "()Ljava/lang/Object;", "firstElementSimpleSync", -2},
                {"lastElement", "()Ljava/lang/Object;", "lastElementSimpleSync", -2},
            };
            for (const ReadTwin& r : reads) {
                SCOPED_TRACE(std::string(r.twin) + " " + std::to_string(r.index));
                jmethodID m = method(vector, r.name, r.sig), tm = method(vector, r.twin, r.sig);
                jobject want = r.index == -2 ? (*env)->CallObjectMethod(env, v, m)
                                             : (*env)->CallObjectMethod(env, v, m, r.index);
                // Must be collected before the twin is called: the pending exception would
                // otherwise block that call, or be mistaken for the twin's own.
                std::string wantThrown = thrown();
                arm(grant);
                jobject got = r.index == -2 ? (*env)->CallObjectMethod(env, v, tm)
                                            : (*env)->CallObjectMethod(env, v, tm, r.index);
                std::string gotThrown = thrown();
                expectWordGivenBack(r.twin);
                EXPECT_EQ(gotThrown, wantThrown);
                EXPECT_EQ(text(got), text(want));
            }
            closeFrame();
        }
    }
    // Writing twins: each changes one vector the way its method changes a
    // copy, with the same result, exception and modification count.
    struct WriteCase {
        // Names the method, selects the branch below and forms the twin's name: "set" leads to
        // "setSimpleSync".
        const char* what;
        // The addElement rows carry an index of 0 that serves only the trace text.
        int capacity, count, index;
    };
    const WriteCase writes[] = {
        {"setElementAt", 4, 3, 1}, {"setElementAt", 4, 3, 3}, {"setElementAt", 4, 3, -1},
        {"set", 4, 3, 2},          {"set", 4, 3, 3},          {"set", 4, 3, -1},
        {"addElement", 4, 3, 0},   {"addElement", 3, 3, 0}, // room left, and a full array that must grow
    };
    for (bool grant : {true, false}) {
        for (const WriteCase& w : writes) {
            SCOPED_TRACE(std::string(grant ? "granted " : "refused ") + w.what + " " + std::to_string(w.index) +
                         " of " + std::to_string(w.count) + "/" + std::to_string(w.capacity));
            openFrame();
            // A write changes its vector, so the method and the twin each get their own, built the
            // same way. Both receive the same string x.
            jobject mine = newVector(w.capacity, w.count);
            jobject theirs = newVector(w.capacity, w.count);
            jstring x = str("x");
            std::string twin = std::string(w.what) + "SimpleSync";
            jobject wantResult = nullptr, gotResult = nullptr;
            std::string wantThrown, gotThrown;
            // The branches differ in signature: set takes the index first, setElementAt takes the
            // object first. JNI does not check variable arguments against the signature, so their
            // order has to be right here.
            if (strcmp(w.what, "set") == 0) {
                const char* sig = "(ILjava/lang/Object;)Ljava/lang/Object;";
                wantResult = (*env)->CallObjectMethod(env, theirs, method(vector, "set", sig), w.index, x);
                wantThrown = thrown();
                arm(grant);
                gotResult = (*env)->CallObjectMethod(env, mine, method(vector, twin.c_str(), sig), w.index, x);
            } else if (strcmp(w.what, "setElementAt") == 0) {
                const char* sig = "(Ljava/lang/Object;I)V";
                (*env)->CallVoidMethod(env, theirs, method(vector, "setElementAt", sig), x, w.index);
                wantThrown = thrown();
                arm(grant);
                (*env)->CallVoidMethod(env, mine, method(vector, twin.c_str(), sig), x, w.index);
            } else {
                const char* sig = "(Ljava/lang/Object;)V";
                (*env)->CallVoidMethod(env, theirs, method(vector, "addElement", sig), x);
                wantThrown = thrown();
                arm(grant);
                (*env)->CallVoidMethod(env, mine, method(vector, twin.c_str(), sig), x);
            }
            gotThrown = thrown();
            expectWordGivenBack(twin.c_str());
            EXPECT_EQ(gotThrown, wantThrown);
            // For the two void methods both results are still null, so this compares "null" with
            // "null"; the contents compared next carry the check.
            EXPECT_EQ(text(gotResult), text(wantResult));
            EXPECT_EQ(text(mine), text(theirs));
            EXPECT_EQ((*env)->CallIntMethod(env, mine, size), (*env)->CallIntMethod(env, theirs, size));
            // A twin that missed the modification count could still match in contents and size,
            // yet iterators over the vector would no longer notice the change.
            EXPECT_EQ((*env)->GetIntField(env, mine, modCount), (*env)->GetIntField(env, theirs, modCount));
            closeFrame();
        }
    }
}

TEST_F(TwinsRun, VectorEnumerationTwinWalksLikeNextElement) {
    for (bool grant : {true, false}) {
        SCOPED_TRACE(grant ? "granted" : "refused");
        jobject v = newVector(4, 3);
        jclass vector = cls("java/util/Vector");
        jmethodID elements = method(vector, "elements", "()Ljava/util/Enumeration;");
        jobject mine = (*env)->CallObjectMethod(env, v, elements);
        // Each enumeration keeps its own position, so the two can walk the same unchanged vector
        // side by side.
        jobject theirs = (*env)->CallObjectMethod(env, v, elements);
        // The twin is not part of the Enumeration interface, so it is looked up on the class of
        // the object that elements() returned.
        jclass en = (*env)->GetObjectClass(env, mine);
        jmethodID next = method(en, "nextElement", "()Ljava/lang/Object;");
        jmethodID twin = method(en, "nextElementSimpleSync", "()Ljava/lang/Object;");
        // Three elements, then past the end.
        for (int i = 0; i < 4; i++) {
            // For i from 0 to 2 both must yield e0, e1 and e2. At i = 3 both must throw the same
            // exception.
            jobject want = (*env)->CallObjectMethod(env, theirs, next);
            std::string wantThrown = thrown();
            arm(grant);
            jobject got = (*env)->CallObjectMethod(env, mine, twin);
            std::string gotThrown = thrown();
            expectWordGivenBack("nextElementSimpleSync");
            EXPECT_EQ(gotThrown, wantThrown) << i;
            EXPECT_EQ(text(got), text(want)) << i;
        }
        EXPECT_EQ(thrown(), "");
    }
}

// Covers twins that read a size, advance a random seed and append to a buffer. Where the right
// answer is known in advance it is compared directly, otherwise with what the method gives.
TEST_F(TwinsRun, HashtableRandomAndStringBufferTwinsAgreeWithTheirMethods) {
    jclass table = cls("java/util/Hashtable");
    jclass random = cls("java/util/Random");
    jclass buffer = cls("java/lang/StringBuffer");
    jmethodID put = method(table, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    jmethodID next = method(random, "next", "(I)I"), nextTwin = method(random, "nextSimpleSync", "(I)I");
    jmethodID append = method(buffer, "append", "(C)Ljava/lang/StringBuffer;");
    jmethodID appendTwin = method(buffer, "appendSimpleSync", "(C)Ljava/lang/StringBuffer;");
    jmethodID toString = method(buffer, "toString", "()Ljava/lang/String;");
    for (bool grant : {true, false}) {
        SCOPED_TRACE(grant ? "granted" : "refused");
        jobject h = (*env)->NewObject(env, table, method(table, "<init>", "()V"));
        // The same table serves both rounds: it is empty in the first and holds a and b in the
        // second.
        for (int entries : {0, 2}) {
            if (entries) {
                (*env)->CallObjectMethod(env, h, put, str("a"), str("1"));
                (*env)->CallObjectMethod(env, h, put, str("b"), str("2"));
            }
            arm(grant);
            EXPECT_EQ((*env)->CallIntMethod(env, h, method(table, "sizeSimpleSync", "()I")), entries);
            expectWordGivenBack("Hashtable.sizeSimpleSync");
            arm(grant);
            EXPECT_EQ((*env)->CallBooleanMethod(env, h, method(table, "isEmptySimpleSync", "()Z")), entries == 0);
            expectWordGivenBack("Hashtable.isEmptySimpleSync");
        }
        // Two generators of one seed: the twin's draws and the method's
        // agree, for every width, and leave the same seed behind.
        jmethodID withSeed = method(random, "<init>", "(J)V");
        // A draw moves the seed on, so taking the expected and the actual value from one generator
        // would compare different draws.
        jobject mine = (*env)->NewObject(env, random, withSeed, (jlong)20261228);
        jobject theirs = (*env)->NewObject(env, random, withSeed, (jlong)20261228);
        for (int bits : {1, 31, 32, 17}) {
            jint want = (*env)->CallIntMethod(env, theirs, next, bits);
            arm(grant);
            jint got = (*env)->CallIntMethod(env, mine, nextTwin, bits);
            expectWordGivenBack("Random.nextSimpleSync");
            EXPECT_EQ(got, want) << bits;
        }
        // Draws once more through the ordinary method on both. A twin that returned the right
        // number but stored a wrong seed would pass the loop and fail here.
        EXPECT_EQ((*env)->CallIntMethod(env, mine, next, 32), (*env)->CallIntMethod(env, theirs, next, 32));
        // A buffer with room, then full, then shared with a String made
        // from it: the String must keep its characters.
        jobject b = (*env)->NewObject(env, buffer, method(buffer, "<init>", "(I)V"), 3);
        // The buffer has a capacity of 3, so a, b and c fill it and d is the append that finds it
        // full.
        const char* steps = "abcd";
        for (int i = 0; i < 4; i++) {
            arm(grant);
            jobject r = (*env)->CallObjectMethod(env, b, appendTwin, (jchar)steps[i]);
            expectWordGivenBack("StringBuffer.appendSimpleSync");
            // append returns the buffer it was called on, and callers chain on that, so the twin
            // must return the very same object, not an equal one.
            EXPECT_TRUE((*env)->IsSameObject(env, r, b));
        }
        jobject made = (*env)->CallObjectMethod(env, b, toString);
        arm(grant);
        (*env)->CallObjectMethod(env, b, appendTwin, (jchar)'e');
        expectWordGivenBack("StringBuffer.appendSimpleSync after toString");
        // The String was made before e was appended, so it must still read "abcd" while the buffer
        // has moved on to "abcde".
        EXPECT_EQ(text(made), "abcd");
        EXPECT_EQ(text(b), "abcde");
        (*env)->CallObjectMethod(env, b, append, (jchar)'f');
        struct BufferRead {
            const char* twin;
            const char* sig;
            jmethodID method;
        };
        const BufferRead reads[] = {{"lengthSimpleSync", "()I", method(buffer, "length", "()I")},
                                    {"capacitySimpleSync", "()I", method(buffer, "capacity", "()I")}};
        for (const BufferRead& r : reads) {
            // Reading leaves the buffer as it is, so the expected value can come from the same
            // object just before the twin is armed.
            jint want = (*env)->CallIntMethod(env, b, r.method);
            arm(grant);
            EXPECT_EQ((*env)->CallIntMethod(env, b, method(buffer, r.twin, r.sig)), want) << r.twin;
            expectWordGivenBack(r.twin);
        }
        jmethodID charAt = method(buffer, "charAt", "(I)C"), charAtTwin = method(buffer, "charAtSimpleSync", "(I)C");
        // The buffer now holds "abcdef": 0 and 5 are its first and last characters, 6 equals its
        // length and -1 lies below it.
        for (int index : {0, 5, 6, -1}) {
            jchar want = (*env)->CallCharMethod(env, b, charAt, index);
            std::string wantThrown = thrown();
            arm(grant);
            jchar got = (*env)->CallCharMethod(env, b, charAtTwin, index);
            std::string gotThrown = thrown();
            expectWordGivenBack("StringBuffer.charAtSimpleSync");
            EXPECT_EQ(gotThrown, wantThrown) << index;
            // A JNI call that ended in an exception has no defined return value, so the characters
            // are compared only when the method returned normally.
            if (wantThrown.empty()) {
                EXPECT_EQ(got, want) << index;
            }
        }
    }
}

} // namespace
