// mtable.h: prefix QORmt. The decisions of method-table and interface-table
// building, over plain arrays so that linking and the image builder share
// them: invoker choice, trivial-finalizer test, which inherited slots a new
// method overrides, flattening of interface tables, and the method-table
// index (or miranda need) of each interface method. Pure: no VM state, no
// allocation; callers own every array.
#pragma once

#include <cstdint>

// ---- Records ------------------------------------------------------------------

// One method-table slot as the algorithms see it.
struct QORMtSlot {
    uint32_t memberID;     // the method's, or for a miranda the interface method's
    uint16_t access;       // run-time access bits (visibility in bits 0-1, 0x10 final)
    uint32_t owner;        // caller's handle of the declaring class
};

// Answers whether two classes (caller's handles) are in one run-time package.
typedef bool (*QORMtSamePackageFn)(void* ctx, uint32_t ownerA, uint32_t ownerB);

// ---- Constants ------------------------------------------------------------------

enum : int32_t {
    QOR_MT_APPEND = -1,       // no inherited slot is overridden
    QOR_MT_FINAL = -2,        // an overridable inherited slot is final
};

enum : uint16_t {
    QOR_MT_NO_IMPL = 0,        // interface slot: no implementation (miranda, AbstractMethodError)
    QOR_MT_NON_PUBLIC = 0xFFFF // interface slot: non-public implementation (miranda, IllegalAccessError)
};

// ---- Functions ------------------------------------------------------------------

// Invoker of a declared method from its class-file access flags: abstract 5,
// native nativeInvoker, synchronized 1, else 0.
unsigned QORmtInvokerFor(uint16_t fileAccess, unsigned nativeInvoker);

// Whether a finalize method's code is exactly one return instruction.
bool QORmtIsTrivialFinalizer(const uint8_t* code, uint32_t codeLength);

// Replaces in table[0..inherited) every slot that the method (memberID,
// declared by owner) overrides, writing the method's slot description
// there; returns the index of the last slot replaced, QOR_MT_APPEND when none
// matched, or QOR_MT_FINAL with *finalSlot set when a match is final (the
// table is then left partly updated, and the caller fails).
[[nodiscard]] int32_t QORmtOverride(QORMtSlot* table, uint32_t inherited, const QORMtSlot* method,
                      QORMtSamePackageFn samePackage, void* ctx, uint32_t* finalSlot);

// The slot value for interface method memberID in a class's interface index
// array: the method-table index of the highest public slot with that id,
// QOR_MT_NON_PUBLIC when the highest match is not public or when none matches
// but declaresInstance (the class declares a non-static method of that id),
// else QOR_MT_NO_IMPL. A table index of 0 is a valid answer only through the
// isFound flag, so callers test *found.
uint16_t QORmtInterfaceSlot(const QORMtSlot* table, uint32_t count, uint32_t memberID,
                            bool declaresInstance, bool* found);

// Appends to out (capacity cap) the interfaces of a class or interface in
// interface-table order, duplicates removed, first occurrence kept:
// direct[0..nDirect), then self when selfIsInterface (self != 0), then each
// direct superinterface's own table entries except that interface itself
// (given as concatenated lists directTables with lengths directTableLengths),
// then the superclass's entries superEntries[0..nSuper). Returns the count,
// with *owned set to the number of entries before the superclass's part; -1
// when cap is too small.
[[nodiscard]] int32_t QORmtFlattenInterfaces(const uint32_t* direct, uint32_t nDirect, uint32_t self,
                               const uint32_t* directTables, const uint32_t* directTableLengths,
                               const uint32_t* superEntries, uint32_t nSuper,
                               uint32_t* out, uint32_t cap, uint32_t* owned);
