// The workers of the java.lang.reflect.Array natives: lengths, typed element
// access with widening, boxing and unboxing, and the order of the checks
// (each failure with its exception class and message, nothing stored).
#include "tests/unit/support/jnifixture.h"

#include "native/java/lang/reflect/array.h"

namespace {

// Prepares the image's wrapper class blocks and a String array class, so that boxing, unboxing and
// instance tests can run without loading real classes.
class ReflectArrayTest : public JNITest {
protected:
    TestClass stringArrayClass;

    void SetUp() override {
        // The base set-up comes first, since objectClass and stringClass are used below to build
        // the other classes.
        JNITest::SetUp();
        // The wrapper classes: one value field (two slots for long and double).
        QORClassBlock* wrappers[] = {&QORnoimage_java_lang_Boolean, &QORnoimage_java_lang_Character,
                                     &QORnoimage_java_lang_Float,   &QORnoimage_java_lang_Double,
                                     &QORnoimage_java_lang_Byte,    &QORnoimage_java_lang_Short,
                                     &QORnoimage_java_lang_Integer, &QORnoimage_java_lang_Long};
        // Paired with wrappers by index, so both lists must keep the same order. A swap would give
        // a wrapper block the wrong class name.
        const char* names[] = {"java/lang/Boolean", "java/lang/Character", "java/lang/Float", "java/lang/Double",
                               "java/lang/Byte",    "java/lang/Short",     "java/lang/Integer", "java/lang/Long"};
        for (unsigned i = 0; i < 8; i++) {
            TestClass tc;
            makeClass(&tc, names[i], &objectClass, 2);
            *wrappers[i] = tc.cb;
            // The structure copy also brings over the temporary's class object cell. Clearing it
            // keeps the image block from sharing that cell.
            wrappers[i]->classObjectCell = nullptr;
        }
        makeArray(&stringArrayClass, QOR_BASIC_CLASS, &stringClass);
        // The fixture's Strings are instances of the image's String block.
        stringArrayClass.arrayInfo.elementClass = &QORnoimage_java_lang_String;
        // makeArray pointed both links at stringClass, so both are replaced. If they differed, the
        // array's element class and innermost class would disagree for a one-dimensional array.
        stringArrayClass.arrayInfo.innermostClass = &QORnoimage_java_lang_String;
    }

    // "Class: message" of the pending exception (then cleared), "" when none.
    std::string takeException() {
        // The empty result lets a test assert that a call, or a run of several calls, raised
        // nothing.
        if (!ee->exceptionPending)
            return "";
        QORcsBecomeGCUnsafe(ee);
        QORWord* o = (QORWord*)ee->pendingExceptionCell->ref;
        QORWord msg = o[QOR_FIELD_java_lang_Throwable_detailMessage];
        QORcsBecomeGCSafe(ee);
        std::string text;
        if (msg != 0) {
            QORObjectCell* cell = QORjniCreateLocalRef(ee);
            cell->ref = msg;
            const char* utf = (*env)->GetStringUTFChars(env, (jstring)cell, nullptr);
            text = utf;
            (*env)->ReleaseStringUTFChars(env, (jstring)cell, utf);
        }
        // The message is read before this call because takePending clears the exception it belongs
        // to.
        std::string cls = takePending();
        size_t slash = cls.rfind('/');
        // Keeps what follows the last slash, so "java/lang/NullPointerException" becomes
        // "NullPointerException"; a name without a slash is kept whole. An exception with no
        // message leaves nothing after the colon and space, as in "NegativeArraySizeException: ".
        return cls.substr(slash == std::string::npos ? 0 : slash + 1) + ": " + text;
    }

    // Builds an array of a class made by the fixture and returns it as a local reference. The
    // element type comes from the class's own array information, so the caller passes only the
    // class and the length.
    jobject newArray(TestClass* arrayClass, int32_t n) {
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        // The allocation and the store into the cell share one GC-unsafe stretch, so the new array
        // is never held only as a raw address while a collection may run.
        QORcsBecomeGCUnsafe(ee);
        uint32_t t = QORclassArrayInfo(&arrayClass->cb)->innermostBasicType;
        cell->ref = (QORWord)QORgcNewBasicArray(ee, t, &arrayClass->cb, n);
        QORcsBecomeGCSafe(ee);
        // EXPECT is used because googletest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_NE(cell->ref, 0u);
        return (jobject)cell;
    }

