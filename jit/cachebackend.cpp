// cachebackend.cpp: the back-end table over the code cache. Compilations run
// one at a time under the jit lock, so the generator's part of the layout of
// the attempt in progress is kept here between generateCode and layout.
#include "jit/cachebackend.h"

#include "jit/arm/regman.h"
#include "jit/backend.h"
#include "jit/codecache.h"
#include "jit/compiledmethod.h"
#include "jit/context.h"
#include "jit/jit.h"

#include <cstring>

static QORJITCodeGeneratorFn s_generator;
static QORJITCodeLayout s_generated; // the generator's pieces of the attempt in progress

QORJITCodeGeneratorFn QORJITsetCodeGenerator(QORJITCodeGeneratorFn generator) {
    QORJITCodeGeneratorFn previous = s_generator;
    s_generator = generator;
    return previous;
}

static void cacheEnsureSpace(QORJITContext* context) { QORJITcodeCacheEnsureSpace(context); }

static void cacheGenerateCode(QORJITContext* context) {
    memset(&s_generated, 0, sizeof s_generated);
    if (s_generator == nullptr) QORJITrefuse(context, "no code generator");
    s_generator(context, &s_generated);
    // A generator that ends without code in a buffer of this attempt has
    // nothing to install.
    if (context->codeBlock == nullptr || s_generated.codeStart == 0 ||
        s_generated.codeStart < (QORWord)context->bufferStart + sizeof(QORJITCompiledMethodHeader) ||
        s_generated.codeStart > (QORWord)context->writePointer)
        QORJITrefuse(context, "the code generator left no code");
}

static void cacheWriteStackMaps(QORJITContext* context) { QORJITwriteStackMaps(context); }

static void cacheLayout(QORJITContext* context, QORJITCodeLayout* layout) {
    *layout = s_generated;
    layout->codeBlock = (QORWord)context->codeBlock;
    QORJITStackMapList* maps = context->stackMaps;
    layout->stackMaps = maps != nullptr ? (QORWord)maps->written : 0;
    layout->spillWords = context->registerState != nullptr ? (uint32_t)context->registerState->spillWords : 0;
}

static void cacheCommit(QORJITContext* context) {
    QORJITCodeBlock* block = context->codeBlock;
    QORJITcodeCacheCommit(context);
    QORJITcodeBlockSetHeaderOffset(block, QORJITcompiledMethodHeader(s_generated.codeStart));
    uint8_t* start = (uint8_t*)block;
    __builtin___clear_cache((char*)start, (char*)start + QORJITcodeBlockSize(block));
    context->codeBlock = nullptr; // the method's now; a discard must not free it
}

static void cacheDiscard(QORJITContext* context) {
    QORJITCodeBlock* block = context->codeBlock;
    context->codeBlock = nullptr;
    if (block != nullptr && QORJITcodeBlockTag(block) == QOR_JIT_BLOCK_TAKEN) QORJITcodeCacheFree(block, 0);
}

static uint32_t cacheRequestedSize(QORJITContext* context) { return context->minimumBufferSize; }

static int cacheCanGenerate(void) { return s_generator != nullptr; }

const QORJITBackEnd QORJITcodeCacheBackEnd = {
    cacheEnsureSpace, cacheGenerateCode, cacheWriteStackMaps, cacheLayout, cacheCommit, cacheDiscard,
    cacheRequestedSize, cacheCanGenerate,
};

QORWord QORJITrelocateGlueAddress(QORWord routine, QORWord regionStart, QORWord regionEnd, QORWord copy) {
    if (copy == 0 || routine < regionStart || routine >= regionEnd) return routine;
    return copy + (routine - regionStart);
}

#if QOR_TARGET_ARM
extern "C" const uint8_t QORCCMcodeCacheCopyStart[];
extern "C" const uint8_t QORCCMcodeCacheCopyEnd[];
#endif

QORWord QORJITcopiedGlueAddress(QORWord routine) {
    QORJITGlobals* jit = QORJITcodeCacheGlobals();
    QORWord copy = jit != nullptr ? jit->glueCopy : 0;
#if QOR_TARGET_ARM
    return QORJITrelocateGlueAddress(routine, (QORWord)QORCCMcodeCacheCopyStart, (QORWord)QORCCMcodeCacheCopyEnd,
                                     copy);
#else
    // The host has no glue region: nothing is copied.
    (void)copy;
    return routine;
#endif
}
