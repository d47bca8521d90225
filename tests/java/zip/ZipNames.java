// Entry names: long names around 1024 bytes, names with characters outside
// ASCII, names that differ only in case or by a trailing slash, and many
// names in one archive, all found by lookup and by enumeration.
import java.io.IOException;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

import zip.ZipBuilder;

public class ZipNames {
    static String repeat(char c, int n) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < n; i++) {
            b.append(c);
        }
        return b.toString();
    }

    static String escape(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                b.append(c);
            } else {
                b.append("\\u").append(Integer.toHexString(c));
            }
        }
        return b.toString();
    }

    static String content(ZipFile zf, String name) throws IOException {
        ZipEntry e = zf.getEntry(name);
        if (e == null) {
            return "not found";
        }
        InputStream in = zf.getInputStream(e);
        StringBuffer b = new StringBuffer();
        int c;
        while ((c = in.read()) != -1) {
            b.append((char) c);
        }
        in.close();
        return b.toString();
    }

    public static void main(String[] args) throws IOException {
        String[] names = {
            repeat('a', 1023), repeat('b', 1024), repeat('c', 1025), repeat('d', 3000),
            "caf\u00e9/cr\u00e8me.txt", "\u00fcber", "Case.txt", "case.txt", "dir/", "dir/x",
        };
        ZipBuilder zb = new ZipBuilder();
        for (int i = 0; i < names.length; i++) {
            zb.add(names[i], ZipBuilder.ascii("entry " + i), i % 2 == 0);
        }
        for (int i = 0; i < 300; i++) {
            zb.add("many/n" + i, ZipBuilder.ascii("m" + i), false);
        }
        ZipBuilder.write("names.zip", zb.toBytes());
        ZipFile zf = new ZipFile("names.zip");
        System.out.println("entries: " + zf.size());
        for (int i = 0; i < names.length; i++) {
            String n = names[i];
            String shown = n.length() > 40 ? n.charAt(0) + " x " + n.length() : escape(n);
            System.out.println(shown + ": " + content(zf, n));
        }
        System.out.println("one more a: " + content(zf, repeat('a', 1024)));
        System.out.println("one less c: " + content(zf, repeat('c', 1024)));
        System.out.println("CASE.TXT: " + content(zf, "CASE.TXT"));
        System.out.println("many/n0, n150, n299: " + content(zf, "many/n0") + " "
                           + content(zf, "many/n150") + " " + content(zf, "many/n299"));
        int count = 0;
        int nonAscii = 0;
        Enumeration en = zf.entries();
        while (en.hasMoreElements()) {
            ZipEntry e = (ZipEntry) en.nextElement();
            count++;
            if (e.getName().equals("caf\u00e9/cr\u00e8me.txt") || e.getName().equals("\u00fcber")) {
                nonAscii++;
            }
        }
        System.out.println("enumerated " + count + ", names outside ASCII read back " + nonAscii);
        zf.close();
    }
}