    // The type picks the wrapper class, and the value travels as a 64-bit integer whatever that
    // type is. Tests use it to offer a wrapper whose type differs from the array's element type.
    jobject box(uint32_t type, int64_t value) {
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        EXPECT_EQ(QORwrapJavaValue(ee, value, type, cell), 1);
        return (jobject)cell;
    }
};

TEST_F(ReflectArrayTest, LengthOfArraysAndFailures) {
    jobject a = (*env)->NewIntArray(env, 7);
    EXPECT_EQ(QORreflectArrayGetLength(env, a), 7);
    // Failures return 0, which is also the length of an empty array, so only the pending exception
    // tells the two apart.
    EXPECT_EQ(QORreflectArrayGetLength(env, nullptr), 0);
    EXPECT_EQ(takeException(), "NullPointerException: Array.getLength()");
    EXPECT_EQ(QORreflectArrayGetLength(env, newInstance(&objectClass)), 0);
    EXPECT_EQ(takeException(), "IllegalArgumentException: object not of array type");
}

TEST_F(ReflectArrayTest, TypedGettersWiden) {
    jbyteArray bytes = (*env)->NewByteArray(env, 2);
    jbyte minusOne = -1;
    (*env)->SetByteArrayRegion(env, bytes, 0, 1, &minusOne);
    // The byte -1 keeps its sign in each wider type. The single exception check after the three
    // reads covers them all.
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, bytes, 0), -1);
    EXPECT_EQ(Java_java_lang_reflect_Array_getLong(env, nullptr, bytes, 0), -1);
    EXPECT_EQ(Java_java_lang_reflect_Array_getFloat(env, nullptr, bytes, 0), -1.0f);
    EXPECT_EQ(takeException(), "");
    // Java has no widening from byte to char, because char is unsigned and could not hold -1.
    EXPECT_EQ(Java_java_lang_reflect_Array_getChar(env, nullptr, bytes, 0), 0);
    EXPECT_EQ(takeException(), "IllegalArgumentException: widening primitive value");

    jcharArray chars = (*env)->NewCharArray(env, 1);
    // The top bit is set on purpose: char is zero-extended, so the long must be 65535, where sign
    // extension would give -1.
    jchar c = 0xFFFF;
    (*env)->SetCharArrayRegion(env, chars, 0, 1, &c);
    EXPECT_EQ(Java_java_lang_reflect_Array_getLong(env, nullptr, chars, 0), 65535);
    // Refused although both types have 16 bits, since a short cannot represent the upper half of
    // the char range.
    EXPECT_EQ(Java_java_lang_reflect_Array_getShort(env, nullptr, chars, 0), 0);
    EXPECT_EQ(takeException(), "IllegalArgumentException: widening primitive value");

    jfloatArray floats = (*env)->NewFloatArray(env, 1);
    jfloat f = 0.1f;
    (*env)->SetFloatArrayRegion(env, floats, 0, 1, &f);
    // The expected value is the float 0.1f widened, about 0.1000000015, and not the double 0.1.
    // Widening keeps the float's rounding error.
    EXPECT_EQ(Java_java_lang_reflect_Array_getDouble(env, nullptr, floats, 0), (double)0.1f);
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, floats, 0), 0);
    EXPECT_EQ(takeException(), "IllegalArgumentException: widening primitive value");
}

TEST_F(ReflectArrayTest, GetterChecksInOrder) {
    jintArray ints = (*env)->NewIntArray(env, 3);
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, nullptr, 0), 0);
    EXPECT_EQ(takeException(), "NullPointerException: Array.getPrimitiveElement()");
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, ints, -1), 0);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
    // Index 3 is the first one past the end of a three-element array, so this and -1 test both
    // edges of the range.
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, ints, 3), 0);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
    // The index test comes before the element-type test.
    jobject strings = newArray(&stringArrayClass, 2);
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, strings, -1), 0);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
    EXPECT_EQ(Java_java_lang_reflect_Array_getInt(env, nullptr, strings, 0), 0);
    EXPECT_EQ(takeException(), "IllegalArgumentException: array object does not contain elements of primitive type");
}

