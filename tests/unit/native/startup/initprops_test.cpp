// System.initProperties through a recording JNI function table: every row
// with a value reaches setProperty once, in the tables' order, with the
// string kind of its setter, from the real platform values; a failing
// setProperty stops it.
#include <gtest/gtest.h>

#include "jni/jnienv.h"
#include "native/java/lang/system.h"
#include "porting/sysstate.h"
#include "runtime/ee.h"
#include "runtime/globals.h"

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// One setProperty call as the native made it, with the string contents copied out of the fake
// handles.
struct Call {
    std::string key, value;
    bool utf; // both strings made with NewStringUTF
};

struct Fake {
    // A deque because the jstring handles are addresses of its elements: appending to a deque
    // leaves existing elements in place, while a vector could move them and break handles already
    // given out.
    std::deque<std::pair<std::string, bool>> strings; // text, made as UTF
    std::vector<Call> calls;
    // Zero-based index of the setProperty call that raises an exception; -1 matches no call.
    int failAtCall = -1;
    bool pending = false;
    int deleted = 0;
};

// JNI functions are plain function pointers with no room for context, so they reach the current
// test's records through this global. SetUp points it at the fixture's member, and TearDown clears
// it.
Fake* fake;
// Only the addresses of these objects matter: they act as distinct handles that the fakes can
// recognise.
QORWord propsObject = 0x1000;
QORWord propsClass = 0x2000;
int methodToken;

jobject JNICALL getObjectClass(JNIEnv*, jobject) { return (jobject)&propsClass; }
jmethodID JNICALL getMethodID(JNIEnv*, jclass, const char* name, const char* sig) {
    EXPECT_STREQ(name, "setProperty");
    EXPECT_STREQ(sig, "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
    return (jmethodID)&methodToken;
}
jstring JNICALL newStringUTF(JNIEnv*, const char* utf) {
    fake->strings.emplace_back(utf, true);
    return (jstring)&fake->strings.back();
}
jstring JNICALL newString(JNIEnv*, const jchar* chars, jsize n) {
    std::string s;
    for (jsize i = 0; i < n; i++)
        s.push_back((char)chars[i]);
    fake->strings.emplace_back(s, false);
    return (jstring)&fake->strings.back();
}
jobject JNICALL callObjectMethod(JNIEnv*, jobject obj, jmethodID mid, ...) {
    EXPECT_EQ(obj, (jobject)&propsObject);
    EXPECT_EQ(mid, (jmethodID)&methodToken);
    va_list ap;
    va_start(ap, mid);
    // The handles are cast back to the pairs that newString and newStringUTF stored, so strings
    // from any other source would be misread here.
    auto* k = (std::pair<std::string, bool>*)va_arg(ap, jstring);
    auto* v = (std::pair<std::string, bool>*)va_arg(ap, jstring);
    va_end(ap);
    EXPECT_EQ(k->second, v->second) << "key and value made the same way";
    fake->calls.push_back({k->first, v->first, k->second});
    // The call is recorded before the test, so the failing call is itself in the list: failAtCall
    // 3 leaves four entries.
    if ((int)fake->calls.size() - 1 == fake->failAtCall)
        fake->pending = true;
    return nullptr;
}
jthrowable JNICALL exceptionOccurred(JNIEnv*) { return fake->pending ? (jthrowable)&propsClass : nullptr; }
jboolean JNICALL exceptionCheck(JNIEnv*) { return fake->pending ? JNI_TRUE : JNI_FALSE; }
void JNICALL deleteLocalRef(JNIEnv*, jobject) { fake->deleted++; }
// Returns the same handle, so a new reference to the properties object still compares equal to the
// one passed in.
jobject JNICALL newLocalRef(JNIEnv*, jobject ref) { return ref; }

// A row of the tables that has a value, as QORpropsWalk*Rows visit it.
struct Row {
    std::string key, value;
    QORPropertySetter setter;
};

int keepRow(void* data, const char* key, const char* value, QORPropertySetter setter) {
    // A null value drops the row, while an empty string counts as a value and is kept. Either way
    // 1 is returned.
    if (value != nullptr)
        ((std::vector<Row>*)data)->push_back({key, value, setter});
    return 1;
}

class InitPropertiesTest : public ::testing::Test {
protected:
    // Zero-initialized, so entries that SetUp does not fill stay null and an unexpected JNI call
    // cannot pass unnoticed.
    JNINativeInterface_ table{};
    QORExecutionEnv* ee = nullptr;
    Fake f;

    void SetUp() override {
        table.GetObjectClass = (jclass(JNICALL*)(JNIEnv*, jobject))getObjectClass;
        table.GetMethodID = getMethodID;
        table.NewStringUTF = newStringUTF;
        table.NewString = newString;
        table.CallObjectMethod = callObjectMethod;
        table.ExceptionOccurred = exceptionOccurred;
        table.ExceptionCheck = exceptionCheck;
        table.DeleteLocalRef = deleteLocalRef;
        table.NewLocalRef = newLocalRef;
        ee = (QORExecutionEnv*)calloc(1, sizeof *ee);
        ee->jniEnv = &table;
        fake = &f;
        // Must precede setlocale, which reads the environment when given an empty name. A fixed
        // locale keeps locale-dependent properties the same on every machine.
        setenv("LC_ALL", "C", 1);
        setlocale(LC_ALL, "");
    }
    void TearDown() override {
        free(ee);
        fake = nullptr;
        unsetenv("JAVA_FONTS");
        // These flags outlive a test, so they are reset to keep later tests from seeing question
        // marks.
        QORpropsSetUserGiven(0, 0);
    }
    jobject run() {
        return Java_java_lang_System_initProperties(&ee->jniEnv, nullptr, (jobject)&propsObject);
    }
    // Returns the first call with this key, or null. The pointer leads into f.calls and is invalid
    // once that vector is cleared or grows.
    const Call* find(const char* key) {
        for (const Call& c : f.calls)
            if (c.key == key)
                return &c;
        return nullptr;
    }
};

} // namespace

