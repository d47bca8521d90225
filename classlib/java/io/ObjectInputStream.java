package java.io;

import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;

/*
 * Reads what ObjectOutputStream (or any stream of the standard protocol)
 * wrote. Every length and count read from the stream is checked before it
 * is used; data that the stream declares but does not hold ends in an
 * EOFException or StreamCorruptedException, and large primitive arrays and
 * strings are read in pieces, so that a declared size alone never decides
 * how much memory is taken.
 */
public class ObjectInputStream extends InputStream implements ObjectInput, ObjectStreamConstants {
    private static native void bytesToFloats(byte[] src, int srcpos, float[] dst, int dstpos, int n);

    private static native void bytesToDoubles(byte[] src, int srcpos, double[] dst, int dstpos, int n);

    private static native void setPrimitiveFieldValues(Object obj, long[] fieldIDs, char[] typecodes, byte[] data);

    private static native void setObjectFieldValue(Object obj, long fieldID, Class type, Object val);

    private static native Object allocateNewObject(Class instantiate, Class constructorClass)
            throws InstantiationException, IllegalAccessException;

    private static native ClassLoader latestUserDefinedLoader();

    // Arrays and strings above this many bytes are read in pieces of this size.
    private static final int PIECE = 1 << 16;

    private final InputStream in;
    private boolean blockMode;
    private int blockRemaining;   // bytes left in the current data block
    private boolean blockEnd;     // the block data ended at a tag (peeked, not consumed)
    private int peeked = -1;      // one byte read ahead, or -1
    private final ArrayList handles = new ArrayList();
    private boolean enableResolve;
    private int depth;

    private Object curObj;
    private ObjectStreamClass curDesc;
    private boolean curDefaultsRead;
    private ArrayList validations;

    public ObjectInputStream(InputStream in) throws IOException, StreamCorruptedException {
        if (in == null) {
            throw new NullPointerException();
        }
        this.in = in;
        readStreamHeader();
        blockMode = true;
    }

