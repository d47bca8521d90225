package ost.io;

/*
 * UTF-8 decoder. A sequence cut at the end of one input is kept and
 * completed by the next call; characters above U+FFFF become surrogate
 * pairs. Overlong forms, stray continuation bytes and surrogate code
 * points are malformed.
 */
public class ByteToCharUTF8 extends ByteToCharConverter {
    private final byte[] saved = new byte[4];
    private int savedCount;

    public ByteToCharUTF8() {
    }

    public int getMaxCharsPerByte() {
        return 1;
    }

    public String getCharacterEncoding() {
        return "UTF8";
    }

    public void reset() {
        super.reset();
        savedCount = 0;
    }

    private static int sequenceLength(int b) {
        if (b < 0x80) {
            return 1;
        }
        if (b >= 0xc2 && b <= 0xdf) {
            return 2;
        }
        if (b >= 0xe0 && b <= 0xef) {
            return 3;
        }
        if (b >= 0xf0 && b <= 0xf4) {
            return 4;
        }
        return 0;
    }

    public int convert(byte[] input, int inOff, int inEnd, char[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        byte[] seq = new byte[4];
        try {
            while (savedCount > 0 || i < inEnd) {
                int n;
                int have;
                if (savedCount > 0) {
                    System.arraycopy(saved, 0, seq, 0, savedCount);
                    have = savedCount;
                } else {
                    seq[0] = input[i++];
                    have = 1;
                }
                n = sequenceLength(seq[0] & 0xff);
                if (n == 0) {
                    savedCount = 0;
                    if (!malformed(output, o, outEnd, 1)) {
                        i -= 1;
                    }
                    o += subChars.length;
                    continue;
                }
                while (have < n && i < inEnd && ((input[i] & 0xc0) == 0x80)) {
                    seq[have++] = input[i++];
                }
                if (have < n && i >= inEnd) {
                    System.arraycopy(seq, 0, saved, 0, have);
                    savedCount = have;
                    break;
                }
                savedCount = 0;
                if (have < n) {
                    // a lead byte without all its continuation bytes
                    malformed(output, o, outEnd, have);
                    o += subChars.length;
                    continue;
                }
                int cp;
                switch (n) {
                case 1:
                    cp = seq[0] & 0xff;
                    break;
                case 2:
                    cp = ((seq[0] & 0x1f) << 6) | (seq[1] & 0x3f);
                    break;
                case 3:
                    cp = ((seq[0] & 0x0f) << 12) | ((seq[1] & 0x3f) << 6) | (seq[2] & 0x3f);
                    if (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff)) {
                        cp = -1;
                    }
                    break;
                default:
                    cp = ((seq[0] & 0x07) << 18) | ((seq[1] & 0x3f) << 12)
                        | ((seq[2] & 0x3f) << 6) | (seq[3] & 0x3f);
                    if (cp < 0x10000 || cp > 0x10ffff) {
                        cp = -1;
                    }
                    break;
                }
                if (cp < 0) {
                    malformed(output, o, outEnd, n);
                    o += subChars.length;
                } else if (cp < 0x10000) {
                    if (o >= outEnd) {
                        pushBack(seq, n);
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (char) cp;
                } else {
                    if (outEnd - o < 2) {
                        pushBack(seq, n);
                        throw new ConversionBufferFullException();
                    }
                    cp -= 0x10000;
                    output[o++] = (char) (0xd800 + (cp >> 10));
                    output[o++] = (char) (0xdc00 + (cp & 0x3ff));
                }
            }
            return o - outOff;
        } finally {
            charOff = o;
            byteOff = i;
        }
    }

    /* Keeps a decoded sequence for the next call when the output is full. */
    private void pushBack(byte[] seq, int n) {
        System.arraycopy(seq, 0, saved, 0, n);
        savedCount = n;
    }

    /*
     * Raises MalformedInputException, or writes the substitution; true
     * when the bad bytes are consumed.
     */
    private boolean malformed(char[] output, int o, int outEnd, int length)
            throws MalformedInputException, ConversionBufferFullException {
        if (!subMode) {
            badInputLength = length;
            throw new MalformedInputException();
        }
        if (outEnd - o < subChars.length) {
            throw new ConversionBufferFullException();
        }
        for (int k = 0; k < subChars.length; k++) {
            output[o + k] = subChars[k];
        }
        return true;
    }

    public int flush(char[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        int n = 0;
        if (savedCount > 0) {
            int count = savedCount;
            savedCount = 0;
            malformed(output, outStart, outEnd, count);
            n = subChars.length;
        }
        charOff = outStart + n;
        byteOff = 0;
        return n;
    }
}
