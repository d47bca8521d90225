// resolve_fixture.h: a runtime core with a small heap, real type ids, and a
// builder of synthetic classes, interfaces and array classes in memory for
// the member-lookup, access, resolution and exception tests.
#pragma once

#include "tests/unit/support/corefixture.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/resolve.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/typeid.h"
#include "runtime/vmcreate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Brings up a runtime core with a heap, type ids and a loader cache, and builds class structures
// directly in memory, with no class files involved. A test makes a class, gives it methods,
// fields, interfaces or a constant pool, and enters it in the loader cache if it must be found by
// name. The blocks come from one zeroing allocator and stay alive until TearDown, since runtime
// tables hold plain pointers to them. Thrown exceptions reach the tests through an observer that
// fills a RaisedException.
struct TestMember {
    const char* name;
    const char* sig;
    uint16_t access; // run-time access bits (visibility, static, final ...)
};

// One raised exception as the observer saw it.
struct RaisedException {
    QORClassBlock* cls = nullptr;
    std::string message;
    bool hasMessage = false;
    int count = 0;
};

// The observer's data pointer is the fixture's raised member. The text is copied, and hasMessage
// keeps a null message apart from an empty one, which would both read as "" in message.
inline void recordRaise(QORClassBlock* cb, const char* message, void* data) {
    RaisedException* r = (RaisedException*)data;
    r->cls = cb;
    r->hasMessage = message != nullptr;
    r->message = message ? message : "";
    r->count++;
}

class ResolveTest : public ::testing::Test {
protected:
    std::vector<void*> blocks;          // everything malloc'ed for classes
    std::vector<QORClassBlock*> classes;
    RaisedException raised;
    QORClassBlock* object = nullptr;
    QORClassBlock* cloneable = nullptr;
    QORClassBlock* serializable = nullptr;
    QORClassBlock* throwable = nullptr;
    QORClassBlock* excClasses[QOR_EXC_COUNT] = {};
    // A loader is identified by its cell, and classes made with a null cell count as boot classes.
    // SetUp points both cells at the fake objects below.
    QORObjectCell userLoader1{0}, userLoader2{0};
    alignas(8) QORWord fakeLoaderObjects[2][2] = {};

public:
    QORExecutionEnv* ee() { return &QORglobals.mainEE; }

    // The steps depend on each other: type ids come before the member ids and before any class,
    // and Object comes before the classes that extend it.
    void SetUp() override {
        coreSetUp();
        // Drops any type ids left in place so that each test starts from a fresh table.
        QORtypeidDestroy();
        ASSERT_EQ(QORtypeidInit(ee()), 1);
        // The heap state must be bound to the collector's globals before the heap is created in
        // it.
        QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
        ASSERT_EQ(QORgcHeapCreate(&QORglobals.heapState, 0x200000, 0x200000, 0x500000, 1, 1, 1, -1), 1);
        ASSERT_EQ(QORloaderCacheInit(), 1);
        QORglobals.verificationLevel = QOR_VERIFY_REMOTE;
        QORglobals.initMemberID = methodID("<init>", "()V");
        QORglobals.clinitMemberID = methodID("<clinit>", "()V");
        QORglobals.cloneMemberID = methodID("clone", "()Ljava/lang/Object;");
        // Loader objects are locked while a lookup runs: unlocked sync words.
        fakeLoaderObjects[0][1] = fakeLoaderObjects[1][1] = QOR_SYNC_UNLOCKED;
        userLoader1.ref = (QORWord)fakeLoaderObjects[0];
        userLoader2.ref = (QORWord)fakeLoaderObjects[1];

        object = makeClass("java/lang/Object", nullptr, QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_SUPER);
        cloneable = makeClass("java/lang/Cloneable", object,
                              QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
        serializable = makeClass("java/io/Serializable", object,
                                 QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT);
        // Positions matter from here on: hashCode is 0, clone 1 and <init> 2, and tests address
        // these methods by index.
        setMethods(object, {{"hashCode", "()I", QOR_METHOD_VIS_PUBLIC},
                            {"clone", "()Ljava/lang/Object;", QOR_METHOD_VIS_PROTECTED},
                            {"<init>", "()V", QOR_METHOD_VIS_PUBLIC}});
        // The constructor stays out of the table because constructors are not dispatched
        // virtually.
        setMethodTable(object, {0, 1});
        QORclassSetWellKnownClass(QOR_WKC_OBJECT, object);
        QORclassSetWellKnownClass(QOR_WKC_CLONEABLE, cloneable);
        QORclassSetWellKnownClass(QOR_WKC_SERIALIZABLE, serializable);
        throwable = makeClass("java/lang/Throwable", object, QOR_CLASS_ACC_PUBLIC, 4);
        QORclassSetWellKnownClass(QOR_WKC_THROWABLE, throwable);
        static const char* const names[] = {
#define QOR_TEST_NAME_(name, sym) #sym,
            QOR_THROWER_LIST(QOR_TEST_NAME_)
#undef QOR_TEST_NAME_
        };
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
            std::string n = names[k];
            // The macro turns each symbol into text with underscores between the parts, so
            // java_lang_Error would become java/lang/Error. This works as long as no class name
            // contains an underscore of its own.
            for (char& c : n) c = c == '_' ? '/' : c;
            excClasses[k] = makeClass(n.c_str(), throwable, QOR_CLASS_ACC_PUBLIC, 4);
            // With its class registered here, a thrower does not need a class file to make its
            // exception.
            QORexceptionSetClass(k, excClasses[k]);
        }
        QORexceptionSetObserverForTesting(recordRaise, &raised);
    }

