package a6.p;

// No longer public: neither it nor arrays of it may be used from package a6.
class Hidden {
    public static int count = 1;
}
