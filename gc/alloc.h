// alloc.h: prefix QORgc. Allocation of instances, arrays and java.lang.Class
// instances in the heap: a bump of the young generation's allocation pointer
// under the one-word heap flag (objects over 50,000 bytes go to the old
// generation), zero-filled objects with their headers written, and the
// retry callbacks that allocate inside a stopped world after a collection.
//
// All allocators are called GC-unsafe and return GC-unsafe. They return the
// new object or null and never make an exception pending for lack of memory:
// the caller throws OutOfMemoryError.
#pragma once

#include "base/base.h"
#include "runtime/allocator.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORObjectHeader;
struct QORArrayObject;

// ---- Records -------------------------------------------------------------------

// The request handed to QORgcRetryNewArray.
struct QORGCArrayRequest {
    QORWord sizeBytes;
    QORClassBlock* arrayClass;
    QORWord length;
};

// ---- Constants -------------------------------------------------------------------

// Requests above this many bytes are served by the old generation.
enum : uint32_t { QORgcMaxInlineAllocBytes = 50000 };

// ---- Functions ---------------------------------------------------------------------

// Raw bytes (size with its two low bits cleared) from the young generation,
// or from the old one above QORgcMaxInlineAllocBytes; null when the
// generation is full or the size is below 4. Caller holds the heap flag or
// the stopped world. The bytes are not cleared.
void* QORgcAllocRaw(uint32_t sizeBytes);
// As QORgcAllocRaw, but tries the young generation first whatever the size,
// then the old one. Only inside a stopped world.
void* QORgcAllocRawRetry(uint32_t sizeBytes);

// A zeroed instance with header {class, 2}; registered with
// java.lang.ref.Finalizer when the class is finalizable. Null when out of memory.
[[nodiscard]] QORObjectHeader* QORgcNewInstance(QORExecutionEnv* ee, QORClassBlock* cb);
// A zeroed array of sizeBytes (header included) with header {class, 2, length};
// null when out of memory or length above 0x0fffffff.
[[nodiscard]] QORArrayObject* QORgcNewArray(QORExecutionEnv* ee, uint32_t sizeBytes, QORClassBlock* arrayClass, int32_t length);
// QORgcNewArray with the size computed from the basic type code (2 for references).
QORArrayObject* QORgcNewBasicArray(QORExecutionEnv* ee, uint32_t basicType, QORClassBlock* arrayClass,
                                   int32_t length);
// A java.lang.Class instance whose first field holds cb. Null when out of memory.
[[nodiscard]] QORObjectHeader* QORgcNewClassInstance(QORExecutionEnv* ee, QORClassBlock* cb);
// As QORgcNewClassInstance with the class block of java.lang.Class given.
QORObjectHeader* QORgcNewClassInstanceOf(QORExecutionEnv* ee, QORClassBlock* classClass, QORClassBlock* cb);

// The runtime's table of these allocators (runtime/allocator.h):
// QORgcNewInstance and QORgcNewBasicArray. Start-up installs it.
extern const QORAllocator QORgcAllocator;

// Retry callbacks of a collection: run in the stopped world; each stores the
// new object, or null, into the ee's allocation-result cell.
// Request: the class block (instances, Class instances) or a QORGCArrayRequest.
void QORgcRetryNewInstance(QORExecutionEnv* ee, void* request);
void QORgcRetryNewArray(QORExecutionEnv* ee, void* request);
void QORgcRetryNewClassInstance(QORExecutionEnv* ee, void* request);

// Empty hooks of global-state creation and teardown; each returns its argument.
int QORgcInitGlobalStateHook(int ok);
int QORgcDestroyGlobalStateHook(int ok);
