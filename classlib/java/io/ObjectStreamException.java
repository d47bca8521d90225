package java.io;

public abstract class ObjectStreamException extends IOException {
    private static final long serialVersionUID = -26654654640421598L;

    protected ObjectStreamException() {
        super();
    }

    protected ObjectStreamException(String classname) {
        super(classname);
    }
}
