package ost.io;

/*
 * EUC-JP as far as it needs no kanji tables: ASCII and the half-width
 * katakana of JIS X 0201 (0x8E followed by 0xA1 to 0xDF). The two-byte
 * JIS X 0208 and three-byte JIS X 0212 characters are reported as
 * unknown (substituted in substitution mode).
 */
public class ByteToCharEUC_JP_LINUX extends ByteToCharConverter {
    private int saved0 = -1;
    private int saved1 = -1;

    public ByteToCharEUC_JP_LINUX() {
    }

    public String getCharacterEncoding() {
        return "EUC_JP_LINUX";
    }

    public void reset() {
        super.reset();
        saved0 = -1;
        saved1 = -1;
    }

    public int convert(byte[] input, int inOff, int inEnd, char[] output, int outOff,
                       int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        int i = inOff;
        int o = outOff;
        try {
            while (i < inEnd || (saved0 >= 0 && i < inEnd)) {
                int b0 = (saved0 >= 0) ? saved0 : (input[i++] & 0xff);
                saved0 = -1;
                if (b0 < 0x80) {
                    if (o >= outEnd) {
                        i--;
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (char) b0;
                    continue;
                }
                int need = (b0 == 0x8f) ? 3 : 2;
                if (b0 < 0xa1 && b0 != 0x8e && b0 != 0x8f) {
                    o = bad(output, o, outEnd, 1, true);
                    continue;
                }
                int b1 = (saved1 >= 0) ? saved1 : -1;
                saved1 = -1;
                if (b1 < 0) {
                    if (i >= inEnd) {
                        saved0 = b0;
                        break;
                    }
                    b1 = input[i++] & 0xff;
                }
                if (need == 3) {
                    if (i >= inEnd) {
                        saved0 = b0;
                        saved1 = b1;
                        break;
                    }
                    i++;
                    o = bad(output, o, outEnd, 3, false);
                    continue;
                }
                if (b0 == 0x8e && b1 >= 0xa1 && b1 <= 0xdf) {
                    if (o >= outEnd) {
                        i -= 2;
                        throw new ConversionBufferFullException();
                    }
                    output[o++] = (char) (0xff61 + (b1 - 0xa1));
                } else if (b1 < 0xa1 || b1 > 0xfe) {
                    o = bad(output, o, outEnd, 2, true);
                } else {
                    o = bad(output, o, outEnd, 2, false);
                }
            }
            return o - outOff;
        } finally {
            charOff = o;
            byteOff = i;
        }
    }

    private int bad(char[] output, int o, int outEnd, int length, boolean malformed)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException {
        if (!subMode) {
            badInputLength = length;
            if (malformed) {
                throw new MalformedInputException();
            }
            throw new UnknownCharacterException();
        }
        if (outEnd - o < subChars.length) {
            throw new ConversionBufferFullException();
        }
        System.arraycopy(subChars, 0, output, o, subChars.length);
        return o + subChars.length;
    }

    public int flush(char[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        int n = 0;
        if (saved0 >= 0) {
            saved0 = -1;
            saved1 = -1;
            try {
                n = bad(output, outStart, outEnd, 1, true) - outStart;
            } catch (UnknownCharacterException e) {
                throw new MalformedInputException();
            }
        }
        charOff = outStart + n;
        byteOff = 0;
        return n;
    }
}
