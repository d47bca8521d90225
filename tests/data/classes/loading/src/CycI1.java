public interface CycI1 extends CycI2 { }
