#!/usr/bin/env bash
# make run: start the window. Where no display can be opened the program says so in one line
# and ends with status 1; a batch of names is then shown in the terminal instead.
set -u
build=${1:-build}
"$build/src/quorvash"
rc=$?
if [ $rc -eq 1 ]; then
    exec "$build/src/tools/quorvash-names"
fi
exit $rc
