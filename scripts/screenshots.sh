#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# screenshots.sh BUILD_DIR OUT_DIR: pictures of the window and every dialog under Xvfb, at
# scale 1, 1.5 and 2 and in a dark colour scheme, driven from the keyboard alone as a user
# without a mouse would. Also writes docs/screenshot.png and docs/menu.png (the README's
# pictures) when OUT_DIR is not already that folder.
#
# The dark scheme is the standard qt6ct platform theme with its "darker" colour scheme: the
# program itself only ever uses palette roles, so whatever the desktop's scheme is shows.
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -euo pipefail
build=${1:?usage: screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: screenshots.sh BUILD_DIR OUT_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
app=$build/src/quorvash
[ -x "$app" ] || { echo "no program at $app: build first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"

tmp=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$tmp/display")
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
unset QT_QPA_PLATFORM

# The dark colour scheme, through qt6ct's own configuration file.
mkdir -p "$tmp/config-dark/qt6ct"
cat >"$tmp/config-dark/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF

# Waits for a newly mapped window with this exact title (one not in the list of known ids).
wait_window() {
    local title=$1 known=${2:-} id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null); do
            [[ " $known " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no window \"$title\" appeared" >&2
    return 1
}
# Keys go to the window that has the focus, as they would on a desktop.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id"
    xdotool key --delay 80 "$@"
    sleep 0.4
}
shot() {
    sleep 0.3
    import -window "$1" "$2"
    echo "wrote $2 ($(identify -format '%wx%h' "$2"))"
}
# A popup menu is a window of its own: the screen where the window is, menus over it included.
shot_around() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
    echo "wrote $2 ($(identify -format '%wx%h' "$2"))"
}

# One run of the program: a batch with the script line, About and its three help pages.
session() {
    local tag=$1
    shift
    # The name sets are the build tree's alone, as a fresh installation has them.
    (env XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS="$tmp/none" "$@" "$app" >"$tmp/app-$tag.log" 2>&1) &
    app_pid=$!
    local main about help
    main=$(wait_window Quorvash)
    keys "$main" alt+g
    shot "$main" "$out/main-$tag.png"
    # The focus starts on Generate; backwards in the tab order come Save Names and the check
    # box, which Space ticks.
    keys "$main" shift+Tab shift+Tab space alt+g
    shot "$main" "$out/main-espruar-$tag.png"
    # The list's menu over the first name, from the keyboard: back in the tab order from the
    # check box to the list, to its start, the Menu key, then up to Name Set and into it.
    keys "$main" shift+Tab ctrl+Home Menu Up Up Up Up Up Up Right
    shot_around "$main" "$out/menu-$tag.png"
    keys "$main" Escape Escape
    keys "$main" alt+a
    about=$(wait_window "About the program")
    shot "$about" "$out/about-$tag.png"
    keys "$about" alt+1
    help=$(wait_window Help)
    shot "$help" "$out/help1-$tag.png"
    keys "$help" Return
    keys "$about" alt+2
    help=$(wait_window "Help ... Continued")
    shot "$help" "$out/help2-$tag.png"
    keys "$help" Escape
    keys "$about" alt+3
    help=$(wait_window "Help ... Continued" "$help")
    shot "$help" "$out/help3-$tag.png"
    keys "$help" Return
    keys "$about" Escape
    keys "$main" alt+c
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "the $tag run did not end on Alt+C" >&2
        return 1
    fi
    wait "$app_pid" || { echo "the $tag run failed:" >&2; cat "$tmp/app-$tag.log" >&2; return 1; }
    app_pid=
}

session scale1 QT_SCALE_FACTOR=1
session scale1.5 QT_SCALE_FACTOR=1.5
session scale2 QT_SCALE_FACTOR=2
session dark QT_SCALE_FACTOR=1 QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$tmp/config-dark"

docs=$here/docs
if [ "$(cd "$out" && pwd)" != "$docs" ]; then
    mkdir -p "$docs"
    cp "$out/main-espruar-scale1.png" "$docs/screenshot.png"
    cp "$out/menu-scale1.png" "$docs/menu.png"
    echo "wrote $docs/screenshot.png and $docs/menu.png"
fi
exit
}
