package ost.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.Connector;
import javax.microedition.io.ContentConnection;

/**
 * The "file" scheme of Connector: "file:path" or "file://path" (";append=true"
 * makes the output stream append).  One input and one output stream may be
 * opened; streams stay usable after the connection is closed.
 */
public final class FileConnection implements ContentConnection {
    private final File file;
    private final int mode;
    private final boolean append;
    private boolean closed;
    private boolean inOpened;
    private boolean outOpened;

    public FileConnection(String target, int mode) throws IOException {
        String path = target;
        boolean app = false;
        int semi = path.indexOf(';');
        if (semi >= 0) {
            String params = path.substring(semi + 1);
            path = path.substring(0, semi);
            if (params.equals("append=true")) {
                app = true;
            } else if (!params.equals("append=false")) {
                throw new IllegalArgumentException("Invalid parameter: " + params);
            }
        }
        if (path.startsWith("//")) {
            path = path.substring(2);
            int slash = path.indexOf('/');
            if (slash > 0) {
                String host = path.substring(0, slash);
                if (!host.equals("localhost")) {
                    throw new ConnectionNotFoundException("remote files are not supported: " + host);
                }
                path = path.substring(slash);
            }
        }
        if (path.length() == 0) {
            throw new IllegalArgumentException("no file name");
        }
        this.file = new File(path);
        this.mode = mode;
        this.append = app;
        if ((mode & Connector.WRITE) == 0 && !file.exists()) {
            throw new ConnectionNotFoundException("no such file: " + path);
        }
    }

    private void check() throws IOException {
        if (closed) {
            throw new IOException("connection is closed");
        }
    }

    public InputStream openInputStream() throws IOException {
        check();
        if ((mode & Connector.READ) == 0) {
            throw new IOException("connection not open for reading");
        }
        if (inOpened) {
            throw new IOException("input stream already opened");
        }
        inOpened = true;
        return new FileInputStream(file);
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() throws IOException {
        check();
        if ((mode & Connector.WRITE) == 0) {
            throw new IOException("connection not open for writing");
        }
        if (outOpened) {
            throw new IOException("output stream already opened");
        }
        outOpened = true;
        return new FileOutputStream(file.getPath(), append);
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    public String getType() {
        return null;
    }

    public String getEncoding() {
        return null;
    }

    public long getLength() {
        return file.exists() ? file.length() : -1;
    }

    public void close() throws IOException {
        closed = true;
    }
}
