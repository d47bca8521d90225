// backend.cpp: the table of the steps after the front end, and the default
// table of a build that has no code generator yet.
#include "jit/backend.h"

#include "jit/context.h"

// No code cache to reserve room in: nothing is ever emitted.
static void noEnsureSpace(QORJITContext* context) { (void)context; }

// There is no code generator: the method cannot be compiled.
static void noGenerateCode(QORJITContext* context) { QORJITerror(context, QOR_JIT_ERROR_NEVER); }

// The steps after code generation are never reached without it.
static void noWriteStackMaps(QORJITContext* context) { QORJITerror(context, QOR_JIT_ERROR_NEVER); }

static void noLayout(QORJITContext* context, QORJITCodeLayout* layout) {
    (void)layout;
    QORJITerror(context, QOR_JIT_ERROR_NEVER);
}

static void noCommit(QORJITContext* context) { (void)context; }

// No code block is ever taken, so none goes back.
static void noDiscard(QORJITContext* context) { (void)context; }

static uint32_t noRequestedSize(QORJITContext* context) {
    (void)context;
    return 0;
}

static int noCanGenerate(void) { return 0; }

const QORJITBackEnd QORJITnoCodeGenerator = {
    noEnsureSpace, noGenerateCode, noWriteStackMaps, noLayout, noCommit, noDiscard, noRequestedSize, noCanGenerate,
};

static const QORJITBackEnd* s_backEnd = &QORJITnoCodeGenerator;

const QORJITBackEnd* QORJITbackEnd(void) { return s_backEnd; }

const QORJITBackEnd* QORJITsetBackEnd(const QORJITBackEnd* table) {
    const QORJITBackEnd* previous = s_backEnd;
    s_backEnd = table != nullptr ? table : &QORJITnoCodeGenerator;
    return previous;
}
