# SPDX-License-Identifier: OFL-1.1
# Copyright (c) 2026 The Quorvash developers
"""Centre-line strokes of the Espruar script.

Every letter is drawn as pen paths in units before scaling and slant: baseline 0, body
height XH, ascenders to about 760, descenders to about -280. Path syntax: "M x y" starts a
stroke, "L x y" a straight run, "C x1 y1 x2 y2 x y" a cubic curve, "Z" closes the stroke into
a ring; several M's make several strokes. The build script runs each path through a broad, angled nib, so the
thick and thin parts follow from the direction of travel, as with a real pen. (A few marks
take another tool: see the accented letters below.)

Lower-case letters stand on a shared, gently rippling baseline stroke that runs through the
whole advance, so a word is one continuous line with its letters rising from it. Capitals are
the lower-case forms enlarged, led by a tall entry stem that rises from a curl below the
baseline and turns over at the top.
"""

XH = 380     # body height

NIB_WIDTH = 74
NIB_HEIGHT = 10
NIB_ANGLE = 24       # degrees from the horizontal
SLANT = 14           # italic slant, degrees
SCALE = 1.15         # the drawn letters are scaled by this into the em
LETTER_SPACE = 40    # added to every letter's width, half on each side
BASELINE_RIPPLE = 9  # height of the baseline stroke's S-curve
BASELINE_OVERLAP = 12  # the baseline stroke runs this far past each side so joins close


def circle(cx, cy, rx, ry=None):
    """A closed ellipse as four cubic arcs, drawn anticlockwise from its bottom."""
    ry = rx if ry is None else ry
    k = 0.5523
    pts = [(cx, cy - ry), (cx + rx, cy), (cx, cy + ry), (cx - rx, cy)]
    out = "M %g %g" % pts[0]
    for i in range(4):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 4]
        # Tangent handles: horizontal at top and bottom, vertical at the sides.
        if y0 in (cy - ry, cy + ry):
            c1 = (x0 + (x1 - x0) * k, y0)
            c2 = (x1, y1 + (y0 - y1) * k)
        else:
            c1 = (x0, y0 + (y1 - y0) * k)
            c2 = (x1 + (x0 - x1) * k, y1)
        out += " C %g %g %g %g %g %g" % (c1 + c2 + (x1, y1))
    return out + " Z"


def dot(x, y):
    """A pen dot: a tiny stroke along the thick direction leaves a lozenge."""
    return "M %g %g L %g %g" % (x - 14, y + 32, x + 14, y - 32)


# A shallow boat resting on the line, its tips curled outward (u, and y with its stem).
BOAT = ("M 96 250 C 60 290 30 250 46 210 C 80 110 140 50 200 50 "
        "C 260 50 320 110 354 210 C 370 250 340 290 304 250")

