package java.security;

import java.io.Serializable;
import java.net.URL;
import java.security.cert.Certificate;

public class CodeSource implements Serializable {
    private static final long serialVersionUID = 4977541819976013951L;

    private URL location;
    private transient Certificate[] certs;

    public CodeSource(URL url, Certificate[] certs) {
        this.location = url;
        if (certs != null) {
            this.certs = new Certificate[certs.length];
            System.arraycopy(certs, 0, this.certs, 0, certs.length);
        }
    }

    public int hashCode() {
        return (location == null) ? 0 : location.hashCode();
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof CodeSource)) {
            return false;
        }
        CodeSource cs = (CodeSource) obj;
        if (location == null ? cs.location != null : !location.equals(cs.location)) {
            return false;
        }
        return matchCerts(cs, true);
    }

    public final URL getLocation() {
        return location;
    }

    public final Certificate[] getCertificates() {
        if (certs == null) {
            return null;
        }
        Certificate[] c = new Certificate[certs.length];
        System.arraycopy(certs, 0, c, 0, certs.length);
        return c;
    }

    /*
     * This source implies cs when cs has every certificate of this one
     * and its location lies within this location ("-" matches a
     * directory tree, "*" the files of one directory).
     */
    public boolean implies(CodeSource cs) {
        if (cs == null) {
            return false;
        }
        if (!matchCerts(cs, false)) {
            return false;
        }
        if (location == null) {
            return true;
        }
        if (cs.location == null) {
            return false;
        }
        if (location.equals(cs.location)) {
            return true;
        }
        if (!equalsOrNull(location.getProtocol(), cs.location.getProtocol())) {
            return false;
        }
        String host = location.getHost();
        if (host != null && host.length() > 0 && !"localhost".equals(host)
                && !host.equals(cs.location.getHost())) {
            return false;
        }
        if (location.getPort() != -1 && location.getPort() != cs.location.getPort()) {
            return false;
        }
        String path = location.getFile();
        String other = cs.location.getFile();
        if (path.endsWith("/-")) {
            return other.startsWith(path.substring(0, path.length() - 1));
        }
        if (path.endsWith("/*")) {
            String dir = path.substring(0, path.length() - 1);
            return other.startsWith(dir) && other.indexOf('/', dir.length()) == -1;
        }
        if (!path.endsWith("/")) {
            return path.equals(other);
        }
        return path.equals(other) || (path + "/").equals(other);
    }

    private static boolean equalsOrNull(String a, String b) {
        return (a == null) ? (b == null) : a.equalsIgnoreCase(b);
    }

    private boolean matchCerts(CodeSource that, boolean strict) {
        if (certs == null) {
            return !strict || that.certs == null;
        }
        if (that.certs == null) {
            return false;
        }
        if (strict && certs.length != that.certs.length) {
            return false;
        }
        for (int i = 0; i < certs.length; i++) {
            boolean found = false;
            for (int j = 0; j < that.certs.length && !found; j++) {
                found = certs[i].equals(that.certs[j]);
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        sb.append('(').append(location);
        if (certs != null) {
            for (int i = 0; i < certs.length; i++) {
                sb.append(' ').append(certs[i]);
            }
        } else {
            sb.append(" <no certificates>");
        }
        sb.append(')');
        return sb.toString();
    }
}
