// reflect.h: prefix QORreflect (and the exact native names the class library
// binds). Reflection: the java.lang.reflect Method, Constructor and Field
// objects the VM fills from method and field blocks, the way back from those
// objects to their blocks, the reflective access check and argument
// conversion (objects.cpp); reflective invocation, the fast natives behind
// Method.invoke and Constructor.newInstance (invoke.cpp); the fast natives of
// Field (fields.cpp); and the member lookups behind the reflection natives of
// java.lang.Class (lookup.cpp). This layer lies below JNI: it holds objects
// in the core's cells (local roots and caller-owned cells) and reaches JNI
// only through the thread's function table; JNI's reflection functions and
// the JNI natives of Class and Array (native/) sit on top of it.
//
// The slot field of a reflection object names its block: on ARM the block's
// address, on the 64-bit host an index into a VM table of blocks, checked
// against the table's size and the block's kind on every use. Result cells
// are GC-visible cells owned by the caller; they hold null after a failure,
// with exactly one exception pending.
#pragma once

#include "base/base.h"
#include "runtime/javafields.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORFieldBlock;
struct QORObjectHeader;
struct QORObjectCell;
struct QORFrame;
struct QORSigIterator;

// ---- Constants ----------------------------------------------------------------------

// The search kinds of the Class member lookups.
enum : int32_t {
    QOR_REFLECT_PUBLIC = 0,
    QOR_REFLECT_DECLARED = 1,
};

// Blocks the host's slot table can name (ARM stores addresses instead).
enum : uint32_t { QOR_REFLECT_SLOT_TABLE_SIZE = 1u << 16 };

// ---- Slots (objects.cpp) ---------------------------------------------------------------

// The slot value naming a method block (isField 0) or field block: its
// address on ARM; on the host its index in the slot table, entered when new.
// 0 when the table is full (OutOfMemoryError pending). Any GC state.
[[nodiscard]] int32_t QORreflectSlotOfBlock(QORExecutionEnv* ee, const void* block, int isField);
// The block a slot value names, or NULL when it names none of that kind
// (host: outside the table or of the other kind). Raises nothing.
[[nodiscard]] void* QORreflectBlockOfSlot(int32_t slot, int isField);

// ---- Object creation (objects.cpp) ------------------------------------------------------

// A new Method / Constructor / Field object for the block in *cell, or null
// there with the exception pending (OutOfMemoryError, or the class-lookup or
// resolution error of a parameter, return, field or exception type). Called
// GC-safe; allocates, looks classes up and may resolve constant-pool entries.
void QORreflectNewJavaLangReflectMethod(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell);
void QORreflectNewJavaLangReflectConstructor(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell);
void QORreflectNewJavaLangReflectField(QORExecutionEnv* ee, QORFieldBlock* fb, QORObjectCell* cell);
// A Constructor for "<init>" and the class initialiser, else a Method.
void QORreflectNewMethodOrConstructor(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell);

// ---- Arrays (objects.cpp) ---------------------------------------------------------------

// A new one-dimensional array of elementClass (primitive or reference) of
// length elements in *cell; null with the exception pending (the array-class
// error, or OutOfMemoryError "reflection: allocating new array"). GC-safe.
void QORreflectNewArray(QORExecutionEnv* ee, QORClassBlock* elementClass, int32_t length, QORObjectCell* cell);
// The same with java.lang.Class as element class.
void QORreflectNewClassArray(QORExecutionEnv* ee, int32_t length, QORObjectCell* cell);
// Class[] of the parameter types the iterator walks (from its current
// position), looked up through declaringClass's loader without
// initialisation; null with the lookup error pending. GC-safe.
void QORreflectGetParameterTypes(QORExecutionEnv* ee, QORSigIterator* it, QORClassBlock* declaringClass,
                                 QORObjectCell* cell);
// Class[] of the method's declared exceptions (entries resolved on demand);
// null with the resolution error pending. GC-safe.
void QORreflectGetExceptionTypes(QORExecutionEnv* ee, QORClassBlock* declaringClass, QORMethodBlock* mb,
                                 QORObjectCell* cell);
// Class[] of the class's direct interfaces ({Cloneable, Serializable} for an
// array class). GC-safe.
void QORreflectGetInterfaces(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* cell);
// The number of parameters of the method type of a member id. Pure.
uint32_t QORreflectParameterCount(uint32_t memberID);

