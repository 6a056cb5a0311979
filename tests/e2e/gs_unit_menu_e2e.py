#!/usr/bin/env python3
"""q3m's GS unit menu from the main menu's hidden key "&" on the simulated unit, in a
detached tmux pane of 80x25 without a display: "&" asks "Sx value ", "0" opens the menu
on the board of codec module 0 in the graphics console (its text shows as text in the
terminal while no picture is drawn), whose first row shows the chips' firmware text in
green, as the board's PIC numbered them at its start, and again once "R" has numbered
them anew (the firmware list of the program folder's PIC folder names that text for the
board); "q"
brings the main menu back. Main menu "S", then "G" opens "ZULP GS Menu" on selector 2
with lanes 0; F5 opens the unit menu on the board of module E (label in magenta, lane A
20), F3 takes lane B (18), "q" brings the GS menu back with both lanes.

Usage: gs_unit_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
# The terminal shows the graphics console: no window.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)
GS_TEXT = "  ".join(["0102-0304"] * 4)
# The program's colours 10 (0, 255, 0) and 13 (255, 85, 255) as the
# terminal's 256 colours.
GREEN, MAGENTA = "\x1b[38;5;46m", "\x1b[38;5;207m"


def first_row():
    """The pane's first row with its colours."""
    return tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[0]


def at(lines, r, c, n):
    line = lines[r - 1] if len(lines) >= r else ""
    return line[c - 1:c - 1 + n]


def write_files(tmp):
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "PIC"))
    with open(os.path.join(drive, "PIC", "N4mTulp_Pic.dat"), "w") as f:
        f.write(f"T05R01C10L03_0123  {GS_TEXT}\r\n")
    with open(os.path.join(drive, "GS121xx.dat"), "w") as f:
        f.write('#GS12141\r\n<REG name="CTRL" addr="1E" data="0" />\r\n')


def gs_unit_menu(tmp):
    write_files(tmp)
    to_main_menu(Q3M, tmp)
    keys("&")
    wait_for(has("Sx value"), '"&" did not ask for the selector', 20.0)
    keys("0", "Enter")
    wait_for(lambda _: "FW:  " + GREEN + GS_TEXT in first_row(),
             "the menu did not show the chips' firmware text in green", 30.0)
    keys("R")
    wait_for(lambda _: "FW:  " + GREEN + GS_TEXT in first_row(),
             '"R" did not show the chips\' firmware text in green', 30.0)
    keys("q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def gs_menu_shown(lines):
    return at(lines, 1, 1, 12) == "ZULP GS Menu" and at(lines, 11, 1, 18) == " <G> Generic GSxxx"


def gs_menu(tmp):
    write_files(tmp)
    to_main_menu(Q3M, tmp)
    keys("S")
    wait_for(has("ZULP Top Menu"), '"S" did not open the top menu', 30.0)
    keys("G")
    lines = wait_for(gs_menu_shown, '"G" did not open the GS menu', 20.0)
    if at(lines, 4, 18, 4) != "0002" or at(lines, 4, 51, 2) != "00":
        raise Failed("the GS menu does not show selector 0002 and lane 00:\n" + "\n".join(lines))
    keys("F5")
    lines = wait_for(lambda ls: at(ls, 1, 1, 9) == " GS N4M-E" and at(ls, 9, 26, 2) == "20",
                     "F5 did not open the unit menu of module E on lane A", 30.0)
    # (the background's colour may come between the colour and the text)
    if not re.match(re.escape(MAGENTA) + r"(\x1b\[48;5;\d+m)? GS N4M-E", first_row()):
        raise Failed(f"the label is not magenta: {first_row()!r}")
    keys("F3")
    wait_for(lambda ls: at(ls, 9, 26, 2) == "18" and at(ls, 5, 35, 1) == "3", "F3 did not take lane B", 20.0)
    keys("q")
    lines = wait_for(gs_menu_shown, '"q" did not bring the GS menu back', 20.0)
    if at(lines, 4, 18, 4) != "0402" or at(lines, 4, 51, 2) != "20" or at(lines, 5, 51, 2) != "18":
        raise Failed("the GS menu does not show module E's selector and lanes:\n" + "\n".join(lines))
    keys("q")
    wait_for(has("ZULP Top Menu"), '"q" did not bring the top menu back', 20.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("GS unit menu", gs_unit_menu), ("ZULP GS menu", gs_menu)])


if __name__ == "__main__":
    sys.exit(main())
