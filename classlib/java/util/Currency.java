package java.util;

/** ISO 4217 currencies; one instance per currency. */
public final class Currency implements java.io.Serializable {
    private static final long serialVersionUID = -158308464356906721L;

    // code, default fraction digits
    private static final String[] CODES = {
        "AED2", "AFN2", "ALL2", "AMD2", "ANG2", "AOA2", "ARS2", "AUD2", "AWG2", "AZN2", "BAM2", "BBD2",
        "BDT2", "BGN2", "BHD3", "BIF0", "BMD2", "BND2", "BOB2", "BRL2", "BSD2", "BTN2", "BWP2", "BYN2",
        "BZD2", "CAD2", "CDF2", "CHF2", "CLP0", "CNY2", "COP2", "CRC2", "CUP2", "CVE2", "CZK2", "DJF0",
        "DKK2", "DOP2", "DZD2", "EGP2", "ERN2", "ETB2", "EUR2", "FJD2", "FKP2", "GBP2", "GEL2", "GHS2",
        "GIP2", "GMD2", "GNF0", "GTQ2", "GYD2", "HKD2", "HNL2", "HTG2", "HUF2", "IDR2", "ILS2", "INR2",
        "IQD3", "IRR2", "ISK0", "JMD2", "JOD3", "JPY0", "KES2", "KGS2", "KHR2", "KMF0", "KPW2", "KRW0",
        "KWD3", "KYD2", "KZT2", "LAK2", "LBP2", "LKR2", "LRD2", "LSL2", "LYD3", "MAD2", "MDL2", "MGA2",
        "MKD2", "MMK2", "MNT2", "MOP2", "MUR2", "MVR2", "MWK2", "MXN2", "MYR2", "MZN2", "NAD2", "NGN2",
        "NIO2", "NOK2", "NPR2", "NZD2", "OMR3", "PAB2", "PEN2", "PGK2", "PHP2", "PKR2", "PLN2", "PYG0",
        "QAR2", "RON2", "RSD2", "RUB2", "RWF0", "SAR2", "SBD2", "SCR2", "SDG2", "SEK2", "SGD2", "SHP2",
        "SLL2", "SOS2", "SRD2", "SYP2", "SZL2", "THB2", "TJS2", "TMT2", "TND3", "TOP2", "TRY2", "TTD2",
        "TWD2", "TZS2", "UAH2", "UGX0", "USD2", "UYU2", "UZS2", "VND0", "VUV0", "WST2", "XAF0", "XCD2",
        "XOF0", "XPF0", "XXX-", "YER2", "ZAR2", "ZMW2", "ZWL2"
    };

    // country, currency code
    private static final String[] COUNTRIES = {
        "US", "USD", "GB", "GBP", "CA", "CAD", "AU", "AUD", "NZ", "NZD", "IE", "EUR", "DE", "EUR",
        "FR", "EUR", "IT", "EUR", "ES", "EUR", "NL", "EUR", "BE", "EUR", "AT", "EUR", "FI", "EUR",
        "PT", "EUR", "GR", "EUR", "LU", "EUR", "CH", "CHF", "JP", "JPY", "CN", "CNY", "TW", "TWD",
        "KR", "KRW", "IN", "INR", "BR", "BRL", "MX", "MXN", "RU", "RUB", "SE", "SEK", "NO", "NOK",
        "DK", "DKK", "PL", "PLN", "CZ", "CZK", "HU", "HUF", "ZA", "ZAR", "SG", "SGD", "HK", "HKD",
        "IL", "ILS", "TR", "TRY", "AR", "ARS", "CL", "CLP", "CO", "COP", "EG", "EGP", "TH", "THB",
        "ID", "IDR", "MY", "MYR", "PH", "PHP", "SA", "SAR", "AE", "AED"
    };

    private static final Hashtable instances = new Hashtable();

    private final String code;
    private final int digits;

    private Currency(String code, int digits) {
        this.code = code;
        this.digits = digits;
    }

    public static Currency getInstance(String currencyCode) {
        if (currencyCode == null) {
            throw new NullPointerException();
        }
        synchronized (instances) {
            Currency c = (Currency) instances.get(currencyCode);
            if (c != null) {
                return c;
            }
            for (int i = 0; i < CODES.length; i++) {
                if (CODES[i].startsWith(currencyCode) && currencyCode.length() == 3) {
                    char d = CODES[i].charAt(3);
                    c = new Currency(currencyCode, d == '-' ? -1 : d - '0');
                    instances.put(currencyCode, c);
                    return c;
                }
            }
        }
        throw new IllegalArgumentException();
    }

    public static Currency getInstance(Locale locale) {
        String country = locale.getCountry();
        if (country == null) {
            throw new NullPointerException();
        }
        if (country.length() != 2) {
            throw new IllegalArgumentException();
        }
        for (int i = 0; i < COUNTRIES.length; i += 2) {
            if (COUNTRIES[i].equals(country)) {
                return getInstance(COUNTRIES[i + 1]);
            }
        }
        for (int i = 0; i < 2; i++) {
            char c = country.charAt(i);
            if (c < 'A' || c > 'Z') {
                throw new IllegalArgumentException();
            }
        }
        return null;
    }

    public String getCurrencyCode() {
        return code;
    }

    public String getSymbol() {
        return getSymbol(Locale.getDefault());
    }

    public String getSymbol(Locale locale) {
        if (locale == null) {
            throw new NullPointerException();
        }
        if (code.equals("USD") && "US".equals(locale.getCountry())) {
            return "$";
        }
        return code;
    }

    public int getDefaultFractionDigits() {
        return digits;
    }

    public String toString() {
        return code;
    }

    private Object readResolve() {
        return getInstance(code);
    }
}
