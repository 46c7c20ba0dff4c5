#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every benchmark against a Release build made with them (make bench: the bench preset,
# build-bench/): bench/run-all.sh BUILD_DIR
set -eu
build=${1:?usage: $0 BUILD_DIR}
here=$(dirname "$0")

"$build/bench/bench_names" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$here/names-throughput.sh" "$build"
# The name filters' printed names per second beside the unfiltered tool.
"$here/names-filters.sh" "$build"
# --wav through espeak-ng (target 50 names/s), beside espeak-ng alone; --say.
"$here/spoken-names.sh" "$build"
# Name sets: the largest set file read and checked (target under 10 ms), composing over a set.
"$build/bench/bench_sets" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# The window's command line beside only copying its arguments.
"$build/bench/bench_commandline" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# Main window: Generate presses and the list menu's New Name Here beside a plain QTextEdit
# (offscreen), and start-up beside two bare Qt windows, with and without pictures, on a
# private X server with no window manager.
: "${XDG_RUNTIME_DIR:=$(mktemp -d)}"
export XDG_RUNTIME_DIR
QT_QPA_PLATFORM=offscreen "$build/bench/bench_generate" 1000
QT_QPA_PLATFORM=offscreen "$build/bench/bench_generate" 1000 dwarvish
# The list menu's Batch Size 20 beside the plain QTextEdit floor, and Skip Used Names with 10,000
# used names beside a plain press.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_generate_options" 1000
# Say Name to the first sound at a private PulseAudio null sink (target 100 ms), beside
# espeak-ng alone.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_say" 20
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bench/bench_startup" 20 "$build/src/quorvash" -- \
    "$build/bench/bench_bare_window" "$build/bench/bench_bare_window_plain"

# Script face: ways to ask whether "Espruar" is installed, and the whole registration, each in
# fresh processes after the font list is filled as the first window fills it.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_script_font" 31

# Save and print: the RTF writer from a batch to 10 MB of pasted text beside Qt's own HTML
# writer, a whole save, and Print to a private CUPS queue with a real driver chain (cups-pdf),
# a batch and 1,000 pages, until the spooler holds the job and until its PDF is written (root).
QT_QPA_PLATFORM=offscreen "$build/bench/bench_rtf"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_print"
# Save Handout… of 20 names to a complete PDF (target under 100 ms) beside Save Names of them.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_handout"

# The offline page (when the build has it): sizes, a Generate tap at 4x CPU throttling beside the
# same repaint without WebAssembly, names per second in headless Chromium beside the native tool.
if [ -d "$build/web/site" ]; then
    /usr/bin/python3 "$here/web_bench.py" "$build"
fi
