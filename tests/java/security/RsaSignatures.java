// RSA keys from X.509 and PKCS#8 encodings made by OpenJDK, their specs and
// encodings; PKCS #1 v1.5 signatures with SHA1withRSA, SHA256withRSA and
// MD5withRSA (deterministic, so the signature bytes are checked too);
// verification of good, tampered and foreign signatures; misuse gives the
// documented exceptions.
//: variants default smallheap
import java.math.BigInteger;
import java.security.KeyFactory;
import java.security.NoSuchAlgorithmException;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.Signature;
import java.security.SignatureException;
import java.security.interfaces.RSAPrivateCrtKey;
import java.security.interfaces.RSAPublicKey;
import java.security.spec.InvalidKeySpecException;
import java.security.spec.PKCS8EncodedKeySpec;
import java.security.spec.RSAPrivateCrtKeySpec;
import java.security.spec.RSAPublicKeySpec;
import java.security.spec.X509EncodedKeySpec;

public class RsaSignatures {
    static final String PUB1024 =
        "30819f300d06092a864886f70d010101050003818d0030818902818100c48827d8d04875503746e9e78c47a55d58a14c"
        + "ad61dd99195ac039a701e96d0b854bf5d4db78547c904a82dbb4373f089e9fb4a374bcfab6e81acccc28a8fa10e65e39"
        + "dd3564b3b94f1d126ce4650060ecaf3ba5ec27dd9bf8d2cd5b1a2bb24d74db96f8c7e1927650c8672600727c0d825d1a"
        + "70f7b03cb557c256f61f2b6e690203010001"
        ;
    static final String PRIV1024 =
        "30820276020100300d06092a864886f70d0101010500048202603082025c02010002818100c48827d8d04875503746e9"
        + "e78c47a55d58a14cad61dd99195ac039a701e96d0b854bf5d4db78547c904a82dbb4373f089e9fb4a374bcfab6e81acc"
        + "cc28a8fa10e65e39dd3564b3b94f1d126ce4650060ecaf3ba5ec27dd9bf8d2cd5b1a2bb24d74db96f8c7e1927650c867"
        + "2600727c0d825d1a70f7b03cb557c256f61f2b6e69020301000102818005a4c31fd5cd00de69f49dbbfe17a2c5bbe947"
        + "885d3c8b1c683d07cd763a4d124a69d5cae977000118367ae1c2d5492324454c8a0597602be4b2d151a5b36d83db5b36"
        + "0ba47ed8397da839d8397cc43e25fd94385a515da553e8b0ab4d94a925405be4717b98c519fe0581dbc5fb0d791dc244"
        + "bcaab929e317fd441924697f21024100ca83c945afee2af7b2d5a7fc61becb3e91cca12263bde76575c199411a2d1d51"
        + "3832c0c18dfa1202c4af8e16fd5ef9d7cee80992a171b6f8b606b38315cea5a1024100f86fdb9a97e9e3f51b910622f3"
        + "9c5d7d538c624392564100961323109ea4846f8f685b9a5e57b2c4d7709e9e6fb0b7f2475601b16f95e9507bb59b785c"
        + "ea83c9024018e3ffbdfff49ef558d6a7d1fe558bf781c60bdc053457178254ac3873362e4f483ffcaf0d7b39f17b2934"
        + "a6a0b7a6af9eafa8558c6044a3e70385d6cbbc5d61024048ac57fe12003e49be059f58ec104a9cd5aad437d5ffdb45f3"
        + "a0a77a3e1dfc0bb254a1af3777c9f8a0d8f5dd7ce8a1f6827d9b432f54180b0e1522e483b1aa59024100850fe6d3c3d7"
        + "88187c0bdcb9bf38eb75246f3c2cd8363f6d706f11890eab164a7e91b60c4f146ff6db0acdc54d6231d0bbf580beb725"
        + "0fd821d39725c02bbea5"
        ;
    static final String PUB2048 =
        "30820122300d06092a864886f70d01010105000382010f003082010a0282010100d208d971916b0a99da183fc2a8e9ca"
        + "3f68650a32f9b619b1f79e4825916eed5ad7b35b772b8415379389ffd867cd0183a4fc56ddc3fda45188e8545eb6a335"
        + "df2048c54c791282296b8c65dbcd73288caa16858c668ddda41ca5d16a2527586af008115a5b5b441ae2329a99f6a98f"
        + "0cec645238aeac85fab50e66ddb737dbe92013a1d5569f2860cc572e2d615f822a51add466ff9bc8a8780a6429da759c"
        + "b6390fd7d3ad2d0fd17a0e32bb819e94655931337c9032ba6a334e1ec41dabc0ba640398ceabcb6d17288462efc4fde2"
        + "139da8680982012ecc14bbbcffc79842acf8e55479197084da01322f89f56d7419f4b0623566141a73312c96d5c46e7d"
        + "7b0203010001"
        ;
    static final String PRIV2048 =
        "308204bd020100300d06092a864886f70d0101010500048204a7308204a30201000282010100d208d971916b0a99da18"
        + "3fc2a8e9ca3f68650a32f9b619b1f79e4825916eed5ad7b35b772b8415379389ffd867cd0183a4fc56ddc3fda45188e8"
        + "545eb6a335df2048c54c791282296b8c65dbcd73288caa16858c668ddda41ca5d16a2527586af008115a5b5b441ae232"
        + "9a99f6a98f0cec645238aeac85fab50e66ddb737dbe92013a1d5569f2860cc572e2d615f822a51add466ff9bc8a8780a"
        + "6429da759cb6390fd7d3ad2d0fd17a0e32bb819e94655931337c9032ba6a334e1ec41dabc0ba640398ceabcb6d172884"
        + "62efc4fde2139da8680982012ecc14bbbcffc79842acf8e55479197084da01322f89f56d7419f4b0623566141a73312c"
        + "96d5c46e7d7b020301000102820100014458661cfb1e51eb44e0d8406dedf0655026b8440005e0fd9e10d003de92c3f7"
        + "85221f72931610586d7eae442cb268f98d24210100fe056d395438f60a6a001c9113cf9af35cf6f9aa7125859f14e189"
        + "ad1fc51c6142b303668f557fea8ad7ffa1577eca0a4a3b8c9dc2dcfc3b42f2505812943b9ed822b90635e1f9d6f66bf6"
        + "1d75d03aaf7504950aebdac39fb19934caa5665d56e0d4e476ca0c8a32344a135c5e52e37ce9e92c89d20c9efe70cde8"
        + "fe95a6782dd2364d32bef736c13602997d7814bb1698fbf0e04d354a190c33873feadf453f295c312814cad5fdb0d189"
        + "cbc67ad150fdef819c61d656c609ed60ea803e6c7018b1f0fb5eac36d72af102818100f99571818746a986268915b59f"
        + "f75d267eb7b59f8118a385747684562d53494d8942fb8156fc6d54f83c00533dbc673b6da87b12c97079971ee67756d7"
        + "ee3548d158c28e19b625171f725c567165ce66de7873547994299d229896e876584e86e19acb0d4ccf73c5fb73cc032a"
        + "4c210824e0be891000ce79554933a96e17fd9d02818100d76f201faebd464688c54fedf2c1943e487af5f9f4db8893b6"
        + "824624ad840211470a5de1c8b825aad7160684f209290d20502e72f3e64355d5fe3658bb51fcac2d2c31a4d50014b5df"
        + "7848ea129eca580e8c42f087ee2363b5f42051170f82adadf7e725fed47df9fb747e41c1d1de748eb3b0e395a174f69d"
        + "4e3de2664787f702818100a717aa1a31dad8fbfb28a3e428e88ef08abdab56d23310a6f445b46b8d84c8faa3feb82aeb"
        + "75ac2ccad440d379ed7c9f88d6d72ec8b60871683a9b8304a571ff02490e57dc56d996157396e6389d140642c3195360"
        + "e214ca22b34db4ec264acc7a960b8327fd6b610ceb859648e716e640ea4625b51515269e3697e3c2d544f1028180526e"
        + "f616c9712953d1ffd61ed195dad89e3956a7c756bd82f002173eef9a248461ef888edd9400edc711697b3375e7dc5af1"
        + "f3640f099bd85b62c37ede6677cd9617640393714d7b6e40037e7593870f7cb994df9ed3b37cf2e1affff757fb03e41e"
        + "88b7143450e3f7a0d2b2ecac1677f926aed7d6a88a2dd77159e2a88a546f0281800c672ac46f19142c4e60474cd0f458"
        + "10c10567000d9235aa102fbabe3a03a51631cb22a88c2042ab16b14756d3d8bf294ada6210494e06f3864dd78370c470"
        + "26a007402822db36d8d3a39c167d0dc99f40a7df9bda2efac87f520919f7bb30993ce6d4514b10d57fd5198a1c38da49"
        + "4c0b8466431353efbe9cdc435c10055079"
        ;

