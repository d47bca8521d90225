package java.util.jar;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

public class JarInputStream extends ZipInputStream {
    private Manifest man;
    private JarEntry first;

    public JarInputStream(InputStream in) throws IOException {
        this(in, true);
    }

    /* Signatures are not checked: verify only decides nothing here. */
    public JarInputStream(InputStream in, boolean verify) throws IOException {
        super(in);
        JarEntry e = (JarEntry) super.getNextEntry();
        if (e != null && e.getName().equalsIgnoreCase("META-INF/")) {
            e = (JarEntry) super.getNextEntry();
        }
        if (e != null && JarFile.MANIFEST_NAME.equalsIgnoreCase(e.getName())) {
            ByteArrayOutputStream bo = new ByteArrayOutputStream();
            byte[] buffer = new byte[512];
            int n;
            while ((n = read(buffer, 0, buffer.length)) != -1) {
                bo.write(buffer, 0, n);
            }
            man = new Manifest(new ByteArrayInputStream(bo.toByteArray()));
            closeEntry();
            first = (JarEntry) super.getNextEntry();
        } else {
            first = e;
        }
    }

    public Manifest getManifest() {
        return man;
    }

    public ZipEntry getNextEntry() throws IOException {
        JarEntry e;
        if (first == null) {
            e = (JarEntry) super.getNextEntry();
        } else {
            e = first;
            first = null;
        }
        if (e != null && man != null) {
            e.attr = man.getAttributes(e.getName());
        }
        return e;
    }

    public JarEntry getNextJarEntry() throws IOException {
        return (JarEntry) getNextEntry();
    }

    protected ZipEntry createZipEntry(String name) {
        return new JarEntry(name);
    }
}
