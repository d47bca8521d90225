package ost.io;

/*
 * highHalfZoneCode keeps a high surrogate that ended the previous input,
 * 0 when there is none; the native reads and writes it.
 */
public class CharToByteISO8859_1 extends CharToByteConverter {
    private char highHalfZoneCode;

    public CharToByteISO8859_1() {
    }

    public native int convert(char[] input, int inOff, int inEnd, byte[] output, int outOff,
                              int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException;

    public int flush(byte[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        if (highHalfZoneCode != 0) {
            highHalfZoneCode = 0;
            if (!subMode) {
                badInputLength = 0;
                throw new MalformedInputException("String ends with <High Half Zone code> of UTF16");
            }
            if (outEnd - outStart < subBytes.length) {
                throw new ConversionBufferFullException();
            }
            System.arraycopy(subBytes, 0, output, outStart, subBytes.length);
            byteOff = outStart + subBytes.length;
            charOff = 0;
            return subBytes.length;
        }
        byteOff = 0;
        charOff = 0;
        return 0;
    }

    public void reset() {
        super.reset();
        highHalfZoneCode = 0;
    }

    public boolean canConvert(char c) {
        return c <= 0xff;
    }

    public int getMaxBytesPerChar() {
        return 1;
    }

    public String getCharacterEncoding() {
        return "ISO8859_1";
    }
}
