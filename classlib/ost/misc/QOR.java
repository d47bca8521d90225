package ost.misc;

import java.io.PrintStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URLClassLoader;
import java.util.jar.Attributes;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

/*
 * The VM's own class: the Java side of start-up (option parsing and the
 * main class), and the VM services the class library uses. It has no
 * static initialiser: the VM marks it initialised without running
 * anything, so its statics are compile-time constants only.
 *
 * The natives that trust their arguments are private; the library uses
 * them through the checked wrappers below.
 */
public final class QOR {
    private QOR() {
    }

    // ---- Natives answering constants, and no-ops ----

    public static native int checkDebugFlags(int flags);

    public static native int setDebugFlags(int flags);

    public static native int clearDebugFlags(int flags);

    public static native int restoreDebugFlags(int flags, int oldFlags);

    public static native int checkDebugJITFlags(int flags);

    public static native int setDebugJITFlags(int flags);

    public static native int clearDebugJITFlags(int flags);

    public static native int restoreDebugJITFlags(int flags, int oldFlags);

    public static native boolean callerCLIsMIDCLs();

    public static native boolean callerIsMidlet();

    public static native boolean isMIDPContext();

    public static native boolean inMainLVM();

    public static native boolean isCompilerSupported();

    public static native boolean agentlibSupported();

    public static native boolean agentlibInitialize(int numOfAgents);

    public static native boolean xrunSupported();

    public static native boolean xrunInitialize(int numOfLibs);

    public static native boolean xdebugSet();

    public static native boolean simpleLockGrab(Object lock);

    public static native boolean xrunProcess(String arg);

    public static native boolean agentlibProcess(String arg);

    public static native boolean parseXgcOptions(String options);

    public static native boolean initializeAOTCode();

    public static native void disableRemoteExceptions();

    public static native void enableRemoteExceptions();

    public static native void throwRemoteException(Thread target, Throwable t);

    public static native void gcDumpHeapSimple();

    public static native void gcDumpHeapVerbose();

    public static native void gcDumpHeapStats();

    public static native void trace(int flags);

    public static native void setDebugEvents(boolean on);

    public static native void dumpCompilerProfileData();

    public static native void dumpStats();

    public static native void initializeJITPolicy();

    public static native void simpleLockRelease(Object lock);

    // ---- Threads, exceptions and time ----

    private static native Error throwLocalException(Throwable t);

    public static native Object[] getExceptionBackTrace(Throwable t);

    private static native void setSaveThreadStarterClassFlag(ThreadGroup group, boolean save);

    public static native Class getThreadStarterClass(Thread t);

    public static native void ignoreInterruptedException(Thread t);

    public static native void setThreadNoCompilationsFlag(boolean on);

    /* true when interrupts were masked already. */
    public static native boolean maskInterrupts();

    public static native void unmaskInterrupts();

    private static native void postThreadExit();

    /*
     * Marks the calling frame as artificial for caller-class and security
     * walks: it must be called directly by the method to be skipped.
     */
    public static native void setContextArtificial();

    /* 0 is the top Java frame (the caller of this native). */
    public static native Class getCallerClass(int depth);

    public static native boolean objectInflatePermanently(Object obj);

    public static native long nanoTime();

    public static native void gc();

    public static native void markCodeBuffer();

    // ---- Loaders and classes ----

    private static native void setNoVerification(ClassLoader loader, boolean on);

    private static native void clearURLClassLoaderUcpField(URLClassLoader loader);

    private static native void setURLConnectionDefaultUseCaches(boolean on);

    /* The first loader set stays the system class loader. */
    public static native void setSystemClassLoader(ClassLoader loader);

    private static native void executeLoadSuperClasses(Class c);

    private static native void executeClinit(Class c);

    private static native void freeClinit(Class c);

    private static native void nullifyRefsToDeadApp0(ClassLoader loader);

    // ---- Option parsers ----

    public static native boolean parseAssertionOptions(String option);

    public static native boolean parseSplitVerifyOptions(String option);

    public static native boolean parseXssOption(String option);

    public static native boolean parseXoptOptions(String option);

    public static native boolean parseVerifyOptions(String option);

    // ---- Unchecked copies (src, srcIdx, dst, dstIdx, n) ----

    private static native void copyObjectArray(Object[] src, int srcIdx, Object[] dst,
                                               int dstIdx, int n);

    private static native void copyIntArray(int[] src, int srcIdx, int[] dst, int dstIdx, int n);

    private static native void copyFloatArray(float[] src, int srcIdx, float[] dst, int dstIdx,
                                              int n);

    private static native void copyLongArray(long[] src, int srcIdx, long[] dst, int dstIdx,
                                             int n);

    private static native void copyDoubleArray(double[] src, int srcIdx, double[] dst,
                                               int dstIdx, int n);

