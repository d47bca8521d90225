// preloader.cpp: builds the image's writable parts and looks up preloaded
// classes.
#include "classes/preloader.h"

#include "runtime/compiler.h"
#include "runtime/globals.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>

// ---- Copy list and hash formulas ------------------------------------------------------

static inline uint32_t rotr32(uint32_t v, uint32_t n) {
    // Reduces n to 0..31; the zero case returns v unchanged because a shift by 32 - 0 would be
    // undefined for a 32-bit value.
    n &= 31;
    return n ? (v >> n) | (v << (32 - n)) : v;
}
static inline uint32_t rotl32(uint32_t v, uint32_t n) {
    n &= 31;
    return n ? (v << n) | (v >> (32 - n)) : v;
}

void QORpreloaderRunCopyList(const QORPreloaderInitRow* rows) {
    for (const QORPreloaderInitRow* row = rows; row->destination; row++) {
        if (row->source) memcpy(row->destination, row->source, row->byteCount);
        else memset(row->destination, 0, row->byteCount);
    }
}

// Address bits of the class block and the Class object are mixed and rotated by the class's
// position: index 33 rotates right by 1. XOR with r makes the result depend on the seed.
uint32_t QORpreloaderClassSyncHash(uint32_t r, const QORClassBlock* cb, const void* classObject, uint32_t index) {
    uint32_t e = (uint32_t)(((QORWord)cb >> 5) ^ ((QORWord)classObject >> 4));
    return r ^ rotr32(e, index % 32);
}

// The rotation follows the row and the class word's shift follows the end offset: row 3 rotates
// left by 6, and end offset 40 shifts by 8. Strings of one row share the rotation but differ in
// address.
uint32_t QORpreloaderStringSyncHash(uint32_t r2, const void* string, QORWord classWord, uint32_t row,
                                    uint32_t endOffset) {
    uint32_t m = (uint32_t)(((QORWord)string >> 2) ^ ((uint32_t)classWord << (endOffset % 32)));
    return r2 ^ rotl32(m, (2 * row) % 32);
}

// The unlocked sync word carrying hash h (shifted into place as the image
// lays it out). A hash field of 0 would read as "no hash yet", so that one
// case takes 1 instead.
static QORWord hashedSyncWord(uint32_t h) {
    QORWord w = (QORWord)((h << QOR_SYNC_HASH_SHIFT) | (uint32_t)QOR_SYNC_UNLOCKED);
    if (QORsyncHash(w) == 0)
        w |= (QORWord)1 << QOR_SYNC_HASH_SHIFT;
    return w;
}

int QORpreloaderImagePresent(void) { return QORimagePresent(); }

// The Class instance of a preloaded class: the address its cell holds.
static QORWord* classObjectOf(const QORClassBlock* cb) { return (QORWord*)cb->classObjectCell->ref; }

