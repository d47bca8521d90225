// classloader.cpp: the class lookup native forName0 of java.lang.Class (a class
// by its '.'-separated name for a loader); the loader's global root; and the
// natives of ClassLoader$NativeLibrary, which load, search and unload native
// libraries through the VM interface with the JNI_OnLoad / JNI_OnUnload
// protocol (no library can be opened in this system, so load always ends in
// UnsatisfiedLinkError).
#include "include/jni.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "classes/classpath.h"
#include "classes/lookup.h"
#include "classes/packages.h"
#include "runtime/assertion.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "jni/jnienv.h"
#include "jni/jnu.h"
#include "native/vm.h"
#include "native/java/io/io.h"
#include "porting/sysstate.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/javafields.h"
#include "runtime/locks.h"
#include "runtime/object.h"

#include <stdio.h>

#include <stdlib.h>
#include <string.h>

// The three IDs are filled by initIDs and used unchecked by load, find and unload, so initIDs must
// have returned true before any of those run. The handle field carries the native library handle
// as a jlong.
static jfieldID libraryHandle;   // NativeLibrary.handle "J"
static jfieldID libraryVersion;  // NativeLibrary.jniVersion "I"
static jfieldID libraryIsXrun;   // NativeLibrary.isXrunLibrary "Z"

typedef jint(JNICALL* OnLoadFunction)(JavaVM* vm, void* reserved);
typedef void(JNICALL* OnUnloadFunction)(JavaVM* vm, void* reserved);

// The buffer size counts the terminating NUL: a name of 127 bytes still fits the stack array, one
// of 128 goes to the heap. The depth limit is inclusive, so 255 leading '[' pass and 256 are
// refused.
enum : int {
    QOR_CLASSLOADER_NAME_BUFFER = 128,
    QOR_CLASSLOADER_MAX_ARRAY_DEPTH = 255,
};

// Raises the exception but returns normally, so the caller must clean up and return by itself.
// When the class cannot be found, the exception left by FindClass stays pending instead.
static void throwByName(JNIEnv* env, const char* className, const char* message) {
    jclass cls = (*env)->FindClass(env, className);
    if (cls != nullptr) {
        (*env)->ThrowNew(env, cls, message);
        (*env)->DeleteLocalRef(env, cls);
    }
}

// Whether [p, end) is a '/'-separated class name of non-empty segments, none
// beginning with a digit, without '.', ';' or '['.
static bool legalPlainName(const char* p, const char* end) {
    if (p == end) return false;
    // True at the start and just after each '/', which lets one flag catch every empty segment:
    // "/a" and "a//b" fail at the second '/' test below, "a/" at the final return. It also limits
    // the digit rule to first characters, so "a/b1" passes and "a/1b" does not.
    bool segmentStart = true;
    for (; p < end; p++) {
        const char c = *p;
        if (c == '.' || c == ';' || c == '[') return false;
        if (c == '/') {
            if (segmentStart) return false;
            segmentStart = true;
            continue;
        }
        if (segmentStart && c >= '0' && c <= '9') return false;
        segmentStart = false;
    }
    // Still at a segment start here means that the name ended in '/'.
    return !segmentStart;
}

// Whether name is a legal '/'-separated class name or array descriptor.
static bool legalClassName(const char* name) {
    const char* p = name;
    int depth = 0;
    while (*p == '[') {
        p++;
        depth++;
    }
    if (depth == 0) return legalPlainName(name, name + strlen(name));
    if (depth > QOR_CLASSLOADER_MAX_ARRAY_DEPTH) return false;
    // The test of p[0] comes first for two reasons: strchr also matches the terminating NUL, so a
    // bare "[" would otherwise be accepted, and p[1] may be read only when p[0] is not the end.
    // "[[I" has depth 2 and passes here; "[V" does not, as V is not in the list.
    if (p[0] != '\0' && p[1] == '\0' && strchr("ZBCSIJFD", p[0]) != nullptr) return true;
    const size_t length = strlen(p);
    // At least three characters are needed for 'L', one name character and ';'. The length test
    // also keeps p[length - 1] inside the string when nothing follows the brackets. For
    // "[Ljava/lang/String;" the part checked as a plain name is java/lang/String.
    return length >= 3 && p[0] == 'L' && p[length - 1] == ';' && legalPlainName(p + 1, p + length - 1);
}

