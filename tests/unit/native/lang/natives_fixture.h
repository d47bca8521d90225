// natives_fixture.h: a small VM for the java.lang native tests: the runtime
// core with the calling thread as the main thread, a 2 MB heap, global root
// stacks, type ids, the JNI function table, synthetic classes (Object,
// Cloneable, the primitive classes and their arrays, Object[], String[],
// Object[][], String, StringBuffer, the two ISO 8859-1 converters), and one
// class per exception thrower with an observer that records each raise.
#pragma once

#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "jni/jnienv.h"
#include "native/natives.h"
#include "runtime/exceptions.h"
#include "runtime/monitor.h"
#include "runtime/sync.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Image stand-ins (qor_noimage).
#include "noimage.h"

// Builds a small running VM for each test and offers helpers to make classes, arrays, strings and
// buffers in it. SetUp starts the core and heap, then builds the classes, starting with Object
// because the others point to it, and finally installs the raise observer. Tests create objects
// through the helpers, which return local references, and call natives either through JNI
// signatures or through callQNI with raw slots. After a call, takePending names and clears the
// exception, while the raise record keeps its message. TearDown unhooks the fixture's classes
// before the heap and globals go away.
struct NatClass {
    // The block points into this same struct (statics, class cell and, for arrays, the array
    // info), so a built NatClass must not be copied or moved.
    QORClassBlock cb;
    // Words 0 and 1 are the object header: the class word and the sync word.
    QORWord classObject[4];
    QORObjectCell classCell;
    QORWord* fieldRuns;
    QORWord statics[8];
    QORArrayClassInfo arrayInfo;
    QORInterfaceTable* itable;
};

struct NatField {
    const char* name;
    // The first character decides the field's size and whether it is a reference.
    const char* sig;
    bool isStatic;
};

// The terse code (primitive class type id) of a basic type.
inline uint32_t natTerseOf(uint32_t basic) {
    switch (basic) {
    case QOR_BASIC_BOOLEAN: return QOR_TERSE_Z;
    case QOR_BASIC_CHAR: return QOR_TERSE_C;
    case QOR_BASIC_FLOAT: return QOR_TERSE_F;
    case QOR_BASIC_DOUBLE: return QOR_TERSE_D;
    case QOR_BASIC_BYTE: return QOR_TERSE_B;
    case QOR_BASIC_SHORT: return QOR_TERSE_S;
    case QOR_BASIC_INT: return QOR_TERSE_I;
    // Long lands here, as does any value not listed, so callers must pass a primitive basic type.
    default: return QOR_TERSE_J;
    }
}

// One raise as the observer saw it.
struct NatRaise {
    QORClassBlock* cls = nullptr;
    // Needed because message is "" both for a null message and for an empty one.
    bool hasMessage = false;
    std::string message;
    int count = 0;
};

// Overwrites the previous raise and adds to the count, so the record describes the latest raise
// since the test last reset it.
inline void natRecordRaise(QORClassBlock* cb, const char* message, void* data) {
    NatRaise* r = (NatRaise*)data;
    r->cls = cb;
    r->hasMessage = message != nullptr;
    r->message = message ? message : "";
    r->count++;
}

