# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""Checks the tables of the built Espruar.ttf with fontTools: names, licence, version,
metrics that agree with each other and hold every glyph.

usage: /usr/bin/python3 check_font.py ESPRUAR.ttf PROJECT_VERSION OFL.txt
"""

import string
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

failures = []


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
    for glyph_name in font.getGlyphOrder():
        pen = BoundsPen(glyphs)
        glyphs[glyph_name].draw(pen)
        if pen.bounds is None:
            continue
        _, y_min, _, y_max = pen.bounds
        check(y_max <= hhea.ascent and y_min >= hhea.descent,
              "glyph %s (%d..%d) sticks out of the line %d..%d"
              % (glyph_name, y_min, y_max, hhea.descent, hhea.ascent))
        check(font["hmtx"][glyph_name][0] > 0, "glyph %s has no advance" % glyph_name)

    for f in failures:
        print("FAIL:", f)
    print("%s: %d glyphs, %s" % (path, len(font.getGlyphOrder()), "ok" if not failures else
                                 "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: check_font.py ESPRUAR.ttf PROJECT_VERSION OFL.txt")
    sys.exit(main(*sys.argv[1:]))
