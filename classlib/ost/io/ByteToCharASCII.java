package ost.io;

public class ByteToCharASCII extends SingleByteDecoder {
    public ByteToCharASCII() {
    }

    protected char decode(int b) {
        return (b < 0x80) ? (char) b : (char) 0;
    }

    public String getCharacterEncoding() {
        return "ASCII";
    }
}
