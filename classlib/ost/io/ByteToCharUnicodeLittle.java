package ost.io;

public class ByteToCharUnicodeLittle extends ByteToCharUnicode {
    public ByteToCharUnicodeLittle() {
        super(LITTLE, true);
    }
}
