// typeid.cpp: the three type-id tables (class names, member names, method
// signatures), their segments, packages, reference counts and printers.
#include "runtime/typeid.h"

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- The typeid lock ----------------------------------------------------------------
// Every lock operation of this module goes through these three functions: the
// ranked, reentrant "typeid lock" of QORglobals, owned by the execution
// environment, so every caller that takes it passes its own.

static void typeidLock(QORExecutionEnv* ee) {
    // A lock without a name has not been set up yet, so global lock set-up has to run before the
    // first type-id call.
    QOR_ASSERT(ee != nullptr && QORglobals.typeidLock.name != nullptr);
    QORsysMutexLock(ee, &QORglobals.typeidLock);
}

static void typeidUnlock(QORExecutionEnv* ee) { QORsysMutexUnlock(ee, &QORglobals.typeidLock); }

// Accepts a null environment and answers false, so the error path can ask without knowing whether
// its caller has one.
static bool typeidHoldsLock(QORExecutionEnv* ee) {
    return ee != nullptr && QORsysMutexIsOwner(ee, &QORglobals.typeidLock);
}

// ---- Raising exceptions ----------------------------------------------------------------
// The one place where this module raises Java exceptions. The lock is
// released once around raising, because making an exception object can start
// a collection, and the collector takes the typeid lock.

enum RaiseKind { RAISE_INTERNAL_ERROR, RAISE_OUT_OF_MEMORY, RAISE_NO_CLASS_DEF_FOUND };

static void raiseException(QORExecutionEnv* ee, RaiseKind kind, const char* msg, size_t msgLength) {
    // Remembers whether this thread owned the lock, so that it is given back and retaken only
    // then. While it is released other threads may change the tables, so a caller should not rely
    // on chain positions it read before raising.
    bool held = typeidHoldsLock(ee);
    if (held) typeidUnlock(ee);
    // OutOfMemoryError is the preallocated one (no message). InternalError and
    // NoClassDefFoundError need the exception throwers: without them the
    // caller's -1 / NULL result is the only report.
    if (kind == RAISE_OUT_OF_MEMORY && ee) (void)QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
    (void)msg;
    (void)msgLength;
    if (held) typeidLock(ee);
}

void QORtypeidReportError(QORExecutionEnv* ee, const char* msg) {
    raiseException(ee, RAISE_INTERNAL_ERROR, msg, strlen(msg));
}

void QORtypeidReportOutOfMemory(QORExecutionEnv* ee) {
    raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, 0);
}

// ---- Module state -----------------------------------------------------------------------

// Empty built-in tables, used until the preloader installs the image's.
struct EmptyBuiltin {
    // The three segments have an entry count of 0, so a lookup passes straight through them to the
    // run-time segments. The separate "next" cells below are what the segments' nextSegment
    // pointers refer to, which is where the first run-time segment gets attached.
    QORTypeIDSegment fieldTypes;
    QORTypeIDSegment methodTypes;
    QORTypeIDSegment memberNames;
    QORTypeIDSegment* fieldTypesNext;
    QORTypeIDSegment* methodTypesNext;
    QORTypeIDSegment* memberNamesNext;
    QORTypeIDPackage* packageHash[QOR_TYPEID_PACKAGE_BUCKETS];
    QORTypeIDPackage nullPackage;
    uint16_t memberNameHash[QOR_TYPEID_MEMBER_BUCKETS];
    uint16_t methodTypeHash[QOR_TYPEID_METHODTYPE_BUCKETS];
    QORTerseSigForm* formTable;
};

static EmptyBuiltin gEmpty;
// The tables in use. The Table descriptions below point at fields of this structure, not at the
// segments themselves, so replacing its contents switches every lookup to the new tables at once.
static QORTypeIDBuiltin gTables;
static bool gBuiltinInstalled;
// -1 marks a method id that is not in the tables; QORtypeidInit replaces the values with its
// lookups.
static QORTypeIDWellKnown gWellKnown = {-1, -1, -1, -1, -1, -1};

// Per-table description: where its first segment is, its entry size, its id
// limit and message, and the size of its next segment.
struct Table {
    // Points to the pointer in gTables, so it follows QORtypeidSetBuiltin without being updated.
    QORTypeIDSegment** first;
    size_t entrySize;
    // The highest id that may be handed out, itself included.
    uint32_t limit;
    const char* limitMessage;
    // Entries in the next run-time segment; takeEntry raises it by half after each segment it
    // adds.
    uint32_t nextSize;
};

static Table gFieldTable = {&gTables.fieldTypes, sizeof(QORFieldTypeEntry), QOR_TYPEID_CLASS_LIMIT,
                            "Number of class names exceeds vm limit.", QOR_TYPEID_FIRST_SEGMENT_SIZE};
static Table gMemberTable = {&gTables.memberNames, sizeof(QORMemberNameEntry), QOR_TYPEID_MEMBER_LIMIT,
                             "Combined number of method and field names exceeds vm limit.",
                             QOR_TYPEID_FIRST_SEGMENT_SIZE};
static Table gMethodTable = {&gTables.methodTypes, sizeof(QORMethodTypeEntry), QOR_TYPEID_MEMBER_LIMIT,
                             "Number of method signatures exceeds vm limit.", QOR_TYPEID_FIRST_SEGMENT_SIZE};

// Builds tables that are valid but hold nothing, so the lookup and insert code needs no special
// case for a VM without built-in names. Class ids start at QOR_TYPEID_FIRST_CLASS because smaller
// values stand for primitive type codes; the other two tables start at 0.
static void resetEmptyBuiltin(void) {
    memset(&gEmpty, 0, sizeof gEmpty);
    QORTypeIDSegment* segs[3] = {&gEmpty.fieldTypes, &gEmpty.methodTypes, &gEmpty.memberNames};
    QORTypeIDSegment** nexts[3] = {&gEmpty.fieldTypesNext, &gEmpty.methodTypesNext, &gEmpty.memberNamesNext};
    for (int i = 0; i < 3; i++) {
        segs[i]->firstId = i == 0 ? (uint32_t)QOR_TYPEID_FIRST_CLASS : 0u;
        segs[i]->freeCount = 0;
        // No never-used entry is left, and with a free count of 0 as well the first insertion
        // moves on and allocates a run-time segment.
        segs[i]->nextFree = -1;
        segs[i]->entryCount = 0;
        segs[i]->nextSegment = nexts[i];
    }
    gEmpty.nullPackage.name = "";
    gEmpty.nullPackage.flags = QOR_PKG_BUILTIN;
    // The permanent count and the built-in flag both keep the null package from being freed,
    // though classes without a package come and go in it.
    gEmpty.nullPackage.refCount = QOR_TYPEID_PERMANENT;
    memset(gEmpty.nullPackage.classBuckets, 0xFF, sizeof gEmpty.nullPackage.classBuckets);
    // Filling with 0xFF makes every 16-bit bucket 0xFFFF, the end-of-chain mark. Zero would not
    // do, since 0 is a valid member-name and signature id.
    memset(gEmpty.memberNameHash, 0xFF, sizeof gEmpty.memberNameHash);
    memset(gEmpty.methodTypeHash, 0xFF, sizeof gEmpty.methodTypeHash);
    gTables.fieldTypes = &gEmpty.fieldTypes;
    gTables.methodTypes = &gEmpty.methodTypes;
    gTables.memberNames = &gEmpty.memberNames;
    gTables.packageHash = gEmpty.packageHash;
    gTables.nullPackage = &gEmpty.nullPackage;
    gTables.memberNameHash = gEmpty.memberNameHash;
    gTables.methodTypeHash = gEmpty.methodTypeHash;
    gTables.formTable = &gEmpty.formTable;
}

// Copies the description, not the tables behind it, so those must outlive their use here. Call it
// before QORtypeidInit, which otherwise puts the empty tables in place and looks up its well-known
// ids there.
void QORtypeidSetBuiltin(const QORTypeIDBuiltin* builtin) {
    gTables = *builtin;
    gBuiltinInstalled = true;
}

// ---- Segments and entries ----------------------------------------------------------------

static inline uint8_t* segEntry(const Table* t, QORTypeIDSegment* seg, uint32_t index) {
    // Entries follow the segment header directly and are entrySize bytes apart, so the Table
    // passed in must be the one the segment belongs to.
    return (uint8_t*)(seg + 1) + (size_t)index * t->entrySize;
}

// The acquire load pairs with the release store in takeEntry: a thread that sees a new segment's
// address also sees its header filled in.
static inline QORTypeIDSegment* nextSegment(QORTypeIDSegment* seg) {
    return seg->nextSegment ? __atomic_load_n(seg->nextSegment, __ATOMIC_ACQUIRE) : nullptr;
}

// The entry of an id and its segment, or NULL when the id is beyond the chain.
static uint8_t* entryOf(const Table* t, uint32_t id, QORTypeIDSegment** segOut = nullptr) {
    // Ids run on from one segment to the next, so the index is reduced by each segment's entry
    // count until it fits. With 100 entries in the first segment and 50 in the second, index 120
    // is not below 100, becomes 20, and is entry 20 of the second segment.
    QORTypeIDSegment* seg = *t->first;
    if (!seg || id < seg->firstId) return nullptr;
    uint32_t index = id - seg->firstId;
    while (seg) {
        if (index < seg->entryCount) {
            if (segOut) *segOut = seg;
            return segEntry(t, seg, index);
        }
        index -= seg->entryCount;
        seg = nextSegment(seg);
    }
    return nullptr;
}

