// mtable.cpp: method-table and interface-table decisions.
#include "classes/mtable.h"

// Works out method-table and interface-table entries from access flags and 32-bit ids, touching
// only the caller's arrays. QORmtOverride changes its table in place while QORmtInterfaceSlot only
// reads one, so a slot looked up before the overrides are done may describe a method that is later
// replaced. Both return special values in the same type as real indexes, so a result has to be
// tested before it is used as an index.
unsigned QORmtInvokerFor(uint16_t fileAccess, unsigned nativeInvoker) {
    if (fileAccess & 0x0400) return 5;
    // Native is tested before synchronized, so flags 0x0120 give nativeInvoker and not 1.
    if (fileAccess & 0x0100) return nativeInvoker;
    if (fileAccess & 0x0020) return 1;
    return 0;
}

bool QORmtIsTrivialFinalizer(const uint8_t* code, uint32_t codeLength) {
    return code != nullptr && codeLength == 1 && code[0] == 0xb1;
}

int32_t QORmtOverride(QORMtSlot* table, uint32_t inherited, const QORMtSlot* method,
                      QORMtSamePackageFn samePackage, void* ctx, uint32_t* finalSlot) {
    int32_t last = QOR_MT_APPEND;
    for (uint32_t i = 0; i < inherited; i++) {
        QORMtSlot* s = &table[i];
        if (s->memberID != method->memberID) continue;
        unsigned vis = s->access & 3;
        // Visibility 3 never matches, and samePackage is asked only for visibility 0.
        bool overridable = vis == 1 || vis == 2 || (vis == 0 && samePackage(ctx, s->owner, method->owner));
        if (!overridable) continue;
        if (s->access & 0x10) {
            *finalSlot = i;
            return QOR_MT_FINAL;
        }
        *s = *method;
        last = (int32_t)i;
    }
    return last;
}

uint16_t QORmtInterfaceSlot(const QORMtSlot* table, uint32_t count, uint32_t memberID,
                            bool declaresInstance, bool* found) {
    *found = false;
    for (uint32_t i = count; i-- > 0;) {
        if (table[i].memberID != memberID) continue;
        if ((table[i].access & 3) == 1) {
            *found = true;
            return (uint16_t)i;
        }
        // The search runs downwards and its first match decides: with a public slot 4 and a
        // non-public slot 9, slot 4 is never considered.
        return QOR_MT_NON_PUBLIC;
    }
    return declaresInstance ? QOR_MT_NON_PUBLIC : QOR_MT_NO_IMPL;
}

static bool contains(const uint32_t* a, uint32_t n, uint32_t v) {
    for (uint32_t i = 0; i < n; i++)
        if (a[i] == v) return true;
    return false;
}

int32_t QORmtFlattenInterfaces(const uint32_t* direct, uint32_t nDirect, uint32_t self,
                               const uint32_t* directTables, const uint32_t* directTableLengths,
                               const uint32_t* superEntries, uint32_t nSuper,
                               uint32_t* out, uint32_t cap, uint32_t* owned) {
    uint32_t n = 0;
    auto add = [&](uint32_t v) -> bool {
        // Testing for a duplicate before the capacity lets a repeated entry pass even when out is
        // full.
        if (contains(out, n, v)) return true;
        if (n == cap) return false;
        out[n++] = v;
        return true;
    };
    for (uint32_t i = 0; i < nDirect; i++)
        if (!add(direct[i])) return -1;
    if (self && !add(self)) return -1;
    const uint32_t* t = directTables;
    for (uint32_t i = 0; i < nDirect; i++) {
        for (uint32_t j = 0; j < directTableLengths[i]; j++)
            if (t[j] != direct[i] && !add(t[j])) return -1;
        t += directTableLengths[i];
    }
    *owned = n;
    for (uint32_t i = 0; i < nSuper; i++)
        if (!add(superEntries[i])) return -1;
    return (int32_t)n;
}
