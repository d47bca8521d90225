//: peer http_peer.py
//: args @PORT@
// Connector's http scheme against a Python http.server on loopback: the
// parts of the URL, GET with request fields and response headers, 404 and
// 302 answers (not followed), POST bodies, HEAD, the setup, connected and
// closed states, access modes, a refused port and bad names.
//: own OpenJDK 17 has no javax.microedition.io, so the expected output is checked by hand against the API documentation
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.ServerSocket;
import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.microedition.io.ContentConnection;
import javax.microedition.io.HttpConnection;

public class HttpConnector {
    static String base;

    static String name(Throwable t) {
        return t.getClass().getName();
    }

    static String readAll(InputStream in) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        int c;
        while ((c = in.read()) >= 0) {
            b.write(c);
        }
        return b.toString();
    }

    static HttpConnection open(String path) throws IOException {
        return (HttpConnection) Connector.open(base + path);
    }

    interface Case {
        void run() throws Exception;
    }

    static void expect(String what, Case c) {
        try {
            c.run();
            System.out.println(what + ": no exception");
        } catch (Exception e) {
            System.out.println(what + ": " + name(e));
        }
    }

    static void parts(String port) throws IOException {
        String url = base + "/dir/page.txt?x=1&y=2#top";
        Connection c = Connector.open(url);
        System.out.println("is HttpConnection " + (c instanceof HttpConnection) + ", ContentConnection "
            + (c instanceof ContentConnection));
        HttpConnection h = (HttpConnection) c;
        System.out.println("url same " + url.equals(h.getURL()) + " protocol " + h.getProtocol() + " host "
            + h.getHost() + " port is the peer's " + (h.getPort() == Integer.parseInt(port)));
        System.out.println("file " + h.getFile() + " query " + h.getQuery() + " ref " + h.getRef() + " method "
            + h.getRequestMethod());
        h.close();
        // Opening sends nothing, so a name that resolves nowhere opens.
        HttpConnection bare = (HttpConnection) Connector.open("http://host.invalid");
        System.out.println("bare: port " + bare.getPort() + " file " + bare.getFile() + " query " + bare.getQuery()
            + " ref " + bare.getRef());
        bare.close();
    }

    static void get() throws Exception {
        final HttpConnection h = open("/hello");
        h.setRequestProperty("X-Test", "abc");
        System.out.println("request property " + h.getRequestProperty("x-test") + " unset " + h.getRequestProperty("X-None"));
        System.out.println("GET " + h.getResponseCode() + " " + h.getResponseMessage() + " type " + h.getType()
            + " length " + h.getLength() + " encoding " + h.getEncoding());
        System.out.println("X-Count " + h.getHeaderField("x-count") + " as int " + h.getHeaderFieldInt("X-Count", 0)
            + " missing " + h.getHeaderFieldInt("X-Missing", -3) + " " + h.getHeaderField("X-Missing"));
        System.out.println("last modified " + h.getLastModified() + " as date "
            + h.getHeaderFieldDate("Last-Modified", 1) + " missing date " + h.getHeaderFieldDate("X-Missing", 1) + " bad date " + h.getHeaderFieldDate("X-Bad-Date", 2)
            + " expiration " + h.getExpiration() + " date set " + (h.getDate() > 0));
        StringBuffer keys = new StringBuffer();
        for (int i = 0; h.getHeaderFieldKey(i) != null; i++) {
            keys.append(' ').append(h.getHeaderFieldKey(i));
            if (h.getHeaderFieldKey(i).equals("Content-Type")) {
                keys.append('=').append(h.getHeaderField(i));
            }
        }
        System.out.println("keys" + keys + "; beyond " + h.getHeaderField(99) + " " + h.getHeaderFieldKey(-1));
        expect("setRequestMethod when connected", new Case() {
            public void run() throws IOException {
                h.setRequestMethod(HttpConnection.POST);
            }
        });
        expect("setRequestProperty when connected", new Case() {
            public void run() throws IOException {
                h.setRequestProperty("X-Late", "1");
            }
        });
        expect("openOutputStream when connected", new Case() {
            public void run() throws IOException {
                h.openOutputStream();
            }
        });
        InputStream in = h.openInputStream();
        h.close();
        System.out.println("body after close " + readAll(in).trim());
        in.close();
        expect("getResponseCode when closed", new Case() {
            public void run() throws IOException {
                h.getResponseCode();
            }
        });
        expect("getHeaderField when closed", new Case() {
            public void run() throws IOException {
                h.getHeaderField(0);
            }
        });
        System.out.println("closed still knows method " + h.getRequestMethod() + " file " + h.getFile()
            + " property " + h.getRequestProperty("X-Test"));

        InputStream s = Connector.openInputStream(base + "/hello");
        System.out.println("openInputStream " + readAll(s).trim());
        s.close();
        DataInputStream d = Connector.openDataInputStream(base + "/hello");
        byte[] five = new byte[5];
        d.readFully(five);
        System.out.println("openDataInputStream " + new String(five));
        d.close();

        HttpConnection q = open("/headers?q=1");
        q.setRequestProperty("X-Test", "first");
        q.setRequestProperty("x-test", "second");
        System.out.println("headers " + readAll(q.openInputStream()).trim());
        q.close();
    }

    static void errors() throws Exception {
        HttpConnection h = open("/missing");
        System.out.println("missing " + h.getResponseCode() + " " + h.getResponseMessage() + " body "
            + readAll(h.openInputStream()).trim());
        h.close();
        HttpConnection m = open("/move");
        System.out.println("move " + m.getResponseCode() + " to " + m.getHeaderField("Location") + " body "
            + readAll(m.openDataInputStream()).trim());
        m.close();
    }

    static void post() throws Exception {
        final HttpConnection h = open("/echo");
        h.setRequestMethod(HttpConnection.POST);
        h.setRequestProperty("Content-Type", "text/x-test");
        DataOutputStream out = h.openDataOutputStream();
        out.writeBytes("abc");
        out.flush();
        out.writeBytes("123");
        // Once the body is begun, the request fields stay as they were.
        h.setRequestMethod(HttpConnection.GET);
        h.setRequestProperty("Content-Type", "text/ignored");
        System.out.println("after output: method " + h.getRequestMethod() + " type " + h.getRequestProperty("Content-Type"));
        out.close();
        expect("setRequestProperty after the body", new Case() {
            public void run() throws IOException {
                h.setRequestProperty("X-Late", "1");
            }
        });
        System.out.println("POST " + h.getResponseCode() + " " + readAll(h.openInputStream()).trim());
        h.close();

        // The response asked for before the output stream is closed: the body so far goes.
        HttpConnection g = open("/echo");
        g.setRequestMethod(HttpConnection.POST);
        OutputStream o = g.openOutputStream();
        o.write("xyz".getBytes());
        System.out.println("POST " + g.getResponseCode() + " " + readAll(g.openInputStream()).trim());
        try {
            o.write('!');
            System.out.println("write after the request went");
        } catch (IOException e) {
            System.out.println("write after the request " + name(e));
        }
        o.close();
        g.close();

        // Connector's helper closes the connection at once: closing the stream still sends.
        OutputStream direct = Connector.openOutputStream(base + "/record");
        direct.write("sent through openOutputStream".getBytes());
        direct.close();
        HttpConnection last = open("/last");
        System.out.println("recorded " + readAll(last.openInputStream()));
        last.close();
    }

    static void head() throws Exception {
        HttpConnection h = open("/hello");
        h.setRequestMethod(HttpConnection.HEAD);
        System.out.println("HEAD " + h.getResponseCode() + " length " + h.getLength() + " body "
            + readAll(h.openInputStream()).length());
        h.close();
    }

    static void states() throws Exception {
        final HttpConnection h = open("/hello");
        expect("method PUT", new Case() {
            public void run() throws IOException {
                h.setRequestMethod("PUT");
            }
        });
        System.out.println("method stays " + h.getRequestMethod());
        h.close();
        expect("setRequestMethod when closed", new Case() {
            public void run() throws IOException {
                h.setRequestMethod(HttpConnection.GET);
            }
        });
        expect("openInputStream when closed", new Case() {
            public void run() throws IOException {
                h.openInputStream();
            }
        });
        final HttpConnection r = (HttpConnection) Connector.open(base + "/hello", Connector.READ);
        expect("output of READ", new Case() {
            public void run() throws IOException {
                r.openOutputStream();
            }
        });
        r.close();
        final HttpConnection w = (HttpConnection) Connector.open(base + "/echo", Connector.WRITE, true);
        expect("input of WRITE", new Case() {
            public void run() throws IOException {
                w.openInputStream();
            }
        });
        w.close();

        ServerSocket probe = new ServerSocket(0);
        int free = probe.getLocalPort();
        probe.close();
        final HttpConnection refused = (HttpConnection) Connector.open("http://127.0.0.1:" + free + "/");
        for (int i = 0; i < 2; i++) {
            try {
                refused.getResponseCode();
                System.out.println("refused port answered");
            } catch (IOException e) {
                System.out.println("refused port IOException");
            }
        }
        refused.close();

        String[] bad = { "http://", "http:///path", "http://127.0.0.1:port/", "http:" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Connector.open(bad[i]);
                System.out.println("bad " + bad[i] + " opened");
            } catch (Exception e) {
                System.out.println("bad " + bad[i] + " " + name(e));
            }
        }
        for (int i = 0; i < 2; i++) {
            try {
                Connector.open(i == 0 ? null : "no-colon", Connector.READ);
            } catch (Exception e) {
                System.out.println("bad name " + name(e));
            }
        }
        try {
            Connector.open(base + "/", 0);
        } catch (Exception e) {
            System.out.println("mode 0 " + name(e));
        }
        try {
            Connector.open("https" + base.substring(4));
        } catch (Exception e) {
            System.out.println("https " + name(e));
        }
    }

    public static void main(String[] args) throws Exception {
        base = "http://127.0.0.1:" + args[0];
        parts(args[0]);
        get();
        errors();
        post();
        head();
        states();
        HttpConnection quit = open("/quit");
        System.out.println("quit " + quit.getResponseCode());
        quit.close();
    }
}
