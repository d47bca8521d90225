// Fuzz target of class creation: any bytes defined as a class of the boot
// loader in a VM whose global state comes from the built-in image, once with
// checks skipped (verification level "none") and once with every check and
// the stack-map conversion (level "all"). Class creation allocates the class
// record from the sizes the format checker counted and then parses the bytes
// again, so a disagreement between the two shows here as an out-of-bounds
// access. Each input must give a class or a pending exception; the class is
// unloaded and freed again at once, so that leaks show too.
#include "runtime/classblock.h"
#include "classes/create.h"
#include "classes/unload.h"
#include "runtime/roots.h"
#include "launcher/globalsinit.h"
#include "porting/sysstate.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

int allDead(QORWord*, void*) { return 0; }
void noScan(QORWord*, void*) {}

QORExecutionEnv* vm() {
    static QORExecutionEnv* ee = nullptr;
    if (ee == nullptr) {
        // The process-wide state JNI_CreateJavaVM sets up first.
        QORPathInfo path;
        memset(&path, 0, sizeof path);
        if (QORinitStaticState(&path) != 1)
            abort();
        QORdestroyPathInfo(&path);
        QORVMOptions o;
        QORvmOptionsInit(&o);
        o.verificationLevel = QOR_VERIFY_NONE;
        if (QORinitVMGlobalState(&QORglobals, &o) != 1)
            abort();
        ee = &QORglobals.mainEE;
        if (!QORcsIsGCSafe(ee))
            QORcsBecomeGCSafe(ee);
        atexit([] {
            QORdestroyPathValues(QORgetPathValues());
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
        });
    }
    return ee;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QORExecutionEnv* ee = vm();
    // An exact-size copy, so that any read past the end is caught.
    uint8_t* copy = (uint8_t*)malloc(size ? size : 1);
    if (copy == nullptr)
        return 0;
    if (size)
        memcpy(copy, data, size);
    for (uint16_t level : {(uint16_t)QOR_VERIFY_NONE, (uint16_t)QOR_VERIFY_ALL}) {
        QORglobals.verificationLevel = level;
        QORObjectCell* cell = QORclassCreateFromClassFile(ee, copy, size, nullptr, nullptr, nullptr);
        if (cell == nullptr) {
            if (!QORexceptionIsPending(ee))
                abort();  // a failure always raises
            QORexceptionClear(ee);
        } else {
            if (QORexceptionIsPending(ee) || QORclassBlockOfJClass(ee, cell) == nullptr)
                abort();
            QORglobalRootFree(ee, cell);
        }
        // Unloaded before the next mode, which defines the same name again.
        QORclassScanForUnloading(ee, allDead, nullptr, noScan, nullptr, nullptr);
        QORclassFreeUnloaded(ee);
    }
    free(copy);
    return 0;
}
