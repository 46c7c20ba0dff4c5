#!/bin/sh
# SPDX-License-Identifier: MIT
# quorvash-names throughput and memory: median of five runs of 10^7 names in tsv to /dev/null,
# as names/s and bytes/s, against the same bytes written by head(1) from /dev/zero in the same
# run (the cost of the output alone), and the same with --set dwarvish; then the peak RSS for
# 10^6 and 10^8 names, which must not grow with the count; then time and peak RSS (medians of
# five) of --unique --count 10^6 and of --exclude with a file of 10^5 names, each beside the
# same run without the option; then --kind full --format tsv (full names: a given name and a
# house) beside head(1) of its own bytes.
# Usage: bench/names-throughput.sh BUILD_DIR
set -eu
build=${1:?usage: $0 BUILD_DIR}
tool=$build/src/tools/quorvash-names
[ -x "$tool" ] || { echo "$0: no $tool; build the quorvash-names target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (Debian package 'time')" >&2; exit 1; }
count=10000000
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

seconds() { # the wall time of "$@" with stdout to /dev/null
    /usr/bin/time -f %e -o "$tmp/t" "$@" > /dev/null
    cat "$tmp/t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

bytes=$("$tool" --seed 0 --count $count --format tsv | wc -c)
for i in 1 2 3 4 5; do
    seconds "$tool" --seed 0 --count $count --format tsv
    seconds head -c "$bytes" /dev/zero
done > "$tmp/runs"
tool_s=$(awk 'NR % 2 == 1' "$tmp/runs" | median)
base_s=$(awk 'NR % 2 == 0' "$tmp/runs" | median)

echo "quorvash-names --seed 0 --count $count --format tsv > /dev/null (median of 5)"
awk -v n=$count -v b="$bytes" -v t="$tool_s" -v h="$base_s" 'BEGIN {
    if (t <= 0) t = 0.005; if (h <= 0) h = 0.005
    printf "  %.2f s   %.1f million names/s   %.0f MB/s   (%d bytes)\n", t, n / t / 1e6, b / t / 1e6, b
    printf "  baseline: head -c %d /dev/zero > /dev/null  %.2f s  %.0f MB/s; tool/baseline time %.1fx\n", b, h, b / h / 1e6, t / h
}'

for i in 1 2 3 4 5; do
    seconds "$tool" --set dwarvish --seed 0 --count $count --format tsv
done > "$tmp/runs"
awk -v n=$count -v t="$(median < "$tmp/runs")" 'BEGIN {
    if (t <= 0) t = 0.005
    printf "  --set dwarvish (a loaded set): %.2f s   %.1f million names/s\n", t, n / t / 1e6
}'

full_bytes=$("$tool" --seed 0 --count $count --kind full --format tsv | wc -c)
for i in 1 2 3 4 5; do
    seconds "$tool" --seed 0 --count $count --kind full --format tsv
    seconds head -c "$full_bytes" /dev/zero
done > "$tmp/runs"
full_s=$(awk 'NR % 2 == 1' "$tmp/runs" | median)
full_base=$(awk 'NR % 2 == 0' "$tmp/runs" | median)
echo "quorvash-names --seed 0 --count $count --kind full --format tsv > /dev/null (median of 5)"
awk -v n=$count -v b="$full_bytes" -v t="$full_s" -v h="$full_base" 'BEGIN {
    if (t <= 0) t = 0.005; if (h <= 0) h = 0.005
    printf "  %.2f s   %.1f million names/s   %.0f MB/s   (%d bytes)\n", t, n / t / 1e6, b / t / 1e6, b
    printf "  baseline: head -c %d /dev/zero > /dev/null  %.2f s  %.0f MB/s; tool/baseline time %.1fx\n", b, h, b / h / 1e6, t / h
}'

for n in 1000000 100000000; do
    /usr/bin/time -f %M -o "$tmp/rss" "$tool" --seed 0 --count $n --format tsv > /dev/null
    echo "  peak RSS for --count $n: $(cat "$tmp/rss") KiB"
done

# "SECONDS KIB" medians of five runs of "$@" with stdout to /dev/null.
time_and_rss() {
    for i in 1 2 3 4 5; do
        /usr/bin/time -f "%e %M" -o "$tmp/tr" "$@" > /dev/null
        cat "$tmp/tr"
    done > "$tmp/runs"
    echo "$(awk '{ print $1 }' "$tmp/runs" | median) s, $(awk '{ print $2 }' "$tmp/runs" | median) KiB"
}

"$tool" --seed 1 --count 100000 --unique > "$tmp/used.txt"
echo "peak memory and time, median of 5 (seconds, peak RSS)"
echo "  --seed 0 --count 1000000 --format tsv:                    $(time_and_rss "$tool" --seed 0 --count 1000000 --format tsv)"
echo "  ... --unique:                                             $(time_and_rss "$tool" --seed 0 --count 1000000 --format tsv --unique)"
echo "  ... --exclude (100000 names, text format):                $(time_and_rss "$tool" --seed 0 --count 1000000 --format tsv --exclude "$tmp/used.txt")"
echo "  ... --unique --exclude (the same file):                   $(time_and_rss "$tool" --seed 0 --count 1000000 --format tsv --unique --exclude "$tmp/used.txt")"
