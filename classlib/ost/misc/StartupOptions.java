package ost.misc;

/* What parseCommandLineOptions found, for runMain. */
final class StartupOptions {
    static int result;
    static String mainClass;
    static String jarFile;
    static String[] mainArgs;
    static String appName;

    private StartupOptions() {
    }
}
