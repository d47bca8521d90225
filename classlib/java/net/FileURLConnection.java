package java.net;

import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FilePermission;
import java.io.IOException;
import java.io.InputStream;
import java.security.Permission;

/*
 * A connection to a local file or directory; a directory reads as its sorted
 * names, one a line.
 */
class FileURLConnection extends URLConnection {
    private final File file;
    private final String filename;
    private InputStream is;
    private boolean isDirectory;
    private long length = -1;
    private long lastModified = 0;
    private String[] names;

    FileURLConnection(URL u) {
        super(u);
        filename = URLDecoder.decodePath(u.getPath()).replace('/', File.separatorChar);
        file = new File(filename);
    }

    public void connect() throws IOException {
        if (connected) {
            return;
        }
        isDirectory = file.isDirectory();
        if (isDirectory) {
            names = file.list();
            if (names == null) {
                throw new FileNotFoundException(filename + " (cannot list directory)");
            }
            java.util.Arrays.sort(names);
        } else {
            is = new BufferedInputStream(new FileInputStream(filename));
        }
        length = file.length();
        lastModified = file.lastModified();
        connected = true;
    }

    public String getHeaderField(String name) {
        try {
            connect();
        } catch (IOException e) {
            return null;
        }
        if ("content-length".equalsIgnoreCase(name)) {
            return isDirectory ? null : String.valueOf(length);
        }
        if ("content-type".equalsIgnoreCase(name)) {
            if (isDirectory) {
                return "text/plain";
            }
            String t = guessContentTypeFromName(filename);
            return (t == null) ? "content/unknown" : t;
        }
        if ("last-modified".equalsIgnoreCase(name)) {
            return String.valueOf(lastModified);
        }
        return null;
    }

    public int getContentLength() {
        try {
            connect();
        } catch (IOException e) {
            return -1;
        }
        if (isDirectory || length > Integer.MAX_VALUE) {
            return -1;
        }
        return (int) length;
    }

    public long getLastModified() {
        try {
            connect();
        } catch (IOException e) {
            return 0;
        }
        return lastModified;
    }

    public InputStream getInputStream() throws IOException {
        connect();
        if (is == null) {
            if (!isDirectory) {
                throw new FileNotFoundException(filename);
            }
            StringBuffer sb = new StringBuffer();
            for (int i = 0; i < names.length; i++) {
                sb.append(names[i]);
                sb.append('\n');
            }
            char[] c = sb.toString().toCharArray();
            java.io.ByteArrayOutputStream bo = new java.io.ByteArrayOutputStream(c.length);
            java.io.Writer w = new java.io.OutputStreamWriter(bo);
            w.write(c, 0, c.length);
            w.close();
            is = new ByteArrayInputStream(bo.toByteArray());
        }
        return is;
    }

    public Permission getPermission() throws IOException {
        String decoded = URLDecoder.decodePath(url.getPath());
        if (File.separatorChar != '/') {
            decoded = decoded.replace('/', File.separatorChar);
        }
        return new FilePermission(decoded, "read");
    }
}
