// Array functions: creation, elements, regions of every type with bounds
// errors, release modes and critical regions.
#include "tests/unit/support/jnifixture.h"

namespace {

// Runs the region, elements and release checks for one primitive type.
template <typename T, typename A>
void checkPrimitive(JNITest* t, JNIEnv* env, A (*JNICALL newArray)(JNIEnv*, jsize),
                    void (*JNICALL setRegion)(JNIEnv*, A, jsize, jsize, const T*),
                    void (*JNICALL getRegion)(JNIEnv*, A, jsize, jsize, T*),
                    T* (*JNICALL getElements)(JNIEnv*, A, jboolean*),
                    void (*JNICALL releaseElements)(JNIEnv*, A, T*, jint), const char* name) {
    // All eight types run through these same lines, so the trace is what tells a failing type
    // apart.
    SCOPED_TRACE(name);
    (void)t;
    A a = newArray(env, 5);
    // The assertion leaves this helper only: after a failed allocation the caller still goes on
    // with the next type.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*env)->GetArrayLength(env, a), 5);
    T zero[5] = {};
    T buf[5];
    getRegion(env, a, 0, 5, buf);
    // The comparison is bytewise, so a negative zero in a float or double array would fail as
    // well.
    EXPECT_EQ(memcmp(buf, zero, sizeof buf), 0); // new arrays are zeroed
    // For jboolean this stores 2 and 3, and the reads below expect them back as they are, not
    // folded to 1.
    T src[3] = {(T)1, (T)2, (T)3};
    // Start 1 and length 3 fill indices 1 to 3. Indices 0 and 4 must stay zero, which shows a copy
    // that starts too early or runs too long.
    setRegion(env, a, 1, 3, src);
    getRegion(env, a, 0, 5, buf);
    EXPECT_EQ(buf[0], (T)0);
    EXPECT_EQ(buf[1], (T)1);
    EXPECT_EQ(buf[3], (T)3);
    EXPECT_EQ(buf[4], (T)0);
    // Empty region at the end: nothing copied, nothing raised.
    getRegion(env, a, 5, 0, buf);
    EXPECT_FALSE((*env)->ExceptionCheck(env));

    // The flag starts as the opposite of the expected answer, so a call that never writes it fails
    // the check.
    jboolean isCopy = JNI_FALSE;
    T* e = getElements(env, a, &isCopy);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(isCopy, JNI_TRUE);
    EXPECT_EQ(e[2], (T)2);
    // A change to the array after the copy is not seen in the buffer.
    T nine = (T)9;
    setRegion(env, a, 2, 1, &nine);
    EXPECT_EQ(e[2], (T)2);
    e[0] = (T)7;
    releaseElements(env, a, e, JNI_COMMIT); // copied back, buffer kept
    getRegion(env, a, 0, 1, buf);
    EXPECT_EQ(buf[0], (T)7);
    // This write is valid because JNI_COMMIT kept the buffer. After the next release, with mode 0,
    // e must not be touched until a new buffer is fetched.
    e[0] = (T)5;
    releaseElements(env, a, e, 0); // copied back and freed
    getRegion(env, a, 0, 1, buf);
    EXPECT_EQ(buf[0], (T)5);
    e = getElements(env, a, nullptr);
    e[0] = (T)4;
    releaseElements(env, a, e, JNI_ABORT); // freed, array unchanged
    getRegion(env, a, 0, 1, buf);
    EXPECT_EQ(buf[0], (T)5);
}

// Pastes the type name into five function names: CHECK_PRIMITIVE(Int, jint) passes
// QORjniNewIntArray and its four companions, with T as jint and A as jintArray. The functions are
// named directly instead of being reached through the env table. The macro uses this and env, so
// it fits only inside a JNITest body.
#define CHECK_PRIMITIVE(Name, T)                                                                             \
    checkPrimitive<T, T##Array>(this, env, QORjniNew##Name##Array, QORjniSet##Name##ArrayRegion,             \
                                QORjniGet##Name##ArrayRegion, QORjniGet##Name##ArrayElements,                \
                                QORjniRelease##Name##ArrayElements, #Name)

TEST_F(JNITest, PrimitiveArraysOfEveryType) {
    CHECK_PRIMITIVE(Boolean, jboolean);
    CHECK_PRIMITIVE(Byte, jbyte);
    CHECK_PRIMITIVE(Char, jchar);
    CHECK_PRIMITIVE(Short, jshort);
    CHECK_PRIMITIVE(Int, jint);
    CHECK_PRIMITIVE(Long, jlong);
    CHECK_PRIMITIVE(Float, jfloat);
    CHECK_PRIMITIVE(Double, jdouble);
}

TEST_F(JNITest, ArraysHaveTheirClassesAndElementSizes) {
    jlongArray l = (*env)->NewLongArray(env, 3);
    jbyteArray b = (*env)->NewByteArray(env, 3);
    QORArrayObject* la = (QORArrayObject*)deref(l);
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)la), &QORnoimageArrayClasses[QOR_BASIC_LONG]);
    // The extreme values need all 64 bits. Reading index 2 back at byte offset 16 also checks that
    // elements are eight bytes apart; the byte array below does the same with offset 2.
    jlong v[3] = {INT64_MIN, -1, INT64_MAX};
    (*env)->SetLongArrayRegion(env, l, 0, 3, v);
    EXPECT_EQ(((int64_t*)QORarrayElements(la))[2], INT64_MAX);
    jbyte bv[3] = {-1, 2, -3};
    (*env)->SetByteArrayRegion(env, b, 0, 3, bv);
    EXPECT_EQ(((int8_t*)QORarrayElements((QORArrayObject*)deref(b)))[2], -3);
    // Length zero is valid and gives a real array, unlike the negative length tested further down.
    EXPECT_EQ((*env)->NewIntArray(env, 0) != nullptr, true);
}

