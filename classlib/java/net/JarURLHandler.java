package java.net;

import java.io.IOException;

/* The built-in handler of "jar:<archive URL>!/<entry>" URLs. */
class JarURLHandler extends URLStreamHandler {
    private static final String SEPARATOR = "!/";

    JarURLHandler() {
    }

    protected URLConnection openConnection(URL u) throws IOException {
        return new JarURLConnectionImpl(u);
    }

    protected void parseURL(URL url, String spec, int start, int limit) {
        String file;
        boolean absoluteSpec = start >= 4 && spec.regionMatches(true, start - 4, "jar:", 0, 4);
        String rest = spec.substring(start, limit);
        if (absoluteSpec) {
            file = parseAbsoluteSpec(rest);
        } else {
            file = parseContextSpec(url, rest);
            int bang = file.indexOf(SEPARATOR);
            if (bang >= 0) {
                file = file.substring(0, bang + 1)
                        + removeDots(file.substring(bang + 1));
            }
        }
        setURL(url, "jar", "", -1, null, null, file, null, url.getRef());
    }

    private static String parseAbsoluteSpec(String spec) {
        int index = spec.indexOf(SEPARATOR);
        if (index == -1) {
            throw new IllegalArgumentException("no !/ in the jar URL");
        }
        try {
            new URL(spec.substring(0, index));
        } catch (MalformedURLException e) {
            throw new IllegalArgumentException("invalid url: " + spec + " (" + e.getMessage()
                    + ")");
        }
        return spec;
    }

    private static String parseContextSpec(URL url, String spec) {
        String ctxFile = url.getFile();
        if (spec.startsWith("/")) {
            int bangSlash = ctxFile.indexOf(SEPARATOR);
            if (bangSlash == -1) {
                throw new IllegalArgumentException("malformed context url:" + url + ": no !/");
            }
            ctxFile = ctxFile.substring(0, bangSlash + 1);
        }
        if (!ctxFile.endsWith("/") && (!spec.startsWith("/"))) {
            int lastSlash = ctxFile.lastIndexOf('/');
            if (lastSlash == -1) {
                throw new IllegalArgumentException("malformed context url:" + url);
            }
            ctxFile = ctxFile.substring(0, lastSlash + 1);
        }
        return ctxFile + spec;
    }

    protected String toExternalForm(URL u) {
        StringBuffer result = new StringBuffer("jar:");
        result.append(u.getFile());
        if (u.getRef() != null) {
            result.append('#');
            result.append(u.getRef());
        }
        return result.toString();
    }
}