    void TearDown() override {
        // The observer goes first because it points into this fixture, which is about to be
        // destroyed. The class registrations are global as well and would otherwise outlive the
        // classes they name.
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) QORexceptionSetClass(k, nullptr);
        for (unsigned w = 0; w < QOR_WKC_COUNT; w++) QORclassSetWellKnownClass(w, nullptr);
        QORloaderCacheDestroy(ee());
        QORgcHeapDestroy(&QORglobals.heapState);
        QORtypeidDestroy();
        coreTearDown();
        // Freed last, after the cache, the heap and the type ids that may still refer to these
        // class blocks.
        for (void* b : blocks) free(b);
    }

public:
    // Zeroed memory means that a field left unset reads as null or 0, which the builders below
    // rely on. The fixture owns the block, so tests must not free it.
    void* alloc(size_t n) {
        void* p = calloc(1, n);
        blocks.push_back(p);
        return p;
    }

protected:
    uint32_t classID(const char* name) {
        int32_t id = QORtypeidNewClassID(ee(), name, strlen(name));
        EXPECT_GE(id, 0) << name;
        return (uint32_t)id;
    }
    uint32_t methodID(const char* name, const char* sig) {
        int32_t id = QORtypeidNewMethodID(ee(), name, sig);
        // Failure is exactly -1, and other negative values are accepted as ids, unlike in classID.
        // EXPECT is used since ASSERT cannot return from a function with a result.
        EXPECT_NE(id, -1) << name << sig;
        return (uint32_t)id;
    }
    uint32_t fieldID(const char* name, const char* sig) {
        int32_t id = QORtypeidNewFieldID(ee(), name, sig);
        EXPECT_NE(id, -1) << name << sig;
        return (uint32_t)id;
    }

    // A linked class; fieldSlots instance slots after the header, all references.
    QORClassBlock* makeClass(const char* name, QORClassBlock* super, uint16_t access, unsigned fieldSlots = 0,
                             QORObjectCell* loader = nullptr) {
        QORClassBlock* cb = (QORClassBlock*)alloc(sizeof(QORClassBlock));
        cb->classTypeID = classID(name);
        cb->superClass = (QORWord)super;
        cb->accessFlags = access;
        cb->stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED;
        // fieldSlots is the total for the instance, not an addition to the superclass: Throwable
        // and its subclasses each pass 4. Two header words plus 4 slots make 6 words.
        cb->instanceSize = (uint16_t)((2 + fieldSlots) * sizeof(QORWord));
        // One bit per word, with the two header words left clear. Four slots give (16 - 1) << 2 =
        // 0x3C, bits 2 to 5, and no slots give 0.
        cb->gcMap = (((QORWord)1 << fieldSlots) - 1) << 2;
        cb->loaderCell = loader;
        cb->initWord = QOR_INIT_INITIALIZED;
        if (super) {
            // The pointer is copied once, so a superclass must have its interfaces set before its
            // subclasses are made. A later setInterfaces on it does not reach them.
            cb->interfaceTable = super->interfaceTable; // borrowed until set
            if (cb->interfaceTable) cb->stateFlags |= QOR_CLASS_STATE_BORROWED_ITABLE;
        }
        classes.push_back(cb);
        return cb;
    }

    // An array class of the given depth over an innermost class or primitive.
    QORClassBlock* makeArray(unsigned depth, uint32_t basicType, QORClassBlock* innermost, QORClassBlock* element) {
        // For one dimension innermost and element are the same class. The loader cell stays null,
        // so a caller that wants the array under a user loader sets it before caching.
        QORClassBlock* cb = (QORClassBlock*)alloc(sizeof(QORClassBlock));
        QORArrayClassInfo* info = (QORArrayClassInfo*)alloc(sizeof(QORArrayClassInfo));
        info->depth = (uint16_t)depth;
        info->innermostBasicType = basicType;
        info->innermostClass = innermost;
        info->elementClass = element;
        uint32_t base = innermost ? innermost->classTypeID : 10;
        // The depth sits above 14 bits of base id: depth 1 over id 300 gives 16384 + 300 = 16684.
        // The base must stay below 16384 or it would run into the depth.
        cb->classTypeID = (depth << 14) | base;
        // An array class has no constant pool of its own here, and the field carries the array
        // info instead.
        cb->constantPool = (QORConstantPool*)info;
        cb->superClass = (QORWord)object;
        cb->accessFlags = QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL | QOR_CLASS_ACC_ABSTRACT;
        cb->stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_SUPERS_LINKED;
        // Arrays share Object's method table, so that table must exist before the first array is
        // made.
        cb->methodTable = object->methodTable;
        cb->methodTableCount = object->methodTableCount;
        return cb;
    }

    void setMethods(QORClassBlock* cb, std::vector<TestMember> ms) {
        unsigned n = (unsigned)ms.size();
        QORWord* runs = (QORWord*)alloc(QORmethodRunsSize(n) + sizeof(QORWord));
        // The runs are laid out, then attached with their count, before QORclassMethodAt is used
        // to fill the blocks in.
        QORclassInitMethodRuns(runs, cb, n);
        cb->methods = runs;
        cb->methodCount = (uint16_t)n;
        for (unsigned i = 0; i < n; i++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, i);
            mb->memberID = methodID(ms[i].name, ms[i].sig);
            mb->invokerAndAccess = ms[i].access;
            // The table builders below do not update this field, so it stays 0xFFFF even for a
            // method that a table contains.
            mb->methodTableIndex = 0xFFFF;
        }
    }

    void setFields(QORClassBlock* cb, std::vector<TestMember> fs) {
        unsigned n = (unsigned)fs.size();
        QORWord* runs = (QORWord*)alloc(QORfieldRunsSize(n) + sizeof(QORWord));
        QORclassInitFieldRuns(runs, cb, n);
        cb->fields = runs;
        cb->fieldCount = (uint16_t)n;
        for (unsigned i = 0; i < n; i++) {
            QORFieldBlock* fb = QORclassFieldAt(cb, i);
            fb->memberID = fieldID(fs[i].name, fs[i].sig);
            fb->accessFlags = (uint8_t)fs[i].access;
        }
    }

    // The method table: the superclass's entries (by index into its own
    // table) are not copied; tests give the whole table as method blocks.
    void setMethodTableBlocks(QORClassBlock* cb, std::vector<QORMethodBlock*> table) {
        // The extra byte keeps the request above zero for an empty table, since calloc may return
        // null for zero bytes.
        QORMethodBlock** t = (QORMethodBlock**)alloc(table.size() * sizeof(QORMethodBlock*) + 1);
        for (size_t i = 0; i < table.size(); i++) t[i] = table[i];
        cb->methodTable = t;
        cb->methodTableCount = (uint16_t)table.size();
    }
    // The method table from the class's own declared methods by index.
    void setMethodTable(QORClassBlock* cb, std::vector<unsigned> declared) {
        std::vector<QORMethodBlock*> t;
        // Needs setMethods to have run, because the indexes refer to the declared methods.
        for (unsigned i : declared) t.push_back(QORclassMethodAt(cb, i));
        setMethodTableBlocks(cb, t);
    }

    // The class's own interface table: direct interfaces first, then the
    // inherited ones (all of them after linking).
    void setInterfaces(QORClassBlock* cb, std::vector<QORClassBlock*> direct, std::vector<QORClassBlock*> all = {}) {
        // With no second list the class has just its direct interfaces. A caller that passes one
        // must put the direct ones first, since directCount covers the front of the table.
        if (all.empty()) all = direct;
        size_t bytes = offsetof(QORInterfaceTable, entries) + all.size() * sizeof(QORInterfaceTableEntry);
        QORInterfaceTable* it = (QORInterfaceTable*)alloc(bytes);
        it->count = (uint16_t)all.size();
        it->directCount = (uint16_t)direct.size();
        for (size_t i = 0; i < all.size(); i++) it->entries[i].interfaceClass = (QORWord)all[i];
        cb->interfaceTable = it;
        // The table now belongs to the class, so the mark that makeClass may have set for a
        // borrowed one is removed.
        cb->stateFlags &= (uint8_t)~QOR_CLASS_STATE_BORROWED_ITABLE;
    }

    // Enters the class in the loader cache for its own loader.
    void cache(QORClassBlock* cb) { ASSERT_EQ(QORloaderCacheAddKey(ee(), cb, cb->loaderCell), 1); }

    void clearPending() { QORexceptionClear(ee()); }
    bool pendingIs(unsigned kind) {
        // The raw object pointer may be used only while the thread is GC-unsafe, or the collector
        // could move the object. The thread is left GC-safe, so callers must be in that state.
        // With nothing pending the result is false.
        QORcsBecomeGCUnsafe(ee());
        QORObjectHeader* o = QORexceptionPendingObject(ee());
        bool same = o != nullptr && QORobjectClass(o) == excClasses[kind];
        QORcsBecomeGCSafe(ee());
        return same;
    }
};

