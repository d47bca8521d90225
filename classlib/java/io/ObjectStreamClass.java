package java.io;

import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.Comparator;
import java.util.Hashtable;

/*
 * The serialization descriptor of a class: name, serialVersionUID, flags,
 * serializable fields and the hooks the streams call. A local descriptor
 * describes a class of this VM (lookup); a stream descriptor is read from a
 * stream and matched against the local one, its fields linked to the local
 * fields of the same name and type (field ids of 0 where there is none).
 */
public class ObjectStreamClass implements Serializable {
    private static final long serialVersionUID = -6120832682080437368L;

    public static final ObjectStreamField[] NO_FIELDS = new ObjectStreamField[0];

    private static final ObjectStreamField[] serialPersistentFields = NO_FIELDS;

    private static final Hashtable localDescs = new Hashtable();

    static {
        initNative();
    }

    private static native void initNative();

    private static native boolean hasStaticInitializer(Class cl);

    private static native void getFieldIDs(ObjectStreamField[] fields, long[] primFieldIDs, long[] objFieldIDs);

    private transient Class cl;
    private transient String name;
    private transient long suid;
    private transient boolean serializable;
    private transient boolean externalizable;
    private transient boolean hasWriteObjectData;
    private transient boolean hasBlockExternalData = true;
    private transient boolean isProxy;
    private transient ObjectStreamField[] fields = NO_FIELDS;
    private transient ObjectStreamClass superDesc;
    private transient ObjectStreamClass localDesc;

    private transient Method writeObjectMethod;
    private transient Method readObjectMethod;
    private transient Method readObjectNoDataMethod;
    private transient Method writeReplaceMethod;
    private transient Method readResolveMethod;
    private transient Class consClass;           // whose no-argument constructor runs on reading
    private transient Constructor externalCons;  // public no-argument constructor of an Externalizable
    private transient InvalidClassException deserializeEx; // why instances cannot be read

    transient long[] primFieldIDs = new long[0];
    transient char[] primTypeCodes = new char[0];
    transient long[] objFieldIDs = new long[0];
    transient ObjectStreamField[] objFields = NO_FIELDS;
    transient int primDataSize;

    ObjectStreamClass() {
    }

    // ---- Lookup ------------------------------------------------------------------

    public static ObjectStreamClass lookup(Class cl) {
        if (cl == null || !Serializable.class.isAssignableFrom(cl)) {
            return null;
        }
        return lookupAny(cl);
    }

    /* The descriptor of any class (a non-serializable one has suid 0 and no fields). */
    static ObjectStreamClass lookupAny(Class cl) {
        ObjectStreamClass desc = (ObjectStreamClass) localDescs.get(cl);
        if (desc == null) {
            desc = new ObjectStreamClass();
            // Entered before it is filled in, so that a class that refers to
            // itself through its hierarchy finds it.
            synchronized (localDescs) {
                ObjectStreamClass other = (ObjectStreamClass) localDescs.get(cl);
                if (other != null) {
                    return other;
                }
                localDescs.put(cl, desc);
            }
            try {
                desc.initLocal(cl);
            } catch (RuntimeException e) {
                localDescs.remove(cl);
                throw e;
            } catch (Error e) {
                localDescs.remove(cl);
                throw e;
            }
        }
        return desc;
    }

