public class CircB { }
