#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# Renders a specimen of the Espruar script: usage specimen.sh FONT.ttf OUTPUT.png
set -eu
font=$1
out=$2
/usr/bin/convert -background '#fbf7ee' -fill '#2b2118' -font "$font" -pointsize 64 \
    -gravity west label:'abcdefghijklm\nnopqrstuvwxyz\nABCDEFGHIJKLM\nNOPQRSTUVWXYZ\nRua lar   Ty Rua lar\nAelthal Miriel' \
    -bordercolor '#fbf7ee' -border 40 "$out"
