// java.net.URI: parsing into components (raw and decoded), syntax errors
// with their reasons and indexes, the multi-argument constructors' quoting,
// normalize, resolve (the RFC 2396 examples), relativize, equality and
// ordering, toASCIIString, toURL, serialization, and File's URI conversions.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.net.URI;
import java.net.URISyntaxException;

public class URIs {
    static String show(URI u) {
        return "[" + u.getScheme() + "|" + u.getRawSchemeSpecificPart() + "|" + u.getRawAuthority() + "|"
            + u.getRawUserInfo() + "|" + u.getHost() + "|" + u.getPort() + "|" + u.getRawPath() + "|"
            + u.getRawQuery() + "|" + u.getRawFragment() + "] abs=" + u.isAbsolute() + " opaque=" + u.isOpaque()
            + " decoded=" + u.getSchemeSpecificPart() + "|" + u.getAuthority() + "|" + u.getUserInfo() + "|"
            + u.getPath() + "|" + u.getQuery() + "|" + u.getFragment() + " str=" + u;
    }

    static String hex(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x20 || c > 0x7e) {
                b.append("\\u").append(Integer.toHexString(c | 0x10000).substring(1));
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    static void parse(String s) {
        try {
            System.out.println(hex(s) + " -> " + hex(show(new URI(s))));
        } catch (URISyntaxException e) {
            System.out.println(hex(s) + " !! " + hex(e.getMessage()) + " / " + e.getIndex() + " / " + hex(e.getReason()));
        }
    }

    static int sign(int v) {
        return v < 0 ? -1 : v > 0 ? 1 : 0;
    }

    public static void main(String[] args) throws Exception {
        String[] good = {
            "", "http://www.example.com/a/b?x=1#frag", "mailto:someone@example.com", "news:comp.lang.java",
            "urn:isbn:096139210x", "file:///tmp/x", "file:/tmp/x", "ftp://user:pw@host.example:21/pub/",
            "http://host:/p", "http://[::1]:8080/x", "http://[2001:db8::7]/", "http://[1080:0:0:0:8:800:200C:417A]/",
            "http://[::ffff:192.168.1.1]/", "http://192.168.0.1/", "http://1.2.3/", "http://999.1.1.1/",
            "http://a_b.example/", "http://host-.example/", "http://-host.example/", "http://h.example./",
            "http://reg$name;x/", "http://host:80x/", "//authority/path", "///x", "docs/guide/index.html",
            "../../x", "#frag", "?q", "a%20b", "http://h/%7Euser/%E2%82%AC?%41#%c3%a9", "http://h/\u20ac",
            "http://h/a;p/b;q", "s:a#", "s://h#", "HTTP://H.Example/", "x+y-z.1:opaque?q#f", "a/b:c",
            "http://user@h", "http://@h/", "http://h?q", "http://h#f", "%zz", "%",
        };
        for (int i = 0; i < good.length; i++) {
            parse(good[i]);
        }
        String[] bad = {
            ":x", "1a:b", "a b:c", "s:", "http://", "http://h/a b", "http://h/?a b", "http://h/#a b", "s:a b",
            "http://[::1/", "http://[:::1]/", "http://[1::2::3]/", "http://[1:2:3:4:5:6:7:8:9]/", "http://[g::1]/",
            "http://[1.2.3.4]/", "http://h/%2", "http://h/%g0", "a\\b", "http://h:99999999999/", "http://a b/",
            "http://[::1]x/", "//", "s://", "http://h:1:2/",
        };
        for (int i = 0; i < bad.length; i++) {
            parse(bad[i]);
        }
        try {
            URI.create("a b");
        } catch (IllegalArgumentException e) {
            System.out.println("create: " + e.getMessage() + " cause " + e.getCause().getClass().getName());
        }
        try {
            new URI(null);
        } catch (NullPointerException e) {
            System.out.println("null: NullPointerException");
        }

        // Multi-argument constructors
        Object[][] sevens = {
            { "http", "us er", "example.com", new Integer(8080), "/a b/c%d", "q=a b&c", "f g" },
            { "http", null, "::1", new Integer(-1), "/x", null, null },
            { null, null, null, new Integer(-1), "rel/path \u00e9", null, "x#y" },
            { "http", null, "host", new Integer(-1), "relative", null, null },
            { "file", null, null, new Integer(-1), "/tmp/a file", null, null },
            { "s", "u", null, new Integer(3), "/p", null, null },
            { "http", null, "a_b", new Integer(-1), "/", null, null },
        };
        for (int i = 0; i < sevens.length; i++) {
            Object[] a = sevens[i];
            try {
                URI u = new URI((String) a[0], (String) a[1], (String) a[2], ((Integer) a[3]).intValue(),
                                (String) a[4], (String) a[5], (String) a[6]);
                System.out.println("seven " + i + " " + hex(show(u)));
            } catch (URISyntaxException e) {
                System.out.println("seven " + i + " !! " + hex(e.getMessage()));
            }
        }
        String[][] fives = {
            { "http", "us er@host:80", "/a b", "q r", "f" }, { "http", "[::1]:80", "/", null, null },
            { "http", "a%b", null, null, null }, { null, null, "x y", null, null }, { "s", null, "rel", null, null },
            { "http", "reg_name", "/", null, null },
        };
        for (int i = 0; i < fives.length; i++) {
            String[] a = fives[i];
            try {
                System.out.println("five " + i + " " + hex(show(new URI(a[0], a[1], a[2], a[3], a[4]))));
            } catch (URISyntaxException e) {
                System.out.println("five " + i + " !! " + hex(e.getMessage()));
            }
        }
        System.out.println("four " + show(new URI("http", "h", "/p q", "f r")));
        String[][] threes = { { "mailto", "a b@c", "x" }, { "s", "/p?q r", null }, { null, "x:y", null } };
        for (int i = 0; i < threes.length; i++) {
            try {
                System.out.println("three " + i + " " + hex(show(new URI(threes[i][0], threes[i][1], threes[i][2]))));
            } catch (URISyntaxException e) {
                System.out.println("three " + i + " !! " + hex(e.getMessage()));
            }
        }
        String[] servers = { "http://reg_name/", "http://h:80/", "http://h:8x/", "mailto:x" };
        for (int i = 0; i < servers.length; i++) {
            try {
                System.out.println("server " + show(new URI(servers[i]).parseServerAuthority()));
            } catch (URISyntaxException e) {
                System.out.println("server !! " + e.getMessage());
            }
        }

        // normalize
        String[] norms = { "a/b/../c", "/a/./b/.", "/../a", "../a/../..", "a/..", "a/../", ".", "./", "..",
            "/a//b///c", "a:b/../c:d", "x/../c:d", "http://h/a/b/../../..", "mailto:a/../b", "a/./b/../../..",
            "/a/b/c/./../../g", "", "/.", "a/b/", "http://h", "./a:b" };
        for (int i = 0; i < norms.length; i++) {
            URI u = new URI(norms[i]);
            URI n = u.normalize();
            System.out.println("normalize " + norms[i] + " -> " + n + " same " + (n == u));
        }

        // resolve
        URI base = new URI("http://a/b/c/d;p?q");
        String[] refs = { "g:h", "g", "./g", "g/", "/g", "//g", "?y", "g?y", "#s", "g#s", "g?y#s", ";x", "g;x",
            "g;x?y#s", "", ".", "./", "..", "../", "../g", "../..", "../../", "../../g", "../../../g",
            "../../../../g", "/./g", "/../g", "g.", ".g", "g..", "..g", "./../g", "./g/.", "g/./h", "g/../h",
            "g;x=1/./y", "g;x=1/../y", "g?y/./x", "g#s/../x", "http:g", "mailto:x" };
        for (int i = 0; i < refs.length; i++) {
            System.out.println("resolve " + refs[i] + " -> " + base.resolve(refs[i]));
        }
        String[][] rooted = { { "http://a", "b" }, { "http://a", "./b/c" }, { "http://a", "../b" },
                              { "http://a?q", "b?r" }, { "http://u@a:8", "b" }, { "http://a", "" } };
        for (int i = 0; i < rooted.length; i++) {
            URI r = new URI(rooted[i][0]).resolve(rooted[i][1]);
            System.out.println("resolve " + rooted[i][0] + " + " + rooted[i][1] + " -> " + r + " host " + r.getHost()
                               + " path " + r.getPath());
        }
        System.out.println("resolve empty-path base " + new URI("http://a?q").resolve("#f") + " " + new URI("mailto:x").resolve("y") + " "
                           + new URI("a/b").resolve("c") + " " + new URI("a").resolve("../b"));

        // relativize
        String[][] rels = { { "http://a/b/", "http://a/b/c/d" }, { "http://a/b", "http://a/b/c" },
            { "http://a/b/", "http://a/b/" }, { "http://a/b/", "http://a/x/c" }, { "http://a/b/", "http://z/b/c" },
            { "http://a/b/", "ftp://a/b/c" }, { "HTTP://a/b/", "http://a/b/c?q#f" }, { "mailto:x", "mailto:x/y" },
            { "a/", "a/b/./c" }, { "/a/b", "/a/b" }, { "/a/b", "/a/bc" } };
        for (int i = 0; i < rels.length; i++) {
            System.out.println("relativize " + rels[i][0] + " " + rels[i][1] + " -> "
                               + new URI(rels[i][0]).relativize(new URI(rels[i][1])));
        }

        // equality and order
        String[][] pairs = { { "http://a/b", "HTTP://A/b" }, { "http://a/b", "http://a/B" }, { "http://a/%7e", "http://a/%7E" },
            { "http://a/%7e", "http://a/~" }, { "mailto:X", "mailto:x" }, { "s:x", "s:/x" }, { "http://a:80/", "http://a/" },
            { "http://u@a/", "http://a/" }, { "http://r_n/", "http://r_n/" }, { "a#f", "a#F" }, { "a", "a#f" },
            { "a?q", "a" }, { "x:b", "y:a" }, { "b", "a:b" }, { "//a/x", "//b/x" }, { "http://a:1/", "http://a:2/" } };
        for (int i = 0; i < pairs.length; i++) {
            URI x = new URI(pairs[i][0]);
            URI y = new URI(pairs[i][1]);
            boolean eq = x.equals(y);
            System.out.println("compare " + pairs[i][0] + " " + pairs[i][1] + " eq " + eq + " " + y.equals(x)
                               + " hash " + (!eq || x.hashCode() == y.hashCode()) + " cmp " + sign(x.compareTo(y))
                               + " " + sign(y.compareTo(x)));
        }
        System.out.println("not a URI " + new URI("a").equals("a"));

        // text forms
        URI intl = new URI("http", "h", "/\u00e9t\u00e9 \ud83d\ude00", "\u20ac");
        System.out.println("ascii " + intl.toASCIIString() + " " + hex(intl.toString()) + " " + hex(intl.getPath()));
        System.out.println("bad utf-8 " + hex(new URI("a%C3%28%FF%e2%82").getPath()));
        System.out.println("url " + new URI("file:/p/q#f").toURL());
        try {
            new URI("rel/x").toURL();
        } catch (IllegalArgumentException e) {
            System.out.println("url relative: " + e.getMessage());
        }

        // serialization
        ByteArrayOutputStream bo = new ByteArrayOutputStream();
        ObjectOutputStream oo = new ObjectOutputStream(bo);
        URI ser = new URI("http", "u", "h", 8, "/p q", "x", "y");
        oo.writeObject(ser);
        oo.close();
        URI back = (URI) new ObjectInputStream(new ByteArrayInputStream(bo.toByteArray())).readObject();
        System.out.println("serialized " + show(back) + " equal " + back.equals(ser));

        // File
        File f = new File("/tmp/qor uri test/\u00e9");
        URI fu = f.toURI();
        System.out.println("file uri " + fu.toASCIIString() + " back " + hex(new File(fu).getPath()));
        System.out.println("file dir " + new File("/").toURI());
        System.out.println("file from " + new File(new URI("file:/a/b/")).getPath() + " "
                           + new File(new URI("FILE:/a%20b")).getPath());
        String[] notFiles = { "rel", "file:x", "http:/x", "file://h/x", "file:/x#f", "file:/x?q", "file:" };
        for (int i = 0; i < notFiles.length; i++) {
            try {
                URI u = notFiles[i].equals("file:") ? new URI("file", null, null, null) : new URI(notFiles[i]);
                new File(u);
                System.out.println("file " + notFiles[i] + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("file " + notFiles[i] + " " + e.getMessage());
            } catch (URISyntaxException e) {
                System.out.println("file " + notFiles[i] + " !! " + e.getMessage());
            }
        }
    }
}
