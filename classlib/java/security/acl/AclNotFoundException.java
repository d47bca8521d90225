package java.security.acl;

public class AclNotFoundException extends Exception {
    public AclNotFoundException() {
    }
}
