// link.cpp: linking of classes created from class files: superclass
// linking, verification choice, field layout, method tables, interface
// tables and miranda methods.
#include "classes/link.h"

#include "classes/access.h"
#include "classes/bcflow.h"
#include "classes/classtable.h"
#include "classes/layout.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/mtable.h"
#include "classes/splitmaps.h"
#include "classes/verifiers.h"
#include "classes/verifyfailures.h"
#include "gc/stackmaps.h"
#include "runtime/compiler.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/javafields.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// ---- Helpers ---------------------------------------------------------------------------

// ORs bits into the state byte inside a GC-unsafe window (the collector
// reads it).
static void setState(QORExecutionEnv* ee, QORClassBlock* cb, uint8_t bits) {
    // The flag byte is updated by a plain read, OR and write, so bits set earlier survive and this
    // helper can add state but not clear it. The saved wasSafe restores the caller's mode, which
    // lets callers use it whether or not they are already GC-unsafe.
    bool wasSafe = QORcsEnterUnsafe(ee);
    cb->stateFlags = (uint8_t)(cb->stateFlags | bits);
    QORcsLeaveUnsafe(ee, wasSafe);
}

// Tested both with and without the Class object's monitor held. LINKED is the last bit linkLocked
// sets, so seeing it means layout, method table and interface table are in place.
static bool isLinked(const QORClassBlock* cb) { return (cb->stateFlags & QOR_CLASS_STATE_LINKED) != 0; }

// ---- Verification level ---------------------------------------------------------------

int QORclassVerificationLevelParse(const char* text) {
    // The match is exact and case-sensitive, so "All" or an empty string gives
    // QOR_VERIFY_LEVEL_INVALID, just as a null text does.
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
    // With no system class loader recorded yet, or for the null loader, the answer is false.
    QORObjectCell* system = QORglobals.systemClassLoaderCell;
    if (system == nullptr || loader == nullptr)
        return false;
    // Compares the objects the cells hold, not the cell addresses, since two cells can refer to
    // one loader. Such raw references stay usable only while the caller remains GC-unsafe.
    QORWord target = loader->ref;
    // The walk starts at the system loader itself and climbs its parent fields until a null
    // parent, so the system loader counts as a match too.
    for (QORWord l = system->ref; l != 0; l = QORobjectRefField((QORObjectHeader*)l, QOR_FIELD_java_lang_ClassLoader_parent))
        if (l == target)
            return true;
    return false;
}

