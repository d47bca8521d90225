// intrinsics.cpp: the intrinsics configuration and registry.
#include "jit/intrinsics.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "jit/jit.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

// ---- Configuration -----------------------------------------------------------------

static const QORJITIntrinsicConfig kArmRoutines[] = {
    {"java/lang/Object", "hashCode", "()I", 0x81ac4, nullptr},
    {"java/lang/String", "hashCode", "()I", 0x40222, nullptr},
    {"java/lang/String", "indexOf", "(I)I", 0x8040222, nullptr},
    {"java/lang/String", "indexOf", "(II)I", 0x8040222, nullptr},
    {"ost/misc/QOR", "copyCharArray", "([CI[CII)V", 0x40a38, nullptr},
    {"ost/misc/QOR", "copyObjectArray", "([Ljava/lang/Object;I[Ljava/lang/Object;II)V", 0x40a38, nullptr},
    {"java/lang/System", "arraycopy", "(Ljava/lang/Object;ILjava/lang/Object;II)V", 0x81cd8, nullptr},
};

static const QORJITIntrinsicConfig kInlineEmitters[] = {
    {"java/lang/Math", "abs", "(I)I", 0x11, nullptr},
    {"java/lang/Math", "max", "(II)I", 0x11, nullptr},
    {"java/lang/Math", "min", "(II)I", 0x11, nullptr},
    {"java/lang/StrictMath", "abs", "(I)I", 0x11, nullptr},
    {"java/lang/StrictMath", "max", "(II)I", 0x11, nullptr},
    {"java/lang/StrictMath", "min", "(II)I", 0x11, nullptr},
    {"java/lang/Thread", "currentThread", "()Ljava/lang/Thread;", 0x40011, nullptr},
    {"ost/misc/QOR", "simpleLockGrab", "(Ljava/lang/Object;)Z", 0x11, nullptr},
    {"ost/misc/QOR", "simpleLockRelease", "(Ljava/lang/Object;)V", 0x11, nullptr},
};

// System.arraycopy is also listed in kArmRoutines with the same signature. That table comes first
// in the chain, so the entry here yields no record: 46 entries in all make 45 records.
static const QORJITIntrinsicConfig kVmRoutines[] = {
    {"java/lang/StrictMath", "cos", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "sin", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "tan", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "acos", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "asin", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "atan", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "exp", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "log", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "sqrt", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "ceil", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "floor", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "rint", "(D)D", 0x232, nullptr},
    {"java/lang/StrictMath", "atan2", "(DD)D", 0x232, nullptr},
    {"java/lang/StrictMath", "pow", "(DD)D", 0x232, nullptr},
    {"java/lang/StrictMath", "IEEEremainder", "(DD)D", 0x232, nullptr},
    {"java/lang/String", "charAt", "(I)C", 0x81ec2, nullptr},
    {"java/lang/String", "compareTo", "(Ljava/lang/String;)I", 0x81ec2, nullptr},
    {"java/lang/String", "getChars", "(II[CI)V", 0x81ec2, nullptr},
    {"java/lang/String", "indexOf", "(Ljava/lang/String;)I", 0x81ec2, nullptr},
    {"java/lang/String", "indexOf", "(Ljava/lang/String;I)I", 0x81ec2, nullptr},
    {"java/lang/String", "equals", "(Ljava/lang/Object;)Z", 0x40a22, nullptr},
    {"java/lang/System", "currentTimeMillis", "()J", 0x40232, nullptr},
    {"java/lang/System", "arraycopy", "(Ljava/lang/Object;ILjava/lang/Object;II)V", 0x81ed2, nullptr},
    {"ost/misc/QOR", "copyBooleanArray", "([ZI[ZII)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyByteArray", "([BI[BII)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyShortArray", "([SI[SII)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyIntArray", "([II[III)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyLongArray", "([JI[JII)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyFloatArray", "([FI[FII)V", 0x40a32, nullptr},
    {"ost/misc/QOR", "copyDoubleArray", "([DI[DII)V", 0x40a32, nullptr},
};

#define QOR_COUNT(a) (uint16_t)(sizeof(a) / sizeof((a)[0]))
// The lists are defined last to first because each takes the address of the next. Walking starts
// at kArmRoutines, then kInlineEmitters, then kVmRoutines, and this order settles which of two
// equal entries is used.
static const QORJITIntrinsicConfigList kList3 = {nullptr, kVmRoutines, QOR_COUNT(kVmRoutines)};
static const QORJITIntrinsicConfigList kList2 = {&kList3, kInlineEmitters, QOR_COUNT(kInlineEmitters)};
const QORJITIntrinsicConfigList QORJITarmIntrinsicsList = {&kList2, kArmRoutines, QOR_COUNT(kArmRoutines)};
#undef QOR_COUNT

