# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""The generator's WebAssembly build under Node against the native tool, over the batch table.

node_batches.py --names QUORVASH_NAMES --sets SITE/sets --run "EMULATOR;ARGS" WEB_BATCHES.js
With --kinds, each kind and gender as well (the sets with houses of their own too), object for
object, every key, against `quorvash-names --kind K --gender G`.
"""

import argparse
import json
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import batches  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--names", required=True)
    parser.add_argument("--sets", required=True)
    parser.add_argument("--run", required=True, help="the emulator, a CMake list")
    parser.add_argument("--kinds", action="store_true")
    parser.add_argument("program")
    args = parser.parse_args()
    run = [a for a in args.run.split(";") if a] + [args.program]
    site = Path(args.sets).parent
    options = [None]
    if args.kinds:
        options += [(kind, gender) for kind in batches.KINDS for gender in batches.GENDERS]
    failures = 0
    for set_name in batches.FULL_SETS if args.kinds else batches.SETS:
        for option in options:
            command = run + (["--set", set_name] if set_name else [])
            if option:
                command += ["--kind", option[0], "--gender", option[1]]
            command += [str(s) for s in batches.SEEDS]
            done = subprocess.run(command, cwd=site, capture_output=True, text=True)
            if done.returncode != 0:
                print(f"FAIL: {' '.join(command)} exited {done.returncode}: {done.stderr}")
                failures += len(batches.SEEDS)
                continue
            got = [json.loads(line) for line in done.stdout.splitlines()]
            if len(got) != len(batches.SEEDS):
                print(f"FAIL: {len(got)} batches for {len(batches.SEEDS)} seeds: {done.stdout}")
                failures += len(batches.SEEDS)
                continue
            for seed, batch in zip(batches.SEEDS, got):
                if option:
                    want = batches.expected(args.names, seed, set_name, *option)
                else:
                    want = batches.expected(args.names, seed, set_name)
                if batch != want:
                    what = batches.describe(seed, set_name) + (f", {option[0]}, {option[1]}" if option else "")
                    print(f"FAIL: {what}:\n  wasm:   {batch}\n  native: {want}")
                    failures += 1
    cases = len(batches.SEEDS) * len(batches.FULL_SETS if args.kinds else batches.SETS) * len(options)
    print(f"{cases - failures} of {cases} batches equal the native tool's")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
