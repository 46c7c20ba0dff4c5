# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""The offline page in headless Chromium at a phone's viewport (390 x 844, mobile, touch).

test_page.py CHECK --site SITE --single QUORVASH.html --names QUORVASH_NAMES
CHECK is one of: batches, page, offline, scope, status, set-files, single-file, full-names, phone.
"""

import argparse
import json
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import batches  # noqa: E402

try:
    from devtools import CHROMIUM, Browser, Failure, StaticServer  # noqa: E402
except ImportError as missing:
    print(f"SKIP: {missing} (Debian's python3-websocket, for /usr/bin/python3)")
    sys.exit(77)

SHOWN = """[...document.querySelectorAll('#names li')].map(li => ({
    name: li.querySelector('.name')?.textContent,
    meaning: li.querySelector('.meaning')?.textContent,
    script: li.querySelector('.script')?.textContent ?? null,
    children: [...li.children].map(c => c.className)}))"""
MESSAGE = "document.getElementById('message').textContent"
SIDEWAYS = "document.documentElement.scrollWidth - document.documentElement.clientWidth"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")


def check_batch(browser, want, script, what):
    """The page shows exactly these five entries, with the script line only when ticked."""
    shown = browser.evaluate(SHOWN)
    check(len(shown) == 5, f"{what}: {len(shown)} entries shown, not 5")
    for got, entry in zip(shown, want):
        order = (["name", "script", "meaning"] if script else ["name", "meaning"]) + ["mark"]
        check(got["children"] == order, f"{what}: an entry shows {got['children']}, not {order}")
        check(got["name"] == entry["name"], f"{what}: name {got['name']!r}, not {entry['name']!r}")
        check(got["meaning"] == entry["meaning"],
              f"{what}: meaning {got['meaning']!r}, not {entry['meaning']!r}")
        if script:
            check(got["script"] == entry["script"],
                  f"{what}: script {got['script']!r}, not {entry['script']!r}")
    return shown


def address(server, seed=None, set_name=None, script=False):
    query = []
    if seed is not None:
        query.append(f"seed={seed}")
    if set_name is not None:
        query.append(f"set={set_name}")
    if script:
        query.append("script=1")
    return server.url + ("?" + "&".join(query) if query else "")


def open_page(browser, url):
    ready = browser.open(url)
    if not ready:
        raise Failure(f"{url} did not start: {browser.evaluate(MESSAGE)}")


def utc_millisecond():
    now = time.time()
    return int(now * 1000) % 86_400_000


def batches_check(site, names, **_):
    """Every seed of the table, with every bundled set, with the box clear and ticked: the CLI's
    five names, meanings and script forms, and nothing wider than the phone."""
    with StaticServer(site) as server, Browser() as browser:
        for set_name in batches.SETS:
            for seed in batches.SEEDS:
                want = batches.expected(names, seed, set_name)
                for script in (False, True):
                    what = batches.describe(seed, set_name) + (", script" if script else "")
                    open_page(browser, address(server, seed, set_name, script))
                    check(browser.evaluate(MESSAGE) == "", f"{what}: says {browser.evaluate(MESSAGE)!r}")
                    check_batch(browser, want, script, what)
                    check(browser.evaluate(SIDEWAYS) <= 0, f"{what}: the page scrolls sideways")
        # The narrowest phone, with the script line: still no sideways scrolling.
        browser.viewport(320, 640)
        for seed in batches.SEEDS:
            open_page(browser, address(server, seed, "dwarvish", True))
            check(browser.evaluate(SIDEWAYS) <= 0, f"seed {seed} at 320 px scrolls sideways")


def problems_logged(browser):
    """What the page's scripts threw and what its content security policy blocked."""
    return [e["params"] for e in browser.events
            if e["method"] == "Runtime.exceptionThrown"
            or (e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error"
                and "Content Security Policy" in e["params"]["entry"].get("text", ""))]