# Lower-case letters: advance width and pen paths. No two share a form.
LOWER = {
    # a: a teardrop loop rising from the baseline.
    "a": (300, ["M 24 0 C 110 40 232 170 216 292 C 206 372 114 382 108 302 "
                "C 102 222 180 84 290 0"]),
    # b: a ring whose shoulder throws a stroke up to the ascender and curls it back.
    "b": (320, [circle(130, 150, 110, 138),
                "M 214 262 C 264 380 290 560 262 660 C 240 740 170 760 150 700"]),
    # c: a spiral that winds inward.
    "c": (310, ["M 20 0 C 110 24 282 124 272 252 C 264 354 150 384 100 322 "
                "C 62 272 112 182 182 210 C 222 228 212 282 178 286"]),
    # d: a tall stem that hooks over to the right and turns in.
    "d": (300, ["M 70 0 C 76 280 66 540 108 670 C 140 768 264 766 282 664 "
                "C 292 602 250 560 206 582"]),
    # e: a leaf with its midrib, on a short stalk.
    "e": (260, ["M 110 0 L 112 60",
                "M 112 60 C 40 150 70 300 150 400 C 210 300 190 150 112 60 Z",
                "M 112 60 C 128 170 140 280 150 400"]),
    # f: a loop high above and a tail below, in one sweep.
    "f": (290, ["M 20 0 C 120 80 222 420 204 622 C 194 742 110 762 104 652 "
                "C 98 452 146 100 134 -150 C 128 -262 60 -292 28 -232"]),
    # g: a small drop above the baseline whose stem falls into a loop below it.
    "g": (320, ["M 24 0 C 120 110 232 240 204 326 C 184 388 102 362 110 292 "
                "C 124 182 202 60 202 -120 C 202 -240 132 -300 82 -252 "
                "C 40 -204 124 -60 306 0"]),
    # h: an arch with a loop thrown up from its crown.
    "h": (320, ["M 36 0 C 40 220 110 360 188 360 C 262 360 284 258 288 0",
                "M 188 360 C 170 500 190 680 250 722 C 300 752 322 690 276 642"]),
    # i: a short rising stroke whose head flicks back.
    "i": (200, ["M 30 0 C 92 90 126 200 120 330 C 116 384 84 394 66 362"]),
    # j: a hook at the top and a long stem curling left below the line.
    "j": (250, ["M 70 350 C 120 384 168 364 168 300 L 168 -160 "
                "C 168 -262 80 -292 28 -232"]),
    # k: an arch with a lozenge above.
    "k": (300, ["M 30 0 C 28 140 52 330 150 330 C 248 330 272 140 270 0", dot(152, 500)]),
    # l: a tall teardrop loop.
    "l": (300, ["M 24 0 C 120 60 242 380 222 600 C 210 740 118 762 110 642 "
                "C 104 482 170 140 290 0"]),
    # m: a round arch holding a small ring.
    "m": (330, ["M 30 0 C 28 160 60 372 166 372 C 272 372 300 160 298 0",
                circle(164, 170, 46, 58)]),
    # n: a reversed S standing on the line.
    "n": (300, ["M 272 14 C 150 -12 48 70 80 162 C 110 242 244 222 232 302 "
                "C 222 372 100 392 38 340"]),
    # o: a ring with a lozenge at its heart.
    "o": (320, [circle(160, 170, 124, 158), dot(162, 172)]),
    # p: a cup on a stem that falls below the line and curls away.
    "p": (300, ["M 40 372 C 40 252 90 196 150 196 C 210 196 260 252 260 372",
                "M 150 196 L 150 -170 C 150 -258 100 -292 56 -262"]),
    # q: a tall stem crossed high by a wave.
    "q": (300, ["M 130 0 C 136 240 138 480 142 720",
                "M 20 520 C 90 610 180 440 286 530"]),
    # r: a stem bearing a wave at body height.
    "r": (320, ["M 50 0 C 70 120 72 240 56 330 C 112 404 184 282 246 334 "
                "C 274 358 294 372 314 362"]),
    # s: a zig-zag of three strokes.
    "s": (300, ["M 20 0 L 120 362 L 172 120 L 282 372"]),
    # t: a tall stem forking into two horns at its head.
    "t": (260, ["M 40 0 C 80 20 104 60 106 140 C 110 300 110 440 108 560",
                "M 108 560 C 90 630 64 670 34 690", "M 108 560 C 134 640 176 684 220 704"]),
    # u: a boat resting on the line, its tips curled outward.
    "u": (400, [BOAT]),
    # v: a peak with a curled right foot.
    "v": (330, ["M 24 0 C 76 150 120 300 160 382 C 202 300 232 150 262 62 "
                "C 276 20 302 10 324 30"]),
    # w: an arch whose right leg dives below the line and flicks away.
    "w": (360, ["M 24 0 C 22 160 56 370 160 370 C 262 370 276 180 276 0 "
                "C 276 -150 300 -230 352 -210"]),
    # x: a figure eight lying on its side.
    "x": (380, ["M 190 190 C 250 300 340 320 350 220 C 360 110 260 90 190 190 "
                "C 120 290 20 270 30 160 C 40 60 130 80 190 190 Z"]),
    # y: the boat moored by a stem that falls through the line and curls back.
    "y": (400, [BOAT, "M 200 50 L 200 -170 C 200 -250 150 -292 100 -262"]),
    # z: a single round arch.
    "z": (320, ["M 30 0 C 28 160 60 372 166 372 C 272 372 300 160 298 0"]),
}

# Capitals: the lower-case form is scaled by CAP_SCALE_X and its body by CAP_SCALE_Y (the
# parts above and below the body less, so capitals stay within the line), moved right by
# CAP_SHIFT, and led by CAP_STEM: a tall entry stem rising from a curl below the line and
# turning over at the top, the mark of a capital.
CAP_SCALE_X = 1.3
CAP_SCALE_Y = 1.5
CAP_ASC_SCALE = 0.55
CAP_DESC_SCALE = 0.85
CAP_SHIFT = 150
CAP_STEM = ("M 96 -176 C 40 -184 18 -134 40 -104 C 62 -74 70 -30 70 80 "
            "C 72 300 66 560 82 700 C 94 800 176 826 214 770")


