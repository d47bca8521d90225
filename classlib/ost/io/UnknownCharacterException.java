package ost.io;

import java.io.CharConversionException;

public class UnknownCharacterException extends CharConversionException {
    public UnknownCharacterException() {
        super();
    }

    public UnknownCharacterException(String s) {
        super(s);
    }
}
