#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# deb-roundtrip.sh BUILD_DIR APP_ID VERSION: builds the .deb from BUILD_DIR, checks that apt
# could install it here (a simulation, which changes nothing), installs it with dpkg into a
# throwaway root under /tmp with a package database of its own, runs both programs from there
# as the menu and a terminal would, purges it and checks that nothing of it is left. The
# machine's own packages, fonts and files are never touched.
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -uo pipefail
build=$1 appid=$2 version=$3

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: unpacking a package with its owners and modes needs root"
    exit 77
fi

tmp=$(mktemp -d /tmp/quorvash-deb-XXXXXX)
root=$tmp/root
admin=$root/var/lib/dpkg
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

# Build the package into a private folder, so a parallel run never sees a half-written one.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; die "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$tmp/out/quorvash_${version}_${arch}.deb
[ -f "$deb" ] || die "no $(basename "$deb"); cpack made: $(ls "$tmp/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvash ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == "The Quorvash developers <"*">" ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Homepage)" ] || fail "no Homepage field"
depends=$(field Depends)
# Listed by hand, and found by dpkg-shlibdeps in the binaries.
for dep in fonts-comic-neue libqt6svg6 libqt6widgets6 libqt6printsupport6 libqt6gui6 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# What apt would do on this machine: the dependencies resolve. -s changes nothing; no lock is
# taken and no cache file written.
apt-get -s -q -o Debug::NoLocking=1 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
    install --no-install-recommends "$deb" >"$tmp/simulate.log" 2>&1 \
    || { cat "$tmp/simulate.log" >&2; fail "apt could not install the package here"; }
grep -q "^Inst quorvash " "$tmp/simulate.log" \
    || { cat "$tmp/simulate.log" >&2; fail "apt would not install quorvash"; }

# The throwaway root: an empty tree with a package database of its own. The dependencies are
# the machine's (checked above); the programs run from the root against its libraries.
mkdir -p "$admin"/{info,updates,triggers} "$root/tmp"
touch "$admin/status" "$admin/available"
pkg() {
    dpkg --root="$root" --admindir="$admin" --log="$tmp/dpkg.log" --force-depends \
        --force-script-chrootless "$@"
}
pkg --install "$deb" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; die "dpkg --install failed"; }
[ "$(dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' quorvash)" = installed ] \
    || die "quorvash is not installed in the throwaway root"
dpkg-query --admindir="$admin" -L quorvash >"$tmp/files"

for f in /usr/bin/quorvash /usr/bin/quorvash-names \
    "/usr/share/applications/$appid.desktop" "/usr/share/metainfo/$appid.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$appid.svg" \
    /usr/share/man/man1/quorvash.1.gz /usr/share/man/man1/quorvash-names.1.gz \
    /usr/share/man/man5/quorvash-sets.5.gz /usr/share/quorvash/sets/elvish.tsv \
    /usr/share/quorvash/sets/dwarvish.tsv /usr/share/quorvash/sets/orcish.tsv \
    /usr/share/quorvash/sets/wood-elvish.tsv /usr/share/quorvash/sets/sea-elvish.tsv \
    /usr/share/quorvash/sets/deep-elvish.tsv \
    /usr/share/doc/quorvash/copyright /usr/share/bash-completion/completions/quorvash \
    /usr/share/bash-completion/completions/quorvash-names; do
    grep -qx "$f" "$tmp/files" || fail "the package does not hold $f"
    [ -f "$root$f" ] || fail "$f is not in the root"
done
for size in 16 32 48 64 128 256; do
    f=/usr/share/icons/hicolor/${size}x${size}/apps/$appid.png
    grep -qx "$f" "$tmp/files" || fail "the package does not hold $f"
done
# The offline page, when the build has one: every file of the site, in /usr/share/quorvash/web/.
if [ -d "$build/web/site" ]; then
    while IFS= read -r f; do
        grep -qx "/usr/share/quorvash/web/$f" "$tmp/files" || fail "the package does not hold the page's $f"
    done < <(cd "$build/web/site" && find . -type f -printf '%P\n')
fi
stray=$(grep -Ev '^/(\.|usr(/.*)?)$' "$tmp/files")
[ -z "$stray" ] || fail "the package holds files outside /usr: $stray"

# The tool from a terminal: five names by default.
if names=$("$root/usr/bin/quorvash-names" 2>"$tmp/names.err"); then
    [ -n "$names" ] || fail "/usr/bin/quorvash-names printed nothing"
else
    fail "/usr/bin/quorvash-names failed: $(cat "$tmp/names.err")"
fi
[ "$(MANPATH="$root/usr/share/man" man -w quorvash-names 2>/dev/null)" = \
    "$root/usr/share/man/man1/quorvash-names.1.gz" ] \
    || fail "man does not find quorvash-names(1)"

# The installed font answers to its family for every program, not only ours: fontconfig,
# told about the root's font folder (and keeping its cache in the scratch folder), lists it.
if grep -Eq '^/usr/share/fonts/.*\.(ttf|otf)$' "$tmp/files"; then
    cat >"$tmp/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$root/usr/share/fonts</dir>
  <cachedir>$tmp/fontconfig-cache</cachedir>
</fontconfig>
FONTS
    FONTCONFIG_FILE=$tmp/fonts.conf fc-list : family | grep -qx Espruar \
        || fail "fontconfig does not list the installed Espruar"
else
    fail "the package installs no font"
fi

# The window, started by the menu entry's command on a real X server.
exec_cmd=$(sed -n '0,/^Exec=/s/^Exec=//p' "$root/usr/share/applications/$appid.desktop") # the entry's own, not an action's
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" 9>&- &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || die "Xvfb did not start: $(cat "$tmp/xvfb.log")"
    export DISPLAY=:$(cat "$tmp/display")
    mkdir -m 700 "$tmp/runtime"
    # Run from an empty folder with a plain PATH, as a menu would.
    (cd / && env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp/home" \
        PATH="$root/usr/bin:/usr/bin:/bin" \
        $exec_cmd >"$tmp/app.log" 2>&1 9>&-) &
    app_pid=$!
    if window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvash$' 2>/dev/null | head -n 1) \
        && [ -n "$window" ]; then
        # Close it the way a user without a mouse would: its Close button's accelerator.
        xdotool windowfocus --sync "$window" && xdotool key alt+c
        for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$app_pid" 2>/dev/null; then
            fail "the window did not close"
        else
            wait "$app_pid"
            rc=$?
            [ "$rc" -eq 0 ] || fail "'$exec_cmd' exited with $rc: $(cat "$tmp/app.log")"
        fi
    else
        fail "'$exec_cmd' showed no window named Quorvash: $(cat "$tmp/app.log")"
    fi
    app_pid=
else
    fail "Xvfb and xdotool are needed to start the installed window"
fi

# Purge, then nothing of the package may remain in the root but its package database.
pkg --purge quorvash >"$tmp/purge.log" 2>&1 || { cat "$tmp/purge.log" >&2; die "dpkg --purge failed"; }
if dpkg-query --admindir="$admin" -W -f='${db:Status-Status}\n' quorvash 2>/dev/null | grep -qvx 'not-installed'; then
    fail "dpkg still knows quorvash after the purge"
fi
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib \
    -not -path ./var/lib/dpkg -not -path './var/lib/dpkg/*' -not -path ./tmp)
[ -z "$left" ] || fail "left behind after purge: $left"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; package contents:" >&2
    dpkg-deb -c "$deb" >&2
    exit 1
fi
echo "package $(basename "$deb") installed in a throwaway root, ran, purged cleanly ($(wc -l <"$tmp/files") paths)"
exit
}
