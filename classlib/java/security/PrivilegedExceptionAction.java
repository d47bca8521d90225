package java.security;

public interface PrivilegedExceptionAction {
    Object run() throws Exception;
}
