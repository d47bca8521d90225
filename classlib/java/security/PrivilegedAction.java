package java.security;

public interface PrivilegedAction {
    Object run();
}