    private void initLocal(Class c) {
        cl = c;
        name = c.getName();
        isProxy = java.lang.reflect.Proxy.isProxyClass(c);
        serializable = Serializable.class.isAssignableFrom(c);
        externalizable = Externalizable.class.isAssignableFrom(c);
        localDesc = this;
        Class sup = c.getSuperclass();
        superDesc = (sup != null && serializable) ? lookup(sup) : null;
        if (!serializable) {
            suid = 0L;
            fields = NO_FIELDS;
            linkFields();
            return;
        }
        if (c.isArray()) {
            fields = NO_FIELDS;
        } else if (externalizable) {
            fields = NO_FIELDS;
            try {
                Constructor cons = c.getDeclaredConstructor(new Class[0]);
                if (Modifier.isPublic(cons.getModifiers())) {
                    cons.setAccessible(true);
                    externalCons = cons;
                }
            } catch (NoSuchMethodException e) {
                // no usable constructor: instances cannot be read
            }
            if (externalCons == null) {
                deserializeEx = new InvalidClassException(name, "no valid constructor");
            }
        } else {
            fields = serialFields(c);
            writeObjectMethod = privateMethod(c, "writeObject", new Class[] { ObjectOutputStream.class }, Void.TYPE);
            readObjectMethod = privateMethod(c, "readObject", new Class[] { ObjectInputStream.class }, Void.TYPE);
            readObjectNoDataMethod = privateMethod(c, "readObjectNoData", new Class[0], Void.TYPE);
            consClass = firstNonSerializableSuper(c);
            if (consClass == null) {
                deserializeEx = new InvalidClassException(name, "no valid constructor");
            }
        }
        if (!c.isArray()) {
            writeReplaceMethod = inheritableMethod(c, "writeReplace");
            readResolveMethod = inheritableMethod(c, "readResolve");
        }
        hasWriteObjectData = externalizable || writeObjectMethod != null;
        suid = declaredSuid(c);
        linkFields();
    }

    /* Builds the id tables of fields (each field's own Field may be null). */
    private void linkFields() {
        int prims = 0;
        int size = 0;
        for (int i = 0; i < fields.length; i++) {
            if (fields[i].isPrimitive()) {
                prims++;
            }
        }
        primFieldIDs = new long[prims];
        primTypeCodes = new char[prims];
        objFieldIDs = new long[fields.length - prims];
        objFields = new ObjectStreamField[fields.length - prims];
        int p = 0;
        int o = 0;
        for (int i = 0; i < fields.length; i++) {
            ObjectStreamField f = fields[i];
            if (f.isPrimitive()) {
                primTypeCodes[p++] = f.getTypeCode();
                f.setOffset(size);
                size += primSize(f.getTypeCode());
            } else {
                f.setOffset(o);
                objFields[o++] = f;
            }
        }
        primDataSize = size;
        if (fields.length > 0) {
            getFieldIDs(fields, primFieldIDs, objFieldIDs);
        }
    }

    static int primSize(char tc) {
        switch (tc) {
        case 'B':
        case 'Z':
            return 1;
        case 'C':
        case 'S':
            return 2;
        case 'I':
        case 'F':
            return 4;
        case 'J':
        case 'D':
            return 8;
        default:
            return 0;
        }
    }

    private static ObjectStreamField[] serialFields(Class c) {
        ObjectStreamField[] declared = null;
        try {
            Field spf = c.getDeclaredField("serialPersistentFields");
            int mods = spf.getModifiers();
            int want = Modifier.PRIVATE | Modifier.STATIC | Modifier.FINAL;
            if ((mods & want) == want && spf.getType() == ObjectStreamField[].class) {
                spf.setAccessible(true);
                declared = (ObjectStreamField[]) spf.get(null);
            }
        } catch (NoSuchFieldException e) {
            // the default fields
        } catch (IllegalAccessException e) {
            // the default fields
        }
        ObjectStreamField[] result;
        if (declared != null) {
            result = new ObjectStreamField[declared.length];
            for (int i = 0; i < declared.length; i++) {
                ObjectStreamField d = declared[i];
                ObjectStreamField f = new ObjectStreamField(d.getName(), d.getType(), d.isUnshared());
                try {
                    Field real = c.getDeclaredField(d.getName());
                    if (real.getType() == d.getType() && !Modifier.isStatic(real.getModifiers())) {
                        real.setAccessible(true);
                        f.field = real;
                    }
                } catch (NoSuchFieldException e) {
                    // written through PutField only
                }
                result[i] = f;
            }
        } else {
            Field[] all = c.getDeclaredFields();
            int n = 0;
            ObjectStreamField[] tmp = new ObjectStreamField[all.length];
            for (int i = 0; i < all.length; i++) {
                int mods = all[i].getModifiers();
                if ((mods & (Modifier.STATIC | Modifier.TRANSIENT)) == 0) {
                    ObjectStreamField f = new ObjectStreamField(all[i].getName(), all[i].getType());
                    all[i].setAccessible(true);
                    f.field = all[i];
                    tmp[n++] = f;
                }
            }
            result = new ObjectStreamField[n];
            System.arraycopy(tmp, 0, result, 0, n);
        }
        Arrays.sort(result);
        return result;
    }