# Signs other than letters.
HYPHEN = (220, [])  # the baseline stroke alone: a join with nothing on it
APOSTROPHE = (160, ["M 90 700 C 100 640 86 580 50 540"])
# The fallback for any other character a name might hold: a lozenge standing on the line.
FALLBACK = (300, ["M 150 40 L 260 200 L 150 360 L 40 200 Z"])
SPACE_WIDTH = 260


# Accented letters: a base letter and one of these marks. Marks are drawn around their anchor:
# marks above stand on it, marks below hang from it. Most are strokes of the same nib; a path
# starting "N" is drawn with the nib's narrow corner (FINE_NIB_WIDTH), where the full nib
# would fill a small ring, and one starting "F" is filled as it is: the round point of a pen
# set down, which the broad nib would drag into a dash or a lozenge like k's.
FINE_NIB_WIDTH = 34


def point(x, y, r=34):
    """A round pen point centred at (x, y)."""
    return "F " + circle(x, y, r)


def at(path, dx, dy, flip=False):
    """The path moved by (dx, dy); turned half round first when flip is set."""
    out = []
    numbers = []
    for token in path.split():
        if token in ("M", "L", "C", "Z", "F", "N"):
            out.append(token)
        else:
            numbers.append(float(token))
            if len(numbers) == 2:
                x, y = numbers
                if flip:
                    x, y = -x, -y
                out.append("%g %g" % (x + dx, y + dy))
                numbers = []
    return " ".join(out)


MARKS = {
    # acute and grave: one rising tick, thin when it leans right with the nib, full when left
    "acute": ["M -30 0 C -8 24 14 58 30 100"],
    "grave": ["M 30 0 C 8 24 -14 58 -30 100"],
    # circumflex and caron: a roof and a cup of two straight strokes
    "circumflex": ["M -56 0 L 0 78 L 56 0"],
    "caron": ["M -56 78 L 0 0 L 56 78"],
    "tilde": ["M -64 12 C -48 70 -18 62 0 38 C 18 14 48 6 64 64"],
    "macron": ["M -66 30 C -22 44 22 24 66 38"],
    "breve": ["M -52 84 C -46 8 46 8 52 84"],
    "ring": ["N " + circle(0, 54, 44, 46)],
    "dot": [point(0, 40)],
    "middot": [point(0, 0)],
    "diaeresis": [point(-48, 40), point(48, 40)],
    "doubleacute": ["M -80 0 C -60 24 -40 58 -26 100", "M 26 0 C 46 24 66 58 80 100"],
    # the comma above g, which has no room beneath: a cedilla turned half round
    "turnedcomma": [],
    # below the line: the cedilla curls back under the letter, the ogonek hooks forward
    "cedilla": ["M 0 -20 L 4 -58 C 52 -66 60 -126 18 -146 C -2 -156 -30 -150 -46 -134"],
    "ogonek": ["M 0 -20 C -44 -58 -52 -126 -12 -146 C 8 -156 32 -146 46 -130"],
}
MARKS["turnedcomma"] = [at(MARKS["cedilla"][0], 0, -40, flip=True)]
MARKS_BELOW = ("cedilla", "ogonek")

# Combining characters by the mark they name.
COMBINING = {
    0x300: "grave", 0x301: "acute", 0x302: "circumflex", 0x303: "tilde", 0x304: "macron",
    0x306: "breve", 0x307: "dot", 0x308: "diaeresis", 0x30A: "ring", 0x30B: "doubleacute",
    0x30C: "caron", 0x327: "cedilla", 0x328: "ogonek",
}

# A combining mark on its own stands this far left of where it is typed: over the middle of
# the letter before it, for a letter of common width.
COMBINING_OFFSET = 170

MARK_Y = 470       # lower-case marks stand here, clear of every body and of k's lozenge
CAP_MARK_Y = 650   # above the capitals' bodies, below their entry stems' heads
BELOW_Y = -10      # marks below hang from here

# Where a mark above sits over each lower-case body (the top of its form, not the middle of
# its advance).
ABOVE_X = {
    "a": 162, "c": 196, "e": 150, "g": 160, "i": 104, "j": 124, "n": 150, "o": 160,
    "r": 176, "s": 200, "u": 200, "w": 152, "y": 200, "z": 164,
}
# Letters whose ascenders leave no room above carry the mark at their right shoulder, and are
# made this much wider for it: (x, y, extra advance).
SIDE = {
    "d": (420, 520, 150), "h": (370, 430, 90), "l": (350, 530, 110), "t": (310, 560, 90),
}
# Where the marks below hang, per letter.
CEDILLA_X = {"c": 150, "g": 0, "k": 150, "l": 160, "n": 160, "r": 120, "s": 150, "t": 110}
OGONEK_X = {"a": 262, "e": 190, "i": 120, "u": 320}

