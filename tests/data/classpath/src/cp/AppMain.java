package cp;

import java.io.InputStream;

// Main class of app.jar; LibUtil comes from lib.jar through the manifest's
// Class-Path, the resource from app.jar itself.
public class AppMain {
    public static void main(String[] args) throws Exception {
        System.out.println("AppMain runs with " + args.length + " argument(s)");
        for (int i = 0; i < args.length; i++) {
            System.out.println("arg: " + args[i]);
        }
        System.out.println(LibUtil.greet("class path"));
        System.out.println("loader is the system loader: "
                           + (AppMain.class.getClassLoader() == ClassLoader.getSystemClassLoader()));
        System.out.println("LibUtil has the same loader: "
                           + (LibUtil.class.getClassLoader() == AppMain.class.getClassLoader()));
        InputStream in = AppMain.class.getResourceAsStream("/cp/message.txt");
        if (in == null) {
            System.out.println("resource: missing");
        } else {
            StringBuffer b = new StringBuffer();
            int c;
            while ((c = in.read()) != -1) {
                b.append((char) c);
            }
            in.close();
            System.out.print("resource: " + b);
        }
        System.out.println("java.class.path ends with app.jar: "
                           + System.getProperty("java.class.path").endsWith("app.jar"));
    }
}
