//: peer http_server.py
//: args @PORT@
// HTTP GET and POST through the http: URL handler against a Python server
// answering 200, 404 and 302; header dates; a refused connection asked twice.
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;

public class HttpGet {
    static String read(InputStream in) throws IOException {
        StringBuffer sb = new StringBuffer();
        int c;
        while ((c = in.read()) != -1) {
            sb.append((char) c);
        }
        in.close();
        return sb.toString();
    }

    public static void main(String[] args) throws Exception {
        String base = "http://127.0.0.1:" + args[0];

        URL hello = new URL(base + "/hello");
        System.out.print("openStream: " + read(hello.openStream()));

        HttpURLConnection c = (HttpURLConnection) hello.openConnection();
        System.out.println("GET /hello: " + c.getResponseCode() + " " + c.getResponseMessage() + ", type "
                + c.getContentType() + ", length " + c.getContentLength());
        System.out.print("body: " + read(c.getInputStream()));
        System.out.println("last modified " + c.getLastModified() + ", absent date "
                + c.getHeaderFieldDate("X-Absent", -7));
        c.disconnect();

        HttpURLConnection missing = (HttpURLConnection) new URL(base + "/missing").openConnection();
        System.out.println("GET /missing: " + missing.getResponseCode() + " " + missing.getResponseMessage());
        try {
            missing.getInputStream();
            System.out.println("no exception");
        } catch (FileNotFoundException e) {
            System.out.println("getInputStream: " + e.getClass().getName());
        }
        System.out.print("error body: " + read(missing.getErrorStream()));

        HttpURLConnection moved = (HttpURLConnection) new URL(base + "/move").openConnection();
        System.out.println("GET /move followed: " + moved.getResponseCode() + ", now at "
                + moved.getURL().getPath());
        System.out.print("body: " + read(moved.getInputStream()));

        HttpURLConnection stay = (HttpURLConnection) new URL(base + "/move").openConnection();
        stay.setInstanceFollowRedirects(false);
        System.out.println("GET /move not followed: " + stay.getResponseCode() + ", Location "
                + stay.getHeaderField("Location"));

        HttpURLConnection post = (HttpURLConnection) new URL(base + "/echo").openConnection();
        post.setDoOutput(true);
        post.setRequestProperty("Content-Type", "text/x-test");
        OutputStream out = post.getOutputStream();
        out.write("abcdef 12345".getBytes());
        out.close();
        System.out.println("POST /echo: " + post.getRequestMethod() + " " + post.getResponseCode());
        System.out.println("body: " + read(post.getInputStream()));

        // A refused connection fails each time it is asked, never with a
        // made-up response code.
        java.net.ServerSocket gone = new java.net.ServerSocket(0);
        int closedPort = gone.getLocalPort();
        gone.close();
        HttpURLConnection refused = (HttpURLConnection) new URL("http://127.0.0.1:" + closedPort + "/").openConnection();
        for (int i = 0; i < 2; i++) {
            try {
                System.out.println("refused: code " + refused.getResponseCode());
            } catch (IOException e) {
                System.out.println("refused: " + e.getClass().getName());
            }
        }

        read(new URL(base + "/quit").openStream());
    }
}
