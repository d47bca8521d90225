package java.security;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.Serializable;

/*
 * A serialized object with a signature over its serialized bytes. The
 * object is held as those bytes, so later changes to the original do not
 * reach the signed copy.
 */
public final class SignedObject implements Serializable {
    private static final long serialVersionUID = 720502720485447167L;

    private byte[] content;
    private byte[] signature;
    private String thealgorithm;

    public SignedObject(Serializable object, PrivateKey signingKey, Signature signingEngine)
            throws IOException, InvalidKeyException, SignatureException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ObjectOutputStream out = new ObjectOutputStream(bytes);
        out.writeObject(object);
        out.flush();
        out.close();
        content = bytes.toByteArray();
        signingEngine.initSign(signingKey);
        signingEngine.update(content);
        signature = signingEngine.sign();
        thealgorithm = signingEngine.getAlgorithm();
    }

    public Object getObject() throws IOException, ClassNotFoundException {
        ObjectInputStream in = new ObjectInputStream(new ByteArrayInputStream(content));
        Object o = in.readObject();
        in.close();
        return o;
    }

    public byte[] getSignature() {
        return (byte[]) signature.clone();
    }

    public String getAlgorithm() {
        return thealgorithm;
    }

    public boolean verify(PublicKey verificationKey, Signature verificationEngine)
            throws InvalidKeyException, SignatureException {
        verificationEngine.initVerify(verificationKey);
        verificationEngine.update(content);
        return verificationEngine.verify(signature);
    }

    /* The arrays read from a stream are copied so that no one else holds them. */
    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        in.defaultReadObject();
        if (content == null || signature == null) {
            throw new java.io.InvalidObjectException("signed object without content or signature");
        }
        content = (byte[]) content.clone();
        signature = (byte[]) signature.clone();
    }
}
