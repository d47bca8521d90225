// javamath.cpp: the out-of-line arithmetic helpers and the multi-dimensional
// array builder. The NaN test and the remainder are the strict maths
// library's own (base/strictmath.h).
#include "interpreter/javamath.h"

#include "runtime/classblock.h"
#include "runtime/opcodes.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"

// ---- Comparisons and remainder --------------------------------------------------

void QORinterpDcmp(QORWord* top, int32_t nanResult) {
    double a = QORslotGetDouble(top - 4);
    double b = QORslotGetDouble(top - 2);
    QORslotSetInt(top - 4, QORdoubleCompare(a, b, nanResult));
}

double QORdoubleRemainder(double a, double b) { return QORstrictFmod(a, b); }

float QORfloatRemainder(float a, float b) { return (float)QORstrictFmod((double)a, (double)b); }

// ---- Multi-dimensional arrays -------------------------------------------------------
// Level by level, outermost first. The arrays of one level are chained
// through their element 0 (still free: only the next level fills it), so a
// level needs no list of its own; every array is reached from a local root or
// from an element of an array reached so, because collections may move them.

static inline QORWord* refElements(QORWord array) {
    return (QORWord*)QORarrayElements((QORArrayObject*)array);
}

// Stores ref into array's element i, marking its card first.
static inline void storeElement(QORWord array, int32_t i, QORWord ref) {
    QORWord* slot = &refElements(array)[i];
    QORgcWriteBarrier(slot);
    *slot = ref;
}

// A new array of cls with length elements, in a GC-unsafe window. 0 when out of memory.
static QORWord newLevelArray(QORExecutionEnv* ee, QORClassBlock* cls, int32_t length) {
    return (QORWord)QORgcNewBasicArray(ee, QORclassArrayElementType(cls), cls, length);
}

void QORmultiANewArray(QORExecutionEnv* ee, int32_t dims, const int32_t* lengths,
                       QORClassBlock* arrayClass, QORObjectCell* result) {
    QOR_ASSERT_GC_SAFE(ee);
    QOR_ASSERT(dims >= 1 && dims <= QORclassArrayInfo(arrayClass)->depth);
    QORStack* roots = &ee->localRootStack;
    QORcsBecomeGCUnsafe(ee);
    result->ref = 0;
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
    if (frame == nullptr)
        return;

    QORObjectCell* outer = QORlocalRootAlloc(ee, roots, frame);  // the result
    QORObjectCell* level = QORlocalRootAlloc(ee, roots, frame);  // parents still to fill
    QORObjectCell* parent = QORlocalRootAlloc(ee, roots, frame); // the parent being filled
    QORObjectCell* next = QORlocalRootAlloc(ee, roots, frame);   // the next level's chain
    QORObjectCell* child = QORlocalRootAlloc(ee, roots, frame);  // the newest array
    QORcsBecomeGCUnsafe(ee);
    bool ok = outer != nullptr && level != nullptr && parent != nullptr && next != nullptr && child != nullptr;
    if (ok) {
        outer->ref = newLevelArray(ee, arrayClass, lengths[0]);
        ok = outer->ref != 0;
    }
    QORcsBecomeGCSafe(ee);

    QORClassBlock* cls = arrayClass;
    int32_t children = ok ? lengths[0] : 0;
    if (ok && dims > 1) {
        QORcsBecomeGCUnsafe(ee);
        level->ref = outer->ref;
        QORcsBecomeGCSafe(ee);
    }
    for (int32_t d = 1; ok && d < dims; d++) {
        cls = QORclassArrayInfo(cls)->elementClass;
        int32_t length = lengths[d];
        // Empty arrays end the chain: they have no element 0 to link through.
        bool last = d == dims - 1 || length == 0;
        QORcsBecomeGCUnsafe(ee);
        next->ref = 0;
        while (ok && level->ref != 0) {
            parent->ref = level->ref;
            level->ref = refElements(parent->ref)[0]; // read before element 0 is filled
            for (int32_t j = 0; j < children; j++) {
                QORcsBecomeGCSafe(ee);
                QORcsBecomeGCUnsafe(ee);
                child->ref = newLevelArray(ee, cls, length);
                if (child->ref == 0) {
                    ok = false;
                    break;
                }
                if (!last) {
                    storeElement(child->ref, 0, next->ref);
                    next->ref = child->ref;
                }
                storeElement(parent->ref, j, child->ref);
            }
        }
        if (!last) {
            level->ref = next->ref;
            children = length;
        }
        QORcsBecomeGCSafe(ee);
    }

    QORcsBecomeGCUnsafe(ee);
    result->ref = ok ? outer->ref : 0;
    QORlocalRootPopFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
}

// ---- Variable-length instructions -----------------------------------------------------

// The first 4-byte-aligned address after the opcode at insn.
static inline const uint8_t* switchOperands(const uint8_t* insn) {
    return (const uint8_t*)(((uintptr_t)insn + 4) & ~(uintptr_t)3);
}

int32_t QORopcodeVariableLength(const uint8_t* insn) {
    switch (insn[0]) {
    case QOR_OPC_tableswitch: {
        const uint8_t* t = switchOperands(insn);
        uint32_t d = (uint32_t)QORopS4(t + 8) - (uint32_t)QORopS4(t + 4);
        if (d >= 65536)
            return -1;
        return (int32_t)((t + 16 + 4 * (size_t)d) - insn);
    }
    case QOR_OPC_lookupswitch: {
        const uint8_t* t = switchOperands(insn);
        uint32_t n = (uint32_t)QORopS4(t + 4);
        if (n >= 65536)
            return -1;
        return (int32_t)((t + 8 + 8 * (size_t)n) - insn);
    }
    case QOR_OPC_wide:
        switch (insn[1]) {
        case QOR_OPC_iload: case QOR_OPC_lload: case QOR_OPC_fload: case QOR_OPC_dload: case QOR_OPC_aload:
        case QOR_OPC_istore: case QOR_OPC_lstore: case QOR_OPC_fstore: case QOR_OPC_dstore: case QOR_OPC_astore:
        case QOR_OPC_ret:
            return 4;
        case QOR_OPC_iinc:
            return 6;
        default:
            return -1;
        }
    default:
        return -1;
    }
}

int32_t QORopcodeVariableLengthBounded(const uint8_t* insn, const uint8_t* codeEnd) {
    switch (insn[0]) {
    case QOR_OPC_tableswitch:
        if (codeEnd - switchOperands(insn) <= 11)
            return 255;
        break;
    case QOR_OPC_lookupswitch:
        if (codeEnd - switchOperands(insn) <= 7)
            return 255;
        break;
    case QOR_OPC_wide:
        if (codeEnd - insn <= 1)
            return 255;
        break;
    default:
        break;
    }
    return QORopcodeVariableLength(insn);
}