// Returns 1 when classes of this loader need verification. At the remote level the answer depends
// on forLinking: for linking, the system loader and its parents get 1 like other loaders unless
// their noVerification field is set; for other callers they get 0.
int QORclassLoaderNeedsVerification(QORExecutionEnv* ee, QORObjectCell* loader, int forLinking) {
    switch (QORglobals.verificationLevel) {
    case QOR_VERIFY_LEVEL_ALL:
        return 1;
    case QOR_VERIFY_LEVEL_REMOTE: {
        // The null loader is exempt at the remote level but not at the level all, which has
        // already returned 1 above.
        if (loader == nullptr)
            return 0;
        bool wasSafe = QORcsEnterUnsafe(ee);
        // The loader's reference and fields are read into plain locals inside the window, and the
        // decision is taken after leaving it, so no raw reference is dereferenced once the
        // collector may run.
        QORWord object = loader->ref;
        bool noVerification =
            object != 0 && QORobjectIntField((QORObjectHeader*)object, QOR_FIELD_java_lang_ClassLoader_noVerification) != 0;
        bool trusted = !forLinking && isSystemOrAncestor(loader);
        QORcsLeaveUnsafe(ee, wasSafe);
        // An emptied cell or a set noVerification field wins over both forLinking cases, so this
        // test has to come first.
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

// Starts out zeroed, and the verification functions below call through it without a null check, so
// QORclassVerifiersInstall must run before a class is verified.
QORClassVerifiers QORclassVerifiers;

// The struct is copied, so the caller's may go away afterwards. Both entries must be set, because
// the choice between them is made per class.
void QORclassVerifiersInstall(const QORClassVerifiers* verifiers) {
    QOR_ASSERT(verifiers->classic != nullptr && verifiers->split != nullptr);
    QORclassVerifiers = *verifiers;
}

// Returns 1 when the class is verified and 0 on failure. VERIFIED is set only on success, and
// prepareCode later reads it to decide whether a method still needs its stack maps disambiguated.
int QORclassVerifyClassic(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->stateFlags & QOR_CLASS_STATE_VERIFIED)
        return 1;
    // Only Object may lack a superclass; interfaces are left out of the test. This failure is
    // raised before the verifier is called and is not recorded.
    if (!QORclassIsInterface(cb) && cb->superClass == 0 && cb != QORclassWellKnownClass(QOR_WKC_OBJECT)) {
        QORthrowVerifyError(ee, "Class %C does not have superclass", cb);
        return 0;
    }
    char message[256];
    // Keeps the buffer a valid empty string in case the verifier fails without writing a message.
    message[0] = '\0';
    int result = QORclassVerifiers.classic(ee, cb, message, sizeof message);
    if (result < 0) {
        // An exception raised while verifying, such as one from loading another class, takes
        // precedence. It is not recorded as a verification failure, so a later attempt runs the
        // verifier again.
        if (QORexceptionIsPending(ee))
            return 0;
        if (result == QOR_CLASSIC_VERIFY_ERROR) {
            // The message goes in as an argument to "%s", not as the format, so a percent sign
            // inside it is printed as it is. The same text is recorded so that a later attempt can
            // raise the error again.
            QORthrowVerifyError(ee, "%s", message);
            QORverifyFailureRecord(cb, QOR_VERIFY_FAILURE_VERIFY_ERROR, message);
        } else if (result == QOR_CLASSIC_FORMAT_ERROR) {
            QORthrowClassFormatError(ee, "%s", message);
            QORverifyFailureRecord(cb, QOR_VERIFY_FAILURE_FORMAT_ERROR, message);
        }
        return 0;
    }
    setState(ee, cb, QOR_CLASS_STATE_VERIFIED);
    return 1;
}

// Returns 1 on success and 0 on failure, whichever verifier runs.
int QORclassVerifyWithChosenVerifier(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A class that failed verification fails again the same way.
    if (QORverifyFailureRaiseAgain(ee, cb))
        return 0;
    // With splitVerify on, the split verifier takes classes that carry stack maps and those with a
    // major version of 50 or more, even without maps. A version 49 class without maps goes to the
    // classic one. The split verifier reports success as 0, which is turned into 1 here.
    if (QORglobals.splitVerify && (QORsplitVerifyClassHasStackMaps(ee, cb) || cb->majorVersion > 49))
        return QORclassVerifiers.split(ee, cb) == 0 ? 1 : 0;
    return QORclassVerifyClassic(ee, cb);
}

// ---- Field layout ------------------------------------------------------------------------

// The type code of a field (the low half of its member id).
static uint32_t fieldType(const QORFieldBlock* fb) { return fb->memberID & 0xFFFF; }

// Lays out the fields, copies constant values into the statics and builds the map of reference
// slots for the collector. The superclass must be laid out first, because its final instanceSize
// and gcMap are the starting point. Returns 0 with an exception raised on failure, leaving the
// class unchanged.
int QORclassComputeFieldLayout(QORExecutionEnv* ee, QORClassBlock* cb) {
    // This guard is needed for correctness, not just speed: instanceSize changes from a count of
    // words to a size in bytes below, and a second pass would add the bytes as if they were words.
    if (cb->stateFlags & QOR_CLASS_STATE_FIELDS_PREPARED)
        return 1;
    const QORClassBlock* super = QORclassSuper(cb);
    // The superclass's size is in bytes and includes two header words, which are taken off to get
    // its field words. With 4-byte words, a superclass of 16 bytes gives s = 2; if this class adds
    // 3 words, t is 5 and the final size is (5 + 2) * 4 = 28 bytes.
    uint32_t s = super != nullptr ? (uint32_t)(super->instanceSize / sizeof(QORWord)) - 2 : 0;
    uint32_t t = s + cb->instanceSize;
    // The instance size is kept in 16 bits of bytes, which bounds the host
    // build (8-byte slots) below the slot limit.
    if (t > QOR_LAYOUT_MAX_FIELD_WORDS || (t + 2) * sizeof(QORWord) > 0xFFFF) {
        QORthrowInternalError(ee, "Class %C exceeds the 64K byte object size limit", cb);
        return 0;
    }
    uint32_t words = QORlayoutMapWords(t);
    // Small objects keep the map inside the gcMap word itself; larger ones need a separate
    // QORBigGCMap block.
    bool inlineMap = t + 2 <= QOR_LAYOUT_INLINE_MAP_WORDS;
    // A count of zero is rounded up to one element in all three allocations, so a null result can
    // only mean that memory ran out.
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
        // The superclass's reference bits are copied first, since inherited fields keep their
        // places. Its gcMap is either a tagged pointer to a big map or the bits themselves shifted
        // up by two, so the tag decides how to read it.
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
        // Until layout, the offset of a static field holds the constant pool index of its initial
        // value, with 0 for none. It is saved here because the write-back below replaces it with
        // the real offset.
        constants[i] = fields[i].isStatic ? fb->offset : 0;
    }
    // Assigns offsets into the fields array and adds this class's reference slots to map. The
    // total must equal t, or the size stored below would not match the offsets handed out.
    int32_t total = QORlayoutFields(s, fields, cb->fieldCount, cb->staticRefCount, map);
    QOR_CHECK_MSG(total == (int32_t)t, "field layout disagrees with the creation's count");
    QORBigGCMap* big = nullptr;
    if (!inlineMap) {
        // Allocated before entering the GC-unsafe window, so nothing inside the window can fail
        // and leave the class half laid out.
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
    // Offsets, statics, size, map and flag are all written in one window, so the collector cannot
    // find a new map paired with an old size. The window also covers the raw references copied
    // into the statics.
    bool wasSafe = QORcsEnterUnsafe(ee);
    QORConstantPool* cp = cb->constantPool;
    for (unsigned i = 0; i < cb->fieldCount; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        fb->offset = fields[i].offset;
        unsigned index = constants[i];
        // Instance fields and statics without a constant are skipped; index 0 marks the absence of
        // one.
        if (!fields[i].isStatic || index == 0)
            continue;
        QORWord* slot = &cb->statics[fb->offset];
        QORWord* words32 = QORcpEntryWords(cp);
        // The type code decides how the pool entry is read: two-slot values as a unit, narrower
        // ones as 32 bits, and whatever remains as a reference.
        switch (fieldType(fb)) {
        case 6: // long
        case 9: // double
            QORslotSetLong(slot, QORslotGetLong(&words32[index]));
            break;
        // The value is zero-extended to a full slot, so an int of -1 is stored as
        // 0x00000000FFFFFFFF where slots are 8 bytes wide.
        case 3: case 4: case 5: case 7: case 8: case 10:
            *slot = (QORWord)(uint32_t)words32[index];
            break;
        default: {
            // For a reference the pool entry points to a cell, and the object it holds is stored,
            // not the cell's address. A null cell leaves the static null.
            QORWord* cell = (QORWord*)words32[index];
            *slot = cell != nullptr ? *cell : 0;
            break;
        }
        }
    }
    cb->instanceSize = (uint16_t)((t + 2) * sizeof(QORWord));
    // An inline map is shifted left by two to keep the tag bits clear: map bits 101 are stored as
    // 10100. A big map is stored as its address with the tag ORed in, and the class owns that
    // block from here on.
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
    // blocks and slots run in parallel and must change together, because samePackage looks up a
    // slot's class through blocks by its owner index. Both stay null for an interface, which gets
    // no method table.
    QORExecutionEnv* ee;
    QORClassBlock* cb;
    QORMethodBlock** blocks;
    QORMtSlot* slots;
};
// Cannot be mistaken for an index, as a working table stays far below this many entries.
constexpr uint32_t SELF = 0xFFFFFFFFu;
} // namespace

// The member id a method-table slot stands for: a miranda's interface
// method's, else the block's own.
static uint32_t slotMemberID(const QORMethodBlock* mb) {
    // A miranda keeps its interface method in codeOrNative. Following it matters for the
    // illegal-access kind, whose own name starts with '+': compared by its own id, the slot would
    // not match a subclass method that implements the interface method.
    unsigned kind = QORmethodInvoker(mb);
    if (kind == QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS || kind == QOR_INVOKER_MIRANDA_ABSTRACT)
        return ((const QORMethodBlock*)mb->codeOrNative)->memberID;
    return mb->memberID;
}

// Callback for QORmtOverride, with the WorkTable as ctx. It supplies the package test that decides
// whether a package-private method can be overridden.
static bool samePackage(void* ctx, uint32_t a, uint32_t b) {
    WorkTable* w = (WorkTable*)ctx;
    const QORClassBlock* ca = a == SELF ? w->cb : QORmethodGetClassBlock(w->blocks[a]);
    const QORClassBlock* cbb = b == SELF ? w->cb : QORmethodGetClassBlock(w->blocks[b]);
    return QORclassIsSamePackage(w->ee, ca, cbb) != 0;
}

static bool isClinit(const QORMethodBlock* mb) {
    // The whole id is compared, name and signature. A zero clinitMemberID means the id is not set
    // up yet, and then nothing matches.
    return QORglobals.clinitMemberID != 0 && mb->memberID == QORglobals.clinitMemberID;
}

static bool isInit(const QORMethodBlock* mb) {
    // Only the name half, the high 16 bits, is compared, so constructors of every signature match.
    return QORmethodNameID(mb) == (uint16_t)(QORglobals.initMemberID >> 16);
}

// Step b of the method walk: room for two locals and the jsr rewrite.
static int prepareCode(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock* mb) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    // The frame grows by exactly the locals added, so the difference has to be taken before
    // maxLocals changes: a method with 0 locals gains 2 words of capacity, one with 1 gains 1.
    if (mi->maxLocals < 2) {
        mi->frameCapacity += 2u - mi->maxLocals;
        mi->maxLocals = 2;
    }
    // Verified code without jsr needs no further work. Unverified code, and code with jsr even
    // when verified, goes through disambiguation.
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
    // Disambiguation may replace the method's code block, so it is fetched again. For a class
    // initializer the replaced block is freed here, and mi and before must not be used after that;
    // for other methods the old block is left alone.
    QORJavaMethodInfo* after = QORmethodCode(mb);
    if (isClinit(mb) && after != before && (after->codeFlags & QOR_CODE_REWRITTEN_COPY))
        free(before);
    return 1;
}

