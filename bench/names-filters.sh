#!/bin/sh
# SPDX-License-Identifier: MIT
# quorvash-names' name filters: printed names per second with each of --starts-with,
# --ends-with, --length, --parts and --no-repeat-parts, and all of them at once, beside the
# unfiltered tool (given names, then full names) in the same run: the median of five rounds,
# each round running every command once in turn, tsv to /dev/null. A filtered run draws more
# names than it prints: its names/s are the printed ones.
# Then the time of a refusal the tables prove (--parts 6), beside --version. With a second
# argument (another build's quorvash-names), its unfiltered run goes in each round too.
# Usage: bench/names-filters.sh BUILD_DIR [OTHER_QUORVASH_NAMES]
set -eu
build=${1:?usage: $0 BUILD_DIR [OTHER_QUORVASH_NAMES]}
other=${2:-}
tool=$build/src/tools/quorvash-names
[ -x "$tool" ] || { echo "$0: no $tool; build the quorvash-names target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (Debian package 'time')" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each line: a count, then the options.
cat > "$tmp/cases" <<'EOF'
20000000
1000000 --starts-with el
5000000 --ends-with ra
10000000 --length 6-8
10000000 --parts 3
20000000 --no-repeat-parts
200000 --starts-with a --ends-with n --length 5-12 --parts 3 --no-repeat-parts
10000000 --kind full
10000000 --kind full --no-repeat-parts
200000 --kind full --starts-with el --length 10-16
EOF
[ -n "$other" ] && echo "20000000 OTHER" >> "$tmp/cases"

for round in 1 2 3 4 5; do
    n=0
    while read -r count opts; do
        n=$((n + 1))
        if [ "$opts" = OTHER ]; then
            set -- "$other" --seed 0 --count "$count" --format tsv
        else
            # shellcheck disable=SC2086 # the options are words
            set -- "$tool" --seed 0 --count "$count" --format tsv $opts
        fi
        /usr/bin/time -f %e -o "$tmp/t" "$@" > /dev/null
        echo "$(cat "$tmp/t")" >> "$tmp/case$n"
    done < "$tmp/cases"
done

echo "quorvash-names --seed 0 --format tsv > /dev/null, median of 5 rounds"
n=0
while read -r count opts; do
    n=$((n + 1))
    t=$(median < "$tmp/case$n")
    case $opts in
        OTHER) label="$other (unfiltered)" ;;
        '') label="(unfiltered)" ;;
        *) label=$opts ;;
    esac
    awk -v c="$count" -v t="$t" -v l="$label" 'BEGIN {
        if (t <= 0) t = 0.005
        printf "  --count %-9d %-66s %6.2f s  %6.2f million names/s\n", c, l, t, c / t / 1e6
    }'
done < "$tmp/cases"

for i in 1 2 3 4 5; do
    /usr/bin/time -f %e -o "$tmp/t" "$tool" --parts 6 > /dev/null 2>&1 || true
    cat "$tmp/t"
    /usr/bin/time -f %e -o "$tmp/t" "$tool" --version > /dev/null
    cat "$tmp/t"
done > "$tmp/runs"
echo "a refusal the tables prove, median of 5: quorvash-names --parts 6 $(awk 'NR % 2 == 1' "$tmp/runs" | median) s, beside --version $(awk 'NR % 2 == 0' "$tmp/runs" | median) s"
