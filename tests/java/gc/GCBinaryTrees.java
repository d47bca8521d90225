// Binary trees built and dropped many times while one long-lived tree and an
// array of medium-lived trees survive young and full collections; every tree
// is checked node by node.
public class GCBinaryTrees {
    static final class Node {
        Node left, right;
        int item;
        Node(Node l, Node r, int item) {
            left = l;
            right = r;
            this.item = item;
        }
        int check() {
            return left == null ? item : item + left.check() - right.check();
        }
        int count() {
            return left == null ? 1 : 1 + left.count() + right.count();
        }
    }

    static Node bottomUp(int item, int depth) {
        if (depth <= 0)
            return new Node(null, null, item);
        return new Node(bottomUp(2 * item - 1, depth - 1), bottomUp(2 * item, depth - 1), item);
    }

    public static void main(String[] args) {
        int maxDepth = 10;
        Node longLived = bottomUp(0, maxDepth);
        Node[] medium = new Node[8];
        for (int depth = 4; depth <= maxDepth; depth += 2) {
            int iterations = 1 << (maxDepth - depth + 2);
            int check = 0;
            for (int i = 1; i <= iterations; i++) {
                check += bottomUp(i, depth).check();
                Node t = bottomUp(-i, depth);
                check += t.check();
                medium[i % medium.length] = t;
            }
            System.out.println(2 * iterations + " trees of depth " + depth + " check: " + check);
            if (depth == 6)
                System.gc();
        }
        int mediumCount = 0;
        for (int i = 0; i < medium.length; i++)
            mediumCount += medium[i].count();
        System.out.println("medium-lived nodes: " + mediumCount);
        System.out.println("long lived tree of depth " + maxDepth + " check: " + longLived.check()
                + " nodes: " + longLived.count());
    }
}
