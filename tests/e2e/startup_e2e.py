#!/usr/bin/env python3
"""q3m /SIM on a real terminal: a detached tmux pane of 80x25 runs the program against
the simulated unit, sees the start-up hint on row 24, then the main menu, leaves through
the quit key and checks that the terminal is given back whole. Nothing before the hint
waits for a key; messages waiting on row 24 after it are answered with a key as they come.

Usage: startup_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys
import time

from tmux_pane import Failed, main_menu_shown, pane, run_cases, screen, tmux

Q3M = os.path.abspath(sys.argv[1])
HINT = "<F9> for Param Menu  <F8> Reset Menu  <F7> Pic Menu <F6> Res+Boot"


def run_until(done, what, seconds, answer):
    """Polls the screen until done(lines) holds. A row 24 for which answer(row) holds is
    answered with a key; the same line is answered again only after it stood for a
    second more (an error line that repeats)."""
    end = time.monotonic() + seconds
    answered, at = None, 0.0
    while True:
        lines = screen()
        if done(lines):
            return lines
        row24 = lines[23] if len(lines) > 23 else ""
        if answer(row24) and (row24 != answered or time.monotonic() - at > 1.0):
            tmux("send-keys", "-t", "e2e", "-l", "x")
            answered, at = row24, time.monotonic()
        elif not answer(row24):
            answered = None
        if time.monotonic() > end:
            raise Failed(f"{what}; the screen shows:\n" + "\n".join(lines))
        time.sleep(0.05)


def start_and_end(tmp):
    # Drive C: of the run is the temporary folder, with the settings folder C:\Q3MConfig
    # and its two files.
    os.mkdir(os.path.join(tmp, "Q3MConfig"))
    for name in ("Q3MParam.prm", "Q3MCfg.cfg"):
        open(os.path.join(tmp, "Q3MConfig", name), "w").close()
    shell = (f"stty -g > {tmp}/before; Q3M_DRIVE_C='{tmp}' '{Q3M}' /SIM; echo EXIT $?; "
             f"stty -g > {tmp}/after; cmp -s {tmp}/before {tmp}/after && echo TTY-SAME || echo TTY-CHANGED; "
             "exec sleep 600")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "env", "TERM=xterm-256color", "sh", "-c", shell)
    # Nothing before the hint waits for a key: no key is typed until it shows.
    lines = run_until(lambda ls: len(ls) > 23 and HINT in ls[23], "the start-up hint did not show on row 24", 30,
                      lambda row: False)
    if not lines[23].startswith("  " + HINT):
        raise Failed(f"hint not at column 3 of row 24: {lines[23]!r}")
    if pane("#{alternate_on}") != "1":
        raise Failed("the program is not on the alternate screen")
    # After the hint, every message waiting on row 24 is answered until the main menu
    # shows; its quit key ends the program.
    run_until(main_menu_shown, "the main menu did not come", 60,
              lambda row: row.strip() != "" and HINT not in row)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = run_until(lambda ls: any("TTY-" in l for l in ls), "the quit key did not end the program", 30,
                      lambda row: False)
    if "TTY-SAME" not in lines:
        raise Failed("the terminal modes differ from before the program:\n" + "\n".join(lines))
    if "EXIT 0" not in lines:
        raise Failed("expected exit code 0; the screen shows:\n" + "\n".join(lines))
    if pane("#{alternate_on}") != "0":
        raise Failed("the alternate screen was not left")
    if pane("#{cursor_flag}") != "1":
        raise Failed("the cursor was left hidden")


def main():
    return run_cases([("q3m /SIM start-up, main menu and quit", start_and_end)])

if __name__ == "__main__":
    sys.exit(main())