// Walks the class's own methods once, setting invokers and preparing code, and for a non-interface
// also places them in a table that starts as a copy of the superclass's. The superclass must
// already have its table. The class's own table fields are set only after everything has
// succeeded.
int QORclassBuildMethodTable(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A nonzero count marks a finished table, so a link retried after a later step failed does not
    // build it again.
    if (cb->methodTableCount != 0)
        return 1;
    QORClassBlock* super = QORclassSuper(cb);
    if (super != nullptr && (super->accessFlags & QOR_CLASS_ACC_FINAL)) {
        QORthrowVerifyError(ee, "Class %C is subclass of final class %C", cb, super);
        return 0;
    }
    bool isInterface = QORclassIsInterface(cb);
    uint32_t inherited = !isInterface && super != nullptr ? super->methodTableCount : 0;
    // Each own method appends at most one slot, so this capacity cannot be exceeded.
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
            // An inherited slot starts out owned by its own index; it changes to SELF once a
            // method of this class takes it over.
            w.slots[i].owner = i;
        }
    }
    uint32_t count = inherited;
    // Inherited from the superclass unless this class has its own method named finalize, which
    // then decides alone: a trivial body turns the flag off, while a native or abstract one,
    // having no body to inspect, turns it on.
    bool finalizable = super != nullptr && (super->accessFlags & QOR_CLASS_ACC_FINALIZABLE);
    uint16_t finalizeName = (uint16_t)(QORglobals.finalizeMemberID >> 16);
    int ok = 1;
    for (unsigned i = 0; i < cb->methodCount && ok; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned access = QORmethodAccess(mb);
        // Done for each method, including those that get no table slot. Native methods start out
        // unbound.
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
        // Interface methods, statics, private methods and constructors take no table slot; they
        // skip the rest only after their invoker and code have been set up.
        if (isInterface || (access & QOR_METHOD_ACC_STATIC) || (access & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE ||
            isInit(mb))
            continue;
        QORMtSlot self = {mb->memberID, (uint16_t)access, SELF};
        // Which inherited slots the method overrides: compare a scratch copy.
        uint32_t finalSlot = 0;
        // QORmtOverride marks the slots it takes as SELF. Running it on a copy shows which ones
        // are newly taken while w.blocks still names the old methods, which are needed for the
        // loader constraints and the error message.
        QORMtSlot* scratch = (QORMtSlot*)malloc((inherited != 0 ? inherited : 1) * sizeof(QORMtSlot));
        if (scratch == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            ok = 0;
            break;
        }
        memcpy(scratch, w.slots, inherited * sizeof(QORMtSlot));
        // Only the inherited slots are searched, so two methods of this class cannot override each
        // other. The result is a slot index, QOR_MT_APPEND when nothing matched, or QOR_MT_FINAL
        // with the offending slot in finalSlot.
        int32_t last = QORmtOverride(scratch, inherited, &self, samePackage, &w, &finalSlot);
        if (last == QOR_MT_FINAL) {
            free(scratch);
            QORthrowVerifyError(ee, "Class %C overrides final method %M", cb, w.blocks[finalSlot]);
            ok = 0;
            break;
        }
        for (uint32_t k = 0; k < inherited && ok; k++) {
            // Skips slots this method does not override and slots an earlier method of the class
            // already took.
            if (scratch[k].owner != SELF || w.slots[k].owner == SELF)
                continue;
            QORMethodBlock* old = w.blocks[k];
            // The types in the signature must mean the same classes to both loaders, since callers
            // reach the new method through the old declaration. The slot is replaced only once the
            // constraint holds.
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
        // A method that overrides nothing goes at the end: with 12 inherited slots, the first such
        // method gets index 12. An overrider may fill several slots, but its methodTableIndex
        // names just the one returned.
        if (last == QOR_MT_APPEND) {
            mb->methodTableIndex = (uint16_t)count;
            w.blocks[count] = mb;
            w.slots[count] = self;
            count++;
        } else {
            mb->methodTableIndex = (uint16_t)last;
        }
    }
    // Slot numbers and the count are kept in 16 bits, so 65535 entries is the most a table can
    // hold. The casts above are only exact within that limit.
    if (ok && count >= 65536) {
        QORthrowInternalError(ee, "Class %C exceeds 64K method table size limit", cb);
        ok = 0;
    }
    if (ok && !isInterface) {
        QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
        // A class that adds no slot and overrides nothing in Object uses Object's array instead of
        // a copy. Code that frees or replaces a method table must therefore check for this
        // sharing, as fillTable does.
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
            // Set last, because a nonzero count is what the test at the top takes as a finished
            // table.
            cb->methodTableCount = (uint16_t)count;
        }
    }
    free(w.blocks);
    free(w.slots);
    return ok;
}

