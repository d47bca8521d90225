package java.text;

import java.io.InvalidObjectException;
import java.util.HashMap;
import java.util.Map;
import java.util.Set;

public interface AttributedCharacterIterator extends CharacterIterator {
    class Attribute implements java.io.Serializable {
        private static final long serialVersionUID = -9142742483513960612L;
        private static final Map instances = new HashMap(7);

        public static final Attribute LANGUAGE = new Attribute("language");
        public static final Attribute READING = new Attribute("reading");
        public static final Attribute INPUT_METHOD_SEGMENT = new Attribute("input_method_segment");

        private final String name;

        protected Attribute(String name) {
            this.name = name;
            if (getClass() == Attribute.class) {
                synchronized (instances) {
                    instances.put(name, this);
                }
            }
        }

        public final boolean equals(Object obj) {
            return super.equals(obj);
        }

        public final int hashCode() {
            return super.hashCode();
        }

        public String toString() {
            return getClass().getName() + "(" + name + ")";
        }

        protected String getName() {
            return name;
        }

        protected Object readResolve() throws InvalidObjectException {
            if (getClass() != Attribute.class) {
                throw new InvalidObjectException("subclass didn't correctly implement readResolve");
            }
            synchronized (instances) {
                Object o = instances.get(name);
                if (o == null) {
                    throw new InvalidObjectException("unknown attribute name");
                }
                return o;
            }
        }
    }

    int getRunStart();

    int getRunStart(Attribute attribute);

    int getRunStart(Set attributes);

    int getRunLimit();

    int getRunLimit(Attribute attribute);

    int getRunLimit(Set attributes);

    Map getAttributes();

    Object getAttribute(Attribute attribute);

    Set getAllAttributeKeys();
}
