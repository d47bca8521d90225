#!/usr/bin/env python3
"""API coverage report of the class library, written into the build tree.

usage: apicov-report.py APICOV_PY REFERENCE_JSON EXCLUSIONS CLASSES_DIR OUTDIR

Runs the coverage tool twice: against the reference as it is, and against the
reference less the entries of the exclusions file (members or classes that the
reference lists but the Foundation Profile does not have).  Writes
OUTDIR/apicov.md (the Markdown report with exclusions applied),
OUTDIR/apicov-raw.txt (the plain report without them), OUTDIR/apicov-ref.json
(the reference less the exclusions) and OUTDIR/apicov.txt (the two summary
lines), and prints the summary.  When the tool or its reference is missing,
it says so and writes only that note.

Exclusions file: one entry a line, '#' starts a comment.
  CLASS                 java/lang/String$Foo       reason...
  CLASS.NAME DESCRIPTOR java/lang/String.matches (Ljava/lang/String;)Z  reason...
Every entry must name something in the reference, and every entry needs a
reason; otherwise the report fails.
"""
import json
import os
import subprocess
import sys


def read_exclusions(path):
    out = []
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 2)
            if '.' in parts[0]:
                if len(parts) < 3:
                    raise SystemExit('%s:%d: member entry without a reason' % (path, no))
                cn, name = parts[0].rsplit('.', 1)
                out.append((no, cn, name, parts[1], parts[2]))
            else:
                if len(parts) < 2:
                    raise SystemExit('%s:%d: class entry without a reason' % (path, no))
                out.append((no, parts[0], None, None, ' '.join(parts[1:])))
    return out


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__.split('\n\n')[1] + '\n')
        return 2
    tool, ref_path, excl_path, classes, outdir = argv
    os.makedirs(outdir, exist_ok=True)
    summary = os.path.join(outdir, 'apicov.txt')
    if not os.path.isfile(tool) or not os.path.isfile(ref_path):
        note = 'API coverage: not measured (%s or %s is missing)' % (tool, ref_path)
        with open(summary, 'w') as f:
            f.write(note + '\n')
        print(note)
        return 0
    with open(ref_path, encoding='utf-8') as f:
        ref = json.load(f)
    classes_ref = ref['classes']
    for no, cn, name, desc, why in read_exclusions(excl_path):
        rc = classes_ref.get(cn)
        if rc is None:
            raise SystemExit('%s:%d: %s is not in the reference' % (excl_path, no, cn))
        if name is None:
            del classes_ref[cn]
            ref.setdefault('excluded', {})[cn] = 'project exclusion: ' + why
            continue
        keep = [m for m in rc['members'] if not (m[0] == name and m[1] == desc)]
        if len(keep) == len(rc['members']):
            raise SystemExit('%s:%d: %s.%s%s is not in the reference' % (excl_path, no, cn, name, desc))
        rc['members'] = keep
    filtered = os.path.join(outdir, 'apicov-ref.json')
    with open(filtered, 'w', encoding='utf-8') as f:
        json.dump(ref, f)

    def run(refp, md):
        args = [sys.executable, tool, refp, classes] + (['--markdown'] if md else [])
        return subprocess.run(args, check=True, stdout=subprocess.PIPE,
                              universal_newlines=True).stdout
    raw = run(ref_path, False)
    with open(os.path.join(outdir, 'apicov-raw.txt'), 'w') as f:
        f.write(raw)
    md = run(filtered, True)
    with open(os.path.join(outdir, 'apicov.md'), 'w') as f:
        f.write(md)

    def last(text):
        return [l for l in text.splitlines() if l.startswith('API coverage:')][-1]
    lines = ['%s (with the exclusions of %s)' % (last(md), os.path.basename(excl_path)),
             '%s (reference as it is)' % last(raw)]
    with open(summary, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('\n'.join(lines))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
