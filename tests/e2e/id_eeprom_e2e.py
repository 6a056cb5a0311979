#!/usr/bin/env python3
"""The host board module's ID EEPROM screen of q3m on the simulated unit, in a detached
tmux pane of 80x25: main-menu key "N" without a batch file in the program's folder says
"Invalid Tq27qID.dat file" on row 24, then opens "TQ27Q EEPROM" with the module's record
line and the switch's MAC address. With the shipped EEPROMs the record is sound and Q
leaves at once; with blank ones the line reads "Size too high  ", Q asks before leaving,
and "Y" brings the main menu back.

Usage: id_eeprom_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, screen, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"


def open_screen():
    """Main-menu key N up to the screen with its record line; returns that screen."""
    keys("N")
    wait_for(has("Selected batch not found (-1) - Last Batch found=0"), "the loader did not miss the batch file", 20.0)
    keys("x")
    lines = wait_for(lambda ls: "Invalid Tq27qID.dat file" in row(ls, 24), "no invalid batch file line on row 24", 20.0)
    keys("x")
    wait_for(lambda ls: row(ls, 1).startswith("TQ27Q EEPROM"), "the screen did not open", 20.0)
    # Every drawing reads the switch's MAC address through its command line.
    return wait_for(lambda ls: row(ls, 5).strip() and row(ls, 9).strip(), "no record line", 20.0)


def leave_program():
    wait_for(main_menu_shown, "the main menu did not come back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def shipped(tmp):
    to_main_menu(Q3M, tmp, "/SIM")
    lines = open_screen()
    if not row(lines, 3).startswith(" Product Name    ID  SN    PCB"):
        raise Failed("no record header:\n" + "\n".join(lines))
    if not row(lines, 5).startswith(" TQ27Q           02  00100"):
        raise Failed("the host module's sound record is not shown:\n" + "\n".join(lines))
    if not row(lines, 9).startswith(" VSC MAC Address -> 02-9A-3E-0A-00-0A  SN=00100"):
        raise Failed("the switch's MAC address is not shown:\n" + "\n".join(lines))
    if "File info ->  Undefined" not in row(lines, 13):
        raise Failed("the missing batch is not shown as such:\n" + "\n".join(lines))
    keys("Q")
    leave_program()


def blank(tmp):
    scenario = os.path.join(tmp, "blank.scn")
    with open(scenario, "w") as f:
        f.write("fpga.eeprom = blank\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    lines = open_screen()
    if not row(lines, 5).startswith(" Size too high   "):
        raise Failed("a blank EEPROM is not reported:\n" + "\n".join(lines))
    keys("Q")
    wait_for(lambda ls: " EEPROM not init - Sure you want to Quit [N] ?" in row(ls, 24),
             "Q did not ask before leaving", 20.0)
    keys("Y", "Enter")
    leave_program()


def main():
    return run_cases([("shipped EEPROMs", shipped), ("blank EEPROMs", blank)])


if __name__ == "__main__":
    sys.exit(main())
