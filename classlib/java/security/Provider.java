package java.security;

import java.io.IOException;
import java.io.InputStream;
import java.util.Collection;
import java.util.Collections;
import java.util.Map;
import java.util.Properties;
import java.util.Set;

/**
 * A provider of algorithm implementations: its properties map
 * "Type.Algorithm" to the implementing class's name and
 * "Alg.Alias.Type.Name" to the standard name of an alias.
 */
public abstract class Provider extends Properties {
    private static final long serialVersionUID = -4298000515446427739L;

    private String name;
    private double version;
    private String info;

    protected Provider(String name, double version, String info) {
        this.name = name;
        this.version = version;
        this.info = info;
    }

    public String getName() {
        return name;
    }

    public double getVersion() {
        return version;
    }

    public String getInfo() {
        return info;
    }

    public String toString() {
        return name + " version " + version;
    }

    private void check(String what) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess(what + "." + name);
        }
    }

    public synchronized void clear() {
        check("clearProviderProperties");
        super.clear();
    }

    public synchronized void load(InputStream inStream) throws IOException {
        check("putProviderProperty");
        super.load(inStream);
    }

    public synchronized void putAll(Map t) {
        check("putProviderProperty");
        super.putAll(t);
    }

    public Set entrySet() {
        return Collections.unmodifiableSet(super.entrySet());
    }

    public Set keySet() {
        return Collections.unmodifiableSet(super.keySet());
    }

    public Collection values() {
        return Collections.unmodifiableCollection(super.values());
    }

    public synchronized Object put(Object key, Object value) {
        check("putProviderProperty");
        return super.put(key, value);
    }

    public synchronized Object remove(Object key) {
        check("removeProviderProperty");
        return super.remove(key);
    }
}
