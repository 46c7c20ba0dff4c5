# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""The offline page's figures: sizes as a server sends them (gzip -9), a Generate tap until the
new batch is painted at 4x CPU throttling beside the same repaint with no WebAssembly work (the
floor), and names composed per second in the browser beside the native quorvash-names.

/usr/bin/python3 bench/web_bench.py BUILD_DIR [TAPS]   (BUILD_DIR/web/site, BUILD_DIR/src/tools)
"""

import gzip
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from devtools import Browser, StaticServer  # noqa: E402

# Taps, timed in the page in four parts: the tap's delivery (event time to the first listener),
# the handler (the page's own listener, between one ahead of it and one after it), the wait for
# the next frame, and that frame's rendering (its animation callback until a task queued there
# runs, which is after the frame's style, layout and paint). The handler and the rendering are
# the work a tap costs; the tap is painted in the next frame when they fit in one (16 ms). In
# the floor run the listener ahead of the page's takes the tap and puts the same five entries
# back as new elements: the page's DOM work with no WebAssembly call.
TIMER = """(() => {
  window.benchTimes = [];
  window.benchFloor = false;
  const list = document.getElementById('names');
  const button = document.getElementById('generate');
  let start = 0;
  let first = 0;
  button.addEventListener('click', (event) => {
    start = event.timeStamp;
    first = performance.now();
    if (window.benchFloor) {
      event.stopImmediatePropagation();
      list.replaceChildren(...[...list.children].map((li) => li.cloneNode(true)));
      after();
    }
  }, { capture: true });
  const after = () => {
    const handled = performance.now();
    requestAnimationFrame(() => {
      const frame = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const painted = performance.now();
        window.benchTimes.push({ delivery: first - start, handler: handled - first,
          wait: frame - handled, render: painted - frame, total: painted - start });
      };
      channel.port2.postMessage(0);
    });
  };
  button.addEventListener('click', after);
})()"""

COMPOSE = """(async () => {
  const m = await QuorvashModule();
  const run = (n) => m.ccall('quorvash_compose', 'number', ['number', 'number'], [12345678, n]);
  run(100000);
  const rates = [];
  for (let i = 0; i < 5; ++i) {
    const t = performance.now();
    run(2000000);
    rates.push(2000000 / ((performance.now() - t) / 1000));
  }
  rates.sort((a, b) => a - b);
  return rates[2];
})()"""


def gz(path):
    return len(gzip.compress(path.read_bytes(), 9))


def sizes(site, single):
    print("sizes (bytes; gzip -9 as a server would send them):")
    total = 0
    for f in sorted(p for p in site.rglob("*") if p.is_file()):
        size = gz(f)
        total += size
        print(f"  {f.relative_to(site).as_posix():24} {f.stat().st_size:8} {size:8}")
    wasm = gz(site / "quorvash.wasm")
    print(f"  quorvash.wasm gzipped: {wasm} (target at most 61440)")
    print(f"  whole site gzipped:    {total} (target at most 307200)")
    print(f"  quorvash.html (single file): {single.stat().st_size}, gzipped {gz(single)}")


def taps(browser, server, count):
    browser.open(server.url + "?seed=12345678&script=1")
    browser.wait_for("document.fonts.status === 'loaded'")
    browser.evaluate(TIMER)
    browser.send("Emulation.setCPUThrottlingRate", rate=4)
    runs = {False: [], True: []}
    for i in range(count * 2):
        floor = i % 2 == 1
        browser.evaluate(f"window.benchFloor = {str(floor).lower()}; window.benchTimes = []")
        browser.tap("#generate")
        runs[floor].append(browser.wait_for("window.benchTimes[0]"))
        time.sleep(0.05)
    browser.send("Emulation.setCPUThrottlingRate", rate=1)
    print(f"Generate taps at 4x CPU throttling, {count} each, page and floor alternating "
          "(medians, ms):")
    print("         delivery  handler  render  work (handler + render; target <= 16)  wait  tap to paint")
    work = {}
    for floor, name in ((False, "page"), (True, "floor")):
        m = {k: statistics.median(r[k] for r in runs[floor]) for k in runs[floor][0]}
        work[floor] = statistics.median(r["handler"] + r["render"] for r in runs[floor])
        worst = max(r["handler"] + r["render"] for r in runs[floor])
        print(f"  {name:6} {m['delivery']:8.1f} {m['handler']:8.1f} {m['render']:7.1f} "
              f"{work[floor]:6.1f} (max {worst:.1f}){'':24} {m['wait']:5.1f} {m['total']:8.1f}")
    print(f"  work, page / floor: {work[False] / work[True]:.2f}")


def names_per_second(browser, server, tool):
    browser.open(server.url)
    browser_rate = browser.evaluate(COMPOSE)
    count = 10_000_000
    runs = []
    for _ in range(5):
        t = time.monotonic()
        subprocess.run([tool, "--seed", "12345678", "--count", str(count), "--format", "tsv"],
                       stdout=subprocess.DEVNULL, check=True)
        runs.append(count / (time.monotonic() - t))
    native = statistics.median(runs)
    print("names per second (medians of five):")
    print(f"  browser, composing only (quorvash_compose): {browser_rate / 1e6:.2f} M/s")
    print(f"  native quorvash-names --count {count} --format tsv > /dev/null: {native / 1e6:.2f} M/s")
    print(f"  browser / native: {browser_rate / native:.2f}")


def main():
    build = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    site = build / "web" / "site"
    sizes(site, build / "web" / "quorvash.html")
    with StaticServer(site) as server, Browser() as browser:
        taps(browser, server, count)
        names_per_second(browser, server, build / "src" / "tools" / "quorvash-names")


if __name__ == "__main__":
    main()
