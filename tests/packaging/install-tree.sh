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
    "$usr/share/doc/quorvash/copyright" "$usr/share/doc/quorvash/changelog.gz"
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
exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$usr/bin/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$appid" ] || fail "Icon=$icon, expected $appid"
grep -q "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" \
    || fail "the metainfo's launchable is not $appid.desktop"
grep -q "<id>$appid</id>" "$metainfo" || fail "the metainfo's id is not $appid"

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
for page in quorvash quorvash-names; do
    man_file=$usr/share/man/man1/$page.1.gz
    [ -f "$man_file" ] || continue
    if ! rendered=$(MANWIDTH=100 man --nh --nj --warnings -l -E ascii "$man_file" 2>"$tmp/$page.err"); then
        fail "man cannot render $page(1)"
    fi
    [ ! -s "$tmp/$page.err" ] || fail "man warns on $page(1): $(cat "$tmp/$page.err")"
    grep -Eq "^ +$page - " <<<"$rendered" || fail "$page(1) has no NAME line for $page"
    printf '%s\n' "$rendered" >"$tmp/$page.txt"
done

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
