// compiler.cpp: installs the compiler layer's table before any test runs, as
// the start-up sequence does before the preloader, so that fixtures which
// build only part of the VM by hand reach the compiler (or the no-compiler
// layer) as the VM does. Linked into every unit executable.
#include "jit/jit.h"
#include "runtime/compiler.h"

static const int s_installed = (QORcompilerInstall(&QORJITcompiler), 1);
