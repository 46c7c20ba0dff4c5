# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""Plain Spelling on the offline page, in headless Chromium: with plain=1 the page's names and
script forms are what `quorvash-names --plain` prints for the same seed, set, kind and gender.

plain_page.py --site SITE --names QUORVASH_NAMES
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import batches  # noqa: E402

try:
    import test_page as page  # noqa: E402
    from devtools import CHROMIUM, Browser, Failure, StaticServer  # noqa: E402
except ImportError as missing:
    print(f"SKIP: {missing} (Debian's python3-websocket, for /usr/bin/python3)")
    sys.exit(77)

check = page.check
BOX = "[document.getElementById('plain').checked, document.getElementById('plain').labels[0].textContent.trim()]"


def cli_plain(tool, seed, set_name=None, kind="given", gender="any", plain=True, exclude=None):
    """(name, script) of each entry `quorvash-names --plain --format json` prints."""
    with tempfile.TemporaryDirectory() as empty:
        env = dict(os.environ, XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty)
        args = [tool, "--seed", str(seed), "--format", "json", "--kind", kind, "--gender", gender]
        if set_name is not None:
            args += ["--set", set_name]
        if plain:
            args.append("--plain")
        if exclude is not None:
            args += ["--exclude", str(exclude)]
        out = subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout
    return [(e["name"], e["script"]) for e in map(json.loads, out.splitlines())]


def shown(browser):
    return [(e["name"], e["script"]) for e in browser.evaluate(page.SHOWN)]


def plain_check(site, names):
    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        # Seeds x sets x kinds, script line on: the CLI's plain names and script forms.
        for set_name in batches.FULL_SETS:
            for seed in (0, 999, 12_345_678, 86_399_999):
                for kind, gender in (("given", "any"), ("full", "any"), ("house", "any"), ("full", "f")):
                    what = batches.describe(seed, set_name) + f", {kind} {gender}, plain"
                    want = cli_plain(names, seed, set_name, kind, gender)
                    url = page.full_address(server, seed, set_name, kind,
                                            None if gender == "any" else gender, script=True)
                    page.open_page(browser, url + "&plain=1")
                    check(browser.evaluate(page.MESSAGE) == "", f"{what}: says {browser.evaluate(page.MESSAGE)!r}")
                    check(shown(browser) == want, f"{what}: shows {shown(browser)}, not the CLI's {want}")
        check(page.problems_logged(browser) == [], f"errors in the page: {page.problems_logged(browser)}")

        # Off by default, labelled as asked; the names as drawn.
        page.open_page(browser, page.address(server, 999, script=True))
        check(browser.evaluate(BOX) == [False, "Plain Spelling"], f"the box is {browser.evaluate(BOX)} by default")
        drawn = cli_plain(names, 999, plain=False)
        check(shown(browser) == drawn, f"without plain=1 the page shows {shown(browser)}, not {drawn}")
        # Ticked: the same batch in the plain spelling, kept in the address and a shared link.
        browser.tap("#plain")
        browser.wait_for("location.search.includes('plain=1')")
        want = cli_plain(names, 999)
        check(want != drawn, "the batch of seed 999 has nothing to make plain")
        check(shown(browser) == want, f"ticked, the page shows {shown(browser)}, not {want}")
        browser.send("Browser.grantPermissions", origin=server.url.rstrip("/"),
                     permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        browser.tap("#share")
        browser.wait_for(f"{page.MESSAGE}.startsWith('Link copied: ')")
        link = browser.evaluate(page.MESSAGE)[len("Link copied: "):]
        check("plain=1" in link, f"the shared link {link} drops the box")
        page.open_page(browser, link)
        check(shown(browser) == want, f"the shared link shows {shown(browser)}")
        # Tapping a name copies it as shown.
        browser.tap("#names li:nth-child(2) .name")
        browser.wait_for(f"{page.MESSAGE}.startsWith('Copied')")
        check(browser.evaluate(page.MESSAGE) == f"Copied “{want[1][0]}”.",
              f"tapping the second name says {browser.evaluate(page.MESSAGE)!r}")
        # Cleared: the names as drawn again, plain=1 out of the address.
        browser.tap("#plain")
        browser.wait_for("!location.search.includes('plain=1')")
        check(shown(browser) == drawn, f"cleared, the page shows {shown(browser)}")

        # Skip Used Names with the box ticked: a plain name marked as used keeps out the drawn
        # name of that spelling, as quorvash-names --plain --exclude does; cleared, the names
        # are compared as drawn again.
        page.open_page(browser, page.address(server, 999, script=True) + "&plain=1")
        changed = next(i for i in range(5) if want[i] != drawn[i])
        browser.tap(f"#names li:nth-child({changed + 1}) .mark")
        browser.wait_for(f"{page.MESSAGE}.startsWith('Marked')")
        used = tmp / "used.txt"
        used.write_text(want[changed][0] + "\n", encoding="utf-8")
        browser.tap("#skip-used")
        browser.wait_for("location.search.includes('skip=1')")
        skipped = cli_plain(names, 999, exclude=used)
        check(want[changed] not in skipped, f"--plain --exclude kept {want[changed]}")
        check(shown(browser) == skipped, f"skipping the used plain name shows {shown(browser)}, not {skipped}")
        browser.tap("#plain")
        browser.wait_for("!location.search.includes('plain=1')")
        as_drawn = cli_plain(names, 999, plain=False, exclude=used)
        check(shown(browser) == as_drawn, f"cleared while skipping, the page shows {shown(browser)}, not {as_drawn}")
        browser.tap("#skip-used")
        browser.wait_for("!location.search.includes('skip=1')")

        # A set file of other scripts and hostile spellings: the page's plain names are the CLI's.
        odd = tmp / "odd.tsv"
        odd.write_text("# name: Odd Folk\n"
                       "prefix\t0\t-hél'Ια\t(A)\nprefix\t1\tΣΟΦ'\t(B)\nprefix\t2\t'лЕС\t(C)\n"
                       "suffix\t0\taa-a\t(D)\nsuffix\t1\te\u0301e\u0301-e\u0301\t(E)\nsuffix\t2\t--ıß\t(F)\n",
                       encoding="utf-8")
        page.open_page(browser, page.address(server, 4242, script=True) + "&plain=1")
        page.set_files(browser, "#set-file", odd)
        browser.wait_for(f"{page.MESSAGE}.startsWith('Names of Odd Folk')")
        seed = browser.evaluate("Number(new URLSearchParams(location.search).get('seed'))")
        want = cli_plain(names, seed, str(odd))
        check(shown(browser) == want, f"the set file's names are {shown(browser)}, not the CLI's {want}")
        check(any("\u0301" in name for name, _ in want), f"no combining mark in {want}")
        check(page.problems_logged(browser) == [], f"errors in the page: {page.problems_logged(browser)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--names", required=True)
    args = parser.parse_args()
    if not Path(CHROMIUM).exists():
        print(f"SKIP: {CHROMIUM} is missing (apt-get install chromium)")
        return 77
    try:
        plain_check(args.site, str(Path(args.names).resolve()))
    except Failure as e:
        page.failures.append(str(e))
        print(f"FAIL: {e}")
    if page.failures:
        print(f"{len(page.failures)} check(s) failed")
        return 1
    print("plain: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
