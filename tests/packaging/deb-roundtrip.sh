#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# deb-roundtrip.sh BUILD_DIR APP_ID VERSION: builds the .deb from BUILD_DIR, installs it with
# apt-get, runs both programs as the menu and a terminal would, purges it and checks that
# nothing of it is left. The machine is put back as it was, whatever fails on the way.
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -uo pipefail
build=$1 appid=$2 version=$3

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
# One run at a time on this machine, whichever build folder or ctest process it comes from
# (RESOURCE_LOCK only orders the tests of one ctest run).
exec 9>/run/lock/quorvash-package-test.lock
flock -w 300 9 || { echo "FAIL: another package test holds the lock" >&2; exit 1; }
if dpkg-query -W -f='${db:Status-Status}\n' quorvash 2>/dev/null | grep -qvx 'not-installed'; then
    echo "SKIP: a quorvash package is already on this machine; the test would replace it"
    exit 77
fi

# Another apt-get or dpkg run on the machine is waited for, not failed on.
apt_opts=(-o DPkg::Lock::Timeout=300)
tmp=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if dpkg-query -W quorvash >/dev/null 2>&1; then
        DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" purge -y -q quorvash >"$tmp/cleanup.log" 2>&1 \
            || { echo "could not purge quorvash:" >&2; cat "$tmp/cleanup.log" >&2; }
    fi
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

export DEBIAN_FRONTEND=noninteractive
apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "$deb" >"$tmp/install.log" 2>&1 \
    || { cat "$tmp/install.log" >&2; die "apt-get install failed"; }
[ "$(dpkg-query -W -f='${db:Status-Status}' quorvash)" = installed ] || die "quorvash is not installed"
dpkg -L quorvash >"$tmp/files"

for f in /usr/bin/quorvash /usr/bin/quorvash-names \
    "/usr/share/applications/$appid.desktop" "/usr/share/metainfo/$appid.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$appid.svg" \
    /usr/share/man/man1/quorvash.1.gz /usr/share/man/man1/quorvash-names.1.gz \
    /usr/share/doc/quorvash/copyright; do
    grep -qx "$f" "$tmp/files" || fail "the package does not hold $f"
    [ -f "$f" ] || fail "$f is not on the system"
done
for size in 16 32 48 64 128 256; do
    f=/usr/share/icons/hicolor/${size}x${size}/apps/$appid.png
    grep -qx "$f" "$tmp/files" || fail "the package does not hold $f"
done
stray=$(grep -Ev '^/(\.|usr(/.*)?)$' "$tmp/files")
[ -z "$stray" ] || fail "the package holds files outside /usr: $stray"

# The tool from a terminal: five names by default.
if names=$(/usr/bin/quorvash-names 2>"$tmp/names.err"); then
    [ -n "$names" ] || fail "/usr/bin/quorvash-names printed nothing"
else
    fail "/usr/bin/quorvash-names failed: $(cat "$tmp/names.err")"
fi
[ "$(man -w quorvash-names 2>/dev/null)" = /usr/share/man/man1/quorvash-names.1.gz ] \
    || fail "man does not find quorvash-names(1)"

# The installed font answers to its family for every program, not only ours.
if grep -Eq '^/usr/share/fonts/.*\.(ttf|otf)$' "$tmp/files"; then
    fc-list : family | grep -qx Espruar || fail "fontconfig does not list the installed Espruar"
else
    fail "the package installs no font"
fi

# The window, started by the menu entry's command on a real X server.
exec_cmd=$(sed -n 's/^Exec=//p' "/usr/share/applications/$appid.desktop")
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" 9>&- &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || die "Xvfb did not start: $(cat "$tmp/xvfb.log")"
    export DISPLAY=:$(cat "$tmp/display")
    mkdir -m 700 "$tmp/runtime"
    # Run from an empty folder with a plain PATH, as a menu would.
    (cd / && env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp/runtime" PATH=/usr/bin:/bin \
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

# Purge, then nothing of the package may remain but folders other packages own too.
apt-get "${apt_opts[@]}" purge -y -q quorvash >"$tmp/purge.log" 2>&1 || { cat "$tmp/purge.log" >&2; die "apt-get purge failed"; }
if dpkg-query -W -f='${db:Status-Status}\n' quorvash 2>/dev/null | grep -qvx 'not-installed'; then
    fail "dpkg still knows quorvash after the purge"
fi
while read -r path; do
    [ "$path" = /. ] && continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    fail "left behind after purge: $path $( [ -d "$path" ] && ls -A "$path" | tr '\n' ' ')"
done <"$tmp/files"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; package contents:" >&2
    dpkg-deb -c "$deb" >&2
    exit 1
fi
echo "package $(basename "$deb") installed, ran, purged cleanly ($(wc -l <"$tmp/files") paths)"
exit
}
