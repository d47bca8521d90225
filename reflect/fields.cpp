// fields.cpp: the natives of java.lang.reflect.Field (see reflect/reflect.h):
// get and set with objects (primitive values boxed in their wrappers), and
// the typed getters and setters built on two cores with Java widening. All
// are fast natives, GC-unsafe on the caller's argument slots: slot 0 the
// Field, slot 1 the object (ignored for a static field), slot 2 on the value.
#include "reflect/reflect.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "gc/heap.h"
#include "interpreter/qni.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/utils.h"

// The texts of one entry point (each native names itself in its messages).
struct Messages {
    // Thrown as a NullPointerException when slot 0, the Field itself, is null.
    const char* nullField;
    // Thrown as a NullPointerException when an instance field is accessed with a null object in
    // slot 1; a static field does not reach this text.
    const char* nullObject;
    // Thrown as an IllegalArgumentException when the object in slot 1 is not an instance of the
    // class that declares the field.
    const char* wrongType;
};

static const Messages getterMessages = {
    "java.lang.reflect.Field.getPrimitiveField(): null Field object",
    "java.lang.reflect.Field.getPrimitiveField(): null argument object for non-static field reference",
    "java.lang.reflect.Field.getPrimitiveField(): argument object is of the wrong type",
};
// The typed setters name themselves only for a null Field; their two object messages carry the
// wording of Field.set(), which is why setMessages can borrow them.
static const Messages setterMessages = {
    "java.lang.reflect.Field.setPrimitiveField(): null Field object",
    "java.lang.reflect.Field.set(): null argument object for non-static field reference",
    "java.lang.reflect.Field.set(): argument object is of the wrong type",
};
static const Messages getMessages = {
    "java.lang.reflect.Field.get(): null Field object",
    "java.lang.reflect.Field.get(): null argument object for non-static field reference",
    "java.lang.reflect.Field.get(): argument object is of the wrong type",
};
// Built from members of setterMessages, so that table has to stay defined above this one.
static const Messages setMessages = {
    "java.lang.reflect.Field.set(): null Field object",
    setterMessages.nullObject,
    setterMessages.wrongType,
};

// One text for both refusals of a narrowing store: the typed setters in setPrimitiveField and the
// boxed path in set.
static const char kWidenSet[] = "java.lang.reflect.Field.set():widening primitive value";

// An access resolved by the shared steps: the field, its storage and type.
struct Access {
    // Filled before the class initialiser may run and used afterwards by storageOf; it points at
    // the field block, not at the Field object, which may move.
    QORFieldBlock* field;
    QORClassBlock* type; // the class of the field's type
    // 1 or 0 from the field's access flags; it decides whether slot 1 is looked at and where the
    // storage lies.
    int isStatic;
};

// The storage of the field for the object in args[1] (re-read: the object
// may have moved while the class was initialised). GC-unsafe.
static QORWord* storageOf(const Access& a, QORWord* args) {
    // A static field lives in the statics array of its declaring class, where offset counts whole
    // QORWord slots. With offset 3 the result is the address of statics[3], whatever slot 1 holds.
    if (a.isStatic)
        return QORfieldGetClassBlock(a.field)->statics + a.field->offset;
    // The returned address points into a heap object, so it is good only until the object can next
    // move. Callers use it at once and do not keep it across a GC-safe stretch.
    return QORobjectFieldWord((QORObjectHeader*)args[1], a.field->offset);
}

