public interface CycI2 { }
