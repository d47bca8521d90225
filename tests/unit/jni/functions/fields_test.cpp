// Field ids and the field accessors of every type on a synthetic class.
#include "tests/unit/support/jnifixture.h"

#include <cmath>
#include <thread>

namespace {

// Exercises JNI field access on two hand-built classes: p/Base with one int, and its subclass
// p/Fields with instance and static fields of the primitive types and of Object. Tests look an id
// up through id or sid, store a value with the typed setter and read it back, sometimes through a
// getter of another width to see how the word was filled. The ids are pointers to field blocks, so
// tests also read slot offsets and declaring classes from them. The last test has a second
// attached thread read a volatile long while this one writes it.
class FieldsTest : public JNITest {
protected:
    TestClass base, klass;
    jclass clazz = nullptr;
    jobject obj = nullptr;

    void SetUp() override {
        JNITest::SetUp();
        // The two flags of a spec are static and then volatile.
        static const FieldSpec baseFields[] = {{"inherited", "I", false, false}};
        makeClass(&base, "p/Base", &objectClass, 0);
        addFields(&base, baseFields, 1);
        // Order matters: j sits between i and f, so a 64-bit store that hits the wrong words
        // damages a neighbour the tests read back. vj, vd and sj are the volatile 64-bit fields.
        static const FieldSpec fields[] = {
            {"o", "Ljava/lang/Object;", false, false}, {"z", "Z", false, false}, {"b", "B", false, false},
            {"c", "C", false, false}, {"s", "S", false, false}, {"i", "I", false, false},
            {"j", "J", false, false}, {"f", "F", false, false}, {"d", "D", false, false},
            {"vj", "J", false, true}, {"vd", "D", false, true},
            {"so", "Ljava/lang/Object;", true, false}, {"sz", "Z", true, false}, {"sb", "B", true, false},
            {"sc", "C", true, false}, {"ss", "S", true, false}, {"si", "I", true, false},
            {"sj", "J", true, true}, {"sf", "F", true, false}, {"sd", "D", true, false},
        };
        makeClass(&klass, "p/Fields", &base, 0);
        addFields(&klass, fields, QOR_ARRAY_LENGTH(fields));
        // The subclass's instance slots follow the inherited one.
        for (unsigned i = 0; i < klass.cb.fieldCount; i++) {
            QORFieldBlock* fb = QORclassFieldAt(&klass.cb, i);
            // Statics keep their offsets, because they index the class's separate statics area and
            // not the object.
            if (!(fb->accessFlags & QOR_FIELD_ACC_STATIC))
                fb->offset++;
        }
        // Offsets count words, so moving the fields up by one needs one more word per instance;
        // otherwise the last field would end outside the object. This has to happen before
        // newInstance.
        klass.cb.instanceSize = (uint16_t)(klass.cb.instanceSize + sizeof(QORWord));
        clazz = (jclass)&klass.classCell;
        obj = newInstance(&klass);
    }
    // Both classes have had fields added, so both are freed, and before the base fixture goes
    // down.
    void TearDown() override {
        freeClass(&base);
        freeClass(&klass);
        JNITest::TearDown();
    }
    // Looks up through p/Fields even for fields of p/Base. A failed lookup is reported, but the
    // null id is still returned.
    jfieldID id(const char* name, const char* sig) {
        jfieldID f = (*env)->GetFieldID(env, clazz, name, sig);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    jfieldID sid(const char* name, const char* sig) {
        jfieldID f = (*env)->GetStaticFieldID(env, clazz, name, sig);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
};

TEST_F(FieldsTest, IdsAreTheFieldBlocks) {
    jfieldID f = id("i", "I");
    EXPECT_EQ(QORfieldGetClassBlock((QORFieldBlock*)f), &klass.cb);
    jfieldID inherited = id("inherited", "I");
    // The block found through the subclass is the one of the declaring class, not a copy in
    // p/Fields.
    EXPECT_EQ(QORfieldGetClassBlock((QORFieldBlock*)inherited), &base.cb);
    // An offset in words, unchanged by the shift in SetUp, which touches only the fields of
    // p/Fields.
    EXPECT_EQ(((QORFieldBlock*)inherited)->offset, 2);
    EXPECT_EQ(QORfieldGetClassBlock((QORFieldBlock*)sid("si", "I")), &klass.cb);
}

TEST_F(FieldsTest, EveryInstanceTypeRoundTrips) {
    jobject other = newInstance(&objectClass);
    (*env)->SetObjectField(env, obj, id("o", "Ljava/lang/Object;"), other);
    jobject got = (*env)->GetObjectField(env, obj, id("o", "Ljava/lang/Object;"));
    EXPECT_TRUE((*env)->IsSameObject(env, got, other));
    (*env)->SetBooleanField(env, obj, id("z", "Z"), JNI_TRUE);
    EXPECT_EQ((*env)->GetBooleanField(env, obj, id("z", "Z")), JNI_TRUE);
    (*env)->SetByteField(env, obj, id("b", "B"), -1);
    EXPECT_EQ((*env)->GetByteField(env, obj, id("b", "B")), -1);
    // Reading the byte field as an int gives -1 only if the setter sign-extended the value over
    // the whole word; a store of one byte would leave 255 on a little-endian machine.
    EXPECT_EQ((*env)->GetIntField(env, obj, id("b", "B")), -1); // the full word was written
    (*env)->SetCharField(env, obj, id("c", "C"), 0xFFFF);
    EXPECT_EQ((*env)->GetCharField(env, obj, id("c", "C")), 0xFFFF);
    // The same 16 bits read as a signed short: 0xFFFF is 65535 as a char and -1 as a short.
    EXPECT_EQ((*env)->GetShortField(env, obj, id("c", "C")), -1);
    (*env)->SetShortField(env, obj, id("s", "S"), -12345);
    EXPECT_EQ((*env)->GetShortField(env, obj, id("s", "S")), -12345);
    (*env)->SetIntField(env, obj, id("i", "I"), INT32_MIN);
    EXPECT_EQ((*env)->GetIntField(env, obj, id("i", "I")), INT32_MIN);
    (*env)->SetLongField(env, obj, id("j", "J"), INT64_C(0x123456789abcdef0));
    // The two halves differ, 0x12345678 and 0x9abcdef0, so swapped words would show.
    EXPECT_EQ((*env)->GetLongField(env, obj, id("j", "J")), INT64_C(0x123456789abcdef0));
    (*env)->SetFloatField(env, obj, id("f", "F"), -2.5f);
    EXPECT_EQ((*env)->GetFloatField(env, obj, id("f", "F")), -2.5f);
    (*env)->SetDoubleField(env, obj, id("d", "D"), 1e300);
    // Far beyond the range of a float, so a detour through single precision would be noticed.
    EXPECT_EQ((*env)->GetDoubleField(env, obj, id("d", "D")), 1e300);
    (*env)->SetLongField(env, obj, id("vj", "J"), -2);
    EXPECT_EQ((*env)->GetLongField(env, obj, id("vj", "J")), -2);
    (*env)->SetDoubleField(env, obj, id("vd", "D"), -0.0);
    // Compares the sign bit because -0.0 == 0.0 holds, and a lost sign would pass an equality
    // check.
    EXPECT_TRUE(std::signbit((*env)->GetDoubleField(env, obj, id("vd", "D"))));
    // Neighbours were not disturbed by the 64-bit stores.
    EXPECT_EQ((*env)->GetIntField(env, obj, id("i", "I")), INT32_MIN);
    EXPECT_EQ((*env)->GetFloatField(env, obj, id("f", "F")), -2.5f);
    // A null value stores null.
    (*env)->SetObjectField(env, obj, id("o", "Ljava/lang/Object;"), nullptr);
    EXPECT_EQ((*env)->GetObjectField(env, obj, id("o", "Ljava/lang/Object;")), nullptr);
    (*env)->SetIntField(env, obj, id("inherited", "I"), 77);
    // A subclass instance holds the inherited field in the same slot as a p/Base instance would.
    EXPECT_EQ((*env)->GetIntField(env, obj, id("inherited", "I")), 77);
}

TEST_F(FieldsTest, EveryStaticTypeRoundTrips) {
    // A static reference reads as NULL before the first store.
    EXPECT_EQ((*env)->GetStaticObjectField(env, clazz, sid("so", "Ljava/lang/Object;")), nullptr);
    jobject other = newInstance(&objectClass);
    // Taken after other is created, so that its own local reference is already counted.
    QORWord live = topJNIFrame()->liveCount;
    (*env)->SetStaticObjectField(env, clazz, sid("so", "Ljava/lang/Object;"), other);
    // Storing a reference must not leave an extra local reference in the frame. The check comes
    // before the getter below, which returns a new one.
    EXPECT_EQ(topJNIFrame()->liveCount, live);
    EXPECT_TRUE((*env)->IsSameObject(env, (*env)->GetStaticObjectField(env, clazz, sid("so", "Ljava/lang/Object;")),
                                     other));
    (*env)->SetStaticBooleanField(env, clazz, sid("sz", "Z"), 1);
    EXPECT_EQ((*env)->GetStaticBooleanField(env, clazz, sid("sz", "Z")), 1);
    (*env)->SetStaticByteField(env, clazz, sid("sb", "B"), -128);
    EXPECT_EQ((*env)->GetStaticByteField(env, clazz, sid("sb", "B")), -128);
    (*env)->SetStaticCharField(env, clazz, sid("sc", "C"), 0x8000);
    // 0x8000 has to read back as 32768; sign extension would make it -32768.
    EXPECT_EQ((*env)->GetStaticCharField(env, clazz, sid("sc", "C")), 0x8000);
    (*env)->SetStaticShortField(env, clazz, sid("ss", "S"), 32767);
    EXPECT_EQ((*env)->GetStaticShortField(env, clazz, sid("ss", "S")), 32767);
    (*env)->SetStaticIntField(env, clazz, sid("si", "I"), 42);
    EXPECT_EQ((*env)->GetStaticIntField(env, clazz, sid("si", "I")), 42);
    (*env)->SetStaticLongField(env, clazz, sid("sj", "J"), INT64_MIN);
    EXPECT_EQ((*env)->GetStaticLongField(env, clazz, sid("sj", "J")), INT64_MIN);
    (*env)->SetStaticFloatField(env, clazz, sid("sf", "F"), 3.5f);
    EXPECT_EQ((*env)->GetStaticFloatField(env, clazz, sid("sf", "F")), 3.5f);
    (*env)->SetStaticDoubleField(env, clazz, sid("sd", "D"), -1.25);
    EXPECT_EQ((*env)->GetStaticDoubleField(env, clazz, sid("sd", "D")), -1.25);
    // Statics live in the class's statics area at their slots.
    EXPECT_EQ(QORslotGetInt(&klass.statics[((QORFieldBlock*)sid("si", "I"))->offset]), 42);
}

TEST_F(FieldsTest, WrongStaticnessIsNoSuchField) {
    // Each failed lookup leaves an exception pending, which takePending removes before the next
    // one.
    EXPECT_EQ((*env)->GetFieldID(env, clazz, "si", "I"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    EXPECT_EQ((*env)->GetStaticFieldID(env, clazz, "i", "I"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    EXPECT_EQ((*env)->GetFieldID(env, clazz, "missing", "I"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
    // The name exists, but with type I, so name and signature have to match together.
    EXPECT_EQ((*env)->GetFieldID(env, clazz, "i", "J"), nullptr);
    EXPECT_EQ(takePending(), "java/lang/NoSuchFieldError");
}

TEST_F(FieldsTest, VolatileLongIsNeverTorn) {
    // The reader runs with its own JNI environment, where this thread's local reference obj is not
    // valid; a global reference is.
    jobject g = (*env)->NewGlobalRef(env, obj);
    jfieldID f = id("vj", "J");
    // Atomic because both threads use them without a lock.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        QORExecutionEnv other;
        // Set-up order for a thread: initialise the execution environment, attach it, then fill in
        // its JNI environment. The end of the thread undoes this by detaching before destroying. A
        // failed ASSERT returns from the lambda only.
        ASSERT_EQ(QORthreadInitEE(nullptr, &other, nullptr), 1);
        ASSERT_EQ(QORthreadAttachEE(&other, 1), 1);
        QORjniInitEnv(&other.jniEnv);
        JNIEnv* e2 = &other.jniEnv;
        while (!stop.load()) {
            int64_t v = (*e2)->GetLongField(e2, g, f);
            // The writer stores only 0 and -1, whose halves are all zeros or all ones. A torn read
            // mixes them, for example 0xFFFFFFFF00000000, which is -4294967296 and matches
            // neither.
            if (v != 0 && v != -1)
                torn++;
        }
        QORthreadDetachEE(&other);
        QORthreadDestroyEE(&other);
    });
    // Odd rounds write -1 and even ones 0, so both halves change with each store after the first.
    for (int i = 0; i < 200000; i++)
        (*env)->SetLongField(env, obj, f, (i & 1) ? -1 : 0);
    // Has to precede the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    (*env)->DeleteGlobalRef(env, g);
}

} // namespace