// ---- Back from objects to blocks (objects.cpp) -------------------------------------------

// The method block of a Method or Constructor object; anything else raises
// exceptionClass (IllegalArgumentException when NULL) without message and
// gives NULL; a null object gives NULL without exception. Caller GC-unsafe.
[[nodiscard]] QORMethodBlock* QORreflectGetMethodBlock(QORExecutionEnv* ee, QORObjectHeader* obj, QORClassBlock* exceptionClass);
// The same for the object in a cell, from a GC-safe caller.
QORMethodBlock* QORreflectMethodToMethodBlock(QORExecutionEnv* ee, QORObjectCell* cell,
                                             QORClassBlock* exceptionClass);
// The field block of a Field object, or NULL (no exception) for anything
// else. Caller GC-unsafe.
[[nodiscard]] QORFieldBlock* QORreflectGetFieldBlock(QORObjectHeader* field);
// The same for the object in a cell, from a GC-safe caller.
QORFieldBlock* QORreflectFieldToFieldBlock(QORExecutionEnv* ee, QORObjectCell* cell);

// ---- Checks and conversions (objects.cpp) -------------------------------------------------

// Java modifiers of a method (strictfp from its code record) and of a field.
int32_t QORreflectMethodModifiers(const QORMethodBlock* mb);
int32_t QORreflectFieldModifiers(const QORFieldBlock* fb);
// Whether the caller (the top non-artificial Java activation below the
// native; selector 0 passes one more) may use a member of memberClass with
// the access bits on an instance of targetClass: 1, or 0 with
// exceptionClass (IllegalAccessException when NULL) "%C" pending. GC-safe
// or GC-unsafe; returns in the same state.
[[nodiscard]] int QORreflectCheckAccess(QORExecutionEnv* ee, QORClassBlock* memberClass, unsigned access,
                          QORClassBlock* targetClass, int selector, QORClassBlock* exceptionClass);
// Initialises the class (GC-safe inside a JNI frame of its own, pushed and
// popped through the thread's JNI function table): 1, or 0 with the
// initialisation error pending. Called GC-unsafe, returns GC-unsafe.
[[nodiscard]] int QORreflectEnsureClassInitialized(QORExecutionEnv* ee, QORClassBlock* cb);
// Converts one reflective argument for a parameter of class paramClass and
// stores it at frame->topOfStack, advancing it by one or two words: 1, or 0
// with exceptionClass (or the standard class) pending. Caller GC-unsafe.
[[nodiscard]] int QORreflectConvertArgument(QORExecutionEnv* ee, QORFrame* frame, QORObjectHeader* arg, QORClassBlock* paramClass,
                              QORClassBlock* exceptionClass);
// The widening rule between basic type codes 4..11: 1 when a value of type
// from may be stored into a variable of type to. Pure.
int QORreflectCanWiden(uint32_t from, uint32_t to);
// Widens value (as QORgcUnsafeUnwrapJavaValue gives it) of type from to type
// to (CanWiden must hold) and gives the result in the same form. Pure.
int64_t QORreflectWiden(int64_t value, uint32_t from, uint32_t to);

// ---- Invocation (invoke.cpp) ---------------------------------------------------------------

