public class IfaceX { }
