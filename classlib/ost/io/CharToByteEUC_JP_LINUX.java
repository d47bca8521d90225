package ost.io;

/* EUC-JP for ASCII and half-width katakana; see ByteToCharEUC_JP_LINUX. */
public class CharToByteEUC_JP_LINUX extends CharToByteConverter {
    public CharToByteEUC_JP_LINUX() {
    }

    public String getCharacterEncoding() {
        return "EUC_JP_LINUX";
    }

    public int getMaxBytesPerChar() {
        return 2;
    }

    public boolean canConvert(char c) {
        return c < 0x80 || (c >= '\uff61' && c <= '\uff9f');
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
                if (c < 0x80) {
                    if (o >= outEnd) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) c;
                } else if (c >= '\uff61' && c <= '\uff9f') {
                    if (outEnd - o < 2) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) 0x8e;
                    output[o++] = (byte) (0xa1 + (c - 0xff61));
                } else {
                    int used = 1;
                    if (c >= '\ud800' && c <= '\udbff' && i + 1 < inEnd
                            && input[i + 1] >= '\udc00' && input[i + 1] <= '\udfff') {
                        used = 2;
                    }
                    if (!subMode) {
                        badInputLength = used;
                        throw new UnknownCharacterException();
                    }
                    if (outEnd - o < subBytes.length) {
                        throw new ConversionBufferFullException();
                    }
                    System.arraycopy(subBytes, 0, output, o, subBytes.length);
                    o += subBytes.length;
                    i += used - 1;
                }
                i++;
            }
            return o - outOff;
        } finally {
            charOff = i;
            byteOff = o;
        }
    }
}
