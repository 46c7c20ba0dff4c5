# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""Checks the tables of the built Espruar.ttf with fontTools: names, licence, version,
metrics that agree with each other and hold every glyph, and which letters it draws.

usage: /usr/bin/python3 check_font.py ESPRUAR.ttf PROJECT_VERSION OFL.txt
"""

import string
import sys
import unicodedata

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

failures = []

# The letters drawn: a-z, A-Z and the letters of Latin-1 and Latin Extended-A.
EXTENDED = [c for c in list(range(0xC0, 0x100)) + list(range(0x100, 0x180)) if chr(c).isalpha()]
# Letters beyond those, from the blocks that show the lozenge.
LOZENGE_LETTERS = "ƀǅșțȘẞạỳʃαΩжЯ"


def check(condition, what):
    if not condition:
        failures.append(what)


def main(path, version, ofl_path):
    font = TTFont(path)
    names = font["name"]

    def name(name_id):
        rec = names.getName(name_id, 3, 1, 0x409)
        return rec.toUnicode() if rec else None

    check(name(1) == "Espruar", "family name is %r" % name(1))
    check(name(2) == "Regular", "subfamily is %r" % name(2))
    check("The Quorvash developers" in (name(0) or ""), "copyright is %r" % name(0))
    check("SIL Open Font License, Version 1.1" in (name(13) or ""), "licence is %r" % name(13))
    check(name(14) == "https://openfontlicense.org", "licence URL is %r" % name(14))
    check(name(5) == "Version " + version, "version string is %r" % name(5))
    major, minor = (version.split(".") + ["0"])[:2]
    revision = int(major) + int(minor) / 1000
    check(abs(font["head"].fontRevision - revision) < 1e-3,
          "head revision %s for version %s" % (font["head"].fontRevision, version))

    with open(ofl_path, encoding="utf-8") as ofl:
        text = ofl.read()
    check(text.startswith("Copyright (c) 2026 The Quorvash developers"), "OFL.txt copyright line")
    check("SIL OPEN FONT LICENSE Version 1.1" in text, "OFL.txt is not the OFL 1.1")
    check(name(0) in text, "the font's copyright notice is not the one in OFL.txt")

    head, hhea, os2 = font["head"], font["hhea"], font["OS/2"]
    check(head.unitsPerEm == 1000, "units per em %d" % head.unitsPerEm)
    check(os2.fsType == 0, "embedding restricted: fsType %d" % os2.fsType)
    check(hhea.ascent > 0 and hhea.descent < 0, "hhea %d/%d" % (hhea.ascent, hhea.descent))
    check((os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap)
          == (hhea.ascent, hhea.descent, hhea.lineGap),
          "typo metrics %s differ from hhea %s" % (
              (os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap),
              (hhea.ascent, hhea.descent, hhea.lineGap)))
    check((os2.usWinAscent, -os2.usWinDescent) == (hhea.ascent, hhea.descent),
          "win metrics %d/%d differ from hhea" % (os2.usWinAscent, os2.usWinDescent))

    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    for ch in string.ascii_letters + " '-":
        check(ord(ch) in cmap, "%r is not mapped" % ch)

    # Every letter has a drawing of its own: mapped, not to the lozenge, and no two letters'
    # outlines alike, so no accented letter is its base or another accented one.
    fallback = cmap.get(ord("0"))
    check(fallback is not None and fallback != ".notdef", "digits are not the lozenge")
    check(len(EXTENDED) == 190, "%d letters in Latin-1 and Latin Extended-A" % len(EXTENDED))
    letters = [ord(c) for c in string.ascii_letters] + EXTENDED
    outlines = {}
    for cp in letters:
        glyph_name = cmap.get(cp)
        if glyph_name is None or glyph_name == fallback:
            check(False, "U+%04X %s is %s" % (cp, chr(cp), glyph_name or "not mapped"))
            continue
        pen = RecordingPen()
        glyphs[glyph_name].draw(pen)
        check(pen.value, "U+%04X %s has no outline" % (cp, chr(cp)))
        outline = repr(pen.value)
        if outline in outlines:
            check(False, "%s and %s are drawn alike" % (outlines[outline], chr(cp)))
        outlines[outline] = chr(cp)
    for ch in LOZENGE_LETTERS:
        check(unicodedata.category(ch).startswith("L"), "%r is not a letter" % ch)
        check(cmap.get(ord(ch)) == fallback, "%s (U+%04X) is %s, not the lozenge"
              % (ch, ord(ch), cmap.get(ord(ch))))

    # The marks fit in the room the letters had: no accented letter rises above the tallest
    # of a-z and A-Z or falls below the deepest, so the line did not grow for them.
    def extent(codepoints):
        boxes = []
        for cp in codepoints:
            if cp not in cmap:
                continue  # reported above
            pen = BoundsPen(glyphs)
            glyphs[cmap[cp]].draw(pen)
            boxes.append(pen.bounds)
        return (min(b[1] for b in boxes), max(b[3] for b in boxes)) if boxes else (0, 0)

    base_low, base_high = extent([ord(c) for c in string.ascii_letters])
    low, high = extent(EXTENDED)
    check(high <= base_high and low >= base_low,
          "accented letters reach %d..%d, the base letters %d..%d"
          % (low, high, base_low, base_high))

    # Every mark of the accented letters is there to combine too, so text typed or saved
    # decomposed (a letter, then its mark) is put back together in the script.
    marks = {unicodedata.normalize("NFD", chr(cp))[1:] for cp in EXTENDED}
    marks.discard("")
    combining = set()
    for mark in sorted(marks):
        glyph_name = cmap.get(ord(mark))
        check(glyph_name not in (None, fallback),
              "combining U+%04X is %s" % (ord(mark), glyph_name or "not mapped"))
        combining.add(glyph_name)

    for glyph_name in font.getGlyphOrder():
        pen = BoundsPen(glyphs)
        glyphs[glyph_name].draw(pen)
        if pen.bounds is None:
            continue
        _, y_min, _, y_max = pen.bounds
        check(y_max <= hhea.ascent and y_min >= hhea.descent,
              "glyph %s (%d..%d) sticks out of the line %d..%d"
              % (glyph_name, y_min, y_max, hhea.descent, hhea.ascent))
        advance = font["hmtx"][glyph_name][0]
        if glyph_name in combining:
            # A combining mark stands over the letter before it and takes no room of its own.
            check(advance == 0, "combining mark %s has advance %d" % (glyph_name, advance))
        else:
            check(advance > 0, "glyph %s has no advance" % glyph_name)

    for f in failures:
        print("FAIL:", f)
    print("%s: %d glyphs, %s" % (path, len(font.getGlyphOrder()), "ok" if not failures else
                                 "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: check_font.py ESPRUAR.ttf PROJECT_VERSION OFL.txt")
    sys.exit(main(*sys.argv[1:]))
