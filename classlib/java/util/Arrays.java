package java.util;

public class Arrays {
    private Arrays() {
    }

    private static final int INSERTION_LIMIT = 7;

    private static void rangeCheck(int arrayLen, int fromIndex, int toIndex) {
        if (fromIndex > toIndex) {
            throw new IllegalArgumentException("fromIndex(" + fromIndex + ") > toIndex("
                    + toIndex + ")");
        }
        if (fromIndex < 0) {
            throw new ArrayIndexOutOfBoundsException(fromIndex);
        }
        if (toIndex > arrayLen) {
            throw new ArrayIndexOutOfBoundsException(toIndex);
        }
    }

    /* Total order of doubles: -0.0 before 0.0, NaN after everything. */
    private static int cmp(double a, double b) {
        if (a < b) {
            return -1;
        }
        if (a > b) {
            return 1;
        }
        long x = Double.doubleToLongBits(a);
        long y = Double.doubleToLongBits(b);
        return (x == y) ? 0 : (x < y ? -1 : 1);
    }

    private static int cmp(float a, float b) {
        if (a < b) {
            return -1;
        }
        if (a > b) {
            return 1;
        }
        int x = Float.floatToIntBits(a);
        int y = Float.floatToIntBits(b);
        return (x == y) ? 0 : (x < y ? -1 : 1);
    }