    private static Method privateMethod(Class c, String name, Class[] params, Class ret) {
        try {
            Method m = c.getDeclaredMethod(name, params);
            int mods = m.getModifiers();
            if (m.getReturnType() == ret && (mods & Modifier.STATIC) == 0 && (mods & Modifier.PRIVATE) != 0) {
                m.setAccessible(true);
                return m;
            }
        } catch (NoSuchMethodException e) {
            // absent
        }
        return null;
    }

    /* writeReplace or readResolve: Object name() declared by c or inherited from a superclass. */
    private static Method inheritableMethod(Class c, String name) {
        for (Class d = c; d != null; d = d.getSuperclass()) {
            try {
                Method m = d.getDeclaredMethod(name, new Class[0]);
                int mods = m.getModifiers();
                if (m.getReturnType() != Object.class || (mods & (Modifier.STATIC | Modifier.ABSTRACT)) != 0) {
                    return null;
                }
                if (d != c) {
                    if ((mods & Modifier.PRIVATE) != 0) {
                        return null;
                    }
                    if ((mods & (Modifier.PUBLIC | Modifier.PROTECTED)) == 0 && !samePackage(c, d)) {
                        return null;
                    }
                }
                m.setAccessible(true);
                return m;
            } catch (NoSuchMethodException e) {
                // look further up
            }
        }
        return null;
    }

    private static boolean samePackage(Class a, Class b) {
        if (a.getClassLoader() != b.getClassLoader()) {
            return false;
        }
        String x = a.getName();
        String y = b.getName();
        int i = x.lastIndexOf('.');
        int j = y.lastIndexOf('.');
        if (i != j) {
            return false;
        }
        return i < 0 || x.regionMatches(0, y, 0, i);
    }

    /* The first superclass that is not serializable, when its no-argument constructor is accessible. */
    private static Class firstNonSerializableSuper(Class c) {
        Class s = c;
        while (Serializable.class.isAssignableFrom(s)) {
            s = s.getSuperclass();
            if (s == null) {
                return null;
            }
        }
        try {
            Constructor cons = s.getDeclaredConstructor(new Class[0]);
            int mods = cons.getModifiers();
            if ((mods & Modifier.PRIVATE) != 0) {
                return null;
            }
            if ((mods & (Modifier.PUBLIC | Modifier.PROTECTED)) == 0 && !samePackage(c, s)) {
                return null;
            }
            return s;
        } catch (NoSuchMethodException e) {
            return null;
        }
    }

    // ---- serialVersionUID --------------------------------------------------------

    private static long declaredSuid(Class c) {
        if (!c.isArray()) {
            try {
                Field f = c.getDeclaredField("serialVersionUID");
                int mods = f.getModifiers();
                if ((mods & (Modifier.STATIC | Modifier.FINAL)) == (Modifier.STATIC | Modifier.FINAL)
                        && f.getType() == Long.TYPE) {
                    f.setAccessible(true);
                    return f.getLong(null);
                }
            } catch (NoSuchFieldException e) {
                // computed below
            } catch (IllegalAccessException e) {
                // computed below
            }
        }
        if (java.lang.reflect.Proxy.isProxyClass(c)) {
            return 0L;
        }
        return computeDefaultSuid(c);
    }

    private static final class MemberSignature {
        final String name;
        final int modifiers;
        final String signature;

        MemberSignature(String name, int modifiers, String signature) {
            this.name = name;
            this.modifiers = modifiers;
            this.signature = signature;
        }
    }

    private static final Comparator BY_NAME_THEN_SIGNATURE = new Comparator() {
        public int compare(Object a, Object b) {
            MemberSignature x = (MemberSignature) a;
            MemberSignature y = (MemberSignature) b;
            int c = x.name.compareTo(y.name);
            return c != 0 ? c : x.signature.compareTo(y.signature);
        }
    };

