package java.lang.reflect;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Hashtable;
import java.util.Vector;

/*
 * Writes the class file of a proxy class: public final, extends Proxy,
 * implements the interfaces; one static Method field per proxied method
 * (hashCode, equals and toString of Object first), set by <clinit>; every
 * method calls h.invoke(this, method, boxed arguments) and unboxes the
 * result. Declared exceptions, RuntimeException and Error pass through;
 * other checked exceptions become UndeclaredThrowableException.
 */
final class ProxyGenerator {
    private static final int ACC_PUBLIC = 0x0001;
    private static final int ACC_PRIVATE = 0x0002;
    private static final int ACC_STATIC = 0x0008;
    private static final int ACC_FINAL = 0x0010;
    private static final int ACC_SUPER = 0x0020;

    private static final String PROXY = "java/lang/reflect/Proxy";
    private static final String HANDLER = "java/lang/reflect/InvocationHandler";

    private final String className;
    private final Class[] interfaces;
    private final ConstantPool cp = new ConstantPool();
    private final Vector methods = new Vector();

    /* One proxied method: the first Method seen and the exceptions kept. */
    private static final class ProxyMethod {
        Method method;
        Class[] exceptions;
        String fieldName;
    }

    private ProxyGenerator(String className, Class[] interfaces) {
        this.className = className.replace('.', '/');
        this.interfaces = interfaces;
    }

    static byte[] generate(String className, Class[] interfaces) {
        return new ProxyGenerator(className, interfaces).generate();
    }

    private byte[] generate() {
        Hashtable bySignature = new Hashtable();
        try {
            Class object = Class.forName("java.lang.Object");
            add(object.getMethod("hashCode", new Class[0]), bySignature);
            Class[] eq = { object };
            add(object.getMethod("equals", eq), bySignature);
            add(object.getMethod("toString", new Class[0]), bySignature);
        } catch (Exception e) {
            throw new InternalError(e.toString());
        }
        for (int i = 0; i < interfaces.length; i++) {
            Method[] ms = interfaces[i].getMethods();
            for (int j = 0; j < ms.length; j++) {
                add(ms[j], bySignature);
            }
        }
        if (methods.size() > 65535) {
            throw new IllegalArgumentException("method limit exceeded");
        }
        try {
            ByteArrayOutputStream bout = new ByteArrayOutputStream();
            DataOutputStream out = new DataOutputStream(bout);
            int thisClass = cp.classRef(className);
            int superClass = cp.classRef(PROXY);
            int[] intfs = new int[interfaces.length];
            for (int i = 0; i < interfaces.length; i++) {
                intfs[i] = cp.classRef(interfaces[i].getName().replace('.', '/'));
            }
            // Methods are written first so that the pool is complete.
            ByteArrayOutputStream mbytes = new ByteArrayOutputStream();
            DataOutputStream mout = new DataOutputStream(mbytes);
            writeConstructor(mout);
            for (int i = 0; i < methods.size(); i++) {
                writeProxyMethod(mout, (ProxyMethod) methods.elementAt(i));
            }
            writeClinit(mout);
            ByteArrayOutputStream fbytes = new ByteArrayOutputStream();
            DataOutputStream fout = new DataOutputStream(fbytes);
            int methodType = cp.utf8("Ljava/lang/reflect/Method;");
            for (int i = 0; i < methods.size(); i++) {
                ProxyMethod pm = (ProxyMethod) methods.elementAt(i);
                fout.writeShort(ACC_PRIVATE | ACC_STATIC);
                fout.writeShort(cp.utf8(pm.fieldName));
                fout.writeShort(methodType);
                fout.writeShort(0);
            }
            out.writeInt(0xCAFEBABE);
            out.writeShort(0);
            out.writeShort(48);
            cp.write(out);
            out.writeShort(ACC_PUBLIC | ACC_FINAL | ACC_SUPER);
            out.writeShort(thisClass);
            out.writeShort(superClass);
            out.writeShort(intfs.length);
            for (int i = 0; i < intfs.length; i++) {
                out.writeShort(intfs[i]);
            }
            out.writeShort(methods.size());
            fout.flush();
            fbytes.writeTo(out);
            out.writeShort(methods.size() + 2);
            mout.flush();
            mbytes.writeTo(out);
            out.writeShort(0);
            out.flush();
            return bout.toByteArray();
        } catch (IOException e) {
            throw new InternalError(e.toString());
        }
    }

