// system.cpp: the system properties that the VM defines (see system.h).
// Properties given with -D are applied by the Java side afterwards, so they
// override every value defined here.
#include "native/java/lang/system.h"

#include "runtime/classblock.h"
#include "classes/preloader.h"
#include "jni/jnienv.h"
#include "porting/sysstate.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/utils.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

// ---- The rows ------------------------------------------------------------------------

// A row's value: a fixed text, or a field of the platform record (when
// platformField is not NO_FIELD); emptyWhenMissing gives "" for a NULL field.
enum : size_t { NO_FIELD = (size_t)-1 };

struct LibraryRow {
    const char* key;
    const char* fixed;
    // Byte offset of a string pointer inside QORPlatformProperties. The marker for "no field" is
    // the largest size_t rather than 0, because 0 is the valid offset of the record's first
    // member.
    size_t platformField;
    uint8_t emptyWhenMissing;
    QORPropertySetter setter;
};

// Both kinds of row share one struct: this form fills the text and sets NO_FIELD, the two platform
// forms leave the text NULL and store an offset. The walk decides by the offset alone, so a
// platform row's fixed text is not used.
#define FIXED(key, text) {key, text, NO_FIELD, 0, QOR_PROPS_SETTER_UTF}
// offsetof makes a misspelt field a compile error, but it does not check the field's type. The
// walk reads the field as a const char*, so only string pointer members may be named here.
#define PLATFORM(key, field, setter) {key, nullptr, offsetof(QORPlatformProperties, field), 0, setter}
#define PLATFORM_OR_EMPTY(key, field, setter) {key, nullptr, offsetof(QORPlatformProperties, field), 1, setter}

// The order matters for the rows with the platform setter. platformString may decode through
// String(byte[]), which uses the default encoding, so file.encoding has to come before the first
// such row, java.awt.fonts. Put new platform-encoded rows after it as well.
static const LibraryRow libraryRows[] = {
    FIXED("java.specification.version", "1.1"),
    FIXED("java.specification.name", "Foundation Profile Specification"),
    FIXED("java.specification.vendor", "Ostrel Inc."),
    FIXED("java.version", "sorvan_keystone_r4-b311"),
    FIXED("java.vendor", "Ostrel Inc."),
    FIXED("java.vendor.url", "http://www.ostrel.example/"),
    FIXED("java.class.version", "47.0"),
    FIXED("ost.misc.product", "Sorvan Keystone"),
    PLATFORM("os.name", osName, QOR_PROPS_SETTER_UTF),
    PLATFORM("os.version", osVersion, QOR_PROPS_SETTER_UTF),
    PLATFORM("os.arch", osArch, QOR_PROPS_SETTER_UTF),
    PLATFORM("file.separator", fileSeparator, QOR_PROPS_SETTER_UTF),
    PLATFORM("path.separator", pathSeparator, QOR_PROPS_SETTER_UTF),
    PLATFORM("line.separator", lineSeparator, QOR_PROPS_SETTER_UTF),
    PLATFORM("user.language", language, QOR_PROPS_SETTER_UTF),
    PLATFORM("file.encoding", encoding, QOR_PROPS_SETTER_UTF),
    PLATFORM("user.region", region, QOR_PROPS_SETTER_UTF),
    FIXED("file.encoding.pkg", "ost.io"),
    PLATFORM("ost.io.unicode.encoding", unicodeEncoding, QOR_PROPS_SETTER_UTF),
    PLATFORM_OR_EMPTY("ost.cpu.isalist", cpuIsaList, QOR_PROPS_SETTER_UTF),
    PLATFORM("ost.cpu.endian", cpuEndian, QOR_PROPS_SETTER_UTF),
    PLATFORM("java.awt.printerjob", printerJob, QOR_PROPS_SETTER_UTF),
    PLATFORM("java.awt.graphicsenv", graphicsEnv, QOR_PROPS_SETTER_UTF),
    PLATFORM_OR_EMPTY("java.awt.fonts", fontDir, QOR_PROPS_SETTER_PLATFORM),
    PLATFORM("java.io.tmpdir", tmpDir, QOR_PROPS_SETTER_PLATFORM),
    PLATFORM("user.name", userName, QOR_PROPS_SETTER_PLATFORM),
    PLATFORM("user.home", userHome, QOR_PROPS_SETTER_PLATFORM),
    PLATFORM_OR_EMPTY("user.timezone", timezone, QOR_PROPS_SETTER_UTF),
    PLATFORM("user.dir", userDir, QOR_PROPS_SETTER_PLATFORM),
    FIXED("microedition.configuration", "CLDC-1.1"),
    FIXED("microedition.platform", "j2me"),
    FIXED("microedition.encoding", "ISO-8859-1"),
    FIXED("microedition.profiles", ""),
    FIXED("microedition.locale", "en-US"),
    PLATFORM("microedition.commports", commPorts, QOR_PROPS_SETTER_UTF),
};
// Adding or removing a row breaks the build here until the count is changed too; the header states
// the same number.
static_assert(sizeof(libraryRows) / sizeof(libraryRows[0]) == 35, "35 library rows");

