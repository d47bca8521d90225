package ost.security;

import java.security.CodeSource;
import java.security.PermissionCollection;
import java.security.Permissions;
import java.security.Policy;

/** The policy in force when none is set: it grants nothing. */
public final class DefaultPolicy extends Policy {
    public DefaultPolicy() {
    }

    public PermissionCollection getPermissions(CodeSource codesource) {
        return new Permissions();
    }

    public void refresh() {
    }
}