def page_check(site, names, **_):
    """Generate, the script face, copying, sharing, the installability report, accessibility."""
    with StaticServer(site) as server, Browser() as browser:
        browser.send("Browser.grantPermissions", origin=server.url.rstrip("/"),
                     permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        open_page(browser, address(server, 12_345_678, script=True))
        first = browser.evaluate(SHOWN)

        # A tap on Generate: a new batch, seeded from the UTC time of day, which the shared
        # link carries and which gives the CLI's batch for that seed.
        before = utc_millisecond()
        browser.tap("#generate")
        browser.wait_for(f"JSON.stringify({SHOWN}) !== {json.dumps(json.dumps(first))}")
        after = utc_millisecond()
        check(browser.evaluate(SHOWN) != first, "Generate did not change the batch")
        check("seed=12345678" not in browser.evaluate("location.search")
              and re.search(r"[?&]seed=\d+", browser.evaluate("location.search")),
              f"after Generate the address is {browser.evaluate('location.search')!r}, not the new seed")
        browser.tap("#share")
        browser.wait_for(f"{MESSAGE}.startsWith('Link copied: ')")
        link = browser.evaluate(MESSAGE)[len("Link copied: "):]
        check(browser.evaluate("navigator.clipboard.readText()") == link,
              "the shared link is not on the clipboard")
        seed = int(re.search(r"[?&]seed=(\d+)", link).group(1))
        check(before <= seed <= after or (after < before and (seed >= before or seed <= after)),
              f"Generate seeded {seed}, not a millisecond between {before} and {after}")
        check("script=1" in link, f"the shared link {link} drops the script box")
        check_batch(browser, batches.expected(names, seed, None), True, "after Generate")
        shown = browser.evaluate(SHOWN)
        open_page(browser, link)
        check(browser.evaluate(SHOWN) == shown, "the shared link shows another batch")

        # The script line is drawn in our own face, loaded from the site.
        browser.wait_for("document.fonts.status === 'loaded'")
        check(browser.evaluate("[...document.fonts].some(f => f.family.replace(/\"/g, '') === "
                               "'Espruar' && f.status === 'loaded')"), "the Espruar face is not loaded")
        browser.send("DOM.enable")
        browser.send("CSS.enable")
        fonts = browser.send("CSS.getPlatformFontsForNode", nodeId=browser.node("#names .script"))
        check([f["familyName"] for f in fonts["fonts"]] == ["Espruar"],
              f"the script line is drawn with {fonts['fonts']}")

        # A tap on a name copies it.
        name = browser.evaluate("document.querySelector('#names li:nth-child(2) .name').textContent")
        browser.tap("#names li:nth-child(2) .name")
        browser.wait_for(f"{MESSAGE}.startsWith('Copied')")
        check(browser.evaluate("navigator.clipboard.readText()") == name,
              f"tapping {name!r} did not copy it")

        # Clearing the box takes the script lines away; the address follows.
        browser.tap("#script")
        browser.wait_for("document.querySelector('#names .script') === null")
        check("script=1" not in browser.evaluate("location.search"), "the address keeps script=1")

        # Picking a set by its title: that set's names from then on, its name in the address.
        titles = browser.evaluate("[...document.getElementById('set').options].map(o => o.text)")
        check(titles == ["Deep Elvish", "Dwarvish", "Elvish", "Orcish", "Sea Elvish", "Wood Elvish",
                         "Open set file…"],
              f"the set picker offers {titles}")
        browser.evaluate("(() => { const s = document.getElementById('set'); s.value = 'orcish';"
                         " s.dispatchEvent(new Event('change')); })()")
        check("set=orcish" in browser.evaluate("location.search"), "the address does not name the set")
        browser.tap("#share")
        browser.wait_for(f"{MESSAGE}.startsWith('Link copied: ')")
        link = browser.evaluate(MESSAGE)[len("Link copied: "):]
        seed = int(re.search(r"[?&]seed=(\d+)", link).group(1))
        check_batch(browser, batches.expected(names, seed, "orcish"), False, "orcish after picking it")

        # Installable: a manifest with our icons, a service worker, a secure context.
        browser.wait_for("navigator.serviceWorker.controller !== null")
        errors = browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
        check(errors == [], f"installability errors: {errors}")
        manifest = browser.send("Page.getAppManifest")
        check(not manifest.get("errors"), f"manifest errors: {manifest.get('errors')}")

        # Accessibility: a language, labelled controls, the list announced, focus shown.
        check(browser.evaluate("document.documentElement.lang") == "en", "no lang on the page")
        check(browser.evaluate("document.getElementById('names').getAttribute('aria-live')") == "polite",
              "the list is not announced as it changes")
        tree = browser.send("Accessibility.getFullAXTree")["nodes"]
        roles = {(n.get("role", {}).get("value"), n.get("name", {}).get("value")) for n in tree}
        for role, label in [("button", "Generate Names"), ("checkbox", "Show Name in Espruar"),
                            ("combobox", "Names of"), ("button", "Share this batch")]:
            check((role, label) in roles, f"no {role} named {label!r} for screen readers")
        small = browser.evaluate("[...document.querySelectorAll('button, select, .check')]"
                                 ".filter(e => e.getBoundingClientRect().height < 44).map(e => e.id || e.className)")
        check(small == [], f"touch targets under 44 px high: {small}")

        # Bad addresses: a set that is not bundled and a seed out of range say so in one line.
        open_page(browser, address(server, set_name="gnomish"))
        check(browser.evaluate(MESSAGE) == ('no set named "gnomish"; the sets are deep-elvish, dwarvish, elvish, orcish, '
                                                   'sea-elvish, wood-elvish'),
              f"an unknown set says {browser.evaluate(MESSAGE)!r}")
        open_page(browser, address(server, seed=0, set_name="/dev/urandom"))
        check(browser.evaluate(MESSAGE) == 'set "/dev/urandom" is a path, not the name of a set',
              f"a path as the set says {browser.evaluate(MESSAGE)!r}")
        check(len(browser.evaluate(SHOWN)) == 5, "no batch shown after a path as the set")
        open_page(browser, address(server, seed=86_400_000))
        check(browser.evaluate(MESSAGE).startswith('seed "86400000" is not a whole number from 0 to 86399999'),
              f"a seed past the day says {browser.evaluate(MESSAGE)!r}")
        check(len(browser.evaluate(SHOWN)) == 5, "no batch shown after a bad seed")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")

        # From a freshly opened page, Tab reaches Generate Names first, with a visible ring.
        browser.key("Tab", "Tab", 9)
        focused = browser.evaluate("[document.activeElement.id, getComputedStyle(document.activeElement)"
                                   ".outlineStyle, getComputedStyle(document.activeElement).outlineWidth]")
        check(focused[0] == "generate" and focused[1] != "none" and focused[2] != "0px",
              f"Tab gives {focused}, not Generate Names with a visible focus ring")


def offline_check(site, names, **_):
    """After one visit, the page works with the server gone: reload, generate, pick a set."""
    with StaticServer(site) as server, Browser() as browser:
        open_page(browser, address(server, 12_345_678, "dwarvish"))
        browser.wait_for("navigator.serviceWorker.controller !== null")
        browser.wait_for("caches.keys().then(k => k.length === 1)")
        server.stop()
        browser.evaluate("delete document.documentElement.dataset.ready")
        browser.send("Page.reload")
        browser.wait_for("document.documentElement.dataset.ready === '1' || "
                         "document.getElementById('message')?.textContent")
        check_batch(browser, batches.expected(names, 12_345_678, "dwarvish"), False,
                    "offline, reloaded")
        url = address(server, 61_234_567, "orcish", True)
        open_page(browser, url)
        check_batch(browser, batches.expected(names, 61_234_567, "orcish"), True, "offline, orcish")
        browser.wait_for("document.fonts.status === 'loaded'")
        check(browser.evaluate("document.fonts.check('32px Espruar')"), "offline, the script face is missing")
        shown = browser.evaluate(SHOWN)
        browser.tap("#generate")
        browser.wait_for(f"JSON.stringify({SHOWN}) !== {json.dumps(json.dumps(shown))}")
        check(browser.evaluate(MESSAGE) == "", f"offline Generate says {browser.evaluate(MESSAGE)!r}")
        browser.evaluate("(() => { const s = document.getElementById('set'); s.value = 'elvish';"
                         " s.dispatchEvent(new Event('change')); })()")
        check(browser.evaluate(MESSAGE) == "", f"offline, picking elvish says {browser.evaluate(MESSAGE)!r}")


# A page of the host's own, put beside the site once the worker is installed.
NOTES = "<!DOCTYPE html><html lang=en><title>Notes</title><p>Not the name page.</p></html>\n"
TITLE = "document.title"
CACHES = "caches.keys().then(k => k.sort())"
# The page's worker has taken over, its old caches dropped: nothing still installing.
ACTIVE = ("navigator.serviceWorker.getRegistration().then(r => r && !r.installing && !r.waiting"
          " && r.active?.state === 'activated')")


def own_caches(browser):
    return [k for k in browser.evaluate(CACHES) if k.startswith("quorvash-")]


def scope_check(site, names, **_):
    """The worker answers only its page's own files: pages the host adds beside it, and its
    404s, load as themselves. Two copies in two folders of one host keep a cache each, a new
    build drops only its own folder's old cache, and both copies work offline."""
    with tempfile.TemporaryDirectory() as tmp, Browser() as browser:
        tmp = Path(tmp)
        # At the host's root, where the worker's scope is the whole host.
        shutil.copytree(site, tmp / "root")
        with StaticServer(tmp / "root") as server:
            open_page(browser, server.url)
            browser.wait_for("navigator.serviceWorker.controller !== null")
            (tmp / "root" / "notes.html").write_text(NOTES)
            for path, title in (("notes.html", "Notes"), ("notes.html?seed=1", "Notes"),
                                ("missing.html", "Error response"), ("index.html?seed=7", "Quorvash")):
                browser.open(server.url + path, ready="true")
                check(browser.evaluate(TITLE) == title,
                      f"at the host's root, /{path} shows {browser.evaluate(TITLE)!r}, not {title!r}")
            check(browser.evaluate(MESSAGE) == "", f"index.html says {browser.evaluate(MESSAGE)!r}")

        host = tmp / "host"
        for folder in ("one", "two"):
            shutil.copytree(site, host / folder)
        with StaticServer(host) as server:
            one, two = server.url + "one/", server.url + "two/"
            for url in (one, two):
                open_page(browser, url)
                browser.wait_for("navigator.serviceWorker.controller !== null")
            browser.wait_for(ACTIVE)
            first = own_caches(browser)
            check([k.partition(" ")[2] for k in first] == [one, two],
                  f"two folders of one host have the caches {first}")
            (host / "one" / "notes.html").write_text(NOTES)
            browser.open(one + "notes.html", ready="true")
            check(browser.evaluate(TITLE) == "Notes",
                  f"one/notes.html shows {browser.evaluate(TITLE)!r}, not the page put there")

            # A new build in one/ (a changed worker), beside caches an older build left for
            # each folder under its version alone: one/'s old caches go, two/'s stay.
            open_page(browser, one)
            for name, url in (("quorvash-1111111111111111", one), ("quorvash-2222222222222222", two)):
                browser.evaluate(f"caches.open('{name}').then(c => c.put('{url}', new Response('old')))")
            worker = host / "one" / "sw.js"
            worker.write_text(re.sub(r"quorvash-[0-9a-f]{16}", "quorvash-0123456789abcdef",
                                     worker.read_text(), count=1))
            browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())")
            browser.wait_for(ACTIVE)
            want = sorted(["quorvash-0123456789abcdef " + one, "quorvash-2222222222222222"]
                          + [k for k in first if k.endswith(" " + two)])
            check(own_caches(browser) == want,
                  f"after a new build in one/ the caches are {own_caches(browser)}, not {want}")

            server.stop()
            for url, seed, set_name in ((one, 12_345_678, "dwarvish"), (two, 61_234_567, "orcish")):
                open_page(browser, f"{url}?seed={seed}&set={set_name}")
                check(browser.evaluate(MESSAGE) == "", f"offline, {url} says {browser.evaluate(MESSAGE)!r}")
                check_batch(browser, batches.expected(names, seed, set_name), False, f"offline, {url}")


# Where these words of the status line are drawn, [line's top, left] (None: not in it).
WORDS_AT = """(words => {
    const walker = document.createTreeWalker(document.getElementById('message'), NodeFilter.SHOW_TEXT);
    const nodes = [];
    while (walker.nextNode()) nodes.push(walker.currentNode);
    return words.map(word => {
        for (const node of nodes) {
            const at = node.data.indexOf(word);
            if (at >= 0) {
                const range = document.createRange();
                range.setStart(node, at);
                range.setEnd(node, at + word.length);
                const box = range.getBoundingClientRect();
                return [Math.round(box.top), box.x];
            }
        }
        return null;
    });
})"""
ECHOED = "[...document.querySelectorAll('#message bdi')].map(b => b.textContent)"
RLO = "\u202e"


