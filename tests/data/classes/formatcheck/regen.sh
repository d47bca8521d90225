#!/usr/bin/env bash
# Recompiles the format checker's valid fixtures (tests/unit/formatcheck) from
# Sample.java and Modern.java with ecj, one folder per class-file version.
# The files are kept as Name.bytes: the repository ignores *.class.
set -euo pipefail
cd "$(dirname "$0")"
rm -rf v45 v48 v49 v50
ecj -source 1.3 -target 1.1 -proc:none -nowarn -d v45 Sample.java
ecj -source 1.4 -target 1.4 -proc:none -nowarn -d v48 Sample.java
ecj -1.5 -proc:none -nowarn -g -d v49 Sample.java Modern.java
ecj -1.6 -proc:none -nowarn -d v50 Sample.java Modern.java
for f in v*/*.class; do mv "$f" "${f%.class}.bytes"; done
