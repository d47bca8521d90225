package a6;

public class Gone extends RuntimeException {
}