// Works for all three entry types because each begins with a 16-bit chain link followed by its
// 8-bit reference count. Reordering those fields would break this and the chain functions.
static inline uint8_t& refCountOf(uint8_t* entry) { return entry[2]; }

// The count is 8 bits wide and sticks at QOR_TYPEID_PERMANENT: an entry that collects that many
// references is from then on never released, where a wrapping count would free it while in use.
static inline void incRef(uint8_t* count) {
    if (*count != QOR_TYPEID_PERMANENT) (*count)++;
}

// Decrements a count; returns true when it reached 0.
static inline bool decRef(uint8_t* count) {
    // Permanent entries are left alone, and a count already at 0 stays there, so only the step
    // from 1 to 0 tells the caller to free something.
    if (*count == QOR_TYPEID_PERMANENT || *count == 0) return false;
    return --*count == 0;
}

// Takes a free entry (reference count 1), adding a segment when every one is
// full. Returns NULL after raising OutOfMemoryError or the table's limit error.
static uint8_t* takeEntry(QORExecutionEnv* ee, Table* t, uint32_t* idOut, QORTypeIDSegment** segOut) {
    // Looks for the first segment with a free entry, remembering the last segment seen and the id
    // that follows it. If the loop runs off the end, those two say where a new segment is attached
    // and which id it starts with.
    QORTypeIDSegment* seg = *t->first;
    QORTypeIDSegment* last = seg;
    uint32_t firstIdAfter = seg->firstId;
    while (seg && seg->freeCount < 1) {
        last = seg;
        firstIdAfter = seg->firstId + seg->entryCount;
        seg = nextSegment(seg);
    }
    if (!seg && firstIdAfter > t->limit) {
        QORtypeidReportError(ee, t->limitMessage);
        return nullptr;
    }
    if (!seg) {
        uint32_t size = t->nextSize;
        // One zeroed block holds the header, the entries and, after them, the cell for the pointer
        // to the next segment. Zeroed entries have reference count 0, which is what marks them as
        // free.
        size_t bytes = sizeof(QORTypeIDSegment) + (size_t)size * t->entrySize + sizeof(QORTypeIDSegment*);
        seg = (QORTypeIDSegment*)calloc(1, bytes);
        if (!seg) {
            QORtypeidReportOutOfMemory(ee);
            return nullptr;
        }
        seg->firstId = firstIdAfter;
        seg->freeCount = (int32_t)size;
        seg->nextFree = 0;
        seg->entryCount = size;
        seg->nextSegment = (QORTypeIDSegment**)((uint8_t*)(seg + 1) + (size_t)size * t->entrySize);
        *seg->nextSegment = nullptr;
        // Published last, when the header is complete, since lookups may follow the chain without
        // holding the lock.
        __atomic_store_n(last->nextSegment, seg, __ATOMIC_RELEASE);
        t->nextSize = size * 3 / 2;
    }
    // Entries whose id would pass the table's limit are never handed out: the
    // never-used ones are skipped, and a freed entry below the limit is found
    // again by the search.
    uint32_t index = 0;
    bool found = false;
    // Never-used entries are taken in order first. Only when nextFree is -1 are released ones
    // looked for, so a freed id is not reused at once while its segment still has fresh entries.
    // For a segment of 3, nextFree goes 0, 1, 2, then -1.
    if (seg->nextFree >= 0) {
        index = (uint32_t)seg->nextFree;
        if (seg->firstId + index <= t->limit) {
            seg->nextFree = index + 1 >= seg->entryCount ? -1 : (int32_t)(index + 1);
            found = true;
        } else {
            seg->nextFree = -1;
        }
    }
    if (!found) {
        // Searches from the start for a released entry, recognised by its reference count of 0.
        // The bound on the id also keeps entries past the limit out, though they still count in
        // freeCount.
        for (index = 0; index < seg->entryCount && seg->firstId + index <= t->limit; index++) {
            if (refCountOf(segEntry(t, seg, index)) == 0) {
                found = true;
                break;
            }
        }
    }
    // The segment's free count can be above 0 while only ids beyond the limit remain; that ends
    // here as a full table.
    if (!found) {
        QORtypeidReportError(ee, t->limitMessage);
        return nullptr;
    }
    uint8_t* e = segEntry(t, seg, index);
    // The count is set at once, so the entry no longer looks free to a later search even though
    // the caller has yet to fill and link it.
    refCountOf(e) = 1;
    seg->freeCount--;
    uint32_t id = seg->firstId + index;
    *idOut = id;
    if (segOut) *segOut = seg;
    return e;
}

// Returns a taken entry that was never linked (a failure while filling it).
static void giveBack(const Table* t, uint32_t id) {
    // Clears the entry, and with it the reference count, and undoes the freeCount step of
    // takeEntry. nextFree is not moved back; the entry is found again by the search. It must not
    // be linked in any chain, because its link is wiped as well.
    QORTypeIDSegment* seg;
    uint8_t* e = entryOf(t, id, &seg);
    memset(e, 0, t->entrySize);
    seg->freeCount++;
}

// Unlinks id from the chain headed by *head (entries' next field first).
static void unlinkFromChain(const Table* t, uint16_t* head, uint32_t id) {
    // The link pointer addresses either the bucket or the next field of the entry before, which is
    // the first field of every entry, so removing the head and removing from the middle are the
    // same store. For a chain 7, 4, 9 and id 4, entry 7's next becomes 9.
    uint16_t* link = head;
    while (*link != QOR_TYPEID_INVALID) {
        if (*link == id) {
            uint16_t* e = (uint16_t*)entryOf(t, id);
            *link = e[0];
            return;
        }
        link = (uint16_t*)entryOf(t, *link);
    }
    // Reached when the bucket worked out from the entry's contents is not the one it was linked
    // in, so anything that feeds the hash must stay unchanged while the entry is linked.
    QOR_CHECK_MSG(false, "type-id entry missing from its hash chain");
}

// Links a filled entry at the head of its chain; readers see it complete.
static inline void linkAtHead(uint8_t* entry, uint16_t* head, uint32_t id) {
    *(uint16_t*)entry = *head;
    __atomic_store_n(head, (uint16_t)id, __ATOMIC_RELEASE);
}

// ---- Packages ----------------------------------------------------------------------------

static QORTypeIDPackage* findPackage(QORExecutionEnv* ee, const char* name, size_t length, bool add) {
    // Callers hold the typeid lock when adding. A new package is returned with reference count 0:
    // the class entry that uses it adds the first reference, and findClassName frees the package
    // again if none was made.
    uint32_t b = QORtypeidPackageBucket(name, length);
    for (QORTypeIDPackage* p = gTables.packageHash[b]; p; p = p->next) {
        if (p->name[0] == name[0] && strlen(p->name) == length && memcmp(p->name, name, length) == 0) return p;
    }
    if (!add) return nullptr;
    // The name is stored right behind the record in the same allocation, so one free releases
    // both.
    QORTypeIDPackage* p = (QORTypeIDPackage*)calloc(1, sizeof(QORTypeIDPackage) + length + 1);
    if (!p) {
        QORtypeidReportOutOfMemory(ee);
        return nullptr;
    }
    char* text = (char*)(p + 1);
    memcpy(text, name, length);
    text[length] = '\0';
    p->name = text;
    memset(p->classBuckets, 0xFF, sizeof p->classBuckets);
    p->next = gTables.packageHash[b];
    // The record's name, buckets and next link are complete before the release store makes it
    // reachable from the hash.
    __atomic_store_n(&gTables.packageHash[b], p, __ATOMIC_RELEASE);
    return p;
}

// The bucket is found again from the name, which lies inside the record, so unlinking comes before
// the free. Built-in packages were not allocated here and stay.
static void freePackage(QORTypeIDPackage* p) {
    if (p->flags & QOR_PKG_BUILTIN) return;
    uint32_t b = QORtypeidPackageBucket(p->name, strlen(p->name));
    for (QORTypeIDPackage** link = &gTables.packageHash[b]; *link; link = &(*link)->next) {
        if (*link == p) {
            *link = p->next;
            free(p);
            return;
        }
    }
    QOR_CHECK_MSG(false, "package missing from the package hash");
}

// Each class entry and each big-array entry holds one reference on its package, so the package
// goes with the last of them.
static void releasePackage(QORTypeIDPackage* p) {
    if (decRef(&p->refCount)) freePackage(p);
}

uint32_t QORtypeidPackageCount(void) {
    uint32_t n = 0;
    for (uint32_t b = 0; b < QOR_TYPEID_PACKAGE_BUCKETS; b++)
        for (QORTypeIDPackage* p = gTables.packageHash[b]; p; p = p->next) n++;
    return n;
}

// ---- Class names ----------------------------------------------------------------------------

static inline QORFieldTypeEntry* fieldEntry(uint32_t id) {
    return (QORFieldTypeEntry*)entryOf(&gFieldTable, id);
}