// Fills the writable image from its constant tables. The hashes depend only on the two seeds,
// addresses and positions, so equal seeds at equal addresses give equal sync words. The image
// check comes first because the later steps read image tables.
void QORpreloaderInitSeeded(uint32_t r, uint32_t r2) {
    QOR_CHECK_MSG(QORpreloaderImagePresent(), "no built-in class image is linked");
    // Runs before the other steps so that a copied or zeroed area cannot wipe out what they write.
    QORpreloaderRunCopyList(QOR_preloaderInitMap);
    // 2. Class objects: class word, hashed sync word, class block, loader.
    QORWord classWord = (QORWord)&java_lang_Class_Classblock + QOR_CLASSWORD_IMAGE;
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        QORClassBlock* cb = QOR_ROMClassblocks[i];
        QORWord* c = classObjectOf(cb);
        c[0] = classWord;
        c[1] = hashedSyncWord(QORpreloaderClassSyncHash(r, cb, c, i));
        c[2] = (QORWord)cb;
        c[3] = 0;
    }
    // 3. Strings over the one shared character array, grouped by length.
    const QORClassBlock* stringClass = &java_lang_String_Classblock;
    uint32_t words = stringClass->instanceSize / sizeof(QORWord);
    QORWord stringWord = (QORWord)stringClass + QOR_CLASSWORD_IMAGE;
    QORWord* s = QOR_ROMStrings;
    // Offset of the current row's first character in the shared array. With rows {3, 2} and {2,
    // 5}, the first row's strings start at 0, 2 and 4 and o becomes 6; the second row's start at 6
    // and 11 and o becomes 16.
    uint32_t o = 0;
    for (uint32_t k = 0; k < QOR_nROMStringsCompressedEntries; k++) {
        uint32_t n = QOR_ROMStringsMaster[k][0], len = QOR_ROMStringsMaster[k][1];
        for (uint32_t j = 0; j < n; j++, s += words) {
            s[0] = stringWord;
            // The end offset is passed, not the start: a string at offset 6 with length 5 passes
            // 11.
            s[1] = hashedSyncWord(QORpreloaderStringSyncHash(r2, s, stringWord, k, o + (j + 1) * len));
            s[QOR_ROMStringFieldSlots[0]] = (QORWord)QOR_ROMStringsMasterDataPtr;
            s[QOR_ROMStringFieldSlots[1]] = (QORWord)(o + j * len);
            s[QOR_ROMStringFieldSlots[2]] = (QORWord)len;
        }
        o += n * len;
    }
    // 4. Method blocks from the method record blocks.
    for (const QORWord* const* p = QOR_preloaderInitMapForMbs; *p; p++) {
        const QORWord* block = *p;
        bool compressed = (block[0] & QOR_METHOD_RECORDS_COMPRESSED) != 0;
        // The first word holds both the class block's address and the compression flag, so the
        // flag is masked off before the word is used as a pointer.
        QORClassBlock* cb = (QORClassBlock*)(block[0] & ~(QORWord)QOR_METHOD_RECORDS_COMPRESSED);
        const uint8_t* rec = (const uint8_t*)(block + 1);
        for (unsigned j = 0; j < cb->methodCount; j++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, j);
            // The word in front of each run's first method block holds the class block, so it is
            // written once every QOR_RUN_LENGTH methods, for j = 0, QOR_RUN_LENGTH and so on.
            if (j % QOR_RUN_LENGTH == 0) ((QORWord*)mb)[-1] = (QORWord)cb;
            QORmethodExpandRecord(mb, rec, compressed, argsInvokerAccess);
            // Reads the access bits and invoker that the record has just supplied, so this has to
            // follow the expansion.
            if (QORmethodAccess(mb) & QOR_METHOD_ACC_NATIVE)
                mb->compiledEntry = QORmethodInvoker(mb) == QOR_INVOKER_QNI ? QORcompiler.invokeQNIMethod
                                                                           : QORcompiler.invokeJNIMethod;
            else
                mb->compiledEntry = QORcompiler.letInterpreterDoInvoke;
            rec += QORmethodRecordSize(compressed);
        }
    }
    // The type-id tables: the built-in segments and the writable copies.
    QORtypeidSetBuiltin(&QOR_typeidBuiltin);
}

void QORpreloaderInit(void) {
    uint32_t r = QORrandomNext();
    uint32_t r2 = QORrandomNext();
    QORpreloaderInitSeeded(r, r2);
}

static QORClassBlock* checkLoader(QORClassBlock* cb, QORObjectCell* loaderCell) {
    if (!cb) return nullptr;
    // When either cell is null, only two nulls match, so a boot-loader class is not returned for
    // another loader.
    if (!cb->loaderCell || !loaderCell) return cb->loaderCell == loaderCell ? cb : nullptr;
    // Image classes carry no loader cells in this image (no loader names),
    // so this comparison of two registered loaders is never reached; it will
    // need a GC-unsafe window once an image names class loaders.
    return cb->loaderCell->ref == loaderCell->ref ? cb : nullptr;
}

static QORClassBlock* searchArrays(uint32_t id, uint32_t low, uint32_t high) {
    // Half-open [low, high); ids are sorted as unsigned 16-bit values.
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        uint32_t midId = QOR_ROMClassblocks[mid]->classTypeID;
        if (midId == id) return QOR_ROMClassblocks[mid];
        // The probed entry is ruled out on both sides: low moves past mid, while high becomes mid,
        // which the range excludes. The range therefore shrinks each time and the loop ends.
        if (id > midId) low = mid + 1;
        else high = mid;
    }
    return nullptr;
}

