package ost.io;

import java.io.CharConversionException;

public class ConversionBufferFullException extends CharConversionException {
    public ConversionBufferFullException() {
        super();
    }

    public ConversionBufferFullException(String s) {
        super(s);
    }
}
