// strictnatives.cpp: the JNI natives of java.lang.StrictMath. Each passes
// its double arguments to one function of the strict maths library and
// returns its result; init binds atan once more through RegisterNatives.
#include "native/natives.h"

#include "base/strictmath.h"

extern "C" {

// Rebinds atan to the same function that name lookup would find, so calls give the same result
// before and after. A failed registration leaves its exception pending for the class initializer.
void JNICALL Java_java_lang_StrictMath_init(JNIEnv* env, jclass clazz) {
    // The casts to char* are needed because JNINativeMethod declares its name and signature
    // without const.
    static const JNINativeMethod methods[] = {
        {(char*)"atan", (char*)"(D)D", (void*)&Java_java_lang_StrictMath_atan},
    };
    (*env)->RegisterNatives(env, clazz, methods, 1);
}

jdouble JNICALL Java_java_lang_StrictMath_sin(JNIEnv*, jclass, jdouble a) { return QORstrictSin(a); }
jdouble JNICALL Java_java_lang_StrictMath_cos(JNIEnv*, jclass, jdouble a) { return QORstrictCos(a); }
jdouble JNICALL Java_java_lang_StrictMath_tan(JNIEnv*, jclass, jdouble a) { return QORstrictTan(a); }
jdouble JNICALL Java_java_lang_StrictMath_asin(JNIEnv*, jclass, jdouble a) { return QORstrictAsin(a); }
jdouble JNICALL Java_java_lang_StrictMath_acos(JNIEnv*, jclass, jdouble a) { return QORstrictAcos(a); }
jdouble JNICALL Java_java_lang_StrictMath_atan(JNIEnv*, jclass, jdouble a) { return QORstrictAtan(a); }
// y comes first, as in Java: atan2(1, 0) is half of pi, while atan2(0, 1) is 0.
jdouble JNICALL Java_java_lang_StrictMath_atan2(JNIEnv*, jclass, jdouble y, jdouble x) {
    return QORstrictAtan2(y, x);
}
jdouble JNICALL Java_java_lang_StrictMath_exp(JNIEnv*, jclass, jdouble a) { return QORstrictExp(a); }
jdouble JNICALL Java_java_lang_StrictMath_log(JNIEnv*, jclass, jdouble a) { return QORstrictLog(a); }
jdouble JNICALL Java_java_lang_StrictMath_pow(JNIEnv*, jclass, jdouble a, jdouble b) { return QORstrictPow(a, b); }
jdouble JNICALL Java_java_lang_StrictMath_sqrt(JNIEnv*, jclass, jdouble a) { return QORstrictSqrt(a); }
// The IEEE 754 remainder takes the quotient to the nearest integer, not toward zero: for x = 5 and
// p = 3 it is 5 - 2 * 3 = -1, where Java's % gives 2.
jdouble JNICALL Java_java_lang_StrictMath_IEEEremainder(JNIEnv*, jclass, jdouble x, jdouble p) {
    return QORstrictRemainder(x, p);
}
jdouble JNICALL Java_java_lang_StrictMath_floor(JNIEnv*, jclass, jdouble a) { return QORstrictFloor(a); }
jdouble JNICALL Java_java_lang_StrictMath_ceil(JNIEnv*, jclass, jdouble a) { return QORstrictCeil(a); }
// Ties go to the even neighbour, so 2.5 gives 2.0 and 3.5 gives 4.0.
jdouble JNICALL Java_java_lang_StrictMath_rint(JNIEnv*, jclass, jdouble a) { return QORstrictRint(a); }

} // extern "C"
