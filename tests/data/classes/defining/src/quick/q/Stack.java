package q;

import java.util.Vector;

// A subclass of an image class: its fields lie behind the superclass's, it
// reads a protected field of it, overrides a synchronized method with a
// super call, and has a synchronized method of its own.
public class Stack extends Vector {
    int pushes;
    long total;
    Object last;

    public void addElement(Object o) {
        pushes++;
        last = o;
        super.addElement(o);
    }

    public synchronized long add(int n) {
        total += n;
        return total;
    }

    public String describe() {
        StringBuffer b = new StringBuffer();
        return b.append(elementCount).append(' ').append(pushes).append(' ').append(last).append(' ')
            .append(Thread.holdsLock(this)).toString();
    }
}