TEST_F(JNITest, RegionOutOfBoundsRaisesAndCopiesNothing) {
    jbyteArray b = (*env)->NewByteArray(env, 4);
    jbyte buf[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    jbyte src[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // For a length of 4: a negative start, an end at 5, a negative length, and a start past the
    // end, which is refused even with nothing to copy (start equal to the length is allowed). The
    // last two rows overflow: 1 + 0x7fffffff wraps to a negative 32-bit number, so a plain signed
    // start + len > length test would let it through.
    struct Case {
        jsize start, len;
    } cases[] = {{-1, 1}, {2, 3}, {0, -1}, {5, 0}, {0x7fffffff, 0x7fffffff}, {1, 0x7fffffff}};
    for (const Case& c : cases) {
        // The start is enough to identify the row, as no two rows share one.
        SCOPED_TRACE(c.start);
        (*env)->GetByteArrayRegion(env, b, c.start, c.len, buf);
        EXPECT_EQ(takePending(), "java/lang/ArrayIndexOutOfBoundsException");
        (*env)->SetByteArrayRegion(env, b, c.start, c.len, src);
        EXPECT_EQ(takePending(), "java/lang/ArrayIndexOutOfBoundsException");
    }
    EXPECT_EQ(buf[0], 1);
    (*env)->GetByteArrayRegion(env, b, 0, 4, buf);
    EXPECT_EQ(buf[0], 0); // the array was never written
    // Index 4 equals the length, the first one out of range. The cast serves for refused indices
    // only: a valid index must not be tried through it, since the elements are bytes and not
    // references.
    EXPECT_EQ((*env)->GetObjectArrayElement(env, (jobjectArray)b, 4), nullptr);
    EXPECT_EQ(takePending(), "java/lang/ArrayIndexOutOfBoundsException");
    EXPECT_EQ((*env)->GetObjectArrayElement(env, (jobjectArray)b, -1), nullptr);
    EXPECT_EQ(takePending(), "java/lang/ArrayIndexOutOfBoundsException");
}

TEST_F(JNITest, NegativeLengthGivesOutOfMemory) {
    // The length is refused with the preallocated error, which takePending reports by its own text
    // instead of a class name.
    EXPECT_EQ((*env)->NewIntArray(env, -1), nullptr);
    EXPECT_EQ(takePending(), "OutOfMemoryError(preallocated)");
}

TEST_F(JNITest, CriticalRegions) {
    // The two element types take different paths: the int array is handed out directly, the double
    // array as a copy.
    jintArray ia = (*env)->NewIntArray(env, 4);
    jdoubleArray da = (*env)->NewDoubleArray(env, 2);
    jboolean isCopy = JNI_TRUE;
    jint* in = (jint*)(*env)->GetPrimitiveArrayCritical(env, ia, &isCopy);
    EXPECT_EQ(isCopy, JNI_FALSE);
    EXPECT_EQ((void*)in, QORarrayElements((QORArrayObject*)deref(ia)));
    // in points into the array itself, so the thread has to stay GC-unsafe for as long as the
    // pointer is in use.
    EXPECT_FALSE(QORcsIsGCSafe(ee));
    EXPECT_EQ(ee->criticalDepth, 1);
    in[3] = 99;
    // Nested: the double array is a copy; GC-unsafe throughout.
    jdouble* dn = (jdouble*)(*env)->GetPrimitiveArrayCritical(env, da, &isCopy);
    // The previous call left JNI_FALSE here, so JNI_TRUE must come from this call.
    EXPECT_EQ(isCopy, JNI_TRUE);
    EXPECT_EQ(ee->criticalDepth, 2);
    dn[1] = 2.5;
    (*env)->ReleasePrimitiveArrayCritical(env, da, dn, JNI_COMMIT); // still open
    // JNI_COMMIT writes the copy back but does not close the region, so the depth stays at 2 and
    // dn still needs a final release.
    EXPECT_EQ(ee->criticalDepth, 2);
    // A JNI window inside the region leaves the thread GC-unsafe.
    EXPECT_EQ((*env)->GetArrayLength(env, ia), 4);
    EXPECT_FALSE(QORcsIsGCSafe(ee));
    (*env)->ReleasePrimitiveArrayCritical(env, da, dn, 0);
    // Closing the inner region takes the depth from 2 to 1. The thread turns GC-safe again only
    // when the outer one brings it to 0.
    EXPECT_EQ(ee->criticalDepth, 1);
    EXPECT_FALSE(QORcsIsGCSafe(ee));
    (*env)->ReleasePrimitiveArrayCritical(env, ia, in, 0);
    EXPECT_EQ(ee->criticalDepth, 0);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    jint i3;
    (*env)->GetIntArrayRegion(env, ia, 3, 1, &i3);
    EXPECT_EQ(i3, 99);
    jdouble d1;
    (*env)->GetDoubleArrayRegion(env, da, 1, 1, &d1);
    EXPECT_EQ(d1, 2.5);
    // Abort on a copied array leaves it unchanged.
    dn = (jdouble*)(*env)->GetPrimitiveArrayCritical(env, da, nullptr);
    dn[1] = -1;
    (*env)->ReleasePrimitiveArrayCritical(env, da, dn, JNI_ABORT);
    (*env)->GetDoubleArrayRegion(env, da, 1, 1, &d1);
    EXPECT_EQ(d1, 2.5);
    // JNI_ABORT drops the data but closes the region like mode 0.
    EXPECT_TRUE(QORcsIsGCSafe(ee));
}

TEST_F(JNITest, ObjectArrayElementsOfTheSameClass) {
    // Arrays of a linked class whose array class exists: built by hand here,
    // since creating array classes belongs to class loading.
    QORObjectCell* cell = QORjniCreateLocalRef(ee);
    // The allocation yields a raw reference, so the thread stays GC-unsafe until it is stored in
    // the cell. The cell is created beforehand, so nothing comes between allocation and store.
    QORcsBecomeGCUnsafe(ee);
    cell->ref = (QORWord)QORgcNewBasicArray(ee, QOR_BASIC_CLASS, &objectArrayClass.cb, 3);
    QORcsBecomeGCSafe(ee);
    // A JNI handle is the address of a cell, so the filled cell can be passed as the array.
    jobjectArray a = (jobjectArray)cell;
    EXPECT_EQ((*env)->GetArrayLength(env, a), 3);
    EXPECT_EQ((*env)->GetObjectArrayElement(env, a, 0), nullptr);
    jobject x = newInstance(&objectClass);
    (*env)->SetObjectArrayElement(env, a, 1, x);
    jobject got = (*env)->GetObjectArrayElement(env, a, 1);
    // Handles are compared through IsSameObject because two different cells can refer to one
    // object.
    EXPECT_TRUE((*env)->IsSameObject(env, got, x));
    (*env)->SetObjectArrayElement(env, a, 1, nullptr); // null needs no class check
    EXPECT_EQ((*env)->GetObjectArrayElement(env, a, 1), nullptr);
}

} // namespace
