#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# Renders the About portrait from its SVG source to the JPEG (JFIF) the dialog shows.
# Run after changing portrait.svg and commit both files. Needs librsvg2-bin and imagemagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert --width 257 --height 409 --background-color '#000000' \
    -o "$tmp/portrait.png" "$here/portrait.svg"
# /usr/bin/convert: ImageMagick itself, not any other convert on PATH.
/usr/bin/convert "$tmp/portrait.png" -strip -colorspace sRGB -sampling-factor 4:2:0 \
    -quality 90 "JPEG:$here/portrait.jpg"
