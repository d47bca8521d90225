package ost.io;

/*
 * UTF-16 decoder. Without a fixed byte order a leading byte-order mark
 * decides (big endian when there is none); a marked order expects an
 * optional matching mark; an unmarked order reads no mark.
 */
public class ByteToCharUnicode extends ByteToCharConverter {
    static final int AUTO = 0;
    static final int BIG = 1;
    static final int LITTLE = 2;

    private final int fixedOrder;
    private final boolean marked;
    private int order;
    private boolean started;
    private int savedByte = -1;

    public ByteToCharUnicode() {
        this(AUTO, true);
    }

    ByteToCharUnicode(int fixedOrder, boolean marked) {
        this.fixedOrder = fixedOrder;
        this.marked = marked;
        this.order = fixedOrder;
    }

    public String getCharacterEncoding() {
        if (fixedOrder == BIG) {
            return marked ? "UnicodeBig" : "UnicodeBigUnmarked";
        }
        if (fixedOrder == LITTLE) {
            return marked ? "UnicodeLittle" : "UnicodeLittleUnmarked";
        }
        return "Unicode";
    }

    public void reset() {
        super.reset();
        order = fixedOrder;
        started = false;
        savedByte = -1;
    }

    public int convert(byte[] input, int inOff, int inEnd, char[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            while (i < inEnd || (savedByte >= 0 && i < inEnd)) {
                int b0;
                if (savedByte >= 0) {
                    b0 = savedByte;
                } else {
                    b0 = input[i++] & 0xff;
                }
                if (i >= inEnd) {
                    savedByte = b0;
                    break;
                }
                int b1 = input[i++] & 0xff;
                savedByte = -1;
                int pair = (b0 << 8) | b1;
                if (!started) {
                    started = true;
                    if (marked && pair == 0xfeff && order != LITTLE) {
                        order = BIG;
                        continue;
                    }
                    if (marked && pair == 0xfffe && order != BIG) {
                        order = LITTLE;
                        continue;
                    }
                    if (order == AUTO) {
                        order = BIG;
                    }
                }
                char c = (char) ((order == LITTLE) ? ((b1 << 8) | b0) : pair);
                if (o >= outEnd) {
                    i -= 2;
                    throw new ConversionBufferFullException();
                }
                output[o++] = c;
            }
            return o - outOff;
        } finally {
            charOff = o;
            byteOff = i;
        }
    }

    public int flush(char[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        int n = 0;
        if (savedByte >= 0) {
            savedByte = -1;
            if (!subMode) {
                badInputLength = 1;
                throw new MalformedInputException();
            }
            if (outEnd - outStart < subChars.length) {
                throw new ConversionBufferFullException();
            }
            System.arraycopy(subChars, 0, output, outStart, subChars.length);
            n = subChars.length;
        }
        charOff = outStart + n;
        byteOff = 0;
        return n;
    }
}
