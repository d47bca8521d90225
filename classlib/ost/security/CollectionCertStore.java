package ost.security;

import java.security.InvalidAlgorithmParameterException;
import java.security.cert.CRL;
import java.security.cert.CRLSelector;
import java.security.cert.CertSelector;
import java.security.cert.CertStoreParameters;
import java.security.cert.CertStoreSpi;
import java.security.cert.Certificate;
import java.security.cert.CollectionCertStoreParameters;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Iterator;

/** The "Collection" CertStore: the certificates and CRLs of a collection. */
public final class CollectionCertStore extends CertStoreSpi {
    private final Collection coll;

    public CollectionCertStore(CertStoreParameters params) throws InvalidAlgorithmParameterException {
        super(params);
        if (!(params instanceof CollectionCertStoreParameters)) {
            throw new InvalidAlgorithmParameterException("parameters must be CollectionCertStoreParameters");
        }
        coll = ((CollectionCertStoreParameters) params).getCollection();
    }

    public Collection engineGetCertificates(CertSelector selector) {
        Collection out = new ArrayList();
        for (Iterator it = coll.iterator(); it.hasNext();) {
            Object o = it.next();
            if (o instanceof Certificate && (selector == null || selector.match((Certificate) o))) {
                out.add(o);
            }
        }
        return out;
    }

    public Collection engineGetCRLs(CRLSelector selector) {
        Collection out = new ArrayList();
        for (Iterator it = coll.iterator(); it.hasNext();) {
            Object o = it.next();
            if (o instanceof CRL && (selector == null || selector.match((CRL) o))) {
                out.add(o);
            }
        }
        return out;
    }
}
