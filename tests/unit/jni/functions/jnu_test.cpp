// The JNU utilities: the platform-encoding tables (ISO 8859-1 and
// Windows-1252 both ways), the encoding names, fields by name with the
// promoted variable arguments, the object-array copy and GetEnv.
#include "tests/unit/support/jnifixture.h"

#include "jni/jnu.h"

namespace {

// The name alone picks the kind, by exact comparison: three spellings give ISO 8859-1 and one
// gives Windows-1252. A name that matches neither group is no error and comes back as
// QOR_JNU_ENCODING_OTHER.
TEST(JNUEncoding, NamesGiveTheirKinds) {
    EXPECT_EQ(QORjnuEncodingKindOf("8859_1"), QOR_JNU_ENCODING_8859_1);
    EXPECT_EQ(QORjnuEncodingKindOf("ISO8859-1"), QOR_JNU_ENCODING_8859_1);
    EXPECT_EQ(QORjnuEncodingKindOf("ISO8859_1"), QOR_JNU_ENCODING_8859_1);
    EXPECT_EQ(QORjnuEncodingKindOf("Cp1252"), QOR_JNU_ENCODING_CP1252);
    EXPECT_EQ(QORjnuEncodingKindOf("UTF8"), QOR_JNU_ENCODING_OTHER);
    EXPECT_EQ(QORjnuEncodingKindOf("cp1252"), QOR_JNU_ENCODING_OTHER); // names compare exactly
    EXPECT_EQ(QORjnuEncodingKindOf(""), QOR_JNU_ENCODING_OTHER);
}

// ISO 8859-1 gives each byte the code point of the same number, so over 0 to 255 both directions
// are the identity. The loop counter is wider than a byte; a uint8_t counter would wrap from 255
// to 0 and never end.
TEST(JNUEncoding, Latin1WidensAndNarrows) {
    for (unsigned b = 0; b < 256; b++) {
        EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_8859_1, (uint8_t)b), b);
        // The unknown kind widens bytes just as ISO 8859-1 does.
        EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_UNKNOWN, (uint8_t)b), b);
        EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_8859_1, (jchar)b), b);
    }
    // A character above 0xFF is replaced, not cut to its low byte: cutting U+20AC would give 0xAC,
    // a different character.
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_8859_1, 0x20AC), '?');
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_UNKNOWN, 0x0100), '?');
    // Cutting U+FFFF would give 0xFF, a valid byte, so only a real range check yields the question
    // mark here.
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_8859_1, 0xFFFF), '?');
}

TEST(JNUEncoding, Cp1252MapsItsHighRowBothWays) {
    // One row serves both directions. The 27 rows and the five undefined bytes further down make
    // up the 32 positions 0x80 to 0x9F.
    struct Pair {
        uint8_t byte;
        jchar ch;
    } pairs[] = {
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
        {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
        {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
        {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
        {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
    };
    for (const Pair& p : pairs) {
        // The cast makes a failure print the byte as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_CP1252, p.byte), p.ch) << (int)p.byte;
        EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_CP1252, p.ch), p.byte) << (int)p.ch;
    }
    // The five bytes the code page leaves undefined.
    for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_CP1252, b), 0xFFFD) << (int)b;
    // Everything else widens; characters below U+0100 narrow unchanged.
    EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_CP1252, 'A'), 'A');
    // 0xE9 lies above the special row 0x80 to 0x9F, where the code page agrees with ISO 8859-1
    // again.
    EXPECT_EQ(QORjnuCharOfByte(QOR_JNU_ENCODING_CP1252, 0xE9), 0xE9);
    // Narrowing is not the exact inverse of widening: U+0085 gives byte 0x85, but byte 0x85 widens
    // to U+2026, which narrows to 0x85 too.
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_CP1252, 0x0085), 0x85);
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_CP1252, 0x0100), '?');
    // The replacement character has no byte of its own, so an undefined byte does not survive a
    // round trip: 0x81 becomes U+FFFD and then a question mark.
    EXPECT_EQ(QORjnuByteOfChar(QOR_JNU_ENCODING_CP1252, 0xFFFD), '?');
}

