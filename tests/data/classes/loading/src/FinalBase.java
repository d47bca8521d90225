public class FinalBase { }
