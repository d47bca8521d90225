#!/usr/bin/env python3
"""Generates the Unicode property tables of java.lang.CharacterData and
java.lang.CharacterDataLatin1 from the Unicode 3.2 database that Python
carries (unicodedata.ucd_3_2_0), in the encoding that CharacterData.java
describes. Writes chardata.txt: one line per table,
    NAME COUNT v0 v1 ...
for X, Y, A and LATIN1_A (numbers in decimal), then CHARMAP COUNT and one
line per charMap entry: "ch mapping... | expansion..." in hex.
Tables shorter than the nominal sizes of the built-in image are padded to
them; longer ones are written whole, with a warning."""

import sys
import unicodedata

U = unicodedata.ucd_3_2_0

SIZE_X, SIZE_Y, SIZE_A, SIZE_MAP = 2048, 3856, 678, 102

CATEGORIES = {
    'Cn': 0, 'Lu': 1, 'Ll': 2, 'Lt': 3, 'Lm': 4, 'Lo': 5, 'Mn': 6, 'Me': 7, 'Mc': 8,
    'Nd': 9, 'Nl': 10, 'No': 11, 'Zs': 12, 'Zl': 13, 'Zp': 14, 'Cc': 15, 'Cf': 16,
    'Co': 18, 'Cs': 19, 'Pd': 20, 'Ps': 21, 'Pe': 22, 'Pc': 23, 'Po': 24, 'Sm': 25,
    'Sc': 26, 'Sk': 27, 'So': 28, 'Pi': 29, 'Pf': 30,
}
BIDI = {
    'L': 0, 'R': 1, 'AL': 2, 'EN': 3, 'ES': 4, 'ET': 5, 'AN': 6, 'CS': 7, 'NSM': 8,
    'BN': 9, 'B': 10, 'S': 11, 'WS': 12, 'ON': 13, 'LRE': 14, 'LRO': 15, 'RLE': 16,
    'RLO': 17, 'PDF': 18,
}


def category(ch):
    c = U.category(ch)
    if c == 'Cn' and 0xE000 <= ord(ch) <= 0xF8FF:
        return 'Co'
    if c == 'Cn' and 0xD800 <= ord(ch) <= 0xDFFF:
        return 'Cs'
    return c


def simple_case(ch, upper):
    """The one-char case mapping of ch, or None."""
    m = ch.upper() if upper else ch.lower()
    if len(m) != 1 or m == ch or U.category(m) == 'Cn':
        return None
    return m


def properties(cp, charmap):
    ch = chr(cp)
    cat = category(ch)
    p = CATEGORIES[cat]
    bidi = U.bidirectional(ch)
    p |= (BIDI[bidi] + 1 if bidi in BIDI else 0) << 5
    if U.mirrored(ch):
        p |= 1 << 10
    num = U.numeric(ch, None)
    if num is not None:
        if num == int(num) and 0 <= num <= 255:
            p |= (1 << 11) | (int(num) << 13)
        elif num == int(num) and num % 100 == 0 and num // 100 <= 255:
            p |= (2 << 11) | ((int(num) // 100) << 13)
        else:
            p |= 3 << 11
    kind, delta = 0, 0
    if cat == 'Cn':
        pass
    elif cat == 'Lt':
        kind = 3
    else:
        lower = simple_case(ch, False)
        upper = simple_case(ch, True)
        if lower is not None and cat != 'Ll':
            kind, delta = 1, ord(lower) - cp
        elif upper is not None:
            kind, delta = 2, ord(upper) - cp
        if kind and not -255 <= delta <= 255:
            charmap.append((cp, [ord(lower if kind == 1 else upper)], None))
            delta = -256
    if kind:
        p |= kind << 21
        p |= (delta & 0x1FF) << 23
    if p & 0x80000000:
        p -= 1 << 32
    return p


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'chardata.txt'
    charmap = []
    words = [properties(cp, charmap) for cp in range(0x10000)]
    # Upper case expansions longer than one char (for String.toUpperCase).
    for cp in range(0x100, 0x10000):
        ch = chr(cp)
        if U.category(ch) == 'Cn':
            continue
        up = ch.upper()
        if len(up) > 1 and all(U.category(c) != 'Cn' for c in up):
            simple = simple_case(ch, True)
            charmap.append((cp, [ord(simple) if simple else cp], [ord(c) for c in up]))
    latin1 = words[:256]
    a_index = {}
    a_list = []
    y_codes = []
    for w in words:
        if w not in a_index:
            a_index[w] = len(a_list)
            a_list.append(w)
        y_codes.append(a_index[w])
    # Blocks of 32 entries; identical blocks are stored once, and a block
    # may start inside the end of the previous one when they overlap.
    y = []
    x = []
    seen = {}
    for b in range(0x10000 // 32):
        block = tuple(y_codes[b * 32:(b + 1) * 32])
        if block in seen:
            x.append(seen[block])
            continue
        overlap = 0
        for k in range(min(31, len(y)), 0, -1):
            if tuple(y[len(y) - k:]) == block[:k]:
                overlap = k
                break
        start = len(y) - overlap
        y.extend(block[overlap:])
        seen[block] = start
        x.append(start)
    problems = []
    if len(x) > SIZE_X:
        problems.append('X has %d entries' % len(x))
    if len(y) > SIZE_Y:
        problems.append('Y has %d entries (at most %d)' % (len(y), SIZE_Y))
    if len(a_list) > SIZE_A:
        problems.append('A has %d entries (at most %d)' % (len(a_list), SIZE_A))
    if len(charmap) > SIZE_MAP:
        problems.append('charMap has %d entries (at most %d)' % (len(charmap), SIZE_MAP))
    if problems:
        # The tables are still complete; only the nominal sizes differ.
        sys.stderr.write('generate.py: warning: ' + '; '.join(problems) + '\n')
    y += [0] * (SIZE_Y - len(y))
    a_list += [0] * (SIZE_A - len(a_list))
    map_size = max(SIZE_MAP, len(charmap))
    with open(out, 'w') as f:
        for name, table in (('X', x), ('Y', y), ('A', a_list), ('LATIN1_A', latin1)):
            f.write('%s %d %s\n' % (name, len(table), ' '.join(str(v) for v in table)))
        f.write('CHARMAP %d\n' % map_size)
        for i in range(map_size):
            if i < len(charmap):
                cp, simple, exp = charmap[i]
                f.write('%04x %s | %s\n' % (cp, ' '.join('%04x' % c for c in simple),
                                            ' '.join('%04x' % c for c in exp or [])))
            else:
                f.write('-\n')


if __name__ == '__main__':
    main()
