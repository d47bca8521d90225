// link.cpp: linking of classes created from class files: superclass
// linking, verification choice, field layout, method tables, interface
// tables and miranda methods.
#include "classes/link.h"

#include "classes/access.h"
#include "classes/classtable.h"
#include "classes/layout.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/mtable.h"
#include "classes/verifier/stackmaps.h"
#include "gc/stackmaps.h"
#include "jit/jit.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

#if __has_include("romimage/layout.h")
#include "romimage/layout.h"
#endif

// Words of a ClassLoader object that linking reads.
static constexpr unsigned LOADER_PARENT_SLOT = 3;
static constexpr unsigned LOADER_NO_VERIFICATION_SLOT = 4;
#ifdef QOR_CLASSLOADER_NOVERIFICATION_SLOT
static_assert(LOADER_NO_VERIFICATION_SLOT == QOR_CLASSLOADER_NOVERIFICATION_SLOT, "ClassLoader.noVerification");
static_assert(LOADER_PARENT_SLOT == QOR_CLASSLOADER_PARENT_SLOT, "ClassLoader.parent");
#endif

// ---- Helpers ---------------------------------------------------------------------------

// ORs bits into the state byte inside a GC-unsafe window (the collector
// reads it).
static void setState(QORExecutionEnv* ee, QORClassBlock* cb, uint8_t bits) {
    bool wasSafe = QORcsEnterUnsafe(ee);
    cb->stateFlags = (uint8_t)(cb->stateFlags | bits);
    QORcsLeaveUnsafe(ee, wasSafe);
}

static bool isLinked(const QORClassBlock* cb) { return (cb->stateFlags & QOR_CLASS_STATE_LINKED) != 0; }

// ---- Verification level ---------------------------------------------------------------

int QORclassVerificationLevelParse(const char* text) {
    if (text == nullptr)
        return QOR_VERIFY_LEVEL_INVALID;
    if (strcmp(text, "none") == 0)
        return QOR_VERIFY_LEVEL_NONE;
    if (strcmp(text, "remote") == 0)
        return QOR_VERIFY_LEVEL_REMOTE;
    if (strcmp(text, "all") == 0)
        return QOR_VERIFY_LEVEL_ALL;
    return QOR_VERIFY_LEVEL_INVALID;
}

// Whether the loader object in cell is the system class loader or one of
// its parents. Caller GC-unsafe.
static bool isSystemOrAncestor(QORObjectCell* loader) {
    QORObjectCell* system = QORglobals.systemClassLoaderCell;
    if (system == nullptr || loader == nullptr)
        return false;
    QORWord target = loader->ref;
    for (QORWord l = system->ref; l != 0; l = ((QORWord*)l)[LOADER_PARENT_SLOT])
        if (l == target)
            return true;
    return false;
}

int QORclassLoaderNeedsVerification(QORExecutionEnv* ee, QORObjectCell* loader, int forLinking) {
    switch (QORglobals.verificationLevel) {
    case QOR_VERIFY_LEVEL_ALL:
        return 1;
    case QOR_VERIFY_LEVEL_REMOTE: {
        if (loader == nullptr)
            return 0;
        bool wasSafe = QORcsEnterUnsafe(ee);
        QORWord object = loader->ref;
        bool noVerification = object != 0 && (uint32_t)((QORWord*)object)[LOADER_NO_VERIFICATION_SLOT] != 0;
        bool trusted = !forLinking && isSystemOrAncestor(loader);
        QORcsLeaveUnsafe(ee, wasSafe);
        if (object == 0 || noVerification)
            return 0;
        if (forLinking)
            return 1;
        return trusted ? 0 : 1;
    }
    default:
        return 0;
    }
}

int QORclassVerifyClassic(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->stateFlags & QOR_CLASS_STATE_VERIFIED)
        return 1;
    if (!QORclassIsInterface(cb) && cb->superClass == 0 && cb != QORclassWellKnownClass(QOR_WKC_OBJECT)) {
        QORthrowVerifyError(ee, "Class %C does not have superclass", cb);
        return 0;
    }
    // No bytecode verifier is part of this build: a class that must be
    // verified cannot be linked rather than run unchecked.
    QORthrowVerifyError(ee, "verification is not available in this build: %C", cb);
    return 0;
}