def status_check(site, names, **_):
    """The status line echoes outside texts (the address, a set's title, a file's name) at most
    100 characters long, their direction controls written out and isolated, so nothing in them
    floods the page or turns the text after them around."""
    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        # Once the worker holds the page, an address of any length reaches it (a server
        # refuses a request line that long).
        open_page(browser, server.url)
        browser.wait_for("navigator.serviceWorker.controller !== null")
        huge = "a" * (1 << 20)
        sets = "; the sets are deep-elvish, dwarvish, elvish, orcish, sea-elvish, wood-elvish"
        for query, want in ((f"set={huge}", f'no set named "{"a" * 99}…"{sets}'),
                            (f"set={'a' * 100}", f'no set named "{"a" * 100}"{sets}'),
                            ("set=" + "%C3%A9" * 101, f'no set named "{"é" * 99}…"{sets}'),
                            (f"set=%E2%80%AE{huge}", f'no set named "\\xe2\\x80\\xae{"a" * 87}…"{sets}'),
                            (f"set=x/{huge}", f'set "x/{"a" * 97}…" is a path, not the name of a set'),
                            (f"seed={huge}", f'seed "{"a" * 99}…" is not a whole number from 0 to '
                                             "86399999; these names are from the clock"),
                            (f"seed=%E2%80%AE12", 'seed "\\xe2\\x80\\xae12" is not a whole number from 0 to '
                                                  "86399999; these names are from the clock")):
            what = query[:20]
            open_page(browser, f"{server.url}?{query}")
            check(browser.evaluate(MESSAGE) == want,
                  f"?{what}…: the status line says {browser.evaluate(MESSAGE)[:300]!r}, not {want[:300]!r}")
            check(len(browser.evaluate(SHOWN)) == 5, f"?{what}…: no batch shown")
            check(browser.evaluate(SIDEWAYS) <= 0, f"?{what}…: the page scrolls sideways")

        # A set file whose title and file name hold U+202E: the words after each are still
        # drawn left to right, line by line.
        file_name = f"tiny{RLO}.tsv"
        title = f"Evil{RLO}Title" + "x" * 300
        (tmp / file_name).write_text(f"# name: {title}\nprefix\t0\tZed\t(Zero)\nsuffix\t0\t-ax\t(Axe)\n")
        browser.send("DOM.enable")
        browser.send("DOM.setFileInputFiles", files=[str(tmp / file_name)], nodeId=browser.node("#set-file"))
        browser.wait_for(f"{MESSAGE}.startsWith('Names of ')")
        shown_title = "Evil\\xe2\\x80\\xaeTitle" + "x" * 78 + "…"
        want = f"Names of {shown_title}, from tiny\\xe2\\x80\\xae.tsv."
        check(browser.evaluate(MESSAGE) == want, f"the opened set is announced as {browser.evaluate(MESSAGE)!r}")
        check(browser.evaluate(ECHOED) == [shown_title, "tiny\\xe2\\x80\\xae.tsv"],
              f"the status line isolates {browser.evaluate(ECHOED)}, not the title and the file name")
        at = browser.evaluate(f"{WORDS_AT}(['Names of', 'Title', ', from', 'tiny', '.tsv'])")
        check(None not in at and at == sorted(at), f"the status line's words are drawn at {at}, not in order")
        check(browser.evaluate("document.getElementById('set').selectedOptions[0].text") == shown_title,
              "the picker shows the opened set's title with its control as is")


# Set files a user may open, and what the loader says of each (None: it loads).
SET_FILES = [
    ("too-many.tsv", "prefix\t0\tAb\t(A)\nsuffix\t0\t" + " ".join(f"-a{i}" for i in range(17)) + "\t(B)\n"),
    ("gap.tsv", "# name: Gaps\nprefix\t0\tAb\t(A)\nprefix\t2\tCd\t(C)\nsuffix\t0\t-ef\t(E)\n"),
    ("empty.json", ""),
    ("broken.json", '{"table":"prefix","row":0,"spellings":["Ab"],"meaning":"(A)"}\n{"table":\n'),
    ("latin1.tsv", "prefix\t0\tB\xe9\t(A)\nsuffix\t0\t-ef\t(E)\n"),
    ("spaced.tsv", "prefix\t0\tA\u00a0b\t(A)\nsuffix\t0\t-ef\t(E)\n"),
]


def set_files_check(site, names, **_):
    """Open set file…: a bad file gives the same one-line message as `quorvash-names --set
    FILE`; a file past 10 MB is refused unread; a good one gives names of its elements."""
    import subprocess

    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        cases = []
        for file_name, text in SET_FILES:
            data = text.encode("latin-1") if file_name == "latin1.tsv" else text.encode()
            (tmp / file_name).write_bytes(data)
            cases.append(file_name)
        with open(tmp / "huge.tsv", "wb") as f:
            f.truncate(10 * 1024 * 1024 + 1)
        cases.append("huge.tsv")
        open_page(browser, server.url)
        browser.send("DOM.enable")
        for file_name in cases:
            cli = subprocess.run([names, "--set", file_name, "--seed", "0"], cwd=tmp,
                                 capture_output=True, text=True)
            check(cli.returncode == 2, f"quorvash-names takes {file_name}")
            want = cli.stderr.strip().removeprefix("quorvash-names: ")
            browser.evaluate(f"document.getElementById('message').textContent = ''")
            browser.send("DOM.setFileInputFiles", files=[str(tmp / file_name)],
                         nodeId=browser.node("#set-file"))
            got = browser.wait_for(MESSAGE)
            check(got == want, f"{file_name}: the page says {got!r}, the tool {want!r}")
            check(browser.evaluate("document.getElementById('message').classList.contains('error')"),
                  f"{file_name}: the message is not shown as an error")
            check(browser.evaluate("document.getElementById('set').value") == "elvish",
                  f"{file_name}: the picker left the set in use")
        # The file that could not be used changed nothing: the built-in set draws on.
        browser.tap("#generate")
        check(all(n["name"] and n["meaning"].startswith("(") for n in browser.evaluate(SHOWN)),
              "no names after the bad files")

        (tmp / "tiny.tsv").write_text("# name: Tiny Folk\nprefix\t0\tZed\t(Zero)\nsuffix\t0\t-ax -ox\t(Axe)\n")
        browser.send("DOM.setFileInputFiles", files=[str(tmp / "tiny.tsv")], nodeId=browser.node("#set-file"))
        browser.wait_for(f"{MESSAGE}.startsWith('Names of Tiny Folk')")
        check(browser.evaluate("document.getElementById('set').selectedOptions[0].text") == "Tiny Folk",
              "the picker does not show the opened set by its title")
        def tiny_names(what):
            for entry in browser.evaluate(SHOWN):
                check(re.fullmatch(r"Zed-[ao]x|Zed-[ao]x-[ao]x|Zed-[ao]x Zed-[ao]x-[ao]x|"
                                   r"-[ao]x'Zed -[ao]x-[ao]x", entry["name"]) is not None
                      and set(re.findall(r"\(\w+\)", entry["meaning"])) <= {"(Zero)", "(Axe)"},
                      f"{what}: {entry} is not made of the opened set's elements")

        for _ in range(3):
            tiny_names("Generate")
            browser.tap("#generate")
        # Another set and back: the opened one is picked again by its title, its names again.
        for value in ("orcish", "file:tiny"):
            browser.evaluate("(() => { const s = document.getElementById('set');"
                             f" s.value = {json.dumps(value)}; s.dispatchEvent(new Event('change')); }})()")
        check(browser.evaluate("document.getElementById('set').selectedOptions[0].text") == "Tiny Folk",
              "picking the opened set again does not show its title")
        tiny_names("picked again")
        browser.tap("#share")
        check(browser.wait_for(MESSAGE).startswith("A link can name only a set that comes with the page"),
              "sharing a batch of a file's set does not say it cannot")

        # A spreadsheet's CSV: offered by the file input, read by the same loader.
        check(".csv" in browser.evaluate("document.getElementById('set-file').accept").split(","),
              "the set file input does not offer .csv files")
        (tmp / "comma.csv").write_bytes(b'"# name: Comma, Folk",,,\r\ntable,row,spellings,meaning\r\n'
                                        b'prefix,0,Zed,"(Zero, none)"\r\nsuffix,0,-ax -ox,(Axe)\r\n,,,\r\n')
        browser.send("DOM.setFileInputFiles", files=[str(tmp / "comma.csv")], nodeId=browser.node("#set-file"))
        check(browser.wait_for(f"{MESSAGE}.startsWith('Names of Comma, Folk')") is True
              and browser.evaluate(MESSAGE) == "Names of Comma, Folk, from comma.csv.",
              f"the csv set: the page says {browser.evaluate(MESSAGE)!r}")
        for entry in browser.evaluate(SHOWN):
            check(re.fullmatch(r"[-'\w ]+", entry["name"]) is not None and "Zed" in entry["name"]
                  and set(re.findall(r"\([\w, ]+\)", entry["meaning"])) <= {"(Zero, none)", "(Axe)"},
                  f"the csv set: {entry} is not made of its elements")


