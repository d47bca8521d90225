public interface IfaceX { }
