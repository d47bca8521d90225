package java.net;

import java.io.IOException;

/* The built-in handler of file: URLs, for local files only. */
class FileURLHandler extends URLStreamHandler {
    FileURLHandler() {
    }

    protected void parseURL(URL u, String spec, int start, int limit) {
        super.parseURL(u, spec.replace(java.io.File.separatorChar, '/'), start, limit);
    }

    protected URLConnection openConnection(URL u) throws IOException {
        String host = u.getHost();
        if (host == null || host.length() == 0 || host.equals("~")
                || host.equalsIgnoreCase("localhost")) {
            return new FileURLConnection(u);
        }
        throw new UnknownServiceException("file: URL with a remote host: " + host);
    }

    protected boolean hostsEqual(URL u1, URL u2) {
        String s1 = u1.getHost();
        String s2 = u2.getHost();
        if ("localhost".equalsIgnoreCase(s1) && (s2 == null || s2.length() == 0)) {
            return true;
        }
        if ("localhost".equalsIgnoreCase(s2) && (s1 == null || s1.length() == 0)) {
            return true;
        }
        return super.hostsEqual(u1, u2);
    }
}
