// resolve.h: prefix QORcp. Constant-pool resolution: a class entry becomes
// its class block, a field reference its field block, a method or
// interface-method reference its method block, in place and once. The named
// class is found through the referring class's loader and must be linked
// before its members are searched; access and loader constraints are
// checked; failures raise the Java linkage errors and leave the entry
// unresolved.
//
// Invariants: the constant-pool resolution microlock of QORglobals guards
// each read of a type byte with its entry word and each store of a resolved
// entry; it is never held across a lookup, a link or a call that may raise.
// When two threads resolve one entry the first store wins.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;

// ---- Constants ------------------------------------------------------------------

enum : unsigned {
    QOR_CP_FIELD_SEARCH_STACK_BYTES = 4096, // native stack per superinterface level
};

// ---- Functions ------------------------------------------------------------------

// Resolves entry index of cp, the pool of current (may be NULL). 1 when
// resolved or nothing to do; 0 with the exception pending. Caller GC-safe.
[[nodiscard]] int QORcpResolveEntry(QORExecutionEnv* ee, QORClassBlock* current, QORConstantPool* cp,
                                    unsigned index);

// 1 when the entry is resolved or the pool has no type bytes, else 0.
// *out (when given): -1 for a resolved member reference; the member id of an
// unresolved one; the class type id of an unresolved class entry; unchanged
// for a resolved class entry. Never loads; no lock beyond the microlock.
int QORcpIsResolved(QORWord unused, const QORClassBlock* cb, QORConstantPool* cp, unsigned index, int32_t* out);

// The field with the member id declared by a superinterface of cb, searched
// depth first through the declared interfaces, or NULL (also when the native
// stack runs short).
[[nodiscard]] QORFieldBlock* QORcpFindFieldInSuperInterfaces(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t memberID);

// Resolves the entry only when its class is already loaded and linked.
// 1 resolved or nothing to do; 0 not resolved, with no exception left
// pending. *out as for QORcpIsResolved. Caller GC-safe.
[[nodiscard]] int QORcpResolveEntryIfClassLoaded(QORExecutionEnv* ee, QORClassBlock* cb, QORConstantPool* cp, unsigned index,
                                   int32_t* out);

// Resolves every unresolved class and member entry of cb's pool whose class
// is already loaded; failures are swallowed. Caller GC-safe.
void QORcpResolveLoadedEntries(QORExecutionEnv* ee, QORClassBlock* cb);
