# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""The README's picture of the offline page on a phone (390 x 844 at 2x), light and dark.

/usr/bin/python3 scripts/web-screenshot.py SITE_DIR OUT_LIGHT.png OUT_DARK.png
"""

import base64
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from devtools import Browser, StaticServer  # noqa: E402


def main():
    site, light, dark = sys.argv[1:4]
    with StaticServer(site) as server, Browser() as browser:
        browser.send("Emulation.setDeviceMetricsOverride", width=390, height=844,
                     deviceScaleFactor=2, mobile=True)
        for out, scheme in ((light, "light"), (dark, "dark")):
            browser.send("Emulation.setEmulatedMedia",
                         features=[{"name": "prefers-color-scheme", "value": scheme}])
            browser.open(server.url + "?seed=12345678&script=1")
            browser.wait_for("document.fonts.status === 'loaded'")
            shot = browser.send("Page.captureScreenshot", format="png")
            Path(out).write_bytes(base64.b64decode(shot["data"]))


if __name__ == "__main__":
    main()
