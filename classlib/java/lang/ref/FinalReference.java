package java.lang.ref;

/* References whose referent is finalized once it is unreachable. */
class FinalReference extends Reference {
    FinalReference(Object referent, ReferenceQueue q) {
        super(referent, q);
    }
}