// The split verifier is not part of this build either.
static int splitVerifyClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORsplitVerifyFreeStackMaps(cb);
    QORthrowVerifyError(ee, "verification is not available in this build: %C", cb);
    return 1;
}

// ---- Field layout ------------------------------------------------------------------------

// The type code of a field (the low half of its member id).
static uint32_t fieldType(const QORFieldBlock* fb) { return fb->memberID & 0xFFFF; }

int QORclassComputeFieldLayout(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->stateFlags & QOR_CLASS_STATE_FIELDS_PREPARED)
        return 1;
    const QORClassBlock* super = QORclassSuper(cb);
    uint32_t s = super != nullptr ? (uint32_t)(super->instanceSize / sizeof(QORWord)) - 2 : 0;
    uint32_t t = s + cb->instanceSize;
    // The instance size is kept in 16 bits of bytes, which bounds the host
    // build (8-byte slots) below the slot limit.
    if (t > QOR_LAYOUT_MAX_FIELD_WORDS || (t + 2) * sizeof(QORWord) > 0xFFFF) {
        QORthrowInternalError(ee, "Class %C exceeds the 64K byte object size limit", cb);
        return 0;
    }
    uint32_t words = QORlayoutMapWords(t);
    bool inlineMap = t + 2 <= QOR_LAYOUT_INLINE_MAP_WORDS;
    uint32_t* map = (uint32_t*)calloc(words != 0 ? words : 1, sizeof(uint32_t));
    QORLayoutField* fields = (QORLayoutField*)calloc(cb->fieldCount != 0 ? cb->fieldCount : 1, sizeof(QORLayoutField));
    uint16_t* constants = (uint16_t*)calloc(cb->fieldCount != 0 ? cb->fieldCount : 1, sizeof(uint16_t));
    if (map == nullptr || fields == nullptr || constants == nullptr) {
        free(map);
        free(fields);
        free(constants);
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    if (super != nullptr) {
        if ((super->gcMap & QOR_GCMAP_TAG_MASK) == QOR_GCMAP_BIG) {
            const QORBigGCMap* big = (const QORBigGCMap*)(super->gcMap & ~(QORWord)QOR_GCMAP_TAG_MASK);
            for (uint32_t i = 0; i < big->count && i < words; i++)
                map[i] = big->bits[i];
        } else if (words != 0) {
            map[0] = (uint32_t)(super->gcMap >> 2);
        }
    }
    for (unsigned i = 0; i < cb->fieldCount; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        fields[i].typeID = (uint16_t)fieldType(fb);
        fields[i].isStatic = (fb->accessFlags & QOR_FIELD_ACC_STATIC) ? 1 : 0;
        constants[i] = fields[i].isStatic ? fb->offset : 0;
    }
    int32_t total = QORlayoutFields(s, fields, cb->fieldCount, cb->staticRefCount, map);
    QOR_CHECK_MSG(total == (int32_t)t, "field layout disagrees with the creation's count");
    QORBigGCMap* big = nullptr;
    if (!inlineMap) {
        big = (QORBigGCMap*)calloc(1, offsetof(QORBigGCMap, bits) + words * sizeof(uint32_t));
        if (big == nullptr) {
            free(map);
            free(fields);
            free(constants);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
        big->count = (uint16_t)words;
        memcpy(big->bits, map, words * sizeof(uint32_t));
    }
    bool wasSafe = QORcsEnterUnsafe(ee);
    QORConstantPool* cp = cb->constantPool;
    for (unsigned i = 0; i < cb->fieldCount; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        fb->offset = fields[i].offset;
        unsigned index = constants[i];
        if (!fields[i].isStatic || index == 0)
            continue;
        QORWord* slot = &cb->statics[fb->offset];
        QORWord* words32 = QORcpEntryWords(cp);
        switch (fieldType(fb)) {
        case 6: // long
        case 9: // double
            QORslotSetLong(slot, QORslotGetLong(&words32[index]));
            break;
        case 3: case 4: case 5: case 7: case 8: case 10:
            *slot = (QORWord)(uint32_t)words32[index];
            break;
        default: {
            QORWord* cell = (QORWord*)words32[index];
            *slot = cell != nullptr ? *cell : 0;
            break;
        }
        }
    }
    cb->instanceSize = (uint16_t)((t + 2) * sizeof(QORWord));
    cb->gcMap = inlineMap ? ((QORWord)(words != 0 ? map[0] : 0) << 2) : ((QORWord)big | QOR_GCMAP_BIG);
    cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_FIELDS_PREPARED);
    QORcsLeaveUnsafe(ee, wasSafe);
    free(map);
    free(fields);
    free(constants);
    return 1;
}