// A live class-name or big-array entry of the low 14 bits of id, else NULL.
static QORFieldTypeEntry* liveFieldEntry(uint32_t id) {
    // The mask removes the array depth, so an array of depth 1 or 2 leads to the entry of its
    // element class, while a big-array id leads to the array's own entry. Primitive codes have no
    // entry and give NULL.
    uint32_t low = id & QOR_TYPEID_ELEMENT_MASK;
    if (low < QOR_TYPEID_FIRST_CLASS) return nullptr;
    QORFieldTypeEntry* e = fieldEntry(low);
    if (!e || e->refCount == 0 || e->kind == QOR_FTE_FREE) return nullptr;
    return e;
}

// Finds (or with add enters) a class name; returns its id or -1 and the entry.
// The caller has checked that the name holds no NUL byte.
static int32_t findClassName(QORExecutionEnv* ee, const char* name, size_t length, bool add,
                             QORFieldTypeEntry** entryOut) {
    const char* slash = nullptr;
    // Splits at the last slash: "java/lang/String" becomes package "java/lang" (9 characters) and
    // base name "String" (16 - 9 - 1 = 6).
    for (size_t i = length; i > 0; i--) {
        if (name[i - 1] == '/') {
            slash = name + i - 1;
            break;
        }
    }
    QORTypeIDPackage* pkg;
    const char* base;
    size_t baseLength;
    // A name without a slash, or whose only slash is the first character, belongs to the null
    // package. The leading slash is dropped, so "/Foo" and "Foo" are the same class.
    if (!slash || slash == name) {
        pkg = gTables.nullPackage;
        base = slash ? name + 1 : name;
        baseLength = slash ? length - 1 : length;
    } else {
        pkg = findPackage(ee, name, (size_t)(slash - name), add);
        if (!pkg) return -1;
        base = slash + 1;
        baseLength = length - (size_t)(slash - name) - 1;
    }
    // The entry keeps the length in 8 bits, so 255 stands for "255 or more". A base name of 300
    // characters is stored as 255 and its real length is compared with strlen below, while the
    // bucket is computed from the full length.
    size_t capped = baseLength < 255 ? baseLength : 255;
    uint16_t* bucket = &pkg->classBuckets[QORtypeidClassBucket(base, baseLength)];
    for (uint32_t id = *bucket; id != QOR_TYPEID_INVALID;) {
        QORFieldTypeEntry* e = fieldEntry(id);
        // The kind is tested first because big-array entries share these chains and have no base
        // name. Lengths are settled before memcmp, so it does not read past a shorter stored name,
        // and the test for 0 keeps the last-character check from using index -1.
        if (e->kind == QOR_FTE_CLASS && e->nameLength == capped &&
            (capped == 0 || (e->u2.baseName[0] == base[0] && e->u2.baseName[capped - 1] == base[capped - 1])) &&
            (capped < 255 || strlen(e->u2.baseName) == baseLength) &&
            memcmp(e->u2.baseName, base, baseLength) == 0) {
            // Only an adding call takes a reference; a plain lookup hands out an id that the
            // caller does not own.
            if (add) incRef(&e->refCount);
            if (entryOut) *entryOut = e;
            return (int32_t)id;
        }
        id = e->next;
    }
    if (add) {
        uint32_t id;
        QORFieldTypeEntry* e = (QORFieldTypeEntry*)takeEntry(ee, &gFieldTable, &id, nullptr);
        if (e) {
            char* text = (char*)malloc(baseLength + 1);
            if (text) {
                memcpy(text, base, baseLength);
                text[baseLength] = '\0';
                e->kind = QOR_FTE_CLASS;
                e->refCount = 1;
                e->nameLength = (uint8_t)capped;
                e->u1.package = pkg;
                e->u2.baseName = text;
                // Linked only when every field is set, because a walk of the chain reads kind and
                // name straight away. The package reference follows under the same lock, before
                // anything could release the package.
                linkAtHead((uint8_t*)e, bucket, id);
                incRef(&pkg->refCount);
                if (entryOut) *entryOut = e;
                return (int32_t)id;
            }
            // The name copy failed before the entry was linked, so it can simply be handed back.
            giveBack(&gFieldTable, id);
            QORtypeidReportOutOfMemory(ee);
        }
    }
    // A package just created for this name has no references when the class could not be entered,
    // and would otherwise stay in the hash empty.
    if (pkg->refCount == 0) freePackage(pkg);
    return -1;
}

// The package and class bucket where big-array entries of element live.
static uint16_t* bigArrayBucket(uint32_t element, QORTypeIDPackage** pkgOut) {
    // Arrays of primitives all go to bucket 0 of the null package. Arrays of a class go to the
    // bucket of the class itself, which needs the element's name, so the element entry must still
    // be live whenever this is called.
    if (element < QOR_TYPEID_FIRST_CLASS) {
        *pkgOut = gTables.nullPackage;
        return &gTables.nullPackage->classBuckets[0];
    }
    QORFieldTypeEntry* e = fieldEntry(element);
    *pkgOut = e->u1.package;
    const char* base = e->u2.baseName;
    return &e->u1.package->classBuckets[QORtypeidClassBucket(base, strlen(base))];
}

// Finds (or with add enters) the big-array entry of (element, depth); the
// caller holds the lock when adding. A new entry takes a reference on the
// element's class entry and on the package. Returns the 0xC000 id or -1.
static int32_t findBigArray(QORExecutionEnv* ee, uint32_t element, uint32_t depth, bool add) {
    QORTypeIDPackage* pkg;
    uint16_t* bucket = bigArrayBucket(element, &pkg);
    for (uint32_t id = *bucket; id != QOR_TYPEID_INVALID;) {
        QORFieldTypeEntry* e = fieldEntry(id);
        // Element and depth together identify the array; its entries and class entries may sit in
        // the same chain, hence the kind test.
        if (e->kind == QOR_FTE_BIG_ARRAY && e->u2.elementType == element && e->u1.depth == depth) {
            if (add) incRef(&e->refCount);
            // The two top bits mark the id as a big array and the low bits hold the entry number,
            // so entry 0x0123 gives 0xC123.
            return (int32_t)(id | QOR_TYPEID_BIG_ARRAY);
        }
        id = e->next;
    }
    if (!add) return -1;
    uint32_t id;
    QORFieldTypeEntry* e = (QORFieldTypeEntry*)takeEntry(ee, &gFieldTable, &id, nullptr);
    if (!e) return -1;
    e->kind = QOR_FTE_BIG_ARRAY;
    e->refCount = 1;
    e->nameLength = 0;
    e->u1.depth = depth;
    e->u2.elementType = element;
    linkAtHead((uint8_t*)e, bucket, id);
    // Keeps the element class alive as long as the array exists, which bigArrayBucket depends on
    // when the array is released. Primitive elements have no count to raise.
    if (element >= QOR_TYPEID_FIRST_CLASS) incRef(&fieldEntry(element)->refCount);
    incRef(&pkg->refCount);
    return (int32_t)(id | QOR_TYPEID_BIG_ARRAY);
}

// Drops one reference and, at 0, takes the entry apart. The caller holds the typeid lock. The
// array depth is masked off, so releasing an array of depth 1 or 2 releases its element class.
void QORtypeidReleaseClassIDLocked(QORClassTypeID id) {
    uint32_t low = id & QOR_TYPEID_ELEMENT_MASK;
    if (low < QOR_TYPEID_FIRST_CLASS) return;
    QORTypeIDSegment* seg;
    QORFieldTypeEntry* e = (QORFieldTypeEntry*)entryOf(&gFieldTable, low, &seg);
    if (!e || !decRef(&e->refCount)) return;
    if (e->kind == QOR_FTE_CLASS) {
        QORTypeIDPackage* pkg = e->u1.package;
        const char* base = e->u2.baseName;
        // Unlinking reads the base name for the bucket, so the name is freed only afterwards. The
        // package pointer was copied out earlier because the entry is cleared before the package
        // is released.
        unlinkFromChain(&gFieldTable, &pkg->classBuckets[QORtypeidClassBucket(base, strlen(base))], low);
        free((void*)base);
        memset(e, 0, sizeof *e);
        seg->freeCount++;
        releasePackage(pkg);
    } else {
        uint32_t element = (uint32_t)e->u2.elementType;
        // Order matters: the bucket comes from the element's name, so the array is unlinked while
        // its element is live. Then the element's reference goes, and the package's last, because
        // releasing the element can drop a package reference too and this array's own keeps the
        // package in place until then.
        QORTypeIDPackage* pkg;
        uint16_t* bucket = bigArrayBucket(element, &pkg);
        unlinkFromChain(&gFieldTable, bucket, low);
        memset(e, 0, sizeof *e);
        seg->freeCount++;
        // The element is a primitive or a plain class, not another big array, so this recursion
        // goes one level deep.
        QORtypeidReleaseClassIDLocked((QORClassTypeID)element);
        releasePackage(pkg);
    }
}