extern "C" {

// Works on a NUL-terminated copy of the name, which is checked, turned into slash form and handed
// to the VM's lookup together with the loader and the initialize flag. The refusal branches leave
// ClassNotFoundException pending and return null.
JNIEXPORT jclass JNICALL Java_java_lang_Class_forName0(JNIEnv* env, jclass, jstring name, jboolean initialize,
                                                       jobject loader) {
    if (name == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return nullptr;
    }
    // The two lengths differ in unit: bytes of modified UTF-8 size the buffer, while
    // GetStringUTFRegion takes its count in UTF-16 units. A name of one 'é' has length 1 and
    // utfLength 2.
    const jsize utfLength = (*env)->GetStringUTFLength(env, name);
    const jsize length = (*env)->GetStringLength(env, name);
    char local[QOR_CLASSLOADER_NAME_BUFFER];
    char* buffer = local;
    if (utfLength >= QOR_CLASSLOADER_NAME_BUFFER) {
        buffer = (char*)malloc((size_t)utfLength + 1);
        if (buffer == nullptr) {
            throwByName(env, "java/lang/OutOfMemoryError", "");
            return nullptr;
        }
    }
    (*env)->GetStringUTFRegion(env, name, 0, length, buffer);
    // Modified UTF-8 encodes the character U+0000 as two non-zero bytes, so this is the only NUL
    // in the buffer and the string scans below see the whole name.
    buffer[utfLength] = '\0';
    jclass result = nullptr;
    // This test must come before the conversion; afterwards a '/' from the caller could not be
    // told from a converted '.'. So "java.lang.String" goes on and "java/lang/String" is refused.
    if (strchr(buffer, '/') != nullptr) {
        // A '/'-separated name is refused, and named as it was given.
        QORthrowClassNotFoundException(QORjniEE(env), "%s", buffer);
    } else {
        for (char* p = buffer; *p != '\0'; p++)
            if (*p == '.') *p = '/';
        if (!legalClassName(buffer))
            QORthrowClassNotFoundException(QORjniEE(env), "%s", buffer);
        else
            result = QORvmFindClassFromLoader(env, buffer, initialize, loader, JNI_FALSE);
    }
    // Each branch above falls through to here, so a heap buffer is released after failures too.
    if (buffer != local) free(buffer);
    return result;
}

// ---- ClassLoader ----------------------------------------------------------------------

// Gives the loader a class-loader global root holding the loader itself, and
// stores the cell's address into the loader's loaderGlobalRoot field.
JNIEXPORT void JNICALL Java_java_lang_ClassLoader_InitializeLoaderGlobalRoot(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The cell is allocated, and a failure reported through JNI, before the thread becomes
    // GC-unsafe; the raw object address is handled only after that.
    QORObjectCell* cell = QORclassLoaderGlobalRootAlloc(ee);
    if (cell == nullptr) {
        throwByName(env, "java/lang/OutOfMemoryError", nullptr);
        return;
    }
    // The loader's raw address is read from its reference cell and used only between this call and
    // the matching QORcsBecomeGCSafe. A return added in between would leave the thread in the
    // unsafe state. The new cell receives the loader before its own address goes into the loader's
    // field.
    QORcsBecomeGCUnsafe(ee);
    const QORWord loader = ((QORObjectCell*)self)->ref;
    cell->ref = loader;
    // loaderGlobalRoot holds the address of the loader's global root cell.
    *QORobjectFieldWord((QORObjectHeader*)loader, QOR_FIELD_java_lang_ClassLoader_loaderGlobalRoot) = (QORWord)cell;
    QORcsBecomeGCSafe(ee);
}

// A String's modified UTF-8 with '.' turned into '/', in local (of
// QOR_CLASSLOADER_NAME_BUFFER bytes) or a malloc'd buffer; NULL with
// OutOfMemoryError (an empty message) pending. Free with releaseSlashName.
static char* slashNameOf(JNIEnv* env, jstring name, char* local) {
    // Sizes and fills the buffer as forName0 does, but does not refuse a '/' already present:
    // "java.lang.Object" and "java/lang/Object" give the same result here. Whether the name is
    // legal is left to the caller.
    const jsize utfLength = (*env)->GetStringUTFLength(env, name);
    const jsize length = (*env)->GetStringLength(env, name);
    char* buffer = local;
    if (utfLength >= QOR_CLASSLOADER_NAME_BUFFER) {
        buffer = (char*)malloc((size_t)utfLength + 1);
        if (buffer == nullptr) {
            throwByName(env, "java/lang/OutOfMemoryError", "");
            return nullptr;
        }
    }
    (*env)->GetStringUTFRegion(env, name, 0, length, buffer);
    buffer[utfLength] = '\0';
    for (char* p = buffer; *p != '\0'; p++)
        if (*p == '.') *p = '/';
    return buffer;
}

// The local passed here must be the same array that was given to slashNameOf, since comparing the
// two pointers is the only way to tell a stack buffer from a malloc'd one.
static void releaseSlashName(char* buffer, char* local) {
    if (buffer != local) free(buffer);
}

// The shared body of the two defineClass0 natives: the bytes copied out of
// the array, the name in slash form, then the definer.
static jclass defineFromArray(JNIEnv* env, jobject loader, jstring name, jbyteArray bytes, jint offset, jint length,
                              jobject domain, bool throughJNI) {
    if (bytes == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return nullptr;
    }
    // Only a negative length is caught here, before it is used as a size. A bad offset, or a range
    // past the end of the array, is left to GetByteArrayRegion, which raises the exception tested
    // after the copy.
    if (length < 0) {
        throwByName(env, "java/lang/ArrayIndexOutOfBoundsException", "");
        return nullptr;
    }
    // An empty range still asks for one byte, because malloc(0) may return NULL and that would be
    // reported as lack of memory.
    jbyte* copy = (jbyte*)malloc(length > 0 ? (size_t)length : 1);
    if (copy == nullptr) {
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return nullptr;
    }
    (*env)->GetByteArrayRegion(env, bytes, offset, length, copy);
    if ((*env)->ExceptionCheck(env)) {
        free(copy);
        return nullptr;
    }
    char local[QOR_CLASSLOADER_NAME_BUFFER];
    char* slashName = nullptr;
    // A null name is allowed: slashName stays null and is passed on as such, so the definer gets
    // no expected name to work with.
    if (name != nullptr) {
        slashName = slashNameOf(env, name, local);
        if (slashName == nullptr) {
            free(copy);
            return nullptr;
        }
    }
    // The JNI route has no parameter for a protection domain, so domain is ignored when throughJNI
    // is true. Both temporary buffers must live until the definer returns, and they are freed
    // whether or not it produced a class.
    jclass result = throughJNI ? (*env)->DefineClass(env, slashName, loader, copy, length)
                               : QORjniDefineClassInDomain(env, slashName, loader, copy, length, domain);
    if (slashName != nullptr) releaseSlashName(slashName, local);
    free(copy);
    return result;
}

JNIEXPORT jclass JNICALL Java_java_lang_ClassLoader_defineClass0(JNIEnv* env, jobject self, jstring name,
                                                                 jbyteArray bytes, jint offset, jint length,
                                                                 jobject domain) {
    return defineFromArray(env, self, name, bytes, offset, length, domain, false);
}

// A static native, so the loader arrives as an argument and not as the receiver, and there is no
// domain to hand over.
JNIEXPORT jclass JNICALL Java_java_lang_reflect_Proxy_defineClass0(JNIEnv* env, jclass, jobject loader, jstring name,
                                                                   jbyteArray bytes, jint offset, jint length) {
    return defineFromArray(env, loader, name, bytes, offset, length, nullptr, true);
}

JNIEXPORT jclass JNICALL Java_java_lang_ClassLoader_findLoadedClass0(JNIEnv* env, jobject self, jstring name) {
    // A null name simply counts as not loaded, with no exception, whereas loadBootstrapClass0
    // raises ClassNotFoundException for it.
    if (name == nullptr) return nullptr;
    return QORvmFindLoadedClass(env, self, name);
}

JNIEXPORT jclass JNICALL Java_java_lang_ClassLoader_loadBootstrapClass0(JNIEnv* env, jclass, jstring name) {
    if (name == nullptr) {
        throwByName(env, "java/lang/ClassNotFoundException", "");
        return nullptr;
    }
    char local[QOR_CLASSLOADER_NAME_BUFFER];
    char* buffer = slashNameOf(env, name, local);
    if (buffer == nullptr) return nullptr;
    QORExecutionEnv* ee = QORjniEE(env);
    jclass result = nullptr;
    if (!legalClassName(buffer)) {
        QORthrowClassNotFoundException(ee, "%s", buffer);
    } else {
        // A negative id skips the lookup and leaves the result null. A valid one is held across
        // both the lookup and the load and is given back below even if no class was found.
        const int32_t id = QORtypeidNewClassID(ee, buffer, strlen(buffer));
        if (id >= 0) {
            // Looks among the classes already loaded for the null loader first; the bootstrap load
            // runs only on a miss.
            QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)id, nullptr);
            if (cb == nullptr)
                cb = QORclassLoadBootstrapClass(ee, buffer);
            // The Class object's permanent cell serves as the reference.
            if (cb != nullptr) result = (jclass)cb->classObjectCell;
            QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
        }
    }
    releaseSlashName(buffer, local);
    return result;
}