// A constant pool under construction: entries 1.. with their type bytes.
struct TestPool {
    // Both lists start with a filler for index 0, so the first add returns 1. That keeps 0 free
    // for its meaning as a finally entry in exception tables.
    std::vector<QORWord> words{0};
    std::vector<uint8_t> types{0};
    QORConstantPool* cp = nullptr;
    unsigned add(uint8_t type, QORWord word) {
        words.push_back(word);
        types.push_back(type);
        return (unsigned)words.size() - 1;
    }
    // Lays the pool out in one block: entries, then the type bytes.
    QORConstantPool* build(ResolveTest* t) {
        unsigned n = (unsigned)words.size();
        // The block belongs to the fixture, so the built pool outlives this object. Entries added
        // afterwards do not reach it.
        cp = (QORConstantPool*)t->alloc(QORcpEntrySize(n));
        QORWord* w = QORcpEntryWords(cp);
        // n includes entry 0. Two added entries give n = 3, so the type bytes start right after
        // the third word.
        uint8_t* ty = (uint8_t*)(w + n);
        for (unsigned i = 1; i < n; i++) {
            w[i] = words[i];
            ty[i] = types[i];
        }
        // Entry 0 is no constant: it holds the address of the type bytes, which is why the loop
        // starts at 1.
        w[0] = (QORWord)ty;
        return cp;
    }
};
