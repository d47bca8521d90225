package java.lang.reflect;

import ost.misc.QOR;

/* Made by the VM, which fills the fields in this order after override. */
public final class Constructor extends AccessibleObject implements Member {
    private final Class clazz;
    private final int slot;
    private final Class[] parameterTypes;
    private final Class[] exceptionTypes;
    private final int modifiers;

    private Constructor() {
        clazz = null;
        slot = 0;
        parameterTypes = null;
        exceptionTypes = null;
        modifiers = 0;
    }

    public Class getDeclaringClass() {
        return clazz;
    }

    public String getName() {
        return clazz.getName();
    }

    public int getModifiers() {
        return modifiers;
    }

    public Class[] getParameterTypes() {
        return Method.copy(parameterTypes);
    }

    public Class[] getExceptionTypes() {
        return Method.copy(exceptionTypes);
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof Constructor)) {
            return false;
        }
        Constructor other = (Constructor) obj;
        return clazz == other.clazz && Method.sameTypes(parameterTypes, other.parameterTypes);
    }

    public int hashCode() {
        return clazz.getName().hashCode();
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        if (modifiers != 0) {
            sb.append(Modifier.toString(modifiers)).append(' ');
        }
        sb.append(Modifier.typeName(clazz)).append('(');
        Method.appendTypes(sb, parameterTypes);
        sb.append(')');
        if (exceptionTypes.length > 0) {
            sb.append(" throws ");
            Method.appendTypes(sb, exceptionTypes);
        }
        return sb.toString();
    }

    public Object newInstance(Object[] initargs)
            throws InstantiationException, IllegalAccessException, IllegalArgumentException,
                   InvocationTargetException {
        int n = parameterTypes.length;
        if ((initargs == null) ? (n != 0) : (initargs.length != n)) {
            throw new IllegalArgumentException("wrong number of arguments");
        }
        if (Modifier.isAbstract(clazz.getModifiers()) || clazz.isInterface()) {
            throw new InstantiationException(clazz.getName());
        }
        QOR.initializeClass(clazz);
        QOR.setContextArtificial();
        Object o = allocateUninitializedObject(clazz);
        try {
            invokeConstructor(o, initargs);
        } catch (ArgumentException e) {
            throw new IllegalArgumentException(e.getMessage());
        } catch (AccessException e) {
            throw new IllegalAccessException(e.getMessage());
        } catch (Throwable t) {
            throw new InvocationTargetException(t);
        }
        return o;
    }

    private native void invokeConstructor(Object obj, Object[] args);

    private static native Object allocateUninitializedObject(Class cls)
            throws InstantiationException;

    /* Raised by the natives (made without a constructor) for bad arguments. */
    static final class ArgumentException extends RuntimeException {
        private ArgumentException() {
        }
    }

    /* Raised by the natives when the caller may not access the constructor. */
    static final class AccessException extends RuntimeException {
        private AccessException() {
        }
    }
}