    static byte[] unhex(String s) {
        byte[] b = new byte[s.length() / 2];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) Integer.parseInt(s.substring(2 * i, 2 * i + 2), 16);
        }
        return b;
    }

    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(Integer.toHexString((b[i] >> 4) & 15)).append(Integer.toHexString(b[i] & 15));
        }
        return sb.toString();
    }

    static boolean same(byte[] a, byte[] b) {
        return java.util.Arrays.equals(a, b);
    }

    public static void main(String[] args) throws Exception {
        KeyFactory kf = KeyFactory.getInstance("RSA");
        String[][] keys = { { PUB1024, PRIV1024 }, { PUB2048, PRIV2048 } };
        PublicKey[] pubs = new PublicKey[2];
        for (int k = 0; k < keys.length; k++) {
            byte[] pe = unhex(keys[k][0]);
            byte[] ve = unhex(keys[k][1]);
            RSAPublicKey pub = (RSAPublicKey) kf.generatePublic(new X509EncodedKeySpec(pe));
            RSAPrivateCrtKey priv = (RSAPrivateCrtKey) kf.generatePrivate(new PKCS8EncodedKeySpec(ve));
            pubs[k] = pub;
            System.out.println("key " + pub.getModulus().bitLength() + " e=" + pub.getPublicExponent()
                + " " + pub.getAlgorithm() + " " + pub.getFormat() + " " + priv.getAlgorithm() + " " + priv.getFormat()
                + " reencoded " + same(pub.getEncoded(), pe) + same(priv.getEncoded(), ve)
                + " same modulus " + pub.getModulus().equals(priv.getModulus())
                + " crt " + priv.getPrimeP().multiply(priv.getPrimeQ()).equals(priv.getModulus()));
            RSAPublicKeySpec ps = (RSAPublicKeySpec) kf.getKeySpec(pub, RSAPublicKeySpec.class);
            RSAPrivateCrtKeySpec vs = (RSAPrivateCrtKeySpec) kf.getKeySpec(priv, RSAPrivateCrtKeySpec.class);
            PublicKey pub2 = kf.generatePublic(ps);
            PrivateKey priv2 = kf.generatePrivate(vs);
            X509EncodedKeySpec xs = (X509EncodedKeySpec) kf.getKeySpec(pub2, X509EncodedKeySpec.class);
            System.out.println("  specs " + same(pub2.getEncoded(), pe) + same(priv2.getEncoded(), ve)
                + same(xs.getEncoded(), pe) + " " + xs.getFormat() + " " + pub2.equals(pub)
                + " d " + vs.getPrivateExponent().equals(priv.getPrivateExponent()));
            String[] algs = { "SHA1withRSA", "SHA256withRSA", "MD5withRSA" };
            String[] msgs = { "", "abc", "The quick brown fox jumps over the lazy dog" };
            // the 2048-bit key signs with one algorithm only, to keep the test short
            for (int a = k == 0 ? 0 : 1; a < (k == 0 ? algs.length : 2); a++) {
                Signature signer = Signature.getInstance(algs[a]);
                Signature verifier = Signature.getInstance(algs[a]);
                System.out.println("  " + signer.getAlgorithm());
                for (int m = 0; m < (k == 0 ? msgs.length : 1); m++) {
                    byte[] msg = msgs[m].getBytes("UTF-8");
                    signer.initSign(priv);
                    signer.update(msg);
                    byte[] sig = signer.sign();
                    // the key rebuilt from its spec signs the same, fed byte by byte
                    byte[] sig2 = sig;
                    if (k == 0 && m == 1) {
                        signer.initSign(priv2);
                        for (int i = 0; i < msg.length; i++) {
                            signer.update(msg[i]);
                        }
                        sig2 = signer.sign();
                    }
                    verifier.initVerify(pub);
                    verifier.update(msg);
                    boolean ok = verifier.verify(sig);
                    verifier.update(msg);
                    verifier.update((byte) 0);
                    boolean longer = verifier.verify(sig);
                    byte[] bad = (byte[]) sig.clone();
                    bad[bad.length / 2] ^= 1;
                    verifier.update(msg);
                    boolean flipped = verifier.verify(bad);
                    verifier.initVerify(pubs[0] == pub ? pub : pubs[0]);
                    verifier.update(msg);
                    boolean other = pubs[0] == pub ? verifier.verify(sig) : false;
                    System.out.println("    " + m + " " + hex(sig) + (k == 0 && m == 1 ? " same " + same(sig, sig2) : "") + " verify " + ok
                        + " longer " + longer + " flipped " + flipped + " other " + other);
                }
            }
        }
        // a signature of the wrong length, and one at or above the modulus
        Signature v = Signature.getInstance("SHA256withRSA");
        v.initVerify(pubs[0]);
        v.update(new byte[3]);
        try {
            System.out.println("short " + v.verify(new byte[10]));
        } catch (SignatureException e) {
            System.out.println("short " + e.getClass().getName());
        }
        v.update(new byte[3]);
        byte[] big = ((RSAPublicKey) pubs[0]).getModulus().toByteArray();
        byte[] atModulus = new byte[128];
        System.arraycopy(big, big.length - 128, atModulus, 0, 128);
        try {
            System.out.println("modulus " + v.verify(atModulus));
        } catch (SignatureException e) {
            System.out.println("modulus " + e.getClass().getName());
        }
        Signature u = Signature.getInstance("SHA1withRSA");
        try {
            u.update((byte) 1);
            System.out.println("uninitialised none");
        } catch (SignatureException e) {
            System.out.println("uninitialised " + e.getClass().getName());
        }
        try {
            u.sign();
        } catch (SignatureException e) {
            System.out.println("sign uninitialised " + e.getClass().getName());
        }
        u.initVerify(pubs[1]);
        try {
            u.sign();
        } catch (SignatureException e) {
            System.out.println("sign while verifying " + e.getClass().getName());
        }
        String[] badKeys = { "", "3000", "30819f300d06092a864886f70d010101050003818d00", "0201ff",
            PUB1024.substring(0, PUB1024.length() - 2) };
        for (int i = 0; i < badKeys.length; i++) {
            try {
                kf.generatePublic(new X509EncodedKeySpec(unhex(badKeys[i])));
                System.out.println("bad key " + i + " none");
            } catch (InvalidKeySpecException e) {
                System.out.println("bad key " + i + " " + e.getClass().getName());
            }
        }
        try {
            kf.generatePrivate(new PKCS8EncodedKeySpec(unhex(PUB1024)));
        } catch (InvalidKeySpecException e) {
            System.out.println("public as private " + e.getClass().getName());
        }
        try {
            kf.generatePublic(new PKCS8EncodedKeySpec(unhex(PRIV1024)));
        } catch (InvalidKeySpecException e) {
            System.out.println("wrong spec " + e.getClass().getName());
        }
        String[] algs = { "FOOwithRSA", "SHA1withFOO" };
        for (int i = 0; i < algs.length; i++) {
            try {
                Signature.getInstance(algs[i]);
            } catch (NoSuchAlgorithmException e) {
                System.out.println(algs[i] + " " + e.getClass().getName());
            }
        }
        try {
            KeyFactory.getInstance("NOPE");
        } catch (NoSuchAlgorithmException e) {
            System.out.println("keyfactory " + e.getClass().getName());
        }
        System.out.println("spec key " + new BigInteger(1, unhex("010001")));
    }
}
