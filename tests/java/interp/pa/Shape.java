// An interface of package interp.pa, used by the Invoke test.
package interp.pa;

public interface Shape {
    String name();

    // Redeclares a method of Object.
    String toString();
}
