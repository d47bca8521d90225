package java.security.acl;

public class NotOwnerException extends Exception {
    public NotOwnerException() {
    }
}
