// backend.h: prefix QORJIT. The steps of a compilation that come after the
// front end, as the driver calls them: reserving code-cache room, code
// generation, writing the stack maps, and committing or returning the code
// block. They are a table of function pointers so that the code cache and
// the code generator plug in when they exist, and so that tests can drive
// the compile driver with a generator of their own.
//
// The table installed by default has no code generator: it answers that it
// cannot generate code (and generateCode would end every attempt with error
// 2, "cannot compile"), so every method is marked never-compile and keeps
// running in the interpreter.
#pragma once

#include "base/base.h"

struct QORJITContext;

// ---- Records ------------------------------------------------------------------

// Where the generated pieces of one method lie (filled by the back end).
struct QORJITCodeLayout {
    QORWord codeStart;        // the method's first instruction; the header is in front
    QORWord interpreterEntry; // entry point for calls from the interpreter
    QORWord pcMap;            // 0 when absent
    QORWord stackMaps;
    QORWord inliningTable;
    QORWord gcPatchTable;
    QORWord codeBlock;        // the code-cache block that holds it all
    uint32_t spillWords;
};

struct QORJITBackEnd {
    // Before translation: room in the code cache for the method (error 3 if none).
    void (*ensureSpace)(QORJITContext* context);
    // The IR into code in a code buffer; raises 2, 3, 5 or 8 on failure.
    void (*generateCode)(QORJITContext* context);
    // The stack maps behind the code.
    void (*writeStackMaps)(QORJITContext* context);
    // Where the pieces of the generated method lie.
    void (*layout)(QORJITContext* context, QORJITCodeLayout* layout);
    // Makes the code buffer's contents final (after publishing).
    void (*commit)(QORJITContext* context);
    // An attempt ended in error: the code block taken for it, if any, goes
    // back to the code cache, not counted as in use.
    void (*discard)(QORJITContext* context);
    // The size the failed attempt asked for (error 5).
    uint32_t (*requestedBufferSize)(QORJITContext* context);
    // Whether any attempt can end in code: when not, the driver makes none
    // and gives the method the outcome of error 2 at once, without the
    // front end's translation that would only be thrown away.
    int (*canGenerateCode)(void);
};

// ---- Functions ------------------------------------------------------------------

// The table in use.
const QORJITBackEnd* QORJITbackEnd(void);
// Installs a table (NULL: the default one); returns the previous table.
const QORJITBackEnd* QORJITsetBackEnd(const QORJITBackEnd* table);
// The default table (no code generator).
extern const QORJITBackEnd QORJITnoCodeGenerator;