    protected ObjectInputStream() throws IOException, SecurityException {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(SUBCLASS_IMPLEMENTATION_PERMISSION);
        }
        this.in = null;
    }

    static Object allocate(Class cl, Class consClass) throws InstantiationException, IllegalAccessException {
        return allocateNewObject(cl, consClass);
    }

    protected void readStreamHeader() throws IOException, StreamCorruptedException {
        int magic = rawShort();
        int version = rawShort();
        if (magic != (STREAM_MAGIC & 0xFFFF) || version != STREAM_VERSION) {
            throw new StreamCorruptedException("invalid stream header: "
                    + hex4(magic) + hex4(version));
        }
    }

    private static String hex4(int v) {
        String s = Integer.toHexString(v & 0xFFFF).toUpperCase();
        while (s.length() < 4) {
            s = "0" + s;
        }
        return s;
    }

    protected Object readObjectOverride() throws IOException, ClassNotFoundException {
        return null;
    }

    protected Class resolveClass(ObjectStreamClass desc) throws IOException, ClassNotFoundException {
        return Class.forName(desc.getName(), false, latestUserDefinedLoader());
    }

    protected Class resolveProxyClass(String[] interfaces) throws IOException, ClassNotFoundException {
        ClassLoader loader = latestUserDefinedLoader();
        Class[] cls = new Class[interfaces.length];
        for (int i = 0; i < interfaces.length; i++) {
            cls[i] = Class.forName(interfaces[i], false, loader);
        }
        try {
            return java.lang.reflect.Proxy.getProxyClass(loader, cls);
        } catch (IllegalArgumentException e) {
            throw new ClassNotFoundException(null, e);
        }
    }

    protected Object resolveObject(Object obj) throws IOException {
        return obj;
    }

    protected boolean enableResolveObject(boolean enable) throws SecurityException {
        if (enable == enableResolve) {
            return enable;
        }
        if (enable) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                sm.checkPermission(SUBSTITUTION_PERMISSION);
            }
        }
        enableResolve = enable;
        return !enable;
    }

    protected ObjectStreamClass readClassDescriptor() throws IOException, ClassNotFoundException {
        ObjectStreamClass desc = new ObjectStreamClass();
        desc.readNonProxy(this);
        return desc;
    }

    // ---- The raw stream ----------------------------------------------------------------

    private int rawRead() throws IOException {
        if (peeked >= 0) {
            int b = peeked;
            peeked = -1;
            return b;
        }
        return in.read();
    }

    private int rawPeek() throws IOException {
        if (peeked < 0) {
            peeked = in.read();
        }
        return peeked;
    }

    private int rawByte() throws IOException {
        int b = rawRead();
        if (b < 0) {
            throw new EOFException();
        }
        return b;
    }

    private int rawShort() throws IOException {
        int a = rawByte();
        return (a << 8) | rawByte();
    }

    private int rawInt() throws IOException {
        int a = rawShort();
        return (a << 16) | rawShort();
    }

    private int rawReadInto(byte[] b, int off, int len) throws IOException {
        if (len == 0) {
            return 0;
        }
        if (peeked >= 0) {
            b[off] = (byte) peeked;
            peeked = -1;
            return 1;
        }
        return in.read(b, off, len);
    }

    // ---- Block data ----------------------------------------------------------------------

    private boolean setBlockMode(boolean mode) throws IOException {
        if (blockMode == mode) {
            return mode;
        }
        if (!mode && blockRemaining > 0) {
            throw new IllegalStateException("unread block data");
        }
        blockMode = mode;
        blockRemaining = 0;
        blockEnd = false;
        return !mode;
    }

    /*
     * In block mode, makes blockRemaining > 0 by reading block headers
     * (skipping resets); false at the end of the block data (a tag that is
     * no block header, left unread, or the end of the stream).
     */
    private boolean refill() throws IOException {
        while (blockRemaining == 0) {
            if (blockEnd) {
                return false;
            }
            int tc = rawPeek();
            if (tc < 0) {
                blockEnd = true;
                return false;
            }
            if (tc == TC_BLOCKDATA) {
                rawRead();
                blockRemaining = rawByte();
            } else if (tc == TC_BLOCKDATALONG) {
                rawRead();
                int n = rawInt();
                if (n < 0) {
                    throw new StreamCorruptedException("illegal block data header length: " + n);
                }
                blockRemaining = n;
            } else if (tc == TC_RESET) {
                rawRead();
                handleReset();
            } else {
                blockEnd = true;
                return false;
            }
        }
        return true;
    }

    private int readSome(byte[] b, int off, int len) throws IOException {
        if (!blockMode) {
            return rawReadInto(b, off, len);
        }
        if (!refill()) {
            return -1;
        }
        int n = rawReadInto(b, off, Math.min(len, blockRemaining));
        if (n < 0) {
            throw new StreamCorruptedException("unexpected end of block data");
        }
        blockRemaining -= n;
        return n;
    }

    private void readFully0(byte[] b, int off, int len) throws IOException {
        while (len > 0) {
            int n = readSome(b, off, len);
            if (n < 0) {
                throw new EOFException();
            }
            off += n;
            len -= n;
        }
    }

    private final byte[] scratch = new byte[8];

    private long readBig(int size) throws IOException {
        readFully0(scratch, 0, size);
        long v = 0;
        for (int i = 0; i < size; i++) {
            v = (v << 8) | (scratch[i] & 0xFF);
        }
        return v;
    }

    // ---- DataInput -------------------------------------------------------------------------

    public int read() throws IOException {
        int n = readSome(scratch, 0, 1);
        return n < 0 ? -1 : (scratch[0] & 0xFF);
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        if (len == 0) {
            return 0;
        }
        return readSome(b, off, len);
    }

    public int available() throws IOException {
        if (blockMode && refill()) {
            return Math.min(blockRemaining, Math.max(in.available(), 0));
        }
        return 0;
    }

    public void close() throws IOException {
        in.close();
    }

    public void readFully(byte[] b) throws IOException {
        readFully(b, 0, b.length);
    }

    public void readFully(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        readFully0(b, off, len);
    }

    public int skipBytes(int n) throws IOException {
        int done = 0;
        byte[] buf = new byte[256];
        while (done < n) {
            int k = readSome(buf, 0, Math.min(buf.length, n - done));
            if (k < 0) {
                break;
            }
            done += k;
        }
        return done;
    }

    public boolean readBoolean() throws IOException {
        return readBig(1) != 0;
    }

    public byte readByte() throws IOException {
        return (byte) readBig(1);
    }

    public int readUnsignedByte() throws IOException {
        return (int) readBig(1);
    }

    public short readShort() throws IOException {
        return (short) readBig(2);
    }

    public int readUnsignedShort() throws IOException {
        return (int) readBig(2);
    }

    public char readChar() throws IOException {
        return (char) readBig(2);
    }

    public int readInt() throws IOException {
        return (int) readBig(4);
    }

    public long readLong() throws IOException {
        return readBig(8);
    }

    public float readFloat() throws IOException {
        return Float.intBitsToFloat((int) readBig(4));
    }

    public double readDouble() throws IOException {
        return Double.longBitsToDouble(readBig(8));
    }

    /** @deprecated */
    public String readLine() throws IOException {
        StringBuffer sb = new StringBuffer();
        for (;;) {
            int c = read();
            if (c < 0) {
                return sb.length() == 0 ? null : sb.toString();
            }
            if (c == '\n') {
                return sb.toString();
            }
            if (c == '\r') {
                return sb.toString();
            }
            sb.append((char) c);
        }
    }

    public String readUTF() throws IOException {
        return readUtfBody(readUnsignedShort());
    }

    /* length bytes of modified UTF-8, read in pieces. */
    private String readUtfBody(long length) throws IOException {
        StringBuffer sb = new StringBuffer((int) Math.min(length, PIECE));
        byte[] buf = new byte[(int) Math.min(Math.max(length, 1), PIECE)];
        int carry = 0; // bytes of an unfinished character kept at the start of buf
        long left = length;
        while (left > 0 || carry > 0) {
            int want = (int) Math.min(left, buf.length - carry);
            if (want == 0 && carry > 0) {
                throw new UTFDataFormatException("malformed input: partial character at end");
            }
            readFully0(buf, carry, want);
            left -= want;
            int end = carry + want;
            int i = 0;
            while (i < end) {
                int c = buf[i] & 0xFF;
                int need = c < 0x80 ? 1 : ((c & 0xE0) == 0xC0 ? 2 : ((c & 0xF0) == 0xE0 ? 3 : 0));
                if (need == 0) {
                    throw new UTFDataFormatException("malformed input around byte " + i);
                }
                if (i + need > end) {
                    break;
                }
                if (need == 1) {
                    sb.append((char) c);
                } else if (need == 2) {
                    int c2 = buf[i + 1] & 0xFF;
                    if ((c2 & 0xC0) != 0x80) {
                        throw new UTFDataFormatException("malformed input around byte " + (i + 1));
                    }
                    sb.append((char) (((c & 0x1F) << 6) | (c2 & 0x3F)));
                } else {
                    int c2 = buf[i + 1] & 0xFF;
                    int c3 = buf[i + 2] & 0xFF;
                    if ((c2 & 0xC0) != 0x80 || (c3 & 0xC0) != 0x80) {
                        throw new UTFDataFormatException("malformed input around byte " + (i + 2));
                    }
                    sb.append((char) (((c & 0x0F) << 12) | ((c2 & 0x3F) << 6) | (c3 & 0x3F)));
                }
                i += need;
            }
            carry = end - i;
            System.arraycopy(buf, i, buf, 0, carry);
            if (left == 0 && carry > 0) {
                throw new UTFDataFormatException("malformed input: partial character at end");
            }
        }
        return sb.toString();
    }

    // ---- Objects ------------------------------------------------------------------------------

    public final Object readObject() throws IOException, ClassNotFoundException {
        if (in == null) {
            return readObjectOverride();
        }
        boolean outer = depth == 0;
        try {
            Object obj = readObject0();
            if (outer && validations != null) {
                runValidations();
            }
            return obj;
        } finally {
            if (outer) {
                validations = null;
                curObj = null;
                curDesc = null;
            }
        }
    }

    public Object readUnshared() throws IOException, ClassNotFoundException {
        return readObject();
    }

    public void defaultReadObject() throws IOException, ClassNotFoundException {
        if (curObj == null) {
            throw new NotActiveException("not in call to readObject");
        }
        setBlockMode(false);
        readFields(curObj, curDesc);
        setBlockMode(true);
        curDefaultsRead = true;
    }

    public ObjectInputStream.GetField readFields() throws IOException, ClassNotFoundException {
        if (curObj == null) {
            throw new NotActiveException("not in call to readObject");
        }
        ObjectStreamClass desc = curDesc;
        setBlockMode(false);
        byte[] prim = new byte[desc.primDataSize];
        readFully0(prim, 0, prim.length);
        Object[] objs = new Object[desc.objFields.length];
        for (int i = 0; i < objs.length; i++) {
            objs[i] = readObject0();
        }
        setBlockMode(true);
        curDefaultsRead = true;
        return new GetFieldImpl(desc, prim, objs);
    }

    public void registerValidation(ObjectInputValidation obj, int prio) throws NotActiveException,
            InvalidObjectException {
        if (curObj == null) {
            throw new NotActiveException("stream inactive");
        }
        if (obj == null) {
            throw new InvalidObjectException("null callback");
        }
        if (validations == null) {
            validations = new ArrayList();
        }
        validations.add(new Object[] { obj, new Integer(prio) });
    }

    private void runValidations() throws InvalidObjectException {
        Object[] list = validations.toArray();
        validations = null;
        Arrays.sort(list, new Comparator() {
            public int compare(Object a, Object b) {
                int x = ((Integer) ((Object[]) a)[1]).intValue();
                int y = ((Integer) ((Object[]) b)[1]).intValue();
                return x > y ? -1 : (x < y ? 1 : 0);
            }
        });
        for (int i = 0; i < list.length; i++) {
            ((ObjectInputValidation) ((Object[]) list[i])[0]).validateObject();
        }
    }

    private void handleReset() throws StreamCorruptedException {
        if (depth > 0) {
            throw new StreamCorruptedException("unexpected reset; recursion depth: " + depth);
        }
        handles.clear();
    }

    private int assignHandle(Object obj) {
        handles.add(obj);
        return handles.size() - 1;
    }

    private Object handleValue(int h) throws StreamCorruptedException {
        int i = h - baseWireHandle;
        if (i < 0 || i >= handles.size()) {
            throw new StreamCorruptedException("invalid handle value: " + hex4(h >>> 16) + hex4(h));
        }
        return handles.get(i);
    }

    private Object readObject0() throws IOException, ClassNotFoundException {
        boolean old = blockMode;
        if (old) {
            if (blockRemaining > 0) {
                throw new OptionalDataException(blockRemaining);
            }
            if (refill()) {
                throw new OptionalDataException(blockRemaining);
            }
            setBlockMode(false);
        }
        depth++;
        try {
            int tc;
            while ((tc = rawPeek()) == TC_RESET) {
                rawRead();
                handleReset();
            }
            switch (tc) {
            case TC_NULL:
                rawRead();
                return null;
            case TC_REFERENCE:
                rawRead();
                return handleValue(rawInt());
            case TC_CLASS:
                return readClass();
            case TC_CLASSDESC:
            case TC_PROXYCLASSDESC:
                return readClassDesc();
            case TC_STRING:
            case TC_LONGSTRING:
                return checkResolve(readString());
            case TC_ARRAY:
                return checkResolve(readArray());
            case TC_OBJECT:
                return checkResolve(readOrdinaryObject());
            case TC_EXCEPTION:
                rawRead();
                IOException ex = readFatalException();
                throw new WriteAbortedException("writing aborted", ex);
            case TC_BLOCKDATA:
            case TC_BLOCKDATALONG:
                if (old) {
                    throw new OptionalDataException(0);
                }
                throw new StreamCorruptedException("unexpected block data");
            case TC_ENDBLOCKDATA:
                if (old) {
                    throw new OptionalDataException(true);
                }
                throw new StreamCorruptedException("unexpected end of block data");
            case -1:
                throw new EOFException();
            default:
                throw new StreamCorruptedException("invalid type code: " + hex2(tc));
            }
        } finally {
            depth--;
            if (old) {
                setBlockMode(true);
            }
        }
    }

    private static String hex2(int v) {
        String s = Integer.toHexString(v & 0xFF).toUpperCase();
        return s.length() < 2 ? "0" + s : s;
    }

    private Object checkResolve(Object obj) throws IOException {
        if (!enableResolve) {
            return obj;
        }
        Object rep = resolveObject(obj);
        if (rep != obj) {
            for (int at = handles.size() - 1; at >= 0; at--) {
                if (handles.get(at) == obj) {
                    handles.set(at, rep);
                    break;
                }
            }
        }
        return rep;
    }

    private IOException readFatalException() throws IOException {
        handles.clear();
        Object ex;
        try {
            ex = readObject0();
        } catch (ClassNotFoundException e) {
            throw new StreamCorruptedException("unreadable exception: " + e.getMessage());
        }
        handles.clear();
        if (!(ex instanceof IOException)) {
            throw new StreamCorruptedException("exception not an IOException");
        }
        return (IOException) ex;
    }

    /* A field's type string: a String object or a back reference to one. */
    String readTypeString() throws IOException {
        boolean old = setBlockMode(false);
        try {
            int tc = rawPeek();
            switch (tc) {
            case TC_NULL:
                rawRead();
                return null;
            case TC_REFERENCE:
                rawRead();
                Object o = handleValue(rawInt());
                if (!(o instanceof String)) {
                    throw new StreamCorruptedException("type string is no String");
                }
                return (String) o;
            case TC_STRING:
            case TC_LONGSTRING:
                return readString();
            default:
                throw new StreamCorruptedException("invalid type code: " + hex2(tc));
            }
        } finally {
            setBlockMode(old);
        }
    }

    private String readString() throws IOException {
        int tc = rawByte();
        long length;
        if (tc == TC_STRING) {
            length = rawShort() & 0xFFFF;
        } else {
            length = ((long) rawInt() << 32) | (rawInt() & 0xFFFFFFFFL);
            if (length < 0 || length > 3L * Integer.MAX_VALUE) {
                throw new StreamCorruptedException("invalid string length: " + length);
            }
        }
        String s = readUtfBody(length);
        assignHandle(s);
        return s;
    }

    private Class readClass() throws IOException, ClassNotFoundException {
        rawRead();
        ObjectStreamClass desc = readClassDesc();
        if (desc == null) {
            throw new StreamCorruptedException("null class descriptor");
        }
        Class cl = desc.forClass();
        if (cl == null) {
            throw new ClassNotFoundException(desc.getName());
        }
        assignHandle(cl);
        return cl;
    }

    private ObjectStreamClass readClassDesc() throws IOException, ClassNotFoundException {
        int tc = rawPeek();
        switch (tc) {
        case TC_NULL:
            rawRead();
            return null;
        case TC_REFERENCE: {
            rawRead();
            Object o = handleValue(rawInt());
            if (!(o instanceof ObjectStreamClass)) {
                throw new StreamCorruptedException("reference to a " + (o == null ? "null" : o.getClass().getName())
                        + " where a class descriptor belongs");
            }
            return (ObjectStreamClass) o;
        }
        case TC_CLASSDESC: {
            rawRead();
            int h = assignHandle(null);
            ObjectStreamClass read = readClassDescriptor();
            handles.set(h, read);
            Class cl = resolveClass(read);
            skipCustomData();
            ObjectStreamClass sup = readClassDesc();
            read.initFromStream(cl, sup);
            return read;
        }
        case TC_PROXYCLASSDESC: {
            rawRead();
            int h = assignHandle(null);
            int n = rawInt();
            if (n < 0 || n > 65535) {
                throw new StreamCorruptedException("invalid interface count: " + n);
            }
            String[] names = new String[n];
            for (int i = 0; i < n; i++) {
                names[i] = readUTF();
            }
            Class cl = resolveProxyClass(names);
            ObjectStreamClass desc = ObjectStreamClass.lookupAny(cl);
            handles.set(h, desc);
            skipCustomData();
            readClassDesc();
            return desc;
        }
        default:
            throw new StreamCorruptedException("invalid type code: " + hex2(tc));
        }
    }

    /* Skips annotations and unread custom data up to and including TC_ENDBLOCKDATA. */
    private void skipCustomData() throws IOException, ClassNotFoundException {
        boolean old = setBlockMode(true);
        try {
            for (;;) {
                if (refill()) {
                    skipBytes(blockRemaining);
                    continue;
                }
                int tc = rawPeek();
                if (tc == TC_ENDBLOCKDATA) {
                    rawRead();
                    blockEnd = false;
                    return;
                }
                if (tc < 0) {
                    throw new EOFException();
                }
                blockEnd = false;
                setBlockMode(false);
                readObject0();
                setBlockMode(true);
            }
        } finally {
            setBlockMode(old);
        }
    }

    private Object readArray() throws IOException, ClassNotFoundException {
        rawRead();
        ObjectStreamClass desc = readClassDesc();
        if (desc == null) {
            throw new StreamCorruptedException("null array descriptor");
        }
        Class cl = desc.forClass();
        if (cl == null || !cl.isArray()) {
            throw new InvalidClassException(desc.getName(), "not an array class");
        }
        int length = rawInt();
        if (length < 0) {
            throw new StreamCorruptedException("Array length is negative");
        }
        Class ct = cl.getComponentType();
        if (ct.isPrimitive()) {
            Object array = readPrimitiveArray(ct, length);
            assignHandle(array);
            return array;
        }
        Object[] array;
        try {
            array = (Object[]) Array.newInstance(ct, length);
        } catch (OutOfMemoryError e) {
            throw new StreamCorruptedException("array length too large for this VM: " + length);
        }
        assignHandle(array);
        for (int i = 0; i < length; i++) {
            Object v = readObject0();
            if (v != null && !ct.isInstance(v)) {
                throw new ClassCastException("cannot store " + v.getClass().getName() + " in " + cl.getName());
            }
            array[i] = v;
        }
        return array;
    }

    /*
     * A primitive array's elements; beyond one piece the bytes are gathered
     * piece by piece first, so that the array is made only once the stream
     * has shown that it holds them.
     */
    private Object readPrimitiveArray(Class ct, int length) throws IOException {
        char tc = ObjectStreamClass.descriptorOf(ct).charAt(0);
        int size = ObjectStreamClass.primSize(tc);
        long total = (long) length * size;
        byte[] data;
        if (total <= PIECE) {
            data = new byte[(int) total];
            readFully0(data, 0, data.length);
        } else {
            ArrayList pieces = new ArrayList();
            long left = total;
            while (left > 0) {
                byte[] p = new byte[(int) Math.min(left, PIECE)];
                readFully0(p, 0, p.length);
                pieces.add(p);
                left -= p.length;
            }
            if (total > Integer.MAX_VALUE) {
                // Only element-wise copying can hold this much; gather per type below.
                data = null;
            } else {
                data = new byte[(int) total];
                int at = 0;
                for (int i = 0; i < pieces.size(); i++) {
                    byte[] p = (byte[]) pieces.get(i);
                    System.arraycopy(p, 0, data, at, p.length);
                    at += p.length;
                }
            }
            if (data == null) {
                throw new StreamCorruptedException("array too large: " + length);
            }
        }
        switch (tc) {
        case 'B':
            return data;
        case 'Z': {
            boolean[] a = new boolean[length];
            for (int i = 0; i < length; i++) {
                a[i] = data[i] != 0;
            }
            return a;
        }
        case 'C': {
            char[] a = new char[length];
            for (int i = 0; i < length; i++) {
                a[i] = (char) (((data[2 * i] & 0xFF) << 8) | (data[2 * i + 1] & 0xFF));
            }
            return a;
        }
        case 'S': {
            short[] a = new short[length];
            for (int i = 0; i < length; i++) {
                a[i] = (short) (((data[2 * i] & 0xFF) << 8) | (data[2 * i + 1] & 0xFF));
            }
            return a;
        }
        case 'I': {
            int[] a = new int[length];
            for (int i = 0; i < length; i++) {
                a[i] = intAt(data, 4 * i);
            }
            return a;
        }
        case 'J': {
            long[] a = new long[length];
            for (int i = 0; i < length; i++) {
                a[i] = ((long) intAt(data, 8 * i) << 32) | (intAt(data, 8 * i + 4) & 0xFFFFFFFFL);
            }
            return a;
        }
        case 'F': {
            float[] a = new float[length];
            bytesToFloats(data, 0, a, 0, length);
            return a;
        }
        default: {
            double[] a = new double[length];
            bytesToDoubles(data, 0, a, 0, length);
            return a;
        }
        }
    }

    private static int intAt(byte[] b, int at) {
        return ((b[at] & 0xFF) << 24) | ((b[at + 1] & 0xFF) << 16) | ((b[at + 2] & 0xFF) << 8) | (b[at + 3] & 0xFF);
    }

    private Object readOrdinaryObject() throws IOException, ClassNotFoundException {
        rawRead();
        ObjectStreamClass desc = readClassDesc();
        if (desc == null) {
            throw new StreamCorruptedException("null class descriptor");
        }
        Class cl = desc.forClass();
        if (cl == null || cl.isArray() || cl == String.class || cl == Class.class
                || cl == ObjectStreamClass.class) {
            throw new InvalidClassException(desc.getName(), "invalid class descriptor");
        }
        if (!desc.isSerializable() && !desc.isExternalizable()) {
            throw new InvalidClassException(desc.getName(), "class invalid for deserialization");
        }
        Object obj = desc.newInstance();
        int h = assignHandle(obj);
        if (desc.isExternalizable()) {
            readExternalData((Externalizable) obj, desc);
        } else {
            readSerialData(obj, desc);
        }
        Method rr = desc.readResolveMethod();
        if (rr != null) {
            Object rep = invoke(rr, obj, null);
            handles.set(h, rep);
            obj = rep;
        }
        return obj;
    }

    private void readExternalData(Externalizable obj, ObjectStreamClass desc) throws IOException,
            ClassNotFoundException {
        Object savedObj = curObj;
        ObjectStreamClass savedDesc = curDesc;
        curObj = null;
        boolean blocked = desc.hasBlockExternalData();
        boolean old = setBlockMode(blocked);
        try {
            obj.readExternal(this);
            if (blocked) {
                skipCustomData();
            }
        } finally {
            setBlockMode(old);
            curObj = savedObj;
            curDesc = savedDesc;
        }
    }

    private void readSerialData(Object obj, ObjectStreamClass desc) throws IOException, ClassNotFoundException {
        ObjectStreamClass[] chain = desc.hierarchy();
        for (int i = 0; i < chain.length; i++) {
            ObjectStreamClass slot = chain[i];
            Class sc = slot.forClass();
            // Data of a class that is not (or no longer) in the object's hierarchy is read and dropped.
            boolean present = sc != null && sc.isInstance(obj);
            Method ro = present ? slot.readObjectMethod() : null;
            if (ro != null) {
                Object savedObj = curObj;
                ObjectStreamClass savedDesc = curDesc;
                boolean savedDefaults = curDefaultsRead;
                curObj = obj;
                curDesc = slot;
                curDefaultsRead = !slot.hasWriteObjectData();
                try {
                    setBlockMode(true);
                    invoke(ro, obj, new Object[] { this });
                } finally {
                    curObj = savedObj;
                    curDesc = savedDesc;
                    curDefaultsRead = savedDefaults;
                }
                if (slot.hasWriteObjectData()) {
                    skipCustomData();
                }
                // Whatever the hook left unread of a class without custom data is not block data.
                blockMode = false;
                blockRemaining = 0;
                blockEnd = false;
            } else {
                readFields(present ? obj : null, slot);
                if (slot.hasWriteObjectData()) {
                    skipCustomData();
                }
            }
        }
    }

    /* The default field data of one class; obj null drops the values. */
    private void readFields(Object obj, ObjectStreamClass desc) throws IOException, ClassNotFoundException {
        byte[] prim = new byte[desc.primDataSize];
        readFully0(prim, 0, prim.length);
        if (obj != null && desc.primFieldIDs.length > 0) {
            setPrimitiveFieldValues(obj, desc.primFieldIDs, desc.primTypeCodes, prim);
        }
        ObjectStreamField[] of = desc.objFields;
        for (int i = 0; i < of.length; i++) {
            Object v = readObject0();
            long id = desc.objFieldIDs[i];
            if (obj != null && id != 0) {
                setObjectFieldValue(obj, id, of[i].field.getType(), v);
            }
        }
    }

    private static Object invoke(Method m, Object target, Object[] args) throws IOException,
            ClassNotFoundException {
        try {
            return m.invoke(target, args == null ? new Object[0] : args);
        } catch (InvocationTargetException e) {
            Throwable t = e.getTargetException();
            if (t instanceof IOException) {
                throw (IOException) t;
            }
            if (t instanceof ClassNotFoundException) {
                throw (ClassNotFoundException) t;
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

    // ---- GetField ------------------------------------------------------------------------------

    public abstract static class GetField {
        public abstract ObjectStreamClass getObjectStreamClass();

        public abstract boolean defaulted(String name) throws IOException;

        public abstract boolean get(String name, boolean val) throws IOException;

        public abstract byte get(String name, byte val) throws IOException;

        public abstract char get(String name, char val) throws IOException;

        public abstract short get(String name, short val) throws IOException;

        public abstract int get(String name, int val) throws IOException;

        public abstract long get(String name, long val) throws IOException;

        public abstract float get(String name, float val) throws IOException;

        public abstract double get(String name, double val) throws IOException;

        public abstract Object get(String name, Object val) throws IOException;
    }

    private static final class GetFieldImpl extends GetField {
        private final ObjectStreamClass desc;
        private final byte[] prim;
        private final Object[] objs;

        GetFieldImpl(ObjectStreamClass desc, byte[] prim, Object[] objs) {
            this.desc = desc;
            this.prim = prim;
            this.objs = objs;
        }

        public ObjectStreamClass getObjectStreamClass() {
            return desc.localDesc() != null ? desc.localDesc() : desc;
        }

        private ObjectStreamField local(String name) {
            ObjectStreamClass l = desc.localDesc();
            return l == null ? null : l.getField(name);
        }

        public boolean defaulted(String name) throws IOException {
            if (local(name) == null && desc.getField(name) == null) {
                throw new IllegalArgumentException("no such field " + name);
            }
            return desc.getField(name) == null;
        }

        /* The stream field of that name and code, null when defaulted; IAE when the class has no such field. */
        private ObjectStreamField field(String name, char tc) {
            ObjectStreamField f = desc.getField(name);
            if (f != null && f.hasTypeCode(tc)) {
                return f;
            }
            ObjectStreamField l = local(name);
            if (f == null && l != null && l.hasTypeCode(tc)) {
                return null;
            }
            throw new IllegalArgumentException("no such field " + name + " with type " + tc);
        }

        private long bits(ObjectStreamField f) {
            int size = ObjectStreamClass.primSize(f.getTypeCode());
            long v = 0;
            for (int i = 0; i < size; i++) {
                v = (v << 8) | (prim[f.getOffset() + i] & 0xFF);
            }
            return v;
        }

        public boolean get(String name, boolean val) {
            ObjectStreamField f = field(name, 'Z');
            return f == null ? val : bits(f) != 0;
        }

        public byte get(String name, byte val) {
            ObjectStreamField f = field(name, 'B');
            return f == null ? val : (byte) bits(f);
        }

        public char get(String name, char val) {
            ObjectStreamField f = field(name, 'C');
            return f == null ? val : (char) bits(f);
        }

        public short get(String name, short val) {
            ObjectStreamField f = field(name, 'S');
            return f == null ? val : (short) bits(f);
        }

        public int get(String name, int val) {
            ObjectStreamField f = field(name, 'I');
            return f == null ? val : (int) bits(f);
        }

        public long get(String name, long val) {
            ObjectStreamField f = field(name, 'J');
            return f == null ? val : bits(f);
        }

        public float get(String name, float val) {
            ObjectStreamField f = field(name, 'F');
            return f == null ? val : Float.intBitsToFloat((int) bits(f));
        }

        public double get(String name, double val) {
            ObjectStreamField f = field(name, 'D');
            return f == null ? val : Double.longBitsToDouble(bits(f));
        }

        public Object get(String name, Object val) {
            ObjectStreamField f = field(name, 'L');
            return f == null ? val : objs[f.getOffset()];
        }
    }
}