// ---- Method table -------------------------------------------------------------------------

namespace {
// The working table: method blocks and the slot descriptions the shared
// algorithms read. owner is an index into blocks (the block's class), or
// SELF for the class being linked.
struct WorkTable {
    QORExecutionEnv* ee;
    QORClassBlock* cb;
    QORMethodBlock** blocks;
    QORMtSlot* slots;
};
constexpr uint32_t SELF = 0xFFFFFFFFu;
} // namespace

// The member id a method-table slot stands for: a miranda's interface
// method's, else the block's own.
static uint32_t slotMemberID(const QORMethodBlock* mb) {
    unsigned kind = QORmethodInvoker(mb);
    if (kind == QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS || kind == QOR_INVOKER_MIRANDA_ABSTRACT)
        return ((const QORMethodBlock*)mb->codeOrNative)->memberID;
    return mb->memberID;
}

static bool samePackage(void* ctx, uint32_t a, uint32_t b) {
    WorkTable* w = (WorkTable*)ctx;
    const QORClassBlock* ca = a == SELF ? w->cb : QORmethodGetClassBlock(w->blocks[a]);
    const QORClassBlock* cbb = b == SELF ? w->cb : QORmethodGetClassBlock(w->blocks[b]);
    return QORclassIsSamePackage(w->ee, ca, cbb) != 0;
}

static bool isClinit(const QORMethodBlock* mb) {
    return QORglobals.clinitMemberID != 0 && mb->memberID == QORglobals.clinitMemberID;
}

static bool isInit(const QORMethodBlock* mb) {
    return QORmethodNameID(mb) == (uint16_t)(QORglobals.initMemberID >> 16);
}

// Step b of the method walk: room for two locals and the jsr rewrite.
static int prepareCode(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock* mb) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    if (mi->maxLocals < 2) {
        mi->frameCapacity += 2u - mi->maxLocals;
        mi->maxLocals = 2;
    }
    if ((cb->stateFlags & QOR_CLASS_STATE_VERIFIED) && !(mi->codeFlags & QOR_CODE_HAS_JSR))
        return 1;
    QORJavaMethodInfo* before = mi;
    int r = QORstackmapsDisambiguate(ee, mb, (mi->codeFlags & QOR_CODE_HAS_JSR) ? 1 : 0);
    switch (r) {
    case QOR_STACKMAPS_OK:
        break;
    case QOR_STACKMAPS_NO_MEMORY:
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    case QOR_STACKMAPS_LIMITS:
        QORthrowInternalError(ee, "Exceeded limits while disambiguating %C.%M", cb, mb);
        return 0;
    case QOR_STACKMAPS_INCONSISTENT:
        QORthrowInternalError(ee, "Cannot disambiguate %C.%M", cb, mb);
        return 0;
    default:
        return 0;
    }
    QORJavaMethodInfo* after = QORmethodCode(mb);
    if (isClinit(mb) && after != before && (after->codeFlags & QOR_CODE_REWRITTEN_COPY))
        free(before);
    return 1;
}

