# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""The batch table the page and its WebAssembly build are checked over, and what the native
quorvash-names prints for each case."""

import json
import os
import subprocess
import tempfile

# The day's first and last millisecond, 03:25:45.678 (the README's example), and others whose
# batches hold all four patterns between them (the longest names come from pattern 3).
SEEDS = [0, 1, 999, 3_600_000, 12_345_678, 43_200_000, 61_234_567, 86_399_999]
# None is the built-in set the page starts with; the others are picked by name.
SETS = [None, "elvish", "dwarvish", "orcish"]


def expected(tool, seed, set_name, kind=None, gender=None, say=False, count=5):
    """The `count` entries of `quorvash-names --seed N --count COUNT --format json [--set NAME]
    [--kind K --gender G] [--say]`. The tool finds NAME in the build tree only: no set folder of the
    user's is looked in. NAME may be a set file's path."""
    with tempfile.TemporaryDirectory() as empty:
        env = dict(os.environ, XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty)
        args = [tool, "--seed", str(seed), "--count", str(count), "--format", "json"]
        if set_name is not None:
            args += ["--set", set_name]
        if kind is not None:
            args += ["--kind", kind, "--gender", gender]
        if say:
            args.append("--say")
        out = subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout
    entries = [json.loads(line) for line in out.splitlines()]
    if len(entries) != count:
        raise RuntimeError(f"{' '.join(args)} printed {len(entries)} entries")
    return entries


def describe(seed, set_name):
    return f"seed {seed}" + (f", set {set_name}" if set_name else ", built-in set")


# Full names over the sets with house tables of their own as well.
FULL_SETS = SETS + ["wood-elvish", "sea-elvish", "deep-elvish"]
KINDS = ["given", "full", "house"]
GENDERS = ["any", "f", "m"]


def tagged(sets, set_name):
    """Whether a bundled set (None: the built-in one, the elvish rows) has a given-name row
    tagged f or m: read from its file, not from the page."""
    path = os.path.join(sets, f"{set_name or 'elvish'}.tsv")
    with open(path, encoding="utf-8") as f:
        for row in f:
            fields = row.rstrip("\n").split("\t")
            if fields[0] in ("prefix", "suffix") and len(fields) > 4 and set(fields[4].split()) & {"f", "m"}:
                return True
    return False
