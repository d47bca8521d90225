package ost.io;

public class ByteToCharUnicodeBigUnmarked extends ByteToCharUnicode {
    public ByteToCharUnicodeBigUnmarked() {
        super(BIG, false);
    }
}
