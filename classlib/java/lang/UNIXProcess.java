package java.lang;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import ost.misc.ThreadRegistry;

/*
 * A child process started by Runtime.exec. A daemon waiter thread waits
 * for its end and records the exit code.
 */
final class UNIXProcess extends Process {
    private int pid;
    private int exitcode;
    private boolean hasExited;

    private OutputStream stdin;
    private InputStream stdout;
    private InputStream stderr;

    UNIXProcess(String[] cmdarray, String[] envp, String path) throws IOException {
        FileDescriptor stdinFd = new FileDescriptor();
        FileDescriptor stdoutFd = new FileDescriptor();
        FileDescriptor stderrFd = new FileDescriptor();
        pid = forkAndExec(cmdarray, envp, path, stdinFd, stdoutFd, stderrFd);
        stdin = new BufferedOutputStream(new FileOutputStream(stdinFd));
        stdout = new BufferedInputStream(new FileInputStream(stdoutFd));
        stderr = new FileInputStream(stderrFd);
        Thread waiter = new Thread("process reaper") {
            public void run() {
                int code = waitForProcessExit(pid);
                synchronized (UNIXProcess.this) {
                    hasExited = true;
                    exitcode = code;
                    UNIXProcess.this.notifyAll();
                }
            }
        };
        waiter.setDaemon(true);
        ThreadRegistry.addUnstoppable(waiter);
        waiter.start();
    }

    private native int forkAndExec(String[] cmd, String[] env, String path,
                                   FileDescriptor stdinFd, FileDescriptor stdoutFd,
                                   FileDescriptor stderrFd) throws IOException;

    private native int waitForProcessExit(int pid);

    private static native void destroyProcess(int pid);

    public OutputStream getOutputStream() {
        return stdin;
    }

    public InputStream getInputStream() {
        return stdout;
    }

    public InputStream getErrorStream() {
        return stderr;
    }

    public synchronized int waitFor() throws InterruptedException {
        while (!hasExited) {
            wait();
        }
        return exitcode;
    }

    public synchronized int exitValue() {
        if (!hasExited) {
            throw new IllegalThreadStateException("process hasn't exited");
        }
        return exitcode;
    }

    public void destroy() {
        synchronized (this) {
            if (hasExited) {
                return;
            }
        }
        destroyProcess(pid);
        try {
            stdin.close();
            stdout.close();
            stderr.close();
        } catch (IOException e) {
            // the streams are gone with the process
        }
    }
}
