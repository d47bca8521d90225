#!/usr/bin/env python3
"""Character property tables for the built-in image (java.lang.CharacterData
and CharacterDataLatin1), from the Unicode data of this Python.

Writes a text file that qorimage --chardata reads, one table per line:
    X <n> v0 v1 ...        char[]: start in Y of each 32-character block
    Y <n> v0 v1 ...        char[]: index in A of each character of a block
    A <n> v0 v1 ...        int[]: the distinct property words
    L <n> v0 v1 ...        int[]: property words of U+0000..U+00FF
    M <ch> <n> m... <k> e...   one charMap entry: {ch}, {simple mapping}, and
                           an upper-case expansion of k characters (k may be 0)

Property word (the encoding classlib/java/lang/CharacterData.java decodes):
    bits 0-4 general category (Character.getType), bits 5-9 directionality + 1,
    bit 10 mirrored, bits 11-12 numeric kind, bits 13-20 numeric value,
    bits 21-22 case kind, bits 23-31 signed delta (-256: see charMap).
"""
import sys
import unicodedata

CATEGORY = {
    "Cn": 0, "Lu": 1, "Ll": 2, "Lt": 3, "Lm": 4, "Lo": 5, "Mn": 6, "Me": 7, "Mc": 8, "Nd": 9, "Nl": 10,
    "No": 11, "Zs": 12, "Zl": 13, "Zp": 14, "Cc": 15, "Cf": 16, "Co": 18, "Cs": 19, "Pd": 20, "Ps": 21,
    "Pe": 22, "Pc": 23, "Po": 24, "Sm": 25, "Sc": 26, "Sk": 27, "So": 28, "Pi": 29, "Pf": 30,
}
# Directionality values of java.lang.Character; classes it does not know are
# left undefined (0 after the + 1).
BIDI = {
    "L": 0, "R": 1, "AL": 2, "EN": 3, "ES": 4, "ET": 5, "AN": 6, "CS": 7, "NSM": 8, "BN": 9, "B": 10,
    "S": 11, "WS": 12, "ON": 13, "LRE": 14, "LRO": 15, "RLE": 16, "RLO": 17, "PDF": 18,
}
ESCAPE = -256


def single(s):
    return ord(s) if len(s) == 1 else None


def properties():
    words = []
    maps = []
    for c in range(0x10000):
        ch = chr(c)
        cat = unicodedata.category(ch)
        word = CATEGORY.get(cat, 0)
        bidi = BIDI.get(unicodedata.bidirectional(ch))
        word |= ((bidi + 1) if bidi is not None else 0) << 5
        if unicodedata.mirrored(ch):
            word |= 1 << 10
        num = unicodedata.numeric(ch, None)
        if 0x3400 <= c <= 0x4DBF or 0x4E00 <= c <= 0x9FFF:
            num = None  # numeric values of unified ideographs come from Unihan, not UnicodeData
        if num is not None:
            if num == int(num) and 0 <= num <= 255:
                word |= (1 << 11) | (int(num) << 13)
            elif num == int(num) and num > 0 and int(num) % 100 == 0 and int(num) // 100 <= 255:
                word |= (2 << 11) | ((int(num) // 100) << 13)
            else:
                word |= 3 << 11
        up, lo, title = ch.upper(), ch.lower(), ch.title()
        simple_up = single(up) if single(up) is not None else (single(title) if single(title) is not None else c)
        simple_lo = single(lo) if single(lo) is not None else (ord(lo[0]) if cat == "Lu" else c)
        kind, delta, mapped = 0, 0, None
        if cat == "Lt" and simple_up == c - 1 and simple_lo == c + 1:
            kind = 3
        elif simple_lo != c:
            kind, mapped = 1, simple_lo
        elif simple_up != c:
            kind, mapped = 2, simple_up
        escape = False
        if mapped is not None:
            delta = mapped - c
            if not -255 <= delta <= 255:
                delta, escape = ESCAPE, True
        word |= kind << 21
        word |= (delta & 0x1FF) << 23
        if word >= 1 << 31:
            word -= 1 << 32
        words.append(word)
        expansion = [ord(x) for x in up] if len(up) > 1 and c >= 0x100 else []
        # A Latin-1 character whose mapping does not fit the delta (the micro
        # sign's upper case) needs an entry too; Latin-1 expansions (sharp s)
        # are String's own concern.
        if escape or (c >= 0x100 and expansion):
            simple = mapped if escape else simple_up
            maps.append((c, [simple], expansion))
    return words, maps


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: chardata.py OUTPUT")
    words, maps = properties()
    table = sorted(set(words))
    index = {w: i for i, w in enumerate(table)}
    y, x, blocks = [], [], {}
    for b in range(0x10000 // 32):
        key = tuple(index[w] for w in words[b * 32:(b + 1) * 32])
        if key not in blocks:
            blocks[key] = len(y)
            y.extend(key)
        x.append(blocks[key])
    assert len(y) < 0x10000 and len(table) < 0x10000
    with open(sys.argv[1], "w") as out:
        out.write("# Unicode %s\n" % unicodedata.unidata_version)
        for name, values in (("X", x), ("Y", y), ("A", table), ("L", words[:256])):
            out.write("%s %d %s\n" % (name, len(values), " ".join(str(v) for v in values)))
        for c, simple, expansion in maps:
            out.write("M %d %d %s %d %s\n" % (c, len(simple), " ".join(map(str, simple)), len(expansion),
                                            " ".join(map(str, expansion))))


if __name__ == "__main__":
    main()