class JNUTest : public JNITest {
protected:
    TestClass klass;
    jobject obj = nullptr;

    // The base fixture has to be set up first, since the class made here extends its objectClass.
    // The instance comes last, once the class has its fields.
    void SetUp() override {
        JNITest::SetUp();
        // One instance field for each of the eight primitive signatures plus one reference, so
        // each branch on the signature letter is reached.
        static const FieldSpec fields[] = {
            {"z", "Z", false, false}, {"b", "B", false, false}, {"c", "C", false, false},
            {"s", "S", false, false}, {"i", "I", false, false}, {"j", "J", false, false},
            {"f", "F", false, false}, {"d", "D", false, false}, {"o", "Ljava/lang/Object;", false, false},
        };
        makeClass(&klass, "p/JNU", &objectClass, 0);
        addFields(&klass, fields, QOR_ARRAY_LENGTH(fields));
        obj = newInstance(&klass);
    }
    void TearDown() override {
        freeClass(&klass);
        JNITest::TearDown();
    }
    // Returns a local reference to a new Object array of n elements.
    jobjectArray objectArray(int32_t n) {
        // The cell exists before the allocation, so the raw address goes straight into a reference
        // and is not kept in a local variable after the thread becomes GC safe.
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        QORcsBecomeGCUnsafe(ee);
        cell->ref = (QORWord)QORgcNewBasicArray(ee, QOR_BASIC_CLASS, &objectArrayClass.cb, n);
        QORcsBecomeGCSafe(ee);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed allocation
        // marks the test as failed and the reference is still returned.
        EXPECT_NE(cell->ref, 0u);
        return (jobjectArray)cell;
    }
};

// C promotes variable arguments: boolean, byte, char and short arrive as int, and float arrives as
// double. The setter must therefore fetch the promoted type and narrow it to the field's own.
TEST_F(JNUTest, FieldsByNameTakePromotedArguments) {
    // The flag starts with the opposite value, so the check proves that a successful call writes
    // JNI_FALSE.
    jboolean failed = JNI_TRUE;
    JNU_SetFieldByName(env, &failed, obj, "b", "B", -3);
    EXPECT_EQ(failed, JNI_FALSE);
    // The failure flag is optional; the calls from here on pass null for it.
    JNU_SetFieldByName(env, nullptr, obj, "z", "Z", 1);
    // Passed as the int 65534, it has to read back as an unsigned jchar and not as -2.
    JNU_SetFieldByName(env, nullptr, obj, "c", "C", 0xFFFE);
    JNU_SetFieldByName(env, nullptr, obj, "s", "S", -300);
    JNU_SetFieldByName(env, nullptr, obj, "i", "I", 123456);
    // A long is fetched as 64 bits, so the argument must be passed as a jlong. The value does not
    // fit in 32 bits, which would expose a cut.
    JNU_SetFieldByName(env, nullptr, obj, "j", "J", (jlong)INT64_C(-9876543210));
    // 0.5 is exact in both float and double, so the later comparison can be for equality.
    JNU_SetFieldByName(env, nullptr, obj, "f", "F", 0.5);
    JNU_SetFieldByName(env, nullptr, obj, "d", "D", -2.25);
    JNU_SetFieldByName(env, nullptr, obj, "o", "Ljava/lang/Object;", obj);
    EXPECT_FALSE(ee->exceptionPending);

    jvalue v;
    failed = JNI_TRUE;
    JNU_GetFieldByName(&v, env, &failed, obj, "b", "B");
    EXPECT_EQ(failed, JNI_FALSE);
    EXPECT_EQ(v.b, -3);
    JNU_GetFieldByName(&v, env, nullptr, obj, "z", "Z");
    EXPECT_EQ(v.z, 1);
    JNU_GetFieldByName(&v, env, nullptr, obj, "c", "C");
    EXPECT_EQ(v.c, 0xFFFE);
    JNU_GetFieldByName(&v, env, nullptr, obj, "s", "S");
    EXPECT_EQ(v.s, -300);
    JNU_GetFieldByName(&v, env, nullptr, obj, "i", "I");
    EXPECT_EQ(v.i, 123456);
    JNU_GetFieldByName(&v, env, nullptr, obj, "j", "J");
    EXPECT_EQ(v.j, INT64_C(-9876543210));
    JNU_GetFieldByName(&v, env, nullptr, obj, "f", "F");
    EXPECT_EQ(v.f, 0.5f);
    JNU_GetFieldByName(&v, env, nullptr, obj, "d", "D");
    EXPECT_EQ(v.d, -2.25);
    JNU_GetFieldByName(&v, env, nullptr, obj, "o", "Ljava/lang/Object;");
    // Two references to one object may be different cells, so identity is asked of IsSameObject
    // and not of the pointers.
    EXPECT_TRUE((*env)->IsSameObject(env, v.l, obj));
}