// The top two bits of the 16-bit id choose the path: 0 and 3 compute an index directly, 1 and 2
// search the sorted array classes. For example 0x4020 >> 14 is 1, so only single-dimension arrays
// are searched. Whatever is found still has to match the loader.
QORClassBlock* QORpreloaderLookupClass(QORExecutionEnv*, uint32_t classTypeID, QORObjectCell* loaderCell) {
    if (!QORpreloaderImagePresent()) return nullptr;
    uint32_t id = classTypeID & 0xFFFF;
    QORClassBlock* cb = nullptr;
    uint32_t depth = id >> 14;
    // These ids also have depth 0, so they must be caught before that branch, which would answer
    // null for them.
    if (id >= 2 && id <= 10) {
        cb = QORterseTypeClassblocks[id];
    } else if (depth == 0) {
        if (id < 11) return nullptr;
        uint32_t i = id - 11;
        // Indexes below QOR_firstROMNonPrimitiveClass are primitive classes and are refused here;
        // QORpreloaderGetPrimitiveClass answers for them.
        if (i < QOR_firstROMNonPrimitiveClass || i >= QOR_firstROMSingleDimensionArrayClass) return nullptr;
        cb = QOR_ROMClassblocks[i];
    } else if (depth == 3) {
        uint32_t low = id & 0x3FFF;
        if (low < 11) return nullptr;
        uint32_t i = low - 11;
        if (i >= QOR_firstROMSingleDimensionArrayClass) return nullptr;
        cb = QOR_ROMClassblocks[i];
        // The index came from the low 14 bits alone, so 0xC014 and 0x0014 both lead to index 9.
        // Comparing the whole id rejects a class that has the same low bits but depth 0.
        if (cb->classTypeID != id) return nullptr;
    } else if (depth == 1) {
        cb = searchArrays(id, QOR_firstROMSingleDimensionArrayClass, QOR_lastROMSingleDimensionArrayClass + 1);
    } else {
        cb = searchArrays(id, QOR_lastROMSingleDimensionArrayClass + 1, QOR_nROMClasses);
    }
    return checkLoader(cb, loaderCell);
}

QORClassBlock* QORpreloaderGetPrimitiveClass(uint32_t classTypeID) {
    if (!QORpreloaderImagePresent() || classTypeID < 11) return nullptr;
    uint32_t i = classTypeID - 11;
    return i < QOR_firstROMNonPrimitiveClass ? QOR_ROMClassblocks[i] : nullptr;
}

void QORpreloaderResetInvokeCosts(void) {
    if (!QORpreloaderImagePresent()) return;
    int32_t climit = QORglobals.jit.climit;
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        QORClassBlock* cb = QOR_ROMClassblocks[i];
        for (unsigned j = 0; j < cb->methodCount; j++) QORclassMethodAt(cb, j)->invokeCost = (uint16_t)climit;
    }
}

void QORpreloaderIterateClasses(QORExecutionEnv* ee, void (*callback)(QORExecutionEnv*, QORClassBlock*, void*),
                                void* data) {
    if (!QORpreloaderImagePresent()) return;
    // The callback cannot stop the walk: it returns nothing, and classes follow in index order
    // with the primitive ones first.
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) callback(ee, QOR_ROMClassblocks[i], data);
}

int QORpreloaderDisambiguateStackmaps(QORExecutionEnv*) {
    // The image builder rejects nothing with jsr, but flags it; the stack-map
    // disambiguation that would rewrite such code is not part of this build,
    // so an image method with jsr stops VM creation with the method named.
    if (!QORpreloaderImagePresent()) return 1;
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        QORClassBlock* cb = QOR_ROMClassblocks[i];
        for (unsigned j = 0; j < cb->methodCount; j++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, j);
            unsigned inv = QORmethodInvoker(mb);
            // Methods with a higher invoker are skipped before their code is looked at, so
            // QORmethodCode is asked only about Java methods.
            if (inv > QOR_INVOKER_SYNC_JAVA) continue;
            if (!(QORmethodCode(mb)->codeFlags & QOR_CODE_HAS_JSR)) continue;
            char cname[256], mname[256];
            QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, cname, sizeof cname);
            QORtypeidMethodNameToCString(mb->memberID, mname, sizeof mname);
            QORconsolePrintf("Cannot disambiguate %s.%s\n", cname, mname);
            return 0;
        }
    }
    return 1;
}

void QORpreloaderDestroy(void) {
    // The image's writable parts live for the whole process; preloaded
    // methods own no run-time data in an interpreter-only build.
}

