// Throwing and catching: handlers chosen by superclass and by order, the
// handler's operand stack, rethrow, exceptions replaced in finally, and
// finally blocks on every way out of a try: normal end, return (with the
// return value fixed before the finally runs), break, continue, throw,
// nested, and in loops.
public class ThrowCatch {
    static class AppException extends Exception {
        final int code;
        AppException(String m, int code) { super(m); this.code = code; }
    }

    static class SubAppException extends AppException {
        SubAppException(String m) { super(m, 2); }
    }

    static class Unchecked extends RuntimeException {
        Unchecked(String m) { super(m); }
    }

    static StringBuffer log = new StringBuffer();

    static void thrower(int k) throws Exception {
        switch (k) {
        case 0: throw new AppException("app", 1);
        case 1: throw new SubAppException("sub");
        case 2: throw new Unchecked("unchecked");
        case 3: throw new Exception("plain");
        case 4: throw new Error("error");
        case 5: throw new IllegalStateException("state");
        default: return;
        }
    }

    static String classify(int k) {
        try {
            thrower(k);
            return "none";
        } catch (SubAppException e) {
            return "SubAppException handler: " + e.getMessage() + " " + e.code;
        } catch (AppException e) {
            return "AppException handler: " + e.getMessage() + " " + e.code;
        } catch (RuntimeException e) {
            return "RuntimeException handler: " + e.getClass().getName() + " " + e.getMessage();
        } catch (Exception e) {
            return "Exception handler: " + e.getMessage();
        } catch (Throwable t) {
            return "Throwable handler: " + t.getClass().getName();
        }
    }

    // The handler starts with only the exception on the operand stack, even
    // when the throw happened in the middle of an expression.
    static int midExpression(int k) {
        int base = 1000;
        try {
            return base + 1 + (k + mayThrow(k) * 2);
        } catch (IllegalArgumentException e) {
            return base - k;
        }
    }

    static int mayThrow(int k) {
        if (k % 2 == 1)
            throw new IllegalArgumentException();
        return k * 3;
    }

    static int finallyReturn(int k) {
        int x = 10;
        try {
            x = 20;
            if (k == 0)
                return x;          // 20: the value is fixed before finally runs
            if (k == 1)
                throw new Unchecked("in try");
            x = 30;
        } finally {
            x = 99;
            log.append("F" + k + " ");
        }
        return x;
    }

    static int finallyOverrides(int k) {
        try {
            if (k == 0)
                return 1;
            throw new Unchecked("lost");
        } finally {
            if (k < 2)
                return 2;          // replaces both the return and the exception
        }
    }

    static String finallyReplacesException() {
        try {
            try {
                throw new AppException("first", 1);
            } finally {
                throw new Unchecked("second");
            }
        } catch (Exception e) {
            return e.getMessage();
        }
    }

    static String loops() {
        StringBuffer sb = new StringBuffer();
        outer:
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                try {
                    if (j == 1)
                        continue;
                    if (j == 2 && i == 1)
                        continue outer;
                    if (j == 3)
                        break;
                    if (i == 3)
                        break outer;
                    sb.append("b" + i + j);
                } finally {
                    sb.append("f" + i + j + " ");
                }
            }
            sb.append("| ");
        }
        return sb.toString();
    }

    static String nested(int k) {
        StringBuffer sb = new StringBuffer();
        try {
            try {
                try {
                    sb.append("t3 ");
                    if (k == 0)
                        throw new Unchecked("inner");
                    if (k == 1)
                        return sb.append("ret ").toString();
                } finally {
                    sb.append("f3 ");
                    if (k == 2)
                        throw new AppException("from finally", 3);
                }
                sb.append("after3 ");
            } catch (Unchecked e) {
                sb.append("c2:" + e.getMessage() + " ");
                throw new SubAppException("rethrown");
            } finally {
                sb.append("f2 ");
            }
        } catch (AppException e) {
            sb.append("c1:" + e.getMessage() + " ");
        } finally {
            sb.append("f1");
        }
        return sb.toString();
    }

    static void rethrow(int k) throws Exception {
        try {
            thrower(k);
        } catch (Exception e) {
            log.append("saw " + e.getClass().getName() + " ");
            throw e;
        }
    }

    static int deepThrow(int n) {
        if (n == 0)
            throw new Unchecked("bottom");
        try {
            return deepThrow(n - 1);
        } finally {
            log.append(n);
        }
    }

    // The same exception object thrown twice keeps its identity.
    static final Unchecked SHARED = new Unchecked("shared");

    static void throwShared() {
        throw SHARED;
    }

    public static void main(String[] args) throws Exception {
        for (int k = 0; k <= 6; k++)
            System.out.println("classify " + k + ": " + classify(k));
        for (int k = 0; k < 4; k++)
            System.out.println("mid " + k + ": " + midExpression(k));
        for (int k = 0; k < 3; k++) {
            try {
                System.out.println("finallyReturn " + k + ": " + finallyReturn(k));
            } catch (Unchecked e) {
                System.out.println("finallyReturn " + k + " threw " + e.getMessage());
            }
        }
        System.out.println("log " + log);
        for (int k = 0; k < 3; k++) {
            try {
                System.out.println("finallyOverrides " + k + ": " + finallyOverrides(k));
            } catch (Unchecked e) {
                System.out.println("finallyOverrides " + k + " threw " + e.getMessage());
            }
        }
        System.out.println("replaced: " + finallyReplacesException());
        System.out.println("loops: " + loops());
        for (int k = 0; k < 4; k++)
            System.out.println("nested " + k + ": " + nested(k));
        log.setLength(0);
        for (int k = 0; k < 6; k++) {
            try {
                rethrow(k);
                System.out.println("rethrow " + k + " none");
            } catch (AppException e) {
                System.out.println("rethrow " + k + " AppException " + e.getMessage());
            } catch (Exception e) {
                System.out.println("rethrow " + k + " Exception " + e.getMessage());
            } catch (Error e) {
                System.out.println("rethrow " + k + " Error " + e.getMessage());
            }
        }
        System.out.println("log " + log);
        log.setLength(0);
        try {
            deepThrow(12);
        } catch (Unchecked e) {
            System.out.println("deep " + e.getMessage() + " finallies " + log);
        }
        for (int k = 0; k < 2; k++) {
            try {
                throwShared();
            } catch (Unchecked e) {
                System.out.println("shared " + k + " same " + (e == SHARED));
            }
        }
        // A thrown null becomes a NullPointerException.
        try {
            RuntimeException none = null;
            throw none;
        } catch (NullPointerException e) {
            System.out.println("throw null: " + e.getClass().getName());
        }
        // Causes.
        Exception cause = new AppException("cause", 7);
        RuntimeException wrapped = new RuntimeException("wrapper", cause);
        System.out.println("cause " + (wrapped.getCause() == cause) + " " + wrapped.getCause().getMessage() + " "
            + new RuntimeException(cause).getMessage());
    }
}
