// globals.cpp: the global-state record and the -Xss and -Xopt parsers. Its
// initialisation and teardown are in globalsinit.cpp, which links the modules
// that start-up calls (the built-in class image among them).
#include "runtime/globals.h"

#include "runtime/console.h"
#include "runtime/options.h"

QORVMGlobals QORglobals;

// ---- -Xopt and -Xss ------------------------------------------------------------------

// The three values are in words of the Java stack, used for every thread's Java stack.
const QOROptionDesc QORXoptOptionTable[] = {
    QOR_OPT_ROW_INT("stackChunkSize", "Java stack chunk size", 32, 65536, QOR_JAVA_STACK_CHUNK_DEFAULT,
                    &QORglobals.javaStackChunkSize),
    QOR_OPT_ROW_INT("stackMinSize", "Java stack minimum size", 32, 65536, QOR_JAVA_STACK_MIN_DEFAULT,
                    &QORglobals.javaStackMinSize),
    QOR_OPT_ROW_INT("stackMaxSize", "Java stack maximum size", 1024, 1048576, QOR_JAVA_STACK_MAX_DEFAULT,
                    &QORglobals.javaStackMaxSize),
    QOR_OPT_ROW_END,
};

void QORoptPrintXoptHelp(void) {
    QORconsolePrintf("Valid -Xopt options include:\n");
    QORoptPrintUsage(QORXoptOptionTable);
}

int QORoptParseXopt(const char* text) {
    if (!QORoptAppendList(&QORglobals.xoptList, text))
        return 0;
    if (QORoptProcessTable(QORXoptOptionTable, "-Xopt", &QORglobals.xoptList))
        return 1;
    QORoptPrintXoptHelp();
    return 0;
}

int QORoptParseXss(const char* text) {
    int32_t size = QORoptParseSize(text);
    if (size == -1) {
        QORconsolePrintf("Warning: Could not parse stack size string \"%s\", setting default\n", text);
        return 1;
    }
    if (size < QOR_XSS_MINIMUM) {
        QORconsolePrintf("Stack size %d below minimum stack size (%d)\n", (int)size, (int)QOR_XSS_MINIMUM);
        return 0;
    }
    QORglobals.nativeStackSize = size;
    QORthreadSetDefaultStackSize((size_t)size);
    return 1;
}