// ---- Interface tables -----------------------------------------------------------------------

static size_t tableBytes(uint32_t entries, uint32_t slots) {
    // The slots follow the entries in the same block. Passing 0 slots gives the offset where the
    // slot area begins, which fillTable relies on.
    return offsetof(QORInterfaceTable, entries) + entries * sizeof(QORInterfaceTableEntry) + slots * sizeof(uint16_t);
}

// Handle (1-based) of a class in the candidate pool, adding it when new.
static uint32_t handleOf(QORClassBlock** pool, uint32_t* n, QORClassBlock* c) {
    // A class already in the pool keeps its handle, so equal handles mean the same interface and
    // the flattening can compare plain numbers. Handle 0 is never given out and stands for "none".
    // The pool must have room for one more entry, as no bound is checked here.
    for (uint32_t i = 0; i < *n; i++)
        if (pool[i] == c)
            return i + 1;
    pool[(*n)++] = c;
    return *n;
}

// Releases the member ids of the first made miranda blocks of a run and frees it.
static void dropMirandas(QORExecutionEnv* ee, QORWord* run, QORMethodBlock* blocks, uint32_t missing, uint32_t made) {
    // Mirandas are made from the end of the run backwards, so with 3 planned and 2 made, blocks 2
    // and 1 are released and block 0, which has no id yet, is left alone.
    for (uint32_t k = 0; k < made; k++)
        QORtypeidDisposeMethodID(ee, blocks[missing - 1 - k].memberID);
    free(run);
}

// Why an interface-table build failed; the single failure exit raises it
// after every scratch block is freed.
enum ITableFailure : int {
    ITABLE_FAIL_PENDING,      // an exception is pending already
    ITABLE_FAIL_NO_MEMORY,
    ITABLE_FAIL_OVERFLOW,     // the flattened list overflows its bound
    ITABLE_FAIL_MIRANDAS,     // more than 256 miranda methods
    ITABLE_FAIL_METHOD_TABLE, // the method table would exceed 64K entries
};