JNIEXPORT void JNICALL Java_java_lang_ClassLoader_resolveClass0(JNIEnv* env, jobject, jclass cls) {
    if (cls == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return;
    }
    QORvmResolveClass(env, cls);
}

JNIEXPORT jobject JNICALL Java_java_lang_ClassLoader_getCallerClassLoader(JNIEnv* env, jclass) {
    jclass caller = QORvmGetCallerClass(env, 2);
    if (caller == nullptr) return nullptr;
    // The class block is fetched while the local reference still exists, as the reference is
    // deleted right after.
    QORClassBlock* cb = QORclassBlockOfJClass(QORjniEE(env), (QORObjectCell*)caller);
    (*env)->DeleteLocalRef(env, caller);
    // No caller, no class block and no loader cell all yield null, which is how Java code sees the
    // bootstrap loader.
    if (cb == nullptr || cb->loaderCell == nullptr) return nullptr;
    return (*env)->NewLocalRef(env, (jobject)cb->loaderCell);
}

JNIEXPORT jobject JNICALL Java_java_lang_ClassLoader_retrieveDirectives(JNIEnv* env, jclass) {
    return QORassertionNewStatusDirectives(QORjniEE(env));
}

JNIEXPORT jobject JNICALL Java_ost_misc_Launcher_00024AppClassLoader_findContainer(JNIEnv* env, jobject self,
                                                                                  jstring name) {
    return QORclassPathFindContainer(env, self, name);
}

