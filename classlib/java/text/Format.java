package java.text;

import java.io.InvalidObjectException;

public abstract class Format implements java.io.Serializable, Cloneable {
    private static final long serialVersionUID = -299282585814624189L;

    protected Format() {
    }

    public final String format(Object obj) {
        return format(obj, new StringBuffer(), new FieldPosition(0)).toString();
    }

    public abstract StringBuffer format(Object obj, StringBuffer toAppendTo, FieldPosition pos);

    public AttributedCharacterIterator formatToCharacterIterator(Object obj) {
        return new AttributedString(format(obj)).getIterator();
    }

    public abstract Object parseObject(String source, ParsePosition pos);

    public Object parseObject(String source) throws ParseException {
        ParsePosition pos = new ParsePosition(0);
        Object result = parseObject(source, pos);
        if (pos.getIndex() == 0) {
            throw new ParseException("Format.parseObject(String) failed", pos.getErrorIndex());
        }
        return result;
    }

    public Object clone() {
        try {
            return super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    public static class Field extends AttributedCharacterIterator.Attribute {
        private static final long serialVersionUID = 276966692217360283L;

        protected Field(String name) {
            super(name);
        }
    }

    /* Records a formatted field's extent in the position when it is the one asked for. */
    static void mark(FieldPosition pos, Format.Field f, int id, int begin, int end) {
        if (pos != null && pos.matches(f, id) && pos.getEndIndex() == 0 && pos.getBeginIndex() == 0) {
            pos.setBeginIndex(begin);
            pos.setEndIndex(end);
        }
    }

    static InvalidObjectException unknownField() {
        return new InvalidObjectException("unknown attribute name");
    }
}
