public final class FinalBase { }