    private static long computeDefaultSuid(Class c) {
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            DataOutputStream out = new DataOutputStream(bytes);
            out.writeUTF(c.getName());

            int classMods = c.getModifiers()
                    & (Modifier.PUBLIC | Modifier.FINAL | Modifier.INTERFACE | Modifier.ABSTRACT);
            // An array class has no members of its own here.
            boolean array = c.isArray();
            Method[] methods = array ? null : c.getDeclaredMethods();
            int methodCount = array ? 0 : methods.length;
            if ((classMods & Modifier.INTERFACE) != 0) {
                classMods = methodCount > 0 ? (classMods | Modifier.ABSTRACT) : (classMods & ~Modifier.ABSTRACT);
            }
            out.writeInt(classMods);

            if (!c.isArray()) {
                Class[] interfaces = c.getInterfaces();
                String[] names = new String[interfaces.length];
                for (int i = 0; i < interfaces.length; i++) {
                    names[i] = interfaces[i].getName();
                }
                Arrays.sort(names);
                for (int i = 0; i < names.length; i++) {
                    out.writeUTF(names[i]);
                }
            }

            Field[] fieldList = array ? null : c.getDeclaredFields();
            MemberSignature[] fs = new MemberSignature[array ? 0 : fieldList.length];
            for (int i = 0; i < fs.length; i++) {
                fs[i] = new MemberSignature(fieldList[i].getName(), fieldList[i].getModifiers(),
                                            descriptorOf(fieldList[i].getType()));
            }
            Arrays.sort(fs, new Comparator() {
                public int compare(Object a, Object b) {
                    return ((MemberSignature) a).name.compareTo(((MemberSignature) b).name);
                }
            });
            int fieldMask = Modifier.PUBLIC | Modifier.PRIVATE | Modifier.PROTECTED | Modifier.STATIC
                    | Modifier.FINAL | Modifier.VOLATILE | Modifier.TRANSIENT;
            for (int i = 0; i < fs.length; i++) {
                int mods = fs[i].modifiers & fieldMask;
                if ((mods & Modifier.PRIVATE) == 0 || (mods & (Modifier.STATIC | Modifier.TRANSIENT)) == 0) {
                    out.writeUTF(fs[i].name);
                    out.writeInt(mods);
                    out.writeUTF(fs[i].signature);
                }
            }

            if (!c.isArray() && hasStaticInitializer(c)) {
                out.writeUTF("<clinit>");
                out.writeInt(Modifier.STATIC);
                out.writeUTF("()V");
            }

            int methodMask = Modifier.PUBLIC | Modifier.PRIVATE | Modifier.PROTECTED | Modifier.STATIC
                    | Modifier.FINAL | Modifier.SYNCHRONIZED | Modifier.NATIVE | Modifier.ABSTRACT | Modifier.STRICT;
            Constructor[] conses = array ? null : c.getDeclaredConstructors();
            MemberSignature[] cs = new MemberSignature[array ? 0 : conses.length];
            for (int i = 0; i < cs.length; i++) {
                cs[i] = new MemberSignature("<init>", conses[i].getModifiers(),
                                            methodDescriptor(conses[i].getParameterTypes(), Void.TYPE));
            }
            Arrays.sort(cs, BY_NAME_THEN_SIGNATURE);
            writeMembers(out, cs, methodMask);

            MemberSignature[] ms = new MemberSignature[methodCount];
            for (int i = 0; i < methodCount; i++) {
                ms[i] = new MemberSignature(methods[i].getName(), methods[i].getModifiers(),
                                            methodDescriptor(methods[i].getParameterTypes(),
                                                             methods[i].getReturnType()));
            }
            Arrays.sort(ms, BY_NAME_THEN_SIGNATURE);
            writeMembers(out, ms, methodMask);
            out.flush();

            byte[] hash = SerialSha1.digest(bytes.toByteArray());
            long h = 0;
            for (int i = Math.min(hash.length, 8) - 1; i >= 0; i--) {
                h = (h << 8) | (hash[i] & 0xFF);
            }
            return h;
        } catch (IOException e) {
            throw new InternalError(e.getMessage());
        }
    }

    private static void writeMembers(DataOutputStream out, MemberSignature[] members, int mask) throws IOException {
        for (int i = 0; i < members.length; i++) {
            int mods = members[i].modifiers & mask;
            if ((mods & Modifier.PRIVATE) == 0) {
                out.writeUTF(members[i].name);
                out.writeInt(mods);
                out.writeUTF(members[i].signature.replace('/', '.'));
            }
        }
    }

    static String descriptorOf(Class t) {
        if (t.isPrimitive()) {
            if (t == Integer.TYPE) return "I";
            if (t == Byte.TYPE) return "B";
            if (t == Long.TYPE) return "J";
            if (t == Float.TYPE) return "F";
            if (t == Double.TYPE) return "D";
            if (t == Short.TYPE) return "S";
            if (t == Character.TYPE) return "C";
            if (t == Boolean.TYPE) return "Z";
            return "V";
        }
        if (t.isArray()) {
            return t.getName().replace('.', '/');
        }
        return "L" + t.getName().replace('.', '/') + ";";
    }

    private static String methodDescriptor(Class[] params, Class ret) {
        StringBuffer sb = new StringBuffer("(");
        for (int i = 0; i < params.length; i++) {
            sb.append(descriptorOf(params[i]));
        }
        sb.append(')').append(descriptorOf(ret));
        return sb.toString();
    }

    // ---- Stream descriptors ----------------------------------------------------------

    /* Reads the body of a TC_CLASSDESC (after the tag): name, suid, flags and fields. */
    void readNonProxy(ObjectInputStream in) throws IOException, ClassNotFoundException {
        name = in.readUTF();
        suid = in.readLong();
        byte flags = in.readByte();
        hasWriteObjectData = (flags & ObjectStreamConstants.SC_WRITE_METHOD) != 0;
        hasBlockExternalData = (flags & ObjectStreamConstants.SC_BLOCK_DATA) != 0;
        externalizable = (flags & ObjectStreamConstants.SC_EXTERNALIZABLE) != 0;
        serializable = (flags & ObjectStreamConstants.SC_SERIALIZABLE) != 0;
        if (externalizable && serializable) {
            throw new InvalidClassException(name, "serializable and externalizable flags conflict");
        }
        int n = in.readShort();
        if (n < 0) {
            throw new StreamCorruptedException("negative field count: " + n);
        }
        ObjectStreamField[] fs = new ObjectStreamField[n];
        for (int i = 0; i < n; i++) {
            char tc = (char) (in.readByte() & 0xFF);
            String fname = in.readUTF();
            String sig;
            if (tc == 'L' || tc == '[') {
                sig = in.readTypeString();
                if (sig == null || sig.length() == 0 || (sig.charAt(0) != 'L' && sig.charAt(0) != '[')) {
                    throw new InvalidClassException(name, "invalid descriptor for field " + fname);
                }
            } else if (primSize(tc) != 0) {
                sig = String.valueOf(tc);
            } else {
                throw new InvalidClassException(name, "invalid typecode for field " + fname + ": " + (int) tc);
            }
            fs[i] = new ObjectStreamField(fname, sig, false);
        }
        fields = fs;
    }

    /* Writes the body of a TC_CLASSDESC. */
    void writeNonProxy(ObjectOutputStream out) throws IOException {
        out.writeUTF(name);
        out.writeLong(suid);
        byte flags = 0;
        if (externalizable) {
            flags |= ObjectStreamConstants.SC_EXTERNALIZABLE;
            if (out.protocolVersion() != ObjectStreamConstants.PROTOCOL_VERSION_1) {
                flags |= ObjectStreamConstants.SC_BLOCK_DATA;
            }
        } else if (serializable) {
            flags |= ObjectStreamConstants.SC_SERIALIZABLE;
        }
        if (writeObjectMethod != null) {
            flags |= ObjectStreamConstants.SC_WRITE_METHOD;
        }
        out.writeByte(flags);
        out.writeShort(fields.length);
        for (int i = 0; i < fields.length; i++) {
            ObjectStreamField f = fields[i];
            out.writeByte(f.getTypeCode());
            out.writeUTF(f.getName());
            if (!f.isPrimitive()) {
                out.writeTypeString(f.getSignature());
            }
        }
    }

    /*
     * Matches a stream descriptor with the local class c (null when the class
     * is unknown) and links its fields to the local ones.
     */
    void initFromStream(Class c, ObjectStreamClass sup) throws InvalidClassException {
        superDesc = sup;
        cl = c;
        if (c != null) {
            ObjectStreamClass local = lookupAny(c);
            if (local.isProxy) {
                throw new InvalidClassException(name, "cannot bind non-proxy descriptor to a proxy class");
            }
            boolean localSerializable = local.serializable && !local.externalizable;
            if (serializable != localSerializable || externalizable != local.externalizable) {
                throw new InvalidClassException(name, "incompatible serialization flags");
            }
            if (!c.isArray() && (serializable || externalizable) && suid != local.suid) {
                throw new InvalidClassException(name, "local class incompatible: stream classdesc serialVersionUID = "
                        + suid + ", local class serialVersionUID = " + local.suid);
            }
            if (!local.serializable && !c.isArray() && (serializable || externalizable)) {
                throw new InvalidClassException(name, "class invalid for deserialization");
            }
            localDesc = local;
            readObjectMethod = local.readObjectMethod;
            readObjectNoDataMethod = local.readObjectNoDataMethod;
            readResolveMethod = local.readResolveMethod;
            consClass = local.consClass;
            externalCons = local.externalCons;
            deserializeEx = local.deserializeEx;
            for (int i = 0; i < fields.length; i++) {
                ObjectStreamField sf = fields[i];
                ObjectStreamField lf = local.getField(sf.getName());
                if (lf != null) {
                    if (lf.getTypeCode() != sf.getTypeCode()) {
                        throw new InvalidClassException(name, "incompatible types for field " + sf.getName());
                    }
                    sf.field = lf.field;
                }
            }
        }
        linkFields();
    }

    // ---- Queries -------------------------------------------------------------------

    public String getName() {
        return name;
    }

    public long getSerialVersionUID() {
        return suid;
    }

    public Class forClass() {
        return cl;
    }

    public ObjectStreamField[] getFields() {
        ObjectStreamField[] copy = new ObjectStreamField[fields.length];
        System.arraycopy(fields, 0, copy, 0, fields.length);
        return copy;
    }

    public ObjectStreamField getField(String fname) {
        for (int i = 0; i < fields.length; i++) {
            if (fields[i].getName().equals(fname)) {
                return fields[i];
            }
        }
        return null;
    }

    public String toString() {
        return name + ": static final long serialVersionUID = " + suid + "L;";
    }

    ObjectStreamField[] fields() {
        return fields;
    }

    ObjectStreamClass superDesc() {
        return superDesc;
    }

    /* This class and its serializable superclasses, the top-most first: the
       order in which the streams walk an object's class data. */
    ObjectStreamClass[] hierarchy() {
        int n = 0;
        for (ObjectStreamClass d = this; d != null; d = d.superDesc()) {
            n++;
        }
        ObjectStreamClass[] chain = new ObjectStreamClass[n];
        for (ObjectStreamClass d = this; d != null; d = d.superDesc()) {
            chain[--n] = d;
        }
        return chain;
    }

    ObjectStreamClass localDesc() {
        return localDesc;
    }

    boolean isSerializable() {
        return serializable;
    }

    boolean isExternalizable() {
        return externalizable;
    }

    boolean hasWriteObjectData() {
        return hasWriteObjectData;
    }

    boolean hasBlockExternalData() {
        return hasBlockExternalData;
    }

    Method writeObjectMethod() {
        return writeObjectMethod;
    }

    Method readObjectMethod() {
        return readObjectMethod;
    }

    Method readObjectNoDataMethod() {
        return readObjectNoDataMethod;
    }

    Method writeReplaceMethod() {
        return writeReplaceMethod;
    }

    Method readResolveMethod() {
        return readResolveMethod;
    }

    /* A new instance for reading, made by the constructor the class's kind requires. */
    Object newInstance() throws InvalidClassException {
        if (deserializeEx != null) {
            throw new InvalidClassException(deserializeEx.classname, deserializeEx.getMessage());
        }
        try {
            if (externalizable) {
                return externalCons.newInstance(new Object[0]);
            }
            return ObjectInputStream.allocate(cl, consClass);
        } catch (Exception e) {
            InvalidClassException ice = new InvalidClassException(name, "unable to create instance");
            ice.initCause(e);
            throw ice;
        }
    }
}