// One interface-table build: the table being made and every scratch block.
struct ITableBuild {
    QORExecutionEnv* ee;
    QORClassBlock* cb;
    const QORInterfaceTable* old;        // the direct interfaces, from class creation
    const QORInterfaceTable* superTable;
    uint32_t nDirect;
    uint32_t nSuper;
    uint32_t bound;       // entries the table has room for
    uint32_t slotBound;   // index slots the table has room for
    uint32_t owned;       // leading entries whose index arrays this class fills
    QORInterfaceTable* table;
    QORClassBlock** pool; // candidate classes by handle - 1
    uint32_t* handles;    // candidate handles: direct, each direct's table, the superclass's
    uint32_t* lengths;    // table length of each direct interface
    uint32_t* out;        // the flattened handles
    // Descriptions of the class's method table before any miranda is added.
    QORMtSlot* mts;
    uint8_t* absent;      // 1: the slot needs a miranda method
    QORWord* run;         // miranda method blocks
    // The method table with the mirandas appended; it belongs to the build until the class takes
    // it over.
    QORMethodBlock** grown;
    uint32_t missing;     // miranda methods the run holds
    uint32_t mirandasMade;
    ITableFailure failure;
};

// Collects the candidate interfaces (direct, self, each direct's own table,
// the superclass's), flattens them into b->table's entries and takes the
// superclass's index arrays for the entries it already has. 1, or 0 with
// b->failure set.
static int collectCandidates(ITableBuild* b) {
    bool isInterface = QORclassIsInterface(b->cb);
    // The bound counts each candidate without removing duplicates, so it can only be too high. A
    // class with direct interfaces A and B, whose tables are {A, C} and {B, C}, and no superclass
    // entries gets 3 + 3 = 6, though only three are distinct.
    b->bound = b->nSuper + (isInterface ? 1 : 0);
    b->slotBound = 0;
    for (uint32_t i = 0; i < b->nDirect; i++) {
        const QORClassBlock* d = (const QORClassBlock*)b->old->entries[i].interfaceClass;
        const QORInterfaceTable* dt = d->interfaceTable;
        uint32_t n = dt != nullptr ? dt->count : 0;
        b->bound += n + 1;
        // Only a non-interface needs index slots. The superclass's interfaces are not counted,
        // because their index arrays are reused rather than filled again.
        if (!isInterface) {
            for (uint32_t j = 0; j < n; j++)
                b->slotBound += ((const QORClassBlock*)dt->entries[j].interfaceClass)->methodCount;
            b->slotBound += d->methodCount;
        }
    }
    uint32_t bound = b->bound;
    b->table = (QORInterfaceTable*)calloc(1, tableBytes(bound, b->slotBound));
    b->pool = (QORClassBlock**)malloc((bound + 1) * sizeof(QORClassBlock*));
    // Three groups share this array: the direct interfaces, their tables and the superclass's
    // entries. Each group is at most bound long, which gives the factor of three.
    b->handles = (uint32_t*)malloc((3 * bound + 1) * sizeof(uint32_t));
    b->lengths = (uint32_t*)malloc((b->nDirect + 1) * sizeof(uint32_t));
    if (b->table == nullptr || b->pool == nullptr || b->handles == nullptr || b->lengths == nullptr) {
        b->failure = ITABLE_FAIL_NO_MEMORY;
        return 0;
    }
    uint32_t poolCount = 0;
    uint32_t* direct = b->handles;
    uint32_t* directTables = direct + b->nDirect;
    uint32_t tablesLength = 0;
    // Direct interfaces get their handles first. In the example with A and B, A is 1 and B is 2,
    // and C becomes 3 when A's table is read; the later mentions find the same numbers.
    for (uint32_t i = 0; i < b->nDirect; i++)
        direct[i] = handleOf(b->pool, &poolCount, (QORClassBlock*)b->old->entries[i].interfaceClass);
    uint32_t self = isInterface ? handleOf(b->pool, &poolCount, b->cb) : 0;
    for (uint32_t i = 0; i < b->nDirect; i++) {
        const QORInterfaceTable* dt = ((const QORClassBlock*)b->old->entries[i].interfaceClass)->interfaceTable;
        b->lengths[i] = dt != nullptr ? dt->count : 0;
        for (uint32_t j = 0; j < b->lengths[i]; j++)
            directTables[tablesLength++] = handleOf(b->pool, &poolCount, (QORClassBlock*)dt->entries[j].interfaceClass);
    }
    uint32_t* superEntries = directTables + tablesLength;
    for (uint32_t i = 0; i < b->nSuper; i++)
        superEntries[i] = handleOf(b->pool, &poolCount, (QORClassBlock*)b->superTable->entries[i].interfaceClass);
    b->out = (uint32_t*)malloc((bound + 1) * sizeof(uint32_t));
    if (b->out == nullptr) {
        b->failure = ITABLE_FAIL_NO_MEMORY;
        return 0;
    }
    // Removes duplicates and orders the result so that the entries the superclass lacks come
    // first; b->owned receives their number.
    int32_t total = QORmtFlattenInterfaces(direct, b->nDirect, self, directTables, b->lengths, superEntries,
                                           b->nSuper, b->out, bound, &b->owned);
    if (total < 0) {
        b->failure = ITABLE_FAIL_OVERFLOW;
        return 0;
    }
    QORInterfaceTable* table = b->table;
    table->count = (uint16_t)total;
    table->directCount = (uint16_t)b->nDirect;
    for (int32_t i = 0; i < total; i++) {
        QORClassBlock* iface = b->pool[b->out[i] - 1];
        table->entries[i].interfaceClass = (QORWord)iface;
        table->entries[i].methodIndexes = nullptr;
        // These entries borrow the superclass's index arrays. That works because the method table
        // keeps inherited slots in place, so an index valid for the superclass finds the
        // overriding method here. The arrays live in the superclass's table, which must not be
        // freed before this one.
        if ((uint32_t)i >= b->owned) {
            for (uint32_t k = 0; k < b->nSuper; k++)
                if ((QORClassBlock*)b->superTable->entries[k].interfaceClass == iface)
                    table->entries[i].methodIndexes = b->superTable->entries[k].methodIndexes;
        }
    }
    return 1;
}

