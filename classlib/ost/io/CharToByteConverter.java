package ost.io;

import java.io.CharConversionException;
import java.io.UnsupportedEncodingException;

/*
 * Encodes chars into bytes of one encoding, in pieces, as
 * ByteToCharConverter does the other way. In substitution mode
 * unencodable characters become the substitution bytes.
 */
public abstract class CharToByteConverter {
    protected boolean subMode;
    protected byte[] subBytes;
    protected int charOff;
    protected int byteOff;
    protected int badInputLength;

    protected CharToByteConverter() {
        subMode = true;
        subBytes = new byte[] { (byte) '?' };
    }

    public static CharToByteConverter getDefault() {
        String enc = Encodings.defaultEncoding();
        try {
            return getConverter(enc);
        } catch (UnsupportedEncodingException e) {
            return new CharToByteISO8859_1();
        }
    }

    public static CharToByteConverter getConverter(String encoding)
            throws UnsupportedEncodingException {
        Object c = Encodings.newConverter("CharToByte", encoding);
        if (!(c instanceof CharToByteConverter)) {
            throw new UnsupportedEncodingException(encoding);
        }
        return (CharToByteConverter) c;
    }

    public abstract int convert(char[] input, int inStart, int inEnd, byte[] output,
                                int outStart, int outEnd)
            throws MalformedInputException, UnknownCharacterException,
                   ConversionBufferFullException;

    public int flush(byte[] output, int outStart, int outEnd)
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

    public abstract int getMaxBytesPerChar();

    public boolean canConvert(char c) {
        try {
            char[] in = { c };
            byte[] out = new byte[getMaxBytesPerChar() + 4];
            boolean saved = subMode;
            subMode = false;
            try {
                convert(in, 0, 1, out, 0, out.length);
            } finally {
                subMode = saved;
                reset();
            }
            return true;
        } catch (CharConversionException e) {
            return false;
        }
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

    public void setSubstitutionBytes(byte[] newSubBytes) throws IllegalArgumentException {
        if (newSubBytes.length > getMaxBytesPerChar()) {
            throw new IllegalArgumentException();
        }
        subBytes = new byte[newSubBytes.length];
        System.arraycopy(newSubBytes, 0, subBytes, 0, newSubBytes.length);
    }

    /* Encodes a whole char range, substituting what cannot be encoded. */
    public byte[] convertAll(char[] input, int off, int len) {
        reset();
        boolean savedMode = subMode;
        subMode = true;
        try {
            byte[] out = new byte[Math.max(1, len * getMaxBytesPerChar() + subBytes.length + 4)];
            int n = 0;
            int in = off;
            int end = off + len;
            for (;;) {
                try {
                    n += convert(input, in, end, out, n, out.length);
                    n += flush(out, n, out.length);
                    break;
                } catch (ConversionBufferFullException e) {
                    n = byteOff;
                    in = charOff;
                    byte[] bigger = new byte[out.length * 2];
                    System.arraycopy(out, 0, bigger, 0, n);
                    out = bigger;
                } catch (CharConversionException e) {
                    n = byteOff;
                    break;
                }
            }
            byte[] r = new byte[n];
            System.arraycopy(out, 0, r, 0, n);
            return r;
        } finally {
            subMode = savedMode;
            reset();
        }
    }

    public String toString() {
        return "CharToByteConverter: " + getCharacterEncoding();
    }
}
