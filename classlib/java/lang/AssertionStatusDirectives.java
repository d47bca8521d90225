package java.lang;

/*
 * The command line's assertion options, filled by the VM in field order
 * without a constructor. Names are in "/" form, in the order given.
 */
class AssertionStatusDirectives {
    String[] classes;
    boolean[] classEnabled;
    String[] packages;
    boolean[] packageEnabled;
    boolean deflt;
}