// The method that a call of mb on a receiver of class receiverClass runs
// (interface, private and virtual dispatch), or NULL with
// Method$ArgumentException pending. Caller GC-unsafe.
[[nodiscard]] QORMethodBlock* QORreflectFindImplementation(QORExecutionEnv* ee, QORClassBlock* receiverClass, QORMethodBlock* mb);
// Method.invoke<X> and Constructor.invokeConstructor: push a transition frame
// for the method to run with the converted arguments and store it through
// methodVar (-1), or leave an exception pending and no frame (-4). GC-unsafe.
[[nodiscard]] int32_t QORreflectInvokeMethod(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QORreflectInvokeConstructor(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);

extern "C" {
int32_t QNIjava_lang_reflect_Method_invokeA(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeL(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeI(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeS(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeB(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeD(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeF(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeC(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeZ(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Method_invokeV(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_reflect_Constructor_invokeConstructor(QORExecutionEnv* ee, QORWord* args,
                                                           QORMethodBlock** methodVar);
// Static: the Class in slot 0 becomes a new, unconstructed instance (1), or
// -4 with IllegalAccessException, InstantiationException or OutOfMemoryError.
int32_t QNIjava_lang_reflect_Constructor_allocateUninitializedObject(QORExecutionEnv* ee, QORWord* args,
                                                                     QORMethodBlock** methodVar);
}

// ---- Field natives (fields.cpp) -----------------------------------------------------------------

// The fast natives of java.lang.reflect.Field: slot 0 the Field, slot 1 the
// object (ignored for a static field), from slot 2 the new value. Getters
// leave their result from slot 0 (1 or 2 words); setters give 0; failures -4
// with the exception pending and the field unchanged. GC-unsafe; the class
// of a static field (of any field for the getters) is initialised first.
extern "C" {
int32_t QNIjava_lang_reflect_Field_getPrimitiveField(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv,
                                                    uint32_t wanted);
int32_t QNIjava_lang_reflect_Field_setPrimitiveField(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv,
                                                    uint32_t given);
#define QOR_REFLECT_FIELD_NATIVE_DECL_(name) \
    int32_t QNIjava_lang_reflect_Field_##name(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** mv);
QOR_REFLECT_FIELD_NATIVE_DECL_(get)
QOR_REFLECT_FIELD_NATIVE_DECL_(set)
QOR_REFLECT_FIELD_NATIVE_DECL_(getBoolean)
QOR_REFLECT_FIELD_NATIVE_DECL_(getChar)
QOR_REFLECT_FIELD_NATIVE_DECL_(getFloat)
QOR_REFLECT_FIELD_NATIVE_DECL_(getDouble)
QOR_REFLECT_FIELD_NATIVE_DECL_(getByte)
QOR_REFLECT_FIELD_NATIVE_DECL_(getShort)
QOR_REFLECT_FIELD_NATIVE_DECL_(getInt)
QOR_REFLECT_FIELD_NATIVE_DECL_(getLong)
QOR_REFLECT_FIELD_NATIVE_DECL_(setBoolean)
QOR_REFLECT_FIELD_NATIVE_DECL_(setChar)
QOR_REFLECT_FIELD_NATIVE_DECL_(setFloat)
QOR_REFLECT_FIELD_NATIVE_DECL_(setDouble)
QOR_REFLECT_FIELD_NATIVE_DECL_(setByte)
QOR_REFLECT_FIELD_NATIVE_DECL_(setShort)
QOR_REFLECT_FIELD_NATIVE_DECL_(setInt)
QOR_REFLECT_FIELD_NATIVE_DECL_(setLong)
#undef QOR_REFLECT_FIELD_NATIVE_DECL_
}

// ---- Member lookup (lookup.cpp) ---------------------------------------------------------------

// The lookups behind the Class natives. Each takes which (PUBLIC or
// DECLARED), leaves its result in *cell or null there with the exception
// pending (NoSuchMethodException, NoSuchFieldException, a link or lookup
// error, OutOfMemoryError). Called GC-safe.
void QORreflectGetMethod(QORExecutionEnv* ee, QORClassBlock* cb, const char* name, QORObjectCell* paramTypes,
                         int32_t which, QORObjectCell* cell);
void QORreflectGetMethods(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell);
void QORreflectGetConstructor(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* paramTypes, int32_t which,
                              QORObjectCell* cell);
void QORreflectGetConstructors(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell);
void QORreflectGetField(QORExecutionEnv* ee, QORClassBlock* cb, const char* name, int32_t which,
                        QORObjectCell* cell);
void QORreflectGetFields(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell);
// 1 when the method's parameter classes are exactly the classes of the
// Class[] in paramTypes (same count assumed checked), else 0 (possibly with a
// lookup error pending). GC-safe.
[[nodiscard]] int QORreflectMatchParameterTypes(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* paramTypes);

// The class that declares cb as a member class (InnerClasses records of
// both must agree), or NULL: none, or with IncompatibleClassChangeError "%C
// and %C disagree on InnerClasses attribute" or a resolution error pending.
[[nodiscard]] QORClassBlock* QORreflectGetDeclaringClass(QORExecutionEnv* ee, QORClassBlock* cb);
// Class[] of cb's member classes in record order into *cell; null with the
// exception pending (as above, or OutOfMemoryError). GC-safe.
void QORreflectGetDeclaredClasses(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* cell);
