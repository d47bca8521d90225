public class CircB extends CircA { }
