// imagesyms.h: prefix QOR_ROM / QORimage. Every symbol of the built-in class
// image that VM code names, declared once. The generated image sources define
// them (their image.h includes this header, so types cannot drift).
//
// The image is a separate library that only the VM's executables link. Every
// declaration here is weak, so executables without an image (unit tests of
// single modules) still link: an absent array or record has address null,
// and QORpreloaderImagePresent tells VM creation that there is nothing to
// load. Code reading a symbol tests its address first where an image may be
// missing.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#define QOR_IMAGE_WEAK __attribute__((weak))

// ---- Records ------------------------------------------------------------------

// One row of the copy-or-clear list: copy byteCount bytes from source to
// destination, or clear them when source is null; a null destination ends
// the list.
struct QORPreloaderInitRow {
    const void* source;
    void* destination;
    QORWord byteCount;
};

// ---- Tables of the preloader ------------------------------------------------------

extern QORClassBlock* const QOR_ROMClassblocks[] QOR_IMAGE_WEAK;
extern const uint32_t QOR_nROMClasses QOR_IMAGE_WEAK;
extern const uint32_t QOR_firstROMNonPrimitiveClass QOR_IMAGE_WEAK;
extern const uint32_t QOR_firstROMSingleDimensionArrayClass QOR_IMAGE_WEAK;
extern const uint32_t QOR_lastROMSingleDimensionArrayClass QOR_IMAGE_WEAK;
extern QORClassBlock* const QORterseTypeClassblocks[11] QOR_IMAGE_WEAK;
// The one-dimensional array class of each basic type (null where none).
extern QORClassBlock* const QORbasicTypeArrayClassblocks[QOR_BASIC_TYPE_COUNT] QOR_IMAGE_WEAK;
extern const QORPreloaderInitRow QOR_preloaderInitMap[] QOR_IMAGE_WEAK;
extern const QORWord* const QOR_preloaderInitMapForMbs[] QOR_IMAGE_WEAK;
extern const uint16_t QOR_ROMStringsMaster[][2] QOR_IMAGE_WEAK;
extern const uint32_t QOR_nROMStringsCompressedEntries QOR_IMAGE_WEAK;
extern QORArrayObject* const QOR_ROMStringsMasterDataPtr QOR_IMAGE_WEAK;
extern QORWord* const QOR_ROMStrings QOR_IMAGE_WEAK;  // the String objects, back to back
extern const uint32_t QOR_nROMStrings QOR_IMAGE_WEAK;
extern const uint16_t QOR_ROMStringFieldSlots[3] QOR_IMAGE_WEAK;  // slots of String's value, offset, count
// Statics of the image's classes: the count n, slots 1..n follow.
extern QORWord* const QOR_staticData QOR_IMAGE_WEAK;
extern const char* const QORROMClassLoaderNames QOR_IMAGE_WEAK;
extern QORWord* const QORROMClassLoaderRefs QOR_IMAGE_WEAK;
extern const QORTypeIDBuiltin QOR_typeidBuiltin QOR_IMAGE_WEAK;
extern const QORArgsInvokerAccess argsInvokerAccess[] QOR_IMAGE_WEAK;  // rows of the compressed records
extern const uint32_t QOR_nArgsInvokerAccess QOR_IMAGE_WEAK;
extern const uint32_t QOR_nativesDeclared QOR_IMAGE_WEAK;  // natives of the image
extern const uint32_t QOR_nativesBound QOR_IMAGE_WEAK;     // ... that have a C++ function

// The built-in intern segment: slotCount slots holding ROM String addresses,
// state 254 for used and 255 for empty slots (runtime/intern.cpp links it).
extern QORWord* const QOR_internSlots QOR_IMAGE_WEAK;
extern const uint8_t* const QOR_internStates QOR_IMAGE_WEAK;
extern const uint32_t QOR_internSlotCount QOR_IMAGE_WEAK;

// The character property tables of java.lang.CharacterData (X, Y, A,
// charMap) and CharacterDataLatin1 (A), as image arrays, for the setArrays
// natives. Present in every image built with the character data.
extern QORArrayObject* const QOR_ROMCharacterDataX QOR_IMAGE_WEAK;
extern QORArrayObject* const QOR_ROMCharacterDataY QOR_IMAGE_WEAK;
extern QORArrayObject* const QOR_ROMCharacterDataA QOR_IMAGE_WEAK;
extern QORArrayObject* const QOR_ROMCharacterDataCharMap QOR_IMAGE_WEAK;
extern QORArrayObject* const QOR_ROMCharacterDataLatin1A QOR_IMAGE_WEAK;

// ---- Class blocks the VM names directly ------------------------------------------

// The library classes whose class blocks VM code takes the address of, as
// <package>_<class> (inner classes with '_' for '$').
#define QOR_IMAGE_CLASS_LIST(X)                                                            \
    X(java_lang_Object)                                                                    \
    X(java_lang_Class)                                                                     \
    X(java_lang_String)                                                                    \
    X(java_lang_Cloneable)                                                                 \
    X(java_io_Serializable)                                                                \
    X(java_lang_Throwable)                                                                 \
    X(java_lang_ClassLoader)                                                               \
    X(java_lang_StackTraceElement)                                                         \
    X(java_lang_Boolean)                                                                   \
    X(java_lang_Character)                                                                 \
    X(java_lang_Float)                                                                     \
    X(java_lang_Double)                                                                    \
    X(java_lang_Byte)                                                                      \
    X(java_lang_Short)                                                                     \
    X(java_lang_Integer)                                                                   \
    X(java_lang_Long)                                                                      \
    X(java_lang_ref_SoftReference)                                                         \
    X(java_lang_ref_WeakReference)                                                         \
    X(java_lang_ref_FinalReference)                                                        \
    X(java_lang_ref_PhantomReference)                                                      \
    X(java_lang_reflect_Method)                                                            \
    X(java_lang_reflect_Constructor)                                                       \
    X(java_lang_reflect_Field)                                                             \
    X(java_lang_reflect_Method_ArgumentException)                                          \
    X(java_lang_reflect_Method_AccessException)                                            \
    X(java_lang_reflect_Constructor_ArgumentException)                                     \
    X(java_lang_reflect_Constructor_AccessException)                                       \
    X(java_security_AccessController)

#define QOR_IMAGE_CLASS_DECL_(name) extern const QORClassBlock name##_Classblock QOR_IMAGE_WEAK;
QOR_IMAGE_CLASS_LIST(QOR_IMAGE_CLASS_DECL_)
#undef QOR_IMAGE_CLASS_DECL_

// The exception classes the VM throws by name (runtime/exceptions.h).
#define QOR_IMAGE_EXCEPTION_DECL_(name, sym) extern const QORClassBlock sym##_Classblock QOR_IMAGE_WEAK;
QOR_THROWER_LIST(QOR_IMAGE_EXCEPTION_DECL_)
#undef QOR_IMAGE_EXCEPTION_DECL_

// ---- Presence ----------------------------------------------------------------------

// Whether a built-in class image is linked (its class list exists). Stand-ins
// of single symbols (tests' image stubs) do not make an image.
static inline int QORimagePresent(void) { return &QOR_nROMClasses != nullptr && &QOR_ROMClassblocks != nullptr; }
