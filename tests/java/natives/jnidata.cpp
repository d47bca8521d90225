// Test natives of tests/java/jni/JniData.java: fields, arrays and strings
// through JNI, reporting what they read as Strings.
#include "include/jni.h"
#include "tests/java/natives/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Two lowercase hex digits for each byte with single spaces between, so the bytes 0x41 0xC3 give
// "41 c3" and n = 0 gives an empty string. The count is explicit, so a zero byte is printed like
// the rest and does not end the text.
std::string hexBytes(const char* p, size_t n) {
    std::string r;
    char b[4];
    for (size_t k = 0; k < n; k++) {
        // The cast matters where char is signed: 0xC3 would otherwise widen to a negative int,
        // print as "ffffffc3" and be cut to "fff" by the four-byte buffer.
        snprintf(b, sizeof b, "%02x", (unsigned char)p[k]);
        if (k > 0)
            r += " ";
        r += b;
    }
    return r;
}

// Four digits for each UTF-16 unit, so a character outside the basic plane shows as its two
// surrogates: U+1F600 gives "d83d de00". jchar is unsigned and needs no cast against sign
// extension.
std::string hexChars(const jchar* p, size_t n) {
    std::string r;
    char b[8];
    for (size_t k = 0; k < n; k++) {
        snprintf(b, sizeof b, "%04x", p[k]);
        if (k > 0)
            r += " ";
        r += b;
    }
    return r;
}

} // namespace

