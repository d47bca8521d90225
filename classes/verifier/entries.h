// entries.h: prefix QORverifier. The verifier layer's filling of class
// linking's verifier table (classes/verifiers.h): the classic and the split
// verifier's entries, installed at start-up.
#pragma once

#include "classes/verifiers.h"

extern const QORClassVerifiers QORverifierEntries;