// The member id of the miranda method standing in for imb: the same id, or
// "+name" with imb's signature where the implementation is not public. -1
// with b->failure set on failure.
static int32_t mirandaMemberID(ITableBuild* b, QORMethodBlock* imb, bool illegal) {
    // failure is set before each step that could fail, and callers look at it only when -1 comes
    // back.
    QORExecutionEnv* ee = b->ee;
    if (!illegal) {
        int32_t id = (int32_t)QORtypeidCloneMethodID(ee, imb->memberID);
        b->failure = ITABLE_FAIL_PENDING;
        return id;
    }
    char* name = QORtypeidMethodNameToAllocCString(imb->memberID);
    char* sig = QORtypeidMethodTypeToAllocCString(imb->memberID & 0xFFFF);
    // Room for the '+' and the terminating zero: "run" becomes "+run" and needs five bytes.
    char* plus = name != nullptr ? (char*)malloc(strlen(name) + 2) : nullptr;
    int32_t id = -1;
    b->failure = ITABLE_FAIL_NO_MEMORY;
    if (name != nullptr && sig != nullptr && plus != nullptr) {
        plus[0] = '+';
        strcpy(plus + 1, name);
        b->failure = ITABLE_FAIL_PENDING;
        id = QORtypeidNewMethodID(ee, plus, sig);
    }
    free(name);
    free(sig);
    free(plus);
    return id;
}

