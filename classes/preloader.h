// preloader.h: prefix QORpreloader. The VM's side of the built-in class
// image: the symbols the generated image sources define, the preloader that
// builds the image's writable parts once at start-up (Class and String
// instances, method blocks, the type-id tables' writable words, statics),
// and the lookup of preloaded classes by class type id.
//
// The image itself is produced at build time by tools/ (qorimage) as C++
// sources over the records of classes/classblock.h, runtime/typeid.h and
// runtime/object.h; every pointer in it is a symbolic address.
#pragma once

#include "classes/classblock.h"
#include "runtime/base.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include "jni.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

// One row of the copy-or-clear list: copy byteCount bytes from source to
// destination, or clear them when source is null; a null destination ends
// the list.
struct QORPreloaderInitRow {
    const void* source;
    void* destination;
    QORWord byteCount;
};

// ---- Constants ----------------------------------------------------------------

// The two slots of a long or double constant in the image (pool entries and
// statics): on ARM the low word then the high word; on the 64-bit host the
// whole value in the first slot and zero in the second.
#if QOR_TARGET_ARM
#define QOR_IMG_LONG_FIRST(v) ((QORWord)(uint32_t)(v))
#define QOR_IMG_LONG_SECOND(v) ((QORWord)(uint32_t)((uint64_t)(v) >> 32))
#else
#define QOR_IMG_LONG_FIRST(v) ((QORWord)(v))
#define QOR_IMG_LONG_SECOND(v) ((QORWord)0)
#endif

// ---- Image symbols (defined by the generated sources) ----------------------------

extern QORClassBlock* const QOR_ROMClassblocks[];
extern const uint32_t QOR_nROMClasses;
extern const uint32_t QOR_firstROMNonPrimitiveClass;
extern const uint32_t QOR_firstROMSingleDimensionArrayClass;
extern const uint32_t QOR_lastROMSingleDimensionArrayClass;
extern QORClassBlock* const QORterseTypeClassblocks[11];
extern QORClassBlock* const QORbasicTypeArrayClassblocks[18];
extern const QORPreloaderInitRow QOR_preloaderInitMap[];
extern const QORWord* const QOR_preloaderInitMapForMbs[];
extern const uint16_t QOR_ROMStringsMaster[][2];
extern const uint32_t QOR_nROMStringsCompressedEntries;
extern QORArrayObject* const QOR_ROMStringsMasterDataPtr;
extern QORWord* const QOR_ROMStrings;        // the String objects, back to back
extern const uint32_t QOR_nROMStrings;
extern const uint16_t QOR_ROMStringFieldSlots[3]; // slots of String's value, offset, count
extern QORWord* const QOR_staticData;
extern const char* const QORROMClassLoaderNames;
extern QORWord* const QORROMClassLoaderRefs;
extern const QORTypeIDBuiltin QOR_typeidBuiltin;
extern const QORArgsInvokerAccess argsInvokerAccess[];  // rows of the compressed records
extern const uint32_t QOR_nArgsInvokerAccess;
extern const uint32_t QOR_nativesDeclared;   // natives of the image
extern const uint32_t QOR_nativesBound;      // ... that have a C++ function

// The built-in intern segment: slotCount slots holding ROM String addresses,
// state 254 for used and 255 for empty slots (runtime/intern.cpp links it).
extern QORWord* const QOR_internSlots;
extern const uint8_t* const QOR_internStates;
extern const uint32_t QOR_internSlotCount;

// The character property tables of java.lang.CharacterData (X, Y, A,
// charMap) and CharacterDataLatin1 (A), as image arrays, for the setArrays
// natives. Present in every image built with the character data.
extern QORArrayObject* const QOR_ROMCharacterDataX;
extern QORArrayObject* const QOR_ROMCharacterDataY;
extern QORArrayObject* const QOR_ROMCharacterDataA;
extern QORArrayObject* const QOR_ROMCharacterDataCharMap;
extern QORArrayObject* const QOR_ROMCharacterDataLatin1A;

// Class blocks the VM names directly.
extern const QORClassBlock java_lang_Class_Classblock;
extern const QORClassBlock java_lang_Object_Classblock;
extern const QORClassBlock java_lang_String_Classblock;

