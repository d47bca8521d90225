// report.h: what the test natives share to report back to their Java side:
// lines gathered into one String, the pending exception's class name, and a
// String's modified UTF-8. Each file that includes it has its own buffer.
#pragma once

#include "include/jni.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::string lines;

// Adds one formatted line to the report.
[[maybe_unused]] void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[maybe_unused]] void line(const char* fmt, ...) {
    char buf[600];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (!lines.empty())
        lines += "\n";
    lines += buf;
}

// The report so far as a String; the buffer starts empty again.
[[maybe_unused]] jstring flush(JNIEnv* env) {
    jstring s = (*env)->NewStringUTF(env, lines.c_str());
    lines.clear();
    return s;
}

// The pending exception's class name (cleared), or "none".
[[maybe_unused]] std::string pendingName(JNIEnv* env) {
    jthrowable e = (*env)->ExceptionOccurred(env);
    if (e == nullptr)
        return "none";
    (*env)->ExceptionClear(env);
    jclass cls = (*env)->GetObjectClass(env, e);
    jclass classClass = (*env)->GetObjectClass(env, cls);
    jmethodID getName = (*env)->GetMethodID(env, classClass, "getName", "()Ljava/lang/String;");
    jstring name = (jstring)(*env)->CallObjectMethod(env, cls, getName);
    const char* c = (*env)->GetStringUTFChars(env, name, nullptr);
    std::string r = c;
    (*env)->ReleaseStringUTFChars(env, name, c);
    return r;
}

// A String's modified UTF-8, or "null".
[[maybe_unused]] std::string utf(JNIEnv* env, jobject s) {
    if (s == nullptr)
        return "null";
    const char* c = (*env)->GetStringUTFChars(env, (jstring)s, nullptr);
    std::string r = c;
    (*env)->ReleaseStringUTFChars(env, (jstring)s, c);
    return r;
}

} // namespace
