package java.security.acl;

import java.security.Principal;
import java.util.Enumeration;

public interface Group extends Principal {
    boolean addMember(Principal user);

    boolean removeMember(Principal user);

    boolean isMember(Principal member);

    Enumeration members();
}
