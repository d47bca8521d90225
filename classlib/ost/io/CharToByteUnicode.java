package ost.io;

/* UTF-16 encoder; the marked forms write a byte-order mark first. */
public class CharToByteUnicode extends CharToByteConverter {
    static final int BIG = 1;
    static final int LITTLE = 2;

    private final int order;
    private final boolean marked;
    private boolean started;

    public CharToByteUnicode() {
        this(BIG, true);
    }

    CharToByteUnicode(int order, boolean marked) {
        this.order = order;
        this.marked = marked;
    }

    public String getCharacterEncoding() {
        if (order == LITTLE) {
            return marked ? "UnicodeLittle" : "UnicodeLittleUnmarked";
        }
        return marked ? "UnicodeBig" : "UnicodeBigUnmarked";
    }

    public int getMaxBytesPerChar() {
        return marked ? 4 : 2;
    }

    public boolean canConvert(char c) {
        return true;
    }

    public void reset() {
        super.reset();
        started = false;
    }

    private int put(byte[] output, int o, int outEnd, char c) throws ConversionBufferFullException {
        if (outEnd - o < 2) {
            throw new ConversionBufferFullException();
        }
        if (order == LITTLE) {
            output[o] = (byte) c;
            output[o + 1] = (byte) (c >> 8);
        } else {
            output[o] = (byte) (c >> 8);
            output[o + 1] = (byte) c;
        }
        return o + 2;
    }

    public int convert(char[] input, int inOff, int inEnd, byte[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            if (!started && marked && inOff < inEnd) {
                o = put(output, o, outEnd, '\ufeff');
                started = true;
            }
            while (i < inEnd) {
                o = put(output, o, outEnd, input[i]);
                i++;
            }
            return o - outOff;
        } finally {
            charOff = i;
            byteOff = o;
        }
    }
}
