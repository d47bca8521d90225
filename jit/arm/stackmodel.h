// stackmodel.h: prefix QORJITstack. The compile-time model of the Java
// operand stack of a compiled frame (addressed by r5, the stack top): its
// depth in words, its high-water mark (which sizes the frame) and the slots
// that hold references (for the stack maps of GC points), with the pushes
// and pops that emit the stack traffic.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITRegisterManager;
struct QORJITRMResource;
struct QORJITIRNode;

enum : int32_t { QOR_JIT_STACK_MAX_WORDS = 0x7fff };

// Depth 0, high-water mark 0, no reference slots. highWater (may be null)
// receives the greatest depth reached.
void QORJITstackReset(QORJITContext* context, uint32_t* highWater);
int32_t QORJITstackDepth(QORJITContext* context);
// Whether slot n of the modelled stack holds a reference.
bool QORJITstackSlotIsReference(QORJITContext* context, int32_t slot);
void QORJITstackDrop(QORJITContext* context, int32_t words);
void QORJITstackPush32(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource);
void QORJITstackPush64(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource);
// Pop into the resource's register, or discard (resource null).
void QORJITstackPop32(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource);
void QORJITstackPop64(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource);
// An invocation result the callee left on the stack, by the invocation
// node's type: a new stack resource, or null for void.
QORJITRMResource* QORJITstackPushResult(QORJITContext* context, QORJITRegisterManager* rm, QORJITIRNode* node);
