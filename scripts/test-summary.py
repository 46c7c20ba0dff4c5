#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# After ctest: one line saying how many tests were skipped, then each with its reason (the last
# "SKIP:" or "skipped:" line it printed, else its last line). CTest's own summary counts a
# skipped test as passed and shows no reason.
import re
import sys
import xml.etree.ElementTree as ET

def main(path):
    try:
        suite = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"test-summary: cannot read {path}: {error}", file=sys.stderr)
        return 1
    cases = suite.findall("testcase")
    skipped = [case for case in cases if case.find("skipped") is not None]
    print(f"{len(skipped)} of {len(cases)} tests skipped" + (":" if skipped else ""))
    for case in skipped:
        lines = [line for line in (case.findtext("system-out") or "").splitlines() if line.strip()]
        told = [line for line in lines if re.search(r"skip(ped)?\s*:", line, re.I)] or lines
        reason = told[-1].strip() if told else "(no reason printed)"
        print(f"  {case.get('name')}: {reason}")
    return 0

if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test-summary.py JUNIT.xml", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
