// A long-lived linked list (promoted to the old generation) whose nodes are
// made to point at freshly allocated young objects again and again, so that
// old-to-young references must be found through the card table; a ring of
// short-lived chains is replaced continuously. Every value is checked.
public class GCLinkedGenerations {
    static final class Cell {
        Cell next;
        Object payload;
        int value;
        Cell(int v, Cell n) {
            value = v;
            next = n;
        }
    }

    static final class Payload {
        int[] data;
        String name;
        Payload(int seed) {
            data = new int[8];
            for (int i = 0; i < data.length; i++)
                data[i] = seed * 31 + i;
            name = "p" + seed;
        }
        boolean ok(int seed) {
            for (int i = 0; i < data.length; i++)
                if (data[i] != seed * 31 + i)
                    return false;
            return name.equals("p" + seed);
        }
    }

    public static void main(String[] args) {
        Cell head = null;
        for (int i = 999; i >= 0; i--)
            head = new Cell(i, head);
        // Age the list into the old generation.
        for (int i = 0; i < 3; i++) {
            Object[] junk = new Object[2000];
            for (int j = 0; j < junk.length; j++)
                junk[j] = new int[16];
            System.gc();
        }
        Cell[] ring = new Cell[16];
        int bad = 0;
        for (int round = 0; round < 60; round++) {
            int k = 0;
            for (Cell c = head; c != null; c = c.next, k++) {
                if (k % 7 == round % 7)
                    c.payload = new Payload(round * 1000 + k);
            }
            Cell chain = null;
            for (int j = 0; j < 200; j++)
                chain = new Cell(j, chain);
            ring[round % ring.length] = chain;
            for (int j = 0; j < 300; j++) {
                Object garbage = new Object[] {new int[32], "g" + j};
                if (garbage == null)
                    bad++;
            }
            if (round % 20 == 19)
                System.gc();
        }
        int count = 0, withPayload = 0;
        for (Cell c = head; c != null; c = c.next, count++) {
            if (c.value != count)
                bad++;
            if (c.payload != null) {
                withPayload++;
                Payload p = (Payload) c.payload;
                int seed = Integer.parseInt(p.name.substring(1));
                if (!p.ok(seed) || seed % 1000 != count)
                    bad++;
            }
        }
        for (int r = 0; r < ring.length; r++) {
            int j = 199;
            for (Cell c = ring[r]; c != null; c = c.next, j--)
                if (c.value != j)
                    bad++;
            if (j != -1)
                bad++;
        }
        System.out.println("cells: " + count);
        System.out.println("cells with payload: " + withPayload);
        System.out.println("faults: " + bad);
    }
}
