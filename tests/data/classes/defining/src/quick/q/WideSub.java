package q;

// Fields of its own behind Wide's 300 and more, and Wide's fields reached
// through references of this class.
public class WideSub extends Wide {
    int after;
    long afterLong;
    Object afterRef;

    public String touch() {
        after = f299 + 1;
        afterLong = l + after;
        afterRef = ref;
        f0 = after;
        StringBuffer b = new StringBuffer();
        return b.append(after).append(' ').append(afterLong).append(' ').append(afterRef).append(' ').append(f0).toString();
    }
}