def single_file_check(site, single, names, **_):
    """build-web/quorvash.html from file://, with no host: the same batches, the script face."""
    with Browser() as browser:
        url = Path(single).resolve().as_uri()
        for set_name in batches.SETS:
            seed = batches.SEEDS[4]
            open_page(browser, f"{url}?seed={seed}&script=1" + (f"&set={set_name}" if set_name else ""))
            check(browser.evaluate(MESSAGE) == "", f"file://, {set_name}: says {browser.evaluate(MESSAGE)!r}")
            check_batch(browser, batches.expected(names, seed, set_name), True,
                        f"file://, {batches.describe(seed, set_name)}")
        browser.wait_for("document.fonts.status === 'loaded'")
        check(browser.evaluate("document.fonts.check('32px Espruar')"), "file://: the script face is missing")
        check(problems_logged(browser) == [], f"file://: errors in the page: {problems_logged(browser)}")


FULL_SHOWN = """[...document.querySelectorAll('#names li')].map(li => ({
    name: li.querySelector('.name')?.textContent,
    meaning: li.querySelector('.meaning')?.textContent,
    script: li.querySelector('.script')?.textContent ?? null,
    house: li.querySelector('.house')?.textContent ?? null,
    children: [...li.children].map(c => c.className)}))"""
PICKERS = """['kind', 'gender'].map(id => { const s = document.getElementById(id);
    return [s.value, s.disabled]; }).concat([[document.getElementById('gender-why').textContent,
    document.getElementById('gender-why').hidden]])"""
NO_GENDER = "This set has no feminine or masculine names."
HOUSE_GENDER = "A house is the same for every gender."


def pick(browser, picker, value):
    browser.evaluate(f"(() => {{ const s = document.getElementById({json.dumps(picker)});"
                     f" s.value = {json.dumps(value)}; s.dispatchEvent(new Event('change')); }})()")


def check_full_batch(browser, want, kind, script, what):
    """The page shows these five entries of a kind: the name and meanings as the tool gives
    them, a full name's house gloss in its own line after them."""
    shown = browser.evaluate(FULL_SHOWN)
    check(len(shown) == 5, f"{what}: {len(shown)} entries shown, not 5")
    for got, entry in zip(shown, want):
        order = (["name"] + (["script"] if script else []) + ["meaning"] + (["house"] if kind == "full" else [])
                 + ["mark"])
        check(got["children"] == order, f"{what}: an entry shows {got['children']}, not {order}")
        for key in ("name", "meaning") + (("script",) if script else ()):
            check(got[key] == entry[key], f"{what}: {key} {got[key]!r}, not {entry[key]!r}")
        if kind == "full":
            want_house = f"House {entry['house_gloss']}"
            check(got["house"] == want_house, f"{what}: house {got['house']!r}, not {want_house!r}")
    return shown


def full_address(server, seed=None, set_name=None, kind=None, gender=None, script=False):
    url = address(server, seed, set_name, script)
    extra = [f"{k}={v}" for k, v in (("kind", kind), ("gender", gender)) if v is not None]
    return url + ("&" if "?" in url else "?") + "&".join(extra) if extra else url


