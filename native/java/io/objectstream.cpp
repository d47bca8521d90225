// objectstream.cpp: the object-stream natives. They work through the JNI
// function table only; arrays pinned with the critical functions are held
// without blocking or calling Java. Ranges and the data array's length are
// checked before anything is pinned, so a bad call raises
// ArrayIndexOutOfBoundsException instead of reading or writing past an array.
#include "native/java/io/objectstream.h"

#include "native/java/io/io.h"
#include "native/natives.h"
#include "native/vm.h"

#include <string.h>

static jfieldID streamFieldField; // ObjectStreamField.field "Ljava/lang/reflect/Field;"
static jfieldID streamFieldTypeCode; // ObjectStreamField.typeCode "C"

static void throwNullPointer(JNIEnv* env) { QORioThrowByName(env, "java/lang/NullPointerException", ""); }
static void throwIndex(JNIEnv* env) { QORioThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException", ""); }
static void throwTypeCode(JNIEnv* env) {
    QORioThrowByName(env, "java/lang/IllegalArgumentException", "illegal typecode");
}

static inline jfieldID idOf(jlong id) { return (jfieldID)(uintptr_t)(uint64_t)id; }
static inline jlong longOf(jfieldID id) { return (jlong)(uint64_t)(uintptr_t)id; }

int QORobjectStreamTypeSize(jchar typeCode) {
    switch (typeCode) {
    case 'B':
    case 'Z':
        return 1;
    case 'C':
    case 'S':
        return 2;
    case 'F':
    case 'I':
        return 4;
    case 'D':
    case 'J':
        return 8;
    default:
        return 0;
    }
}

bool QORobjectStreamRangeFits(jint length, jint pos, jint count, jint unit) {
    if (pos < 0 || count < 0 || unit <= 0)
        return false;
    int64_t end = (int64_t)pos + (int64_t)count * unit;
    return end <= length;
}

static inline uint64_t readBig(const uint8_t* p, int size) {
    uint64_t v = 0;
    for (int i = 0; i < size; i++)
        v = (v << 8) | p[i];
    return v;
}
static inline void writeBig(uint8_t* p, uint64_t v, int size) {
    for (int i = size - 1; i >= 0; i--) {
        p[i] = (uint8_t)v;
        v >>= 8;
    }
}

// ---- ObjectStreamClass -------------------------------------------------------------------

extern "C" void JNICALL Java_java_io_ObjectStreamClass_initNative(JNIEnv* env, jclass) {
    jclass cls = (*env)->FindClass(env, "java/io/ObjectStreamField");
    if (cls == nullptr)
        return;
    streamFieldField = (*env)->GetFieldID(env, cls, "field", "Ljava/lang/reflect/Field;");
    if (streamFieldField != nullptr)
        streamFieldTypeCode = (*env)->GetFieldID(env, cls, "typeCode", "C");
    (*env)->DeleteLocalRef(env, cls);
}

extern "C" jboolean JNICALL Java_java_io_ObjectStreamClass_hasStaticInitializer(JNIEnv* env, jclass, jclass cls) {
    if (cls == nullptr) {
        throwNullPointer(env);
        return JNI_FALSE;
    }
    jmethodID m = (*env)->GetStaticMethodID(env, cls, "<clinit>", "()V");
    if (m == nullptr || (*env)->ExceptionCheck(env)) {
        (*env)->ExceptionClear(env);
        return JNI_FALSE;
    }
    jclass super = (*env)->GetSuperclass(env, cls);
    if ((*env)->ExceptionCheck(env))
        return JNI_FALSE;
    if (super == nullptr)
        return JNI_TRUE;
    jmethodID sm = (*env)->GetStaticMethodID(env, super, "<clinit>", "()V");
    if ((*env)->ExceptionCheck(env)) {
        (*env)->ExceptionClear(env);
        sm = nullptr;
    }
    (*env)->DeleteLocalRef(env, super);
    return m != sm ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL Java_java_io_ObjectStreamClass_getFieldIDs(JNIEnv* env, jclass, jobjectArray fields,
                                                                   jlongArray primFieldIDs, jlongArray objFieldIDs) {
    if (fields == nullptr) {
        throwNullPointer(env);
        return;
    }
    const jsize n = (*env)->GetArrayLength(env, fields);
    if (n <= 0)
        return;
    if (streamFieldField == nullptr || streamFieldTypeCode == nullptr) {
        QORioThrowByName(env, "java/lang/InternalError", "ObjectStreamField ids");
        return;
    }
    // Count first, so that both targets are known to be large enough.
    jsize prims = 0, objs = 0;
    for (jsize i = 0; i < n; i++) {
        jobject f = (*env)->GetObjectArrayElement(env, fields, i);
        if (f == nullptr) {
            throwNullPointer(env);
            return;
        }
        jchar tc = (*env)->GetCharField(env, f, streamFieldTypeCode);
        (*env)->DeleteLocalRef(env, f);
        if (QORobjectStreamTypeSize(tc) != 0)
            prims++;
        else if (tc == 'L' || tc == '[')
            objs++;
        else {
            throwTypeCode(env);
            return;
        }
    }
    if ((prims > 0 && primFieldIDs == nullptr) || (objs > 0 && objFieldIDs == nullptr)) {
        throwNullPointer(env);
        return;
    }
    if ((prims > 0 && (*env)->GetArrayLength(env, primFieldIDs) < prims) ||
        (objs > 0 && (*env)->GetArrayLength(env, objFieldIDs) < objs)) {
        throwIndex(env);
        return;
    }
    jsize pi = 0, oi = 0;
    for (jsize i = 0; i < n; i++) {
        jobject f = (*env)->GetObjectArrayElement(env, fields, i);
        jobject rf = (*env)->GetObjectField(env, f, streamFieldField);
        jlong id = rf != nullptr ? longOf((*env)->FromReflectedField(env, rf)) : 0;
        jchar tc = (*env)->GetCharField(env, f, streamFieldTypeCode);
        if (rf != nullptr)
            (*env)->DeleteLocalRef(env, rf);
        (*env)->DeleteLocalRef(env, f);
        if ((*env)->ExceptionCheck(env))
            return;
        if (QORobjectStreamTypeSize(tc) != 0)
            (*env)->SetLongArrayRegion(env, primFieldIDs, pi++, 1, &id);
        else
            (*env)->SetLongArrayRegion(env, objFieldIDs, oi++, 1, &id);
    }
}

// ---- Array conversions -----------------------------------------------------------------

// Converts n elements between a byte array and a float or double array.
// unit is 4 or 8; toBytes says which way.
static void convert(JNIEnv* env, jarray src, jint srcpos, jarray dst, jint dstpos, jint n, int unit, bool toBytes) {
    if (n == 0)
        return;
    if (src == nullptr || dst == nullptr) {
        throwNullPointer(env);
        return;
    }
    // Positions count elements of their own array; a group of unit bytes per element.
    if (!QORobjectStreamRangeFits((*env)->GetArrayLength(env, src), srcpos, n, toBytes ? 1 : unit) ||
        !QORobjectStreamRangeFits((*env)->GetArrayLength(env, dst), dstpos, n, toBytes ? unit : 1)) {
        throwIndex(env);
        return;
    }
    uint8_t* s = (uint8_t*)(*env)->GetPrimitiveArrayCritical(env, src, nullptr);
    if (s == nullptr)
        return;
    uint8_t* d = (uint8_t*)(*env)->GetPrimitiveArrayCritical(env, dst, nullptr);
    if (d == nullptr) {
        (*env)->ReleasePrimitiveArrayCritical(env, src, s, JNI_ABORT);
        return;
    }
    for (jint k = 0; k < n; k++) {
        if (toBytes) {
            uint8_t* out = d + (size_t)(dstpos + (int64_t)k * unit);
            if (unit == 4) {
                float f;
                memcpy(&f, s + (size_t)(srcpos + k) * 4, 4);
                uint32_t bits;
                memcpy(&bits, &f, 4);
                if (QORvmIsNaN((jdouble)f))
                    bits = 0x7fc00000u;
                writeBig(out, bits, 4);
            } else {
                double v;
                memcpy(&v, s + (size_t)(srcpos + k) * 8, 8);
                uint64_t bits;
                memcpy(&bits, &v, 8);
                if (QORvmIsNaN(v))
                    bits = 0x7ff8000000000000ull;
                writeBig(out, bits, 8);
            }
        } else {
            const uint8_t* in = s + (size_t)(srcpos + (int64_t)k * unit);
            if (unit == 4) {
                uint32_t bits = (uint32_t)readBig(in, 4);
                memcpy(d + (size_t)(dstpos + k) * 4, &bits, 4);
            } else {
                uint64_t bits = readBig(in, 8);
                memcpy(d + (size_t)(dstpos + k) * 8, &bits, 8);
            }
        }
    }
    (*env)->ReleasePrimitiveArrayCritical(env, dst, d, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, src, s, JNI_ABORT);
}

extern "C" void JNICALL Java_java_io_ObjectInputStream_bytesToFloats(JNIEnv* env, jclass, jbyteArray src,
                                                                     jint srcpos, jfloatArray dst, jint dstpos,
                                                                     jint n) {
    convert(env, src, srcpos, dst, dstpos, n, 4, false);
}
extern "C" void JNICALL Java_java_io_ObjectInputStream_bytesToDoubles(JNIEnv* env, jclass, jbyteArray src,
                                                                      jint srcpos, jdoubleArray dst, jint dstpos,
                                                                      jint n) {
    convert(env, src, srcpos, dst, dstpos, n, 8, false);
}
extern "C" void JNICALL Java_java_io_ObjectOutputStream_floatsToBytes(JNIEnv* env, jclass, jfloatArray src,
                                                                      jint srcpos, jbyteArray dst, jint dstpos,
                                                                      jint n) {
    convert(env, src, srcpos, dst, dstpos, n, 4, true);
}
extern "C" void JNICALL Java_java_io_ObjectOutputStream_doublesToBytes(JNIEnv* env, jclass, jdoubleArray src,
                                                                       jint srcpos, jbyteArray dst, jint dstpos,
                                                                       jint n) {
    convert(env, src, srcpos, dst, dstpos, n, 8, true);
}

// ---- Field values ----------------------------------------------------------------------

// Fetches the ids and codes and checks that the data holds every field's
// bytes. On success *ids, *codes and *bytes are fetched (release them) and
// the count is returned; 0 with nothing fetched when there is no field or
// after raising.
static jsize fetchFieldTables(JNIEnv* env, jobject obj, jlongArray fieldIDs, jcharArray typecodes, jbyteArray data,
                              jlong** ids, jchar** codes, jbyte** bytes) {
    if (obj == nullptr || fieldIDs == nullptr) {
        throwNullPointer(env);
        return 0;
    }
    const jsize n = (*env)->GetArrayLength(env, fieldIDs);
    if (n == 0)
        return 0;
    if (typecodes == nullptr || data == nullptr) {
        throwNullPointer(env);
        return 0;
    }
    if ((*env)->GetArrayLength(env, typecodes) < n) {
        throwIndex(env);
        return 0;
    }
    *ids = (*env)->GetLongArrayElements(env, fieldIDs, nullptr);
    if (*ids == nullptr)
        return 0;
    *codes = (*env)->GetCharArrayElements(env, typecodes, nullptr);
    if (*codes == nullptr) {
        (*env)->ReleaseLongArrayElements(env, fieldIDs, *ids, JNI_ABORT);
        return 0;
    }
    int64_t need = 0;
    for (jsize i = 0; i < n; i++)
        need += QORobjectStreamTypeSize((*codes)[i]);
    if (need > (*env)->GetArrayLength(env, data)) {
        (*env)->ReleaseCharArrayElements(env, typecodes, *codes, JNI_ABORT);
        (*env)->ReleaseLongArrayElements(env, fieldIDs, *ids, JNI_ABORT);
        throwIndex(env);
        return 0;
    }
    *bytes = (*env)->GetByteArrayElements(env, data, nullptr);
    if (*bytes == nullptr) {
        (*env)->ReleaseCharArrayElements(env, typecodes, *codes, JNI_ABORT);
        (*env)->ReleaseLongArrayElements(env, fieldIDs, *ids, JNI_ABORT);
        return 0;
    }
    return n;
}

extern "C" void JNICALL Java_java_io_ObjectInputStream_setPrimitiveFieldValues(JNIEnv* env, jclass, jobject obj,
                                                                               jlongArray fieldIDs,
                                                                               jcharArray typecodes, jbyteArray data) {
    jlong* ids;
    jchar* codes;
    jbyte* bytes;
    const jsize n = fetchFieldTables(env, obj, fieldIDs, typecodes, data, &ids, &codes, &bytes);
    if (n == 0)
        return;
    const uint8_t* p = (const uint8_t*)bytes;
    size_t at = 0;
    for (jsize i = 0; i < n; i++) {
        jfieldID id = idOf(ids[i]);
        jchar tc = codes[i];
        int size = QORobjectStreamTypeSize(tc);
        if (size == 0) {
            throwTypeCode(env);
            break;
        }
        uint64_t v = readBig(p + at, size);
        at += (size_t)size;
        if (id == nullptr)
            continue;
        switch (tc) {
        case 'Z': (*env)->SetBooleanField(env, obj, id, v != 0 ? JNI_TRUE : JNI_FALSE); break;
        case 'B': (*env)->SetByteField(env, obj, id, (jbyte)(uint8_t)v); break;
        case 'C': (*env)->SetCharField(env, obj, id, (jchar)v); break;
        case 'S': (*env)->SetShortField(env, obj, id, (jshort)(uint16_t)v); break;
        case 'I': (*env)->SetIntField(env, obj, id, (jint)(uint32_t)v); break;
        case 'F': (*env)->SetFloatField(env, obj, id, Java_java_lang_Float_intBitsToFloat(env, nullptr, (jint)(uint32_t)v)); break;
        case 'J': (*env)->SetLongField(env, obj, id, (jlong)v); break;
        case 'D': (*env)->SetDoubleField(env, obj, id, Java_java_lang_Double_longBitsToDouble(env, nullptr, (jlong)v)); break;
        }
    }
    (*env)->ReleaseByteArrayElements(env, data, bytes, JNI_ABORT);
    (*env)->ReleaseCharArrayElements(env, typecodes, codes, JNI_ABORT);
    (*env)->ReleaseLongArrayElements(env, fieldIDs, ids, JNI_ABORT);
}

extern "C" void JNICALL Java_java_io_ObjectOutputStream_getPrimitiveFieldValues(JNIEnv* env, jclass, jobject obj,
                                                                                jlongArray fieldIDs,
                                                                                jcharArray typecodes,
                                                                                jbyteArray data) {
    jlong* ids;
    jchar* codes;
    jbyte* bytes;
    const jsize n = fetchFieldTables(env, obj, fieldIDs, typecodes, data, &ids, &codes, &bytes);
    if (n == 0)
        return;
    uint8_t* p = (uint8_t*)bytes;
    size_t at = 0;
    for (jsize i = 0; i < n; i++) {
        jfieldID id = idOf(ids[i]);
        jchar tc = codes[i];
        int size = QORobjectStreamTypeSize(tc);
        if (id == nullptr) {
            throwNullPointer(env);
            break;
        }
        uint64_t v;
        switch (tc) {
        case 'Z': v = (*env)->GetBooleanField(env, obj, id) ? 1 : 0; break;
        case 'B': v = (uint8_t)(*env)->GetByteField(env, obj, id); break;
        case 'C': v = (*env)->GetCharField(env, obj, id); break;
        case 'S': v = (uint16_t)(*env)->GetShortField(env, obj, id); break;
        case 'I': v = (uint32_t)(*env)->GetIntField(env, obj, id); break;
        case 'F': v = (uint32_t)Java_java_lang_Float_floatToIntBits(env, nullptr, (*env)->GetFloatField(env, obj, id)); break;
        case 'J': v = (uint64_t)(*env)->GetLongField(env, obj, id); break;
        case 'D': v = (uint64_t)Java_java_lang_Double_doubleToLongBits(env, nullptr, (*env)->GetDoubleField(env, obj, id)); break;
        default:
            size = 0;
            v = 0;
            break;
        }
        if (size == 0) {
            throwTypeCode(env);
            break;
        }
        writeBig(p + at, v, size);
        at += (size_t)size;
    }
    (*env)->ReleaseByteArrayElements(env, data, bytes, 0);
    (*env)->ReleaseCharArrayElements(env, typecodes, codes, JNI_ABORT);
    (*env)->ReleaseLongArrayElements(env, fieldIDs, ids, JNI_ABORT);
}

extern "C" void JNICALL Java_java_io_ObjectInputStream_setObjectFieldValue(JNIEnv* env, jclass, jobject obj,
                                                                           jlong fieldID, jclass type, jobject val) {
    if (obj == nullptr || fieldID == 0 || type == nullptr) {
        throwNullPointer(env);
        return;
    }
    if (val != nullptr && !(*env)->IsInstanceOf(env, val, type)) {
        QORioThrowByName(env, "java/lang/ClassCastException", nullptr);
        return;
    }
    (*env)->SetObjectField(env, obj, idOf(fieldID), val);
}

extern "C" jobject JNICALL Java_java_io_ObjectOutputStream_getObjectFieldValue(JNIEnv* env, jclass, jobject obj,
                                                                               jlong fieldID) {
    if (obj == nullptr || fieldID == 0) {
        throwNullPointer(env);
        return nullptr;
    }
    return (*env)->GetObjectField(env, obj, idOf(fieldID));
}

// ---- Allocation and loaders ----------------------------------------------------------------

extern "C" jobject JNICALL Java_java_io_ObjectInputStream_allocateNewObject(JNIEnv* env, jclass, jclass instantiate,
                                                                            jclass constructorClass) {
    if (instantiate == nullptr || constructorClass == nullptr) {
        throwNullPointer(env);
        return nullptr;
    }
    return QORvmAllocateNewObject(env, nullptr, instantiate, constructorClass);
}

extern "C" jobject JNICALL Java_java_io_ObjectInputStream_latestUserDefinedLoader(JNIEnv* env, jclass) {
    return QORvmLatestUserDefinedLoader(env);
}