    private static native void copyCharArray(char[] src, int srcIdx, char[] dst, int dstIdx,
                                             int n);

    private static native void copyShortArray(short[] src, int srcIdx, short[] dst, int dstIdx,
                                              int n);

    private static native void copyByteArray(byte[] src, int srcIdx, byte[] dst, int dstIdx,
                                             int n);

    private static native void copyBooleanArray(boolean[] src, int srcIdx, boolean[] dst,
                                                int dstIdx, int n);

    // ---- Text ----

    /* The build options, NAME=value lines; the argument is ignored. */
    public static native String getBuildOptionString(Object unused);

    // ---- Checked wrappers ----

    /*
     * Throws t from a method that does not declare it; write
     * "throw QOR.rethrow(t)". Never returns.
     */
    public static Error rethrow(Throwable t) {
        if (t == null) {
            throw new NullPointerException();
        }
        throw throwLocalException(t);
    }

    /* Only classes of the null loader may use the wrappers below. */
    static void checkCoreCaller() {
        Class c = getCallerClass(2);
        if (c != null && c.getClassLoader() != null) {
            throw new SecurityException("not a system class: " + c.getName());
        }
    }

    /* Runs the class's own static initialiser, if any (no locking). */
    public static void runClinit(Class c) {
        checkCoreCaller();
        if (c == null) {
            throw new NullPointerException();
        }
        executeClinit(c);
    }

    /* Releases the static initialiser's code after initialisation. */
    public static void releaseClinit(Class c) {
        checkCoreCaller();
        if (c == null) {
            throw new NullPointerException();
        }
        freeClinit(c);
    }

    /* Loads and links the superclasses of a class defined by the VM. */
    public static void loadSuperClasses(Class c) {
        checkCoreCaller();
        if (c == null) {
            throw new NullPointerException();
        }
        executeLoadSuperClasses(c);
    }

    public static void setVerification(ClassLoader loader, boolean verify) {
        checkCoreCaller();
        if (loader == null) {
            throw new NullPointerException();
        }
        setNoVerification(loader, !verify);
    }

    public static void clearURLClassLoaderUcp(URLClassLoader loader) {
        checkCoreCaller();
        if (loader == null) {
            throw new NullPointerException();
        }
        clearURLClassLoaderUcpField(loader);
    }

    public static void setDefaultUseCaches(boolean on) {
        checkCoreCaller();
        setURLConnectionDefaultUseCaches(on);
    }

    public static void setSaveThreadStarterClass(ThreadGroup group, boolean save) {
        checkCoreCaller();
        if (group == null) {
            throw new NullPointerException();
        }
        setSaveThreadStarterClassFlag(group, save);
    }

    public static void threadPostExit() {
        checkCoreCaller();
        postThreadExit();
    }

    public static void nullifyRefsToDeadApp(ClassLoader loader) {
        checkCoreCaller();
        if (loader == null) {
            throw new NullPointerException();
        }
        nullifyRefsToDeadApp0(loader);
    }

    /* Initialises a class as its first active use would. */
    public static void initializeClass(Class c) {
        if (c.isPrimitive() || c.isArray()) {
            return;
        }
        try {
            Class.forName(c.getName(), true, c.getClassLoader());
        } catch (ClassNotFoundException e) {
            // a class that its loader cannot find again is left alone
        }
    }

