//: own a reference resolved against a base with an authority and an empty path gets a rooted path here; OpenJDK 17 joins it to the host ("http://ab")
// Resolving a relative reference against "scheme://host" with no path
// keeps the host and roots the path, also for dot segments and queries.
import java.net.URI;

public class URIResolveRooted {
    public static void main(String[] args) throws Exception {
        String[][] cases = { { "http://a", "b" }, { "http://a", "./b/c" }, { "http://a", "../b" },
                             { "http://a?q", "b?r" }, { "http://u@a:8", "b" }, { "http://a", "" } };
        for (int i = 0; i < cases.length; i++) {
            URI r = new URI(cases[i][0]).resolve(cases[i][1]);
            System.out.println(cases[i][0] + " + " + cases[i][1] + " -> " + r + " host " + r.getHost()
                               + " path " + r.getPath());
        }
    }
}