TEST_F(JNUTest, MissingFieldsReportTheException) {
    jvalue v;
    // The long member spans the union, so seeding it with 77 shows that all eight bytes are
    // cleared, not just the int asked for.
    v.j = 77;
    jboolean failed = JNI_FALSE;
    JNU_GetFieldByName(&v, env, &failed, obj, "nope", "I");
    EXPECT_EQ(failed, JNI_TRUE);
    EXPECT_EQ(v.j, 0); // the result is cleared first
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    failed = JNI_FALSE;
    JNU_SetFieldByName(env, &failed, obj, "i", "J", (jlong)1); // wrong type: no such field
    EXPECT_EQ(failed, JNI_TRUE);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    // The class reference is given back either way.
    QORJNIFrame* frame = topJNIFrame();
    QORWord live = frame->liveCount;
    JNU_SetFieldByName(env, &failed, obj, "nope", "I", 1);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    // A class reference left behind by the failed lookup would show here as live + 1.
    EXPECT_EQ(frame->liveCount, live);
}

// The count is smaller than the arrays, so the test can tell a copy of two elements from a copy of
// the whole array.
TEST_F(JNUTest, CopyObjectArrayCopiesTheFirstCountElements) {
    jobjectArray src = objectArray(3);
    jobjectArray dst = objectArray(3);
    jobject a = newInstance(&objectClass), b = newInstance(&objectClass), c = newInstance(&objectClass);
    (*env)->SetObjectArrayElement(env, src, 0, a);
    (*env)->SetObjectArrayElement(env, src, 1, b);
    (*env)->SetObjectArrayElement(env, src, 2, c);
    // Taken after the test's own references are made and before the element reads below, which add
    // references themselves.
    QORWord live = topJNIFrame()->liveCount;
    EXPECT_EQ(JNU_CopyObjectArray(env, dst, src, 2), 0);
    EXPECT_EQ(topJNIFrame()->liveCount, live); // element references given back
    EXPECT_TRUE((*env)->IsSameObject(env, (*env)->GetObjectArrayElement(env, dst, 0), a));
    EXPECT_TRUE((*env)->IsSameObject(env, (*env)->GetObjectArrayElement(env, dst, 1), b));
    // The third source element is not null, so null here proves that the copy stopped at the
    // count.
    EXPECT_EQ((*env)->GetObjectArrayElement(env, dst, 2), nullptr);
}

// JNU_GetEnv returns the environment itself and has no error code, so an unsupported version can
// only show as null.
TEST_F(JNUTest, GetEnvGivesTheThreadsJNIEnv) {
    JavaVM* vm = &QORglobals.javaVM;
    EXPECT_EQ(JNU_GetEnv(vm, JNI_VERSION_1_4), (void*)env);
    // A JNI version holds the major number in the high 16 bits and the minor in the low 16. This
    // one reads 1.3, for which JNI defines no version.
    EXPECT_EQ(JNU_GetEnv(vm, 0x00010003), nullptr);
}

} // namespace
