// compiler.cpp: the compiler table and the compiled-frame slot of the frame
// scanners.
#include "runtime/compiler.h"

QORCompiler QORcompiler;

void QORcompilerInstall(const QORCompiler* compiler) {
    QORcompiler = *compiler;
}

void QORcompiledFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                             void (*callback)(QORWord* slot, void* data), void* scanData, QORGCOptions* opts) {
    QORcompiler.compiledFrameScanner(gcEE, frame, chunk, callback, scanData, opts);
}
