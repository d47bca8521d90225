#!/usr/bin/env python3
"""Writes classlib/java/util/LocaleISOData.java from Debian's iso-codes data
(/usr/share/iso-codes/json): the ISO 639 two-letter language codes with
their three-letter (terminology) codes and the ISO 3166 two-letter country
codes with their three-letter codes, each table one string of five-character
entries sorted by the two-letter code. Run it again when iso-codes changes.
"""
import json
import sys

ROOT = "/usr/share/iso-codes/json/"
# The old two-letter codes that Locale keeps as given also have entries.
OLD = {"iw": "heb", "ji": "yid", "in": "ind"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "classlib/java/util/LocaleISOData.java"
    langs = {}
    for e in json.load(open(ROOT + "iso_639-2.json"))["639-2"]:
        if "alpha_2" in e:
            langs[e["alpha_2"]] = e["alpha_3"]
    langs.update(OLD)
    countries = {}
    for e in json.load(open(ROOT + "iso_3166-1.json"))["3166-1"]:
        countries[e["alpha_2"]] = e["alpha_3"]
    def table(d):
        s = "".join(k + d[k] for k in sorted(d))
        return "\n".join('        + "%s"' % s[i:i + 80] for i in range(0, len(s), 80)).replace("        + ", "        ", 1)
    with open(out, "w") as f:
        f.write("""package java.util;

/*
 * ISO 639 and ISO 3166 codes for Locale, written by tools/isocodes.py: each
 * table is a string of five-character entries, the two-letter code then the
 * three-letter one, sorted by the two-letter code.
 */
final class LocaleISOData {
    private LocaleISOData() {
    }

    static final String LANGUAGES =
%s;

    static final String COUNTRIES =
%s;
}
""" % (table(langs), table({k.upper(): v.upper() for k, v in countries.items()})))


if __name__ == "__main__":
    main()
