# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""Build steps of the offline page that CMake cannot do itself.

  site.py woff2 FONT.ttf OUT.woff2
      the script face as WOFF2 (fontTools with brotli; Debian's /usr/bin/python3)
  site.py finish SITE SW_TEMPLATE SINGLE.html SET...
      writes SITE/sets/index.json (the bundled sets), SITE/sw.js (the service worker, with
      every file of the site and a version made from their content, which with the folder the
      site is served from names its cache) and SINGLE.html (the
      whole page in one file, for opening from file:// with no host)
"""

import base64
import hashlib
import json
import re
import sys
from pathlib import Path


def woff2(ttf, out):
    from fontTools.ttLib import TTFont

    font = TTFont(ttf)
    font.flavor = "woff2"
    font.save(out)


def site_files(site):
    """Every file the page uses, as paths relative to the site, the page's folder first."""
    files = sorted(
        p.relative_to(site).as_posix()
        for p in site.rglob("*")
        if p.is_file() and p.name != "sw.js"
    )
    return ["./"] + files


def write_service_worker(site, template):
    files = site_files(site)
    digest = hashlib.sha256()
    for name in files[1:]:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes() + b"\0")
    text = template.read_text(encoding="utf-8")
    text = text.replace("@VERSION@", "quorvash-" + digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(files))
    (site / "sw.js").write_text(text, encoding="utf-8")


def data_uri(path, mime):
    return f"data:{mime};base64," + base64.b64encode(path.read_bytes()).decode("ascii")


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def replace_once(text, pattern, replacement):
    new, count = re.subn(pattern, lambda _: replacement, text, count=1)
    if count != 1:
        sys.exit(f"site.py: index.html has no {pattern!r} to inline")
    return new


def script_text(text, what):
    if re.search(r"</script", text, re.IGNORECASE):
        sys.exit(f"site.py: {what} holds '</script' and cannot be inlined")
    return text


def write_single_file(site, sets, out):
    html = (site / "index.html").read_text(encoding="utf-8")
    css = (site / "app.css").read_text(encoding="utf-8")
    css = replace_once(css, r'url\("espruar\.woff2"\)',
                       f'url("{data_uri(site / "espruar.woff2", "font/woff2")}")')
    icon = data_uri(site / "icons" / "icon.svg", "image/svg+xml")
    bundle = {
        "wasm": base64.b64encode((site / "quorvash.wasm").read_bytes()).decode("ascii"),
        "sets": [{"name": s, "text": (site / "sets" / f"{s}.tsv").read_text(encoding="utf-8")}
                 for s in sets],
    }
    scripts = [
        "window.QUORVASH_BUNDLE = " + json.dumps(bundle).replace("</", "<\\/") + ";",
        script_text((site / "quorvash.js").read_text(encoding="utf-8"), "quorvash.js"),
        script_text((site / "app.js").read_text(encoding="utf-8"), "app.js"),
    ]
    # No host: no manifest and no service worker; every part inline, and a policy that allows
    # exactly these scripts and this style.
    csp = ("default-src 'none'; script-src " + " ".join(csp_hash(s) for s in scripts)
           + " 'wasm-unsafe-eval'; style-src " + csp_hash(css)
           + "; img-src data:; font-src data:; object-src 'none'; base-uri 'none'; form-action 'none'")
    html = replace_once(html, r'<meta http-equiv="Content-Security-Policy" content="[^"]*">',
                        f'<meta http-equiv="Content-Security-Policy" content="{csp}">')
    html = replace_once(html, r'<link rel="manifest"[^>]*>\n', "")
    html = replace_once(html, r'<link rel="apple-touch-icon"[^>]*>\n', "")
    html = replace_once(html, r'<link rel="icon" href="icons/icon.svg"',
                        f'<link rel="icon" href="{icon}"')
    html = replace_once(html, r'<img src="icons/icon.svg"', f'<img src="{icon}"')
    html = replace_once(html, r'<link rel="stylesheet" href="app.css">', f"<style>{css}</style>")
    html = replace_once(html, r'<script src="quorvash.js" defer></script>\n', "")
    html = replace_once(html, r'<script src="app.js" defer></script>\n', "")
    html = replace_once(html, r"</body>",
                        "".join(f"<script>{s}</script>\n" for s in scripts) + "</body>")
    Path(out).write_text(html, encoding="utf-8")


def finish(site, template, single, sets):
    site = Path(site)
    (site / "sets" / "index.json").write_text(json.dumps(sets) + "\n", encoding="utf-8")
    write_service_worker(site, Path(template))
    write_single_file(site, sets, single)


def main(argv):
    if len(argv) == 3 and argv[0] == "woff2":
        woff2(argv[1], argv[2])
    elif len(argv) >= 4 and argv[0] == "finish":
        finish(argv[1], argv[2], argv[3], argv[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
