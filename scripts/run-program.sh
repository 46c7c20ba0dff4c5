#!/usr/bin/env bash
# make run: start the window; where no display can be opened, say so and show a batch of
# names in the terminal instead.
set -u
build=${1:-build}
batch() { "$build/src/tools/quorvash-names"; }
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY is not set), so here is a batch of names in the terminal:"
    batch
    exit $?
fi
"$build/src/quorvash"
rc=$?
if [ $rc -eq 1 ]; then
    echo "Here is a batch of names in the terminal instead:"
    batch
    exit $?
fi
exit $rc