JNIEXPORT jobjectArray JNICALL Java_java_lang_Package_getSystemPackages0(JNIEnv* env, jclass) {
    return QORpackagesGetNames(env);
}

// The location of a system package (a String naming it in '/' form with its
// trailing '/') as a new String in platform characters, or NULL when the
// package is unknown or its name's characters cannot be had.
JNIEXPORT jstring JNICALL Java_java_lang_Package_getSystemPackage0(JNIEnv* env, jclass, jstring name) {
    if (name == nullptr)
        return nullptr;
    const char* chars = (*env)->GetStringUTFChars(env, name, nullptr);
    if (chars == nullptr)
        return nullptr;
    QORExecutionEnv* ee = QORthreadEEFromEnv(env);
    // The lock covers only the table lookup; the JNI calls that fetch the name and build the
    // result String stay outside it.
    QORsysMutexLock(ee, &QORglobals.nullClassLoaderLock);
    const char* location = QORpackagesLookup(chars);
    QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
    (*env)->ReleaseStringUTFChars(env, name, chars);
    return location != nullptr ? JNU_StringFromPlatformChars(env, location) : nullptr;
}

// ---- ClassLoader$NativeLibrary ------------------------------------------------------

JNIEXPORT jboolean JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_initIDs(JNIEnv* env, jclass cls) {
    // Stops at the first field that is missing, because GetFieldID then leaves an exception
    // pending and must not be followed by another lookup.
    libraryHandle = (*env)->GetFieldID(env, cls, "handle", "J");
    if (libraryHandle == nullptr) return JNI_FALSE;
    libraryVersion = (*env)->GetFieldID(env, cls, "jniVersion", "I");
    if (libraryVersion == nullptr) return JNI_FALSE;
    libraryIsXrun = (*env)->GetFieldID(env, cls, "isXrunLibrary", "Z");
    return libraryIsXrun != nullptr ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_load(JNIEnv* env, jobject self, jstring name) {
    if (name == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return;
    }
    char* path = QORioPlatformChars(env, name);
    if (path == nullptr) return;
    const QORWord handle = QORvmLoadLibrary(path);
    // A zero handle skips the whole JNI_OnLoad step and is stored as 0. An Xrun library skips it
    // too: its handle is stored, but jniVersion is left untouched.
    if (handle != 0 && !(*env)->GetBooleanField(env, self, libraryIsXrun)) {
        OnLoadFunction onLoad = (OnLoadFunction)QORvmFindLibraryEntry(handle, "JNI_OnLoad");
        // A library without JNI_OnLoad is treated as needing only JNI 1.1, and that version is
        // what gets stored.
        jint version = (jint)QOR_VM_JNI_VERSION_1_1;
        if (onLoad != nullptr) {
            JavaVM* vm = nullptr;
            (*env)->GetJavaVM(env, &vm);
            version = onLoad(vm, nullptr);
        }
        if ((*env)->ExceptionCheck(env)) {
            char text[256];
            throwByName(env, "java/lang/UnsatisfiedLinkError",
                        QORvmGetLastErrorString(text, (int)sizeof text) > 0 ? text : "exception occurred in JNI_OnLoad");
            QORvmUnloadLibrary(handle);
            free(path);
            return;
        }
        // A refused library is unloaded before its handle reaches the field, so find and unload
        // never get it from this call. A JNI_OnLoad that returns -1 is reported as 0xFFFFFFFF. The
        // text is cut to 255 characters if the path is long, and it must be built before path is
        // freed.
        if (!QORvmIsSupportedJNIVersion(version)) {
            char message[256];
            snprintf(message, sizeof message, "unsupported JNI version 0x%08X required by %s", (unsigned)version, path);
            throwByName(env, "java/lang/UnsatisfiedLinkError", message);
            QORvmUnloadLibrary(handle);
            free(path);
            return;
        }
        (*env)->SetIntField(env, self, libraryVersion, version);
    }
    (*env)->SetLongField(env, self, libraryHandle, (jlong)handle);
    free(path);
}

JNIEXPORT jlong JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_find(JNIEnv* env, jobject self, jstring name) {
    // Zero stands for every failure: a null name, characters that cannot be had, or an entry that
    // is not found.
    if (name == nullptr) return 0;
    const char* chars = (*env)->GetStringUTFChars(env, name, nullptr);
    if (chars == nullptr) return 0;
    const QORWord handle = (QORWord)(*env)->GetLongField(env, self, libraryHandle);
    void* entry = QORvmFindLibraryEntry(handle, chars);
    (*env)->ReleaseStringUTFChars(env, name, chars);
    return (jlong)(QORWord)entry;
}

JNIEXPORT void JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_unload(JNIEnv* env, jobject self) {
    const QORWord handle = (QORWord)(*env)->GetLongField(env, self, libraryHandle);
    // Mirrors load: an Xrun library had no JNI_OnLoad call, so it gets no JNI_OnUnload either.
    if (!(*env)->GetBooleanField(env, self, libraryIsXrun)) {
        OnUnloadFunction onUnload = (OnUnloadFunction)QORvmFindLibraryEntry(handle, "JNI_OnUnload");
        if (onUnload != nullptr) {
            JavaVM* vm = nullptr;
            (*env)->GetJavaVM(env, &vm);
            onUnload(vm, nullptr);
        }
    }
    // Must come last, since the code of JNI_OnUnload lies in the library being unloaded.
    QORvmUnloadLibrary(handle);
}

JNIEXPORT jboolean JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_exists(JNIEnv* env, jclass, jstring name) {
    if (name == nullptr) return JNI_FALSE;
    // Converts the name in the same way as load, so both work on the same path. A failed
    // conversion is answered with false.
    char* path = QORioPlatformChars(env, name);
    if (path == nullptr) return JNI_FALSE;
    const bool found = QORdynlinkExists(path) != 0;
    free(path);
    return found ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"
