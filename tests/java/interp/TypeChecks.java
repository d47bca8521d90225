// instanceof and checkcast over a table of objects and types: classes,
// superclasses, interfaces implemented directly, through a superclass or
// through another interface, arrays of classes, of interfaces and of
// primitives, arrays of arrays, and null.
public class TypeChecks {
    interface Animal { }
    interface Pet extends Animal { }
    static class Dog implements Pet { }
    static class Puppy extends Dog { }
    static class Rock { }

    static final String[] NAMES = { "Object", "Animal", "Pet", "Dog", "Puppy", "Rock", "Cloneable", "Serializable",
                                    "Comparable", "Object[]", "Animal[]", "Dog[]", "Puppy[]", "int[]", "long[]",
                                    "Object[][]", "Cloneable[]", "Serializable[]", "Comparable[]", "int[][]",
                                    "Runnable" };

    static boolean test(Object o, int t) {
        switch (t) {
        case 0: return o instanceof Object;
        case 1: return o instanceof Animal;
        case 2: return o instanceof Pet;
        case 3: return o instanceof Dog;
        case 4: return o instanceof Puppy;
        case 5: return o instanceof Rock;
        case 6: return o instanceof Cloneable;
        case 7: return o instanceof java.io.Serializable;
        case 8: return o instanceof Comparable;
        case 9: return o instanceof Object[];
        case 10: return o instanceof Animal[];
        case 11: return o instanceof Dog[];
        case 12: return o instanceof Puppy[];
        case 13: return o instanceof int[];
        case 14: return o instanceof long[];
        case 15: return o instanceof Object[][];
        case 16: return o instanceof Cloneable[];
        case 17: return o instanceof java.io.Serializable[];
        case 18: return o instanceof Comparable[];
        case 19: return o instanceof int[][];
        default: return o instanceof Runnable;
        }
    }

    static Object cast(Object o, int t) {
        switch (t) {
        case 0: return (Object) o;
        case 1: return (Animal) o;
        case 2: return (Pet) o;
        case 3: return (Dog) o;
        case 4: return (Puppy) o;
        case 5: return (Rock) o;
        case 6: return (Cloneable) o;
        case 7: return (java.io.Serializable) o;
        case 8: return (Comparable) o;
        case 9: return (Object[]) o;
        case 10: return (Animal[]) o;
        case 11: return (Dog[]) o;
        case 12: return (Puppy[]) o;
        case 13: return (int[]) o;
        case 14: return (long[]) o;
        case 15: return (Object[][]) o;
        case 16: return (Cloneable[]) o;
        case 17: return (java.io.Serializable[]) o;
        case 18: return (Comparable[]) o;
        case 19: return (int[][]) o;
        default: return (Runnable) o;
        }
    }

    public static void main(String[] args) {
        Object[] objs = { new Object(), new Dog(), new Puppy(), new Rock(), "string", new Integer(1), new Object[0],
                          new Dog[1], new Puppy[0], new Pet[0], new Animal[0][0], new int[0], new int[0][0],
                          new String[0], new String[0][0], new Thread(), new Comparable[0], null };
        String[] objNames = { "Object", "Dog", "Puppy", "Rock", "String", "Integer", "Object[]", "Dog[]", "Puppy[]",
                              "Pet[]", "Animal[][]", "int[]", "int[][]", "String[]", "String[][]", "Thread",
                              "Comparable[]", "null" };
        for (int i = 0; i < objs.length; i++) {
            String inst = "";
            String casts = "";
            for (int t = 0; t < NAMES.length; t++) {
                boolean is = test(objs[i], t);
                inst += is ? "1" : "0";
                boolean castOk;
                try {
                    castOk = cast(objs[i], t) == objs[i];
                } catch (ClassCastException e) {
                    castOk = false;
                }
                casts += castOk ? "1" : "0";
                if (castOk != (is || objs[i] == null))
                    System.out.println("mismatch " + objNames[i] + " " + NAMES[t]);
            }
            System.out.println(objNames[i] + ": instanceof " + inst + " cast " + casts);
        }
        // Checks repeated at one site with changing classes.
        int hits = 0;
        for (int k = 0; k < 300; k++) {
            Object o = objs[k % objs.length];
            if (o instanceof Animal)
                hits++;
            if (o instanceof Object[])
                hits += 100;
        }
        System.out.println("hits " + hits);
    }
}
