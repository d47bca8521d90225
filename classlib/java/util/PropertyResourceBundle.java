package java.util;

import java.io.IOException;
import java.io.InputStream;

public class PropertyResourceBundle extends ResourceBundle {
    private Hashtable lookup;

    public PropertyResourceBundle(InputStream stream) throws IOException {
        Properties properties = new Properties();
        properties.load(stream);
        lookup = new Hashtable(properties);
    }

    public Object handleGetObject(String key) {
        if (key == null) {
            throw new NullPointerException();
        }
        return lookup.get(key);
    }

    public Enumeration getKeys() {
        ResourceBundle p = this.parent;
        if (p == null) {
            return lookup.keys();
        }
        Hashtable all = new Hashtable();
        for (Enumeration e = p.getKeys(); e.hasMoreElements();) {
            Object k = e.nextElement();
            all.put(k, k);
        }
        for (Enumeration e = lookup.keys(); e.hasMoreElements();) {
            Object k = e.nextElement();
            all.put(k, k);
        }
        return all.keys();
    }
}