class NativesTest : public ::testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    JNIEnv* env = nullptr;
    NatClass object, cloneable, throwable, integer, string, stringBuffer, b2c, c2b;
    NatClass prim[QOR_BASIC_TYPE_COUNT];
    NatClass primArray[QOR_BASIC_TYPE_COUNT];
    NatClass objectArray, stringArray, integerArray, objectArray2;
    // Indexed by the same number that the runtime uses for each exception thrower.
    NatClass exc[QOR_EXC_COUNT];
    NatRaise raised;
    // Owns the blocks that the class helpers allocate; TearDown frees them.
    std::vector<void*> allocations; // field runs and interface tables

    void SetUp() override {
        coreSetUp();
        ASSERT_NO_FATAL_FAILURE(vmJniHeapSetUp(&ee, &env));

        makeClass(&object, "java/lang/Object", nullptr, 0);
        makeClass(&cloneable, "java/lang/Cloneable", &object, 0);
        // Set after makeClass, which zeroes the whole struct first.
        cloneable.cb.accessFlags = QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT;
        QORclassSetWellKnownClass(QOR_WKC_OBJECT, &object.cb);
        QORclassSetWellKnownClass(QOR_WKC_CLONEABLE, &cloneable.cb);
        makeClass(&integer, "java/lang/Integer", &object, 1);
        makeClass(&string, "java/lang/String", &object, 3);
        // Bit n of the map marks slot n as a reference. Slot 2, the first after the two header
        // words, holds the char array.
        string.cb.gcMap = (QORWord)1 << 2;
        makeClass(&stringBuffer, "java/lang/StringBuffer", &object, 3);
        stringBuffer.cb.gcMap = (QORWord)1 << 2;
        makeClass(&b2c, "ost/io/ByteToCharISO8859_1", &object, 5);
        makeClass(&c2b, "ost/io/CharToByteISO8859_1", &object, 6);
        c2b.cb.gcMap = (QORWord)1 << 3;
        // Primitive classes are filled in by hand because their type ID is a fixed terse code, not
        // one made from a name.
        for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
            memset(&prim[t], 0, sizeof prim[t]);
            prim[t].cb.classTypeID = natTerseOf(t);
            prim[t].cb.accessFlags = QOR_CLASS_ACC_PRIMITIVE | QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL;
            // For a primitive class this field carries the basic type number.
            prim[t].cb.methodTableCount = (uint16_t)t;
            prim[t].classObject[QOR_FIELD_java_lang_Class_classBlock] = (QORWord)&prim[t].cb;
            // Stands for an image Class object (outside the heap, never traced).
            prim[t].classObject[0] = (QORWord)&prim[t].cb | QOR_CLASSWORD_IMAGE;
            prim[t].classObject[1] = QOR_SYNC_UNLOCKED;
            prim[t].classCell.ref = (QORWord)prim[t].classObject;
            prim[t].cb.classObjectCell = &prim[t].classCell;
            makeArray(&primArray[t], natTerseOf(t), t, &prim[t]);
        }
        makeArray(&objectArray, object.cb.classTypeID, QOR_BASIC_CLASS, &object);
        makeArray(&stringArray, string.cb.classTypeID, QOR_BASIC_CLASS, &string);
        makeArray(&integerArray, integer.cb.classTypeID, QOR_BASIC_CLASS, &integer);
        // makeArray treats its element as innermost and sets depth 1. For Object[][] the ID, depth
        // and innermost class are therefore corrected afterwards, while the direct element class
        // stays Object[].
        makeArray(&objectArray2, object.cb.classTypeID, QOR_BASIC_CLASS, &objectArray);
        objectArray2.cb.classTypeID = 0x8000 | object.cb.classTypeID;
        // This is a copy by value, so later edits to the fixture's string class do not reach it.
        QORnoimage_java_lang_String = string.cb;
        for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++)
            QORnoimageArrayClasses[t] = primArray[t].cb;
        objectArray2.arrayInfo.depth = 2;
        objectArray2.arrayInfo.innermostClass = &object.cb;

        makeClass(&throwable, "java/lang/Throwable", &object, 4);
        std::vector<std::string> throwers = vmThrowerClassNames();
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
            // The name list, this array and the runtime's class table share the index k, so the
            // list must follow the runtime's order.
            makeClass(&exc[k], throwers[k].c_str(), &throwable, 4);
            QORexceptionSetClass(k, &exc[k].cb);
        }
        QORexceptionSetObserverForTesting(natRecordRaise, &raised);
    }

    void TearDown() override {
        // Removed first, because the observer writes into a member of this fixture.
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++)
            QORexceptionSetClass(k, nullptr);
        QORclassSetWellKnownClass(QOR_WKC_OBJECT, nullptr);
        QORclassSetWellKnownClass(QOR_WKC_CLONEABLE, nullptr);
        for (void* p : allocations)
            free(p);
        // Monitors inflated by a test still name their heap objects: they
        // are returned while the heap exists, and freed with the globals.
        QORsyncPrepareTeardown(ee);
        vmJniHeapTearDown();
        // The thread is detached before its environment is destroyed, and the globals are zeroed
        // last, after the calls that still use them.
        QORthreadDetachEE(ee);
        QORthreadDestroyEE(ee);
        QORsyncDestroyGlobal(nullptr, &QORglobals);
        QORcondvarDestroy(&QORglobals.threadCountCond);
        QORcsDestroy(&QORglobals.gcSafeState);
        QORsysMutexDestroyAll();
        memset(&QORglobals, 0, sizeof QORglobals);
    }

    // ---- Classes ----

    void makeClass(NatClass* c, const char* name, NatClass* super, unsigned fieldSlots) {
        memset(c, 0, sizeof *c);
        int32_t id = QORtypeidNewClassID(ee, name, strlen(name));
        // A failed assertion returns from this helper only; the caller carries on with a
        // half-built class.
        ASSERT_GE(id, 0);
        c->cb.classTypeID = (uint32_t)id;
        c->cb.superClass = super != nullptr ? (QORWord)&super->cb : 0;
        // Two header words come before the fields, so String with 3 fields takes 5 words, which is
        // 40 bytes with 8-byte words.
        c->cb.instanceSize = (uint16_t)((2 + fieldSlots) * sizeof(QORWord));
        c->cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED | QOR_CLASS_STATE_SUPERS_LINKED;
        c->cb.initWord = QOR_INIT_INITIALIZED;
        c->cb.statics = c->statics;
        c->classObject[QOR_FIELD_java_lang_Class_classBlock] = (QORWord)&c->cb;
        // Stands for an image Class object (outside the heap, never traced).
        c->classObject[0] = (QORWord)&c->cb | QOR_CLASSWORD_IMAGE;
        c->classObject[1] = QOR_SYNC_UNLOCKED;
        c->classCell.ref = (QORWord)c->classObject;
        // Block, cell and class object now refer to each other, so a native can start from any of
        // them.
        c->cb.classObjectCell = &c->classCell;
    }

    // Declares fields in order: instance fields from slot firstSlot (two for
    // J and D), statics from slot 0; references get their gcMap bits.
    void addFields(NatClass* c, unsigned firstSlot, const NatField* specs, unsigned n) {
        c->fieldRuns = (QORWord*)calloc(1, QORfieldRunsSize(n));
        allocations.push_back(c->fieldRuns);
        c->cb.fields = c->fieldRuns;
        c->cb.fieldCount = (uint16_t)n;
        // The runs must be initialised before the loop looks up fields in them.
        QORclassInitFieldRuns(c->fieldRuns, &c->cb, n);
        QORClassBlock* super = QORclassSuper(&c->cb);
        // Starts from the superclass's map so inherited references stay visible to the collector.
        // The superclass field must hold a block address here, not a type ID.
        c->cb.gcMap = super != nullptr ? super->gcMap : 0;
        uint16_t inst = (uint16_t)firstSlot, stat = 0;
        for (unsigned i = 0; i < n; i++) {
            QORFieldBlock* fb = QORclassFieldAt(&c->cb, i);
            int32_t id = QORtypeidNewFieldID(ee, specs[i].name, specs[i].sig);
            ASSERT_GE(id, 0);
            fb->memberID = (uint32_t)id;
            fb->accessFlags = (uint8_t)((specs[i].isStatic ? QOR_FIELD_ACC_STATIC : 0) | 1);
            char t = specs[i].sig[0];
            // With first slot 2 and fields J, L and I, the offsets are 2, 4 and 5. Map bit 4 is
            // set and the instance size becomes 6 words.
            uint16_t words = (t == 'J' || t == 'D') ? 2 : 1;
            if (specs[i].isStatic) {
                // Static offsets index the eight-word statics array without a check, so the static
                // fields together must fit in eight words.
                fb->offset = stat;
                stat = (uint16_t)(stat + words);
            } else {
                fb->offset = inst;
                if (t == 'L' || t == '[')
                    c->cb.gcMap |= (QORWord)1 << (inst - 2 + 2);
                inst = (uint16_t)(inst + words);
            }
        }
        c->cb.instanceSize = (uint16_t)(inst * sizeof(QORWord));
    }

    // Gives the class exactly one direct interface. A second call replaces the table instead of
    // extending it; the old one is still freed in TearDown.
    void implementInterface(NatClass* c, NatClass* iface) {
        c->itable = (QORInterfaceTable*)calloc(1, sizeof(QORInterfaceTable));
        allocations.push_back(c->itable);
        c->itable->count = 1;
        c->itable->directCount = 1;
        // The entry holds a block address, the form for a class whose supers are linked.
        c->itable->entries[0].interfaceClass = (QORWord)&iface->cb;
        c->cb.interfaceTable = c->itable;
    }

    void makeArray(NatClass* c, uint32_t elementID, uint32_t basicType, NatClass* element) {
        memset(c, 0, sizeof *c);
        c->cb.classTypeID = 0x4000 | elementID;
        // Marks arrays of references for the collector. Primitive arrays get 0, so their elements
        // are not taken for addresses.
        c->cb.gcMap = basicType == QOR_BASIC_CLASS ? (QORWord)QOR_GCMAP_REF_ARRAY : 0;
        c->cb.accessFlags = 0x0410;
        c->cb.superClass = (QORWord)&object.cb;
        c->cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED;
        c->arrayInfo.depth = 1;
        c->arrayInfo.innermostBasicType = basicType;
        c->arrayInfo.innermostClass = &element->cb;
        c->arrayInfo.elementClass = &element->cb;
        // An array class has no constants of its own, so its pool pointer leads to the array info
        // instead.
        c->cb.constantPool = (QORConstantPool*)&c->arrayInfo;
        c->classObject[QOR_FIELD_java_lang_Class_classBlock] = (QORWord)&c->cb;
        // Stands for an image Class object (outside the heap, never traced).
        c->classObject[0] = (QORWord)&c->cb | QOR_CLASSWORD_IMAGE;
        c->classObject[1] = QOR_SYNC_UNLOCKED;
        c->classCell.ref = (QORWord)c->classObject;
        c->cb.classObjectCell = &c->classCell;
    }

    // ---- Objects (each held in a JNI local reference) ----

    jobject hold(QORWord raw) {
        // The collector updates the cell when it moves the object, so tests keep the reference and
        // read the address again when they need it.
        QORObjectCell* cell = QORjniCreateLocalRef(ee);
        cell->ref = raw;
        return (jobject)cell;
    }
    // The address is good only until the next collection; a null reference gives 0.
    QORWord raw(jobject ref) const { return ref == nullptr ? 0 : ((QORObjectCell*)ref)->ref; }

    jobject newInstance(NatClass* c) {
        // Allocation runs GC-unsafe because it returns a raw address. The thread goes back to
        // GC-safe afterwards.
        QORcsBecomeGCUnsafe(ee);
        QORWord o = (QORWord)QORgcNewInstance(ee, &c->cb);
        QORcsBecomeGCSafe(ee);
        EXPECT_NE(o, 0u);
        return hold(o);
    }
    jobject newArray(NatClass* arrayClass, int32_t length) {
        QORcsBecomeGCUnsafe(ee);
        QORWord a = (QORWord)QORgcNewBasicArray(ee, QORclassArrayElementType(&arrayClass->cb), &arrayClass->cb,
                                                length);
        QORcsBecomeGCSafe(ee);
        EXPECT_NE(a, 0u);
        return hold(a);
    }
    // Indexes count from the start of the object, so the first field is slot 2.
    QORWord* slots(jobject ref) const { return (QORWord*)raw(ref); }
    template <typename T>
    T* elems(jobject array) const {
        // The pointer goes straight into the heap, so it must be fetched again after anything that
        // can allocate.
        return (T*)QORarrayElements((QORArrayObject*)raw(array));
    }
    int32_t length(jobject array) const { return QORarrayLength((QORArrayObject*)raw(array)); }

    jobject newCharArray(const std::u16string& text) {
        jobject a = newArray(&primArray[QOR_BASIC_CHAR], (int32_t)text.size());
        uint16_t* e = elems<uint16_t>(a);
        for (size_t k = 0; k < text.size(); k++)
            e[k] = text[k];
        return a;
    }
    jobject newByteArray(const std::vector<uint8_t>& bytes) {
        jobject a = newArray(&primArray[QOR_BASIC_BYTE], (int32_t)bytes.size());
        uint8_t* e = elems<uint8_t>(a);
        for (size_t k = 0; k < bytes.size(); k++)
            e[k] = bytes[k];
        return a;
    }

    // A String over value = pad + text + pad, with offset pad.size().
    jobject newString(const std::u16string& text, const std::u16string& pad = u"") {
        // With text "ab" and pad "x" the array holds "xabx", the offset is 1 and the count 2,
        // which catches natives that ignore the offset.
        jobject value = newCharArray(pad + text + pad);
        jobject s = newInstance(&string);
        slots(s)[QOR_FIELD_java_lang_String_value] = raw(value);
        QORslotSetInt(&slots(s)[QOR_FIELD_java_lang_String_offset], (int32_t)pad.size());
        QORslotSetInt(&slots(s)[QOR_FIELD_java_lang_String_count], (int32_t)text.size());
        return s;
    }

    // A StringBuffer with capacity chars of room holding text.
    jobject newBuffer(const std::u16string& text, int32_t capacity) {
        std::u16string room = text;
        // Capacity must be at least the text's length: a smaller one cuts the array but not the
        // count stored below.
        room.resize((size_t)capacity, u'\0');
        jobject value = newCharArray(room);
        jobject b = newInstance(&stringBuffer);
        slots(b)[QOR_FIELD_java_lang_StringBuffer_value] = raw(value);
        QORslotSetInt(&slots(b)[QOR_FIELD_java_lang_StringBuffer_count], (int32_t)text.size());
        QORslotSetInt(&slots(b)[QOR_FIELD_java_lang_StringBuffer_shared], 1);
        return b;
    }
    std::u16string bufferText(jobject b) {
        QORWord* w = slots(b);
        // Reads the array from the buffer each time, so the text is right even after an append has
        // replaced the array.
        QORArrayObject* v = (QORArrayObject*)w[QOR_FIELD_java_lang_StringBuffer_value];
        return std::u16string((const char16_t*)QORarrayElements(v), (size_t)QORslotGetInt(&w[QOR_FIELD_java_lang_StringBuffer_count]));
    }

    // ---- Calls ----

    // Calls a fast native GC-unsafe on the given slots (references as raw
    // words); returns its result code.
    int32_t callQNI(QORNativeQNIFunction fn, QORWord* args) {
        QORMethodBlock* mb = nullptr;
        // A fast native receives raw addresses in its slots and so must be entered GC-unsafe,
        // unlike the JNI natives, which take references.
        QORcsBecomeGCUnsafe(ee);
        int32_t r = fn(ee, args, &mb);
        QORcsBecomeGCSafe(ee);
        return r;
    }

    // ---- Exceptions ----

    // The simple name of the pending exception's thrower class ("" when
    // none), which is then cleared.
    std::string takePending() {
        if (!ee->exceptionPending)
            return "";
        // The pending object is reached through a raw address, so its class is read while
        // GC-unsafe.
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* o = QORexceptionPendingObject(ee);
        QORClassBlock* cb = o != nullptr ? QORobjectClass(o) : nullptr;
        QORcsBecomeGCSafe(ee);
        QORexceptionClear(ee);
        static const char* const names[] = {
#define NAT_EXC_NAME_(name, sym) #name,
            QOR_THROWER_LIST(NAT_EXC_NAME_)
#undef NAT_EXC_NAME_
        };
        // Tested before the class lookup, because this object is recognised by identity and has a
        // result name of its own.
        if (o == (QORObjectHeader*)QORglobals.outOfMemoryErrorCell->ref)
            return "OutOfMemoryError(preallocated)";
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++)
            if (cb == &exc[k].cb)
                return names[k];
        return "(other)";
    }

    bool cardDirty(const void* addr) {
        uint8_t* card = QORgcCardForAddress(addr);
        // An address without a card counts as clean instead of being read through a null pointer.
        return card != nullptr && *card == QOR_GC_CARD_DIRTY;
    }
};
