package java.io;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.IdentityHashMap;

/*
 * Writes primitive data and graphs of objects in the standard stream
 * protocol. Primitive data goes into block-data records of at most 1024
 * bytes; every object, class descriptor and string gets a handle on first
 * writing and is written as a back reference afterwards.
 */
public class ObjectOutputStream extends OutputStream implements ObjectOutput, ObjectStreamConstants {
    private static native void floatsToBytes(float[] src, int srcpos, byte[] dst, int dstpos, int n);

    private static native void doublesToBytes(double[] src, int srcpos, byte[] dst, int dstpos, int n);

    private static native void getPrimitiveFieldValues(Object obj, long[] fieldIDs, char[] typecodes, byte[] data);

    private static native Object getObjectFieldValue(Object obj, long fieldID);

    private final DataOutputStream out;     // the stream itself, unbuffered
    private final byte[] block = new byte[1024];
    private int blockLength;
    private boolean blockMode;
    private IdentityHashMap handles = new IdentityHashMap();
    private IdentityHashMap replaced = new IdentityHashMap();
    private int nextHandle = baseWireHandle;
    private int protocol = PROTOCOL_VERSION_2;
    private boolean enableReplace;
    private int depth;

    // The object and class whose writeObject method runs, for defaultWriteObject and putFields.
    private Object curObj;
    private ObjectStreamClass curDesc;
    private PutFieldImpl curPut;

    public ObjectOutputStream(OutputStream out) throws IOException {
        this.out = new DataOutputStream(out);
        writeStreamHeader();
        blockMode = true;
    }