    private void add(Method m, Hashtable bySignature) {
        StringBuffer sig = new StringBuffer(m.getName()).append('(');
        Class[] params = m.getParameterTypes();
        for (int i = 0; i < params.length; i++) {
            sig.append(descriptor(params[i]));
        }
        sig.append(')');
        String key = sig.toString();
        ProxyMethod pm = (ProxyMethod) bySignature.get(key);
        if (pm == null) {
            pm = new ProxyMethod();
            pm.method = m;
            pm.exceptions = m.getExceptionTypes();
            pm.fieldName = "m" + methods.size();
            bySignature.put(key, pm);
            methods.addElement(pm);
            return;
        }
        if (pm.method.getReturnType() != m.getReturnType()) {
            throw new IllegalArgumentException("methods with same signature " + key
                                               + " but incompatible return types");
        }
        // Keep only the exceptions that every duplicate may throw.
        Class[] other = m.getExceptionTypes();
        Vector kept = new Vector();
        for (int i = 0; i < pm.exceptions.length; i++) {
            for (int j = 0; j < other.length; j++) {
                if (other[j].isAssignableFrom(pm.exceptions[i])) {
                    kept.addElement(pm.exceptions[i]);
                    break;
                }
                if (pm.exceptions[i].isAssignableFrom(other[j])) {
                    kept.addElement(other[j]);
                    break;
                }
            }
        }
        pm.exceptions = new Class[kept.size()];
        kept.copyInto(pm.exceptions);
    }

    static String descriptor(Class c) {
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        if (!c.isPrimitive()) {
            return "L" + c.getName().replace('.', '/') + ";";
        }
        if (c == Integer.TYPE) {
            return "I";
        } else if (c == Long.TYPE) {
            return "J";
        } else if (c == Boolean.TYPE) {
            return "Z";
        } else if (c == Byte.TYPE) {
            return "B";
        } else if (c == Short.TYPE) {
            return "S";
        } else if (c == Character.TYPE) {
            return "C";
        } else if (c == Float.TYPE) {
            return "F";
        } else if (c == Double.TYPE) {
            return "D";
        }
        return "V";
    }

    private static String methodDescriptor(Method m) {
        StringBuffer sb = new StringBuffer("(");
        Class[] params = m.getParameterTypes();
        for (int i = 0; i < params.length; i++) {
            sb.append(descriptor(params[i]));
        }
        sb.append(')').append(descriptor(m.getReturnType()));
        return sb.toString();
    }

    /* Wrapper class (slash form) of a primitive type. */
    private static String wrapper(Class c) {
        if (c == Integer.TYPE) {
            return "java/lang/Integer";
        } else if (c == Long.TYPE) {
            return "java/lang/Long";
        } else if (c == Boolean.TYPE) {
            return "java/lang/Boolean";
        } else if (c == Byte.TYPE) {
            return "java/lang/Byte";
        } else if (c == Short.TYPE) {
            return "java/lang/Short";
        } else if (c == Character.TYPE) {
            return "java/lang/Character";
        } else if (c == Float.TYPE) {
            return "java/lang/Float";
        }
        return "java/lang/Double";
    }

    private static String unboxName(Class c) {
        if (c == Integer.TYPE) {
            return "intValue";
        } else if (c == Long.TYPE) {
            return "longValue";
        } else if (c == Boolean.TYPE) {
            return "booleanValue";
        } else if (c == Byte.TYPE) {
            return "byteValue";
        } else if (c == Short.TYPE) {
            return "shortValue";
        } else if (c == Character.TYPE) {
            return "charValue";
        } else if (c == Float.TYPE) {
            return "floatValue";
        }
        return "doubleValue";
    }

    private static int slots(Class c) {
        return (c == Long.TYPE || c == Double.TYPE) ? 2 : 1;
    }

    /* Load opcode of a local of type c. */
    private static int loadOp(Class c) {
        if (!c.isPrimitive()) {
            return 0x19; // aload
        } else if (c == Long.TYPE) {
            return 0x16; // lload
        } else if (c == Float.TYPE) {
            return 0x17; // fload
        } else if (c == Double.TYPE) {
            return 0x18; // dload
        }
        return 0x15; // iload
    }

    private static int returnOp(Class c) {
        if (!c.isPrimitive()) {
            return 0xb0; // areturn
        } else if (c == Long.TYPE) {
            return 0xad; // lreturn
        } else if (c == Float.TYPE) {
            return 0xae; // freturn
        } else if (c == Double.TYPE) {
            return 0xaf; // dreturn
        }
        return 0xac; // ireturn
    }

