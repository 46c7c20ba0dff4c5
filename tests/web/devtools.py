# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""A small driver for headless Chromium over the DevTools protocol, and a static file server.

Both listen on 127.0.0.1 at ports the system picks, so tests can run side by side; both stop
when their `with` block ends. Needs Debian's python3-websocket (run with /usr/bin/python3).
"""

import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

import websocket

CHROMIUM = "/usr/bin/chromium"


class Failure(Exception):
    pass


class StaticServer:
    """The site folder over plain HTTP on 127.0.0.1 (a secure context, as localhost is)."""

    def __init__(self, folder):
        folder = str(folder)

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def stop(self):
        if self._server is not None:
            self._server.shutdown()
            self._server.server_close()
            self._thread.join()
            self._server = None

    def __exit__(self, *exc):
        self.stop()


class Browser:
    """One headless Chromium with a private profile, and one page in it."""

    def __init__(self, width=390, height=844, mobile=True):
        if not os.access(CHROMIUM, os.X_OK):
            raise Failure(f"{CHROMIUM} is missing (apt-get install chromium)")
        self._profile = tempfile.mkdtemp(prefix="quorvash-chromium-")
        args = [CHROMIUM, "--headless=new", "--remote-debugging-port=0",
                f"--user-data-dir={self._profile}", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu", "--disable-extensions", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--mute-audio", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self._log = open(Path(self._profile) / "chromium.log", "wb")
        # Everything Chromium keeps, including what it writes beside the profile (its config
        # folder, dconf, the certificate store), stays in the private folder.
        home = Path(self._profile) / "home"
        home.mkdir()
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_CACHE_HOME=str(home / ".cache"), XDG_DATA_HOME=str(home / ".local/share"),
                   GSETTINGS_BACKEND="memory")
        self._process = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT, env=env)
        self._next_id = 0
        self.events = []
        try:
            self._ws = websocket.create_connection(self._page_socket(), timeout=60,
                                                   suppress_origin=True)
            self.send("Page.enable")
            self.send("Runtime.enable")
            self.send("Log.enable")
            self.viewport(width, height, mobile)
        except BaseException:
            self.close()
            raise

    def _page_socket(self):
        port_file = Path(self._profile) / "DevToolsActivePort"
        deadline = time.monotonic() + 30
        while not port_file.exists() or not port_file.read_text().strip():
            if self._process.poll() is not None or time.monotonic() > deadline:
                raise Failure("Chromium did not start: " + self.log_tail())
            time.sleep(0.05)
        port = port_file.read_text().split()[0]
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as reply:
            pages = [t for t in json.load(reply) if t["type"] == "page"]
        return pages[0]["webSocketDebuggerUrl"]

    def log_tail(self):
        self._log.flush()
        return (Path(self._profile) / "chromium.log").read_text(errors="replace")[-2000:]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "_ws", None) is not None:
            self._ws.close()
            self._ws = None
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)

    def send(self, method, **params):
        self._next_id += 1
        ident = self._next_id
        self._ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self._ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def viewport(self, width, height, mobile=True):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=3 if mobile else 1, mobile=mobile)
        self.send("Emulation.setTouchEmulationEnabled", enabled=mobile)

    def evaluate(self, expression):
        """The value of a JavaScript expression (awaited if it is a promise)."""
        result = self.send("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True, userGesture=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure(f"{expression}: {details.get('exception', {}).get('description', details)}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20):
        """The expression's first true value; while a page is being replaced it may also throw."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
                problem = "it stayed false"
            except Failure as e:
                value, problem = None, str(e)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {expression}: {problem}")
            time.sleep(0.05)

    def open(self, url, ready="document.documentElement.dataset.ready === '1'"):
        """Loads url and waits for the page to say it is ready (or to report why not)."""
        # The page writes its batch's seed into its address, so the new document is told from
        # the old one by a mark the old one carries.
        try:
            self.evaluate("window.quorvashOldPage = true")
        except Failure:
            pass
        self.send("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete' && window.quorvashOldPage === undefined"
                      f" && location.href.split('?')[0] === {json.dumps(url.split('?')[0])}"
                      f" && ({ready} || document.getElementById('message')?.textContent)")
        return self.evaluate(ready)

    def node(self, selector):
        root = self.send("DOM.getDocument", depth=0)["root"]["nodeId"]
        found = self.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        if not found:
            raise Failure(f"no element {selector}")
        return found

    def tap(self, selector):
        """A touch on the element's centre, as a finger gives it."""
        box = self.evaluate(
            f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
            " e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        point = [{"x": box[0], "y": box[1]}]
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key, code, key_code, modifiers=0):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code, modifiers=modifiers)