// The calls are the rows with a value of both tables walked over this
// machine's platform values, in order; the setter of each row decides how
// its strings are made.
TEST_F(InitPropertiesTest, DefinesEveryRowWithAValueInOrder) {
    setenv("JAVA_FONTS", "/f", 1);
    EXPECT_EQ(run(), (jobject)&propsObject);
    QORPlatformProperties p;
    memset(&p, 0, sizeof p);
    ASSERT_EQ(QORpropsGetPlatformValues(&p), 1);
    std::vector<Row> rows;
    // The library rows are collected before the VM rows into one vector, so the comparison below
    // also fixes the order of the two tables.
    ASSERT_EQ(QORpropsWalkLibraryRows(&p, keepRow, &rows), 1);
    ASSERT_EQ(QORpropsWalkVMRows(QORglobals.bootClassPathText, QORglobals.classPathText, QORgetPathValues(),
                                 keepRow, &rows), 1);
    // The rows hold their own string copies, so the platform values can be freed before the
    // comparison.
    QORpropsFreePlatformValues(&p);
    // Has to stop the test on a mismatch, since the loop indexes both vectors up to rows.size().
    ASSERT_EQ(f.calls.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(f.calls[i].key, rows[i].key);
        EXPECT_EQ(f.calls[i].value, rows[i].value);
        EXPECT_EQ(f.calls[i].utf, rows[i].setter == QOR_PROPS_SETTER_UTF);
    }
    ASSERT_NE(find("java.awt.fonts"), nullptr);
    EXPECT_EQ(find("java.awt.fonts")->value, "/f") << "from JAVA_FONTS";
    // With 10 rows, for example, this would be 2 * 10 + 2 = 22, so a reference left undeleted in
    // any row shows up in the count.
    EXPECT_EQ(f.deleted, 2 * (int)f.calls.size() + 2) << "key and value of each row, and the class of each lookup";
}

TEST_F(InitPropertiesTest, FontsAreEmptyWithoutTheVariable) {
    unsetenv("JAVA_FONTS");
    EXPECT_NE(run(), nullptr);
    ASSERT_NE(find("java.awt.fonts"), nullptr);
    EXPECT_EQ(find("java.awt.fonts")->value, "");
}

TEST_F(InitPropertiesTest, UserGivenOnTheCommandLineGivesQuestionMarks) {
    // Both flags are set, so neither the user name nor the home directory is taken from the
    // platform.
    QORpropsSetUserGiven(1, 1);
    EXPECT_NE(run(), nullptr);
    EXPECT_EQ(find("user.name")->value, "?");
    EXPECT_EQ(find("user.home")->value, "?");
}

TEST_F(InitPropertiesTest, AFailedDefinitionStopsWithNull) {
    f.failAtCall = 3;
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(f.calls.size(), 4u) << "rows before the failure stay, none after";
    EXPECT_EQ(f.calls.back().key, "java.version");
}

TEST_F(InitPropertiesTest, AFailedVMRowStopsWithNull) {
    ASSERT_NE(run(), nullptr);
    // The row's position depends on how many earlier rows have a value on this machine, so a first
    // complete run finds it. The pointer difference must be taken before the calls are cleared.
    int vmName = (int)(find("java.vm.name") - &f.calls[0]);
    f.calls.clear();
    f.failAtCall = vmName;
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ((int)f.calls.size(), vmName + 1);
    EXPECT_EQ(f.calls.back().key, "java.vm.name");
}

TEST(InitCldcMidpProperties, AnswersNull) {
    // A non-null argument shows that the null result is no echo of the input, and the null
    // environment that no JNI function is needed.
    QORWord props = 1;
    EXPECT_EQ(Java_java_lang_System_initCldcMidpProperties(nullptr, nullptr, (jobject)&props), nullptr);
}
