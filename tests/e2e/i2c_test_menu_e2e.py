#!/usr/bin/env python3
"""The I2C test menu of q3m on the simulated unit, in a detached tmux pane of 80x25:
main-menu key "#" opens "I2C Test Menu" on selector 0, bus 1 and device 0xA0; S scans
buses 1 and 2 of codec module 0 and lists its ID EEPROM, A0, on the bus-1 line; a key
brings the menu back, and Q the main menu.

Usage: i2c_test_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"


def menu_shown(lines):
    return row(lines, 1).startswith("I2C Test Menu")


def scan(tmp):
    to_main_menu(Q3M, tmp)
    keys("#")
    lines = wait_for(menu_shown, "the I2C test menu did not open", 20.0)
    if not row(lines, 4).startswith(" <X> Sx value  0x000"):
        raise Failed("no selector 0 on row 4:\n" + "\n".join(lines))
    if not row(lines, 6).startswith(" <A> I2C Add   0xA0"):
        raise Failed("no device 0xA0 on row 6:\n" + "\n".join(lines))
    keys("S")
    lines = wait_for(has("Press any key to continue"), "the scan did not end", 30.0)
    if not row(lines, 4).startswith(" I2CBus 1:") or "A0" not in row(lines, 4).split():
        raise Failed("the ID EEPROM is not listed on the bus-1 line:\n" + "\n".join(lines))
    if not row(lines, 6).startswith(" I2CBus 2:"):
        raise Failed("no bus-2 line:\n" + "\n".join(lines))
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back", 20.0)
    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("I2C test menu from the main menu", scan)])


if __name__ == "__main__":
    sys.exit(main())