// Steps N, I (when initialise), O and A, and F when checkFinal: 1 with the
// access filled, or 0 with the exception pending.
static int prepare(QORExecutionEnv* ee, QORWord* args, const Messages& m, int initialise, int checkFinal, Access* a) {
    // Comes before slot 0 is read, because a collection at the safe point may move objects; a
    // pointer taken earlier would be stale.
    QORcsSafePoint(ee);
    QORObjectHeader* fieldObject = (QORObjectHeader*)args[0];
    if (fieldObject == nullptr) {
        QORthrowNullPointerException(ee, "%s", m.nullField);
        return 0;
    }
    // The field block is what the rest of the access works on; a Field object that yields none is
    // reported as an IllegalArgumentException without a message.
    a->field = QORreflectGetFieldBlock(fieldObject);
    if (a->field == nullptr) {
        QORthrowIllegalArgumentException(ee, nullptr);
        return 0;
    }
    QORClassBlock* d = QORfieldGetClassBlock(a->field);
    a->isStatic = (a->field->accessFlags & QOR_FIELD_ACC_STATIC) != 0;
    // Three modes: 0 does not initialise the class here, 1 does so for static and instance fields,
    // and 2 only for a static field. With mode 2 and an instance field, isStatic is 0, so init is
    // 0 and the next step is skipped.
    int init = initialise == 2 ? a->isStatic : initialise;
    // The flag test spares an initialised class the call. Otherwise the call may run Java code,
    // and on failure it leaves its exception for the caller, so nothing more is thrown here.
    if (init && (*QORclassInitWordPtr(d) & QOR_INIT_INITIALIZED) == 0 && !QORreflectEnsureClassInitialized(ee, d))
        return 0;
    // Initialisation may have moved the Field object, so the pointer is fetched again from the
    // caller's slot.
    fieldObject = (QORObjectHeader*)args[0];
    // The class handed to the access check beside d: the declaring class itself for a static
    // field, the object's actual class for an instance field.
    QORClassBlock* r = d;
    if (!a->isStatic) {
        QORObjectHeader* obj = (QORObjectHeader*)args[1];
        if (obj == nullptr) {
            QORthrowNullPointerException(ee, "%s", m.nullObject);
            return 0;
        }
        r = QORobjectClass(obj);
        // Comparing the classes first settles the exact match cheaply; the instance test is needed
        // only when the object's class differs from the declaring one, as with a subclass.
        if (r != d && !QORobjectIsInstanceOf(ee, obj, d)) {
            QORthrowIllegalArgumentException(ee, "%s", m.wrongType);
            return 0;
        }
    }
    // Only the low byte of the slot counts as the boolean: 0x01 gives 1, while 0x100 gives 0.
    int override = (QORobjectIntField(fieldObject, QOR_FIELD_java_lang_reflect_AccessibleObject_override) & 0xFF) != 0;
    unsigned access = a->field->accessFlags;
    int publicPair = (d->accessFlags & QOR_CLASS_ACC_PUBLIC) != 0 && (access & QOR_FIELD_VIS_MASK) == 1;
    // The access check is skipped when the override flag is set or when both class and field pass
    // the public test; otherwise a refusal ends the call with the exception the check raised.
    if (!override && !publicPair && !QORreflectCheckAccess(ee, d, access, r, 1, nullptr))
        return 0;
    // Placed after the access check and independent of override, so a final field is refused to
    // the setters even when the flag is set. The getters pass checkFinal as 0.
    if (checkFinal && (access & QOR_FIELD_ACC_FINAL) != 0) {
        QORthrowIllegalAccessException(ee, "field is final");
        return 0;
    }
    fieldObject = (QORObjectHeader*)args[0];
    QORObjectHeader* typeObject = (QORObjectHeader*)QORobjectRefField(fieldObject, QOR_FIELD_java_lang_reflect_Field_type);
    // A missing type object and a type object without a class block both end as null and share the
    // InternalError below, so callers can rely on a.type being set after a result of 1.
    a->type = typeObject != nullptr ? QORgcUnsafeClassBlockOfJClass(ee, typeObject) : nullptr;
    if (a->type == nullptr) {
        QORthrowInternalError(ee, "reflection: Field object without a type");
        return 0;
    }
    return 1;
}

// A range test, which holds only while BOOLEAN and LONG remain the lowest and highest of the
// primitive type codes.
static bool isPrimitiveCode(uint32_t t) { return t >= QOR_BASIC_BOOLEAN && t <= QOR_BASIC_LONG; }
// True for the types that take two slots; it drives the result code of the getters and the locking
// in writeValue.
static bool isWide(uint32_t t) { return t == QOR_BASIC_LONG || t == QOR_BASIC_DOUBLE; }

