package a6;

public class SB extends SA {
}
