package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.util.Hashtable;
import java.util.StringTokenizer;

public final class URL implements java.io.Serializable {
    static final long serialVersionUID = -7627629688361524110L;

    private static final String PROTOCOL_PATH_PROP = "java.protocol.handler.pkgs";

    private String protocol;
    private String host;
    private int port = -1;
    private String file;
    private transient String query;
    private String authority;
    private transient String path;
    private transient String userInfo;
    private String ref;
    transient URLStreamHandler handler;
    private int hashCode = -1;

    public URL(String protocol, String host, int port, String file)
            throws MalformedURLException {
        this(protocol, host, port, file, null);
    }

    public URL(String protocol, String host, String file) throws MalformedURLException {
        this(protocol, host, -1, file);
    }

    public URL(String protocol, String host, int port, String file, URLStreamHandler handler)
            throws MalformedURLException {
        if (handler != null) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                sm.checkPermission(new NetPermission("specifyStreamHandler"));
            }
        }
        protocol = lower(protocol);
        this.protocol = protocol;
        if (host != null) {
            this.host = host;
            if (port < -1) {
                throw new MalformedURLException("Invalid port number :" + port);
            }
            this.port = port;
            authority = (port == -1) ? host : host + ":" + port;
        }
        // Split the file into path, query and reference.
        String f = file;
        int ind = f.indexOf('#');
        ref = (ind < 0) ? null : f.substring(ind + 1);
        f = (ind < 0) ? f : f.substring(0, ind);
        int q = f.lastIndexOf('?');
        if (q != -1) {
            query = f.substring(q + 1);
            path = f.substring(0, q);
        } else {
            path = f;
        }
        this.file = (query == null) ? path : path + "?" + query;
        if (handler == null && (handler = getURLStreamHandler(protocol)) == null) {
            throw new MalformedURLException("unknown protocol: " + protocol);
        }
        this.handler = handler;
    }

    public URL(String spec) throws MalformedURLException {
        this(null, spec);
    }

    public URL(URL context, String spec) throws MalformedURLException {
        this(context, spec, null);
    }

    public URL(URL context, String spec, URLStreamHandler handler)
            throws MalformedURLException {
        String original = spec;
        int i;
        int limit;
        int c;
        int start = 0;
        String newProtocol = null;
        boolean aRef = false;
        boolean isRelative = false;
        if (handler != null) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                sm.checkPermission(new NetPermission("specifyStreamHandler"));
            }
        }
        try {
            limit = spec.length();
            while ((limit > 0) && (spec.charAt(limit - 1) <= ' ')) {
                limit--;
            }
            while ((start < limit) && (spec.charAt(start) <= ' ')) {
                start++;
            }
            if (spec.regionMatches(true, start, "url:", 0, 4)) {
                start += 4;
            }
            if (start < spec.length() && spec.charAt(start) == '#') {
                aRef = true;
            }
            for (i = start; !aRef && (i < limit) && ((c = spec.charAt(i)) != '/'); i++) {
                if (c == ':') {
                    String s = lower(spec.substring(start, i));
                    if (isValidProtocol(s)) {
                        newProtocol = s;
                        start = i + 1;
                    }
                    break;
                }
            }
            protocol = newProtocol;
            if ((context != null) && ((newProtocol == null)
                    || newProtocol.equals(context.protocol))) {
                if (handler == null) {
                    handler = context.handler;
                }
                // A hierarchical context keeps its parts when the URL text repeats its scheme.
                if (context.path != null && context.path.startsWith("/")) {
                    newProtocol = null;
                }
                if (newProtocol == null) {
                    protocol = context.protocol;
                    authority = context.authority;
                    userInfo = context.userInfo;
                    host = context.host;
                    port = context.port;
                    file = context.file;
                    path = context.path;
                    isRelative = true;
                }
            }
            if (protocol == null) {
                throw new MalformedURLException("no protocol: " + original);
            }
            if (handler == null && (handler = getURLStreamHandler(protocol)) == null) {
                throw new MalformedURLException("unknown protocol: " + protocol);
            }
            this.handler = handler;
            i = spec.indexOf('#', start);
            if (i >= 0 && i < limit) {
                ref = spec.substring(i + 1, limit);
                limit = i;
            }
            if (isRelative && start == limit) {
                query = context.query;
                if (ref == null) {
                    ref = context.ref;
                }
            }
            handler.parseURL(this, spec, start, limit);
        } catch (MalformedURLException e) {
            throw e;
        } catch (Exception e) {
            String m = e.getMessage();
            throw new MalformedURLException(m != null ? m : e.toString());
        }
    }

    /* ASCII lower case, so that parsing needs no locale. */
    static String lower(String s) {
        char[] c = s.toCharArray();
        for (int i = 0; i < c.length; i++) {
            if (c[i] >= 'A' && c[i] <= 'Z') {
                c[i] = (char) (c[i] + ('a' - 'A'));
            }
        }
        return new String(c);
    }

    private static boolean isValidProtocol(String protocol) {
        int len = protocol.length();
        if (len < 1) {
            return false;
        }
        char c = protocol.charAt(0);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
        for (int i = 1; i < len; i++) {
            c = protocol.charAt(i);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '.' || c == '+' || c == '-')) {
                return false;
            }
        }
        return true;
    }

    protected void set(String protocol, String host, int port, String file, String ref) {
        synchronized (this) {
            this.protocol = protocol;
            this.host = host;
            authority = (port == -1) ? host : host + ":" + port;
            this.port = port;
            this.file = file;
            this.ref = ref;
            hashCode = -1;
            int q = file.lastIndexOf('?');
            if (q != -1) {
                query = file.substring(q + 1);
                path = file.substring(0, q);
            } else {
                path = file;
            }
        }
    }

    protected void set(String protocol, String host, int port, String authority,
            String userInfo, String path, String query, String ref) {
        synchronized (this) {
            this.protocol = protocol;
            this.host = host;
            this.port = port;
            this.file = (query == null) ? path : path + "?" + query;
            this.userInfo = userInfo;
            this.path = path;
            this.ref = ref;
            hashCode = -1;
            this.query = query;
            this.authority = authority;
        }
    }

    public String getQuery() {
        return query;
    }

    public String getPath() {
        return path;
    }

    public String getUserInfo() {
        return userInfo;
    }

    public String getAuthority() {
        return authority;
    }

    public int getPort() {
        return port;
    }

    public int getDefaultPort() {
        return handler.getDefaultPort();
    }

    public String getProtocol() {
        return protocol;
    }

    public String getHost() {
        return host;
    }

    public String getFile() {
        return file;
    }

    public String getRef() {
        return ref;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof URL)) {
            return false;
        }
        return handler.equals(this, (URL) obj);
    }

    public synchronized int hashCode() {
        if (hashCode != -1) {
            return hashCode;
        }
        hashCode = handler.hashCode(this);
        return hashCode;
    }

    public boolean sameFile(URL other) {
        return handler.sameFile(this, other);
    }

    public String toString() {
        return toExternalForm();
    }

    public String toExternalForm() {
        return handler.toExternalForm(this);
    }

    public URLConnection openConnection() throws IOException {
        return handler.openConnection(this);
    }

    public final InputStream openStream() throws IOException {
        return openConnection().getInputStream();
    }

    public final Object getContent() throws IOException {
        return openConnection().getContent();
    }

    public final Object getContent(Class[] classes) throws IOException {
        return openConnection().getContent(classes);
    }

    private static URLStreamHandlerFactory factory;
    private static final Hashtable handlers = new Hashtable();
    private static final Object streamHandlerLock = new Object();

    public static void setURLStreamHandlerFactory(URLStreamHandlerFactory fac) {
        synchronized (streamHandlerLock) {
            if (factory != null) {
                throw new Error("factory already defined");
            }
            SecurityManager security = System.getSecurityManager();
            if (security != null) {
                security.checkSetFactory();
            }
            handlers.clear();
            factory = fac;
        }
    }

    /*
     * The handler of a protocol: from the factory, then from the packages
     * named by java.protocol.handler.pkgs (class <package>.<protocol>.Handler),
     * then the built-in file:, jar: and http: handlers.
     */
    static URLStreamHandler getURLStreamHandler(String protocol) {
        URLStreamHandler handler = (URLStreamHandler) handlers.get(protocol);
        if (handler != null) {
            return handler;
        }
        synchronized (streamHandlerLock) {
            handler = (URLStreamHandler) handlers.get(protocol);
            if (handler != null) {
                return handler;
            }
            if (factory != null) {
                handler = factory.createURLStreamHandler(protocol);
            }
            if (handler == null) {
                String packagePrefixList = null;
                try {
                    packagePrefixList = System.getProperty(PROTOCOL_PATH_PROP);
                } catch (SecurityException e) {
                    packagePrefixList = null;
                }
                if (packagePrefixList != null) {
                    StringTokenizer packagePrefixIter =
                            new StringTokenizer(packagePrefixList, "|");
                    while (handler == null && packagePrefixIter.hasMoreTokens()) {
                        String packagePrefix = packagePrefixIter.nextToken().trim();
                        try {
                            String clsName = packagePrefix + "." + protocol + ".Handler";
                            Class cls = null;
                            try {
                                cls = Class.forName(clsName);
                            } catch (ClassNotFoundException e) {
                                ClassLoader cl = ClassLoader.getSystemClassLoader();
                                if (cl != null) {
                                    cls = cl.loadClass(clsName);
                                }
                            }
                            if (cls != null) {
                                handler = (URLStreamHandler) cls.newInstance();
                            }
                        } catch (Exception e) {
                            // Try the next package.
                        }
                    }
                }
            }
            if (handler == null) {
                if (protocol.equals("file")) {
                    handler = new FileURLHandler();
                } else if (protocol.equals("jar")) {
                    handler = new JarURLHandler();
                } else if (protocol.equals("http")) {
                    handler = new HttpURLHandler();
                }
            }
            if (handler != null) {
                handlers.put(protocol, handler);
            }
        }
        return handler;
    }
}
