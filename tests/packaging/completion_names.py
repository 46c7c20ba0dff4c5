#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
"""completion_names.py COMPLETIONS_DIR QUORVASH_NAMES: --set completion over set files and
set files whose names are shell code. The user's set folder and the working folder hold names
such as $(touch${IFS}X) and ~root; completing must run none of them (no file X appears) and
offer each name as --list-sets lists it, in a word the shell reads back as exactly that name.

First the completion functions are called as readline calls them, in a bash with
bash-completion loaded, and every word offered for `--set ` is read back with shlex (POSIX
rules, expanding nothing). Then an interactive bash on a pseudo-terminal completes typed
beginnings with Tab, the way a user does, and the completed line is printed word by word."""

import os
import pty
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HELPERS = "/usr/share/bash-completion/bash_completion"
# Set names that are shell code when expanded, and two with blanks and quotes. X is the file
# the code would make.
HOSTILE = ["$(touch${IFS}X)", "`touch${IFS}X`", "${HOME}", "a{1,2}b", "~root", "$((6*7))",
           "my name", "it's", 'say "hi"', "bang!x", "a:b", "x=y", "tail'"]
SET_ROWS = "prefix\t0\tZa\t(Z)\nsuffix\t0\t-z\t(Y)\n"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def markers(root):
    return [os.path.join(d, f) for d, _, files in os.walk(root) for f in files if f == "X"]


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    completions, tool = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.path.isfile(HELPERS):
        print(f"SKIP: {HELPERS} is missing (apt-get install bash-completion)")
        return 77
    tmp = tempfile.mkdtemp(prefix="quorvash-completion-")
    try:
        return run(tmp, completions, tool)
    finally:
        shutil.rmtree(tmp)


def run(tmp, completions, tool):
    sets = os.path.join(tmp, "home/quorvash/sets")
    work = os.path.join(tmp, "work")
    bindir = os.path.join(tmp, "bin")
    for d in (sets, work, bindir, os.path.join(tmp, "no-system-sets")):
        os.makedirs(d)
    for name in HOSTILE:
        with open(os.path.join(sets, name + ".tsv"), "w", encoding="utf-8") as f:
            f.write(SET_ROWS)
    # Set files in the working folder with such names too, a folder, and a file not a set.
    for name in ["f$(touch${IFS}X).tsv", "my file.json", "notes.txt", "~nobody.tsv"]:
        open(os.path.join(work, name), "w", encoding="utf-8").close()
    os.makedirs(os.path.join(work, "d$(touch${IFS}X) ~dir"))
    # A folder named as a user's home is written (~daemon): a quoted ~ is no home.
    os.makedirs(os.path.join(work, "~daemon"))
    open(os.path.join(work, "~daemon", "a.tsv"), "w", encoding="utf-8").close()
    os.symlink(tool, os.path.join(bindir, "quorvash-names"))
    env = {"PATH": bindir + ":/usr/bin:/bin", "HOME": os.path.join(tmp, "home"),
           "XDG_DATA_HOME": os.path.join(tmp, "home"),
           "XDG_DATA_DIRS": os.path.join(tmp, "no-system-sets"),
           "LANG": "C.UTF-8", "INPUTRC": "/dev/null", "TERM": "dumb"}

    listed = subprocess.run(["quorvash-names", "--list-sets", "--format", "tsv"], env=env,
                            capture_output=True, text=True, check=True).stdout
    names = sorted(line.split("\t")[0] for line in listed.splitlines())
    missing = set(HOSTILE) - set(names)
    if missing:
        fail(f"--list-sets does not list {sorted(missing)}: {listed!r}")

    # Readline's call: COMP_WORDS and the word replaced as readline splits `PROGRAM --set `.
    driver = r'''
        source "$1" && source "$2/quorvash-names" && source "$2/quorvash" || exit 1
        COMP_WORDS=("$3" --set "") COMP_CWORD=2 COMP_LINE="$3 --set " COMP_POINT=${#COMP_LINE}
        registered=$(complete -p "$3") || exit 1
        function=${registered##*-F }
        "${function%% *}" "$3" "" --set
        printf '%s\0' "${COMPREPLY[@]}"
    '''
    for program in ("quorvash-names", "quorvash"):
        out = subprocess.run(["bash", "--norc", "--noprofile", "-c", driver, "sh", HELPERS,
                              completions, program], env=env, cwd=work, capture_output=True,
                             check=False)
        words = [w for w in out.stdout.decode("utf-8", "surrogateescape").split("\0") if w]
        try:
            read_back = sorted(w for word in words for w in shlex.split(word))
        except ValueError as error:
            fail(f"{program} --set offers a word the shell cannot read ({error}): {words}")
            continue
        want = sorted(names + ["f$(touch${IFS}X).tsv", "my file.json", "~nobody.tsv",
                              "d$(touch${IFS}X) ~dir/", "~daemon/"])
        if read_back != want or len(words) != len(want):
            fail(f"{program} --set offers {words}, read back as {read_back}; expected {want}")
        if out.returncode != 0:
            fail(f"{program}: the completion ended with {out.returncode}: {out.stderr!r}")

    # Typed beginnings, Tab, and the word the completed line holds.
    cases = [("my\\ n", "my name"), ("'my n", "my name"), ('"my n', "my name"), ("it", "it's"),
             ("'it", "it's"), ('"it', "it's"), ("say", 'say "hi"'), ('"say \\"h', 'say "hi"'),
             ("'say", 'say "hi"'), ("'$(t", "$(touch${IFS}X)"), ("\\`", "`touch${IFS}X`"),
             ('"${', "${HOME}"), ("'${", "${HOME}"), ("a{", "a{1,2}b"), ("\\~r", "~root"),
             ("'~r", "~root"), ("'$((", "$((6*7))"), ('"$((', "$((6*7))"), ("ba", "bang!x"),
             ('"ba', "bang!x"), ("a:", "a:b"), ("x=", "x=y"), ("ta", "tail'"),
             ("'ta", "tail'"), ('"ta', "tail'"), ("my\\ f", "my file.json"),
             ("'f$", "f$(touch${IFS}X).tsv"), ("f\\$", "f$(touch${IFS}X).tsv"),
             ("d\\$", "d$(touch${IFS}X) ~dir/"), ('"d\\$', "d$(touch${IFS}X) ~dir/"),
             ("'~n", "~nobody.tsv"), ("\\~n", "~nobody.tsv"), ("'~daemon/", "~daemon/a.tsv")]
    shell = TShell(env, work)
    try:
        for program in ("quorvash-names", "quorvash"):
            for typed, want in cases:
                for form in ("--set ", "--set="):
                    got = shell.complete(f"{program} {form}{typed}")
                    expected = [program, "--set", want] if form == "--set " else \
                        [program, "--set=" + want]
                    if got != expected:
                        fail(f"Tab after '{program} {form}{typed}' gives the words {got}, "
                             f"expected {expected}")
    finally:
        shell.close()
    planted = markers(tmp)
    if planted:
        fail(f"completing ran a set name's code: {planted} made")
    if failures:
        return 1
    print("completion of hostile set names OK")
    return 0