// ---- Registry ----------------------------------------------------------------------

// The records and the three tables that share one allocation: the Java
// table from slot 0 up, the unbound table after it, the native table at the
// end (it grows downwards into the unbound area as natives are bound).
static struct {
    // Start of the single allocation and its owner; slots points into the same block and must not
    // be freed by itself. Null means the registry is not set up, which lookup and binding test
    // first.
    QORJITIntrinsic* records;
    QORJITIntrinsic** slots;
    // The Java, unbound and native counts add up to this once the tables are filled, so the three
    // tables cover the slots without a gap.
    uint32_t recordCount;
    uint32_t javaCount;
    uint32_t unboundCount;
    uint32_t nativeCount;
} s_reg;

static QORJITIntrinsic** javaTable() { return s_reg.slots; }
static QORJITIntrinsic** unboundTable() { return s_reg.slots + s_reg.javaCount; }
// Table starts follow from the counts, so changing a count moves a table. With 45 records, 10
// Java, 30 unbound and 5 native, the unbound table starts at slot 10 and the native one at slot
// 40.
static QORJITIntrinsic** nativeTable() { return s_reg.slots + s_reg.recordCount - s_reg.nativeCount; }

// Orders by method address, the same order that search assumes. The sign is worked out by
// comparison because an address difference may not fit an int.
int QORJITintrinsicCompareByMethod(const void* a, const void* b) {
    uintptr_t x = (uintptr_t)(*(QORJITIntrinsic* const*)a)->method;
    uintptr_t y = (uintptr_t)(*(QORJITIntrinsic* const*)b)->method;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The class id is the leading key, so that the records of one class form a single run that binding
// can find by a forward scan.
int QORJITintrinsicCompareByIds(const void* a, const void* b) {
    const QORJITIntrinsic* x = *(QORJITIntrinsic* const*)a;
    const QORJITIntrinsic* y = *(QORJITIntrinsic* const*)b;
    if (x->classID != y->classID) return x->classID < y->classID ? -1 : 1;
    return x->memberID < y->memberID ? -1 : x->memberID > y->memberID ? 1 : 0;
}

static bool isNative(const QORMethodBlock* mb) { return (QORmethodAccess(mb) & QOR_METHOD_ACC_NATIVE) != 0; }

// Appends the records of one list after the count already present and returns the new count, or
// 0xffff when an id cannot be made. Records written before a failure stay in the array, and the
// caller discards the whole block.
uint32_t QORJITinitIntrinsicRecords(QORExecutionEnv* ee, const QORJITIntrinsicConfigList* list,
                                    QORJITIntrinsic* records, uint32_t count) {
    for (uint32_t i = 0; i < list->count; i++) {
        const QORJITIntrinsicConfig* cfg = &list->entries[i];
        int32_t classID = QORtypeidNewClassID(ee, cfg->className, strlen(cfg->className));
        if (classID < 0) return 0xffff;
        int32_t memberID = QORtypeidNewMethodID(ee, cfg->methodName, cfg->signature);
        if (memberID < 0) return 0xffff;
        bool known = false;
        for (uint32_t j = 0; j < count && !known; j++)
            known = records[j].classID == (uint32_t)classID && records[j].memberID == (uint32_t)memberID;
        if (known) continue; // the first entry in chain order wins
        QORJITIntrinsic* r = &records[count];
        memset(r, 0, sizeof *r);
        r->config = cfg;
        r->classID = (uint32_t)classID;
        r->memberID = (uint32_t)memberID;
        bool isStatic = (cfg->properties & QOR_JIT_INTRINSIC_STATIC) != 0;
        // A class that is already loaded is bound here. Otherwise the method stays null from the
        // memset, which later places the record in the unbound table.
        QORClassBlock* cb = QORclassLookupLoaded(ee, (uint32_t)classID, nullptr);
        if (cb != nullptr) r->method = QORclassFindMethod(cb, (uint32_t)memberID, isStatic ? 1 : 0);
        r->number = (uint8_t)(count + 1);
        // The low 16 bits of a member id are its signature id; 0x00120034 gives 0x0034.
        uint32_t sig = (uint16_t)memberID;
        r->parameterCount = (uint8_t)(QORtypeidGetParamCount(sig) + (isStatic ? 0 : 1));
        // Words differ from parameters because a long or double takes two: a static (DD)D has 2
        // parameters but 4 argument words. An instance method adds one for the receiver, and the
        // frame-context property adds one more word here but no parameter.
        r->argumentWords = (uint8_t)(QORtypeidGetArgsSize(sig) + (isStatic ? 0 : 1) +
                                     ((cfg->properties & QOR_JIT_INTRINSIC_FRAME_CONTEXT) ? 1 : 0));
        count++;
    }
    return count;
}

// Restores the orders that the binary search and the class-run scan depend on. Both callers hold
// the JIT-flags microlock, and the counts must be final because they decide where each table
// begins.
static void sortTables() {
    qsort(javaTable(), s_reg.javaCount, sizeof(QORJITIntrinsic*), QORJITintrinsicCompareByMethod);
    qsort(nativeTable(), s_reg.nativeCount, sizeof(QORJITIntrinsic*), QORJITintrinsicCompareByMethod);
    qsort(unboundTable(), s_reg.unboundCount, sizeof(QORJITIntrinsic*), QORJITintrinsicCompareByIds);
}

// The first flag lets QORJITfindIntrinsic look a Java method up at all; the second makes
// QORJITshouldInline refuse it, so its bytecode does not replace the call. The caller must hold
// the microlock, as this function does not take it. Natives are not marked, since lookup
// recognizes them by access bits.
static void markIntrinsic(QORMethodBlock* mb) {
    mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_HAS_INTRINSIC | QOR_JIT_FLAG_NEVER_INLINE);
}