def full_names_check(site, names, **_):
    """Kind and Gender: for seeds x kinds x genders x sets the CLI's names, meanings and house
    glosses; the address and a shared link keep both; Gender is switched off, saying why,
    for a house and for a set without tags; a set that cannot give a gender says so."""
    sets = str(Path(site) / "sets")
    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        for set_name in batches.FULL_SETS:
            tagged = batches.tagged(sets, set_name)
            for seed in (0, 12_345_678, 61_234_567, 86_399_999):
                for kind in batches.KINDS:
                    for gender in batches.GENDERS:
                        what = f"{batches.describe(seed, set_name)}, kind {kind}, gender {gender}"
                        open_page(browser, full_address(server, seed, set_name, kind, gender))
                        check(browser.evaluate(MESSAGE) == "", f"{what}: says {browser.evaluate(MESSAGE)!r}")
                        off = kind == "house" or not tagged
                        why = HOUSE_GENDER if kind == "house" else NO_GENDER if off else ""
                        pickers = browser.evaluate(PICKERS)
                        check(pickers == [[kind, False], [gender, off], [why, not off]],
                              f"{what}: the pickers are {pickers}")
                        if kind == "given" and gender == "any":
                            want = batches.expected(names, seed, set_name)  # the batch there always was
                        else:
                            want = batches.expected(names, seed, set_name, kind,
                                                         "any" if off else gender)
                        check_full_batch(browser, want, kind, False, what)
        # The longest names, with their script line and house, at the narrowest phone.
        browser.viewport(320, 640)
        for seed in batches.SEEDS:
            what = f"seed {seed}, full, f, script, at 320 px"
            open_page(browser, full_address(server, seed, "elvish", "full", "f", script=True))
            check_full_batch(browser, batches.expected(names, seed, "elvish", "full", "f"),
                             "full", True, what)
            check(browser.evaluate(SIDEWAYS) <= 0, f"{what}: the page scrolls sideways")
        browser.viewport(390, 844)

        # Picked on the page: the address and a shared link keep kind and gender, and the link
        # shows the same batch.
        browser.send("Browser.grantPermissions", origin=server.url.rstrip("/"),
                     permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        open_page(browser, address(server, set_name="elvish"))
        pick(browser, "kind", "full")
        pick(browser, "gender", "m")
        check(re.search(r"[?&]kind=full(&|$)", browser.evaluate("location.search"))
              and re.search(r"[?&]gender=m(&|$)", browser.evaluate("location.search")),
              f"the address after picking full and m is {browser.evaluate('location.search')!r}")
        browser.tap("#share")
        browser.wait_for(f"{MESSAGE}.startsWith('Link copied: ')")
        link = browser.evaluate(MESSAGE)[len("Link copied: "):]
        check("kind=full" in link and "gender=m" in link, f"the shared link {link} drops kind or gender")
        seed = int(re.search(r"[?&]seed=(\d+)", link).group(1))
        shown = check_full_batch(browser, batches.expected(names, seed, "elvish", "full", "m"),
                                 "full", False, "full and m, picked")
        open_page(browser, link)
        check(browser.evaluate(FULL_SHOWN) == shown, "the shared link of a full name shows another batch")
        # A house: Gender off with its reason, and out of the address; back to a full name, the
        # gender picked before is drawn for again.
        pick(browser, "kind", "house")
        check(browser.evaluate(PICKERS) == [["house", False], ["m", True], [HOUSE_GENDER, False]],
              f"picking house leaves the pickers {browser.evaluate(PICKERS)}")
        check("gender=" not in browser.evaluate("location.search") and "kind=house" in browser.evaluate("location.search"),
              f"a house's address is {browser.evaluate('location.search')!r}")
        pick(browser, "kind", "full")
        check("gender=m" in browser.evaluate("location.search"), "back to full names, the gender is lost")
        # Back to a given name for any gender: today's address, without kind or gender.
        pick(browser, "kind", "given")
        pick(browser, "gender", "any")
        check(re.search("kind=|gender=", browser.evaluate("location.search")) is None,
              f"a given name for any gender keeps {browser.evaluate('location.search')!r}")

        # Screen readers hear both pickers by their labels, and why Gender is off.
        open_page(browser, full_address(server, set_name="orcish" if not batches.tagged(sets, "orcish") else None,
                                        kind="house"))
        tree = browser.send("Accessibility.getFullAXTree")["nodes"]
        boxes = {n.get("name", {}).get("value"): n for n in tree if n.get("role", {}).get("value") == "combobox"}
        check("Kind" in boxes and "Gender" in boxes, f"no comboboxes named Kind and Gender: {sorted(boxes, key=str)}")
        if "Gender" in boxes:
            gender_box = boxes["Gender"]
            described = gender_box.get("description", {}).get("value")
            disabled = [p for p in gender_box.get("properties", []) if p["name"] == "disabled"]
            check(described == HOUSE_GENDER, f"the Gender picker is described as {described!r}")
            check(disabled and disabled[0]["value"]["value"] is True, "the Gender picker is not disabled for a reader")
        # Keyboard: Tab reaches Kind and then Gender (when it is on).
        open_page(browser, address(server, set_name="elvish"))
        order = []
        for _ in range(8):
            browser.key("Tab", "Tab", 9)
            order.append(browser.evaluate("document.activeElement.id"))
        check(order.index("kind") < order.index("gender") if "kind" in order and "gender" in order else False,
              f"Tab goes through {order}, not Kind then Gender")

        # A set file without tags, opened on the page: Gender off, saying why; its full names
        # are the generator's for that file.
        browser.send("DOM.enable")
        untagged = tmp / "plain.tsv"
        untagged.write_text("# name: Plain Folk\nprefix\t0\tZed\t(Zero)\nprefix\t1\tKo\t(Coal)\n"
                            "suffix\t0\t-ax -ox\t(Axe)\nsuffix\t1\t-un\t(Sun, day)\n")
        pick(browser, "kind", "full")
        pick(browser, "gender", "f")
        browser.send("DOM.setFileInputFiles", files=[str(untagged)], nodeId=browser.node("#set-file"))
        browser.wait_for(f"{MESSAGE}.startsWith('Names of Plain Folk')")
        check(browser.evaluate(PICKERS) == [["full", False], ["f", True], [NO_GENDER, False]],
              f"a set file without tags leaves the pickers {browser.evaluate(PICKERS)}")
        check(browser.evaluate("getComputedStyle(document.getElementById('gender-why')).display") != "none",
              "the reason Gender is off is not shown")
        # A file's set has no link, so its seed is the clock's: its names are checked for
        # being made of its elements, a given name and then a one-word house.
        for entry in browser.evaluate(FULL_SHOWN):
            check(re.fullmatch(r"\S.* (Zed|Ko)(ax|ox|un)", entry["name"] or "") is not None
                  and entry["house"] in {f"House {a}{b}" for a in ("Zero", "Coal") for b in ("axe", "sun")},
                  f"a full name of the untagged file: {entry}")

        # Markup in a set's meanings reaches a full name's house line as text, never as markup.
        markup = tmp / "markup.tsv"
        markup.write_text("# name: <i>Tagged</i>\nprefix\t0\tZed\t(<b>Bold</b>)\tf m\n"
                          "suffix\t0\t-ax\t(<img src=x onerror=alert(1)>)\n")
        browser.send("DOM.setFileInputFiles", files=[str(markup)], nodeId=browser.node("#set-file"))
        browser.wait_for(f"{MESSAGE}.startsWith('Names of <i>Tagged</i>')")
        check(browser.evaluate(PICKERS) == [["full", False], ["f", False], ["", True]],
              f"a tagged set file leaves the pickers {browser.evaluate(PICKERS)}")
        check(browser.evaluate("document.querySelectorAll('#names *:is(b, i, img), #message *:is(b, i, img)')"
                               ".length") == 0, "markup from a set file became elements")
        houses = {e["house"] for e in browser.evaluate(FULL_SHOWN)}  # one row each: one house
        want = {f"House {e['house_gloss']}" for e in batches.expected(names, 0, str(markup), "full", "f")}
        check(houses == want and "<b>" in next(iter(want)), f"the house lines of the markup set are {houses}, not {want}")

        # A set whose rows leave no suffix for a feminine given name, its file name hostile:
        # picking f says the generator's message, escaped and isolated, and changes nothing.
        masculine = tmp / f"only{RLO}m.tsv"
        masculine.write_text("prefix\t0\tGor\t(Iron)\nsuffix\t0\t-ak\t(Fist)\tm\n")
        cli = subprocess_run([names, "--set", str(masculine), "--kind", "given", "--gender", "f", "--seed", "0"])
        want = cli.stderr.strip().removeprefix("quorvash-names: ")
        check(cli.returncode == 2 and "feminine" in want, f"quorvash-names takes {masculine.name} for f: {cli}")
        pick(browser, "kind", "given")
        pick(browser, "gender", "m")
        browser.send("DOM.setFileInputFiles", files=[str(masculine)], nodeId=browser.node("#set-file"))
        browser.wait_for(f"{MESSAGE}.startsWith('Names of ')")
        before = browser.evaluate(FULL_SHOWN)
        search = browser.evaluate("location.search")
        pick(browser, "gender", "f")
        check(browser.evaluate(MESSAGE) == want, f"picking f says {browser.evaluate(MESSAGE)!r}, not {want!r}")
        check("\\xe2\\x80\\xae" in want, f"the message {want!r} does not write out the file name's control")
        check(browser.evaluate("document.getElementById('message').classList.contains('error')"),
              "the message is not shown as an error")
        check(browser.evaluate(PICKERS)[1] == ["m", False], f"the Gender picker went to {browser.evaluate(PICKERS)[1]}")
        check(browser.evaluate(FULL_SHOWN) == before and browser.evaluate("location.search") == search,
              "a gender the set cannot give changed the names or the address")

        # Bad words in the address: one line each, and the default drawn.
        for query, said in (("kind=bogus", 'kind "bogus" is not given, full or house; these are given names'),
                            (f"gender=%E2%80%AEf", 'gender "\\xe2\\x80\\xaef" is not any, f or m; '
                                                   "these names are for any gender")):
            open_page(browser, f"{server.url}?seed=999&{query}")
            check(browser.evaluate(MESSAGE) == said, f"?{query} says {browser.evaluate(MESSAGE)!r}, not {said!r}")
            check_full_batch(browser, batches.expected(names, 999, None), "given", False, f"?{query}")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")


NAMES_ONLY = "[...document.querySelectorAll('#names .name')].map(b => b.textContent)"
USED_COUNT = "document.getElementById('used-count').textContent"


def cli_names(names, seed, count=5, kind=None, gender=None, exclude=None, set_name=None):
    """The names `quorvash-names --seed --count --format json` prints, as the page shows them."""
    with tempfile.TemporaryDirectory() as empty:
        import os
        import subprocess

        env = dict(os.environ, XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty)
        args = [names, "--seed", str(seed), "--count", str(count), "--format", "json"]
        if set_name:
            args += ["--set", set_name]
        if kind:
            args += ["--kind", kind, "--gender", gender]
        if exclude:
            args += ["--exclude", str(exclude)]
        out = subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout
    return [json.loads(line)["name"] for line in out.splitlines()]


def set_files(browser, selector, path):
    browser.send("DOM.enable")
    browser.send("DOM.setFileInputFiles", files=[str(path)], nodeId=browser.node(selector))


def reload(browser):
    browser.evaluate("delete document.documentElement.dataset.ready")
    browser.send("Page.reload")
    browser.wait_for("document.documentElement.dataset.ready === '1'")


def desktop_used(names, tmp):
    """A used.txt as the desktop writes it, one name a line: names the tool printed (one in
    another case, one lower-cased), a full name, a non-ASCII name, and hostile lines. Returns
    the path and the names the page must list, in order."""
    printed = cli_names(names, 12_345_678, 8)
    full = cli_names(names, 12_345_678, 3, "full", "any")
    lines = [printed[0], printed[1].upper(), printed[2].lower(), full[1], "Éowyn-Ñá", "ΟΔΥΣΣΕΎΣ",
             "\u202eevil<b>x</b>&amp;\u0007"]
    path = tmp / "used.txt"
    path.write_bytes("".join(line + "\n" for line in lines).encode())
    return path, lines


def phone_check(site, single, names, **_):
    """The page at the table: each batch in the address and the history, Batch Size, the used
    names marked, skipped as `--exclude` skips them, and going out and in as used.txt; the
    used names and an opened set file still there offline after a reload."""
    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        # Reload and Back: every Generate is an entry of the history.
        open_page(browser, address(server, 12_345_678))
        seen = [browser.evaluate(NAMES_ONLY)]
        check(seen[0] == cli_names(names, 12_345_678), "the batch of seed 12345678 is not the tool's")
        for _ in range(2):
            browser.tap("#generate")
            browser.wait_for(f"JSON.stringify({NAMES_ONLY}) !== JSON.stringify({json.dumps(seen[-1])})")
            seen.append(browser.evaluate(NAMES_ONLY))
        seed = int(re.search(r"[?&]seed=(\d+)", browser.evaluate("location.search")).group(1))
        check(seen[-1] == cli_names(names, seed), f"the address's seed {seed} is not the batch shown")
        reload(browser)
        check(browser.evaluate(NAMES_ONLY) == seen[2], "a reload shows another batch")
        for back in (1, 0):
            browser.evaluate("history.back()")
            browser.wait_for(f"JSON.stringify({NAMES_ONLY}) === JSON.stringify({json.dumps(seen[back])})")
        check("seed=12345678" in browser.evaluate("location.search"), "Back does not bring the first address")

        # Batch Size: --count, the first five the batch of five; 5 stays out of the address.
        for count, kind in ((10, None), (20, None), (10, "full"), (20, "house")):
            url = address(server, 61_234_567) + f"&count={count}" + (f"&kind={kind}" if kind else "")
            open_page(browser, url)
            want = cli_names(names, 61_234_567, count, kind, "any" if kind else None)
            check(browser.evaluate(NAMES_ONLY) == want, f"count {count}, kind {kind}: not --count {count}")
            check(want[:5] == cli_names(names, 61_234_567, 5, kind, "any" if kind else None),
                  f"count {count}: the tool's first five are not its batch")
        pick(browser, "count", "5")
        check("count=" not in browser.evaluate("location.search"), "Batch Size 5 is in the address")
        pick(browser, "count", "10")
        check("count=10" in browser.evaluate("location.search"), "Batch Size 10 is not in the address")
        check(browser.evaluate(NAMES_ONLY)[:5] == cli_names(names, 61_234_567, 5, "house", "any"),
              "picking Batch Size 10 changed the first five names")
        browser.evaluate("history.back()")
        browser.wait_for(f"{NAMES_ONLY}.length === 5")

        # Import a desktop used.txt; Skip Used Names equals --exclude of that file.
        used_txt, lines = desktop_used(names, tmp)
        open_page(browser, address(server, 12_345_678))
        set_files(browser, "#used-file", used_txt)
        browser.wait_for(f"{MESSAGE}.startsWith('Imported')")
        check(browser.evaluate(MESSAGE) == "Imported 7 new used names from used.txt.",
              f"import says {browser.evaluate(MESSAGE)!r}")
        check(browser.evaluate(USED_COUNT) == "7 names marked as used.", f"after import: {browser.evaluate(USED_COUNT)!r}")
        check(browser.evaluate("document.body.querySelector('b') === null"), "a used name became markup")
        for seed, count, kind in ((12_345_678, 5, None), (12_345_678, 20, None), (12_345_678, 10, "full"),
                                  (0, 5, "given")):
            url = address(server, seed) + "&skip=1" + (f"&count={count}" if count != 5 else "") + \
                (f"&kind={kind}" if kind else "")
            open_page(browser, url)
            want = cli_names(names, seed, count, kind, "any" if kind else None, exclude=used_txt)
            got = browser.evaluate(NAMES_ONLY)
            check(got == want, f"Skip Used Names, seed {seed}, count {count}, {kind}: {got} is not --exclude's {want}")
            check(got != cli_names(names, seed, count, kind, "any" if kind else None) or seed == 0,
                  f"seed {seed}: the used list skipped nothing, so the check shows nothing")
        # A name imported in another case shows as marked; a name not imported does not.
        open_page(browser, address(server, 12_345_678))
        marks = browser.evaluate("[...document.querySelectorAll('#names .mark')].map(b => [b.textContent, b.disabled])")
        shown_names = browser.evaluate(NAMES_ONLY)
        want_marks = [["Marked as used", True] if n.casefold() in {u.casefold() for u in lines} else ["Mark as used", False]
                      for n in shown_names]
        check(marks == want_marks and marks[1] == ["Marked as used", True],
              f"the marks of {shown_names} are {marks}, not {want_marks}")
        # Mark as used: an accessible button; the next skipping draw leaves the name out.
        open_page(browser, address(server, 999))
        first = browser.evaluate(NAMES_ONLY)[0]
        label = browser.evaluate("document.querySelector('#names .mark').getAttribute('aria-label')")
        check(label == f"Mark as used: {first}", f"the first Mark as used button is labelled {label!r}")
        browser.tap("#names .mark")
        check(browser.evaluate(MESSAGE) == f"Marked “{first}” as used.", f"marking says {browser.evaluate(MESSAGE)!r}")
        check(browser.evaluate(USED_COUNT) == "8 names marked as used.", f"after marking: {browser.evaluate(USED_COUNT)!r}")
        check(browser.evaluate("document.querySelector('#names .mark').textContent") == "Marked as used",
              "the button does not say the name is marked")
        browser.tap("#skip-used")
        check("skip=1" in browser.evaluate("location.search"), "Skip Used Names is not in the address")
        check(first not in browser.evaluate(NAMES_ONLY), "Skip Used Names still shows the marked name")

        # Export: used.txt, one name a line, as imported and then marked; the tool reads it back.
        browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=str(tmp / "out"))
        browser.tap("#export-used")
        exported = tmp / "out" / "used.txt"
        deadline = time.monotonic() + 20
        while not exported.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        want_text = "".join(line + "\n" for line in lines + [first])
        check(exported.exists() and exported.read_bytes() == want_text.encode(),
              f"the exported used.txt is {exported.read_bytes() if exported.exists() else None!r}")
        check(browser.evaluate(MESSAGE) == "Exported 8 used names as used.txt.", f"export says {browser.evaluate(MESSAGE)!r}")
        if exported.exists():
            check(browser.evaluate(NAMES_ONLY) == cli_names(names, 999, exclude=exported),
                  "the page's skipping batch is not --exclude of its own export")

        # An opened set file, then everything with the server gone.
        # A hostile set file is kept too, and stays text when it comes back.
        (tmp / "evil.tsv").write_text(f"# name: Evil{RLO}<b>T</b>\nprefix\t0\tZed\t(<img src=x onerror=alert(1)>)\n"
                                      "suffix\t0\t-ax\t(Axe)\n")
        set_files(browser, "#set-file", tmp / "evil.tsv")
        browser.wait_for(f"{MESSAGE}.startsWith('Names of Evil')")
        (tmp / "tiny.tsv").write_text("# name: Tiny Folk\nprefix\t0\tZed\t(Zero)\nsuffix\t0\t-ax -ox\t(Axe)\n")
        set_files(browser, "#set-file", tmp / "tiny.tsv")
        browser.wait_for(f"{MESSAGE}.startsWith('Names of Tiny Folk')")
        tiny = browser.evaluate(NAMES_ONLY)
        check("file=tiny" in browser.evaluate("location.search"), "the address does not name the opened file")
        browser.wait_for("navigator.serviceWorker.controller !== null")
        browser.wait_for(ACTIVE)
        server.stop()
        reload(browser)
        check(browser.evaluate(MESSAGE) == "", f"offline reload says {browser.evaluate(MESSAGE)!r}")
        check(browser.evaluate(NAMES_ONLY) == tiny, "offline, the opened set's batch is not back")
        check(browser.evaluate("document.getElementById('set').selectedOptions[0].text") == "Tiny Folk",
              "offline, the opened set is not picked")
        check(browser.evaluate(USED_COUNT) == "8 names marked as used.", f"offline: {browser.evaluate(USED_COUNT)!r}")
        check(browser.evaluate("document.getElementById('skip-used').checked"), "offline, Skip Used Names is clear")
        options = browser.evaluate("[...document.getElementById('set').options].map(o => o.text)")
        check("Evil\\xe2\\x80\\xae<b>T</b>" in options, f"offline, the kept hostile set is listed as {options}")
        pick(browser, "set", "file:evil")
        check(browser.evaluate("document.querySelector('#names img, #names b, select b') === null")
              and all("<img src=x onerror=alert(1)>" in m["meaning"] for m in browser.evaluate(SHOWN)),
              "offline, the kept hostile set's markup is not text")
        pick(browser, "set", "orcish")
        pick(browser, "set", "file:tiny")
        check(all(n.startswith(("Zed", "-")) for n in browser.evaluate(NAMES_ONLY)),
              "offline, the kept set file does not give its names")

        # Every control labelled, and nothing wider than a small phone with 20 full names.
        browser.viewport(320, 640)
        open_page(browser, browser.evaluate("location.href.split('?')[0]") + "?seed=0&kind=full&count=20&script=1")
        check(browser.evaluate(SIDEWAYS) <= 0, "20 full names at 320 px scroll sideways: " + str(browser.evaluate(
            "[...document.querySelectorAll('*')].filter(e => e.getBoundingClientRect().right > 320)"
            ".map(e => e.tagName + '#' + e.id + '.' + e.className + ' ' + e.getBoundingClientRect().right)")))
        unlabelled = browser.evaluate(
            "[...document.querySelectorAll('button, select, input:not([type=file])')]"
            ".filter(e => !(e.labels?.length || e.getAttribute('aria-label') || e.textContent.trim()))"
            ".map(e => e.id || e.className)")
        check(unlabelled == [], f"controls without a label: {unlabelled}")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")

    # The one-file page from file://: what Chromium keeps there across a reload.
    with tempfile.TemporaryDirectory() as tmp, Browser() as browser:
        tmp = Path(tmp)
        used_txt, lines = desktop_used(names, tmp)
        open_page(browser, Path(single).resolve().as_uri() + "?seed=12345678&skip=1")
        set_files(browser, "#used-file", used_txt)
        browser.wait_for(f"{MESSAGE}.startsWith('Imported')")
        reload(browser)
        check(browser.evaluate(USED_COUNT) == "7 names marked as used.",
              f"file://, after a reload: {browser.evaluate(USED_COUNT)!r}, {browser.evaluate(MESSAGE)!r}")
        check(browser.evaluate(NAMES_ONLY) == cli_names(names, 12_345_678, exclude=used_txt),
              "file://: Skip Used Names is not --exclude")

    used_list_check(site, names)


