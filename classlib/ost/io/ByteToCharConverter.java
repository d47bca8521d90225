package ost.io;

import java.io.CharConversionException;
import java.io.UnsupportedEncodingException;

/*
 * Decodes bytes of one encoding into chars, in pieces: convert stops when
 * the output is full (ConversionBufferFullException) and reports with
 * nextByteIndex and nextCharIndex how far it came. In substitution mode
 * undecodable input becomes the substitution characters.
 */
public abstract class ByteToCharConverter {
    protected boolean subMode;
    protected char[] subChars;
    protected int charOff;
    protected int byteOff;
    protected int badInputLength;

    protected ByteToCharConverter() {
        subMode = true;
        subChars = new char[] { '\ufffd' };
    }

    public static ByteToCharConverter getDefault() {
        String enc = Encodings.defaultEncoding();
        try {
            return getConverter(enc);
        } catch (UnsupportedEncodingException e) {
            return new ByteToCharISO8859_1();
        }
    }

    public static ByteToCharConverter getConverter(String encoding)
            throws UnsupportedEncodingException {
        Object c = Encodings.newConverter("ByteToChar", encoding);
        if (!(c instanceof ByteToCharConverter)) {
            throw new UnsupportedEncodingException(encoding);
        }
        return (ByteToCharConverter) c;
    }

    public abstract int convert(byte[] input, int inStart, int inEnd, char[] output,
                                int outStart, int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException;

    /* Writes what is left of a partial sequence; the base has no state. */
    public int flush(char[] output, int outStart, int outEnd)
            throws MalformedInputException, ConversionBufferFullException {
        byteOff = 0;
        charOff = 0;
        return 0;
    }

    public void reset() {
        byteOff = 0;
        charOff = 0;
        badInputLength = 0;
    }

    public abstract String getCharacterEncoding();

    public int getMaxCharsPerByte() {
        return 1;
    }

    public int getBadInputLength() {
        return badInputLength;
    }

    public int nextCharIndex() {
        return charOff;
    }

    public int nextByteIndex() {
        return byteOff;
    }

    public void setSubstitutionMode(boolean doSub) {
        subMode = doSub;
    }

    public void setSubstitutionChars(char[] c) throws IllegalArgumentException {
        if (c.length > getMaxCharsPerByte()) {
            throw new IllegalArgumentException();
        }
        subChars = new char[c.length];
        System.arraycopy(c, 0, subChars, 0, c.length);
    }

    /* Decodes a whole byte range, substituting what cannot be decoded. */
    public char[] convertAll(byte[] input, int off, int len) {
        reset();
        boolean savedMode = subMode;
        subMode = true;
        try {
            char[] out = new char[Math.max(1, len * getMaxCharsPerByte()
                                              + subChars.length + 4)];
            int n = 0;
            int in = off;
            int end = off + len;
            for (;;) {
                try {
                    n += convert(input, in, end, out, n, out.length);
                    n += flush(out, n, out.length);
                    break;
                } catch (ConversionBufferFullException e) {
                    n = charOff;
                    in = byteOff;
                    char[] bigger = new char[out.length * 2];
                    System.arraycopy(out, 0, bigger, 0, n);
                    out = bigger;
                } catch (CharConversionException e) {
                    // not raised in substitution mode; keep what was decoded
                    n = charOff;
                    break;
                }
            }
            char[] r = new char[n];
            System.arraycopy(out, 0, r, 0, n);
            return r;
        } finally {
            subMode = savedMode;
            reset();
        }
    }

    public String toString() {
        return "ByteToCharConverter: " + getCharacterEncoding();
    }
}
