# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""atspi_menu.py APP WINDOW_ID X Y: opens the name list's context menu of APP's window WINDOW_ID
at the window point X, Y with the Menu key, Shift+F10 and the right button, and fails unless a
screen reader hears each as it hears Qt's own menus: a "popup menu" of the application shown,
then a focused "menu item". From the Menu key it also reads the list's own entries and the
Gender, Name Kind and Name Set submenus: every entry named by its text, the defaults and the
built-in set's entry alone checked. Menus are no children of the application on the bus, so everything is taken from the
events (pyatspi's registry asks for them with RegisterEvent)."""
import shutil
import subprocess
import sys

import pyatspi
from gi.repository import GLib

OWN = ["Name Set", "Name Kind", "Gender", "New Name Here", "New Ending", "New House Name",
       "Copy Name", "Save Handout…", "Copy Names as Text", "Copy Replay Command", "Mark as Used",
       "Say Name", "Show Pronunciation",
       "Plain Spelling", "Batch Size", "Skip Used Names", "No Repeated Parts", "Save Phone Page…"]
SETS = ["Deep Elvish", "Dwarvish", "Elvish", "Orcish", "Sea Elvish", "Wood Elvish"]
# Each submenu by the Up keys from the entry before it (the first from the menu's first entry,
# wrapping to the last; the greyed New House Name of a given name is passed over, and Say Name
# where espeak-ng is not on PATH), its entries and the one checked.
SUBMENUS = [("Gender", 15 if shutil.which("espeak-ng") else 14, ["Any Gender", "Feminine", "Masculine"], "Any Gender"),
            ("Name Kind", 1, ["Given Name", "Full Name", "House Name"], "Given Name"),
            ("Name Set", 1, SETS + ["Open Set File…"], "Elvish")]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def entries(menu):
    """(name, checked) of each entry of a popup menu, separators left out."""
    found = []
    for i in range(menu.childCount):
        item = menu.getChildAtIndex(i)
        if item is not None and item.getRole() != pyatspi.ROLE_SEPARATOR:
            found.append((item.name, item.getState().contains(pyatspi.STATE_CHECKED)))
    return found


def main():
    app_name, window, x, y = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    failures = []
    events = []
    loop = GLib.MainLoop()

    def heard(event):
        if event.detail1 != 1:
            return
        try:
            role = event.source.getRoleName()
            parent = event.source.parent
            events.append((event.type, role, event.source.name,
                           parent.getRoleName() if parent else "", parent.name if parent else "",
                           event.source))
        except Exception:  # an object gone before it was read
            pass

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing",
                                           "object:state-changed:focused")

    def wait(seconds):
        GLib.timeout_add(int(seconds * 1000), loop.quit)
        loop.run()

    def opened(how, parent=("application", app_name)):
        """The popup menu the last keys opened, a child of `parent` (a submenu's is the entry
        that opens it), if a menu item got the focus after it."""
        for _ in range(50):
            wait(0.1)
            popups = [i for i, e in enumerate(events) if e[0].endswith(":showing")
                      and e[1] == "popup menu" and (e[3], e[4]) == parent]
            if popups and any(e[0].endswith(":focused") and e[1] in
                              ("menu item", "check menu item", "radio menu item")
                              for e in events[popups[-1] + 1:]):
                return events[popups[-1]][5]
        shown = [(e[0].split(":")[-1], e[1], e[2], e[3]) for e in events]
        failures.append(f"{how}: no popup menu of {parent} shown and then a focused menu "
                        f"item; heard {shown}")
        return None

    xdotool("windowfocus", "--sync", window)
    # A click on the first name puts the list's caret there; the keys then open the menu at it.
    xdotool("mousemove", "--window", window, x, y, "click", "1")
    wait(0.5)

    events.clear()
    xdotool("key", "Menu")
    menu = opened("Menu key")
    if menu is not None:
        names = [name for name, _ in entries(menu)]
        print("menu:", names)
        if names[-len(OWN):] != OWN:
            failures.append(f"the menu ends {names[-len(OWN):]}, not {OWN}")
        for title, ups, expected, checked in SUBMENUS:
            events.clear()
            xdotool("key", "--delay", "50", *(["Up"] * ups), "Right")
            submenu = opened(f"{title} submenu", ("menu item", title))
            if submenu is None:
                break
            found = entries(submenu)
            print(f"{title}:", found)
            if [name for name, _ in found] != expected:
                failures.append(f"{title} holds {found}")
            # Qt 6.4's bridge reports the checked state of a menu entry, not that it can be.
            if [name for name, ticked in found if ticked] != [checked]:
                failures.append(f"not {checked} alone is checked: {found}")
            if title != SUBMENUS[-1][0]:
                xdotool("key", "Escape")
                wait(0.3)
        xdotool("key", "Escape", "Escape")
        wait(0.3)

    events.clear()
    xdotool("key", "shift+F10")
    if opened("Shift+F10") is not None:
        xdotool("key", "Escape")
        wait(0.3)

    events.clear()
    xdotool("click", "3")
    if opened("right button") is not None:
        xdotool("key", "Escape")
        wait(0.3)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