// Returns 1 on success and 0 when memory or an id is lacking. The registry is written only after
// every list has been converted, so a failure leaves it as it was.
int QORJITinitIntrinsics(QORExecutionEnv* ee, QORJITGlobals* jit) {
    (void)jit;
    uint32_t total = 0;
    for (const QORJITIntrinsicConfigList* l = &QORJITarmIntrinsicsList; l != nullptr; l = l->next) total += l->count;
    // The total counts duplicate entries too, so it is an upper bound on records and slots. The
    // slot array can follow the records directly because a record holds pointers and its size
    // therefore keeps pointer alignment.
    void* block = malloc(total * (sizeof(QORJITIntrinsic) + sizeof(QORJITIntrinsic*)));
    if (block == nullptr) return 0;
    QORJITIntrinsic* records = (QORJITIntrinsic*)block;
    uint32_t count = 0;
    for (const QORJITIntrinsicConfigList* l = &QORJITarmIntrinsicsList; l != nullptr; l = l->next) {
        count = QORJITinitIntrinsicRecords(ee, l, records, count);
        if (count == 0xffff) {
            free(block);
            return 0;
        }
    }
    s_reg.records = records;
    s_reg.slots = (QORJITIntrinsic**)(records + total);
    s_reg.recordCount = count;
    s_reg.javaCount = s_reg.unboundCount = s_reg.nativeCount = 0;
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    // Java records first, unbound after them, natives at the end.
    for (uint32_t i = 0; i < count; i++)
        if (records[i].method != nullptr && !isNative(records[i].method)) {
            s_reg.slots[s_reg.javaCount++] = &records[i];
            markIntrinsic(records[i].method);
        }
    // The position depends on the final javaCount, so this loop cannot be merged with the one
    // before it.
    for (uint32_t i = 0; i < count; i++)
        if (records[i].method == nullptr) s_reg.slots[s_reg.javaCount + s_reg.unboundCount++] = &records[i];
    // Natives fill the slots backwards from the end: with 45 records the first goes to slot 44 and
    // the second to 43, matching the start that nativeTable computes.
    for (uint32_t i = 0; i < count; i++)
        if (records[i].method != nullptr && isNative(records[i].method))
            s_reg.slots[count - 1 - s_reg.nativeCount++] = &records[i];
    sortTables();
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    return 1;
}

