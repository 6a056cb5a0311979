#!/usr/bin/env python3
"""q3m's GS unit menu from the main menu's hidden key "&" on the simulated unit, in a
detached tmux pane of 80x25 without a display: "&" asks "Sx value ", "0" opens the menu
on the board of codec module 0 in the graphics console (its text shows as text in the
terminal while no picture is drawn), whose first row shows the chips' firmware text in
red while the chips are not yet numbered and in green once "R" has numbered them (the
firmware list of the program folder's PIC folder names that text for the board); "q"
brings the main menu back.

Usage: gs_unit_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
# The terminal shows the graphics console: no window.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)
GS_TEXT = "  ".join(["0102-0304"] * 4)
# The program's colours 12 (230, 0, 0) and 10 (0, 255, 0) as the terminal's 256 colours.
RED, GREEN = "\x1b[38;5;160m", "\x1b[38;5;46m"


def first_row():
    """The pane's first row with its colours."""
    return tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[0]


def gs_unit_menu(tmp):
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "PIC"))
    with open(os.path.join(drive, "PIC", "N4mTulp_Pic.dat"), "w") as f:
        f.write(f"T05R01C10L03_0123  {GS_TEXT}\r\n")
    with open(os.path.join(drive, "GS121xx.dat"), "w") as f:
        f.write('#GS12141\r\n<REG name="CTRL" addr="1E" data="0" />\r\n')
    to_main_menu(Q3M, tmp)
    keys("&")
    wait_for(has("Sx value"), '"&" did not ask for the selector', 20.0)
    keys("0", "Enter")
    unnumbered = "  ".join(["FFFF-FFFF"] * 4)
    wait_for(lambda _: "FW:  " + RED + unnumbered in first_row(),
             "the menu did not show the unnumbered chips' firmware text in red", 30.0)
    keys("R")
    wait_for(lambda _: "FW:  " + GREEN + GS_TEXT in first_row(),
             '"R" did not show the chips\' firmware text in green', 30.0)
    keys("q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("GS unit menu", gs_unit_menu)])


if __name__ == "__main__":
    sys.exit(main())
