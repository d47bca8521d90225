package java.lang.reflect;

/* override is the first field of every reflection object. */
public class AccessibleObject {
    boolean override;

    protected AccessibleObject() {
    }

    public static void setAccessible(AccessibleObject[] array, boolean flag)
            throws SecurityException {
        checkPermission();
        for (int i = 0; i < array.length; i++) {
            array[i].setAccessible0(flag);
        }
    }

    public void setAccessible(boolean flag) throws SecurityException {
        checkPermission();
        setAccessible0(flag);
    }

    private static void checkPermission() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new ReflectPermission("suppressAccessChecks"));
        }
    }

    private void setAccessible0(boolean flag) {
        if (flag && this instanceof Constructor
                && ((Constructor) this).getDeclaringClass().getName().equals("java.lang.Class")) {
            throw new SecurityException("Can not make a java.lang.Class constructor accessible");
        }
        override = flag;
    }

    public boolean isAccessible() {
        return override;
    }
}
