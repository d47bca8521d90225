#!/usr/bin/env python3
"""Writes classes/formatcheckidtable.cpp: the identifier classes of
U+0080..U+FFFF for the format checker's name scan.

Class 3 (start and continue): letters (Lu, Ll, Lt, Lm, Lo), letter numbers
(Nl), currency symbols (Sc), connector punctuation (Pc); class 1 (continue
only): decimal digits (Nd), non-spacing and spacing combining marks (Mn, Mc);
class 0 everything else. Only characters assigned in Unicode 3.0 get a class:
the set comes from perl's Present_In=3.0 property, the categories from the
Unicode 3.2 database of this Python (the oldest one it carries).

Usage: python3 classes/formatcheckidtable.py > classes/formatcheckidtable.cpp
"""
import subprocess
import unicodedata

U = unicodedata.ucd_3_2_0
START = {'Lu', 'Ll', 'Lt', 'Lm', 'Lo', 'Nl', 'Sc', 'Pc'}
CONTINUE = {'Nd', 'Mn', 'Mc'}


def assigned_in_3_0():
    script = ('for $c (0x80..0xFFFF) { next if $c >= 0xD800 && $c <= 0xDFFF; '
              'print "$c\\n" if chr($c) =~ /\\p{Present_In=3.0}/ }')
    out = subprocess.run(['perl', '-e', script], check=True, capture_output=True, text=True).stdout
    return set(int(x) for x in out.split())


def main():
    present = assigned_in_3_0()

    def cls(c):
        if c < 0x80 or c not in present:
            return 0
        cat = U.category(chr(c))
        return 3 if cat in START else 1 if cat in CONTINUE else 0

    rows, row_index, pages, page_index, index = [], {}, [], {}, []
    for hi in range(256):
        page = []
        for mid in range(16):
            word = 0
            for lo in range(16):
                word |= cls((hi << 8) | (mid << 4) | lo) << (2 * lo)
            if word not in row_index:
                row_index[word] = len(rows)
                rows.append(word)
            page.append(row_index[word])
        key = tuple(page)
        if key not in page_index:
            page_index[key] = len(pages)
            pages.append(key)
        index.append(page_index[key])

    print('// formatcheckidtable.cpp: written by classes/formatcheckidtable.py; do not edit.')
    print('// Identifier classes of U+0080..U+FFFF (see QORIdentifierClasses in formatcheck.h).')
    print('#include "classes/formatcheck.h"')
    print()
    print('static_assert(QOR_IDENTIFIER_PAGE_COUNT == %d, "page count of the generated table");' % len(pages))
    print('static_assert(QOR_IDENTIFIER_ROW_COUNT == %d, "row count of the generated table");' % len(rows))
    print()
    print('const QORIdentifierClasses QORidentifierClassTable = {')
    print('    {')
    for i in range(0, 256, 16):
        print('        ' + ' '.join('%d,' % v for v in index[i:i + 16]))
    print('    },')
    print('    {')
    for p in pages:
        print('        {' + ', '.join('%d' % v for v in p) + '},')
    print('    },')
    print('    {')
    for i in range(0, len(rows), 6):
        print('        ' + ' '.join('0x%08Xu,' % v for v in rows[i:i + 6]))
    print('    },')
    print('};')


main()