// The image is a separate library that only the VM's executables link: every
// reference to it is weak, so that executables without an image (unit tests of
// single modules) still link, and QORpreloaderImagePresent tells VM creation
// that there is nothing to load.
#pragma weak QOR_ROMClassblocks
#pragma weak QOR_nROMClasses
#pragma weak QOR_firstROMNonPrimitiveClass
#pragma weak QOR_firstROMSingleDimensionArrayClass
#pragma weak QOR_lastROMSingleDimensionArrayClass
#pragma weak QORterseTypeClassblocks
#pragma weak QOR_preloaderInitMap
#pragma weak QOR_preloaderInitMapForMbs
#pragma weak QOR_ROMStringsMaster
#pragma weak QOR_nROMStringsCompressedEntries
#pragma weak QOR_ROMStringsMasterDataPtr
#pragma weak QOR_ROMStrings
#pragma weak QOR_nROMStrings
#pragma weak QOR_ROMStringFieldSlots
#pragma weak QORROMClassLoaderNames
#pragma weak QORROMClassLoaderRefs
#pragma weak QOR_typeidBuiltin
#pragma weak argsInvokerAccess
#pragma weak QOR_internSlots
#pragma weak QOR_internStates
#pragma weak QOR_internSlotCount
#pragma weak java_lang_Class_Classblock
#pragma weak java_lang_String_Classblock
#pragma weak QORbasicTypeArrayClassblocks
#pragma weak java_lang_Object_Classblock
#pragma weak QOR_nativesDeclared
#pragma weak QOR_nativesBound
#pragma weak QOR_ROMCharacterDataX
#pragma weak QOR_ROMCharacterDataY
#pragma weak QOR_ROMCharacterDataA
#pragma weak QOR_ROMCharacterDataCharMap
#pragma weak QOR_ROMCharacterDataLatin1A
#pragma weak QOR_staticData
#pragma weak QOR_nArgsInvokerAccess

// ---- Functions ------------------------------------------------------------------

// Whether a built-in class image is linked into this executable (the image
// is a separate library; without it the lookups find nothing and VM
// creation must stop).
int QORpreloaderImagePresent(void);

// Builds the writable parts of the image: the copy list, the Class objects,
// the String objects and the method blocks, then installs the type-id
// tables. Called once by QORinitVMGlobalState, first thing after the random
// seed is set; draws two numbers from QORrandomNext. Cannot fail when an
// image is linked (callers check QORpreloaderImagePresent first); without
// one it stops the process with a panic.
void QORpreloaderInit(void);

// QORpreloaderInit with the two random numbers given (tests).
void QORpreloaderInitSeeded(uint32_t classSeed, uint32_t stringSeed);

// Step 1 of the preloader: copies or clears each row of rows until a row
// with a null destination.
void QORpreloaderRunCopyList(const QORPreloaderInitRow* rows);

// The 32-bit values whose low 30 bits become the hashes of the Class object
// of ROM class index (r XOR (e rotated right by index mod 32), e mixing the
// two addresses) and of an image String (r2 XOR (m rotated left by 2 * row),
// m mixing its address and its class word shifted by endOffset mod 32, where
// endOffset is the offset just past the string in the shared array).
uint32_t QORpreloaderClassSyncHash(uint32_t r, const QORClassBlock* cb, const void* classObject, uint32_t index);
uint32_t QORpreloaderStringSyncHash(uint32_t r2, const void* string, QORWord classWord, uint32_t row,
                                    uint32_t endOffset);

// The preloaded class of a class type id (terse codes 2..10 give the
// primitive classes), or null; loaderCell must match the class's loader
// (null: the boot loader). Any thread, no lock.
QORClassBlock* QORpreloaderLookupClass(QORExecutionEnv* ee, uint32_t classTypeID, QORObjectCell* loaderCell);

// The primitive class of an id 11..19, else null.
QORClassBlock* QORpreloaderGetPrimitiveClass(uint32_t classTypeID);

// Sets invokeCost of every preloaded method block to the -Xjit option
// "icost" held in the global state. The last step of QORinitVMGlobalState.
void QORpreloaderResetInvokeCosts(void);

// Calls callback(ee, class block, data) for every preloaded class in table
// order.
void QORpreloaderIterateClasses(QORExecutionEnv* ee, void (*callback)(QORExecutionEnv*, QORClassBlock*, void*),
                                void* data);

// Runs jsr disambiguation for the preloaded Java methods that contain jsr.
// Returns 1, or 0 after printing why a method could not be handled.
[[nodiscard]] int QORpreloaderDisambiguateStackmaps(QORExecutionEnv* ee);

// Teardown: the image's writable parts are never freed; nothing of the
// preloaded methods is allocated at run time in this build.
void QORpreloaderDestroy(void);

// Back ends of ost.misc.QOR$Preloader.
const char* QORpreloaderGetClassLoaderNames(void);
void QORpreloaderRegisterClassLoader(void* unused, int32_t index, QORObjectCell* loaderRef);

// The image's debug self-check: every class found by its id and by its name,
// every member name and signature by its id, every String by the intern
// probe, every Class sync word unlocked with a hash. Prints each failure on
// the console and returns how many there were. Call after QORpreloaderInit.
[[nodiscard]] int QORpreloaderSelfCheck(QORExecutionEnv* ee);

// Raises UnsatisfiedLinkError naming the method, for a native of the image
// that has no C++ function (the generated functions call it).
void QORpreloaderUnsatisfiedLink(JNIEnv* env, const char* method);
