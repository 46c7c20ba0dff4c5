#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# install-tree.sh BUILD_DIR APP_ID QUORVASH_NAMES: installs the build into a private DESTDIR
# with prefix /usr and checks what the desktop will read there.
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -uo pipefail
build=$1 appid=$2 tool=$3
for need in desktop-file-validate:desktop-file-utils appstreamcli:appstream man:man-db file:file; do
    command -v "${need%%:*}" >/dev/null \
        || { echo "FAIL: ${need%%:*} is missing (apt-get install ${need#*:})" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi
root=$tmp/root
usr=$root/usr
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Files where freedesktop.org, AppStream, man-db and Debian look for them.
desktop=$usr/share/applications/$appid.desktop
metainfo=$usr/share/metainfo/$appid.metainfo.xml
expected=(
    "$usr/bin/quorvash" "$usr/bin/quorvash-names" "$desktop" "$metainfo"
    "$usr/share/icons/hicolor/scalable/apps/$appid.svg"
    "$usr/share/man/man1/quorvash.1.gz" "$usr/share/man/man1/quorvash-names.1.gz"
    "$usr/share/man/man5/quorvash-sets.5.gz"
    "$usr/share/doc/quorvash/copyright" "$usr/share/doc/quorvash/changelog.gz"
    "$usr/share/quorvash/sets/elvish.tsv" "$usr/share/quorvash/sets/dwarvish.tsv"
    "$usr/share/quorvash/sets/orcish.tsv" "$usr/share/quorvash/sets/wood-elvish.tsv"
    "$usr/share/quorvash/sets/sea-elvish.tsv" "$usr/share/quorvash/sets/deep-elvish.tsv"
    "$usr/share/bash-completion/completions/quorvash"
    "$usr/share/bash-completion/completions/quorvash-names"
)
for size in 16 32 48 64 128 256; do
    expected+=("$usr/share/icons/hicolor/${size}x${size}/apps/$appid.png")
done
for f in "${expected[@]}"; do
    [ -f "$f" ] || fail "not installed: ${f#"$root"}"
done
for f in "$usr/bin/quorvash" "$usr/bin/quorvash-names"; do
    [ -x "$f" ] || fail "not executable: ${f#"$root"}"
done
# The offline page, when the build has one: the whole site, byte for byte.
if [ -d "$build/web/site" ]; then
    diff -r "$build/web/site" "$usr/share/quorvash/web" >/dev/null \
        || fail "/usr/share/quorvash/web is not the built site: $(diff -rq "$build/web/site" "$usr/share/quorvash/web")"
fi
# The one-file page to send to a phone, byte for byte, with nothing it would fetch.
if [ -f "$build/web/quorvash.html" ]; then
    page=$usr/share/quorvash/quorvash.html
    if ! cmp -s "$build/web/quorvash.html" "$page"; then
        fail "/usr/share/quorvash/quorvash.html is not the built one-file page"
    elif grep -Eq '<script[^>]* src=|<link[^>]* href="[^d#]' "$page"; then
        fail "/usr/share/quorvash/quorvash.html loads a file of its own: $(grep -Eo '<script[^>]* src=[^>]*>|<link[^>]* href="[^d#][^>]*>' "$page" | head -3)"
    fi
elif [ -d "$build/web/site" ]; then
    fail "the build has a site but no one-file page build/web/quorvash.html"
fi
# Nothing may land outside the prefix (a hard-coded absolute destination would).
outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside /usr: $outside"
fonts=$(find "$usr/share/fonts" -type f \( -name '*.ttf' -o -name '*.otf' \) 2>/dev/null)
[ -n "$fonts" ] || fail "no font file installed under /usr/share/fonts"

# The validators, strict: any warning or hint they print is a failure too.
if out=$(desktop-file-validate "$desktop" 2>&1); then
    [ -z "$out" ] || fail "desktop-file-validate reports: $out"
else
    fail "desktop-file-validate rejects the desktop entry: $out"
fi
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects the metainfo"
# The tree as a whole: the metainfo's launchable finds the desktop entry, the icon resolves.
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli rejects the installed tree"

# The desktop entry starts an installed program and names the installed icon.
exec_cmd=$(sed -n '0,/^Exec=/s/^Exec=//p' "$desktop") # the entry's own, not an action's
[ -x "$usr/bin/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$appid" ] || fail "Icon=$icon, expected $appid"
grep -q "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" \
    || fail "the metainfo's launchable is not $appid.desktop"
grep -q "<id>$appid</id>" "$metainfo" || fail "the metainfo's id is not $appid"

# One desktop action per installed set, "Dwarvish names" starting `quorvash --set dwarvish`
# (the title from the set's "# name:" line), listed in Actions= in the same order.
sets=$(find "$usr/share/quorvash/sets" -name '*.tsv' -printf '%f\n' 2>/dev/null | sed 's/\.tsv$//' | sort)
[ -n "$sets" ] || fail "no name sets installed in /usr/share/quorvash/sets"
actions=$(sed -n 's/^Actions=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
[ "$actions" = "$sets" ] || fail "desktop actions [$(echo $actions)] are not the installed sets [$(echo $sets)]"
for set in $sets; do
    title=$(sed -n '1s/^# name: *//p' "$usr/share/quorvash/sets/$set.tsv")
    block=$(sed -n "/^\[Desktop Action $set\]\$/,/^\[/p" "$desktop")
    grep -qx "Name=$title names" <<<"$block" || fail "the action $set is not named \"$title names\""
    grep -qx "Exec=quorvash --set $set" <<<"$block" || fail "the action $set does not start quorvash --set $set"
done

# The installed programs find the installed sets by name through XDG_DATA_DIRS: an unknown
# name lists them, and every action's command starts the window (it is still running when
# stopped) instead of ending at once with status 2.
export XDG_DATA_HOME=$tmp/no-user-sets XDG_DATA_DIRS=$usr/share
err=$("$usr/bin/quorvash" --set no-such-people 2>&1 >/dev/null)
status=$?
[ "$status" = 2 ] || fail "quorvash --set no-such-people exited $status, expected 2"
[ "$err" = 'quorvash: no set named "no-such-people"; the sets are '"$(echo $sets | sed 's/ /, /g')" ] \
    || fail "quorvash --set no-such-people printed: $err"
# Bash completes the installed programs' options and set names from the installed files.
PATH=$usr/bin:$PATH bash "$(dirname "$0")/completion-check.sh" \
    "$usr/share/bash-completion/completions" || fail "bash completion of the installed programs"
for set in $sets; do
    exec_line=$(sed -n "/^\[Desktop Action $set\]\$/,/^\[/s/^Exec=//p" "$desktop")
    read -r -a words <<<"$exec_line"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp timeout 3 "$usr/bin/${words[0]}" "${words[@]:1}" \
        >"$tmp/action.out" 2>&1
    status=$?
    [ "$status" = 124 ] || fail "the action $set ($exec_line) ended with status $status: $(cat "$tmp/action.out")"
done
unset XDG_DATA_HOME XDG_DATA_DIRS

# Each PNG has the size its folder claims; the scalable icon is SVG.
for size in 16 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$appid.png
    [ -f "$png" ] || continue
    info=$(file -b "$png")
    [[ $info == "PNG image data, $size x $size,"* ]] || fail "${png#"$root"} is: $info"
done
svg_info=$(file -b "$usr/share/icons/hicolor/scalable/apps/$appid.svg")
[[ $svg_info == *SVG* ]] || fail "the scalable icon is: $svg_info"

# Man pages render without groff warnings and name their program.
for page in quorvash quorvash-names quorvash-sets; do
    section=1
    [ "$page" = quorvash-sets ] && section=5
    man_file=$usr/share/man/man$section/$page.$section.gz
    [ -f "$man_file" ] || continue
    if ! rendered=$(MANWIDTH=100 man --nh --nj --warnings -l -E ascii "$man_file" 2>"$tmp/$page.err"); then
        fail "man cannot render $page($section)"
    fi
    [ ! -s "$tmp/$page.err" ] || fail "man warns on $page($section): $(cat "$tmp/$page.err")"
    grep -Eq "^ +$page - " <<<"$rendered" || fail "$page($section) has no NAME line for $page"
    printf '%s\n' "$rendered" >"$tmp/$page.txt"
done

# Examples work when copied: one command a line, and the set recipe of quorvash-sets(5) runs
# as written in a fresh home folder.
if [ -f "$tmp/quorvash-names.txt" ]; then
    joined=$(grep -E -- '^ +quorvash-names .* quorvash-names ' "$tmp/quorvash-names.txt")
    [ -z "$joined" ] || fail "quorvash-names(1) runs commands into one line: $joined"
fi
if [ -f "$tmp/quorvash-sets.txt" ]; then
    recipe=$(sed -n '/^DESCRIPTION/,/^FORMAT/p' "$tmp/quorvash-sets.txt" \
        | grep -E '^ +(mkdir|quorvash-names) ' | sed 's/^ *//')
    mkdir "$tmp/recipe-home"
    if ! (cd "$tmp/recipe-home" && HOME=$tmp/recipe-home PATH=$(dirname "$tool"):$PATH \
        bash -euc "$recipe") 2>"$tmp/recipe.err" \
        || [ ! -s "$tmp/recipe-home/.local/share/quorvash/sets/gnomish.tsv" ]; then
        fail "the set recipe of quorvash-sets(5) fails: $recipe: $(cat "$tmp/recipe.err")"
    fi
fi

# The tool's man page and its --help list the same long options.
help=$("$tool" --help) || fail "quorvash-names --help failed"
help_opts=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[ -n "$help_opts" ] || fail "quorvash-names --help lists no options"
if [ -f "$tmp/quorvash-names.txt" ]; then
    man_opts=$(grep -oE -- '--[a-z][a-z-]*' "$tmp/quorvash-names.txt" | sort -u)
    missing=$(comm -23 <(printf '%s\n' "$help_opts") <(printf '%s\n' "$man_opts"))
    extra=$(comm -13 <(printf '%s\n' "$help_opts") <(printf '%s\n' "$man_opts"))
    [ -z "$missing" ] || fail "quorvash-names(1) does not describe: $missing"
    [ -z "$extra" ] || fail "quorvash-names(1) describes options --help does not know: $extra"
fi

grep -q '^License: MIT$' "$usr/share/doc/quorvash/copyright" \
    || fail "the copyright file has no MIT licence paragraph"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; installed files:" >&2
    (cd "$root" && find . -type f | sort) >&2
    exit 1
fi
echo "install tree OK: $(cd "$root" && find . -type f | wc -l) files"
exit
}
