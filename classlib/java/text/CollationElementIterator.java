package java.text;

/** The collation elements of a text, one int each (primary, secondary, tertiary). */
public final class CollationElementIterator {
    public static final int NULLORDER = 0xffffffff;

    private final RuleBasedCollator owner;
    private String text;
    private int offset;          // next character
    private int[] pending;       // the rest of an expansion
    private int pendingIndex;

    CollationElementIterator(String text, RuleBasedCollator owner) {
        this.owner = owner;
        this.text = text;
    }

    public void reset() {
        offset = 0;
        pending = null;
    }

    public int next() {
        while (true) {
            if (pending != null && pendingIndex < pending.length) {
                return pending[pendingIndex++];
            }
            pending = null;
            if (offset >= text.length()) {
                return NULLORDER;
            }
            int len = owner.unitLength(text, offset);
            int[] e = owner.elements(text, offset, len);
            offset += len;
            if (e.length == 0) {
                return 0;
            }
            pending = e;
            pendingIndex = 0;
        }
    }

    public int previous() {
        pending = null;
        if (offset <= 0) {
            return NULLORDER;
        }
        int len = owner.unitLengthBefore(text, offset);
        offset -= len;
        int[] e = owner.elements(text, offset, len);
        return e.length == 0 ? 0 : e[e.length - 1];
    }

    public static final int primaryOrder(int order) {
        return order >>> 16;
    }

    public static final short secondaryOrder(int order) {
        return (short) ((order >> 8) & 0xff);
    }

    public static final short tertiaryOrder(int order) {
        return (short) (order & 0xff);
    }

    public void setOffset(int newOffset) {
        if (newOffset < 0 || newOffset > text.length()) {
            throw new IllegalArgumentException("Invalid offset");
        }
        offset = newOffset;
        pending = null;
    }

    public int getOffset() {
        return offset;
    }

    public int getMaxExpansion(int order) {
        return order == 0 ? 1 : (order & 0xff00) == 0x0200 ? 2 : 1;
    }

    public void setText(String source) {
        text = source;
        reset();
    }

    public void setText(CharacterIterator source) {
        StringBuffer sb = new StringBuffer();
        for (char c = source.first(); c != CharacterIterator.DONE; c = source.next()) {
            sb.append(c);
        }
        setText(sb.toString());
    }
}
