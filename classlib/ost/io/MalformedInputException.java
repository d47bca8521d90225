package ost.io;

import java.io.CharConversionException;

public class MalformedInputException extends CharConversionException {
    public MalformedInputException() {
        super();
    }

    public MalformedInputException(String s) {
        super(s);
    }
}
