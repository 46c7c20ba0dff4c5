#!/bin/sh
# SPDX-License-Identifier: MIT
# quorvash-names --wav (target: at least 50 names a second): median of five runs of 200 names
# written as WAV files through espeak-ng, as names/s, beside 200 plain espeak-ng -w calls of one
# name's phonemes in a shell loop (the cost of espeak-ng alone), and --say alone (no speech).
# Usage: bench/spoken-names.sh BUILD_DIR
set -eu
build=${1:?usage: $0 BUILD_DIR}
tool=$build/src/tools/quorvash-names
[ -x "$tool" ] || { echo "$0: no $tool; build the quorvash-names target first" >&2; exit 1; }
command -v espeak-ng > /dev/null || { echo "$0: espeak-ng is missing (Debian package espeak-ng)" >&2; exit 1; }
count=200
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for i in 1 2 3 4 5; do
    start=$(now)
    "$tool" --seed 1234 --count $count --wav "$tmp" > /dev/null
    end=$(now)
    echo "$start $end" | awk -v n=$count '{ printf "%.1f\n", n / ($2 - $1) }' >> "$tmp/wav"
    start=$(now)
    n=0
    while [ $n -lt $count ]; do
        espeak-ng -v en-us -w "$tmp/plain.wav" "[[r'u:@l,A:r]]"
        n=$((n + 1))
    done
    end=$(now)
    echo "$start $end" | awk -v n=$count '{ printf "%.1f\n", n / ($2 - $1) }' >> "$tmp/plain"
    start=$(now)
    "$tool" --seed 1234 --count 100000 --say --format tsv > /dev/null
    end=$(now)
    echo "$start $end" | awk '{ printf "%.0f\n", 100000 / ($2 - $1) }' >> "$tmp/say"
done
echo "quorvash-names --count $count --wav DIR:      $(median < "$tmp/wav") names/s (median of 5)"
echo "espeak-ng -w, one call a name (baseline):  $(median < "$tmp/plain") names/s"
echo "quorvash-names --count 100000 --say:       $(median < "$tmp/say") names/s"
