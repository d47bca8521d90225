public class SubOfFinal extends FinalBase { }
