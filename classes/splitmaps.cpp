// splitmaps.cpp: the recorded stack maps of classes awaiting split
// verification, and the type word of a class or array type id.
#include "classes/splitmaps.h"

#include "classes/verifyfailures.h"
#include "runtime/classblock.h"
#include "porting/threads.h"
#include "runtime/exceptions.h"
#include "runtime/typeid.h"

#include <cstdlib>

namespace {

// Keeps stack-map records per class and method on one process-wide list until they are released.
// Recording finds or creates the class node, then the method node, and attaches the block; a
// lookup walks the same two levels by class pointer and member id. One mutex, created on first
// use, guards the list, its nodes and the class count. A lookup returns a pointer that is used
// after the lock is dropped, so the caller must be done with it before the class's records are
// freed.
struct MethodNode {
    uint32_t memberID;
    QORVerifierStackMaps* maps;
    MethodNode* next;
};

// Linked both ways so that freeClassNode can unlink a node without walking the list.
struct ClassNode {
    const QORClassBlock* cb;
    ClassNode* prev;
    ClassNode* next;
    MethodNode* methods;
};

} // namespace

static ClassNode* listHead;
// Changes together with the list under the lock, so counting needs no walk.
static uint32_t classNodeCount;
static pthread_once_t lockOnce = PTHREAD_ONCE_INIT;
static QORMutex listLock;

static void initLock(void) { QOR_CHECK_MSG(QORmutexInit(&listLock) == 1, "stack-map list lock"); }

static void lockList(void) {
    // Threads racing to the first use all wait here until the mutex is initialised exactly once.
    pthread_once(&lockOnce, initLock);
    QORmutexLock(&listLock);
}

static void unlockList(void) { QORmutexUnlock(&listLock); }

// Caller holds the list lock.
static ClassNode* findClass(const QORClassBlock* cb) {
    for (ClassNode* n = listHead; n != nullptr; n = n->next)
        if (n->cb == cb)
            return n;
    return nullptr;
}

// Unlinks and frees a class node with everything it owns. Caller holds the lock.
static void freeClassNode(ClassNode* n) {
    for (MethodNode* m = n->methods; m != nullptr;) {
        MethodNode* next = m->next;
        free(m->maps);
        free(m);
        m = next;
    }
    // A node without a predecessor is the head, so the head itself has to move on.
    if (n->prev != nullptr)
        n->prev->next = n->next;
    else
        listHead = n->next;
    if (n->next != nullptr)
        n->next->prev = n->prev;
    free(n);
    classNodeCount--;
}

QORVerifierType QORsplitVerifyTypeFromTypeID(uint32_t typeID) {
    uint32_t depth = QORtypeidGetArrayDepth((QORClassTypeID)typeID);
    uint32_t base = depth != 0 ? (uint32_t)QORtypeidGetArrayBaseType((QORClassTypeID)typeID) : (typeID & 0xFFFF);
    QORVerifierType word;
    switch (base) {
    case 3: word = QOR_VTYPE_INT; break;          // I
    case 4: word = QOR_VTYPE_SHORT_ARRAY; break;  // S
    case 5: word = QOR_VTYPE_CHAR_ARRAY; break;   // C
    case 6: word = QOR_VTYPE_LONG; break;         // J
    // Byte and boolean share one tag, as baload and bastore serve both array types.
    case 7:                                       // B
    case 10: word = QOR_VTYPE_BYTE_ARRAY; break;  // Z
    case 8: word = QOR_VTYPE_FLOAT; break;        // F
    case 9: word = QOR_VTYPE_DOUBLE; break;       // D
    default: word = (base << 16) | QOR_VTYPE_OBJECT; break;
    }
    // Class id 0x25 gives 0x00250009, and its one-dimensional array 0x00250029. An int array of
    // depth 1 gives 2 | 0x20 = 0x22.
    return word | (depth << QOR_VTYPE_DEPTH_SHIFT);
}

int QORsplitVerifyRecordStackMaps(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock* mb,
                                  QORVerifierStackMaps* maps) {
    lockList();
    ClassNode* cn = findClass(cb);
    if (cn == nullptr) {
        cn = (ClassNode*)calloc(1, sizeof(ClassNode));
        if (cn == nullptr) {
            unlockList();
            free(maps);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
        cn->cb = cb;
        // calloc left prev null, which is what marks the new node as head for freeClassNode.
        cn->next = listHead;
        if (listHead != nullptr)
            listHead->prev = cn;
        listHead = cn;
        classNodeCount++;
    }
    MethodNode* mn = cn->methods;
    while (mn != nullptr && mn->memberID != mb->memberID)
        mn = mn->next;
    if (mn != nullptr && mn->maps != nullptr) {
        // This frees cn, mn and the records entered earlier for the class, so only cb, mb and the
        // new block may be used below.
        freeClassNode(cn);
        unlockList();
        free(maps);
        if (!QORexceptionIsPending(ee))
            QORthrowClassFormatError(ee, "%C.%M: has multiple stackmap attributes", cb, mb);
        return 0;
    }
    if (mn == nullptr) {
        mn = (MethodNode*)calloc(1, sizeof(MethodNode));
        if (mn == nullptr) {
            unlockList();
            free(maps);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
        mn->memberID = mb->memberID;
        mn->next = cn->methods;
        cn->methods = mn;
    }
    // Set under the same lock hold that linked a new node, so no other thread finds a method node
    // whose maps are still null.
    mn->maps = maps;
    unlockList();
    return 1;
}

int QORsplitVerifyClassHasStackMaps(QORExecutionEnv* ee, const QORClassBlock* cb) {
    (void)ee;
    lockList();
    int has = findClass(cb) != nullptr ? 1 : 0;
    unlockList();
    return has;
}

QORVerifierStackMaps* QORsplitVerifyFindStackMaps(const QORClassBlock* cb, uint32_t memberID) {
    lockList();
    QORVerifierStackMaps* maps = nullptr;
    ClassNode* cn = findClass(cb);
    for (MethodNode* m = cn != nullptr ? cn->methods : nullptr; m != nullptr; m = m->next) {
        // Recording keeps one node per member id within a class, so the first match is the only
        // one.
        if (m->memberID == memberID) {
            maps = m->maps;
            break;
        }
    }
    unlockList();
    return maps;
}

void QORsplitVerifyFreeStackMaps(const QORClassBlock* cb) {
    // Runs before the list lock is taken, and also for a class that has no node.
    QORverifyFailureForget(cb);
    lockList();
    ClassNode* cn = findClass(cb);
    if (cn != nullptr)
        freeClassNode(cn);
    unlockList();
}

uint32_t QORsplitVerifyRecordedClassCount(void) {
    lockList();
    uint32_t n = classNodeCount;
    unlockList();
    return n;
}
