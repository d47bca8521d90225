public interface CycI2 extends CycI1 { }
