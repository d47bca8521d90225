// The qor executable: everything happens in the launcher.
#include "launcher/launcher.h"
#include "porting/signals.h"

int main(int argc, char** argv) {
    // The termination watcher first, as the process's second thread (see
    // porting/signals.h); VM creation starts it when this failed.
    (void)QORsignalStartTerminationWatcher();
    return QORlauncherRun(argc, argv, JNI_CreateJavaVM);
}
