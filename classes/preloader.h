// preloader.h: prefix QORpreloader. The VM's side of the built-in class
// image (its symbols are declared in runtime/imagesyms.h): the preloader that
// builds the image's writable parts once at start-up (Class and String
// instances, method blocks, the type-id tables' writable words, statics),
// and the lookup of preloaded classes by class type id.
//
// The image itself is produced at build time by tools/ (qorimage) as C++
// sources over the records of runtime/classblock.h, runtime/typeid.h and
// runtime/object.h; every pointer in it is a symbolic address.
#pragma once

#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "base/base.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include "include/jni.h"

struct QORExecutionEnv;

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

// Sets invokeCost of every preloaded method block to the compile threshold,
// the -Xjit option "climit" held in the global state ("icost" is the charge
// per call, not the start value). The last step of QORinitVMGlobalState.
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
