#!/usr/bin/env python3
"""keyecho on a real terminal: a detached tmux pane of 80x25 types keys at it through
tmux, reads its screen back, and checks that the terminal is given back whole when the
program ends, is killed or crashes.

Usage: keyecho_e2e.py PATH_TO_KEYECHO. Exits 77 (skipped) without tmux."""
import os
import re
import signal
import sys
import time

from tmux_pane import Failed, has, pane, run_cases, screen, tmux, wait_for

KEYECHO = os.path.abspath(sys.argv[1])

# tmux key names, and the KeyCode bytes the program must read for them.
KEYS = [
    ("F1", "FF 3B"), ("S-F1", "FF 54"), ("C-F1", "FF 5E"), ("F5", "FF 3F"),
    ("S-F5", "FF 58"), ("F11", "FF 85"), ("F12", "FF 86"), ("C-NPage", "FF 76"),
    ("C-Up", "FF 8D"), ("Up", "FF 48"), ("BTab", "FF 0F"), ("M-g", "FF 22"),
    ("Home", "FF 47"), ("End", "FF 4F"), ("C-Home", "FF 77"), ("DC", "FF 53"),
    ("C-r", "12"), ("Escape", "1B"), ("Enter", "0D"), ("BSpace", "08"), ("Tab", "09"),
]


# The frame is yellow (14) on blue (1) in the program's colours: with 8 colours that is
# bold ANSI yellow on ANSI blue, with 16 colours bright yellow on blue.
FRAME_SGR = {"screen": {"1", "33", "44"}, "xterm-256color": {"93", "44"}}


def start(term, tmp):
    shell = (f"stty -g > {tmp}/before; '{KEYECHO}'; echo EXIT $?; stty -g > {tmp}/after; "
             f"cmp -s {tmp}/before {tmp}/after && echo TTY-SAME || echo TTY-CHANGED; "
             "exec sleep 600")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "env", f"TERM={term}", "sh", "-c", shell)
    lines = wait_for(has("PID "), "keyecho did not start")
    if pane("#{alternate_on}") != "1":
        raise Failed("keyecho is not on the alternate screen")
    return int(next(l for l in lines if l.startswith("PID ")).split()[1])


def press(key, count, literal=False):
    tmux("send-keys", "-t", "e2e", *(["-l"] if literal else []), key)
    lines = wait_for(has(f"KEY {count}:"), f"no key read for {key!r}")
    return next(l for l in lines if l.startswith("KEY ")).split(":", 1)[1].strip()


def expect_ended(code):
    lines = wait_for(has("TTY-"), "the shell did not come back", 10)
    if "TTY-SAME" not in lines:
        raise Failed("the terminal modes differ from before the program:\n" + "\n".join(lines))
    if f"EXIT {code}" not in lines:
        raise Failed(f"expected exit code {code}; the screen shows:\n" + "\n".join(lines))
    if pane("#{alternate_on}") != "0":
        raise Failed("the alternate screen was not left")
    if pane("#{cursor_flag}") != "1":
        raise Failed("the cursor was left hidden")


def keys_and_quit(term, tmp):
    start(term, tmp)
    lines = screen()
    frame = ["┌" + "─" * 30 + "┐", "└" + "─" * 30 + "┘"]
    for row, text in ((1, frame[0]), (3, frame[1])):
        if lines[row].strip() != text:
            raise Failed(f"frame row {row + 1} is {lines[row]!r}")
    if not lines[2].strip().startswith("│ keyecho café") or not lines[2].strip().endswith("│"):
        raise Failed(f"frame sides or accented text wrong: {lines[2]!r}")
    if not lines[24].endswith("#") or len(lines[24]) != 80:
        raise Failed(f"bottom right cell missing: {lines[24]!r}")
    coded = tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[1]
    sgr = {p for m in re.findall(r"\x1b\[([0-9;]*)m", coded.split("┌")[0]) for p in m.split(";")}
    if not FRAME_SGR[term] <= sgr:
        raise Failed(f"frame colours {sorted(sgr)}, expected {sorted(FRAME_SGR[term])}")
    if pane("#{pane_title}") != "keyecho":
        raise Failed(f"title is {pane('#{pane_title}')!r}")
    count = 0
    for key, code in KEYS:
        count += 1
        got = press(key, count)
        if got != code:
            raise Failed(f"{term}: {key} read as {got!r}, expected {code!r}")
    count += 1
    if press("é", count, literal=True) != "82":
        raise Failed("é was not read as code page 437 0x82")
    # Typed ahead in one write: all three keys, in order.
    tmux("send-keys", "-t", "e2e", "a", "Up", "b")
    count += 3
    wait_for(has(f"KEY {count}:"), "typed-ahead keys lost")
    if not any(l.startswith("LAST") and l.rstrip().endswith("61 | FF 48 | 62") for l in screen()):
        raise Failed("typed-ahead keys out of order:\n" + "\n".join(screen()))
    tmux("send-keys", "-t", "e2e", "q")
    expect_ended(0)


def resize(term, tmp):
    start(term, tmp)
    tmux("resize-window", "-t", "e2e", "-x", "60", "-y", "20")
    wait_for(has("smaller than 80x25"), "no hint on a small terminal")
    tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "25")
    lines = wait_for(lambda ls: not any("smaller than" in l for l in ls), "hint stays after growing")
    if lines[1].strip() != "┌" + "─" * 30 + "┐" or not lines[24].endswith("#"):
        raise Failed("screen not drawn again after the resize:\n" + "\n".join(lines))
    if press("F1", 1) != "FF 3B":
        raise Failed("keys lost after the resize")
    tmux("send-keys", "-t", "e2e", "q")
    expect_ended(0)


def killed(sig):
    def run(term, tmp):
        pid = start(term, tmp)
        os.kill(pid, sig)
        expect_ended(128 + sig)
    run.__name__ = f"killed by {signal.Signals(sig).name}"
    return run


def wakeups(pid):
    with open(f"/proc/{pid}/status") as f:
        return sum(int(l.split()[1]) for l in f if "ctxt_switches" in l)


def idle(term, tmp):
    # Waiting for a key with nothing live on screen, the program sleeps until one comes.
    pid = start(term, tmp)
    time.sleep(0.5)
    before = wakeups(pid)
    time.sleep(2)
    woke = wakeups(pid) - before
    if woke > 1:
        raise Failed(f"the program woke {woke} times in 2 s while waiting for a key")
    if press("F1", 1) != "FF 3B":
        raise Failed("the key that ends the wait was not read")
    tmux("send-keys", "-t", "e2e", "q")
    expect_ended(0)


def crashed(term, tmp):
    start(term, tmp)
    tmux("send-keys", "-t", "e2e", "!")
    expect_ended(128 + signal.SIGABRT)


def main():
    runs = [(keys_and_quit, "xterm-256color"), (keys_and_quit, "screen"),
            (resize, "screen"), (killed(signal.SIGTERM), "xterm-256color"),
            (killed(signal.SIGHUP), "xterm-256color"), (killed(signal.SIGQUIT), "xterm-256color"),
            (crashed, "xterm-256color"), (idle, "xterm-256color")]
    return run_cases([(f"{run.__name__} TERM={term}", lambda tmp, run=run, term=term: run(term, tmp))
                      for run, term in runs])

if __name__ == "__main__":
    sys.exit(main())
