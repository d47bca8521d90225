// cachebackend.h: prefix QORJIT. The driver's back-end table over the real
// code cache: room is ensured in the cache before translation, the stack
// maps are written behind the code, the code buffer is committed as the
// method's block (or handed back when the attempt fails). The code
// generator plugs into it; without one the table says it cannot generate
// code, the driver makes no attempt, and every method keeps running in the
// interpreter.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITCodeLayout;
struct QORJITBackEnd;

// A code generator: takes the code buffer (QORJITcodeBufferAllocate), emits
// the method and its tables into it, and fills the pieces of layout that are
// its own: codeStart (the compiled-method header lies in front of it),
// interpreterEntry, pcMap, inliningTable and gcPatchTable. The block, the
// stack maps and the spill words are the back end's. Raises 2, 3, 5 or 8.
typedef void (*QORJITCodeGeneratorFn)(QORJITContext* context, QORJITCodeLayout* layout);

// The table over the code cache (install with QORJITsetBackEnd).
extern const QORJITBackEnd QORJITcodeCacheBackEnd;

// Installs the generator the table calls (NULL: none); returns the previous.
QORJITCodeGeneratorFn QORJITsetCodeGenerator(QORJITCodeGeneratorFn generator);

// Where a routine of the linked glue region runs from: its copy in the code
// cache once the glue is copied, else the linked routine itself.
QORWord QORJITcopiedGlueAddress(QORWord routine);
// The same over a given region [regionStart, regionEnd) and copy (0: none).
QORWord QORJITrelocateGlueAddress(QORWord routine, QORWord regionStart, QORWord regionEnd, QORWord copy);