// Raises NoClassDefFoundError naming the signature, unless the failure
// already raised something.
static void raiseNoClassDef(QORExecutionEnv* ee, const char* sig, size_t length, bool alreadyRaised) {
    // A reason already given, such as OutOfMemoryError, is kept and not replaced by the less exact
    // one.
    if (!alreadyRaised && !(ee && ee->exceptionPending)) raiseException(ee, RAISE_NO_CLASS_DEF_FOUND, sig, length);
}

QORFieldTypeEntry* QORtypeidParseFieldSignature(QORExecutionEnv* ee, const char* sig, size_t length,
                                                bool add, int32_t* idOut) {
    *idOut = -1;
    // The lock is reentrant, so QORtypeidParseMethodSignature and the field-id functions call this
    // while holding it themselves.
    typeidLock(ee);
    // Names are kept as C texts: one with a NUL byte inside is no name.
    bool hasNul = memchr(sig, '\0', length) != nullptr;
    size_t depth = 0;
    while (depth < length && sig[depth] == '[') depth++;
    // Stays 0 for anything that cannot be parsed, such as an empty text, only brackets or
    // characters after a primitive letter, and 0 later means failure.
    uint32_t element = 0;
    QORFieldTypeEntry* classEntry = nullptr;
    bool raised = false;
    if (depth < length && !hasNul) {
        char c = sig[depth];
        if (c == 'L') {
            // "L", at least one character of name, and the final character.
            if (length - depth >= 3) {
                int32_t cid = findClassName(ee, sig + depth + 1, length - depth - 2, add, &classEntry);
                // With add, findClassName has already reported its own failure, so no second error
                // is raised below; a lookup raises nothing.
                if (cid >= 0) element = (uint32_t)cid;
                else raised = add;
            }
        } else if (depth + 1 == length) {
            element = QORterseCodeOfLetter(c);
        }
    }
    QORFieldTypeEntry* result = nullptr;
    if (element != 0) {
        // Depths up to 2 fit in the two top bits of the id, next to the 14-bit element: element
        // 0x0123 at depth 2 is 0x8123. The reference taken by findClassName then passes to the
        // caller with the id. Deeper arrays need an entry of their own.
        if (depth <= 2) {
            *idOut = (int32_t)(element + depth * QOR_TYPEID_ARRAY_DEPTH_UNIT);
            result = classEntry;
        } else {
            int32_t bid = findBigArray(ee, element, (uint32_t)depth, add);
            // The array entry holds its own reference on the element, so the one from
            // findClassName is dropped. This happens after findBigArray, so the element cannot
            // reach 0 in between, and also when the array could not be made.
            if (add && classEntry) QORtypeidReleaseClassIDLocked((QORClassTypeID)element);
            if (bid >= 0) {
                *idOut = bid;
                result = fieldEntry((uint32_t)bid & QOR_TYPEID_ELEMENT_MASK);
            } else {
                raised = add;
            }
        }
    }
    if (*idOut < 0 && add) raiseNoClassDef(ee, sig, length, raised);
    typeidUnlock(ee);
    return result;
}

static int32_t classIDOf(QORExecutionEnv* ee, const char* name, size_t length, bool add) {
    int32_t id;
    // Class names of arrays are written in signature form, so they are parsed as signatures; other
    // names, such as "java/lang/String", are looked up as they stand. A signature call does its
    // own locking.
    if (length > 0 && name[0] == '[') {
        (void)QORtypeidParseFieldSignature(ee, name, length, add, &id);
        return id;
    }
    typeidLock(ee);
    if (memchr(name, '\0', length)) {
        // A name with a NUL inside could not be told from its shorter prefix once stored, so it is
        // refused.
        id = -1;
        if (add) raiseNoClassDef(ee, name, length, false);
    } else {
        id = findClassName(ee, name, length, add, nullptr);  // a failure with add has raised
    }
    typeidUnlock(ee);
    return id;
}

// The id comes with one reference that the caller gives back through QORtypeidDisposeClassID. The
// lookup below takes none, so its id stays valid only as long as somebody else holds one.
int32_t QORtypeidNewClassID(QORExecutionEnv* ee, const char* name, size_t length) {
    return classIDOf(ee, name, length, true);
}

int32_t QORtypeidLookupClassID(QORExecutionEnv* ee, const char* name, size_t length) {
    return classIDOf(ee, name, length, false);
}

// Returns the same id with one more reference on its entry. Primitives and arrays of them up to
// depth 2 have no entry, so they return before the lock is taken.
QORClassTypeID QORtypeidCloneClassID(QORExecutionEnv* ee, QORClassTypeID id) {
    if ((id & QOR_TYPEID_ELEMENT_MASK) < QOR_TYPEID_FIRST_CLASS) return id;
    typeidLock(ee);
    QORFieldTypeEntry* e = liveFieldEntry(id);
    QOR_ASSERT(e != nullptr);
    if (e) incRef(&e->refCount);
    typeidUnlock(ee);
    return id;
}

void QORtypeidDisposeClassID(QORExecutionEnv* ee, QORClassTypeID id) {
    if ((id & QOR_TYPEID_ELEMENT_MASK) < QOR_TYPEID_FIRST_CLASS) return;
    typeidLock(ee);
    QORtypeidReleaseClassIDLocked(id);
    typeidUnlock(ee);
}

uint32_t QORtypeidGetArrayDepth(QORClassTypeID id) {
    // The two top bits give depths 0 to 2 directly; the value 3 means the depth is in the entry. A
    // big-array id whose entry is no longer live gives 0.
    uint32_t top = id >> QOR_TYPEID_ARRAY_SHIFT;
    if (top == 1 || top == 2) return top;
    if (top == 3) {
        QORFieldTypeEntry* e = liveFieldEntry(id);
        return e && e->kind == QOR_FTE_BIG_ARRAY ? (uint32_t)e->u1.depth : 0;
    }
    return 0;
}

QORClassTypeID QORtypeidGetArrayBaseType(QORClassTypeID id) {
    // Both top bits have to be set: depths 1 and 2 set one each and keep their element in the low
    // bits. A dead big-array id gives QOR_TYPEID_INVALID, which callers must test before using the
    // result as a type.
    if ((id & QOR_TYPEID_BIG_ARRAY) == QOR_TYPEID_BIG_ARRAY) {
        QORFieldTypeEntry* e = liveFieldEntry(id);
        return e && e->kind == QOR_FTE_BIG_ARRAY ? (QORClassTypeID)e->u2.elementType : (QORClassTypeID)QOR_TYPEID_INVALID;
    }
    return (QORClassTypeID)(id & QOR_TYPEID_ELEMENT_MASK);
}

// Flattens the type first, so depths add up: depth 1 plus 1 gives 2 and stays in the id, depth 2
// plus 1 gives 3 and becomes a big-array entry. The caller gets a reference of its own either way
// and keeps the one it has on the original id.
int32_t QORtypeidMakeArrayType(QORExecutionEnv* ee, QORClassTypeID id, uint32_t extraDepth) {
    uint32_t depth = QORtypeidGetArrayDepth(id);
    uint32_t base = QORtypeidGetArrayBaseType(id);
    if (base == QOR_TYPEID_INVALID) return -1;
    uint32_t newDepth = depth + extraDepth;
    if (newDepth <= 2) {
        QORtypeidCloneClassID(ee, (QORClassTypeID)base);
        return (int32_t)(base + newDepth * QOR_TYPEID_ARRAY_DEPTH_UNIT);
    }
    typeidLock(ee);
    int32_t r = findBigArray(ee, base, newDepth, true);
    typeidUnlock(ee);
    return r;
}

// Arrays count as members of their element's package, and primitives as members of the null
// package. An id without a live entry gives NULL.
static QORTypeIDPackage* packageOf(uint32_t id) {
    uint32_t base = QORtypeidGetArrayBaseType((QORClassTypeID)id);
    if (base == QOR_TYPEID_INVALID) return nullptr;
    if (base < QOR_TYPEID_FIRST_CLASS) return gTables.nullPackage;
    QORFieldTypeEntry* e = liveFieldEntry(base);
    return e && e->kind == QOR_FTE_CLASS ? e->u1.package : nullptr;
}

bool QORtypeidIsSamePackage(QORClassTypeID a, QORClassTypeID b) {
    QORTypeIDPackage* pa = packageOf(a);
    // Comparing pointers is enough because the package hash holds one record for each name. The
    // null test keeps two dead ids from counting as the same package.
    return pa != nullptr && pa == packageOf(b);
}

const QORFieldTypeEntry* QORtypeidClassEntry(QORClassTypeID id) {
    // Any depth bits rule the id out: the element entry of an array is not the array's class.
    if (id >> QOR_TYPEID_ARRAY_SHIFT) return nullptr;
    QORFieldTypeEntry* e = liveFieldEntry(id);
    return e && e->kind == QOR_FTE_CLASS ? e : nullptr;
}

int QORtypeidClassRefCount(QORClassTypeID id) {
    QORFieldTypeEntry* e = liveFieldEntry(id);
    return e ? e->refCount : -1;
}

// ---- Printing class types ----------------------------------------------------------------

// Bounded append: copies a piece while room for it and the NUL remains; a piece
// that does not fit is cut and ends the output (room 0, result 0).
struct Out {
    char* p;
    size_t room;  // characters that may still be stored, the NUL not counted
    int ok;
};