// Fills the index arrays of the owned entries (in the slot area behind the
// entries) and adds a miranda method for every interface method that no
// public method implements. 1, or 0 with b->failure set.
static int fillTable(ITableBuild* b) {
    // Works in two passes: the first finds a slot for each interface method and counts the missing
    // ones, the second creates the mirandas once their number is known and the limits have been
    // checked.
    QORExecutionEnv* ee = b->ee;
    QORClassBlock* cb = b->cb;
    QORInterfaceTable* table = b->table;
    // The slot area starts after b->bound entries, the number allocated for, and not after
    // table->count, which can be smaller.
    uint16_t* slotArea = (uint16_t*)((uint8_t*)table + tableBytes(b->bound, 0));
    uint32_t used = 0;
    uint32_t missing = 0;
    b->mts = (QORMtSlot*)malloc((cb->methodTableCount + 1) * sizeof(QORMtSlot));
    b->absent = (uint8_t*)calloc(b->slotBound + 1, 1);
    if (b->mts == nullptr || b->absent == nullptr) {
        b->failure = ITABLE_FAIL_NO_MEMORY;
        return 0;
    }
    for (uint32_t i = 0; i < cb->methodTableCount; i++) {
        b->mts[i].memberID = slotMemberID(cb->methodTable[i]);
        b->mts[i].access = (uint16_t)QORmethodAccess(cb->methodTable[i]);
        b->mts[i].owner = i;
    }
    for (uint32_t e = 0; e < b->owned; e++) {
        QORClassBlock* iface = (QORClassBlock*)table->entries[e].interfaceClass;
        uint16_t* indexes = slotArea + used;
        table->entries[e].methodIndexes = indexes;
        for (unsigned m = 0; m < iface->methodCount; m++) {
            QORMethodBlock* imb = QORclassMethodAt(iface, m);
            // Recorded before the method is looked up, so the class and the interface agree on the
            // types in the signature whether the method is implemented or becomes a miranda.
            if (!QORloaderConstraintAddForSignature(ee, imb->memberID, cb->loaderCell, iface->loaderCell)) {
                b->failure = ITABLE_FAIL_PENDING;
                return 0;
            }
            // A static interface method, such as an initializer, is not called through the table;
            // its index stays 0 and no miranda is made for it.
            if (QORmethodAccess(imb) & QOR_METHOD_ACC_STATIC)
                continue;
            bool declaresInstance = false;
            for (unsigned k = 0; k < cb->methodCount; k++) {
                QORMethodBlock* own = QORclassMethodAt(cb, k);
                if (own->memberID == imb->memberID && !(QORmethodAccess(own) & QOR_METHOD_ACC_STATIC))
                    declaresInstance = true;
            }
            bool found = false;
            // When nothing suitable is found, the value returned tells why. It is parked in the
            // index array, and the second pass reads it to tell a non-public implementation from
            // an absent one.
            uint16_t v = QORmtInterfaceSlot(b->mts, cb->methodTableCount, imb->memberID, declaresInstance, &found);
            indexes[m] = v;
            if (!found) {
                b->absent[used + m] = 1;
                // The lookup does not see mirandas planned earlier, so two owned interfaces that
                // both declare the same missing method get one miranda each.
                missing++;
            }
        }
        used += iface->methodCount;
    }
    if (missing > 256) {
        b->failure = ITABLE_FAIL_MIRANDAS;
        return 0;
    }
    // Checked before anything is allocated or the class is touched, so the new count and indexes
    // fit in 16 bits.
    if (missing + cb->methodTableCount > 65535) {
        b->failure = ITABLE_FAIL_METHOD_TABLE;
        return 0;
    }
    if (missing == 0)
        return 1;
    b->run = (QORWord*)calloc(1, QORmethodRunsSize(missing));
    b->grown = (QORMethodBlock**)malloc((cb->methodTableCount + missing) * sizeof(QORMethodBlock*));
    if (b->run == nullptr || b->grown == nullptr) {
        b->failure = ITABLE_FAIL_NO_MEMORY;
        return 0;
    }
    // Recorded before the first member id is made, since cleanup uses it to find the blocks filled
    // so far.
    b->missing = missing;
    QORclassInitMethodRuns(b->run, cb, missing);
    QORMethodBlock* blocks = (QORMethodBlock*)(b->run + 1);
    uint32_t count = cb->methodTableCount;
    memcpy(b->grown, cb->methodTable, count * sizeof(QORMethodBlock*));
    used = 0;
    for (uint32_t e = 0; e < b->owned; e++) {
        QORClassBlock* iface = (QORClassBlock*)table->entries[e].interfaceClass;
        uint16_t* indexes = table->entries[e].methodIndexes;
        for (unsigned m = 0; m < iface->methodCount; m++) {
            if (!b->absent[used + m])
                continue;
            QORMethodBlock* imb = QORclassMethodAt(iface, m);
            // Blocks are taken from the end of the run while table slots go up. With 12 methods
            // and 2 missing, block 1 gets slot 12 and block 0 gets slot 13, and the table ends
            // with 14 entries.
            QORMethodBlock* mir = &blocks[missing - 1 - b->mirandasMade];
            bool illegal = indexes[m] == QOR_MT_NON_PUBLIC;
            int32_t id = mirandaMemberID(b, imb, illegal);
            // mirandasMade has not been raised for this block yet, so cleanup will not try to
            // release the failed id.
            if (id == -1)
                return 0;
            mir->compiledEntry = QORcompiler.letInterpreterDoInvoke;
            // Keeps the link to the interface method that slotMemberID follows when a subclass
            // inherits this slot.
            mir->codeOrNative = (QORWord)imb;
            mir->argsSize = imb->argsSize;
            mir->memberID = (uint32_t)id;
            // The whole field is written here, so the invoker must be set after this line or it
            // would be lost.
            mir->invokerAndAccess = (uint16_t)QORmethodAccess(imb);
            QORmethodSetInvoker(mir, illegal ? QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS : QOR_INVOKER_MIRANDA_ABSTRACT);
            mir->methodTableIndex = (uint16_t)count;
            mir->invokeCost = imb->invokeCost;
            indexes[m] = (uint16_t)count;
            b->grown[count++] = mir;
            b->mirandasMade++;
        }
        used += iface->methodCount;
    }
    QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
    // The old array is freed unless it is the one shared with Object, which other classes still
    // use.
    if (object == nullptr || cb->methodTable != object->methodTable)
        free(cb->methodTable);
    cb->methodTable = b->grown;
    cb->methodTableCount = (uint16_t)count;
    // Clearing both pointers hands the blocks to the class, so the failure exit cannot free them.
    // Nothing after this point can fail.
    b->grown = nullptr;
    b->run = nullptr; // the class owns the miranda blocks now
    return 1;
}

// Frees the candidate blocks, which the table no longer needs once filled.
static void freeCandidates(ITableBuild* b) {
    free(b->out);
    free(b->pool);
    free(b->handles);
    free(b->lengths);
    // The pointers are cleared because the failure exit calls this again when fillTable fails
    // after the candidates were already released.
    b->out = nullptr;
    b->pool = nullptr;
    b->handles = nullptr;
    b->lengths = nullptr;
}

// Replaces the list of direct interfaces from class creation with the full flattened table. The
// method table must be finished first, since the indexes stored here point into it, and it may
// grow by the mirandas added.
int QORclassBuildInterfaceTables(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORClassBlock* super = QORclassSuper(cb);
    bool isInterface = QORclassIsInterface(cb);
    QORInterfaceTable* old = cb->interfaceTable;
    QORInterfaceTable* superTable = super != nullptr ? super->interfaceTable : nullptr;
    // A class that names no interfaces of its own uses the superclass's table directly, which may
    // be null. The comparison with superTable also covers a class that has already borrowed it,
    // whose table must not be freed.
    if (!isInterface && (old == nullptr || old->count == 0 || old == superTable)) {
        bool wasSafe = QORcsEnterUnsafe(ee);
        cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_BORROWED_ITABLE);
        cb->interfaceTable = superTable;
        QORcsLeaveUnsafe(ee, wasSafe);
        if (old != nullptr && old != superTable)
            free(old);
        return 1;
    }
    ITableBuild b;
    // Zeroing everything lets the failure exit free all the pointers at any stage, as freeing null
    // does nothing.
    memset(&b, 0, sizeof b);
    b.ee = ee;
    b.cb = cb;
    b.old = old;
    b.superTable = superTable;
    b.nDirect = old != nullptr ? old->directCount : 0;
    // An interface takes nothing from its superclass's table; its entries come from itself and its
    // direct interfaces.
    b.nSuper = !isInterface && superTable != nullptr ? superTable->count : 0;
    if (!collectCandidates(&b))
        goto fail;
    freeCandidates(&b);
    // An interface has no method table to index, so its entries keep null index arrays.
    if (!isInterface && !fillTable(&b))
        goto fail;
    free(b.mts);
    free(b.absent);
    // The class keeps its original list until the new table is complete, so after a failure the
    // build can start again from it.
    cb->interfaceTable = b.table;
    free(old);
    return 1;

