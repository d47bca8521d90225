package ost.io;

public class CharToByteUnicodeBig extends CharToByteUnicode {
    public CharToByteUnicodeBig() {
        super(BIG, true);
    }
}