def cli_lines(names, *args):
    """The lines `quorvash-names ARGS` prints, line breaks kept."""
    return subprocess_run([names, *args]).stdout.splitlines(keepends=True)


def exported_used(browser, folder):
    """Export used names into `folder`: the used.txt's bytes, or None."""
    browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=str(folder))
    browser.tap("#export-used")
    exported = folder / "used.txt"
    deadline = time.monotonic() + 20
    while not exported.exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    return exported.read_bytes() if exported.exists() else None


def used_list_check(site, names):
    """A used.txt of the tool's own text, tsv and json lines, with a byte-order mark, CRLF, a
    name in another case, a name starting with "{" and ones a JSON line alone can hold, means on
    the phone what it means to `--exclude`; Export writes lines the tool reads back as the same
    names; a line the tool refuses imports nothing and keeps the list."""
    seed = 4_321_000
    batch = cli_names(names, seed, 6)
    full = cli_names(names, seed, 2, "full", "any")
    text = cli_lines(names, "--seed", str(seed), "--count", "1", "--format", "text")
    tsv = cli_lines(names, "--seed", str(seed), "--count", "2", "--format", "tsv")[1:]
    jsonl = cli_lines(names, "--seed", str(seed), "--count", "3", "--format", "json")[2:]
    full_tsv = cli_lines(names, "--seed", str(seed), "--count", "1", "--kind", "full", "--gender", "any",
                         "--format", "tsv")
    check(text[0].startswith(batch[0] + "  ") and tsv[0].startswith(batch[1] + "\t")
          and jsonl[0].startswith('{"name":' + json.dumps(batch[2])) and full_tsv[0].startswith(full[0] + "\t"),
          f"the tool's lines are not what this test builds on: {text + tsv + jsonl + full_tsv}")
    lines = ["\ufeff" + text[0], "\n", tsv[0].replace("\n", "\r\n"), jsonl[0], '{"name":"Nul\\u0000Byte"}\n',
             f"  {batch[3]}  \r\n", batch[4].upper() + "\n", batch[1].upper() + "\t(in another case)\n", full_tsv[0],
             '{"name":"{Brace"}\n', '{"name":"Line\\nBreak","why":"a name no plain line holds"}\n',
             f"{batch[0]}\n"]
    # In the order listed, each key once: the other case of a listed name is that name.
    want = [batch[0], batch[1], batch[2], "Nul\0Byte", batch[3], batch[4].upper(), full[0], "{Brace", "Line\nBreak"]
    want_text = "".join(json.dumps({"name": n}, ensure_ascii=False, separators=(",", ":")) + "\n"
                        if n.startswith("{") or "\n" in n or "\0" in n else n + "\n" for n in want)
    with tempfile.TemporaryDirectory() as tmp, StaticServer(site) as server, Browser() as browser:
        tmp = Path(tmp)
        used_txt = tmp / "used.txt"
        used_txt.write_bytes("".join(lines).encode())
        open_page(browser, address(server, seed))

        def import_all(used, what):
            # Every name of `want` new to the page's list, said so.
            set_files(browser, "#used-file", used)
            browser.wait_for(f"{MESSAGE}.includes('used.txt')")
            check(browser.evaluate(MESSAGE) == f"Imported {len(want)} new used names from used.txt.",
                  f"{what}: {browser.evaluate(MESSAGE)!r}")

        import_all(used_txt, "the mixed used.txt")
        check(browser.evaluate(USED_COUNT) == f"{len(want)} names marked as used.",
              f"the mixed used.txt: {browser.evaluate(USED_COUNT)!r}")
        marks = browser.evaluate("[...document.querySelectorAll('#names .mark')].map(b => b.textContent)")
        check(marks == ["Marked as used"] * 5, f"the listed names of seed {seed} are marked {marks}")

        def skipping_matches(exclude, what):
            for count, kind in ((5, None), (20, None), (10, "full")):
                url = address(server, seed) + "&skip=1" + (f"&count={count}" if count != 5 else "") + \
                    (f"&kind={kind}" if kind else "")
                open_page(browser, url)
                got = browser.evaluate(NAMES_ONLY)
                cli = cli_names(names, seed, count, kind, "any" if kind else None, exclude=exclude)
                check(got == cli, f"{what}, count {count}, {kind}: Skip Used Names gives {got}, --exclude {cli}")
                check(not set(got) & set(want) and (kind != "full" or full[0] not in got),
                      f"{what}, count {count}, {kind}: a used name is shown: {got}")

        skipping_matches(used_txt, "the mixed used.txt")
        # Kept for the next visit as read.
        reload(browser)
        check(browser.evaluate(USED_COUNT) == f"{len(want)} names marked as used.",
              f"after a reload: {browser.evaluate(USED_COUNT)!r}, {browser.evaluate(MESSAGE)!r}")

        # Export: each name once, on a line the tool reads back as that name.
        exported = exported_used(browser, tmp / "out")
        check(exported == want_text.encode(), f"the export is {exported!r}, not {want_text.encode()!r}")
        if exported is not None:
            skipping_matches(tmp / "out" / "used.txt", "the exported used.txt")
            # Back in on a phone that lists nothing: the same list again.
            browser.evaluate("localStorage.clear()")
            reload(browser)
            check(browser.evaluate(USED_COUNT) == "No names marked as used.", "the list was not cleared")
            import_all(tmp / "out" / "used.txt", "importing the export")
            again = exported_used(browser, tmp / "again")
            check(again == exported, f"export, import, export gives {again!r}, not {exported!r}")

        # A line the tool refuses: nothing imported, the list kept, the tool's reason shown.
        bad = tmp / "bad.txt"
        bad.write_bytes(f"Zyxwv\n{jsonl[0]}".encode() + b'{"meaning":"(Bow)","name":"Ona"}\nQwert\n')
        refusal = subprocess_run([names, "--seed", str(seed), "--exclude", str(bad)]).stderr.strip()
        why = refusal.split(f"{bad}': ", 1)[-1]
        check(why.startswith("line 3: "), f"the tool refuses bad.txt with {refusal!r}")
        set_files(browser, "#used-file", bad)
        browser.wait_for(f"{MESSAGE}.includes('bad.txt')")
        check(browser.evaluate(MESSAGE) == f"bad.txt: cannot import: {why}",
              f"the refused file says {browser.evaluate(MESSAGE)!r}, the tool {refusal!r}")
        check(browser.evaluate(USED_COUNT) == f"{len(want)} names marked as used.",
              f"after the refused file: {browser.evaluate(USED_COUNT)!r}")
        check(exported_used(browser, tmp / "kept") == exported, "the refused file changed the list")

        # A list an earlier page kept, each name whole on its line, "{" names too: still there.
        browser.evaluate("localStorage.setItem('quorvash.used', 'Zyxwv\\n{Brace\\nZYXWV\\n')")
        reload(browser)
        check(browser.evaluate(USED_COUNT) == "2 names marked as used.",
              f"the earlier page's list: {browser.evaluate(USED_COUNT)!r}, {browser.evaluate(MESSAGE)!r}")
        check(exported_used(browser, tmp / "earlier") == b'Zyxwv\n{"name":"{Brace"}\n',
              "the earlier page's list is not exported as the tool reads it")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")