// The value of a primitive field in the unwrapped form (extended as its type
// requires; float and double as their bits). Volatile wide values are read
// under the 64-bit microlock. GC-unsafe.
static int64_t readValue(const Access& a, const QORWord* s, uint32_t t) {
    // The casts cut the slot to the type's width and then extend it by the type's sign rule. A
    // slot of 0xFF reads as 255 for boolean but as -1 for byte; 0xFFFF reads as 65535 for char but
    // as -1 for short.
    switch (t) {
    case QOR_BASIC_BOOLEAN:
        return (uint8_t)*s;
    case QOR_BASIC_BYTE:
        return (int8_t)(uint8_t)*s;
    case QOR_BASIC_CHAR:
        return (uint16_t)*s;
    case QOR_BASIC_SHORT:
        return (int16_t)(uint16_t)*s;
    case QOR_BASIC_INT:
        return QORslotGetInt(s);
    case QOR_BASIC_FLOAT:
        // The bits are zero-extended, not converted: -1.0f, whose bits are 0xBF800000, comes back
        // as the positive number 0xBF800000.
        return (int64_t)(uint32_t)*s;
    // Long and double land here. Their value spans two slots, so without the lock a reader could
    // combine one half of an old volatile value with the other half of a new one.
    default: {
        bool vol = (a.field->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
        if (vol)
            QORmicrolockAcquire(&QORglobals.volatile64Microlock);
        int64_t v = QORslotGetLong(s);
        if (vol)
            QORmicrolockRelease(&QORglobals.volatile64Microlock);
        return v;
    }
    }
}

// Stores a value of type t into one slot (whole word, extended) or two.
static void writeSlots(QORWord* s, uint32_t t, int64_t v) {
    // Narrow values are extended to fill the slot, so that code reading the whole word sees a
    // proper int. A v of 0x1FF stored as byte becomes -1, and a v of -1 stored as char becomes
    // 65535.
    switch (t) {
    case QOR_BASIC_BOOLEAN:
        QORslotSetInt(s, (int32_t)(uint8_t)v);
        break;
    case QOR_BASIC_BYTE:
        QORslotSetInt(s, (int32_t)(int8_t)v);
        break;
    case QOR_BASIC_CHAR:
        QORslotSetInt(s, (int32_t)(uint16_t)v);
        break;
    case QOR_BASIC_SHORT:
        QORslotSetInt(s, (int32_t)(int16_t)v);
        break;
    case QOR_BASIC_LONG:
    case QOR_BASIC_DOUBLE:
        QORslotSetLong(s, v);
        break;
    // Int and float: the low 32 bits go in unchanged, which keeps the bit pattern of a float.
    default:
        QORslotSetInt(s, (int32_t)(uint32_t)v);
        break;
    }
}

static void writeValue(const Access& a, QORWord* s, uint32_t t, int64_t v) {
    // Only volatile long and double need the lock; the other types are stored with one slot write.
    // It is the same microlock readValue takes, and that pairing is what keeps both halves
    // together.
    bool vol = isWide(t) && (a.field->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
    if (vol)
        QORmicrolockAcquire(&QORglobals.volatile64Microlock);
    writeSlots(s, t, v);
    if (vol)
        QORmicrolockRelease(&QORglobals.volatile64Microlock);
}

// ---- Cores ---------------------------------------------------------------------------------

extern "C" int32_t QNIjava_lang_reflect_Field_getPrimitiveField(QORExecutionEnv* ee, QORWord* args,
                                                               QORMethodBlock** mv, uint32_t wanted) {
    (void)mv;
    // Checks come first, then the value is read in the field's own type t, widened to wanted and
    // written over the argument slots as the result.
    Access a;
    if (!prepare(ee, args, getterMessages, 1, 0, &a))
        return QOR_QNI_EXCEPTION;
    // A reference field cannot be fetched through a typed getter; only get handles those.
    if (!QORclassIsPrimitive(a.type)) {
        QORthrowIllegalArgumentException(
            ee, "java.lang.reflect.Field.getPrimitiveField(): attempt to get object field as primitive");
        return QOR_QNI_EXCEPTION;
    }
    // For a primitive class methodTableCount holds the basic type code rather than a number of
    // methods, so it may be read this way only after the test above.
    uint32_t t = a.type->methodTableCount;
    if (!isPrimitiveCode(t)) {
        QORthrowInternalError(ee, "java.lang.reflect.Field.getPrimitiveField(): getting Java value. A "
                                  "non-primitive class showed up as primitive.");
        return QOR_QNI_EXCEPTION;
    }
    // The direction is from the field's type to the wanted one: getLong on an int field passes,
    // getInt on a long field is refused.
    if (!QORreflectCanWiden(t, wanted)) {
        QORthrowIllegalArgumentException(ee, "java.lang.reflect.Field.getPrimitiveField(): widening primitive value");
        return QOR_QNI_EXCEPTION;
    }
    // For a byte field whose slot holds 0xFF, getInt reads -1, widens it to the int -1 and stores
    // that.
    int64_t v = QORreflectWiden(readValue(a, storageOf(a, args), t), t, wanted);
    // The result overwrites slot 0, and slot 1 too when it is wide. The object in slot 1 must
    // therefore have been used already, as the line above does.
    writeSlots(args, wanted, v);
    return isWide(wanted) ? QOR_QNI_TWO_WORDS : QOR_QNI_ONE_WORD;
}

extern "C" int32_t QNIjava_lang_reflect_Field_setPrimitiveField(QORExecutionEnv* ee, QORWord* args,
                                                               QORMethodBlock** mv, uint32_t given) {
    (void)mv;
    Access a;
    // Mode 2 initialises the declaring class only when the field is static, and the last flag
    // turns on the refusal of final fields.
    if (!prepare(ee, args, setterMessages, 2, 1, &a))
        return QOR_QNI_EXCEPTION;
    if (!QORclassIsPrimitive(a.type)) {
        QORthrowIllegalArgumentException(
            ee, "java.lang.reflect.Field.setPrimitiveField(): attempt to set object field as primitive");
        return QOR_QNI_EXCEPTION;
    }
    uint32_t t = a.type->methodTableCount;
    // The value as the unwrapped form of its type.
    int64_t v;
    // The argument comes from the caller's slots, not from the field. Wide values are read here
    // directly, because readValue would take the microlock whenever the target field is volatile,
    // which frame slots do not need.
    switch (given) {
    case QOR_BASIC_LONG:
    case QOR_BASIC_DOUBLE:
        // A long or double fills slots 2 and 3.
        v = QORslotGetLong(&args[2]);
        break;
    case QOR_BASIC_FLOAT:
        v = (int64_t)(uint32_t)args[2];
        break;
    default:
        // Cuts the slot to the given type: setByte with 0x180 in the slot yields 0x80, that is
        // -128.
        v = readValue(a, &args[2], given);
        break;
    }
    // The typed natives pass only real primitive codes, so equality also proves t valid; the code
    // checks are needed only when the types differ.
    if (given != t) {
        if (!isPrimitiveCode(given) || !isPrimitiveCode(t)) {
            QORthrowInternalError(ee, "illegal primitive type");
            return QOR_QNI_EXCEPTION;
        }
        // Here the direction is from the given type to the field's: setInt on a long field passes,
        // setLong on an int field is refused.
        if (!QORreflectCanWiden(given, t)) {
            QORthrowIllegalArgumentException(ee, "%s", kWidenSet);
            return QOR_QNI_EXCEPTION;
        }
        // Converts between unwrapped forms. The int 5 given to a float field becomes 0x40A00000,
        // the bits of 5.0f.
        v = QORreflectWiden(v, given, t);
    }
    // The address is computed last, right before the store, so no step that could move the object
    // comes between.
    writeValue(a, storageOf(a, args), t, v);
    return QOR_QNI_VOID;
}

// ---- get and set ------------------------------------------------------------------------------

extern "C" int32_t QNIjava_lang_reflect_Field_get(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    (void)mv;
    Access a;
    if (!prepare(ee, args, getMessages, 1, 0, &a))
        return QOR_QNI_EXCEPTION;
    // Valid only while this thread stays GC-unsafe; both uses below happen before the switch to
    // GC-safe.
    QORWord* s = storageOf(a, args);
    if (!QORclassIsPrimitive(a.type)) {
        // A reference is returned as it stands, with no boxing, and a null field simply gives
        // null.
        args[0] = *s;
        return QOR_QNI_ONE_WORD;
    }
    uint32_t t = a.type->methodTableCount;
    if (!isPrimitiveCode(t)) {
        QORthrowInternalError(ee, "java.lang.reflect.Field.get(): getting Java value. A non-primitive class showed up "
                                  "as primitive.");
        return QOR_QNI_EXCEPTION;
    }
    // Copied out first, since the object that holds s may move once the thread is GC-safe.
    int64_t v = readValue(a, s, t);
    // args[0] is a slot of the caller's frame, so the collector sees the box.
    QORcsBecomeGCSafe(ee);
    int ok = QORwrapJavaValue(ee, v, t, (QORObjectCell*)&args[0]);
    QORcsBecomeGCUnsafe(ee);
    // The thread is GC-unsafe again by now. An exception raised during boxing is kept; only a
    // failure without one is reported as lack of memory.
    if (!ok) {
        if (!QORexceptionIsPending(ee))
            QORthrowOutOfMemoryError(ee, "allocating Java wrapper object");
        return QOR_QNI_EXCEPTION;
    }
    return QOR_QNI_ONE_WORD;
}

extern "C" int32_t QNIjava_lang_reflect_Field_set(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    (void)mv;
    Access a;
    if (!prepare(ee, args, setMessages, 0, 1, &a))
        return QOR_QNI_EXCEPTION;
    // Read after prepare, not before, because the object in slot 2 may have moved at the safe
    // point.
    QORObjectHeader* value = (QORObjectHeader*)args[2];
    if (!QORclassIsPrimitive(a.type)) {
        if (!QORobjectIsInstanceOf(ee, value, a.type)) {
            QORthrowIllegalArgumentException(ee, "java.lang.reflect.Field.set(): argument object is of wrong type");
            return QOR_QNI_EXCEPTION;
        }
        QORWord* s = storageOf(a, args);
        *s = (QORWord)value;
        // The barrier tells the collector about a reference stored into a heap object; a static
        // slot belongs to the class's statics array and gets none. It follows the store, since it
        // is given only the slot's address.
        if (!a.isStatic)
            QORgcWriteBarrier(s);
        return QOR_QNI_VOID;
    }
    // A primitive field needs a wrapper to take its value from, so null is an illegal argument
    // here, not a null pointer error.
    if (value == nullptr) {
        QORthrowIllegalArgumentException(ee, "java.lang.reflect.Field.set(): null argument object for primitive field");
        return QOR_QNI_EXCEPTION;
    }
    int64_t v;
    uint32_t from;
    // Yields the plain value and, in from, the primitive type the wrapper stands for. An exception
    // already raised by the unwrap is kept.
    if (!QORgcUnsafeUnwrapJavaValue(ee, value, &v, &from, nullptr)) {
        if (!QORexceptionIsPending(ee))
            QORthrowIllegalArgumentException(ee, "unwrapping Java value");
        return QOR_QNI_EXCEPTION;
    }
    uint32_t t = a.type->methodTableCount;
    if (!isPrimitiveCode(t)) {
        QORthrowInternalError(ee, "illegal primitive type");
        return QOR_QNI_EXCEPTION;
    }
    // The boxed value widens as in the typed setters: an Integer fits a long field, a Long does
    // not fit an int field.
    if (!QORreflectCanWiden(from, t)) {
        QORthrowIllegalArgumentException(ee, "%s", kWidenSet);
        return QOR_QNI_EXCEPTION;
    }
    writeValue(a, storageOf(a, args), t, QORreflectWiden(v, from, t));
    return QOR_QNI_VOID;
}

// ---- The typed natives ----------------------------------------------------------------------------
// Written out one by one: the image builder finds natives by their names.

extern "C" int32_t QNIjava_lang_reflect_Field_getBoolean(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    // Each typed getter only adds its type code; boolean widens to no other Java type, so this one
    // serves boolean fields alone.
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_BOOLEAN);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getChar(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_CHAR);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getFloat(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_FLOAT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getDouble(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_DOUBLE);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getByte(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_BYTE);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getShort(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_SHORT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getInt(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    // A char field holding 0xFFFF comes back as 65535 here, because readValue zero-extends it
    // before the widening.
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_INT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_getLong(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_getPrimitiveField(ee, args, mv, QOR_BASIC_LONG);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setBoolean(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    // The value waits in slot 2 and is read by setPrimitiveField according to the code passed.
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_BOOLEAN);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setChar(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_CHAR);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setFloat(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_FLOAT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setDouble(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_DOUBLE);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setByte(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_BYTE);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setShort(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_SHORT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setInt(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_INT);
}
extern "C" int32_t QNIjava_lang_reflect_Field_setLong(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv) {
    // Takes its value from two slots; by Java's widening rules it can also store into float and
    // double fields.
    return QNIjava_lang_reflect_Field_setPrimitiveField(ee, args, mv, QOR_BASIC_LONG);
}
