package java.net;

import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Hashtable;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Vector;

/*
 * HTTP/1.1 over one socket per request ("Connection: close"). A request body
 * is collected in memory and sent with its Content-Length when the response
 * is first asked for. Redirects to http: URLs are followed up to five times.
 */
class HttpURLConnectionImpl extends HttpURLConnection {
    private static final int MAX_REDIRECTS = 5;

    private Socket socket;
    private InputStream body;
    private InputStream errorBody;
    private ByteArrayOutputStream requestBody;
    private Vector headerKeys = new Vector();
    private Vector headerValues = new Vector();
    private IOException failure;
    private boolean requested;
    private Map requestHeaders;

    HttpURLConnectionImpl(URL u) {
        super(u);
    }

    public void connect() throws IOException {
        if (connected) {
            return;
        }
        // The request fields can no longer change once connected.
        requestHeaders = getRequestProperties();
        openSocket(url);
        connected = true;
    }

    private void openSocket(URL target) throws IOException {
        String host = target.getHost();
        if (host == null || host.length() == 0) {
            throw new UnknownHostException("no host in " + target);
        }
        int port = target.getPort() < 0 ? 80 : target.getPort();
        socket = new Socket(host, port);
    }

    public OutputStream getOutputStream() throws IOException {
        if (!doOutput) {
            throw new ProtocolException("cannot write to a URLConnection if doOutput=false - call setDoOutput(true)");
        }
        if (method.equals("GET")) {
            method = "POST";
        }
        if (requested) {
            throw new ProtocolException("Cannot write output after reading input.");
        }
        connect();
        if (requestBody == null) {
            requestBody = new ByteArrayOutputStream();
        }
        return requestBody;
    }