static void outInit(Out* o, char* buf, size_t size) {
    o->p = buf;
    // One byte is set aside for the NUL. A buffer of size 0 is never written to and fails from the
    // start.
    o->room = size ? size - 1 : 0;
    o->ok = size ? 1 : 0;
    if (size) buf[0] = '\0';
}

static void outAppend(Out* o, const char* s, size_t n) {
    if (!o->ok) return;
    // With room for 3, appending "java" stores "jav" and the NUL, then turns ok off, so that later
    // pieces do not continue after the gap.
    if (n > o->room) {
        memcpy(o->p, s, o->room);
        o->p += o->room;
        *o->p = '\0';
        o->room = 0;
        o->ok = 0;
        return;
    }
    memcpy(o->p, s, n);
    o->p += n;
    o->room -= n;
    *o->p = '\0';
}

static void outAppendStr(Out* o, const char* s) { outAppend(o, s, strlen(s)); }

// Appends the printed form of a class type id.
static void outClassType(Out* o, uint32_t id, bool sigForm) {
    uint32_t depth = QORtypeidGetArrayDepth((QORClassTypeID)id);
    uint32_t base = QORtypeidGetArrayBaseType((QORClassTypeID)id);
    const QORFieldTypeEntry* e = nullptr;
    // The id is checked in full before the first bracket is written, so a bad one prints as plain
    // "ERROR".
    if (base >= QOR_TYPEID_FIRST_CLASS) {
        e = QORtypeidClassEntry((QORClassTypeID)base);
        if (!e) {
            outAppendStr(o, "ERROR");
            return;
        }
    } else if (!QORterseLetterOfCode(base)) {
        outAppendStr(o, "ERROR");
        return;
    }
    for (uint32_t i = 0; i < depth; i++) outAppend(o, "[", 1);
    if (!e) {
        char letter = QORterseLetterOfCode(base);
        outAppend(o, &letter, 1);
        return;
    }
    // The L...; wrapping is needed inside arrays even in name form: the class alone prints as
    // java/lang/String, an array of it as [Ljava/lang/String;.
    bool sig = sigForm || depth > 0;
    if (sig) outAppend(o, "L", 1);
    const char* pkg = e->u1.package->name;
    if (pkg[0]) {
        outAppendStr(o, pkg);
        outAppend(o, "/", 1);
    }
    outAppendStr(o, e->u2.baseName);
    if (sig) outAppend(o, ";", 1);
}

// Must agree with outClassType character for character, since allocClassType sizes its buffer with
// it; 5 is the length of "ERROR". An array of java/lang/String gives 1 + (9 + 1) + 6 + 2 = 19.
size_t QORtypeidClassNameLength(QORClassTypeID id, bool sigForm) {
    uint32_t depth = QORtypeidGetArrayDepth(id);
    uint32_t base = QORtypeidGetArrayBaseType(id);
    if (base < QOR_TYPEID_FIRST_CLASS) return QORterseLetterOfCode(base) ? depth + 1 : 5;
    const QORFieldTypeEntry* e = QORtypeidClassEntry((QORClassTypeID)base);
    if (!e) return 5;
    size_t pkgLength = strlen(e->u1.package->name);
    size_t n = depth + (pkgLength ? pkgLength + 1 : 0) + strlen(e->u2.baseName);
    if (depth > 0 || sigForm) n += 2;
    return n;
}

int QORtypeidClassTypeToBuffer(QORClassTypeID id, char* buf, size_t size, bool sigForm) {
    Out o;
    outInit(&o, buf, size);
    outClassType(&o, id, sigForm);
    return o.ok;
}

int QORtypeidClassNameToCString(QORClassTypeID id, char* buf, size_t size) {
    return QORtypeidClassTypeToBuffer(id, buf, size, false);
}

int QORtypeidFieldTypeToCString(QORClassTypeID id, char* buf, size_t size) {
    return QORtypeidClassTypeToBuffer(id, buf, size, true);
}

// Measures and then prints, without taking the lock, so the caller's reference on the id has to
// keep the text unchanged between the two steps. The caller frees the result; NULL means no
// memory.
static char* allocClassType(QORClassTypeID id, bool sigForm) {
    size_t n = QORtypeidClassNameLength(id, sigForm);
    char* s = (char*)malloc(n + 1);
    if (s) QORtypeidClassTypeToBuffer(id, s, n + 1, sigForm);
    return s;
}

char* QORtypeidClassNameToAllocCString(QORClassTypeID id) { return allocClassType(id, false); }
char* QORtypeidFieldTypeToAllocCString(QORClassTypeID id) { return allocClassType(id, true); }

// ---- Member names ----------------------------------------------------------------------------

static inline QORMemberNameEntry* memberEntry(uint32_t id) {
    return (QORMemberNameEntry*)entryOf(&gMemberTable, id);
}

// Takes the bare name id, so callers holding a member id shift it right by 16 first.
static QORMemberNameEntry* liveMemberEntry(uint32_t nameID) {
    QORMemberNameEntry* e = memberEntry(nameID);
    return e && e->refCount != 0 ? e : nullptr;
}

// Finds (or with add enters) a member name; the caller holds the lock.
// Returns the name id or -1.
static int32_t findMemberName(QORExecutionEnv* ee, const char* name, bool add) {
    size_t length = strlen(name);
    // Chains are walked on full string equality, so different names may share a bucket. The id
    // returned here is unshifted; the public functions move it into the high half of a member id.
    uint16_t* bucket = &gTables.memberNameHash[QORtypeidMemberBucket(name, length)];
    for (uint32_t id = *bucket; id != QOR_TYPEID_INVALID;) {
        QORMemberNameEntry* e = memberEntry(id);
        if (strcmp(e->name, name) == 0) {
            if (add) incRef(&e->refCount);
            return (int32_t)id;
        }
        id = e->next;
    }
    if (!add) return -1;
    uint32_t id;
    QORMemberNameEntry* e = (QORMemberNameEntry*)takeEntry(ee, &gMemberTable, &id, nullptr);
    if (!e) return -1;
    char* text = (char*)malloc(length + 1);
    if (!text) {
        // The copy failed before linking, so the entry goes back first and the error is raised
        // only when the table is consistent again, since raising can release the lock.
        giveBack(&gMemberTable, id);
        QORtypeidReportOutOfMemory(ee);
        return -1;
    }
    memcpy(text, name, length + 1);
    e->name = text;
    e->refCount = 1;
    linkAtHead((uint8_t*)e, bucket, id);
    return (int32_t)id;
}

static void releaseMemberNameLocked(uint32_t nameID) {
    QORTypeIDSegment* seg;
    QORMemberNameEntry* e = (QORMemberNameEntry*)entryOf(&gMemberTable, nameID, &seg);
    if (!e || !decRef(&e->refCount)) return;
    const char* name = e->name;
    // The bucket is hashed from the name, so the name is freed after unlinking and the entry
    // cleared last.
    unlinkFromChain(&gMemberTable, &gTables.memberNameHash[QORtypeidMemberBucket(name, strlen(name))], nameID);
    free((void*)name);
    memset(e, 0, sizeof *e);
    seg->freeCount++;
}

int32_t QORtypeidNewMemberName(QORExecutionEnv* ee, const char* name) {
    typeidLock(ee);
    int32_t id = findMemberName(ee, name, true);
    typeidUnlock(ee);
    // A member id carries the name in its high 16 bits and the type in its low 16; here the low
    // half is 0. Name id 5 gives 0x00050000.
    return id < 0 ? -1 : (int32_t)((uint32_t)id << 16);
}

int32_t QORtypeidLookupMemberName(QORExecutionEnv* ee, const char* name) {
    typeidLock(ee);
    int32_t id = findMemberName(ee, name, false);
    typeidUnlock(ee);
    return id < 0 ? -1 : (int32_t)((uint32_t)id << 16);
}

int32_t QORtypeidCloneMemberName(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    QORMemberNameEntry* e = liveMemberEntry(memberID >> 16);
    QOR_ASSERT(e != nullptr);
    if (e) incRef(&e->refCount);
    typeidUnlock(ee);
    // The low half is cut off, so a complete field or method id gives just its name part; no
    // reference is added for the type.
    return (int32_t)(memberID & 0xFFFF0000u);
}

void QORtypeidDisposeMemberName(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    releaseMemberNameLocked(memberID >> 16);
    typeidUnlock(ee);
}

static const char* memberNameText(uint32_t memberID) {
    QORMemberNameEntry* e = liveMemberEntry(memberID >> 16);
    return e ? e->name : nullptr;
}

size_t QORtypeidMemberNameLength(uint32_t memberID) {
    const char* name = memberNameText(memberID);
    // 5 is the length of "ERROR", which nameToCString prints for a dead id.
    return name ? strlen(name) : 5;
}

static int nameToCString(uint32_t memberID, char* buf, size_t size) {
    const char* name = memberNameText(memberID);
    if (!name) name = "ERROR";
    if (size == 0) return 0;
    size_t n = strlen(name);
    // The text needs n characters and the NUL, so it fits when n is below size. Otherwise size - 1
    // characters are kept and the result is 0; size 0 was dealt with above, as size - 1 would
    // wrap.
    if (n < size) {
        memcpy(buf, name, n + 1);
        return 1;
    }
    memcpy(buf, name, size - 1);
    buf[size - 1] = '\0';
    return 0;
}