// Binary search over the half-open range from lo to hi; an empty table gives null.
static QORJITIntrinsic* search(QORJITIntrinsic** table, uint32_t n, const QORMethodBlock* mb) {
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        uintptr_t m = (uintptr_t)table[mid]->method;
        if (m == (uintptr_t)mb) return table[mid];
        if (m < (uintptr_t)mb) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

QORJITIntrinsic* QORJITfindIntrinsic(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    if (s_reg.records == nullptr) return nullptr;
    unsigned access = QORmethodAccess(mb);
    if (access & QOR_METHOD_ACC_ABSTRACT) return nullptr;
    bool native = (access & QOR_METHOD_ACC_NATIVE) != 0;
    // For Java methods the flag avoids a search in the common case; natives carry no such mark and
    // go on to the search.
    if (!native && (mb->jitFlags & QOR_JIT_FLAG_HAS_INTRINSIC) == 0) return nullptr;
    // Binding reorders the tables while unbound records remain.
    bool locked = __atomic_load_n(&s_reg.unboundCount, __ATOMIC_ACQUIRE) != 0;
    // The choice is kept in a local, so the release below matches this acquire even if the last
    // unbound record is bound in between.
    if (locked) QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    QORJITIntrinsic* r =
        native ? search(nativeTable(), s_reg.nativeCount, mb) : search(javaTable(), s_reg.javaCount, mb);
    if (locked) QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    return r;
}

// Fills in the methods of records whose class was not loaded at setup. A class with a loader cell
// is skipped, so a class of the same name from such a loader does not take over an intrinsic.
void QORJITbindIntrinsicsOfClassRecords(QORExecutionEnv* ee, QORClassBlock* cb) {
    (void)ee;
    if (s_reg.records == nullptr || cb->loaderCell != nullptr) return;
    if (__atomic_load_n(&s_reg.unboundCount, __ATOMIC_ACQUIRE) == 0) return;
    uint32_t classID = cb->classTypeID & 0xffff;
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    QORJITIntrinsic** unbound = unboundTable();
    uint32_t n = s_reg.unboundCount;
    // The run of records of this class (the table is sorted by class id).
    uint32_t first = 0;
    while (first < n && unbound[first]->classID < classID) first++;
    uint32_t end = first;
    while (end < n && unbound[end]->classID == classID) end++;
    bool moved = false;
    // Only the method field changes here, not the sort keys, so the run stays valid during the
    // loop. A method that is not found leaves its record unbound.
    for (uint32_t i = first; i < end; i++) {
        QORJITIntrinsic* r = unbound[i];
        bool isStatic = (r->config->properties & QOR_JIT_INTRINSIC_STATIC) != 0;
        r->method = QORclassFindMethod(cb, r->memberID, isStatic ? 1 : 0);
        if (r->method != nullptr) moved = true;
    }
    if (moved) {
        // Rebuild the unbound area: still-unbound records stay; bound Java
        // records join the Java table's end, natives the native table's front.
        QORJITIntrinsic* keep[256];
        // The configuration chain gives at most 46 records, so each array can hold them all; a
        // chain of more than 256 entries would need larger arrays.
        QORJITIntrinsic* java[256];
        QORJITIntrinsic* natives[256];
        uint32_t nk = 0, nj = 0, nn = 0;
        // The records are copied out first because the grown Java and native tables take over
        // slots of the old unbound area.
        for (uint32_t i = 0; i < n; i++) {
            QORJITIntrinsic* r = unbound[i];
            if (r->method == nullptr) keep[nk++] = r;
            else if (isNative(r->method)) natives[nn++] = r;
            else {
                java[nj++] = r;
                markIntrinsic(r->method);
            }
        }
        // Each count must change before the next table is placed. From 10 Java, 30 unbound and 5
        // native, binding 2 Java and 1 native puts the Java pair in slots 10 and 11, the 27 kept
        // records in 12 to 38 and the new native in 39.
        for (uint32_t i = 0; i < nj; i++) s_reg.slots[s_reg.javaCount + i] = java[i];
        s_reg.javaCount += nj;
        for (uint32_t i = 0; i < nk; i++) s_reg.slots[s_reg.javaCount + i] = keep[i];
        s_reg.nativeCount += nn;
        for (uint32_t i = 0; i < nn; i++) nativeTable()[i] = natives[i];
        __atomic_store_n(&s_reg.unboundCount, nk, __ATOMIC_RELEASE);
        sortTables();
    }
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
}

// Fills the total first, then the Java, unbound and native counts, which add up to the total when
// no binding is under way.
void QORJITintrinsicCounts(uint32_t counts[4]) {
    counts[0] = s_reg.recordCount;
    counts[1] = s_reg.javaCount;
    counts[2] = s_reg.unboundCount;
    counts[3] = s_reg.nativeCount;
}

// Freeing the records also frees the slots. Clearing the registry makes lookup and binding return
// early, and a second call does nothing because free accepts null.
void QORJITdestroyIntrinsics(QORJITGlobals* jit) {
    (void)jit;
    free(s_reg.records);
    memset(&s_reg, 0, sizeof s_reg);
}
