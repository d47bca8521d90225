// A static initialiser that throws: the first use gets
// ExceptionInInitializerError with the exception as its cause, every later
// use NoClassDefFoundError, from any thread; an Error thrown by an
// initialiser passes through unwrapped; other classes are not affected.
public class FailingInit {
    static int attempts;

    static class Bad {
        static int value = compute();

        static int compute() {
            attempts++;
            throw new IllegalStateException("no value");
        }
    }

    static class BadError {
        static {
            if (attempts >= 0) {
                throw new StackOverflowError("thrown by hand");
            }
        }

        static void touch() {
        }
    }

    static class Good {
        static int value = 5;
    }

    static void use(String what) {
        try {
            System.out.println(what + ": value " + Bad.value);
        } catch (ExceptionInInitializerError e) {
            Throwable c = e.getException();
            System.out.println(what + ": ExceptionInInitializerError, message " + e.getMessage()
                               + ", cause " + c.getClass().getName() + ": " + c.getMessage()
                               + ", same as getCause " + (c == e.getCause()));
        } catch (NoClassDefFoundError e) {
            System.out.println(what + ": NoClassDefFoundError naming the class "
                               + (e.getMessage().indexOf("FailingInit$Bad") >= 0));
        }
    }

    public static void main(String[] args) throws Exception {
        use("first use");
        use("second use");
        Thread t = new Thread() {
            public void run() {
                use("use in another thread");
            }
        };
        t.start();
        t.join();
        try {
            Bad.compute();
        } catch (NoClassDefFoundError e) {
            System.out.println("static method: NoClassDefFoundError");
        }
        try {
            new Bad();
        } catch (NoClassDefFoundError e) {
            System.out.println("new instance: NoClassDefFoundError");
        }
        try {
            Class.forName("FailingInit$Bad");
            System.out.println("Class.forName succeeded");
        } catch (NoClassDefFoundError e) {
            System.out.println("Class.forName: NoClassDefFoundError");
        }
        System.out.println("the initialiser ran " + attempts + " time(s)");
        try {
            BadError.touch();
        } catch (StackOverflowError e) {
            System.out.println("an Error from an initialiser passes through: " + e.getMessage());
        } catch (ExceptionInInitializerError e) {
            System.out.println("an Error from an initialiser was wrapped");
        }
        try {
            BadError.touch();
        } catch (NoClassDefFoundError e) {
            System.out.println("and then: NoClassDefFoundError");
        }
        System.out.println("another class still works: " + Good.value);
    }
}
