public interface CycI1 { }
