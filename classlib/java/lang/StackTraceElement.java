package java.lang;

import java.io.Serializable;

/*
 * Filled by the VM without a constructor, in field order. lineNumber is
 * -1 for a Java method and -2 for a native one; compiled is true for a
 * frame that ran compiled code.
 */
public final class StackTraceElement implements Serializable {
    private static final long serialVersionUID = 6992337162326171013L;

    private String declaringClass;
    private String methodName;
    private String fileName;
    private int lineNumber;
    private boolean compiled;

    private StackTraceElement() {
    }

    public String getFileName() {
        return fileName;
    }

    public int getLineNumber() {
        return lineNumber;
    }

    public String getClassName() {
        return declaringClass;
    }

    public String getMethodName() {
        return methodName;
    }

    public boolean isNativeMethod() {
        return lineNumber == -2;
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        sb.append(declaringClass).append('.').append(methodName);
        if (isNativeMethod()) {
            sb.append("(Native Method)");
            return sb.toString();
        }
        if (compiled) {
            sb.append("(Compiled Method)");
        }
        if (fileName == null) {
            sb.append("(Unknown Source)");
        } else if (lineNumber >= 0) {
            sb.append('(').append(fileName).append(':').append(lineNumber).append(')');
        } else {
            sb.append('(').append(fileName).append(')');
        }
        return sb.toString();
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof StackTraceElement)) {
            return false;
        }
        StackTraceElement e = (StackTraceElement) obj;
        return e.lineNumber == lineNumber && e.compiled == compiled
            && eq(e.declaringClass, declaringClass)
            && eq(e.methodName, methodName)
            && eq(e.fileName, fileName);
    }

    private static boolean eq(Object a, Object b) {
        return (a == null) ? (b == null) : a.equals(b);
    }

    public int hashCode() {
        int h = 31 * hash(declaringClass) + hash(methodName);
        h = 31 * h + hash(fileName);
        return 31 * h + lineNumber;
    }

    private static int hash(Object o) {
        return (o == null) ? 0 : o.hashCode();
    }
}
