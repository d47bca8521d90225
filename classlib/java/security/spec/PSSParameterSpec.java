package java.security.spec;

public class PSSParameterSpec implements AlgorithmParameterSpec {
    private final int saltLength;

    public PSSParameterSpec(int saltLength) {
        this.saltLength = saltLength;
    }

    public int getSaltLength() {
        return saltLength;
    }
}
