#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# atspi-check.sh PROGRAM: what a screen reader reads through Qt's AT-SPI bridge. Runs the
# program on Xvfb inside a private D-Bus session with the accessibility bus, walks to every
# window from the keyboard and checks each one's tree (atspi_tree.py).
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -uo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
for need in Xvfb:xvfb xdotool:xdotool dbus-run-session:dbus-daemon \
    /usr/libexec/at-spi-bus-launcher:at-spi2-core; do
    command -v "${need%%:*}" >/dev/null \
        || { echo "FAIL: ${need%%:*} is missing (apt-get install ${need#*:})" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "FAIL: Python's pyatspi is missing (apt-get install python3-pyatspi)" >&2; exit 1; }
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${QUORVASH_ATSPI_SESSION:-}" ]; then
    exec env QUORVASH_ATSPI_SESSION=1 dbus-run-session -- "$0" "$@"
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$(cat "$tmp/display")
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
unset QT_QPA_PLATFORM
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$tmp/bus.log" &
pids+=($!)
# Qt turns its bridge on when a screen reader asks; here nobody asks, so it is told to.
# Started in $tmp, where the save dialog opens.
(cd "$tmp" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$app") >"$tmp/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvash$' | head -n 1)
[ -n "$main" ] || fail "no window: $(cat "$tmp/app.log")"
# Keys go to the named window. There is no window manager to hand the focus back to the
# About dialog when a help page closes, so each key press first focuses its window.
press() {
    local title=$1 id
    shift
    id=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" | tail -n 1)
    [ -n "$id" ] || { echo "FAIL: no window \"$title\" to type into" >&2; failed=1; return; }
    xdotool windowfocus --sync "$id"
    xdotool key --delay 100 "$@"
    sleep 0.5
}
read_window() { /usr/bin/python3 "$here/atspi_tree.py" Quorvash "$@" || failed=1; }

failed=0
press Quorvash alt+g
read_window Quorvash
# An error box over a long path (Ctrl+S, a file in a folder that is not there): the reader gets
# the path whole, not cut up by the box's invisible break points (atspi_tree.py fails on those).
long=missing/$(printf 'quorvash%.0s' {1..8}).rtf
press Quorvash ctrl+s
press "Save As" ctrl+a
xdotool type --delay 2 "$long"
xdotool key Return
sleep 1
box=$(read_window Quorvash) || failed=1
printf '%s\n' "$box"
grep -qF "'Cannot create file $tmp/$long.'" <<<"$box" \
    || { echo "FAIL: the error box does not read 'Cannot create file $tmp/$long.'" >&2; failed=1; }
press Quorvash Return
press Quorvash alt+a
read_window "About the program"
press "About the program" alt+1
read_window Help
press Help Return
press "About the program" alt+2
read_window
press "Help ... Continued" Escape
press "About the program" alt+3
read_window
press "Help ... Continued" Return
press "About the program" Escape
press Quorvash alt+c
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on Alt+C"
wait "$app_pid" || fail "the program failed: $(cat "$tmp/app.log")"
exit "$failed"
exit
}
