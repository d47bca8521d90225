// entries.cpp: the verifier layer's entries for class linking.
#include "classes/verifier/entries.h"

#include "classes/verifier/classic.h"
#include "classes/verifier/split.h"

extern const QORClassVerifiers QORverifierEntries = {
    QORclassicVerifyClass,
    QORsplitVerifyClass,
};
