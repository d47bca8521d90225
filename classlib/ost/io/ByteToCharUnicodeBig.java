package ost.io;

public class ByteToCharUnicodeBig extends ByteToCharUnicode {
    public ByteToCharUnicodeBig() {
        super(BIG, true);
    }
}
