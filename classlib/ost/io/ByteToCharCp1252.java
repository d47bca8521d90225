package ost.io;

public class ByteToCharCp1252 extends SingleByteDecoder {
    public ByteToCharCp1252() {
    }

    protected char decode(int b) {
        return Cp1252.decode(b);
    }

    public String getCharacterEncoding() {
        return "Cp1252";
    }
}