# Letters of their own: lower-case form (advance, paths) and the capital that follows from it
# the way every capital does.
SPECIAL = {
    # æ: the a's loop runs out into the e's leaf.
    "æ": (460, LOWER["a"][1] + [at(p, 200, 0) for p in LOWER["e"][1]]),
    # œ: the ring of o with the e's leaf at its side.
    "œ": (500, LOWER["o"][1] + [at(p, 240, 0) for p in LOWER["e"][1]]),
    # ſ: the zig-zag of s with a tall first peak; ß is that peak running on into an s.
    "ſ": (300, ["M 20 0 L 150 700 L 190 120 L 282 372"]),
    "ß": (460, ["M 20 0 L 150 700 L 190 120 L 282 372 L 334 120 L 444 372"]),
    # ĳ: i and j on one line.
    "ĳ": (420, LOWER["i"][1] + [at(p, 170, 0) for p in LOWER["j"][1]]),
    # ŉ: the apostrophe's tick before an n.
    "ŉ": (460, APOSTROPHE[1] + [at(p, 160, 0) for p in LOWER["n"][1]]),
    # ĸ: the k whose right foot runs on below the line.
    "ĸ": (340, ["M 30 0 C 28 140 52 330 150 330 C 248 330 272 140 270 0 "
                "C 270 -120 286 -196 330 -190", dot(152, 500)]),
    # ð: a ring with a stroke rising straight from its crown, crossed.
    "ð": (300, [circle(150, 150, 110, 138),
                "M 150 288 C 170 420 206 560 256 670", "M 130 520 L 290 480"]),
    # þ: the cup of p on a stem that rises above the body as well as falling below it.
    "þ": (300, ["M 40 372 C 40 252 90 196 150 196 C 210 196 260 252 260 372",
                "M 150 660 L 150 -170 C 150 -258 100 -292 56 -262"]),
    # The barred letters: the base letter crossed by one level stroke, the ø by a slant one.
    "đ": (300, LOWER["d"][1] + ["M 20 500 L 180 470"]),
    "ħ": (320, LOWER["h"][1] + ["M 100 540 L 260 510"]),
    "ł": (300, LOWER["l"][1] + ["M 60 400 L 300 260"]),
    "ŧ": (260, LOWER["t"][1] + ["M 30 350 L 190 320"]),
    "ø": (320, LOWER["o"][1] + ["M 20 10 L 310 370"]),
    # ŋ: the n with a tail from its foot down below the line.
    "ŋ": (300, LOWER["n"][1] + ["M 272 14 C 286 -80 266 -200 196 -246 "
                                "C 160 -270 120 -262 106 -232"]),
    # ŀ: l with a round point at its side (SPECIAL_MARKS).
    "ŀ": (370, LOWER["l"][1]),
    # ı: the i whose head flicks forward instead of back.
    "ı": (200, ["M 30 0 C 92 90 126 200 120 330 C 118 384 150 394 172 362"]),
}

# Marks of the letters of their own, placed as on any letter (so a capital's point stays
# round): the mark and where it stands.
SPECIAL_MARKS = {"ŀ": ("middot", 320, 230)}

# The capitals of the letters of their own (ſ, ß, ĸ, ŉ and ı have none in these blocks).
SPECIAL_CAPITALS = {
    "æ": "Æ", "œ": "Œ", "ĳ": "Ĳ", "ð": "Ð", "þ": "Þ", "đ": "Đ", "ħ": "Ħ", "ł": "Ł",
    "ŧ": "Ŧ", "ø": "Ø", "ŋ": "Ŋ", "ŀ": "Ŀ",
}

# The script covers these blocks' letters.
EXTENDED_RANGES = ((0xC0, 0xFF), (0x100, 0x17F))
# The letters of these blocks show the lozenge, so a name in them keeps its place in the line
# instead of being drawn in some other face: Latin Extended-B, IPA, Greek and Coptic,
# Cyrillic, Latin Extended Additional.
LOZENGE_RANGES = ((0x180, 0x24F), (0x250, 0x2AF), (0x370, 0x3FF), (0x400, 0x4FF),
                  (0x1E00, 0x1EFF))
