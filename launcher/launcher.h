// launcher.h: prefix QORlauncher. The executable's entry point: turns the
// command line into JavaVMInitArgs, creates the VM, runs the main class and
// returns the process exit status.
#pragma once

// Runs qor with the process's arguments; returns the exit status of main.
int QORlauncherMain(int argc, char** argv);
