package java.security.acl;

public interface Permission {
    boolean equals(Object another);

    String toString();
}