int QORtypeidMethodNameToCString(uint32_t memberID, char* buf, size_t size) {
    return nameToCString(memberID, buf, size);
}

int QORtypeidFieldNameToCString(uint32_t memberID, char* buf, size_t size) {
    return nameToCString(memberID, buf, size);
}

// Unlike the buffer version this gives NULL for a dead id, and also without memory. The copy
// belongs to the caller.
static char* nameToAlloc(uint32_t memberID) {
    const char* name = memberNameText(memberID);
    if (!name) return nullptr;
    size_t n = strlen(name);
    char* s = (char*)malloc(n + 1);
    if (s) memcpy(s, name, n + 1);
    return s;
}

char* QORtypeidMethodNameToAllocCString(uint32_t memberID) { return nameToAlloc(memberID); }
char* QORtypeidFieldNameToAllocCString(uint32_t memberID) { return nameToAlloc(memberID); }

int QORtypeidMemberNameRefCount(uint32_t memberID) {
    QORMemberNameEntry* e = liveMemberEntry(memberID >> 16);
    return e ? e->refCount : -1;
}

// ---- Method signatures --------------------------------------------------------------------

static inline QORMethodTypeEntry* methodEntry(uint32_t id) {
    return (QORMethodTypeEntry*)entryOf(&gMethodTable, id);
}

static QORMethodTypeEntry* liveMethodEntry(uint32_t sigID) {
    // Only the low 16 bits are used, so a whole method id can be passed as well as a signature id.
    QORMethodTypeEntry* e = methodEntry(sigID & 0xFFFF);
    return e && e->refCount != 0 ? e : nullptr;
}

static inline const uint32_t* entryForm(const QORMethodTypeEntry* e) {
    // Short signatures keep their packed type codes inside the entry, longer ones point to a
    // record shared by all signatures with the same form. Everything that reads a form goes
    // through here, and paramCount alone decides which union member is valid.
    return e->paramCount > QOR_TERSE_INLINE_MAX_PARAMS ? e->form.record->words : &e->form.word;
}

// Number of object types (codes 11) of a form: the class-id count.
static uint32_t formClassIdCount(const uint32_t* form, uint32_t paramCount) {
    uint32_t n = 0;
    // Starts at nibble 0, the return type, and runs through the last parameter, hence paramCount +
    // 1 nibbles. "(Ljava/lang/String;I)Ljava/lang/Object;" gives 2.
    for (uint32_t i = 0; i <= paramCount; i++)
        if (QORterseGetNibble(form, i) == QOR_TERSE_OBJECT) n++;
    return n;
}

static inline const uint16_t* entryClassIds(const QORMethodTypeEntry* e, uint32_t count) {
    // The count must be the one formClassIdCount finds for this entry, because it selects between
    // the inline ids and the separate array.
    return count > QOR_TERSE_INLINE_MAX_CLASSIDS ? e->classIds.array : e->classIds.ids;
}

// Rebuilds the hash input used when the entry was made: the first form word and the first class
// id, or 0 without one. With an object return type that first id is the return type's.
static uint32_t entryBucket(const QORMethodTypeEntry* e) {
    const uint32_t* form = entryForm(e);
    uint32_t n = formClassIdCount(form, e->paramCount);
    return QORtypeidMethodTypeBucket(form[0], n ? entryClassIds(e, n)[0] : 0);
}

static void releaseFormRecord(QORTerseSigForm* r) {
    // The record is shared, so it is unlinked and freed only when the last signature using it is
    // gone.
    if (!decRef(&r->refCount)) return;
    for (QORTerseSigForm** link = gTables.formTable; *link; link = &(*link)->next) {
        if (*link == r) {
            *link = r->next;
            free(r);
            return;
        }
    }
    QOR_CHECK_MSG(false, "terse form record missing from its list");
}

static void releaseMethodTypeLocked(uint32_t sigID) {
    QORTypeIDSegment* seg;
    uint32_t id = sigID & 0xFFFF;
    QORMethodTypeEntry* e = (QORMethodTypeEntry*)entryOf(&gMethodTable, id, &seg);
    if (!e || !decRef(&e->refCount)) return;
    // The bucket depends on the form and the first class id, so unlinking comes before either is
    // released.
    unlinkFromChain(&gMethodTable, &gTables.methodTypeHash[entryBucket(e)], id);
    const uint32_t* form = entryForm(e);
    uint32_t n = formClassIdCount(form, e->paramCount);
    const uint16_t* ids = entryClassIds(e, n);
    // The entry owns one reference for each object type in the signature, repeated classes
    // included, so each id is released once. The ids are read before their array is freed.
    for (uint32_t i = 0; i < n; i++) QORtypeidReleaseClassIDLocked(ids[i]);
    if (n > QOR_TERSE_INLINE_MAX_CLASSIDS) free(e->classIds.array);
    if (e->paramCount > QOR_TERSE_INLINE_MAX_PARAMS) releaseFormRecord(e->form.record);
    memset(e, 0, sizeof *e);
    seg->freeCount++;
}

QORMethodTypeEntry* QORtypeidFindMethodType(QORExecutionEnv* ee, const uint32_t* form, uint32_t paramCount,
                                            const uint16_t* classIds, uint32_t classIdCount, uint32_t bucket,
                                            bool add, uint16_t* idOut, bool* found) {
    *found = false;
    *idOut = QOR_TYPEID_INVALID;
    uint32_t words = QORterseWordCount(paramCount);
    uint16_t* head = &gTables.methodTypeHash[bucket];
    for (uint32_t id = *head; id != QOR_TYPEID_INVALID;) {
        QORMethodTypeEntry* e = methodEntry(id);
        // Equal forms contain the same number of object types, so once the form matches, the
        // caller's classIdCount also holds for this entry and selects the right union member for
        // the last comparison.
        if (e->paramCount == paramCount && memcmp(entryForm(e), form, words * sizeof(uint32_t)) == 0 &&
            memcmp(entryClassIds(e, classIdCount), classIds, classIdCount * sizeof(uint16_t)) == 0) {
            if (add) incRef(&e->refCount);
            *found = true;
            *idOut = (uint16_t)id;
            return e;
        }
        id = e->next;
    }
    if (!add) return nullptr;
    uint32_t id;
    QORMethodTypeEntry* e = (QORMethodTypeEntry*)takeEntry(ee, &gMethodTable, &id, nullptr);
    if (!e) return nullptr;
    QORTerseSigForm* record = nullptr;
    if (paramCount > QOR_TERSE_INLINE_MAX_PARAMS) {
        // Signatures that differ only in their classes share one record. Any match must have equal
        // words throughout, so unused nibbles need the same value in each form; callers zero the
        // buffer first.
        for (QORTerseSigForm* r = *gTables.formTable; r; r = r->next) {
            if (r->paramCount == paramCount && memcmp(r->words, form, words * sizeof(uint32_t)) == 0) {
                record = r;
                incRef(&r->refCount);
                break;
            }
        }
        if (!record) {
            // Allocated with just the words this form needs, so the record has no fixed size.
            record = (QORTerseSigForm*)malloc(offsetof(QORTerseSigForm, words) + words * sizeof(uint32_t));
            if (!record) goto noMemory;
            record->refCount = 1;
            record->paramCount = (uint8_t)paramCount;
            record->spare = 0;
            memcpy(record->words, form, words * sizeof(uint32_t));
            record->next = *gTables.formTable;
            *gTables.formTable = record;
        }
    }
    if (classIdCount > QOR_TERSE_INLINE_MAX_CLASSIDS) {
        uint16_t* array = (uint16_t*)malloc(classIdCount * sizeof(uint16_t));
        if (!array) goto noMemory;
        memcpy(array, classIds, classIdCount * sizeof(uint16_t));
        e->classIds.array = array;
    } else {
        for (uint32_t i = 0; i < classIdCount; i++) e->classIds.ids[i] = classIds[i];
    }
    e->paramCount = (uint8_t)paramCount;
    // The union member written here must match the test in entryForm: a record exists exactly when
    // paramCount is above the inline limit.
    if (record) e->form.record = record;
    else e->form.word = form[0];
    e->refCount = 1;
    // On success the entry keeps the caller's references on the class ids. When an existing entry
    // was found instead, the caller must release them; the found flag tells the two apart.
    linkAtHead((uint8_t*)e, head, id);
    *idOut = (uint16_t)id;
    return e;

noMemory:
    // Undoes whatever was reached: the form record is released, which frees it if it was made
    // here, and the unlinked entry is handed back. The class ids remain the caller's to release.
    if (record) releaseFormRecord(record);
    giveBack(&gMethodTable, id);
    QORtypeidReportOutOfMemory(ee);
    return nullptr;
}

