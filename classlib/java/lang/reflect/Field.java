package java.lang.reflect;

/*
 * Made by the VM, which fills the fields in this order after override.
 * The accessors are natives called directly by the user's code, so that
 * their access check sees the real caller.
 */
public final class Field extends AccessibleObject implements Member {
    private final Class clazz;
    private final int slot;
    private final String name;
    private final Class type;
    private final int modifiers;

    private Field() {
        clazz = null;
        slot = 0;
        name = null;
        type = null;
        modifiers = 0;
    }

    public Class getDeclaringClass() {
        return clazz;
    }

    public String getName() {
        return name;
    }

    public int getModifiers() {
        return modifiers;
    }

    public Class getType() {
        return type;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof Field)) {
            return false;
        }
        Field other = (Field) obj;
        return clazz == other.clazz && name.equals(other.name) && type == other.type;
    }

    public int hashCode() {
        return clazz.getName().hashCode() ^ name.hashCode();
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        if (modifiers != 0) {
            sb.append(Modifier.toString(modifiers)).append(' ');
        }
        sb.append(Modifier.typeName(type)).append(' ');
        sb.append(Modifier.typeName(clazz)).append('.').append(name);
        return sb.toString();
    }

    public native Object get(Object obj) throws IllegalArgumentException, IllegalAccessException;

    public native boolean getBoolean(Object obj)
            throws IllegalArgumentException, IllegalAccessException;

    public native byte getByte(Object obj) throws IllegalArgumentException, IllegalAccessException;

    public native char getChar(Object obj) throws IllegalArgumentException, IllegalAccessException;

    public native short getShort(Object obj)
            throws IllegalArgumentException, IllegalAccessException;

    public native int getInt(Object obj) throws IllegalArgumentException, IllegalAccessException;

    public native long getLong(Object obj) throws IllegalArgumentException, IllegalAccessException;

    public native float getFloat(Object obj)
            throws IllegalArgumentException, IllegalAccessException;

    public native double getDouble(Object obj)
            throws IllegalArgumentException, IllegalAccessException;

    public native void set(Object obj, Object value)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setBoolean(Object obj, boolean z)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setByte(Object obj, byte b)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setChar(Object obj, char c)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setShort(Object obj, short s)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setInt(Object obj, int i)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setLong(Object obj, long l)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setFloat(Object obj, float f)
            throws IllegalArgumentException, IllegalAccessException;

    public native void setDouble(Object obj, double d)
            throws IllegalArgumentException, IllegalAccessException;
}
