package ost.io;

/* UTF-8 encoder; a surrogate pair becomes one four-byte sequence. */
public class CharToByteUTF8 extends CharToByteConverter {
    private char highSurrogate;

    public CharToByteUTF8() {
    }

    public int getMaxBytesPerChar() {
        return 3;
    }

    public String getCharacterEncoding() {
        return "UTF8";
    }

    public void reset() {
        super.reset();
        highSurrogate = 0;
    }

    public boolean canConvert(char c) {
        return true;
    }

    public int convert(char[] input, int inOff, int inEnd, byte[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            while (i < inEnd) {
                char c = input[i];
                if (highSurrogate != 0) {
                    char h = highSurrogate;
                    if (c >= '\udc00' && c <= '\udfff') {
                        if (outEnd - o < 4) {
                            throw new ConversionBufferFullException();
                        }
                        int cp = 0x10000 + ((h - 0xd800) << 10) + (c - 0xdc00);
                        output[o++] = (byte) (0xf0 | (cp >> 18));
                        output[o++] = (byte) (0x80 | ((cp >> 12) & 0x3f));
                        output[o++] = (byte) (0x80 | ((cp >> 6) & 0x3f));
                        output[o++] = (byte) (0x80 | (cp & 0x3f));
                        highSurrogate = 0;
                        i++;
                        continue;
                    }
                    highSurrogate = 0;
                    o = substitute(output, o, outEnd, 0);
                    continue;
                }
                if (c < 0x80) {
                    if (o >= outEnd) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) c;
                } else if (c < 0x800) {
                    if (outEnd - o < 2) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) (0xc0 | (c >> 6));
                    output[o++] = (byte) (0x80 | (c & 0x3f));
                } else if (c >= '\ud800' && c <= '\udbff') {
                    highSurrogate = c;
                } else if (c >= '\udc00' && c <= '\udfff') {
                    o = substitute(output, o, outEnd, 1);
                } else {
                    if (outEnd - o < 3) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) (0xe0 | (c >> 12));
                    output[o++] = (byte) (0x80 | ((c >> 6) & 0x3f));
                    output[o++] = (byte) (0x80 | (c & 0x3f));
                }
                i++;
            }
            return o - outOff;
        } finally {
            charOff = i;
            byteOff = o;
        }
    }

    private int substitute(byte[] output, int o, int outEnd, int length)
            throws MalformedInputException, ConversionBufferFullException {
        if (!subMode) {
            badInputLength = length;
            throw new MalformedInputException();
        }
        if (outEnd - o < subBytes.length) {
            throw new ConversionBufferFullException();
        }
        System.arraycopy(subBytes, 0, output, o, subBytes.length);
        return o + subBytes.length;
    }

    public int flush(byte[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        int o = outStart;
        if (highSurrogate != 0) {
            highSurrogate = 0;
            o = substitute(output, o, outEnd, 0);
        }
        byteOff = o;
        charOff = 0;
        return o - outStart;
    }
}