QORMethodTypeEntry* QORtypeidParseMethodSignature(QORExecutionEnv* ee, const char* sig, size_t length,
                                                  uint16_t* idOut, bool add) {
    // Room for the largest accepted signature: 255 parameters and an object
    // type for each of them and for the return type.
    uint32_t form[QOR_TERSE_MAX_WORDS + 1];
    uint16_t ids[QOR_TERSE_MAX_PARAMS + 3];
    // Forms are compared and hashed as whole words, so the nibbles past the end must be 0.
    memset(form, 0, sizeof form);
    uint32_t nIds = 0;
    // Nibble 0 is reserved for the return type, which the signature gives last, so parameters
    // start at 1.
    uint32_t nibble = 1;
    uint32_t paramCount = 0;
    size_t pos = 0;
    uint32_t phase = QOR_SIGSCAN_PARAMS;
    QORSigToken tok;
    QORMethodTypeEntry* result = nullptr;
    *idOut = QOR_TYPEID_INVALID;
    typeidLock(ee);
    bool ok = false;
    for (;;) {
        int r = QORsigScanNext(sig, length, &pos, &phase, &tok);
        if (r == QOR_SIGSCAN_DONE) {
            ok = true;
            break;
        }
        if (r == QOR_SIGSCAN_ERROR) break;
        if (tok.code == QOR_TERSE_END) {
            // For "(IJ)V" the two parameters move nibble from 1 to 3. The end mark goes into
            // nibble 3, paramCount becomes 2, and V is then written to nibble 0.
            paramCount = nibble - 1;
            QORterseSetNibble(form, nibble, QOR_TERSE_END);
            continue;
        }
        // Parameter 255 goes into nibble 255 and is accepted; the next one stops the parse, so the
        // count fits the entry's 8-bit field.
        if (!tok.isReturn && nibble > QOR_TERSE_MAX_PARAMS) break;
        if (tok.code == QOR_TERSE_OBJECT) {
            int32_t cid;
            (void)QORtypeidParseFieldSignature(ee, sig + tok.objStart, tok.objLength, add, &cid);
            if (cid < 0) break;
            if (tok.isReturn) {
                // Puts the return type's class in front of the parameters' to match the nibble
                // order: for a String parameter and an Object result, [String] becomes [Object,
                // String].
                memmove(ids + 1, ids, nIds * sizeof(uint16_t));
                ids[0] = (uint16_t)cid;
            } else {
                ids[nIds] = (uint16_t)cid;
            }
            // Counted only after the id is stored, so that on a later error the release loop
            // covers exactly the references taken so far.
            nIds++;
        }
        if (tok.isReturn) QORterseSetNibble(form, 0, tok.code);
        else QORterseSetNibble(form, nibble++, tok.code);
    }
    if (ok) {
        uint32_t bucket = QORtypeidMethodTypeBucket(form[0], nIds ? ids[0] : 0);
        bool found;
        result = QORtypeidFindMethodType(ee, form, paramCount, ids, nIds, bucket, add, idOut, &found);
        // A new entry has taken over the references collected during parsing. An entry that
        // already existed has its own, and a failure keeps none, so in both of those cases they
        // are given back.
        if (add && (found || !result)) {
            for (uint32_t i = 0; i < nIds; i++) QORtypeidReleaseClassIDLocked(ids[i]);
        }
    } else if (add) {
        for (uint32_t i = 0; i < nIds; i++) QORtypeidReleaseClassIDLocked(ids[i]);
    }
    typeidUnlock(ee);
    return result;
}

uint32_t QORtypeidGetReturnType(uint32_t sigID) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    // This is the bare type code, so every object type gives QOR_TERSE_OBJECT;
    // QORtypeidSigIterInit gives the class id. A dead id gives 0.
    return e ? QORterseGetNibble(entryForm(e), 0) : 0;
}

bool QORtypeidIsReturnTypeObject(uint32_t sigID) {
    return QORtypeidGetReturnType(sigID) == QOR_TERSE_OBJECT;
}

uint32_t QORtypeidGetParamCount(uint32_t sigID) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    return e ? e->paramCount : 0;
}

uint32_t QORtypeidGetArgsSize(uint32_t sigID) {
    QORSigIterator it;
    QORtypeidFormIterInit(sigID, &it);
    if (!it.form) return 0;
    uint32_t size = 0;
    for (uint32_t code; (code = QORsigIterNextCode(&it)) != QOR_TERSE_END;)
        size += (code == QOR_TERSE_J || code == QOR_TERSE_D) ? 2 : 1;
    return size;
}

void QORtypeidGetTerseForm(uint32_t sigID, QORWord out[2]) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    // Hands out the address of the form itself, which may lie inside the entry, so the caller must
    // keep its reference on the signature while using it.
    out[0] = e ? (QORWord)entryForm(e) : 0;
    out[1] = e ? e->paramCount : 0;
}

void QORtypeidFormIterInit(uint32_t sigID, QORSigIterator* it) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    if (!e) {
        // A null form marks the iterator as unusable, which is what QORtypeidGetArgsSize tests.
        memset(it, 0, sizeof *it);
        return;
    }
    QORsigIterStart(it, entryForm(e), e->paramCount, nullptr);
}

uint32_t QORtypeidSigIterInit(uint32_t sigID, QORSigIterator* it) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    if (!e) {
        memset(it, 0, sizeof *it);
        return 0;
    }
    const uint32_t* form = entryForm(e);
    uint32_t n = formClassIdCount(form, e->paramCount);
    const uint16_t* ids = entryClassIds(e, n);
    QORsigIterStart(it, form, e->paramCount, ids);
    if (it->returnType == QOR_TERSE_OBJECT) {
        // The plain code is replaced by the class id, and the id list moves on by one so that its
        // next id belongs to the first object parameter and not to the return type.
        it->returnType = ids[0];
        it->classIds = ids + 1;
    }
    return it->returnType;
}

// Appends one type of a signature: a letter, or the class id in signature form.
static void outSigType(Out* o, uint32_t code, const uint16_t** ids) {
    if (code == QOR_TERSE_OBJECT) {
        outClassType(o, **ids, true);
        (*ids)++;
    } else {
        char letter = QORterseLetterOfCode(code);
        outAppend(o, &letter, 1);
    }
}

static int printMethodType(uint32_t sigID, Out* o) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    if (!e) {
        outAppendStr(o, "ERROR");
        return o->ok;
    }
    const uint32_t* form = entryForm(e);
    uint32_t n = formClassIdCount(form, e->paramCount);
    const uint16_t* ids = entryClassIds(e, n);
    uint32_t ret = QORterseGetNibble(form, 0);
    // The return type comes first in the stored ids but last in the text, so its position is kept
    // while ids moves past it to the parameters.
    const uint16_t* retId = ids;
    if (ret == QOR_TERSE_OBJECT) ids++;
    outAppend(o, "(", 1);
    for (uint32_t i = 1; i <= e->paramCount; i++) outSigType(o, QORterseGetNibble(form, i), &ids);
    outAppend(o, ")", 1);
    outSigType(o, ret, &retId);
    return o->ok;
}

size_t QORtypeidMethodTypeLength(uint32_t sigID) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    if (!e) return 5;
    const uint32_t* form = entryForm(e);
    uint32_t n = formClassIdCount(form, e->paramCount);
    const uint16_t* ids = entryClassIds(e, n);
    // Starts with the two parentheses and must match printMethodType exactly, since the allocating
    // printer sizes its buffer with it. "(I)V" gives 2 + 1 + 1 = 4.
    size_t length = 2;
    uint32_t ret = QORterseGetNibble(form, 0);
    if (ret == QOR_TERSE_OBJECT) length += QORtypeidClassNameLength(*ids++, true);
    else length += 1;
    for (uint32_t i = 1; i <= e->paramCount; i++) {
        if (QORterseGetNibble(form, i) == QOR_TERSE_OBJECT) length += QORtypeidClassNameLength(*ids++, true);
        else length += 1;
    }
    return length;
}

int QORtypeidMethodTypeToCString(uint32_t sigID, char* buf, size_t size) {
    Out o;
    outInit(&o, buf, size);
    return printMethodType(sigID, &o);
}

char* QORtypeidMethodTypeToAllocCString(uint32_t sigID) {
    size_t n = QORtypeidMethodTypeLength(sigID);
    char* s = (char*)malloc(n + 1);
    if (s) QORtypeidMethodTypeToCString(sigID, s, n + 1);
    return s;
}

void QORtypeidFreeMethodTypeDetails(QORMethodTypeEntry* e) {
    // Frees just the separate id array. The class references and the shared form record are not
    // touched, which suits teardown, where those tables are freed as a whole;
    // releaseMethodTypeLocked is the path for a single signature.
    uint32_t n = formClassIdCount(entryForm(e), e->paramCount);
    if (n > QOR_TERSE_INLINE_MAX_CLASSIDS && e->classIds.array) {
        free(e->classIds.array);
        e->classIds.array = nullptr;
    }
}

int QORtypeidMethodTypeRefCount(uint32_t sigID) {
    QORMethodTypeEntry* e = liveMethodEntry(sigID);
    return e ? e->refCount : -1;
}

// ---- Field and method ids -----------------------------------------------------------------

