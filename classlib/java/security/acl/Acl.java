package java.security.acl;

import java.security.Principal;
import java.util.Enumeration;

public interface Acl extends Owner {
    void setName(Principal caller, String name) throws NotOwnerException;

    String getName();

    boolean addEntry(Principal caller, AclEntry entry) throws NotOwnerException;

    boolean removeEntry(Principal caller, AclEntry entry) throws NotOwnerException;

    Enumeration getPermissions(Principal user);

    Enumeration entries();

    boolean checkPermission(Principal principal, Permission permission);

    String toString();
}
