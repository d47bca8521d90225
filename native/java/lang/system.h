// system.h: prefix QORprops (the property rows), and the exact names
// Java_java_lang_System_initProperties, Java_java_lang_System_initCldcMidpProperties
// and QORvmInitProperties. The system properties that the VM defines, in
// their fixed order: the library rows (fixed texts and platform values) and
// the VM's own rows (fixed texts, class paths and install paths). The rows
// are a table walked by one routine, so the order and values can be checked
// without a Java heap; the natives feed each row to Properties.setProperty.
#pragma once

#include "include/jni.h"
#include "base/base.h"

struct QORPlatformProperties;
struct QORPathValues;

// ---- Records ----------------------------------------------------------------------

// How a row's value becomes a Java String: modified UTF-8, or the platform
// encoding (file.encoding).
enum QORPropertySetter : uint8_t {
    QOR_PROPS_SETTER_UTF = 0,
    QOR_PROPS_SETTER_PLATFORM = 1,
};

// One property as the walk hands it out. A NULL value means the row is not
// defined (the platform gave nothing); the natives skip it.
typedef int (*QORPropertyVisitor)(void* data, const char* key, const char* value, QORPropertySetter setter);

// ---- Functions ----------------------------------------------------------------------

// Walks the 35 library rows in order with the values of platform; stops at
// the first visit that answers 0. Returns 1, or 0 when a visit failed. Pure.
[[nodiscard]] int QORpropsWalkLibraryRows(const QORPlatformProperties* platform, QORPropertyVisitor visit, void* data);

// Walks the 17 VM rows in order: fixed texts, the given boot class path and
// class path texts (NULL: row not defined) and the install paths of paths
// (NULL: those rows not defined). Same result rule. Pure.
int QORpropsWalkVMRows(const char* bootClassPath, const char* classPath, const QORPathValues* paths,
                       QORPropertyVisitor visit, void* data);

// Defines the VM rows on props (its setProperty looked up again). Returns a
// new local reference to props, or NULL with an exception pending. GC-safe.
jobject QORvmInitProperties(JNIEnv* env, jobject props, const QORPlatformProperties* platform);

extern "C" {
// Fills props with every VM-defined property; props, or NULL with an
// exception pending (OutOfMemoryError without platform values). GC-safe.
jobject JNICALL Java_java_lang_System_initProperties(JNIEnv* env, jclass clazz, jobject props);
// Defines nothing and answers NULL.
jobject JNICALL Java_java_lang_System_initCldcMidpProperties(JNIEnv* env, jclass clazz, jobject props);
}
