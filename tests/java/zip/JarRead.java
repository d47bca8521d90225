// JarOutputStream writes a JAR with a manifest; JarFile reads the manifest's
// attributes and the entries, and JarInputStream sees the same.
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.jar.Attributes;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.JarInputStream;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

public class JarRead {
    static String readAll(InputStream in) throws IOException {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        int c;
        while ((c = in.read()) != -1) {
            o.write(c);
        }
        in.close();
        return o.toString();
    }

    public static void main(String[] args) throws IOException {
        Manifest m = new Manifest();
        Attributes main = m.getMainAttributes();
        main.put(Attributes.Name.MANIFEST_VERSION, "1.0");
        main.put(Attributes.Name.MAIN_CLASS, "pkg.Main");
        main.put(Attributes.Name.CLASS_PATH, "lib/a.jar lib/b.jar");
        main.putValue("Custom-Key", "custom value");
        Attributes section = new Attributes();
        section.putValue("Section-Key", "in a section");
        m.getEntries().put("pkg/Main.class", section);
        JarOutputStream jo = new JarOutputStream(new FileOutputStream("app.jar"), m);
        jo.putNextEntry(new JarEntry("pkg/Main.class"));
        jo.write(new byte[] { (byte) 0xca, (byte) 0xfe, (byte) 0xba, (byte) 0xbe });
        jo.closeEntry();
        jo.putNextEntry(new JarEntry("res/readme.txt"));
        jo.write("read me\n".getBytes());
        jo.close();

        JarFile jf = new JarFile("app.jar");
        Manifest got = jf.getManifest();
        Attributes a = got.getMainAttributes();
        System.out.println("Manifest-Version: " + a.getValue(Attributes.Name.MANIFEST_VERSION));
        System.out.println("Main-Class: " + a.getValue("Main-Class"));
        System.out.println("Class-Path: " + a.getValue(Attributes.Name.CLASS_PATH));
        System.out.println("Custom-Key: " + a.getValue("custom-key"));
        Attributes s = got.getAttributes("pkg/Main.class");
        System.out.println("section: " + (s == null ? "null" : s.getValue("Section-Key")));
        int n = 0;
        Enumeration en = jf.entries();
        while (en.hasMoreElements()) {
            JarEntry e = (JarEntry) en.nextElement();
            System.out.println("entry " + (n++) + ": " + e.getName());
        }
        JarEntry main1 = jf.getJarEntry("pkg/Main.class");
        System.out.println("entry attributes: " + main1.getAttributes().getValue("Section-Key"));
        System.out.println("resource: " + readAll(jf.getInputStream(jf.getEntry("res/readme.txt"))).trim());
        System.out.println("manifest entry present: " + (jf.getEntry(JarFile.MANIFEST_NAME) != null));
        jf.close();

        JarInputStream ji = new JarInputStream(new FileInputStream("app.jar"));
        System.out.println("stream manifest Main-Class: "
                           + ji.getManifest().getMainAttributes().getValue("Main-Class"));
        JarEntry e;
        while ((e = ji.getNextJarEntry()) != null) {
            System.out.println("stream entry: " + e.getName());
        }
        ji.close();

        ZipOutputStream zo = new ZipOutputStream(new FileOutputStream("plain.jar"));
        zo.putNextEntry(new ZipEntry("x.txt"));
        zo.write('x');
        zo.close();
        JarFile plain = new JarFile("plain.jar");
        System.out.println("JAR without a manifest: " + plain.getManifest());
        plain.close();
    }
}