fail:
    freeCandidates(&b);
    free(b.mts);
    free(b.absent);
    free(b.grown);
    // A run still held here was not handed over, so its member ids must be released along with the
    // memory.
    if (b.run != nullptr)
        dropMirandas(ee, b.run, (QORMethodBlock*)(b.run + 1), b.missing, b.mirandasMade);
    free(b.table);
    switch (b.failure) {
    case ITABLE_FAIL_PENDING:
        break;
    case ITABLE_FAIL_NO_MEMORY:
        QORthrowOutOfMemoryError(ee, nullptr);
        break;
    case ITABLE_FAIL_OVERFLOW:
        QORthrowInternalError(ee, "interface table of %C overflows its bound", cb);
        break;
    case ITABLE_FAIL_MIRANDAS:
        QORthrowInternalError(ee, "Class %C requires more than 256 miranda methods.", cb);
        break;
    case ITABLE_FAIL_METHOD_TABLE:
        QORthrowInternalError(ee, "Class %C exceeds 64K method table size limit", cb);
        break;
    }
    return 0;
}

// ---- Linking ------------------------------------------------------------------------------------

// Steps 6 to 11, under the Class object's monitor.
static int linkLocked(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Asked again under the monitor, because another thread may have finished linking while this
    // one waited for it.
    if (isLinked(cb))
        return 1;
    QORInterfaceTable* it = cb->interfaceTable;
    QORClassBlock* super = QORclassSuper(cb);
    // A table shared with the superclass holds no direct interfaces of this class, and linking the
    // superclass has already dealt with it.
    if (it != nullptr && (super == nullptr || it != super->interfaceTable)) {
        bool needsInit = false;
        for (unsigned i = 0; i < it->directCount; i++) {
            QORClassBlock* iface = (QORClassBlock*)it->entries[i].interfaceClass;
            // Direct interfaces are linked first because collectCandidates reads their flattened
            // tables. This recursion happens while this class's monitor is held.
            if (!isLinked(iface) && !QORclassLink(ee, iface))
                return 0;
            if (iface->stateFlags & QOR_CLASS_STATE_NEEDS_INIT)
                needsInit = true;
        }
        if (needsInit)
            setState(ee, cb, QOR_CLASS_STATE_NEEDS_INIT);
    }
    // Verification comes before the method table is built, since prepareCode skips work for
    // methods of a class marked VERIFIED.
    if (QORclassLoaderNeedsVerification(ee, cb->loaderCell, 1) && !QORclassVerifyWithChosenVerifier(ee, cb))
        return 0;
    // Java monitors are re-entrant, so this same thread may have linked the class from within the
    // steps above; building again would then be wrong.
    if (isLinked(cb))
        return 1;
    // The order matters: interface tables index the finished method table. After a failure, a
    // later attempt skips a completed layout and a completed nonempty method table.
    if (!QORclassComputeFieldLayout(ee, cb) || !QORclassBuildMethodTable(ee, cb) ||
        !QORclassBuildInterfaceTables(ee, cb))
        return 0;
    // Set last, because QORclassLink tests this bit without taking the monitor.
    setState(ee, cb, QOR_CLASS_STATE_LINKED);
    return 1;
}

// Links the superclass chain before taking this class's monitor, then does the rest under it.
// Returns 1 if the class is linked and 0 on failure, after which linking may be tried again.
int QORclassLink(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Linking recurses through superclasses and interfaces, so a deep hierarchy could exhaust the
    // native stack; the room is checked at each level.
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_LINK_STACK_BYTES), "QORclassLink", 1))
        return 0;
    if (isLinked(cb))
        return 1;
    if (!(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) && !QORclassLinkSuperClassesCheck(ee, cb))
        return 0;
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    {
        // Looks up Throwable as this class sees it through its loader. If that is not the class
        // the runtime itself uses, exceptions would have two incompatible root types, so linking
        // is refused.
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
        // Tested before the recursion, so an interface named as superclass is rejected without
        // being linked on this path.
        if (QORclassIsInterface(super)) {
            QORthrowIncompatibleClassChangeError(ee, "Class %C has interface %C as super class", cb, super);
            return 0;
        }
        // The superclass must be complete, since this class starts from its byte size, reference
        // map, method table and interface table.
        if (!isLinked(super) && !QORclassLink(ee, super))
            return 0;
        // The need for initialization passes down: a class without an initializer still needs the
        // step if its superclass does.
        if (super->stateFlags & QOR_CLASS_STATE_NEEDS_INIT)
            setState(ee, cb, QOR_CLASS_STATE_NEEDS_INIT);
    }
    if (!QORobjectLock(ee, cb->classObjectCell)) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    // The result is kept so that the monitor is released on success and failure alike.
    int result = linkLocked(ee, cb);
    (void)QORobjectUnlock(ee, cb->classObjectCell);
    return result;
}
