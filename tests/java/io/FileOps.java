// java.io.File: queries, creation, listing, renaming, deleting, times and
// canonical paths, on files the program makes in its working directory.
import java.io.File;
import java.io.FileOutputStream;
import java.io.FilenameFilter;
import java.io.IOException;

public class FileOps {
    static String sorted(String[] names) {
        if (names == null) {
            return "null";
        }
        for (int i = 1; i < names.length; i++) {
            for (int j = i; j > 0 && names[j - 1].compareTo(names[j]) > 0; j--) {
                String t = names[j];
                names[j] = names[j - 1];
                names[j - 1] = t;
            }
        }
        StringBuffer b = new StringBuffer("[");
        for (int i = 0; i < names.length; i++) {
            b.append(i == 0 ? "" : ", ").append(names[i]);
        }
        return b.append("]").toString();
    }

    static void write(String name, int size) throws IOException {
        FileOutputStream out = new FileOutputStream(name);
        out.write(new byte[size]);
        out.close();
    }

    static void describe(String name) {
        File f = new File(name);
        System.out.println(name + ": exists " + f.exists() + ", file " + f.isFile() + ", directory "
                           + f.isDirectory() + ", length " + (f.isDirectory() ? "-" : "" + f.length()) + ", readable "
                           + f.canRead());
    }

    public static void main(String[] args) throws IOException {
        String cwd = new File(".").getCanonicalPath();
        System.out.println("user.dir is the canonical working directory: "
                           + cwd.equals(new File(System.getProperty("user.dir")).getCanonicalPath()));
        write("five.bin", 5);
        describe("five.bin");
        describe("missing");
        describe(".");
        describe("/");
        describe("/dev/null");

        File dir = new File("d1");
        System.out.println("mkdir: " + dir.mkdir() + ", again " + dir.mkdir());
        System.out.println("mkdir in a missing parent: " + new File("nope/sub").mkdir());
        System.out.println("mkdirs: " + new File("d1/d2/d3").mkdirs() + ", again "
                           + new File("d1/d2/d3").mkdirs());
        for (int i = 0; i < 40; i++) {
            write("d1/f" + i, i);
        }
        String[] names = new File("d1").list();
        System.out.println("d1 holds " + names.length + " names");
        System.out.println("list of a file: " + sorted(new File("five.bin").list()));
        System.out.println("list of a missing directory: " + sorted(new File("missing").list()));
        System.out.println("list of d1/d2: " + sorted(new File("d1/d2").list()));
        String[] filtered = new File("d1").list(new FilenameFilter() {
            public boolean accept(File d, String name) {
                return name.startsWith("f3");
            }
        });
        System.out.println("filtered: " + sorted(filtered));
        File[] files = new File("d1/d2").listFiles();
        System.out.println("listFiles: " + files.length + " " + files[0].getPath() + " "
                           + files[0].isDirectory());

        File f = new File("d1", "f7");
        System.out.println("File(parent, child): " + f.getPath() + ", name " + f.getName()
                           + ", parent " + f.getParent() + ", absolute " + f.isAbsolute()
                           + ", length " + f.length());
        System.out.println("absolute path under user.dir: "
                           + f.getAbsolutePath().equals(System.getProperty("user.dir") + "/d1/f7"));
        System.out.println("normalised path: " + new File("a//b/").getPath() + ", "
                           + new File("/").getPath() + ", parent of /x: " + new File("/x").getParent()
                           + ", parent of x: " + new File("x").getParent());
        System.out.println("equals: " + new File("d1/f7").equals(f) + ", hash "
                           + (new File("d1/f7").hashCode() == f.hashCode()));

        System.out.println("canonical of d1/./d2/../f7: "
                           + new File("d1/./d2/../f7").getCanonicalPath().substring(cwd.length()));
        System.out.println("canonical of a missing path: "
                           + new File("d1/missing/../x/./y").getCanonicalPath().substring(cwd.length()));
        System.out.println("canonical of /: " + new File("/").getCanonicalPath());
        System.out.println("canonical of /../..: " + new File("/../..").getCanonicalPath());

        File from = new File("d1/f9");
        File to = new File("renamed.bin");
        System.out.println("rename: " + from.renameTo(to) + ", source exists " + from.exists()
                           + ", target length " + to.length());
        System.out.println("rename onto an existing file: " + to.renameTo(new File("five.bin"))
                           + ", length now " + new File("five.bin").length());
        System.out.println("rename of a missing file: " + new File("missing").renameTo(to));
        System.out.println("rename into a missing directory: "
                           + new File("five.bin").renameTo(new File("nope/five.bin")));
        System.out.println("rename a directory: " + new File("d1/d2").renameTo(new File("d1/dd"))
                           + ", " + new File("d1/dd/d3").isDirectory());

        System.out.println("createNewFile: " + new File("new.txt").createNewFile() + ", again "
                           + new File("new.txt").createNewFile() + ", length "
                           + new File("new.txt").length());
        try {
            new File("nope/new.txt").createNewFile();
            System.out.println("createNewFile in a missing directory succeeded");
        } catch (IOException e) {
            System.out.println("createNewFile in a missing directory: " + e.getMessage());
        }

        File t = new File("five.bin");
        System.out.println("setLastModified: " + t.setLastModified(1500000000000L) + ", "
                           + t.lastModified());
        System.out.println("lastModified of a missing file: " + new File("missing").lastModified());
        System.out.println("setReadOnly: " + t.setReadOnly() + ", still readable " + t.canRead());

        System.out.println("delete a non-empty directory: " + new File("d1").delete());
        System.out.println("delete a file: " + new File("d1/f0").delete() + ", exists "
                           + new File("d1/f0").exists());
        System.out.println("delete a missing file: " + new File("d1/f0").delete());
        System.out.println("delete an empty directory: " + new File("d1/dd/d3").delete());
        System.out.println("after deleting: " + sorted(new File("d1/dd").list()));
    }
}
