package java.util;

/*
 * A language, country and variant. The library carries no locale data, so
 * the display names are the codes themselves.
 */
public final class Locale implements Cloneable, java.io.Serializable {
    static final long serialVersionUID = 9149081749638150636L;

    public static final Locale ENGLISH = new Locale("en", "", "");
    public static final Locale FRENCH = new Locale("fr", "", "");
    public static final Locale GERMAN = new Locale("de", "", "");
    public static final Locale ITALIAN = new Locale("it", "", "");
    public static final Locale JAPANESE = new Locale("ja", "", "");
    public static final Locale KOREAN = new Locale("ko", "", "");
    public static final Locale CHINESE = new Locale("zh", "", "");
    public static final Locale SIMPLIFIED_CHINESE = new Locale("zh", "CN", "");
    public static final Locale TRADITIONAL_CHINESE = new Locale("zh", "TW", "");
    public static final Locale FRANCE = new Locale("fr", "FR", "");
    public static final Locale GERMANY = new Locale("de", "DE", "");
    public static final Locale ITALY = new Locale("it", "IT", "");
    public static final Locale JAPAN = new Locale("ja", "JP", "");
    public static final Locale KOREA = new Locale("ko", "KR", "");
    public static final Locale CHINA = SIMPLIFIED_CHINESE;
    public static final Locale PRC = SIMPLIFIED_CHINESE;
    public static final Locale TAIWAN = TRADITIONAL_CHINESE;
    public static final Locale UK = new Locale("en", "GB", "");
    public static final Locale US = new Locale("en", "US", "");
    public static final Locale CANADA = new Locale("en", "CA", "");
    public static final Locale CANADA_FRENCH = new Locale("fr", "CA", "");

    private static Locale defaultLocale;

    private final String language;
    private final String country;
    private final String variant;

    public Locale(String language, String country, String variant) {
        if (language == null || country == null || variant == null) {
            throw new NullPointerException();
        }
        this.language = convertCase(language, false);
        this.country = convertCase(country, true);
        this.variant = convertCase(variant, true);
    }

    public Locale(String language, String country) {
        this(language, country, "");
    }

    public Locale(String language) {
        this(language, "", "");
    }

    /* ASCII-only case conversion, so that no locale is needed to make one. */
    private static String convertCase(String s, boolean upper) {
        char[] c = s.toCharArray();
        for (int i = 0; i < c.length; i++) {
            char ch = c[i];
            if (upper && ch >= 'a' && ch <= 'z') {
                c[i] = (char) (ch - ('a' - 'A'));
            } else if (!upper && ch >= 'A' && ch <= 'Z') {
                c[i] = (char) (ch + ('a' - 'A'));
            }
        }
        return new String(c);
    }

    public static synchronized Locale getDefault() {
        if (defaultLocale == null) {
            String language = System.getProperty("user.language");
            String region = System.getProperty("user.region");
            if (language == null) {
                return new Locale("en", "", "");
            }
            String country = "";
            String variant = "";
            if (region != null) {
                int i = region.indexOf('_');
                if (i >= 0) {
                    country = region.substring(0, i);
                    variant = region.substring(i + 1);
                } else {
                    country = region;
                }
            }
            defaultLocale = new Locale(language, country, variant);
        }
        return defaultLocale;
    }

    public static synchronized void setDefault(Locale newLocale) {
        if (newLocale == null) {
            throw new NullPointerException("Can't set default locale to NULL");
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new java.util.PropertyPermission("user.language", "write"));
        }
        defaultLocale = newLocale;
    }

    public static Locale[] getAvailableLocales() {
        Locale[] l = new Locale[2];
        l[0] = ENGLISH;
        l[1] = US;
        return l;
    }

    public static String[] getISOCountries() {
        return twoLetterCodes(LocaleISOData.COUNTRIES);
    }

    public static String[] getISOLanguages() {
        return twoLetterCodes(LocaleISOData.LANGUAGES);
    }

    private static String[] twoLetterCodes(String table) {
        String[] codes = new String[table.length() / 5];
        for (int i = 0; i < codes.length; i++) {
            codes[i] = table.substring(5 * i, 5 * i + 2);
        }
        return codes;
    }

    /* The three-letter code of a two-letter one in a LocaleISOData table, or null. */
    private static String threeLetterCode(String table, String code) {
        if (code.length() == 3) {
            return code;
        }
        if (code.length() != 2) {
            return null;
        }
        int lo = 0;
        int hi = table.length() / 5 - 1;
        while (lo <= hi) {
            int mid = (lo + hi) >>> 1;
            int c = table.substring(5 * mid, 5 * mid + 2).compareTo(code);
            if (c == 0) {
                return table.substring(5 * mid + 2, 5 * mid + 5);
            }
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return null;
    }

    public String getISO3Language() throws MissingResourceException {
        if (language.length() == 0) {
            return "";
        }
        String code = threeLetterCode(LocaleISOData.LANGUAGES, language);
        if (code == null) {
            throw new MissingResourceException("Couldn't find 3-letter language code for " + language,
                                               "FormatData_" + toString(), "ShortLanguage");
        }
        return code;
    }

    public String getISO3Country() throws MissingResourceException {
        if (country.length() == 0) {
            return "";
        }
        String code = (country.length() == 2) ? threeLetterCode(LocaleISOData.COUNTRIES, country) : null;
        if (code == null) {
            throw new MissingResourceException("Couldn't find 3-letter country code for " + country,
                                               "FormatData_" + toString(), "ShortCountry");
        }
        return code;
    }

    public String getLanguage() {
        return language;
    }

    public String getCountry() {
        return country;
    }

    public String getVariant() {
        return variant;
    }

    public final String toString() {
        boolean l = language.length() != 0;
        boolean c = country.length() != 0;
        boolean v = variant.length() != 0;
        StringBuffer result = new StringBuffer(language);
        if (c || (l && v)) {
            result.append('_').append(country);
        }
        if (v && (l || c)) {
            result.append('_').append(variant);
        }
        return result.toString();
    }

    public final String getDisplayLanguage() {
        return language;
    }

    public String getDisplayLanguage(Locale inLocale) {
        return language;
    }

    public final String getDisplayCountry() {
        return country;
    }

    public String getDisplayCountry(Locale inLocale) {
        return country;
    }

    public final String getDisplayVariant() {
        return variant;
    }

    public String getDisplayVariant(Locale inLocale) {
        return variant;
    }

    public final String getDisplayName() {
        return toString();
    }

    public String getDisplayName(Locale inLocale) {
        return toString();
    }

    public Object clone() {
        try {
            return super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    public int hashCode() {
        return language.hashCode() ^ country.hashCode() ^ variant.hashCode();
    }

    public boolean equals(Object obj) {
        if (this == obj) {
            return true;
        }
        if (!(obj instanceof Locale)) {
            return false;
        }
        Locale other = (Locale) obj;
        return language.equals(other.language) && country.equals(other.country)
                && variant.equals(other.variant);
    }
}
