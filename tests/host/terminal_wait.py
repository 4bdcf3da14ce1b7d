#!/usr/bin/env python3
"""lumvane-host run from an interactive shell under Wine: its console is a
pseudo-terminal's, of which it is the only process, and it must not take that
for a console window of its own and wait for Enter.

Usage: terminal_wait.py LUMVANE_HOST_EXE   (WINEPREFIX and the rest from CTest)
Each command runs under a pseudo-terminal whose input stays open, as a shell's
does; a prompt to press Enter fails at once (the program is ended there: Wine's
console at a terminal may not take the terminal's Enter as the end of a line)."""

import os
import pty
import re
import select
import sys
import time
from pathlib import Path

# Wine draws its console on the terminal: cursor moves may stand for spaces.
CONTROL_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][A-Za-z0-9]")
DEADLINE_SECONDS = 60


def run_under_terminal(program: str, arguments: list[str]) -> tuple[int, str, bool]:
    """The exit code, the text shown (spaces and sequences dropped), and
    whether the prompt to press Enter came."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(Path(program).parent)
        os.execvp("wine", ["wine", Path(program).name, *arguments])
    shown = b""
    prompted = False
    deadline = time.monotonic() + DEADLINE_SECONDS
    status = None
    while status is None:
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            raise SystemExit(f"terminal_wait: {arguments} did not end within {DEADLINE_SECONDS} s:\n{shown!r}")
        ready, _, _ = select.select([terminal], [], [], 0.2)
        if ready:
            try:
                shown += os.read(terminal, 65536)
            except OSError:  # the terminal's last writer has gone
                pass
        if b"PressEnter" in re.sub(rb"\s", b"", CONTROL_SEQUENCE.sub(b"", shown)):
            prompted = True
            os.kill(pid, 9)
            status = os.waitpid(pid, 0)[1]
            break
        finished, code = os.waitpid(pid, os.WNOHANG)
        if finished:
            status = code
    os.close(terminal)
    text = re.sub(r"\s", "", CONTROL_SEQUENCE.sub(b"", shown).decode("utf-8", "replace"))
    return os.waitstatus_to_exitcode(status), text, prompted


def main() -> int:
    display_file = os.environ.get("LUMVANE_DISPLAY_FILE")
    if display_file and Path(display_file).is_file():
        os.environ["DISPLAY"] = Path(display_file).read_text().strip()
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
    program = sys.argv[1]
    problems = []
    # The tool speaks the display language Wine takes from the locale (the
    # tests' ja_JP: Japanese), as a console can spell it.
    japanese = os.environ.get("LC_ALL", os.environ.get("LANG", "")).startswith("ja")
    # (arguments, exit code, a word the output must hold once spaces are dropped)
    for arguments, expected_code, expected_word in (
        (["info"], 0, "QueryStatusTRUE"),
        ([], 2, "コマンドが指定されていません" if japanese else "nocommandgiven"),
        (["--help"], 0, "終了コード:" if japanese else "exitcodes:"),
        (["--lang", "en", "--help"], 0, "exitcodes:"),
    ):
        code, text, prompted = run_under_terminal(program, arguments)
        if prompted:
            problems.append(f"{arguments}: waited for Enter at a terminal")
        if code != expected_code:
            problems.append(f"{arguments}: expected exit {expected_code}, got {code}")
        if expected_word not in text:
            problems.append(f"{arguments}: expected {expected_word!r} in what it showed, got {text!r}")
    for problem in problems:
        print(f"terminal_wait: {problem}")
    if not problems:
        print("terminal_wait: info, no arguments and --help at a pseudo-terminal: none waited for Enter")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
