// verifiers.h: prefix QORclassVerifiers. The two bytecode verifiers as class
// linking sees them. The verifiers lie above linking (they load and look up
// the classes a check needs), so linking reaches them only through this
// table, which start-up fills with the verifier layer's entries
// (QORverifierEntries, classes/verifier/entries.h) before any class is
// linked.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;

// ---- Constants ------------------------------------------------------------------

// Results of the classic verifier's entry.
enum : int {
    QOR_CLASSIC_VERIFIED = 1,
    QOR_CLASSIC_VERIFY_ERROR = -1,  // message for a VerifyError in the buffer
    QOR_CLASSIC_FORMAT_ERROR = -2,  // message for a ClassFormatError in the buffer
};

// ---- Records --------------------------------------------------------------------

struct QORClassVerifiers {
    // The type-inference verifier over every method of cb (caller GC-safe,
    // under the class's link monitor): a QOR_CLASSIC_* result, the message of
    // a failure in buf (size bytes); an exception may also be pending.
    int (*classic)(QORExecutionEnv* ee, QORClassBlock* cb, char* buf, unsigned size);
    // The split verifier over every verifiable method of cb: 0 verified,
    // else an error code with the exception pending. Releases cb's recorded
    // maps whatever the outcome.
    int (*split)(QORExecutionEnv* ee, QORClassBlock* cb);
};

// ---- Table ----------------------------------------------------------------------

// The installed verifiers (zero until start-up installs them).
extern QORClassVerifiers QORclassVerifiers;

// Copies the verifier layer's table into QORclassVerifiers; start-up calls
// it before the preloader, and the table then stays for the life of the
// process.
void QORclassVerifiersInstall(const QORClassVerifiers* verifiers);