extern "C" {

// Most values sit where a wrong width or sign would show: 0xFFFF is the largest char, -32768 the
// smallest short, 2147483647 the largest int, and both longs need more than 32 bits. The halves of
// vj differ (0x7FFFFFFF and 1), so a lost or swapped half is visible. x must be an instance of
// cls, because the IDs are looked up there.
JNIEXPORT void JNICALL Java_JniData_setFields(JNIEnv* env, jclass cls, jobject x, jobject value) {
    (*env)->SetBooleanField(env, x, (*env)->GetFieldID(env, cls, "z", "Z"), JNI_TRUE);
    (*env)->SetByteField(env, x, (*env)->GetFieldID(env, cls, "b", "B"), -5);
    (*env)->SetCharField(env, x, (*env)->GetFieldID(env, cls, "c", "C"), 0xFFFF);
    (*env)->SetShortField(env, x, (*env)->GetFieldID(env, cls, "s", "S"), -32768);
    (*env)->SetIntField(env, x, (*env)->GetFieldID(env, cls, "i", "I"), 2147483647);
    (*env)->SetLongField(env, x, (*env)->GetFieldID(env, cls, "j", "J"), -1234567890123LL);
    (*env)->SetFloatField(env, x, (*env)->GetFieldID(env, cls, "f", "F"), 1.25f);
    (*env)->SetDoubleField(env, x, (*env)->GetFieldID(env, cls, "d", "D"), -0.5);
    (*env)->SetObjectField(env, x, (*env)->GetFieldID(env, cls, "o", "Ljava/lang/Object;"), value);
    (*env)->SetLongField(env, x, (*env)->GetFieldID(env, cls, "vj", "J"), 0x7FFFFFFF00000001LL);
    (*env)->SetDoubleField(env, x, (*env)->GetFieldID(env, cls, "vd", "D"), 1e300);
}

// Reads the fields in the order setFields writes them. With its values and a non-null object the
// line ends in "1.25 -0.5 object 7fffffff00000001 1e+300". 1.25 and -0.5 are exact in binary, so
// %g prints them without rounding.
JNIEXPORT jstring JNICALL Java_JniData_getFields(JNIEnv* env, jclass cls, jobject x) {
    jobject o = (*env)->GetObjectField(env, x, (*env)->GetFieldID(env, cls, "o", "Ljava/lang/Object;"));
    // Each argument must match its conversion in the format. The narrow types are promoted to int
    // for %d, and the casts give the longs and the float the exact types that %lld, %llx and %g
    // expect.
    line("get fields %d %d %d %d %d %lld %g %g %s %llx %g", (*env)->GetBooleanField(env, x, (*env)->GetFieldID(env, cls, "z", "Z")),
         (*env)->GetByteField(env, x, (*env)->GetFieldID(env, cls, "b", "B")),
         (*env)->GetCharField(env, x, (*env)->GetFieldID(env, cls, "c", "C")),
         (*env)->GetShortField(env, x, (*env)->GetFieldID(env, cls, "s", "S")),
         (*env)->GetIntField(env, x, (*env)->GetFieldID(env, cls, "i", "I")),
         (long long)(*env)->GetLongField(env, x, (*env)->GetFieldID(env, cls, "j", "J")),
         (double)(*env)->GetFloatField(env, x, (*env)->GetFieldID(env, cls, "f", "F")),
         (*env)->GetDoubleField(env, x, (*env)->GetFieldID(env, cls, "d", "D")), o == nullptr ? "NULL" : "object",
         (unsigned long long)(*env)->GetLongField(env, x, (*env)->GetFieldID(env, cls, "vj", "J")),
         (*env)->GetDoubleField(env, x, (*env)->GetFieldID(env, cls, "vd", "D")));
    return flush(env);
}

// The static counterpart of setFields: IDs come from GetStaticFieldID and the class takes the
// place of the object. The smallest int is written as -2147483647 - 1 because 2147483648 does not
// fit an int literal. 0x100000000 has a zero low half, so a store or load of that half alone would
// read back as 0.
JNIEXPORT void JNICALL Java_JniData_setStatics(JNIEnv* env, jclass cls, jobject value) {
    (*env)->SetStaticBooleanField(env, cls, (*env)->GetStaticFieldID(env, cls, "sz", "Z"), JNI_TRUE);
    (*env)->SetStaticByteField(env, cls, (*env)->GetStaticFieldID(env, cls, "sb", "B"), 127);
    (*env)->SetStaticCharField(env, cls, (*env)->GetStaticFieldID(env, cls, "sc", "C"), 0x8000);
    (*env)->SetStaticShortField(env, cls, (*env)->GetStaticFieldID(env, cls, "ss", "S"), 32767);
    (*env)->SetStaticIntField(env, cls, (*env)->GetStaticFieldID(env, cls, "si", "I"), -2147483647 - 1);
    (*env)->SetStaticLongField(env, cls, (*env)->GetStaticFieldID(env, cls, "sj", "J"), 0x100000000LL);
    (*env)->SetStaticFloatField(env, cls, (*env)->GetStaticFieldID(env, cls, "sf", "F"), -3.5f);
    (*env)->SetStaticDoubleField(env, cls, (*env)->GetStaticFieldID(env, cls, "sd", "D"), 0.125);
    (*env)->SetStaticObjectField(env, cls, (*env)->GetStaticFieldID(env, cls, "so", "Ljava/lang/Object;"), value);
}

// After setStatics the numbers read 1 127 32768 32767 -2147483648 4294967296 -3.5 0.125. The char
// 0x8000 shows as 32768 only if it is zero-extended; with sign extension it would be -32768.
// setStatics does not write snull, so its value comes from the Java side.
JNIEXPORT jstring JNICALL Java_JniData_getStatics(JNIEnv* env, jclass cls) {
    jobject so = (*env)->GetStaticObjectField(env, cls, (*env)->GetStaticFieldID(env, cls, "so", "Ljava/lang/Object;"));
    jobject snull = (*env)->GetStaticObjectField(env, cls, (*env)->GetStaticFieldID(env, cls, "snull", "Ljava/lang/Object;"));
    // The string returned by utf is a temporary that lives until the end of this whole statement,
    // so its c_str() stays valid while the line is formatted.
    line("get statics %d %d %d %d %d %lld %g %g %s %s", (*env)->GetStaticBooleanField(env, cls, (*env)->GetStaticFieldID(env, cls, "sz", "Z")),
         (*env)->GetStaticByteField(env, cls, (*env)->GetStaticFieldID(env, cls, "sb", "B")),
         (*env)->GetStaticCharField(env, cls, (*env)->GetStaticFieldID(env, cls, "sc", "C")),
         (*env)->GetStaticShortField(env, cls, (*env)->GetStaticFieldID(env, cls, "ss", "S")),
         (*env)->GetStaticIntField(env, cls, (*env)->GetStaticFieldID(env, cls, "si", "I")),
         (long long)(*env)->GetStaticLongField(env, cls, (*env)->GetStaticFieldID(env, cls, "sj", "J")),
         (double)(*env)->GetStaticFloatField(env, cls, (*env)->GetStaticFieldID(env, cls, "sf", "F")),
         (*env)->GetStaticDoubleField(env, cls, (*env)->GetStaticFieldID(env, cls, "sd", "D")), utf(env, so).c_str(),
         snull == nullptr ? "NULL" : "object");
    return flush(env);
}

// Narrow values take whole words: a byte, char or short field read as int
// gives the extended value that was stored.
JNIEXPORT jstring JNICALL Java_JniData_narrow(JNIEnv* env, jclass cls, jobject x) {
    // The IDs are looked up once and then used with accessors of two types each, which is the
    // point of the test.
    jfieldID b = (*env)->GetFieldID(env, cls, "b", "B");
    jfieldID c = (*env)->GetFieldID(env, cls, "c", "C");
    jfieldID s = (*env)->GetFieldID(env, cls, "s", "S");
    (*env)->SetByteField(env, x, b, -1);
    (*env)->SetCharField(env, x, c, 0xFFFF);
    (*env)->SetShortField(env, x, s, -1);
    // Each pair reads one field through its own accessor and then through another type's. 0xFFFF
    // is 65535 as a char but -1 as a short, and the short -1 is 65535 as a char: same 16 bits,
    // different sign rule. The mixed reads rest on the field layout described above, not on
    // anything JNI promises.
    line("narrow byte %d as int %d, char %d as short %d, short %d as char %d", (*env)->GetByteField(env, x, b),
         (*env)->GetIntField(env, x, b), (*env)->GetCharField(env, x, c), (*env)->GetShortField(env, x, c),
         (*env)->GetShortField(env, x, s), (*env)->GetCharField(env, x, s));
    return flush(env);
}

// Each lookup has one thing wrong: static against instance, the reverse, the type, or the name.
// JNI answers a failed lookup with a null ID and a pending exception, so every line reports both
// before the next lookup is made.
JNIEXPORT jstring JNICALL Java_JniData_fieldErrors(JNIEnv* env, jclass cls) {
    jfieldID f = (*env)->GetFieldID(env, cls, "si", "I");
    line("instance id of a static field %s: %s", f == nullptr ? "NULL" : "id", pendingName(env).c_str());
    f = (*env)->GetStaticFieldID(env, cls, "i", "I");
    line("static id of an instance field %s: %s", f == nullptr ? "NULL" : "id", pendingName(env).c_str());
    // The field i exists with type I, as setFields uses it. Asking for J must fail, because the
    // signature is part of the match.
    f = (*env)->GetFieldID(env, cls, "i", "J");
    line("wrong type %s: %s", f == nullptr ? "NULL" : "id", pendingName(env).c_str());
    f = (*env)->GetFieldID(env, cls, "missing", "I");
    line("missing %s: %s", f == nullptr ? "NULL" : "id", pendingName(env).c_str());
    return flush(env);
}

// Makes a two-element array of each primitive type, fills it from a C array through the matching
// region call and hands all of them back in one Object[].
JNIEXPORT jobjectArray JNICALL Java_JniData_newArrays(JNIEnv* env, jclass) {
    jclass object = (*env)->FindClass(env, "java/lang/Object");
    // The component type is Object because arrays of different primitive types share no closer
    // superclass. The slots start as null and are filled at the end.
    jobjectArray all = (*env)->NewObjectArray(env, 8, object, nullptr);
    jboolean z[2] = {JNI_TRUE, JNI_FALSE};
    jbyte b[2] = {-1, 127};
    jchar c[2] = {0xFFFF, 'a'};
    jshort s[2] = {-32768, 1};
    jint i[2] = {-1, 2147483647};
    // 0x123456789 needs 33 bits, so a copy that moved only 32 bits of each element would be
    // noticed.
    jlong j[2] = {-1, 0x123456789LL};
    jfloat f[2] = {0.5f, -2.0f};
    jdouble d[2] = {1e-10, -3.0};
    jbooleanArray za = (*env)->NewBooleanArray(env, 2);
    (*env)->SetBooleanArrayRegion(env, za, 0, 2, z);
    jbyteArray ba = (*env)->NewByteArray(env, 2);
    (*env)->SetByteArrayRegion(env, ba, 0, 2, b);
    jcharArray ca = (*env)->NewCharArray(env, 2);
    (*env)->SetCharArrayRegion(env, ca, 0, 2, c);
    jshortArray sa = (*env)->NewShortArray(env, 2);
    (*env)->SetShortArrayRegion(env, sa, 0, 2, s);
    jintArray ia = (*env)->NewIntArray(env, 2);
    (*env)->SetIntArrayRegion(env, ia, 0, 2, i);
    jlongArray ja = (*env)->NewLongArray(env, 2);
    (*env)->SetLongArrayRegion(env, ja, 0, 2, j);
    jfloatArray fa = (*env)->NewFloatArray(env, 2);
    (*env)->SetFloatArrayRegion(env, fa, 0, 2, f);
    jdoubleArray da = (*env)->NewDoubleArray(env, 2);
    (*env)->SetDoubleArrayRegion(env, da, 0, 2, d);
    // This order fixes the index at which the caller finds each type: 0 boolean, 1 byte, 2 char, 3
    // short, 4 int, 5 long, 6 float, 7 double. The list, the loop bound and the length of the
    // outer array must stay equal.
    jobject arrays[8] = {za, ba, ca, sa, ia, ja, fa, da};
    for (int k = 0; k < 8; k++)
        (*env)->SetObjectArrayElement(env, all, k, arrays[k]);
    return all;
}

// The offsets are made for an array of five ints: 3 + 2 just fits, 4 + 2 runs past the end, and 5
// + 0 lies exactly at the end. Another length would change which calls fail.
JNIEXPORT jstring JNICALL Java_JniData_regions(JNIEnv* env, jclass, jintArray a) {
    jint buf[5] = {0, 0, 0, 0, 0};
    (*env)->GetIntArrayRegion(env, a, 1, 3, buf);
    line("length %d, region 1..3: %d %d %d", (*env)->GetArrayLength(env, a), buf[0], buf[1], buf[2]);
    // Goes into elements 3 and 4 of the caller's own array, so the Java side can see -1 and -2
    // there afterwards.
    jint put[2] = {-1, -2};
    (*env)->SetIntArrayRegion(env, a, 3, 2, put);
    (*env)->GetIntArrayRegion(env, a, 4, 2, buf);
    line("region past the end: %s", pendingName(env).c_str());
    (*env)->SetIntArrayRegion(env, a, -1, 1, put);
    // A negative start must be refused by itself: -1 + 1 is 0, so a check of the end alone would
    // let it through.
    line("negative start: %s", pendingName(env).c_str());
    (*env)->GetIntArrayRegion(env, a, 5, 0, buf);
    // No element is touched here, and start plus count equals the length without exceeding it.
    line("empty region at the end: %s", pendingName(env).c_str());
    // Left unset because it is not read afterwards; asking an empty array for one byte is already
    // out of range.
    jbyte bytes[1];
    jbyteArray empty = (*env)->NewByteArray(env, 0);
    (*env)->GetByteArrayRegion(env, empty, 0, 1, bytes);
    line("byte region of an empty array: %s", pendingName(env).c_str());
    (*env)->NewIntArray(env, -1);
    line("negative length: %s", pendingName(env).c_str());
    return flush(env);
}

// Walks through the three release modes. If the elements are a copy, a ends with 100 at index 0,
// its old value at index 1 and 300 at index 2. a needs at least three elements and d at least two.
JNIEXPORT jstring JNICALL Java_JniData_elements(JNIEnv* env, jclass, jintArray a, jdoubleArray d) {
    jboolean isCopy = JNI_FALSE;
    jint* e = (*env)->GetIntArrayElements(env, a, &isCopy);
    e[0] = 100;
    // Reads the array itself, not the buffer, so seen holds the old element 0 if e is a copy and
    // 100 if e points into the array.
    jint seen = 0;
    (*env)->GetIntArrayRegion(env, a, 0, 1, &seen);
    line("is copy %d, array unchanged before release %d", isCopy, seen);
    (*env)->ReleaseIntArrayElements(env, a, e, JNI_COMMIT); // copied back, buffer kept
    // Written after the commit, so with a copy the 200 exists only in the buffer and is dropped by
    // JNI_ABORT. The write is allowed because JNI_COMMIT left the buffer in use.
    e[1] = 200;
    (*env)->ReleaseIntArrayElements(env, a, e, JNI_ABORT);  // not copied, freed
    // The abort freed the former buffer, so e has to be fetched again. A null flag pointer means
    // the caller does not ask whether it is a copy.
    e = (*env)->GetIntArrayElements(env, a, nullptr);
    // Mode 0 both copies back and frees, so this value does reach the array.
    e[2] = 300;
    (*env)->ReleaseIntArrayElements(env, a, e, 0);
    jdouble* de = (*env)->GetDoubleArrayElements(env, d, &isCopy);
    de[1] = de[0] * 10;
    (*env)->ReleaseDoubleArrayElements(env, d, de, 0);
    line("double is copy %d", isCopy);
    return flush(env);
}

// Negates the first element of each array through critical pointers. Mode 0 on release makes the
// change arrive whether the VM gave out a copy or the array itself.
JNIEXPORT jstring JNICALL Java_JniData_critical(JNIEnv* env, jclass, jintArray a, jdoubleArray d) {
    jboolean intCopy = JNI_TRUE, doubleCopy = JNI_FALSE;
    jint* e = (jint*)(*env)->GetPrimitiveArrayCritical(env, a, &intCopy);
    jdouble* de = (jdouble*)(*env)->GetPrimitiveArrayCritical(env, d, &doubleCopy);
    // Between the Get and Release calls there is only plain arithmetic, since JNI allows no other
    // JNI calls inside a critical region apart from nested critical ones. Reporting therefore
    // waits until everything is released.
    e[0] = -e[0];
    de[0] = -de[0];
    (*env)->ReleasePrimitiveArrayCritical(env, d, de, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, a, e, 0);
    const jchar* chars = (*env)->GetStringCritical(env, (*env)->NewStringUTF(env, "crit"), nullptr);
    // The digits are copied out before the release, after which chars may not be read. The length
    // is given as 4 because these characters need not end in a zero; "crit" gives "0063 0072 0069
    // 0074".
    std::string h = hexChars(chars, 4);
    (*env)->ReleaseStringCritical(env, nullptr, chars);
    line("int critical is copy %d, double critical is copy %d, string critical %s", intCopy, doubleCopy, h.c_str());
    return flush(env);
}

// Expects three elements with a string at index 1, so that 3 is the first index past the end. On
// return element 0 is null and element 2 is "two".
JNIEXPORT jstring JNICALL Java_JniData_objectArrays(JNIEnv* env, jclass, jobjectArray a) {
    jobject one = (*env)->GetObjectArrayElement(env, a, 1);
    jobject none = (*env)->GetObjectArrayElement(env, a, 2);
    line("element 1 %s, element 2 %s", utf(env, one).c_str(), none == nullptr ? "NULL" : "object");
    (*env)->GetObjectArrayElement(env, a, 3);
    line("element 3: %s", pendingName(env).c_str());
    (*env)->GetObjectArrayElement(env, a, -1);
    line("element -1: %s", pendingName(env).c_str());
    (*env)->SetObjectArrayElement(env, a, 0, (*env)->NewIntArray(env, 1));
    // The store fails only if the component type of a does not admit an int[]; a plain Object[]
    // would accept it.
    line("store of an int[]: %s", pendingName(env).c_str());
    (*env)->SetObjectArrayElement(env, a, 0, nullptr);
    (*env)->SetObjectArrayElement(env, a, 2, (*env)->NewStringUTF(env, "two"));
    // Null fits any reference array, so neither store should raise anything, and one query covers
    // both.
    line("stores: %s", pendingName(env).c_str());
    jclass string = (*env)->FindClass(env, "java/lang/String");
    // The initial value goes into every slot as the same reference; no copies of the string are
    // made.
    jobjectArray filled = (*env)->NewObjectArray(env, 3, string, (*env)->NewStringUTF(env, "fill"));
    line("filled %d: %s %s %s", (*env)->GetArrayLength(env, filled),
         utf(env, (*env)->GetObjectArrayElement(env, filled, 0)).c_str(),
         utf(env, (*env)->GetObjectArrayElement(env, filled, 1)).c_str(),
         utf(env, (*env)->GetObjectArrayElement(env, filled, 2)).c_str());
    // The initial value must fit the component type, just like a single store, and an int[] is not
    // a String.
    jobjectArray bad = (*env)->NewObjectArray(env, 2, string, (*env)->NewIntArray(env, 1));
    line("filled with an int[] %s: %s", bad == nullptr ? "NULL" : "array", pendingName(env).c_str());
    return flush(env);
}

// n counts UTF-16 units and u counts bytes of modified UTF-8, and they differ beyond ASCII: U+00E9
// is 1 unit and 2 bytes, a surrogate pair 2 units and 6 bytes, U+0000 1 unit and 2 bytes (c0 80).
JNIEXPORT jstring JNICALL Java_JniData_strings(JNIEnv* env, jclass, jstring s) {
    jsize n = (*env)->GetStringLength(env, s);
    jsize u = (*env)->GetStringUTFLength(env, s);
    jboolean isCopy = JNI_FALSE;
    const char* utf8 = (*env)->GetStringUTFChars(env, s, &isCopy);
    // utf8[u] is the byte just after the text, where the terminator belongs.
    line("length %d, UTF length %d, UTF copy %d, NUL at end %d", n, u, isCopy, utf8[u] == 0);
    line("UTF %s", hexBytes(utf8, (size_t)u).c_str());
    (*env)->ReleaseStringUTFChars(env, s, utf8);
    // Reset so that the flag printed next cannot be left over from the UTF call.
    isCopy = JNI_FALSE;
    const jchar* chars = (*env)->GetStringChars(env, s, &isCopy);
    line("chars copy %d: %s", isCopy, hexChars(chars, (size_t)n).c_str());
    (*env)->ReleaseStringChars(env, s, chars);
    // The valid regions reach up to unit 6 (4 + 3 = 7), so shorter strings skip this whole part.
    if (n >= 7) {
        jchar region[3];
        (*env)->GetStringRegion(env, s, 2, 3, region);
        line("region 2..4: %s", hexChars(region, 3).c_str());
        // Three units take at most nine bytes, and the terminator makes ten. Filling with 'x'
        // (0x78) shows what was written: after a nine-byte region, byte 9 reads 00 if the
        // terminator was stored and 78 if it was not.
        char ubuf[16];
        memset(ubuf, 'x', sizeof ubuf);
        (*env)->GetStringUTFRegion(env, s, 4, 3, ubuf);
        line("UTF region 4..6: %s, then %02x", hexBytes(ubuf, 9).c_str(), (unsigned char)ubuf[9]);
        (*env)->GetStringRegion(env, s, 5, 5, region);
        line("region past the end: %s", pendingName(env).c_str());
        (*env)->GetStringUTFRegion(env, s, -1, 1, ubuf);
        line("UTF region at -1: %s", pendingName(env).c_str());
    }
    return flush(env);
}

// One string each from UTF-16 units, from modified UTF-8 and from a count of zero.
JNIEXPORT jobjectArray JNICALL Java_JniData_makeStrings(JNIEnv* env, jclass) {
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jobjectArray r = (*env)->NewObjectArray(env, 3, string, nullptr);
    // The zero inside stays part of the string because NewString goes by the count. The UTF form
    // below has its own zero as c0 80 and the same pair as two three-byte groups, and decodes to
    // six units: 78, 0, 79, d83d, de00, e9.
    const jchar chars[] = {'H', 0, 0xD83D, 0xDE00};
    (*env)->SetObjectArrayElement(env, r, 0, (*env)->NewString(env, chars, 4));
    (*env)->SetObjectArrayElement(env, r, 1, (*env)->NewStringUTF(env, "x\xC0\x80y\xED\xA0\xBD\xED\xB8\x80\xC3\xA9"));
    (*env)->SetObjectArrayElement(env, r, 2, (*env)->NewString(env, chars, 0));
    return r;
}
}
