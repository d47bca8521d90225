#!/bin/sh
# Compiles the class library once more in one of the class-file forms that
# the verifier tests check: "jsr" (-source 1.4 -target 1.4 with jsr/ret),
# "cldc" (-source 1.3 -target cldc1.1, StackMap attributes) or "table"
# (-1.6, StackMapTable attributes). Usage: library.sh FORM OUTDIR STAMP ECJ
set -eu
form=$1
outdir=$2
stamp=$3
ecj=$4
srcdir=$(cd "$(dirname "$0")/../../../../classlib" && pwd)
case $form in
    jsr) flags="-source 1.4 -target 1.4" ;;
    cldc) flags="-source 1.3 -target cldc1.1" ;;
    table) flags="-1.6 -proc:none" ;;
    *) echo "$0: unknown form $form" >&2; exit 2 ;;
esac
rm -rf "$outdir"
mkdir -p "$outdir"
list="$outdir.sources"
find "$srcdir" -name '*.java' -type f | LC_ALL=C sort > "$list"
# shellcheck disable=SC2086
"$ecj" $flags -nowarn -encoding UTF-8 -bootclasspath "$outdir" -d "$outdir" @"$list"
rm -f "$list"
touch "$stamp"