    public static void sort(long[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(long[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(long[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((x[mid] < x[lo])) {
                swap(x, lo, mid);
            }
            if ((x[last] < x[lo])) {
                swap(x, lo, last);
            }
            if ((x[last] < x[mid])) {
                swap(x, mid, last);
            }
            long pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((x[i] < pivot)) {
                    i++;
                }
                while ((pivot < x[j])) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (x[j] < x[j - 1]); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(long[] x, int a, int b) {
        long t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(long[] a, long key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            long midVal = a[mid];
            if ((midVal < key)) {
                low = mid + 1;
            } else if ((key < midVal)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(long[] a, long[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(a[i] == a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static void fill(long[] a, long val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(long[] a, int fromIndex, int toIndex, long val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(int[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(int[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(int[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((x[mid] < x[lo])) {
                swap(x, lo, mid);
            }
            if ((x[last] < x[lo])) {
                swap(x, lo, last);
            }
            if ((x[last] < x[mid])) {
                swap(x, mid, last);
            }
            int pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((x[i] < pivot)) {
                    i++;
                }
                while ((pivot < x[j])) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (x[j] < x[j - 1]); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(int[] x, int a, int b) {
        int t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(int[] a, int key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            int midVal = a[mid];
            if ((midVal < key)) {
                low = mid + 1;
            } else if ((key < midVal)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(int[] a, int[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(a[i] == a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static void fill(int[] a, int val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(int[] a, int fromIndex, int toIndex, int val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(short[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(short[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(short[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((x[mid] < x[lo])) {
                swap(x, lo, mid);
            }
            if ((x[last] < x[lo])) {
                swap(x, lo, last);
            }
            if ((x[last] < x[mid])) {
                swap(x, mid, last);
            }
            short pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((x[i] < pivot)) {
                    i++;
                }
                while ((pivot < x[j])) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (x[j] < x[j - 1]); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(short[] x, int a, int b) {
        short t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(short[] a, short key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            short midVal = a[mid];
            if ((midVal < key)) {
                low = mid + 1;
            } else if ((key < midVal)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(short[] a, short[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(a[i] == a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static void fill(short[] a, short val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(short[] a, int fromIndex, int toIndex, short val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(char[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(char[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(char[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((x[mid] < x[lo])) {
                swap(x, lo, mid);
            }
            if ((x[last] < x[lo])) {
                swap(x, lo, last);
            }
            if ((x[last] < x[mid])) {
                swap(x, mid, last);
            }
            char pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((x[i] < pivot)) {
                    i++;
                }
                while ((pivot < x[j])) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (x[j] < x[j - 1]); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(char[] x, int a, int b) {
        char t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(char[] a, char key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            char midVal = a[mid];
            if ((midVal < key)) {
                low = mid + 1;
            } else if ((key < midVal)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(char[] a, char[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(a[i] == a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static void fill(char[] a, char val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(char[] a, int fromIndex, int toIndex, char val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(byte[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(byte[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(byte[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((x[mid] < x[lo])) {
                swap(x, lo, mid);
            }
            if ((x[last] < x[lo])) {
                swap(x, lo, last);
            }
            if ((x[last] < x[mid])) {
                swap(x, mid, last);
            }
            byte pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((x[i] < pivot)) {
                    i++;
                }
                while ((pivot < x[j])) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (x[j] < x[j - 1]); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(byte[] x, int a, int b) {
        byte t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(byte[] a, byte key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            byte midVal = a[mid];
            if ((midVal < key)) {
                low = mid + 1;
            } else if ((key < midVal)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(byte[] a, byte[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(a[i] == a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static void fill(byte[] a, byte val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(byte[] a, int fromIndex, int toIndex, byte val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(double[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(double[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(double[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((cmp(x[mid], x[lo]) < 0)) {
                swap(x, lo, mid);
            }
            if ((cmp(x[last], x[lo]) < 0)) {
                swap(x, lo, last);
            }
            if ((cmp(x[last], x[mid]) < 0)) {
                swap(x, mid, last);
            }
            double pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((cmp(x[i], pivot) < 0)) {
                    i++;
                }
                while ((cmp(pivot, x[j]) < 0)) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (cmp(x[j], x[j - 1]) < 0); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(double[] x, int a, int b) {
        double t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(double[] a, double key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            double midVal = a[mid];
            if ((cmp(midVal, key) < 0)) {
                low = mid + 1;
            } else if ((cmp(key, midVal) < 0)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(double[] a, double[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(Double.doubleToLongBits(a[i]) == Double.doubleToLongBits(a2[i]))) {
                return false;
            }
        }
        return true;
    }

    public static void fill(double[] a, double val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(double[] a, int fromIndex, int toIndex, double val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(float[] a) {
        sort1(a, 0, a.length);
    }

    public static void sort(float[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        sort1(a, fromIndex, toIndex);
    }

    /* Quicksort of a[lo..hi) with a median-of-three pivot and insertion sort for short runs. */
    private static void sort1(float[] x, int lo, int hi) {
        while (hi - lo > INSERTION_LIMIT) {
            int mid = (lo + hi) >>> 1;
            int last = hi - 1;
            if ((cmp(x[mid], x[lo]) < 0)) {
                swap(x, lo, mid);
            }
            if ((cmp(x[last], x[lo]) < 0)) {
                swap(x, lo, last);
            }
            if ((cmp(x[last], x[mid]) < 0)) {
                swap(x, mid, last);
            }
            float pivot = x[mid];
            int i = lo;
            int j = last;
            while (i <= j) {
                while ((cmp(x[i], pivot) < 0)) {
                    i++;
                }
                while ((cmp(pivot, x[j]) < 0)) {
                    j--;
                }
                if (i <= j) {
                    swap(x, i, j);
                    i++;
                    j--;
                }
            }
            // Recurse into the smaller part, loop on the larger one.
            if (j - lo < hi - i) {
                sort1(x, lo, j + 1);
                lo = i;
            } else {
                sort1(x, i, hi);
                hi = j + 1;
            }
        }
        for (int i = lo + 1; i < hi; i++) {
            for (int j = i; j > lo && (cmp(x[j], x[j - 1]) < 0); j--) {
                swap(x, j, j - 1);
            }
        }
    }

    private static void swap(float[] x, int a, int b) {
        float t = x[a];
        x[a] = x[b];
        x[b] = t;
    }

    public static int binarySearch(float[] a, float key) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            float midVal = a[mid];
            if ((cmp(midVal, key) < 0)) {
                low = mid + 1;
            } else if ((cmp(key, midVal) < 0)) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static boolean equals(float[] a, float[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (!(Float.floatToIntBits(a[i]) == Float.floatToIntBits(a2[i]))) {
                return false;
            }
        }
        return true;
    }

    public static void fill(float[] a, float val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(float[] a, int fromIndex, int toIndex, float val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(boolean[] a, boolean[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static void fill(boolean[] a, boolean val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(boolean[] a, int fromIndex, int toIndex, boolean val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(Object[] a, Object[] a2) {
        if (a == a2) {
            return true;
        }
        if (a == null || a2 == null) {
            return false;
        }
        int length = a.length;
        if (a2.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            Object o1 = a[i];
            Object o2 = a2[i];
            if (!(o1 == null ? o2 == null : o1.equals(o2))) {
                return false;
            }
        }
        return true;
    }

    public static void fill(Object[] a, Object val) {
        for (int i = 0, len = a.length; i < len; i++) {
            a[i] = val;
        }
    }

    public static void fill(Object[] a, int fromIndex, int toIndex, Object val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static void sort(Object[] a) {
        sort(a, 0, a.length, null);
    }

    public static void sort(Object[] a, int fromIndex, int toIndex) {
        sort(a, fromIndex, toIndex, null);
    }

    public static void sort(Object[] a, Comparator c) {
        sort(a, 0, a.length, c);
    }

    public static void sort(Object[] a, int fromIndex, int toIndex, Comparator c) {
        rangeCheck(a.length, fromIndex, toIndex);
        Object[] aux = new Object[toIndex - fromIndex];
        System.arraycopy(a, fromIndex, aux, 0, aux.length);
        mergeSort(aux, a, fromIndex, toIndex, -fromIndex, c);
    }

    private static int compare(Object a, Object b, Comparator c) {
        if (c == null) {
            return ((Comparable) a).compareTo(b);
        }
        return c.compare(a, b);
    }

    /*
     * Stable merge sort: sorts dest[low..high) using src, which holds the same
     * elements shifted by off (src[i + off] == dest[i]) on entry.
     */
    private static void mergeSort(Object[] src, Object[] dest, int low, int high, int off,
            Comparator c) {
        int length = high - low;
        if (length < INSERTION_LIMIT) {
            for (int i = low; i < high; i++) {
                for (int j = i; j > low && compare(dest[j - 1], dest[j], c) > 0; j--) {
                    Object t = dest[j];
                    dest[j] = dest[j - 1];
                    dest[j - 1] = t;
                }
            }
            return;
        }
        int destLow = low;
        int destHigh = high;
        low += off;
        high += off;
        int mid = (low + high) >>> 1;
        mergeSort(dest, src, low, mid, -off, c);
        mergeSort(dest, src, mid, high, -off, c);
        if (compare(src[mid - 1], src[mid], c) <= 0) {
            System.arraycopy(src, low, dest, destLow, length);
            return;
        }
        for (int i = destLow, p = low, q = mid; i < destHigh; i++) {
            if (q >= high || (p < mid && compare(src[p], src[q], c) <= 0)) {
                dest[i] = src[p++];
            } else {
                dest[i] = src[q++];
            }
        }
    }

    public static int binarySearch(Object[] a, Object key) {
        return binarySearch(a, key, null);
    }

    public static int binarySearch(Object[] a, Object key, Comparator c) {
        int low = 0;
        int high = a.length - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            int cmp = compare(a[mid], key, c);
            if (cmp < 0) {
                low = mid + 1;
            } else if (cmp > 0) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    public static List asList(Object[] a) {
        return new ArrayView(a);
    }

    private static class ArrayView extends AbstractList implements RandomAccess,
            java.io.Serializable {
        private static final long serialVersionUID = 4047367388068188078L;

        private final Object[] a;

        ArrayView(Object[] array) {
            if (array == null) {
                throw new NullPointerException();
            }
            a = array;
        }

        public int size() {
            return a.length;
        }

        public Object[] toArray() {
            Object[] r = new Object[a.length];
            System.arraycopy(a, 0, r, 0, a.length);
            return r;
        }

        public Object get(int index) {
            return a[index];
        }

        public Object set(int index, Object element) {
            Object oldValue = a[index];
            a[index] = element;
            return oldValue;
        }

        public int indexOf(Object o) {
            for (int i = 0; i < a.length; i++) {
                if (o == null ? a[i] == null : o.equals(a[i])) {
                    return i;
                }
            }
            return -1;
        }

        public boolean contains(Object o) {
            return indexOf(o) != -1;
        }
    }
}