    private void writeConstructor(DataOutputStream out) throws IOException {
        Code c = new Code();
        c.op(0x2a); // aload_0
        c.op(0x2b); // aload_1
        c.op(0xb7); // invokespecial
        c.u2(cp.methodRef(PROXY, "<init>", "(L" + HANDLER + ";)V"));
        c.op(0xb1); // return
        writeMethod(out, ACC_PUBLIC, "<init>", "(L" + HANDLER + ";)V", c, 2, 2, null, null);
    }

    private void writeProxyMethod(DataOutputStream out, ProxyMethod pm) throws IOException {
        Method m = pm.method;
        Class[] params = m.getParameterTypes();
        Class ret = m.getReturnType();
        Code c = new Code();
        c.op(0x2a); // aload_0
        c.op(0xb4); // getfield h
        c.u2(cp.fieldRef(PROXY, "h", "L" + HANDLER + ";"));
        c.op(0x2a); // aload_0
        c.op(0xb2); // getstatic m<i>
        c.u2(cp.fieldRef(className, pm.fieldName, "Ljava/lang/reflect/Method;"));
        if (params.length == 0) {
            c.op(0x01); // aconst_null
        } else {
            c.pushInt(params.length, cp);
            c.op(0xbd); // anewarray
            c.u2(cp.classRef("java/lang/Object"));
            int slot = 1;
            for (int i = 0; i < params.length; i++) {
                c.op(0x59); // dup
                c.pushInt(i, cp);
                Class p = params[i];
                if (p.isPrimitive()) {
                    String w = wrapper(p);
                    c.op(0xbb); // new
                    c.u2(cp.classRef(w));
                    c.op(0x59); // dup
                    c.load(loadOp(p), slot);
                    c.op(0xb7); // invokespecial
                    c.u2(cp.methodRef(w, "<init>", "(" + descriptor(p) + ")V"));
                } else {
                    c.load(loadOp(p), slot);
                }
                c.op(0x53); // aastore
                slot += slots(p);
            }
        }
        c.op(0xb9); // invokeinterface
        c.u2(cp.interfaceMethodRef(HANDLER, "invoke",
                "(Ljava/lang/Object;Ljava/lang/reflect/Method;[Ljava/lang/Object;)"
                + "Ljava/lang/Object;"));
        c.op(4);
        c.op(0);
        if (ret == Void.TYPE) {
            c.op(0x57); // pop
            c.op(0xb1); // return
        } else if (ret.isPrimitive()) {
            String w = wrapper(ret);
            c.op(0xc0); // checkcast
            c.u2(cp.classRef(w));
            c.op(0xb6); // invokevirtual
            c.u2(cp.methodRef(w, unboxName(ret), "()" + descriptor(ret)));
            c.op(returnOp(ret));
        } else {
            c.op(0xc0); // checkcast
            c.u2(cp.classRef(ret.isArray() ? descriptor(ret) : ret.getName().replace('.', '/')));
            c.op(0xb0); // areturn
        }
        int end = c.length();
        int locals = 1;
        for (int i = 0; i < params.length; i++) {
            locals += slots(params[i]);
        }
        // Handlers: rethrow what may pass, wrap the rest.
        Vector catches = new Vector();
        boolean throwsAll = false;
        for (int i = 0; i < pm.exceptions.length; i++) {
            if (pm.exceptions[i].getName().equals("java.lang.Throwable")) {
                throwsAll = true;
            }
        }
        int[] table;
        if (throwsAll) {
            table = new int[0];
        } else {
            int rethrow = c.length();
            c.op(0xbf); // athrow
            int wrap = c.length();
            c.store(0x3a, locals); // astore
            c.op(0xbb); // new
            c.u2(cp.classRef("java/lang/reflect/UndeclaredThrowableException"));
            c.op(0x59); // dup
            c.load(0x19, locals);
            c.op(0xb7); // invokespecial
            c.u2(cp.methodRef("java/lang/reflect/UndeclaredThrowableException", "<init>",
                              "(Ljava/lang/Throwable;)V"));
            c.op(0xbf); // athrow
            catches.addElement("java/lang/Error");
            catches.addElement("java/lang/RuntimeException");
            for (int i = 0; i < pm.exceptions.length; i++) {
                catches.addElement(pm.exceptions[i].getName().replace('.', '/'));
            }
            table = new int[(catches.size() + 1) * 4];
            for (int i = 0; i < catches.size(); i++) {
                table[i * 4] = 0;
                table[i * 4 + 1] = end;
                table[i * 4 + 2] = rethrow;
                table[i * 4 + 3] = cp.classRef((String) catches.elementAt(i));
            }
            int k = catches.size() * 4;
            table[k] = 0;
            table[k + 1] = end;
            table[k + 2] = wrap;
            table[k + 3] = cp.classRef("java/lang/Throwable");
        }
        int[] exceptions = new int[pm.exceptions.length];
        for (int i = 0; i < exceptions.length; i++) {
            exceptions[i] = cp.classRef(pm.exceptions[i].getName().replace('.', '/'));
        }
        writeMethod(out, ACC_PUBLIC | ACC_FINAL, m.getName(), methodDescriptor(m), c, 12,
                    locals + 1, table, exceptions);
    }

