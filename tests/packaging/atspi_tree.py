# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""atspi_tree.py APP [WINDOW]: prints what a screen reader finds in the active window of the
application APP through the AT-SPI registry, and fails when the window is not called WINDOW
(if given) or has no name, when a control there has no name, or when no node has the
keyboard focus."""
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_IMAGE,
}


def find(parent, wanted, attempts=50):
    for _ in range(attempts):
        for i in range(parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and wanted(child):
                return child
        time.sleep(0.1)
    return None


def main():
    app_name = sys.argv[1]
    window_name = sys.argv[2] if len(sys.argv) > 2 else None
    desktop = pyatspi.Registry.getDesktop(0)
    app = find(desktop, lambda a: a.name == app_name)
    if app is None:
        print(f"FAIL: no application {app_name!r} on the accessibility bus")
        return 1
    window = find(app, lambda w: w.getState().contains(pyatspi.STATE_ACTIVE)
                  and (window_name is None or w.name == window_name))
    if window is None:
        print(f"FAIL: {app_name!r} has no active window {window_name or ''!r}")
        return 1
    window_name = window.name
    if not window_name.strip():
        print(f"FAIL: the active window of {app_name!r} has no name")
        return 1
    failures = []
    focused = []

    def walk(node, depth):
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRole()
        flags = [name for name, s in (("focusable", pyatspi.STATE_FOCUSABLE),
                                      ("focused", pyatspi.STATE_FOCUSED),
                                      ("checked", pyatspi.STATE_CHECKED),
                                      ("editable", pyatspi.STATE_EDITABLE)) if state.contains(s)]
        print(f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}"
              f"{' — ' + repr(node.description) if node.description else ''}"
              f"{' (' + ', '.join(flags) + ')' if flags else ''}")
        if role in CONTROLS and not node.name.strip():
            failures.append(f"a {node.getRoleName()} without a name")
        if "\u200b" in node.name or "\u200b" in node.description:
            failures.append(f"a {node.getRoleName()} read with zero-width spaces: {node.name!r}")
        if state.contains(pyatspi.STATE_FOCUSED):
            focused.append(node)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1)

    walk(window, 0)
    if not focused:
        failures.append("no node has the keyboard focus")
    for failure in failures:
        print(f"FAIL: {window_name}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
