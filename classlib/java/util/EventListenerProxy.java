package java.util;

public abstract class EventListenerProxy implements EventListener {
    private final EventListener listener;

    public EventListenerProxy(EventListener listener) {
        this.listener = listener;
    }

    public EventListener getListener() {
        return this.listener;
    }
}
