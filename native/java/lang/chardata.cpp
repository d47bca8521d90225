// chardata.cpp: the class-initialisation natives that wire built-in data
// into classes: the character property tables of CharacterData and
// CharacterDataLatin1 (read-only arrays of the built-in image, stored into
// the classes' static fields), and the registration of Compiler's natives.
#include "classes/preloader.h"
#include "runtime/roots.h"
#include "include/jni.h"
#include "jni/jnienv.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/object.h"

namespace {

struct TableField {
    const char* name;
    const char* signature;
    QORArrayObject* array;
};

} // namespace

// Stores each table into the static field of cls that names it. The arrays
// live in the image, outside the collected heap; they are handed to the JNI
// functions through local-root cells. A missing table (an image built without
// the character data) raises InternalError and stores nothing.
static void storeTables(JNIEnv* env, jclass cls, const TableField* fields, int count) {
    for (int i = 0; i < count; i++) {
        if (fields[i].array == nullptr) {
            jclass error = (*env)->FindClass(env, "java/lang/InternalError");
            if (error != nullptr) (*env)->ThrowNew(env, error, "character data tables missing from the class image");
            return;
        }
    }
    QORExecutionEnv* ee = QORjniEE(env);
    QORcsBecomeGCUnsafe(ee);
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
    if (frame == nullptr) return; // StackOverflowError pending
    QORObjectCell* cells[4] = {};
    bool haveCells = true;
    for (int i = 0; i < count; i++) {
        cells[i] = QORlocalRootAlloc(ee, &ee->localRootStack, frame);
        if (cells[i] == nullptr) haveCells = false;
    }
    if (haveCells) {
        QORcsBecomeGCUnsafe(ee);
        for (int i = 0; i < count; i++) cells[i]->ref = (QORWord)fields[i].array;
        QORcsBecomeGCSafe(ee);
        for (int i = 0; i < count; i++) {
            jfieldID id = (*env)->GetStaticFieldID(env, cls, fields[i].name, fields[i].signature);
            if (id == nullptr) break; // NoSuchFieldError pending
            (*env)->SetStaticObjectField(env, cls, id, (jobject)cells[i]);
        }
    } else {
        jclass error = (*env)->FindClass(env, "java/lang/StackOverflowError");
        if (error != nullptr) (*env)->ThrowNew(env, error, nullptr);
    }
    QORcsBecomeGCUnsafe(ee);
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
}

static QORArrayObject* table(QORArrayObject* const* weakTable) { return weakTable != nullptr ? *weakTable : nullptr; }

extern "C" {

JNIEXPORT void JNICALL Java_java_lang_CharacterData_setArrays(JNIEnv* env, jclass cls) {
    const TableField fields[] = {
        {"X", "[C", table(&QOR_ROMCharacterDataX)},
        {"Y", "[C", table(&QOR_ROMCharacterDataY)},
        {"A", "[I", table(&QOR_ROMCharacterDataA)},
        {"charMap", "[[[C", table(&QOR_ROMCharacterDataCharMap)},
    };
    storeTables(env, cls, fields, 4);
}

JNIEXPORT void JNICALL Java_java_lang_CharacterDataLatin1_setArrays(JNIEnv* env, jclass cls) {
    const TableField fields[] = {
        {"A", "[I", table(&QOR_ROMCharacterDataLatin1A)},
    };
    storeTables(env, cls, fields, 1);
}

jboolean JNICALL Java_java_lang_Compiler_compileClass(JNIEnv*, jclass, jclass);
jboolean JNICALL Java_java_lang_Compiler_compileClasses(JNIEnv*, jclass, jstring);
jobject JNICALL Java_java_lang_Compiler_command(JNIEnv*, jclass, jobject);
void JNICALL Java_java_lang_Compiler_enable(JNIEnv*, jclass);
void JNICALL Java_java_lang_Compiler_disable(JNIEnv*, jclass);

JNIEXPORT void JNICALL Java_java_lang_Compiler_registerNatives(JNIEnv* env, jclass cls) {
    static const JNINativeMethod methods[] = {
        {(char*)"compileClass", (char*)"(Ljava/lang/Class;)Z", (void*)Java_java_lang_Compiler_compileClass},
        {(char*)"compileClasses", (char*)"(Ljava/lang/String;)Z", (void*)Java_java_lang_Compiler_compileClasses},
        {(char*)"command", (char*)"(Ljava/lang/Object;)Ljava/lang/Object;", (void*)Java_java_lang_Compiler_command},
        {(char*)"enable", (char*)"()V", (void*)Java_java_lang_Compiler_enable},
        {(char*)"disable", (char*)"()V", (void*)Java_java_lang_Compiler_disable},
    };
    (*env)->RegisterNatives(env, cls, methods, 5);
}

} // extern "C"
