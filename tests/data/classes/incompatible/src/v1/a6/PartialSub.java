package a6;

public class PartialSub extends Partial {
}
