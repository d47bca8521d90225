package ost.io;

/* A one-char-per-byte encoder; encode answers -1 for an unmappable char. */
abstract class SingleByteEncoder extends CharToByteConverter {
    protected abstract int encode(char c);

    public int convert(char[] input, int inOff, int inEnd, byte[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            while (i < inEnd) {
                char c = input[i];
                int b = encode(c);
                int used = 1;
                if (b < 0) {
                    if (c >= '\ud800' && c <= '\udbff') {
                        if (i + 1 < inEnd && input[i + 1] >= '\udc00' && input[i + 1] <= '\udfff') {
                            used = 2;
                        } else if (i + 1 < inEnd) {
                            badInputLength = 1;
                            throw new MalformedInputException();
                        }
                    } else if (c >= '\udc00' && c <= '\udfff') {
                        badInputLength = 1;
                        throw new MalformedInputException();
                    }
                    if (!subMode) {
                        badInputLength = used;
                        throw new UnknownCharacterException();
                    }
                    if (outEnd - o < subBytes.length) {
                        throw new ConversionBufferFullException();
                    }
                    for (int k = 0; k < subBytes.length; k++) {
                        output[o++] = subBytes[k];
                    }
                } else {
                    if (o >= outEnd) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (byte) b;
                }
                i += used;
            }
            return o - outOff;
        } finally {
            charOff = i;
            byteOff = o;
        }
    }

    public boolean canConvert(char c) {
        return encode(c) >= 0;
    }

    public int getMaxBytesPerChar() {
        return 1;
    }
}
