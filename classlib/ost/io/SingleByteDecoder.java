package ost.io;

/* A one-byte-per-char decoder driven by a table of 256 chars (0: none). */
abstract class SingleByteDecoder extends ByteToCharConverter {
    protected abstract char decode(int b);

    public int convert(byte[] input, int inOff, int inEnd, char[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            while (i < inEnd) {
                int b = input[i] & 0xff;
                char c = decode(b);
                if (c == 0 && b != 0) {
                    if (!subMode) {
                        badInputLength = 1;
                        throw new UnknownCharacterException();
                    }
                    if (outEnd - o < subChars.length) {
                        throw new ConversionBufferFullException();
                    }
                    for (int k = 0; k < subChars.length; k++) {
                        output[o++] = subChars[k];
                    }
                } else {
                    if (o >= outEnd) {
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = c;
                }
                i++;
            }
            return o - outOff;
        } finally {
            charOff = o;
            byteOff = i;
        }
    }
}
