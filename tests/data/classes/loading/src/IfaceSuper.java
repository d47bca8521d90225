public class IfaceSuper extends IfaceX { }