SAID = """[...document.querySelectorAll('#names li')].map(li => ({
    name: li.querySelector('.name')?.textContent,
    say: li.querySelector('.say')?.textContent ?? null,
    speak: li.querySelector('.speak')?.getAttribute('aria-label') ?? null,
    children: [...li.children].map(c => c.className)}))"""
SAY_BOX = "[document.getElementById('say').checked, document.getElementById('say').disabled]"

# Stands in for the browser's speech before the page runs: a remote voice first, then (unless
# told otherwise) a local one; every utterance the page speaks is recorded with its voice.
SPEECH_STUB = """(() => {
  const remote = {name: 'Remote', lang: 'en-US', localService: false, voiceURI: 'remote', default: true};
  const local = {name: 'Local', lang: 'en-GB', localService: true, voiceURI: 'local', default: false};
  const voices = LOCAL ? [remote, local] : [remote];
  window.quorvashSpoken = [];
  window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; this.voice = null; } };
  speechSynthesis.getVoices = () => voices;
  speechSynthesis.cancel = () => {};
  speechSynthesis.speak = (u) => window.quorvashSpoken.push({text: u.text, voice: u.voice && u.voice.name});
})()"""


def stub_speech(browser, local, previous=None):
    if previous is not None:
        browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=previous)
    source = SPEECH_STUB.replace("LOCAL", "true" if local else "false")
    return browser.send("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]


def pronunciation_check(site, names, **_):
    """Show Pronunciation: the CLI's --say respelling under each name, a Say button speaking it
    in lower case through a local voice only, say=1 in the address and the shared link, and
    the box off, saying why, for a set file without says."""
    with StaticServer(site) as server, Browser() as browser, tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stub = stub_speech(browser, local=True)
        # Seeds x sets x kinds: each name's respelling is the CLI's JSON say.
        for set_name in batches.SETS:
            for seed in (0, 999, 12_345_678, 86_399_999):
                for kind in batches.KINDS:
                    what = batches.describe(seed, set_name) + f", {kind}, say"
                    want = batches.expected(names, seed, set_name, kind, "any", say=True)
                    open_page(browser, full_address(server, seed, set_name, kind) + "&say=1")
                    check(browser.evaluate(MESSAGE) == "", f"{what}: says {browser.evaluate(MESSAGE)!r}")
                    shown = browser.evaluate(SAID)
                    check([(e["name"], e["say"]) for e in shown] == [(e["name"], e["say"]) for e in want],
                          f"{what}: shows {[(e['name'], e['say']) for e in shown]}, not the CLI's "
                          f"{[(e['name'], e['say']) for e in want]}")
                    check(all(e["speak"] == f"Say {e['name']}" for e in shown),
                          f"{what}: Say buttons {[e['speak'] for e in shown]}")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")

        # The default: only the box, clear; no respelling, no button.
        open_page(browser, address(server, 999))
        check(browser.evaluate(SAY_BOX) == [False, False], f"the box is {browser.evaluate(SAY_BOX)} by default")
        check(all(e["children"] == ["name", "meaning", "mark"] for e in browser.evaluate(SAID)),
              f"without say=1 the entries show {browser.evaluate(SAID)}")
        label = browser.evaluate("document.getElementById('say').labels[0].textContent.trim()")
        check(label == "Show Pronunciation", f"the box is labelled {label!r}")

        # Ticking it: the same names, each with its say, written into the address and the link.
        want = batches.expected(names, 999, None, say=True)
        browser.tap("#say")
        browser.wait_for("document.querySelectorAll('#names .say').length === 5")
        check([e["say"] for e in browser.evaluate(SAID)] == [e["say"] for e in want],
              f"ticked, the says are {browser.evaluate(SAID)}")
        check("say=1" in browser.evaluate("location.search"), f"ticked, the address is {browser.evaluate('location.search')!r}")
        browser.send("Browser.grantPermissions", origin=server.url.rstrip("/"),
                     permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        browser.tap("#share")
        browser.wait_for(f"{MESSAGE}.startsWith('Link copied: ')")
        link = browser.evaluate(MESSAGE)[len("Link copied: "):]
        check("say=1" in link, f"the shared link {link} drops the box")
        open_page(browser, link)
        check([e["say"] for e in browser.evaluate(SAID)] == [e["say"] for e in want],
              f"the shared link shows {browser.evaluate(SAID)}")
        check(browser.evaluate(SAY_BOX) == [True, False], f"the shared link leaves the box {browser.evaluate(SAY_BOX)}")

        # A Say button: its entry's respelling in lower case, through the local voice only.
        browser.tap("#names li:nth-child(2) .speak")
        browser.tap("#names li:nth-child(4) .speak")
        spoken = browser.evaluate("window.quorvashSpoken")
        check(spoken == [{"text": want[i]["say"].lower(), "voice": "Local"} for i in (1, 3)],
              f"the Say buttons spoke {spoken}, not {[want[i]['say'].lower() for i in (1, 3)]} in the local voice")
        # With Skip Used Names (which the CLI's --say does not take): the names past the used
        # one, each with the say it has in the CLI's longer batch from the same seed.
        browser.tap("#names li:nth-child(1) .mark")
        browser.tap("#skip-used")
        browser.wait_for("location.search.includes('skip=1')")
        longer = batches.expected(names, 999, None, say=True, count=6)
        check([(e["name"], e["say"]) for e in browser.evaluate(SAID)] == [(e["name"], e["say"]) for e in longer[1:]],
              f"skipping the used name shows {browser.evaluate(SAID)}, not {longer[1:]}")
        browser.tap("#skip-used")
        browser.wait_for("!location.search.includes('skip=1')")
        # At 320 px with every line: nothing wider than the phone.
        browser.viewport(320, 640)
        open_page(browser, full_address(server, 61_234_567, "dwarvish", "full", script=True) + "&say=1")
        check(browser.evaluate(SIDEWAYS) <= 0, "at 320 px the pronunciations scroll sideways")
        browser.viewport(390, 844)

        # Back to clear: the says and the buttons go, and say=1 leaves the address.
        browser.tap("#say")
        browser.wait_for("document.querySelectorAll('#names .say, #names .speak').length === 0")
        check("say=1" not in browser.evaluate("location.search"),
              f"cleared, the address is {browser.evaluate('location.search')!r}")

        # No local voice: the says show, no button does.
        stub = stub_speech(browser, local=False, previous=stub)
        open_page(browser, address(server, 999) + "&say=1")
        shown = browser.evaluate(SAID)
        check([e["say"] for e in shown] == [e["say"] for e in want] and all(e["speak"] is None for e in shown),
              f"with only a remote voice the entries are {shown}")

        # A set file without says, its name hostile: the box off and the reason shown, which is
        # the CLI's refusal of that set for --say; say=1 then adds nothing.
        unsaid = tmp / f"plain{RLO}.tsv"
        unsaid.write_text("# name: Plain Folk\nprefix\t0\tZed\t(Zero)\nsuffix\t0\t-ax\t(Axe)\n")
        cli = subprocess_run([names, "--set", str(unsaid), "--say", "--seed", "0"])
        refusal = cli.stderr.strip().removeprefix("quorvash-names: ")
        check(cli.returncode == 2 and "; --say" in refusal, f"quorvash-names --say takes {unsaid.name}: {cli}")
        reason = refusal.split("; --say")[0] + ": pronunciations need the phoneme codes of every element"
        set_files(browser, "#set-file", unsaid)
        browser.wait_for(f"{MESSAGE}.startsWith('Names of Plain Folk')")
        check(browser.evaluate(SAY_BOX) == [True, True], f"for a set without says the box is {browser.evaluate(SAY_BOX)}")
        why = browser.evaluate("document.getElementById('say-why').textContent")
        check(why == reason, f"the box's reason is {why!r}, not {reason!r}")
        check("\\xe2\\x80\\xae" in why, f"the reason {why!r} does not write out the file name's control")
        check(browser.evaluate("getComputedStyle(document.getElementById('say-why')).display") != "none",
              "the reason the box is off is not shown")
        check(browser.evaluate("document.getElementById('say').getAttribute('aria-describedby')") == "say-why",
              "the reason is not the box's description")
        check(all(e["say"] is None and e["speak"] is None for e in browser.evaluate(SAID)),
              f"a set without says shows {browser.evaluate(SAID)}")
        check(problems_logged(browser) == [], f"errors in the page: {problems_logged(browser)}")


def subprocess_run(args):
    import subprocess

    return subprocess.run(args, capture_output=True, text=True)


CHECKS = {"batches": batches_check, "page": page_check, "offline": offline_check,
          "scope": scope_check, "status": status_check, "set-files": set_files_check, "single-file": single_file_check,
          "full-names": full_names_check, "phone": phone_check, "pronunciation": pronunciation_check}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=CHECKS)
    parser.add_argument("--site", required=True)
    parser.add_argument("--single", required=True)
    parser.add_argument("--names", required=True)
    args = parser.parse_args()
    args.names = str(Path(args.names).resolve())
    if not Path(CHROMIUM).exists():
        print(f"SKIP: {CHROMIUM} is missing (apt-get install chromium)")
        return 77
    try:
        CHECKS[args.check](site=args.site, single=args.single, names=args.names)
    except Failure as e:
        failures.append(str(e))
        print(f"FAIL: {e}")
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print(f"{args.check}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
