package java.util.jar;

import java.io.IOException;
import java.security.cert.Certificate;
import java.util.zip.ZipEntry;

public class JarEntry extends ZipEntry {
    Attributes attr;
    Certificate[] certs;

    public JarEntry(String name) {
        super(name);
    }

    public JarEntry(ZipEntry ze) {
        super(ze);
    }

    public JarEntry(JarEntry je) {
        this((ZipEntry) je);
        this.attr = je.attr;
        this.certs = je.certs;
    }

    public Attributes getAttributes() throws IOException {
        return attr;
    }

    /* Signatures are not verified by this library: no entry has certificates. */
    public Certificate[] getCertificates() {
        if (certs == null) {
            return null;
        }
        Certificate[] copy = new Certificate[certs.length];
        System.arraycopy(certs, 0, copy, 0, certs.length);
        return copy;
    }
}