int32_t QORtypeidNewFieldID(QORExecutionEnv* ee, const char* name, const char* sig) {
    // Held across both halves, so the name found first cannot be released by another thread before
    // the type is known.
    typeidLock(ee);
    int32_t nameID = findMemberName(ee, name, true);
    int32_t result = -1;
    if (nameID >= 0) {
        int32_t type;
        (void)QORtypeidParseFieldSignature(ee, sig, strlen(sig), true, &type);
        // The type id fills the low half, array bits included: name id 5 with type 0x4123 gives
        // 0x00054123. Without a type the name's new reference is given back, so a failed call
        // leaves no count behind.
        if (type >= 0) result = (int32_t)(((uint32_t)nameID << 16) | (uint32_t)type);
        else releaseMemberNameLocked((uint32_t)nameID);
    }
    typeidUnlock(ee);
    return result;
}

int32_t QORtypeidNewMethodID(QORExecutionEnv* ee, const char* name, const char* sig) {
    typeidLock(ee);
    int32_t nameID = findMemberName(ee, name, true);
    int32_t result = -1;
    if (nameID >= 0) {
        uint16_t type;
        if (QORtypeidParseMethodSignature(ee, sig, strlen(sig), &type, true))
            result = (int32_t)(((uint32_t)nameID << 16) | type);
        else releaseMemberNameLocked((uint32_t)nameID);
    }
    typeidUnlock(ee);
    return result;
}

// Takes no references and raises nothing: -1 just means that the name or the type is not in the
// tables, in which case no field with this id can have been entered.
int32_t QORtypeidLookupFieldID(QORExecutionEnv* ee, const char* name, const char* sig) {
    typeidLock(ee);
    int32_t result = -1;
    int32_t nameID = findMemberName(ee, name, false);
    if (nameID >= 0) {
        int32_t type;
        (void)QORtypeidParseFieldSignature(ee, sig, strlen(sig), false, &type);
        if (type >= 0) result = (int32_t)(((uint32_t)nameID << 16) | (uint32_t)type);
    }
    typeidUnlock(ee);
    return result;
}

int32_t QORtypeidLookupMethodID(QORExecutionEnv* ee, const char* name, const char* sig) {
    typeidLock(ee);
    int32_t result = -1;
    int32_t nameID = findMemberName(ee, name, false);
    if (nameID >= 0) {
        uint16_t type;
        if (QORtypeidParseMethodSignature(ee, sig, strlen(sig), &type, false))
            result = (int32_t)(((uint32_t)nameID << 16) | type);
    }
    typeidUnlock(ee);
    return result;
}

uint32_t QORtypeidCloneFieldID(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    QORMemberNameEntry* n = liveMemberEntry(memberID >> 16);
    QOR_ASSERT(n != nullptr);
    if (n) incRef(&n->refCount);
    QORFieldTypeEntry* t = liveFieldEntry(memberID & 0xFFFF);
    // NULL is normal here: a primitive field type has no entry to count. That is why only the name
    // is asserted, while QORtypeidCloneMethodID asserts both halves.
    if (t) incRef(&t->refCount);
    typeidUnlock(ee);
    return memberID;
}

uint32_t QORtypeidCloneMethodID(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    QORMemberNameEntry* n = liveMemberEntry(memberID >> 16);
    QORMethodTypeEntry* t = liveMethodEntry(memberID);
    QOR_ASSERT(n != nullptr && t != nullptr);
    if (n) incRef(&n->refCount);
    if (t) incRef(&t->refCount);
    typeidUnlock(ee);
    return memberID;
}

// Gives back what QORtypeidNewFieldID or QORtypeidCloneFieldID took, one reference on each half. A
// primitive type is ignored by the release function.
void QORtypeidDisposeFieldID(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    releaseMemberNameLocked(memberID >> 16);
    QORtypeidReleaseClassIDLocked((QORClassTypeID)(memberID & 0xFFFF));
    typeidUnlock(ee);
}

void QORtypeidDisposeMethodID(QORExecutionEnv* ee, uint32_t memberID) {
    typeidLock(ee);
    releaseMemberNameLocked(memberID >> 16);
    // When this was the last use of the signature, its classes and their packages may be released
    // along with it.
    releaseMethodTypeLocked(memberID & 0xFFFF);
    typeidUnlock(ee);
}

// ---- Set-up and teardown ---------------------------------------------------------------------

int QORtypeidInit(QORExecutionEnv* ee) {
    // Tables installed by QORtypeidSetBuiltin are kept; otherwise the empty ones are put in place,
    // which must happen before the lookups below walk any chain.
    if (!gBuiltinInstalled) resetEmptyBuiltin();
    gFieldTable.nextSize = QOR_TYPEID_FIRST_SEGMENT_SIZE;
    gMemberTable.nextSize = QOR_TYPEID_FIRST_SEGMENT_SIZE;
    gMethodTable.nextSize = QOR_TYPEID_FIRST_SEGMENT_SIZE;
    // Plain lookups: a method missing from the tables gives -1 and raises nothing. With the empty
    // tables each of these stays -1, which the globals hold as 0xFFFFFFFF.
    gWellKnown.initID = QORtypeidLookupMethodID(ee, "<init>", "()V");
    gWellKnown.clinitID = QORtypeidLookupMethodID(ee, "<clinit>", "()V");
    gWellKnown.finalizeID = QORtypeidLookupMethodID(ee, "finalize", "()V");
    gWellKnown.cloneID = QORtypeidLookupMethodID(ee, "clone", "()V");
    gWellKnown.printlnID = QORtypeidLookupMethodID(ee, "println", "(Ljava/lang/String;)V");
    gWellKnown.getCauseID = QORtypeidLookupMethodID(ee, "getCause", "()Ljava/lang/Throwable;");
    QORglobals.initMemberID = (uint32_t)gWellKnown.initID;
    QORglobals.clinitMemberID = (uint32_t)gWellKnown.clinitID;
    QORglobals.finalizeMemberID = (uint32_t)gWellKnown.finalizeID;
    QORglobals.cloneMemberID = (uint32_t)gWellKnown.cloneID;
    QORglobals.printlnMemberID = (uint32_t)gWellKnown.printlnID;
    QORglobals.getCauseMemberID = (uint32_t)gWellKnown.getCauseID;
    return 1;
}

const QORTypeIDWellKnown* QORtypeidWellKnownIDs(void) { return &gWellKnown; }

// Frees the run-time segments of a table, calling freeOwned on every live entry.
static void destroySegments(Table* t, void (*freeOwned)(uint8_t*)) {
    // The first segment belongs to the installed or empty tables and is not freed; only its next
    // cell is cleared, so that it no longer leads to the freed ones.
    QORTypeIDSegment* builtin = *t->first;
    if (!builtin) return;
    QORTypeIDSegment* seg = nextSegment(builtin);
    while (seg) {
        QORTypeIDSegment* next = nextSegment(seg);
        for (uint32_t i = 0; i < seg->entryCount; i++) {
            uint8_t* e = segEntry(t, seg, i);
            // Entries with count 0 own nothing. For the others the reference count is ignored, as
            // everything is going away together.
            if (refCountOf(e) != 0) freeOwned(e);
        }
        free(seg);
        seg = next;
    }
    if (builtin->nextSegment) *builtin->nextSegment = nullptr;
}

static void freeFieldOwned(uint8_t* p) {
    QORFieldTypeEntry* e = (QORFieldTypeEntry*)p;
    // A big-array entry holds an element type where a class has its name pointer, so the kind
    // decides whether there is anything to free.
    if (e->kind == QOR_FTE_CLASS) free((void*)e->u2.baseName);
}

static void freeMemberOwned(uint8_t* p) { free((void*)((QORMemberNameEntry*)p)->name); }

static void freeMethodOwned(uint8_t* p) { QORtypeidFreeMethodTypeDetails((QORMethodTypeEntry*)p); }

void QORtypeidDestroy(void) {
    // Takes no lock, so no other thread may use type ids by now. Segments are dropped whole,
    // without releasing references between tables, and so the order of the three calls does not
    // matter.
    destroySegments(&gFieldTable, freeFieldOwned);
    destroySegments(&gMemberTable, freeMemberOwned);
    destroySegments(&gMethodTable, freeMethodOwned);
    if (gTables.formTable) {
        QORTerseSigForm** link = gTables.formTable;
        // New form records are added at the head, in front of the built-in ones, so the walk frees
        // from the head and ends at the first permanent record.
        while (*link && (*link)->refCount != QOR_TYPEID_PERMANENT) {
            QORTerseSigForm* r = *link;
            *link = r->next;
            free(r);
        }
    }
    if (gTables.packageHash) {
        for (uint32_t b = 0; b < QOR_TYPEID_PACKAGE_BUCKETS; b++) {
            QORTypeIDPackage** link = &gTables.packageHash[b];
            while (*link) {
                QORTypeIDPackage* p = *link;
                if (p->flags & QOR_PKG_BUILTIN) {
                    // Built-in packages stay linked while run-time ones between them are cut out,
                    // so the walk steps over the former and rewrites the link for the latter.
                    link = &p->next;
                } else {
                    *link = p->next;
                    free(p);
                }
            }
        }
    }
    // The next QORtypeidInit starts again from empty tables unless QORtypeidSetBuiltin is called
    // before it.
    gBuiltinInstalled = false;
}
