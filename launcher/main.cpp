// The qor executable: everything happens in the launcher.
#include "launcher/launcher.h"

int main(int argc, char** argv) { return QORlauncherRun(argc, argv, JNI_CreateJavaVM); }