    private void writeClinit(DataOutputStream out) throws IOException {
        Code c = new Code();
        int forName = cp.methodRef("java/lang/Class", "forName",
                                   "(Ljava/lang/String;)Ljava/lang/Class;");
        for (int i = 0; i < methods.size(); i++) {
            ProxyMethod pm = (ProxyMethod) methods.elementAt(i);
            Method m = pm.method;
            c.ldc(cp.string(m.getDeclaringClass().getName()));
            c.op(0xb8); // invokestatic
            c.u2(forName);
            c.ldc(cp.string(m.getName()));
            Class[] params = m.getParameterTypes();
            c.pushInt(params.length, cp);
            c.op(0xbd); // anewarray
            c.u2(cp.classRef("java/lang/Class"));
            for (int j = 0; j < params.length; j++) {
                c.op(0x59); // dup
                c.pushInt(j, cp);
                Class p = params[j];
                if (p.isPrimitive()) {
                    c.op(0xb2); // getstatic
                    c.u2(cp.fieldRef(wrapper(p), "TYPE", "Ljava/lang/Class;"));
                } else {
                    c.ldc(cp.string(p.getName()));
                    c.op(0xb8); // invokestatic
                    c.u2(forName);
                }
                c.op(0x53); // aastore
            }
            c.op(0xb6); // invokevirtual
            c.u2(cp.methodRef("java/lang/Class", "getMethod",
                              "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;"));
            c.op(0xb3); // putstatic
            c.u2(cp.fieldRef(className, pm.fieldName, "Ljava/lang/reflect/Method;"));
        }
        c.op(0xb1); // return
        int end = c.length();
        int h1 = c.length();
        c.op(0x4b); // astore_0
        c.op(0xbb); // new
        c.u2(cp.classRef("java/lang/NoSuchMethodError"));
        c.op(0x59); // dup
        c.op(0x2a); // aload_0
        c.op(0xb6); // invokevirtual
        c.u2(cp.methodRef("java/lang/Throwable", "getMessage", "()Ljava/lang/String;"));
        c.op(0xb7); // invokespecial
        c.u2(cp.methodRef("java/lang/NoSuchMethodError", "<init>", "(Ljava/lang/String;)V"));
        c.op(0xbf); // athrow
        int h2 = c.length();
        c.op(0x4b); // astore_0
        c.op(0xbb); // new
        c.u2(cp.classRef("java/lang/NoClassDefFoundError"));
        c.op(0x59); // dup
        c.op(0x2a); // aload_0
        c.op(0xb6); // invokevirtual
        c.u2(cp.methodRef("java/lang/Throwable", "getMessage", "()Ljava/lang/String;"));
        c.op(0xb7); // invokespecial
        c.u2(cp.methodRef("java/lang/NoClassDefFoundError", "<init>", "(Ljava/lang/String;)V"));
        c.op(0xbf); // athrow
        int[] table = {
            0, end, h1, cp.classRef("java/lang/NoSuchMethodException"),
            0, end, h2, cp.classRef("java/lang/ClassNotFoundException"),
        };
        writeMethod(out, ACC_STATIC, "<clinit>", "()V", c, 10, 1, table, null);
    }

    private void writeMethod(DataOutputStream out, int access, String name, String desc,
                             Code code, int maxStack, int maxLocals, int[] handlers,
                             int[] exceptions) throws IOException {
        out.writeShort(access);
        out.writeShort(cp.utf8(name));
        out.writeShort(cp.utf8(desc));
        int nattrs = (exceptions != null && exceptions.length > 0) ? 2 : 1;
        int codeName = cp.utf8("Code");
        int excName = (nattrs == 2) ? cp.utf8("Exceptions") : 0;
        out.writeShort(nattrs);
        int nh = (handlers == null) ? 0 : handlers.length / 4;
        out.writeShort(codeName);
        out.writeInt(12 + code.length() + nh * 8);
        out.writeShort(maxStack);
        out.writeShort(maxLocals);
        out.writeInt(code.length());
        code.writeTo(out);
        out.writeShort(nh);
        for (int i = 0; i < nh * 4; i++) {
            out.writeShort(handlers[i]);
        }
        out.writeShort(0);
        if (nattrs == 2) {
            out.writeShort(excName);
            out.writeInt(2 + exceptions.length * 2);
            out.writeShort(exceptions.length);
            for (int i = 0; i < exceptions.length; i++) {
                out.writeShort(exceptions[i]);
            }
        }
    }

