// layers.cpp: fills the lower layers' interfaces (the compiler table, the
// allocator table, the JNI function table of new environments, the
// interpreter's native calls, the hint reset of class unloading, the
// verifiers of class linking, the collector's class entries) before any test
// runs, as the start-up sequence does before the preloader, so that fixtures
// which build only part of the VM by hand reach the higher layers as the VM
// does. Linked into every unit executable.
#include "launcher/globalsinit.h"

static const int s_installed = (QORinstallLayerInterfaces(), 1);