    private static boolean safeValue(String s) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\r' || c == '\n') {
                return false;
            }
        }
        return true;
    }

    private void writeRequest(URL target, String verb, byte[] content) throws IOException {
        StringBuffer sb = new StringBuffer();
        String file = target.getFile();
        if (file == null || file.length() == 0) {
            file = "/";
        }
        sb.append(verb).append(' ').append(file).append(" HTTP/1.1\r\n");
        sb.append("Host: ").append(target.getHost());
        if (target.getPort() >= 0 && target.getPort() != 80) {
            sb.append(':').append(target.getPort());
        }
        sb.append("\r\n");
        Map props = requestHeaders;
        boolean userAgent = false;
        boolean contentType = false;
        for (Iterator it = props.entrySet().iterator(); it.hasNext();) {
            Map.Entry e = (Map.Entry) it.next();
            String key = (String) e.getKey();
            // A header name or value with a line end would start a header of its own.
            if (key == null || !safeValue(key)) {
                continue;
            }
            List values = (List) e.getValue();
            for (int i = 0; i < values.size(); i++) {
                String value = (String) values.get(i);
                if (value == null || !safeValue(value)) {
                    continue;
                }
                sb.append(key).append(": ").append(value).append("\r\n");
            }
            if (key.equalsIgnoreCase("User-Agent")) {
                userAgent = true;
            }
            if (key.equalsIgnoreCase("Content-Type")) {
                contentType = true;
            }
        }
        if (!userAgent) {
            sb.append("User-Agent: Java/").append(System.getProperty("java.version")).append("\r\n");
        }
        if (content != null) {
            if (!contentType) {
                sb.append("Content-Type: application/x-www-form-urlencoded\r\n");
            }
            sb.append("Content-Length: ").append(content.length).append("\r\n");
        }
        sb.append("Connection: close\r\n\r\n");
        OutputStream out = socket.getOutputStream();
        out.write(sb.toString().getBytes("ISO8859_1"));
        if (content != null) {
            out.write(content);
        }
        out.flush();
    }

    /* One line of the response head, without its line end; null at end of stream. */
    private static String readLine(InputStream in) throws IOException {
        StringBuffer sb = new StringBuffer();
        int c;
        while ((c = in.read()) >= 0) {
            if (c == '\n') {
                break;
            }
            if (c != '\r') {
                sb.append((char) c);
            }
        }
        if (c < 0 && sb.length() == 0) {
            return null;
        }
        return sb.toString();
    }

    private void readResponseHead(InputStream in) throws IOException {
        headerKeys.removeAllElements();
        headerValues.removeAllElements();
        String status = readLine(in);
        if (status == null) {
            throw new ProtocolException("Unexpected end of file from server");
        }
        headerKeys.addElement(null);
        headerValues.addElement(status);
        String line;
        while ((line = readLine(in)) != null && line.length() > 0) {
            int colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            headerKeys.addElement(line.substring(0, colon).trim());
            headerValues.addElement(line.substring(colon + 1).trim());
        }
        responseCode = -1;
        responseMessage = null;
        responseCode = super.getResponseCode();
    }

    private void request() throws IOException {
        if (requested) {
            if (failure != null) {
                throw failure;
            }
            return;
        }
        requested = true;
        // A request that failed fails the same way when asked again,
        // instead of answering with the empty head of a request never made.
        try {
            connect();
            byte[] content = requestBody != null ? requestBody.toByteArray() : null;
            URL target = url;
            String verb = method;
            for (int hop = 0;; hop++) {
                writeRequest(target, verb, content);
                InputStream in = new java.io.BufferedInputStream(socket.getInputStream());
                readResponseHead(in);
                int code = responseCode;
                String location = getHeaderField("Location");
                if (instanceFollowRedirects && code >= 300 && code <= 307 && code != 304 && code != 305
                        && location != null && hop < MAX_REDIRECTS) {
                    URL next = new URL(target, location);
                    if (next.getProtocol().equals("http")) {
                        socket.close();
                        target = next;
                        url = next;
                        if (code != 307) {
                            verb = "GET";
                            content = null;
                        }
                        openSocket(target);
                        continue;
                    }
                }
                body = new BodyStream(in, getHeaderField("Content-Length"), getHeaderField("Transfer-Encoding"));
                break;
            }
        } catch (IOException e) {
            failure = e;
            throw e;
        }
    }

    public InputStream getInputStream() throws IOException {
        if (!doInput) {
            throw new ProtocolException("Cannot read from URLConnection if doInput=false (call setDoInput(true))");
        }
        request();
        if (responseCode >= 400) {
            errorBody = body;
            body = null;
            if (responseCode == 404 || responseCode == 410) {
                failure = new FileNotFoundException(url.toString());
            } else {
                failure = new IOException("Server returned HTTP response code: " + responseCode + " for URL: "
                        + url.toString());
            }
            throw failure;
        }
        return body;
    }

    public InputStream getErrorStream() {
        if (connected && responseCode >= 400) {
            return errorBody != null ? errorBody : body;
        }
        return null;
    }

    public int getResponseCode() throws IOException {
        try {
            request();
        } catch (IOException e) {
            if (responseCode == -1) {
                throw e;
            }
        }
        return responseCode;
    }

    private void ensureHead() {
        try {
            request();
        } catch (IOException e) {
            // The head fields stay empty.
        }
    }

    public String getHeaderField(String name) {
        if (!requested) {
            ensureHead();
        }
        for (int i = headerKeys.size() - 1; i >= 1; i--) {
            String key = (String) headerKeys.elementAt(i);
            if (key.equalsIgnoreCase(name)) {
                return (String) headerValues.elementAt(i);
            }
        }
        return null;
    }

    public String getHeaderField(int n) {
        if (!requested) {
            ensureHead();
        }
        if (n < 0 || n >= headerValues.size()) {
            return null;
        }
        return (String) headerValues.elementAt(n);
    }

    public String getHeaderFieldKey(int n) {
        if (!requested) {
            ensureHead();
        }
        if (n < 0 || n >= headerKeys.size()) {
            return null;
        }
        return (String) headerKeys.elementAt(n);
    }

    public Map getHeaderFields() {
        if (!requested) {
            ensureHead();
        }
        Hashtable map = new Hashtable();
        for (int i = 1; i < headerKeys.size(); i++) {
            String key = (String) headerKeys.elementAt(i);
            Vector values = (Vector) map.get(key);
            if (values == null) {
                values = new Vector();
                map.put(key, values);
            }
            values.addElement(headerValues.elementAt(i));
        }
        return map;
    }

    public int getContentLength() {
        String v = getHeaderField("Content-Length");
        if (v == null) {
            return -1;
        }
        try {
            return Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    public void disconnect() {
        if (socket != null) {
            try {
                socket.close();
            } catch (IOException e) {
                // Nothing more to release.
            }
            socket = null;
        }
    }

    public boolean usingProxy() {
        return false;
    }

    /* The response body: Content-Length bytes, chunks, or up to the end of the stream. */
    private static class BodyStream extends InputStream {
        private final InputStream in;
        private long remaining;
        private final boolean chunked;
        private boolean done;

        BodyStream(InputStream in, String length, String encoding) {
            this.in = in;
            chunked = encoding != null && encoding.equalsIgnoreCase("chunked");
            long n = -1;
            if (!chunked && length != null) {
                try {
                    n = Long.parseLong(length.trim());
                } catch (NumberFormatException e) {
                    n = -1;
                }
            }
            remaining = chunked ? 0 : n;
        }

        private boolean nextChunk() throws IOException {
            if (remaining == 0 && !done) {
                String line = readLine(in);
                if (line != null && line.length() == 0) {
                    line = readLine(in);
                }
                if (line == null) {
                    done = true;
                    return false;
                }
                int semi = line.indexOf(';');
                String size = (semi >= 0 ? line.substring(0, semi) : line).trim();
                try {
                    remaining = Long.parseLong(size, 16);
                } catch (NumberFormatException e) {
                    throw new IOException("Bad chunk size: " + size);
                }
                if (remaining == 0) {
                    while ((line = readLine(in)) != null && line.length() > 0) {
                        // Trailer fields are not kept.
                    }
                    done = true;
                }
            }
            return !done;
        }

        public int read() throws IOException {
            byte[] one = new byte[1];
            int n = read(one, 0, 1);
            return n <= 0 ? -1 : one[0] & 0xff;
        }

        public int read(byte[] b, int off, int len) throws IOException {
            if (len == 0) {
                return 0;
            }
            if (done) {
                return -1;
            }
            if (chunked && !nextChunk()) {
                return -1;
            }
            if (remaining == 0) {
                done = true;
                return -1;
            }
            if (remaining > 0 && len > remaining) {
                len = (int) remaining;
            }
            int n = in.read(b, off, len);
            if (n < 0) {
                done = true;
                return -1;
            }
            if (remaining > 0) {
                remaining -= n;
                if (remaining == 0 && !chunked) {
                    done = true;
                }
            }
            return n;
        }

        public int available() throws IOException {
            if (done) {
                return 0;
            }
            int n = in.available();
            return remaining >= 0 && n > remaining ? (int) remaining : n;
        }

        public void close() throws IOException {
            done = true;
            in.close();
        }
    }
}
