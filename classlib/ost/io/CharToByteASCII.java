package ost.io;

public class CharToByteASCII extends SingleByteEncoder {
    public CharToByteASCII() {
    }

    protected int encode(char c) {
        return (c < 0x80) ? c : -1;
    }

    public String getCharacterEncoding() {
        return "ASCII";
    }
}
