# SPDX-License-Identifier: OFL-1.1
# Copyright (c) 2026 The Quorvash developers
"""Builds Espruar.ttf from the pen paths in glyphs.py.

usage: /usr/bin/python3 build.py OUTPUT.ttf VERSION

Needs Debian's python3-fontforge (the nib stroking) and python3-fonttools (the final table
touches). The output depends on nothing but the inputs: fixed timestamps, no FontForge
timestamp table.
"""

import math
import os
import re
import sys
import tempfile
import unicodedata

import fontforge
from fontTools.ttLib import TTFont

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs as G  # noqa: E402

FAMILY = "Espruar"
COPYRIGHT = "Copyright (c) 2026 The Quorvash developers"
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
LICENSE_URL = "https://openfontlicense.org"
# 2026-01-01 00:00 UTC, in seconds since 1904-01-01 as the head table counts.
FIXED_TIME = 3850070400

ASCENT = 750   # em split: ASCENT + DESCENT = 1000
DESCENT = 250
# The line holds the tallest and the deepest glyph with this much room to spare; the
# typographic, horizontal-header and Windows values all give that same line, so every
# renderer agrees.
LINE_MARGIN = 20

# Where the paths for the nib's corner and the filled ones are drawn before they join a glyph.
SCRATCH = fontforge.font()

TOKEN = re.compile(r"[MLCZ]|-?\d+(?:\.\d+)?")


def parse(path):
    """Splits a path string into strokes: (closed, [(op, points...)])."""
    tokens = TOKEN.findall(path)
    strokes, i = [], 0
    while i < len(tokens):
        op = tokens[i]
        i += 1
        if op == "M":
            strokes.append([False, (float(tokens[i]), float(tokens[i + 1])), []])
            i += 2
        elif op == "L":
            strokes[-1][2].append(("L", (float(tokens[i]), float(tokens[i + 1]))))
            i += 2
        elif op == "C":
            pts = [(float(tokens[i + k]), float(tokens[i + k + 1])) for k in (0, 2, 4)]
            strokes[-1][2].append(("C",) + tuple(pts))
            i += 6
        elif op == "Z":
            strokes[-1][0] = True
        else:
            raise ValueError("bad path token %r in %r" % (op, path))
    return strokes


def capital_point(p):
    """Maps a lower-case point to its place in the capital: the body grows more than the
    ascender and descender parts, so capitals stay within the line."""
    x, y = p
    if y > G.XH:
        y = G.XH * G.CAP_SCALE_Y + (y - G.XH) * G.CAP_ASC_SCALE
    elif y >= 0:
        y = y * G.CAP_SCALE_Y
    else:
        y = y * G.CAP_DESC_SCALE
    return (x * G.CAP_SCALE_X + G.CAP_SHIFT, y)


def draw(glyph, paths, transform=None, tool=""):
    """Draws the paths made with one tool: the broad nib (no prefix), its narrow corner ("N")
    or none, filled as they are ("F")."""
    pen = glyph.glyphPen(replace=False)
    t = transform or (lambda p: p)
    for path in paths:
        head = path.split(None, 1)
        if (head[0] if head[0] in ("N", "F") else "") != tool:
            continue
        if tool:
            path = head[1]
        for closed, start, segments in parse(path):
            pen.moveTo(t(start))
            for seg in segments:
                if seg[0] == "L":
                    pen.lineTo(t(seg[1]))
                else:
                    pen.curveTo(t(seg[1]), t(seg[2]), t(seg[3]))
            if closed:
                pen.closePath()
            else:
                pen.endPath()
    pen = None


def baseline(width):
    """The shared baseline stroke across one advance; its ends have the same slope, so
    neighbouring letters join smoothly."""
    o, r = G.BASELINE_OVERLAP, G.BASELINE_RIPPLE
    return "M %g 0 C %g %g %g %g %g 0" % (-o, width / 3, -r, 2 * width / 3, r, width + o)


def extended_letters():
    """(code point, lower-case form, capital?, mark or None) for every letter beyond a-z that
    the script draws, in code point order."""
    capitals = {cap: low for low, cap in G.SPECIAL_CAPITALS.items()}
    out = []
    for first, last in G.EXTENDED_RANGES:
        for cp in range(first, last + 1):
            ch = chr(cp)
            if not ch.isalpha():
                continue  # the multiplication and division signs
            if ch in G.SPECIAL:
                out.append((cp, ch, False, None))
            elif ch in capitals:
                out.append((cp, capitals[ch], True, None))
            else:
                base, mark = unicodedata.normalize("NFD", ch)
                out.append((cp, base.lower(), base.isupper(), G.COMBINING[ord(mark)]))
    return out


