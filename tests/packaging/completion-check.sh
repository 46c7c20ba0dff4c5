#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# completion-check.sh COMPLETIONS_DIR: completes command lines for quorvash-names and quorvash
# in a bash with bash-completion and the files in COMPLETIONS_DIR sourced, as readline would
# ask (COMP_WORDS, COMP_CWORD, COMP_LINE, COMP_POINT), with the programs found on PATH and the
# sets through XDG_DATA_HOME and XDG_DATA_DIRS as the caller set them. The user's folder
# holds the set "zeta"; the working folder the files mine.tsv, theirs.json, sheet.csv and
# notes.txt and the folder sub.
{
set -uo pipefail
dir=$(cd "$1" && pwd) || exit 1
helpers=/usr/share/bash-completion/bash_completion
[ -f "$helpers" ] || { echo "FAIL: $helpers is missing (apt-get install bash-completion)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/quorvash/sets" "$tmp/work"
printf 'prefix\t0\tZa\t(Z)\nsuffix\t0\t-z\t(Y)\n' >"$tmp/home/quorvash/sets/zeta.tsv"
touch "$tmp/work/mine.tsv" "$tmp/work/theirs.json" "$tmp/work/sheet.csv" "$tmp/work/notes.txt"
mkdir "$tmp/work/sub"
export XDG_DATA_HOME=$tmp/home

# Prints the sorted, distinct completions of LINE (completed at its end) one a line.
complete_line() {
    (cd "$tmp/work" && bash --norc --noprofile -c '
        source "$1" && source "$2/quorvash-names" && source "$2/quorvash" || exit 1
        line=$3
        # Words as readline splits them: at blanks, and around "=" (in COMP_WORDBREAKS).
        read -r -a COMP_WORDS <<<"${line//=/ = }"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        registered=$(complete -p "${COMP_WORDS[0]}") || exit 1
        function=${registered##*-F }
        function=${function%% *}
        "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sed "/^\$/d" | sort -u
    ' sh "$helpers" "$dir" "$1")
}

failures=0
expect() {
    local line=$1 want got
    want=$(printf '%s\n' "${@:2}" | sed '/^$/d' | sort -u)
    got=$(complete_line "$line")
    if [ "$got" != "$want" ]; then
        echo "FAIL: completing '$line' gives [$(echo $got)], expected [$(echo $want)]" >&2
        failures=$((failures + 1))
    fi
}

expect 'quorvash-names --se' --seed --set
expect 'quorvash-names --list-' --list-sets
expect 'quorvash-names --e' --elements --exclude --ends-with
expect 'quorvash-names --kind ' given full house
expect 'quorvash-names --gender=' any f m
expect 'quorvash-names --k' --kind
expect 'quorvash-names --format ' text tsv json foundry csv
expect 'quorvash-names --format t' text tsv
expect 'quorvash-names --s' --seed --set --say --speak --starts-with
expect 'quorvash-names --no' --no-repeat-parts
expect 'quorvash-names --p' --parts --plain
expect 'quorvash-names --l' --length --list-sets
expect 'quorvash-names --w' --wav
expect 'quorvash-names --v' --version --voice
expect 'quorvash-names --ends-with ' ''
expect 'quorvash-names --length ' ''
expect 'quorvash-names --voice en-u' en-us en-us-nyc
expect 'quorvash-names --wav ' sub
expect 'quorvash-names --set ' deep-elvish dwarvish elvish orcish sea-elvish wood-elvish zeta mine.tsv theirs.json sheet.csv sub/
expect 'quorvash-names --set d' deep-elvish dwarvish
expect 'quorvash-names --set=o' orcish
expect 'quorvash-names --count 5 --set z' zeta
expect 'quorvash-names --seed ' ''
expect 'quorvash-names --exclude n' notes.txt
expect 'quorvash --' --help --set --version --kind --gender
expect 'quorvash --kind ' given full house
expect 'quorvash --gender f' f
expect 'quorvash --kind=h' house
expect 'quorvash --set ' deep-elvish dwarvish elvish orcish sea-elvish wood-elvish zeta mine.tsv theirs.json sheet.csv sub/
expect 'quorvash --set e' elvish
expect 'quorvash -platform o' offscreen
[ "$failures" -eq 0 ] || exit 1
echo "completion OK"
exit
}
