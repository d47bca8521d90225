// An interface of package interp.pb extending one of interp.pa.
package interp.pb;

import interp.pa.Shape;

public interface Named extends Shape {
    String label(int n);
}
