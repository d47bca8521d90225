#!/usr/bin/env python3
"""Keeps the ARM interpreter loop's straight-line code off page boundaries.

Used as a gcc -wrapper for interpreter/interp.cpp in the ARM build: every
subcommand runs unchanged, except that the assembler's input is rewritten
first. Under qemu-arm a block of code that runs across a 4 KB page boundary
is translated as two blocks, and the second is reached by a lookup that
costs about as much as a bytecode dispatch; direct jumps are chained only
within a page. Which handlers end up across a boundary used to depend on the
size of every handler before them, so that any edit of the loop moved the
cost of some other workload by a few percent.

In the section .qor_interp, code that can only be entered by a jump (the
code after an unconditional branch, or after a literal pool) starts a run:
the instructions up to the next unconditional branch. This lays the section
out as the assembler will (every instruction is four bytes in ARM state) and
page-aligns each run that would otherwise cross a page boundary. The
padding sits where no control flow falls through, so it is never executed;
runs longer than LIMIT bytes are left as they are (the padding would waste
more than it saves). A load that a padding would put out of reach of its
literal pool after the padding reads a copy of its word placed in front of
the padding instead; a run whose padding would break a load that reads a
pool before it is left as it is. A section with a line whose size this
cannot tell is left as it is, with a warning.

  tools/pagefit.py --filter IN.s OUT.s      rewrite one file
  gcc ... -wrapper python3,tools/pagefit.py  as a compiler wrapper
"""
import os
import re
import subprocess
import sys

SECTION = ".qor_interp"
PAGE = 4096
LIMIT = 768

