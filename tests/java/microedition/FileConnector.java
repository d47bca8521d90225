// Connector over the file scheme: writing, appending and reading back
// through the stream and data stream helpers and a ContentConnection;
// unknown schemes, malformed names, bad modes and missing files give the
// documented exceptions.
//: own OpenJDK 17 has no javax.microedition.io, so the expected output is checked by hand against the API documentation
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import javax.microedition.io.Connection;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.Connector;
import javax.microedition.io.ContentConnection;
import javax.microedition.io.InputConnection;
import javax.microedition.io.StreamConnection;

public class FileConnector {
    public static void main(String[] args) throws Exception {
        String url = "file:gcf-test.dat";
        DataOutputStream out = Connector.openDataOutputStream(url);
        out.writeInt(0x12345678);
        out.writeUTF("hello");
        out.close();
        OutputStream more = Connector.openOutputStream(url + ";append=true");
        more.write(new byte[] { 1, 2, 3 });
        more.close();
        Connection c = Connector.open(url, Connector.READ);
        System.out.println("types " + (c instanceof ContentConnection) + " " + (c instanceof StreamConnection)
            + " length " + ((ContentConnection) c).getLength());
        DataInputStream in = ((InputConnection) c).openDataInputStream();
        c.close();
        System.out.println("read " + Integer.toHexString(in.readInt()) + " " + in.readUTF() + " " + in.read() + in.read() + in.read() + " " + in.read());
        in.close();
        try {
            ((InputConnection) c).openInputStream();
        } catch (IOException e) {
            System.out.println("closed " + e.getClass().getName());
        }
        InputStream again = Connector.openInputStream("file://localhost/" + new java.io.File("gcf-test.dat").getAbsolutePath().substring(1));
        System.out.println("absolute " + again.read());
        again.close();
        Connection w = Connector.open(url, Connector.WRITE);
        try {
            ((InputConnection) w).openInputStream();
        } catch (IOException e) {
            System.out.println("write only " + e.getClass().getName());
        }
        w.close();
        String[] bad = { "nosuch:thing", "socket://localhost:80", "noscheme", ":x", "1ab:x", "file:missing-file.dat" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Connector.open(bad[i], Connector.READ);
                System.out.println("bad " + i + " none");
            } catch (ConnectionNotFoundException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            } catch (IllegalArgumentException e) {
                System.out.println("bad " + i + " " + e.getClass().getName());
            }
        }
        try {
            Connector.open(url, 7);
        } catch (IllegalArgumentException e) {
            System.out.println("mode " + e.getClass().getName());
        }
        new java.io.File("gcf-test.dat").delete();
    }
}
