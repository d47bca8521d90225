package java.net;

import java.io.IOException;

/* The built-in handler of http: URLs. */
class HttpURLHandler extends URLStreamHandler {
    protected URLConnection openConnection(URL u) throws IOException {
        return new HttpURLConnectionImpl(u);
    }

    protected int getDefaultPort() {
        return 80;
    }
}
