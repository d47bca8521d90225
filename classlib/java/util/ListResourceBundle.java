package java.util;

public abstract class ListResourceBundle extends ResourceBundle {
    private Hashtable lookup = null;

    public ListResourceBundle() {
    }

    public final Object handleGetObject(String key) {
        if (lookup == null) {
            loadLookup();
        }
        if (key == null) {
            throw new NullPointerException();
        }
        return lookup.get(key);
    }

    public Enumeration getKeys() {
        if (lookup == null) {
            loadLookup();
        }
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

    protected abstract Object[][] getContents();

    private synchronized void loadLookup() {
        if (lookup != null) {
            return;
        }
        Object[][] contents = getContents();
        Hashtable temp = new Hashtable(contents.length);
        for (int i = 0; i < contents.length; ++i) {
            String key = (String) contents[i][0];
            Object value = contents[i][1];
            if (key == null || value == null) {
                throw new NullPointerException();
            }
            temp.put(key, value);
        }
        lookup = temp;
    }
}
