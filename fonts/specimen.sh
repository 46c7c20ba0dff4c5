#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# Renders a specimen of the Espruar script: every letter over its key, then a few names; and
# one of the accented letters and the letters of their own, then a few names that hold them.
# usage: specimen.sh FONT.ttf OUTPUT.png ACCENTED.png   (needs ImageMagick's convert and montage)
set -eu
font=$1
out=$2
accented_out=$3
export LC_ALL=C.UTF-8  # the letter lists below are split into characters, not bytes
ink='#2b2118'
paper='#fbf7ee'
key_font=$(fc-match -f '%{file}' sans-serif)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cell() { # cell TEXT KEY FILE: the text in the script with its key in a plain face beneath
    /usr/bin/convert -background "$paper" -fill "$ink" -font "$font" -pointsize 110 \
        label:"$1" -gravity center -extent "${4:-150}x190" \
        \( -background "$paper" -fill '#7a6a58' -font "$key_font" -pointsize 26 label:"$2" \) \
        -append +set label "$3"
}

for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
    cell "$letter" "$letter" "$work/l-$letter.png"
done
for letter in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
    cell "$letter" "$letter" "$work/u-$letter.png" 190
done
/usr/bin/montage "$work"/l-*.png -tile 13x -geometry +6+6 -background "$paper" "$work/lower.png"
/usr/bin/montage "$work"/u-*.png -tile 13x -geometry +4+6 -background "$paper" "$work/upper.png"

i=0
for name in "Rua lar" "Ty Rua lar" "Aelthal Miriel" "Ivren Solae" "Caelis Orvane" "Nimae Quessa"; do
    i=$((i + 1))
    cell "$name" "$name" "$work/n-$i.png" 1000
done
/usr/bin/montage "$work"/n-*.png -tile 2x -geometry +6+0 -background "$paper" "$work/names.png"

# No time chunks, so the same font renders the same picture.
finish="-bordercolor $paper -border 30 -resize 60% -depth 8 +repage"
finish="$finish -define png:exclude-chunks=date,time"
/usr/bin/convert "$work/lower.png" "$work/upper.png" "$work/names.png" -background "$paper" \
    -gravity center -append $finish "$out"

# The letters of Latin-1 and Latin Extended-A, in code point order.
accented_lower="ßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįıĳĵķĸĺļľŀłńņňŉŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžſ"
accented_upper="ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮİĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽ"
i=0
for letter in $(printf '%s' "$accented_lower" | sed 's/./& /g'); do
    i=$((i + 1))
    cell "$letter" "$letter" "$work/al-$(printf %03d $i).png"
done
i=0
for letter in $(printf '%s' "$accented_upper" | sed 's/./& /g'); do
    i=$((i + 1))
    cell "$letter" "$letter" "$work/au-$(printf %03d $i).png" 200
done
/usr/bin/montage "$work"/al-*.png -tile 17x -geometry +6+6 -background "$paper" "$work/alower.png"
/usr/bin/montage "$work"/au-*.png -tile 13x -geometry +4+6 -background "$paper" "$work/aupper.png"
i=0
for name in "Ævrith Søvalë" "Þérun Đaŋkë" "Łirvanë Ŧaŀos" "Čeraníl Ŗœvas"; do
    i=$((i + 1))
    cell "$name" "$name" "$work/an-$i.png" 1000
done
/usr/bin/montage "$work"/an-*.png -tile 2x -geometry +6+0 -background "$paper" "$work/anames.png"
/usr/bin/convert "$work/alower.png" "$work/aupper.png" "$work/anames.png" -background "$paper" \
    -gravity center -append $finish "$accented_out"
