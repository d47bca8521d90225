package ost.io;

public class CharToByteCp1252 extends SingleByteEncoder {
    public CharToByteCp1252() {
    }

    protected int encode(char c) {
        return Cp1252.encode(c);
    }

    public String getCharacterEncoding() {
        return "Cp1252";
    }
}
