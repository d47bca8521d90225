package java.io;

import java.lang.reflect.Field;

/*
 * One serializable field of a class descriptor: its name, type code and,
 * for reference fields, the JVM type string. field is the class's own field
 * (null when the class has none of that name and type); the natives read
 * field and typeCode by name.
 */
public class ObjectStreamField implements Comparable {
    private final String name;
    private final String signature;
    private final Class type;
    private final boolean unshared;
    Field field;
    char typeCode;
    private int offset;

    public ObjectStreamField(String name, Class type) {
        this(name, type, false);
    }

    public ObjectStreamField(String name, Class type, boolean unshared) {
        if (name == null) {
            throw new NullPointerException();
        }
        this.name = name;
        this.type = type;
        this.unshared = unshared;
        this.signature = ObjectStreamClass.descriptorOf(type).intern();
        this.typeCode = signature.charAt(0);
    }

    /* A field read from a stream: the type is known only by its signature. */
    ObjectStreamField(String name, String signature, boolean unshared) {
        this.name = name;
        this.signature = signature.intern();
        this.unshared = unshared;
        this.typeCode = signature.charAt(0);
        Class t;
        switch (typeCode) {
        case 'B': t = Byte.TYPE; break;
        case 'C': t = Character.TYPE; break;
        case 'D': t = Double.TYPE; break;
        case 'F': t = Float.TYPE; break;
        case 'I': t = Integer.TYPE; break;
        case 'J': t = Long.TYPE; break;
        case 'S': t = Short.TYPE; break;
        case 'Z': t = Boolean.TYPE; break;
        default: t = Object.class; break;
        }
        this.type = t;
    }

    public String getName() {
        return name;
    }

    public Class getType() {
        return type;
    }

    public char getTypeCode() {
        return typeCode;
    }

    public String getTypeString() {
        return isPrimitive() ? null : signature;
    }

    String getSignature() {
        return signature;
    }

    public int getOffset() {
        return offset;
    }

    protected void setOffset(int offset) {
        this.offset = offset;
    }

    public boolean isPrimitive() {
        return typeCode != 'L' && typeCode != '[';
    }

    /* Whether a field of this kind is what a GetField or PutField call of
       type code tc reads or writes: 'L' stands for any reference field. */
    boolean hasTypeCode(char tc) {
        return tc == 'L' ? !isPrimitive() : getTypeCode() == tc;
    }

    public boolean isUnshared() {
        return unshared;
    }

    /* Primitive fields first, then by name. */
    public int compareTo(Object obj) {
        ObjectStreamField other = (ObjectStreamField) obj;
        boolean p = isPrimitive();
        if (p != other.isPrimitive()) {
            return p ? -1 : 1;
        }
        return name.compareTo(other.name);
    }

    public String toString() {
        return signature + ' ' + name;
    }
}
