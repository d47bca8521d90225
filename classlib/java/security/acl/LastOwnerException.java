package java.security.acl;

public class LastOwnerException extends Exception {
    public LastOwnerException() {
    }
}