def mark_paths(lower, capital, mark):
    """The mark's paths placed on the letter, and how much wider the letter grows for it."""
    if mark == "cedilla" and lower == "g":
        mark = "turnedcomma"  # g's tail leaves no room below
    extra = 0
    if mark in G.MARKS_BELOW:
        x = (G.CEDILLA_X if mark == "cedilla" else G.OGONEK_X)[lower]
        y = G.BELOW_Y
        if capital:
            x = capital_point((x, 0))[0]
    elif lower in G.SIDE:
        x, y, extra = G.SIDE[lower]
        if capital:
            x, y = capital_point((x, y))
            extra *= G.CAP_SCALE_X
    else:
        x, y = G.ABOVE_X[lower], G.MARK_Y
        if capital:
            x, y = capital_point((x, 0))[0], G.CAP_MARK_Y
    return [G.at(p, x, y) for p in G.MARKS[mark]], extra


def make_extended(font, cp, lower, capital, mark):
    width, paths = G.SPECIAL[lower] if lower in G.SPECIAL else G.LOWER[lower]
    marks, extra = mark_paths(lower, capital, mark) if mark else ([], 0)
    if lower in G.SPECIAL_MARKS:
        own, x, y = G.SPECIAL_MARKS[lower]
        if capital:
            x, y = capital_point((x, y))
        marks += [G.at(p, x, y) for p in G.MARKS[own]]
    g = font.createChar(cp, fontforge.nameFromUnicode(cp))
    g.clear()
    if capital:
        width = width * G.CAP_SCALE_X + G.CAP_SHIFT + G.LETTER_SPACE + extra
        parts = [([G.CAP_STEM, baseline(width)] + marks, None), (paths, capital_point)]
    else:
        width = width + G.LETTER_SPACE + extra
        parts = [(paths + marks, lambda p: (p[0] + G.LETTER_SPACE / 2, p[1])),
                 ([baseline(width)], None)]
    for part in parts:
        draw(g, *part)
    finish(g, width, parts)


def make_glyph(font, name, codepoint, width, paths, spacing=0):
    g = font.createChar(codepoint, name)
    g.clear()
    draw(g, paths, lambda p: (p[0] + spacing / 2, p[1]))
    draw(g, [baseline(width + spacing)])
    finish(g, width + spacing)
    return g


def finish(g, width, parts=()):
    """Strokes what is drawn in g with the nib, adds the paths for the nib's corner and the
    filled ones, then scales, slants and cleans up the outline."""
    g.stroke("calligraphic", G.NIB_WIDTH, G.NIB_HEIGHT, math.radians(G.NIB_ANGLE))
    for tool in ("N", "F"):
        scratch = SCRATCH.createChar(-1, "scratch")
        scratch.clear()
        for paths, transform in parts:
            draw(scratch, paths, transform, tool)
        if tool == "N":
            scratch.stroke("calligraphic", G.FINE_NIB_WIDTH, G.NIB_HEIGHT * G.FINE_NIB_WIDTH
                           / G.NIB_WIDTH, math.radians(G.NIB_ANGLE))
        g.foreground = g.foreground + scratch.foreground
    g.transform((G.SCALE, 0, 0, G.SCALE, 0, 0))
    g.transform((1, 0, math.tan(math.radians(G.SLANT)), 1, 0, 0))
    g.removeOverlap()
    g.correctDirection()
    g.round()
    g.simplify(0.5)
    g.round()
    g.width = int(round(width * G.SCALE))