class TShell:
    """An interactive bash with bash-completion on a pseudo-terminal, no rc files."""

    PROMPT = b"<ready>"

    def __init__(self, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"],
                      dict(env, PS1=self.PROMPT.decode()))
        self.read_until(self.PROMPT)
        completions = os.path.abspath(sys.argv[1])
        self.command(f"source {shlex.quote(HELPERS)}; "
                     f"source {shlex.quote(completions)}/quorvash-names; "
                     f"source {shlex.quote(completions)}/quorvash")

    def read_until(self, marker, timeout=20):
        out = b""
        end = time.monotonic() + timeout
        while marker not in out:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {marker!r} in {out!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    raise EOFError(out)
                out += chunk
        return out

    def command(self, line):
        os.write(self.fd, line.encode() + b"\r")
        return self.read_until(b"\n" + self.PROMPT)

    def complete(self, line):
        # Tab completes; Ctrl-A, and a printf before the words shows each word as the shell
        # reads it, between markers. Ctrl-U first clears a line a failed case left.
        os.write(self.fd, b"\x15" + line.encode() + b"\t\x01printf '\\74w>%s\\74/w>\\n' \r")
        try:
            out = self.read_until(b"\n" + self.PROMPT, timeout=5).decode("utf-8", "replace")
        except TimeoutError as error:
            # A quote left open: the shell waits for more lines. Ctrl-C drops the command.
            os.write(self.fd, b"\x03")
            self.read_until(self.PROMPT)
            return [f"<no prompt: {error}>"]
        # The echoed line writes "<" as \74, so only printf's output holds the markers.
        return [part.split("</w>")[0] for part in out.split("<w>")[1:]]

    def close(self):
        os.write(self.fd, b"\x15exit\r")
        os.waitpid(self.pid, 0)
        os.close(self.fd)


if __name__ == "__main__":
    sys.exit(main())