const char* QORpreloaderGetClassLoaderNames(void) {
    // Tests the symbol's address and not its text, so callers get an empty string when that
    // address is null.
    return &QORROMClassLoaderNames != nullptr ? QORROMClassLoaderNames : "";
}

void QORpreloaderRegisterClassLoader(void*, int32_t index, QORObjectCell* loaderRef) {
    // The image names no class loaders, so its table has no entries.
    QOR_CHECK(&QORROMClassLoaderRefs != nullptr && QORROMClassLoaderRefs != nullptr && index >= 0);
    // Each loader takes two words and only the first is written: index 3 goes to word 6. A null
    // loaderRef stores 0.
    QORROMClassLoaderRefs[2 * index] = loaderRef ? loaderRef->ref : 0;
}

void QORpreloaderUnsatisfiedLink(JNIEnv* env, const char* method) {
    // The name is passed as an argument, so a '%' in it is not read as a format.
    QORthrowUnsatisfiedLinkError(QORthreadEEFromEnv(env), "%s", method);
}

// ---- Self-check -------------------------------------------------------------------

static int selfCheckFail(const char* what, const char* name, long a, long b) {
    QORconsolePrintf("image self-check: %s %s (%ld, %ld)\n", what, name, a, b);
    return 1;
}

// Returns the number of failures, 0 for none, and goes on after a failed check so that one run can
// report several. It expects the tables and sync words that QORpreloaderInit sets up, and it must
// run before anything locks a Class or String of the image, since a locked sync word counts as a
// failure.
int QORpreloaderSelfCheck(QORExecutionEnv* ee) {
    if (!QORpreloaderImagePresent()) return selfCheckFail("no built-in class image is linked", "", 0, 0);
    int failures = 0;
    char buf[1024];
    for (uint32_t i = 0; i < QOR_nROMClasses; i++) {
        QORClassBlock* cb = QOR_ROMClassblocks[i];
        uint32_t id = cb->classTypeID;
        QORWord* c = classObjectOf(cb);
        if ((c[1] & QOR_SYNC_STATE_MASK) != QOR_SYNC_UNLOCKED || QORsyncHash(c[1]) == 0)
            failures += selfCheckFail("Class sync word not unlocked with a hash at", "index", (long)i, (long)c[1]);
        if (c[0] != (QORWord)&java_lang_Class_Classblock + QOR_CLASSWORD_IMAGE || c[2] != (QORWord)cb)
            failures += selfCheckFail("Class object header wrong at", "index", (long)i, 0);
        // Runs, method tables and interface tables point where they should.
        for (unsigned j = 0; j < cb->methodCount; j++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, j);
            // runIndex is the method's place in its run: with runs of 8, method 10 must have 2.
            if (QORmethodGetClassBlock(mb) != cb || mb->runIndex != j % QOR_RUN_LENGTH)
                failures += selfCheckFail("method run broken in class", "index", (long)i, (long)j);
            // 0xFFFF marks a method without a method-table slot. The bound is tested before the
            // table is read.
            if (mb->methodTableIndex != 0xFFFF &&
                (mb->methodTableIndex >= cb->methodTableCount || cb->methodTable[mb->methodTableIndex] != mb))
                failures += selfCheckFail("method-table slot does not hold its method in class", "index", (long)i, (long)j);
        }
        for (unsigned j = 0; j < cb->fieldCount; j++)
            if (QORfieldGetClassBlock(QORclassFieldAt(cb, j)) != cb)
                failures += selfCheckFail("field run broken in class", "index", (long)i, (long)j);
        if (cb->interfaceTable && !QORclassIsInterface(cb) && !QORclassIsPrimitive(cb)) {
            const QORInterfaceTable* t = cb->interfaceTable;
            for (unsigned e = 0; e < t->count; e++) {
                const QORClassBlock* in = (const QORClassBlock*)t->entries[e].interfaceClass;
                for (unsigned m = 0; m < in->methodCount; m++) {
                    if (QORmethodAccess(QORclassMethodAt(in, m)) & QOR_METHOD_ACC_STATIC) continue;
                    uint16_t slot = t->entries[e].methodIndexes[m];
                    QORMethodBlock* im = QORclassMethodAt(in, m);
                    // An index outside the table becomes null, so it is reported below and never
                    // used to read the table.
                    QORMethodBlock* impl = slot < cb->methodTableCount ? cb->methodTable[slot] : nullptr;
                    // A miranda of kind 6 carries a "+name" id; it names the interface method instead.
                    bool ok = impl && (impl->memberID == im->memberID ||
                                       (QORmethodInvoker(impl) == QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS &&
                                        impl->codeOrNative == (QORWord)im));
                    if (!ok)
                        failures += selfCheckFail("interface slot does not name its method in class", "index",
                                                  (long)i, (long)m);
                }
            }
        }
        if (i < QOR_firstROMNonPrimitiveClass) {
            if (QORpreloaderGetPrimitiveClass(id) != cb) failures += selfCheckFail("primitive class", "lookup", (long)i, (long)id);
            // QORpreloaderLookupClass refuses primitive ids, so the checks below would fail for
            // these classes.
            continue;
        }
        if (QORpreloaderLookupClass(ee, id, nullptr) != cb)
            failures += selfCheckFail("class not found by its id", "index", (long)i, (long)id);
        QORtypeidClassNameToCString((QORClassTypeID)id, buf, sizeof buf);
        int32_t found = QORtypeidLookupClassID(ee, buf, strlen(buf));
        if (found != (int32_t)id) failures += selfCheckFail("class name does not look up to its id:", buf, (long)found, (long)id);
    }
    const QORTypeIDSegment* names = QOR_typeidBuiltin.memberNames;
    for (uint32_t n = 0; n < names->entryCount; n++) {
        // A member id has its name in the upper 16 bits: name 5 is passed as 0x50000, with 0 as
        // the type half.
        QORtypeidMethodNameToCString(n << 16, buf, sizeof buf);
        int32_t found = QORtypeidLookupMemberName(ee, buf);  // name id << 16
        if (found != (int32_t)(n << 16)) failures += selfCheckFail("member name does not look up to its id:", buf, (long)found, (long)n);
    }
    const QORTypeIDSegment* sigs = QOR_typeidBuiltin.methodTypes;
    for (uint32_t n = 0; n < sigs->entryCount; n++) {
        // A legal signature can outgrow the buffer: such a one is checked
        // from a copy of its own size.
        char* text = buf;
        if (!QORtypeidMethodTypeToCString(n, buf, sizeof buf)) {
            text = QORtypeidMethodTypeToAllocCString(n);
            if (text == nullptr) {
                failures += selfCheckFail("no memory for signature", "index", (long)n, 0);
                continue;
            }
        }
        int32_t found = QORtypeidLookupMethodID(ee, "<init>", text);
        // Only the low half, the signature's id, is compared; the upper half belongs to the name.
        // A negative result counts as a failure before its bits are looked at.
        if (found < 0 || (uint32_t)(found & 0xFFFF) != n)
            failures += selfCheckFail("signature does not look up to its id:", text, (long)found, (long)n);
        if (text != buf)
            free(text);
    }
    // Strings: the intern probe must reach each one before an empty slot.
    uint32_t words = java_lang_String_Classblock.instanceSize / sizeof(QORWord);
    const uint16_t* chars = (const uint16_t*)QORarrayElements(QOR_ROMStringsMasterDataPtr);
    for (uint32_t k = 0; k < QOR_nROMStrings; k++) {
        QORWord* s = QOR_ROMStrings + k * words;
        uint32_t count = (uint32_t)s[QOR_ROMStringFieldSlots[2]];
        uint32_t h = QORinternHash(chars + s[QOR_ROMStringFieldSlots[1]], count);
        uint32_t at = QORinternProbeStart(h, QOR_internSlotCount), step = QORinternProbeStep(h);
        uint32_t tries = 0;
        while (QOR_internSlots[at] != (QORWord)s) {
            // An empty slot ends the search, and the count of tries ends it when the steps circle
            // without meeting one.
            if (QOR_internStates[at] == 255 || ++tries > QOR_internSlotCount) {
                failures += selfCheckFail("string not found by the intern probe:", "index", (long)k, (long)at);
                break;
            }
            // Wraps around the table: with 11 slots, slot 9 and step 4 lead to slot 2.
            at = (at + step) % QOR_internSlotCount;
        }
        if ((s[1] & QOR_SYNC_STATE_MASK) != QOR_SYNC_UNLOCKED)
            failures += selfCheckFail("String sync word not unlocked:", "index", (long)k, (long)s[1]);
    }
    return failures;
}
