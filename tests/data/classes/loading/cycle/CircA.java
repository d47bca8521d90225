public class CircA { }
