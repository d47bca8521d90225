public class CircA extends CircB { }
