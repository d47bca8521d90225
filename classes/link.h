// link.h: prefix QORclass. Linking of classes created from class files:
// superclass and superinterfaces linked first, verification chosen by the
// verification level, field layout (instance offsets, reference map,
// statics and their constant values), method table and interface tables
// with miranda methods; the class is then LINKED. Preloaded classes arrive
// linked. A class whose superclasses are not linked yet has them linked
// natively first (QORclassLinkSuperClassesCheck).
//
// Invariants: linking runs under the monitor of the class's Class object
// (the superclass is linked before it is taken); each step tests its own
// state bit or count first, so a failed link resumes where it stopped.
// State bits change only inside GC-unsafe windows.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

enum : unsigned {
    QOR_LINK_STACK_BYTES = 6664, // native stack a link step needs (ARM figure)
};

// Results of QORclassVerificationLevelParse (3: not a level).
enum : int {
    QOR_VERIFY_LEVEL_NONE = 0,
    QOR_VERIFY_LEVEL_REMOTE = 1,
    QOR_VERIFY_LEVEL_ALL = 2,
    QOR_VERIFY_LEVEL_INVALID = 3,
};

// ---- Linking --------------------------------------------------------------------

// Links cb: 1 when it is (or already was) linked; 0 with an exception
// pending (StackOverflowError, LinkageError, IncompatibleClassChangeError,
// VerifyError, InternalError, OutOfMemoryError or a superclass's failure).
// Caller GC-safe; takes the monitor of cb's Class object.
[[nodiscard]] int QORclassLink(QORExecutionEnv* ee, QORClassBlock* cb);

// Whether classes of the loader (key: loader root cell; NULL the boot
// loader) must be verified at the current level; forLinking selects the
// link-time rule. Reads the loader's noVerification field GC-unsafe.
int QORclassLoaderNeedsVerification(QORExecutionEnv* ee, QORObjectCell* loader, int forLinking);

// "none" 0, "remote" 1, "all" 2, any other text (or NULL) 3.
[[nodiscard]] int QORclassVerificationLevelParse(const char* text);

// The type-inference verifier's entry: 1 when cb is (now) VERIFIED; 0 with
// VerifyError or ClassFormatError "(class: ..., method: ...)detail" pending,
// or the exception of a class load the verifier needed.
[[nodiscard]] int QORclassVerifyClassic(QORExecutionEnv* ee, QORClassBlock* cb);

// Verifies cb with the verifier its class file calls for: the split
// verifier when the split-verifier switch is on and the class recorded
// stack maps or has a major version above 49, else the classic one. 1
// verified; 0 with the exception pending. Linking's step, also used by
// tests that verify classes without linking them.
[[nodiscard]] int QORclassVerifyWithChosenVerifier(QORExecutionEnv* ee, QORClassBlock* cb);

// Lays out cb's fields behind its superclass's (instance offsets, map,
// instance size, static slots and ConstantValue initial values). 1, or 0
// with InternalError "Class %C exceeds the 64K byte object size limit" or
// OutOfMemoryError pending. Called by QORclassLink only.
[[nodiscard]] int QORclassComputeFieldLayout(QORExecutionEnv* ee, QORClassBlock* cb);

// Sets the invokers, prepares methods with jsr for the GC stack maps,
// decides finalizability and builds the method table. 1, or 0 with
// VerifyError, InternalError, LinkageError or OutOfMemoryError pending.
// Called by QORclassLink only.
[[nodiscard]] int QORclassBuildMethodTable(QORExecutionEnv* ee, QORClassBlock* cb);

// Builds the flattened interface table (or borrows the superclass's) with
// the implementing method-table index of every interface method, adding
// miranda methods where none is public. 1, or 0 with an exception pending.
// Called by QORclassLink only.
[[nodiscard]] int QORclassBuildInterfaceTables(QORExecutionEnv* ee, QORClassBlock* cb);

