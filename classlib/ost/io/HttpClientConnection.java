package ost.io;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.MalformedURLException;
import java.net.URL;
import java.util.Hashtable;
import javax.microedition.io.HttpConnection;

/**
 * An HttpConnection over java.net's http: handler.  It starts in the setup
 * state (method and request fields may change), enters the connected state
 * when anything of the response is asked for or the output stream is closed
 * (the request goes out then, with the body written so far), and is closed
 * by close().  Redirects are not followed: the caller sees the 3xx answer.
 * The request body is held until the request is sent, so flush() does not
 * send it early.
 */
public final class HttpClientConnection extends StreamConnectionBase implements HttpConnection {
    private final String name;
    private final URL url;
    private final HttpURLConnection http;
    private final Hashtable properties = new Hashtable();
    private String method = GET;
    private boolean connected;
    private boolean outputOpened;
    private IOException failure;

    public HttpClientConnection(String name, int mode) throws IOException {
        super(mode);
        URL u;
        try {
            u = new URL(name);
        } catch (MalformedURLException e) {
            throw new IllegalArgumentException("Malformed URL: " + name);
        }
        if (u.getHost() == null || u.getHost().length() == 0) {
            throw new IllegalArgumentException("Malformed URL: no host: " + name);
        }
        this.name = name;
        this.url = u;
        this.http = (HttpURLConnection) u.openConnection();
        http.setInstanceFollowRedirects(false);
        http.setUseCaches(false);
    }

    /* Sends the request if it has not gone yet (IOException once closed). */
    private void connect() throws IOException {
        ensureOpen();
        send();
    }

    /* Sends the request; also when the output stream is closed after the connection was. */
    private void send() throws IOException {
        synchronized (this) {
            if (failure != null) {
                throw failure;
            }
            if (connected) {
                return;
            }
            connected = true;
        }
        try {
            http.getResponseCode();
        } catch (IOException e) {
            // Every later question of the response fails the same way.
            synchronized (this) {
                failure = e;
            }
            throw e;
        }
    }

    protected InputStream rawInput() throws IOException {
        connect();
        InputStream body;
        if (http.getResponseCode() >= 400) {
            body = http.getErrorStream();
        } else {
            body = http.getInputStream();
        }
        return body != null ? body : new ByteArrayInputStream(new byte[0]);
    }

    protected OutputStream rawOutput() throws IOException {
        synchronized (this) {
            if (connected) {
                throw new IOException("the request has been sent");
            }
            outputOpened = true;
        }
        http.setDoOutput(true);
        OutputStream out = http.getOutputStream();
        // A body sent with GET goes as POST; report what is sent.
        synchronized (this) {
            method = http.getRequestMethod();
        }
        return out;
    }

    protected synchronized void checkWrite() throws IOException {
        if (connected) {
            throw new IOException("the request has been sent");
        }
    }

    protected void outputClosed(OutputStream raw) throws IOException {
        send();
    }

    protected void release() throws IOException {
        http.disconnect();
    }

    /* Whether the request fields may still change: IOException once sent, false once the body began. */
    private synchronized boolean settable() throws IOException {
        ensureOpen();
        if (connected) {
            throw new IOException("the request has been sent");
        }
        return !outputOpened;
    }

    public String getURL() {
        return name;
    }

    public String getProtocol() {
        return "http";
    }

    public String getHost() {
        return url.getHost();
    }

    public String getFile() {
        String path = url.getPath();
        return path == null || path.length() == 0 ? null : path;
    }

    public String getRef() {
        return url.getRef();
    }

    public String getQuery() {
        return url.getQuery();
    }

    public int getPort() {
        return url.getPort() < 0 ? 80 : url.getPort();
    }

    public synchronized String getRequestMethod() {
        return method;
    }

    public void setRequestMethod(String m) throws IOException {
        if (!settable()) {
            return;
        }
        if (!GET.equals(m) && !POST.equals(m) && !HEAD.equals(m)) {
            throw new IOException("unsupported request method: " + m);
        }
        http.setRequestMethod(m);
        synchronized (this) {
            method = m;
        }
    }

    public synchronized String getRequestProperty(String key) {
        if (key == null) {
            return null;
        }
        String[] kv = (String[]) properties.get(key.toLowerCase());
        return kv == null ? null : kv[1];
    }

    public void setRequestProperty(String key, String value) throws IOException {
        if (!settable()) {
            return;
        }
        if (key == null || value == null) {
            throw new NullPointerException();
        }
        http.setRequestProperty(key, value);
        synchronized (this) {
            properties.put(key.toLowerCase(), new String[] { key, value });
        }
    }

    public int getResponseCode() throws IOException {
        connect();
        return http.getResponseCode();
    }

    public String getResponseMessage() throws IOException {
        connect();
        return http.getResponseMessage();
    }

    public long getExpiration() throws IOException {
        return getHeaderFieldDate("expires", 0);
    }

    public long getDate() throws IOException {
        return getHeaderFieldDate("date", 0);
    }

    public long getLastModified() throws IOException {
        return getHeaderFieldDate("last-modified", 0);
    }

    public String getHeaderField(String key) throws IOException {
        connect();
        return http.getHeaderField(key);
    }

    public int getHeaderFieldInt(String key, int def) throws IOException {
        connect();
        return http.getHeaderFieldInt(key, def);
    }

    // The http: connection reads the date: a missing value or one that does
    // not parse gives def.
    public long getHeaderFieldDate(String key, long def) throws IOException {
        connect();
        return http.getHeaderFieldDate(key, def);
    }

    // Index 0 is the first header field; the status line is
    // getResponseCode's and getResponseMessage's.
    public String getHeaderField(int n) throws IOException {
        connect();
        return n < 0 ? null : http.getHeaderField(n + 1);
    }

    public String getHeaderFieldKey(int n) throws IOException {
        connect();
        return n < 0 ? null : http.getHeaderFieldKey(n + 1);
    }

    public String getType() {
        try {
            connect();
        } catch (IOException e) {
            return null;
        }
        return http.getContentType();
    }

    public String getEncoding() {
        try {
            connect();
        } catch (IOException e) {
            return null;
        }
        return http.getContentEncoding();
    }

    public long getLength() {
        try {
            connect();
        } catch (IOException e) {
            return -1;
        }
        return http.getContentLength();
    }
}
