// globals.cpp: the global-state record. Its initialisation and teardown are
// in globalsinit.cpp, which links the modules that start-up calls (the
// built-in class image among them).
#include "runtime/globals.h"

#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"

QORVMGlobals QORglobals;

QORConsistentState* const QORgcSafeState = &QORglobals.gcSafeState;

QORMethodBlock** QORglobalsWellKnownSlot(int row) {
    return row < QOR_WELLKNOWN_FIRST_GROUP_ROWS
               ? &QORglobals.wellKnownMethodsFirst[row]
               : &QORglobals.wellKnownMethodsSecond[row - QOR_WELLKNOWN_FIRST_GROUP_ROWS];
}

