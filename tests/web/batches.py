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


def expected(tool, seed, set_name):
    """The five entries of `quorvash-names --seed N --count 5 --format json [--set NAME]`.
    The tool finds NAME in the build tree only: no set folder of the user's is looked in."""
    with tempfile.TemporaryDirectory() as empty:
        env = dict(os.environ, XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty)
        args = [tool, "--seed", str(seed), "--count", "5", "--format", "json"]
        if set_name is not None:
            args += ["--set", set_name]
        out = subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout
    entries = [json.loads(line) for line in out.splitlines()]
    if len(entries) != 5:
        raise RuntimeError(f"{' '.join(args)} printed {len(entries)} entries")
    return entries


def describe(seed, set_name):
    return f"seed {seed}" + (f", set {set_name}" if set_name else ", built-in set")
