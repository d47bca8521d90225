package java.lang.reflect;

import ost.misc.QOR;

/*
 * Made by the VM, which fills the fields in this order after override.
 * slot identifies the method block and is read back by the natives.
 */
public final class Method extends AccessibleObject implements Member {
    private final Class clazz;
    private final int slot;
    private final String name;
    private final Class returnType;
    private final Class[] parameterTypes;
    private final Class[] exceptionTypes;
    private final int modifiers;

    private Method() {
        clazz = null;
        slot = 0;
        name = null;
        returnType = null;
        parameterTypes = null;
        exceptionTypes = null;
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

    public Class getReturnType() {
        return returnType;
    }

    public Class[] getParameterTypes() {
        return copy(parameterTypes);
    }

    public Class[] getExceptionTypes() {
        return copy(exceptionTypes);
    }

    static Class[] copy(Class[] a) {
        Class[] c = new Class[a.length];
        System.arraycopy(a, 0, c, 0, a.length);
        return c;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof Method)) {
            return false;
        }
        Method other = (Method) obj;
        if (clazz != other.clazz || !name.equals(other.name)
                || returnType != other.returnType) {
            return false;
        }
        return sameTypes(parameterTypes, other.parameterTypes);
    }

    static boolean sameTypes(Class[] a, Class[] b) {
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    public int hashCode() {
        return clazz.getName().hashCode() ^ name.hashCode();
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        int mod = modifiers;
        if (mod != 0) {
            sb.append(Modifier.toString(mod)).append(' ');
        }
        sb.append(Modifier.typeName(returnType)).append(' ');
        sb.append(Modifier.typeName(clazz)).append('.').append(name).append('(');
        appendTypes(sb, parameterTypes);
        sb.append(')');
        if (exceptionTypes.length > 0) {
            sb.append(" throws ");
            appendTypes(sb, exceptionTypes);
        }
        return sb.toString();
    }

    static void appendTypes(StringBuffer sb, Class[] types) {
        for (int i = 0; i < types.length; i++) {
            if (i > 0) {
                sb.append(',');
            }
            sb.append(Modifier.typeName(types[i]));
        }
    }

    /*
     * The native whose result type is the method's return type runs the
     * call; its own failures come back as ArgumentException and
     * AccessException, everything else was thrown by the method.
     */
    public Object invoke(Object obj, Object[] args)
            throws IllegalAccessException, IllegalArgumentException, InvocationTargetException {
        int n = parameterTypes.length;
        if ((args == null) ? (n != 0) : (args.length != n)) {
            throw new IllegalArgumentException("wrong number of arguments");
        }
        if (Modifier.isStatic(modifiers)) {
            QOR.initializeClass(clazz);
        } else if (obj == null) {
            throw new NullPointerException();
        }
        QOR.setContextArtificial();
        Class r = returnType;
        try {
            if (!r.isPrimitive()) {
                return invokeA(obj, args);
            } else if (r == Void.TYPE) {
                invokeV(obj, args);
                return null;
            } else if (r == Integer.TYPE) {
                return new Integer(invokeI(obj, args));
            } else if (r == Long.TYPE) {
                return new Long(invokeL(obj, args));
            } else if (r == Boolean.TYPE) {
                return invokeZ(obj, args) ? Boolean.TRUE : Boolean.FALSE;
            } else if (r == Double.TYPE) {
                return new Double(invokeD(obj, args));
            } else if (r == Float.TYPE) {
                return new Float(invokeF(obj, args));
            } else if (r == Character.TYPE) {
                return new Character(invokeC(obj, args));
            } else if (r == Short.TYPE) {
                return new Short(invokeS(obj, args));
            } else {
                return new Byte(invokeB(obj, args));
            }
        } catch (ArgumentException e) {
            throw new IllegalArgumentException(e.getMessage());
        } catch (AccessException e) {
            throw new IllegalAccessException(e.getMessage());
        } catch (Throwable t) {
            throw new InvocationTargetException(t);
        }
    }

    private native Object invokeA(Object obj, Object[] args);

    private native long invokeL(Object obj, Object[] args);

    private native int invokeI(Object obj, Object[] args);

    private native short invokeS(Object obj, Object[] args);

    private native byte invokeB(Object obj, Object[] args);

    private native double invokeD(Object obj, Object[] args);

    private native float invokeF(Object obj, Object[] args);

    private native char invokeC(Object obj, Object[] args);

    private native boolean invokeZ(Object obj, Object[] args);

    private native void invokeV(Object obj, Object[] args);

    /* Raised by the natives (made without a constructor) for bad arguments. */
    static final class ArgumentException extends RuntimeException {
        private ArgumentException() {
        }
    }

    /* Raised by the natives when the caller may not access the method. */
    static final class AccessException extends RuntimeException {
        private AccessException() {
        }
    }
}
