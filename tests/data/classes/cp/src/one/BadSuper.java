// Its superclass Lost is left out of the class path.
public class BadSuper extends Lost {
    public static void main(String[] args) { System.out.println("never"); }
}