    /* Bytecode of one method. */
    private static final class Code {
        private byte[] buf = new byte[64];
        private int len;

        void op(int b) {
            if (len == buf.length) {
                byte[] n = new byte[len * 2];
                System.arraycopy(buf, 0, n, 0, len);
                buf = n;
            }
            buf[len++] = (byte) b;
        }

        void u2(int v) {
            op(v >> 8);
            op(v);
        }

        int length() {
            return len;
        }

        void load(int opcode, int slot) {
            if (slot > 255) {
                op(0xc4); // wide
                op(opcode);
                u2(slot);
            } else {
                op(opcode);
                op(slot);
            }
        }

        void store(int opcode, int slot) {
            load(opcode, slot);
        }

        void pushInt(int v, ConstantPool cp) {
            if (v >= -1 && v <= 5) {
                op(0x03 + v); // iconst_<v>
            } else if (v >= -128 && v <= 127) {
                op(0x10); // bipush
                op(v);
            } else if (v >= -32768 && v <= 32767) {
                op(0x11); // sipush
                u2(v);
            } else {
                ldc(cp.integer(v));
            }
        }

        void ldc(int index) {
            if (index <= 255) {
                op(0x12); // ldc
                op(index);
            } else {
                op(0x13); // ldc_w
                u2(index);
            }
        }

        void writeTo(DataOutputStream out) throws IOException {
            out.write(buf, 0, len);
        }
    }

    /* The constant pool, entries shared by key. */
    private static final class ConstantPool {
        private final Vector entries = new Vector();
        private final Hashtable index = new Hashtable();
        private int next = 1;

        private int add(String key, byte[] data) {
            Integer i = (Integer) index.get(key);
            if (i != null) {
                return i.intValue();
            }
            int n = next++;
            entries.addElement(data);
            index.put(key, new Integer(n));
            return n;
        }

        private static byte[] bytes(int tag, int a, int b) {
            return new byte[] { (byte) tag, (byte) (a >> 8), (byte) a, (byte) (b >> 8), (byte) b };
        }

        int utf8(String s) {
            ByteArrayOutputStream bo = new ByteArrayOutputStream();
            DataOutputStream d = new DataOutputStream(bo);
            try {
                d.writeByte(1);
                d.writeUTF(s);
                d.flush();
            } catch (IOException e) {
                throw new InternalError(e.toString());
            }
            return add("U" + s, bo.toByteArray());
        }

        int classRef(String slashName) {
            int n = utf8(slashName);
            return add("C" + slashName, new byte[] { 7, (byte) (n >> 8), (byte) n });
        }

        int string(String s) {
            int n = utf8(s);
            return add("S" + s, new byte[] { 8, (byte) (n >> 8), (byte) n });
        }

        int integer(int v) {
            return add("I" + v, new byte[] { 3, (byte) (v >> 24), (byte) (v >> 16),
                                              (byte) (v >> 8), (byte) v });
        }

        int nameAndType(String name, String desc) {
            int n = utf8(name);
            int d = utf8(desc);
            return add("N" + name + " " + desc, bytes(12, n, d));
        }

        private int member(int tag, String cls, String name, String desc) {
            int c = classRef(cls);
            int nt = nameAndType(name, desc);
            return add(tag + cls + "." + name + " " + desc, bytes(tag, c, nt));
        }

        int fieldRef(String cls, String name, String desc) {
            return member(9, cls, name, desc);
        }

        int methodRef(String cls, String name, String desc) {
            return member(10, cls, name, desc);
        }

        int interfaceMethodRef(String cls, String name, String desc) {
            return member(11, cls, name, desc);
        }

        void write(DataOutputStream out) throws IOException {
            if (next > 65535) {
                throw new IllegalArgumentException("constant pool too large");
            }
            out.writeShort(next);
            for (int i = 0; i < entries.size(); i++) {
                out.write((byte[]) entries.elementAt(i));
            }
        }
    }
}
