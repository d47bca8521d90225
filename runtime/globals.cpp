// globals.cpp: the global-state record and the process's VM count. Its
// initialisation and teardown are launcher/globalsinit.cpp, above the
// modules that start-up calls (the built-in class image among them).
#include "runtime/globals.h"

#include "runtime/gcsafe.h"
#include "runtime/vmcreate.h"
#include "runtime/wellknown.h"

QORVMGlobals QORglobals;

int32_t QORcreatedVMCount;
int32_t QORvmStateLeftBehind;

QORConsistentState* const QORgcSafeState = &QORglobals.gcSafeState;

QORMethodBlock** QORglobalsWellKnownSlot(int row) {
    return row < QOR_WELLKNOWN_FIRST_GROUP_ROWS
               ? &QORglobals.wellKnownMethodsFirst[row]
               : &QORglobals.wellKnownMethodsSecond[row - QOR_WELLKNOWN_FIRST_GROUP_ROWS];
}

