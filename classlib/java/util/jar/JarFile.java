package java.util.jar;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

public class JarFile extends ZipFile {
    public static final String MANIFEST_NAME = "META-INF/MANIFEST.MF";

    private Manifest man;
    private boolean manifestRead;

    public JarFile(String name) throws IOException {
        this(new File(name), true, ZipFile.OPEN_READ);
    }

    public JarFile(String name, boolean verify) throws IOException {
        this(new File(name), verify, ZipFile.OPEN_READ);
    }

    public JarFile(File file) throws IOException {
        this(file, true, ZipFile.OPEN_READ);
    }

    public JarFile(File file, boolean verify) throws IOException {
        this(file, verify, ZipFile.OPEN_READ);
    }

    /*
     * Signature files are not checked by this library: entries of a signed
     * archive read as unsigned ones (getCertificates answers null).
     */
    public JarFile(File file, boolean verify, int mode) throws IOException {
        super(file, mode);
    }

    public Manifest getManifest() throws IOException {
        synchronized (this) {
            if (!manifestRead) {
                JarEntry manEntry = getManEntry();
                if (manEntry != null) {
                    InputStream in = super.getInputStream(manEntry);
                    try {
                        man = new Manifest(in);
                    } finally {
                        in.close();
                    }
                }
                manifestRead = true;
            }
            return man;
        }
    }

    private JarEntry getManEntry() {
        JarEntry manEntry = getJarEntry(MANIFEST_NAME);
        if (manEntry == null) {
            // The name is compared without regard to case.
            String[] names = getMetaInfEntryNames();
            if (names != null) {
                for (int i = 0; i < names.length; i++) {
                    if (MANIFEST_NAME.equalsIgnoreCase(names[i])) {
                        manEntry = getJarEntry(names[i]);
                        break;
                    }
                }
            }
        }
        return manEntry;
    }

    private native String[] getMetaInfEntryNames();

    public JarEntry getJarEntry(String name) {
        return (JarEntry) getEntry(name);
    }

    public ZipEntry getEntry(String name) {
        ZipEntry ze = super.getEntry(name);
        if (ze != null) {
            return new JarFileEntry(ze);
        }
        return null;
    }

    public Enumeration entries() {
        final Enumeration enum0 = super.entries();
        return new Enumeration() {
            public boolean hasMoreElements() {
                return enum0.hasMoreElements();
            }

            public Object nextElement() {
                ZipEntry ze = (ZipEntry) enum0.nextElement();
                return new JarFileEntry(ze);
            }
        };
    }

    public synchronized InputStream getInputStream(ZipEntry ze) throws IOException {
        return super.getInputStream(ze);
    }

    /* An entry whose attributes come from this archive's manifest. */
    private class JarFileEntry extends JarEntry {
        JarFileEntry(ZipEntry ze) {
            super(ze);
        }

        public Attributes getAttributes() throws IOException {
            Manifest m = JarFile.this.getManifest();
            if (m != null) {
                return m.getAttributes(getName());
            }
            return null;
        }
    }
}
