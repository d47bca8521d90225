package java.security.acl;

import java.security.Principal;

public interface Owner {
    boolean addOwner(Principal caller, Principal owner) throws NotOwnerException;

    boolean deleteOwner(Principal caller, Principal owner) throws NotOwnerException, LastOwnerException;

    boolean isOwner(Principal owner);
}
