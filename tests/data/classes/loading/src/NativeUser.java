// A native method no library binds, and an ordinary method beside it.
public class NativeUser {
    public native int unbound(int x);
    public String plain() { return "plain runs"; }
}
