#include "launcher/launcher.h"

#include <cstdio>

int QORlauncherMain(int, char**) {
    fprintf(stderr, "Cannot start VM (launcher not built)\n");
    return 1;
}
