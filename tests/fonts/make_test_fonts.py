# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""Makes the fonts the script-font tests need from the built Espruar.ttf.

usage: /usr/bin/python3 make_test_fonts.py ESPRUAR.ttf OUTDIR

OUTDIR/installed/Espruar-Installed.ttf  family "Espruar" with the a and b outlines swapped, so a
                                        test can tell an installed copy from the bundled one
OUTDIR/installed/fonts.conf             fontconfig setup: the system's fonts plus that folder
OUTDIR/Other.ttf                        a real font whose family is not "Espruar"
"""

import os
import sys

from fontTools.ttLib import TTFont


def rename(font, family, full):
    for rec in font["name"].names:
        if rec.nameID in (1, 16):
            rec.string = family
        elif rec.nameID in (4, 6):
            rec.string = full.replace(" ", "") if rec.nameID == 6 else full
        elif rec.nameID == 3:
            rec.string = full


def main(source, outdir):
    installed_dir = os.path.join(outdir, "installed")
    os.makedirs(installed_dir, exist_ok=True)

    installed = TTFont(source)
    for table in installed["cmap"].tables:
        # Tables may share one mapping; give each its own before swapping.
        mapping = dict(table.cmap)
        if ord("a") in mapping and ord("b") in mapping:
            mapping[ord("a")], mapping[ord("b")] = mapping[ord("b")], mapping[ord("a")]
        table.cmap = mapping
    rename(installed, "Espruar", "Espruar Installed")
    installed.save(os.path.join(installed_dir, "Espruar-Installed.ttf"))

    other = TTFont(source)
    rename(other, "Quorvash Test Face", "Quorvash Test Face")
    other.save(os.path.join(outdir, "Other.ttf"))

    with open(os.path.join(installed_dir, "fonts.conf"), "w", encoding="utf-8") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                   "<fontconfig>\n"
                   '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                   "  <dir>%s</dir>\n"
                   "  <cachedir>%s</cachedir>\n"
                   "</fontconfig>\n" % (installed_dir, os.path.join(outdir, "fc-cache")))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_test_fonts.py ESPRUAR.ttf OUTDIR")
    main(sys.argv[1], sys.argv[2])