def build(output, version):
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = 1000
    font.ascent = ASCENT
    font.descent = DESCENT
    font.familyname = FAMILY
    font.fontname = FAMILY + "-Regular"
    font.fullname = FAMILY
    font.weight = "Regular"
    font.version = version
    font.copyright = COPYRIGHT
    font.italicangle = -G.SLANT
    font.upos = -120
    font.uwidth = 30

    lang = "English (US)"
    font.appendSFNTName(lang, "Copyright", COPYRIGHT)
    font.appendSFNTName(lang, "Family", FAMILY)
    font.appendSFNTName(lang, "SubFamily", "Regular")
    font.appendSFNTName(lang, "Fullname", FAMILY)
    font.appendSFNTName(lang, "Version", "Version " + version)
    font.appendSFNTName(lang, "Manufacturer", "The Quorvash developers")
    font.appendSFNTName(lang, "Designer", "The Quorvash developers")
    font.appendSFNTName(lang, "Descriptor",
                        "A flowing pen script for elven names, made for Quorvash.")
    font.appendSFNTName(lang, "License", LICENSE)
    font.appendSFNTName(lang, "License URL", LICENSE_URL)
    font.appendSFNTName(lang, "UniqueID", "Quorvash: %s-Regular: %s" % (FAMILY, version))

    # .notdef and the fallback share the lozenge: anything a name holds beyond letters shows as
    # one quiet mark on the line instead of a hole in it.
    notdef = font.createChar(-1, ".notdef")
    notdef.clear()
    draw(notdef, G.FALLBACK[1] + [baseline(G.FALLBACK[0])])
    finish(notdef, G.FALLBACK[0])

    space = font.createChar(0x20, "space")
    space.width = int(round(G.SPACE_WIDTH * G.SCALE))

    for ch, (width, paths) in sorted(G.LOWER.items()):
        make_glyph(font, ch, ord(ch), width, paths, G.LETTER_SPACE)
        cap = font.createChar(ord(ch.upper()), ch.upper())
        cap.clear()
        cap_width = width * G.CAP_SCALE_X + G.CAP_SHIFT + G.LETTER_SPACE
        draw(cap, [G.CAP_STEM, baseline(cap_width)])
        draw(cap, paths, capital_point)
        finish(cap, cap_width)

    for letter in extended_letters():
        make_extended(font, *letter)
    # The combining marks, for names typed or saved decomposed: a shaper puts a letter and its
    # mark back together as the letter drawn above, and a mark on any other letter still
    # shows in the script, over a letter of common width.
    for cp, mark in sorted(G.COMBINING.items()):
        g = font.createChar(cp, fontforge.nameFromUnicode(cp))
        g.clear()
        y = G.BELOW_Y if mark in G.MARKS_BELOW else G.MARK_Y
        paths = [G.at(p, -G.COMBINING_OFFSET, y) for p in G.MARKS[mark]]
        draw(g, paths)
        finish(g, 0, [(paths, None)])

    make_glyph(font, "hyphen", ord("-"), *G.HYPHEN)
    make_glyph(font, "quotesingle", ord("'"), *G.APOSTROPHE)
    fallback = make_glyph(font, "lozenge", 0x25CA, *G.FALLBACK)
    # Every other printable ASCII character (digits, punctuation) maps to the lozenge, and so
    # does every letter of the blocks beyond the ones drawn.
    others = [c for c in range(0x21, 0x7F)
              if chr(c) not in "'-" and not chr(c).isalpha()]
    others += [c for first, last in G.LOZENGE_RANGES for c in range(first, last + 1)
               if unicodedata.category(chr(c)).startswith("L")]
    fallback.altuni = tuple((c, -1, 0) for c in others)

    top = max(g.boundingBox()[3] for g in font.glyphs())
    bottom = min(g.boundingBox()[1] for g in font.glyphs())
    line_ascent = int(math.ceil((top + LINE_MARGIN) / 10.0)) * 10
    line_descent = int(math.ceil((LINE_MARGIN - bottom) / 10.0)) * 10

    font.os2_version = 4
    font.os2_weight = 400
    font.os2_width = 5
    font.os2_fstype = 0  # installable: documents may embed it freely
    font.os2_vendor = "QRVS"
    font.os2_typoascent = line_ascent
    font.os2_typodescent = -line_descent
    font.os2_typolinegap = 0
    font.os2_use_typo_metrics = True
    font.os2_winascent = line_ascent
    font.os2_windescent = line_descent
    font.hhea_ascent = line_ascent
    font.hhea_descent = -line_descent
    font.hhea_linegap = 0
    for attr in ("os2_typoascent_add", "os2_typodescent_add", "os2_winascent_add",
                 "os2_windescent_add", "hhea_ascent_add", "hhea_descent_add"):
        setattr(font, attr, False)

    fd, tmp = tempfile.mkstemp(suffix=".ttf")
    os.close(fd)
    try:
        font.generate(tmp, flags=("opentype", "no-FFTM-table", "omit-instructions"))
        tt = TTFont(tmp, recalcTimestamp=False)
        tt["head"].created = FIXED_TIME
        tt["head"].modified = FIXED_TIME
        major, minor = (version.split(".") + ["0"])[:2]
        tt["head"].fontRevision = int(major) + int(minor) / 1000
        tt.save(output, reorderTables=True)
        tt.close()
    finally:
        os.remove(tmp)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: build.py OUTPUT.ttf VERSION")
    build(sys.argv[1], sys.argv[2])