int QORclassBuildMethodTable(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->methodTableCount != 0)
        return 1;
    QORClassBlock* super = QORclassSuper(cb);
    if (super != nullptr && (super->accessFlags & QOR_CLASS_ACC_FINAL)) {
        QORthrowVerifyError(ee, "Class %C is subclass of final class %C", cb, super);
        return 0;
    }
    bool isInterface = QORclassIsInterface(cb);
    uint32_t inherited = !isInterface && super != nullptr ? super->methodTableCount : 0;
    uint32_t capacity = inherited + cb->methodCount;
    WorkTable w = {ee, cb, nullptr, nullptr};
    if (!isInterface) {
        w.blocks = (QORMethodBlock**)malloc((capacity != 0 ? capacity : 1) * sizeof(QORMethodBlock*));
        w.slots = (QORMtSlot*)malloc((capacity != 0 ? capacity : 1) * sizeof(QORMtSlot));
        if (w.blocks == nullptr || w.slots == nullptr) {
            free(w.blocks);
            free(w.slots);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
        for (uint32_t i = 0; i < inherited; i++) {
            QORMethodBlock* mb = super->methodTable[i];
            w.blocks[i] = mb;
            w.slots[i].memberID = slotMemberID(mb);
            w.slots[i].access = (uint16_t)QORmethodAccess(mb);
            w.slots[i].owner = i;
        }
    }
    uint32_t count = inherited;
    bool finalizable = super != nullptr && (super->accessFlags & QOR_CLASS_ACC_FINALIZABLE);
    uint16_t finalizeName = (uint16_t)(QORglobals.finalizeMemberID >> 16);
    int ok = 1;
    for (unsigned i = 0; i < cb->methodCount && ok; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned access = QORmethodAccess(mb);
        QORmethodSetInvoker(mb, QORmtInvokerFor((uint16_t)access, QOR_INVOKER_NATIVE_UNBOUND));
        bool withCode = !(access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) && mb->codeOrNative != 0;
        if (withCode && !prepareCode(ee, cb, mb)) {
            ok = 0;
            break;
        }
        if (QORmethodNameID(mb) == finalizeName && finalizeName != 0) {
            QORJavaMethodInfo* mi = withCode ? QORmethodCode(mb) : nullptr;
            finalizable = !(mi != nullptr && QORmtIsTrivialFinalizer(QORmethodInfoCode(mi), mi->codeLength));
        }
        if (isInterface || (access & QOR_METHOD_ACC_STATIC) || (access & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE ||
            isInit(mb))
            continue;
        QORMtSlot self = {mb->memberID, (uint16_t)access, SELF};
        // Which inherited slots the method overrides: compare a scratch copy.
        uint32_t finalSlot = 0;
        QORMtSlot* scratch = (QORMtSlot*)malloc((inherited != 0 ? inherited : 1) * sizeof(QORMtSlot));
        if (scratch == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            ok = 0;
            break;
        }
        memcpy(scratch, w.slots, inherited * sizeof(QORMtSlot));
        int32_t last = QORmtOverride(scratch, inherited, &self, samePackage, &w, &finalSlot);
        if (last == QOR_MT_FINAL) {
            free(scratch);
            QORthrowVerifyError(ee, "Class %C overrides final method %M", cb, w.blocks[finalSlot]);
            ok = 0;
            break;
        }
        for (uint32_t k = 0; k < inherited && ok; k++) {
            if (scratch[k].owner != SELF || w.slots[k].owner == SELF)
                continue;
            QORMethodBlock* old = w.blocks[k];
            if (!QORloaderConstraintAddForSignature(ee, mb->memberID, cb->loaderCell,
                                                    QORmethodGetClassBlock(old)->loaderCell)) {
                ok = 0;
                break;
            }
            w.blocks[k] = mb;
            w.slots[k] = self;
        }
        free(scratch);
        if (!ok)
            break;
        if (last == QOR_MT_APPEND) {
            mb->methodTableIndex = (uint16_t)count;
            w.blocks[count] = mb;
            w.slots[count] = self;
            count++;
        } else {
            mb->methodTableIndex = (uint16_t)last;
        }
    }
    if (ok && count >= 65536) {
        QORthrowInternalError(ee, "Class %C exceeds 64K method table size limit", cb);
        ok = 0;
    }
    if (ok && !isInterface) {
        QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
        bool shareObject = object != nullptr && super == object && count == inherited &&
                           memcmp(w.blocks, object->methodTable, count * sizeof(QORMethodBlock*)) == 0;
        QORMethodBlock** table = shareObject ? object->methodTable
                                             : (QORMethodBlock**)malloc((count != 0 ? count : 1) * sizeof(QORMethodBlock*));
        if (table == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            ok = 0;
        } else {
            if (!shareObject)
                memcpy(table, w.blocks, count * sizeof(QORMethodBlock*));
            cb->methodTable = table;
            if (finalizable)
                cb->accessFlags = (uint16_t)(cb->accessFlags | QOR_CLASS_ACC_FINALIZABLE);
            else
                cb->accessFlags = (uint16_t)(cb->accessFlags & ~QOR_CLASS_ACC_FINALIZABLE);
            cb->methodTableCount = (uint16_t)count;
        }
    }
    free(w.blocks);
    free(w.slots);
    return ok;
}

// ---- Interface tables -----------------------------------------------------------------------

static size_t tableBytes(uint32_t entries, uint32_t slots) {
    return offsetof(QORInterfaceTable, entries) + entries * sizeof(QORInterfaceTableEntry) + slots * sizeof(uint16_t);
}

// Handle (1-based) of a class in the candidate pool, adding it when new.
static uint32_t handleOf(QORClassBlock** pool, uint32_t* n, QORClassBlock* c) {
    for (uint32_t i = 0; i < *n; i++)
        if (pool[i] == c)
            return i + 1;
    pool[(*n)++] = c;
    return *n;
}

// Releases the member ids of the first made miranda blocks of a run and frees it.
static void dropMirandas(QORExecutionEnv* ee, QORWord* run, QORMethodBlock* blocks, uint32_t missing, uint32_t made) {
    for (uint32_t k = 0; k < made; k++)
        QORtypeidDisposeMethodID(ee, blocks[missing - 1 - k].memberID);
    free(run);
}

int QORclassBuildInterfaceTables(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORClassBlock* super = QORclassSuper(cb);
    bool isInterface = QORclassIsInterface(cb);
    QORInterfaceTable* old = cb->interfaceTable;
    QORInterfaceTable* superTable = super != nullptr ? super->interfaceTable : nullptr;
    if (!isInterface && (old == nullptr || old->count == 0 || old == superTable)) {
        bool wasSafe = QORcsEnterUnsafe(ee);
        cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_BORROWED_ITABLE);
        cb->interfaceTable = superTable;
        QORcsLeaveUnsafe(ee, wasSafe);
        if (old != nullptr && old != superTable)
            free(old);
        return 1;
    }
    uint32_t nDirect = old != nullptr ? old->directCount : 0;
    uint32_t nSuper = !isInterface && superTable != nullptr ? superTable->count : 0;
    uint32_t bound = nSuper + (isInterface ? 1 : 0);
    uint32_t slotBound = 0;
    for (uint32_t i = 0; i < nDirect; i++) {
        const QORClassBlock* d = (const QORClassBlock*)old->entries[i].interfaceClass;
        const QORInterfaceTable* dt = d->interfaceTable;
        uint32_t n = dt != nullptr ? dt->count : 0;
        bound += n + 1;
        if (!isInterface) {
            for (uint32_t j = 0; j < n; j++)
                slotBound += ((const QORClassBlock*)dt->entries[j].interfaceClass)->methodCount;
            slotBound += d->methodCount;
        }
    }
    QORInterfaceTable* table = (QORInterfaceTable*)calloc(1, tableBytes(bound, slotBound));
    QORClassBlock** pool = (QORClassBlock**)malloc((bound + 1) * sizeof(QORClassBlock*));
    uint32_t* handles = (uint32_t*)malloc((3 * bound + 1) * sizeof(uint32_t));
    uint32_t* lengths = (uint32_t*)malloc((nDirect + 1) * sizeof(uint32_t));
    if (table == nullptr || pool == nullptr || handles == nullptr || lengths == nullptr) {
        free(table);
        free(pool);
        free(handles);
        free(lengths);
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    // Candidate handles: direct, self, each direct's own table, the superclass's.
    uint32_t poolCount = 0;
    uint32_t* direct = handles;
    uint32_t* directTables = direct + nDirect;
    uint32_t tablesLength = 0;
    for (uint32_t i = 0; i < nDirect; i++)
        direct[i] = handleOf(pool, &poolCount, (QORClassBlock*)old->entries[i].interfaceClass);
    uint32_t self = isInterface ? handleOf(pool, &poolCount, cb) : 0;
    for (uint32_t i = 0; i < nDirect; i++) {
        const QORInterfaceTable* dt = ((const QORClassBlock*)old->entries[i].interfaceClass)->interfaceTable;
        lengths[i] = dt != nullptr ? dt->count : 0;
        for (uint32_t j = 0; j < lengths[i]; j++)
            directTables[tablesLength++] =
                handleOf(pool, &poolCount, (QORClassBlock*)dt->entries[j].interfaceClass);
    }
    uint32_t* superEntries = directTables + tablesLength;
    for (uint32_t i = 0; i < nSuper; i++)
        superEntries[i] = handleOf(pool, &poolCount, (QORClassBlock*)superTable->entries[i].interfaceClass);
    uint32_t* out = (uint32_t*)malloc((bound + 1) * sizeof(uint32_t));
    uint32_t owned = 0;
    int32_t total = out != nullptr ? QORmtFlattenInterfaces(direct, nDirect, self, directTables, lengths, superEntries,
                                                            nSuper, out, bound, &owned)
                                   : -1;
    if (total < 0) {
        free(out);
        free(table);
        free(pool);
        free(handles);
        free(lengths);
        if (out == nullptr)
            QORthrowOutOfMemoryError(ee, nullptr);
        else
            QORthrowInternalError(ee, "interface table of %C overflows its bound", cb);
        return 0;
    }
    table->count = (uint16_t)total;
    table->directCount = (uint16_t)nDirect;
    for (int32_t i = 0; i < total; i++) {
        QORClassBlock* iface = pool[out[i] - 1];
        table->entries[i].interfaceClass = (QORWord)iface;
        table->entries[i].methodIndexes = nullptr;
        if ((uint32_t)i >= owned) {
            for (uint32_t k = 0; k < nSuper; k++)
                if ((QORClassBlock*)superTable->entries[k].interfaceClass == iface)
                    table->entries[i].methodIndexes = superTable->entries[k].methodIndexes;
        }
    }
    free(out);
    free(pool);
    free(handles);
    free(lengths);
    if (isInterface) {
        cb->interfaceTable = table;
        free(old);
        return 1;
    }
    // Index arrays of the owned entries, in the slot area behind the entries.
    uint16_t* slotArea = (uint16_t*)((uint8_t*)table + tableBytes(bound, 0));
    uint32_t used = 0;
    uint32_t missing = 0;
    QORMtSlot* mts = (QORMtSlot*)malloc((cb->methodTableCount + 1) * sizeof(QORMtSlot));
    uint8_t* absent = (uint8_t*)calloc(slotBound + 1, 1); // 1: miranda needed
    if (mts == nullptr || absent == nullptr) {
        free(mts);
        free(absent);
        free(table);
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    for (uint32_t i = 0; i < cb->methodTableCount; i++) {
        mts[i].memberID = slotMemberID(cb->methodTable[i]);
        mts[i].access = (uint16_t)QORmethodAccess(cb->methodTable[i]);
        mts[i].owner = i;
    }
    int ok = 1;
    for (uint32_t e = 0; e < owned && ok; e++) {
        QORClassBlock* iface = (QORClassBlock*)table->entries[e].interfaceClass;
        uint16_t* indexes = slotArea + used;
        table->entries[e].methodIndexes = indexes;
        for (unsigned m = 0; m < iface->methodCount; m++) {
            QORMethodBlock* imb = QORclassMethodAt(iface, m);
            if (!QORloaderConstraintAddForSignature(ee, imb->memberID, cb->loaderCell, iface->loaderCell)) {
                ok = 0;
                break;
            }
            if (QORmethodAccess(imb) & QOR_METHOD_ACC_STATIC)
                continue;
            bool declaresInstance = false;
            for (unsigned k = 0; k < cb->methodCount; k++) {
                QORMethodBlock* own = QORclassMethodAt(cb, k);
                if (own->memberID == imb->memberID && !(QORmethodAccess(own) & QOR_METHOD_ACC_STATIC))
                    declaresInstance = true;
            }
            bool found = false;
            uint16_t v = QORmtInterfaceSlot(mts, cb->methodTableCount, imb->memberID, declaresInstance, &found);
            indexes[m] = v;
            if (!found) {
                absent[used + m] = 1;
                missing++;
            }
        }
        used += iface->methodCount;
    }
    free(mts);
    if (!ok) {
        free(absent);
        free(table);
        return 0;
    }
    if (missing > 256) {
        free(absent);
        free(table);
        QORthrowInternalError(ee, "Class %C requires more than 256 miranda methods.", cb);
        return 0;
    }
    if (missing + cb->methodTableCount > 65535) {
        free(absent);
        free(table);
        QORthrowInternalError(ee, "Class %C exceeds 64K method table size limit", cb);
        return 0;
    }
    if (missing != 0) {
        QORWord* run = (QORWord*)calloc(1, QORmethodRunsSize(missing));
        QORMethodBlock** grown =
            (QORMethodBlock**)malloc((cb->methodTableCount + missing) * sizeof(QORMethodBlock*));
        if (run == nullptr || grown == nullptr) {
            free(run);
            free(grown);
            free(absent);
            free(table);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
        QORclassInitMethodRuns(run, cb, missing);
        QORMethodBlock* blocks = (QORMethodBlock*)(run + 1);
        uint32_t count = cb->methodTableCount;
        memcpy(grown, cb->methodTable, count * sizeof(QORMethodBlock*));
        uint32_t made = 0;
        used = 0;
        for (uint32_t e = 0; e < owned && ok; e++) {
            QORClassBlock* iface = (QORClassBlock*)table->entries[e].interfaceClass;
            uint16_t* indexes = table->entries[e].methodIndexes;
            for (unsigned m = 0; m < iface->methodCount && ok; m++) {
                if (!absent[used + m])
                    continue;
                QORMethodBlock* imb = QORclassMethodAt(iface, m);
                QORMethodBlock* mir = &blocks[missing - 1 - made];
                bool illegal = indexes[m] == QOR_MT_NON_PUBLIC;
                int32_t id;
                if (!illegal) {
                    id = (int32_t)QORtypeidCloneMethodID(ee, imb->memberID);
                } else {
                    char* name = QORtypeidMethodNameToAllocCString(imb->memberID);
                    char* sig = QORtypeidMethodTypeToAllocCString(imb->memberID & 0xFFFF);
                    char* plus = name != nullptr ? (char*)malloc(strlen(name) + 2) : nullptr;
                    if (name == nullptr || sig == nullptr || plus == nullptr) {
                        free(name);
                        free(sig);
                        QORthrowOutOfMemoryError(ee, nullptr);
                        id = -1;
                    } else {
                        plus[0] = '+';
                        strcpy(plus + 1, name);
                        free(name);
                        id = QORtypeidNewMethodID(ee, plus, sig);
                        free(sig);
                    }
                    free(plus);
                }
                if (id == -1) {
                    dropMirandas(ee, run, blocks, missing, made);
                    free(grown);
                    free(absent);
                    free(table);
                    return 0;
                }
                mir->compiledEntry = (QORWord)&QORCCMletInterpreterDoInvoke;
                mir->codeOrNative = (QORWord)imb;
                mir->argsSize = imb->argsSize;
                mir->memberID = (uint32_t)id;
                mir->invokerAndAccess = (uint16_t)QORmethodAccess(imb);
                QORmethodSetInvoker(mir, illegal ? QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS : QOR_INVOKER_MIRANDA_ABSTRACT);
                mir->methodTableIndex = (uint16_t)count;
                mir->invokeCost = imb->invokeCost;
                indexes[m] = (uint16_t)count;
                grown[count++] = mir;
                made++;
            }
            used += iface->methodCount;
        }
        QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
        if (object == nullptr || cb->methodTable != object->methodTable)
            free(cb->methodTable);
        cb->methodTable = grown;
        cb->methodTableCount = (uint16_t)count;
    }
    free(absent);
    cb->interfaceTable = table;
    free(old);
    return 1;
}

// ---- Linking ------------------------------------------------------------------------------------

// Steps 6 to 11, under the Class object's monitor.
static int linkLocked(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (isLinked(cb))
        return 1;
    QORInterfaceTable* it = cb->interfaceTable;
    QORClassBlock* super = QORclassSuper(cb);
    if (it != nullptr && (super == nullptr || it != super->interfaceTable)) {
        bool needsInit = false;
        for (unsigned i = 0; i < it->directCount; i++) {
            QORClassBlock* iface = (QORClassBlock*)it->entries[i].interfaceClass;
            if (!isLinked(iface) && !QORclassLink(ee, iface))
                return 0;
            if (iface->stateFlags & QOR_CLASS_STATE_NEEDS_INIT)
                needsInit = true;
        }
        if (needsInit)
            setState(ee, cb, QOR_CLASS_STATE_NEEDS_INIT);
    }
    if (QORclassLoaderNeedsVerification(ee, cb->loaderCell, 1)) {
        if (QORglobals.splitVerify && (QORsplitVerifyClassHasStackMaps(ee, cb) || cb->majorVersion > 49)) {
            if (splitVerifyClass(ee, cb) != 0)
                return 0;
        } else if (!QORclassVerifyClassic(ee, cb)) {
            return 0;
        }
    }
    if (isLinked(cb))
        return 1;
    if (!QORclassComputeFieldLayout(ee, cb) || !QORclassBuildMethodTable(ee, cb) ||
        !QORclassBuildInterfaceTables(ee, cb))
        return 0;
    setState(ee, cb, QOR_CLASS_STATE_LINKED);
    return 1;
}

int QORclassLink(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_LINK_STACK_BYTES), "QORclassLink", 1))
        return 0;
    if (isLinked(cb))
        return 1;
    if (!(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) && !QORclassLinkSuperClassesCheck(ee, cb))
        return 0;
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    {
        QORClassBlock* seen = QORclassLookupByNameForLink(ee, "java/lang/Throwable", 0, cb);
        if (seen == nullptr)
            return 0;
        if (seen != throwable) {
            QORthrowLinkageError(ee, "wrong Throwable class linked with %C", cb);
            return 0;
        }
    }
    QORClassBlock* super = QORclassSuper(cb);
    if (super != nullptr) {
        if (QORclassIsInterface(super)) {
            QORthrowIncompatibleClassChangeError(ee, "Class %C has interface %C as super class", cb, super);
            return 0;
        }
        if (!isLinked(super) && !QORclassLink(ee, super))
            return 0;
        if (super->stateFlags & QOR_CLASS_STATE_NEEDS_INIT)
            setState(ee, cb, QOR_CLASS_STATE_NEEDS_INIT);
    }
    if (!QORobjectLock(ee, cb->classObjectCell)) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    int result = linkLocked(ee, cb);
    (void)QORobjectUnlock(ee, cb->classObjectCell);
    return result;
}
