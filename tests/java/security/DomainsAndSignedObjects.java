// Protection domains with class loader and principals, contexts with a
// domain combiner (what getContext gives inside a privileged block run with
// such a context), and SignedObject over a toy signature engine: signing,
// verifying, tampering, serialization of the signed object itself.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.security.AccessControlContext;
import java.security.AccessController;
import java.security.CodeSource;
import java.security.DomainCombiner;
import java.security.InvalidKeyException;
import java.security.Permissions;
import java.security.Principal;
import java.security.PrivateKey;
import java.security.PrivilegedAction;
import java.security.ProtectionDomain;
import java.security.PublicKey;
import java.security.Signature;
import java.security.SignatureException;
import java.security.SignedObject;
import java.util.ArrayList;
import java.util.PropertyPermission;

public class DomainsAndSignedObjects {
    static final class Named implements Principal {
        final String name;
        Named(String name) {
            this.name = name;
        }
        public String getName() {
            return name;
        }
    }

    static final class Key implements PrivateKey, PublicKey {
        final int k;
        Key(int k) {
            this.k = k;
        }
        public String getAlgorithm() {
            return "TOY";
        }
        public String getFormat() {
            return null;
        }
        public byte[] getEncoded() {
            return null;
        }
    }

    /* A keyed sum of the data: enough to tell a right key and data from wrong ones. */
    static final class Toy extends Signature {
        int key;
        int sum;
        Toy() {
            super("ToyWithSum");
        }
        protected void engineInitVerify(PublicKey k) throws InvalidKeyException {
            if (!(k instanceof Key)) {
                throw new InvalidKeyException("not a toy key");
            }
            key = ((Key) k).k;
            sum = key;
        }
        protected void engineInitSign(PrivateKey k) throws InvalidKeyException {
            if (!(k instanceof Key)) {
                throw new InvalidKeyException("not a toy key");
            }
            key = ((Key) k).k;
            sum = key;
        }
        protected void engineUpdate(byte b) {
            sum = sum * 31 + (b & 0xff);
        }
        protected void engineUpdate(byte[] b, int off, int len) {
            for (int i = 0; i < len; i++) {
                engineUpdate(b[off + i]);
            }
        }
        protected byte[] engineSign() {
            int s = sum;
            sum = key;
            return new byte[] { (byte) (s >> 24), (byte) (s >> 16), (byte) (s >> 8), (byte) s };
        }
        protected boolean engineVerify(byte[] sig) {
            byte[] mine = engineSign();
            return java.util.Arrays.equals(mine, sig);
        }
        protected void engineSetParameter(String p, Object v) {
        }
        protected Object engineGetParameter(String p) {
            return null;
        }
    }

    static final ArrayList calls = new ArrayList();

    /* Keeps the assigned domains and drops the stack's, noting what it was given. */
    static final class Keep implements DomainCombiner {
        public ProtectionDomain[] combine(ProtectionDomain[] current, ProtectionDomain[] assigned) {
            calls.add("combine assigned=" + (assigned == null ? -1 : assigned.length));
            return assigned;
        }
    }

    public static void main(String[] args) throws Exception {
        Permissions perms = new Permissions();
        perms.add(new PropertyPermission("a.b", "read"));
        Principal[] who = { new Named("alice"), new Named("bob") };
        ClassLoader cl = DomainsAndSignedObjects.class.getClassLoader();
        ProtectionDomain four = new ProtectionDomain(new CodeSource(null, (java.security.cert.Certificate[]) null),
                                                     perms, cl, who);
        System.out.println("loader same " + (four.getClassLoader() == cl));
        Principal[] got = four.getPrincipals();
        System.out.println("principals " + got.length + " " + got[0].getName() + " " + got[1].getName());
        got[0] = null;
        System.out.println("copy kept " + (four.getPrincipals()[0] != null));
        System.out.println("read-only " + perms.isReadOnly());
        System.out.println("implies static " + four.implies(new PropertyPermission("a.b", "read"))
                           + " " + four.implies(new PropertyPermission("a.b", "write")));
        ProtectionDomain none = new ProtectionDomain(null, null, null, null);
        System.out.println("nulls " + none.getClassLoader() + " " + none.getPrincipals().length + " "
                           + none.getPermissions());
        ProtectionDomain two = new ProtectionDomain(null, perms);
        System.out.println("two " + two.getClassLoader() + " " + two.getPrincipals().length);

        // Contexts and combiners
        Keep keep = new Keep();
        AccessControlContext base = new AccessControlContext(new ProtectionDomain[] { four, two, four });
        AccessControlContext withCombiner = new AccessControlContext(base, keep);
        System.out.println("combiner " + (withCombiner.getDomainCombiner() == keep) + " "
                           + base.getDomainCombiner());
        System.out.println("equals " + withCombiner.equals(new AccessControlContext(base, keep)) + " "
                           + withCombiner.equals(base));
        try {
            new AccessControlContext(null, keep);
            System.out.println("null context: none");
        } catch (NullPointerException e) {
            System.out.println("null context: NullPointerException");
        }
        AccessControlContext inside = (AccessControlContext) AccessController.doPrivileged(new PrivilegedAction() {
            public Object run() {
                return AccessController.getContext();
            }
        }, withCombiner);
        System.out.println("calls " + calls);
        System.out.println("inside combiner " + (inside.getDomainCombiner() == keep));
        try {
            inside.checkPermission(new PropertyPermission("a.b", "read"));
            System.out.println("inside read allowed");
        } catch (SecurityException e) {
            System.out.println("inside read denied");
        }
        try {
            inside.checkPermission(new PropertyPermission("x.y", "read"));
            System.out.println("inside other allowed");
        } catch (SecurityException e) {
            System.out.println("inside other denied " + e.getClass().getName());
        }

        // SignedObject
        ArrayList payload = new ArrayList();
        payload.add("one");
        payload.add(new Integer(2));
        SignedObject so = new SignedObject(payload, new Key(7), new Toy());
        payload.add("later");
        System.out.println("algorithm " + so.getAlgorithm());
        System.out.println("object " + so.getObject());
        System.out.println("fresh copy " + (so.getObject() != so.getObject()));
        byte[] sig = so.getSignature();
        sig[0] ^= 1;
        System.out.println("signature copied " + (so.getSignature()[0] != sig[0]));
        System.out.println("verify right " + so.verify(new Key(7), new Toy()));
        System.out.println("verify wrong key " + so.verify(new Key(8), new Toy()));
        try {
            new SignedObject("x", null, new Toy());
            System.out.println("null key: none");
        } catch (InvalidKeyException e) {
            System.out.println("null key: " + e.getMessage());
        }
        try {
            so.verify(null, new Toy());
        } catch (InvalidKeyException e) {
            System.out.println("verify null key: " + e.getMessage());
        }
        ByteArrayOutputStream bo = new ByteArrayOutputStream();
        ObjectOutputStream oo = new ObjectOutputStream(bo);
        oo.writeObject(so);
        oo.close();
        SignedObject back = (SignedObject) new ObjectInputStream(new ByteArrayInputStream(bo.toByteArray()))
            .readObject();
        System.out.println("round trip " + back.getObject() + " " + back.getAlgorithm() + " "
                           + back.verify(new Key(7), new Toy()));
        try {
            new Toy().sign();
        } catch (SignatureException e) {
            System.out.println("uninitialised " + e.getClass().getName());
        }
    }
}
