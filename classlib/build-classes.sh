#!/bin/sh
# Compiles every .java file of the class library into OUTDIR with ecj,
# against nothing but the library itself, and touches STAMP on success.
# Usage: build-classes.sh OUTDIR STAMP [ECJ]
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 OUTDIR STAMP [ECJ]" >&2
    exit 2
fi
outdir=$1
stamp=$2
ecj=${3:-ecj}
srcdir=$(cd "$(dirname "$0")" && pwd)

rm -rf "$outdir"
mkdir -p "$outdir"
list="$outdir.sources"
find "$srcdir" -name '*.java' -type f | LC_ALL=C sort > "$list"
if [ ! -s "$list" ]; then
    echo "$0: no sources under $srcdir" >&2
    exit 1
fi
# -inlineJSR: no jsr/ret in the image code; class files of version 48.
"$ecj" -source 1.4 -target 1.4 -inlineJSR -encoding UTF-8 -warn:-serial \
    -bootclasspath "$outdir" -d "$outdir" @"$list"
rm -f "$list"
touch "$stamp"
