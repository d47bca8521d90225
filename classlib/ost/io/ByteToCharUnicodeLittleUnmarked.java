package ost.io;

public class ByteToCharUnicodeLittleUnmarked extends ByteToCharUnicode {
    public ByteToCharUnicodeLittleUnmarked() {
        super(LITTLE, false);
    }
}
