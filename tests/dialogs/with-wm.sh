#!/bin/sh
# SPDX-License-Identifier: MIT
# with-wm.sh WM COMMAND...: runs COMMAND on the X display in DISPLAY while the window manager
# WM runs there ("none": none), and stops the manager afterwards. Fails when the manager does
# not take over the screen within ten seconds.
set -u
wm=$1
shift
if [ "$wm" = none ]; then
    exec "$@"
fi
"$wm" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "with-wm.sh: $wm did not take over the display" >&2
        exit 1
    fi
    sleep 0.05
done
"$@"
