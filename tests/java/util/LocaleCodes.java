// Locale's ISO tables: three-letter language and country codes of a table of
// locales, the missing-code exceptions, and the two-letter code lists (each
// entry two letters of the right case, no duplicates, the common ones in).
import java.util.HashSet;
import java.util.Locale;
import java.util.MissingResourceException;

public class LocaleCodes {
    public static void main(String[] args) {
        String[][] locales = { { "en", "US" }, { "de", "DE" }, { "fr", "CA" }, { "zh", "CN" }, { "ja", "JP" },
            { "he", "IL" }, { "nl", "BE" }, { "cs", "CZ" }, { "pt", "BR" }, { "", "GB" },
            { "en", "" }, { "sv", "SE" }, { "ar", "EG" }, { "xx", "US" }, { "en", "XX" }, { "eng", "USA" },
            { "q", "" }, { "", "Q" } };
        for (int i = 0; i < locales.length; i++) {
            Locale l = new Locale(locales[i][0], locales[i][1]);
            String lang;
            String country;
            try {
                lang = l.getISO3Language();
            } catch (MissingResourceException e) {
                lang = "!! " + e.getMessage() + " / " + e.getKey();
            }
            try {
                country = l.getISO3Country();
            } catch (MissingResourceException e) {
                country = "!! " + e.getMessage() + " / " + e.getKey();
            }
            System.out.println(l + ": " + lang + " | " + country);
        }
        String[][] lists = { Locale.getISOLanguages(), Locale.getISOCountries() };
        String[][] common = { { "en", "de", "fr", "es", "zh", "ja", "ru", "ar", "sw", "zu" },
                              { "US", "DE", "FR", "GB", "CN", "JP", "BR", "ZA", "NZ", "AQ" } };
        for (int k = 0; k < lists.length; k++) {
            String[] list = lists[k];
            HashSet seen = new HashSet();
            boolean shaped = true;
            for (int i = 0; i < list.length; i++) {
                String c = list[i];
                shaped &= c.length() == 2 && (k == 0 ? c.equals(c.toLowerCase()) : c.equals(c.toUpperCase()));
                seen.add(c);
            }
            boolean all = true;
            for (int i = 0; i < common[k].length; i++) {
                all &= seen.contains(common[k][i]);
            }
            list[0] = "changed";
            String[] again = (k == 0) ? Locale.getISOLanguages() : Locale.getISOCountries();
            System.out.println((k == 0 ? "languages" : "countries") + " shaped " + shaped + " distinct "
                               + (seen.size() == list.length) + " common " + all + " many " + (list.length > 180)
                               + " fresh " + !again[0].equals("changed"));
        }
    }
}