    protected ObjectOutputStream() throws IOException, SecurityException {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(SUBCLASS_IMPLEMENTATION_PERMISSION);
        }
        this.out = null;
    }

    public void useProtocolVersion(int version) throws IOException {
        if (handles.size() != 0) {
            throw new IllegalStateException("stream non-empty");
        }
        if (version != PROTOCOL_VERSION_1 && version != PROTOCOL_VERSION_2) {
            throw new IllegalArgumentException("unknown version: " + version);
        }
        protocol = version;
    }

    int protocolVersion() {
        return protocol;
    }

    protected void writeStreamHeader() throws IOException {
        out.writeShort(STREAM_MAGIC);
        out.writeShort(STREAM_VERSION);
    }

    protected void writeObjectOverride(Object obj) throws IOException {
    }

    protected void annotateClass(Class cl) throws IOException {
    }

    protected void annotateProxyClass(Class cl) throws IOException {
    }

    protected Object replaceObject(Object obj) throws IOException {
        return obj;
    }

    protected boolean enableReplaceObject(boolean enable) throws SecurityException {
        if (enable == enableReplace) {
            return enable;
        }
        if (enable) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                sm.checkPermission(SUBSTITUTION_PERMISSION);
            }
        }
        enableReplace = enable;
        return !enable;
    }

    protected void writeClassDescriptor(ObjectStreamClass desc) throws IOException {
        desc.writeNonProxy(this);
    }

    // ---- Block data -------------------------------------------------------------------

    /* Sets block-data mode, writing out what is buffered first; returns the old mode. */
    private boolean setBlockMode(boolean mode) throws IOException {
        if (blockMode == mode) {
            return mode;
        }
        drainBlock();
        blockMode = mode;
        return !mode;
    }

    private void drainBlock() throws IOException {
        if (blockLength == 0) {
            return;
        }
        if (blockLength <= 0xFF) {
            out.writeByte(TC_BLOCKDATA);
            out.writeByte(blockLength);
        } else {
            out.writeByte(TC_BLOCKDATALONG);
            out.writeInt(blockLength);
        }
        out.write(block, 0, blockLength);
        blockLength = 0;
    }

    private void put(byte[] b, int off, int len) throws IOException {
        if (!blockMode) {
            out.write(b, off, len);
            return;
        }
        while (len > 0) {
            if (blockLength == block.length) {
                drainBlock();
            }
            int n = Math.min(len, block.length - blockLength);
            System.arraycopy(b, off, block, blockLength, n);
            blockLength += n;
            off += n;
            len -= n;
        }
    }

    private final byte[] scratch = new byte[8];

    private void putBig(long v, int size) throws IOException {
        for (int i = size - 1; i >= 0; i--) {
            scratch[i] = (byte) v;
            v >>>= 8;
        }
        put(scratch, 0, size);
    }

    // ---- DataOutput ----------------------------------------------------------------------

    public void write(int b) throws IOException {
        scratch[0] = (byte) b;
        put(scratch, 0, 1);
    }

    public void write(byte[] b) throws IOException {
        write(b, 0, b.length);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        put(b, off, len);
    }

    public void writeBoolean(boolean v) throws IOException {
        write(v ? 1 : 0);
    }

    public void writeByte(int v) throws IOException {
        write(v);
    }

    public void writeShort(int v) throws IOException {
        putBig(v, 2);
    }

    public void writeChar(int v) throws IOException {
        putBig(v, 2);
    }

    public void writeInt(int v) throws IOException {
        putBig(v, 4);
    }

    public void writeLong(long v) throws IOException {
        putBig(v, 8);
    }

    public void writeFloat(float v) throws IOException {
        putBig(Float.floatToIntBits(v), 4);
    }

    public void writeDouble(double v) throws IOException {
        putBig(Double.doubleToLongBits(v), 8);
    }

    public void writeBytes(String s) throws IOException {
        int n = s.length();
        for (int i = 0; i < n; i++) {
            write(s.charAt(i));
        }
    }

    public void writeChars(String s) throws IOException {
        int n = s.length();
        for (int i = 0; i < n; i++) {
            writeChar(s.charAt(i));
        }
    }

    public void writeUTF(String s) throws IOException {
        long n = utfLength(s);
        if (n > 0xFFFF) {
            throw new UTFDataFormatException();
        }
        writeShort((int) n);
        writeUtfBody(s);
    }

    static long utfLength(String s) {
        long n = 0;
        int len = s.length();
        for (int i = 0; i < len; i++) {
            char c = s.charAt(i);
            n += (c >= 0x0001 && c <= 0x007F) ? 1 : (c <= 0x07FF ? 2 : 3);
        }
        return n;
    }

    private void writeUtfBody(String s) throws IOException {
        byte[] buf = new byte[256];
        int at = 0;
        int len = s.length();
        for (int i = 0; i < len; i++) {
            if (at > buf.length - 3) {
                put(buf, 0, at);
                at = 0;
            }
            char c = s.charAt(i);
            if (c >= 0x0001 && c <= 0x007F) {
                buf[at++] = (byte) c;
            } else if (c <= 0x07FF) {
                buf[at++] = (byte) (0xC0 | (c >> 6));
                buf[at++] = (byte) (0x80 | (c & 0x3F));
            } else {
                buf[at++] = (byte) (0xE0 | (c >> 12));
                buf[at++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                buf[at++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        put(buf, 0, at);
    }

    public void flush() throws IOException {
        drainBlock();
        out.flush();
    }

    protected void drain() throws IOException {
        drainBlock();
    }

    public void close() throws IOException {
        flush();
        out.close();
    }

    public void reset() throws IOException {
        if (depth != 0) {
            throw new IOException("stream active");
        }
        boolean old = setBlockMode(false);
        out.writeByte(TC_RESET);
        setBlockMode(old);
        handles.clear();
        replaced.clear();
        nextHandle = baseWireHandle;
    }

    // ---- Objects --------------------------------------------------------------------------

    public final void writeObject(Object obj) throws IOException {
        if (out == null) {
            writeObjectOverride(obj);
            return;
        }
        try {
            writeObject0(obj);
        } catch (IOException e) {
            if (depth == 0) {
                writeFatalException(e);
            }
            throw e;
        }
    }

    public void writeUnshared(Object obj) throws IOException {
        writeObject(obj);
    }

    /* A failure at the top: the receiver learns of it through TC_EXCEPTION. */
    private void writeFatalException(IOException e) throws IOException {
        handles.clear();
        replaced.clear();
        nextHandle = baseWireHandle;
        boolean old = setBlockMode(false);
        try {
            out.writeByte(TC_EXCEPTION);
            writeObject0(e);
            handles.clear();
            replaced.clear();
            nextHandle = baseWireHandle;
        } finally {
            setBlockMode(old);
        }
    }

    private void assignHandle(Object obj) {
        handles.put(obj, new Integer(nextHandle++));
    }

    private boolean writeHandleOrNull(Object obj) throws IOException {
        if (obj == null) {
            out.writeByte(TC_NULL);
            return true;
        }
        Integer h = (Integer) handles.get(obj);
        if (h != null) {
            out.writeByte(TC_REFERENCE);
            out.writeInt(h.intValue());
            return true;
        }
        return false;
    }

    private void writeObject0(Object obj) throws IOException {
        boolean old = setBlockMode(false);
        depth++;
        try {
            if (obj != null && replaced.containsKey(obj)) {
                obj = replaced.get(obj);
            }
            if (writeHandleOrNull(obj)) {
                return;
            }
            if (obj instanceof Class) {
                writeClass((Class) obj);
                return;
            }
            if (obj instanceof ObjectStreamClass) {
                writeClassDesc((ObjectStreamClass) obj);
                return;
            }
            Object orig = obj;
            Class cl = obj.getClass();
            ObjectStreamClass desc;
            for (;;) {
                desc = ObjectStreamClass.lookupAny(cl);
                Method wr = desc.writeReplaceMethod();
                if (wr == null || !desc.isSerializable()) {
                    break;
                }
                obj = invoke(wr, obj, null);
                if (obj == null || obj.getClass() == cl) {
                    break;
                }
                cl = obj.getClass();
            }
            if (enableReplace && obj != null) {
                Object rep = replaceObject(obj);
                if (rep != obj && rep != null) {
                    desc = ObjectStreamClass.lookupAny(rep.getClass());
                }
                obj = rep;
            }
            if (obj != orig) {
                replaced.put(orig, obj);
                if (writeHandleOrNull(obj)) {
                    return;
                }
                if (obj instanceof Class) {
                    writeClass((Class) obj);
                    return;
                }
                if (obj instanceof ObjectStreamClass) {
                    writeClassDesc((ObjectStreamClass) obj);
                    return;
                }
            }
            if (obj instanceof String) {
                writeString((String) obj);
            } else if (obj.getClass().isArray()) {
                writeArray(obj, desc);
            } else if (obj instanceof Serializable) {
                writeOrdinaryObject(obj, desc);
            } else {
                throw new NotSerializableException(obj.getClass().getName());
            }
        } finally {
            depth--;
            setBlockMode(old);
        }
    }

    private void writeClass(Class cl) throws IOException {
        out.writeByte(TC_CLASS);
        writeClassDesc(ObjectStreamClass.lookupAny(cl));
        assignHandle(cl);
    }

    private void writeClassDesc(ObjectStreamClass desc) throws IOException {
        if (writeHandleOrNull(desc)) {
            return;
        }
        Class cl = desc.forClass();
        if (cl != null && java.lang.reflect.Proxy.isProxyClass(cl)) {
            out.writeByte(TC_PROXYCLASSDESC);
            assignHandle(desc);
            Class[] ifaces = cl.getInterfaces();
            out.writeInt(ifaces.length);
            for (int i = 0; i < ifaces.length; i++) {
                out.writeUTF(ifaces[i].getName());
            }
            setBlockMode(true);
            annotateProxyClass(cl);
            setBlockMode(false);
            out.writeByte(TC_ENDBLOCKDATA);
        } else {
            out.writeByte(TC_CLASSDESC);
            assignHandle(desc);
            if (protocol == PROTOCOL_VERSION_1) {
                desc.writeNonProxy(this);
            } else {
                writeClassDescriptor(desc);
            }
            setBlockMode(true);
            annotateClass(cl);
            setBlockMode(false);
            out.writeByte(TC_ENDBLOCKDATA);
        }
        writeClassDesc(desc.superDesc());
    }

    /* A type string of a field: a String object, shared through handles. */
    void writeTypeString(String s) throws IOException {
        if (!writeHandleOrNull(s)) {
            writeString(s);
        }
    }

    private void writeString(String s) throws IOException {
        assignHandle(s);
        long n = utfLength(s);
        if (n <= 0xFFFF) {
            out.writeByte(TC_STRING);
            out.writeShort((int) n);
        } else {
            out.writeByte(TC_LONGSTRING);
            out.writeLong(n);
        }
        writeUtfBody(s);
    }

    private void writeArray(Object array, ObjectStreamClass desc) throws IOException {
        out.writeByte(TC_ARRAY);
        writeClassDesc(desc);
        assignHandle(array);
        Class ct = array.getClass().getComponentType();
        if (ct == Integer.TYPE) {
            int[] a = (int[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                out.writeInt(a[i]);
            }
        } else if (ct == Byte.TYPE) {
            byte[] a = (byte[]) array;
            out.writeInt(a.length);
            out.write(a, 0, a.length);
        } else if (ct == Long.TYPE) {
            long[] a = (long[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                out.writeLong(a[i]);
            }
        } else if (ct == Float.TYPE) {
            float[] a = (float[]) array;
            out.writeInt(a.length);
            byte[] buf = new byte[1024];
            for (int i = 0; i < a.length; i += 256) {
                int n = Math.min(256, a.length - i);
                floatsToBytes(a, i, buf, 0, n);
                out.write(buf, 0, 4 * n);
            }
        } else if (ct == Double.TYPE) {
            double[] a = (double[]) array;
            out.writeInt(a.length);
            byte[] buf = new byte[1024];
            for (int i = 0; i < a.length; i += 128) {
                int n = Math.min(128, a.length - i);
                doublesToBytes(a, i, buf, 0, n);
                out.write(buf, 0, 8 * n);
            }
        } else if (ct == Short.TYPE) {
            short[] a = (short[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                out.writeShort(a[i]);
            }
        } else if (ct == Character.TYPE) {
            char[] a = (char[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                out.writeChar(a[i]);
            }
        } else if (ct == Boolean.TYPE) {
            boolean[] a = (boolean[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                out.writeBoolean(a[i]);
            }
        } else {
            Object[] a = (Object[]) array;
            out.writeInt(a.length);
            for (int i = 0; i < a.length; i++) {
                writeObject0(a[i]);
            }
        }
    }

    private void writeOrdinaryObject(Object obj, ObjectStreamClass desc) throws IOException {
        out.writeByte(TC_OBJECT);
        writeClassDesc(desc);
        assignHandle(obj);
        if (desc.isExternalizable()) {
            if (protocol == PROTOCOL_VERSION_1) {
                ((Externalizable) obj).writeExternal(this);
            } else {
                setBlockMode(true);
                ((Externalizable) obj).writeExternal(this);
                setBlockMode(false);
                out.writeByte(TC_ENDBLOCKDATA);
            }
            return;
        }
        writeSerialData(obj, desc);
    }

    /* The class data of each serializable class, the top-most superclass first. */
    private void writeSerialData(Object obj, ObjectStreamClass desc) throws IOException {
        ObjectStreamClass[] chain = desc.hierarchy();
        for (int i = 0; i < chain.length; i++) {
            ObjectStreamClass slot = chain[i];
            if (slot.writeObjectMethod() != null) {
                Object savedObj = curObj;
                ObjectStreamClass savedDesc = curDesc;
                PutFieldImpl savedPut = curPut;
                curObj = obj;
                curDesc = slot;
                curPut = null;
                try {
                    setBlockMode(true);
                    invoke(slot.writeObjectMethod(), obj, new Object[] { this });
                    setBlockMode(false);
                    out.writeByte(TC_ENDBLOCKDATA);
                } finally {
                    curObj = savedObj;
                    curDesc = savedDesc;
                    curPut = savedPut;
                }
            } else {
                writeFields(obj, slot);
            }
        }
    }

    private void writeFields(Object obj, ObjectStreamClass desc) throws IOException {
        byte[] prim = new byte[desc.primDataSize];
        if (desc.primFieldIDs.length > 0) {
            getPrimitiveFieldValues(obj, desc.primFieldIDs, desc.primTypeCodes, prim);
        }
        out.write(prim, 0, prim.length);
        long[] ids = desc.objFieldIDs;
        for (int i = 0; i < ids.length; i++) {
            if (ids[i] == 0) {
                throw new InvalidClassException(desc.getName(), "no field " + desc.objFields[i].getName());
            }
            writeObject0(getObjectFieldValue(obj, ids[i]));
        }
    }

    /* Calls a hook; its checked IOException passes through, others are wrapped. */
    private static Object invoke(Method m, Object target, Object[] args) throws IOException {
        try {
            return m.invoke(target, args == null ? new Object[0] : args);
        } catch (InvocationTargetException e) {
            Throwable t = e.getTargetException();
            if (t instanceof IOException) {
                throw (IOException) t;
            }
            if (t instanceof RuntimeException) {
                throw (RuntimeException) t;
            }
            if (t instanceof Error) {
                throw (Error) t;
            }
            IOException io = new IOException(t.toString());
            io.initCause(t);
            throw io;
        } catch (IllegalAccessException e) {
            throw new InternalError(e.toString());
        }
    }

    public void defaultWriteObject() throws IOException {
        if (curObj == null) {
            throw new NotActiveException("not in call to writeObject");
        }
        setBlockMode(false);
        writeFields(curObj, curDesc);
        setBlockMode(true);
    }

    public ObjectOutputStream.PutField putFields() throws IOException {
        if (curObj == null) {
            throw new NotActiveException("not in call to writeObject");
        }
        if (curPut == null) {
            curPut = new PutFieldImpl(curDesc);
        }
        return curPut;
    }

    public void writeFields() throws IOException {
        if (curPut == null) {
            throw new NotActiveException("no current PutField object");
        }
        setBlockMode(false);
        curPut.writeTo(this);
        setBlockMode(true);
    }

    public abstract static class PutField {
        public abstract void put(String name, boolean val);

        public abstract void put(String name, byte val);

        public abstract void put(String name, char val);

        public abstract void put(String name, short val);

        public abstract void put(String name, int val);

        public abstract void put(String name, long val);

        public abstract void put(String name, float val);

        public abstract void put(String name, double val);

        public abstract void put(String name, Object val);

        public abstract void write(ObjectOutput out) throws IOException;
    }

    private final class PutFieldImpl extends PutField {
        private final ObjectStreamClass desc;
        private final byte[] prim;
        private final Object[] objs;

        PutFieldImpl(ObjectStreamClass desc) {
            this.desc = desc;
            prim = new byte[desc.primDataSize];
            objs = new Object[desc.objFields.length];
        }

        private ObjectStreamField field(String name, char tc) {
            ObjectStreamField f = desc.getField(name);
            if (f == null || !f.hasTypeCode(tc)) {
                throw new IllegalArgumentException("no such field " + name + " with type " + tc);
            }
            return f;
        }

        private void putBits(String name, char tc, long v) {
            ObjectStreamField f = field(name, tc);
            int size = ObjectStreamClass.primSize(tc);
            for (int i = size - 1; i >= 0; i--) {
                prim[f.getOffset() + i] = (byte) v;
                v >>>= 8;
            }
        }

        public void put(String name, boolean val) {
            putBits(name, 'Z', val ? 1 : 0);
        }

        public void put(String name, byte val) {
            putBits(name, 'B', val);
        }

        public void put(String name, char val) {
            putBits(name, 'C', val);
        }

        public void put(String name, short val) {
            putBits(name, 'S', val);
        }

        public void put(String name, int val) {
            putBits(name, 'I', val);
        }

        public void put(String name, long val) {
            putBits(name, 'J', val);
        }

        public void put(String name, float val) {
            putBits(name, 'F', Float.floatToIntBits(val));
        }

        public void put(String name, double val) {
            putBits(name, 'D', Double.doubleToLongBits(val));
        }

        public void put(String name, Object val) {
            objs[field(name, 'L').getOffset()] = val;
        }

        public void write(ObjectOutput o) throws IOException {
            if (o != ObjectOutputStream.this) {
                throw new IllegalArgumentException("wrong stream");
            }
            writeFields();
        }

        void writeTo(ObjectOutputStream s) throws IOException {
            s.out.write(prim, 0, prim.length);
            for (int i = 0; i < objs.length; i++) {
                s.writeObject0(objs[i]);
            }
        }
    }
}