TEST_F(ReflectArrayTest, TypedSettersWidenAndCheckInOrder) {
    jintArray ints = (*env)->NewIntArray(env, 2);
    // The two stores widen differently: byte -1 is sign-extended to -1, while char 0xFFFF is
    // zero-extended to 65535.
    Java_java_lang_reflect_Array_setByte(env, nullptr, ints, 0, -1);
    Java_java_lang_reflect_Array_setChar(env, nullptr, ints, 1, 0xFFFF);
    EXPECT_EQ(takeException(), "");
    jint got[2];
    (*env)->GetIntArrayRegion(env, ints, 0, 2, got);
    EXPECT_EQ(got[0], -1);
    EXPECT_EQ(got[1], 65535);
    // The value 5 would fit in an int, but the decision rests on the types alone, and long to int
    // is a narrowing.
    Java_java_lang_reflect_Array_setLong(env, nullptr, ints, 0, 5);
    EXPECT_EQ(takeException(), "IllegalArgumentException: widening primitive value");
    (*env)->GetIntArrayRegion(env, ints, 0, 1, got);
    EXPECT_EQ(got[0], -1); // unchanged

    jlongArray longs = (*env)->NewLongArray(env, 1);
    Java_java_lang_reflect_Array_setShort(env, nullptr, longs, 0, -300);
    jlong l;
    (*env)->GetLongArrayRegion(env, longs, 0, 1, &l);
    EXPECT_EQ(l, -300);

    jdoubleArray doubles = (*env)->NewDoubleArray(env, 1);
    // 2^53 is exactly representable as a double, so the result can be compared for equality
    // without a tolerance.
    Java_java_lang_reflect_Array_setLong(env, nullptr, doubles, 0, INT64_C(1) << 53);
    jdouble d;
    (*env)->GetDoubleArrayRegion(env, doubles, 0, 1, &d);
    EXPECT_EQ(d, 9007199254740992.0);

    Java_java_lang_reflect_Array_setInt(env, nullptr, nullptr, 0, 1);
    EXPECT_EQ(takeException(), "NullPointerException: Array.setPrimitiveElement()");
    // The element-type test comes before the index test.
    jobject strings = newArray(&stringArrayClass, 2);
    // The same array and index as in the getter test, yet a different exception: getters test the
    // index first, setters the element type. Merging the two paths would have to preserve this
    // difference.
    Java_java_lang_reflect_Array_setInt(env, nullptr, strings, -1, 1);
    EXPECT_EQ(takeException(), "IllegalArgumentException: illegal array element type");
    Java_java_lang_reflect_Array_setInt(env, nullptr, ints, 2, 1);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
}

TEST_F(ReflectArrayTest, GetBoxesAndSetUnboxes) {
    jintArray ints = (*env)->NewIntArray(env, 2);
    jint v = 42;
    (*env)->SetIntArrayRegion(env, ints, 0, 1, &v);
    // The box is opened again with QORunwrapJavaValue, which shows both its value and that an int
    // element yields an int wrapper.
    jobject boxed = QORreflectArrayGet(env, ints, 0);
    ASSERT_NE(boxed, nullptr);
    int64_t value;
    uint32_t type;
    ASSERT_EQ(QORunwrapJavaValue(ee, (QORObjectCell*)boxed, &value, &type, nullptr), 1);
    EXPECT_EQ(type, (uint32_t)QOR_BASIC_INT);
    EXPECT_EQ(value, 42);

    // A boxed short is unwrapped and then widened to the array's int, so the wrapper need not
    // match the element type exactly.
    QORreflectArraySet(env, ints, 1, box(QOR_BASIC_SHORT, -7));
    (*env)->GetIntArrayRegion(env, ints, 1, 1, &v);
    EXPECT_EQ(v, -7);
    // Three ways to fail on the value: null cannot be unwrapped, a plain Object is no wrapper, and
    // a Long unwraps well but its long cannot be widened to int. The first two fail in the
    // unwrapping, the third in the widening.
    QORreflectArraySet(env, ints, 1, nullptr);
    EXPECT_EQ(takeException(), "NullPointerException: unwrapping Java value");
    QORreflectArraySet(env, ints, 1, newInstance(&objectClass));
    EXPECT_EQ(takeException(), "IllegalArgumentException: unwrapping Java value");
    QORreflectArraySet(env, ints, 1, box(QOR_BASIC_LONG, 1));
    EXPECT_EQ(takeException(), "IllegalArgumentException: widening primitive value");
    EXPECT_EQ(QORreflectArrayGet(env, ints, 2), nullptr);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
}

