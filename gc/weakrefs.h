// weakrefs.h: prefix QORweakrefs. Reference objects: the collectors hand
// every soft, weak, final or phantom reference met while tracing to
// discovery instead of tracing its referent; after tracing, references whose
// referent survived are forgotten, dead soft and weak ones are cleared, dead
// final and phantom ones keep their referent alive, and both kinds go onto
// java.lang.ref.Reference's pending list. JNI weak global references are
// cleared in the same pass.
//
// Invariants: a reference object's first field is its referent, its second
// (next) the list link; on a list the last element links to itself; next is
// null exactly when the object is on no list. The lists change only inside a
// stopped world.
#pragma once

#include "base/base.h"
#include "runtime/javafields.h"
#include "gc/collect.h"

struct QORExecutionEnv;
struct QORObjectHeader;
struct QORClassBlock;

// ---- Records -------------------------------------------------------------------

enum QORWeakrefsKind : uint32_t {
    QOR_WEAKREFS_SOFT = 0,
    QOR_WEAKREFS_WEAK = 1,
    QOR_WEAKREFS_FINAL = 2,
    QOR_WEAKREFS_PHANTOM = 3,
    QOR_WEAKREFS_KIND_COUNT = 4,
};

// The classes of the four kinds (the seven list heads are the global
// state's QORglobals.referenceLists).
struct QORWeakrefsState {
    QORClassBlock* kindClasses[QOR_WEAKREFS_KIND_COUNT]; // soft, weak, final, phantom
};

// ---- Functions -------------------------------------------------------------------

// Start-up hook: binds the four kind classes of the built-in image when it
// is linked (discovery stays off without them); returns ok.
int QORweakrefsInit(int ok);
// Binds the classes of the four kinds (soft, weak, final, phantom); any null
// turns discovery off, so the tracers treat reference objects as ordinary.
void QORweakrefsBindKinds(QORClassBlock* soft, QORClassBlock* weak, QORClassBlock* finalRef,
                          QORClassBlock* phantom);
QORWeakrefsState* QORweakrefsState();

// Puts r onto the discovered list of its kind when its referent is not null
// and its class is one of the kinds or a subclass. Returns 1 when registered
// (the tracer then skips the referent and next fields), else 0.
[[nodiscard]] int QORweakrefsDiscover(QORExecutionEnv* ee, QORObjectHeader* r);
// The tracers' test: discovery is on, the class carries the Reference flag,
// next is null, and QORweakrefsDiscover registered the object.
int QORweakrefsTryDiscover(QORExecutionEnv* ee, QORGCOptions* opts, QORObjectHeader* obj);

// Sorts the four discovered lists by the liveness of their referents into
// the kept, cleared and enqueue lists; cb updates (or keeps alive) referents.
void QORweakrefsProcessDiscovered(QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb, void* data);
// Empties the kept list, clears and enqueues onto the pending list, clears
// dead JNI weak globals and, with updateWeakSurvivors, updates the survivors.
void QORweakrefsFinishProcessing(QORExecutionEnv* ee, QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb,
                                 void* data, QORGCOptions* opts);
// Unlinks every object of the seven lists (an abandoned full collection).
void QORweakrefsForgetDiscovered(QORExecutionEnv* ee);
// Push onto the cleared list and return 0; push onto the enqueue list and return 1.
int QORweakrefsClearSoft(QORObjectHeader* r);
int QORweakrefsClearWeak(QORObjectHeader* r);
int QORweakrefsKeepForEnqueue(QORObjectHeader* r);
