package ost.io;

public class CharToByteUnicodeLittle extends CharToByteUnicode {
    public CharToByteUnicodeLittle() {
        super(LITTLE, true);
    }
}
