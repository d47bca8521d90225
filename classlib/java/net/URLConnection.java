package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.Permission;
import java.util.Hashtable;

public abstract class URLConnection {
    protected URL url;
    protected boolean doInput = true;
    protected boolean doOutput = false;
    private static boolean defaultAllowUserInteraction = false;
    protected boolean allowUserInteraction = defaultAllowUserInteraction;
    /* Read and written by name by the VM. */
    private static boolean defaultUseCaches = true;
    protected boolean useCaches = defaultUseCaches;
    protected long ifModifiedSince = 0;
    protected boolean connected = false;

    private static FileNameMap fileNameMap;
    private static ContentHandlerFactory factory;
    private static Hashtable handlers = new Hashtable();
    private Hashtable requests;

    public static synchronized FileNameMap getFileNameMap() {
        if (fileNameMap == null) {
            fileNameMap = new FileNameMap() {
                public String getContentTypeFor(String fileName) {
                    return guessFromName(fileName);
                }
            };
        }
        return fileNameMap;
    }

    public static void setFileNameMap(FileNameMap map) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSetFactory();
        }
        fileNameMap = map;
    }

    protected URLConnection(URL url) {
        this.url = url;
    }

    public abstract void connect() throws IOException;

    public URL getURL() {
        return url;
    }

    public int getContentLength() {
        return getHeaderFieldInt("content-length", -1);
    }

    public String getContentType() {
        return getHeaderField("content-type");
    }

    public String getContentEncoding() {
        return getHeaderField("content-encoding");
    }

    public long getExpiration() {
        return getHeaderFieldDate("expires", 0);
    }

    public long getDate() {
        return getHeaderFieldDate("date", 0);
    }

    public long getLastModified() {
        return getHeaderFieldDate("last-modified", 0);
    }

    public String getHeaderField(String name) {
        return null;
    }

    public int getHeaderFieldInt(String name, int defaultValue) {
        String value = getHeaderField(name);
        try {
            return (value == null) ? defaultValue : Integer.parseInt(value);
        } catch (NumberFormatException e) {
            return defaultValue;
        }
    }

    /* A header date in any form Date.parse reads (the HTTP forms among them). */
    public long getHeaderFieldDate(String name, long defaultValue) {
        String value = getHeaderField(name);
        if (value == null) {
            return defaultValue;
        }
        try {
            return java.util.Date.parse(value);
        } catch (IllegalArgumentException e) {
            return defaultValue;
        }
    }

    public String getHeaderFieldKey(int n) {
        return null;
    }

    public String getHeaderField(int n) {
        return null;
    }

    public Object getContent() throws IOException {
        getInputStream();
        ContentHandler h = getContentHandler();
        if (h == null) {
            return getInputStream();
        }
        return h.getContent(this);
    }

    public Object getContent(Class[] classes) throws IOException {
        getInputStream();
        ContentHandler h = getContentHandler();
        if (h == null) {
            InputStream in = getInputStream();
            for (int i = 0; i < classes.length; i++) {
                if (classes[i].isInstance(in)) {
                    return in;
                }
            }
            return null;
        }
        return h.getContent(this, classes);
    }

    private ContentHandler getContentHandler() {
        String type = getContentType();
        if (type == null || factory == null) {
            return null;
        }
        ContentHandler h = (ContentHandler) handlers.get(type);
        if (h == null) {
            h = factory.createContentHandler(type);
            if (h != null) {
                handlers.put(type, h);
            }
        }
        return h;
    }

    public Permission getPermission() throws IOException {
        return new java.security.AllPermission();
    }

    public InputStream getInputStream() throws IOException {
        throw new UnknownServiceException("protocol doesn't support input");
    }

    public OutputStream getOutputStream() throws IOException {
        throw new UnknownServiceException("protocol doesn't support output");
    }

    public String toString() {
        return this.getClass().getName() + ":" + url;
    }

    public void setDoInput(boolean doinput) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        doInput = doinput;
    }

    public boolean getDoInput() {
        return doInput;
    }

    public void setDoOutput(boolean dooutput) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        doOutput = dooutput;
    }

    public boolean getDoOutput() {
        return doOutput;
    }

    public void setAllowUserInteraction(boolean allowuserinteraction) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        allowUserInteraction = allowuserinteraction;
    }

    public boolean getAllowUserInteraction() {
        return allowUserInteraction;
    }

    public static void setDefaultAllowUserInteraction(boolean defaultallowuserinteraction) {
        defaultAllowUserInteraction = defaultallowuserinteraction;
    }

    public static boolean getDefaultAllowUserInteraction() {
        return defaultAllowUserInteraction;
    }

    public void setUseCaches(boolean usecaches) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        useCaches = usecaches;
    }

    public boolean getUseCaches() {
        return useCaches;
    }

    public void setIfModifiedSince(long ifmodifiedsince) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        ifModifiedSince = ifmodifiedsince;
    }

    public long getIfModifiedSince() {
        return ifModifiedSince;
    }

    public boolean getDefaultUseCaches() {
        return defaultUseCaches;
    }

    public void setDefaultUseCaches(boolean defaultusecaches) {
        defaultUseCaches = defaultusecaches;
    }

    public void setRequestProperty(String key, String value) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        if (key == null) {
            throw new NullPointerException("key is null");
        }
        if (requests == null) {
            requests = new Hashtable();
        }
        if (value == null) {
            requests.remove(key);
        } else {
            requests.put(key, value);
        }
    }

    public void addRequestProperty(String key, String value) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        if (key == null) {
            throw new NullPointerException("key is null");
        }
        if (requests == null) {
            requests = new Hashtable();
        }
        String old = (String) requests.get(key);
        if (value != null) {
            requests.put(key, old == null ? value : old + ", " + value);
        }
    }

    public java.util.Map getRequestProperties() {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        java.util.Map m = new java.util.HashMap();
        if (requests != null) {
            for (java.util.Enumeration e = requests.keys(); e.hasMoreElements();) {
                String k = (String) e.nextElement();
                m.put(k, java.util.Collections.unmodifiableList(java.util.Arrays.asList(new String[] { (String) requests.get(k) })));
            }
        }
        return java.util.Collections.unmodifiableMap(m);
    }

    public java.util.Map getHeaderFields() {
        java.util.Map m = new java.util.HashMap();
        for (int i = 0;; i++) {
            String v = getHeaderField(i);
            if (v == null && (i > 0 || getHeaderFieldKey(i) == null)) {
                break;
            }
            String k = getHeaderFieldKey(i);
            java.util.List l = (java.util.List) m.get(k);
            if (l == null) {
                l = new java.util.ArrayList();
                m.put(k, l);
            }
            l.add(v);
        }
        for (java.util.Iterator it = m.entrySet().iterator(); it.hasNext();) {
            java.util.Map.Entry e = (java.util.Map.Entry) it.next();
            e.setValue(java.util.Collections.unmodifiableList((java.util.List) e.getValue()));
        }
        return java.util.Collections.unmodifiableMap(m);
    }

    public String getRequestProperty(String key) {
        if (connected) {
            throw new IllegalStateException("Already connected");
        }
        return (requests == null || key == null) ? null : (String) requests.get(key);
    }

    /** @deprecated use setRequestProperty on an instance. */
    public static void setDefaultRequestProperty(String key, String value) {
    }

    /** @deprecated use getRequestProperty on an instance. */
    public static String getDefaultRequestProperty(String key) {
        return null;
    }

    public static synchronized void setContentHandlerFactory(ContentHandlerFactory fac) {
        if (factory != null) {
            throw new Error("factory already defined");
        }
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkSetFactory();
        }
        factory = fac;
    }

    private static final String[] TYPES = {
        ".html", "text/html", ".htm", "text/html", ".txt", "text/plain",
        ".text", "text/plain", ".java", "text/plain", ".c", "text/plain",
        ".h", "text/plain", ".xml", "application/xml", ".gif", "image/gif",
        ".jpg", "image/jpeg", ".jpeg", "image/jpeg", ".png", "image/png",
        ".zip", "application/zip", ".jar", "application/java-archive",
        ".class", "application/java-vm", ".properties", "text/plain",
    };

    static String guessFromName(String fname) {
        if (fname == null) {
            return null;
        }
        String lower = URL.lower(fname);
        int hash = lower.indexOf('#');
        if (hash >= 0) {
            lower = lower.substring(0, hash);
        }
        for (int i = 0; i < TYPES.length; i += 2) {
            if (lower.endsWith(TYPES[i])) {
                return TYPES[i + 1];
            }
        }
        return null;
    }

    public static String guessContentTypeFromName(String fname) {
        return getFileNameMap().getContentTypeFor(fname);
    }

    public static String guessContentTypeFromStream(InputStream is) throws IOException {
        if (!is.markSupported()) {
            return null;
        }
        is.mark(16);
        int c1 = is.read();
        int c2 = is.read();
        int c3 = is.read();
        int c4 = is.read();
        is.reset();
        if (c1 == 0xCA && c2 == 0xFE && c3 == 0xBA && c4 == 0xBE) {
            return "application/java-vm";
        }
        if (c1 == 'G' && c2 == 'I' && c3 == 'F' && c4 == '8') {
            return "image/gif";
        }
        if (c1 == 0x89 && c2 == 'P' && c3 == 'N' && c4 == 'G') {
            return "image/png";
        }
        if (c1 == 0xFF && c2 == 0xD8 && c3 == 0xFF) {
            return "image/jpeg";
        }
        if (c1 == '<') {
            if (c2 == '?' && c3 == 'x' && c4 == 'm') {
                return "application/xml";
            }
            return "text/html";
        }
        return null;
    }
}
