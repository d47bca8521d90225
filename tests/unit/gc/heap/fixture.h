// Small synthetic classes and a heap of their own for the heap tests.
#pragma once

#include "runtime/classblock.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/ee.h"
#include "runtime/object.h"

#include <gtest/gtest.h>

#include <cstring>

constexpr uint32_t W = sizeof(QORWord);

// An instance class with fieldSlots slots after the header; refMap bit i
// marks slot 2 + i as a reference.
inline QORClassBlock makeInstanceClass(uint16_t id, unsigned fieldSlots, QORWord refMap = 0) {
    QORClassBlock cb;
    memset(&cb, 0, sizeof cb);
    cb.classTypeID = id;
    cb.instanceSize = (uint16_t)((2 + fieldSlots) * W);
    cb.gcMap = refMap << 2;
    cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED;
    return cb;
}

// An array class by class type id (0x4000 | terse element code, or a
// reference element id).
inline QORClassBlock makeArrayClass(uint16_t id, bool refs) {
    QORClassBlock cb;
    memset(&cb, 0, sizeof cb);
    cb.classTypeID = id;
    cb.gcMap = refs ? (QORWord)QOR_GCMAP_REF_ARRAY : (QORWord)0;
    cb.accessFlags = 0x0410;
    return cb;
}

// Binds fresh global words and a heap state and creates a heap with the
// given sizes (defaults: 2 MB, 2 MB, 5 MB, youngGen absent).
class HeapTest : public ::testing::Test {
protected:
    QORGCAllocWords words;
    QORGCHeapState hs;
    QORExecutionEnv* ee;
    QORObjectCell resultCell;

    void SetUp() override {
        memset(&words, 0, sizeof words);
        memset(&hs, 0, sizeof hs);
        ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        resultCell.ref = 0;
        ee->allocRetryCell = &resultCell;
        QORgcBindGlobalState(&words, &hs);
    }
    void TearDown() override {
        if (hs.reservationBase)
            QORgcHeapDestroy(&hs);
        free(ee);
    }
    bool create(uint32_t initial = 0x200000, uint32_t minimum = 0x200000, uint32_t maximum = 0x500000,
                int msAbsent = 1, int mnAbsent = 1, int mxAbsent = 1, int64_t youngGen = -1) {
        return QORgcHeapCreate(&hs, initial, minimum, maximum, msAbsent, mnAbsent, mxAbsent, youngGen) == 1;
    }
    QORGeneration* young() { return hs.youngGeneration; }
    QORGeneration* old() { return hs.oldGeneration; }
};