TEST_F(ReflectArrayTest, ReferenceElements) {
    jobject strings = newArray(&stringArrayClass, 2);
    // Strings are built from UTF-16 units with an explicit count, so no terminator is needed.
    uint16_t hi[] = {'h', 'i'};
    jstring s = makeString(hi, 2);
    QORreflectArraySet(env, strings, 0, s);
    EXPECT_EQ(takeException(), "");
    jobject back = QORreflectArrayGet(env, strings, 0);
    // Two local references to one object may be different pointers, so identity is tested through
    // IsSameObject.
    EXPECT_TRUE((*env)->IsSameObject(env, back, s));
    EXPECT_EQ(QORreflectArrayGet(env, strings, 1), nullptr); // a null element
    EXPECT_EQ(takeException(), "");
    // The instance test comes before the index test.
    QORreflectArraySet(env, strings, 5, newInstance(&objectClass));
    EXPECT_EQ(takeException(), "IllegalArgumentException: argument object is not an instance of the array's "
                               "element type");
    QORreflectArraySet(env, strings, 5, nullptr);
    EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: accessing array element");
    QORreflectArraySet(env, strings, 0, nullptr); // null is stored without a class test
    EXPECT_EQ(takeException(), "");
    EXPECT_EQ(QORreflectArrayGet(env, strings, 0), nullptr);
    QORreflectArraySet(env, nullptr, 0, nullptr);
    EXPECT_EQ(takeException(), "NullPointerException: Array.set()");
    // A String is an object but no array, so the getter refuses it before looking at the index.
    EXPECT_EQ(QORreflectArrayGet(env, s, 0), nullptr);
    EXPECT_EQ(takeException(), "IllegalArgumentException: object not of array type");
}

TEST_F(ReflectArrayTest, NewArrayFailures) {
    EXPECT_EQ(QORreflectArrayNewArray(env, nullptr, 1), nullptr);
    EXPECT_EQ(takeException(), "NullPointerException: null class object");
    // The class object's cell serves directly as the jclass reference.
    EXPECT_EQ(QORreflectArrayNewArray(env, (jclass)objectClass.cb.classObjectCell, -1), nullptr);
    EXPECT_EQ(takeException(), "NegativeArraySizeException: ");
    EXPECT_EQ(QORreflectArrayMultiNewArray(env, (jclass)objectClass.cb.classObjectCell, nullptr), nullptr);
    EXPECT_EQ(takeException(), "NullPointerException: null dimensions array");
    // An empty dimensions array is a different error from a null one: it exists but describes no
    // array.
    jintArray none = (*env)->NewIntArray(env, 0);
    EXPECT_EQ(QORreflectArrayMultiNewArray(env, (jclass)objectClass.cb.classObjectCell, none), nullptr);
    EXPECT_EQ(takeException(), "IllegalArgumentException: zero-dimensional dimensions array");
    jintArray dims = (*env)->NewIntArray(env, 2);
    // A valid first dimension does not hide the negative second one; the whole request fails and
    // returns null.
    jint d[2] = {3, -1};
    (*env)->SetIntArrayRegion(env, dims, 0, 2, d);
    EXPECT_EQ(QORreflectArrayMultiNewArray(env, (jclass)objectClass.cb.classObjectCell, dims), nullptr);
    EXPECT_EQ(takeException(), "NegativeArraySizeException: ");
}

} // namespace
