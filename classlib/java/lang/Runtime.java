package java.lang;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.StringTokenizer;

public class Runtime {
    private static Runtime currentRuntime = new Runtime();

    private Runtime() {
    }

    public static Runtime getRuntime() {
        return currentRuntime;
    }

    /*
     * On the main thread of a VM started with the safe-exit hook,
     * safeExit destroys the VM and hands the status to the launcher;
     * otherwise the Java shutdown runs here and the process halts.
     */
    public void exit(int status) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkExit(status);
        }
        Shutdown.beginExit();
        if (!safeExit(status)) {
            Shutdown.exit(status);
        }
        Shutdown.halt(status);
    }

    private native boolean safeExit(int status);

    public void addShutdownHook(Thread hook) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("shutdownHooks"));
        }
        Shutdown.add(hook);
    }

    public boolean removeShutdownHook(Thread hook) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("shutdownHooks"));
        }
        return Shutdown.remove(hook);
    }

    public void halt(int status) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkExit(status);
        }
        Shutdown.halt(status);
    }

    /** @deprecated */
    public static void runFinalizersOnExit(boolean value) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            try {
                sm.checkExit(0);
            } catch (SecurityException e) {
                throw new SecurityException("runFinalizersOnExit");
            }
        }
        Shutdown.setRunFinalizersOnExit(value);
    }

    public Process exec(String command) throws IOException {
        return exec(command, null, null);
    }

    public Process exec(String command, String[] envp) throws IOException {
        return exec(command, envp, null);
    }

    public Process exec(String command, String[] envp, File dir) throws IOException {
        if (command.length() == 0) {
            throw new IllegalArgumentException("Empty command");
        }
        StringTokenizer st = new StringTokenizer(command);
        String[] cmdarray = new String[st.countTokens()];
        for (int i = 0; st.hasMoreTokens(); i++) {
            cmdarray[i] = st.nextToken();
        }
        return exec(cmdarray, envp, dir);
    }

    public Process exec(String[] cmdarray) throws IOException {
        return exec(cmdarray, null, null);
    }

    public Process exec(String[] cmdarray, String[] envp) throws IOException {
        return exec(cmdarray, envp, null);
    }

    public Process exec(String[] cmdarray, String[] envp, File dir) throws IOException {
        String[] cmd = new String[cmdarray.length];
        for (int i = 0; i < cmd.length; i++) {
            if (cmdarray[i] == null) {
                throw new NullPointerException();
            }
            cmd[i] = cmdarray[i];
        }
        String[] env = null;
        if (envp != null) {
            env = new String[envp.length];
            for (int i = 0; i < env.length; i++) {
                if (envp[i] == null) {
                    throw new NullPointerException();
                }
                env[i] = envp[i];
            }
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null && cmd.length > 0) {
            sm.checkExec(cmd[0]);
        }
        String path = (dir == null) ? null : dir.getPath();
        return execInternal(cmd, env, path);
    }

    private native Process execInternal(String[] cmdarray, String[] envp, String path)
            throws IOException;

    /* The VM offers no processor count; one processor is reported. */
    public int availableProcessors() {
        return 1;
    }

    public native long freeMemory();

    public native long totalMemory();

    public native long maxMemory();

    public native void gc();

    private static native void runFinalization0();

    public void runFinalization() {
        runFinalization0();
    }

    public native void traceInstructions(boolean on);

    public native void traceMethodCalls(boolean on);

    public void load(String filename) {
        load0(System.getCallerClass(), filename);
    }

    synchronized void load0(Class fromClass, String filename) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkLink(filename);
        }
        if (!(new File(filename).isAbsolute())) {
            throw new UnsatisfiedLinkError("Expecting an absolute path of the library: "
                                           + filename);
        }
        ClassLoader.loadLibrary(fromClass, filename, true);
    }

    public void loadLibrary(String libname) {
        loadLibrary0(System.getCallerClass(), libname);
    }

    synchronized void loadLibrary0(Class fromClass, String libname) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkLink(libname);
        }
        if (libname.indexOf(File.separatorChar) != -1) {
            throw new UnsatisfiedLinkError("Directory separator should not appear in library name: "
                                           + libname);
        }
        ClassLoader.loadLibrary(fromClass, libname, false);
    }

    /** @deprecated */
    public InputStream getLocalizedInputStream(InputStream in) {
        return in;
    }

    /** @deprecated */
    public OutputStream getLocalizedOutputStream(OutputStream out) {
        return out;
    }
}
