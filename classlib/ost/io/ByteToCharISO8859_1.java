package ost.io;

public class ByteToCharISO8859_1 extends ByteToCharConverter {
    public ByteToCharISO8859_1() {
    }

    public native int convert(byte[] input, int inOff, int inEnd, char[] output, int outOff,
                              int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException;

    public String getCharacterEncoding() {
        return "ISO8859_1";
    }
}