#undef FIXED
#undef PLATFORM
#undef PLATFORM_OR_EMPTY

// The VM's rows: fixed texts, then the two class paths, the install paths
// and the built-in libraries.
enum VMSource : uint8_t { VM_FIXED, VM_BOOT_CLASS_PATH, VM_CLASS_PATH, VM_HOME, VM_BOOT_LIBRARY, VM_LIBRARY, VM_EXT_DIRS };

// The source selects where the value comes from. For a source other than VM_FIXED the walk
// replaces the fixed text, which is why those rows hold nullptr.
struct VMRow {
    const char* key;
    const char* fixed;
    VMSource source;
    QORPropertySetter setter;
};

// These rows use the platform setter for the paths and rely on file.encoding being set already.
// Java_java_lang_System_initProperties ensures this by walking the library rows first.
static const VMRow vmRows[] = {
    {"java.vm.specification.version", "1.0", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.specification.name", "Java Virtual Machine Specification", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.specification.vendor", "Ostrel Inc.", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.version", "sorvan_keystone_r4-b311", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.name", "QOR", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.vendor", "Ostrel Inc.", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"java.vm.info", "mixed mode", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"com.ost.package.spec.version", "1.4.2", VM_FIXED, QOR_PROPS_SETTER_UTF},
    {"ost.boot.class.path", nullptr, VM_BOOT_CLASS_PATH, QOR_PROPS_SETTER_PLATFORM},
    {"java.class.path", nullptr, VM_CLASS_PATH, QOR_PROPS_SETTER_PLATFORM},
    {"java.home", nullptr, VM_HOME, QOR_PROPS_SETTER_PLATFORM},
    {"ost.boot.library.path", nullptr, VM_BOOT_LIBRARY, QOR_PROPS_SETTER_PLATFORM},
    {"java.library.path", nullptr, VM_LIBRARY, QOR_PROPS_SETTER_PLATFORM},
    {"java.ext.dirs", nullptr, VM_EXT_DIRS, QOR_PROPS_SETTER_PLATFORM},
    {"java.library.builtin.net", "yes", VM_FIXED, QOR_PROPS_SETTER_PLATFORM},
    {"java.library.builtin.math", "yes", VM_FIXED, QOR_PROPS_SETTER_PLATFORM},
    {"java.library.builtin.zip", "yes", VM_FIXED, QOR_PROPS_SETTER_PLATFORM},
};
static_assert(sizeof(vmRows) / sizeof(vmRows[0]) == 17, "17 VM rows");

// Computes one value per row and hands it to visit without interpreting it. The walk keeps no
// state and allocates nothing, so the visitor alone decides what a row or a NULL value means.
int QORpropsWalkLibraryRows(const QORPlatformProperties* platform, QORPropertyVisitor visit, void* data) {
    for (const LibraryRow& row : libraryRows) {
        const char* value = row.fixed;
        if (row.platformField != NO_FIELD) {
            // Adds the offset to the record's address and loads the pointer stored there. For a
            // field at offset 8, this reads the const char* that begins 8 bytes into the record.
            value = *(const char* const*)((const char*)platform + row.platformField);
            // Without the flag a NULL goes on to the visitor, and the property stays undefined.
            // With a NULL cpuIsaList, ost.cpu.isalist is still defined, as an empty string; with a
            // NULL commPorts, microedition.commports is not defined.
            if (value == nullptr && row.emptyWhenMissing)
                value = "";
        }
        if (!visit(data, row.key, value, row.setter))
            return 0;
    }
    return 1;
}

int QORpropsWalkVMRows(const char* bootClassPath, const char* classPath, const QORPathValues* paths,
                       QORPropertyVisitor visit, void* data) {
    for (const VMRow& row : vmRows) {
        const char* value = row.fixed;
        // The switch has no default, so a new VMSource without a case here would leave the row's
        // fixed text as the value, which is nullptr for a row that has none.
        switch (row.source) {
        case VM_FIXED: break;
        case VM_BOOT_CLASS_PATH: value = bootClassPath; break;
        case VM_CLASS_PATH: value = classPath; break;
        // Without path values the four install rows get NULL and are skipped by the setters, while
        // the walk still goes on to the rows after them.
        case VM_HOME: value = paths ? paths->home : nullptr; break;
        case VM_BOOT_LIBRARY: value = paths ? paths->dllPath : nullptr; break;
        case VM_LIBRARY: value = paths ? paths->libraryPath : nullptr; break;
        case VM_EXT_DIRS: value = paths ? paths->extDirs : nullptr; break;
        }
        if (!visit(data, row.key, value, row.setter))
            return 0;
    }
    return 1;
}

// ---- Setting the rows on a Properties object --------------------------------------------

struct SetContext {
    // This environment is used for each JNI call of the walk, so the walk must run on the thread
    // that owns it.
    JNIEnv* env;
    jobject props;
    // Looked up once for the whole walk, on the class of props, so an override of setProperty in a
    // subclass is the method found.
    jmethodID setProperty;
    // Borrowed from the platform record, so that record must outlive the walk.
    const char* encoding; // the platform encoding, NULL when unknown
};

// A String from bytes in the platform encoding: ISO 8859-1 widens each byte;
// any other encoding goes through String(byte[]), which decodes with the
// default encoding (file.encoding, already defined by then).
static jstring platformString(JNIEnv* env, const char* encoding, const char* text) {
    size_t n = strlen(text);
    // An unknown encoding is treated like ISO 8859-1, which can represent every byte value, so the
    // conversion needs no decoder and cannot reject the text.
    if (encoding == nullptr || strcmp(encoding, "ISO8859_1") == 0) {
        jchar small[256] = {};  // zeroed: an empty text passes no uninitialised characters
        // Texts up to 256 bytes use the stack buffer and longer ones the heap: 257 bytes need 514
        // bytes of jchar. An empty text takes the stack buffer too, so malloc is not called with
        // size 0 and a NULL from it means a real failure.
        jchar* chars = n <= 256 ? small : (jchar*)malloc(n * sizeof(jchar));
        if (chars == nullptr) {
            QORthrowOutOfMemoryError(QORjniEE(env), nullptr);
            return nullptr;
        }
        // The step through unsigned char prevents sign extension. Byte 0xE9 must become character
        // 0x00E9; where char is signed, a direct cast would give 0xFFE9.
        for (size_t i = 0; i < n; i++)
            chars[i] = (jchar)(unsigned char)text[i];
        jstring s = (*env)->NewString(env, chars, (jsize)n);
        // Only the heap buffer may be freed, and NewString has already copied the characters by
        // now.
        if (chars != small)
            free(chars);
        return s;
    }
    if (&java_lang_String_Classblock == nullptr || java_lang_String_Classblock.classObjectCell == nullptr) {
        QORthrowInternalError(QORjniEE(env), "%s", "java.lang.String is not in the class image");
        return nullptr;
    }
    jclass stringClass = (jclass)java_lang_String_Classblock.classObjectCell;
    jstring result = nullptr;
    jmethodID init = (*env)->GetMethodID(env, stringClass, "<init>", "([B)V");
    // Each step runs only if the one before it succeeded. A failed lookup or allocation therefore
    // falls through to the end and returns NULL with its exception still pending.
    jbyteArray bytes = init ? (*env)->NewByteArray(env, (jsize)n) : nullptr;
    if (bytes != nullptr) {
        (*env)->SetByteArrayRegion(env, bytes, 0, (jsize)n, (const jbyte*)text);
        if (!(*env)->ExceptionCheck(env))
            result = (jstring)(*env)->NewObject(env, stringClass, init, bytes);
        (*env)->DeleteLocalRef(env, bytes);
    }
    return result;
}

// The platform-encoding setter: both strings in the platform encoding; the
// same contract as QORsetPropertyUTF.
static int setPropertyPlatform(const SetContext* c, const char* key, const char* value) {
    // A missing value counts as success: the row stays undefined and the walk continues. Returning
    // 0 here would stop the walk with no exception pending.
    if (value == nullptr)
        return 1;
    JNIEnv* env = c->env;
    jstring k = platformString(env, c->encoding, key);
    // Stops before the value is converted, because most JNI functions must not be called while an
    // exception is pending.
    if (k == nullptr || (*env)->ExceptionCheck(env))
        return 0;
    jstring v = platformString(env, c->encoding, value);
    if (v == nullptr || (*env)->ExceptionCheck(env)) {
        (*env)->DeleteLocalRef(env, k);
        return 0;
    }
    jobject r = (*env)->CallObjectMethod(env, c->props, c->setProperty, k, v);
    // The outcome is recorded before the references are deleted. DeleteLocalRef is among the JNI
    // functions permitted with an exception pending, so the cleanup also runs after a failed call.
    int ok = !(*env)->ExceptionCheck(env);
    (*env)->DeleteLocalRef(env, k);
    (*env)->DeleteLocalRef(env, v);
    // setProperty returns the previous value, which is a further local reference when the key was
    // already set. Releasing it with the key and the value keeps references from piling up over
    // the rows.
    if (r != nullptr)
        (*env)->DeleteLocalRef(env, r);
    return ok;
}

// The visitor for both walks. Its result is the walk's stop signal: 0 means that a setter failed
// and the remaining rows are not visited.
static int setRow(void* data, const char* key, const char* value, QORPropertySetter setter) {
    const SetContext* c = (const SetContext*)data;
    if (setter == QOR_PROPS_SETTER_PLATFORM)
        return setPropertyPlatform(c, key, value);
    return QORsetPropertyUTF(c->env, c->setProperty, c->props, key, value);
}

// setProperty(String, String) of props's class, or NULL with the lookup's
// error pending.
static jmethodID lookUpSetProperty(JNIEnv* env, jobject props) {
    jclass c = (*env)->GetObjectClass(env, props);
    if (c == nullptr)
        return nullptr;
    jmethodID m = (*env)->GetMethodID(env, c, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
    (*env)->DeleteLocalRef(env, c);
    // The method ID stays valid after the class reference is deleted, because props keeps its
    // class loaded.
    return m;
}

// Does the lookup itself instead of taking a method ID, so it needs only props and the platform
// record. Of that record it uses just the encoding, and it leaves freeing the record to its
// caller.
jobject QORvmInitProperties(JNIEnv* env, jobject props, const QORPlatformProperties* platform) {
    jmethodID setProperty = lookUpSetProperty(env, props);
    if (setProperty == nullptr)
        return nullptr;
    SetContext c = {env, props, setProperty, platform->encoding};
    // A failed row ends the walk, but the rows set before it remain on props.
    if (!QORpropsWalkVMRows(QORglobals.bootClassPathText, QORglobals.classPathText, QORgetPathValues(), setRow, &c))
        return nullptr;
    return (*env)->NewLocalRef(env, props);
}

extern "C" jobject JNICALL Java_java_lang_System_initProperties(JNIEnv* env, jclass, jobject props) {
    // Covers both a NULL reference and a reference whose cell holds no object.
    if (props == nullptr || QORjniDeref(props) == 0) {
        QORthrowNullPointerException(QORjniEE(env), nullptr);
        return nullptr;
    }
    jmethodID setProperty = lookUpSetProperty(env, props);
    if (setProperty == nullptr)
        return nullptr;
    QORPlatformProperties platform;
    // Clears the record first, so a field that is not filled in reads as NULL, which the walk
    // treats as missing.
    memset(&platform, 0, sizeof platform);
    if (!QORpropsGetPlatformValues(&platform)) {
        QORthrowOutOfMemoryError(QORjniEE(env), "%s", "");
        return nullptr;
    }
    SetContext c = {env, props, setProperty, platform.encoding};
    jobject result = nullptr;
    // Library rows come first and the VM rows follow only if all of them succeeded. On failure
    // result stays NULL and the exception of the failed row is left pending.
    if (QORpropsWalkLibraryRows(&platform, setRow, &c))
        result = QORvmInitProperties(env, props, &platform);
    // The row values and c.encoding point into this record, so it is released only after both
    // walks, on success and on failure alike.
    QORpropsFreePlatformValues(&platform);
    return result;
}

extern "C" jobject JNICALL Java_java_lang_System_initCldcMidpProperties(JNIEnv*, jclass, jobject) { return nullptr; }