CONDS = {"eq", "ne", "cs", "hs", "cc", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le", "al"}
DATA_SIZES = {".word": 4, ".4byte": 4, ".long": 4, ".short": 2, ".2byte": 2, ".hword": 2, ".byte": 1}


def split_cond(mnemonic, base):
    """The condition suffix of mnemonic if it is base plus a condition (or
    plus nothing), else None. Size and flag suffixes (ldrb, ldmfd, movs)
    are part of base as the caller gives it."""
    if mnemonic == base:
        return ""
    if mnemonic.startswith(base) and mnemonic[len(base):] in CONDS:
        return mnemonic[len(base):]
    return None


def classify(line):
    """(kind, size, detail) of one line of gcc's ARM assembly output; size is
    None where this script cannot tell it."""
    s = line.split("@", 1)[0].strip()
    if not s:
        return ("blank", 0, None)
    m = re.match(r"^([\w.$]+):(.*)$", s)
    if m:
        if m.group(2).strip():
            return ("other", None, s)
        return ("label", 0, m.group(1))
    if s.startswith("."):
        word = s.split()[0]
        args = s[len(word):].strip()
        if word in DATA_SIZES:
            return ("data", DATA_SIZES[word] * (args.count(",") + 1), None)
        if word in (".space", ".skip", ".zero") and re.fullmatch(r"\d+", args):
            return ("data", int(args), None)
        if word in (".ascii", ".asciz", ".string", ".space", ".skip", ".zero", ".fill", ".org"):
            return ("other", None, s)
        if word in (".align", ".p2align", ".balign"):
            n = args.split(",")[0].strip()
            if len(args.split(",")) == 1 and re.fullmatch(r"\d+", n):
                return ("align", 1 << int(n) if word != ".balign" else int(n), None)
            return ("other", None, s)
        if word in (".section", ".text", ".data", ".bss", ".pushsection", ".popsection", ".previous"):
            return ("section", 0, s)
        return ("directive", 0, None)
    return ("code", 4, " ".join(s.split()))


def ends_run(insn):
    """Whether the instruction transfers control unconditionally, so that the
    next one can only be reached by a jump."""
    parts = insn.replace(",", " ").split()
    m = parts[0]
    ops = [p.strip("{}!^") for p in parts[1:]]
    if m == "b" or m == "bx":
        return True
    writes_pc = bool(ops) and ops[0] == "pc"
    for base in ("ldr", "mov", "add", "sub", "orr", "bic"):
        if split_cond(m, base) == "" and writes_pc:
            return True
    for base in ("pop", "ldm", "ldmfd", "ldmia", "ldmib", "ldmda", "ldmdb", "ldmea", "ldmed", "ldmfa"):
        if split_cond(m, base) == "" and "pc" in ops:
            return True
    return False


def reads_pc_table(insn):
    """A switch dispatch (add pc, pc, ... or ldr pc, [pc, ...]), which a
    table of branches or words follows: nothing may be inserted in it."""
    parts = insn.replace(",", " ").replace("[", " ").split()
    return len(parts) >= 3 and parts[1] == "pc" and parts[2] == "pc"


def pool_reference(insn):
    """(label, offset) that a pc-relative literal load reads (ldr rN, .Lk or
    .Lk+n), else None."""
    m = re.fullmatch(r"ldr[a-z]*\s+\w+,\s*([\w.$]+)(?:\+(\d+))?", insn)
    return (m.group(1), int(m.group(2) or 0)) if m else None


def section_items(lines):
    """Indexes of the lines in the section, in order, or None if the section
    holds a line whose size is unknown."""
    inside = False
    idx = []
    for i, line in enumerate(lines):
        kind, size, detail = classify(line)
        if kind == "section":
            words = detail.split()
            inside = words[0] in (".section", ".pushsection") and len(words) > 1 and words[1].split(",")[0] == SECTION
            continue
        if inside:
            if size is None:
                return None
            idx.append(i)
    return idx


def candidates(items):
    """(position, run length) of each run that only a jump can enter."""
    out = []
    pad_point = False
    in_table = False
    for k, (kind, size, detail) in enumerate(items):
        if kind in ("label", "code") and pad_point and not in_table:
            n = 0
            for kind2, size2, detail2 in items[k:]:
                if kind2 == "code":
                    n += 4
                    if ends_run(detail2) or reads_pc_table(detail2):
                        break
                elif kind2 in ("data", "align"):
                    n = None
                    break
            if n:
                out.append((k, n))
            pad_point = False
        if kind == "code":
            if reads_pc_table(detail):
                in_table, pad_point = True, False
            elif not (in_table and detail.split()[0] == "b"):
                in_table = False
                pad_point = ends_run(detail)
        elif kind == "data":
            pad_point = not in_table
    return out


def layout(items, order, pads):
    """Section offsets of the items laid out in order, with a page alignment
    before each item in pads; also the offset of every label."""
    addr = 0
    where, labels = [0] * len(items), {}
    for k in order:
        kind, size, detail = items[k]
        if k in pads:
            addr = -(-addr // PAGE) * PAGE
        if kind == "align":
            addr = -(-addr // size) * size
        where[k] = addr
        if kind == "label":
            labels[detail] = addr
        elif kind != "align":
            addr += size
    return where, labels


class Fit:
    """The section's items and what the rewrite adds to them: paddings, and
    copies of pool words placed in front of a padding (in space that never
    runs) for the loads that the padding would put out of reach of the
    original pool. The copies are new items after the original ones."""

    def __init__(self, items, texts):
        self.items, self.texts = list(items), list(texts)
        self.n = len(items)
        self.pads = set()
        self.copies = {}     # pad -> [label item, word items...] placed before it
        self.retarget = {}   # load item -> (label, offset) it reads instead
        self.copied = {}     # (pad, word item) -> offset of its copy

    def order(self):
        out = []
        for k in range(self.n):
            out.extend(self.copies.get(k, ()))
            out.append(k)
        return out

    def reads(self, k):
        return self.retarget.get(k) or pool_reference(self.items[k][2])

    def word(self, label, offset):
        """The item of the word at label+offset, if the pool there is made of
        one-word lines."""
        k = next((i for i, it in enumerate(self.items[:self.n]) if it[0] == "label" and it[2] == label), None)
        if k is None:
            return None
        at = 0
        for j in range(k + 1, self.n):
            kind, size, _ = self.items[j]
            if kind == "label":
                continue
            # A word that names its own place (".") would change its value.
            if kind != "data" or size != 4 or re.search(r"(?<![\w.$])\.(?![\w.$])", self.texts[j]):
                return None
            if at == offset:
                return j
            at += 4
        return None

    def copy_word(self, pad, label, offset):
        """(label, offset) of a copy of the word, before pad. Copies stay
        even if the pad goes: nothing runs into the place before a run."""
        chunk = self.copies.setdefault(pad, [])
        if not chunk:
            name = ".Lpagefit%d" % pad
            self.items.append(("label", 0, name))
            self.texts.append(name + ":\n")
            chunk.append(len(self.items) - 1)
        j = self.word(label, offset)
        if (pad, j) not in self.copied:
            self.items.append(self.items[j])
            self.texts.append(self.texts[j])
            chunk.append(len(self.items) - 1)
            self.copied[pad, j] = 4 * (len(chunk) - 2)
        return self.items[chunk[0]][2], self.copied[pad, j]

    def drop(self, pad):
        names = {self.items[k][2] for k in self.copies.pop(pad, [])[:1]}
        for k in [k for k, ref in self.retarget.items() if ref[0] in names]:
            del self.retarget[k]
        self.copied = {key: v for key, v in self.copied.items() if key[0] != pad}


def choose_pads(items, texts):
    """Page-aligns the start of every run that would otherwise cross a page
    boundary and is at most LIMIT bytes. A load that a padding puts out of
    reach of its pool reads a copy of its word placed in front of that
    padding when the pool lies after it; where that cannot be done, the run
    is left as it is."""
    fit = Fit(items, texts)
    banned = set()
    while True:
        order = fit.order()
        runs = [(order[i], n) for i, n in candidates([fit.items[k] for k in order])]
        fit.pads = set()
        # Decide in order: each pad moves everything after it.
        for k, n in runs:
            if k in banned or n > LIMIT:
                continue
            where, _ = layout(fit.items, order, fit.pads)
            a = where[k]
            if a // PAGE != (a + n - 1) // PAGE:
                fit.pads.add(k)
        where, labels = layout(fit.items, order, fit.pads)
        broken = None
        for k in order:
            if fit.items[k][0] == "code":
                ref = fit.reads(k)
                if ref and ref[0] in labels and abs(labels[ref[0]] + ref[1] - (where[k] + 8)) > 4095:
                    broken = k, ref
                    break
        if broken is None:
            return fit
        k, (label, offset) = broken
        if k in fit.retarget:
            # Its copy is too far: no copies for that padding, and no padding.
            pad = next(p for p, c in fit.copies.items() if fit.items[c[0]][2] == label)
            fit.drop(pad)
            banned.add(pad)
            continue
        lo, hi = sorted((where[k], labels[label]))
        between = [p for p in fit.pads if lo < where[p] <= hi]
        if not between:
            # Copies in between pushed the pool out of reach.
            between = [p for p in fit.copies if lo < where[p] <= hi]
            if not between:
                sys.stderr.write("pagefit: a literal out of reach in %s that no padding explains; left as it is\n"
                                 % SECTION)
                return Fit(items, texts)
            pad = max(between, key=lambda p: where[p])
            fit.drop(pad)
            banned.add(pad)
            continue
        pad = max(between, key=lambda p: where[p])
        if where[k] < where[pad] and fit.word(label, offset) is not None:
            fit.retarget[k] = fit.copy_word(pad, label, offset)
        else:
            fit.drop(pad)
            banned.add(pad)


def rewrite(lines):
    idx = section_items(lines)
    if not idx:
        if idx is None:
            sys.stderr.write("pagefit: a line of unknown size in %s; left as it is\n" % SECTION)
        return lines
    items = [classify(lines[i]) for i in idx]
    fit = choose_pads(items, [lines[i] for i in idx])
    at = {idx[k] for k in fit.pads}
    before = {idx[k]: [fit.texts[j] for j in chunk] for k, chunk in fit.copies.items()}
    loads = {idx[k]: "%s+%d" % ref for k, ref in fit.retarget.items()}
    out = []
    for i, line in enumerate(lines):
        out.extend(before.get(i, ()))
        if i in at:
            out.append("\t.balign\t%d\n" % PAGE)
        if i in loads:
            ref = pool_reference(items[idx.index(i)][2])
            line = re.sub(r"(,\s*)%s(\+\d+)?(\s*(@.*)?)$" % re.escape(ref[0]), r"\g<1>%s\3" % loads[i], line)
        out.append(line)
    return out


def check(binary, objdump):
    """Lists the runs of the binary's .qor_interp that cross a page boundary
    although they are no longer than LIMIT; returns how many there are."""
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-j", SECTION, binary],
                          capture_output=True, text=True, check=True).stdout
    items = []
    for line in text.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\s+(.*)$", line)
        if not m:
            continue
        addr, insn = int(m.group(1), 16), m.group(2).split(";")[0].split("@")[0].strip()
        # Literal pools and the assembler's padding (nop) are never run.
        if not insn or insn.startswith(".") or insn.split()[0] == "nop":
            items.append((addr, "data", None))
        else:
            items.append((addr, "code", " ".join(insn.split())))
    if not items:
        print("pagefit: no %s section in %s" % (SECTION, binary))
        return 1
    bad = 0
    start = None
    for addr, kind, insn in items:
        if kind == "data":
            start = None
            continue
        if start is None:
            start = addr
        if ends_run(insn) or reads_pc_table(insn):
            end = addr + 4
            if end - start <= LIMIT and start // PAGE != (end - 1) // PAGE:
                print("pagefit: run %x-%x crosses a page boundary" % (start, end))
                bad += 1
            start = None
    return bad


def filter_file(src, dst):
    with open(src) as f:
        lines = f.readlines()
    with open(dst, "w") as f:
        f.writelines(rewrite(lines))


def wrap(argv):
    """gcc -wrapper: argv is the subcommand and its arguments, after an
    optional --id=... that only tells the build's compiler cache which
    version of this script ran."""
    if argv and argv[0].startswith("--id="):
        argv = argv[1:]
    prog = os.path.basename(argv[0])
    if prog == "as" or prog.endswith("-as"):
        inputs = [a for a in argv[1:] if a.endswith(".s")]
        if len(inputs) != 1:
            sys.exit("pagefit: expected one assembler input in: " + " ".join(argv))
        src = inputs[0]
        dst = src[:-2] + ".fit.s"
        filter_file(src, dst)
        try:
            status = subprocess.call([dst if a == src else a for a in argv])
        finally:
            os.unlink(dst)
        sys.exit(status)
    os.execvp(argv[0], argv)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--filter":
        filter_file(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "--check":
        sys.exit(1 if check(sys.argv[2], sys.argv[3]) else 0)
    elif len(sys.argv) > 1:
        wrap(sys.argv[1:])
    else:
        sys.exit(__doc__)
