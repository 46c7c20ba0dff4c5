#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""paste_into_shell.py SHELL CLIPBOARD_FILE: pastes the bytes of CLIPBOARD_FILE into an
interactive SHELL (sh: /bin/sh -i; bash: bash -i without rc files, bracketed paste on) on a
pseudo-terminal, as a terminal does (between ESC[200~ and ESC[201~ where the shell turned
bracketed paste on), presses Enter, then asks for the command's exit status. Runs in the
current folder with the caller's PATH. Prints JSON: what the command printed (the echoed line,
prompts and the terminal's control sequences taken out) and its exit status."""

import fcntl
import json
import os
import pty
import re
import select
import struct
import sys
import tempfile
import termios
import time

PROMPT = b"<ready>"


def read_until(fd, pattern, timeout=30):
    out = b""
    end = time.monotonic() + timeout
    while not re.search(pattern, out):
        left = end - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"no {pattern!r} in {out!r}")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise EOFError(out)
            out += chunk
    return out


def main():
    shell, clipboard = sys.argv[1], sys.argv[2]
    with open(clipboard, "rb") as f:
        pasted = f.read()
    inputrc = tempfile.NamedTemporaryFile("w", suffix=".inputrc", delete=False)
    inputrc.write("set enable-bracketed-paste on\n")
    inputrc.close()
    env = {"PATH": os.environ["PATH"], "HOME": os.getcwd(), "TERM": "xterm", "LANG": "C.UTF-8",
           "PS1": PROMPT.decode(), "PS2": "<more>", "INPUTRC": inputrc.name}
    for name in ("XDG_DATA_HOME", "XDG_DATA_DIRS"):
        if name in os.environ:
            env[name] = os.environ[name]
    argv = {"sh": ["/bin/sh", "-i"], "bash": ["/bin/bash", "--norc", "--noprofile", "-i"]}[shell]
    pid, fd = pty.fork()
    if pid == 0:
        # Wide enough that the echoed command never wraps.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 4000, 0, 0))
        os.execve(argv[0], argv, env)
    try:
        start = read_until(fd, re.escape(PROMPT))
        bracketed = b"\x1b[?2004h" in start
        if bracketed:
            pasted = b"\x1b[200~" + pasted + b"\x1b[201~"
        os.write(fd, pasted)
        os.write(fd, b"\r")
        ran = read_until(fd, rb"\n[\s\S]*" + re.escape(PROMPT), 60)
        os.write(fd, b"echo \"<status:$?>\"\r")
        status = read_until(fd, rb"<status:(\d+)>")
        os.write(fd, b"exit\r")
        os.waitpid(pid, 0)
    finally:
        os.close(fd)
        os.unlink(inputrc.name)
    # The command's output: after the line the terminal echoed (up to its first line break),
    # before the next prompt; the shells' control sequences (bracketed paste off and on) out.
    text = ran.split(b"\n", 1)[1] if b"\n" in ran else b""
    text = text[: text.rfind(PROMPT)]
    text = re.sub(rb"\x1b\[\??[0-9;]*[A-Za-z~]", b"", text).replace(b"\r", b"")
    json.dump({"output": text.decode("utf-8", "replace"), "bracketed": bracketed,
               "status": int(re.search(rb"<status:(\d+)>", status).group(1))}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