    private static void checkRange(int srcLength, int srcIdx, int dstLength, int dstIdx,
                                   int n) {
        if (n < 0 || srcIdx < 0 || dstIdx < 0 || srcIdx > srcLength - n
                || dstIdx > dstLength - n) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    /* Overlap-safe block copies with the checks of System.arraycopy. */
    public static void copyArray(Object[] src, int srcIdx, Object[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        Class sc = src.getClass().getComponentType();
        Class dc = dst.getClass().getComponentType();
        if (dc.isAssignableFrom(sc)) {
            copyObjectArray(src, srcIdx, dst, dstIdx, n);
        } else {
            System.arraycopy(src, srcIdx, dst, dstIdx, n);
        }
    }

    public static void copyArray(int[] src, int srcIdx, int[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyIntArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(float[] src, int srcIdx, float[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyFloatArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(long[] src, int srcIdx, long[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyLongArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(double[] src, int srcIdx, double[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyDoubleArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(char[] src, int srcIdx, char[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyCharArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(short[] src, int srcIdx, short[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyShortArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(byte[] src, int srcIdx, byte[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyByteArray(src, srcIdx, dst, dstIdx, n);
    }

    public static void copyArray(boolean[] src, int srcIdx, boolean[] dst, int dstIdx, int n) {
        checkRange(src.length, srcIdx, dst.length, dstIdx, n);
        copyBooleanArray(src, srcIdx, dst, dstIdx, n);
    }

    // ---- Start-up ----

    public static final int RESULT_RUN = 1;
    public static final int RESULT_ERROR = 2;
    public static final int RESULT_VERSION_SHOWN = 3;
    public static final int RESULT_HELP_SHOWN = 4;

    /* The name given with -XappName=, or null. */
    public static String getAppName() {
        return StartupOptions.appName;
    }

    /*
     * Parses the options the VM left over, in command-line order: -D
     * properties (applied at once, after the VM's own), the version, help
     * and build-options requests, -XappName=, and the -Xqor arguments
     * (the first is the main class unless -Xjar= came first; the rest are
     * the program's arguments). -Xcp= and -Xjar= have been taken by the VM
     * as the class path. Returns RESULT_RUN, RESULT_ERROR for a bad or
     * unknown option (unless ignoreUnrecognized) or a launcher command line
     * without a main class,
     * RESULT_VERSION_SHOWN or RESULT_HELP_SHOWN.
     */
    public static int parseCommandLineOptions(String[] args, String nativeOptions,
                                              boolean ignoreUnrecognized) {
        boolean version = false;
        boolean showVersion = false;
        boolean fullVersion = false;
        boolean help = false;
        boolean buildOptions = false;
        boolean showBuildOptions = false;
        String mainClass = null;
        String jarFile = null;
        String appName = null;
        String[] appArgs = new String[args.length];
        int nAppArgs = 0;
        PrintStream err = System.err;

        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            if (a == null) {
                continue;
            }
            if (a.startsWith("-Xqor")) {
                String v = a.substring(5);
                if (mainClass == null && jarFile == null) {
                    mainClass = v;
                } else {
                    appArgs[nAppArgs++] = v;
                }
            } else if (a.startsWith("-Xjar=")) {
                jarFile = a.substring(6);
            } else if (a.startsWith("-Xcp=")) {
                // already the application class path
            } else if (a.startsWith("-D")) {
                String p = a.substring(2);
                int eq = p.indexOf('=');
                String key = (eq < 0) ? p : p.substring(0, eq);
                String value = (eq < 0) ? "" : p.substring(eq + 1);
                if (key.length() == 0) {
                    err.println("Invalid property option: " + a);
                    return RESULT_ERROR;
                }
                System.setProperty(key, value);
            } else if (a.equals("-version")) {
                version = true;
            } else if (a.equals("-showversion")) {
                showVersion = true;
            } else if (a.equals("-fullversion")) {
                fullVersion = true;
            } else if (a.equals("-help")) {
                help = true;
            } else if (a.equals("-XbuildOptions")) {
                buildOptions = true;
            } else if (a.equals("-XshowBuildOptions")) {
                showBuildOptions = true;
            } else if (a.startsWith("-XappName=")) {
                appName = a.substring(10);
            } else if (!ignoreUnrecognized) {
                err.println("Unrecognized option: " + a);
                return RESULT_ERROR;
            }
        }

        String[] mainArgs = new String[nAppArgs];
        System.arraycopy(appArgs, 0, mainArgs, 0, nAppArgs);
        StartupOptions.mainClass = mainClass;
        StartupOptions.jarFile = jarFile;
        StartupOptions.mainArgs = mainArgs;
        StartupOptions.appName = appName;

        if (help) {
            printHelp(err, nativeOptions);
            StartupOptions.result = RESULT_HELP_SHOWN;
            return RESULT_HELP_SHOWN;
        }
        if (version || fullVersion || buildOptions) {
            if (version) {
                printVersion(err);
            }
            if (fullVersion) {
                printFullVersion(err);
            }
            if (buildOptions) {
                printBuildOptions(System.out);
            }
            StartupOptions.result = RESULT_VERSION_SHOWN;
            return RESULT_VERSION_SHOWN;
        }
        if (showVersion) {
            printVersion(err);
        }
        if (showBuildOptions) {
            printBuildOptions(System.out);
        }
        // The launcher marks a command line without a main class or JAR with
        // an empty -Xqor; a VM made by an embedding program runs no main
        // class and needs none.
        if (jarFile == null && mainClass != null && mainClass.length() == 0) {
            printHelp(err, nativeOptions);
            StartupOptions.result = RESULT_ERROR;
            return RESULT_ERROR;
        }
        StartupOptions.result = RESULT_RUN;
        return RESULT_RUN;
    }

    private static String property(String key) {
        String v = System.getProperty(key);
        return (v == null) ? "" : v;
    }

    static void printVersion(PrintStream out) {
        out.println("java version \"" + property("java.version") + "\"");
        out.println(property("ost.misc.product") + " (build " + property("java.version") + ")");
        out.println(property("java.vm.name") + " (build " + property("java.vm.version") + ", "
                    + property("java.vm.info") + ")");
    }

    static void printFullVersion(PrintStream out) {
        out.println("java full version \"" + property("java.vm.version") + "\"");
    }

    static void printBuildOptions(PrintStream out) {
        out.print(getBuildOptionString(null));
        out.flush();
    }

    static void printHelp(PrintStream out, String nativeOptions) {
        out.println("Usage: qor [-options] class [args...]");
        out.println("           (to execute a class)");
        out.println("   or  qor [-options] -jar jarfile [args...]");
        out.println("           (to execute a jar file)");
        out.println();
        out.println("where options include:");
        out.println("    -cp <class search path of directories and zip/jar files>");
        out.println("    -classpath <class search path of directories and zip/jar files>");
        out.println("                  A : separated list of directories, JAR archives,");
        out.println("                  and ZIP archives to search for class files.");
        out.println("    -D<name>=<value>");
        out.println("                  set a system property");
        out.println("    -version      print product version and exit");
        out.println("    -showversion  print product version and continue");
        out.println("    -fullversion  print full version and exit");
        out.println("    -help         print this help message");
        out.println("    -XbuildOptions");
        out.println("                  print the build options and exit");
        out.println("    -XshowBuildOptions");
        out.println("                  print the build options and continue");
        out.println("    -XappName=<name>");
        out.println("                  set the application name");
        out.println("    -XsafeExit    return the status given to System.exit from qor");
        if (nativeOptions != null && nativeOptions.trim().length() > 0) {
            out.println();
            out.println("VM options:");
            out.println("    " + nativeOptions.trim());
        }
    }

    /*
     * Loads the main class through the system class loader and runs its
     * public static void main(String[]). The main method's own exception
     * is left to the launcher unwrapped.
     */
    public static void runMain() {
        if (StartupOptions.result != RESULT_RUN) {
            return;
        }
        String name = StartupOptions.mainClass;
        String jar = StartupOptions.jarFile;
        if (jar != null) {
            name = mainClassOfJar(jar);
        }
        ClassLoader scl = ClassLoader.getSystemClassLoader();
        Thread.currentThread().setContextClassLoader(scl);
        String dotted = name.replace('/', '.');
        Class mainClass;
        try {
            mainClass = Class.forName(dotted, false, scl);
        } catch (ClassNotFoundException e) {
            throw new NoClassDefFoundError(dotted.replace('.', '/'));
        }
        Method main;
        try {
            Class[] params = { Class.forName("[Ljava.lang.String;") };
            main = mainClass.getMethod("main", params);
        } catch (NoSuchMethodException e) {
            throw new NoSuchMethodError("main");
        } catch (ClassNotFoundException e) {
            throw new NoClassDefFoundError("[Ljava/lang/String;");
        }
        if (!Modifier.isStatic(main.getModifiers()) || main.getReturnType() != Void.TYPE) {
            throw new NoSuchMethodError("main");
        }
        try {
            main.setAccessible(true);
        } catch (SecurityException e) {
            // the access check of the call decides
        }
        Object[] callArgs = { StartupOptions.mainArgs };
        try {
            main.invoke(null, callArgs);
        } catch (InvocationTargetException e) {
            throw rethrow(e.getTargetException());
        } catch (IllegalAccessException e) {
            throw new IllegalAccessError(e.getMessage());
        }
    }

    private static String mainClassOfJar(String jar) {
        String name = null;
        try {
            JarFile jf = new JarFile(jar);
            try {
                Manifest m = jf.getManifest();
                if (m != null) {
                    name = m.getMainAttributes().getValue(Attributes.Name.MAIN_CLASS);
                }
            } finally {
                jf.close();
            }
        } catch (java.io.IOException e) {
            throw new IllegalArgumentException("Unable to access jarfile " + jar);
        }
        if (name == null || name.trim().length() == 0) {
            throw new IllegalArgumentException("Failed to load Main-Class manifest attribute from "
                                               + jar);
        }
        return name.trim();
    }

    // ---- The built-in image's class-loader table ----

    public static final class Preloader {
        private Preloader() {
        }

        static native String getClassLoaderNames();

        private static native void registerClassLoader0(int index, ClassLoader loader);

        /*
         * Records a loader under its name in the built-in image's table;
         * names not in the table are ignored.
         */
        public static void registerClassLoader(String name, ClassLoader loader) {
            checkCoreCaller();
            if (name == null || loader == null) {
                throw new NullPointerException();
            }
            String names = getClassLoaderNames();
            int index = 0;
            int start = 0;
            while (start < names.length()) {
                int end = names.indexOf(',', start);
                if (end < 0) {
                    end = names.length();
                }
                if (names.substring(start, end).equals(name)) {
                    registerClassLoader0(index, loader);
                    return;
                }
                index++;
                start = end + 1;
            }
        }
    }
}
