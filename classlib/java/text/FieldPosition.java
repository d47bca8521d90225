package java.text;

public class FieldPosition {
    private int field;
    private Format.Field attribute;
    private int beginIndex;
    private int endIndex;

    public FieldPosition(int field) {
        this.field = field;
    }

    public FieldPosition(Format.Field attribute) {
        this(attribute, -1);
    }

    public FieldPosition(Format.Field attribute, int fieldID) {
        this.attribute = attribute;
        this.field = fieldID;
    }

    public Format.Field getFieldAttribute() {
        return attribute;
    }

    public int getField() {
        return field;
    }

    public int getBeginIndex() {
        return beginIndex;
    }

    public int getEndIndex() {
        return endIndex;
    }

    public void setBeginIndex(int bi) {
        beginIndex = bi;
    }

    public void setEndIndex(int ei) {
        endIndex = ei;
    }

    /* Whether a formatter's field (by attribute or number) is the one asked for. */
    boolean matches(Format.Field f, int id) {
        if (attribute != null) {
            return attribute.equals(f);
        }
        return id == field;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof FieldPosition)) {
            return false;
        }
        FieldPosition o = (FieldPosition) obj;
        boolean sameAttr = attribute == null ? o.attribute == null : attribute.equals(o.attribute);
        return sameAttr && field == o.field && beginIndex == o.beginIndex && endIndex == o.endIndex;
    }

    public int hashCode() {
        return (field << 24) | (beginIndex << 16) | endIndex;
    }

    public String toString() {
        return getClass().getName() + "[field=" + field + ",attribute=" + attribute
            + ",beginIndex=" + beginIndex + ",endIndex=" + endIndex + ']';
    }
}
