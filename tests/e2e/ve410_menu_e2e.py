#!/usr/bin/env python3
"""The ZULP VE410 menu of q3m on the simulated unit, in a detached tmux pane of 80x25:
main-menu key "F" opens "ZULP VE410 Menu" (title in white) on selector 0, bus 0 and
address 0 with Info 3 and debug level 0; N scans the buses of codec module 0's board and lists its retimer, 30,
on bus 0 and its EEPROM, A0, on bus 1; with debug level 1, F1 runs the debug log on
module A's retimer, which writes "Ve410_log.txt" in the program folder until Esc; Q
brings the main menu back. The ZULP top menu's "D" opens the same menu on the retimer at
bus 0, address 0x30; Q returns to the top menu, Esc to the main menu, and q ends the
program.

Usage: ve410_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, row_foreground, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"

POLL = re.compile(r"^[0-9]{6}  (044 056 1C 41    ){4}$")
# White as the terminal is told it, with 16 or with 256 colours (231: the cube's white).
WHITE = {"97", "38;5;231", "38;5;15"}


def menu_shown(lines):
    return row(lines, 1).startswith("ZULP VE410 Menu")


def at(lines, r, c, n):
    return row(lines, r)[c - 1:c - 1 + n]


def menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("F")
    lines = wait_for(menu_shown, '"F" did not open the VE410 menu', 20.0)
    want = [(4, 18, "0000"), (5, 18, "00"), (6, 18, "00"), (6, 51, "0003"), (7, 51, "00")]
    for r, c, text in want:
        if at(lines, r, c, len(text)) != text:
            raise Failed(f"no {text!r} at ({r}, {c}):\n" + "\n".join(lines))
    if row_foreground(1) not in WHITE:
        raise Failed(f"the title is not white: {row_foreground(1)}")

    keys("N")
    lines = wait_for(has("Scan I2C Bus:0x03"), "N did not scan the buses", 30.0)
    # (tmux drops the blanks at the end of a row.)
    if row(lines, 4).rstrip() != " Scan I2C Bus:0x00 -> 30":
        raise Failed("the retimer is not listed on bus 0:\n" + "\n".join(lines))
    if row(lines, 5).rstrip() != " Scan I2C Bus:0x01 -> A0":
        raise Failed("the EEPROM is not listed on bus 1:\n" + "\n".join(lines))
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back", 20.0)

    keys("D")
    wait_for(has("Debug level (hexa)"), "D did not ask for the debug level", 20.0)
    keys("1", "Enter")
    wait_for(lambda ls: menu_shown(ls) and at(ls, 7, 51, 2) == "01", "the debug level is not 01", 20.0)
    keys("F1")
    wait_for(has("Zulp_VE410_Debug - Debug Level1"), "F1 did not start the debug log", 20.0)
    time.sleep(0.5)
    keys("Escape")
    wait_for(lambda ls: menu_shown(ls) and not has("Zulp_VE410_Debug")(ls), "Esc did not bring the menu back", 20.0)
    with open(os.path.join(tmp, "c", "Ve410_log.txt"), "rb") as f:
        text = f.read().decode("ascii")
    lines = text.split("\r\n")
    if lines[-1] != "" or not lines[0] or not all(POLL.match(l) for l in lines[:-1]):
        raise Failed("the log does not hold poll lines only:\n" + text[:400])

    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)

    # The ZULP top menu (after the note that its firmware list is missing) hands its own
    # retimer address.
    keys("S")
    wait_for(has("File not found!"), '"S" did not say that the firmware list is missing', 30.0)
    keys("x")
    wait_for(lambda ls: row(ls, 1).startswith("ZULP Top Menu"), '"S" did not open the top menu', 20.0)
    keys("D")
    lines = wait_for(menu_shown, '"D" did not open the VE410 menu', 20.0)
    if at(lines, 6, 18, 2) != "30" or at(lines, 5, 18, 2) != "00":
        raise Failed("the top menu did not hand bus 0 and address 30:\n" + "\n".join(lines))
    keys("Q")
    wait_for(lambda ls: row(ls, 1).startswith("ZULP Top Menu"), "Q did not bring the top menu back", 20.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("VE410 menu from the main menu", menu)])


if __name__ == "__main__":
    sys.exit(main())
